#include "power/t/wilcoxon_moments.h"

#include <cmath>

#include "distributions/bivariate_normal.h"
#include "distributions/normal.h"
#include "numerics/quadrature.h"
#include "numerics/quorix_error.h"
#include "numerics/root.h"

namespace {

enum ParentCode { kLaplace = 2, kNormal = 3, kLogistic = 4, kMinimalARE = 5 };

const double kSqrt2 = std::sqrt(2.0);
// pi/sqrt(3): the standard deviation of the standard logistic distribution.
const double kLogisticScale = M_PI / std::sqrt(3.0);

double Phi(double x) {
    NormalDistribution normal(0.0, 1.0);
    return normal.Cdf(x);
}

double PhiInverse(double p) {
    NormalDistribution normal(0.0, 1.0);
    return normal.Quantile(p);
}

// P(X < Y) of two Laplace variates with unit scale and a shift x.
double LaplacePairProbability(double x) {
    return 1.0 - std::exp(-x) * (x / 2.0 + 1.0) / 2.0;
}

// Below this shift the closed forms of the logistic probabilities lose
// their digits to cancellation (numerator and denominator both vanish like
// a power of x); their Taylor series, here to the x^15 term, take over.
constexpr double kLogisticSeriesBelow = 0.25;

double Series(const double* c, int terms, double x) {
    double sum = 0.0;
    for (int i = terms - 1; i >= 0; --i) sum = sum * x + c[i];
    return sum;
}

// P(X < Y) of two logistic variates with unit scale and a shift x.
double LogisticPairProbability(double x) {
    if (std::fabs(x) < kLogisticSeriesBelow) {
        static const double c[] = {1.0 / 2.0, 1.0 / 6.0,          0.0, -1.0 / 180.0,
                                   0.0,       1.0 / 5040.0,       0.0, -1.0 / 151200.0,
                                   0.0,       1.0 / 4790016.0,    0.0, -691.0 / 108972864000.0,
                                   0.0,       1.0 / 5337446400.0, 0.0, -3617.0 / 666913927680000.0};
        return Series(c, 16, x);
    }
    const double e = std::exp(-x);
    return (1.0 - e * (x + 1.0)) / ((1.0 - e) * (1.0 - e));
}

// P(X < Y1, X < Y2) of logistic variates with unit scale and a shift w.
double LogisticTripleProbability(double w) {
    if (std::fabs(w) < kLogisticSeriesBelow) {
        static const double c[] = {1.0 / 3.0,
                                   1.0 / 6.0,
                                   1.0 / 60.0,
                                   -1.0 / 180.0,
                                   -1.0 / 1008.0,
                                   1.0 / 5040.0,
                                   1.0 / 21600.0,
                                   -1.0 / 151200.0,
                                   -1.0 / 532224.0,
                                   1.0 / 4790016.0,
                                   691.0 / 9906624000.0,
                                   -691.0 / 108972864000.0,
                                   -1.0 / 410572800.0,
                                   1.0 / 5337446400.0,
                                   3617.0 / 44460928512000.0,
                                   -3617.0 / 666913927680000.0};
        return Series(c, 16, w);
    }
    const double e = std::exp(-w);
    return (1.0 - 2.0 * w * e - e * e) / std::pow(1.0 - e, 3.0);
}

// The shift x at which `probability` reaches p1.
class InverseOfProbability : public Root {
  public:
    InverseOfProbability(double (*probability)(double), double p1)
        : probability_(probability), p1_(p1) {}
    double Evaluate(double x) override { return probability_(x) - p1_; }

  private:
    double (*probability_)(double);
    double p1_;
};

// 1 - P(sum of two centred parent variates > -v), v >= 0, from its tail.
double PairComplement(double v, int code) {
    switch (code) {
        case kLaplace:
            return std::exp(-v) * (v / 2.0 + 1.0) / 2.0;
        case kNormal:
            return Phi(-v);
        case kLogistic: {
            const double e = std::exp(-v);
            return e * (v - 1.0 + e) / ((1.0 - e) * (1.0 - e));
        }
        default:
            return 0.5;
    }
}

// P(Z1 > w, Z2 > w) of standard normal variates with correlation 1/2:
// phi(w) times the integral over u = t - w of exp(-w u - u^2/2)
// Phi((u - w)/sqrt(3)), whose integrand falls from u = 0 at least like
// exp(-2 w u / 3), so the integral keeps its relative digits however small
// the probability.
class UpperOrthantIntegrand : public quadfunc {
  public:
    explicit UpperOrthantIntegrand(double w) : w_(w) {}
    double Evaluate(double u) override {
        return std::exp(-w_ * u - u * u / 2.0) * Phi((u - w_) / std::sqrt(3.0));
    }

  private:
    double w_;
};

double NormalUpperOrthant(double w) {
    const double density = std::exp(-w * w / 2.0) / std::sqrt(2.0 * M_PI);
    if (!(density > 0.0)) return 0.0;
    UpperOrthantIntegrand integrand(w);
    return density * AdaptiveLobatto(integrand, 0.0, 90.0 / w, 1e-12);
}

// The probability that both events of the triple probability at w fail.
double LowerTriple(double w, int code) {
    switch (code) {
        case kLaplace:
            return std::exp(-w) * 5.0 / 12.0 - std::exp(-2.0 * w) / 12.0;
        case kNormal:
            return NormalUpperOrthant(w);
        case kLogistic: {
            const double e = std::exp(-w);
            return e * (1.0 - 2.0 * w * e - e * e) / std::pow(1.0 - e, 3.0);
        }
        default:
            return 0.25;
    }
}

}  // namespace

int WilcoxParentCode(int method, int option) {
    switch (option) {
        case 0:
            return kNormal;
        case 1:
            return kLaplace;
        case 2:
            return kLogistic;
        case 3:
            return method == 1 ? kMinimalARE : 0;
        default:
            return 0;
    }
}

int WilcoxParentIndex(int method, int code) {
    switch (code) {
        case kLaplace:
            return 1;
        case kLogistic:
            return 2;
        case kMinimalARE:
            return method == 1 ? 3 : 0;
        default:
            return 0;
    }
}

double WilcoxP1FromDelta(double delta, int samples, int code) {
    if (samples == 1) {
        switch (code) {
            case kLaplace:
                return 1.0 - std::exp(-kSqrt2 * delta) / 2.0;
            case kNormal:
                return Phi(delta);
            case kLogistic: {
                const double u = kLogisticScale * delta;
                return 1.0 / (1.0 + std::exp(-u));
            }
            default:
                return 0.0;
        }
    }
    switch (code) {
        case kLaplace:
            return LaplacePairProbability(kSqrt2 * delta);
        case kNormal:
            return Phi(delta / kSqrt2);
        case kLogistic:
            return LogisticPairProbability(kLogisticScale * delta);
        default:
            return 0.0;
    }
}

double wilcox_p1_to_delta(double p1, int samples, int code) {
    if (samples == 1) {
        switch (code) {
            case kLaplace:
                return -std::log(2.0 * (1.0 - p1)) / kSqrt2;
            case kNormal:
                return PhiInverse(p1);
            case kLogistic:
                return std::log(p1 / (1.0 - p1)) / kLogisticScale;
            default:
                return 0.0;
        }
    }
    switch (code) {
        case kLaplace: {
            InverseOfProbability solver(LaplacePairProbability, p1);
            return solver.Solve(0.0, 100.0, 1e-8, 200) / kSqrt2;
        }
        case kNormal:
            return kSqrt2 * PhiInverse(p1);
        case kLogistic: {
            if (std::fabs(p1 - 0.5) < 1e-12) return 0.0;
            InverseOfProbability solver(LogisticPairProbability, p1);
            return solver.Solve(1e-15, 100.0, 1e-8, 200) / kLogisticScale;
        }
        default:
            return 0.0;
    }
}

double WilcoxEffectToDelta(double effect, int method, int samples, int code) {
    return method == 2 ? wilcox_p1_to_delta(effect, samples, code) : effect;
}

double WilcoxPairSumProbability(double v, int code) {
    switch (code) {
        case kLaplace:
            return LaplacePairProbability(v);
        case kNormal:
            return Phi(v);
        case kLogistic:
            return LogisticPairProbability(v);
        default:
            return 0.5;
    }
}

double WilcoxTripleProbability(double v, int samples, int code) {
    const double w = samples == 1 ? 2.0 * v : v;
    switch (code) {
        case kLaplace:
            return 1.0 - std::exp(-w) * (w / 2.0 + 7.0 / 12.0) - std::exp(-2.0 * w) / 12.0;
        case kNormal:
            return BivariateNormalCdf(w, w, 0.0, 0.0, 1.0, 1.0, 0.5, 1e-7);
        case kLogistic:
            return LogisticTripleProbability(w);
        default:
            return 0.5;
    }
}

namespace {

// The shift on the scale of the parent's own functions: the distance x
// of one observation's shift (and of a difference of two) in them.
double ShiftOnParentScale(double delta, int code) {
    return code == kLaplace    ? kSqrt2 * delta
           : code == kLogistic ? kLogisticScale * delta
                               : delta / kSqrt2;
}

}  // namespace

void WilcoxMomentsOfShift(double delta, int samples, int code, double* p1, double* p2, double* p3) {
    const double x = ShiftOnParentScale(delta, code);
    if (samples == 1) {
        *p1 = code == kLaplace    ? 1.0 - std::exp(-x) / 2.0
              : code == kLogistic ? 1.0 / (1.0 + std::exp(-x))
                                  : Phi(delta);
        *p2 = WilcoxPairSumProbability(2.0 * x, code);
        *p3 = WilcoxTripleProbability(x, 1, code);
        return;
    }
    *p1 = WilcoxPairSumProbability(x, code);
    // Under a parent both group orders give the same p2 and p3.
    *p2 = *p3 = WilcoxTripleProbability(x, 2, code);
}

void WilcoxMomentComplementsOfShift(double delta, int samples, int code, double* q1, double* q2,
                                    double* r) {
    const double x = ShiftOnParentScale(delta, code);
    if (samples == 1) {
        *q1 = code == kLaplace    ? std::exp(-x) / 2.0
              : code == kLogistic ? 1.0 / (1.0 + std::exp(x))
                                  : Phi(-delta);
        *q2 = PairComplement(2.0 * x, code);
        *r = LowerTriple(2.0 * x, code);
        return;
    }
    *q1 = PairComplement(x, code);
    *r = LowerTriple(x, code);
    *q2 = 2.0 * *q1 - *r;
}

double WilcoxSignedRankVarianceOfComplements(double n, double q1, double q2, double r) {
    const double p1 = 1.0 - q1, p2 = 1.0 - q2;
    return n * (n - 1.0) / 2.0 * (3.0 * p2 * q2 + 2.0 * (q2 - q1) * (q2 - q1)) +
           n * (n - 1.0) * (n - 2.0) * (r - q2 * q2) + n * p1 * q1;
}

double WilcoxRankSumVarianceOfComplements(double n1, double n2, double q1, double r) {
    return n1 * n2 * ((1.0 - q1) * q1 + (n1 + n2 - 2.0) * (r - q1 * q1));
}

void WilcoxSignedRankNullMoments(double tail, double n, double* lower, double* upper, double* mean0,
                                 double* var0, bool cc) {
    // alpha = 1 has no critical value. Only a search gets there, one whose
    // target no alpha below 1 meets: its end, not a power.
    if (!(tail < 1.0)) {
        throw QuorixError("No alpha below 1 meets the target.", QuorixError::kAboveUpperBound,
                          tail);
    }
    const double z = -PhiInverse(tail);
    *mean0 = n * (n + 1.0) / 4.0;
    *var0 = n * (n + 1.0) * (2.0 * n + 1.0) / 24.0;
    const double gamma = cc ? 0.5 : 0.0;
    *upper = *mean0 + gamma + z * std::sqrt(*var0);
    *lower = *mean0 - gamma - z * std::sqrt(*var0);
}
