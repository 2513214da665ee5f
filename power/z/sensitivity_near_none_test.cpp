// A power asked for just above alpha has its effect next to no difference,
// where the power is alpha: the Sensitivity searches reach below the 1e-6
// at which they used to stop and show the root to its digits. Where every
// effect of the side passes the target (an H1 SD above 1 lifts the power
// at no difference; p1 within 1e-6 of p0 takes the power at that
// distance), the refusal names the least power there, rounded down.
//
// Expected values: verification/sensitivity_near_none/near_none_reference.py
// (mpmath, from the documented formulas), its table near_none.tsv.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "power/z/covariate_integrands.h"
#include "power/z/power_z_generic.h"
#include "power/z/power_z_logistic_regress.h"
#include "power/z/power_z_two_corr.h"
#include "power/z/power_z_two_prop.h"

namespace {

using calc_test::Texts;

using Make = std::function<std::unique_ptr<PowerAnalysis>()>;

std::unique_ptr<PowerAnalysis> Generic() {
    return std::make_unique<PowerZGeneric>();
}

std::unique_ptr<PowerAnalysis> ProportionsArcsinH() {
    auto test = std::make_unique<PowerZTwoProp>();
    test->arcsinTransform = true;
    test->SetInputProportions(false);
    return test;
}

std::unique_ptr<PowerAnalysis> Correlations() {
    return std::make_unique<PowerZTwoCorr>();
}

// The large-sample Wald test without variance correction, p1 as input.
std::unique_ptr<PowerAnalysis> LogisticExponential() {
    auto test = std::make_unique<PowerZLogisticRegress>();
    test->SetOddsRatioInput(false);
    test->useEnumeration = false;
    test->demidenko = false;
    test->varianceCorrection = false;
    test->xDistribution = kXExponential;
    return test;
}

struct NearNone {
    const char* name;
    Make make;
    Texts texts;
    const char* effect;  // the key of the effect row
    double root;         // NaN: refused
    const char* least;   // the least power a refusal names
};

TEST(SensitivityNearNone, RootsNextToNoDifferenceAndTheLeastPowerOfASide) {
    const Texts proportions = {{"p1", "0.5"}, {"n1", "5000"}, {"n2", "5000"}, {"alpha", "0.05"}};
    const Texts groups = {{"n1", "5000"}, {"n2", "5000"}, {"alpha", "0.05"}};
    const NearNone cases[] = {
        {"generic z, one tail",
         Generic,
         {{"tails", "One"}, {"sigma", "1"}, {"alpha", "0.05"}, {"power", "0.0500001"}},
         "mu",
         9.695962e-7,
         nullptr},
        {"generic z, two tails",
         Generic,
         {{"tails", "Two"}, {"sigma", "1"}, {"alpha", "0.05"}, {"power", "0.0500001"}},
         "mu",
         9.343337e-4,
         nullptr},
        {"two proportions, arcsin h", ProportionsArcsinH,
         calc_test::With(proportions, {{"tails", "One"}, {"power", "0.0500010"}}), "h", 1.939178e-7,
         nullptr},
        {"two proportions, arcsin h, a unit of the power's last digit above alpha",
         ProportionsArcsinH,
         calc_test::With(proportions, {{"tails", "One"}, {"power", "0.0500001"}}), "h", 1.939192e-8,
         nullptr},
        {"two correlations", Correlations,
         calc_test::With(groups, {{"tails", "One"}, {"power", "0.0500030"}}), "qr", 5.819188e-7,
         nullptr},
        {"two correlations, a unit of the power's last digit above alpha", Correlations,
         calc_test::With(groups, {{"tails", "One"}, {"power", "0.0500001"}}), "qr", 1.939774e-8,
         nullptr},
        {"generic z, H1 SD 3e23: the power at a mean of 0 rounds to 1",
         Generic,
         {{"tails", "Two"},
          {"sigma", "3.0223145490365729e+23"},
          {"alpha", "0.05"},
          {"power", "0.95"}},
         "mu",
         NAN,
         "0.999999"},
        {"generic z, H1 SD 2, one tail",
         Generic,
         {{"tails", "One"}, {"sigma", "2"}, {"alpha", "0.05"}, {"power", "0.2"}},
         "mu",
         NAN,
         "0.205417"},
        {"logistic regression, p1 within 1e-6 of p0",
         LogisticExponential,
         {{"tails", "One"},
          {"dir", "p2 >= p1"},
          {"alpha", "0.05"},
          {"pH0", "0.2"},
          {"power", "0.0500257"},
          {"N", "10000"},
          {"R2x", "0"},
          {"xdist", "Exponential"},
          {"xlambda", "1"}},
         "pH1",
         NAN,
         "0.0500257"},
    };
    for (const NearNone& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        const auto run = calc_test::Calculate(*test, kSensitivity, c.texts);
        if (c.least == nullptr) {
            ASSERT_EQ(run->status, kCalculateDone) << run->message;
            calc_test::ExpectOutput(run->outputs, run->LabelOf(c.effect), c.root, c.name);
            continue;
        }
        calc_test::ExpectRefused(*run, calc_test::label::kPower,
                                 "The power is at least " + std::string(c.least) +
                                     " at every effect size on the side searched:\nno effect "
                                     "size gives the power asked for.",
                                 c.name);
    }
}

}  // namespace
