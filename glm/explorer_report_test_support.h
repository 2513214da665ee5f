#pragma once

// Small builders and readers shared by the explorer report's tests: labelled
// matrices and contrasts from values, the cells of a report table by column
// name, a file's bytes, a model file calculated as a user does it, random
// rewritings of a contrast's lines.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "glm/explorer_model.h"
#include "glm/explorer_report.h"
#include "glm/model/power_glmm.h"

namespace report_test {

inline LabeledMatrix Labeled(int rows, int cols, std::vector<double> values,
                             const std::wstring& name = L"") {
    LabeledMatrix m;
    m.name = name;
    m.values.resize(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m.values(i, j) = values[i * cols + j];
    return m;
}

inline std::unique_ptr<PowerContrast> Contrast(const std::wstring& name, int rows, int cols,
                                               std::vector<double> values) {
    auto c = std::make_unique<PowerContrast>();
    c->matrix = Labeled(rows, cols, std::move(values), name);
    return c;
}

inline PowerContrastList ListOf(std::unique_ptr<PowerContrast> c) {
    PowerContrastList list;
    list.push_back(std::move(c));
    return list;
}

inline std::vector<double> IdentityValues(int n) {
    std::vector<double> v(n * n, 0.0);
    for (int i = 0; i < n; ++i) v[i * n + i] = 1.0;
    return v;
}

// A cell's text, or its value, by the column's header.
inline std::wstring Text(const ReportTable& table, std::size_t row, const std::wstring& column) {
    for (std::size_t c = 0; c < table[0].size(); ++c)
        if (table[0][c] == column) return table.at(row).at(c);
    ADD_FAILURE() << "no column";
    return L"";
}
inline double Cell(const ReportTable& table, int row, const std::wstring& column) {
    const std::wstring text = Text(table, row, column);
    return text.empty() ? NAN : std::stod(text);
}

// A file's bytes (a model file, a table of results).
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A reference value as the report writes it: three decimals, or from 1e6
// on ten significant digits.
inline std::wstring Text3(double x) {
    return std::fabs(x) < 1e6 ? FormatNumber(x, L"%.3lf") : ReportNumber(x);
}

// A matrix of a reference table's line: its rows and columns, then its
// values row by row.
inline Matrix MatrixFrom(std::istringstream& in) {
    int rows = 0, cols = 0;
    in >> rows >> cols;
    Matrix m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) in >> m(i, j);
    return m;
}

// A table of lines "case<TAB>key<TAB>value" ('#' opens a comment line), by
// case and key.
inline std::map<std::string, std::map<std::string, double>> ReadKeyedValues(
    const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    std::map<std::string, std::map<std::string, double>> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cells(line);
        std::string name, key, value;
        std::getline(cells, name, '\t');
        std::getline(cells, key, '\t');
        std::getline(cells, value, '\t');
        cases[name][key] = std::stod(value);
    }
    return cases;
}

// The blocks of a model file loaded and calculated as a user does it, at
// the given α (empty: the file's), N and analysis.
inline std::vector<ReportBlock> LoadedAndCalculated(const std::string& bytes, const wchar_t* n,
                                                    bool aPriori, const wchar_t* alpha = nullptr) {
    ExplorerModel model;
    EXPECT_FALSE(model.Load(bytes));
    if (alpha) model.settings.alpha = alpha;
    model.settings.totalN = n;
    model.settings.aPriori = aPriori;
    PowerGLMM glmm;
    std::vector<ReportBlock> blocks;
    EXPECT_FALSE(model.Calculate(glmm, blocks));
    return blocks;
}

// A random m × m matrix (m 2 or 3), row-major, entries from `uniform(-2,
// 2)`, whose determinant is at least 0.5 in size: a rewriting of m lines
// that keeps their span.
template <class Uniform>
std::vector<double> RandomInvertible(int m, Uniform& uniform) {
    std::vector<double> t(m * m);
    double det = 0.0;
    do {
        for (double& v : t) v = uniform(-2.0, 2.0);
        det = m == 2 ? t[0] * t[3] - t[1] * t[2]
                     : t[0] * (t[4] * t[8] - t[5] * t[7]) - t[1] * (t[3] * t[8] - t[5] * t[6]) +
                           t[2] * (t[3] * t[7] - t[4] * t[6]);
    } while (!(std::fabs(det) > 0.5));
    return t;
}

// The m lines of p coefficients in `a` rewritten by T: line r of the result
// is the sum over k of t(k, r) times line k.
inline std::vector<double> LinesTimes(const std::vector<double>& a, const std::vector<double>& t,
                                      int m, int p) {
    std::vector<double> at(m * p, 0.0);
    for (int r = 0; r < m; ++r)
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < p; ++j) at[r * p + j] += t[k * m + r] * a[k * p + j];
    return at;
}

// The rows of a tab-separated reference table under verification/, lines
// of '#' and blank ones skipped; a row of another width fails the test
// with its text and is left out.
inline std::vector<std::vector<std::string>> TabRows(const std::string& path, std::size_t width) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cells(line);
        std::vector<std::string> f;
        std::string cell;
        while (std::getline(cells, cell, '\t')) f.push_back(cell);
        if (f.size() != width) {
            ADD_FAILURE() << "bad line: " << line;
            continue;
        }
        rows.push_back(std::move(f));
    }
    return rows;
}

}  // namespace report_test
