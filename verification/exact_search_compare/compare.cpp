// Runs random input sets of every analysis type through the exact tests and
// prints every output text, status and message, one line per case, so that
// two builds can be diffed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "compare_support.h"
#include "numerics/quorix_error.h"
#include "power/exact/power_exact_binomial.h"
#include "power/exact/power_exact_correlation.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"
#include "power/exact/power_exact_proportion.h"

namespace {

using namespace compare_support;

// Upper bound for drawn total sample sizes; RunCase sets it from the maker's maxN before any input
// is drawn, and per-group sizes are drawn up to half of it.
double gMaxN = 2000;
// Fisher's test with the exact limit raised: p2 lies near p1, so that the
// A priori totals reach the tens of thousands.
bool gNearP = false;
// The p1 most recently drawn in near mode; p2 is placed around it, so before any p1 has been drawn
// p2 centres on 0.5.
double gLastP1 = 0.5;
// The R^2 test: rho^2 under H0 drawn with the H1 value, which comes first
// in the inputs, and the predictors; with gBigR2, effects small enough that
// large N meet alpha far below 1e-6.
bool gBigR2 = false;
// Lower bound for drawn totals: 2 ordinarily, 100000 for "mcnemarbig" and 10000 for "mrcbig", set
// in RunCase.
double gMinN = 2.0;
// Set while drawing the H1 value and returned unchanged for the H0 label, so both belong to the
// same case.
double gRho0 = 0.0;

// Each label consumes its own draws from the shared generator, so the order of labels and of these
// branches fixes the sequence for every later case; an empty result leaves the property's own
// text.
std::string TextFor(const std::string& label, AnalysisType type) {
    if (label == "Tail(s)") return I(0, 1) ? "One" : "Two";
    if (label == "$\\alpha$ err prob") {
        // One draw decides the range: k 0 (one in ten) gives 1e-9 to 1e-4, k 1 gives 0.3 to 0.999,
        // and the other eight values give 1e-4 to 0.3.
        const int k = I(0, 9);
        if (k == 0) return F(LogU(1e-9, 1e-4));
        if (k == 1) return F(U(0.3, 0.999));
        return F(LogU(1e-4, 0.3));
    }
    if (label == "Power (1-$\\beta$ err prob)") return F(U(0.05, 0.995));
    if (label == "$\\beta$/$\\alpha$ ratio") return F(LogU(0.01, 100));
    // The cast truncates: with gMinN 2 and gMaxN 2000 the text lies between "2" and "1999".
    if (label == "Total sample size") return std::to_string(static_cast<int>(LogU(gMinN, gMaxN)));
    if (label == "Sample size group 1" || label == "Sample size group 2")
        return std::to_string(static_cast<int>(LogU(2, gMaxN / 2)));
    if (gNearP && label == "Proportion p1") {
        gLastP1 = U(0.05, 0.95);
        return F(gLastP1);
    }
    if (gNearP && label == "Proportion p2") {
        // Example: with gLastP1 0.5 and d drawn as 0.02 with a minus sign, p2 is "0.48"; results
        // are clamped to 0.01..0.99.
        const double d = LogU(0.008, 0.08) * (I(0, 1) ? 1.0 : -1.0);
        return F(std::fmin(std::fmax(gLastP1 + d, 0.01), 0.99));
    }
    if (label == "Proportion p1" || label == "Proportion p2") return F(U(0.01, 0.99));
    if (label == "Effect size g") return F(U(-0.45, 0.45));
    if (label == "Constant proportion") return F(U(0.02, 0.98));
    if (label == "Odds ratio") return F(LogU(0.15, 6));
    if (label == "Prop discordant pairs") return F(U(0.05, 0.95));
    if (label == "Allocation ratio N2/N1") return F(LogU(0.3, 3));
    if (label == "H1 $\\rho$$^2$") {
        // rho^2 under H0 is 0 in one case of five; the H1 value lies below it in one of four, kept
        // within 1e-6..0.999, e.g. rho0 0.3 and d 0.1 below give "0.2".
        gRho0 = I(0, 4) == 0 ? 0.0 : U(0.0, 0.95);
        const double d = gBigR2 ? LogU(0.002, 0.03) : LogU(0.01, 0.4);
        return F(std::fmin(std::fmax(gRho0 + (I(0, 3) == 0 ? -d : d), 1e-6), 0.999));
    }
    if (label == "H0 $\\rho$$^2$") return F(gRho0);
    if (label == "Number of predictors") return std::to_string(I(1, 30));
    if (label == "Effect direction") return "";
    std::fprintf(stderr, "unknown label %s (type %d)\n", label.c_str(), type);
    return "";
}

// name selects the special modes in RunCase, make builds the test and writes its drawn options
// into the string, and maxN becomes gMaxN.
struct Maker {
    const char* name;
    std::function<std::unique_ptr<PowerAnalysis>(std::string*)> make;
    double maxN;
};

void RunCase(const Maker& m, AnalysisType type, long id) {
    std::string options;
    // The test is made first, so its option draws precede the input draws of the same case.
    std::unique_ptr<PowerAnalysis> test = m.make(&options);
    gMaxN = m.maxN;
    gNearP = std::string(m.name) == "fisherbig";
    gBigR2 = std::string(m.name) == "mrcbig";
    gMinN = std::string(m.name) == "mcnemarbig" ? 100000.0 : gBigR2 ? 10000.0 : 2.0;
    PropertyList inputs;
    test->BuildInputList(type, &inputs);
    std::string line = std::string(m.name) + " #" + std::to_string(id) + " t" +
                       std::to_string(type) + " [" + options + "]";
    for (Property* p : inputs) {
        const std::string label = p->name;
        // One of the selection's options is chosen uniformly; with no options the text stays as
        // built.
        if (label == "Effect direction") {
            auto* sel = dynamic_cast<PropertySelection*>(p);
            if (sel && !sel->options.empty())
                p->SetText(sel->options[I(0, (int)sel->options.size() - 1)]);
        } else {
            const std::string text = TextFor(label, type);
            if (!text.empty()) p->SetText(text);
        }
        line += " " + label + "=" + p->text;
    }
    // The inputs are drawn before the skip, so case K sees the same generator state as in a full
    // run.
    if (CaseSkipped(id)) return;
    PrintCase(line, *test, type, &inputs);
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments: case count, maker name, seed and type name, each optional; an empty name or type
    // runs all.
    const long count = argc > 1 ? std::atol(argv[1]) : 200;
    const std::string only = argc > 2 ? argv[2] : "";
    rng.seed(argc > 3 ? std::atol(argv[3]) : 12345);
    // An analysis type alone: apriori, compromise, criterion, posthoc or
    // sensitivity.
    const std::string onlyType = argc > 4 ? argv[4] : "";
    // A binomial test with random options.
    auto binomial = [](auto make) {
        return [make](std::string* o) -> std::unique_ptr<PowerAnalysis> {
            auto t = make();
            t->alphaBalancing = I(0, 2);
            *o = "bal" + std::to_string(t->alphaBalancing);
            return t;
        };
    };
    std::vector<Maker> makers = {
        {"binomial", binomial([] { return std::make_unique<PowerExactBinomial>(); }), 5000},
        {"oneprop", binomial([] { return std::make_unique<PowerExactBinomialOneProp>(); }), 5000},
        {"sign", binomial([] { return std::make_unique<PowerExactBinomialSign>(); }), 5000},
        {"mcnemar",
         [&](std::string* o) {
             auto t = std::make_unique<PowerExactMcNemar>();
             // The approximation is used in one case of four.
             t->useApproximation = I(0, 3) == 0;
             t->alphaBalancing = I(0, 2);
             *o = "approx" + std::to_string(t->useApproximation) + " bal" +
                  std::to_string(t->alphaBalancing);
             return std::unique_ptr<PowerAnalysis>(std::move(t));
         },
         20000},
        {"fisher",
         [&](std::string* o) {
             auto t = std::make_unique<PowerExactFisherTwoProp>();
             // The approximation is used in one case of six.
             t->useApproximation = I(0, 5) == 0;
             t->continuityCorrection = I(0, 1);
             *o = "approx" + std::to_string(t->useApproximation) + " cc" +
                  std::to_string(t->continuityCorrection);
             return std::unique_ptr<PowerAnalysis>(std::move(t));
         },
         1000},
        {"fisherbig",
         [&](std::string* o) {
             auto t = std::make_unique<PowerExactFisherTwoProp>();
             // The raised limit keeps totals up to 100000 on the exact path, matching this maker's
             // maxN.
             t->exactThreshold = 100000.0;
             t->continuityCorrection = I(0, 1);
             t->statistic = I(0, 2);
             t->alphaBalancing = I(0, 1);
             *o = "limit100000 cc" + std::to_string(t->continuityCorrection) + " stat" +
                  std::to_string(t->statistic) + " bal" + std::to_string(t->alphaBalancing);
             return std::unique_ptr<PowerAnalysis>(std::move(t));
         },
         100000},
    };
    // McNemar's exact power at 100,000 to 1,000,000 pairs, where the
    // Compromise meets alpha far below 1e-16.
    makers.push_back({"mcnemarbig",
                      [&](std::string* o) {
                          auto t = std::make_unique<PowerExactMcNemar>();
                          t->useApproximation = false;
                          t->alphaBalancing = I(0, 2);
                          *o = "bal" + std::to_string(t->alphaBalancing);
                          return std::unique_ptr<PowerAnalysis>(std::move(t));
                      },
                      1000000});
    // The R^2 test of the random model, either method.
    for (const char* name : {"mrc", "mrcbig"}) {
        makers.push_back({name,
                          [&](std::string* o) {
                              auto t = std::make_unique<PowerExactMRC>();
                              // Method 1 in one case of four, method 0 otherwise.
                              const int method = I(0, 3) == 0 ? 1 : 0;
                              t->SetMethod(method);
                              *o = "method" + std::to_string(method);
                              return std::unique_ptr<PowerAnalysis>(std::move(t));
                          },
                          std::string(name) == "mrc" ? 5000.0 : 400000.0});
    }
    const AnalysisType types[] = {kAPriori, kCompromise, kCriterion, kPostHoc, kSensitivity};
    const char* typeNames[] = {"apriori", "compromise", "criterion", "posthoc", "sensitivity"};
    // Ids count only cases actually run, so a filtered run numbers and draws its cases differently
    // from a full run.
    long id = 0;
    for (const Maker& m : makers) {
        if (!only.empty() && only != m.name) continue;
        // Each selected maker runs count cases of each of the five types, in the order listed.
        for (int t = 0; t < 5; ++t) {
            if (!onlyType.empty() && onlyType != typeNames[t]) continue;
            for (long i = 0; i < count; ++i) RunCase(m, types[t], id++);
        }
    }
    std::fflush(stdout);
    return 0;
}
