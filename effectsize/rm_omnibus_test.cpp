/*
 * Exercises the repeated-measures omnibus panel end to end. Reference rows from the shared "omni"
 * table become Inputs and must pass Check and give the expected f. The conversion must agree with
 * PowerFRepMBetween's own. Then come Check's refusals, the hidden rows of the group table, the
 * store round trip, the transfer questions and the bound on the correlation. Each test starts from
 * a default Inputs (groups "4", sigma "1", measurements "2", correlation "0", equal n "5") and
 * changes only the fields it is about.
 */
#include "effectsize/rm_omnibus.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis/property.h"
#include "effectsize/rm_manova_reference_test_support.h"
#include "power/f/power_f_repeated.h"

namespace omni = effectsize::rm_omnibus;

namespace {

// Splits on any whitespace, so repeated spaces give no empty words and an empty cell gives none.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Row cells: 0 the specification (read by the caller), 1 measurements, 2 correlation, 3 sigma, 4
// the means and 5 the sizes, both space separated; the group count comes from the number of means
// so the table has a row for each before the pairs are written.
omni::Inputs FromRow(const rm_manova_test::Row& row) {
    omni::Inputs in;
    const auto means = Words(row.cell[4]);
    const auto sizes = Words(row.cell[5]);
    omni::SetGroupCount(&in, static_cast<int>(means.size()));
    for (size_t i = 0; i < means.size(); ++i) in.table[i] = {means[i], sizes[i]};
    in.text[omni::kMeasurements] = row.cell[1];
    in.text[omni::kCorrelation] = row.cell[2];
    in.text[omni::kSigma] = row.cell[3];
    return in;
}

// The tolerance is relative above 1 and absolute below it: an expected 0.25 allows 1e-12, an
// expected 3 allows 3e-12; the streamed means cell names the failing row.
TEST(RmOmnibus, FMatchesTheWeightedSdOfTheMeansInEverySpecification) {
    const auto rows = rm_manova_test::Rows("omni");
    ASSERT_GE(rows.size(), 6u);
    for (const auto& row : rows) {
        const omni::Inputs in = FromRow(row);
        const int spec = row.Int(0);
        ASSERT_FALSE(omni::Check(in, spec)) << row.cell[4];
        const omni::Result r = omni::Compute(in, spec);
        EXPECT_NEAR(r.f, row.expected, 1e-12 * std::max(1.0, row.expected)) << row.cell[4];
    }
}

// Converts f0 = 0.4 from specification 0 into each of 1, 2 and 3 with m = 3, k = 4, rho = 0.35 and
// N = 40, and requires agreement with the power test's conversion to 1e-14.
TEST(RmOmnibus, ConversionAgreesWithTheTestsOwn) {
    PowerFRepMBetween test;
    for (int spec : {1, 2, 3}) {
        EXPECT_NEAR(omni::ConvertFromPlain(0.4, spec, 3, 4, 0.35, 40),
                    test.ConvertEffectSize(0.4, 0, spec, 3, 4, 0.35, 40, 1.0), 1e-14)
            << spec;
    }
}

// Each size equals kMaxSize and so passes on its own; the running total is 21e8 = 2100000000 after
// index 20, still within 2147483647, and 22e8 after index 21, so the refusal falls on that cell
// rather than on the last one.
TEST(RmOmnibus, ATotalBeyondTheMainWindowsIntIsRefusedOnTheSizeThatPassesIt) {
    omni::Inputs in;
    omni::SetGroupCount(&in, 30);
    for (auto& group : in.table) group.size = "100000000";
    const auto error = omni::Check(in, 0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->field, omni::SizeField(21));  // 22 * 1e8 > 2^31 - 1
    EXPECT_EQ(error->message, omni::kTotalTooLargeMessage);
}

// Each case changes one field of a default Inputs; an expectedField of -1 means the edit must be
// accepted, and the measurements message embeds kMaxMeasurements.
TEST(RmOmnibus, ChecksNameTheirFieldOrCell) {
    constexpr const char* kMeasurementsMessage = "Please enter an integer between 2 and 200.";
    struct Case {
        int spec;
        int field;
        const char* text;
        int expectedField;
        const char* message;
    };
    const Case cases[] = {
        {0, omni::kSigma, "1e-17", omni::kSigma, omni::kSigmaMessage},
        {0, omni::kGroups, "51", omni::kGroups, omni::kGroupCountMessage},
        {3, omni::kCorrelation, "0.99999995", omni::kCorrelation, omni::kCorrelationMessage},
        {3, omni::kMeasurements, "1", omni::kMeasurements, kMeasurementsMessage},
        {3, omni::kMeasurements, "2.5", omni::kMeasurements, kMeasurementsMessage},
        {3, omni::kMeasurements, "1e300", omni::kMeasurements, kMeasurementsMessage},
        {3, omni::kMeasurements, "201", omni::kMeasurements, kMeasurementsMessage},
        // Specification 0 does not read the correlation or the measurements.
        {0, omni::kCorrelation, "1.5", -1, ""},
        {0, omni::kMeasurements, "1", -1, ""},
        {0, omni::SizeField(2), "0", omni::SizeField(2), omni::kSizeMessage},
        {0, omni::MeanField(1), "x", omni::MeanField(1), effectsize::kNotANumberMessage},
    };
    for (const Case& c : cases) {
        omni::Inputs in;
        int group = 0;
        bool size = false;
        // CellOf routes table fields to the mean or size column of their row, and anything else to
        // the edit texts.
        if (omni::CellOf(c.field, &group, &size)) {
            (size ? in.table[group].size : in.table[group].mean) = c.text;
        } else {
            in.text[c.field] = c.text;
        }
        const auto error = omni::Check(in, c.spec);
        if (c.expectedField < 0) {
            EXPECT_FALSE(error) << c.text;
            continue;
        }
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->field, c.expectedField) << c.text;
        EXPECT_EQ(error->message, c.message);
    }
    // f(U) with every group of size 1 leaves N - k = 0: refused.
    omni::Inputs ones;
    for (auto& g : ones.table) g.size = "1";
    ones.text[omni::kCorrelation] = "0.5";
    ASSERT_TRUE(omni::Check(ones, 2));
    EXPECT_EQ(omni::Check(ones, 2)->message, omni::kTotalMessage);
    // Specification 3 reads the measurements and the correlation but not N, so the same all-ones
    // table passes.
    EXPECT_FALSE(omni::Check(ones, 3));
}

// The default table has 4 rows; row 3 is set and then hidden by shrinking to 2 groups.
TEST(RmOmnibus, TableGrowsAndKeepsHiddenRows) {
    omni::Inputs in;
    in.table[3] = {"7", "9"};
    omni::SetGroupCount(&in, 2);
    // Only the two shown default rows count, 5 + 5; the hidden row's 9 does not.
    EXPECT_EQ(omni::TotalN(in), 10);
    // Growing to 5 brings row 3 back with its "7" and appends row 4 with size "5".
    omni::SetGroupCount(&in, 5);
    EXPECT_EQ(in.table[3].mean, "7");
    EXPECT_EQ(in.table[4].size, "5");
    in.text[omni::kEqualN] = "3";
    ASSERT_FALSE(omni::ApplyEqualN(&in));
    // Equal n 3 over 5 shown groups gives 15; 0 below is refused, since an equal n must be at
    // least 1.
    EXPECT_EQ(omni::TotalN(in), 15);
    in.text[omni::kEqualN] = "0";
    EXPECT_TRUE(omni::ApplyEqualN(&in));
}

TEST(RmOmnibus, StoreRoundTripKeepsTextsAsTyped) {
    PropertyList store;
    omni::Inputs in;
    omni::SetGroupCount(&in, 3);
    in.table[1] = {"2.5", "8"};
    in.text[omni::kSigma] = "";
    in.text[omni::kCorrelation] = "0.25";
    omni::Save(in, &store);
    EXPECT_TRUE(store.Find("frmo_m1"));
    EXPECT_TRUE(store.Find("frmo_n2"));
    // Only shown groups are saved: with 3 groups the keys run to index 2, though the table still
    // holds a fourth row.
    EXPECT_FALSE(store.Find("frmo_m3"));
    omni::Inputs back;
    omni::Restore(&store, &back);
    EXPECT_EQ(back.groups, 3);
    EXPECT_EQ(back.table[1].mean, "2.5");
    EXPECT_EQ(back.table[1].size, "8");
    // An empty text is stored and restored as empty rather than replaced by the default "1".
    EXPECT_EQ(back.text[omni::kSigma], "");
    EXPECT_EQ(back.text[omni::kCorrelation], "0.25");
}

TEST(RmOmnibus, TransferAsksBeforeEachDifferentCount) {
    omni::Inputs in;
    in.text[omni::kMeasurements] = "3";
    const omni::Result result{0.5, 20};
    // With main groups 4, measurements 2 and total 20, groups and total match; the measurements (3
    // against 2) differ but specification 0 does not compare them.
    omni::TestContext context{0, 4L, 2L, 20L};
    auto plan = omni::PlanTransfer(in, result, context);
    EXPECT_TRUE(plan.writes.empty());  // spec 0 does not compare the measurements
    context.specification = 3;
    context.mainGroups = 5;
    context.mainTotal = 30;
    // In specification 3 with main groups 5 and total 30, all three counts differ: 4 against 5, 3
    // against 2, and the result's total 20 against 30, asked in that order.
    plan = omni::PlanTransfer(in, result, context);
    ASSERT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.writes[0].question,
              "The number of groups given in the effect size\ndialog (4) is different from that "
              "given in\nthe main window (5)!\n\nDo you want to adjust the value in the main "
              "window?");
    EXPECT_EQ(plan.writes[1].label, "Number of measurements");
    EXPECT_EQ(plan.writes[1].value, 3.0);
    EXPECT_EQ(plan.writes[2].question,
              "The total sample size resulting from your inputs\nin the effect size dialog (20) "
              "is different\nfrom the one in the main window (30)!\n\nDo you want to adjust the "
              "value in the main window?");
    EXPECT_EQ(plan.effectSize, 0.5);
}

// The correlation among repeated measures is bounded by their number:
// 1 + (m - 1) rho > 0, above -1/3 at 4 measurements, in every
// specification that reads it.
TEST(RmOmnibus, TheCorrelationIsBoundedByTheMeasurements) {
    // At m = 4 the bound is -1/3 ≈ -0.3333, so -0.34 is refused in specifications 1 to 3 and -0.33
    // is not; at m = 3 the bound is -0.5 and at m = 2 it is -1, so -0.34 and -0.9 pass there;
    // specification 0 never reads rho.
    const struct {
        int spec;
        const char* measurements;
        const char* rho;
        bool refused;
    } cases[] = {{1, "4", "-0.34", true},  {2, "4", "-0.34", true},  {3, "4", "-0.34", true},
                 {3, "4", "-0.33", false}, {3, "3", "-0.34", false}, {3, "2", "-0.9", false},
                 {0, "4", "-0.9", false}};
    for (const auto& c : cases) {
        omni::Inputs in;
        in.text[omni::kMeasurements] = c.measurements;
        in.text[omni::kCorrelation] = c.rho;
        const auto error = omni::Check(in, c.spec);
        EXPECT_EQ(error.has_value(), c.refused) << c.spec << " " << c.measurements << " " << c.rho;
        if (!error) continue;
        EXPECT_EQ(error->field, omni::kCorrelation);
        EXPECT_EQ(error->message, omni::CorrelationBoundMessage(std::stod(c.measurements)));
    }
    EXPECT_EQ(omni::CorrelationBoundMessage(4),
              "The correlation $\\rho$ among repeated measures must be greater\nthan -1/(m-1) = "
              "-0.3333333 at m = 4 measurements");
}

}  // namespace
