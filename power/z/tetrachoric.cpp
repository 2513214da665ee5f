#include "power/z/tetrachoric.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "distributions/normal.h"
#include "numerics/quorix_error.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr int kMaxIterations = 1000;
// The estimate reproduces every cell of the table to this part of the
// cell: an absolute rule would take any rho for a cell below it.
constexpr double kRelativeTolerance = 1e-10;
constexpr double kSeriesLimit = 0.95;
constexpr double kMaxR = 0.9999;
constexpr size_t kCellIntervals = 200;

double Phi(double x) {
    NormalDistribution n(0.0, 1.0);
    return n.Cdf(x);
}

double PhiInverse(double p) {
    NormalDistribution n(0.0, 1.0);
    return n.Quantile(p);
}

double Density(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * kPi);
}

// The tetrachoric series P(r) - p_r p_c = phi(h) phi(k) sum_j r^j/j!
// H_{j-1}(h) H_{j-1}(k), its derivative, and the sum of the magnitudes of
// its terms (the scale of its rounding); `terms` is the index reached.
struct Series {
    double value = 0.0;
    double derivative = 0.0;
    double magnitude = 0.0;
    int terms = 0;
};

// Terms count as small at `smallTerm` or below; the sum stops after two
// small terms in a row, not before the fifth.
Series EvaluateSeries(double r, double h, double k, double smallTerm) {
    Series s;
    // d_j = phi(h) phi(k) r^(j-1)/(j-1)!, carried from term to term; the
    // Hermite values are scaled down together with it scaled up, so that
    // their products keep their value where each alone would leave the
    // range of doubles.
    double d = Density(h) * Density(k);
    double hPrev = 0.0, hCur = 1.0, kPrev = 0.0, kCur = 1.0;  // H_{j-2}, H_{j-1}
    double sum = 0.0, derivative = 0.0, magnitude = 0.0;
    int small = 0;
    int j = 1;
    for (;; ++j) {
        const double hermite = hCur * kCur;
        const double dTerm = d * hermite;
        const double term = dTerm * r / j;
        sum += term;
        derivative += dTerm;
        magnitude += std::fabs(term);
        small = std::fabs(term) <= smallTerm ? small + 1 : 0;
        if (small >= 2 && j >= 5) break;
        if (j > 100000) break;
        // Next: H_j(x) = x H_{j-1}(x) - (j - 1) H_{j-2}(x); d_{j+1} = d_j r/j.
        const double hNext = h * hCur - (j - 1) * hPrev;
        const double kNext = k * kCur - (j - 1) * kPrev;
        hPrev = hCur;
        hCur = hNext;
        kPrev = kCur;
        kCur = kNext;
        d *= r / j;
        if (d != 0.0 && std::fabs(d) <= 1e-80) {
            d /= 1e-80;
            hPrev *= 1e-40;
            hCur *= 1e-40;
            kPrev *= 1e-40;
            kCur *= 1e-40;
        }
        if (d == 0.0 && r == 0.0 && j >= 5) break;
    }
    s.value = sum;
    s.derivative = derivative;
    s.magnitude = magnitude;
    s.terms = j + 1;
    return s;
}

// The integrand of BivariateDiscordantCell at the angle phi in (0, acos r];
// params holds (h - k)^2/2 and -h k.
double SheppardIntegrand(double phi, void* params) {
    const double* hk = static_cast<const double*>(params);  // (h - k)^2/2, -h k
    const double sine = std::sin(phi);
    if (!(sine > 0.0)) return hk[0] > 0.0 ? 0.0 : std::exp(hk[1] / 2.0);
    return std::exp(-hk[0] / (sine * sine) + hk[1] / (1.0 + std::cos(phi)));
}

// The strongly associated table: the correlation r in [0, 1] at which the
// discordant cell of the table (oriented for a positive association) that
// vanishes at r = 1 is `target`: P(X <= h, Y > k) for h <= k, else
// P(X > h, Y <= k). The other one tends to |Phi(h) - Phi(k)| and would give
// a tiny cell only as a difference of two large ones. The cell falls from
// the product of its margins at r = 0 to 0 at r = 1; the search keeps the
// root between a correlation whose cell lies above the target and one whose
// cell lies below, and steps by false position (the Illinois variant) on
// the logarithm of the cell, whose fall steepens without bound towards
// r = 1. False when `iterations` reaches the limit, the cell is not
// positive or its integral fails.
bool SolveStrongAssociation(double h, double k, double target, double* r, int* iterations) {
    if (!(target > 0.0)) return false;
    if (h > k) {
        h = -h;
        k = -k;
    }
    auto excess = [&](double x) { return std::log(BivariateDiscordantCell(h, k, x) / target); };
    // At r = 0 the cell is the product of its margins, at least the target.
    double lo = 0.0, gLo = std::log(Phi(h) * Phi(-k) / target);
    double hi = 1.0, gHi = -std::numeric_limits<double>::infinity();
    double x = std::clamp(*r, 0.0, 1.0);
    int side = 0;
    for (;;) {
        double g = 0.0;
        try {
            g = excess(x);
        } catch (const QuorixError&) {
            return false;
        }
        if (std::fabs(std::expm1(g)) <= kRelativeTolerance) break;
        if (++*iterations >= kMaxIterations) return false;
        if (g > 0.0) {
            lo = x;
            gLo = g;
            if (side == 1 && std::isfinite(gHi)) gHi /= 2.0;
            side = 1;
        } else {
            hi = x;
            gHi = g;
            if (side == -1) gLo /= 2.0;
            side = -1;
        }
        double next;
        if (std::isfinite(gHi) && std::isfinite(gLo)) {
            next = hi - gHi * (hi - lo) / (gHi - gLo);
        } else if (hi == 1.0) {
            // No cell below the target yet: move towards 1 in steps that
            // shrink the distance to it.
            next = 1.0 - (1.0 - lo) / 4.0;
        } else {
            next = 1.0 - std::sqrt((1.0 - lo) * (1.0 - hi));
        }
        if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2.0;
        // The bracket has closed to neighbouring doubles: the nearer end is
        // the answer.
        if (next <= lo || next >= hi) {
            x = std::fabs(gLo) <= std::fabs(gHi) ? lo : hi;
            break;
        }
        x = next;
    }
    *r = x;
    return true;
}

// The asymptotic standard error of r at rho for cell proportions a, b
// (first row), c, d summing to 1, a sample of N, and the thresholds h of
// the first column (a + c) and k of the first row (a + b).
//
// The variance is that of the gradient of the cell equation over the
// multinomial of one observation: cell a carries x + y - 1, c carries x, b
// carries y and d 0, with x = Phi((k - rho h)/s) and y = Phi((h - rho k)/s).
// Near rho = +-1 x and y run to 0 or 1 and the variance to the size of the
// smallest cell: each value is taken from the tail that keeps its digits,
// and the variance as the sum of squared deviations from the mean, not as a
// difference of terms of order 1 (those kept two digits of a variance of
// 2e-16 beside them). Throws QuorixError where the variance is not a
// non-negative number.
double StandardErrorAtThresholds(double a, double b, double c, double d, double h, double k,
                                 double rho, double n) {
    // 1 - rho^2 as a product: one factor is exact where |rho| >= 1/2,
    // where rho^2 itself would keep only the leading digits of the
    // difference.
    const double s = std::sqrt((1.0 - rho) * (1.0 + rho));
    const double xArg = (k - rho * h) / s, yArg = (h - rho * k) / s;
    const double x = Phi(xArg), xComplement = Phi(-xArg);
    const double y = Phi(yArg), yComplement = Phi(-yArg);
    const double va = x <= y ? x - yComplement : y - xComplement;
    const double mean = a * va + c * x + b * y;
    const double q = a * (va - mean) * (va - mean) + c * (x - mean) * (x - mean) +
                     b * (y - mean) * (y - mean) + d * mean * mean;
    if (!(q >= 0.0)) {
        throw QuorixError("TetrachoricStandardError: negative variance", QuorixError::kUnknown, q);
    }
    // The bivariate normal density at (h, k), its exponent written as
    // ((h - rho k)^2/s^2 + k^2)/2: as (h^2 - 2 rho h k + k^2)/(2 s^2) it is
    // a difference of terms of order 1 divided by the small s^2.
    const double density = std::exp(-(yArg * yArg + k * k) / 2.0) / (2.0 * kPi * s);
    return std::sqrt(q) / (std::sqrt(n) * density);
}

}  // namespace

namespace {

// (1/2 pi) times the integral over phi from `from` to `to` (within
// [0, pi/2]) of
//   exp(-(h - k)^2 / (2 sin^2 phi) - h k / (1 + cos phi)),
// Plackett's density of the bivariate normal at (h, k) integrated over the
// correlation cos phi: a positive integrand with nothing subtracted, so
// that an adaptive rule with a relative tolerance gives a tiny result to a
// relative accuracy (the mass gathers at the lower end as the correlation
// nears 1). Where the thresholds nearly meet, the first factor climbs from
// 0 to 1 around phi = |h - k|/sqrt 2, possibly far inside the range
// (margins 1e-8 apart put it at 5e-8 beside acos r of 0.7): a rule over the
// whole range samples nothing of that climb, so the range is cut at
// multiples of that angle and each piece integrated on its own. GSL's
// status is read after each call; a rule that cannot meet the tolerance is
// a failure.
double SheppardIntegral(double h, double k, double from, double to) {
    if (!(to > from)) return 0.0;
    // GSL's default handler would abort the process on a rule it cannot
    // settle; the status is read instead. The handler is process-wide.
    static std::once_flag quiet;
    std::call_once(quiet, [] { gsl_set_error_handler_off(); });
    double params[2] = {(h - k) * (h - k) / 2.0, -h * k};
    gsl_function f{&SheppardIntegrand, params};
    std::unique_ptr<gsl_integration_workspace, decltype(&gsl_integration_workspace_free)> work(
        gsl_integration_workspace_alloc(kCellIntervals), &gsl_integration_workspace_free);
    // The climb: from exp(-900) at a thirtieth of the angle to within 1% of
    // 1 at ten times it; beyond, pieces a decade long.
    std::vector<double> cuts = {from};
    const double climb = std::sqrt(params[0]);
    if (climb > 0.0) {
        for (double m : {1.0 / 30.0, 0.1, 1.0 / 3.0, 1.0, 3.0, 10.0}) {
            if (m * climb > from) cuts.push_back(m * climb);
        }
        for (double at = 100.0 * climb; at < to; at *= 10.0) {
            if (at > from) cuts.push_back(at);
        }
    }
    while (cuts.size() > 1 && cuts.back() >= to) cuts.pop_back();
    cuts.push_back(to);
    // From the upper end, where the mass lies: a piece near 0 that holds
    // nothing beside the others need only meet the tolerance of the sum.
    double total = 0.0;
    for (size_t i = cuts.size() - 1; i > 0; --i) {
        double result = 0.0, error = 0.0;
        const int status = gsl_integration_qag(&f, cuts[i - 1], cuts[i], 0.0, 1e-13, kCellIntervals,
                                               GSL_INTEG_GAUSS21, work.get(), &result, &error);
        if (status != GSL_SUCCESS && !(error <= 1e-11 * (total + result))) {
            throw QuorixError("Tetrachoric-R: bivariate normal cell not found",
                              QuorixError::kUnknown, to);
        }
        total += result;
    }
    return total / (2.0 * kPi);
}

// P(a < X <= b) for a < b, from the tails on the side where they are small,
// so that an interval far out keeps its digits.
double NormalInterval(double a, double b) {
    if (b <= 0.0) return Phi(b) - Phi(a);
    if (a >= 0.0) return Phi(-a) - Phi(-b);
    return 1.0 - Phi(a) - Phi(-b);
}

}  // namespace

// Sheppard's formula for the lower orthant of (X, -Y) at correlation -r:
// P(X <= h, Y > k) is the integral from r to 1 of Plackett's density, that
// is over phi from 0 to acos r, which vanishes as r goes to 1 for h <= k.
double BivariateDiscordantCell(double h, double k, double r) {
    if (r >= 1.0) return 0.0;
    return SheppardIntegral(h, k, 0.0, std::acos(r));
}

// Plackett's density integrated from the correlation where the orthant is
// known: from 0 (the product of the margins) for rho >= 0, from -1 (the
// overlap of X <= h and -Y >= -k, P(-k <= X <= h)) for rho < 0, the second
// as the integral of the reflected pair (X, -Y) over phi from 0 to
// acos(-rho). Both are sums of positive terms.
double BivariateNormalOrthant(double h, double k, double rho) {
    if (rho >= 0.0) {
        const double product = Phi(h) * Phi(k);
        if (rho == 0.0) return product;
        return product + SheppardIntegral(h, k, std::acos(std::min(rho, 1.0)), kPi / 2.0);
    }
    const double overlap = h + k > 0.0 ? NormalInterval(-k, h) : 0.0;
    if (rho <= -1.0) return overlap;
    return overlap + SheppardIntegral(h, -k, 0.0, std::acos(-rho));
}

TetrachoricEstimate EstimateTetrachoricR(double a, double b, double c, double d) {
    TetrachoricEstimate e;
    if (!(a >= 0.0 && b >= 0.0 && c >= 0.0 && d >= 0.0)) {
        e.fault = 2;
        return e;
    }
    int zeroClass = 1;
    if (a == 0.0 || d == 0.0) zeroClass = 2;
    if (b == 0.0 || c == 0.0) zeroClass += 2;
    if (zeroClass == 4) {
        e.fault = 2;
        return e;
    }
    double shift = 0.0;
    bool fixed = false;
    double r = 0.0;
    if (zeroClass == 2) {
        shift = 0.5;
        if (a == 0.0 && d == 0.0) {
            r = -1.0;
            e.method = 3;
            fixed = true;
        }
    } else if (zeroClass == 3) {
        shift = -0.5;
        if (b == 0.0 && c == 0.0) {
            r = 1.0;
            e.method = 3;
            fixed = true;
        }
    }
    const double a1 = a + shift, d1 = d + shift, b1 = b - shift, c1 = c - shift;
    const double n = a1 + b1 + c1 + d1;
    const double cross = a1 * d1 - b1 * c1;
    if (!fixed && cross == 0.0) {
        r = 0.0;
        e.method = 4;
        fixed = true;
    }
    // Positive association as it stands; otherwise the columns are swapped
    // and the sign is restored at the end.
    const bool swapped = cross < 0.0;
    const double pr = (a1 + b1) / n;
    const double pc = swapped ? (b1 + d1) / n : (a1 + c1) / n;
    // Each threshold from the smaller side of its margin: 1 - p of a margin
    // near 1 would keep only the leading digits of its small complement.
    const double prAbove = (c1 + d1) / n;
    const double pcAbove = swapped ? (a1 + c1) / n : (b1 + d1) / n;
    const double target = swapped ? b1 / n : a1 / n;
    const double h = pr <= prAbove ? PhiInverse(pr) : -PhiInverse(prAbove);
    double k = pc <= pcAbove ? PhiInverse(pc) : -PhiInverse(pcAbove);

    if (!fixed) {
        if (a == d && b == c) {
            // Both thresholds at 0: a cell of the diagonal is acos(-r)/2 pi,
            // one off it acos(r)/2 pi. The smaller cell sets r: from the
            // other, a discordant cell of 1e-30 beside 0.5 would round away.
            const double discordant = (swapped ? a1 : b1) / n;
            r = discordant < target ? std::cos(2.0 * kPi * discordant)
                                    : -std::cos(2.0 * kPi * target);
            e.method = 2;
        } else {
            int iterations = 0;
            bool quadrature = false;
            // The series solves for the concordant cell less the product of
            // its margins, (a'd' - b'c')/N^2, the same quantity in all four
            // cells, so that none is found as a small difference of large
            // ones. Each cell to a relative 1e-10 asks that of the
            // smallest, or as near as the rounding of the sums allows.
            const double excess = std::fabs(cross) / (n * n);
            const double cellTolerance = kRelativeTolerance * std::min({a1, b1, c1, d1}) / n;
            const double excessNoise = 4.0 * kEpsilon * (a1 * d1 + b1 * c1) / (n * n);
            const double smallTerm = std::min(1e-12, 1e-2 * cellTolerance);
            double below = 0.0, above = 2.0;
            r = std::pow(std::sqrt(a1 * d1) - std::sqrt(b1 * c1), 2) / std::fabs(cross);
            if (r > kSeriesLimit) {
                quadrature = true;
            } else {
                for (;;) {
                    const Series s = EvaluateSeries(r, h, k, smallTerm);
                    const double tolerance =
                        std::max(cellTolerance, excessNoise + 4.0 * kEpsilon * s.magnitude);
                    if (std::fabs(s.value - excess) <= tolerance) {
                        e.method = s.terms;
                        break;
                    }
                    if (++iterations >= kMaxIterations) {
                        e = TetrachoricEstimate{};
                        e.fault = 1;
                        return e;
                    }
                    // The series grows with r: the root stays between the
                    // last r below it and the last above. Where the margins
                    // are extreme the series flattens soon after the root,
                    // and a Newton step from there would leave that range
                    // and cycle; it is halved instead.
                    (s.value < excess ? below : above) = r;
                    double step = (s.value - excess) / s.derivative;
                    if (iterations == 1) step *= 0.5;
                    r = std::clamp(r - step, 0.0, kMaxR);
                    if (!(r > below && r < above) && above <= kMaxR) r = (below + above) / 2.0;
                    if (r > kSeriesLimit) {
                        quadrature = true;
                        break;
                    }
                }
            }
            if (quadrature) {
                e.method = 1;
                // The discordant cell that vanishes at r = 1, as oriented:
                // row 1 in column 2 where h <= k, else row 2 in column 1.
                const double cell = (h <= k ? (swapped ? a1 : b1) : (swapped ? d1 : c1)) / n;
                if (!SolveStrongAssociation(h, k, cell, &r, &iterations)) {
                    e = TetrachoricEstimate{};
                    e.fault = 1;
                    return e;
                }
            }
        }
        if (zeroClass > 1) e.method = -e.method;
        if (swapped) {
            r = -r;
            k = -k;
        }
        if (r * r < 1.0) {
            // The column threshold k takes the place of the first column's
            // h there, the row threshold h that of the first row's k.
            e.standardError = StandardErrorAtThresholds(a1 / n, b1 / n, c1 / n, d1 / n, k, h, r, n);
        }
        // A correlation of +-1 to the last bit (discordant cells far below
        // the rounding of 1) has a standard error of 0, as an empty
        // diagonal has.
    }
    e.standardErrorAtZero = std::sqrt((a1 + b1) * (a1 + c1) * (b1 + d1) * (c1 + d1) / n) /
                            (n * n * Density(h) * Density(k));
    if (r == 0.0) e.standardError = e.standardErrorAtZero;
    e.r = r;
    return e;
}

double TetrachoricStandardError(double a, double b, double c, double d, double rho, double n) {
    // Each threshold from the smaller side of its margin: 1 - (b + d) of a
    // margin of 1e-12 keeps four of its digits.
    auto threshold = [](double below, double above) {
        return below <= above ? PhiInverse(below) : -PhiInverse(above);
    };
    const double h = threshold(a + c, b + d);
    const double k = threshold(a + b, c + d);
    return StandardErrorAtThresholds(a, b, c, d, h, k, rho, n);
}

// ------------------------------------------------------------- the record

void TetrachoricTable::SetCounts(double a, double b, double c, double d) {
    counts[0] = a;
    counts[1] = b;
    counts[2] = c;
    counts[3] = d;
}

void TetrachoricTable::SetProportions(double a, double b, double c, double d) {
    proportions[0] = a;
    proportions[1] = b;
    proportions[2] = c;
    proportions[3] = d;
}

void TetrachoricTable::SetProportionsFromCounts(double add, bool excludeAddedFromTotal) {
    total = counts[0] + counts[1] + counts[2] + counts[3];
    double denominator = total + 4.0 * add;
    if (excludeAddedFromTotal) denominator -= 4.0 * add;
    for (int i = 0; i < 4; ++i) proportions[i] = (counts[i] + add) / denominator;
}

double TetrachoricTable::EstimateR() {
    const TetrachoricEstimate e =
        EstimateTetrachoricR(proportions[0] * total, proportions[1] * total, proportions[2] * total,
                             proportions[3] * total);
    if (e.fault != 0) {
        throw QuorixError(e.fault == 1 ? "Tetrachoric-R: no convergence"
                                       : "Tetrachoric-R: no estimate for this table",
                          e.fault == 1 ? QuorixError::kNoConvergence : QuorixError::kUnknown,
                          e.fault);
    }
    r = e.r;
    standardError = e.standardError;
    standardErrorAtZero = e.standardErrorAtZero;
    return r;
}

int TetrachoricTable::ComputeLimits(double alpha) {
    EstimateR();
    const double z = PhiInverse(alpha / 2.0);
    lowerLimit = r + z * standardError;
    upperLimit = r - z * standardError;
    return 0;
}

namespace {

struct BonettPrice {
    double omega, c, seLogOmega;
};

BonettPrice BonettPriceTerms(const double* p, double total) {
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    const double m = std::min({a + b, c + d, a + c, b + d});
    return {a * d / (b * c),
            (1.0 - std::fabs((a + b) - (a + c)) / 5.0 - std::pow(0.5 - m, 2)) / 2.0,
            std::sqrt((1.0 / a + 1.0 / b + 1.0 / c + 1.0 / d) / total)};
}

double RStar(double omega, double c) {
    return std::cos(kPi / (1.0 + std::pow(omega, c)));
}

}  // namespace

double TetrachoricTable::ApproximateR() {
    const BonettPrice t = BonettPriceTerms(proportions, total);
    oddsRatio = t.omega;
    exponentC = t.c;
    approximateR = RStar(t.omega, t.c);
    const double wc = std::pow(t.omega, t.c);
    approximateStandardError =
        t.seLogOmega * t.c * kPi * wc * std::sin(kPi / (1.0 + wc)) / std::pow(1.0 + wc, 2);
    return approximateR;
}

void TetrachoricTable::ComputeApproxLimits(double alpha) {
    const BonettPrice t = BonettPriceTerms(proportions, total);
    const double z = PhiInverse(alpha / 2.0);
    approximateLowerLimit = RStar(std::exp(std::log(t.omega) + z * t.seLogOmega), t.c);
    approximateUpperLimit = RStar(std::exp(std::log(t.omega) - z * t.seLogOmega), t.c);
}
