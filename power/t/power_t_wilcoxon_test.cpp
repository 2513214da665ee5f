// The Wilcoxon tests: the parent codes and the conversions between a shift
// and its moments, the lists of each method, the input checks, and the
// options that change what the inputs mean. The numbers of every analysis
// type are checked against the reference table in
// power_t_wilcoxon_reference_test.cpp.

#include "power/t/power_t_wilcoxon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "analysis/largest_power.h"
#include "analysis/plot_data.h"
#include "power/t/wilcoxon_moments.h"

namespace {

using calc_test::Calculate;
using calc_test::Texts;
using calc_test::With;

// Parent codes as the moment functions take them, passed straight in the tests below;
// WilcoxParentCode maps a method and an option index to such a code, and WilcoxParentIndex maps it
// back.
enum { kLaplace = 2, kNormal = 3, kLogistic = 4 };

// Standard normal distribution function written through erfc, which keeps its digits in the lower
// tail where 1 minus the upper tail would lose them; Phi(0) = 0.5 and Phi(1) is about 0.8413.
double Phi(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// The option index and the parent code must map both ways for each method, with the fourth option
// (index 3) taken only by method 1.
TEST(WilcoxonMoments, ParentCodesAndOptions) {
    // Only the A.R.E. method knows the minimal efficiency.
    EXPECT_EQ(WilcoxParentCode(1, 3), 5);
    // Under method 2 the index 3 has no parent, so the code comes back as 0.
    EXPECT_EQ(WilcoxParentCode(2, 3), 0);
    EXPECT_EQ(WilcoxParentIndex(1, 5), 3);
    // Code 5 read under method 3 falls back to index 0, the first option, rather than to the index
    // 3 method 1 gives it.
    EXPECT_EQ(WilcoxParentIndex(3, 5), 0);
    for (int option = 0; option < 3; ++option) {
        // Each of the three parents shared by the methods must come back to the option it came
        // from.
        EXPECT_EQ(WilcoxParentIndex(2, WilcoxParentCode(2, option)), option);
    }
}

// For each parent and for one and two samples, a shift turned into p1 and back must give the shift
// again, and any positive shift must give p1 above 1/2.
TEST(WilcoxonMoments, ShiftsAndP1RoundTrip) {
    for (int samples : {1, 2}) {
        for (int code : {kLaplace, kNormal, kLogistic}) {
            SCOPED_TRACE(std::to_string(samples) + " sample(s), parent " + std::to_string(code));
            // No shift must give exactly 1/2, compared bit for bit; the inverse is only checked to
            // 1e-8.
            EXPECT_EQ(WilcoxP1FromDelta(0.0, samples, code), 0.5);
            EXPECT_NEAR(wilcox_p1_to_delta(0.5, samples, code), 0.0, 1e-8);
            for (double delta : {0.01, 0.3, 1.0, 2.5}) {
                const double p1 = WilcoxP1FromDelta(delta, samples, code);
                EXPECT_GT(p1, 0.5);
                // The tolerance grows with the shift: at delta 2.5 it is 1e-7 times 3.5, so
                // 3.5e-7.
                EXPECT_NEAR(wilcox_p1_to_delta(p1, samples, code), delta, 1e-7 * (1.0 + delta));
            }
        }
    }
    // With a normal parent p1 is Phi of the shift for one sample and Phi of the shift over root 2
    // for two; delta 1 gives about 0.8413 and 0.7602.
    EXPECT_DOUBLE_EQ(WilcoxP1FromDelta(1.0, 1, kNormal), Phi(1.0));
    EXPECT_DOUBLE_EQ(WilcoxP1FromDelta(1.0, 2, kNormal), Phi(1.0 / std::sqrt(2.0)));
    // With 3 as its second argument the effect passes through unchanged, compared exactly.
    EXPECT_EQ(WilcoxEffectToDelta(0.7, 3, 1, kNormal), 0.7);
}

// The logistic probabilities at small shifts, where their closed forms
// lose digits; reference values from mpmath at 40 digits.
TEST(WilcoxonMoments, LogisticProbabilitiesKeepTheirDigitsNearZero) {
    // One row per shift v: the reference pair-sum probability and the two-group triple
    // probability, both for the logistic parent.
    struct Row {
        double v, pair, triple;
    };
    // Pairs of rows sit just either side of 0.05 and 0.25, and the smallest shift is 1e-4, where
    // the closed forms lose the most digits.
    const Row rows[] = {
        {1e-4, 0.50001666666666111111, 0.33335000016666111101},
        {0.01, 0.50166666111113095231, 0.33500166110121036369},
        {0.049, 0.50816601311715330224, 0.34153935739874542902},
        {0.051, 0.5084992631184514563, 0.34187593974109041803},
        {0.24, 0.53992335768578393191, 0.37421340841726783232},
        {0.26, 0.54323592410040299531, 0.37769140487085734662},
        {0.5, 0.58264503802041640171, 0.42008375015983398942},
        {3.0, 0.88697267998507666223, 0.8144967661519653117},
    };
    // Absolute tolerances of 1e-14 and 1e-13 against values near 0.5 and 0.33 ask for nearly every
    // digit a double holds.
    for (const Row& r : rows) {
        EXPECT_NEAR(WilcoxPairSumProbability(r.v, kLogistic), r.pair, 1e-14) << r.v;
        // The two-group triple probability takes the shift as it is.
        EXPECT_NEAR(WilcoxTripleProbability(r.v, 2, kLogistic), r.triple, 1e-13) << r.v;
    }
    // With no shift the triple probability must be 1/3, exactly for the logistic parent and within
    // 1e-7 for the normal one.
    EXPECT_EQ(WilcoxTripleProbability(0.0, 1, kLogistic), 1.0 / 3.0);
    EXPECT_NEAR(WilcoxTripleProbability(0.0, 1, kNormal), 1.0 / 3.0, 1e-7);
}

// Where p1, p2, p3 near 1 the spread under H1 lives on their complements,
// each from its own tail (verification/wilcoxon_searches/complements.tsv,
// mpmath integrals of the parent densities with no difference of numbers
// near 1). Closed forms to a few units of their exponentials; the normal
// orthant probability by quadrature to 1e-11 of itself.
TEST(WilcoxonMoments, ComplementsOfTheMomentsKeepTheirDigits) {
    // One row per number of samples, parent code and shift, with the reference complements q1, q2
    // and r.
    struct Row {
        int samples, code;
        double shift, q1, q2, r;
    };
    const Row rows[] = {
        {1, kLaplace, 3.0, 0.0071847980452195421, 0.00054126409604738117, 8.6031985236340031e-5},
        {2, kLaplace, 3.0, 0.02242605630291131, 0.038881988009123198, 0.0059701245966994216},
        {1, kLaplace, 6.0, 0.00010324264590118111, 2.0220806176361728e-7, 1.7765073069640824e-8},
        {2, kLaplace, 6.0, 0.00054126409604738117, 0.00099649620685842231, 8.6031985236340031e-5},
        {1, kNormal, 3.0, 0.0013498980316300945, 1.1045248499292721e-5, 1.163320937779937e-7},
        {2, kNormal, 3.0, 0.016947426762344636, 0.03120452203817097, 0.0026903314865183026},
        {1, kNormal, 6.0, 9.8658764503769814e-10, 1.0759868356249457e-17, 7.7269677539378535e-24},
        {2, kNormal, 6.0, 1.1045248499292721e-5, 2.1974164904807448e-5, 1.163320937779937e-7},
        {1, kLogistic, 3.0, 0.0043147230008364088, 0.00018559174027547926, 1.8771915544027897e-5},
        {2, kLogistic, 3.0, 0.01943328437886322, 0.034683446204884453, 0.0041831225528419864},
        {1, kLogistic, 6.0, 1.8778180689650743e-5, 7.3226396500676337e-9, 3.5263330847292002e-10},
        {2, kLogistic, 6.0, 0.00018559174027547926, 0.00035241156500693062, 1.8771915544027897e-5},
    };
    // Each complement is compared as a ratio to its reference, because the values run down to
    // about 7.7e-24, where an absolute tolerance would pass anything.
    for (const Row& row : rows) {
        double q1 = 0.0, q2 = 0.0, r = 0.0;
        // The three results come back through pointers; starting them at 0 means a result left
        // unwritten gives a ratio of 0 and fails.
        WilcoxMomentComplementsOfShift(row.shift, row.samples, row.code, &q1, &q2, &r);
        // The normal parent's r comes from quadrature and is held only to 1e-11 of itself; the
        // closed forms must hold 1e-13.
        const double rTolerance = row.code == kNormal ? 1e-11 : 1e-13;
        EXPECT_NEAR(q1 / row.q1, 1.0, 1e-13) << row.samples << " " << row.code << " " << row.shift;
        EXPECT_NEAR(q2 / row.q2, 1.0, 1e-12) << row.samples << " " << row.code << " " << row.shift;
        EXPECT_NEAR(r / row.r, 1.0, rTolerance)
            << row.samples << " " << row.code << " " << row.shift;
    }
}

// The same alpha and size with and without the correction must give the same null moments and
// bounds one unit further apart.
TEST(WilcoxonMoments, ContinuityCorrectionWidensTheNullRegionByOne) {
    double lower, upper, mean, var, lowerCC, upperCC;
    // The second call overwrites mean and var, so the moment checks below read the corrected
    // call's values.
    WilcoxSignedRankNullMoments(0.025, 30.0, &lower, &upper, &mean, &var, false);
    WilcoxSignedRankNullMoments(0.025, 30.0, &lowerCC, &upperCC, &mean, &var, true);
    // For n = 30 the signed-rank null mean is n(n+1)/4 = 232.5 and the variance n(n+1)(2n+1)/24 =
    // 2363.75, both compared exactly.
    EXPECT_EQ(mean, 30.0 * 31.0 / 4.0);
    EXPECT_EQ(var, 30.0 * 31.0 * 61.0 / 24.0);
    EXPECT_NEAR((upperCC - lowerCC) - (upper - lower), 1.0, 1e-12);
}

// Base Post hoc inputs for one sample; With replaces or adds single keys for each case.
const Texts kPostHocTexts = {{"tails", "Two"}, {"d", "0.5"}, {"alpha", "0.05"}, {"n", "30"}};

// No shift, no power beyond alpha, by every parent and method; the largest
// shift, where the moments leave the statistic no spread, full power.
TEST(Wilcoxon, NoShiftGivesAlphaTheLargestFullPower) {
    // Method 3 at a shift of 20, the end of the range d admits (one sample at +20, two groups at
    // -20), must show power 1 to all seven digits shown.
    for (const char* parent : {"Normal", "Laplace", "Logistic"}) {
        PowerTWilcox1 one;
        one.wilcoxon.method = 3;
        const auto a =
            Calculate(one, kPostHoc, With(kPostHocTexts, {{"d", "20"}, {"parent", parent}}));
        EXPECT_EQ(a->Text("power"), "1.0000000") << parent << a->message;
        PowerTWilcox2 two;
        two.wilcoxon.method = 3;
        const auto b = Calculate(two, kPostHoc,
                                 {{"tails", "Two"},
                                  {"d", "-20"},
                                  {"alpha", "0.05"},
                                  {"n1", "30"},
                                  {"n2", "30"},
                                  {"parent", parent}});
        EXPECT_EQ(b->Text("power"), "1.0000000") << parent << b->message;
    }
    // Method 2 takes p1 rather than d, so only methods 1 and 3 are run at d = 0, where the power
    // must equal alpha to 1e-12 for either tails and with uneven groups of 20 and 35.
    for (int method : {1, 3}) {
        for (const char* parent : {"Normal", "Laplace", "Logistic"}) {
            for (const char* tails : {"One", "Two"}) {
                PowerTWilcox1 one;
                one.wilcoxon.method = method;
                const auto a = Calculate(
                    one, kPostHoc,
                    With(kPostHocTexts, {{"d", "0"}, {"parent", parent}, {"tails", tails}}));
                EXPECT_NEAR(a->Value("power"), 0.05, 1e-12) << method << parent << tails;
                PowerTWilcox2 two;
                two.wilcoxon.method = method;
                const auto b = Calculate(two, kPostHoc,
                                         {{"tails", tails},
                                          {"d", "0"},
                                          {"alpha", "0.05"},
                                          {"n1", "20"},
                                          {"n2", "35"},
                                          {"parent", parent}});
                EXPECT_NEAR(b->Value("power"), 0.05, 1e-12) << method << parent << tails;
            }
        }
    }
}

// Each parent's efficiency multiplies the sample size of the t test; one
// entered by hand belongs to the test that took it.
TEST(Wilcoxon, EfficiencyOfEachParent) {
    // Efficiency f per parent: 3/pi (about 0.955) for normal, 1.5 for Laplace, pi squared over 9
    // (about 1.097) for logistic, and 0.864 for min ARE.
    const std::pair<const char*, double> parents[] = {{"Normal", 3.0 / M_PI},
                                                      {"Laplace", 1.5},
                                                      {"Logistic", M_PI * M_PI / 9.0},
                                                      {"min ARE", 0.864}};
    for (const auto& [parent, f] : parents) {
        PowerTWilcox1 one;
        const auto a = Calculate(one, kPostHoc, With(kPostHocTexts, {{"parent", parent}}));
        // The df is f times N less 1 for one sample and f times N less 2 for two groups; for the
        // logistic parent with 30 and 30 that is about 1.097 times 60 less 2, about 63.80.
        EXPECT_NEAR(a->Value("df"), f * 30.0 - 1.0, 1e-6) << parent;
        PowerTWilcox2 two;
        const auto b = Calculate(two, kPostHoc,
                                 {{"tails", "Two"},
                                  {"d", "0.5"},
                                  {"alpha", "0.05"},
                                  {"n1", "30"},
                                  {"n2", "30"},
                                  {"parent", parent}});
        EXPECT_NEAR(b->Value("df"), f * 60.0 - 2.0, 1e-6) << parent;
    }
    // Two objects, so each efficiency typed by hand stays with its own test; 2, above every
    // parent's value, is admitted.
    PowerTWilcox1 first, second;
    first.wilcoxon.manualInput = second.wilcoxon.manualInput = true;
    const auto a =
        Calculate(first, kPostHoc,
                  {{"tails", "Two"}, {"d", "0.5"}, {"alpha", "0.05"}, {"n", "30"}, {"are", "0.9"}});
    const auto b =
        Calculate(second, kPostHoc,
                  {{"tails", "Two"}, {"d", "0.5"}, {"alpha", "0.05"}, {"n", "30"}, {"are", "2"}});
    ASSERT_EQ(a->status, kCalculateDone) << a->message;
    EXPECT_NEAR(a->Value("df"), 0.9 * 30.0 - 1.0, 1e-6);
    EXPECT_NEAR(b->Value("df"), 2.0 * 30.0 - 1.0, 1e-6);
    // Calling ComputePower on the same object after Calculate reproduces the power shown, so the
    // typed efficiency is still on it.
    EXPECT_NEAR(first.ComputePower(0.5, 0.05, 30.0), a->Value("power"), 1e-7);
}

// Expected input and output keys per method, typed-moments flag and z plot flag, checked for Post
// hoc.
TEST(Wilcoxon, ListsOfEachMethod) {
    struct Layout {
        int method;
        bool manual;
        bool z;
        std::vector<std::string> inputs, outputs;
    };
    using calc_test::Joined;
    // In these rows a true z flag goes with a single crit output and a false one with tlow and
    // tup; method 2 with moments typed by hand takes mp3, mp2 and mp1 in place of parent, rsd and
    // the shown moments.
    const Layout layouts[] = {
        {1, false, true, {"tails", "parent", "d", "alpha", "n"}, {"ncp", "crit", "df", "power"}},
        {1, true, true, {"tails", "are", "d", "alpha", "n"}, {"ncp", "crit", "df", "power"}},
        {2,
         false,
         true,
         {"tails", "parent", "rsd", "mp1", "alpha", "n"},
         {"crit", "power", "d", "mp2", "mp3"}},
        {2, true, false, {"tails", "mp3", "mp2", "mp1", "alpha", "n"}, {"tlow", "tup", "power"}},
        {3,
         false,
         false,
         {"tails", "parent", "d", "alpha", "n"},
         {"tlow", "tup", "power", "mp1", "mp2", "mp3"}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.method);
        PowerTWilcox1 test;
        test.wilcoxon.method = l.method;
        test.wilcoxon.manualInput = l.manual;
        test.wilcoxon.zDistributionPlot = l.z;
        calc_test::ExpectListKeys(test, kPostHoc, l.inputs, l.outputs);
    }
    // A new test defaults to the A.R.E. method, whose parent list has four options including min
    // ARE.
    PowerTWilcox1 test;
    PropertyList inputs;
    test.BuildInputList(kPostHoc, &inputs);
    EXPECT_EQ(static_cast<PropertySelection*>(inputs.Find("Parent distribution"))->options.size(),
              4u);
    EXPECT_EQ(test.GetMethodText(), "A.R.E. method");
    // Method 3 offers three parents, names the continuity correction in its method text and names
    // its statistic z.
    test.wilcoxon.method = 3;
    test.wilcoxon.continuityCorrection = true;
    EXPECT_EQ(test.GetMethodText(), "Lehmann 3 moments method, continuity correction");
    EXPECT_EQ(test.GetStatisticName(), "z");
    test.BuildInputList(kPostHoc, &inputs);
    EXPECT_EQ(static_cast<PropertySelection*>(inputs.Find("Parent distribution"))->options.size(),
              3u);
}

TEST(Wilcoxon, RejectedInputsNameTheirRowAndReason) {
    // One refused input: method, typed-moments flag, analysis type, inputs, the key whose row
    // label the refusal must name, and the exact message.
    struct Rejection {
        int method;
        bool manual;
        AnalysisType type;
        Texts texts;
        std::string row;
        std::string message;
    };
    // Valid typed moments and a valid p1 design; each rejection breaks one value.
    const Texts moments = {{"tails", "Two"}, {"mp1", "0.7"}, {"alpha", "0.05"},
                           {"n", "30"},      {"mp2", "0.8"}, {"mp3", "0.7"}};
    const Texts byP1 = {
        {"tails", "Two"}, {"mp1", "0.7"}, {"alpha", "0.05"}, {"n", "30"}, {"rsd", "1"}};
    // 0.8639 lies just under 0.864, which is admitted below; p2 = 0 and p3 = 2 together are
    // refused on p2, so p2 is checked before p3; 0.500009 lies 0.000009 from 1/2, under the
    // 0.00001 an a priori analysis needs.
    const Rejection rejections[] = {
        {1, true, kPostHoc, With(kPostHocTexts, {{"are", "0.8639"}}), "are",
         "The minimal A.R.E. of the Wilcoxon test versus the t test is 0.864."},
        {2, true, kPostHoc, With(moments, {{"mp2", "0"}, {"mp3", "2"}}), "mp2",
         "Moment p2 is outside the admissible range (1e-06, 1-1e-06)."},
        {2, true, kPostHoc, With(moments, {{"mp3", "1"}}), "mp3",
         "Moment p3 is outside the admissible range (1e-06, 1-1e-06)."},
        {2, false, kPostHoc, With(byP1, {{"rsd", "0"}}), "rsd",
         "The relative standard deviation must be greater than 1e-6"},
        {2,
         true,
         kSensitivity,
         {{"tails", "Two"},
          {"alpha", "0.05"},
          {"power", "0.9"},
          {"n", "30"},
          {"mp2", "0.8"},
          {"mp3", "0.7"}},
         "tails",
         "A sensitivity analysis is not possible if moments are specified manually"},
        {2,
         false,
         kAPriori,
         {{"tails", "Two"}, {"mp1", "0.500009"}, {"alpha", "0.05"}, {"power", "0.9"}, {"rsd", "1"}},
         "mp1",
         "In an a priori analysis, the absolute difference of p1\nfrom p = 1/2 must be greater "
         "than 0.00001."},
        {2, false, kPostHoc, With(byP1, {{"mp1", "1"}}), "mp1",
         "Effect size p1 is outside the admissible range (1e-06, 0.999999)."},
        {3, false, kPostHoc, With(kPostHocTexts, {{"d", "21"}}), "d",
         "Effect size d is outside the admissible range (-20, 20)."},
        {1, false, kPostHoc, With(kPostHocTexts, {{"n", "2"}}), "n",
         "Total sample size is outside the admissible range (3, 2147483646)"},
    };
    // A fresh one-sample test per case, so no option or result carries from one rejection to the
    // next.
    for (const Rejection& r : rejections) {
        PowerTWilcox1 test;
        test.wilcoxon.method = r.method;
        test.wilcoxon.manualInput = r.manual;
        calc_test::ExpectRefused(*Calculate(test, r.type, r.texts), calc_test::Label(test, r.row),
                                 r.message, calc_test::Describe(r.type, r.texts));
    }
    // The smallest manual efficiency is admitted.
    PowerTWilcox1 test;
    // The efficiency at exactly the minimum, 0.864, must be accepted.
    test.wilcoxon.manualInput = true;
    EXPECT_EQ(Calculate(test, kPostHoc, With(kPostHocTexts, {{"are", "0.864"}}))->status,
              kCalculateDone);
}

// With p1 as the effect: a p1 below 1/2 is its mirror image, and a
// Sensitivity analysis answers a p1; the method is back whatever the
// search did.
TEST(Wilcoxon, P1AsTheEffect) {
    // Two groups with relative SD 1.5; p1 0.3 is run against its mirror 0.7, so power and d must
    // show the same text.
    const Texts byP1 = {{"tails", "Two"}, {"mp1", "0.3"}, {"alpha", "0.05"},
                        {"n1", "30"},     {"n2", "40"},   {"rsd", "1.5"}};
    PowerTWilcox2 low, high;
    low.wilcoxon.method = high.wilcoxon.method = 2;
    const auto a = Calculate(low, kPostHoc, byP1);
    const auto b = Calculate(high, kPostHoc, With(byP1, {{"mp1", "0.7"}}));
    ASSERT_EQ(a->status, kCalculateDone) << a->message;
    EXPECT_EQ(a->Text("power"), b->Text("power"));
    EXPECT_EQ(a->Text("d"), b->Text("d"));
    // The p1 typed stays the effect: the X-Y plot's heading reads it.
    EXPECT_EQ(low.effectSize, 0.3);

    PowerTWilcox2 test;
    test.wilcoxon.method = 2;
    // Sensitivity under method 2 without typed moments answers both a p1 (mp1) and a shift (d).
    const auto run = Calculate(test, kSensitivity,
                               {{"tails", "Two"},
                                {"alpha", "0.05"},
                                {"power", "0.8"},
                                {"n1", "30"},
                                {"n2", "40"},
                                {"rsd", "1.5"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_EQ(test.wilcoxon.method, 2);
    // The shift shown is in units of the parent's standard deviation, the
    // p1's shift divided by the relative SD once, as Post hoc reads it.
    EXPECT_NEAR(run->Value("mp1"), Phi(1.5 * run->Value("d") / std::sqrt(2.0)), 1e-7);
    EXPECT_NEAR(test.wilcoxon.momentP1, Phi(run->Value("d") / std::sqrt(2.0)), 1e-7);

    // A target no shift reaches: refused on the power (the largest power it
    // names is checked against the reference table), and the method the
    // search switched is back.
    PowerTWilcox1 failing;
    // Alpha 1e-7 is the smallest admitted and N is 3, so no shift reaches power 0.9999999; the
    // refusal falls on the power row and the method stays 2.
    failing.wilcoxon.method = 2;
    const auto refused = Calculate(
        failing, kSensitivity,
        {{"tails", "Two"}, {"alpha", "1e-7"}, {"power", "0.9999999"}, {"n", "3"}, {"rsd", "1"}});
    EXPECT_EQ(refused->status, refused->Row("power"));
    EXPECT_EQ(refused->message.rfind("The power is at most ", 0), 0u) << refused->message;
    EXPECT_EQ(failing.wilcoxon.method, 2);
}

// Sensitivity with p1 as the effect answers only a p1 the input takes: the
// search on the shift ends at the shift of p1 = 0.999999. These designs
// answered 0.9999995 and 1.0000000, which Post hoc refuses; the power at p1
// 0.999999 misses their targets, and the refusal names it as Post hoc gives
// it there, rounded up. A target below it is answered within the range.
TEST(Wilcoxon, SensitivityKeepsP1WithinItsRange) {
    // A design per number of samples, with a target above the largest power that must be refused
    // and one below it that must be answered.
    struct Case {
        int samples;
        Texts texts;  // Sensitivity's inputs but the power
        const char* refused;
        const char* reached;
    };
    const Case cases[] = {
        {1,
         {{"tails", "One"},
          {"alpha", "2.35e-06"},
          {"n", "28"},
          {"parent", "Normal"},
          {"rsd", "2.33"}},
         "0.6695644",
         "0.5"},
        {2,
         {{"tails", "Two"},
          {"alpha", "4.56e-05"},
          {"n1", "103"},
          {"n2", "6"},
          {"parent", "Laplace"},
          {"rsd", "2.23"}},
         "0.7836238",
         "0.3"},
    };
    // Builds a fresh method-2 test for one or two samples, so each Calculate below starts from no
    // earlier state.
    auto make = [](int samples) -> std::unique_ptr<PowerAnalysis> {
        if (samples == 1) {
            auto test = std::make_unique<PowerTWilcox1>();
            test->wilcoxon.method = 2;
            return test;
        }
        auto test = std::make_unique<PowerTWilcox2>();
        test->wilcoxon.method = 2;
        return test;
    };
    for (const Case& c : cases) {
        const std::string context = calc_test::Describe(kSensitivity, c.texts);
        auto end = make(c.samples);
        // Post hoc at p1 = 0.999999, the top of its range, must succeed; its power is the largest
        // the refusal has to name through PowerAtMostText.
        ASSERT_EQ(Calculate(*end, kPostHoc, With(c.texts, {{"mp1", "0.999999"}}))->status,
                  kCalculateDone);
        auto test = make(c.samples);
        const auto refused = Calculate(*test, kSensitivity, With(c.texts, {{"power", c.refused}}));
        calc_test::ExpectRefused(*refused, calc_test::label::kPower,
                                 "The power is at most " + PowerAtMostText(end->power) +
                                     " at every effect size on the side searched:\nno effect "
                                     "size gives the power asked for.",
                                 context);

        auto reaching = make(c.samples);
        const auto answered =
            Calculate(*reaching, kSensitivity, With(c.texts, {{"power", c.reached}}));
        ASSERT_EQ(answered->status, kCalculateDone) << context << answered->message;
        // The p1 answered, as shown, typed back into Post hoc must be accepted, so the search kept
        // it inside p1's range.
        const std::string shown = answered->Text("mp1");
        auto judge = make(c.samples);
        EXPECT_EQ(Calculate(*judge, kPostHoc, With(c.texts, {{"mp1", shown}}))->status,
                  kCalculateDone)
            << context << " answered p1 " << shown;
    }
}

// The normal approximation is drawn as normal densities, standardised or
// on the scale of T, and the test keeps its own t distribution.
TEST(Wilcoxon, NormalApproximationIsDrawnOnNormalDensities) {
    // Once standardised (z) and once on the scale of T; each run uses its own object.
    for (bool z : {true, false}) {
        PowerTWilcox2 test;
        test.wilcoxon.method = 3;
        test.wilcoxon.zDistributionPlot = z;
        const auto run = Calculate(test, kPostHoc,
                                   {{"tails", "Two"},
                                    {"d", "0.5"},
                                    {"alpha", "0.05"},
                                    {"n1", "50"},
                                    {"n2", "50"},
                                    {"parent", "Normal"}});
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        // Drawing must leave the test's own distribution pointer in place.
        Distribution* own = test.distribution;
        PlotData plot;
        test.MakeDistributionPlot(&plot);
        EXPECT_EQ(test.distribution, own);
        EXPECT_EQ(plot.statisticName, z ? "z" : "T");
        const WilcoxonOptions& w = test.wilcoxon;
        // In z units the null curve is standard normal and the alternative has mean (altMean -
        // nullMean)/sd0 and SD sd1/sd0; on the T scale both use the raw moments.
        const double sd0 = std::sqrt(w.nullVariance), sd1 = std::sqrt(w.altVariance);
        const double m0 = z ? 0.0 : w.nullMean, s0 = z ? 1.0 : sd0;
        const double m1 = z ? (w.altMean - w.nullMean) / sd0 : w.altMean;
        const double s1 = z ? sd1 / sd0 : sd1;
        // Every 50th of the 201 points, 0 to 200, must lie on the normal density to 1e-12.
        ASSERT_EQ(plot.centralCurve.size(), 201u);
        for (int i = 0; i <= 200; i += 50) {
            const double x = plot.centralCurve[i].x;
            const double u0 = (x - m0) / s0, u1 = (x - m1) / s1;
            EXPECT_NEAR(plot.centralCurve[i].y, std::exp(-u0 * u0 / 2) / (s0 * std::sqrt(2 * M_PI)),
                        1e-12);
            EXPECT_NEAR(plot.noncentralCurve[i].y,
                        std::exp(-u1 * u1 / 2) / (s1 * std::sqrt(2 * M_PI)), 1e-12);
        }
        if (z) {
            // Two tails at alpha 0.05 put the z critical value at the upper 2.5% normal quantile,
            // about 1.95996; on the T scale the critical value is the stored upper bound.
            EXPECT_NEAR(plot.criticalValue, 1.959963984540054, 1e-9);
        } else {
            EXPECT_NEAR(plot.criticalValue, w.upperCriticalT, 1e-9);
        }
    }
}

// The matched pairs compute what one sample computes, under other labels.
TEST(Wilcoxon, MatchedPairsComputeLikeOneSample) {
    // One sample with d and matched pairs with dz at the same values must show the same power text
    // under methods 1 and 3.
    for (int method : {1, 3}) {
        PowerTWilcox1 one;
        PowerTWilcoxPair pairs;
        one.wilcoxon.method = pairs.wilcoxon.method = method;
        const auto a = Calculate(one, kPostHoc, kPostHocTexts);
        const auto b = Calculate(pairs, kPostHoc,
                                 {{"tails", "Two"}, {"dz", "0.5"}, {"alpha", "0.05"}, {"n", "30"}});
        EXPECT_EQ(a->Text("power"), b->Text("power"));
    }
    PowerTWilcoxPair pairs;
    // The clone must keep the matched pairs' test id, the dz effect size id and the options.
    std::unique_ptr<PowerAnalysis> clone(pairs.Clone());
    EXPECT_EQ(clone->GetTestId(), 207);
    EXPECT_EQ(clone->GetEffectSizeId(), kEffectSizeDzId);
    EXPECT_TRUE(clone->HasOptions());
}

}  // namespace
