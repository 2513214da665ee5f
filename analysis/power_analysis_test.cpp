/*
 * Tests of the PowerAnalysis base, run through the fake z test: the five solvers, the bracket
 * walks that feed them, the rounding of N, the errors a failed solve throws, the cancel flag, how
 * Evaluate dispatches, the defaults and Clone. Each test subclasses the fake where it must see or
 * change Evaluate. The solvers and bracket walks reach the objective through the virtual Evaluate,
 * so a subclass can record every probe in order, count the probes or set the cancel flag.
 * Reference numbers are checked to kTol unless a test gives its own tolerance.
 */
#include "analysis/power_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/analysis_fakes.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"

namespace {

using fakes::ZTest;

// Records the points at which the solver's objective is evaluated.
class RecordingZTest : public ZTest {
  public:
    // Root calls this override for every bracket probe and every solve step, so visited holds the
    // probes in call order. Index 0 is the first point the bracket walk tries.
    double Evaluate(double x) override {
        visited.push_back(x);
        return ZTest::Evaluate(x);
    }
    std::vector<double> visited;
};

// Reference values: verification/analysis/solver_reference.py (SciPy).
constexpr double kTol = 1e-9;

// Power at 44 is 0.95272, at least the 0.95 target, so the exact root 43.2887 rounds up to 44. The
// descent stops at the first probe whose power falls short, 24.75, and keeps 50.5, the last probe
// above the target, as the upper end.
TEST(Solvers, APrioriDescendsFromHundredAndRoundsUp) {
    RecordingZTest test;
    const double n = test.SolveSampleSize(0.5, 0.05, 0.95, true);
    EXPECT_EQ(n, 44.0);  // exact N 43.2887
    EXPECT_EQ(test.sampleSize, 44.0);
    EXPECT_NEAR(test.actualPower, 0.9527152724079094, kTol);
    ASSERT_GE(test.visited.size(), 3u);
    EXPECT_EQ(test.visited[0], 100.0);
    EXPECT_EQ(test.visited[1], 50.5);
    EXPECT_EQ(test.visited[2], 24.75);  // power below target: the descent stops
    EXPECT_EQ(test.bracketLow, 24.75);
    EXPECT_EQ(test.bracketHigh, 50.5);
    EXPECT_EQ(test.analysisType, kAPriori);
}

TEST(Solvers, APrioriUnroundedIsTheExactRoot) {
    ZTest test;
    EXPECT_NEAR(test.SolveSampleSize(0.5, 0.05, 0.95, false), 43.288695265526606, 1e-8);
}

// Each growth step multiplies N by 1.6. Power at 1048.576 is still below the target and power at
// 1677.7216 is above it, so the exact root 1082.217 lies between them and rounds up to 1083.
TEST(Solvers, APrioriGrowsByOnePointSix) {
    RecordingZTest test;
    EXPECT_EQ(test.SolveSampleSize(0.1, 0.05, 0.95, true), 1083.0);  // exact 1082.217
    EXPECT_NEAR(test.actualPower, 0.9501225372824558, kTol);
    const std::vector<double> growth = {100, 160, 256, 409.6, 655.36, 1048.576, 1677.7216};
    ASSERT_GE(test.visited.size(), growth.size());
    for (size_t i = 0; i < growth.size(); ++i) EXPECT_NEAR(test.visited[i], growth[i], 1e-9) << i;
    EXPECT_NEAR(test.bracketLow, 1048.576, 1e-9);
    EXPECT_NEAR(test.bracketHigh, 1677.7216, 1e-9);
}

TEST(Solvers, APrioriBelowTheSmallestNGivesTheSmallestN) {
    // With d = 5 one subject already gives more power than asked for: the
    // descent visits every point down to 2.21875 and ends the bracket at 1.
    RecordingZTest test;
    // Here the objective is positive at both ends of the bracket, so SolveInBracket gives
    // bracketLow (1) and does not throw. bracketHigh keeps the last point of the descent.
    EXPECT_EQ(test.SolveSampleSize(5.0, 0.05, 0.95, true), 1.0);
    const std::vector<double> descent = {100, 50.5, 24.75, 11.875, 5.4375, 2.21875};
    ASSERT_GE(test.visited.size(), descent.size());
    for (size_t i = 0; i < descent.size(); ++i) EXPECT_EQ(test.visited[i], descent[i]) << i;
    EXPECT_EQ(test.bracketLow, 1.0);
    EXPECT_EQ(test.bracketHigh, 2.21875);
    EXPECT_NEAR(test.actualPower, 0.9996033849954737, kTol);
}

TEST(Solvers, OtherFourTypesAgreeWithReference) {
    ZTest test;
    // The Sensitivity answer at N = 44 is just below 0.5, because N = 44 gives slightly more than
    // 0.95 power at d = 0.5.
    EXPECT_NEAR(test.SolveEffectSize(0.05, 0.95, 44), 0.4959420286957496, kTol);
    EXPECT_EQ(test.analysisType, kSensitivity);

    EXPECT_NEAR(test.ComputePower(0.5, 0.05, 44), 0.9527152724079094, kTol);
    EXPECT_NEAR(test.criticalValue, 1.6448536269514722, kTol);

    // The alpha bracket halves from 0.5 through 0.25, 0.125 and 0.0625 to 0.03125. That is the
    // first point where the power falls below 0.95, so the root 0.04728 lies in [0.03125, 0.0625].
    const double alpha = test.SolveAlpha(0.5, 0.95, 44);
    EXPECT_NEAR(alpha, 0.04728472759209055, kTol);
    EXPECT_EQ(test.alpha, alpha);
    EXPECT_EQ(test.analysisType, kCriterion);
    EXPECT_EQ(test.bracketLow, 0.03125);  // halving from 0.5 toward 0
    EXPECT_EQ(test.bracketHigh, 0.0625);

    // Compromise with q = 1 balances beta and alpha; q = 2 doubles beta.
    const double balanced = test.SolveCompromise(0.5, 1.0, 44);
    EXPECT_NEAR(balanced, 0.04862721421950164, kTol);
    EXPECT_NEAR(1.0 - test.ComputePower(0.5, balanced, 44), balanced, kTol);
    // Asking for beta to be twice alpha lowers alpha from 0.0486 to 0.0340. The solver keeps q in
    // ratio.
    const double doubled = test.SolveCompromise(0.5, 2.0, 44);
    EXPECT_NEAR(doubled, 0.03397316636421757, kTol);
    EXPECT_EQ(test.ratio, 2.0);
}

TEST(Solvers, TwoGroupVariantsStoreTheGroupSizes) {
    ZTest test;
    // For the z fake only the total counts: 20+24, 30+14, 4+40 and 22+22 all make 44, so each
    // two-group call returns its one-group answer at N = 44.
    EXPECT_NEAR(test.ComputePower2(0.5, 0.05, 20, 24), 0.9527152724079094, kTol);
    EXPECT_EQ(test.groupSize1, 20.0);
    EXPECT_EQ(test.groupSize2, 24.0);
    EXPECT_NEAR(test.SolveAlpha2(0.5, 0.95, 30, 14), 0.04728472759209055, kTol);
    EXPECT_EQ(test.groupSize1, 30.0);
    EXPECT_NEAR(test.SolveEffectSize2(0.05, 0.95, 4, 40), 0.4959420286957496, kTol);
    EXPECT_NEAR(test.SolveCompromise2(0.5, 1.0, 22, 22), 0.04862721421950164, kTol);
    EXPECT_EQ(test.sampleSize, 44.0);
}

TEST(Solvers, RoundSampleSizeDiscardsNoiseBelowTenDecimals) {
    ZTest test;
    const struct {
        double n, rounded;
    } cases[] = {{20.0, 20}, {20.00000000001, 20}, {20.0000001, 21}, {19.99999999999, 20},
                 {0.3, 1},   {43.2886952655, 44}};
    // Rounding to ten decimals first removes float noise. 20.00000000001 becomes 20 and stays 20,
    // and 19.99999999999 becomes 20. 20.0000001 keeps its excess and so goes up to 21, and 0.3
    // goes up to the smallest whole N, 1.
    for (const auto& c : cases) EXPECT_EQ(test.RoundSampleSize(c.n), c.rounded) << c.n;
}

// A target that the search range cannot reach is a failure, never a number.
TEST(Solvers, UnreachableTargetsThrow) {
    {
        // Power capped below the target: the growth of the N bracket ends.
        struct Capped : ZTest {
            // The cap holds the noncentrality at 2 * 0.5 = 1 for every N >= 4. The power then
            // stays far below 0.95 however large N grows.
            double NoncentralityFromEffect(double effect) override {
                return effect * std::min(std::sqrt(sampleSize), 2.0);
            }
            int evaluations = 0;
            double Evaluate(double x) override {
                ++evaluations;
                return ZTest::Evaluate(x);
            }
        } test;
        try {
            test.SolveSampleSize(0.5, 0.05, 0.95, true);
            FAIL() << "no exception";
        } catch (const QuorixError& e) {
            EXPECT_EQ(e.GetCode(), QuorixError::kAboveUpperBound);
            EXPECT_STREQ(e.what(), "Solver-SampleSize: answer above upper search bound");
        }
        // Fewer than 110 evaluations shows the bracket growth stops on its own limit, not at some
        // huge N.
        EXPECT_LT(test.evaluations, 110);
    }
    {
        // Power asked for below alpha: even the smallest effect exceeds it.
        ZTest test;
        try {
            // Power is alpha at no effect and rises with the effect. A target of 0.01 below alpha
            // 0.05 therefore leaves the objective positive down to the lowest effect tried.
            test.SolveEffectSize(0.05, 0.01, 44);
            FAIL() << "no exception";
        } catch (const QuorixError& e) {
            EXPECT_EQ(e.GetCode(), QuorixError::kBelowLowerBound);
            EXPECT_STREQ(e.what(), "Solver-EffectSize: answer below lower search bound");
        }
    }
    {
        // A power function that is not a number anywhere.
        struct Broken : ZTest {
            // Every solver that reaches the power through ComputePower must throw on NaN and not
            // return the bracket's placeholder.
            double ComputePower(double, double, double) override {
                return std::numeric_limits<double>::quiet_NaN();
            }
        } test;
        EXPECT_THROW(test.SolveSampleSize(0.5, 0.05, 0.95, true), QuorixError);
        EXPECT_THROW(test.SolveAlpha(0.5, 0.95, 44), QuorixError);
        EXPECT_THROW(test.SolveCompromise(0.5, 1.0, 44), QuorixError);
    }
}

TEST(Solvers, SolveThatDoesNotConvergeThrows) {
    // Flat tails over a vast bracket: 100 iterations of mostly bisection
    // leave the solve far from its zero.
    struct Flat : ZTest {
        // tanh is already ±1 to double precision a small distance from 0.5. Each bisection halves
        // a width of 2e300, so 100 steps leave about 1.6e270, nowhere near the zero.
        void BracketEffectSize() override {
            bracketLow = -1e300;
            bracketHigh = 1e300;
        }
        double SensitivityObjective(double x) override { return std::tanh(x - 0.5); }
    } test;
    try {
        test.SolveEffectSize(0.05, 0.95, 44);
        FAIL() << "no exception";
    } catch (const QuorixError& e) {
        EXPECT_EQ(e.GetCode(), QuorixError::kNoConvergence);
        EXPECT_STREQ(e.what(), "Solver-EffectSize: no convergence");
    }
}

TEST(Solvers, CancelFlagStopsBracketAndSolve) {
    struct CancelAfter : ZTest {
        int limit = 0, evaluations = 0;
        // The flag is set inside the limit-th evaluation. The count equal to the limit shows that
        // no further evaluation runs: Probe and the solve both check the flag before evaluating
        // again.
        double Evaluate(double x) override {
            if (++evaluations == limit) cancelled = true;
            return ZTest::Evaluate(x);
        }
    };
    // For d = 0.1 the growth takes seven probes, so limits 1 and 3 cancel during the growth and 12
    // cancels during the solve.
    for (int limit : {1, 3, 12}) {  // in the bracket growth and in the solve
        CancelAfter test;
        test.limit = limit;
        EXPECT_THROW(test.SolveSampleSize(0.1, 0.05, 0.95, true), CancelledError) << limit;
        EXPECT_EQ(test.evaluations, limit);
    }
}

// The halving walks end at their bound when the objective keeps its sign.
TEST(Brackets, HalvingWalksEndAtTheirBounds) {
    // A constant objective never changes sign, so every walk must stop at its bound. The
    // evaluation caps show that each walk ends after a bounded number of probes.
    struct Constant : ZTest {
        double value = 1.0;
        int evaluations = 0;
        double Evaluate(double) override {
            ++evaluations;
            return value;
        }
    };
    {
        Constant test;  // positive everywhere: descend toward lo = 0
        test.BracketFromStart(0.0, 1.0, 0.3);
        EXPECT_EQ(test.bracketLow, 0.0);
        EXPECT_LE(test.evaluations, 402);
        test.evaluations = 0;
        test.BracketSampleSizeFrom(0.0, 0.5);
        EXPECT_EQ(test.bracketLow, 0.0);
        EXPECT_LE(test.evaluations, 403);
        test.evaluations = 0;
        test.BracketAlpha();
        // BracketAlpha's lower bound is 1e-7, not 0.
        EXPECT_EQ(test.bracketLow, 1e-7);  // the smallest alpha input
        EXPECT_LE(test.evaluations, 403);
    }
    {
        Constant test;  // negative everywhere: climb toward hi
        test.value = -1.0;
        test.BracketFromStart(0.0, 1.0, 0.3);
        EXPECT_EQ(test.bracketHigh, 1.0);
        EXPECT_LE(test.evaluations, 402);
        test.BracketAlpha();
        EXPECT_EQ(test.bracketHigh, 1.0);
    }
}

TEST(Brackets, FromStartNarrowsAroundTheRoot) {
    // SensitivityObjective of the z test, root at d = 0.49594.
    ZTest test;
    test.alpha = 0.05;
    test.power = 0.95;
    test.sampleSize = 44;
    test.analysisType = kSensitivity;
    // Power at 0.3 is below the target, so the walk climbs halfway to hi, to 0.65, where the sign
    // changes. From 0.9, which gives too much power, it descends halfway to lo, to 0.45.
    test.BracketFromStart(0.0, 1.0, 0.3);  // 0.3 too small: climb 0.65
    EXPECT_EQ(test.bracketLow, 0.3);
    EXPECT_EQ(test.bracketHigh, 0.65);
    test.BracketFromStart(0.0, 1.0, 0.9);  // 0.9 too large: descend 0.45
    EXPECT_EQ(test.bracketLow, 0.45);
    EXPECT_EQ(test.bracketHigh, 0.9);
    test.BracketEffectSize();
    EXPECT_EQ(test.bracketLow, 1e-6);
    EXPECT_EQ(test.bracketHigh, 100.0);
}

TEST(PowerAnalysisBase, EvaluateDispatchesOnTheAnalysisType) {
    ZTest test;
    test.effectSize = 0.5;
    test.alpha = 0.05;
    test.power = 0.95;
    test.sampleSize = 44;
    test.ratio = 1.0;
    const double power44 = 0.9527152724079094;
    test.analysisType = kAPriori;
    // A priori, Sensitivity and Criterion all give power minus target. Compromise gives 1 - beta /
    // (q * alpha): here 1 - 0.04728 / 0.05.
    EXPECT_NEAR(test.Evaluate(44), power44 - 0.95, kTol);
    test.analysisType = kSensitivity;
    EXPECT_NEAR(test.Evaluate(0.5), power44 - 0.95, kTol);
    test.analysisType = kCriterion;
    EXPECT_NEAR(test.Evaluate(0.05), power44 - 0.95, kTol);
    test.analysisType = kCompromise;
    EXPECT_NEAR(test.Evaluate(0.05), 1.0 - (1.0 - power44) / 0.05, 1e-7);
    // Post hoc solves nothing, and the values outside 0..4 name no type, so for all of them
    // Evaluate returns 0.
    for (int type : {2, 5, -1}) {
        test.analysisType = type;
        EXPECT_EQ(test.Evaluate(0.3), 0.0) << type;
    }
}

// A power below the target at maxSampleSize leaves the target reachable:
// a larger total reaches it, and the A priori search finds that total.
TEST(PowerAnalysisBase, APowerBelowTheTargetAtMaxSampleSizeLeavesItReachable) {
    ZTest test;
    test.maxSampleSize = 44;
    const double effect = 0.5;
    // The target sits 0.001 above the power at maxSampleSize. The base cannot tell that it is
    // unreachable, and the search goes past 44 to meet it.
    const double beyond = test.ComputePower(effect, 0.05, 44) + 1e-3;
    EXPECT_FALSE(test.IsTargetPowerUnreachable(&effect, 0.05, beyond));
    EXPECT_GT(test.SolveSampleSize(effect, 0.05, beyond, true), 44.0);
}

TEST(PowerAnalysisBase, DefaultsOfATestThatOverridesOnlyClone) {
    struct Bare : PowerAnalysis {
        PowerAnalysis* Clone() override { return new Bare; }
    } test;
    PropertyList inputs;
    test.criticalValue = 1.5;
    // -1 is kCalculateDone. GetLowerCriticalValue negates criticalValue.
    EXPECT_EQ(test.Calculate(kPostHoc, &inputs), -1);
    EXPECT_EQ(test.GetTestId(), -1);
    EXPECT_EQ(test.GetCriticalValueId(), -1);
    EXPECT_EQ(test.GetNoncentralityId(), -1);
    EXPECT_EQ(test.GetEffectSizeId(), -1);
    EXPECT_EQ(test.GetDfOutputMask(), 0);
    EXPECT_EQ(test.GetTestName() + test.GetFamilyName() + test.GetStatisticName(), "");
    EXPECT_EQ(test.GetDensityCap(), 3.0);
    EXPECT_EQ(test.GetLowerCriticalValue(), -1.5);
    EXPECT_EQ(test.allocationRatio, 1.0);
    EXPECT_TRUE(test.oneTailed);
    EXPECT_FALSE(test.exactFlag);
    EXPECT_EQ(test.maxSampleSize, 100000.0);
}

TEST(PowerAnalysisBase, CloneCopiesStateButNotMessagesOrCancel) {
    ZTest test;
    // ComputePower leaves effectSize 0.5 and the critical value in the source for the clone to
    // copy.
    test.ComputePower(0.5, 0.05, 44);
    test.effectSize2 = 7.0;
    test.relativeSD = 0.3;
    test.oneTailed = false;
    test.exactFlag = true;
    test.analysisType = kCompromise;
    SetNamedString(&test.inputTexts, "$\\alpha$ err prob", "=1/20");
    test.messages << "a note";
    test.cancelled = true;

    std::unique_ptr<PowerAnalysis> copy(test.Clone());
    EXPECT_EQ(copy->effectSize, 0.5);
    EXPECT_EQ(copy->criticalValue, test.criticalValue);
    EXPECT_EQ(copy->effectSize2, 7.0);
    EXPECT_EQ(copy->relativeSD, 0.3);
    EXPECT_FALSE(copy->oneTailed);
    EXPECT_TRUE(copy->exactFlag);
    EXPECT_EQ(copy->analysisType, kCompromise);
    std::string text;
    ASSERT_TRUE(GetNamedString(&copy->inputTexts, "$\\alpha$ err prob", &text));
    EXPECT_EQ(text, "=1/20");
    // The copy's first entry in inputTexts differs from the source's even though the stored text
    // matches, so the two lists do not share that entry.
    EXPECT_NE(copy->inputTexts[0], test.inputTexts[0]);
    EXPECT_EQ(copy->GetMessage(), "");
    EXPECT_FALSE(copy->IsCancelled());
    EXPECT_NE(copy->distribution, test.distribution);
    // The copy computes on its own.
    EXPECT_NEAR(copy->ComputePower(0.5, 0.05, 44), 0.9527152724079094, kTol);
}

}  // namespace
