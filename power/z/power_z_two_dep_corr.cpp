/*
 * Computes power for a z test of the difference between two Fisher-transformed Pearson
 * correlations measured on the same cases. The base class uses four variables with no common
 * index; the derived class uses three variables sharing one, and overrides only the covariance,
 * the matrix, the given-correlation list, the labels and the matrix-check order. Calculate reads
 * the correlations through ReadCorrelations, runs the input and matrix checks, then solves. Every
 * power evaluation sets the H1 correlation and calls GetNoncentralSD before Shift, because Shift
 * divides by the standardError0 that call stores. Sensitivity bounds its search with SideEnd, a
 * bisection of the positive semi-definiteness check, and keeps the result in sideEnd.
 */
#include "power/z/power_z_two_dep_corr.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/property.h"

namespace {

// Slots of `correlations`. In the common-index class kSecond holds rho_ac and the kAc slot holds
// rho_bc.
enum Entry { kAb = 0, kSecond = 1, kAc = 2, kAd = 3, kBc = 4, kBd = 5 };

// Keeps every correlation at least 1e-6 inside (-1, 1): it sets the input ranges and SideEnd's far
// end of ±0.999999.
constexpr double kCorrelationMargin = 1e-6;

}  // namespace

PowerZTwoDepCorrNCI::PowerZTwoDepCorrNCI() {
    // Qualified, so this class's own defaults are the ones set.
    PowerZTwoDepCorrNCI::SetStandardValues();
}

void PowerZTwoDepCorrNCI::CopyStateTo(PowerAnalysis& target) const {
    PowerZ::CopyStateTo(target);
    auto& copy = static_cast<PowerZTwoDepCorrNCI&>(target);
    // The base state is copied first; then all six correlations follow, including the ones the
    // other class leaves unused.
    std::copy(std::begin(correlations), std::end(correlations), std::begin(copy.correlations));
}

PowerAnalysis* PowerZTwoDepCorrNCI::Clone() {
    auto* copy = CloneAs<PowerZTwoDepCorrNCI>();
    copy->checkMatrix = checkMatrix;
    copy->standardError0 = standardError0;
    return copy;
}

std::string PowerZTwoDepCorrNCI::GetTestName() {
    return "Correlations: Two dependent Pearson r's (no common index)";
}

void PowerZTwoDepCorrNCI::SetStandardValues() {
    alpha = 0.05;
    power = 0.95;
    groupSize1 = 100.0;
    groupSize2 = 0.0;
    sampleSize = 100.0;
    allocationRatio = 1.0;
    ratio = kStandardRatio;
    correlations[kAb] = 0.1;
    // The effect size and the H1 correlation start equal, so GetEffectSize reports 0.15 - 0.1 =
    // 0.05.
    effectSize = correlations[kSecond] = 0.15;
    correlations[kAc] = 0.7;
    correlations[kAd] = 0.6;
    correlations[kBc] = 0.4;
    correlations[kBd] = 0.41;
    effectDirection = 1.0;
    distribution->SetParam(1, nullSD);
}

// ----------------------------------------------------------------- model

double PowerZTwoDepCorrNCI::Covariance(double cd) {
    const double ab = correlations[kAb], ac = correlations[kAc], ad = correlations[kAd];
    const double bc = correlations[kBc], bd = correlations[kBd];
    // Half the sum of four products, over (1 - ab²)(1 - cd²). With every cross correlation zero
    // the sum is 0, so the covariance is 0 and se = sqrt(2/(n-3)): for n = 100 that is sqrt(2/97)
    // ≈ 0.1436.
    const double sum = (ac - ab * bc) * (bd - bc * cd) + (ad - ac * cd) * (bc - ab * ac) +
                       (ac - ad * cd) * (bd - ab * ad) + (ad - ab * bd) * (bc - bd * cd);
    return 0.5 * sum / ((1.0 - ab * ab) * (1.0 - cd * cd));
}

double PowerZTwoDepCorrNCI::GetNoncentralSD() {
    // Under H0 the second correlation equals rho_ab, so c0 evaluates the covariance at rho_ab, and
    // c1 at the H1 correlation.
    const double c0 = Covariance(correlations[kAb]);
    const double c1 = Covariance(correlations[kSecond]);
    const double n = sampleSize;
    // The sample-size checks keep n at 4 or more, so n - 3 stays positive. This stores se0, which
    // Shift then reads.
    standardError0 = std::sqrt((2.0 - 2.0 * c0) / (n - 3.0));
    const double se1 = std::sqrt((2.0 - 2.0 * c1) / (n - 3.0));
    // The statistic is scaled by se0, so under H1 its SD is se1/se0. Below 1, the power can fall
    // as the effect moves away from rho_ab.
    noncentralSD = se1 / standardError0;
    return noncentralSD;
}

double PowerZTwoDepCorrNCI::Shift() {
    // With the defaults, atanh(0.15) - atanh(0.1) ≈ 0.1511 - 0.1003 = 0.0508, which is then
    // divided by se0.
    return (std::atanh(correlations[kSecond]) - std::atanh(correlations[kAb])) / standardError0;
}

void PowerZTwoDepCorrNCI::SetCentralDistribution() {
    // The H1 slot follows effectSize, so se0 matches the current inputs even though the H0 curve
    // is standard normal.
    correlations[kSecond] = effectSize;
    GetNoncentralSD();
    SetNormal(0.0, 1.0);
}

void PowerZTwoDepCorrNCI::SetNoncentralDistribution() {
    correlations[kSecond] = effectSize;
    const double sd = GetNoncentralSD();
    SetNormal(Shift(), sd);
}

double PowerZTwoDepCorrNCI::ComputePower(double effect, double alphaValue, double n) {
    effectSize = correlations[kSecond] = effect;
    alpha = alphaValue;
    sampleSize = n;
    const double sd = GetNoncentralSD();
    // GetNoncentralSD runs first because Shift reads the standardError0 it sets.
    return PowerOfShift(effect - correlations[kAb], alphaValue, 1.0, Shift(), sd);
}

double PowerZTwoDepCorrNCI::ComputePower2(double effect, double alphaValue, double n1, double n2) {
    // One sample: the two group sizes are summed into N.
    return ComputePower(effect, alphaValue, n1 + n2);
}

void PowerZTwoDepCorrNCI::BracketSampleSize() {
    // The lower bound of 4 matches the smallest total sample size the checks accept.
    BracketSampleSizeFrom(4.0, 100.0);
}

void PowerZTwoDepCorrNCI::BracketEffectSize() {
    const double none = correlations[kAb];
    // Starts halfway along the side. For example, rho_ab 0.1 and sideEnd 0.999999 give 0.55. The
    // bounds are passed lower first, so a downward side swaps them.
    const double start = (none + sideEnd) / 2.0;
    if (effectDirection > 0.0) {
        BracketFromStart(none, sideEnd, start);
    } else {
        BracketFromStart(sideEnd, none, start);
    }
}

double PowerZTwoDepCorrNCI::SolveEffectSize(double alphaValue, double powerValue, double n) {
    // This must be set before solving, because BracketEffectSize and the clamp below read sideEnd.
    sideEnd = SideEnd();
    const bool up = effectDirection > 0.0;
    const double none = correlations[kAb];
    double effect;
    try {
        effect = SolveEffectUpToLargestPower(alphaValue, powerValue, n, none, sideEnd);
    } catch (const PowerBelowTarget& refusal) {
        // The power may fall away from no difference (an H1 standard error
        // below the H0 one): the largest power of the side is then the one
        // next to it, closer than any grid's step, and "at most" names it.
        double nextToNone = refusal.GetValue();
        // Probes at 1e-4 down to 1e-13 of the side's length from rho_ab. A probe that throws is
        // skipped, and an offset lost to rounding (x == none) is never evaluated.
        for (int k = 4; k <= 13; ++k) {
            try {
                const double x = none + (sideEnd - none) * std::pow(10.0, -k);
                if (x != none) nextToNone = std::max(nextToNone, ComputePower(x, alphaValue, n));
            } catch (const QuorixError&) {
            }
        }
        // The refusal names a larger power only when a probe beat the solver's value; otherwise
        // the original refusal is rethrown unchanged.
        if (nextToNone > refusal.GetValue()) {
            throw PowerBelowTarget(nextToNone, refusal.partlyWithoutModel);
        }
        throw;
    }
    // Within the solver's tolerance of the end the root may come out a hair
    // beyond it; and an end where the matrix stops being valid has more
    // digits than an output shows, so that an answer next to it may show
    // beyond it: it shows as the last number inside.
    if (up) {
        effect = std::min(effect, sideEnd);
        // Negating both ways turns "shown value at least" into the largest shown value that does
        // not pass sideEnd.
        if (ShownOutputValue(effect) > sideEnd) effect = -ShownOutputAtLeast(-sideEnd);
    } else {
        effect = std::max(effect, sideEnd);
        if (ShownOutputValue(effect) < sideEnd) effect = ShownOutputAtLeast(sideEnd);
    }
    // The outputs and the distribution graph of the answer.
    ComputePower(effect, alphaValue, n);
    return effect;
}

double PowerZTwoDepCorrNCI::SensitivityObjective(double x) {
    const double p = ComputePower(x, alpha, sampleSize) - power;
    // Negated on the downward side, so the objective rises through zero as x moves away from
    // rho_ab either way.
    return effectDirection > 0.0 ? p : -p;
}

// --------------------------------------------------------------- matrix

Matrix PowerZTwoDepCorrNCI::CorrelationMatrix(double cd) {
    const double ab = correlations[kAb], ac = correlations[kAc], ad = correlations[kAd];
    const double bc = correlations[kBc], bd = correlations[kBd];
    Matrix r(4, 4);
    // The comma list fills row by row over a, b, c, d; only the c-d entry varies with the
    // argument.
    r = 1.0, ab, ac, ad,  //
        ab, 1.0, bc, bd,  //
        ac, bc, 1.0, cd,  //
        ad, bd, cd, 1.0;
    return r;
}

bool PowerZTwoDepCorrNCI::MatrixValid(double second) {
    // With checkMatrix off, every matrix passes, and SideEnd returns its far end at once.
    if (!checkMatrix) return true;
    const Matrix r = CorrelationMatrix(second);
    ComplexVector w;
    Matrix unusedLeft, unusedRight;
    // Eigenvectors are skipped. A matrix passes unless some eigenvalue has a negative real part,
    // so a zero eigenvalue (semi-definite) passes.
    EigenValues('N', 'N', r, w, unusedLeft, unusedRight);
    for (int i = 0; i < w.extent(0); ++i) {
        if (w(i).real() < 0.0) return false;
    }
    return true;
}

bool PowerZTwoDepCorrNCI::CheckMatrix(double second, const std::string& label) {
    if (MatrixValid(second)) return true;
    ClearMessage();
    messages << label << "The correlation matrix is not valid,\nthat is, not positive "
             << "semi-definite.";
    return false;
}

double PowerZTwoDepCorrNCI::SideEnd() {
    const double far = effectDirection > 0.0 ? 1.0 - kCorrelationMargin : kCorrelationMargin - 1.0;
    if (MatrixValid(far)) return far;
    // The matrix check itself decides, bisected down to neighbouring
    // doubles: the end is then a value the same check takes in every type.
    double in = correlations[kAb], out = far;
    // Invariant: `in` passes the check and `out` fails it. The loop stops when the midpoint rounds
    // onto an end, so the two are adjacent doubles; 200 rounds bound it. Returning `in` yields a
    // value MatrixValid accepts.
    for (int i = 0; i < 200; ++i) {
        const double mid = in + (out - in) / 2.0;
        if (mid == in || mid == out) break;
        (MatrixValid(mid) ? in : out) = mid;
    }
    return in;
}

bool PowerZTwoDepCorrNCI::CheckBothMatrices(double effect) {
    // Short-circuits, so only the first failing check writes its message. The common-index class
    // checks H1 first instead.
    return CheckMatrix(correlations[kAb], "Under H0:\n") && CheckMatrix(effect, "Under H1:\n");
}

bool PowerZTwoDepCorrNCI::CheckEffectSize(int, double effect) {
    return CheckMatrix(effect, "");
}

bool PowerZTwoDepCorrNCI::AdjustSensitivityEffect(double* effect) {
    // 2 lies outside every correlation, so it marks the point as having no solution.
    if (!CheckMatrix(*effect, "")) *effect = 2.0;
    return *effect < 2.0;
}

bool PowerZTwoDepCorrNCI::CheckSampleSize(int, double n) {
    ClearMessage();
    // The minimum of 4 keeps n - 3 positive in the standard errors.
    return CheckTotalSampleSize(AsCount(n), 4, kLargestTotalSampleSize);
}

bool PowerZTwoDepCorrNCI::CheckGroupSizes(int, double n1, double n2) {
    ClearMessage();
    return CheckTotalSampleSize(AsCount(n1 + n2), 4, kLargestTotalSampleSize);
}

// --------------------------------------------------------- lists and run

std::vector<PowerZTwoDepCorrNCI::GivenCorrelation> PowerZTwoDepCorrNCI::GivenCorrelations() {
    // The order is the input order; ReadCorrelations takes the second entry (rac here) as the row
    // that an invalid matrix points at.
    return {{kH0CorrRhoAbId, "Corr $\\rho$_ab", kAb},
            {kCorrRhoAcId, "Corr $\\rho$_ac", kAc},
            {kCorrRhoAdId, "Corr $\\rho$_ad", kAd},
            {kCorrRhoBcId, "Corr $\\rho$_bc", kBc},
            {kCorrRhoBdId, "Corr $\\rho$_bd", kBd}};
}

std::string PowerZTwoDepCorrNCI::DirectionOption(bool above) {
    return above ? "$\\rho$_cd $\\ge$ $\\rho$_ab" : "$\\rho$_cd $\\le$ $\\rho$_ab";
}

void PowerZTwoDepCorrNCI::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    if (type == kSensitivity) {
        AddEffectDirectionInput(inputs, DirectionOption(false), DirectionOption(true));
    }
    AddGivenInputs(*this, type, inputs,
                   [&] { AddEffectSizeInput(inputs, GetEffectSizeId(), GetTestId(), "", true); });
    // A priori solves for the sample size, so it gets no input for it.
    if (type != kAPriori) AddSampleSizeInput(inputs, kSampleSizeId);
    for (const GivenCorrelation& given : GivenCorrelations()) {
        AddDoubleInput(inputs, given.id, correlations[given.index]);
    }
}

int PowerZTwoDepCorrNCI::ReadCorrelations(PropertyList* inputs, int* matrixRow) {
    // The given correlations, checked in their input order; the second one
    // read names the row of a matrix that is not valid.
    double given[6];
    // Starting from the current values keeps the H1 slot, which is not read here. The member
    // changes only after every read passes, so a range failure leaves it as it was.
    std::copy(std::begin(correlations), std::end(correlations), std::begin(given));
    int count = 0;
    for (const GivenCorrelation& g : GivenCorrelations()) {
        int row = -1;
        const double r = ReadDouble(inputs, g.id, &row);
        // Returns the failing row at once; later correlations are not read.
        if (!CheckNamedRange(g.name, r, kCorrelationMargin)) return row;
        given[g.index] = r;
        if (++count == 2) *matrixRow = row;
    }
    // The matrix checks read the correlations as given.
    std::copy(std::begin(given), std::end(given), std::begin(correlations));
    return -1;
}

CalculateStatus PowerZTwoDepCorrNCI::Calculate(AnalysisType type, PropertyList* inputs) {
    double before[6];
    // Restored on any outcome other than done, so a refused run leaves the earlier correlations in
    // place.
    std::copy(std::begin(correlations), std::end(correlations), std::begin(before));
    int tails = 0, matrixRow = -1;
    OwnInputs own;
    own.afterTails = [this, inputs, &matrixRow] { return ReadCorrelations(inputs, &matrixRow); };
    // One sample, so the allocation ratio is fixed at 1.
    own.take = [this](GivenValues&) { allocationRatio = 1.0; };
    own.sensitivityDirection = true;
    ReadCheckSolve path = FamilyPath(type, inputs, SampleInputs::kTotal, tails, &own);
    path.sampleSizeId = kSampleSizeId;
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this, type] {
        InputTable effect = {
            EffectInRange(EffectName(), kCorrelationMargin - 1.0, 1.0 - kCorrelationMargin)};
        if (type == kAPriori) {
            effect.push_back({Given::kEffect, [this](const GivenValues& v) {
                                  // Refuses when the H1 correlation is within 1e-6 of rho_ab: for
                                  // example, 0.1000005 against 0.1 differs by 5e-7 and is
                                  // rejected.
                                  if (std::fabs(v.effect - correlations[kAb]) > 1e-6) return true;
                                  messages << "Effect size must not be zero, i.e. check that |"
                                           << EffectName() << " - r_ab| > 1e-6.";
                                  return false;
                              }});
        }
        return FamilyChecks(std::move(effect),
                            {TotalSampleSizeIn(*this, 4, kLargestTotalSampleSize)});
    });
    // Sensitivity knows only rho_ab; its search keeps to valid matrices.
    path.checkDesign = [this, type, &matrixRow](const GivenValues& v) {
        // Sensitivity has no H1 correlation yet; its search stays inside SideEnd, so only the H0
        // matrix is checked.
        const bool valid = type == kSensitivity ? CheckMatrix(correlations[kAb], "Under H0:\n")
                                                : CheckBothMatrices(v.effect);
        // -1 means the design passes; otherwise the row recorded by ReadCorrelations is reported.
        return valid ? -1 : matrixRow;
    };
    path.afterSampleSize = [this](double n, const GivenValues& v) {
        sampleSize = n;
        // actualPower is the power at the solved sample size, which may exceed the target.
        actualPower = ComputePower(v.effect, v.alpha, n);
    };
    path.afterCriterion = [this](const GivenValues& v) {
        ComputePower(v.effect, alpha, static_cast<double>(v.sampleSize));
    };
    const CalculateStatus outcome = RunReadCheckSolve(*this, type, inputs, path);
    if (outcome != kCalculateDone) {
        std::copy(std::begin(before), std::end(before), std::begin(correlations));
    }
    return outcome;
}

OutputTable PowerZTwoDepCorrNCI::Outputs(AnalysisType type) {
    return TestOutputs(type, GetEffectSizeId(), kSampleSizeId);
}

// ========================================================= common index

PowerZTwoDepCorrCI::PowerZTwoDepCorrCI() {
    PowerZTwoDepCorrCI::SetStandardValues();
}

PowerAnalysis* PowerZTwoDepCorrCI::Clone() {
    auto* copy = CloneAs<PowerZTwoDepCorrCI>();
    copy->checkMatrix = checkMatrix;
    copy->standardError0 = standardError0;
    return copy;
}

std::string PowerZTwoDepCorrCI::GetTestName() {
    return "Correlations: Two dependent Pearson r's (common index)";
}

void PowerZTwoDepCorrCI::SetStandardValues() {
    PowerZTwoDepCorrNCI::SetStandardValues();
    // The H1 correlation is rho_ac here; the default -0.1 against rho_ab 0.1 gives an effect of
    // -0.2.
    effectSize = correlations[kSecond] = -0.1;
    correlations[kAc] = -0.1;  // here rho_bc
}

double PowerZTwoDepCorrCI::Covariance(double ac) {
    const double ab = correlations[kAb], bc = correlations[kAc];
    // Example with the defaults ab 0.1, bc -0.1, ac -0.1: s = 0.98, numerator -0.098 + 0.00485 =
    // -0.09315, denominator 0.9801, covariance ≈ -0.0950.
    const double s = 1.0 - ab * ab - ac * ac;
    return (bc * s - 0.5 * ab * ac * (s - bc * bc)) / ((1.0 - ab * ab) * (1.0 - ac * ac));
}

Matrix PowerZTwoDepCorrCI::CorrelationMatrix(double ac) {
    const double ab = correlations[kAb], bc = correlations[kAc];
    // 3 by 3 over a, b, c; the a-c entry is the one that varies.
    Matrix r(3, 3);
    r = 1.0, ab, ac,  //
        ab, 1.0, bc,  //
        ac, bc, 1.0;
    return r;
}

std::vector<PowerZTwoDepCorrNCI::GivenCorrelation> PowerZTwoDepCorrCI::GivenCorrelations() {
    // Only two correlations are given, so a matrix failure points at the rbc row.
    return {{kH0CorrRhoAbId, "Corr $\\rho$_ab", kAb}, {kCorrRhoBcId, "Corr $\\rho$_bc", kAc}};
}

std::string PowerZTwoDepCorrCI::DirectionOption(bool above) {
    return above ? "$\\rho$_ac $\\ge$ $\\rho$_ab" : "$\\rho$_ac $\\le$ $\\rho$_ab";
}

bool PowerZTwoDepCorrCI::CheckBothMatrices(double effect) {
    // Here the H1 matrix is checked before the H0 one, so its message wins when both fail.
    return CheckMatrix(effect, "Under H1:\n") && CheckMatrix(correlations[kAb], "Under H0:\n");
}
