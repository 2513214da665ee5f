/*
 * Turns a driver's status code into a thrown QuorixError and keeps a per-thread count of
 * distribution evaluations that a test can compare instead of a clock.
 */
#include "distributions/distribution.h"

namespace {

// One counter per thread, so each thread reads only its own evaluations; nothing here resets it.
thread_local std::uint64_t evaluations = 0;

[[noreturn]] void Raise(const std::string& where, const char* problem, int code, double value) {
    throw QuorixError(where + ": " + problem, code, value);
}

}  // namespace

void ThrowDriverStatus(const std::string& where, int status, double bound, double answer) {
    // Every error value becomes the driver's bound.
    ThrowDriverStatus(where, status, bound, answer, DriverErrorValues{bound, bound, bound});
}

void ThrowDriverStatus(const std::string& where, int status, double /*bound*/, double answer,
                       const DriverErrorValues& values) {
    if (status == 0) return;
    // Any negative status, whichever argument failed, reports as out of range.
    if (status < 0)
        Raise(where, "input parameter out of range", QuorixError::kOutOfRange, values.outOfRange);
    switch (status) {
        case 1:
            Raise(where, "answer below lower search bound", QuorixError::kBelowLowerBound,
                  values.belowLower);
        case 2:
            Raise(where, "answer above upper search bound", QuorixError::kAboveUpperBound,
                  values.aboveUpper);
        case 3:
            // Status 3 and unknown codes carry the driver's answer rather than a bound.
            Raise(where, "p + q != 1.0", QuorixError::kNoConvergence, answer);
        default:
            Raise(where, "unknown error", QuorixError::kUnknown, answer);
    }
}

void CountDistributionEvaluation() {
    ++evaluations;
}

std::uint64_t DistributionEvaluationsOnThisThread() {
    return evaluations;
}
