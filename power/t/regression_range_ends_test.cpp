// The regression t tests with a design input at the end of the range Post
// hoc takes, where the difference all but vanishes against its standard
// error (a sigma_x1 of 2e-108 makes it 1e107 times the difference): every
// type takes the design. A priori, whose power stays at alpha up to the
// largest total, refuses naming the power at that total; where a larger
// difference lets a total reach the target, it answers the smallest.
// Sensitivity answers the difference of the target, however far out, and
// Post hoc gives the target back there.
//
// Reference: verification/regression_range_ends/reference.py (the
// noncentral t by an mpmath integral and by scipy).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "power/t/power_t_lin_reg_two_groups.h"
#include "power/t/power_t_lin_regression.h"

namespace {

using calc_test::Calculate;
using calc_test::Texts;
using calc_test::With;

using Make = std::function<std::unique_ptr<PowerAnalysis>()>;

template <class Test>
Make MakeTest() {
    return [] { return std::make_unique<Test>(); };
}

const Make kSlopes = MakeTest<PowerTLinReg2Slopes>();
const Make kIntercepts = MakeTest<PowerTLinReg2Interc>();
const Make kOneSlope = MakeTest<PowerTLinRegression>();

const char kBoundStart[] = "The power is at most ";
const char kBoundEnd[] =
    " at every total sample size\nup to 2147483646: no sample size gives the power asked for.";

struct EndCase {
    const char* what;
    Make make;
    Texts design;  // the tails and the input at its end; the rest standard
    // A priori at the standard difference, alpha 0.05 and power 0.95: the
    // power at the largest total, which no total passes.
    double bound;
    // Sensitivity with groups of 50: the difference of power 0.95 (NaN
    // where not asked).
    double difference;
};

TEST(RegressionRangeEnds, APrioriNamesThePowerAtTheLargestTotalAndSensitivityAnswers) {
    const EndCase cases[] = {
        {"208 sigma_x1, one tail",
         kSlopes,
         {{"tails", "One"}, {"sx1", "2.1289799200040754e-108"}},
         0.04999999999999993,
         1.1004245342654289e+107},
        {"208 sigma_x1, two tails",
         kSlopes,
         {{"tails", "Two"}, {"sx1", "2.1289799200040754e-108"}},
         0.050000000000000044,
         1.2094605249223584e+107},
        {"208 sigma_x2, one tail",
         kSlopes,
         {{"tails", "One"}, {"sx2", "4.2579598400081507e-108"}},
         0.04999999999999993,
         5.5021226713271445e+106},
        {"208 sigma_x2, two tails",
         kSlopes,
         {{"tails", "Two"}, {"sx2", "4.2579598400081507e-108"}},
         0.050000000000000044,
         6.047302624611792e+106},
        {"208 sigma, one tail",
         kSlopes,
         {{"tails", "One"}, {"sd", "1.5111572745182865e+23"}},
         0.04999999999999993,
         1.5832755086141388e+22},
        {"208 sigma, two tails",
         kSlopes,
         {{"tails", "Two"}, {"sd", "1.5111572745182865e+23"}},
         0.050000000000000044,
         1.7401549748465377e+22},
        {"209 mu_x1 below, one tail",
         kIntercepts,
         {{"tails", "One"}, {"mx1", "-1.5111572745182865e+24"}},
         0.04999999999999993,
         3.540311664371768e+23},
        {"209 mu_x1 above, two tails",
         kIntercepts,
         {{"tails", "Two"}, {"mx1", "1.5111572745182865e+24"}},
         0.050000000000000044,
         3.891104815141295e+23},
        {"209 mu_x2 above, one tail",
         kIntercepts,
         {{"tails", "One"}, {"mx2", "2.1156201843256011e+24"}},
         0.04999999999999993,
         6.608581773493968e+23},
        {"209 mu_x2 below, two tails",
         kIntercepts,
         {{"tails", "Two"}, {"mx2", "-2.1156201843256011e+24"}},
         0.050000000000000044,
         7.263395654930418e+23},
        // The power surplus over alpha, 7e-10, shows in the sixth digit
        // rounded up.
        {"211 sigma_x, one tail",
         kOneSlope,
         {{"tails", "One"}, {"sx", "1e-12"}},
         0.050000000716910575,
         NAN},
        {"211 sigma_x, two tails",
         kOneSlope,
         {{"tails", "Two"}, {"sx", "1e-12"}},
         0.050000000000000044,
         NAN},
        {"211 sigma_y, one tail",
         kOneSlope,
         {{"tails", "One"}, {"sy", "3.0223145490365729e+23"}},
         0.050000000000000044,
         NAN},
        {"211 sigma_y, two tails",
         kOneSlope,
         {{"tails", "Two"}, {"sy", "3.0223145490365729e+23"}},
         0.050000000000000044,
         NAN},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto apriori = c.make();
        const auto refused = Calculate(*apriori, kAPriori, c.design);
        ASSERT_EQ(refused->status, refused->RowLabelled(calc_test::label::kPower))
            << refused->message;
        const std::string& message = refused->message;
        ASSERT_EQ(message.rfind(kBoundStart, 0), 0u) << message;
        const size_t end = message.find(kBoundEnd);
        ASSERT_NE(end, std::string::npos) << message;
        // "At most" holds, and is the power to the six digits it shows.
        const double atMost = std::atof(message.c_str() + sizeof kBoundStart - 1);
        EXPECT_GE(atMost, c.bound - 1e-15) << message;
        EXPECT_LE(atMost, c.bound + 2e-7) << message;

        if (std::isnan(c.difference)) continue;
        auto sensitivity = c.make();
        const auto answered = Calculate(*sensitivity, kSensitivity, c.design);
        ASSERT_EQ(answered->status, kCalculateDone) << answered->message;
        const std::string effect =
            sensitivity->GetEffectSizeId() == kAbsDeltaSlopeId ? "dslope" : "dint";
        calc_test::ExpectOutput(answered->outputs, answered->LabelOf(effect), c.difference, c.what);
        auto postHoc = c.make();
        const auto back =
            Calculate(*postHoc, kPostHoc, With(c.design, {{effect, answered->Text(effect)}}));
        ASSERT_EQ(back->status, kCalculateDone) << back->message;
        EXPECT_NEAR(postHoc->power, 0.95, 1e-6) << answered->Text(effect);
    }
}

// The same ends with a difference the largest total outweighs: the
// smallest total of equal groups whose power reaches 0.95.
TEST(RegressionRangeEnds, APrioriAnswersWhereATotalReachesTheTarget) {
    struct TotalCase {
        const char* what;
        Make make;
        Texts texts;
        double total;
        double power;
    };
    const TotalCase cases[] = {
        {"208, one tail",
         kSlopes,
         {{"tails", "One"}, {"sx1", "2.1289799200040754e-108"}, {"dslope", "1e107"}},
         122,
         0.951699611235596},
        {"208, two tails",
         kSlopes,
         {{"tails", "Two"}, {"sx1", "2.1289799200040754e-108"}, {"dslope", "1e107"}},
         146,
         0.9508676910538709},
        {"209, one tail",
         kIntercepts,
         {{"tails", "One"}, {"mx1", "1.5111572745182865e+24"}, {"dint", "4e23"}},
         80,
         0.9528665350576986},
        {"209, two tails",
         kIntercepts,
         {{"tails", "Two"}, {"mx1", "1.5111572745182865e+24"}, {"dint", "4e23"}},
         96,
         0.952465759541554},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto test = c.make();
        const auto run = Calculate(*test, kAPriori, c.texts);
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_EQ(run->Value("n"), c.total);
        calc_test::ExpectOutput(run->outputs, run->LabelOf("actual"), c.power, c.what);
    }
}

}  // namespace
