// The tetrachoric correlation of a 2x2 table: the estimator against the
// root of the bivariate normal and a numerical delta method
// (verification/z_correlations/tetrachoric_reference.tsv, mpmath), its
// special tables and faults, the record that bundles the results, and the
// bivariate normal cells the estimator and the power rest on.

#include "power/z/tetrachoric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

#include "numerics/quorix_error.h"

namespace {

struct Row {
    double cells[4];
    double r, se, se0, approxR, approxSE;
};

std::vector<Row> ReadRows() {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/z_correlations/tetrachoric_reference.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row row;
        fields >> row.cells[0] >> row.cells[1] >> row.cells[2] >> row.cells[3] >> row.r >> row.se >>
            row.se0 >> row.approxR >> row.approxSE;
        rows.push_back(row);
    }
    return rows;
}

TEST(Tetrachoric, EstimatesAgreeWithTheReference) {
    const std::vector<Row> rows = ReadRows();
    ASSERT_GE(rows.size(), 8u);
    for (const Row& row : rows) {
        const double* c = row.cells;
        SCOPED_TRACE(::testing::Message() << c[0] << " " << c[1] << " " << c[2] << " " << c[3]);
        const TetrachoricEstimate e = EstimateTetrachoricR(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(e.fault, 0);
        EXPECT_NEAR(e.r, row.r, 1e-9);
        EXPECT_NEAR(e.standardError, row.se, 1e-9 * row.se + 1e-12);
        EXPECT_NEAR(e.standardErrorAtZero, row.se0, 1e-9 * row.se0);
        TetrachoricTable table;
        table.SetCounts(c[0], c[1], c[2], c[3]);
        table.SetProportionsFromCounts(0.0, false);
        EXPECT_NEAR(table.EstimateR(), row.r, 1e-9);
        EXPECT_NEAR(table.ApproximateR(), row.approxR, 1e-12);
        EXPECT_NEAR(table.approximateStandardError, row.approxSE, 1e-12);
    }
}

// The cell that vanishes as r goes to 1, from a quarter down to 1e-141, to
// a relative 1e-12 (verification/tetrachoric/cells.tsv, mpmath,
// two independent integrals): the estimator's root search for a tiny cell
// rests on it. Thresholds 7e-8 apart put the climb of the integrand within
// 1e-7 of the lower end of its range; a rule over the whole range missed it
// and failed.
TEST(Tetrachoric, DiscordantCellIsRelativelyAccurate) {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/tetrachoric/cells.tsv");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double h = 0.0, k = 0.0, r = 0.0, cell = 0.0;
        fields >> h >> k >> r >> cell;
        EXPECT_NEAR(BivariateDiscordantCell(h, k, r) / cell, 1.0, 1e-12) << line;
        ++rows;
    }
    EXPECT_GE(rows, 20);
    // At r = 1 the cell is empty.
    EXPECT_EQ(BivariateDiscordantCell(0.0, 0.5, 1.0), 0.0);
}

// Every orthant of the power's tables, from the thresholds of margins of
// 1e-15 to 1/2 on either side and correlations from -0.999999 to 0.999999,
// down to 1e-165, to a relative 1e-12
// (verification/tetrachoric/orthants.tsv, mpmath, two independent
// integrals). The power's tables once took each small cell from a
// difference refined by ever finer quadrature, which at margins of 1e-6
// ran for minutes.
TEST(Tetrachoric, OrthantIsRelativelyAccurate) {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/tetrachoric/orthants.tsv");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double h = 0.0, k = 0.0, rho = 0.0, orthant = 0.0;
        fields >> h >> k >> rho >> orthant;
        EXPECT_NEAR(BivariateNormalOrthant(h, k, rho) / orthant, 1.0, 1e-12) << line;
        // X and Y change places.
        EXPECT_NEAR(BivariateNormalOrthant(k, h, rho) / orthant, 1.0, 1e-12) << line;
        ++rows;
    }
    EXPECT_GE(rows, 150);
    // The ends of the range of rho: the product of the margins' overlap.
    EXPECT_NEAR(BivariateNormalOrthant(0.5, 1.0, 1.0), 0.6914624612740131, 1e-15);
    EXPECT_NEAR(BivariateNormalOrthant(0.5, 1.0, -1.0), 0.6914624612740131 - 0.15865525393145707,
                1e-15);
    EXPECT_EQ(BivariateNormalOrthant(-0.5, 0.4, -1.0), 0.0);
}

// Tables of cell probabilities with a tiny cell (1e-12 to 1e-3) in each of
// the four positions beside cells of a quarter and a half, ordinary tables
// and tables with extreme margins (two small cells in a row or column,
// where Newton's steps on the series used to cycle and the threshold of a
// margin near 1 lost digits), estimated as the effect-size panel does (the
// cells times 1000):
// rho within 1e-9 of the root of the bivariate normal that two independent
// integrals agree on (verification/tetrachoric, mpmath). A cell of 1e-10
// needs the bivariate normal cell to a relative 1e-10, not within 1e-10 of
// it, and its quadrature to that relative accuracy near rho = -1. Near-
// perfect tables with one discordant cell near 1e-8 and the other at 1e-30
// or below (rho within 1e-16 of 1, mpmath at 100 digits) failed to converge
// while the integral of the vanishing cell missed the steep climb of its
// integrand far inside its range.
TEST(Tetrachoric, TinyCellsAgreeWithTheBivariateNormal) {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/tetrachoric/cases.tsv");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double p[4], rho = 0.0;
        fields >> p[0] >> p[1] >> p[2] >> p[3] >> rho;
        const TetrachoricEstimate e =
            EstimateTetrachoricR(1000.0 * p[0], 1000.0 * p[1], 1000.0 * p[2], 1000.0 * p[3]);
        EXPECT_EQ(e.fault, 0) << line;
        EXPECT_NEAR(e.r, rho, 1e-9) << line;
        EXPECT_TRUE(std::isfinite(e.standardError) && e.standardError >= 0.0) << line;
        ++rows;
    }
    EXPECT_GE(rows, 60);
}

TEST(Tetrachoric, SpecialTablesAndTheirMethods) {
    struct Case {
        double a, b, c, d;
        double r;
        int method;
    };
    const Case cases[] = {
        {30, 20, 20, 30, -std::cos(2.0 * std::numbers::pi * 0.3), 2},  // symmetric
        {0, 20, 30, 0, -1.0, 3},                                       // a = d = 0
        {20, 0, 0, 30, 1.0, 3},                                        // b = c = 0
        {10, 20, 30, 60, 0.0, 4},                                      // ad = bc
    };
    for (const Case& c : cases) {
        const TetrachoricEstimate e = EstimateTetrachoricR(c.a, c.b, c.c, c.d);
        EXPECT_EQ(e.method, c.method) << c.a;
        EXPECT_NEAR(e.r, c.r, 1e-15) << c.a;
        EXPECT_EQ(e.fault, 0);
        if (c.method == 4) {
            EXPECT_EQ(e.standardError, e.standardErrorAtZero);
        }
        if (c.method == 3) {
            EXPECT_EQ(e.standardError, 0.0);
        }
    }
    // Strong association: quadrature, from the start or midway.
    EXPECT_EQ(EstimateTetrachoricR(95, 1, 1, 50).method, 1);
    EXPECT_EQ(EstimateTetrachoricR(70, 2, 3, 25).method, 1);
    EXPECT_GE(EstimateTetrachoricR(40, 10, 20, 30).method, 6);
    // One empty cell: half a count moves between the diagonals.
    const TetrachoricEstimate empty = EstimateTetrachoricR(0, 10, 20, 30);
    EXPECT_LT(empty.method, 0);
    EXPECT_LT(empty.r, 0.0);
    // The mirrored table gives the negative correlation.
    EXPECT_NEAR(EstimateTetrachoricR(10, 40, 30, 20).r, -EstimateTetrachoricR(40, 10, 20, 30).r,
                1e-12);
}

// A table the estimator cannot take is a failure of the record, never an
// estimate of 0 with standard errors of 0.
TEST(Tetrachoric, FailedEstimatesAreFailures) {
    EXPECT_EQ(EstimateTetrachoricR(-1, 10, 10, 10).fault, 2);
    EXPECT_EQ(EstimateTetrachoricR(0, 0, 10, 10).fault, 2);
    TetrachoricTable table;
    table.SetCounts(0, 0, 10, 10);
    table.SetProportionsFromCounts(0.0, false);
    table.r = 0.5;
    EXPECT_THROW(table.EstimateR(), QuorixError);
    EXPECT_EQ(table.r, 0.5);
    // With half a count added to every cell the table is estimated.
    table.SetProportionsFromCounts(0.5, false);
    EXPECT_NO_THROW(table.EstimateR());
}

TEST(Tetrachoric, RecordLimitsAndProportions) {
    TetrachoricTable table;
    table.SetCounts(40, 10, 20, 30);
    table.SetProportionsFromCounts(0.5, true);
    EXPECT_EQ(table.total, 100.0);
    EXPECT_DOUBLE_EQ(table.proportions[0], 0.405);
    table.SetProportionsFromCounts(0.0, false);
    table.ComputeLimits(0.05);
    EXPECT_NEAR(table.upperLimit - table.r, table.r - table.lowerLimit, 1e-15);
    EXPECT_NEAR(table.upperLimit - table.r, 1.959963984540054 * table.standardError, 1e-12);
    table.ApproximateR();
    table.ComputeApproxLimits(0.05);
    EXPECT_LT(table.approximateLowerLimit, table.approximateR);
    EXPECT_GT(table.approximateUpperLimit, table.approximateR);
    EXPECT_LT(table.approximateUpperLimit, 1.0);
}

// The standard error of r from counts where r lies near -1 or +1 (half a
// count beside thousands to millions) and in ordinary tables, against the
// delta method at 50 digits (verification/tetrachoric/standard_errors.py,
// mpmath: the analytic gradient, checked by central differences). Near
// +-1 the variance falls to the size of the smallest cell: as a sum of
// terms of order 1 built on Phi(.) - 0.5, over 1 - r^2 and an exponent
// (h^2 - 2 r h k + k^2)/(2(1 - r^2)) formed directly, it kept five digits
// (8.9e-6 off at 1 - |r| = 1.1e-11). What remains within 1e-8 of +-1 is
// r's own last bit, on which the standard error turns there; elsewhere
// the estimator's tolerance on r (a relative 1e-10 of the smallest cell).
TEST(Tetrachoric, StandardErrorNearPlusOrMinusOne) {
    constexpr double kEstimate = 1e-10, kLastBitOfR = 1.5e-8;
    const struct {
        double counts[4];
        double r, se, tolerance;
    } cases[] = {
        {{0.5, 2000000, 300000, 1.5}, -0.99999999998895728, 1.6553380895467083e-11, kLastBitOfR},
        {{2, 40000, 90000, 0.5}, -0.99999999821494086, 2.4714500024748274e-9, kLastBitOfR},
        {{1, 20000, 3000, 4}, -0.99999937339412431, 6.1335851272077889e-7, kEstimate},
        {{0.5, 1000, 50, 3}, -0.99945426824986758, 0.00067141303233772985, kEstimate},
        {{0.5, 300, 300, 0.5}, -0.99998633782585363, 2.7301544259156238e-5, kEstimate},
        {{2000000, 0.5, 1.5, 300000}, 0.99999999998895728, 1.6553380895467083e-11, kLastBitOfR},
        {{2000000, 1.5, 0.5, 300000}, 0.99999999998895728, 1.6553380895467083e-11, kLastBitOfR},
        {{40000, 0.5, 2, 90000}, 0.99999999821494086, 2.4714500024748274e-9, kLastBitOfR},
        {{20000, 1, 4, 3000}, 0.99999937339412431, 6.1335851272077889e-7, kEstimate},
        {{1000, 0.5, 3, 50}, 0.99945426824986758, 0.00067141303233772985, kEstimate},
        {{300, 0.5, 0.5, 300}, 0.99998633782585363, 2.7301544259156238e-5, kEstimate},
        {{40, 10, 20, 30}, 0.60707281294573469, 0.11523146119147735, kEstimate},
        {{12, 3, 30, 55}, 0.58964895023793919, 0.14554589537219269, kEstimate},
        {{10, 40, 30, 20}, -0.60707281294573469, 0.11523146119147735, kEstimate},
        {{70, 2, 3, 25}, 0.9828448074804355, 0.014979002045754961, kEstimate},
    };
    for (const auto& c : cases) {
        const double* n = c.counts;
        SCOPED_TRACE(::testing::Message() << n[0] << " " << n[1] << " " << n[2] << " " << n[3]);
        const TetrachoricEstimate e = EstimateTetrachoricR(n[0], n[1], n[2], n[3]);
        ASSERT_EQ(e.fault, 0);
        EXPECT_NEAR(e.r, c.r, 1e-9 * (1.0 - std::fabs(c.r)) + 1e-15);
        EXPECT_NEAR(e.standardError / c.se, 1.0, c.tolerance);
    }
}

// The standard error of an expected table agrees with the estimator's on
// the same table.
TEST(Tetrachoric, StandardErrorOfAnExpectedTable) {
    const TetrachoricEstimate e = EstimateTetrachoricR(40, 10, 20, 30);
    EXPECT_NEAR(TetrachoricStandardError(0.4, 0.1, 0.2, 0.3, e.r, 100.0), e.standardError, 1e-9);
}

}  // namespace
