// What the programs that compare two builds case by case share: inputs drawn
// from one seeded generator, and one printed line per case. A program
// includes this file by its place beside the program, so that the same
// program builds in either tree of a comparison.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <random>
#include <string>

#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"

namespace compare_support {

// Seeded by the program's main; every draw below comes from it, in order.
inline std::mt19937_64 rng;

inline double U(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}
inline double LogU(double a, double b) {
    return std::exp(U(std::log(a), std::log(b)));
}
inline int I(int a, int b) {
    return std::uniform_int_distribution<int>(a, b)(rng);
}
inline std::string F(double x, int digits = 4) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, x);
    return buf;
}

// The calculation of `type` from `inputs` as the main window runs it:
// " | status S msg{M}" and every output's "NAME=TEXT", or " | throw{W}".
inline std::string Outcome(PowerAnalysis& test, AnalysisType type, PropertyList* inputs) {
    PropertyList outputs;
    std::string result;
    try {
        const CalculateStatus status = CalculateWithInputErrors(&test, type, inputs);
        result = " | status " + std::to_string(status) + " msg{" + test.GetMessage() + "}";
        test.BuildOutputList(type, &outputs);
        if (status < 0) test.GetOutputs(type, &outputs);
        for (Property* p : outputs) result += " " + p->name + "=" + p->text;
    } catch (const std::exception& e) {
        result = std::string(" | throw{") + e.what() + "}";
    }
    return result;
}

// Prints a case as one line: a line break within a message becomes "~".
inline void PrintLine(std::string line) {
    for (char& c : line)
        if (c == '\n') c = '~';
    std::printf("%s\n", line.c_str());
}

// For timing, not comparing: with CASE_ID=K in the environment only case K
// is calculated (its inputs drawn as in a full run), so that it is the
// first calculation of its process.
inline bool CaseSkipped(long id) {
    const char* only = std::getenv("CASE_ID");
    return only && std::atol(only) != id;
}

inline double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Calculates a case and prints its line; with CASE_CPU in the environment
// the line starts with the CPU seconds of the calculation.
inline void PrintCase(const std::string& line, PowerAnalysis& test, AnalysisType type,
                      PropertyList* inputs) {
    const double start = CpuSeconds();
    const std::string outcome = Outcome(test, type, inputs);
    std::string cpu;
    if (std::getenv("CASE_CPU")) cpu = F(CpuSeconds() - start, 3) + " ";
    PrintLine(cpu + line + outcome);
}

}  // namespace compare_support
