/*
 * Tests the repeated-measures special-effect panel in effectsize::rm_special, which turns typed
 * texts into an effect size f and eta² for a specification and a test id. Compute is checked
 * against reference rows, in direct mode, at the edges of the double range, and for the field and
 * message of each refusal. ExtraRows, the Save and Restore round trip through a PropertyList,
 * PlanTransfer against the main window's counts, and SwitchMode between the two modes are checked
 * as well. Each test starts from a fresh special::Inputs, so the defaults fill every field it
 * leaves alone.
 */
#include "effectsize/rm_special.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/ids.h"
#include "analysis/property.h"
#include "effectsize/rm_manova_reference_test_support.h"

namespace special = effectsize::rm_special;

namespace {

// Each reference row holds the specification and test id in cells 0 and 1, the two variances, the
// measurements and the correlation in cells 2 to 5, and the groups and total sample size in cell
// 6. At least six rows must be found, so a short or empty reference table fails instead of passing
// with nothing checked.
TEST(RmSpecial, FromVariancesMatchesTheReferenceInEverySpecification) {
    const auto rows = rm_manova_test::Rows("special");
    ASSERT_GE(rows.size(), 6u);
    for (const auto& row : rows) {
        special::Inputs in;
        in.text[special::kEffectVariance] = row.cell[2];
        in.text[special::kErrorVariance] = row.cell[3];
        in.text[special::kMeasurements] = row.cell[4];
        in.text[special::kCorrelation] = row.cell[5];
        // Cell 6 holds the groups and the total joined by a space, and is split at its first
        // space: "3 60" gives groups "3" and total "60".
        const auto space = row.cell[6].find(' ');
        in.text[special::kGroups] = row.cell[6].substr(0, space);
        in.text[special::kTotal] = row.cell[6].substr(space + 1);
        const special::Result r = special::Compute(in, {row.Int(0), row.Int(1)});
        // ASSERT ends the test at the first refused row, before its f is compared, and prints the
        // row's first cell to find it.
        ASSERT_FALSE(r.error) << row.cell[0] << " " << r.error->message;
        EXPECT_NEAR(r.f, row.expected, 1e-12) << row.cell[0] << " " << row.cell[1];
        // Whatever the specification, eta² must follow from f as f² / (1 + f²); for f = 0.5 that
        // is 0.25 / 1.25 = 0.2.
        EXPECT_NEAR(r.eta2, r.f * r.f / (1 + r.f * r.f), 1e-15);
    }
}

// In mode 1 the effect size comes from the eta² field, so all four specifications give the same f;
// with the default eta², f is 1, which is eta² = 0.5.
TEST(RmSpecial, DirectModeIgnoresTheSpecification) {
    special::Inputs in;
    in.mode = 1;
    for (int spec : {0, 1, 2, 3}) {
        const special::Result r = special::Compute(in, {spec, kRepeatedWithinTestId});
        ASSERT_FALSE(r.error);
        EXPECT_DOUBLE_EQ(r.f, 1.0);
    }
    // The eta² field takes a formula: "=1/3" gives f² = (1/3) / (2/3) = 0.5 and so f = sqrt(0.5).
    in.text[special::kEta2] = "=1/3";
    EXPECT_NEAR(special::Compute(in, {2, 108}).f, std::sqrt(0.5), 1e-15);
    // In mode 0 the default fields yield eta² = 1/3, that is f² = 0.5.
    const special::Result defaults = special::Compute(special::Inputs{}, {0, 108});
    EXPECT_NEAR(defaults.eta2, 1.0 / 3.0, 1e-15);
}

TEST(RmSpecial, EtaSquaredStaysAProportionAtTheEdgesOfTheRange) {
    // f² overflows for an effect variance of 1e308; eta² is then 1, and for
    // the smallest ratio f² itself.
    special::Inputs in;
    in.text[special::kErrorVariance] = "1";
    in.text[special::kEffectVariance] = "1e308";
    special::Result r = special::Compute(in, {0, kRepeatedWithinTestId});
    ASSERT_FALSE(r.error);
    // Exact equality: an infinite f² must give eta² 1, not the NaN of inf / inf.
    EXPECT_EQ(r.eta2, 1.0);
    // 2.3e-15 lies above 2.22045e-15, the least variance the messages below allow, and 2.3e-15 /
    // 1e300 = 2.3e-315 is a denormal, so 1 + f² rounds to 1 and eta² equals f² within 1e-320.
    in.text[special::kEffectVariance] = "2.3e-15";
    in.text[special::kErrorVariance] = "1e300";
    r = special::Compute(in, {0, kRepeatedWithinTestId});
    ASSERT_FALSE(r.error);
    EXPECT_NEAR(r.eta2, 2.3e-315, 1e-320);
}

// Each case sets one field of the default inputs, in the given mode, and expects a refusal naming
// expectedField with exactly that message. The lower bound of the measurements depends on the
// test: 2 for test 109, 1 for test 108. Specification 0 calls its error variance the variance
// within group.
TEST(RmSpecial, ChecksNameTheirFieldAndRange) {
    struct Case {
        int spec, test, mode, field;
        const char* text;
        int expectedField;
        const char* message;
    };
    const Case cases[] = {
        {0, 108, 1, special::kEta2, "1", special::kEta2, special::kEta2Message},
        {1, 109, 0, special::kMeasurements, "1", special::kMeasurements,
         "Please enter an integer between 2 and 200."},
        {1, 108, 0, special::kMeasurements, "0", special::kMeasurements,
         "Please enter an integer between 1 and 200."},
        // A fraction is refused, never rounded; a formula is evaluated first.
        {1, 109, 0, special::kMeasurements, "2.5", special::kMeasurements,
         "Please enter an integer between 2 and 200."},
        {1, 109, 0, special::kMeasurements, "=7/2", special::kMeasurements,
         "Please enter an integer between 2 and 200."},
        {1, 108, 0, special::kCorrelation, "1", special::kCorrelation,
         special::kCorrelationMessage},
        {2, 108, 0, special::kGroups, "1", special::kGroups,
         "Please enter an integer between 2 and 200."},
        // N - k error df at least one, with the default 2 groups.
        {2, 110, 0, special::kTotal, "2", special::kTotal,
         "Please enter an integer between 3 and 100000000."},
        {2, 110, 0, special::kTotal, "99999999999", special::kTotal,
         "Please enter an integer between 3 and 100000000."},
        {3, 110, 0, special::kEffectVariance, "0", special::kEffectVariance,
         "The effect variance must be greater than 2.22045e-15"},
        {3, 110, 0, special::kErrorVariance, "-1", special::kErrorVariance,
         "The error variance must be greater than 2.22045e-15"},
        {0, 110, 0, special::kErrorVariance, "0", special::kErrorVariance,
         "The variance within group must be greater than 2.22045e-15"},
        {0, 110, 0, special::kEffectVariance, "", special::kEffectVariance,
         effectsize::kEmptyFieldMessage},
    };
    for (const Case& c : cases) {
        special::Inputs in;
        in.mode = c.mode;
        in.text[c.field] = c.text;
        const special::Result r = special::Compute(in, {c.spec, c.test});
        // ASSERT ends the test at the first case that is accepted, printing its text.
        ASSERT_TRUE(r.error) << c.text;
        EXPECT_EQ(r.error->field, c.expectedField) << c.text;
        EXPECT_EQ(r.error->message, c.message);
    }
}

// Specification 0, and 3 with test 110, add no rows; specification 1 adds two for test 108, the
// first with control id 1022; specification 2 adds two for test 108 and three for test 109, from
// control id 1019 to the total sample size.
TEST(RmSpecial, RowsFollowTheSpecificationAndTheTest) {
    EXPECT_TRUE(special::ExtraRows(0, 108).empty());
    EXPECT_TRUE(special::ExtraRows(3, 110).empty());
    const auto one = special::ExtraRows(1, 108);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].controlId, 1022);
    EXPECT_EQ(special::ExtraRows(2, 108).size(), 2u);  // no measurements for the between test
    const auto two = special::ExtraRows(2, 109);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[0].controlId, 1019);
    EXPECT_STREQ(two[2].label, "Total sample size");
}

// Save then Restore must give back each text as typed: the formula "=2*0.5" stays a formula rather
// than its value 1, the empty error variance stays empty, and mode and varianceType come back too.
TEST(RmSpecial, StoreRoundTripKeepsFormulasAndEmptyFields) {
    PropertyList store;
    special::Inputs in;
    in.text[special::kEffectVariance] = "=2*0.5";
    in.text[special::kErrorVariance] = "";
    in.mode = 1;
    in.varianceType = 1;
    special::Save(in, &store);
    special::Inputs back;
    special::Restore(&store, &back);
    EXPECT_EQ(back.text, in.text);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.varianceType, 1);
}

TEST(RmSpecial, TransferAsksOnlyInModeZeroForTheCountsOfTheSpecification) {
    special::Inputs in;
    in.text[special::kMeasurements] = "3";
    in.text[special::kGroups] = "2";
    in.text[special::kTotal] = "60";
    // The main counts are 3, 4 and 60. In mode 0, specification 2 with test 110 plans two writes:
    // the measurements first, then the groups, whose question cites the dialog's 2 against the
    // main window's 3.
    const special::MainCounts main{3L, 4L, 60L};
    auto plan = special::PlanTransfer(in, 0.4, {2, 110}, main);
    ASSERT_EQ(plan.writes.size(), 2u);
    EXPECT_EQ(plan.writes[0].label, "Number of measurements");
    EXPECT_EQ(plan.writes[1].question,
              "The number of groups given in the effect size\ndialog (2) is different from that "
              "given in\nthe main window (3)!\n\nDo you want to adjust the value in the main "
              "window?");
    // The same inputs plan one write for test 108 and none for specification 3.
    EXPECT_TRUE(special::PlanTransfer(in, 0.4, {2, 108}, main).writes.size() == 1u);
    EXPECT_TRUE(special::PlanTransfer(in, 0.4, {3, 110}, main).writes.empty());
    // In mode 1 no count is written, and the effect size passed in comes back unchanged as 0.4.
    in.mode = 1;
    plan = special::PlanTransfer(in, 0.4, {2, 110}, main);
    EXPECT_TRUE(plan.writes.empty());
    EXPECT_EQ(plan.effectSize, 0.4);
}

// The correlation between the measurements of the between factor is
// bounded by their number: 1 + (m - 1) rho > 0, above -1/3 at the default
// 4 measurements and above -1/2 at 3.
TEST(RmSpecial, TheCorrelationIsBoundedByTheMeasurements) {
    // The bound is strict and uses m as typed. At m = 4, -0.3333333334 lies just below -1/3 and is
    // refused while -0.33 passes; at m = 3, -0.5 itself is refused; at m = 1 the term (m - 1) rho
    // is 0, so -0.9 passes.
    const struct {
        const char* measurements;
        const char* rho;
        bool refused;
    } cases[] = {{"4", "-0.34", true},  {"4", "-0.3333333334", true}, {"4", "-0.33", false},
                 {"3", "-0.34", false}, {"3", "-0.5", true},          {"1", "-0.9", false}};
    for (const auto& c : cases) {
        special::Inputs in;
        in.text[special::kMeasurements] = c.measurements;
        in.text[special::kCorrelation] = c.rho;
        const special::Result r = special::Compute(in, {1, kRepeatedBetweenTestId});
        EXPECT_EQ(r.error.has_value(), c.refused) << c.measurements << " " << c.rho;
        if (!r.error) continue;
        EXPECT_EQ(r.error->field, special::kCorrelation);
        // The expected message is rebuilt from the measurements as a double, so each m carries its
        // own bound in the text.
        EXPECT_EQ(r.error->message, special::CorrelationBoundMessage(std::stod(c.measurements)));
    }
    // At m = 4 the bound -1/(m-1) prints with seven decimals as -0.3333333.
    EXPECT_EQ(special::CorrelationBoundMessage(4),
              "The correlation between measurements must be greater\nthan -1/(m-1) = -0.3333333 "
              "at m = 4 measurements");
}

// A change of mode reads the fields of the mode left and derives the new
// one's. Specification 1 of the between factor, 4 measurements correlated
// 0.5: a = 4 / (1 + 3 * 0.5) = 1.6, so variances 1 and 2 give f² = 0.8 and
// eta² = 0.8 / 1.8 = 4/9 (with the digits that give f to seven decimals);
// eta² 0.5 is f² = 1, an effect variance of 2 * 1 / 1.6 = 1.25.
TEST(RmSpecial, AChangeOfModeReadsTheModeLeftAndDerivesTheNewOne) {
    // SwitchMode returns an optional error; an empty one means the switch was made and the new
    // mode's fields were written.
    const special::TestContext context{1, kRepeatedBetweenTestId};
    special::Inputs in;
    ASSERT_FALSE(special::SwitchMode(&in, context, 1));
    EXPECT_EQ(in.mode, 1);
    // Switching to mode 1 writes the derived eta² with eight decimals.
    EXPECT_EQ(in.text[special::kEta2], "0.44444444");
    in.text[special::kEta2] = "0.5";
    ASSERT_FALSE(special::SwitchMode(&in, context, 0));
    EXPECT_EQ(in.mode, 0);
    // Back in mode 0 the effect variance is derived from eta² 0.5, while the error variance keeps
    // its 2.
    EXPECT_EQ(in.text[special::kEffectVariance], "1.25");
    EXPECT_EQ(in.text[special::kErrorVariance], "2");
    // -0.34 is below -1/3 at the default 4 measurements, so reading mode 0 fails: the error names
    // the correlation and the mode stays 0.
    in.text[special::kCorrelation] = "-0.34";
    const auto error = special::SwitchMode(&in, context, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->field, special::kCorrelation);
    EXPECT_EQ(in.mode, 0);
}

}  // namespace
