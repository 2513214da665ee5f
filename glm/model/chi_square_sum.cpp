#include "glm/model/chi_square_sum.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "distributions/distribution.h"
#include "numerics/quadrature.h"
#include "numerics/quorix_error.h"

namespace {

// The inversion formula P(Q > 0) = 1/2 + (1/pi) int_0^inf sin(theta(u)) /
// (u rho(u)) du, with theta and log rho of the sum's characteristic function.
class ImhofIntegrand : public quadfunc {
  public:
    explicit ImhofIntegrand(const std::vector<ChiSquareTerm>& terms) : terms_(terms) {}

    double Theta(double u) const {
        double theta = 0.0;
        for (const ChiSquareTerm& t : terms_) {
            const double wu = t.weight * u;
            theta += 0.5 * (t.df * std::atan(wu) + t.noncentrality * wu / (1.0 + wu * wu));
        }
        return theta;
    }
    double ThetaSlope(double u) const {
        double slope = 0.0;
        for (const ChiSquareTerm& t : terms_) {
            const double w = t.weight, square = w * w * u * u;
            slope += 0.5 * (t.df * w / (1.0 + square) + t.noncentrality * w * (1.0 - square) /
                                                            ((1.0 + square) * (1.0 + square)));
        }
        return slope;
    }
    double LogRho(double u) const {
        double logRho = 0.0;
        for (const ChiSquareTerm& t : terms_) {
            const double square = t.weight * t.weight * u * u;
            logRho +=
                0.25 * t.df * std::log1p(square) + 0.5 * t.noncentrality * square / (1.0 + square);
        }
        return logRho;
    }
    // The slope of the phase's linear part at large u: the terms still in
    // their linear range at `far` (|w| far < 1) turn by w (df + nc) / 2 per
    // unit of u; the others have settled near their limit, whatever slope
    // they keep at a smaller u.
    double LinearSlope(double far) const {
        double slope = 0.0;
        for (const ChiSquareTerm& t : terms_)
            if (std::fabs(t.weight) * far < 1.0) slope += 0.5 * t.weight * (t.df + t.noncentrality);
        return slope;
    }
    // The growth of log rho in log u, increasing in u.
    double LogRhoSlope(double u) const {
        double slope = 0.0;
        for (const ChiSquareTerm& t : terms_) {
            const double square = t.weight * t.weight * u * u;
            slope += 0.5 * t.df * square / (1.0 + square);
        }
        return slope;
    }

    double Evaluate(double u) override {
        // At 0 the limit theta'(0), half the mean of the sum.
        if (u == 0.0) return ThetaSlope(0.0);
        return std::sin(Theta(u)) / u * std::exp(-LogRho(u));
    }

  private:
    const std::vector<ChiSquareTerm>& terms_;
};

// Beyond U0 a term of large df (a nearly constant part of the sum) leaves
// theta(u) = omega u + phi(u) with phi slowly varying, while the terms of
// small df let the integrand fall off only like a power of u: the tail
// oscillates for thousands of periods. It goes to GSL's QAWF, which
// integrates f(u) sin(omega u) and f(u) cos(omega u) to infinity cycle by
// cycle with extrapolation; f carries the slowly varying part.
struct TailPart {
    const ImhofIntegrand* integrand;
    double omega;
    bool cosinePart;  // f = g sin(phi) for the cosine weight, g cos(phi) for the sine
};

double TailFunction(double u, void* params) {
    const TailPart* part = static_cast<const TailPart*>(params);
    const double phi = part->integrand->Theta(u) - part->omega * u;
    const double g = std::exp(-part->integrand->LogRho(u)) / u;
    return g * (part->cosinePart ? std::sin(phi) : std::cos(phi));
}

struct QawoTableFree {
    void operator()(gsl_integration_qawo_table* t) const { gsl_integration_qawo_table_free(t); }
};
struct WorkspaceFree {
    void operator()(gsl_integration_workspace* w) const { gsl_integration_workspace_free(w); }
};

// The table's levels are the bisections of a cycle; their count bounds how
// deep QAWO may bisect, and GSL computes the moments of every level, about
// a microsecond each. A level is read only where omega times half its
// length is 2 or more: shorter intervals go to a 15-point Gauss-Kronrod
// rule with the weight multiplied in. So the moments are computed for those
// levels only (with a margin for the rounding of the intervals' ends), and
// the levels below them, never read, are left 0: the integral is the same
// to the last bit as with every level computed.
gsl_integration_qawo_table* MomentTable(double omega, double length, size_t levels) {
    size_t read = 0;
    for (double par = 0.5 * std::fabs(omega) * length; read < levels && par >= 1.5; par *= 0.5)
        ++read;
    gsl_integration_qawo_table* table =
        gsl_integration_qawo_table_alloc(omega, length, GSL_INTEG_SINE, std::max<size_t>(read, 1));
    if (!table || read >= levels) return table;
    double* moments = static_cast<double*>(std::calloc(25 * levels, sizeof(double)));
    if (!moments) {
        gsl_integration_qawo_table_free(table);
        return nullptr;
    }
    std::copy_n(table->chebmo, 25 * read, moments);
    std::free(table->chebmo);
    table->chebmo = moments;
    table->n = levels;
    return table;
}

double OscillatingTail(const ImhofIntegrand& integrand, double from, double omega) {
    gsl_set_error_handler_off();
    constexpr size_t kLimit = 1000, kLevels = 50;
    // The table of Chebyshev moments is a costly part of a short tail. QAWF
    // resets it to its cycle length, (2 floor|omega| + 1) pi / |omega|,
    // unless it already has that length, so it is made with exactly that
    // length; and its moments serve the sine and the cosine weight alike, so
    // one table serves both parts.
    const double cycle =
        omega != 0.0 ? (2 * std::floor(std::fabs(omega)) + 1) * std::numbers::pi / std::fabs(omega)
                     : 1.0;
    std::unique_ptr<gsl_integration_workspace, WorkspaceFree> work(
        gsl_integration_workspace_alloc(kLimit));
    std::unique_ptr<gsl_integration_workspace, WorkspaceFree> cycles(
        gsl_integration_workspace_alloc(kLimit));
    std::unique_ptr<gsl_integration_qawo_table, QawoTableFree> table(
        MomentTable(omega, cycle, kLevels));
    if (!work || !cycles || !table)
        throw QuorixError("Math overflow", QuorixError::kMathOverflow, 0.0);
    double total = 0.0;
    for (bool cosinePart : {false, true}) {
        table->sine = cosinePart ? GSL_INTEG_COSINE : GSL_INTEG_SINE;
        TailPart part{&integrand, omega, cosinePart};
        gsl_function f{&TailFunction, &part};
        double result = 0.0, abserr = 0.0;
        const int status = gsl_integration_qawf(&f, from, 1e-13, kLimit, work.get(), cycles.get(),
                                                table.get(), &result, &abserr);
        // Round-off at a tolerance this tight is no failure as long as the
        // error estimate stays far below what a power is shown to.
        if (!std::isfinite(result) || (status != GSL_SUCCESS && !(abserr < 1e-10)))
            throw QuorixError("Math overflow", QuorixError::kMathOverflow, 0.0);
        total += result;
    }
    return total;
}

// The integral up to at most kOscillationStart, where the integrand is
// smooth and turns a few dozen times: the 41-point Gauss-Kronrod rule,
// adaptive, to 1e-13 absolute. Against mpmath at 30 digits it holds that
// (1e-15 on the explorer's sums), where a relative tolerance would let the
// error grow with the integral to some 1e-10 near a power of 1.
double IntegrateHead(ImhofIntegrand& integrand, double lower, double upper) {
    gsl_set_error_handler_off();
    constexpr size_t kLimit = 1000;
    std::unique_ptr<gsl_integration_workspace, WorkspaceFree> work(
        gsl_integration_workspace_alloc(kLimit));
    if (!work) throw QuorixError("Math overflow", QuorixError::kMathOverflow, 0.0);
    gsl_function f{
        [](double u, void* params) { return static_cast<ImhofIntegrand*>(params)->Evaluate(u); },
        &integrand};
    double result = 0.0, abserr = 0.0;
    const int status = gsl_integration_qag(&f, lower, upper, 1e-13, 0.0, kLimit, GSL_INTEG_GAUSS41,
                                           work.get(), &result, &abserr);
    if (!std::isfinite(result) || (status != GSL_SUCCESS && !(abserr < 1e-10)))
        throw QuorixError("Math overflow", QuorixError::kMathOverflow, 0.0);
    return result;
}

// Chernoff's bound on the side of 0 away from the sum's mean:
// P(Q <= 0) <= exp(K(s)) for every s < 0 where the cumulant generating
// function
//   K(s) = sum -df/2 log(1 - 2 w s) + nc w s / (1 - 2 w s)
// is defined (for a negative mean, P(Q >= 0) <= exp(K(s)) for s > 0). K is
// convex with K(0) = 0, so its minimum on that side, where K' changes
// sign, gives the tightest bound. Returns its logarithm: -infinity where
// every weight has the mean's sign (the sum never reaches 0), 0 for a mean
// of 0. `terms` have df > 0 and weight != 0.
double LogChernoffBound(const std::vector<ChiSquareTerm>& terms, double mean) {
    if (mean == 0.0) return 0.0;
    const double side = mean > 0.0 ? -1.0 : 1.0;
    // The first pole of K on that side.
    double pole = HUGE_VAL;
    for (const ChiSquareTerm& t : terms)
        if (t.weight * side > 0.0) pole = std::min(pole, 0.5 / std::fabs(t.weight));
    if (pole == HUGE_VAL) return -HUGE_VAL;
    const auto slope = [&](double s) {
        double k1 = 0.0;
        for (const ChiSquareTerm& t : terms) {
            const double d = 1.0 / (1.0 - 2.0 * t.weight * s);
            k1 += t.weight * d * (t.df + t.noncentrality * d);
        }
        return k1;
    };
    // K' runs from -side * infinity at the pole to the mean at 0: bisect
    // for its zero in |s|. The zero may lie many orders of magnitude below
    // the pole (a term of tiny weight beside a critical value of 1e27 puts
    // the pole at 1e27 and the zero near 1e5), so the halving goes on until
    // it has passed the zero and fixed it to the last bit, which takes at
    // most some 2,100 steps over the range of doubles.
    double inner = 0.0, outer = pole;
    for (int i = 0; i < 2200 && inner < outer; ++i) {
        const double mid = 0.5 * (inner + outer);
        if (mid == inner || mid == outer) break;
        if (slope(side * mid) * side < 0.0)
            inner = mid;
        else
            outer = mid;
    }
    const double s = side * inner;
    double k = 0.0;
    for (const ChiSquareTerm& t : terms) {
        const double ws = t.weight * s;
        k += -0.5 * t.df * std::log1p(-2.0 * ws) + t.noncentrality * ws / (1.0 - 2.0 * ws);
    }
    return std::min(k, 0.0);
}

// The terms that carry variance, their weights scaled to a standard
// deviation of 1 (the sign of the sum does not change with a common scale).
// Scaled so, the integrand varies on a scale of about 1 in u whatever the
// df. The weights are first brought near 1 by a power of two, which is
// exact, so that their squares neither overflow nor underflow for
// variances anywhere in the range of numbers.
std::vector<ChiSquareTerm> ScaledTerms(const std::vector<ChiSquareTerm>& terms) {
    double largest = 0.0;
    for (const ChiSquareTerm& t : terms)
        if (t.df > 0.0) largest = std::max(largest, std::fabs(t.weight));
    const double unit =
        largest > 0.0 && std::isfinite(largest) ? std::ldexp(1.0, -std::ilogb(largest)) : 1.0;
    double variance = 0.0;
    for (const ChiSquareTerm& t : terms) {
        if (t.df > 0.0) {
            const double w = t.weight * unit;
            variance += w * w * (2.0 * t.df + 4.0 * t.noncentrality);
        }
    }
    if (!(variance > 0.0 && std::isfinite(variance)))
        throw QuorixError("Math overflow", QuorixError::kMathOverflow, 0.0);
    const double scale = std::sqrt(variance);
    std::vector<ChiSquareTerm> scaled;
    for (const ChiSquareTerm& t : terms) {
        if (t.weight == 0.0 || !(t.df > 0.0)) continue;
        scaled.push_back({t.weight * unit / scale, t.df, t.noncentrality});
    }
    return scaled;
}

double MeanOf(const std::vector<ChiSquareTerm>& terms) {
    double mean = 0.0;
    for (const ChiSquareTerm& t : terms) mean += t.weight * (t.df + t.noncentrality);
    return mean;
}

}  // namespace

double ProbabilitySumAboveZero(const std::vector<ChiSquareTerm>& terms) {
    CountDistributionEvaluation();
    const std::vector<ChiSquareTerm> scaled = ScaledTerms(terms);
    // Where Chernoff's bound puts the far side of 0 below exp(-45), some
    // 3e-20, the probability is 0 or 1 to double precision. A mean some
    // dozens of standard deviations from 0 gets there; the phase of such a
    // sum's characteristic function turns at half the mean, in units of its
    // standard deviation, too fast to integrate (a noncentrality of 1e8
    // alone: 2,500 radians per unit of u, some 6,000 turns before the
    // integrand dies out). Within a few standard deviations the bound is far
    // from exp(-45) (near exp(-m^2/2) at m standard deviations for sums
    // close to normal) and the integrand turns slowly: no need to look.
    const double mean = MeanOf(scaled);
    if (std::fabs(mean) > 6.0 && LogChernoffBound(scaled, mean) < -45.0)
        return mean > 0.0 ? 1.0 : 0.0;
    ImhofIntegrand integrand(scaled);
    // Where the integrand has died out: log rho grows in log u with a slope
    // m(u) that itself grows, so beyond U the rest of the integral is below
    // 1/(pi rho(U) m(U)); U doubles until that is under 1e-14.
    double upper = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double slope = integrand.LogRhoSlope(upper);
        if (slope > 0.0 &&
            integrand.LogRho(upper) + std::log(std::numbers::pi * slope) > -std::log(1e-14))
            break;
        upper *= 2.0;
    }
    // Up to U0 the integrand has at most a few dozen periods. Beyond, a
    // phase that still turns by many periods goes to OscillatingTail; one
    // that has settled leaves a smooth, slowly falling tail for cquad.
    constexpr double kOscillationStart = 64.0;
    double integral = 0.0;
    if (upper <= kOscillationStart) {
        integral = IntegrateHead(integrand, 0.0, upper);
    } else {
        integral = IntegrateHead(integrand, 0.0, kOscillationStart);
        const double turn = std::fabs(integrand.Theta(upper) - integrand.Theta(kOscillationStart));
        if (turn > 16.0 * std::numbers::pi) {
            // The phase turns as its linear part at large u. Where that line
            // turns slowly, the integrand has fallen off long before it
            // turns many times: the stretch where it turns by 16 pi at most
            // goes to cquad, and only the rest to the oscillating tail.
            const double omega = integrand.LinearSlope(upper);
            const double slow = std::min(upper, 16.0 * std::numbers::pi / std::fabs(omega));
            double from = kOscillationStart;
            if (slow > from) {
                integral += IntegrateHead(integrand, from, slow);
                from = slow;
            }
            if (from < upper) integral += OscillatingTail(integrand, from, omega);
        } else {
            integral += IntegrateCquad(&integrand, kOscillationStart, upper, 1e-13);
        }
    }
    return std::clamp(0.5 + integral / std::numbers::pi, 0.0, 1.0);
}

double SumAboveZeroUpperBound(const std::vector<ChiSquareTerm>& terms) {
    const std::vector<ChiSquareTerm> scaled = ScaledTerms(terms);
    const double mean = MeanOf(scaled);
    return mean < 0.0 ? std::exp(LogChernoffBound(scaled, mean)) : 1.0;
}
