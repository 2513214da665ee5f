// The explorer's report where a rank or a singularity is judged and where
// numbers reach the ends of their range: contrasts whose rows are equal
// within the estimability bar, responses and contrasts in any units,
// eigenvalues far apart beside an ill-conditioned A'ΣA, huge and tiny
// means and weights. References: verification/explorer_rank/ (fractions,
// mpmath, scipy), read from reference.tsv, ill_conditioned.tsv and
// model_files.tsv.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "glm/explorer_report.h"
#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::Cell;
using report_test::Contrast;
using report_test::IdentityValues;
using report_test::Labeled;
using report_test::LinesTimes;
using report_test::ListOf;
using report_test::LoadedAndCalculated;
using report_test::MatrixFrom;
using report_test::RandomInvertible;
using report_test::ReadBytes;
using report_test::ReadKeyedValues;
using report_test::Text;
using report_test::Text3;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/explorer_rank/";

// reference.tsv (or another table of the folder): case, key, value.
std::map<std::string, std::map<std::string, double>> ReadReference(
    const std::string& file = "reference.tsv") {
    return ReadKeyedValues(kFolder + file);
}

// A model of g cells given by its matrices (values row by row).
struct Model {
    int cells, predictors, responses;
    std::vector<double> x, weights, means, sigma;
};

void Set(PowerGLMM& glmm, const Model& m) {
    ASSERT_FALSE(SetModelMatrices(
        glmm, Labeled(m.cells, m.predictors, m.x), Labeled(m.cells, 1, m.weights),
        Labeled(m.predictors, m.responses, m.means), Labeled(m.responses, m.responses, m.sigma)));
}

ReportSettings PostHoc(double n) {
    return {0.05, 0.8, n, false};
}
const ReportSettings kAPriori = {0.05, 0.8, 24, true};

// The tables, failure and notes of one pair, as text.
std::string ReportOf(const std::vector<ReportBlock>& blocks) {
    return ReportText(std::nullopt, blocks);
}
// Rows of C or of A equal within the estimability bar state one contrast:
// -2 -3 5 / -4 -6 10 is the t test of -2 -3 5, -1 -4 5 / -2 -8 10 that of
// -1 -4 5, and thirds typed to six digits beside 1 1 1 -3 are the one
// contrast of the first row, whether B is written as cell means or as an
// intercept with four effects (intercepts 0 to 1e6).
TEST(ExplorerRank, RowsEqualWithinTheBarAreOneContrast) {
    const auto reference = ReadReference();
    struct Case {
        const char* key;
        Model model;
        int cRows;
        std::vector<double> c;
        int aRows;
        std::vector<double> a;
        double n;
    };
    const Model three = {3, 3, 1, IdentityValues(3), {1, 1, 1}, {0, 0.5, 1}, {1}};
    std::vector<Case> cases = {
        {"dependent_c", three, 2, {-2, -3, 5, -4, -6, 10}, 1, {1}, 30},
        {"dependent_a",
         {2, 2, 3, IdentityValues(2), {1, 1}, {0, 0, 0, 0.5, 0.2, 0}, IdentityValues(3)},
         1,
         {1, -1},
         2,
         {-1, -4, 5, -2, -8, 10},
         40},
        {"thirds",
         {4, 4, 1, IdentityValues(4), {1, 1, 1, 1}, {0, 0.2, 0.4, 0.3}, {1}},
         2,
         {0.333333, 0.333333, 0.333333, -1, 1, 1, 1, -3},
         1,
         {1},
         40},
    };
    // Intercept and four effects: cell i has the row (1, e_i).
    for (double intercept : {0.0, 10.0, 1e3, 1e6}) {
        Model m = {4, 5, 1, {}, {1, 1, 1, 1}, {intercept}, {1}};
        for (int i = 0; i < 4; ++i) {
            m.x.push_back(1);
            for (int j = 0; j < 4; ++j) m.x.push_back(i == j ? 1 : 0);
        }
        for (double mean : {0.0, 0.2, 0.4, 0.3}) m.means.push_back(mean - intercept);
        cases.push_back(
            {"thirds", m, 2, {0, 0.333333, 0.333333, 0.333333, -1, 0, 1, 1, 1, -3}, 1, {1}, 40});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.model.predictors == 5 ? c.model.means[0] : -1.0);
        const auto& ref = reference.at(c.key);
        PowerGLMM glmm;
        Set(glmm, c.model);
        const auto cList = ListOf(Contrast(L"C", c.cRows, c.model.predictors, c.c));
        const auto aList = ListOf(Contrast(L"A", c.aRows, c.model.responses, c.a));
        const auto postHoc = BuildReport(glmm, cList, aList, PostHoc(c.n));
        ASSERT_EQ(postHoc.at(0).results.size(), 1u) << ReportOf(postHoc);
        const ReportTable& t = postHoc[0].results[0];
        ASSERT_EQ(t.at(1).at(0), L"t test");
        EXPECT_EQ(Text(t, 1, L"λ"), Text3(ref.at("lambda")));
        EXPECT_EQ(Cell(t, 1, L"df"), ref.at("df"));
        EXPECT_EQ(Text(t, 1, L"Power"), Text3(ref.at("power one")));
        EXPECT_EQ(Text(t, 2, L"Power"), Text3(ref.at("power two")));
        const auto aPriori = BuildReport(glmm, cList, aList, kAPriori);
        const ReportTable& n = aPriori.at(0).results.at(0);
        EXPECT_EQ(Cell(n, 1, L"N"), ref.at("n one"));
        EXPECT_EQ(Cell(n, 2, L"N"), ref.at("n two"));
    }
    EXPECT_EQ(Text3(reference.at("thirds").at("lambda")),
              Text3(reference.at("thirds").at("lambda of 1 1 1 -3")));

    // Coefficients of 1e-20 are the contrast they scale: the same tables as
    // 1 -1 0 and as the identity, post hoc and a priori.
    PowerGLMM glmm;
    Set(glmm, {3, 3, 2, IdentityValues(3), {1, 1, 1}, {0, 0, 0.5, 0.2, 1, 0.1}, {1, 0.3, 0.3, 2}});
    const struct {
        int rows;
        std::vector<double> tiny, plain;
    } writings[] = {{2, {1e-20, 0, 0, 1e-20}, IdentityValues(2)}, {1, {1e-20, -1e-20}, {1, -1}}};
    for (const ReportSettings& settings : {PostHoc(30), kAPriori})
        for (const auto& w : writings) {
            const auto small = BuildReport(glmm, ListOf(Contrast(L"C", 1, 3, {1e-20, -1e-20, 0})),
                                           ListOf(Contrast(L"A", w.rows, 2, w.tiny)), settings);
            const auto whole = BuildReport(glmm, ListOf(Contrast(L"C", 1, 3, {1, -1, 0})),
                                           ListOf(Contrast(L"A", w.rows, 2, w.plain)), settings);
            ASSERT_FALSE(small.at(0).results.empty()) << ReportOf(small);
            EXPECT_EQ(small[0].results, whole.at(0).results);
            EXPECT_EQ(small[0].failure, whole[0].failure);
        }
}

// The example of responses in units of their own: response 2 in units k
// times as small (B's column and Σ's row and column times k): the
// multivariate rows are those at k = 1 (mpmath and scipy), and so they are
// with a row of A times 1e±6 or 1e100 in place of k.
TEST(ExplorerRank, ResponsesInAnyUnitsGiveTheSameMultivariateRows) {
    const auto ref = ReadReference().at("units");
    auto model = [](double k) {
        return Model{3,
                     3,
                     2,
                     IdentityValues(3),
                     {1, 1, 1},
                     {0, 0, 0.5, 0.3 * k, 0.2, 0.8 * k},
                     {1, 0.3 * k, 0.3 * k, k * k}};
    };
    const auto cList = ListOf(Contrast(L"C", 2, 3, {1, -1, 0, 0, 1, -1}));
    std::vector<std::pair<double, std::vector<double>>> cases;
    for (double k : {1.0, 1e6, 1e-6, 1e50, 1e-50, 1e100, 1e-100})
        cases.push_back({k, {1, 0, 0, 1}});
    for (double s : {1e6, 1e-6, 1e100}) cases.push_back({1.0, {1, 0, 0, s}});
    ReportTable first[2];
    for (const auto& [k, a] : cases) {
        SCOPED_TRACE(testing::Message() << "k " << k << ", A " << a[3]);
        PowerGLMM glmm;
        Set(glmm, model(k));
        const auto aList = ListOf(Contrast(L"A", 2, 2, a));
        for (int analysis : {0, 1}) {
            const auto blocks = BuildReport(glmm, cList, aList, analysis ? kAPriori : PostHoc(30));
            ASSERT_EQ(blocks.at(0).results.size(), 2u) << ReportOf(blocks);
            const ReportTable& multi = blocks[0].results[1];
            for (int row : {1, 3, 5}) {
                const std::wstring name = multi.at(row).at(0);
                const std::string key(name.begin(), name.end());
                if (analysis) {
                    EXPECT_EQ(Cell(multi, row, L"N"), ref.at(key + " n")) << key;
                } else {
                    EXPECT_EQ(Text(multi, row, L"val"), Text3(ref.at(key + " statistic"))) << key;
                    EXPECT_EQ(Text(multi, row, L"Power"), Text3(ref.at(key + " power"))) << key;
                }
            }
            if (first[analysis].empty()) first[analysis] = multi;
            EXPECT_EQ(multi, first[analysis]);
        }
    }
}

// Random models of ill-conditioned A'ΣA (units 1e-8 to 1e8 apart) with a
// huge effect on one mean (verification/explorer_rank/ill_conditioned.py):
// each Pillai and Wilks row is right (V and U to 1e-6, λ to 2e-6 of
// itself, power to 1e-6 against mpmath and scipy) or says that its digits
// are lost; and in the report such a row shows "?" and is named under the
// tables.
TEST(ExplorerRank, RowsBesideAHugeEffectAreRightOrSaySo) {
    std::ifstream in(kFolder + "ill_conditioned.tsv");
    std::string line;
    int models = 0, right = 0, lost = 0;
    std::vector<Matrix> lostModel;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE(++models);
        std::istringstream fields(line);
        Matrix x = MatrixFrom(fields), w = MatrixFrom(fields), b = MatrixFrom(fields),
               sigma = MatrixFrom(fields), c = MatrixFrom(fields), a = MatrixFrom(fields);
        double expected[6];
        for (double& e : expected) fields >> e;
        PowerGLMM glmm;
        glmm.SetDimensions(x.rows(), x.cols(), b.cols());
        glmm.X.reference(x);
        std::vector<double> weights;
        for (int i = 0; i < w.rows(); ++i) weights.push_back(w(i, 0));
        glmm.SetCellWeights(weights);
        glmm.B.reference(b);
        glmm.Sigma.reference(sigma);
        glmm.C.reference(c);
        glmm.A.reference(a);
        glmm.N = 24;
        ASSERT_TRUE(glmm.Compute()) << glmm.failure;
        for (bool pillai : {true, false}) {
            SCOPED_TRACE(pillai ? "Pillai OS1" : "Wilks OS");
            // A'ΣA singular on its correlation form: the report's rows show
            // "?" and a note says so (ASingularSigmaIsNamedWhereItMatters).
            if (glmm.sigmaStarRank < glmm.b) {
                ++lost;
                continue;
            }
            if (glmm.DigitsLost(pillai ? kGlmmPillai1OS : kGlmmWilksOS)) {
                ++lost;
                if (pillai && lostModel.empty()) lostModel = {x, w, b, sigma, c, a};
                continue;
            }
            ++right;
            ASSERT_TRUE(pillai ? glmm.Pillai1(true, true) : glmm.Wilks(true, true));
            const double* e = expected + (pillai ? 0 : 3);
            EXPECT_NEAR(pillai ? glmm.V : glmm.U, e[0], 1e-6);
            EXPECT_NEAR(glmm.lambda, e[1], 2e-6 * e[1]);
            EXPECT_NEAR(glmm.power, e[2], 1e-6);
        }
    }
    EXPECT_EQ(models, 60);
    // Both kinds are met: rows computed right beside huge effects, and rows
    // whose digits are lost.
    EXPECT_GE(right, 60);
    EXPECT_GE(lost, 10);

    ASSERT_FALSE(lostModel.empty());
    auto labeled = [](const Matrix& m) {
        std::vector<double> v;
        for (int i = 0; i < m.rows(); ++i)
            for (int j = 0; j < m.cols(); ++j) v.push_back(m(i, j));
        return Labeled(m.rows(), m.cols(), v);
    };
    PowerGLMM glmm;
    ASSERT_FALSE(SetModelMatrices(glmm, labeled(lostModel[0]), labeled(lostModel[1]),
                                  labeled(lostModel[2]), labeled(lostModel[3])));
    LabeledMatrix typedA = labeled(lostModel[5]);
    std::vector<double> rows;
    for (int j = 0; j < typedA.values.cols(); ++j)
        for (int i = 0; i < typedA.values.rows(); ++i) rows.push_back(typedA.values(i, j));
    PowerContrastList cList, aList;
    cList.push_back(std::make_unique<PowerContrast>());
    cList[0]->matrix = labeled(lostModel[4]);
    aList.push_back(Contrast(L"A", typedA.values.cols(), typedA.values.rows(), rows));
    const auto blocks = BuildReport(glmm, cList, aList, PostHoc(24));
    const ReportTable& multi = blocks.at(0).results.at(1);
    EXPECT_EQ(Text(multi, 3, L"Power"), kNotComputed);
    std::wstring notes;
    for (const std::wstring& note : blocks[0].notes) notes += note;
    EXPECT_NE(notes.find(L"Pillai OS1"), std::wstring::npos);
    EXPECT_NE(notes.find(L"digits are lost in rounding"), std::wstring::npos);
}

// Huge and tiny numbers keep their answers: means of 1e150 to 1e308 against
// variances of 1 give power 1 on every row and, a priori, the first N each
// row's degrees of freedom allow; two weights of 9e307 are weights 1 1; as
// a cell's weight goes to 0 a contrast of its mean goes to power alpha
// without a jump; a difference of five units in the last place that C B
// computes exactly is an effect.
TEST(ExplorerRank, HugeAndTinyNumbersKeepTheirAnswers) {
    const auto reference = ReadReference();
    const auto& first = reference.at("first_n");
    const std::vector<double> differences = {1, -1, 0, 0, 1, -1};
    for (double m : {1e150, 1e155, 1e200, 1e308}) {
        SCOPED_TRACE(m);
        const struct {
            Model model;
            int cRows;
            std::vector<double> c;
            int aRows;
            std::vector<double> a;
        } pairs[] = {
            {{2, 2, 1, IdentityValues(2), {1, 1}, {m, 0}, {1}}, 1, {1, -1}, 1, {1}},
            {{3, 3, 1, IdentityValues(3), {1, 1, 1}, {m, 0, 0}, {1}}, 2, differences, 1, {1}},
            {{3, 3, 2, IdentityValues(3), {1, 1, 1}, {m, 0, 0, m, 0, 0}, IdentityValues(2)},
             2,
             differences,
             2,
             IdentityValues(2)},
        };
        for (const auto& pair : pairs) {
            PowerGLMM glmm;
            Set(glmm, pair.model);
            const auto cList = ListOf(Contrast(L"C", pair.cRows, pair.model.predictors, pair.c));
            const auto aList = ListOf(Contrast(L"A", pair.aRows, pair.model.responses, pair.a));
            for (const ReportSettings& settings : {PostHoc(24), kAPriori}) {
                const auto blocks = BuildReport(glmm, cList, aList, settings);
                ASSERT_FALSE(blocks.at(0).results.empty()) << ReportOf(blocks);
                for (const ReportTable& table : blocks[0].results)
                    for (std::size_t r = 1; r < table.size(); ++r) {
                        const std::string name(table[r][0].begin(), table[r][0].end());
                        SCOPED_TRACE(name);
                        EXPECT_EQ(Text(table, r, L"Power"), L"1.000");
                        if (settings.aPriori && first.count(name)) {
                            EXPECT_EQ(Cell(table, static_cast<int>(r), L"N"), first.at(name));
                        }
                    }
            }
        }
    }

    // Weights near the largest double are relative frequencies like any.
    const Model two = {2, 2, 1, IdentityValues(2), {1, 1}, {0.5, 0}, {1}};
    Model huge = two;
    huge.weights = {9e307, 9e307};
    PowerGLMM plain, heavy;
    Set(plain, two);
    Set(heavy, huge);
    for (const ReportSettings& settings : {PostHoc(40), kAPriori}) {
        const auto expected = BuildReport(plain, ListOf(Contrast(L"C", 1, 2, {1, -1})),
                                          ListOf(Contrast(L"A", 1, 1, {1})), settings);
        const auto got = BuildReport(heavy, ListOf(Contrast(L"C", 1, 2, {1, -1})),
                                     ListOf(Contrast(L"A", 1, 1, {1})), settings);
        EXPECT_EQ(ReportOf(got), ReportOf(expected));
        if (!settings.aPriori) {
            EXPECT_EQ(Text(got.at(0).results.at(0), 2, L"Power"),
                      Text3(reference.at("big_weights").at("power two")));
        }
    }

    // A cell of tiny weight: the contrast of its mean has almost no power.
    for (double w : {1e-15, 3e-16, 1e-16, 1e-20, 1e-30, 1e-100}) {
        SCOPED_TRACE(w);
        std::ostringstream key;
        key << "weight_" << w;
        const auto& ref = reference.at(key.str());
        PowerGLMM glmm;
        Set(glmm, {3, 3, 1, IdentityValues(3), {1, 1, w}, {0, 0.5, 1}, {1}});
        const auto blocks = BuildReport(glmm, ListOf(Contrast(L"C", 1, 3, {1, 0, -1})),
                                        ListOf(Contrast(L"A", 1, 1, {1})), PostHoc(24));
        const ReportTable& t = blocks.at(0).results.at(0);
        EXPECT_EQ(Text(t, 1, L"λ"), Text3(ref.at("lambda")));
        EXPECT_EQ(Text(t, 1, L"Power"), Text3(ref.at("power one")));
        EXPECT_EQ(Text(t, 2, L"Power"), Text3(ref.at("power two")));
    }

    // Means five units in the last place apart, against sigma 1.4e-15; and
    // differences of 1e150 and of 1e150 - 0.5, whose difference 0.5 the
    // products keep exactly when they take the responses' difference first.
    const struct {
        const char* key;
        Model model;
        std::vector<double> a;
    } exact[] = {
        {"ulps",
         {2, 2, 1, IdentityValues(2), {1, 1}, {1, 1.0000000000000011}, {1.4e-15 * 1.4e-15}},
         {1}},
        {"spread_means",
         {2, 2, 2, IdentityValues(2), {1, 1}, {1e150, 1e150, 0, 0.5}, IdentityValues(2)},
         {1, -1}},
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(c.key);
        const auto& ref = reference.at(c.key);
        PowerGLMM glmm;
        Set(glmm, c.model);
        const auto cList = ListOf(Contrast(L"C", 1, 2, {1, -1}));
        const auto aList = ListOf(Contrast(L"A", 1, c.model.responses, c.a));
        const ReportTable t = BuildReport(glmm, cList, aList, PostHoc(40)).at(0).results.at(0);
        EXPECT_EQ(Text(t, 1, L"λ"), Text3(ref.at("lambda")));
        EXPECT_EQ(Text(t, 1, L"Power"), Text3(ref.at("power one")));
        EXPECT_EQ(Text(t, 2, L"Power"), Text3(ref.at("power two")));
        const ReportTable n = BuildReport(glmm, cList, aList, kAPriori).at(0).results.at(0);
        EXPECT_EQ(Cell(n, 1, L"N"), ref.at("n one"));
        EXPECT_EQ(Cell(n, 2, L"N"), ref.at("n two"));
    }
}

// The same cell means written in two ways of B give the same report, every
// text, post hoc and a priori, over random rank-deficient designs: X of
// rank r holds r random columns and combinations of them (so that
// B + [-T; I] R has the means of B), some cells have weight 0, C holds
// combinations of the weighted cells' rows (one of them twice, once scaled
// by 3) or now and then a row no combination of them gives (not testable),
// A random rows, one of them twice.
TEST(ExplorerRank, BWrittenTwoWaysForTheSameCellMeansGivesTheSameReport) {
    std::mt19937 rng(20261213);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int design = 0; design < 40; ++design) {
        SCOPED_TRACE(design);
        const int g = pick(3, 6), r = pick(1, g - 1), extra = pick(1, 3), q = r + extra,
                  p = pick(1, 3);
        std::vector<double> base(g * r), t(r * extra), x(g * q), weights(g);
        for (double& v : base) v = pick(-2, 2);
        for (double& v : t) v = pick(-2, 2);
        for (int i = 0; i < g; ++i) {
            for (int j = 0; j < r; ++j) x[i * q + j] = base[i * r + j];
            for (int e = 0; e < extra; ++e) {
                double sum = 0.0;
                for (int j = 0; j < r; ++j) sum += base[i * r + j] * t[j * extra + e];
                x[i * q + r + e] = sum;
            }
            weights[i] = pick(0, 3);
        }
        weights[0] = 1.0;
        std::vector<double> b1(q * p), b2(q * p), sigma(p * p, 0.3);
        // Means of no round values: a value on a tie of its shown digits
        // would turn with the last bit either way.
        for (double& v : b1) v = std::uniform_real_distribution<double>(-3.0, 3.0)(rng);
        for (int i = 0; i < p; ++i) sigma[i * p + i] = 1.0;
        // B2 = B1 + N R with N = [-T; I], the null space of X.
        b2 = b1;
        for (int e = 0; e < extra; ++e)
            for (int k = 0; k < p; ++k) {
                const double shift = std::uniform_real_distribution<double>(-1e3, 1e3)(rng);
                for (int j = 0; j < r; ++j) b2[j * p + k] -= t[j * extra + e] * shift;
                b2[(r + e) * p + k] += shift;
            }
        // C: combinations of the weighted rows; the last row 3 times the
        // first; now and then a unit row (mostly not estimable).
        const int cRows = pick(1, 2);
        std::vector<double> c;
        for (int i = 0; i < cRows; ++i) {
            std::vector<double> l(g);
            for (int k = 0; k < g; ++k) l[k] = weights[k] > 0.0 ? pick(-2, 2) : 0.0;
            for (int j = 0; j < q; ++j) {
                double sum = 0.0;
                for (int k = 0; k < g; ++k) sum += l[k] * x[k * q + j];
                c.push_back(sum);
            }
        }
        if (pick(0, 4) == 0) c[pick(0, q - 1)] += 1.0;
        for (int j = 0; j < q; ++j) c.push_back(3.0 * c[j]);
        std::vector<double> a;
        const int aRows = pick(1, p);
        for (int i = 0; i < aRows * p; ++i) a.push_back(pick(-2, 2));
        for (int j = 0; j < p; ++j) a.push_back(a[j]);
        const auto cList = ListOf(Contrast(L"C", cRows + 1, q, c));
        const auto aList = ListOf(Contrast(L"A", aRows + 1, p, a));
        for (const ReportSettings& settings : {PostHoc(24), kAPriori}) {
            PowerGLMM one, other;
            Set(one, {g, q, p, x, weights, b1, sigma});
            Set(other, {g, q, p, x, weights, b2, sigma});
            EXPECT_EQ(ReportOf(BuildReport(other, cList, aList, settings)),
                      ReportOf(BuildReport(one, cList, aList, settings)));
        }
    }
}

// What the explorer hands the report for a model file.
struct Inputs {
    LabeledMatrix X, W, B, Sigma;
    PowerContrastList cList, aList;
};
Inputs InputsOf(const ExplorerModel& document) {
    Inputs in;
    document.design.GetDesignMatrix(in.X);
    document.design.GetCellWeights(in.W);
    document.means.GetMeans(in.B);
    document.sigma.GetSigma(in.Sigma);
    document.predContrasts.BuildContrastList(in.cList, in.W.values);
    document.varContrasts.BuildContrastList(in.aList, in.W.values);
    return in;
}

// The tables of every pair, or with `skipUnivariate` those the response
// units leave alone (all but the univariate one: sphericity is a property
// of the units), and each pair's failure.
std::vector<ReportTable> Tables(const Inputs& in, const ReportSettings& settings,
                                bool skipUnivariate, std::vector<std::wstring>* failures) {
    PowerGLMM glmm;
    EXPECT_FALSE(SetModelMatrices(glmm, in.X, in.W, in.B, in.Sigma));
    std::vector<ReportTable> tables;
    for (const ReportBlock& block : BuildReport(glmm, in.cList, in.aList, settings)) {
        failures->push_back(block.failure);
        for (std::size_t i = 0; i < block.results.size(); ++i)
            if (!(skipUnivariate && block.results.size() == 2 && i == 0))
                tables.push_back(block.results[i]);
    }
    return tables;
}

// Scaling a typed row of a response contrast by 1e±6 to 1e±100 states the
// same hypotheses: every cell of every table stays as it was, for every
// model file of verification/explorer_document, post hoc and a priori. So
// does a response's units (B's column, Σ's row and column times s) for the
// tests of all responses (A = I) and of each response alone, which do not
// depend on units; the univariate rows assume sphericity, which the units
// change, and are left out there.
TEST(ExplorerRank, UnitsAndContrastScalesChangeNoCell) {
    const std::string folder = QUORIX_SOURCE_DIR "/verification/explorer_document/";
    int files = 0;
    for (const char* name :
         {"standard.gmm", "two_groups.gmm", "three_groups.gmm", "singular_sigma.gmm",
          "random_1.gmm", "random_2.gmm", "random_3.gmm", "random_4.gmm", "random_5.gmm",
          "random_6.gmm", "random_7.gmm", "random_8.gmm"}) {
        SCOPED_TRACE(name);
        ExplorerModel document(1, 1, 1);
        ASSERT_FALSE(document.Load(ReadBytes(folder + name)));
        PowerGLMM unused;
        std::vector<ReportBlock> blocks;
        if (document.Calculate(unused, blocks)) continue;  // refused before any report
        ++files;
        Inputs base = InputsOf(document);
        const int p = base.B.values.cols();
        // All responses, then each alone.
        PowerContrastList single;
        single.push_back(Contrast(L"all", p, p, IdentityValues(p)));
        for (int j = 0; j < p && p > 1; ++j) {
            std::vector<double> row(p, 0.0);
            row[j] = 1.0;
            single.push_back(Contrast(L"one", 1, p, row));
        }
        for (const ReportSettings& settings : {PostHoc(24), kAPriori}) {
            std::vector<std::wstring> baseFailures, singleFailures;
            const auto all = Tables(base, settings, false, &baseFailures);
            std::swap(base.aList, single);
            const auto invariant = Tables(base, settings, true, &singleFailures);
            std::swap(base.aList, single);
            for (double s : {1e6, 1e-6, 1e-100, 1e100}) {
                SCOPED_TRACE(s);
                Inputs rows = InputsOf(document);
                for (auto& a : rows.aList) a->matrix.values *= s;
                std::vector<std::wstring> failures;
                EXPECT_EQ(Tables(rows, settings, false, &failures), all);
                EXPECT_EQ(failures, baseFailures);
                for (int j = 0; j < p; ++j) {
                    SCOPED_TRACE(j);
                    Inputs units = InputsOf(document);
                    for (int i = 0; i < units.B.values.rows(); ++i) units.B.values(i, j) *= s;
                    for (int i = 0; i < p; ++i) {
                        units.Sigma.values(i, j) *= s;
                        units.Sigma.values(j, i) *= s;
                    }
                    std::swap(units.aList, single);
                    failures.clear();
                    EXPECT_EQ(Tables(units, settings, true, &failures), invariant);
                    EXPECT_EQ(failures, singleFailures);
                    std::swap(units.aList, single);
                }
            }
        }
    }
    EXPECT_GE(files, 10);
}

// The model files of models/ (each the example of a fault: cells of tiny
// weight, responses in units far apart, rows of A told apart only in Σ's
// metric, an ordinary effect beside a huge one), as a user computes them:
// loaded and calculated. Every writing of one hypothesis shows the
// reference rows of model_files.py (fractions, mpmath at 1000 digits).
TEST(ExplorerRank, ModelFilesGiveTheirReferenceRows) {
    const auto reference = ReadReference("model_files.tsv");
    auto calculate = [](const std::string& bytes, const wchar_t* alpha, const wchar_t* n,
                        bool aPriori) { return LoadedAndCalculated(bytes, n, aPriori, alpha); };
    auto block = [](const std::vector<ReportBlock>& blocks, const std::wstring& pair) {
        for (const ReportBlock& b : blocks)
            if (b.caption.rfind(L"Test of: " + pair, 0) == 0) return b;
        ADD_FAILURE() << "no block " << Utf8(pair);
        return ReportBlock();
    };
    auto file = [](const char* name) { return ReadBytes(kFolder + "models/" + name + ".gmm"); };

    // Item 1: one F test of two contrasts, however C is written and however
    // small the weight of a cell (to 1e-300).
    struct FCase {
        std::string key, bytes;
        std::wstring pair, n;
    };
    std::vector<FCase> fCases;
    for (int i = 1; i <= 4; ++i)
        fCases.push_back({"writings_" + std::to_string(i), file("tiny-weight-writings"),
                          L"C" + std::to_wstring(i) + L" x A1", L"60"});
    const std::string twoRows = file("tiny-weight-two-rows");
    for (const char* w : {"1e-13", "1e-14", "1e-15", "3e-16", "1e-16", "1e-30", "1e-300"}) {
        std::string bytes = twoRows;
        const std::string typed = "9.9999999999999998e-17";
        bytes.replace(bytes.find(typed), typed.size(), w);
        fCases.push_back({std::string("two_rows_") + w, bytes, L"C x A", L"40"});
    }
    for (int i = 1; i <= 3; ++i)
        fCases.push_back({"five_cells_" + std::to_string(i), file("weight-1e-10-five-cells"),
                          L"C" + std::to_wstring(i) + L" x A1", L"60"});
    for (const FCase& c : fCases) {
        SCOPED_TRACE(c.key);
        const auto& ref = reference.at(c.key);
        const ReportBlock postHoc = block(calculate(c.bytes, L"0.05", c.n.c_str(), false), c.pair);
        ASSERT_EQ(postHoc.results.size(), 1u) << postHoc.failure;
        const ReportTable& t = postHoc.results[0];
        ASSERT_EQ(t.at(1).at(0), L"F test");
        EXPECT_EQ(Text(t, 1, L"λ"), Text3(ref.at("lambda")));
        EXPECT_EQ(Text(t, 1, L"Power"), Text3(ref.at("power")));
        const ReportBlock aPriori = block(calculate(c.bytes, L"0.05", c.n.c_str(), true), c.pair);
        EXPECT_EQ(Cell(aPriori.results.at(0), 1, L"N"), ref.at("n"));
    }
    EXPECT_EQ(reference.at("two_rows_1e-300").at("n"), reference.at("two_rows_limit").at("n"));

    // Items 3 and 5: responses in units far apart, A as typed or told apart
    // in Σ's metric; an ill-conditioned M of a weight of 1e-8.
    const struct {
        const char* key;
        const char* file;
        std::wstring pair;
        const wchar_t *alpha, *n;
        double df1;
    } multiCases[] = {
        {"mixed_contrast", "mixed-units-contrast", L"C x A", L"0.05", L"30", 4},
        {"mixed_full", "mixed-units-full-rank", L"C x A", L"0.05", L"30", 6},
        {"new_units", "a-rows-in-new-units", L"C x A", L"0.05", L"30", 6},
        {"digits", "digits-lost-overcautious", L"C2 x A3", L"0.1", L"25", 4},
    };
    for (const auto& c : multiCases) {
        SCOPED_TRACE(c.key);
        const auto& ref = reference.at(c.key);
        const std::string bytes = file(c.file);
        const ReportBlock postHoc = block(calculate(bytes, c.alpha, c.n, false), c.pair);
        const ReportBlock aPriori = block(calculate(bytes, c.alpha, c.n, true), c.pair);
        ASSERT_EQ(postHoc.results.size(), 2u) << postHoc.failure;
        ASSERT_EQ(aPriori.results.size(), 2u) << aPriori.failure;
        for (int row : {1, 3, 5}) {
            const ReportTable& multi = postHoc.results[1];
            const std::wstring name = multi.at(row).at(0);
            const std::string key(name.begin(), name.end());
            EXPECT_EQ(Cell(multi, row, L"df1"), c.df1) << key;
            EXPECT_EQ(Text(multi, row, L"val"), Text3(ref.at(key + " statistic"))) << key;
            EXPECT_EQ(Text(multi, row, L"Power"), Text3(ref.at(key + " power"))) << key;
            EXPECT_EQ(Cell(aPriori.results[1], row, L"N"), ref.at(key + " n")) << key;
        }
    }

    // Item 4: Pillai's rows beside a mean of 1e160 to 1e300 σ.
    const std::string pillai = file("pillai-beside-1e200");
    for (const char* huge : {"1e160", "1e200", "1e300"}) {
        SCOPED_TRACE(huge);
        std::string bytes = pillai;
        const std::string typed = "9.9999999999999997e+199";
        bytes.replace(bytes.find(typed), typed.size(), huge);
        const auto& ref = reference.at(std::string("pillai_") + huge);
        const ReportBlock b = block(calculate(bytes, L"0.05", L"13", false), L"C x A");
        ASSERT_EQ(b.results.size(), 2u) << b.failure;
        const ReportTable& multi = b.results[1];
        EXPECT_EQ(multi.at(3).at(0), L"Pillai OS1");
        EXPECT_EQ(Text(multi, 3, L"val"), Text3(ref.at("OS1 V")));
        EXPECT_EQ(Text(multi, 3, L"Power"), Text3(ref.at("OS1 power")));
        EXPECT_EQ(Text(multi, 4, L"val"), Text3(ref.at("MP1 V")));
        EXPECT_EQ(Text(multi, 4, L"Power"), Text3(ref.at("MP1 power")));
    }
}

// A row of C or of A that repeats the rows before it is named under the
// tables: C2's third row of the digits model is its first plus four times
// its second; in A, the second row of -1 -4 5 / -2 -8 10 and the third of
// three rows two of which are equal.
TEST(ExplorerRank, ARowLeftOutAsARepeatIsNamed) {
    ExplorerModel model;
    ASSERT_FALSE(model.Load(ReadBytes(kFolder + "models/digits-lost-overcautious.gmm")));
    PowerGLMM glmm;
    std::vector<ReportBlock> blocks;
    ASSERT_FALSE(model.Calculate(glmm, blocks));
    std::vector<std::wstring> notes;
    for (const ReportBlock& b : blocks)
        if (b.caption.rfind(L"Test of: C2 x A3", 0) == 0) notes = b.notes;
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0],
              L"\"C2\": row 3 repeats the rows before it (within 1e-5 of their span) and is left "
              L"out of the tests.");

    Set(glmm, {2, 2, 3, IdentityValues(2), {1, 1}, {0, 0, 0, 0.5, 0.2, 0}, IdentityValues(3)});
    const auto cList = ListOf(Contrast(L"C", 1, 2, {1, -1}));
    const struct {
        int rows;
        std::vector<double> a;
        std::wstring note;
    } cases[] = {
        {2,
         {-1, -4, 5, -2, -8, 10},
         L"\"A\": row 2 repeats the rows before it (within 1e-5 of their span) and is left out "
         L"of the tests."},
        {4,
         {1, -1, 0, 1, -1, 0, 0, 1, -1, 2, -2, 0},
         L"\"A\": rows 2 and 4 repeat the rows before them (within 1e-5 of their span) and are "
         L"left out of the tests."},
    };
    for (const auto& c : cases) {
        const auto report =
            BuildReport(glmm, cList, ListOf(Contrast(L"A", c.rows, 3, c.a)), PostHoc(40));
        ASSERT_FALSE(report.at(0).notes.empty()) << ReportOf(report);
        EXPECT_EQ(report[0].notes[0], c.note);
    }
}

// The omnibus hypothesis of 3 to 5 cell means (one response, σ 1) with
// one cell of weight 1e-16 to 1e-8 beside weights near 1, written three
// ways (each cell against the last; unimodular integer combinations of
// those rows, exact): every writing shows the one report, whose λ is the
// independent closed form N Σ w_i (μ_i - μ̄)² (w the relative weights, μ̄
// their mean of the μ_i), post hoc and a priori; with two responses
// (means μ and μ², A = I) every univariate and multivariate cell is the
// same for every writing.
TEST(ExplorerRank, OneHypothesisWrittenManyWaysGivesOneReport) {
    std::mt19937 rng(20261214);
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int design = 0; design < 60; ++design) {
        SCOPED_TRACE(design);
        const int g = pick(3, 5);
        std::vector<double> weights(g), means(g);
        for (double& w : weights) w = uniform(0.5, 2.0);
        weights[pick(0, g - 1)] = std::pow(10.0, -uniform(8.0, 16.0));
        for (double& m : means) m = uniform(-1.0, 1.0);
        PowerGLMM glmm;
        Set(glmm, {g, g, 1, IdentityValues(g), weights, means, {1}});
        // Each cell against the last, then rows mixed by unimodular steps.
        std::vector<std::vector<double>> rows(g - 1, std::vector<double>(g, 0.0));
        for (int i = 0; i < g - 1; ++i) {
            rows[i][i] = 1;
            rows[i][g - 1] = -1;
        }
        std::vector<std::wstring> first;
        std::vector<ReportTable> firstTables;
        for (int writing = 0; writing < 3; ++writing) {
            SCOPED_TRACE(writing);
            if (writing > 0)
                for (int step = 0; step < 3; ++step) {
                    const int i = pick(0, g - 2), j = (i + pick(1, g - 2)) % (g - 1);
                    const int f = pick(-2, 2) == 0 ? 1 : pick(-2, 2);
                    for (int k = 0; k < g; ++k) rows[i][k] += f * rows[j][k];
                }
            std::vector<double> c;
            for (const auto& row : rows) c.insert(c.end(), row.begin(), row.end());
            const auto cList = ListOf(Contrast(L"C", g - 1, g, c));
            const auto aList = ListOf(Contrast(L"A", 1, 1, {1}));
            const auto postHoc = BuildReport(glmm, cList, aList, PostHoc(40));
            const auto aPriori = BuildReport(glmm, cList, aList, kAPriori);
            ASSERT_EQ(postHoc.at(0).results.size(), 1u) << ReportOf(postHoc);
            const std::vector<std::wstring> texts = {postHoc[0].failure,
                                                     Text(postHoc[0].results[0], 1, L"λ"),
                                                     Text(postHoc[0].results[0], 1, L"Power"),
                                                     Text(aPriori.at(0).results.at(0), 1, L"N")};
            if (writing == 0) {
                first = texts;
                double total = 0.0, mean = 0.0, between = 0.0;
                for (double w : weights) total += w;
                for (int i = 0; i < g; ++i) mean += weights[i] / total * means[i];
                for (int i = 0; i < g; ++i)
                    between += weights[i] / total * (means[i] - mean) * (means[i] - mean);
                EXPECT_EQ(texts[1], Text3(40.0 * between));
            }
            EXPECT_EQ(texts, first);
            // Two responses, A = I: the univariate and multivariate tables
            // of every writing are those of the first.
            PowerGLMM two;
            std::vector<double> means2;
            for (double mean : means) means2.insert(means2.end(), {mean, mean * mean});
            Set(two, {g, g, 2, IdentityValues(g), weights, means2, {1, 0.3, 0.3, 1}});
            const auto both =
                BuildReport(two, cList, ListOf(Contrast(L"A", 2, 2, {1, 0, 0, 1})), PostHoc(40));
            ASSERT_EQ(both.at(0).results.size(), 2u) << ReportOf(both);
            if (writing == 0) firstTables = both[0].results;
            EXPECT_EQ(both[0].results, firstTables) << ReportOf(both);
        }
    }
}

// The multivariate statistics do not change with A's basis: A replaced by
// A T (T random and invertible, of condition below 100) leaves every
// multivariate cell as it was, over random models whose responses' units
// lie 1e6 apart (Σ = D R D, D with an element 1e6 or 1e-6) and whose A is
// typed in whole coefficients (near parallel in Σ's metric where they weigh
// the response of large variance) or written in those units (D^-1 times
// coefficients near 1), so that T mixes responses of units far apart; post
// hoc and a priori. No row is refused.
TEST(ExplorerRank, AReplacedByATLeavesEveryMultivariateCell) {
    std::mt19937 rng(20261215);
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int compared = 0;
    for (int design = 0; design < 40; ++design) {
        SCOPED_TRACE(design);
        const int p = 3, m = pick(2, 3);
        std::vector<double> units(p, 1.0);
        units[pick(0, p - 1)] = pick(0, 1) ? 1e6 : 1e-6;
        std::vector<double> means(3 * p), sigma(p * p);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < p; ++j) means[i * p + j] = uniform(-1.0, 1.0) * units[j];
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                sigma[i * p + j] = (i == j ? 1.0 : 0.3) * units[i] * units[j];
        PowerGLMM glmm;
        Set(glmm, {3, 3, p, IdentityValues(3), {1, 1, 1}, means, sigma});
        const auto cList = ListOf(Contrast(L"C", 2, 3, {1, -1, 0, 0, 1, -1}));
        // A's rows (response contrasts): whole coefficients as typed, so
        // that a response of large variance makes them near parallel in Σ's
        // metric; or in the responses' units.
        std::vector<double> a(m * p);
        const bool inUnits = design % 2 == 1;
        bool independent = false;
        while (!independent) {
            for (int r = 0; r < m; ++r)
                for (int j = 0; j < p; ++j)
                    a[r * p + j] = inUnits ? uniform(-1.0, 1.0) / units[j] : pick(-2, 2);
            independent =
                static_cast<int>(
                    glmm::IndependentLines(
                        Matrix(a.data(), blitz::shape(m, p), blitz::neverDeleteData), false)
                        .size()) == m;
        }
        const std::vector<double> at = LinesTimes(a, RandomInvertible(m, uniform), m, p);
        for (const ReportSettings& settings : {PostHoc(30), kAPriori}) {
            const auto typed = BuildReport(glmm, cList, ListOf(Contrast(L"A", m, p, a)), settings);
            const auto mixed = BuildReport(glmm, cList, ListOf(Contrast(L"A", m, p, at)), settings);
            ASSERT_EQ(typed.at(0).results.size(), 2u) << ReportOf(typed);
            ASSERT_EQ(mixed.at(0).results.size(), 2u) << ReportOf(mixed);
            const ReportTable& multi = typed[0].results[1];
            EXPECT_EQ(multi, mixed[0].results[1]) << ReportOf(typed) << ReportOf(mixed);
            for (std::size_t row = 1; row < multi.size(); ++row)
                EXPECT_NE(Text(multi, row, L"Power"), kNotComputed) << ReportOf(typed);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 80);
}

}  // namespace
