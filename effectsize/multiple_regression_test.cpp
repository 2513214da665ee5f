// f² of the omnibus regression test and ρ² of the random model: formulas
// against hand-worked values and the R² distribution's limits solved
// independently (verification/panels/mrc_interval.py), the checks, the
// store and the transfer.

#include "effectsize/multiple_regression.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analysis/property.h"

namespace {

namespace om = effectsize::regression_omnibus;
namespace rr = effectsize::regression_random;

// Two predictors correlated `r12` with each other and y1, y2 with the outcome.
effectsize::PredictorCorrelations TwoPredictors(const wchar_t* y1, const wchar_t* y2,
                                                const wchar_t* r12) {
    // Sizing to 2 gives labels P 1 and P 2 and a diagonal of 1. The three arguments then set the
    // only free cells, with r12 written to both off-diagonal cells.
    effectsize::PredictorCorrelations c;
    effectsize::SizePredictorCorrelations(&c, 2);
    c.outcome.cells(0, 0) = y1;
    c.outcome.cells(0, 1) = y2;
    c.predictors.cells(0, 1) = c.predictors.cells(1, 0) = r12;
    return c;
}

TEST(RegressionOmnibus, FSquaredFromRSquaredOrCorrelations) {
    struct Case {
        int mode;
        const char* r2;
        const char* predictors;
        const wchar_t* y1;
        const wchar_t* y2;
        const wchar_t* r12;
        double r2Expected;
        double f2;
    };
    // Uncorrelated 0.3 and 0.4 give R² = 0.09 + 0.16 = 0.25 and f² = 0.25 / 0.75 = 1/3. A count of
    // 1 drops the second predictor, leaving 0.5² = 0.25.
    const Case cases[] = {
        {om::kFromR2, "0.2", "3", L"0", L"0", L"0", 0.2, 0.25},
        {om::kFromR2, "0.5", "3", L"0", L"0", L"0", 0.5, 1.0},
        {om::kFromR2, "=1/5", "3", L"0", L"0", L"0", 0.2, 0.25},
        {om::kFromR2, "0", "3", L"0", L"0", L"0", 0.0, 0.0},
        // ρyᵀR⁻¹ρy: uncorrelated predictors add their squares.
        {om::kFromCorrelations, "", "2", L"0.3", L"0.4", L"0", 0.25, 1.0 / 3.0},
        {om::kFromCorrelations, "", "1", L"0.5", L"0.9", L"0.9", 0.25, 1.0 / 3.0},
        // (0.25 + 0.16 - 2 * 0.5 * 0.3 * 0.4) / (1 - 0.25) by hand.
        {om::kFromCorrelations, "", "2", L"0.5", L"0.4", L"0.3", 0.29 / 0.91, 0.29 / 0.62},
        // A typed count above the matrices' adds uncorrelated predictors.
        {om::kFromCorrelations, "", "=4", L"0.3", L"0.4", L"0", 0.25, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r2 + std::string("/") + c.predictors);
        om::Inputs inputs;
        inputs.mode = c.mode;
        inputs.text = {c.r2, c.predictors};
        inputs.correlations = TwoPredictors(c.y1, c.y2, c.r12);
        // ASSERT, so a case that fails Check is never computed.
        ASSERT_FALSE(om::Check(inputs));
        const om::Result result = om::Compute(inputs);
        EXPECT_NEAR(result.r2, c.r2Expected, 1e-14);
        EXPECT_NEAR(result.f2, c.f2, 1e-14);
        const effectsize::TransferPlan plan = om::PlanTransfer(result);
        // The omnibus plan carries only f², never the predictor count.
        EXPECT_TRUE(plan.writes.empty());
        EXPECT_EQ(plan.effectSize, result.f2);
    }
}

TEST(RegressionOmnibus, RefusesOutOfRangeSingularAndUnreadable) {
    struct Case {
        int mode;
        const char* r2;
        const char* predictors;
        const wchar_t* r12;
        int field;
        const char* message;  // null: the evaluator's or the matrix's own
    };
    constexpr const char* kCounts = "Please enter an integer between 1 and 500.";
    // Each case breaks one thing: R² at 1 or below 0, a formula that does not evaluate, an empty
    // field, counts of 0, fractional or above 500, text that is no formula, and r12 = 1, which
    // makes the predictor matrix singular.
    const Case cases[] = {
        {om::kFromR2, "1", "3", L"0", om::kR2, om::kR2RangeMessage},
        {om::kFromR2, "-0.01", "3", L"0", om::kR2, om::kR2RangeMessage},
        {om::kFromR2, "=1/0", "3", L"0", om::kR2, nullptr},
        {om::kFromR2, "", "3", L"0", om::kR2, effectsize::kEmptyFieldMessage},
        // A count is taken as typed or refused: never rounded, never held.
        {om::kFromCorrelations, "0.5", "0", L"0", om::kPredictors, kCounts},
        {om::kFromCorrelations, "0.5", "2.5", L"0", om::kPredictors, kCounts},
        {om::kFromCorrelations, "0.5", "=5/2", L"0", om::kPredictors, kCounts},
        {om::kFromCorrelations, "0.5", "501", L"0", om::kPredictors, kCounts},
        {om::kFromCorrelations, "0.5", "x", L"0", om::kPredictors, nullptr},
        // Mended: a singular matrix is refused instead of giving R² of NaN.
        {om::kFromCorrelations, "0.5", "2", L"1", om::kPredictors, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r2 + std::string("/") + c.predictors);
        om::Inputs inputs;
        inputs.mode = c.mode;
        inputs.text = {c.r2, c.predictors};
        // The outcome correlations stay fixed and only r12 varies, so the last case is the only
        // matrix failure.
        inputs.correlations = TwoPredictors(L"0.3", L"0.4", c.r12);
        const auto error = om::Check(inputs);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->field, c.field);
        if (c.message) {
            EXPECT_EQ(error->message, c.message);
        } else {
            // Where the message comes from the evaluator or the matrix, the test only checks that
            // one is present.
            EXPECT_FALSE(error->message.empty());
        }
    }
}

TEST(RegressionOmnibus, StoreKeepsTextsFormulasAndTheLowerTriangle) {
    PropertyList store;
    om::Inputs fresh;
    // Default inputs have 3 predictors, so the lower triangle reaches index 2.
    om::Save(fresh, &store);
    std::string text;
    ASSERT_TRUE(GetNamedString(&store, "fmo_r2", &text));
    EXPECT_EQ(text, "0.5");
    ASSERT_TRUE(GetNamedString(&store, "fmo_m_2_1", &text));  // 3 predictors
    EXPECT_EQ(text, "0");
    // The upper triangle is never stored.
    EXPECT_FALSE(GetNamedString(&store, "fmo_m_1_2", &text));

    om::Inputs typed;
    typed.mode = om::kFromCorrelations;
    // An empty R² text in correlation mode is kept as typed, and the count is a formula.
    typed.text = {"", "=2"};
    typed.correlations = TwoPredictors(L"=0.3", L"0.4", L"0.25");
    typed.correlations.outcome.colLabels(0, 1) = L"\u03c1 age";
    // Saved into the same store, where the 3-predictor keys remain. Restore sizes to the count 2
    // and reads only indices 0 and 1.
    om::Save(typed, &store);
    om::Inputs back;
    om::Restore(&store, &back);
    EXPECT_EQ(back.mode, om::kFromCorrelations);
    EXPECT_EQ(back.text[om::kR2], "");
    EXPECT_EQ(back.text[om::kPredictors], "=2");
    // The formula text comes back as typed, not as its value.
    EXPECT_EQ(back.correlations.outcome.cells(0, 0), L"=0.3");
    // Read from the mirror of the lower cell (1, 0), since (0, 1) is never stored.
    EXPECT_EQ(back.correlations.predictors.cells(0, 1), L"0.25");
    // The label was set on the outcome's column label. Restore copies it to the predictor row
    // labels too, and the Greek letter survives the UTF-8 round trip.
    EXPECT_EQ(back.correlations.predictors.rowLabels(1, 0), L"\u03c1 age");
    // Both evaluate the same cells, so their R² agree.
    EXPECT_NEAR(om::Compute(back).r2, om::Compute(typed).r2, 1e-15);
}

TEST(PredictorCorrelations, GrowingKeepsTheLeadingPartAndLabelsNewPredictors) {
    effectsize::PredictorCorrelations c = TwoPredictors(L"0.3", L"0.4", L"0.2");
    // Growing from 2 to 4 keeps the typed cells and fills only the new ones.
    effectsize::SizePredictorCorrelations(&c, 4);
    EXPECT_EQ(c.outcome.colLabels(0, 3), L"P 4");
    EXPECT_EQ(c.predictors.rowLabels(2, 0), L"P 3");
    EXPECT_EQ(c.outcome.cells(0, 1), L"0.4");
    EXPECT_EQ(c.outcome.cells(0, 2), L"0");
    EXPECT_EQ(c.predictors.cells(1, 0), L"0.2");
    EXPECT_EQ(c.predictors.cells(3, 3), L"1");
    EXPECT_EQ(c.predictors.cells(3, 1), L"0");
    EXPECT_EQ(c.predictors.cells(1, 3), L"0");
    // Shrinking to 1 keeps only the leading cell, and its value is re-evaluated to 0.3.
    effectsize::SizePredictorCorrelations(&c, 1);
    EXPECT_EQ(c.predictors.cells.rows(), 1);
    EXPECT_EQ(c.outcome.values(0, 0), 0.3);
}

struct IntervalRow {
    int n, k;
    std::string r2, c;
    double lower, upper, lowerBound, upperBound;
};

std::vector<IntervalRow> IntervalRows() {
    // The path is built from the QUORIX_SOURCE_DIR macro by string literal concatenation.
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/panels/mrc_interval.csv");
    std::vector<IntervalRow> rows;
    std::string line;
    // Skips the header line.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::string cell[8];
        // Eight comma-separated columns: N, k, observed R², confidence, then the interval's two
        // ends and the two one-sided bounds. R² and c stay as text so they are typed into the
        // panel as they are.
        for (std::string& c : cell) std::getline(cells, c, ',');
        rows.push_back({std::stoi(cell[0]), std::stoi(cell[1]), cell[2], cell[3],
                        std::stod(cell[4]), std::stod(cell[5]), std::stod(cell[6]),
                        std::stod(cell[7])});
    }
    return rows;
}

TEST(RegressionRandom, IntervalAndBoundsMatchTheBetaMixture) {
    const std::vector<IntervalRow> rows = IntervalRows();
    // Also fails if the file could not be opened, since no rows are read then.
    ASSERT_EQ(rows.size(), 5u);
    for (const IntervalRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + " " + std::to_string(row.k) + " " + row.r2);
        rr::Inputs inputs;
        inputs.text[rr::kSampleSize] = std::to_string(row.n);
        inputs.text[rr::kPredictors] = std::to_string(row.k);
        inputs.text[rr::kObservedR2] = row.r2;
        inputs.text[rr::kConfidence] = row.c;
        // Position 0 must give the lower end, 1 the upper end, and 0.25 a point a quarter of the
        // way in.
        for (const char* position : {"0", "1", "0.25"}) {
            inputs.text[rr::kPosition] = position;
            ASSERT_FALSE(rr::Check(inputs));
            const rr::Result result = rr::Compute(inputs);
            ASSERT_FALSE(result.failure) << result.failure->message;
            EXPECT_NEAR(result.lower, row.lower, 1e-6);
            EXPECT_NEAR(result.upper, row.upper, 1e-6);
            EXPECT_NEAR(result.lowerBound, row.lowerBound, 1e-6);
            EXPECT_NEAR(result.upperBound, row.upperBound, 1e-6);
            const double t = std::stod(position);
            EXPECT_NEAR(result.rho2, row.lower + t * (row.upper - row.lower), 1e-6);
        }
    }
}

TEST(RegressionRandom, ChecksInOrderWithTheirFields) {
    struct Case {
        rr::Field field;
        const char* text;
        rr::Field errorField;
        const char* message;
    };
    // k from 1 while N = k + 2 stays a total sample size; N from k + 2 (6
    // predictors by default) to the largest total sample size.
    constexpr const char* kPredictors = "Please enter an integer between 1 and 2147483644.";
    constexpr const char* kTotal = "Please enter an integer between 8 and 2147483646.";
    // Each case changes one field of the defaults (N 100, k 6, R² 0.3, c 0.95, position 0.5). A k
    // of 1e9 passes its own range, but N 100 is then below k + 2 = 1000000002, so the error moves
    // to the sample size.
    const Case cases[] = {
        {rr::kPredictors, "0", rr::kPredictors, kPredictors},
        {rr::kPredictors, "2.5", rr::kPredictors, kPredictors},
        {rr::kPredictors, "4.4", rr::kPredictors, kPredictors},
        {rr::kPredictors, "abc", rr::kPredictors, nullptr},
        {rr::kPredictors, "99999999999", rr::kPredictors, kPredictors},
        {rr::kPredictors, "1e9", rr::kSampleSize,
         "Please enter an integer between 1000000002 and 2147483646."},
        {rr::kSampleSize, "7", rr::kSampleSize, kTotal},  // N = k + 1
        {rr::kSampleSize, "100.5", rr::kSampleSize, kTotal},
        {rr::kSampleSize, "2147483647", rr::kSampleSize, kTotal},
        {rr::kObservedR2, "1.01", rr::kObservedR2, rr::kObservedR2Message},
        {rr::kConfidence, "0.5", rr::kConfidence, rr::kConfidenceMessage},
        {rr::kConfidence, "1", rr::kConfidence, rr::kConfidenceMessage},
        {rr::kPosition, "-0.1", rr::kPosition, rr::kPositionMessage},
        {rr::kPosition, "", rr::kPosition, effectsize::kEmptyFieldMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rr::Inputs inputs;
        inputs.text[c.field] = c.text;
        const auto error = rr::Check(inputs);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->field, c.errorField);
        if (c.message) {
            EXPECT_EQ(error->message, c.message);
        }
    }
    // The largest total is computed: R² 0.3 of 2147483646 observations lies
    // within 1.96 of its asymptotic SD 2 rho (1 - rho²) / sqrt(N) = 1.65e-5.
    rr::Inputs largest;
    // sqrt(0.3) ≈ 0.5477, so 2 · 0.5477 · 0.7 / sqrt(2147483646) ≈ 1.655e-5. Times 1.96, that is
    // the 3.243e-5 half-width checked below.
    largest.text[rr::kSampleSize] = "2147483646";
    ASSERT_FALSE(rr::Check(largest));
    const rr::Result far = rr::Compute(largest);
    ASSERT_FALSE(far.failure);
    EXPECT_NEAR(far.lower, 0.3 - 3.243e-5, 2e-7);
    EXPECT_NEAR(far.upper, 0.3 + 3.243e-5, 2e-7);
    rr::Inputs edge;
    // With k 6 the smallest N is 8, which Check accepts.
    edge.text[rr::kSampleSize] = "8";     // N = k + 2
    edge.text[rr::kConfidence] = "0.99";  // mended: the usual level is taken
    EXPECT_FALSE(rr::Check(edge));
    // N 9 is the one passed to Compute.
    edge.text[rr::kSampleSize] = "9";
    EXPECT_FALSE(rr::Compute(edge).failure);
    // R² = 1 passes the range but has no interval: a failure, not a value.
    edge.text[rr::kObservedR2] = "1";
    ASSERT_FALSE(rr::Check(edge));
    EXPECT_TRUE(rr::Compute(edge).failure);
}

TEST(RegressionRandom, CorrelationModeTransfersItsCountOnly) {
    rr::Inputs inputs;
    inputs.mode = rr::kFromCorrelations;
    // Text the correlation mode never reads, so Check passes regardless.
    inputs.text[rr::kSampleSize] = "not read";
    inputs.text[rr::kCorrelationPredictors] = "2";
    inputs.correlations = TwoPredictors(L"0.3", L"0.4", L"0");
    ASSERT_FALSE(rr::Check(inputs));
    const rr::Result result = rr::Compute(inputs);
    EXPECT_NEAR(result.rho2, 0.25, 1e-15);
    const effectsize::TransferPlan plan = rr::PlanTransfer(inputs, result);
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes[0].label, "Number of predictors");
    // The count is the evaluated correlation-group text, 2.
    EXPECT_EQ(plan.writes[0].value, 2.0);
    EXPECT_EQ(plan.effectSize, result.rho2);

    inputs.correlations = TwoPredictors(L"0.3", L"0.4", L"1");  // singular
    const auto error = rr::Check(inputs);
    ASSERT_TRUE(error);
    // The matrix failure is reported on the correlation group's count field.
    EXPECT_EQ(error->field, rr::kCorrelationPredictors);

    inputs.mode = rr::kFromInterval;
    inputs.text[rr::kSampleSize] = "=50.4";  // a count is not rounded: refused
    inputs.text[rr::kPredictors] = "3";
    ASSERT_TRUE(rr::Check(inputs));
    EXPECT_EQ(rr::Check(inputs)->field, rr::kSampleSize);
    inputs.text[rr::kSampleSize] = "=100/2";
    ASSERT_FALSE(rr::Check(inputs));
    // The earlier result is reused, since the plan takes only its rho2. The counts come from the
    // texts: k 3, and N "=100/2", which is 50.
    const effectsize::TransferPlan interval = rr::PlanTransfer(inputs, result);
    ASSERT_EQ(interval.writes.size(), 2u);
    EXPECT_EQ(interval.writes[0].value, 3.0);
    EXPECT_EQ(interval.writes[1].label, "Total sample size");
    EXPECT_EQ(interval.writes[1].value, 50.0);
}

TEST(RegressionRandom, StoreAndMainWindowCounts) {
    PropertyList store;
    rr::Inputs typed;
    typed.text[rr::kObservedR2] = "=0.1*3";
    typed.text[rr::kPosition] = "";
    typed.text[rr::kCorrelationPredictors] = "2";
    // Shrinks the default 6-predictor matrices to 2 before a cell is edited, so Save writes only
    // the 2-predictor keys.
    rr::SizeToTypedCount(&typed);
    typed.correlations.predictors.cells(1, 0) = L"0.5";
    rr::Save(typed, &store);
    long mode = -1;
    // The mode is saved even when it is the default.
    EXPECT_TRUE(GetNamedLong(&store, "mrcrnd_mode", &mode));
    rr::Inputs back;
    rr::Restore(&store, &back);
    for (int field = 0; field < rr::kFieldCount; ++field)
        EXPECT_EQ(back.text[field], typed.text[field]) << rr::StoreKey(field);
    EXPECT_EQ(back.correlations.predictors.cells.rows(), 2);
    // Cell (0, 1) is restored by mirroring the lower cell edited at (1, 0).
    EXPECT_EQ(back.correlations.predictors.cells(0, 1), L"0.5");

    const std::string predictors = "4";
    const std::string n = "60";
    back.text[rr::kSampleSize] = "=2*50";
    // k held "6", not a formula, so it takes "4". N held a formula, so "60" is not taken.
    rr::TakeMainWindowCounts(&predictors, &n, &back);
    EXPECT_EQ(back.text[rr::kPredictors], "4");
    EXPECT_EQ(back.text[rr::kSampleSize], "=2*50");  // a formula stays
    back.mode = rr::kFromCorrelations;
    // In correlation mode the call returns at once, so k stays "4".
    rr::TakeMainWindowCounts(&n, &n, &back);
    EXPECT_EQ(back.text[rr::kPredictors], "4");
}

}  // namespace
