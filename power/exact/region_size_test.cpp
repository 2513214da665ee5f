// Every exact test whose regions grow while their size fits alpha: alpha
// typed as the size of a region the test forms builds that region. The
// sizes are the test's own (the actual alpha Post hoc shows, the size of a
// conditional region given the discordant pairs or the margin), typed back
// to 17 digits, one ulp either side and 64 ulps above; each must give what
// an alpha just above the size gives, in Post hoc, A priori, Criterion and
// the evaluations of the X-Y plot. An alpha just below tells whether the
// size is a step of the power at all (a size that matters). A rule that
// asked for a size below alpha failed 105 of 417 sizes that matter: the
// growth of balancing 2 and the lower alpha/2 tail of balancing 0 in
// 601-604, and Fisher's one tail (5/22 at 6 + 6 rejected only from
// 0.2272727272730 on).
//
// The unconditional tests and the exact correlation tests take their
// regions from a critical value of a continuous distribution, never by
// comparing a size with alpha, and have no place here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/calculation_test_support.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "numerics/quorix_error.h"
#include "numerics/rounding.h"
#include "power/exact/exact_catalogue_form.h"
#include "power/exact/exact_reference_fixture.h"
#include "power/exact/fisher_exact_power.h"
#include "power/exact/power_exact_binomial.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"
#include "power/exact/power_exact_proportion.h"

namespace {

using calc_test::Texts;
using exact_test::Run;

const exact_test::Form<PowerAnalysis>& kForm = exact_test::CatalogueForm();

using exact_test::Draw;

std::string Digits17(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

// " key=value" for each text.
std::string Listed(const Texts& texts) {
    std::string out;
    for (const auto& [key, text] : texts) out += " " + key + "=" + text;
    return out;
}

Texts Joined(Texts a, const Texts& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// One design: options, tails, effect and H0 (every analysis type), the
// sample size of Post hoc and Criterion, and what A priori takes instead.
struct Design {
    Texts common;
    Texts sizes;
    Texts allocation;
};

// One test with one choice of its options.
struct SizeCase {
    int id;
    Texts options;
    std::function<std::unique_ptr<PowerAnalysis>()> make;
    std::function<Design(Draw&)> draw;
    // Sizes of regions the test forms at alpha0.
    std::function<std::vector<double>(const SizeCase&, const Design&, double)> sizes;
};

struct Calculated {
    std::unique_ptr<PowerAnalysis> test;
    std::unique_ptr<Run> run;
};

// The calculation; no run where it is refused or fails.
Calculated Calculate(const SizeCase& c, AnalysisType type, const Texts& texts) {
    Calculated out{c.make(), nullptr};
    try {
        auto run = kForm.Calculate(*out.test, type, texts);
        if (run->status == kCalculateDone) out.run = std::move(run);
    } catch (const QuorixError&) {
    }
    return out;
}

Calculated PostHoc(const SizeCase& c, const Design& d, double alpha) {
    return Calculate(c, kPostHoc, Joined(Joined(d.common, d.sizes), {{"alpha", Digits17(alpha)}}));
}

// Every output of `a` shows what the same row of `b` shows; else the
// first that differs.
std::string Differs(const Run& a, const Run& b) {
    for (const Property* row : a.outputs) {
        const auto* x = dynamic_cast<const PropertyDouble*>(row);
        const auto* y = dynamic_cast<const PropertyDouble*>(b.outputs.Find(row->name));
        if (x == nullptr || y == nullptr) continue;
        if (!(std::fabs(x->GetValue() - y->GetValue()) <=
              calc_test::DisplayTolerance(y->GetValue()))) {
            return row->name + " " + x->text + " against " + y->text;
        }
    }
    return std::string();
}

// The size typed to 17 digits, an ulp below and above, 64 ulps above.
std::vector<double> TypedSizes(double t) {
    double up64 = t;
    for (int i = 0; i < 64; ++i) up64 = std::nextafter(up64, 1.0);
    return {t, std::nextafter(t, 0.0), std::nextafter(t, 1.0), up64};
}

// The plot evaluates the test's solvers with the group sizes it splits
// from the total.
void PlotGroups(PowerAnalysis& t, double n, double* n1, double* n2) {
    if (t.exactFlag) {
        *n1 = RoundTo(n / (t.allocationRatio + 1.0), 0);
        *n2 = n - *n1;
    } else {
        *n1 = *n2 = n * 0.5;
    }
}

struct Tally {
    int sizes = 0;
    int matter = 0;
    int searched = 0;  // sizes whose A priori and Criterion were asked
    int faults = 0;
};

class SizeCheck {
  public:
    SizeCheck(const SizeCase& c, const Design& d, Tally* tally) : c_(c), d_(d), tally_(tally) {}

    void Check(double t) {
        const double above = t * (1.0 + 1e-9);
        const Calculated ref = PostHoc(c_, d_, above);
        const Calculated low = PostHoc(c_, d_, t * (1.0 - 1e-9));
        if (!ref.run || !low.run) return;
        ++tally_->sizes;
        const bool matters = !Differs(*low.run, *ref.run).empty();
        tally_->matter += matters;
        // The plot of power, on a copy that Post hoc at the alpha above
        // left as the window leaves it, at the design's total.
        const Calculated plot = PostHoc(c_, d_, above);
        double n1, n2;
        PlotGroups(*plot.test, plot.test->sampleSize, &n1, &n2);
        for (const double a : TypedSizes(t)) {
            const Calculated typed = PostHoc(c_, d_, a);
            const std::string what = typed.run ? Differs(*typed.run, *ref.run) : "refused";
            if (!what.empty()) Fault("Post hoc", a, what);
            const double drawn = plot.test->ComputePower2(plot.test->effectSize, a, n1, n2);
            if (!(std::fabs(drawn - ref.test->power) <=
                  calc_test::DisplayTolerance(ref.test->power))) {
                Fault("plot of power", a,
                      Digits17(drawn) + " against " + Digits17(ref.test->power));
            }
        }
        if (matters) CheckSearches(t, above, ref.test->power);
        if (fault_.empty()) return;
        // The first few faults of each case tell the story.
        if (tally_->faults < 3) {
            ADD_FAILURE() << c_.id << Listed(Joined(d_.common, d_.sizes)) << ", size "
                          << Digits17(t) << ": " << fault_;
        }
        ++tally_->faults;
    }

  private:
    // A priori and Criterion for the power of the region: the target a
    // hair below it, so that the region reaches it whatever the rounding
    // of its sum.
    void CheckSearches(double t, double above, double power) {
        const double target = power * (1.0 - 1e-12);
        if (!(0.02 < target && target < 0.9999)) return;
        ++tally_->searched;
        const Texts apriori =
            Joined(d_.common, Joined(d_.allocation, {{"power", Digits17(target)}}));
        const Calculated ref =
            Calculate(c_, kAPriori, Joined(apriori, {{"alpha", Digits17(above)}}));
        if (ref.run) {
            const double n = ref.test->sampleSize;
            for (const double a : TypedSizes(t)) {
                const Calculated typed =
                    Calculate(c_, kAPriori, Joined(apriori, {{"alpha", Digits17(a)}}));
                const std::string what = typed.run ? Differs(*typed.run, *ref.run) : "refused";
                if (!what.empty()) Fault("A priori", a, what);
                // The plot of N against power asks the same search.
                const double drawn =
                    ref.test->SolveSampleSize(ref.test->effectSize, a, target, false);
                if (drawn != n) {
                    Fault("plot of N", a, Digits17(drawn) + " against " + Digits17(n));
                }
            }
        }
        // Criterion shows the first alpha the row can show at or above the
        // size (the size itself where the row shows it), or a smaller one
        // that reaches the target too.
        const Calculated criterion = Calculate(
            c_, kCriterion, Joined(Joined(d_.common, d_.sizes), {{"power", Digits17(target)}}));
        if (criterion.run) {
            const double shown = ShownOutputValue(t);
            const double allowed =
                std::fabs(shown - t) <= 64.0 * std::numeric_limits<double>::epsilon() * t
                    ? shown
                    : ShownOutputAtLeast(t);
            const double alpha = criterion.run->Value("alpha");
            if (!(alpha <= allowed)) {
                Fault("Criterion", t,
                      "shows alpha " + Digits17(alpha) + " above " + Digits17(allowed));
            }
        }
    }

    // Keeps the first fault of the size.
    void Fault(const char* path, double a, const std::string& what) {
        if (fault_.empty()) fault_ = std::string(path) + " at alpha " + Digits17(a) + ": " + what;
    }

    const SizeCase& c_;
    const Design& d_;
    Tally* tally_;
    std::string fault_;
};

// ---------------------------------------------------------------- sizes

// The actual alpha Post hoc shows at alpha0; with two tails also twice the
// size of the one-tailed region of alpha0/2, the alpha whose half that
// region holds.
std::vector<double> ShownSizes(const SizeCase& c, const Design& d, double alpha0) {
    std::vector<double> sizes;
    if (const Calculated run = PostHoc(c, d, alpha0); run.run) {
        sizes.push_back(run.test->actualAlpha);
    }
    if (d.common.at("tails") == "Two") {
        Design one = d;
        one.common["tails"] = "One";
        if (const Calculated run = PostHoc(c, one, alpha0 / 2.0); run.run) {
            sizes.push_back(2.0 * run.test->actualAlpha);
        }
    }
    return sizes;
}

// McNemar's exact test sums conditional tests over the discordant pairs;
// the approximation shows the size of the conditional test of N pd pairs.
std::vector<double> ConditionalPairSizes(const SizeCase& c, const Design& d, double alpha0) {
    std::vector<double> sizes;
    const int n = std::stoi(d.sizes.at("n"));
    for (int k = std::max(1, n - 2); k <= n + 2; ++k) {
        Design approx = d;
        approx.common["approx"] = "1";
        approx.sizes["n"] = std::to_string(k);
        const std::vector<double> s = ShownSizes(c, approx, alpha0);
        sizes.insert(sizes.end(), s.begin(), s.end());
    }
    return sizes;
}

// Fisher's test rejects, given each margin, the tables of its conditional
// region: the sizes of those regions, as the test's own engine forms them.
std::vector<double> MarginSizes(const SizeCase&, const Design& d, double alpha0) {
    const int n1 = std::stoi(d.sizes.at("n1")), n2 = std::stoi(d.sizes.at("n2"));
    const double p1 = std::stod(d.common.at("p1")), p2 = std::stod(d.common.at("p2"));
    FisherExactPower::Design design;
    design.alpha = alpha0;
    design.oneTailed = d.common.at("tails") == "One";
    design.statistic = std::stoi(d.common.at("stat"));
    design.balancing = std::stoi(d.common.at("fbal"));
    // One tail tests the group with the smaller proportion, two tails
    // group 2.
    const bool first = design.oneTailed && p1 <= p2;
    design.referenceSize = first ? n1 : n2;
    design.otherSize = first ? n2 : n1;
    FisherExactPower engine;
    std::vector<double> sizes;
    for (int m = 1; m < n1 + n2; ++m) sizes.push_back(engine.RegionOf(design, m).size);
    return sizes;
}

// ---------------------------------------------------------------- designs

std::string ProportionPair(Draw& d, double* p1) {
    *p1 = d.Uniform(0.05, 0.95);
    double p2 = *p1;
    while (std::fabs(p2 - *p1) < 0.05) p2 = d.Uniform(0.03, 0.97);
    return Draw::Text(p2);
}

Design BinomialDesign(Draw& d) {
    double p1;
    const std::string p2 = ProportionPair(d, &p1);
    return {{{"p1", Draw::Text(p1)}, {"p2", p2}}, {{"n", std::to_string(d.Whole(3, 40))}}, {}};
}

Design OnePropDesign(Draw& d) {
    double p0;
    const double p2 = std::stod(ProportionPair(d, &p0));
    const std::string p0Text = Draw::Text(p0);
    return {{{"p0", p0Text}, {"g", Draw::Text(p2 - std::stod(p0Text))}},
            {{"n", std::to_string(d.Whole(3, 40))}},
            {}};
}

Design SignDesign(Draw& d) {
    double g = 0.0;
    while (std::fabs(g) < 0.05) g = d.Uniform(-0.45, 0.45);
    return {{{"g", Draw::Text(g)}}, {{"n", std::to_string(d.Whole(3, 40))}}, {}};
}

Design McNemarDesign(Draw& d) {
    return {{{"or", Draw::Text(d.LogUniform(0.15, 8.0))}, {"pd", Draw::Text(d.Uniform(0.1, 0.9))}},
            {{"n", std::to_string(d.Whole(3, 60))}},
            {}};
}

Design FisherDesign(Draw& d) {
    double p1;
    const std::string p2 = ProportionPair(d, &p1);
    const int n1 = d.Whole(2, 12), n2 = d.Whole(2, 12);
    return {{{"p1", Draw::Text(p1)}, {"p2", p2}},
            {{"n1", std::to_string(n1)}, {"n2", std::to_string(n2)}},
            {{"r", Digits17(static_cast<double>(n2) / n1)}}};
}

// Every test and every choice its options dialog offers.
std::vector<SizeCase> Cases() {
    std::vector<SizeCase> cases;
    using Make = std::function<std::unique_ptr<PowerAnalysis>()>;
    auto binomial = [&](int id, Make make, std::function<Design(Draw&)> draw) {
        cases.push_back({id, {{"tails", "One"}}, make, draw, ShownSizes});
        for (const char* bal : {"0", "1", "2"})
            cases.push_back({id, {{"tails", "Two"}, {"bal", bal}}, make, draw, ShownSizes});
    };
    binomial(
        601, [] { return std::make_unique<PowerExactBinomial>(); }, BinomialDesign);
    binomial(
        602, [] { return std::make_unique<PowerExactBinomialOneProp>(); }, OnePropDesign);
    binomial(
        603, [] { return std::make_unique<PowerExactBinomialSign>(); }, SignDesign);
    const Make mcnemar = [] { return std::make_unique<PowerExactMcNemar>(); };
    for (const char* approx : {"1", "0"}) {
        const auto sizes = approx[0] == '1' ? ShownSizes : ConditionalPairSizes;
        cases.push_back(
            {604, {{"tails", "One"}, {"approx", approx}}, mcnemar, McNemarDesign, sizes});
        for (const char* bal : {"0", "1", "2"}) {
            cases.push_back({604,
                             {{"tails", "Two"}, {"approx", approx}, {"bal", bal}},
                             mcnemar,
                             McNemarDesign,
                             sizes});
        }
    }
    const Make fisher = [] { return std::make_unique<PowerExactFisherTwoProp>(); };
    cases.push_back(
        {606, {{"tails", "One"}, {"stat", "0"}, {"fbal", "0"}}, fisher, FisherDesign, MarginSizes});
    for (const char* stat : {"0", "1", "2"}) {
        for (const char* fbal : {"0", "1"}) {
            cases.push_back({606,
                             {{"tails", "Two"}, {"stat", stat}, {"fbal", fbal}},
                             fisher,
                             FisherDesign,
                             MarginSizes});
        }
    }
    return cases;
}

TEST(RegionSize, AlphaTypedAsTheSizeOfARegionFormsIt) {
    constexpr int kDesigns = 6;
    constexpr int kSizesPerDesign = 4;
    uint32_t seed = 20261212u;
    for (const SizeCase& c : Cases()) {
        Draw draw(seed++);
        Tally tally;
        for (int i = 0; i < kDesigns; ++i) {
            Design d = c.draw(draw);
            d.common = Joined(d.common, c.options);
            std::vector<double> sizes;
            for (int j = 0; j < 2; ++j) {
                const std::vector<double> s = c.sizes(c, d, draw.LogUniform(0.01, 0.5));
                sizes.insert(sizes.end(), s.begin(), s.end());
            }
            // Post hoc takes alpha from 1e-7; a size of 1e-5 has room on
            // both sides.
            std::erase_if(sizes, [](double s) { return !(1e-5 < s && s < 0.9); });
            std::sort(sizes.begin(), sizes.end());
            sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
            for (int j = 0; j < kSizesPerDesign && !sizes.empty(); ++j) {
                const size_t pick =
                    static_cast<size_t>(draw.Whole(0, static_cast<int>(sizes.size()) - 1));
                SizeCheck(c, d, &tally).Check(sizes[pick]);
                sizes.erase(sizes.begin() + static_cast<long>(pick));
            }
        }
        const std::string name = std::to_string(c.id) + Listed(c.options);
        EXPECT_EQ(tally.faults, 0) << name << ": " << tally.faults << " of " << tally.matter
                                   << " sizes that matter (" << tally.sizes << " typed) fail";
        // Sizes that are no step of the power check nothing.
        EXPECT_GT(tally.matter, 0) << name;
    }
}

// The cases whose sizes are alpha in rationals
// (verification/exact_apriori_alpha/reference.py, exact fractions): Fisher's
// one tail at 5/22 to 17 digits showed power 0.7637770 where the table with
// the conditional p-value 5/22 is rejected (0.8402728), and A priori
// answered N 14 for 12; the growth of balancing 2 in McNemar's
// approximation stopped at 1 / 6 (actual alpha 0.125) where 1 / 5 holds
// 37/128; the generic test's A priori passed N 15, whose regions hold a size
// 0.17 ulp from alpha, and answered 16.
TEST(RegionSize, SizesOfAlphaInRationals) {
    const std::string table = "verification/exact_apriori_alpha/size_alpha.tsv";
    const std::map<int, std::function<std::unique_ptr<PowerAnalysis>()>> tests = {
        {601, [] { return std::make_unique<PowerExactBinomial>(); }},
        {604, [] { return std::make_unique<PowerExactMcNemar>(); }},
        {606, [] { return std::make_unique<PowerExactFisherTwoProp>(); }},
    };
    for (const auto& [id, make] : tests) {
        EXPECT_GT(kForm.ExpectReferenceRows(table, id, make), 0u)
            << table << " has no row of " << id;
    }
}

}  // namespace
