// Runs McNemar's exact Compromise, two tails, for each line of cases on
// standard input ("balancing N odds-ratio pd q", texts as typed) the way the
// main window does, and prints one line per case: the inputs, the status,
// the message and every output text. Not part of the build: to run it,
// append to power/exact/CMakeLists.txt (and do not commit the lines)
//
//     add_executable(mcnemar_grid /path/to/grid.cpp)
//     target_link_libraries(mcnemar_grid PRIVATE quorix_power_exact)
//
// then `mcnemar_grid < grid_cases.txt > grid_program.txt`; check_grid.py
// compares the lines with the exact steps.
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "power/exact/power_exact_mcnemar.h"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string balancing, n, odds, pd, q;
        in >> balancing >> n >> odds >> pd >> q;
        PowerExactMcNemar test;
        test.useApproximation = false;
        test.alphaBalancing = std::stoi(balancing);
        PropertyList inputs, outputs;
        test.BuildInputList(kCompromise, &inputs);
        const std::pair<const char*, std::string> texts[] = {{"Tail(s)", "Two"},
                                                             {"Odds ratio", odds},
                                                             {"$\\beta$/$\\alpha$ ratio", q},
                                                             {"Total sample size", n},
                                                             {"Prop discordant pairs", pd}};
        for (const auto& [label, text] : texts) inputs.Find(label)->SetText(text);
        std::string result;
        try {
            const CalculateStatus status = CalculateWithInputErrors(&test, kCompromise, &inputs);
            result = "status " + std::to_string(status) + " msg{" + test.GetMessage() + "}";
            test.BuildOutputList(kCompromise, &outputs);
            if (status < 0) test.GetOutputs(kCompromise, &outputs);
            for (Property* p : outputs) result += "\t" + p->name + "=" + p->text;
        } catch (const std::exception& e) {
            result = std::string("throw{") + e.what() + "}";
        }
        for (char& c : result)
            if (c == '\n') c = '~';
        std::printf("%s\t%s\n", line.c_str(), result.c_str());
        std::fflush(stdout);
    }
}
