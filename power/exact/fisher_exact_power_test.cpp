// The conditional test's power told against a target from part of the
// margins.

#include "power/exact/fisher_exact_power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

class NoStop : public FisherExactPower::Poll {
  public:
    void operator()() override {}
};

// Reaches answers +1 only where the whole sum of Compute reaches the
// target, -1 only where it does not, and leaves undecided only powers
// within a hair of it; a target well away from the power is settled.
// One tail and two, each statistic and balancing, unequal groups, and a
// proportion at 0; and large tables, whose regions are carried from margin
// to margin and summed over the counts of one group: equal groups, where
// mirror-image counts tie, and the symmetrical balancing, whose widening
// lowers a region's bounds here and there as the margin grows.
TEST(FisherExactPowerTest, ReachesAgreesWithTheWholeSum) {
    struct Case {
        int na, nb;
        bool oneTailed;
        int statistic, balancing;
        double pa, pb, alpha;
    };
    const Case cases[] = {
        {400, 400, false, FisherExactPower::kFisher, FisherExactPower::kSymmetrical, 0.5, 0.6,
         0.05},
        {900, 300, false, FisherExactPower::kPearson, FisherExactPower::kMaximizeAlpha, 0.3, 0.22,
         0.01},
        {250, 700, true, FisherExactPower::kFisher, FisherExactPower::kSymmetrical, 0.1, 0.16,
         0.05},
        {30, 25, false, FisherExactPower::kLikelihoodRatio, FisherExactPower::kSymmetrical, 0.0,
         0.2, 0.1},
        {3000, 3000, false, FisherExactPower::kFisher, FisherExactPower::kSymmetrical, 0.5, 0.55,
         1e-4},
        {20000, 20000, false, FisherExactPower::kFisher, FisherExactPower::kMaximizeAlpha, 0.5,
         0.515, 0.01},
        {12000, 12000, false, FisherExactPower::kLikelihoodRatio, FisherExactPower::kSymmetrical,
         0.4, 0.385, 0.05},
        {30000, 11000, false, FisherExactPower::kPearson, FisherExactPower::kSymmetrical, 0.3, 0.32,
         3e-6},
        {6000, 14000, false, FisherExactPower::kFisher, FisherExactPower::kSymmetrical, 0.6, 0.58,
         0.02},
        {20000, 7000, false, FisherExactPower::kLikelihoodRatio, FisherExactPower::kSymmetrical,
         0.3, 0.32, 0.01},
        {9000, 16000, true, FisherExactPower::kLikelihoodRatio, FisherExactPower::kMaximizeAlpha,
         0.74, 0.76, 0.002},
    };
    NoStop poll;
    for (const Case& c : cases) {
        FisherExactPower::Design design;
        design.referenceSize = c.na;
        design.otherSize = c.nb;
        design.oneTailed = c.oneTailed;
        design.statistic = c.statistic;
        design.balancing = c.balancing;
        design.alpha = c.alpha;
        FisherExactPower exact;
        const double power = exact.Compute(design, c.pa, c.pb, c.pa, poll).power;
        const std::string context = std::to_string(c.na) + "+" + std::to_string(c.nb) + " " +
                                    std::to_string(c.pa) + " " + std::to_string(c.pb);
        ASSERT_GT(power, 0.06) << context;
        ASSERT_LT(power, 0.94) << context;
        for (double offset :
             {-0.05, -1e-3, -1e-7, -3e-9, -1e-12, 0.0, 1e-12, 3e-9, 1e-7, 1e-3, 0.05}) {
            const double target = power + offset;
            const int verdict = exact.Reaches(design, c.pa, c.pb, target, poll);
            const std::string at = context + " offset " + std::to_string(offset);
            if (verdict > 0) {
                EXPECT_GE(power, target) << at;
            } else if (verdict < 0) {
                EXPECT_LT(power, target) << at;
            } else {
                EXPECT_LT(std::abs(offset), 1e-8) << at;
            }
            if (std::abs(offset) >= 1e-3) {
                EXPECT_NE(verdict, 0) << at;
            }
        }
        // Reaches leaves the regions as Compute uses them.
        EXPECT_EQ(exact.Compute(design, c.pa, c.pb, c.pa, poll).power, power) << context;
    }
}

// Reaches takes the bounds of each region from a window that ends far
// nearer the mean, and from the whole one only where the counts it leaves
// out could move them: every margin's bounds are those of the whole
// window. Small tables whose tails hold exactly alpha (3 + 3 with 3
// successes: 1/20 each), the symmetrical balancing, whose widening may run
// to a window's end, tiny and large alphas, one tail and two, each
// statistic.
TEST(FisherExactPowerTest, BoundsAreThoseOfTheWholeWindow) {
    struct Case {
        int na, nb;
        double alpha;
    };
    const Case cases[] = {{3, 3, 0.05},     {3, 3, 0.1},      {10, 7, 0.05},     {40, 40, 1e-7},
                          {250, 180, 0.05}, {1200, 900, 0.2}, {3000, 3000, 1e-4}};
    int margins = 0;
    for (const Case& c : cases) {
        for (bool oneTailed : {true, false}) {
            for (int statistic : {0, 1, 2}) {
                for (int balancing : {0, 1}) {
                    FisherExactPower::Design design;
                    design.referenceSize = c.na;
                    design.otherSize = c.nb;
                    design.alpha = c.alpha;
                    design.oneTailed = oneTailed;
                    design.statistic = statistic;
                    design.balancing = balancing;
                    FisherExactPower shorter, whole;
                    const int n = c.na + c.nb;
                    const int step = std::max(1, n / 400);
                    for (int m = 0; m <= n; m += step) {
                        const FisherExactPower::Region b = shorter.BoundsOf(design, m);
                        const FisherExactPower::Region r = whole.RegionOf(design, m);
                        EXPECT_EQ(b.lower, r.lower) << c.na << "+" << c.nb << " m " << m;
                        EXPECT_EQ(b.upper, r.upper) << c.na << "+" << c.nb << " m " << m;
                        ++margins;
                    }
                }
            }
        }
    }
    EXPECT_GT(margins, 10000);
}

// Where alpha lies a hair below a jump of the region (found by halving
// alpha on the whole window), the counts the shorter window leaves out
// would tip the last comparison the other way: the bounds come from the
// whole window there too, on either side of the jump.
TEST(FisherExactPowerTest, BoundsAtAJumpOfTheRegionAreThoseOfTheWholeWindow) {
    for (bool oneTailed : {true, false}) {
        for (int balancing : {0, 1}) {
            FisherExactPower::Design design;
            design.referenceSize = 2000;
            design.otherSize = 1800;
            design.oneTailed = oneTailed;
            design.balancing = balancing;
            const int m = 1900;
            auto bounds = [&](double alpha, bool whole) {
                design.alpha = alpha;
                FisherExactPower exact;
                const FisherExactPower::Region r =
                    whole ? exact.RegionOf(design, m) : exact.BoundsOf(design, m);
                return std::make_pair(r.lower, r.upper);
            };
            double lo = 0.04, hi = 0.06;
            ASSERT_NE(bounds(lo, true), bounds(hi, true));
            for (int i = 0; i < 60 && hi - lo > 1e-17; ++i) {
                const double mid = (lo + hi) / 2.0;
                (bounds(mid, true) == bounds(lo, true) ? lo : hi) = mid;
            }
            for (double alpha : {lo * (1.0 - 1e-9), lo, hi, hi * (1.0 + 1e-9)}) {
                EXPECT_EQ(bounds(alpha, false), bounds(alpha, true))
                    << (oneTailed ? "one" : "two") << " tail(s), balancing " << balancing
                    << ", alpha " << alpha;
            }
        }
    }
}

}  // namespace
