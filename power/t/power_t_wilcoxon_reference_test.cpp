// Every analysis type of the Wilcoxon tests by both methods against
// verification/wilcoxon/cases.tsv (R's noncentral t at fractional df, and
// the moments by numerical integration of the parent densities): each case
// runs through the input list, Calculate and the output list like the main
// window, and every output shown must carry the reference value to the
// seven digits it displays.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "analysis/calculation_test_support.h"
#include "power/t/power_t_wilcoxon.h"

namespace {

const char kTable[] = "verification/wilcoxon/cases.tsv";

// The option keys of a row set the test's options; the parent is shown by
// its option text.
template <class Test>
calc_test::Texts TakeOptions(Test& test, calc_test::Texts texts) {
    test.wilcoxon.method = std::stoi(texts.at("method"));
    test.wilcoxon.continuityCorrection = texts.at("cc") == "1";
    texts.erase("method");
    texts.erase("cc");
    // Moments typed by hand take the place of the parent.
    if (const auto manual = texts.find("manual"); manual != texts.end()) {
        test.wilcoxon.manualInput = manual->second == "1";
        texts.erase(manual);
        return texts;
    }
    static const char* const parents[] = {"Normal", "Laplace", "Logistic", "min ARE"};
    texts["parent"] = parents[std::stoi(texts.at("parent"))];
    return texts;
}

template <class Test>
void ExpectRows(int id, size_t minimum) {
    const std::vector<calc_test::ReferenceCase> cases = calc_test::ReadReferenceCases(kTable, id);
    ASSERT_GE(cases.size(), minimum) << kTable << " missing or short for " << id;
    std::set<std::pair<int, AnalysisType>> covered;
    for (const calc_test::ReferenceCase& c : cases) {
        Test test;
        const calc_test::Texts texts = TakeOptions(test, c.inputs);
        const auto run = calc_test::Calculate(test, c.type, texts);
        ASSERT_EQ(run->status, c.status) << c.line << "\n" << run->message;
        EXPECT_EQ(run->inputs.size(), texts.size()) << c.line;
        EXPECT_EQ(run->outputs.size(), c.outputs.size()) << c.line;
        for (const auto& [key, expected] : c.outputs)
            calc_test::ExpectOutput(run->outputs, run->LabelOf(key), expected, c.line);
        covered.insert({test.wilcoxon.method, c.type});
    }
    if (minimum > 5) {
        EXPECT_EQ(covered.size(), 10u) << id;
    }
}

TEST(WilcoxonReferenceCases, OneSample) {
    ExpectRows<PowerTWilcox1>(205, 10);
}

TEST(WilcoxonReferenceCases, MatchedPairs) {
    ExpectRows<PowerTWilcoxPair>(207, 3);
}

TEST(WilcoxonReferenceCases, TwoGroups) {
    ExpectRows<PowerTWilcox2>(206, 10);
}

// The searches and edges of the Lehmann method against
// verification/wilcoxon_searches/cases.tsv (mpmath, the moments by
// integration of the parent densities): a p1 with a relative SD other than
// 1 found by Sensitivity and read back by the other four types; p1 at the
// ends of its range by the normal parent, where the moments round to 1; and
// Sensitivity where the power rises and falls in the shift, answered with
// the smallest shift at the target or refused naming the largest power; A
// priori with moments typed by hand whose power rises and falls in N,
// answered with the smallest N at the target, or refused where the largest
// power misses it.
// Every Sensitivity answer typed back into Post hoc half a unit of its last
// digit either side brackets the power asked for.
// A refusal on the row of the power asked for that names the largest power
// of the row's "largest", rounded up: its "at most" holds, to the six
// digits shown.
void ExpectLargestNamed(const calc_test::Calculation& run, const calc_test::ReferenceCase& c) {
    const std::string head = "The power is at most ";
    const std::string tail =
        c.type == kAPriori
            ? " at every total sample size\nup to 2147483646: no sample size gives the power "
              "asked for."
            : " at every effect size on the side searched:\nno effect size gives the power asked "
              "for.";
    EXPECT_EQ(run.status, run.Row("power")) << c.line;
    ASSERT_EQ(run.message.rfind(head, 0), 0u) << c.line << "\n" << run.message;
    const size_t end = run.message.find(tail);
    ASSERT_NE(end, std::string::npos) << c.line << "\n" << run.message;
    double largest = NAN;
    for (const auto& [key, value] : c.outputs) {
        if (key == "largest") largest = value;
    }
    const double named = std::stod(run.message.substr(head.size(), end - head.size()));
    EXPECT_GE(named, largest) << c.line;
    EXPECT_LE(named, largest * (1.0 + 1e-5)) << c.line;
}

template <class Test>
void ExpectSearchRow(int id, const calc_test::ReferenceCase& c) {
    Test test;
    calc_test::Texts texts = TakeOptions(test, c.inputs);
    const auto run = calc_test::Calculate(test, c.type, texts);
    if (c.noSolution) {
        ExpectLargestNamed(*run, c);
        return;
    }
    ASSERT_EQ(run->status, c.status) << c.line << "\n" << run->message;
    for (const auto& [key, expected] : c.outputs)
        calc_test::ExpectOutput(run->outputs, run->LabelOf(key), expected, c.line);
    if (c.type != kSensitivity) return;
    // The answer as shown, half a unit either side, typed into Post hoc.
    const std::string key = test.wilcoxon.EffectIsP1() ? "mp1" : (id == 207 ? "dz" : "d");
    const double shown = std::stod(run->Text(key));
    const double target = std::stod(texts.at("power"));
    calc_test::Texts posthoc = texts;
    posthoc.erase("power");
    double powers[2];
    for (int side = 0; side < 2; ++side) {
        char typed[32];
        std::snprintf(typed, sizeof typed, "%.10g", shown + (side == 0 ? -0.5e-7 : 0.5e-7));
        posthoc[key] = typed;
        Test back;
        TakeOptions(back, c.inputs);
        const auto read = calc_test::Calculate(back, kPostHoc, posthoc);
        ASSERT_EQ(read->status, kCalculateDone) << c.line << "\n" << read->message;
        // The power itself: the output holds it rounded to its digits.
        powers[side] = back.power;
    }
    EXPECT_LE(powers[0], target) << c.line;
    EXPECT_GE(powers[1], target) << c.line;
}

template <class Test>
void ExpectSearchRows(int id, size_t minimum) {
    const char table[] = "verification/wilcoxon_searches/cases.tsv";
    const std::vector<calc_test::ReferenceCase> cases = calc_test::ReadReferenceCases(table, id);
    ASSERT_GE(cases.size(), minimum) << table << " missing or short for " << id;
    for (const calc_test::ReferenceCase& c : cases) {
        // No admitted input may end in an error of the numerical routines.
        try {
            ExpectSearchRow<Test>(id, c);
        } catch (const QuorixError& e) {
            ADD_FAILURE() << c.line << "\n" << e.what();
        }
    }
}

TEST(WilcoxonReferenceCases, SearchesAndEdgesOfTheLehmannMethod) {
    ExpectSearchRows<PowerTWilcox1>(205, 20);
    ExpectSearchRows<PowerTWilcox2>(206, 10);
    ExpectSearchRows<PowerTWilcoxPair>(207, 10);
}

// A priori with the moments typed by hand against
// verification/wilcoxon_typed_moments/cases.tsv (mpmath over every total
// from the least to 2147483646): where one tail runs against the moments
// the power peaks at a few observations and falls towards 0, and p2 = 1/2
// levels it off, so the answer is the smallest total at the target and a
// refusal names the largest power of any total, not that of the largest;
// two tails reach a target far beyond the totals looked at one by one.
template <class Test>
void ExpectTypedMomentRows(int id, size_t minimum) {
    const char table[] = "verification/wilcoxon_typed_moments/cases.tsv";
    const std::vector<calc_test::ReferenceCase> cases = calc_test::ReadReferenceCases(table, id);
    ASSERT_GE(cases.size(), minimum) << table << " missing or short for " << id;
    for (const calc_test::ReferenceCase& c : cases) {
        Test test;
        const calc_test::Texts texts = TakeOptions(test, c.inputs);
        const auto run = calc_test::Calculate(test, c.type, texts);
        if (c.noSolution) {
            ExpectLargestNamed(*run, c);
            continue;
        }
        ASSERT_EQ(run->status, c.status) << c.line << "\n" << run->message;
        for (const auto& [key, expected] : c.outputs)
            calc_test::ExpectOutput(run->outputs, run->LabelOf(key), expected, c.line);
    }
}

TEST(WilcoxonReferenceCases, APrioriWithTypedMomentsOverEveryTotal) {
    ExpectTypedMomentRows<PowerTWilcox1>(205, 5);
    ExpectTypedMomentRows<PowerTWilcox2>(206, 8);
    ExpectTypedMomentRows<PowerTWilcoxPair>(207, 3);
}

// Criterion and Compromise at alpha far below 1e-16 (verification/
// small_tails, mpmath): by the Lehmann method with a Laplace parent, two
// tails, dz 0.864, power 0.829 and N 526 need alpha 3.672643e-54 at z
// 15.49633; by the A.R.E. method with a logistic parent, one tail, dz 1.02,
// q 0.317 and N 1514, alpha 3.258345e-85 at t 20.70745. An alpha below
// 1e-7, the smallest any type takes, is refused; only the outputs a row
// lists are compared.
TEST(WilcoxonReferenceCases, SmallAlphaAndBeta) {
    const char table[] = "verification/small_tails/t_family_reference.tsv";
    const auto cases = calc_test::ReadReferenceCases(table, kWilcoxonMatchedPairsTestId);
    ASSERT_GE(cases.size(), 3u) << table << " missing or short";
    for (const calc_test::ReferenceCase& c : cases) {
        PowerTWilcoxPair test;
        const calc_test::Texts texts = TakeOptions(test, c.inputs);
        if (calc_test::SearchedAlphaBelowInputs(c)) {
            calc_test::ReferenceCase typed = c;
            typed.inputs = texts;
            calc_test::ExpectRefusedBelowSmallestAlpha(test, typed);
            continue;
        }
        const auto run = calc_test::Calculate(test, c.type, texts);
        ASSERT_EQ(run->status, c.status) << c.line << "\n" << run->message;
        for (const auto& [key, expected] : c.outputs)
            calc_test::ExpectOutput(run->outputs, run->LabelOf(key), expected, c.line);
    }
}

}  // namespace
