// Every exact test whose power moves in steps, every statistic and
// balancing, both tails: a Compromise answer is a step no farther from q
// than the steps around it, judged by the test's own steps (CompromiseStep)
// and no outside reference. Where q lies outside every ratio an alpha from
// 1e-7 (the smallest any type takes) up shows, the answer carries the note;
// where a step that only alphas below 1e-7 build comes nearer to q than
// every step shown, the Compromise is refused on the ratio's row: "no
// alpha >= 1e-07".

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/calculation_test_support.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "numerics/quorix_error.h"
#include "power/exact/exact_catalogue_form.h"
#include "power/exact/exact_reference_fixture.h"
#include "power/exact/exact_search.h"
#include "power/exact/power_exact_binomial.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"
#include "power/exact/power_exact_proportion.h"
#include "power/exact/power_exact_uncond.h"
#include "power/exact/power_exact_uncond_null.h"
#include "power/exact/power_exact_uncond_offset.h"

namespace {

using calc_test::Texts;

const exact_test::Form<PowerAnalysis>& kForm = exact_test::CatalogueForm();

// The smallest alpha a user can type, which every analysis type takes.
constexpr double kFloor = 1e-7;
constexpr double kTop = exact_search::kLargestAlpha;

using exact_test::Draw;

// One exact test: its option sets (each with its tails), and a design of
// moderate size (large: a few hundred subjects where counting is cheap,
// fewer where every outcome of two groups is summed), and one at the far
// end, whose beta lies so far below the size that every ratio an alpha
// from 1e-7 shows lies below q.
struct Family {
    int id;
    std::function<std::unique_ptr<PowerAnalysis>()> make;
    std::vector<Texts> options;
    std::function<Texts(Draw&, bool large)> design;
    std::function<Texts(Draw&)> farEnd;
};

std::vector<Texts> BinomialOptions() {
    std::vector<Texts> sets;
    sets.push_back({{"tails", "One"}});
    for (const char* bal : {"0", "1", "2"}) sets.push_back({{"tails", "Two"}, {"bal", bal}});
    return sets;
}

std::vector<Texts> McNemarOptions() {
    std::vector<Texts> sets;
    for (const char* approx : {"0", "1"}) {
        sets.push_back({{"tails", "One"}, {"approx", approx}});
        for (const char* bal : {"0", "1", "2"}) {
            sets.push_back({{"tails", "Two"}, {"approx", approx}, {"bal", bal}});
        }
    }
    return sets;
}

std::vector<Texts> FisherOptions() {
    std::vector<Texts> sets = {{{"tails", "One"}}};
    for (const char* stat : {"0", "1", "2"}) {
        for (const char* bal : {"0", "1"}) {
            sets.push_back({{"tails", "Two"}, {"stat", stat}, {"fbal", bal}});
        }
    }
    return sets;
}

std::vector<Texts> UncondOptions(std::initializer_list<int> statistics) {
    std::vector<Texts> sets;
    for (const int stat : statistics) {
        for (const char* tails : {"One", "Two"}) {
            sets.push_back({{"tails", tails}, {"ustat", std::to_string(stat)}});
        }
    }
    return sets;
}

// Two proportions at least 0.1 apart.
void Pair(Draw& d, double* a, double* b) {
    *a = d.Uniform(0.05, 0.95);
    do {
        *b = d.Uniform(0.05, 0.95);
    } while (std::fabs(*a - *b) < 0.1);
}

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {601, [] { return std::make_unique<PowerExactBinomial>(); }, BinomialOptions(),
         [](Draw& d, bool large) {
             double p1, p2;
             Pair(d, &p1, &p2);
             return Texts{{"p1", Draw::Text(p1)},
                          {"p2", Draw::Text(p2)},
                          {"n", std::to_string(large ? d.Whole(200, 1500) : d.Whole(3, 30))}};
         },
         [](Draw& d) {
             return Texts{{"p1", Draw::Text(d.Uniform(0.1, 0.13))},
                          {"p2", Draw::Text(d.Uniform(0.9, 0.95))},
                          {"n", std::to_string(d.Whole(700, 900))}};
         }},
        {602, [] { return std::make_unique<PowerExactBinomialOneProp>(); }, BinomialOptions(),
         [](Draw& d, bool large) {
             double p0, p2;
             Pair(d, &p0, &p2);
             return Texts{{"p0", Draw::Text(p0)},
                          {"g", Draw::Text(p2 - std::stod(Draw::Text(p0)))},
                          {"n", std::to_string(large ? d.Whole(200, 1500) : d.Whole(3, 30))}};
         },
         [](Draw& d) {
             return Texts{{"p0", Draw::Text(d.Uniform(0.1, 0.15))},
                          {"g", Draw::Text(d.Uniform(0.78, 0.8))},
                          {"n", std::to_string(d.Whole(650, 800))}};
         }},
        {603, [] { return std::make_unique<PowerExactBinomialSign>(); }, BinomialOptions(),
         [](Draw& d, bool large) {
             const double g = (d.Whole(0, 1) == 0 ? -1.0 : 1.0) * d.Uniform(0.05, 0.45);
             return Texts{{"g", Draw::Text(g)},
                          {"n", std::to_string(large ? d.Whole(200, 1500) : d.Whole(3, 30))}};
         },
         [](Draw& d) {
             return Texts{{"g", Draw::Text(d.Uniform(0.43, 0.45))},
                          {"n", std::to_string(d.Whole(1600, 2000))}};
         }},
        {604, [] { return std::make_unique<PowerExactMcNemar>(); }, McNemarOptions(),
         [](Draw& d, bool large) {
             const double odds = std::exp(d.Uniform(-2.0, 2.0));
             return Texts{{"or", Draw::Text(std::fabs(std::log(odds)) < 0.2 ? 3.0 : odds)},
                          {"pd", Draw::Text(d.Uniform(0.1, 0.9))},
                          {"n", std::to_string(large ? d.Whole(100, 400) : d.Whole(3, 30))}};
         },
         [](Draw& d) {
             return Texts{{"or", Draw::Text(d.Uniform(15.0, 20.0))},
                          {"pd", Draw::Text(d.Uniform(0.8, 0.9))},
                          {"n", std::to_string(d.Whole(2000, 2400))}};
         }},
        {606, [] { return std::make_unique<PowerExactFisherTwoProp>(); }, FisherOptions(),
         [](Draw& d, bool large) {
             double p1, p2;
             Pair(d, &p1, &p2);
             const int lo = large ? 60 : 2, hi = large ? 120 : 15;
             return Texts{{"p1", Draw::Text(p1)},
                          {"p2", Draw::Text(p2)},
                          {"n1", std::to_string(d.Whole(lo, hi))},
                          {"n2", std::to_string(d.Whole(lo, hi))}};
         },
         [](Draw& d) {
             return Texts{{"p1", Draw::Text(d.Uniform(0.01, 0.015))},
                          {"p2", Draw::Text(d.Uniform(0.8, 0.85))},
                          {"n1", std::to_string(d.Whole(880, 920))},
                          {"n2", std::to_string(d.Whole(880, 920))}};
         }},
        {607, [] { return std::make_unique<PowerExactUncTwoPropNull>(); },
         UncondOptions({0, 1, 2, 3, 4, 5, 6}),
         [](Draw& d, bool large) {
             double p1, p2;
             Pair(d, &p1, &p2);
             const int lo = large ? 15 : 2, hi = large ? 30 : 8;
             return Texts{{"measure", "0"},
                          {"p1", Draw::Text(p1)},
                          {"p2", Draw::Text(p2)},
                          {"n1", std::to_string(d.Whole(lo, hi))},
                          {"n2", std::to_string(d.Whole(lo, hi))}};
         },
         [](Draw& d) {
             return Texts{{"measure", "0"},
                          {"p1", Draw::Text(d.Uniform(0.003, 0.006))},
                          {"p2", Draw::Text(d.Uniform(0.93, 0.96))},
                          {"n1", std::to_string(d.Whole(880, 920))},
                          {"n2", std::to_string(d.Whole(880, 920))}};
         }},
        {608, [] { return std::make_unique<PowerExactUncTwoPropOffset>(); },
         UncondOptions({0, 1, 2, 3, 6, 7, 8, 9}),
         [](Draw& d, bool large) {
             const double p2 = d.Uniform(0.1, 0.5);
             const double p1h0 = p2 + d.Uniform(0.02, 0.1);
             const double p1h1 = std::min(0.95, p1h0 + d.Uniform(0.1, 0.4));
             const int lo = large ? 15 : 2, hi = large ? 30 : 8;
             return Texts{{"p1h1", Draw::Text(p1h1)},
                          {"p1h0", Draw::Text(p1h0)},
                          {"p2", Draw::Text(p2)},
                          {"n1", std::to_string(d.Whole(lo, hi))},
                          {"n2", std::to_string(d.Whole(lo, hi))}};
         },
         [](Draw& d) {
             return Texts{{"p1h1", Draw::Text(d.Uniform(0.97, 0.98))},
                          {"p1h0", Draw::Text(d.Uniform(0.08, 0.1))},
                          {"p2", Draw::Text(d.Uniform(0.05, 0.07))},
                          {"n1", std::to_string(d.Whole(880, 920))},
                          {"n2", std::to_string(d.Whole(880, 920))}};
         }},
    };
    return families;
}

// Whether a step of ratio r lies nearer to q than one of ratio `best`,
// beyond the rounding of two sums of positive terms: on one side of q the
// ratios themselves are compared, since far below q their distances round
// alike.
bool Nearer(double r, double best, double q) {
    constexpr double kRounding = 1e-9;
    if (!std::isfinite(r)) return false;
    if (!std::isfinite(best)) return true;
    if (r <= q && best <= q) return r > best + kRounding * best && r > best;
    if (r >= q && best >= q) return r < best - kRounding * best;
    return std::fabs(r - q) < (1.0 - kRounding) * std::fabs(best - q);
}

// Whether an alpha lies in the range the row shows.
bool Shown(double alpha) {
    return kFloor <= alpha && alpha <= kTop;
}

struct Sample {
    double alpha;
    exact_search::Step step;
};

// The steps of one design, by the test's own evaluation.
class Steps {
  public:
    explicit Steps(PowerExact& test) : test_(test) {}

    Sample At(double alpha) {
        samples_.push_back({alpha, test_.CompromiseStep(alpha)});
        return samples_.back();
    }

    // The step next to that of `alpha` on the side `direction` (-1 down,
    // +1 up): a walk by widening factors to an alpha on another step, then
    // halving on the logarithm towards the jump. None where the walk meets
    // the end (1e-300 below, the largest alpha above) on the same step.
    void Neighbour(double alpha, int direction) {
        const exact_search::Step here = test_.CompromiseStep(alpha);
        const double x0 = std::log(alpha);
        const double end = direction < 0 ? std::log(1e-300) : std::log(kTop);
        double same = x0, other = 0.0;
        bool found = false;
        for (double depth = 1e-12 * std::max(1.0, std::fabs(x0)); !found; depth *= 4.0) {
            const double x = direction < 0 ? std::max(x0 - depth, end) : std::min(x0 + depth, end);
            if (!Same(test_.CompromiseStep(std::exp(x)), here)) {
                other = x;
                found = true;
            } else if (x == end) {
                return;
            } else {
                same = x;
            }
        }
        for (int i = 0; i < 30; ++i) {
            const double mid = 0.5 * (same + other);
            if (Same(test_.CompromiseStep(std::exp(mid)), here)) {
                same = mid;
            } else {
                other = mid;
            }
        }
        const double beyond = std::exp(other);
        if (!Shown(beyond)) {
            At(beyond);
            return;
        }
        // Only the steps that hold a value the row shows can be answers:
        // the values shown on either side of the jump.
        const double next = std::min(ShownOutputAtLeast(beyond), kTop);
        At(next);
        if (next > kFloor) At(std::max(exact_search::ShownBelow(next), kFloor));
    }

    const std::vector<Sample>& samples() const { return samples_; }

  private:
    static bool Same(const exact_search::Step& a, const exact_search::Step& b) {
        auto close = [](double x, double y) {
            return x == y || std::fabs(x - y) <= 1e-11 * std::max(std::fabs(x), std::fabs(y));
        };
        return close(a.size, b.size) && close(a.ratio, b.ratio);
    }

    PowerExact& test_;
    std::vector<Sample> samples_;
};

// The Post hoc of the design at alpha 0.05, which leaves the test's members
// (effect, sizes, tails, options) as the Compromise takes them.
std::unique_ptr<PowerAnalysis> Design(const Family& family, const Texts& texts) {
    auto test = family.make();
    Texts postHoc = texts;
    postHoc["alpha"] = "0.05";
    const auto run = kForm.Calculate(*test, kPostHoc, postHoc);
    if (run->status != kCalculateDone) return nullptr;
    return test;
}

// The steps every judgement looks at: the floor, the largest alpha, a grid
// between, and alphas below the floor.
void SampleShownAndBelow(Steps& steps) {
    steps.At(kFloor);
    steps.At(kTop);
    for (int e = -95; e <= -1; e += 6) steps.At(std::pow(10.0, e));
    for (const double a : {1e-6, 1e-4, 1e-3, 0.01, 0.05, 0.2, 0.5, 0.8}) steps.At(a);
    for (const double a : {1e-100, 1e-110, 1e-130, 1e-160, 1e-200, 1e-250}) steps.At(a);
}

// The range of ratios a design shows: the largest and smallest finite ones
// of the samples at alphas a row shows.
void ShownRange(const std::vector<Sample>& samples, double* lo, double* hi) {
    *lo = std::numeric_limits<double>::infinity();
    *hi = 0.0;
    for (const Sample& s : samples) {
        if (!Shown(s.alpha) || !(s.step.size > 0.0) || !std::isfinite(s.step.ratio)) continue;
        *lo = std::min(*lo, s.step.ratio);
        *hi = std::max(*hi, s.step.ratio);
    }
}

struct Outcome {
    int checked = 0;
    int faults = 0;
    std::vector<std::string> examples;
    void Fault(const std::string& what) {
        ++faults;
        if (examples.size() < 4) examples.push_back(what);
    }
};

// One Compromise at q: the answer against the sampled steps.
void Judge(const Family& family, const Texts& texts, const std::string& q, Outcome& outcome) {
    Texts compromise = texts;
    compromise["q"] = q;
    const std::string context =
        std::to_string(family.id) + " " + calc_test::Describe(kCompromise, compromise);
    auto designed = Design(family, texts);
    if (!designed) {
        outcome.Fault(context + ": Post hoc refuses the design");
        return;
    }
    auto* exact = dynamic_cast<PowerExact*>(designed.get());
    ASSERT_NE(exact, nullptr) << context;
    const double target = std::stod(q);

    auto test = family.make();
    std::unique_ptr<exact_test::Run> run;
    std::string failure;
    bool limit = false;
    try {
        run = kForm.Calculate(*test, kCompromise, compromise);
        // Refused on the ratio's row: no alpha a user can type.
        if (run->status == run->Row("q")) {
            failure = run->message;
            limit = run->message ==
                    "$\\beta$/$\\alpha$ stays below the ratio asked for at every $\\alpha$\n"
                    "down to 1e-07: no $\\alpha$ >= 1e-07 meets it.";
            run.reset();
        }
    } catch (const QuorixError& e) {
        failure = e.what();
    }
    ++outcome.checked;
    Steps steps(*exact);
    SampleShownAndBelow(steps);

    if (run == nullptr) {
        if (!limit) {
            outcome.Fault(context + ": fails with \"" + failure + "\"");
            return;
        }
        // A step below the floor is nearer than every step shown.
        steps.Neighbour(kFloor, -1);
        double best = std::numeric_limits<double>::quiet_NaN(), below = best;
        for (const Sample& s : steps.samples()) {
            if (!(s.step.size > 0.0)) continue;
            double& side = Shown(s.alpha) ? best : below;
            if (std::isnan(side) || Nearer(s.step.ratio, side, target)) side = s.step.ratio;
        }
        // Where beta underflows at every alpha tried, no ratio tells.
        if (best == 0.0 && below == 0.0) {
            --outcome.checked;
            return;
        }
        if (!(std::isnan(best) || (!std::isnan(below) && Nearer(below, best, target)))) {
            std::ostringstream what;
            what << context << ": no alpha >= 1e-07, but the step shown of ratio " << best
                 << " is no farther than any below the floor (" << below << ")";
            outcome.Fault(what.str());
        }
        return;
    }
    if (run->status != kCalculateDone && run->status != kCalculateDoneWithNote) {
        outcome.Fault(context + ": status " + std::to_string(run->status) + " " + run->message);
        return;
    }
    const auto* shown =
        dynamic_cast<const PropertyDouble*>(run->outputs.Find(calc_test::label::kAlpha));
    ASSERT_NE(shown, nullptr) << context;
    const double alpha = std::stod(shown->text);
    const exact_search::Step answer = steps.At(alpha).step;
    steps.Neighbour(alpha, -1);
    steps.Neighbour(alpha, +1);
    steps.Neighbour(kFloor, -1);

    std::ostringstream what;
    what << context << ": alpha " << shown->text << " (ratio " << answer.ratio << ", "
         << (run->status == kCalculateDoneWithNote ? "note" : "no note") << ")";
    // The ratio shown is that of the step at the alpha shown.
    const double ratioShown = run->Value("actualratio");
    if (!(std::fabs(ratioShown - answer.ratio) <= calc_test::DisplayTolerance(answer.ratio))) {
        outcome.Fault(what.str() + " shows ratio " + std::to_string(ratioShown));
        return;
    }
    for (const Sample& s : steps.samples()) {
        if (!(s.step.size > 0.0) || !Nearer(s.step.ratio, answer.ratio, target)) continue;
        std::ostringstream why;
        why << what.str() << ": alpha " << s.alpha << " gives the nearer ratio " << s.step.ratio
            << (Shown(s.alpha) ? "" : " below the floor (no alpha >= 1e-07)");
        outcome.Fault(why.str());
        return;
    }
    // The note says q lies outside the ratios the design shows.
    double lo, hi;
    ShownRange(steps.samples(), &lo, &hi);
    const bool inside = lo <= target && target <= hi;
    const bool note = run->status == kCalculateDoneWithNote;
    if (note == inside) {
        std::ostringstream why;
        why << what.str() << ": the ratios shown span " << lo << " to " << hi;
        outcome.Fault(why.str());
    }
}

// Where q goes against the ratios a design shows.
enum class Place { kInside, kJustAbove, kJustBelow, kFarOutside };

// q at `place` against the design's ratios, typed with six digits; empty
// where the range of q (0.01 to 100) has no such value.
std::string QAt(Place place, double lo, double hi) {
    double q = NAN;
    switch (place) {
        case Place::kInside:
            if (lo < hi) q = std::sqrt(std::max(lo, 1e-3) * std::min(hi, 1e3));
            if (!(lo < q && q < hi)) q = NAN;
            break;
        case Place::kJustAbove:
            q = hi * 1.001;
            break;
        case Place::kJustBelow:
            q = lo * 0.999;
            break;
        case Place::kFarOutside:
            q = hi < 10.0 ? 100.0 : (lo > 0.1 ? 0.01 : NAN);
            break;
    }
    if (!(0.01 <= q && q <= 100.0)) return std::string();
    return Draw::Text(q, 6);
}

TEST(CompromiseEnds, AnswerIsTheNearestStepWithItsNoteOrTheLimit) {
    for (const Family& family : Families()) {
        Draw draw(20261212u + static_cast<uint32_t>(family.id));
        Outcome outcome;
        // The binomial tests have four option sets, half as many as the
        // others: two draws of each.
        const int draws = family.id <= 603 ? 2 : 1;
        for (const Texts& options : family.options) {
            for (int d = 0; d < 2 * draws; ++d) {
                const bool large = d % 2 == 1;
                Texts texts = family.design(draw, large);
                texts.insert(options.begin(), options.end());
                auto designed = Design(family, texts);
                if (!designed) continue;
                Steps steps(dynamic_cast<PowerExact&>(*designed));
                SampleShownAndBelow(steps);
                double lo, hi;
                ShownRange(steps.samples(), &lo, &hi);
                for (const Place place :
                     {Place::kInside, Place::kJustAbove, Place::kJustBelow, Place::kFarOutside}) {
                    const std::string q = QAt(place, lo, hi);
                    if (!q.empty()) Judge(family, texts, q, outcome);
                }
            }
        }
        // The far end, under every option set where counting is cheap;
        // the first option set's one tail and two where the tables of two
        // groups of some 900, or the pairs of some 2000, are summed.
        const size_t farSets = family.id >= 604 ? 2 : family.options.size();
        for (size_t i = 0; i < farSets; ++i) {
            const Texts& options = family.options[i];
            Texts texts = family.farEnd(draw);
            texts.insert(options.begin(), options.end());
            Judge(family, texts, Draw::Text(draw.Uniform(1.0, 100.0), 6), outcome);
        }
        EXPECT_GE(outcome.checked, 20) << family.id;
        EXPECT_EQ(outcome.faults, 0) << family.id << ": " << outcome.faults << " of "
                                     << outcome.checked << " answers, e.g.\n"
                                     << [&] {
                                            std::string all;
                                            for (const std::string& e : outcome.examples) {
                                                all += e + "\n";
                                            }
                                            return all;
                                        }();
    }
}

}  // namespace
