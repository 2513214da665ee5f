// The explorer's report where one or two cells carry a weight far below the
// others' (1e-16 down to subnormal numbers): each row of a random model
// against its value in exact arithmetic, and one report for every writing
// of the hypothesis. Reference: verification/explorer_weights/
// (fractions, scipy), read from random_designs.tsv.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "glm/explorer_model.h"
#include "glm/explorer_report.h"
#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::Contrast;
using report_test::Labeled;
using report_test::ListOf;
using report_test::LoadedAndCalculated;
using report_test::ReadBytes;
using report_test::Text;
using report_test::Text3;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/explorer_weights/";

struct Case {
    std::string name, kind;
    int g = 0, q = 0, k = 0;
    std::vector<double> x, weights, means, c;
    double lambda = 0.0, power = 0.0;
    int n = 0;
};

// Read with strtod: stod refuses subnormal numbers (as out of range).
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(Number(item));
    return values;
}

std::vector<Case> ReadCases() {
    std::vector<Case> cases;
    for (const auto& f : report_test::TabRows(kFolder + "random_designs.tsv", 12)) {
        Case c;
        c.name = f[0];
        c.kind = f[1];
        c.g = std::stoi(f[2]);
        c.q = std::stoi(f[3]);
        c.k = std::stoi(f[4]);
        c.x = Numbers(f[5]);
        c.weights = Numbers(f[6]);
        c.means = Numbers(f[7]);
        c.c = Numbers(f[8]);
        c.lambda = Number(f[9]);
        c.power = Number(f[10]);
        c.n = std::stoi(f[11]);
        cases.push_back(c);
    }
    return cases;
}

void Set(PowerGLMM& glmm, const Case& c, int responses, const std::vector<double>& means,
         const std::vector<double>& sigma) {
    ASSERT_FALSE(SetModelMatrices(glmm, Labeled(c.g, c.q, c.x), Labeled(c.g, 1, c.weights),
                                  Labeled(c.q, responses, means),
                                  Labeled(responses, responses, sigma)));
}

// The rows of C written anew: unimodular integer steps (each row plus a
// whole multiple of another, exact), or a real T of moderate condition (I
// plus entries up to 0.3 in size, in 64ths, so that T C, of whole C, is
// exact): the rows that avoid a light cell together, with coefficients
// that are no whole numbers. A T whose products round writes another
// hypothesis: its rows together avoid a light cell only to rounding, and
// exact arithmetic of what they say gives another λ (339.802 of design_55
// becomes 337.124), which the report shows.
std::vector<double> Rewritten(const std::vector<double>& c, int k, int q, bool integer,
                              std::mt19937& rng) {
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<double> out = c;
    if (integer) {
        if (k == 1) {
            for (double& v : out) v *= -1.0;
            return out;
        }
        for (int step = 0; step < 3; ++step) {
            const int i = pick(0, k - 1), j = (i + pick(1, k - 1)) % k;
            const int f = pick(0, 1) == 0 ? pick(1, 2) : -pick(1, 2);
            for (int l = 0; l < q; ++l) out[i * q + l] += f * out[j * q + l];
        }
        return out;
    }
    std::vector<double> t(k * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            t[i * k + j] = (i == j ? 1.0 : 0.0) + std::round(uniform(-0.3, 0.3) * 64.0) / 64.0;
    for (int i = 0; i < k; ++i)
        for (int l = 0; l < q; ++l) {
            double sum = 0.0;
            for (int j = 0; j < k; ++j) sum += t[i * k + j] * c[j * q + l];
            out[i * q + l] = sum;
        }
    return out;
}

// The texts that say what a one-response report found: its failure, λ and
// Power of the F test (of the two-tailed t test for one row) post hoc, N a
// priori.
std::vector<std::wstring> Found(PowerGLMM& glmm, const Case& c, const std::vector<double>& rows) {
    const auto cList = ListOf(Contrast(L"C", c.k, c.q, rows));
    const auto aList = ListOf(Contrast(L"A", 1, 1, {1}));
    const auto postHoc = BuildReport(glmm, cList, aList, {0.05, 0.8, 40, false});
    const auto aPriori = BuildReport(glmm, cList, aList, {0.05, 0.8, 24, true});
    if (postHoc.at(0).results.empty() || aPriori.at(0).results.empty())
        return {postHoc[0].failure, aPriori.at(0).failure};
    const std::size_t row = c.k == 1 ? 2 : 1;
    return {postHoc[0].failure, Text(postHoc[0].results[0], row, L"λ"),
            Text(postHoc[0].results[0], row, L"Power"), Text(aPriori[0].results[0], row, L"N")};
}

// Every row of the table: λ, power and the a priori N as exact arithmetic
// gives them, whatever the weight of the light cells (down to 5e-324); and
// each of three further writings of C (two unimodular, one real) gives the
// same texts, and with two responses (A = I, Σ not spherical) the same
// univariate and multivariate tables, post hoc.
TEST(ExplorerWeights, ALightCellGivesTheExactReportForEveryWritingOfC) {
    const std::vector<Case> cases = ReadCases();
    ASSERT_EQ(cases.size(), 160u);
    std::mt19937 rng(20261216);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerGLMM glmm;
        Set(glmm, c, 1, c.means, {1});
        const std::vector<std::wstring> first = Found(glmm, c, c.c);
        const std::wstring n = c.n == 0 ? L"no sample size found" : std::to_wstring(c.n);
        EXPECT_EQ(first, (std::vector<std::wstring>{L"", Text3(c.lambda), Text3(c.power), n}));

        PowerGLMM two;
        std::vector<double> means2;
        for (double m : c.means) means2.insert(means2.end(), {m, 0.5 - m * m});
        Set(two, c, 2, means2, {1, 0.3, 0.3, 2});
        const auto aList = ListOf(Contrast(L"A", 2, 2, {1, 0, 0, 1}));
        const auto firstTwo =
            BuildReport(two, ListOf(Contrast(L"C", c.k, c.q, c.c)), aList, {0.05, 0.8, 40, false});
        ASSERT_EQ(firstTwo.at(0).results.size(), 2u) << ReportText(std::nullopt, firstTwo);
        for (int writing = 0; writing < 3; ++writing) {
            SCOPED_TRACE(writing);
            const std::vector<double> rows = Rewritten(c.c, c.k, c.q, writing < 2, rng);
            EXPECT_EQ(Found(glmm, c, rows), first);
            const auto report = BuildReport(two, ListOf(Contrast(L"C", c.k, c.q, rows)), aList,
                                            {0.05, 0.8, 40, false});
            ASSERT_EQ(report.at(0).results.size(), 2u) << ReportText(std::nullopt, report);
            EXPECT_EQ(report[0].results, firstTwo[0].results)
                << ReportText(std::nullopt, report) << ReportText(std::nullopt, firstTwo);
        }
    }
}

// The model files of light cells: every writing of one hypothesis, and
// contrasts that the heavy cells estimate beside ones only a light cell
// does (weights 1e-34 to 2e-200), against model_files.tsv: λ and Power
// post hoc (the F test; the two-tailed t test for one row), N a priori;
// and the univariate rows beside a weight of 1e-310, λ 60 at N 24 as at
// 1e-307. The light cell keeps its place down to the smallest subnormal
// weight (5e-324, whose share of a sum of 3 falls below the range of
// numbers): the rank of X, the error df and what it estimates stay.
TEST(ExplorerWeights, ModelFilesGiveTheirReferenceRows) {
    std::ifstream in(kFolder + "model_files.tsv");
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> reference;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cells(line);
        std::string file, contrast, key, value;
        std::getline(cells, file, '\t');
        std::getline(cells, contrast, '\t');
        std::getline(cells, key, '\t');
        std::getline(cells, value, '\t');
        reference[file][contrast][key] = value;
    }
    ASSERT_EQ(reference.size(), 16u);
    // "file@w": the file with w typed in place of its light cell's weight.
    auto calculate = [](const std::string& key, const wchar_t* n, bool aPriori) {
        const std::size_t at = key.find('@');
        std::string bytes = ReadBytes(kFolder + "models/" + key.substr(0, at) + ".gmm");
        if (at != std::string::npos) {
            const std::string typed = key.rfind("subnormal", 0) == 0 ? "1e-310" : "1e-40";
            bytes.replace(bytes.find(typed + ","), typed.size(), key.substr(at + 1));
        }
        return LoadedAndCalculated(bytes, n, aPriori);
    };
    const std::map<std::string, const wchar_t*> sizes = {
        {"weights-2e-100-writing-", L"38"},
        {"weight-2e-200-writing-", L"73"},
        {"interior-weight-1e-34-three-writings", L"60"},
        {"tiny-cell-completes-rank-1e-40", L"60"},
    };
    for (const auto& [file, contrasts] : reference) {
        if (file.rfind("subnormal-weight", 0) == 0) continue;
        SCOPED_TRACE(file);
        const wchar_t* n = nullptr;
        for (const auto& [prefix, size] : sizes)
            if (file.rfind(prefix, 0) == 0) n = size;
        ASSERT_NE(n, nullptr);
        const auto postHoc = calculate(file, n, false);
        const auto aPriori = calculate(file, n, true);
        ASSERT_EQ(postHoc.size(), contrasts.size());
        ASSERT_EQ(aPriori.size(), contrasts.size());
        for (std::size_t i = 0; i < postHoc.size(); ++i) {
            const std::string label = "C" + std::to_string(i + 1);
            SCOPED_TRACE(label);
            const auto& ref = contrasts.at(label);
            ASSERT_EQ(postHoc[i].results.size(), 1u) << postHoc[i].failure;
            ASSERT_EQ(aPriori[i].results.size(), 1u) << aPriori[i].failure;
            const ReportTable& t = postHoc[i].results[0];
            const std::size_t row = t.at(1).at(0) == L"F test" ? 1 : 2;
            EXPECT_EQ(Text(t, row, L"λ"), Text3(Number(ref.at("lambda"))));
            EXPECT_EQ(Text(t, row, L"Power"), Text3(Number(ref.at("power"))));
            const std::string size = ref.at("n");
            EXPECT_EQ(
                Text(aPriori[i].results[0], row, L"N"),
                size == "0" ? L"no sample size found" : std::wstring(size.begin(), size.end()));
        }
    }
    for (const char* key : {"subnormal-weight", "subnormal-weight@4.9406564584124654e-324"}) {
        SCOPED_TRACE(key);
        const auto subnormal = calculate(key, L"24", false);
        ASSERT_EQ(subnormal.size(), 1u);
        ASSERT_EQ(subnormal[0].results.size(), 2u) << subnormal[0].failure;
        const ReportTable& univariate = subnormal[0].results[0];
        ASSERT_EQ(univariate.at(1).at(0), L"Unc");
        EXPECT_EQ(Text(univariate, 1, L"λ"),
                  Text3(Number(reference.at(key).at("Contrast 1").at("Unc lambda"))));
        for (std::size_t row = 1; row < univariate.size(); ++row)
            EXPECT_EQ(Text(univariate, row, L"Power"), L"1.000") << univariate[row][0];
    }
}

// A null value Θ0 goes with the rows of C as they are combined: C B = Θ0
// written as T C B = T Θ0 is one hypothesis. Cells of weight 2, 1e-100, 2
// with means 0.3, 0.1, -0.2, and Θ0 0.1, 0.2 for the rows 1 -1 0 and
// 0 1 -1: only their sum 1 0 -1 avoids the light cell, with effect
// 0.5 - 0.3 = 0.2 and variance 1/0.5 + 1/0.5, so λ = N 0.04 / 4 = 0.5 at
// N 50 (to 1e-100), for the rows as typed and for 1 0 -1 / 0 1 -1 with
// Θ0 0.3, 0.2.
TEST(ExplorerWeights, ANullValueFollowsTheRowsCombined) {
    const struct {
        std::vector<double> c, theta0;
    } writings[] = {{{1, -1, 0, 0, 1, -1}, {0.1, 0.2}}, {{1, 0, -1, 0, 1, -1}, {0.3, 0.2}}};
    for (const auto& w : writings) {
        PowerGLMM glmm;
        glmm.SetDimensions(3, 3, 1);
        glmm.X = 0.0;
        for (int i = 0; i < 3; ++i) glmm.X(i, i) = 1.0;
        glmm.SetCellWeights({2, 1e-100, 2});
        const double means[] = {0.3, 0.1, -0.2};
        for (int i = 0; i < 3; ++i) glmm.B(i, 0) = means[i];
        glmm.Sigma(0, 0) = 1.0;
        glmm.C.resize(2, 3);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) glmm.C(i, j) = w.c[i * 3 + j];
        glmm.A.resize(1, 1);
        glmm.A(0, 0) = 1.0;
        glmm.Theta0.resize(2, 1);
        glmm.Theta0(0, 0) = w.theta0[0];
        glmm.Theta0(1, 0) = w.theta0[1];
        glmm.N = 50;
        ASSERT_TRUE(glmm.Compute()) << glmm.failure;
        ASSERT_TRUE(glmm.ContrastF());
        EXPECT_NEAR(glmm.lambda, 0.5, 1e-13);
    }
}

// A light cell elsewhere changes nothing of a contrast of heavy cells
// whose means lie a unit in the last place apart: the effect is the
// difference found (λ near 0, "too small", not "no effect") as beside a
// cell of weight 0.5, where the design is not graded.
TEST(ExplorerWeights, ADifferenceInTheLastPlaceStaysAnEffectBesideALightCell) {
    const auto cList = ListOf(Contrast(L"C", 1, 3, {1, 0, -1}));
    const auto aList = ListOf(Contrast(L"A", 1, 1, {1}));
    std::vector<std::vector<ReportBlock>> reports;
    for (double light : {0.5, 1e-30, 1e-300}) {
        PowerGLMM glmm;
        Case c;
        c.g = c.q = 3;
        c.x = report_test::IdentityValues(3);
        c.weights = {1, light, 1};
        Set(glmm, c, 1, {0.1, 0.5, std::nextafter(0.1, 1.0)}, {1});
        reports.push_back(BuildReport(glmm, cList, aList, {0.05, 0.8, 24, true}));
    }
    ASSERT_EQ(reports[0].at(0).notes.size(), 1u) << ReportText(std::nullopt, reports[0]);
    EXPECT_NE(reports[0][0].notes[0].find(L"the effect is too small"), std::wstring::npos);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].at(0).results, reports[0][0].results) << i;
        EXPECT_EQ(reports[i][0].notes, reports[0][0].notes) << i;
    }
}

}  // namespace
