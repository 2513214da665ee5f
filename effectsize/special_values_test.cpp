// Every panel's check, formula and transfer plan, with each field in turn
// (and then every field at once) given a value a user may type by mistake
// or to see what happens: NaN, infinities, formulas that overflow, ±0,
// denormals, the edges of the double range, integers past int and long,
// and -1. Each either refuses on a field with a message, or computes
// results that can be results: finite, within their range, and a transfer
// whose counts are whole. Built with the sanitizers (float-cast-overflow
// included), the sweep also catches a conversion out of range on the way.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ids.h"
#include "effectsize/anova_omnibus.h"
#include "effectsize/anova_special.h"
#include "effectsize/correlations.h"
#include "effectsize/design_counts.h"
#include "effectsize/goodness_of_fit.h"
#include "effectsize/hotelling.h"
#include "effectsize/leading_number.h"
#include "effectsize/logistic_regression.h"
#include "effectsize/manova.h"
#include "effectsize/matrix_panels.h"
#include "effectsize/multiple_regression.h"
#include "effectsize/one_mean_pairs.h"
#include "effectsize/proportions.h"
#include "effectsize/regression_slopes.h"
#include "effectsize/regression_special.h"
#include "effectsize/rm_criterion.h"
#include "effectsize/rm_mean_cov.h"
#include "effectsize/rm_omnibus.h"
#include "effectsize/rm_special.h"
#include "effectsize/tetrachoric_panel.h"
#include "effectsize/text_fields.h"
#include "effectsize/two_group_means.h"
#include "effectsize/variance_ratio.h"
#include "power/multivariate/power_mult_criterion.h"

namespace {

using effectsize::FieldError;
using effectsize::TransferPlan;

// The texts typed into every field. "1e999" and "=1e308*10" overflow to
// infinity while they are read; 2^31 and 2^63 are one past int and long.
const std::vector<std::string>& Texts() {
    // Formulas start with "="; 0/0 and ±1/0 have no finite value. The rest cover signed zeros, the
    // smallest denormal 4.9e-324, values near the largest double, INT_MAX and one below INT_MIN,
    // an integer too long for any built-in type, the double just below 1, and 1 itself.
    static const std::vector<std::string> texts = {"nan",
                                                   "inf",
                                                   "-inf",
                                                   "=0/0",
                                                   "=1/0",
                                                   "=-1/0",
                                                   "=1e308*10",
                                                   "1e999",
                                                   "-1e999",
                                                   "0",
                                                   "-0",
                                                   "4.9e-324",
                                                   "1e-320",
                                                   "1e-300",
                                                   "1e308",
                                                   "-1e308",
                                                   "1e300",
                                                   "-1e300",
                                                   "-1",
                                                   "2147483648",
                                                   "2147483647",
                                                   "-2147483649",
                                                   "9223372036854775808",
                                                   "123456789012345678901234567890",
                                                   "0.9999999999999999",
                                                   "1"};
    return texts;
}

// The same values for the panels whose inputs are numbers already.
const std::vector<double>& Values() {
    // Nonfinite values appear here directly rather than through a formula; 2^31 and 2^63 are exact
    // doubles, and 0.5 is added as an ordinary value.
    static const std::vector<double> values = {
        std::nan(""), INFINITY, -INFINITY, 0.0,          -0.0,
        4.9e-324,     1e-320,   1e-300,    1e308,        -1e308,
        1e300,        -1e300,   -1.0,      2147483648.0, 9223372036854775808.0,
        1.0,          0.5};
    return values;
}

// An upper bound that passes every finite value and fails infinity, since inf > DBL_MAX; -kLargest
// serves the same way as a lower bound.
constexpr double kLargest = DBL_MAX;

// Prefix tests use rfind at position 0. Labels starting "Number of", any label containing "ample
// size" (so "Sample size" and "Total sample size" alike), and "Response variables" are counts
// whose values must be whole.
bool IsCountLabel(const std::string& label) {
    return label.rfind("Number of", 0) == 0 || label.find("ample size") != std::string::npos ||
           label == "Response variables";
}

// A transfer that may reach the main window: every value finite, counts
// whole within 1 .. INT_MAX, SDs and ratios above 0, the effect size within
// [low, high]. A refusal writes nothing and is always sound.
void ExpectSoundPlan(const TransferPlan& plan, double low, double high, const std::string& where) {
    // A plan with a refusal is not examined further, not even for its effect size.
    if (!plan.refusal.empty()) return;
    for (const effectsize::ParameterWrite& write : plan.writes) {
        EXPECT_TRUE(std::isfinite(write.value))
            << where << ": " << write.label << " " << write.value;
        // Whole means equal to its own trunc, so 2.5 fails; the range 1 .. INT_MAX keeps the count
        // convertible to int.
        if (IsCountLabel(write.label)) {
            EXPECT_EQ(write.value, std::trunc(write.value)) << where << ": " << write.label;
            EXPECT_TRUE(write.value >= 1.0 && write.value <= INT_MAX)
                << where << ": " << write.label << " " << write.value;
        }
        // A perfect correlation leaves no residual: its SD may be 0.
        if (write.label == "Std dev residual $\\sigma$") {
            EXPECT_GE(write.value, 0.0) << where << ": " << write.label;
        } else if (write.label.rfind("Std dev", 0) == 0 ||
                   write.label.rfind("Allocation ratio", 0) == 0) {
            EXPECT_GT(write.value, 0.0) << where << ": " << write.label;
        }
    }
    // Without a refusal a plan must carry an effect size. The ASSERT leaves only this helper, so
    // the sweep goes on to its next case.
    ASSERT_TRUE(plan.effectSize) << where;
    // Both bounds are inclusive; NaN fails, as every comparison with it is false.
    EXPECT_TRUE(*plan.effectSize >= low && *plan.effectSize <= high)
        << where << ": effect size " << *plan.effectSize;
}

// Written as low <= value <= high rather than as its negation, so NaN fails the check.
void ExpectWithin(double value, double low, double high, const std::string& where) {
    EXPECT_TRUE(value >= low && value <= high) << where << ": " << value;
}

// No error passes. An error must name a field index of 0 or more and carry a message; the same
// holds for the failures some Compute calls report after Check has accepted.
void ExpectRefusalNamesAField(const std::optional<FieldError>& error, const std::string& where) {
    if (!error) return;
    EXPECT_GE(error->field, 0) << where;
    EXPECT_FALSE(error->message.empty()) << where;
}

// Runs `run` on the defaults with each field in turn, and then every field
// at once, set to each text.
template <class Inputs>
void Sweep(const Inputs& defaults, int fields,
           const std::function<void(Inputs&, int, const std::string&)>& set,
           const std::function<void(const Inputs&, const std::string&)>& run) {
    // With the 26 texts and f fields this makes 26 (f + 1) runs, each labelled with its field and
    // text, so a failure names its case.
    for (const std::string& text : Texts()) {
        for (int field = 0; field < fields; ++field) {
            // Each run copies the defaults anew, so no text carries over into the next field's
            // run.
            Inputs in = defaults;
            set(in, field, text);
            run(in, "field " + std::to_string(field) + " = " + text);
        }
        Inputs all = defaults;
        for (int field = 0; field < fields; ++field) set(all, field, text);
        run(all, "every field = " + text);
    }
}

// For panels whose Inputs hold one text per field in an array indexed by field number.
template <class Inputs>
void SetText(Inputs& in, int field, const std::string& text) {
    in.text[field] = text;
}

// Widens each char to a wchar_t; every text here is ASCII, so each character keeps its code in the
// wide cells of the matrices.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Every reader must either refuse or return a finite value inside the range it was given, and a
// formula reader that refuses must say why.
TEST(SpecialValues, TextReadersRefuseOrGiveFiniteValuesInTheirRange) {
    for (const std::string& text : Texts()) {
        double value = 0.0;
        std::string message;
        if (effectsize::ReadPanelNumber(text, &value)) {
            EXPECT_TRUE(std::isfinite(value)) << text;
        }
        if (effectsize::ReadPanelFormula(text, &value, &message)) {
            EXPECT_TRUE(std::isfinite(value)) << text;
        } else {
            EXPECT_FALSE(message.empty()) << text;
        }
        // ReadCount with bounds 1 .. 1e8 may only give counts in that range.
        if (const auto count = effectsize::ReadCount(text, 1, 100000000))
            ExpectWithin(static_cast<double>(*count), 1, 1e8, text);
        // WholeOf must stay within int, where "2147483648" and "-2147483649" lie just outside.
        if (const auto whole = effectsize::WholeOf(text))
            ExpectWithin(static_cast<double>(*whole), -2147483648.0, 2147483647.0, text);
        if (const auto count = effectsize::ReadFormulaCount(text, 1, 500))
            ExpectWithin(static_cast<double>(*count), 1, 500, text);
        // Called for every text only to run its conversion; its value is not checked.
        effectsize::ReadLeadingInt(text);
        // A decimal that overflows reads as an infinity, by design: the
        // checks after it refuse it. NaN never comes out.
        EXPECT_FALSE(std::isnan(effectsize::ReadLeadingNumber(text))) << text;
    }
}

// The omnibus panel is swept over its fields and six correlation cells in both modes. The
// random-predictor panel is swept over its fields in both its modes, where even an accepted Check
// may end in a Compute failure, which must then name a field.
TEST(SpecialValues, MultipleRegressionPanels) {
    namespace om = effectsize::regression_omnibus;
    namespace rr = effectsize::regression_random;
    // The fields, then the three outcome correlations and the three
    // predictor correlations below the diagonal.
    auto setOmnibus = [](om::Inputs& in, int field, const std::string& text) {
        // Fields kFieldCount .. kFieldCount + 2 go to row 0 of the outcome correlations,
        // kFieldCount + 3 .. kFieldCount + 5 to the three predictor pairs.
        if (field < om::kFieldCount) {
            in.text[field] = text;
        } else if (field < om::kFieldCount + 3) {
            in.correlations.outcome.cells(0, field - om::kFieldCount) = Wide(text);
        } else {
            // Each predictor correlation is written to both (i, j) and (j, i) so the matrix stays
            // symmetric; field kFieldCount + 4 sets cells (2, 0) and (0, 2).
            static const int pairs[3][2] = {{1, 0}, {2, 0}, {2, 1}};
            const int* p = pairs[field - om::kFieldCount - 3];
            in.correlations.predictors.cells(p[0], p[1]) = Wide(text);
            in.correlations.predictors.cells(p[1], p[0]) = Wide(text);
        }
    };
    for (int mode : {om::kFromR2, om::kFromCorrelations}) {
        om::Inputs defaults;
        defaults.mode = mode;
        Sweep<om::Inputs>(defaults, om::kFieldCount + 6, setOmnibus,
                          [](const om::Inputs& in, const std::string& where) {
                              // Compute runs only on inputs Check accepts; R² must then lie in [0,
                              // 1] and the planned effect size be finite and not negative.
                              const auto error = om::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              const om::Result r = om::Compute(in);
                              ExpectWithin(r.r2, 0.0, 1.0, where);
                              ExpectSoundPlan(om::PlanTransfer(r), 0.0, kLargest, where);
                          });
    }
    for (int mode : {rr::kFromInterval, rr::kFromCorrelations}) {
        rr::Inputs defaults;
        defaults.mode = mode;
        Sweep<rr::Inputs>(
            defaults, rr::kFieldCount, SetText<rr::Inputs>,
            [](const rr::Inputs& in, const std::string& where) {
                const auto error = rr::Check(in);
                ExpectRefusalNamesAField(error, where);
                if (error) return;
                const rr::Result r = rr::Compute(in);
                // A failure from Compute counts like a refusal and ends the case.
                ExpectRefusalNamesAField(r.failure, where);
                if (r.failure) return;
                // Both interval ends, both bounds and rho² must be proportions, and so must the
                // planned effect size.
                for (double v : {r.lower, r.upper, r.lowerBound, r.upperBound, r.rho2})
                    ExpectWithin(v, 0.0, 1.0, where);
                ExpectSoundPlan(rr::PlanTransfer(in, r), 0.0, 1.0, where);
            });
    }
}

// The group tables: field kFieldCount + 2 i is the mean of group i, the
// next one its size.
template <class Inputs, int kFields>
void SetFieldOrCell(Inputs& in, int field, const std::string& text) {
    // Field kFields + 3 has offset 3, which gives row 3 / 2 = 1 and, being odd, that row's size.
    if (field < kFields) {
        in.text[field] = text;
        return;
    }
    auto& row = in.table[(field - kFields) / 2];
    ((field - kFields) % 2 == 0 ? row.mean : row.size) = text;
}

// For each specification 0 to 3, the omnibus panel is swept over its fields and four rows of group
// mean and size, then planned against a main window of 3 groups, 3 measurements and 7 in total.
// The special panel is swept for each specification, each of the three test ids and both modes.
TEST(SpecialValues, RepeatedMeasuresPanels) {
    namespace ro = effectsize::rm_omnibus;
    namespace rs = effectsize::rm_special;
    for (int spec = 0; spec <= 3; ++spec) {
        Sweep<ro::Inputs>(
            ro::Inputs{}, ro::kFieldCount + 8, SetFieldOrCell<ro::Inputs, ro::kFieldCount>,
            [spec](const ro::Inputs& in, const std::string& where) {
                const auto error = ro::Check(in, spec);
                ExpectRefusalNamesAField(error, where);
                if (error) return;
                const ro::Result r = ro::Compute(in, spec);
                ro::TestContext context;
                context.specification = spec;
                context.mainGroups = 3;
                context.mainMeasurements = 3;
                context.mainTotal = 7;
                ExpectSoundPlan(ro::PlanTransfer(in, r, context), 0.0, kLargest, where);
            });
        for (int testId :
             {kRepeatedBetweenTestId, kRepeatedWithinTestId, kRepeatedInteractionTestId}) {
            for (int mode : {0, 1}) {
                rs::Inputs defaults;
                defaults.mode = mode;
                Sweep<rs::Inputs>(defaults, rs::kFieldCount, SetText<rs::Inputs>,
                                  [spec, testId](const rs::Inputs& in, const std::string& where) {
                                      const rs::TestContext context{spec, testId};
                                      // This panel has no separate Check: Compute reports refusals
                                      // in its result, and only an accepted result is checked
                                      // further, against main counts of 1 each.
                                      const rs::Result r = rs::Compute(in, context);
                                      ExpectRefusalNamesAField(r.error, where);
                                      if (r.error) return;
                                      ExpectWithin(r.eta2, 0.0, 1.0, where);
                                      ExpectSoundPlan(rs::PlanTransfer(in, r.f, context, {1, 1, 1}),
                                                      0.0, kLargest, where);
                                  });
            }
        }
    }
}

// Values go straight into the numeric means, covariance, weights and N; 3 methods, 3 variants, 4
// criteria, 17 values and 11 cells make 6732 runs.
TEST(SpecialValues, RepeatedMeasuresMeanAndCovariance) {
    namespace mc = effectsize::rm_mean_cov;
    mc::Inputs base;
    base.means = {{1, 0.5}, {0, 0}};
    base.covariance = {{1, 0.3}, {0.3, 1}};
    base.weights = {1, 1};
    // Cells 0-3 the means, 4-7 the covariance, 8-9 the weights, 10 N.
    auto set = [](mc::Inputs& in, int cell, double v) {
        if (cell < 4)
            in.means[cell / 2][cell % 2] = v;
        else if (cell < 8)
            in.covariance[(cell - 4) / 2][(cell - 4) % 2] = v;
        else if (cell < 10)
            in.weights[cell - 8] = v;
        else
            in.n = v;
    };
    for (int method : {mc::kCovariance, mc::kSdCorrelation, mc::kSdPattern}) {
        for (int variant : {0, 1, 2}) {
            for (int criterion : {100, 103, 104, 107}) {
                for (double v : Values()) {
                    for (int cell = 0; cell <= 10; ++cell) {
                        mc::Inputs in = base;
                        in.inputMethod = method;
                        in.variant = variant;
                        in.criterionId = criterion;
                        set(in, cell, v);
                        const mc::Result r = mc::Compute(in);
                        // A refusal is let through here without a check of its field; only a
                        // result without error must give a finite, non-negative f and a finite
                        // criterion value.
                        if (r.error) continue;
                        const std::string where = "cell " + std::to_string(cell) + " = " +
                                                  std::to_string(v) + " method " +
                                                  std::to_string(method);
                        ExpectWithin(r.f, 0.0, kLargest, where);
                        EXPECT_TRUE(std::isfinite(r.criterionValue)) << where;
                    }
                }
            }
        }
    }
}

// all returns true for any label and is passed to each PlanTransfer. A single slope may be
// negative, hence -kLargest; two slopes and two intercepts take 0 as their lower bound.
TEST(SpecialValues, RegressionSlopePanels) {
    namespace os = effectsize::one_slope;
    namespace ts = effectsize::two_slopes;
    namespace ti = effectsize::two_intercepts;
    const effectsize::regression::ShownInput all = [](const std::string&) { return true; };
    for (int mode = 0; mode < os::kModeCount; ++mode) {
        os::Inputs defaults;
        defaults.mode = mode;
        Sweep<os::Inputs>(defaults, os::kFieldCount, SetText<os::Inputs>,
                          [&all](const os::Inputs& in, const std::string& where) {
                              const auto error = os::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              ExpectSoundPlan(os::PlanTransfer(os::Compute(in), all), -kLargest,
                                              kLargest, where);
                          });
    }
    for (int mode = 0; mode < ts::kModeCount; ++mode) {
        ts::Inputs defaults;
        defaults.mode = mode;
        Sweep<ts::Inputs>(defaults, ts::kFieldCount, SetText<ts::Inputs>,
                          [&all](const ts::Inputs& in, const std::string& where) {
                              const auto error = ts::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              ExpectSoundPlan(ts::PlanTransfer(ts::Compute(in), all), 0.0, kLargest,
                                              where);
                          });
    }
    for (int mode = 0; mode < ti::kModeCount; ++mode) {
        ti::Inputs defaults;
        defaults.mode = mode;
        Sweep<ti::Inputs>(defaults, ti::kFieldCount, SetText<ti::Inputs>,
                          [&all](const ti::Inputs& in, const std::string& where) {
                              const auto error = ti::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              ExpectSoundPlan(ti::PlanTransfer(ti::Compute(in), all), 0.0, kLargest,
                                              where);
                          });
    }
}

// The ANOVA omnibus panel is swept over its fields and four rows of group mean and size; the
// special ANOVA and regression panels in both modes, with eta² and partial R² held to [0, 1].
TEST(SpecialValues, AnovaAndRegressionEffectPanels) {
    namespace ao = effectsize::anova_omnibus;
    namespace as = effectsize::anova_special;
    namespace rg = effectsize::regression_special;
    Sweep<ao::Inputs>(
        ao::Inputs{}, ao::kFieldCount + 8, SetFieldOrCell<ao::Inputs, ao::kFieldCount>,
        [](const ao::Inputs& in, const std::string& where) {
            const auto error = ao::Check(in);
            ExpectRefusalNamesAField(error, where);
            if (error) return;
            const ao::Result r = ao::Compute(in);
            // The plan takes the panel's own group count and the main counts 3 and 7.
            ExpectSoundPlan(ao::PlanTransfer(r, in.groups, {3, 7}), 0.0, kLargest, where);
        });
    for (int mode : {as::kFromVariances, as::kDirect}) {
        as::Inputs defaults;
        defaults.mode = mode;
        Sweep<as::Inputs>(defaults, as::kFieldCount, SetText<as::Inputs>,
                          [](const as::Inputs& in, const std::string& where) {
                              const auto error = as::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              const as::Result r = as::Compute(in);
                              ExpectWithin(r.eta2, 0.0, 1.0, where);
                              // The special ANOVA plan takes only f.
                              ExpectSoundPlan(as::PlanTransfer(r.f), 0.0, kLargest, where);
                          });
    }
    for (int mode : {rg::kFromVariances, rg::kDirect}) {
        rg::Inputs defaults;
        defaults.mode = mode;
        Sweep<rg::Inputs>(defaults, rg::kFieldCount, SetText<rg::Inputs>,
                          [](const rg::Inputs& in, const std::string& where) {
                              const auto error = rg::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              const rg::Result r = rg::Compute(in);
                              ExpectWithin(r.partialR2, 0.0, 1.0, where);
                              ExpectSoundPlan(rg::PlanTransfer(r), 0.0, kLargest, where);
                          });
    }
}

// Each criterion id from 100 to 107 gets its own object, owned by the unique_ptr for that
// iteration and passed by reference to every Compute below it. MANOVA runs for the global and
// special test ids; the repeated-measures criterion for three effect types, with and without
// design.
TEST(SpecialValues, MultivariateCriterionPanels) {
    namespace mv = effectsize::manova;
    namespace rc = effectsize::rm_criterion;
    for (int id = 100; id <= 107; ++id) {
        const std::unique_ptr<PowerMultCriterion> criterion(NewCriterion(id));
        for (int testId : {kManovaGlobalTestId, kManovaSpecialTestId}) {
            Sweep<mv::Inputs>(mv::Inputs{}, mv::kFieldCount, SetText<mv::Inputs>,
                              [&](const mv::Inputs& in, const std::string& where) {
                                  const auto error = mv::Check(in, testId);
                                  ExpectRefusalNamesAField(error, where);
                                  if (error) return;
                                  const mv::Result r = mv::Compute(in, *criterion);
                                  ExpectRefusalNamesAField(r.error, where);
                                  if (r.error) return;
                                  mv::TestContext context{testId, id, true, true, true, true};
                                  ExpectSoundPlan(mv::PlanTransfer(in, r.f2, context), 0.0,
                                                  kLargest, where);
                              });
        }
        for (int effectType : {0, 1, 2}) {
            for (bool withDesign : {false, true}) {
                rc::Inputs defaults;
                defaults.effectType = effectType;
                defaults.withDesign = withDesign;
                Sweep<rc::Inputs>(defaults, rc::kFieldCount, SetText<rc::Inputs>,
                                  [&](const rc::Inputs& in, const std::string& where) {
                                      const auto error = rc::Check(in);
                                      ExpectRefusalNamesAField(error, where);
                                      if (error) return;
                                      const rc::Result r = rc::Compute(in, *criterion);
                                      ExpectRefusalNamesAField(r.error, where);
                                      if (r.error) return;
                                      rc::TestContext context{id, true, true, true};
                                      ExpectSoundPlan(rc::PlanTransfer(in, r.f, context), 0.0,
                                                      kLargest, where);
                                  });
            }
        }
    }
}

// The fields, four mean cells and three covariance cells make kFieldCount + 7 sweep positions,
// each run for three input methods, with one group and with two.
TEST(SpecialValues, HotellingPanel) {
    namespace ho = effectsize::hotelling;
    // The fields, then the four means and the covariance's lower triangle.
    auto set = [](ho::Inputs& in, int field, const std::string& text) {
        if (field < ho::kFieldCount) {
            in.text[field] = text;
        } else if (field < ho::kFieldCount + 4) {
            const int cell = field - ho::kFieldCount;
            in.means.cells(cell / 2, cell % 2) = Wide(text);
        } else {
            // The covariance positions are (0, 0), (1, 0) and (1, 1); the off-diagonal one is
            // mirrored to (0, 1).
            static const int pairs[3][2] = {{0, 0}, {1, 0}, {1, 1}};
            const int* p = pairs[field - ho::kFieldCount - 4];
            in.covariance.cells(p[0], p[1]) = in.covariance.cells(p[1], p[0]) = Wide(text);
        }
        // Both matrices are evaluated after every set, so their values follow the cell texts
        // before Check reads them.
        in.means.EvaluateCells();
        in.covariance.EvaluateCells();
    };
    for (int method : {ho::kCovariances, ho::kSdAndCorrelation, ho::kSdAndCorrelationPattern}) {
        for (bool oneGroup : {true, false}) {
            ho::Inputs defaults;
            defaults.method = method;
            Sweep<ho::Inputs>(defaults, ho::kFieldCount + 7, set,
                              [oneGroup](const ho::Inputs& in, const std::string& where) {
                                  const auto error = ho::Check(in, oneGroup);
                                  ExpectRefusalNamesAField(error, where);
                                  if (error) return;
                                  const double delta = ho::Compute(in, oneGroup);
                                  ExpectSoundPlan(ho::PlanTransfer(in, delta), 0.0, kLargest,
                                                  where);
                              });
        }
    }
}

// The d of two group means, one mean and pairs may be any finite value, negative included; only
// the two-group panel also plans a transfer, for the two-means test.
TEST(SpecialValues, MeanPanels) {
    namespace tg = effectsize::two_group_means;
    namespace om = effectsize::one_mean;
    namespace pm = effectsize::paired_means;
    for (bool equalN : {true, false}) {
        tg::Inputs defaults;
        defaults.equalN = equalN;
        Sweep<tg::Inputs>(defaults, tg::kFieldCount, SetText<tg::Inputs>,
                          [](const tg::Inputs& in, const std::string& where) {
                              const auto error = tg::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (error) return;
                              tg::TestContext context;
                              context.testId = kTwoMeansTestId;
                              ExpectSoundPlan(tg::PlanTransfer(tg::ComputeD(in), context),
                                              -kLargest, kLargest, where);
                          });
    }
    Sweep<om::Inputs>(om::Inputs{}, om::kFieldCount, SetText<om::Inputs>,
                      [](const om::Inputs& in, const std::string& where) {
                          const auto error = om::Check(in);
                          ExpectRefusalNamesAField(error, where);
                          if (!error) ExpectWithin(om::ComputeD(in), -kLargest, kLargest, where);
                      });
    for (bool fromGroups : {true, false}) {
        pm::Inputs defaults;
        defaults.fromGroups = fromGroups;
        Sweep<pm::Inputs>(defaults, pm::kFieldCount, SetText<pm::Inputs>,
                          [](const pm::Inputs& in, const std::string& where) {
                              const auto error = pm::Check(in);
                              ExpectRefusalNamesAField(error, where);
                              if (!error)
                                  ExpectWithin(pm::ComputeDz(in), -kLargest, kLargest, where);
                          });
    }
}

// The determination panel has one text field, so it loops over the texts itself instead of calling
// Sweep; its R must lie in [0, 1].
TEST(SpecialValues, CorrelationAndVariancePanels) {
    namespace de = effectsize::determination;
    namespace tc = effectsize::two_correlations;
    namespace dc = effectsize::dependent_correlations;
    namespace vr = effectsize::variance_ratio;
    for (const std::string& text : Texts()) {
        de::Inputs in;
        in.r2 = text;
        const auto error = de::Check(in);
        ExpectRefusalNamesAField(error, text);
        if (!error) ExpectWithin(de::ComputeR(in), 0.0, 1.0, text);
    }
    Sweep<tc::Inputs>(tc::Inputs{}, tc::kFieldCount, SetText<tc::Inputs>,
                      [](const tc::Inputs& in, const std::string& where) {
                          const auto error = tc::Check(in);
                          ExpectRefusalNamesAField(error, where);
                          if (!error) ExpectWithin(tc::ComputeQ(in), -kLargest, kLargest, where);
                      });
    Sweep<dc::Inputs>(dc::Inputs{}, dc::kFieldCount, SetText<dc::Inputs>,
                      [](const dc::Inputs& in, const std::string& where) {
                          // Compute fills r through a pointer and returns the refusal; both
                          // correlations and the planned effect size must lie in [-1, 1].
                          dc::Result r;
                          const auto error = dc::Compute(in, &r);
                          ExpectRefusalNamesAField(error, where);
                          if (error) return;
                          ExpectWithin(r.rab, -1.0, 1.0, where);
                          ExpectWithin(r.rac, -1.0, 1.0, where);
                          ExpectSoundPlan(dc::PlanTransfer(r), -1.0, 1.0, where);
                      });
    Sweep<vr::Inputs>(vr::Inputs{}, vr::kFieldCount, SetText<vr::Inputs>,
                      [](const vr::Inputs& in, const std::string& where) {
                          const auto error = vr::Check(in);
                          ExpectRefusalNamesAField(error, where);
                          // A variance ratio must be finite and not negative.
                          if (!error) ExpectWithin(vr::ComputeRatio(in), 0.0, kLargest, where);
                      });
}

TEST(SpecialValues, ProportionPanels) {
    namespace pr = effectsize::proportions;
    // Both proportion roles run in each of the three calculation modes.
    for (const pr::Roles* roles : {&pr::kOneProportion, &pr::kTwoProportions}) {
        for (int mode : {pr::kDifference, pr::kRatio, pr::kOddsRatio}) {
            pr::Inputs defaults;
            defaults.calcMode = mode;
            Sweep<pr::Inputs>(defaults, pr::kFieldCount, SetText<pr::Inputs>,
                              [roles](const pr::Inputs& in, const std::string& where) {
                                  // What the form does: the check of the fields as typed,
                                  // the derived value (a clamp goes on with the clamped
                                  // proportion), the check again and the effect size.
                                  const auto typed = pr::Check(in, *roles);
                                  ExpectRefusalNamesAField(typed, where);
                                  if (typed) return;
                                  pr::Inputs updated = in;
                                  pr::UpdateDerived(&updated, *roles);
                                  const auto error = pr::Check(updated, *roles);
                                  ExpectRefusalNamesAField(error, where);
                                  if (error) return;
                                  const double g = pr::ComputeG(updated);
                                  // g must lie within [-1, 1] and the first proportion within [0,
                                  // 1].
                                  ExpectWithin(g, -1.0, 1.0, where);
                                  ExpectWithin(pr::ComputeP1(updated), 0.0, 1.0, where);
                                  ExpectSoundPlan(pr::PlanTransfer(updated, *roles, g), -1.0, 1.0,
                                                  where);
                              });
        }
    }
}

// Logistic fields are set through SetFieldText rather than a text array, and p0 must be a
// probability.
TEST(SpecialValues, LogisticAndTetrachoricPanels) {
    namespace lr = effectsize::logistic_regression;
    namespace te = effectsize::tetrachoric;
    for (bool probabilityInput : {true, false}) {
        lr::Inputs defaults;
        defaults.probabilityInput = probabilityInput;
        Sweep<lr::Inputs>(
            defaults, lr::kFieldCount,
            [](lr::Inputs& in, int field, const std::string& text) {
                lr::SetFieldText(&in, field, text);
            },
            [](const lr::Inputs& in, const std::string& where) {
                lr::Result r;
                const auto error = lr::Compute(in, &r);
                ExpectRefusalNamesAField(error, where);
                if (error) return;
                ExpectWithin(r.p0, 0.0, 1.0, where);
                ExpectSoundPlan(lr::PlanTransfer(r), 0.0, kLargest, where);
            });
    }
    // Tetrachoric inputs are swept from frequencies and from probabilities, with and without the
    // approximation; both marginals must be probabilities and the planned correlation within [-1,
    // 1].
    for (int mode : {te::kFromFrequencies, te::kFromProbabilities}) {
        for (bool approximation : {false, true}) {
            te::Inputs defaults;
            defaults.mode = mode;
            defaults.approximation = approximation;
            Sweep<te::Inputs>(
                defaults, te::kFieldCount, SetText<te::Inputs>,
                [](const te::Inputs& in, const std::string& where) {
                    const auto error = te::Check(in);
                    ExpectRefusalNamesAField(error, where);
                    if (error) return;
                    const te::Result r = te::Compute(in);
                    ExpectWithin(r.MarginalX(), 0.0, 1.0, where);
                    ExpectWithin(r.MarginalY(), 0.0, 1.0, where);
                    ExpectSoundPlan(te::PlanTransfer(r, {true, true, true}), -1.0, 1.0, where);
                });
        }
    }
}

// Positions below 2 kDefaultCells set one cell, mapped by ColumnOf and RowOf; the last position
// sets every cell of p0 and p1 at once.
TEST(SpecialValues, GoodnessOfFitPanel) {
    namespace gf = effectsize::goodness_of_fit;
    for (int mode : {gf::kNormalize, gf::kLastCellComputed, gf::kPlain}) {
        for (double v : Values()) {
            // The grid reads its cells as decimals, which never give NaN
            // (an overflow gives an infinity).
            if (std::isnan(v)) continue;
            for (int field = 0; field <= 2 * gf::kDefaultCells; ++field) {
                gf::Inputs in;
                in.inputMode = mode;
                if (field < 2 * gf::kDefaultCells) {
                    in.column(gf::ColumnOf(field))[gf::RowOf(field)] = v;
                } else {
                    // p0 and p1 get the same value, so both hypotheses' columns hold it in every
                    // cell.
                    for (int c = 0; c < gf::kDefaultCells; ++c) in.p0[c] = in.p1[c] = v;
                }
                const std::string where =
                    "field " + std::to_string(field) + " = " + std::to_string(v);
                // For each of the two columns: when Normalize returns false every probability of
                // the column must lie in [0, 1], and the last cell AutoCalcLastCell computes must
                // not be NaN.
                for (int column : {gf::kH0, gf::kH1}) {
                    gf::Inputs normalized = in;
                    if (!gf::Normalize(&normalized, column))
                        for (double p : normalized.column(column))
                            ExpectWithin(p, 0.0, 1.0, where + " normalized");
                    gf::Inputs completed = in;
                    // The computed last cell is a number, whatever the others hold.
                    gf::AutoCalcLastCell(&completed, column);
                    EXPECT_FALSE(std::isnan(completed.column(column)[gf::kDefaultCells - 1]))
                        << where << " last cell";
                }
                const auto error = gf::Check(in);
                ExpectRefusalNamesAField(error, where);
                if (error) continue;
                // ComputeW takes the inputs by pointer, so it works on a copy; w must be finite
                // and not negative.
                gf::Inputs computed = in;
                ExpectWithin(gf::ComputeW(&computed), 0.0, kLargest, where);
            }
        }
    }
}

// For each value as the correlation, with compound symmetry and with first-order autoregression, a
// pattern either builds only finite cells, in values and in the texts that evaluate to them, or
// leaves the cells as they were.
TEST(SpecialValues, CorrelationPatternsBuildFiniteCellsOrNothing) {
    namespace ho = effectsize::hotelling;
    namespace mc = effectsize::rm_mean_cov;
    for (double corr : Values()) {
        for (bool autocorr : {false, true}) {
            const std::string where = std::to_string(corr) + (autocorr ? " ar(1)" : " cs");
            ho::Inputs in;
            in.firstOrderAutocorr = autocorr;
            // Four variables, so the pattern fills a 4 x 4 covariance.
            in.ResizeMatrices(4);
            const ho::Inputs before = in;
            if (ho::BuildCorrelationPattern(&in, corr)) {
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) {
                        EXPECT_TRUE(std::isfinite(in.covariance.values(i, j))) << where;
                        EXPECT_TRUE(std::isfinite(EvaluateCellText(in.covariance.cells(i, j))))
                            << where;
                    }
            } else {
                // The whole grid of cell texts is compared, so any cell written by a refused build
                // shows.
                EXPECT_TRUE(in.covariance.cells == before.covariance.cells) << where;
            }
            // A 4 x 4 table of 0.25, kept as old to compare against when the build refuses.
            mc::Table table(4, std::vector<double>(4, 0.25));
            const mc::Table old = table;
            if (mc::BuildCorrelationPattern(&table, corr, autocorr)) {
                for (const auto& row : table)
                    for (double x : row) EXPECT_TRUE(std::isfinite(x)) << where;
            } else {
                EXPECT_EQ(table, old) << where;
            }
        }
    }
}

TEST(SpecialValues, SetUpsFromTheMainWindowKeepCountsWhole) {
    // The main window's counts are ints, but 0 and negative ones can be
    // typed there; its reals can be anything a double holds.
    const long counts[] = {0, -1, 1, 2, 50, 51, 2147483647, -2147483648L};
    // Every pair of the eight counts, 64 in all, including INT_MAX and INT_MIN, goes to each
    // panel's set-up; the group count of both omnibus panels must land in 2 .. 50.
    for (long groups : counts) {
        for (long total : counts) {
            const std::string where = std::to_string(groups) + " " + std::to_string(total);
            effectsize::anova_omnibus::Inputs ao;
            effectsize::anova_omnibus::SetUpFromMainWindow(&ao, groups, total);
            ExpectWithin(ao.groups, 2, 50, where);
            effectsize::rm_omnibus::Inputs ro;
            effectsize::rm_omnibus::SetUpFromMainWindow(&ro, {groups, total, "0.5"});
            ExpectWithin(ro.groups, 2, 50, where);
            effectsize::rm_criterion::Inputs rc;
            // The criterion and MANOVA set-ups are run without a check of their result.
            effectsize::rm_criterion::SetUpFromMainWindow(&rc, {groups, total, total});
            effectsize::manova::Inputs mv;
            effectsize::manova::SetUpFromMainWindow(&mv, kManovaGlobalTestId,
                                                    {groups, total, total, groups});
            effectsize::two_slopes::Inputs ts;
            // The two-slopes set-up must leave a ratio text that reads as a finite number not
            // below 0; the ASSERT ends the test at the first pair that does not read.
            effectsize::two_slopes::TakeMainValues({1.0, 1.0, 1.0, groups, total}, &ts);
            double ratio = 0.0;
            ASSERT_TRUE(
                effectsize::ReadPanelNumber(ts.text[effectsize::two_slopes::kRatio], &ratio))
                << where;
            ExpectWithin(ratio, 0.0, kLargest, where);
        }
    }
}

}  // namespace
