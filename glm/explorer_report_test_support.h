#pragma once

// Small builders and readers shared by the explorer report's tests: labelled
// matrices and contrasts from values, the cells of a report table by column
// name, a file's bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "glm/explorer_report.h"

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

inline std::wstring Text3(double x) {
    return FormatNumber(x, L"%.3lf");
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

}  // namespace report_test
