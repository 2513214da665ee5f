/*
 * Tests the MANOVA criterion conversion against reference rows, along with its refusals, lowest
 * counts, layout, set-up, transfer and store. It then tests the same ground for the
 * repeated-measures criterion panel (rmc). Each test builds Inputs texts directly and calls Check
 * before Compute wherever the reference values are compared. Criterion objects are held by
 * unique_ptr, so each one is deleted at the end of its scope.
 */
#include "effectsize/manova.h"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/ids.h"
#include "analysis/property.h"
#include "effectsize/rm_criterion.h"
#include "effectsize/rm_manova_reference_test_support.h"
#include "power/multivariate/power_mult_criterion.h"

namespace manova = effectsize::manova;
namespace rmc = effectsize::rm_criterion;

namespace {

// NewCriterion hands back a raw pointer. Wrapping it here gives each test ownership, so the object
// is freed at the end of its scope.
std::unique_ptr<PowerMultCriterion> Criterion(int id) {
    return std::unique_ptr<PowerMultCriterion>(NewCriterion(id));
}

TEST(Manova, CriterionToF2MatchesTheCriteriaDefinitions) {
    const auto rows = rm_manova_test::Rows("manova");
    ASSERT_GE(rows.size(), 7u);
    for (const auto& row : rows) {
        manova::Inputs in;
        // Reference columns are reordered into the Inputs order (criterion, groups, responses,
        // predictors, total): cell[1] criterion, cell[3] groups, cell[5] responses, cell[4]
        // predictors, cell[2] total. cell[0] is the criterion id.
        in.text = {row.cell[1], row.cell[3], row.cell[5], row.cell[4], row.cell[2]};
        ASSERT_FALSE(manova::Check(in, kManovaSpecialTestId));
        const auto criterion = Criterion(row.Int(0));
        const manova::Result r = manova::Compute(in, *criterion);
        ASSERT_FALSE(r.error) << row.cell[0];
        EXPECT_NEAR(r.f2, row.expected, 1e-12 * row.expected) << row.cell[0] << " " << row.cell[1];
    }
}

TEST(Manova, BadFieldsAndUnconvertibleValuesAreRefusedOnTheirField) {
    struct Case {
        int test;
        int field;
        const char* text;
        int expectedField;
        const char* message;
    };
    // The expected texts carry LargestCount's bound. The total instead has the main window's
    // bound, 2147483646, as the last case shows.
    constexpr const char* kCount = "Please enter an integer between 1 and 100000000.";
    constexpr const char* kTwoOrMore = "Please enter an integer between 2 and 100000000.";
    // Each case changes one field of the defaults. "99999999999" for predictors is over the bound,
    // so the message shows the predictors' lowest bound of 2 rather than 1.
    const Case cases[] = {
        {kManovaSpecialTestId, manova::kCriterion, "abc", manova::kCriterion,
         effectsize::kNotANumberMessage},
        {kManovaSpecialTestId, manova::kGroups, "2.5", manova::kGroups, kCount},
        {kManovaSpecialTestId, manova::kResponses, "0", manova::kResponses, kCount},
        {kManovaSpecialTestId, manova::kPredictors, "99999999999", manova::kPredictors, kTwoOrMore},
        {kManovaSpecialTestId, manova::kPredictors, "1", manova::kPredictors, kTwoOrMore},
        {kManovaGlobalTestId, manova::kGroups, "1", manova::kGroups, kTwoOrMore},
        {kManovaSpecialTestId, manova::kTotal, "", manova::kTotal,
         "Please enter an integer between 1 and 2147483646."},
    };
    for (const Case& c : cases) {
        manova::Inputs in;
        in.text[c.field] = c.text;
        const auto error = manova::Check(in, c.test);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->field, c.expectedField);
        EXPECT_EQ(error->message, c.message);
    }
    // The special test takes one group where its criterion uses none.
    manova::Inputs oneGroup;
    oneGroup.text[manova::kGroups] = "1";
    // With the special test the groups' lowest bound is 1, so "1" passes.
    EXPECT_FALSE(manova::Check(oneGroup, kManovaSpecialTestId));
    // Pillai V at or beyond s gives a negative f squared: refused, not shown.
    manova::Inputs in;
    // 2.5 with the default counts is a value criterion 107 cannot convert, so the error lands on
    // the criterion field.
    in.text[manova::kCriterion] = "2.5";
    const auto pillai = Criterion(107);
    const manova::Result r = manova::Compute(in, *pillai);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->field, manova::kCriterion);
}

// A count's lowest bound is the one the conversion holds to: one predictor
// (or one group of the global test, which are its predictors) leaves the
// hypothesis df 0 and Pillai V no effect size, whatever its value; two give
// one. So too one group or one measurement of the repeated-measures
// interaction.
TEST(Manova, TheLowestCountsLeaveTheConversionADf) {
    const auto pillai = Criterion(107);
    for (const char* v : {"0.05", "0.2", "0.5", "0.9"}) {
        SCOPED_TRACE(v);
        for (const char* count : {"1", "2"}) {
            manova::Inputs in;
            // The same count fills both groups and predictors. A count of "1" must give an error
            // and "2" must not, for every criterion value listed; *count compares only the first
            // character.
            in.text = {v, count, "2", count, "100"};
            EXPECT_EQ(manova::Compute(in, *pillai).error.has_value(), *count == '1') << count;
            for (const int field : {rmc::kGroups, rmc::kMeasurements}) {
                rmc::Inputs design;
                design.withDesign = true;
                // Effect type 2 is the interaction, as EffectTypeOf confirms below. There, one
                // group or one measurement must be refused both by Compute and by Check.
                design.effectType = 2;
                design.text = {v, "3", "3", "100"};
                design.text[field] = count;
                EXPECT_EQ(rmc::Compute(design, *pillai).error.has_value(), *count == '1')
                    << field << " " << count;
                EXPECT_EQ(rmc::Check(design).has_value(), *count == '1') << field << " " << count;
            }
        }
    }
    EXPECT_EQ(manova::LowestCount(manova::kPredictors, kManovaSpecialTestId), 2);
    EXPECT_EQ(manova::LowestCount(manova::kGroups, kManovaGlobalTestId), 2);
    EXPECT_EQ(manova::LowestCount(manova::kGroups, kManovaSpecialTestId), 1);
    EXPECT_EQ(manova::LowestCount(manova::kResponses, kManovaGlobalTestId), 1);
    // Between factors keep one measurement, within factors one group.
    EXPECT_EQ(rmc::LowestCount(rmc::kMeasurements, 0), 1);
    EXPECT_EQ(rmc::LowestCount(rmc::kGroups, 1), 1);
}

TEST(Manova, LayoutAndSetUpFollowTheTestAndTheCriterion) {
    EXPECT_FALSE(manova::LayoutFor(kManovaGlobalTestId, 107).predictors);
    EXPECT_FALSE(manova::LayoutFor(kManovaGlobalTestId, 107).total);
    EXPECT_TRUE(manova::LayoutFor(kManovaGlobalTestId, 104).total);
    EXPECT_FALSE(manova::LayoutFor(kManovaSpecialTestId, 101).groups);
    EXPECT_TRUE(manova::LayoutFor(kManovaSpecialTestId, 105).groups);

    manova::Inputs in;
    // The braces follow MainCounts' member order (groups, total, responses, predictors): 6 groups,
    // no total, 3 responses, no predictors.
    manova::SetUpFromMainWindow(&in, kManovaGlobalTestId, {6L, std::nullopt, 3L, std::nullopt});
    EXPECT_EQ(in.text[manova::kGroups], "6");
    EXPECT_EQ(in.text[manova::kPredictors], "6");  // the global test's predictors are its groups
    EXPECT_EQ(in.text[manova::kTotal], "100");
    EXPECT_EQ(in.text[manova::kResponses], "3");
    // The predictors are absent again, so the earlier "6" is replaced by the default "3" rather
    // than kept.
    manova::SetUpFromMainWindow(&in, kManovaSpecialTestId, {4L, 80L, 2L, std::nullopt});
    EXPECT_EQ(in.text[manova::kPredictors], "3");
    EXPECT_EQ(in.text[manova::kTotal], "80");
}

TEST(Manova, TransferWritesTheCountsTheMainWindowShowsThenF2) {
    manova::Inputs in;
    in.text = {"0.4", "6", "3", "4", "90"};
    auto labels = [](const effectsize::TransferPlan& plan) {
        std::string s;
        // Each write becomes "label=value;". The int cast truncates, which is harmless because
        // every written count is whole.
        for (const auto& w : plan.writes) s += w.label + "=" + std::to_string(int(w.value)) + ";";
        return s;
    };
    // Global test, Pillai: groups, responses; no predictors shown, no N.
    manova::TestContext global{kManovaGlobalTestId, 107, true, true, false, true};
    auto plan = manova::PlanTransfer(in, 0.25, global);
    EXPECT_EQ(labels(plan), "Number of groups=6;Response variables=3;");
    EXPECT_EQ(plan.effectSize, 0.25);
    // Special test, Wilks: no groups; with T2 the groups and N too.
    manova::TestContext special{kManovaSpecialTestId, 101, true, true, true, true};
    EXPECT_EQ(labels(manova::PlanTransfer(in, 0.1, special)),
              "Response variables=3;Number of predictors=4;");
    // Criterion 104 depends on N, so the groups and the total join the writes, in the lambda's
    // fixed order.
    special.criterionId = 104;
    EXPECT_EQ(labels(manova::PlanTransfer(in, 0.1, special)),
              "Number of groups=6;Response variables=3;Number of predictors=4;Total sample "
              "size=90;");
}

TEST(Manova, StoreKeepsTheCriterionValueOnly) {
    PropertyList store;
    manova::Inputs in;
    in.text = {"=0.2*2", "7", "3", "7", "50"};
    manova::Save(in, &store);
    // Only "fman_crit" is stored; none of the four counts are.
    EXPECT_EQ(store.size(), 1u);
    manova::Inputs back;
    manova::Restore(&store, &back);
    EXPECT_EQ(back.text[manova::kCriterion], "=0.2*2");
    // The counts were not stored, so back keeps its default "5" rather than the saved "7".
    EXPECT_EQ(back.text[manova::kGroups], "5");
    // An emptied criterion is saved as empty and restored as empty, replacing the "=0.2*2" that
    // back held.
    in.text[manova::kCriterion] = "";
    manova::Save(in, &store);
    manova::Restore(&store, &back);
    EXPECT_EQ(back.text[manova::kCriterion], "");
}

TEST(RmCriterion, PlainAndDesignConversionsMatchTheDefinitions) {
    for (const auto& row : rm_manova_test::Rows("rmplain")) {
        rmc::Inputs in;
        in.text[rmc::kCriterion] = row.cell[1];
        const auto criterion = Criterion(row.Int(0));
        const rmc::Result r = rmc::Compute(in, *criterion);
        ASSERT_FALSE(r.error) << row.cell[0];
        EXPECT_NEAR(r.f, row.expected, 1e-12 * row.expected) << row.cell[0];
    }
    const auto design = rm_manova_test::Rows("rmdesign");
    ASSERT_GE(design.size(), 5u);
    for (const auto& row : design) {
        rmc::Inputs in;
        in.withDesign = true;
        in.effectType = row.Int(5);
        // The repeated-measures Inputs texts take their own column order from the "rmdesign" rows;
        // cell[5] gives the effect type.
        in.text = {row.cell[1], row.cell[3], row.cell[4], row.cell[2]};
        ASSERT_FALSE(rmc::Check(in));
        const auto criterion = Criterion(row.Int(0));
        const rmc::Result r = rmc::Compute(in, *criterion);
        ASSERT_FALSE(r.error) << row.cell[0];
        EXPECT_NEAR(r.f, row.expected, 1e-12 * row.expected) << row.cell[0] << " " << row.cell[5];
    }
}

TEST(RmCriterion, ValuesBeyondTheLimitAreRefusedAndTheWarningNamesTheNUsed) {
    rmc::Inputs in;
    in.text[rmc::kCriterion] = "1.5";  // Wilks U above 1: negative f squared
    const auto wilks = Criterion(101);
    ASSERT_TRUE(rmc::Compute(in, *wilks).error);
    EXPECT_EQ(rmc::Compute(in, *wilks).error->message, rmc::kNoEffectMessage);
    // The warning text must name the total sample size actually used, here 250.
    EXPECT_NE(rmc::APrioriWarning(250).find("A sample size of 250 has\nbeen assumed"),
              std::string::npos);
    EXPECT_EQ(rmc::EffectTypeOf(kManovaRepeatedWithinTestId), 1);
    EXPECT_EQ(rmc::EffectTypeOf(kManovaRepeatedInteractionTestId), 2);
}

TEST(RmCriterion, OnlyTheDesignPanelWritesCountsAndNOnlyForT2) {
    rmc::Inputs in;
    in.text = {"0.3", "3", "4", "80"};
    // Without withDesign no counts are written, whatever the flags say. With the design, groups
    // and measurements are written, and criterion 105 adds the total (80) as a third write.
    rmc::TestContext context{107, true, true, true};
    EXPECT_TRUE(rmc::PlanTransfer(in, 0.5, context).writes.empty());
    in.withDesign = true;
    auto plan = rmc::PlanTransfer(in, 0.5, context);
    ASSERT_EQ(plan.writes.size(), 2u);
    EXPECT_EQ(plan.writes[0].label, "Number of groups");
    EXPECT_EQ(plan.writes[1].label, "Number of measurements");
    EXPECT_EQ(plan.writes[1].value, 4.0);
    context.criterionId = 105;
    plan = rmc::PlanTransfer(in, 0.5, context);
    ASSERT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.writes[2].value, 80.0);
    // With hasTotal false there is no main-window field for the total, so only the two counts
    // remain, even for 105.
    context.hasTotal = false;  // a priori: nothing to write N into
    EXPECT_EQ(rmc::PlanTransfer(in, 0.5, context).writes.size(), 2u);
}

}  // namespace
