/*
 * Converts between effect size f, its square, a criterion value, the noncentrality and the sample
 * size for four multivariate statistics, each under two algorithms. The shared PowerMultCriterion
 * steps call per-statistic hooks (ComputeDf, Scale, CriterionOfSquare, SquareOfCriterion,
 * SampleSizeForDf2, SampleSizeForScaledN). They store f, f2, criterionValue, noncentrality and
 * proportion as members, so later reads see the last Set call. ComputeDf likewise overwrites df1,
 * df2 and s each time it runs. Ids 100 to 107 map to the eight classes through NewCriterion and to
 * a statistic and algorithm pair through kCriterionChoices.
 */
#include "power/multivariate/power_mult_criterion.h"

#include <algorithm>
#include <cmath>

#include "analysis/ids.h"
#include "numerics/quorix_error.h"

namespace {

// Returns s = min(p, q) as a double. p = 2 and q = 3 give 2.
double Smaller(int a, int b) {
    return static_cast<double>(std::min(a, b));
}

// The factor of a repeated-measures conversion: (m - 1) rho + 1 for the
// between-subjects effect (compound symmetry), else 1 - rho.
double RepeatedFactor(double rho, double m, bool useCompoundFactor) {
    // With rho 0.5 and m 4, the compound factor is 2.5 and the other is 0.5.
    return useCompoundFactor ? (m - 1.0) * rho + 1.0 : 1.0 - rho;
}

}  // namespace

double RootOfSquaredEffect(double square) {
    // The negated test also rejects NaN. The error carries the offending value.
    if (!(square >= 0.0)) {
        throw QuorixError("MultCriterion: squared effect size is negative",
                          QuorixError::kOutOfRange, square);
    }
    return std::sqrt(square);
}

// ------------------------------------------------------- shared operations

double PowerMultCriterion::SetFromEffect(double effect, double n, int k, int pd, int qd) {
    const double c = ScaleWithDf(n, k, pd, qd);
    f = effect;
    f2 = effect * effect;
    // Wilks with the O'Brien-Shieh order, f2 = 0.25 and g = 2, gives U = 1.25^-2 = 0.64.
    criterionValue = CriterionOfSquare(f2, c);
    return StoreNoncentrality(c, n);
}

double PowerMultCriterion::SetFromCriterion(double value, double n, int k, int pd, int qd) {
    const double c = ScaleWithDf(n, k, pd, qd);
    criterionValue = value;
    f2 = SquareOfCriterion(value, c);
    f = RootOfSquaredEffect(f2);
    return StoreNoncentrality(c, n);
}

double PowerMultCriterion::StoreNoncentrality(double c, double n) {
    if (IsOBrienShieh()) {
        noncentrality = OBrienShiehNoncentrality(criterionValue, f2, c, n);
        proportion = OBrienShiehProportion(criterionValue, f2, c);
    } else {
        // Muller-Peterson path: df2 = 20 and f2 = 0.25 give lambda 5 and proportion 0.2, which
        // equals f2 / (1 + f2). df2 is whatever the last ComputeDf left.
        noncentrality = df2 * f2;
        proportion = noncentrality / (df2 + noncentrality);
    }
    return noncentrality;
}

double PowerMultCriterion::SetFromProportion(double x, double n, int k, int pd, int qd) {
    // A proportion of 0.2 gives the square 0.25 and f = 0.5. x = 1 would divide by zero, so it
    // takes the square 1e30 instead.
    const double square = x == 1.0 ? 1e30 : x / (1.0 - x);
    return SetFromEffect(RootOfSquaredEffect(square), n, k, pd, qd);
}

double PowerMultCriterion::EffectFromCriterion(double value, double n, int k, int pd, int qd) {
    criterionValue = value;
    // Uses Scale, not ScaleWithDf, and leaves noncentrality and proportion as they were.
    f2 = SquareOfCriterion(value, Scale(n, k, pd, qd));
    f = RootOfSquaredEffect(f2);
    return f;
}

double PowerMultCriterion::NoncentralityFromEffect(double effect, double n, int k, int pd, int qd) {
    return SetFromEffect(effect, n, k, pd, qd);
}

double PowerMultCriterion::SampleSizeFromNoncentrality(double effect, double lambda, int k, int pd,
                                                       int qd) {
    // x undoes lambda = f² times x. It is a df2 target under Muller-Peterson and the scaled N
    // under O'Brien-Shieh: lambda 10 and f 0.5 give 40.
    const double x = lambda / (effect * effect);
    return IsOBrienShieh() ? SampleSizeForScaledN(x, k, pd, qd) : SampleSizeForDf2(x, k, pd, qd);
}

double PowerMultCriterion::EffectFromNoncentrality(double lambda, double n, int k, int pd, int qd) {
    // O'Brien-Shieh inverts lambda = f² · Scale · N. The other path must refresh df2 first,
    // because it divides by it.
    if (IsOBrienShieh()) return RootOfSquaredEffect(lambda / (Scale(n, k, pd, qd) * n));
    ComputeDf(n, k, pd, qd);
    return RootOfSquaredEffect(lambda / df2);
}

std::string PowerMultCriterion::GetLongName() const {
    return GetShortName() +
           (IsOBrienShieh() ? ", O'Brien-Shieh Algorithm" : ", Muller-Peterson Algorithm");
}

double PowerMultCriterion::ToRepeatedMeasuresEffect(double effect, double rho, double w, double,
                                                    double m, bool useCompoundFactor) {
    if (!IsOBrienShieh()) return effect;
    // The compound-symmetry factor drops the weight w unless WeightsAlways holds.
    const double weight = useCompoundFactor && !WeightsAlways() ? 1.0 : w;
    // Squared result is f² m w / (factor · Scale). FromRepeatedMeasuresEffect applies the exact
    // inverse.
    return RootOfSquaredEffect(
        effect * effect * m * weight /
        (RepeatedFactor(rho, m, useCompoundFactor) * Scale(sampleSize, groups, p, q)));
}

double PowerMultCriterion::FromRepeatedMeasuresEffect(double effect, double rho, double w, double,
                                                      double m, bool useCompoundFactor) {
    if (!IsOBrienShieh()) return effect;
    const double weight = useCompoundFactor && !WeightsAlways() ? 1.0 : w;
    return RootOfSquaredEffect(Scale(sampleSize, groups, p, q) *
                               RepeatedFactor(rho, m, useCompoundFactor) * effect * effect /
                               (m * weight));
}

double PowerMultCriterion::CriterionFromRepeatedEffect(double effect, double rho, double w,
                                                       double z, double m, bool useCompoundFactor) {
    if (!IsOBrienShieh()) return effect;
    // Converts the effect first, then maps its square to a criterion value.
    // RepeatedEffectFromCriterion runs these two steps in reverse.
    const double converted = ToRepeatedMeasuresEffect(effect, rho, w, z, m, useCompoundFactor);
    return CriterionOfSquare(converted * converted, Scale(sampleSize, groups, p, q));
}

double PowerMultCriterion::RepeatedEffectFromCriterion(double value, double rho, double w, double z,
                                                       double m, bool useCompoundFactor) {
    if (!IsOBrienShieh()) return value;
    const double effect =
        RootOfSquaredEffect(SquareOfCriterion(value, Scale(sampleSize, groups, p, q)));
    return FromRepeatedMeasuresEffect(effect, rho, w, z, m, useCompoundFactor);
}

// ------------------------------------------------------------------ Wilks

double WilksCriterion::RaoExponent(int pd, int qd) {
    const double a = pd, b = qd;
    // For pq < 4 the denominator a² + b² - 5 would be 0 or negative (p = 1, q = 2 gives 0). p = q
    // = 2 gives sqrt(12/3) = 2, and p = 1, q = 4 gives sqrt(12/12) = 1.
    if (a * b < 4.0) return 1.0;
    return std::sqrt((a * a * b * b - 4.0) / (a * a + b * b - 5.0));
}

double WilksCriterion::ComputeDf(double n, int k, int pd, int qd) {
    const double g = RaoExponent(pd, qd);
    // In doubles: the counts may each reach the largest int.
    raoCenter = (static_cast<double>(qd) - pd + 1.0) / 2.0 + k;
    raoOffset = (static_cast<double>(pd) * qd - 2.0) / 2.0;
    df1 = static_cast<double>(pd) * qd;
    // For p = q = 2, k = 3 and N = 20: center 3.5, offset 1, g 2, so df2 = 2 · 16.5 - 1 = 32.
    df2 = g * (n - raoCenter) - raoOffset;
    s = g;
    return g;
}

// Muller-Peterson takes the root and the reciprocal of U in the other order
// than O'Brien-Shieh; the two orders round apart in the last digit, and
// each algorithm keeps its own so that its results stay put.
double WilksCriterion::CriterionOfSquare(double square, double g) const {
    return IsOBrienShieh() ? std::pow(1.0 + square, -g) : std::pow(1.0 / (1.0 + square), g);
}

double WilksCriterion::SquareOfCriterion(double value, double g) const {
    // Inverts CriterionOfSquare in each order. Under Muller-Peterson, U = 0.64 with g = 2 gives
    // root 0.8, so the square is 0.2 / 0.8 = 0.25.
    if (IsOBrienShieh()) return std::pow(value, -1.0 / g) - 1.0;
    const double root = std::pow(value, 1.0 / g);
    return (1.0 - root) / root;
}

double WilksCriterion::CriterionToEffect(double value) const {
    // Takes the exponent as 1: U = 0.8 gives 0.25 in either order, so f = 0.5.
    return RootOfSquaredEffect(IsOBrienShieh() ? 1.0 / value - 1.0 : (1.0 - value) / value);
}

// The effect panels of both algorithms take the effect of a value in the
// O'Brien-Shieh order.
double WilksCriterion::EffectFromCriterion(double value, double, int, int pd, int qd) {
    criterionValue = value;
    f2 = std::pow(value, -1.0 / RaoExponent(pd, qd)) - 1.0;
    f = RootOfSquaredEffect(f2);
    return f;
}

double WilksCriterion::SampleSizeForDf2(double x, int k, int pd, int qd) {
    // Inverts the df2 line of ComputeDf: x = 32 gives (32 + 1) / 2 + 3.5 = 20.
    return (x + (static_cast<double>(pd) * qd - 2.0) / 2.0) / RaoExponent(pd, qd) +
           (static_cast<double>(qd) - pd + 1.0) / 2.0 + k;
}

// ---------------------------------------------------- Hotelling-Lawley T1

double HotellingLawley1Criterion::ComputeDf(double n, int k, int pd, int qd) {
    s = Smaller(pd, qd);
    df1 = static_cast<double>(pd) * qd;
    // For p = 2, q = 3, k = 2 and N = 20: s = 2, df1 = 6 and df2 = 2 · 14 + 2 = 30.
    df2 = s * (n - k - qd - 1.0) + 2.0;
    return s;
}

// O'Brien-Shieh's N s f² needs no df.
double HotellingLawley1Criterion::NoncentralityFromEffect(double effect, double n, int k, int pd,
                                                          int qd) {
    if (!IsOBrienShieh()) return SetFromEffect(effect, n, k, pd, qd);
    // s = 2, f = 0.5 and N = 20 give lambda 10. The members f, f2 and noncentrality stay unchanged
    // here.
    return Smaller(pd, qd) * effect * effect * n;
}

double HotellingLawley1Criterion::Scale(double, int, int pd, int qd) {
    return Smaller(pd, qd);
}

double HotellingLawley1Criterion::SampleSizeForDf2(double x, int k, int pd, int qd) {
    // Inverts the df2 line of ComputeDf: x = 30 gives 28 / 2 + 2 + 3 + 1 = 20.
    return (x - 2.0) / Smaller(pd, qd) + k + qd + 1.0;
}

double HotellingLawley1Criterion::SampleSizeForScaledN(double x, int, int pd, int qd) {
    return x / Smaller(pd, qd);
}

// ---------------------------------------------------- Hotelling-Lawley T2

double HotellingLawley2Criterion::ComputeDf(double n, int k, int pd, int qd) {
    const double e = n - k;
    const double a = pd, b = qd;
    // For p = q = 1, k = 1 and N = 11: e = 10 and h = 54 / 27 = 2, so df2 = 3 · 2 + 4 = 10.
    const double h = (e * e - (2.0 * b + 3.0) * e + b * (b + 3.0)) /
                     ((a + b + 1.0) * e - (b * b + 2.0 * b + a - 1.0));
    df1 = a * b;
    df2 = (a * b + 2.0) * h + 4.0;
    return h;
}

double HotellingLawley2Criterion::Kappa(double n, int k, int pd, int qd) {
    ComputeDf(n, k, pd, qd);
    // With the numbers above, kappa = 8 / (11 - 1 - 1 - 1) = 1.
    return (df2 - 2.0) / (n - k - qd - 1.0);
}

// df2 grows with N but has no closed inverse: N is found by bisection on
// df2(N) = x above the smallest admissible N.
double HotellingLawley2Criterion::SampleSizeForDf2(double x, int k, int pd, int qd) {
    auto excess = [&](double n) {
        ComputeDf(n, k, pd, qd);
        return df2 - x;
    };
    double lower = MinimumSampleSize(k, pd, qd);
    double upper = 2.0 * lower + 10.0;
    // Doubles upper (at most 200 times) until df2 reaches x, moving lower up behind it. Each probe
    // overwrites df1 and df2.
    for (int i = 0; i < 200 && excess(upper) < 0.0; ++i) {
        lower = upper;
        upper *= 2.0;
    }
    // Only the starting lower can pass this test, since every later lower had df2 below x. If df2
    // already exceeds x at the smallest admissible N, that N is returned.
    if (excess(lower) > 0.0) return lower;
    // Halves the bracket until its width is within 1e-12 of upper, or for at most 200 steps.
    for (int i = 0; i < 200 && upper - lower > 1e-12 * upper; ++i) {
        const double middle = 0.5 * (lower + upper);
        (excess(middle) < 0.0 ? lower : upper) = middle;
    }
    return 0.5 * (lower + upper);
}

// The positive root of kappa(N) N = x, a quadratic in N.
double HotellingLawley2Criterion::SampleSizeForScaledN(double x, int k, int pd, int qd) {
    const double pw = pd, qw = qd;  // in doubles: each may reach the largest int
    const double a = k + 1.0, b = pw + qw + 1.0, d = k + qw + 2.0, e = pw * qw + 2.0;
    const double big = -2.0 * a - b * x + 2.0 * pw - pw * qw * d;
    const double disc =
        4.0 * (1.0 - (qw + 2.0) * qw - (qw + 1.0 + pw) * k - pw) * x * e + big * big;
    // A negative discriminant throws through RootOfSquaredEffect instead of yielding NaN.
    return (RootOfSquaredEffect(disc) + 2.0 * a + b * x - 2.0 * pw + qw * d * pw) / (2.0 * e);
}

// ---------------------------------------------------------------- Pillai

double PillaiCriterion::ComputeDf(double n, int k, int pd, int qd) {
    s = Smaller(pd, qd);
    df1 = static_cast<double>(pd) * qd;
    // For p = 2, q = 3, k = 2 and N = 20: s = 2 and df2 = 2 · (20 - 2 - 3 + 2) = 34.
    df2 = s * (n - k - qd + s);
    return s;
}

// O'Brien-Shieh's N s f² needs no df.
double PillaiCriterion::NoncentralityFromEffect(double effect, double n, int k, int pd, int qd) {
    if (!IsOBrienShieh()) return SetFromEffect(effect, n, k, pd, qd);
    return Smaller(pd, qd) * effect * effect * n;
}

// k = 2, q = 3 and p = 2 give 8, where df2 is 2 · (8 - 2 - 3 + 2) = 10.
double PillaiCriterion::MinimumSampleSize(int k, int pd, int qd) const {
    // In doubles: the counts may each be as large as an int holds.
    return static_cast<double>(k) + qd + Smaller(pd, qd) + 1.0;
}

double PillaiCriterion::Scale(double, int, int pd, int qd) {
    return Smaller(pd, qd);
}

double PillaiCriterion::SampleSizeForDf2(double x, int k, int pd, int qd) {
    const double sd = Smaller(pd, qd);
    // Inverts the df2 line of ComputeDf: x = 34 gives 17 + 2 + 3 - 2 = 20.
    return x / sd + k + qd - sd;
}

double PillaiCriterion::SampleSizeForScaledN(double x, int, int pd, int qd) {
    return x / Smaller(pd, qd);
}

// ---------------------------------------------------------------- lookup

PowerMultCriterion* NewCriterion(int id) {
    // Even ids build the MP classes and odd ids the OS classes. Any other id gives nullptr. The
    // caller owns the returned object.
    switch (id) {
        case 100:
            return new PowerMultWilksMP;
        case 101:
            return new PowerMultWilksOS;
        case 102:
            return new PowerMultHL1MP;
        case 103:
            return new PowerMultHL1OS;
        case 104:
            return new PowerMultHL2MP;
        case 105:
            return new PowerMultHL2OS;
        case 106:
            return new PowerMultPillaiMP;
        case 107:
            return new PowerMultPillaiOS;
    }
    return nullptr;
}

namespace {

struct CriterionRow {
    int id;
    CriterionChoice choice;
};

// Statistic 0 to 3 in the order Wilks, T1, T2, Pillai. Algorithm is 1 for the even (MP) ids and 0
// for the odd (OS) ids.
constexpr CriterionRow kCriterionChoices[] = {
    {100, {0, 1}}, {101, {0, 0}}, {102, {1, 1}}, {103, {1, 0}},
    {104, {2, 1}}, {105, {2, 0}}, {106, {3, 1}}, {107, {3, 0}},
};

}  // namespace

std::optional<CriterionChoice> ChoiceOfCriterion(int id) {
    for (const CriterionRow& row : kCriterionChoices) {
        // First match wins. An unknown id gives nullopt.
        if (row.id == id) return row.choice;
    }
    return std::nullopt;
}

int CriterionOfChoice(int statistic, int algorithm) {
    for (const CriterionRow& row : kCriterionChoices) {
        // A pair not in the table gives -1.
        if (row.choice.statistic == statistic && row.choice.algorithm == algorithm) return row.id;
    }
    return -1;
}

namespace {

// 0 for Wilks U, 1 for T1, 2 for T2 and 3 for Pillai V (and any other id).
int StatisticIndex(const PowerMultCriterion& criterion) {
    const int id = criterion.GetCriterionId();
    // Id 103 gives (103 - 100) / 2 = 1, and 104 or 105 give 2.
    return id >= 100 && id <= 105 ? (id - 100) / 2 : 3;
}

}  // namespace

int CriterionF2ParamId(const PowerMultCriterion& criterion) {
    static constexpr int kIds[] = {kEffectSizeF2UId, kEffectSizeF2T1Id, kEffectSizeF2T2Id,
                                   kEffectSizeF2VId};
    // The arrays follow the index order U, T1, T2, V.
    return kIds[StatisticIndex(criterion)];
}

int CriterionFParamId(const PowerMultCriterion& criterion) {
    static constexpr int kIds[] = {kEffectSizeFUId, kEffectSizeFT1Id, kEffectSizeFT2Id,
                                   kEffectSizeFVId};
    return kIds[StatisticIndex(criterion)];
}
