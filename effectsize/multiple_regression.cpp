/*
 * Implements the input checks, computation, store round trip and transfer plans of two regression
 * effect-size panels, one namespace each, on shared helpers that read typed formulas and counts.
 * Each panel keeps typed texts, a mode and the correlation matrices. Check reports the first bad
 * field, and Compute uses the typed values without checking them again. In correlation mode both
 * panels size a copy of the matrices to the typed predictor count and take R² from RSquaredOf,
 * while SizeToTypedCount resizes the stored matrices themselves. Restore reads the texts before
 * the matrices, because the restored count sets their size.
 */
#include "effectsize/multiple_regression.h"

#include <cmath>

#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "distributions/mrc.h"
#include "effectsize/design_counts.h"
#include "effectsize/text_fields.h"
#include "numerics/quorix_error.h"

namespace effectsize {

namespace {

// 1 - 1e-16 in double precision.
constexpr double kLargestR2 = 0.9999999999999999;

// Returns the formula's value and drops its success flag and message, so it serves text that a
// check has already accepted.
double Evaluated(const std::string& text) {
    double value = 0.0;
    std::string message;
    ReadPanelFormula(text, &value, &message);
    return value;
}

// Turns a failed read into an error on the given field, carrying the evaluator's message.
std::optional<FieldError> FormulaError(const std::string& text, int field) {
    double value = 0.0;
    std::string message;
    if (!ReadPanelFormula(text, &value, &message)) return FieldError{field, message};
    return std::nullopt;
}

// The correlations' R² for a predictor count that passed its check.
std::optional<FieldError> CorrelationsError(PredictorCorrelations correlations, int count,
                                            int field) {
    // The correlations are taken by value, so sizing changes only this copy.
    SizePredictorCorrelations(&correlations, count);
    const RSquaredResult r2 = RSquaredOf(correlations);
    if (!r2.value) return FieldError{field, r2.message};
    return std::nullopt;
}

// The predictor count of the matrices: an integer from 1 to the largest
// count they are sized to.
std::optional<FieldError> PredictorCountError(const std::string& text, int field) {
    // Uses the same bounds as TypedPredictors, which lets callers dereference that result once
    // this check passes.
    return FormulaCountError(text, field, 1, kMaxPredictors);
}

std::optional<int> TypedPredictors(const std::string& text) {
    // A value out of range or not a whole number gives no count, so a fractional value such as 2.5
    // is refused rather than rounded.
    const std::optional<long> count = ReadFormulaCount(text, 1, kMaxPredictors);
    if (!count) return std::nullopt;
    return static_cast<int>(*count);
}

}  // namespace

namespace regression_omnibus {

std::optional<FieldError> Check(const Inputs& inputs) {
    double r2 = 0.0;
    if (inputs.mode == kFromCorrelations) {
        // Only the count is checked in this mode; the R² text is not read.
        if (auto error = PredictorCountError(inputs.text[kPredictors], kPredictors)) return error;
        PredictorCorrelations sized = inputs.correlations;
        // Dereferenced only after PredictorCountError accepted this text under the same bounds.
        SizePredictorCorrelations(&sized, *TypedPredictors(inputs.text[kPredictors]));
        const RSquaredResult computed = RSquaredOf(sized);
        if (!computed.value) return FieldError{kPredictors, computed.message};
        r2 = *computed.value;
        // kLargestR2 is the largest double below 1, so this refuses an R² of 1 and keeps 1 - R²
        // positive for f². The negated test makes NaN fail too. The lower end is left to
        // RSquaredOf, whose message covers results outside [0, 1].
        if (!(r2 <= kLargestR2)) return FieldError{kPredictors, kR2RangeMessage};
        return std::nullopt;
    }
    if (auto error = FormulaError(inputs.text[kR2], kR2)) return error;
    r2 = Evaluated(inputs.text[kR2]);
    // The negated form refuses NaN as well. "-0.01" and "1" fail here, while "0" and "0.5" pass.
    if (!(0.0 <= r2 && r2 <= kLargestR2)) return FieldError{kR2, kR2RangeMessage};
    return std::nullopt;
}

Result Compute(const Inputs& inputs) {
    Result result;
    if (inputs.mode == kFromCorrelations) {
        PredictorCorrelations sized = inputs.correlations;
        // value_or keeps Compute from throwing on unchecked text; a count that does not read gives
        // 0 predictors.
        SizePredictorCorrelations(&sized, TypedPredictors(inputs.text[kPredictors]).value_or(0));
        result.r2 = RSquaredOf(sized).value.value_or(0.0);
    } else {
        result.r2 = Evaluated(inputs.text[kR2]);
    }
    // With R² 0.2, f² = 0.2 / 0.8 = 0.25. The check's upper bound keeps the divisor above 0.
    result.f2 = result.r2 / (1.0 - result.r2);
    return result;
}

void SizeToTypedCount(Inputs* inputs) {
    const std::optional<int> count = TypedPredictors(inputs->text[kPredictors]);
    // Unlike Check and Compute, this resizes the panel's own matrices. Text that does not read as
    // a count leaves them as they are.
    if (count && *count >= 0) SizePredictorCorrelations(&inputs->correlations, *count);
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SetNamedLong(store, "fmo_mode", inputs.mode);
    SaveTextField(store, "fmo_r2", inputs.text[kR2]);
    SaveTextField(store, "fmo_pred", inputs.text[kPredictors]);
    SaveCorrelations(inputs.correlations, "fmo", store);
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    long mode = 0;
    // A stored mode other than the two known ones is ignored, keeping the current mode.
    if (GetNamedLong(store, "fmo_mode", &mode) && (mode == kFromR2 || mode == kFromCorrelations))
        inputs->mode = static_cast<int>(mode);
    RestoreTextField(store, "fmo_r2", &inputs->text[kR2]);
    RestoreTextField(store, "fmo_pred", &inputs->text[kPredictors]);
    // Read after the texts are restored, so the matrices take the stored count. If it does not
    // read, their current width is kept.
    const std::optional<int> count = TypedPredictors(inputs->text[kPredictors]);
    RestoreCorrelations(store, "fmo",
                        count && *count >= 0 ? *count : inputs->correlations.outcome.cells.cols(),
                        &inputs->correlations);
}

TransferPlan PlanTransfer(const Result& result) {
    TransferPlan plan;
    // Writes nothing besides the effect size.
    plan.effectSize = result.f2;
    return plan;
}

}  // namespace regression_omnibus

namespace regression_random {

namespace {

// Indexed by Field, so the order follows the enum from kSampleSize to kCorrelationPredictors.
constexpr const char* kKeys[kFieldCount] = {"mcrrnd_ssize", "mcrrnd_pred1",  "mcrrnd_obsr2",
                                            "mcrrnd_alpha", "mcrrnd_relpos", "mcrrnd_pred2"};

}  // namespace

bool FieldInUse(int mode, int field) {
    // Correlation mode uses only kCorrelationPredictors, and interval mode uses every other field.
    // The two sides of == agree in exactly those cases.
    return (mode == kFromCorrelations) == (field == kCorrelationPredictors);
}

std::optional<FieldError> Check(const Inputs& inputs) {
    if (inputs.mode == kFromCorrelations) {
        if (auto error =
                PredictorCountError(inputs.text[kCorrelationPredictors], kCorrelationPredictors))
            return error;
        // The count is read from the correlation group's own field, not from k of the interval
        // group.
        return CorrelationsError(inputs.correlations,
                                 *TypedPredictors(inputs.text[kCorrelationPredictors]),
                                 kCorrelationPredictors);
    }
    // Formula errors come first, in field order, so with two bad fields the sample size is
    // reported before k.
    for (int field = 0; field < kFieldCount; ++field) {
        if (!FieldInUse(inputs.mode, field)) continue;
        if (auto error = FormulaError(inputs.text[field], field)) return error;
    }
    // The test's own rule: N from k + 2 (with N = k + 1 the fit is perfect)
    // to the largest total sample size, so k at most two below that.
    if (auto error = FormulaCountError(inputs.text[kPredictors], kPredictors, 1,
                                       kLargestTotalSampleSize - 2))
        return error;
    // Dereferenced only after the check just above accepted the same text and range.
    const long k = *ReadFormulaCount(inputs.text[kPredictors], 1, kLargestTotalSampleSize - 2);
    // N's lower bound follows the typed k: with k = 6, N must be at least 8.
    if (auto error = FormulaCountError(inputs.text[kSampleSize], kSampleSize, k + 2,
                                       kLargestTotalSampleSize))
        return error;
    const double r2 = Evaluated(inputs.text[kObservedR2]);
    const double c = Evaluated(inputs.text[kConfidence]);
    const double position = Evaluated(inputs.text[kPosition]);
    if (!(0.0 <= r2 && r2 <= 1.0)) return FieldError{kObservedR2, kObservedR2Message};
    // At c = 0.5, 2 (1 - c) would be 1, the alpha of the one-sided bounds, so 0.5 is excluded. c =
    // 0.95 gives alpha 0.05 and the bounds at 0.1.
    if (!(0.5 < c && c <= 0.999999)) return FieldError{kConfidence, kConfidenceMessage};
    if (!(0.0 <= position && position <= 1.0)) return FieldError{kPosition, kPositionMessage};
    return std::nullopt;
}

Result Compute(const Inputs& inputs) {
    Result result;
    if (inputs.mode == kFromCorrelations) {
        PredictorCorrelations sized = inputs.correlations;
        SizePredictorCorrelations(&sized,
                                  TypedPredictors(inputs.text[kCorrelationPredictors]).value_or(0));
        const RSquaredResult r2 = RSquaredOf(sized);
        // A singular matrix or an R² out of range becomes a failure on the count field, and rho2
        // stays 0.
        if (!r2.value) {
            result.failure = FieldError{kCorrelationPredictors, r2.message};
        } else {
            result.rho2 = *r2.value;
        }
        return result;
    }
    // Used as evaluated, relying on Check having passed, so k and N are whole numbers here.
    const double k = Evaluated(inputs.text[kPredictors]);
    const double n = Evaluated(inputs.text[kSampleSize]);
    const double r2 = Evaluated(inputs.text[kObservedR2]);
    const double alpha = 1.0 - Evaluated(inputs.text[kConfidence]);
    const double position = Evaluated(inputs.text[kPosition]);
    try {
        MRCDistribution distribution(0.0, k + 1.0, n);
        double q = 0.0;
        // Two-sided interval at alpha; q is an output not used here.
        distribution.SolveRhoInterval(r2, alpha, &q, &result.lower, &result.upper);
        // Doubling alpha gives the two-sided interval at 1 - 2 (1 - c), whose ends serve as the
        // one-sided bounds at level c.
        distribution.SolveRhoInterval(r2, 2.0 * alpha, &q, &result.lowerBound, &result.upperBound);
    } catch (const QuorixError& error) {
        // A solver error is reported on the observed R² field, and rho2 is not set.
        result.failure = FieldError{kObservedR2, error.GetMessage()};
        return result;
    }
    // Places ρ² linearly in the interval: lower 0.1, upper 0.4 and position 0.5 give 0.25, while
    // positions 0 and 1 give the ends.
    result.rho2 = result.lower + (result.upper - result.lower) * position;
    // Catches an interval whose ends came back infinite or NaN without the solver throwing.
    if (!std::isfinite(result.rho2))
        result.failure = FieldError{kObservedR2, "The interval of rho squared is not a number."};
    return result;
}

void SizeToTypedCount(Inputs* inputs) {
    const std::optional<int> count = TypedPredictors(inputs->text[kCorrelationPredictors]);
    if (count && *count >= 0) SizePredictorCorrelations(&inputs->correlations, *count);
}

const char* StoreKey(int field) {
    // A field outside the enum maps to an empty key.
    return field >= 0 && field < kFieldCount ? kKeys[field] : "";
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SetNamedLong(store, "mrcrnd_mode", inputs.mode);
    for (int field = 0; field < kFieldCount; ++field)
        SaveTextField(store, kKeys[field], inputs.text[field]);
    SaveCorrelations(inputs.correlations, "mcrrnd", store);
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    long mode = 0;
    // Only the two known modes are taken from the store.
    if (GetNamedLong(store, "mrcrnd_mode", &mode) &&
        (mode == kFromInterval || mode == kFromCorrelations))
        inputs->mode = static_cast<int>(mode);
    for (int field = 0; field < kFieldCount; ++field)
        RestoreTextField(store, kKeys[field], &inputs->text[field]);
    // The correlation group's count sizes the matrices, read from the text just restored. If it
    // does not read, the current width is kept.
    const std::optional<int> count = TypedPredictors(inputs->text[kCorrelationPredictors]);
    RestoreCorrelations(store, "mcrrnd",
                        count && *count >= 0 ? *count : inputs->correlations.outcome.cells.cols(),
                        &inputs->correlations);
}

void TakeMainWindowCounts(const std::string* predictors, const std::string* sampleSize,
                          Inputs* inputs) {
    // Only the interval group takes the main window's counts; in correlation mode nothing changes.
    if (inputs->mode != kFromInterval) return;
    if (predictors) {
        // A predictor count goes into k unless k holds a formula. Only then does it go into the
        // correlation group's count, and only if that field holds no formula.
        if (!HoldsFormula(inputs->text[kPredictors])) {
            inputs->text[kPredictors] = *predictors;
        } else if (!HoldsFormula(inputs->text[kCorrelationPredictors])) {
            inputs->text[kCorrelationPredictors] = *predictors;
        }
    }
    // A null pointer means the main window shows no such field.
    if (sampleSize && !HoldsFormula(inputs->text[kSampleSize]))
        inputs->text[kSampleSize] = *sampleSize;
}

TransferPlan PlanTransfer(const Inputs& inputs, const Result& result) {
    TransferPlan plan;
    if (inputs.mode == kFromInterval) {
        // The texts are evaluated here without a check, so the plan is built from inputs that
        // passed Check.
        plan.writes.push_back({"Number of predictors", Evaluated(inputs.text[kPredictors])});
        plan.writes.push_back({"Total sample size", Evaluated(inputs.text[kSampleSize])});
    } else {
        plan.writes.push_back(
            {"Number of predictors", Evaluated(inputs.text[kCorrelationPredictors])});
    }
    // The effect size comes from the result alone, in either mode.
    plan.effectSize = result.rho2;
    return plan;
}

}  // namespace regression_random

}  // namespace effectsize
