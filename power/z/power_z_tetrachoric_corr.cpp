#include "power/z/power_z_tetrachoric_corr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/alpha_range.h"
#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "distributions/normal.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "power/z/tetrachoric.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRhoLimit = 0.999999;

double PhiInverse(double p) {
    NormalDistribution n(0.0, 1.0);
    return n.Quantile(p);
}

// The Bonett-Price terms of a table of proportions with cells a = p00,
// b = p10, c = p01, d = p11.
struct BonettPrice {
    double omega, c;
};

BonettPrice Terms(const double* p) {
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    const double m = std::min({a + b, c + d, a + c, b + d});
    // The odds ratio as a product of two ratios: two tiny cells multiplied
    // first would leave the doubles.
    return {(a / b) * (d / c),
            (1.0 - std::fabs((a + b) - (a + c)) / 5.0 - std::pow(0.5 - m, 2)) / 2.0};
}

double SeLogOmega(const double* p, double n) {
    return std::sqrt((1.0 / p[0] + 1.0 / p[1] + 1.0 / p[2] + 1.0 / p[3]) / n);
}

}  // namespace

PowerZTetrachoricCorr::PowerZTetrachoricCorr() {
    PowerZTetrachoricCorr::SetStandardValues();
}

PowerAnalysis* PowerZTetrachoricCorr::Clone() {
    auto* copy = CloneAs<PowerZTetrachoricCorr>();
    copy->useApproximation = useApproximation;
    copy->rawScale = rawScale;
    return copy;
}

void PowerZTetrachoricCorr::CopyStateTo(PowerAnalysis& target) const {
    PowerZ::CopyStateTo(target);
    auto& copy = static_cast<PowerZTetrachoricCorr&>(target);
    copy.h0Rho = h0Rho;
    copy.marginalX = marginalX;
    copy.marginalY = marginalY;
    std::copy(std::begin(cells), std::end(cells), std::begin(copy.cells));
    std::copy(std::begin(cellTables), std::end(cellTables), std::begin(copy.cellTables));
    copy.lastCellTable = lastCellTable;
    copy.standardError0 = standardError0;
    copy.standardError1 = standardError1;
    copy.mean0 = mean0;
    copy.mean1 = mean1;
    copy.expectedR0 = expectedR0;
    copy.expectedR1 = expectedR1;
    copy.criticalRLower = criticalRLower;
    copy.criticalRUpper = criticalRUpper;
    copy.reportedLower = reportedLower;
    copy.reportedUpper = reportedUpper;
}

void PowerZTetrachoricCorr::SetStandardValues() {
    alpha = 0.05;
    power = 0.95;
    h0Rho = -0.1;
    marginalX = 0.6;
    marginalY = 0.3;
    cellTables[0] = cellTables[1] = CellTable{};
    effectSize = 0.1;
    sampleSize = 100.0;
    groupSize1 = groupSize2 = 50.0;
    effectDirection = 1.0;
    allocationRatio = 1.0;
    ratio = kStandardRatio;
}

// ----------------------------------------------------------------- model

void PowerZTetrachoricCorr::ComputeCellProbabilities(double rho, double px, double py) {
    for (int i : {lastCellTable, 1 - lastCellTable}) {
        const CellTable& table = cellTables[i];
        if (rho == table.rho && px == table.px && py == table.py) {
            std::copy(std::begin(table.cells), std::end(table.cells), std::begin(cells));
            lastCellTable = i;
            return;
        }
    }
    // Each threshold from the smaller side of its margin: 1 - px of a
    // margin of 1e-12 keeps four of its digits.
    auto threshold = [](double p) { return p <= 0.5 ? -PhiInverse(p) : PhiInverse(1.0 - p); };
    const double zx = threshold(px), zy = threshold(py);
    // Each orthant to a relative accuracy however small it is. A cell
    // from the margin it shares with p00 keeps its digits where it holds a
    // good part of that margin; a small one is the integral over its own
    // orthant (reflecting a variable turns the sign of rho): towards
    // rho = -1 the cell of both variables above their thresholds is a
    // difference of terms near 1/2 whose result is 1e-14 or less.
    const double p00 = BivariateNormalOrthant(zx, zy, rho);
    double p10 = (1.0 - py) - p00;
    if (!(p10 >= 1e-3 * (1.0 - py))) p10 = BivariateNormalOrthant(-zx, zy, -rho);
    double p01 = (1.0 - px) - p00;
    if (!(p01 >= 1e-3 * (1.0 - px))) p01 = BivariateNormalOrthant(zx, -zy, -rho);
    double p11 = px - p10;
    if (!(p11 >= 1e-3 * px)) p11 = BivariateNormalOrthant(-zx, -zy, rho);
    lastCellTable = 1 - lastCellTable;
    CellTable& table = cellTables[lastCellTable];
    table = {rho, px, py, {p00, p10, p01, p11}};
    std::copy(std::begin(table.cells), std::end(table.cells), std::begin(cells));
}

double PowerZTetrachoricCorr::StandardErrorOfR(double rho, double px, double py, double n) {
    ComputeCellProbabilities(rho, px, py);
    const double* p = cells;
    if (!useApproximation) return TetrachoricStandardError(p[0], p[1], p[2], p[3], rho, n);
    const BonettPrice t = Terms(p);
    const double wc = std::pow(t.omega, t.c);
    // sin(pi/(1 + w^c)) from the side where its argument is small: near pi
    // (w^c below 1e-16) the argument rounds to pi and the sine keeps no
    // digit; w^c/(1 + w^c)^2 in two factors, which stay within the doubles.
    const double sine = wc <= 1.0 ? std::sin(kPi * wc / (1.0 + wc)) : std::sin(kPi / (1.0 + wc));
    return SeLogOmega(p, n) * t.c * kPi * (wc / (1.0 + wc)) * (sine / (1.0 + wc));
}

double PowerZTetrachoricCorr::ExpectedR(double rho, double px, double py) {
    ComputeCellProbabilities(rho, px, py);
    const double* p = cells;
    if (useApproximation) {
        const BonettPrice t = Terms(p);
        return std::cos(kPi / (1.0 + std::pow(t.omega, t.c)));
    }
    return EstimateTetrachoricR(100.0 * p[0], 100.0 * p[1], 100.0 * p[2], 100.0 * p[3]).r;
}

double PowerZTetrachoricCorr::GetNoncentralSD() {
    const double rho0 = h0Rho, rho1 = effectSize;
    const double px = marginalX, py = marginalY, n = sampleSize;
    standardError0 = StandardErrorOfR(rho0, px, py, n);
    standardError1 = StandardErrorOfR(rho1, px, py, n);
    // The exact method's statistic is centred at rho itself: the r of the
    // expected tables, an estimate that reproduces rho, is an output only.
    mean0 = useApproximation ? ExpectedR(rho0, px, py) : rho0;
    mean1 = useApproximation ? ExpectedR(rho1, px, py) : rho1;
    if (rawScale) {
        nullSD = standardError0;
        noncentralSD = standardError1;
    } else {
        nullSD = 1.0;
        noncentralSD = standardError1 / standardError0;
    }
    return noncentralSD;
}

void PowerZTetrachoricCorr::SetCentralDistribution() {
    GetNoncentralSD();
    if (rawScale) {
        SetNormal(mean0, standardError0);
    } else {
        SetNormal(0.0, 1.0);
    }
}

void PowerZTetrachoricCorr::SetNoncentralDistribution() {
    GetNoncentralSD();
    const double se0 = standardError0;
    if (rawScale) {
        SetNormal(mean1, standardError1);
    } else {
        SetNormal((mean1 - mean0) / se0, standardError1 / se0);
    }
}

double PowerZTetrachoricCorr::ComputePower(double effect, double alphaValue, double n) {
    sampleSize = n;
    effectSize = effect;
    alpha = alphaValue;
    GetNoncentralSD();
    const double se0 = standardError0, se1 = standardError1;
    return PowerOfShift(effect - h0Rho, alphaValue, 1.0, (mean1 - mean0) / se0, se1 / se0);
}

void PowerZTetrachoricCorr::ComputeCriticalR() {
    const double z = PhiInverse(alpha / 2.0);
    const double rho0 = h0Rho, px = marginalX, py = marginalY;
    if (!useApproximation) {
        const double se0 = StandardErrorOfR(rho0, px, py, sampleSize);
        criticalRLower = rho0 + z * se0;
        criticalRUpper = rho0 - z * se0;
        return;
    }
    ComputeCellProbabilities(rho0, px, py);
    const double* p = cells;
    const BonettPrice t = Terms(p);
    const double se = SeLogOmega(p, sampleSize);
    criticalRLower = std::cos(kPi / (1.0 + std::pow(t.omega * std::exp(z * se), t.c)));
    criticalRUpper = std::cos(kPi / (1.0 + std::pow(t.omega * std::exp(-z * se), t.c)));
}

void PowerZTetrachoricCorr::ReportCriticalR() {
    // A critical r is a correlation: at a small N or an extreme margin the
    // standard error is large enough to carry rho0 +- z se0 beyond either
    // end, which is held at the end it passed.
    auto correlation = [](double r) { return std::clamp(r, -1.0, 1.0); };
    double lower = correlation(criticalRLower);
    double upper = correlation(criticalRUpper);
    if (oneTailed) {
        // The critical z on the effect's side keeps its sign: above alpha
        // 0.5 the critical r passes to the other side of rho0.
        lower = upper = correlation(h0Rho + criticalValue * standardError0);
    }
    reportedLower = lower;
    reportedUpper = upper;
}

void PowerZTetrachoricCorr::BracketSampleSize() {
    BracketSampleSizeFrom(2.0, 100.0);
}

// The walk from halfway to +-1, as far as the side's end.
void PowerZTetrachoricCorr::BracketEffectSize() {
    const double end = sensitivityEnd;
    const double lo = std::min(h0Rho, end), hi = std::max(h0Rho, end);
    double start = (h0Rho + (effectDirection > 0.0 ? 1.0 : -1.0)) / 2.0;
    if (!(lo < start && start < hi)) start = (lo + hi) / 2.0;
    BracketFromStart(lo, hi, start);
}

bool PowerZTetrachoricCorr::AdmitsH1(double rho) {
    return -kRhoLimit <= rho && rho <= kRhoLimit && ModelComputable(rho, marginalX, marginalY);
}

double PowerZTetrachoricCorr::SideEnd(double side) {
    // The same design again (a plot over N or alpha): the end found before.
    SideEndKey key{h0Rho, marginalX, marginalY, side, useApproximation};
    if (key == lastSideEnd.key) return lastSideEnd.end;
    lastPreciseEnd = side * kRhoLimit;
    const double end = FindSideEnd(side);
    lastSideEnd = {key, end, lastPreciseEnd};
    return end;
}

double PowerZTetrachoricCorr::SideEndUnrounded(double side) {
    SideEnd(side);
    return lastSideEnd.precise;
}

double PowerZTetrachoricCorr::FindSideEnd(double side) {
    const double far = side * kRhoLimit;
    if (AdmitsH1(far)) return far;
    // Towards +-1 the density of the bivariate normal at the thresholds
    // leaves the doubles (the standard error of r grows without bound), or
    // a cell does: the last correlation with a standard error, found on the
    // distance to +-1 in logarithms, where the end may lie within 1e-5 of 1.
    double in = std::fabs(side - h0Rho), out = 1.0 - kRhoLimit;
    auto at = [side](double distance) { return side * (1.0 - distance); };
    // To the last digits of the distance: Post hoc takes every correlation
    // up to that end, and the power may climb steeply within its last
    // 1e-10 (0.475 to 0.477 within 5e-8 at margins 0.6 / 0.3).
    for (int i = 0; i < 200 && in - out > 1e-15 * in; ++i) {
        if (IsCancelled()) throw CancelledError();
        const double mid = std::sqrt(in * out);
        if (!(mid < in && mid > out)) break;
        (AdmitsH1(at(mid)) ? in : out) = mid;
    }
    const double end = at(in);
    lastPreciseEnd = end;
    // Seven decimals towards rho0: a root shown with them then lies inside.
    const double shown = side > 0.0 ? std::floor(end * 1e7) / 1e7 : std::ceil(end * 1e7) / 1e7;
    if ((shown - h0Rho) * side > 0.0 && AdmitsH1(shown)) return shown;
    return end;
}

double PowerZTetrachoricCorr::SolveEffectSize(double alphaValue, double powerValue, double n) {
    const double side = effectDirection > 0.0 ? 1.0 : -1.0;
    const double end = SideEnd(side);
    sensitivityEnd = end;
    const double none = ComputePower(h0Rho, alphaValue, n);
    // rho0 is the only correlation of the side Post hoc takes.
    if (end == h0Rho) throw PowerBelowTarget(none);
    // The points of the side: the first half geometric in the distance from
    // rho0, from a billionth of the side on, so that a power that moves on
    // the scale of a small standard error of r is sampled there; the second
    // half geometric in the distance to +-1, so that the last thousandth
    // before the end, where the standard error of r may grow or vanish, is
    // sampled as finely as the first tenths.
    const double middle = (h0Rho + end) / 2.0;
    const double width = std::fabs(middle - h0Rho);
    const double nearest = std::fabs(side - middle), farthest = std::fabs(side - end);
    auto rhoAt = [side, end, width, nearest, farthest, this](double t) {
        if (t <= 0.0) return h0Rho;
        if (t >= 1.0) return end;
        if (t <= 0.5) return h0Rho + side * width * std::pow(1e-9, 1.0 - 2.0 * t);
        return side * (1.0 - nearest * std::pow(farthest / nearest, 2.0 * t - 1.0));
    };
    double largest = none;
    try {
        return SolveEffectUpToLargestPower(alphaValue, powerValue, n, 0.0, 1.0, rhoAt);
    } catch (const PowerBelowTarget& e) {
        // Post hoc takes rho1 = rho0 too, with the power of no difference.
        largest = std::max(largest, e.GetValue());
    }
    // Those points leave the middle of the side coarse: a power that rises
    // and falls again within a tenth of it (an extreme margin with the
    // approximation) passes between them. An even grid there as well.
    const double from = h0Rho, to = end;
    const LargestPower top = FindLargestPower(
        [&](double rho) {
            if (IsCancelled()) throw CancelledError();
            return ComputePower(rho, alphaValue, n);
        },
        from, to);
    if (!(top.power >= powerValue)) {
        // The side ends at seven decimals, so that an answer types back as
        // shown; Post hoc takes the correlations beyond them up to the last
        // the model computes, whose power a refusal names too.
        const double precise = SideEndUnrounded(side);
        if (precise != end) {
            try {
                const double atEnd = ComputePower(precise, alphaValue, n);
                if (std::isfinite(atEnd)) largest = std::max(largest, atEnd);
            } catch (const QuorixError&) {
            }
        }
        throw PowerBelowTarget(std::max(largest, top.power));
    }
    // A root between rho0, whose power lies below the target, and that peak.
    alpha = alphaValue;
    power = powerValue;
    sampleSize = n;
    groupSize1 = groupSize2 = n / 2.0;
    analysisType = kSensitivity;
    bracketLow = std::min(from, top.effect);
    bracketHigh = std::max(from, top.effect);
    return SolveInBracket("Solver-EffectSize", 100);
}

double PowerZTetrachoricCorr::SolveSampleSize(double effect, double alphaValue, double powerValue,
                                              bool round) {
    constexpr double largest = kLargestTotalSampleSize;
    const double top = ComputePower(effect, alphaValue, largest);
    if (!(top >= powerValue)) {
        // The power grows with N: the largest total's is the most any
        // gives, and the refusal names it.
        if (!std::isnan(top)) throw TotalBeyondLargest(top);
        throw QuorixError("No sample size found that reaches the target power.",
                          QuorixError::kAboveUpperBound, top);
    }
    const double n = PowerZ::SolveSampleSize(effect, alphaValue, powerValue, round);
    if (n <= largest) return n;
    sampleSize = largest;
    actualPower = top;
    return largest;
}

double PowerZTetrachoricCorr::SolveAlpha(double effect, double powerValue, double n) {
    alpha = std::clamp(PowerZ::SolveAlpha(effect, powerValue, n), kSmallestAlphaInput,
                       kLargestAlphaInput);
    return alpha;
}

double PowerZTetrachoricCorr::CriterionAlpha2(double effect, double powerValue, double n1,
                                              double n2) {
    RefuseAtAlphaEnds(effect, powerValue, n1 + n2);
    return SolveAlpha2(effect, powerValue, n1, n2);
}

void PowerZTetrachoricCorr::RefuseAtAlphaEnds(double effect, double powerValue, double n) {
    const double top = ComputePower(effect, kLargestAlphaInput, n);
    if (!(top >= powerValue)) throw AlphaTopBelowTarget(top);
    const double floorPower = ComputePower(effect, kSmallestAlphaInput, n);
    if (floorPower > powerValue) throw AlphaFloorPassed(floorPower);
}

double PowerZTetrachoricCorr::SolveCompromise(double effect, double q, double n) {
    // beta/alpha falls as alpha grows: where it stays above q at the
    // largest alpha an input takes, no alpha meets it.
    const double beta = ComputeBeta(effect, kLargestAlphaInput, n);
    if (!(beta <= q * kLargestAlphaInput)) {
        throw QuorixError("No alpha up to the largest input meets the ratio.",
                          QuorixError::kAboveUpperBound, beta / kLargestAlphaInput);
    }
    return std::clamp(PowerZ::SolveCompromise(effect, q, n), kSmallestAlphaInput,
                      kLargestAlphaInput);
}

double PowerZTetrachoricCorr::SensitivityObjective(double x) {
    const double p = ComputePower(x, alpha, sampleSize) - power;
    const double rho0 = h0Rho;
    if (effectDirection > 0.0) return x >= rho0 ? p : p + 1.0;
    return x <= rho0 ? -p : p + 1.0;
}

// --------------------------------------------------------------- checks

bool PowerZTetrachoricCorr::CheckSampleSize(int, double n) {
    ClearMessage();
    return CheckTotalSampleSize(AsCount(n), 2, kLargestTotalSampleSize);
}

// A margin within 1e-15 of 0 or 1 leaves the other side of its threshold
// with less than one digit of the doubles the table is computed in (at 1e-300,
// 1 - p rounds to 1 and the threshold is infinite, as at a margin of 0).
bool PowerZTetrachoricCorr::MarginComputable(double p, const char* variable) {
    if (1e-15 <= p && p <= 1.0 - 1e-15) return true;
    messages << "Margin proportion of variable " << variable
             << " is too close to 0 or 1:\nits threshold cannot be computed.";
    return false;
}

// As |rho| nears 1 a cell of the table, and with it the density of the
// bivariate normal at the thresholds, leaves the doubles: the standard
// error of r overflows, or the approximation's odds ratio does, and a cell
// below the smallest normal double keeps too few digits for either (the
// approximation's power jumped from 5e-19 to 6e-4 within 3e-7 of rho
// there). The test has no distribution of r there.
bool PowerZTetrachoricCorr::ModelComputable(double rho, double px, double py) {
    try {
        const double se = StandardErrorOfR(rho, px, py, 100.0);
        const double smallest = *std::min_element(std::begin(cells), std::end(cells));
        return std::isfinite(se) && se > 0.0 && smallest >= std::numeric_limits<double>::min();
    } catch (const QuorixError&) {
        return false;
    }
}

bool PowerZTetrachoricCorr::StandardErrorComputable(double rho, double px, double py,
                                                    const char* hypothesis) {
    if (ModelComputable(rho, px, py)) return true;
    messages << "The standard error of r under " << hypothesis
             << " cannot be computed at this correlation\nwith these margins.";
    return false;
}

bool PowerZTetrachoricCorr::CheckEffectSize(int type, double rho1) {
    if (type != kAPriori || std::fabs(rho1 - h0Rho) >= 1e-6) return true;
    messages << "Effect size to small (|H0 rho - H1 rho| < 1e-6)";
    return false;
}

// --------------------------------------------------------- lists and run

void PowerZTetrachoricCorr::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    if (type == kSensitivity) {
        AddEffectDirectionInput(inputs, "$\\rho$ H1 $\\le$ $\\rho$ H0",
                                "$\\rho$ H1 $\\ge$ $\\rho$ H0");
    }
    AddGivenInputs(*this, type, inputs,
                   [&] { AddEffectSizeInput(inputs, kH1CorrRhoId, kTetrachoricTestId, "", true); });
    if (type != kAPriori) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddDoubleInputByLabel(inputs, ParameterNames[kH0CorrRhoId], h0Rho);
    AddDoubleInputByLabel(inputs, ParameterNames[kMarginalPropXId], marginalX);
    AddDoubleInputByLabel(inputs, ParameterNames[kMarginalPropYId], marginalY);
}

int PowerZTetrachoricCorr::ReadModel(PropertyList* inputs) {
    int row0 = -1, rowX = -1, rowY = -1;
    const double rho0 = ReadDouble(inputs, kH0CorrRhoId, &row0);
    if (!(-kRhoLimit <= rho0 && rho0 <= kRhoLimit)) {
        messages << "The H0 correlation must lie in the interval [-0.999999, 0.999999].";
        return row0;
    }
    // A margin of 0 or 1 puts a threshold at infinity: no table at all.
    const double px = ReadDouble(inputs, kMarginalPropXId, &rowX);
    if (!(0.0 < px && px < 1.0)) {
        messages << "Margin proportion of variable x must lie in the interval (0,1).";
        return rowX;
    }
    const double py = ReadDouble(inputs, kMarginalPropYId, &rowY);
    if (!(0.0 < py && py < 1.0)) {
        messages << "Margin proportion of variable y must lie in the interval (0,1).";
        return rowY;
    }
    if (!MarginComputable(px, "x")) return rowX;
    if (!MarginComputable(py, "y")) return rowY;
    if (!StandardErrorComputable(rho0, px, py, "H0")) return row0;
    // Taken at once, and kept when a later input is refused: the check of
    // the effect reads rho0.
    h0Rho = rho0;
    marginalX = px;
    marginalY = py;
    return -1;
}

CalculateStatus PowerZTetrachoricCorr::Calculate(AnalysisType type, PropertyList* inputs) {
    OwnInputs own;
    own.afterTails = [this, inputs] { return ReadModel(inputs); };
    own.take = [this, type](GivenValues& v) {
        if (type == kAPriori) return;
        // Every search and power runs over the two halves of N.
        sampleSize = static_cast<double>(v.sampleSize);
        groupSize1 = groupSize2 = sampleSize / 2.0;
    };
    own.sensitivityDirection = true;
    int tails = 0;
    ReadCheckSolve path = FamilyPath(type, inputs, SampleInputs::kTotal, tails, &own);
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this, type] {
        return FamilyChecks(
            {{Given::kEffect,
              [this, type](const GivenValues& v) {
                  return CheckEffectSizeRange("H1 corr $\\rho$", v.effect, -kRhoLimit, kRhoLimit) &&
                         CheckEffectSize(type, v.effect) &&
                         StandardErrorComputable(v.effect, marginalX, marginalY, "H1");
              }}},
            {SampleSizeAtLeast(*this, 2), TotalSampleSizeIn(*this, 2, kLargestTotalSampleSize)});
    });
    path.afterSampleSize = [this](double n, const GivenValues& v) {
        sampleSize = n;
        groupSize1 = groupSize2 = n / 2.0;
        actualPower = ComputePower2(v.effect, v.alpha, n / 2.0, n / 2.0);
    };
    path.afterCriterion = [this](const GivenValues& v) {
        ComputePower(v.effect, alpha, static_cast<double>(v.sampleSize));
    };
    // The power grows with alpha: a target that the largest alpha an input
    // takes misses is refused, naming the power there, and one that the
    // smallest already passes (alpha answers of 1.0000000 and 1e-19 were
    // shown, which no input takes); beta/alpha falls as alpha grows.
    if (type == kCriterion) {
        path.checkTaken = [this](const GivenValues& v) {
            const double n = static_cast<double>(v.sampleSize);
            try {
                // The refusals that the X-Y plot's Criterion makes as well.
                RefuseAtAlphaEnds(v.effect, v.power, n);
            } catch (const AlphaTopBelowTarget& e) {
                ClearMessage();
                WritePowerBelowAlphaTop(e.GetValue());
                return v.Row(Given::kPower);
            } catch (const AlphaFloorPassed& e) {
                WriteReachedAtAlphaFloor(kCriterion, e.GetValue(), kSmallestAlphaInput);
                return v.Row(Given::kPower);
            }
            return -1;
        };
    }
    if (type == kCompromise) {
        path.checkTaken = [this, type](const GivenValues& v) {
            const double n = static_cast<double>(v.sampleSize);
            const double top = ComputeBeta(v.effect, kLargestAlphaInput, n);
            if (!(top <= v.ratio * kLargestAlphaInput)) {
                ClearMessage();
                WriteRatioAboveAtAlphaTop(top / kLargestAlphaInput);
                return v.Row(Given::kRatio);
            }
            const double floorPower = ComputePower(v.effect, kSmallestAlphaInput, n);
            if (!(ComputeBeta(v.effect, kSmallestAlphaInput, n) < v.ratio * kSmallestAlphaInput))
                return -1;
            WriteReachedAtAlphaFloor(type, floorPower, kSmallestAlphaInput);
            return v.Row(Given::kRatio);
        };
    }
    const CalculateStatus outcome = RunReadCheckSolve(*this, type, inputs, path);
    if (outcome != kCalculateDone) return outcome;
    // The model at the effect found, and the critical r of the answer.
    if (type == kSensitivity) ComputePower(effectSize, alpha, sampleSize);
    if (!useApproximation) {
        expectedR0 = ExpectedR(h0Rho, marginalX, marginalY);
        expectedR1 = ExpectedR(effectSize, marginalX, marginalY);
    }
    ComputeCriticalR();
    ReportCriticalR();
    return outcome;
}

OutputTable PowerZTetrachoricCorr::Outputs(AnalysisType type) {
    // The solved rho1 is shown with either method: the exact one lists it
    // below.
    OutputTable table = TestOutputs(type, useApproximation ? kH1CorrRhoId : -1);
    if (useApproximation) {
        AppendRows(table, {Row(kH1CorrRhoStarId, [this] { return mean1; }),
                           Row(kH0CorrRhoStarId, [this] { return mean0; }),
                           Row(kCriticalRStarLwrId, [this] { return reportedLower; }),
                           Row(kCriticalRStarUprId, [this] { return reportedUpper; }),
                           Row(kStdErrRStarId, [this] { return standardError0; })});
    } else {
        // The exact r of the expected H1 table; in Sensitivity the solved
        // rho1 itself, which it reproduces.
        AppendRows(table,
                   {Row(kH1CorrRhoId,
                        [this, type] { return type == kSensitivity ? effectSize : expectedR1; }),
                    Row(kH0CorrRhoId, [this] { return expectedR0; }),
                    Row(kCriticalRLwrId, [this] { return reportedLower; }),
                    Row(kCriticalRUprId, [this] { return reportedUpper; }),
                    Row(kStdErrRId, [this] { return standardError0; })});
    }
    return table;
}
