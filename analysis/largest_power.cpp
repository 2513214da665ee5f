#include "analysis/largest_power.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "analysis/alpha_range.h"
#include "analysis/power_analysis.h"

namespace {

// Enough points that a peak of one of the tests' powers spans one of them
// with its neighbours; the golden-section search then needs no more than
// kGoldenSteps to narrow their interval far below the shown digits.
constexpr int kGridPoints = 32;
constexpr int kGoldenSteps = 40;
const double kGolden = (3.0 - std::sqrt(5.0)) / 2.0;
// Far below the seven digits a power is shown and typed with, far above the
// rounding of a power computed twice by different paths.
constexpr double kTie = 1e-12;

double PowerOrNan(const std::function<double(double)>& powerAt, double x) {
    try {
        const double p = powerAt(x);
        return std::isfinite(p) ? p : NAN;
    } catch (const QuorixError&) {
        return NAN;
    }
}

// The powers of an even grid from `none` (left out) to `edge`.
struct Grid {
    double step = 0.0;
    double points[kGridPoints + 1] = {};
    double powers[kGridPoints + 1] = {};
    int best = -1;  // the index of the largest power, -1 where none has one
};

Grid Sample(const std::function<double(double)>& powerAt, double none, double edge) {
    Grid grid;
    grid.step = (edge - none) / kGridPoints;
    grid.points[0] = none;
    grid.powers[0] = NAN;
    for (int i = 1; i <= kGridPoints; ++i) {
        grid.points[i] = i == kGridPoints ? edge : none + i * grid.step;
        grid.powers[i] = PowerOrNan(powerAt, grid.points[i]);
        if (!std::isnan(grid.powers[i]) &&
            (grid.best < 0 || grid.powers[i] > grid.powers[grid.best])) {
            grid.best = i;
        }
    }
    return grid;
}

// The point of the grid at `i`, refined by a golden-section search between
// its neighbours; a power that is not unimodal there still leaves the best
// point seen.
LargestPower RefineAround(const std::function<double(double)>& powerAt, const Grid& grid, int i,
                          double none, double edge) {
    LargestPower top{grid.points[i], grid.powers[i]};
    double a = i == 1 ? none + 1e-3 * grid.step : grid.points[i - 1];
    double c = i == kGridPoints ? edge : grid.points[i + 1];
    double b = grid.points[i];
    double powerB = grid.powers[i];
    for (int k = 0; k < kGoldenSteps; ++k) {
        const bool right = std::fabs(c - b) > std::fabs(b - a);
        const double x = right ? b + kGolden * (c - b) : b - kGolden * (b - a);
        const double powerX = PowerOrNan(powerAt, x);
        if (!std::isnan(powerX) && powerX > powerB) {
            (right ? a : c) = b;
            b = x;
            powerB = powerX;
        } else {
            (right ? c : a) = x;
        }
    }
    if (powerB > top.power) top = {b, powerB};
    return top;
}

// The height a parabola through the grid's powers at i - 1, i and i + 1
// puts at its vertex: what a peak sampled off its top may reach.
double VertexHeight(const Grid& grid, int i) {
    const double b = grid.powers[i];
    if (i == 1 || i == kGridPoints) return b;
    const double a = grid.powers[i - 1], c = grid.powers[i + 1];
    const double curvature = a - 2.0 * b + c;
    if (std::isnan(a) || std::isnan(c) || !(curvature < 0.0)) return b;
    return b - (c - a) * (c - a) / (8.0 * curvature);
}

// The largest power: the best point of the grid refined, and any other
// peak of the grid whose parabola rises above what that refinement found
// (a peak the grid sampled on its flanks). `around` receives the index of
// the grid point refined around for the answer.
LargestPower Refine(const std::function<double(double)>& powerAt, const Grid& grid, double none,
                    double edge, int* around = nullptr) {
    if (around) *around = grid.best;
    if (grid.best < 0) return {edge, NAN};
    LargestPower top = RefineAround(powerAt, grid, grid.best, none, edge);
    // A few more peaks at most, the highest first.
    constexpr int kMorePeaks = 3;
    bool refined[kGridPoints + 1] = {};
    refined[grid.best] = true;
    for (int more = 0; more < kMorePeaks; ++more) {
        int next = -1;
        double nextHeight = top.power;
        for (int i = 1; i <= kGridPoints; ++i) {
            const double p = grid.powers[i];
            if (std::isnan(p) || refined[i]) continue;
            const bool aboveLeft =
                i == 1 || std::isnan(grid.powers[i - 1]) || p > grid.powers[i - 1];
            const bool aboveRight =
                i == kGridPoints || std::isnan(grid.powers[i + 1]) || p >= grid.powers[i + 1];
            if (!aboveLeft || !aboveRight) continue;
            const double height = VertexHeight(grid, i);
            if (height > nextHeight) {
                next = i;
                nextHeight = height;
            }
        }
        if (next < 0) break;
        refined[next] = true;
        const LargestPower peak = RefineAround(powerAt, grid, next, none, edge);
        if (peak.power > top.power) {
            top = peak;
            if (around) *around = next;
        }
    }
    return top;
}

// The root between `from` (a power below `target`, or no difference) and
// `to` (a power that reaches it) by bisection. A midpoint without a power
// is replaced by the nearest point of the interval's inner half that has
// one; where none has before the interval is closed, `failure` stands.
double Bisect(const std::function<double(double)>& powerAt, double from, double to, double target,
              const std::exception_ptr& failure) {
    constexpr int kSteps = 200;
    constexpr int kNudges = 8;
    for (int step = 0; step < kSteps && from != to; ++step) {
        const double half = (to - from) / 2.0;
        double mid = from + half;
        double p = PowerOrNan(powerAt, mid);
        for (int k = 1; k <= kNudges && std::isnan(p); ++k) {
            const double offset = half * k / (2.0 * (kNudges + 1));
            for (double trial : {mid - offset, mid + offset}) {
                p = PowerOrNan(powerAt, trial);
                if (!std::isnan(p)) {
                    mid = trial;
                    break;
                }
            }
        }
        if (std::isnan(p)) {
            // A narrow band without a power around the midpoint (an
            // enumerated data set that no model fits between two that it
            // does, where the power steps): its edges by bisection. Where
            // the power jumps over the target across it, the root is its
            // upper edge, the first effect that reaches the target.
            const double mid0 = from + half;
            double below = from, inBand = mid0;
            double above = to, inBandHigh = mid0;
            for (int k = 0; k < 100; ++k) {
                const double a = below + (inBand - below) / 2.0;
                if (a == below || a == inBand) break;
                (std::isnan(PowerOrNan(powerAt, a)) ? inBand : below) = a;
            }
            for (int k = 0; k < 100; ++k) {
                const double b = inBandHigh + (above - inBandHigh) / 2.0;
                if (b == above || b == inBandHigh) break;
                (std::isnan(PowerOrNan(powerAt, b)) ? inBandHigh : above) = b;
            }
            // A wide band may hide a root inside it: the failure stands.
            if (above - below > 1e-4 * std::max(1.0, std::fabs(above))) break;
            const double pBelow = below == from ? NAN : PowerOrNan(powerAt, below);
            const double pAbove = above == to ? NAN : PowerOrNan(powerAt, above);
            if (!std::isnan(pBelow) && pBelow >= target) {
                to = below;
            } else if (!std::isnan(pAbove) && pAbove < target) {
                from = above;
            } else {
                return above;
            }
            continue;
        }
        if (mid == from || mid == to) break;
        (p >= target ? to : from) = mid;
    }
    if (!(std::fabs(to - from) <= 1e-12 * std::max(1.0, std::fabs(to)))) {
        std::rethrow_exception(failure);
    }
    return to;
}

}  // namespace

LargestPower FindLargestPower(const std::function<double(double)>& powerAt, double none,
                              double edge) {
    return Refine(powerAt, Sample(powerAt, none, edge), none, edge);
}

std::string PowerAtMostText(double power) {
    if (!(power > 0.0)) return "0";
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(power)));
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::ceil(power * scale) / scale);
    return text;
}

std::string PowerAtLeastText(double power) {
    if (!(power > 0.0)) return "0";
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(power)));
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::floor(power * scale) / scale);
    return text;
}

void WritePowerBelowTarget(std::ostream& out, double largest) {
    out << "The power is at most " << PowerAtMostText(largest)
        << " at every effect size on the side searched:\nno effect size gives the power asked "
           "for.";
}

void WritePowerAboveTarget(std::ostream& out, double least) {
    out << "The power is at least " << PowerAtLeastText(least)
        << " at every effect size on the side searched:\nno effect size gives the power asked "
           "for.";
}

void WriteAlphaTopBelowTarget(std::ostream& out, double powerAtTop) {
    // The alpha as its input shows it: six digits would print 1.
    out << "The power is at most " << PowerAtMostText(powerAtTop)
        << " at every $\\alpha$ up to 0.9999999:\nno $\\alpha$ gives the power asked for.";
}

double AlphaBelowShownAsOne(double found, double target,
                            const std::function<double(double)>& powerAt) {
    if (found < kAlphaShownAsOne) return found;
    const double top = powerAt(kLargestAlphaInput);
    if (!(top >= target)) throw AlphaTopBelowTarget(top);
    return kLargestAlphaInput;
}

void WriteTotalBeyondLargest(std::ostream& out, double powerAtLargest) {
    out << "The power is at most " << PowerAtMostText(powerAtLargest)
        << " at every total sample size\nup to " << kLargestTotalSampleSize
        << ": no sample size gives the power asked for.";
}

double SolveUpToLargestPower(const std::function<double()>& walk,
                             const std::function<double(double)>& powerAt,
                             const std::function<double(double, double)>& solveBetween, double none,
                             double edge, double target,
                             const std::function<double(double)>& answerAt) {
    auto answer = [&answerAt](double x) { return answerAt ? answerAt(x) : x; };
    std::exception_ptr walkFailure;
    try {
        return walk();
    } catch (const QuorixError&) {
        // Whatever stopped the walk (no sign change, a point without a
        // model, a solve that did not converge), the largest power decides.
        walkFailure = std::current_exception();
    }
    const Grid grid = Sample(powerAt, none, edge);
    auto between = [&](double from, double to) {
        try {
            return solveBetween(std::min(from, to), std::max(from, to));
        } catch (const QuorixError&) {
            // The solve met a point without a model inside the bracket (a
            // model that fails at scattered points where its terms nearly
            // cancel): bisection, stepping past such points.
            return answer(Bisect(powerAt, from, to, target, std::current_exception()));
        }
    };
    // The root nearest to no difference lies before the first point that
    // reaches the target, after the last point before it with a power: a
    // tight bracket, which keeps the solve away from where the model may
    // have no power.
    // A power equal to the target to far below its shown digits is the
    // target: a power that does not move with the effect (a design with no
    // information, whose every effect gives the power of no difference)
    // then answers at a point of the grid, where the solve between two
    // equal powers would find no sign change, and a power a rounding error
    // below the target is not refused as missing it.
    auto meets = [target](double p) { return std::fabs(p - target) <= kTie; };
    double below = none;
    for (int i = 1; i <= kGridPoints; ++i) {
        if (std::isnan(grid.powers[i])) continue;
        if (meets(grid.powers[i])) return answer(grid.points[i]);
        if (grid.powers[i] >= target) return between(below, grid.points[i]);
        below = grid.points[i];
    }
    // A peak between the points of the grid.
    int best = grid.best;
    const LargestPower top = Refine(powerAt, grid, none, edge, &best);
    // No point with a power: the walk's own reason stands.
    if (std::isnan(top.power)) std::rethrow_exception(walkFailure);
    if (meets(top.power)) return answer(top.effect);
    if (!(top.power >= target)) {
        bool partlyWithoutModel = false;
        for (int i = 1; i <= kGridPoints; ++i) partlyWithoutModel |= std::isnan(grid.powers[i]);
        throw PowerBelowTarget(top.power, partlyWithoutModel);
    }
    return between(best > 1 && !std::isnan(grid.powers[best - 1]) ? grid.points[best - 1] : none,
                   top.effect);
}
