#include "power/t/power_t_wilcoxon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "distributions/normal.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "power/t/wilcoxon_moments.h"

namespace {

// Parent codes of the efficiency tables beyond the parents themselves.
constexpr int kNoParent = 0;
constexpr int kManualARECode = 6;

double Phi(double x) {
    NormalDistribution normal(0.0, 1.0);
    return normal.Cdf(x);
}

void AddMethodInputs(PowerAnalysis& test, const WilcoxonOptions& w, int areIndex,
                     PropertyList* inputs) {
    if (!w.manualInput) {
        const int option = w.UsesLehmann() ? WilcoxParentIndex(w.method, w.lehmannParentCode)
                                           : WilcoxParentIndex(1, areIndex);
        test.AddParentDistributionInput(inputs, option, !w.UsesLehmann());
        if (w.EffectIsP1()) test.AddRelativeSDInput(inputs);
    } else if (!w.UsesLehmann()) {
        test.AddAREInput(inputs, w.manualARE);
    } else {
        test.AddMomentP3Input(inputs, w.momentP3);
        test.AddMomentP2Input(inputs, w.momentP2);
    }
}

// The row of the first rejected input, or -1 with the values in `read`.
int ReadMethodInputs(PowerAnalysis& test, const WilcoxonOptions& w, PropertyList* inputs,
                     WilcoxonMethodInputs* read) {
    int row = -1;
    if (!w.manualInput) {
        read->code = WilcoxParentCode(w.method, test.ReadParentDistribution(inputs, &row));
        if (w.EffectIsP1()) {
            read->relativeSD = test.ReadRelativeSD(inputs, &row);
            if (!(read->relativeSD >= 1e-6)) {
                test.messages << "The relative standard deviation must be greater than 1e-6";
                return row;
            }
        }
        return -1;
    }
    if (!w.UsesLehmann()) {
        read->manualARE = test.ReadARE(inputs, &row);
        if (!(read->manualARE >= 0.864)) {
            test.messages << "The minimal A.R.E. of the Wilcoxon test versus the t test is 0.864.";
            return row;
        }
        read->code = kManualARECode;
        return -1;
    }
    read->p3 = test.ReadMomentP3(inputs, &read->p3Row);
    read->p2 = test.ReadMomentP2(inputs, &read->p2Row);
    if (!test.CheckNamedRangeInclusive(ParameterNames[kMomentP2Id], read->p2, 1e-6))
        return read->p2Row;
    if (!test.CheckNamedRangeInclusive(ParameterNames[kMomentP3Id], read->p3, 1e-6))
        return read->p3Row;
    return -1;
}

bool CheckWilcoxonEffect(PowerAnalysis& test, const WilcoxonOptions& w, int type, double effect,
                         const std::string& name) {
    test.ClearMessage();
    if (w.EffectIsP1()) {
        if (type == kAPriori && std::fabs(effect - 0.5) < 1e-5) {
            test.messages << "In an a priori analysis, the absolute difference of p1\n"
                          << "from p = 1/2 must be greater than 0.00001.";
            return false;
        }
        return test.CheckEffectSizeRange("p1", effect, 1e-6, PowerTWilcox1::kLargestP1);
    }
    if (type == kAPriori && std::fabs(effect) < 1e-5) {
        test.messages << "In an a priori analysis, the absolute value of the\n"
                      << "effect size must be greater than 0.00001.";
        return false;
    }
    constexpr double largest = PowerTOneMean::kLargestD;
    return test.CheckEffectSizeRange(name, effect, -largest, largest);
}

// Runs a search with method 2 (effect p1) switched to method 3 (effect d)
// and puts the method back on every way out, a failed search included.
template <class Search>
double SearchingForD(WilcoxonOptions& w, Search search) {
    const int method = w.method;
    if (method == 2) w.method = 3;
    try {
        const double d = search();
        w.method = method;
        return d;
    } catch (...) {
        w.method = method;
        throw;
    }
}

// The rows of the method: the noncentrality, critical t and the fractional
// df of the A.R.E. method, or the critical values of the normal
// approximation; then the standard rows of the type; then the moments
// under a parent.
OutputTable WilcoxonOutputs(PowerAnalysis& test, const WilcoxonOptions& w, AnalysisType type,
                            int samples, ParameterId dOutput) {
    const bool twoGroups = samples == 2;
    OutputTable table;
    if (!w.UsesLehmann()) {
        table = {test.NoncentralityRow(kNoncentralityDeltaId), test.CriticalValueRow(kCriticalTId),
                 test.DfRow(false)};
    } else if (w.zDistributionPlot) {
        table = {test.CriticalValueRow(kCriticalZId)};
    } else {
        table = {test.LowerCriticalRow(kLowerCriticalTId),
                 test.UpperCriticalRow(kUpperCriticalTId)};
    }
    if (type == kAPriori && twoGroups)
        AppendRows(table, {test.SampleSize1Row(), test.SampleSize2Row()});
    AppendRows(table, test.TypeOutputs(type));
    if (!w.UsesLehmann() || w.manualInput || !w.outputMoments) return table;
    if (w.EffectIsP1()) {
        // The shift itself: converted back from the moment p1 it would lose
        // its digits, or fail, where p1 rounds to 1.
        table.push_back(test.Row(dOutput, [&w] { return w.shift; }));
    } else {
        table.push_back(test.Row(kMomentP1Id, [&w] { return w.momentP1; }));
    }
    table.push_back(test.Row(kMomentP2Id, [&w] { return w.momentP2; }));
    // Under a parent the two-group p3 equals p2.
    if (!twoGroups) table.push_back(test.Row(kMomentP3Id, [&w] { return w.momentP3; }));
    return table;
}

// The shift of the effect in units of the parent's standard deviation;
// only its size counts. A p1 below 1/2 is the mirror image of one above,
// and the parents' inverses hold above 1/2 only.
double ShiftOf(const PowerAnalysis& test, const WilcoxonOptions& w, double effect, int samples) {
    if (w.EffectIsP1()) effect = std::max(effect, 1.0 - effect);
    return std::fabs(WilcoxEffectToDelta(effect, w.method, samples, w.lehmannParentCode)) /
           test.relativeSD;
}

// The shifts the search looks at when the walk of the t tests finds none at
// the target: a grid even in the logarithm, from where the power has not
// left alpha to where every moment has reached 1 in double precision (the
// normal parent at 38.5 standard deviations, the others earlier).
constexpr double kSmallestGridShift = 1e-3;
constexpr double kLargestGridShift = 40.0;
constexpr int kGridSteps = 160;
// Golden-section steps around the largest power of the grid: 0.618^60 of a
// grid step leaves the power's own rounding as its only error.
constexpr int kPeakSteps = 60;

// A golden-section search for the largest of `probe` (the power less the
// target) over the logarithm of x between `from` and `to`, which ends at
// the first point that reaches the target: that point, else NaN with the
// largest value met in *largest.
template <class ProbeAt>
double FirstReachedInLogGoldenSection(ProbeAt probe, double from, double to, double* largest) {
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    double lo = std::log(from), hi = std::log(to);
    double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
    double f1 = probe(std::exp(x1)), f2 = probe(std::exp(x2));
    for (int step = 0; step < kPeakSteps && f1 < 0.0 && f2 < 0.0; ++step) {
        if (f1 < f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + golden * (hi - lo);
            f2 = probe(std::exp(x2));
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - golden * (hi - lo);
            f1 = probe(std::exp(x1));
        }
    }
    *largest = std::max({*largest, f1, f2});
    if (f1 >= 0.0) return std::exp(x1);
    if (f2 >= 0.0) return std::exp(x2);
    return NAN;
}

// Where 1 - p1 falls below this, the variance of the rank statistic under
// H1 is taken from the complements of the moments: the direct form keeps
// fewer than 10 of its digits beyond it.
constexpr double kComplementsBelow = 1e-6;

// The totals A priori looks at before the walk of the t tests: every whole
// total up to the first, then a grid even in the logarithm to the second,
// fine enough that a rise and fall of the power between two of its points
// is left to the golden section around the best one.
constexpr double kWholeTotalsUpTo = 100.0;
constexpr double kLargestGridTotal = 1e7;
constexpr double kTotalGridGrowth = 1.02;

// A priori with moments typed by hand: every whole total up to this many
// times the larger of the allocation ratio and its inverse, plus one (so
// that the smaller group passes some 100 subjects, beyond which the
// rounding of the split moves the power little); beyond, a grid even in the
// logarithm up to the largest total, each of its local peaks refined
// between its neighbours, then the whole totals around the peak, some
// rounds of the split either side.
constexpr double kTypedWholeTotalsPerShare = 100.0;
constexpr double kTypedGridGrowth = 1.01;

// Where f is largest between lo and hi: a golden section in the
// logarithm, the best point it met.
template <class F>
double PeakInLog(F f, double lo, double hi) {
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = std::log(lo), b = std::log(hi);
    double x1 = b - golden * (b - a), x2 = a + golden * (b - a);
    double f1 = f(std::exp(x1)), f2 = f(std::exp(x2));
    for (int step = 0; step < kPeakSteps; ++step) {
        if (!(f1 >= f2)) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + golden * (b - a);
            f2 = f(std::exp(x2));
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - golden * (b - a);
            f1 = f(std::exp(x1));
        }
    }
    return std::exp(f1 >= f2 ? x1 : x2);
}

// The first whole total in (below, at] whose power reaches the target,
// where it lies below it at `below` and reaches it at `at`: bisection.
template <class PowerAt>
double FirstWholeTotalAtTarget(PowerAt powerAt, double below, double at, double target) {
    while (at - below > 1.0) {
        const double mid = std::floor((below + at) / 2.0);
        if (powerAt(mid) >= target)
            at = mid;
        else
            below = mid;
    }
    return at;
}

// The distributions of the rank statistic under H0 and H1 on the normal
// distribution the plot draws: standardised, or on the scale of T.
void SetNormalApproximation(Distribution* normal, const WilcoxonOptions& w, bool underH1) {
    const double sd0 = std::sqrt(w.nullVariance);
    double mean = 0.0, sd = 1.0;
    if (underH1) {
        mean = w.zDistributionPlot ? (w.altMean - w.nullMean) / sd0 : w.altMean;
        sd = w.zDistributionPlot ? std::sqrt(w.altVariance) / sd0 : std::sqrt(w.altVariance);
    } else if (!w.zDistributionPlot) {
        mean = w.nullMean;
        sd = sd0;
    }
    normal->SetParam(0, mean);
    normal->SetParam(1, sd);
}

// Under the normal approximation the plot runs on a normal distribution in
// place of the test's t distribution, which is back afterwards whatever
// happens.
template <class Test>
void PlotOnNormal(Test& test, PlotData* plot) {
    NormalDistribution normal(0.0, 1.0);
    Distribution* own = test.distribution;
    test.distribution = &normal;
    try {
        test.PowerAnalysis::MakeDistributionPlot(plot);
    } catch (...) {
        test.distribution = own;
        throw;
    }
    test.distribution = own;
}

}  // namespace

// ------------------------------------------------------------ the options

std::string WilcoxonOptions::MethodText() const {
    if (method == 1) return "A.R.E. method";
    std::string text = "Lehmann 3 moments method";
    if (continuityCorrection && !manualInput) text += ", continuity correction";
    return text;
}

std::string WilcoxonOptions::StatisticName() const {
    if (method == 1) return "t";
    return zDistributionPlot ? "z" : "T";
}

ParameterId WilcoxonOptions::CriticalValueId() const {
    return method == 1 ? kCriticalTId : kCriticalZId;
}

double WilcoxonOptions::Power(double alpha, bool oneTailed, double* criticalValue,
                              double* criticalValue2) {
    NormalDistribution normal(0.0, 1.0);
    // alpha = 1 has no critical value. Only a search gets there, one whose
    // target no alpha below 1 meets: its end, not a power.
    const double tailAlpha = alpha / (oneTailed ? 1.0 : 2.0);
    if (!(tailAlpha < 1.0)) {
        throw QuorixError("No alpha below 1 meets the target.", QuorixError::kAboveUpperBound,
                          alpha);
    }
    // The upper point from the lower tail: 1 - alpha rounds to 1 below
    // 1.1e-16.
    const double z = -normal.Quantile(tailAlpha);
    const double gamma = continuityCorrection ? 0.5 : 0.0;
    const double sd0 = std::sqrt(nullVariance);
    upperCriticalT = nullMean + gamma + z * sd0;
    lowerCriticalT = nullMean - gamma - z * sd0;
    *criticalValue = *criticalValue2 = upperCriticalT;
    // Where the moments leave no spread under H1 (every probability 0 or 1,
    // or their rounding a hair below) the statistic sits at its mean.
    // P(T > x) and P(T < x) under H1; the upper tail as the lower tail of
    // the reflection, which keeps the digits of a small power.
    auto tail = [&](double x, double side) {
        if (!(altVariance > 0.0)) return side * (altMean - x) > 0.0 ? 1.0 : 0.0;
        return Phi(side * (altMean - x) / std::sqrt(altVariance));
    };
    double power = tail(upperCriticalT, 1.0);
    // beta on its own side: the acceptance region from the side away from
    // the bulk of H1, less the far tail beyond the other critical value.
    beta = tail(upperCriticalT, -1.0);
    if (!oneTailed) {
        power += tail(lowerCriticalT, -1.0);
        beta = altMean >= nullMean ? beta - tail(lowerCriticalT, -1.0)
                                   : tail(lowerCriticalT, 1.0) - tail(upperCriticalT, 1.0);
        beta = std::max(beta, 0.0);
        *criticalValue2 = lowerCriticalT;
    }
    if (zDistributionPlot) {
        *criticalValue = (*criticalValue - nullMean - gamma) / sd0;
        *criticalValue2 = (*criticalValue2 - nullMean + gamma) / sd0;
    }
    return power;
}

// ------------------------------------------------- both tests' methods

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::ComputeBeta2(double effect, double alphaValue, double n1,
                                                    double n2) {
    if (!wilcoxon.UsesLehmann()) return this->PowerT::ComputeBeta2(effect, alphaValue, n1, n2);
    ComputePower2(effect, alphaValue, n1, n2);
    return wilcoxon.beta;
}

template <class Base, int kSamples>
ParameterId PowerTWilcoxon<Base, kSamples>::GetEffectSizeId() {
    return wilcoxon.EffectIsP1() ? kMomentP1Id : DOutputId();
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::SetStandardValues() {
    this->SetDf(1.0);
    this->alpha = 0.05;
    this->power = 0.95;
    this->effectSize = 0.5;
    this->groupSize1 = this->groupSize2 = 50.0;
    this->sampleSize = 100.0;
    this->ratio = kStandardRatio;
    this->relativeSD = 1.0;
    wilcoxon.manualARE = 1.0;
    wilcoxon.momentP2 = 0.65;
    this->areIndex = 3;
    wilcoxon.zDistributionPlot = true;
    wilcoxon.method = 1;
    wilcoxon.lehmannParentCode = 3;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::AREFactor() {
    const int index = this->areIndex;
    if (index == kManualARECode) return wilcoxon.manualARE;
    if (0 <= index && index < kManualARECode) {
        return kSamples == 1 ? OneSampleAREFactors[index] : TwoSampleAREFactors[index];
    }
    return 1.0;
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::SetCentralDistribution() {
    if (!wilcoxon.UsesLehmann()) return this->PowerAnalysis::SetCentralDistribution();
    SetNormalApproximation(this->distribution, wilcoxon, false);
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::SetNoncentralDistribution() {
    if (!wilcoxon.UsesLehmann()) return this->PowerAnalysis::SetNoncentralDistribution();
    SetNormalApproximation(this->distribution, wilcoxon, true);
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::MakeDistributionPlot(PlotData* plot) {
    if (!wilcoxon.UsesLehmann()) return this->PowerAnalysis::MakeDistributionPlot(plot);
    PlotOnNormal(*this, plot);
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::GetLowerCriticalValue() {
    return wilcoxon.UsesLehmann() ? this->criticalValue2 : -this->criticalValue;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::EffectForSolving(double effect) {
    const bool mirrored = wilcoxon.EffectIsP1() && !wilcoxon.manualInput && effect < 0.5;
    return mirrored ? 1.0 - effect : effect;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::StoreEffectSize(double effect) {
    this->effectSize = wilcoxon.momentP1 = effect;
    return effect;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::ComputePower(double effect, double alphaValue, double n) {
    return ComputePower2(effect, alphaValue, n / 2.0, n / 2.0);
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::ComputePower2(double effect, double alphaValue, double n1,
                                                     double n2) {
    if (!wilcoxon.UsesLehmann()) return this->PowerT::ComputePower2(effect, alphaValue, n1, n2);
    this->alpha = alphaValue;
    this->groupSize1 = n1;
    this->groupSize2 = n2;
    this->effectSize = effect;
    this->sampleSize = n1 + n2;
    if (!wilcoxon.manualInput) {
        wilcoxon.shift = ShiftOf(*this, wilcoxon, effect, kSamples);
        WilcoxMomentsOfShift(wilcoxon.shift, kSamples, wilcoxon.lehmannParentCode,
                             &wilcoxon.momentP1, &wilcoxon.momentP2, &wilcoxon.momentP3);
    } else {
        // Moments typed by hand: the effect is p1 itself, whoever varies it
        // (the X-Y plot's curves), beside the p2 and p3 typed.
        wilcoxon.momentP1 = effect;
    }
    SetRankMoments(alphaValue, n1, n2, wilcoxon.momentP1, wilcoxon.momentP2, wilcoxon.momentP3);
    if (!wilcoxon.manualInput && 1.0 - wilcoxon.momentP1 < kComplementsBelow) {
        // The spread under H1 from the complements of the moments, which
        // 1 - p would leave without digits.
        double q1 = 0.0, q2 = 0.0, r = 0.0;
        WilcoxMomentComplementsOfShift(wilcoxon.shift, kSamples, wilcoxon.lehmannParentCode, &q1,
                                       &q2, &r);
        wilcoxon.altVariance = kSamples == 1
                                   ? WilcoxSignedRankVarianceOfComplements(n1 + n2, q1, q2, r)
                                   : WilcoxRankSumVarianceOfComplements(n1, n2, q1, r);
    }
    return wilcoxon.Power(alphaValue, this->oneTailed, &this->criticalValue, &this->criticalValue2);
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::SensitivityObjective(double x) {
    return ComputePower2(x, this->alpha, this->groupSize1, this->groupSize2) - this->power;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::SolveEffectSize(double alphaValue, double powerValue,
                                                       double n) {
    const bool p1 = wilcoxon.EffectIsP1();
    searchEnd_ =
        p1 ? wilcox_p1_to_delta(kLargestP1, kSamples, wilcoxon.lehmannParentCode) : Base::kLargestD;
    double effect = SearchingForD(wilcoxon, [&] {
        // The A.R.E. method's power is the t test's, which grows with d:
        // the t tests' bounded search. The normal approximation's bracket
        // stays within the end of the side.
        const double d =
            wilcoxon.UsesLehmann()
                ? std::min(this->PowerAnalysis::SolveEffectSize(alphaValue, powerValue, n),
                           searchEnd_)
                : this->PowerT::SolveEffectSize(alphaValue, powerValue, n);
        // The moments and critical values shown are those of the answer,
        // not of the search's last trial.
        ComputePower2(d, alphaValue, this->groupSize1, this->groupSize2);
        return d;
    });
    // The search ran on d, whose power divides it by the relative SD once;
    // the p1 that reads back to the same shift is that of d itself.
    if (p1)
        effect =
            std::min(WilcoxP1FromDelta(effect, kSamples, wilcoxon.lehmannParentCode), kLargestP1);
    this->effectSize = effect;
    return effect;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::SolveCompromise(double effect, double q, double n) {
    compromiseBeta_ = std::numeric_limits<double>::quiet_NaN();
    const double a = Base::SolveCompromise(effect, q, n);
    compromiseBeta_ = q * a;
    return a;
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::GetBeta() {
    return std::isnan(compromiseBeta_) ? Base::GetBeta() : compromiseBeta_;
}

// Where the largest rank sum lies within the upper critical value (few
// observations, a small alpha, the continuity correction), the power of the
// normal approximation rises with the shift and falls back towards 0 as the
// spread under H1 vanishes; the walk of the t tests then steps over the
// rise and finds no effect, or finds one beyond the end of the side. The
// grid up to that end finds the first shift at the target, or else the
// largest power, refined between its neighbours: the root lies between the
// start and it, or no effect the input takes reaches the target.
template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::BracketEffectSize() {
    Base::BracketEffectSize();
    if (!wilcoxon.UsesLehmann()) return;
    const double end = searchEnd_;
    if (this->bracketHigh <= end && !(this->Probe(this->bracketHigh) < 0.0)) return;
    // The search runs on d; the power takes d over the relative SD. Beyond
    // the largest grid shift every moment is 1 and the power stays put.
    const double top = std::min(end, this->relativeSD * kLargestGridShift);
    const double bottom = top * (kSmallestGridShift / kLargestGridShift);
    const double growth = std::pow(top / bottom, 1.0 / kGridSteps);
    // Below the grid, next to no difference: the walk's start, or a step
    // below the grid where the grid starts lower.
    const double nearNone = std::min(1e-6, bottom / growth);
    auto effectAt = [&](int i) {
        if (i < 0) return nearNone;
        return i == kGridSteps ? top : bottom * std::pow(growth, i);
    };
    // The power next to no difference counts for the largest: it may fall
    // from there.
    double best = this->Probe(nearNone);
    int bestAt = -1;
    for (int i = 0; i <= kGridSteps; ++i) {
        const double below = this->Probe(effectAt(i));
        if (below >= 0.0) {
            this->bracketLow = effectAt(i - 1);
            this->bracketHigh = effectAt(i);
            return;
        }
        if (below > best) {
            best = below;
            bestAt = i;
        }
    }
    // Between the grid's neighbours of its largest power.
    double largest = best;
    if (bestAt >= 0) {
        const double reached = FirstReachedInLogGoldenSection(
            [this](double x) { return this->Probe(x); }, effectAt(std::max(bestAt - 1, 0)),
            effectAt(std::min(bestAt + 1, kGridSteps)), &largest);
        if (!std::isnan(reached)) {
            this->bracketLow = effectAt(bestAt - 1);
            this->bracketHigh = reached;
            return;
        }
    }
    throw PowerBelowTarget(largest + this->power);
}

// Under the Lehmann method the mean of the rank statistic grows with N
// like N^2 (p2 - 1/2) and its spread like N^1.5: moments typed by hand with
// p2 below 1/2 and p1 above it give a power that rises at small N and then
// falls to 0, and the walk of the t tests, which starts at 100 and grows,
// finds no total at the target. The whole totals from the least come
// first, then a grid over the larger ones and the largest power between its
// neighbours; only beyond them does the walk take over, where the sign of
// p2 - 1/2 alone decides the power's course.
template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::BracketSampleSize() {
    if (!wilcoxon.UsesLehmann()) return Base::BracketSampleSize();
    constexpr double kLeast = 3.0;
    for (double n = kLeast; n <= kWholeTotalsUpTo; n += 1.0) {
        if (this->Probe(n) >= 0.0) {
            // At the least total itself a bracket of no width that
            // rounds to it: the power may fall again by the next.
            this->bracketLow = std::max(n - 1.0, kLeast);
            this->bracketHigh = n == kLeast ? n + 1e-11 : n;
            return;
        }
    }
    double previous = kWholeTotalsUpTo, best = -1.0, bestAt = kWholeTotalsUpTo;
    double beforeBest = kWholeTotalsUpTo, afterBest = kWholeTotalsUpTo;
    bool lastWasBest = false;
    for (double n = kWholeTotalsUpTo * kTotalGridGrowth; n <= kLargestGridTotal;
         n *= kTotalGridGrowth) {
        const double below = this->Probe(n);
        if (below >= 0.0) {
            this->bracketLow = previous;
            this->bracketHigh = n;
            return;
        }
        if (lastWasBest) afterBest = n;
        lastWasBest = below > best;
        if (lastWasBest) {
            best = below;
            bestAt = n;
            beforeBest = previous;
            afterBest = n;
        }
        previous = n;
    }
    // Between the grid's neighbours of its largest power.
    if (bestAt < previous) {
        double top = best;
        const double reached = FirstReachedInLogGoldenSection(
            [this](double x) { return this->Probe(x); }, beforeBest, afterBest, &top);
        if (!std::isnan(reached)) {
            this->bracketLow = beforeBest;
            this->bracketHigh = reached;
            return;
        }
    }
    Base::BracketSampleSize();
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::PowerAtTotal(double effect, double alphaValue,
                                                    double total) {
    if (this->IsCancelled()) throw CancelledError();
    double n1 = total / 2.0, n2 = total / 2.0;
    if (kSamples == 2) PowerAnalysis::SplitTotal(total, this->allocationRatio, &n1, &n2);
    try {
        const double p = ComputePower2(effect, alphaValue, n1, n2);
        return std::isfinite(p) ? p : NAN;
    } catch (const QuorixError&) {
        return NAN;
    }
}

template <class Base, int kSamples>
double PowerTWilcoxon<Base, kSamples>::PowerAtRealSplit(double effect, double alphaValue,
                                                        double total) {
    if (kSamples == 1) return PowerAtTotal(effect, alphaValue, total);
    if (this->IsCancelled()) throw CancelledError();
    const double n1 = total / (this->allocationRatio + 1.0);
    try {
        const double p = ComputePower2(effect, alphaValue, n1, total - n1);
        return std::isfinite(p) ? p : NAN;
    } catch (const QuorixError&) {
        return NAN;
    }
}

// With moments typed by hand the mean of the rank statistic under H1 moves
// from that under H0 like N^2 (p2 - 1/2) (signed rank) or N1 N2 (p1 - 1/2)
// (rank sum) and its spread like N^1.5: one tail against the direction of
// the moments takes the power to 0 beyond a peak at small N, and p2 = 1/2
// levels it off below the target. Neither grows with N, so the totals are
// looked at from the least in turn, not walked from 100: the whole ones up
// to where the split moves the power little, then a grid in the logarithm
// up to the largest total, its local peaks refined on the real split and
// the whole totals around them looked at once more. The first total at the
// target answers; else the largest power met is the most any total gives.
template <class Base, int kSamples>
TypedMomentsTotal PowerTWilcoxon<Base, kSamples>::SearchTypedMomentsTotal(double effect,
                                                                          double alphaValue,
                                                                          double target,
                                                                          bool realSplit) {
    // The least total every type takes is 3; two groups split a total of
    // 2 into 1 and 2 under an unequal allocation.
    const bool wholeSplit = kSamples == 2 && !realSplit;
    const double least = wholeSplit ? 2.0 : 3.0;
    const double r = this->allocationRatio;
    const double share = kSamples == 2 ? std::max(r, 1.0 / r) + 1.0 : 1.0;
    // Totals of two groups whose split passes the largest total are none
    // A priori may answer.
    double end = kLargestTotalSampleSize;
    if (kSamples == 2) {
        double n1 = 0.0, n2 = 0.0;
        for (PowerAnalysis::SplitTotal(end, r, &n1, &n2); n1 + n2 > kLargestTotalSampleSize;
             PowerAnalysis::SplitTotal(end, r, &n1, &n2)) {
            end -= 1.0;
        }
    }
    // Whole totals either side of a refined peak: two rounds of the split.
    const double window = kSamples == 2 ? 2.0 * std::ceil(share) + 2.0 : 1.0;
    auto at = [&](double total) {
        return realSplit ? PowerAtRealSplit(effect, alphaValue, total)
                         : PowerAtTotal(effect, alphaValue, total);
    };
    auto smooth = [&](double total) { return PowerAtRealSplit(effect, alphaValue, total); };
    TypedMomentsTotal found;
    auto meet = [&found](double p) {
        if (!std::isnan(p) && !(p <= found.largest)) found.largest = p;
    };
    const double wholeUpTo =
        std::min(end, std::max(kWholeTotalsUpTo, kTypedWholeTotalsPerShare * share));
    for (double n = least; n <= wholeUpTo; n += 1.0) {
        if (wholeSplit) {
            double n1 = 0.0, n2 = 0.0;
            PowerAnalysis::SplitTotal(n, r, &n1, &n2);
            if (n1 + n2 < 3.0) continue;
        }
        const double p = at(n);
        meet(p);
        if (p >= target) {
            found.total = n;
            return found;
        }
    }
    // The whole totals about a peak of the real split at x, the first at
    // the target answering with the last grid point below it.
    auto aroundPeak = [&](double from, double x) -> double {
        const double lo = std::max(wholeUpTo + 1.0, std::floor(x) - window);
        const double hi = std::min(end, std::ceil(x) + window);
        for (double n = lo; n <= hi; n += 1.0) {
            const double p = at(n);
            meet(p);
            if (p >= target) return FirstWholeTotalAtTarget(at, from, n, target);
        }
        return NAN;
    };
    // The grid: whole totals, each at least one above the last.
    std::vector<double> grid = {wholeUpTo};
    std::vector<double> shape = {smooth(wholeUpTo)};
    while (grid.back() < end) {
        const double n =
            std::min(end, std::max(grid.back() + 1.0, std::floor(grid.back() * kTypedGridGrowth)));
        const double p = at(n);
        meet(p);
        if (p >= target) {
            found.total = FirstWholeTotalAtTarget(at, grid.back(), n, target);
            return found;
        }
        grid.push_back(n);
        shape.push_back(kSamples == 2 ? smooth(n) : p);
        // A peak of the real split at the point before the last, or at the
        // end: the golden section between its neighbours.
        const size_t k = grid.size();
        const bool last = n == end;
        for (size_t i : {k - 2, k - 1}) {
            if (i == 0 || (i == k - 1 && !last)) continue;
            const double right = i + 1 < k ? shape[i + 1] : -1.0;
            if (!(shape[i] >= shape[i - 1] && shape[i] >= right)) continue;
            const double from = grid[i - 1];
            const double peak = PeakInLog(smooth, from, i + 1 < k ? grid[i + 1] : grid[i]);
            const double reached = aroundPeak(from, peak);
            if (!std::isnan(reached)) {
                found.total = reached;
                return found;
            }
        }
    }
    return found;
}

template <class Base, int kSamples>
bool PowerTWilcoxon<Base, kSamples>::CheckEffectSize(int type, double effect) {
    return CheckWilcoxonEffect(*this, wilcoxon, type, effect, EffectName());
}

template <class Base, int kSamples>
OutputTable PowerTWilcoxon<Base, kSamples>::Outputs(AnalysisType type) {
    return WilcoxonOutputs(*this, wilcoxon, type, kSamples, DOutputId());
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    this->AddTailsInput(inputs);
    AddMethodInputs(*this, wilcoxon, this->areIndex, inputs);
    AddGivenInputs(*this, type, inputs, [&] {
        this->AddEffectSizeInput(inputs, GetEffectSizeId(), this->GetTestId(), "", true);
    });
    if (!GivenInputsOf(type).sampleSize) {
        // A priori splits the total it finds by this ratio.
        if (kSamples == 2) this->AddAllocationRatioInput(inputs, kAllocationRatioId);
    } else if (kSamples == 1) {
        this->AddSampleSizeInput(inputs, kTotalSampleSizeId);
    } else {
        this->AddSampleSize1Input(inputs);
        this->AddSampleSize2Input(inputs);
    }
}

namespace {

// A radio group's chosen index; 0 when the dialog did not return it.
int ChosenIndex(const OptionValues& chosen, int id) {
    const auto it = chosen.find(id);
    return it == chosen.end() ? 0 : static_cast<int>(it->second);
}

bool LehmannPage(const OptionValues& chosen) {
    return ChosenIndex(chosen, kWilcoxonPageOption) != 0;
}

}  // namespace

// The page and the method's choices are written together by the page; the
// Lehmann page's other choices count only when that page was chosen.
template <class Base, int kSamples>
TestOptions PowerTWilcoxon<Base, kSamples>::Options() {
    WilcoxonOptions& w = wilcoxon;
    TestOption page = ShownOption(kWilcoxonPageOption, OptionKind::kPage,
                                  [&w] { return w.method == 1 ? 0.0 : 1.0; });
    page.write = [this](double value, const OptionValues& chosen, OptionScreen& screen) {
        WilcoxonOptions& options = wilcoxon;
        const int oldMethod = options.method;
        const bool oldManual = options.manualInput;
        const std::string oldEffectLabel = ParameterNames[GetEffectSizeId()];
        if (value == 0) {
            options.manualInput = ChosenIndex(chosen, kWilcoxonAreSourceOption) != 0;
            options.method = 1;
        } else {
            options.manualInput = ChosenIndex(chosen, kWilcoxonInputMethodOption) != 0;
            options.method =
                (options.manualInput || ChosenIndex(chosen, kWilcoxonEffectOption) == 1) ? 2 : 3;
        }
        ConvertShownEffect(oldMethod, oldManual, oldEffectLabel, screen);
    };
    const auto manual = [&w] { return w.manualInput ? 1.0 : 0.0; };
    TestOption plot = EitherOption(kWilcoxonPlotOption, w.zDistributionPlot, true);
    TestOption moments = FlagOption(kWilcoxonMomentsOption, w.outputMoments);
    TestOption continuity = FlagOption(kWilcoxonContinuityOption, w.continuityCorrection);
    for (TestOption* lehmann : {&plot, &moments, &continuity}) {
        lehmann->write = [write = lehmann->write](double value, const OptionValues& chosen,
                                                  OptionScreen& screen) {
            if (LehmannPage(chosen)) write(value, chosen, screen);
        };
    }
    return {"COpt_T_Wilcoxon",
            {page, ShownOption(kWilcoxonAreSourceOption, OptionKind::kChoice, manual),
             ShownOption(kWilcoxonInputMethodOption, OptionKind::kChoice, manual),
             ShownOption(kWilcoxonEffectOption, OptionKind::kChoice,
                         [&w] { return (w.method == 1 || w.method == 3) ? 0.0 : 1.0; }),
             plot, moments, continuity}};
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::ConvertShownEffect(int oldMethod, bool oldManual,
                                                        const std::string& oldEffectLabel,
                                                        OptionScreen& screen) {
    const WilcoxonOptions& w = wilcoxon;
    const bool toP1 = (oldMethod == 1 || oldMethod == 3) && w.method == 2 && !w.manualInput;
    const bool toD = oldMethod == 2 && !oldManual && (w.method == 1 || w.method == 3);
    if (!toP1 && !toD) return;
    Property* effect = screen.FindParameter(oldEffectLabel);
    Property* parent = screen.Inputs().Find(ParameterNames[kParentDistributionId]);
    if (!effect || !parent || parent->GetType() != Property::kSelection) return;
    const int option = static_cast<PropertySelection*>(parent)->index;
    const double shown = ShownValue(effect);
    const double converted =
        toP1 ? WilcoxP1FromDelta(shown, kSamples, WilcoxParentCode(oldMethod, option))
             : wilcox_p1_to_delta(shown, kSamples, WilcoxParentCode(2, option));
    this->effectSize = converted;
    screen.SetEffectSize(converted);
    RememberEffectText(&this->inputTexts, ParameterNames[GetEffectSizeId()], converted);
}

std::optional<WilcoxonMethodChoice> ChosenWilcoxonMethod(PowerAnalysis* test) {
    if (!test) return std::nullopt;
    const TestOptions options = test->Options();
    const auto page = options.Value(kWilcoxonPageOption);
    if (!page) return std::nullopt;
    WilcoxonMethodChoice choice;
    if (*page == 0) {
        choice.manualInput = options.Value(kWilcoxonAreSourceOption).value_or(0) != 0;
    } else {
        choice.manualInput = options.Value(kWilcoxonInputMethodOption).value_or(0) != 0;
        choice.method =
            (choice.manualInput || options.Value(kWilcoxonEffectOption).value_or(0) == 1) ? 2 : 3;
    }
    return choice;
}

template <class Base, int kSamples>
void PowerTWilcoxon<Base, kSamples>::TakeMethodInputs(const WilcoxonMethodInputs& read) {
    WilcoxonOptions& w = wilcoxon;
    if (!w.manualInput) {
        if (w.UsesLehmann()) {
            w.lehmannParentCode = read.code;
            this->areIndex = 0;
        } else {
            this->areIndex = read.code;
        }
    } else if (!w.UsesLehmann()) {
        wilcoxon.manualARE = read.manualARE;
        this->areIndex = kManualARECode;
    } else {
        wilcoxon.momentP2 = read.p2;
        wilcoxon.momentP3 = read.p3;
    }
    this->relativeSD = w.EffectIsP1() && !w.manualInput ? read.relativeSD : 1.0;
}

template <class Base, int kSamples>
CalculateStatus PowerTWilcoxon<Base, kSamples>::Calculate(AnalysisType type, PropertyList* inputs) {
    compromiseBeta_ = std::numeric_limits<double>::quiet_NaN();
    constexpr SampleInputs sample = kSamples == 1 ? SampleInputs::kTotal : SampleInputs::kGroups;
    int tails = 0;
    WilcoxonMethodInputs method;
    ReadCheckSolve path = this->FamilyPath(type, inputs, sample, tails, {}, [&](GivenValues& v) {
        TakeMethodInputs(method);
        if (type != kSensitivity) v.effect = StoreEffectSize(v.effect);
        if (sample == SampleInputs::kGroups && type != kAPriori) {
            this->groupSize1 = static_cast<double>(v.sampleSize1);
            this->groupSize2 = static_cast<double>(v.sampleSize2);
            this->sampleSize = this->groupSize1 + this->groupSize2;
        }
    });
    // The tails stand above the model's inputs.
    path.readDesign = [&] {
        int tailsRow = -1;
        tails = this->ReadTails(inputs, &tailsRow);
        if (const int bad = ReadMethodInputs(*this, wilcoxon, inputs, &method); bad >= 0)
            return bad;
        // Moments entered by hand fix no effect to search for.
        if (type == kSensitivity && wilcoxon.manualInput && wilcoxon.UsesLehmann()) {
            this->messages << "A sensitivity analysis is not possible if moments are "
                              "specified manually";
            return tailsRow;
        }
        return -1;
    };
    if (type == kAPriori && wilcoxon.manualInput && wilcoxon.UsesLehmann()) {
        // Every total in turn (SearchTypedMomentsTotal): the design taken
        // first, so that a total without power anywhere is refused on the
        // moment that takes it away.
        path.checkTaken = [this, &method](const GivenValues& v) {
            typedTotal_ = SearchTypedMomentsTotal(v.effect, v.alpha, v.power);
            if (!std::isnan(typedTotal_.total) || typedTotal_.largest > 0.0) return -1;
            // The variance under H1 takes p3 - p2^2 (signed rank), or p2 -
            // p1^2 and p3 - p1^2 (two groups), with N^3: a moment below
            // that square leaves the statistic no spread at any total.
            const double p1 = wilcoxon.momentP1;
            const bool p2Short = kSamples == 2 && method.p2 < p1 * p1;
            this->ClearMessage();
            this->messages << "With these moments the rank statistic has no variance under H1\n"
                              "at any total sample size: the power is not defined.";
            return p2Short ? method.p2Row : method.p3Row;
        };
        path.solve = [this](const GivenValues& v) {
            if (kSamples == 2) {
                // As every two-group A priori answers (and the X-Y plot
                // draws): the first total at the target on the real split,
                // rounded, then the whole splits from there up to one at
                // it. Where the power falls before that, the smallest
                // whole split at the target.
                const TypedMomentsTotal real =
                    SearchTypedMomentsTotal(v.effect, v.alpha, v.power, true);
                if (!std::isnan(real.total)) {
                    try {
                        this->SplitAPrioriTotal(this->RoundSampleSize(real.total),
                                                v.allocationRatio, v.effect, v.alpha, v.power);
                        if (this->groupSize1 + this->groupSize2 <= kLargestTotalSampleSize) {
                            this->power = v.power;
                            return;
                        }
                    } catch (const QuorixError&) {
                    }
                }
            }
            if (std::isnan(typedTotal_.total)) throw TotalBeyondLargest(typedTotal_.largest);
            const double total = typedTotal_.total;
            double n1 = total / 2.0, n2 = total / 2.0;
            if (kSamples == 2) PowerAnalysis::SplitTotal(total, v.allocationRatio, &n1, &n2);
            // The critical values and moments shown are those of the answer.
            this->actualPower = ComputePower2(v.effect, v.alpha, n1, n2);
            this->power = v.power;
        };
    }
    // The critical values of the alpha found.
    path.afterCriterion = [this](const GivenValues&) {
        ComputePower2(this->effectSize, this->alpha, this->groupSize1, this->groupSize2);
    };
    path.typeChecks = &this->checkTables.Of(type, sample, 0, [this, type] {
        if constexpr (kSamples == 1) {
            return this->FamilyChecks(this->EffectSizeCheck(type),
                                      {TotalSampleSizeIn(*this, 3, kLargestTotalSampleSize)});
        } else {
            return this->TwoGroupFamilyChecks(this->EffectSizeCheck(type),
                                              GroupSizeChecks(*this, 3));
        }
    });
    return RunReadCheckSolve(*this, type, inputs, path);
}

template class PowerTWilcoxon<PowerTOneMean, 1>;
template class PowerTWilcoxon<PowerTMeans, 2>;

// ------------------------------------------------------ signed-rank test

PowerTWilcox1::PowerTWilcox1() {
    PowerTWilcox1::SetStandardValues();
}

PowerAnalysis* PowerTWilcox1::Clone() {
    return CloneWilcoxon<PowerTWilcox1>();
}

std::string PowerTWilcox1::GetTestName() {
    return "Means: Wilcoxon signed-rank test (one sample case)";
}

void PowerTWilcox1::SetStandardValues() {
    PowerTWilcoxon::SetStandardValues();
    allocationRatio = 1.0;
    wilcoxon.momentP1 = 0.6;
    wilcoxon.momentP3 = 0.6;
}

void PowerTWilcox1::SetRankMoments(double alphaValue, double n1, double n2, double p1, double p2,
                                   double p3) {
    const double n = n1 + n2;
    wilcoxon.altMean = n * (n - 1.0) * p2 / 2.0 + n * p1;
    wilcoxon.altVariance =
        n * (n - 1.0) / 2.0 * (3.0 * p2 * (1.0 - p2) + 2.0 * (p1 - p2) * (p1 - p2)) +
        n * (n - 1.0) * (n - 2.0) * (p3 - p2 * p2) + n * p1 * (1.0 - p1);
    WilcoxSignedRankNullMoments(alphaValue / (oneTailed ? 1.0 : 2.0), n, &wilcoxon.lowerCriticalT,
                                &wilcoxon.upperCriticalT, &wilcoxon.nullMean,
                                &wilcoxon.nullVariance, wilcoxon.continuityCorrection);
}

// ------------------------------------------------------------ matched pairs

PowerAnalysis* PowerTWilcoxPair::Clone() {
    return CloneWilcoxon<PowerTWilcoxPair>();
}

std::string PowerTWilcoxPair::GetTestName() {
    return "Means: Wilcoxon signed-rank test (matched pairs)";
}

// ------------------------------------------------------- two-group test

PowerTWilcox2::PowerTWilcox2() {
    PowerTWilcox2::SetStandardValues();
}

PowerAnalysis* PowerTWilcox2::Clone() {
    return CloneWilcoxon<PowerTWilcox2>();
}

std::string PowerTWilcox2::GetTestName() {
    return "Means: Wilcoxon-Mann-Whitney test (two groups)";
}

void PowerTWilcox2::SetStandardValues() {
    PowerTWilcoxon::SetStandardValues();
    wilcoxon.momentP1 = 0.55;
    wilcoxon.momentP3 = 0.65;
    wilcoxon.manualInput = false;
}

void PowerTWilcox2::SetRankMoments(double /*alpha*/, double n1, double n2, double p1, double p2,
                                   double p3) {
    wilcoxon.altMean = n1 * n2 * p1;
    wilcoxon.altVariance =
        n1 * n2 * (p1 * (1.0 - p1) + (n2 - 1.0) * (p2 - p1 * p1) + (n1 - 1.0) * (p3 - p1 * p1));
    wilcoxon.nullMean = n1 * n2 / 2.0;
    wilcoxon.nullVariance = n1 * n2 * (n1 + n2 + 1.0) / 12.0;
}
