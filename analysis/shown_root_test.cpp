#include "analysis/shown_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A bracket around the root of x - root whose ends show different values
// gives the root rounded to the digits shown, not an end of the bracket,
// with at most one evaluation for each boundary the bracket straddles.
TEST(ShownRootInBracket, GivesTheRootRoundedToTheDigitsShown) {
    struct Case {
        double root, lo, hi;
        double shown;
        int evaluations;
    };
    const Case cases[] = {
        // Both ends show one value: no evaluation.
        {0.06430971, 0.064309705, 0.064309715, 0.0643097, 0},
        // A bracket straddling the boundary 0.06430975, on either side.
        {0.0643097055, 0.06430970, 0.06430980, 0.0643097, 1},
        {0.0643097555, 0.06430970, 0.06430980, 0.0643098, 1},
        // Seven significant digits below 0.01 and above 100, a bracket
        // across three boundaries and two.
        {1.23456751e-5, 1.234566e-5, 1.234569e-5, 1.234568e-5, 3},
        {1.23456749e-5, 1.234566e-5, 1.234569e-5, 1.234567e-5, 3},
        {123.45678949, 123.4567, 123.4569, 123.4568, 2},
    };
    for (const Case& c : cases) {
        int evaluations = 0;
        const double shown = ShownRootInBracket(c.lo, c.hi, [&](double x) {
            ++evaluations;
            return x - c.root;
        });
        char context[64];
        std::snprintf(context, sizeof context, "root %.10g", c.root);
        EXPECT_DOUBLE_EQ(shown, c.shown) << context;
        EXPECT_LE(evaluations, c.evaluations) << context;
    }
}

}  // namespace
