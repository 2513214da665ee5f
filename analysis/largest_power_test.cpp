// The largest power of a side whose power rises and falls again, and the
// Sensitivity solve that answers below it or refuses naming it: on powers
// of known shape, so that the answers are known in closed form.

#include "analysis/largest_power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace {

// A peak of height `top` at `at`, falling to 0.05 on either side.
double Bump(double x, double at, double width, double top) {
    const double u = (x - at) / width;
    return 0.05 + (top - 0.05) * std::exp(-u * u);
}

// The walk of a test that searched the wrong way: no sign change.
double FailingWalk() {
    throw QuorixError("no sign change", QuorixError::kBelowLowerBound, 0.0);
}

// Bisection between the ends the helper chose, so that the answer is the
// root in that bracket, whichever it is.
struct Bisection {
    std::function<double(double)> power;
    double target;
    double lo = NAN, hi = NAN;
    double operator()(double a, double b) {
        lo = a;
        hi = b;
        const bool rising = power(a) < target;
        for (int i = 0; i < 200; ++i) {
            const double m = (a + b) / 2.0;
            ((power(m) < target) == rising ? a : b) = m;
        }
        return (a + b) / 2.0;
    }
};

TEST(LargestPower, FindsTheHigherOfTwoPeaksAndPassesOverPointsWithoutAPower) {
    int calls = 0;
    // A low broad peak near no difference, the higher one farther out, and
    // no model beyond 0.9.
    auto power = [&calls](double x) {
        ++calls;
        if (x > 0.9) throw QuorixError("no model", QuorixError::kOutOfRange, x);
        return std::max(Bump(x, 0.2, 0.1, 0.4), Bump(x, 0.7, 0.05, 0.8));
    };
    const LargestPower top = FindLargestPower(power, 0.0, 1.0);
    EXPECT_NEAR(top.effect, 0.7, 1e-6);
    EXPECT_NEAR(top.power, 0.8, 1e-10);
    // A bounded cost: the grid and the golden-section steps.
    EXPECT_LE(calls, 72);
    // Either direction of the side: the same peak mirrored.
    const LargestPower mirrored = FindLargestPower([&](double x) { return power(-x); }, 0.0, -1.0);
    EXPECT_NEAR(mirrored.effect, -0.7, 1e-6);
    EXPECT_TRUE(std::isnan(
        FindLargestPower(
            [](double x) -> double { throw QuorixError("no model", QuorixError::kOutOfRange, x); },
            0.0, 1.0)
            .power));
}

// The higher peak narrow and between two points of the grid, whose powers
// there fall below the lower broad peak's: the parabola through them rises
// above it, and that peak is refined too. The solve then runs up to it.
TEST(LargestPower, FindsAHigherPeakTheGridSampledOnItsFlanks) {
    auto power = [](double x) {
        return std::max(Bump(x, 0.2, 0.1, 0.5), Bump(x, 0.515625, 0.02, 0.8));
    };
    const LargestPower top = FindLargestPower(power, 0.0, 1.0);
    EXPECT_NEAR(top.effect, 0.515625, 1e-6);
    EXPECT_NEAR(top.power, 0.8, 1e-10);
    Bisection solve{power, 0.7};
    const double x = SolveUpToLargestPower(FailingWalk, power, std::ref(solve), 0.0, 1.0, 0.7);
    EXPECT_NEAR(power(x), 0.7, 1e-9);
    EXPECT_LT(x, 0.515625);
    EXPECT_GT(x, 0.5);
}

TEST(LargestPower, SolveAnswersBelowThePeakOrRefusesNamingIt) {
    // Rises to 0.6 at 0.51, between two points of the grid, and falls
    // again: a walk that stepped over it.
    auto power = [](double x) { return Bump(x, 0.51, 0.15, 0.6); };
    const double root = 0.51 - 0.15 * std::sqrt(std::log(0.55 / 0.45));  // power 0.5

    struct Case {
        const char* name;
        double none, edge, target;
        double answer;  // NaN: refused
    };
    const Case cases[] = {
        {"the first grid point past the target brackets it", 0.0, 1.0, 0.5, root},
        {"a side searched downwards", 1.0, 0.0, 0.5, 1.0 - root},
        {"a target reached only at the peak's top", 0.0, 1.0, 0.5999999, NAN},
        {"a target above the peak", 0.0, 1.0, 0.7, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [&](double x) { return c.none < c.edge ? power(x) : power(1.0 - x); };
        Bisection solve{at, c.target};
        if (std::isnan(c.answer)) {
            if (c.target < 0.6) {
                // Between the points of the grid: the golden-section search
                // finds it and the solve runs up to it.
                const double x = SolveUpToLargestPower(FailingWalk, at, std::ref(solve), c.none,
                                                       c.edge, c.target);
                EXPECT_NEAR(at(x), c.target, 1e-9);
                EXPECT_LT(x, 0.51);
                continue;
            }
            try {
                SolveUpToLargestPower(FailingWalk, at, std::ref(solve), c.none, c.edge, c.target);
                ADD_FAILURE() << "answered";
            } catch (const PowerBelowTarget& e) {
                EXPECT_NEAR(e.GetValue(), 0.6, 1e-10);
                std::ostringstream text;
                WritePowerBelowTarget(text, e.GetValue());
                EXPECT_EQ(text.str(),
                          "The power is at most 0.6 at every effect size on the side "
                          "searched:\nno effect size gives the power asked for.");
            }
            continue;
        }
        const double x =
            SolveUpToLargestPower(FailingWalk, at, std::ref(solve), c.none, c.edge, c.target);
        EXPECT_NEAR(x, c.answer, 1e-9);
        // The bracket holds the root nearest to no difference only.
        EXPECT_LE(std::fabs(solve.hi - solve.lo), 1.0 / 32 + 1e-12);
    }
}

TEST(LargestPower, AWalkThatAnswersIsKeptAndOneWithoutAnyPowerKeepsItsReason) {
    int evaluations = 0;
    auto counted = [&evaluations](double x) {
        ++evaluations;
        return x;
    };
    auto unused = [](double, double) -> double {
        ADD_FAILURE() << "solved again";
        return NAN;
    };
    // The walk's own answer costs no evaluation of the side.
    EXPECT_EQ(SolveUpToLargestPower([] { return 0.25; }, counted, unused, 0.0, 1.0, 0.5), 0.25);
    EXPECT_EQ(evaluations, 0);
    // No point of the side has a power: the walk's failure, not a refusal
    // naming a power that was never computed.
    try {
        SolveUpToLargestPower(
            []() -> double { throw QuorixError("the walk's reason", QuorixError::kOutOfRange, 0); },
            [](double x) -> double { throw QuorixError("no model", QuorixError::kOutOfRange, x); },
            unused, 0.0, 1.0, 0.5);
        ADD_FAILURE() << "answered";
    } catch (const PowerBelowTarget&) {
        ADD_FAILURE() << "refused with a power";
    } catch (const QuorixError& e) {
        EXPECT_EQ(e.GetMessage(), "the walk's reason");
    }
}

TEST(LargestPower, AFlatPowerAtTheTargetAndAModelWithHolesStillAnswer) {
    // A design without information: every effect gives the power of no
    // difference, which is the target up to rounding. Below it by a
    // rounding error it is no refusal; every point is a root, given in the
    // answer's own scale.
    auto noSolve = [](double, double) -> double {
        throw QuorixError("no sign change", QuorixError::kAboveUpperBound, 0.0);
    };
    auto toAnswer = [](double t) { return std::exp(t); };
    for (double offset : {0.0, -1e-16, 1e-16}) {
        SCOPED_TRACE(offset);
        auto flat = [offset](double) { return 0.13748 + offset; };
        const double x =
            SolveUpToLargestPower(FailingWalk, flat, noSolve, 0.0, 4.0, 0.13748, toAnswer);
        EXPECT_GT(x, 1.0);
        EXPECT_LE(x, std::exp(4.0));
    }
    // A power that rises towards 0.5 where the model fails at scattered
    // points (the solve inside the bracket meets one of them): bisection
    // past them to the root.
    auto holes = [](double x) {
        const double k = x * 1000.0;
        if (std::fabs(k - std::round(k)) < 0.05) {
            throw QuorixError("no model", QuorixError::kOutOfRange, x);
        }
        return 0.5 - 0.5 * std::exp(-5.0 * x);
    };
    const double target = 0.4;
    const double root = std::log(5.0) / 5.0;  // 0.5 - 0.5 e^{-5x} = 0.4
    auto failingSolve = [](double, double) -> double {
        throw QuorixError("no model", QuorixError::kOutOfRange, 0.0);
    };
    const double x = SolveUpToLargestPower(FailingWalk, holes, failingSolve, 0.0, 1.0, target,
                                           [](double t) { return -t; });
    EXPECT_NEAR(x, -root, 1e-12);
    // Where no power can be found near the root the solve's own failure
    // stands, not an answer short of it.
    auto wide = [](double at) {
        if (at > 0.25 && at < 0.4) throw QuorixError("no model", QuorixError::kOutOfRange, at);
        return 0.5 - 0.5 * std::exp(-5.0 * at);
    };
    EXPECT_THROW(SolveUpToLargestPower(FailingWalk, wide, failingSolve, 0.0, 1.0, target),
                 QuorixError);
}

}  // namespace
