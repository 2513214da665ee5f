/*
 * Implements the three repeated-measures ANOVA F tests of the univariate approach on one class
 * chain. The between test holds the shared state and steps; the within and interaction tests
 * differ in df, measure weight, compound-symmetry bound, group minimum and whether a nonsphericity
 * correction is read. The stored specification decides how lambda is built from f, N and the
 * design, and ChangeEffectSizeSpecification converts the effect between specifications at equal
 * lambda. Calculate reads groups, measurements, correlation and correction, stores them and
 * updates the df through SetNumberOfGroups before the checks and the search.
 */
#include "power/f/power_f_repeated.h"

#include <cmath>
#include <cstdio>

#include "analysis/family_support.h"
#include "analysis/parameter_names.h"
#include "analysis/standard_inputs.h"

namespace {

constexpr double kMaxEffect = 50.0;

// The value an input list shows under `label`, or `fallback` where the list
// has no such number.
double ShownValue(PropertyList* inputs, ParameterId id, double fallback) {
    // A null list or a missing entry yields the fallback; counts held as integers are widened to
    // double.
    const Property* input = inputs != nullptr ? inputs->Find(ParameterNames[id]) : nullptr;
    if (const auto* real = dynamic_cast<const PropertyDouble*>(input)) return real->GetValue();
    if (const auto* count = dynamic_cast<const PropertyLong*>(input)) {
        return static_cast<double>(count->GetValue());
    }
    return fallback;
}

}  // namespace

// ---------------------------------------------------------------- between

PowerFRepMBetween::PowerFRepMBetween() {
    // These df are replaced once a design is stored through SetNumberOfGroups.
    boundsSearches = true;
    SetDf(1.0, 20.0);
    PowerFRepMBetween::SetStandardValues();
}

PowerFRepMWithin::PowerFRepMWithin() {
    // One group is a valid within design; the between test keeps the member default of 2.
    minimumGroups = 1;
}

PowerFRepMInteraction::PowerFRepMInteraction() {
    minimumGroups = 2;
}

void PowerFRepMBetween::SetStandardValues() {
    groupCount = 2.0;
    extraCount = 4.0;
    correlation = 0.5;
    nonsphericity = 1.0;
    effectSizeSpecification = 0;
    alpha = 0.05;
    power = 0.95;
    effectSize = 0.25;
    sampleSize = 100.0;
    ratio = kStandardRatio;
}

// Each Clone applies this after CloneAs so the copy keeps correlation, correction, group minimum
// and specification.
void PowerFRepMBetween::CopyRepeatedStateTo(PowerFRepMBetween& target) const {
    target.correlation = correlation;
    target.nonsphericity = nonsphericity;
    target.minimumGroups = minimumGroups;
    target.effectSizeSpecification = effectSizeSpecification;
}

PowerAnalysis* PowerFRepMBetween::Clone() {
    auto* copy = CloneAs<PowerFRepMBetween>();
    CopyRepeatedStateTo(*copy);
    return copy;
}

PowerAnalysis* PowerFRepMWithin::Clone() {
    auto* copy = CloneAs<PowerFRepMWithin>();
    CopyRepeatedStateTo(*copy);
    return copy;
}

PowerAnalysis* PowerFRepMInteraction::Clone() {
    auto* copy = CloneAs<PowerFRepMInteraction>();
    CopyRepeatedStateTo(*copy);
    return copy;
}

// ------------------------------------------------- df and noncentrality

double PowerFRepMBetween::ErrorDf(double n, double k, double, double eps) {
    return (n - k) * eps;
}

double PowerFRepMWithin::ErrorDf(double n, double k, double m, double eps) {
    // N 36, k 2, m 4 and eps 1 give 34 * 3 = 102.
    return (n - k) * (m - 1.0) * eps;
}

void PowerFRepMBetween::UpdateDf() {
    // In the between test eps is always 1, since Calculate reads no correction there, so the df
    // are k - 1 and N - k.
    SetDf((groupCount - 1.0) * nonsphericity,
          ErrorDf(sampleSize, groupCount, extraCount, nonsphericity));
}

void PowerFRepMWithin::UpdateDf() {
    SetDf((extraCount - 1.0) * nonsphericity,
          ErrorDf(sampleSize, groupCount, extraCount, nonsphericity));
}

void PowerFRepMInteraction::UpdateDf() {
    SetDf((groupCount - 1.0) * (extraCount - 1.0) * nonsphericity,
          ErrorDf(sampleSize, groupCount, extraCount, nonsphericity));
}

void PowerFRepMBetween::SetNumberOfGroups(double k) {
    groupCount = k;
    // Every call recomputes the df, so the set step calls it after storing m, eps and N.
    UpdateDf();
}

double PowerFRepMBetween::NoncentralityFromEffect(double f) {
    const double eps = nonsphericity;
    switch (effectSizeSpecification) {
        case 0:
            // m 4 and rho 0.5 give the between weight u = 4 / 2.5 = 1.6, so f 0.25 gives 0.0625 *
            // 1.6 * N = 0.1 N; the within weight 4 / 0.5 = 8 gives 0.5 N.
            return f * f * WeightOfMeasures(extraCount, correlation) * sampleSize * eps;
        case 1:
        case 3:
            return f * f * sampleSize * eps;
        case 2:
            return f * f * ErrorDf(sampleSize, groupCount, extraCount, eps);
        default:
            return 0.0;
    }
}

double PowerFRepMBetween::EffectFromNoncentrality(double lambda) {
    const double eps = nonsphericity;
    switch (effectSizeSpecification) {
        case 0:
            // Divides lambda by the factor NoncentralityFromEffect applies and takes the square
            // root.
            return std::sqrt(lambda /
                             (WeightOfMeasures(extraCount, correlation) * sampleSize * eps));
        case 1:
        case 3:
            return std::sqrt(lambda / (sampleSize * eps));
        case 2:
            return std::sqrt(lambda / ErrorDf(sampleSize, groupCount, extraCount, eps));
        default:
            return 0.0;
    }
}

double PowerFRepMBetween::SampleSizeFromNoncentrality(double lambda) {
    const double f2 = effectSize * effectSize, eps = nonsphericity;
    switch (effectSizeSpecification) {
        case 0:
            return lambda / (f2 * WeightOfMeasures(extraCount, correlation) * eps);
        case 1:
        case 3:
            return lambda / (f2 * eps);
        case 2: {
            // The error df grow by this much per subject.
            const double perSubject = ErrorDf(groupCount + 1.0, groupCount, extraCount, eps);
            // lambda = f^2 * perSubject * (N - k) solved for N. Within, k 2, m 4, eps 1:
            // perSubject is 3, and f 0.5 with lambda 30 gives 30 / 0.75 + 2 = 42.
            return lambda / (f2 * perSubject) + groupCount;
        }
        default:
            return 0.0;
    }
}

// Each branch keeps lambda equal across f^2 u N eps for 0, f^2 N eps for 1 and 3, and f^2 d for 2,
// with d the error df of the given design. f 0.25 with u 1.6 becomes f(V) = 0.25 * sqrt(1.6),
// about 0.316; codes matching no branch give 0.
double PowerFRepMBetween::ConvertEffectSize(double f, int from, int to, double m, double k,
                                            double rho, double n, double eps) {
    if (from == to) return f;
    const double u = WeightOfMeasures(m, rho);
    const double d = ErrorDf(n, k, m, eps);
    auto isV = [](int s) { return s == 1 || s == 3; };
    if (from == 0 && isV(to)) return f * std::sqrt(u);
    if (from == 0 && to == 2) return f * std::sqrt(u * n * eps / d);
    if (isV(from) && to == 0) return f / std::sqrt(u);
    if (isV(from) && to == 2) return f * std::sqrt(n * eps / d);
    if (isV(from) && isV(to)) return f;
    if (from == 2 && to == 0) return f * std::sqrt(d / (u * n * eps));
    if (from == 2 && isV(to)) return f * std::sqrt(d / (n * eps));
    return 0.0;
}

ParameterId PowerFRepMBetween::GetEffectSizeIdFor(int specification) {
    if (specification == 0) return kEffectSizeFId;
    if (specification == 2) return kEffectSizeFUId;
    return kEffectSizeFVId;
}

double PowerFRepMBetween::RoundSampleSize(double n) {
    // Whole groups, ignoring the solver's noise below 1e-10 as the base does.
    return groupCount * PowerAnalysis::RoundSampleSize(n / groupCount);
}

void PowerFRepMBetween::ChangeEffectSizeSpecification(int specification, PropertyList* inputs) {
    const int old = effectSizeSpecification;
    if (specification == old) return;
    // A value the list does not show (the correlation under specifications
    // other than 0, N in A priori) is the one the test would show for it,
    // so that converting back meets the same design.
    PropertyList shown;
    // Built under specification 0 so the list holds the correlation as well as N, each at its
    // stored value; the old code is restored at once.
    effectSizeSpecification = 0;
    BuildInputList(kPostHoc, &shown);
    effectSizeSpecification = old;
    // Each design value comes from the given list first, then from the built list, then 0.
    auto value = [&](ParameterId id) {
        return ShownValue(inputs, id, ShownValue(&shown, id, 0.0));
    };
    // Read under the old specification's label, falling back to the stored effect.
    const double f = ShownValue(inputs, GetEffectSizeIdFor(old), effectSize);
    const double eps = ReadsNonsphericity() ? value(kNonsphericityId) : 1.0;
    effectSize = ConvertEffectSize(f, old, specification, value(kNumberOfMeasurementsId),
                                   value(kNumberOfGroupsId), value(kRepeatedMeasuresCorrelationId),
                                   value(kTotalSampleSizeId), eps);
    // Seven significant digits; stored as the text of the new label's input so a rebuilt list
    // shows the converted value.
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", effectSize);
    SetNamedString(&inputTexts, ParameterNames[GetEffectSizeIdFor(specification)], text);
    effectSizeSpecification = specification;
}

// ----------------------------------------------------------------- checks

bool PowerFRepMBetween::CheckSampleSize(int, double n) {
    return CheckSampleSizeAboveGroups(static_cast<int>(TruncateToLong(n)),
                                      static_cast<int>(TruncateToLong(groupCount)));
}

bool PowerFRepMBetween::CheckEffectSize(int type, double f) {
    // "Effect size f(U)" names itself "f(U)" in the message.
    const std::string label = ParameterNames[GetEffectSizeId()];
    const std::string name = label.substr(std::string("Effect size ").size());
    // Lower bound 1e-6 in A priori and 0 elsewhere; upper bound 50.
    return CheckEffectSizeRange(name, f, type == kAPriori ? 1e-6 : 0.0, kMaxEffect);
}

double PowerFRepMBetween::LargestEffect() {
    return kMaxEffect;
}

// ------------------------------------------------------------ the run

OutputTable PowerFRepMBetween::Outputs(AnalysisType type) {
    // The df of the corrected designs are not whole numbers.
    OutputTable table = {NoncentralityRow(GetNoncentralityId()),
                         CriticalValueRow(GetCriticalValueId()), NumeratorDfRow(false),
                         DenominatorDfRow(false)};
    AppendRows(table, TypeOutputs(type));
    return table;
}

void PowerFRepMBetween::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddGivenInputs(*this, type, inputs,
                   [&] { AddEffectSizeInput(inputs, GetEffectSizeId(), GetTestId(), "", true); });
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddCountInput(inputs, kNumberOfGroupsId);
    AddMeasurementsInput(inputs, kNumberOfMeasurementsId, extraCount);
    // Other specifications hold the correlation inside the effect, so it is no input there.
    if (effectSizeSpecification == 0) {
        AddDoubleInput(inputs, kRepeatedMeasuresCorrelationId, correlation);
    }
    if (ReadsNonsphericity()) AddDoubleInput(inputs, kNonsphericityId, nonsphericity);
}

CalculateStatus PowerFRepMBetween::Calculate(AnalysisType type, PropertyList* inputs) {
    int k = 0, m = 0, measurementsRow = -1;
    // rho stays 0 outside specification 0 and eps stays 1 when no correction is read; the set step
    // stores them as they are.
    double rho = 0.0, eps = 1.0;
    ReadCheckSolve path = DesignPath(
        type,
        [&] {
            int groupsRow = -1, rhoRow = -1, epsRow = -1;
            k = static_cast<int>(ReadCount(inputs, &groupsRow, kNumberOfGroupsId));
            if (!CheckMinimumGroups(k, minimumGroups)) return groupsRow;
            m = static_cast<int>(ReadCount(inputs, &measurementsRow, kNumberOfMeasurementsId));
            if (!CheckAtLeastTwoMeasurements(m)) return measurementsRow;
            if (effectSizeSpecification == 0) {
                rho = ReadDouble(inputs, kRepeatedMeasuresCorrelationId, &rhoRow);
                if (!CheckCorrelation("Correlation between repeated measures\n", rho))
                    return rhoRow;
                // The between weight m / (1 + (m - 1) rho) needs rho above -1/(m - 1): -0.5 with 3
                // measurements, -0.333333 with 4.
                if (UsesCompoundSymmetry() && !CheckCompoundCorrelation(rho, m)) return rhoRow;
            }
            if (ReadsNonsphericity()) {
                eps = ReadDouble(inputs, kNonsphericityId, &epsRow);
                if (!CheckNonsphericity(eps, m)) return epsRow;
            }
            return -1;
        },
        [&](const GivenValues& v) {
            extraCount = m;
            correlation = rho;
            nonsphericity = eps;
            // A priori solves N, so its N is left to the search.
            if (type != kAPriori) sampleSize = static_cast<double>(v.sampleSize);
            // Last, so the df use the new m, eps and N.
            SetNumberOfGroups(k);
        });
    path.checks = JoinChecks(
        {EffectAlphaPowerChecks([this, type](double f) { return CheckEffectSize(type, f); }),
         {SampleSizePasses([&](int n) { return CheckSampleSizeAboveGroups(n, k); }),
          RatioInRange(*this, 0.01, 100.0)}});
    // The noncentrality of a given effect and N rests on the whole design.
    path.checkTaken = [&](const GivenValues& v) {
        const GivenInputs given = GivenInputsOf(type);
        // Only runs with both effect and N given, as Post hoc, Criterion and Compromise have,
        // check lambda before solving.
        if (!given.effect || !given.sampleSize) return -1;
        // Within, m 2147483647, rho 0.5, f 0.25, N 100: u = m / 0.5 makes lambda about 2.68e10,
        // refused on the measurements row.
        return CheckNoncentralityComputable(NoncentralityFromEffect(v.effect)) ? -1
                                                                               : measurementsRow;
    };
    // The searches meet the same limit at the noncentrality they reached.
    return RunSearchingDesign(type, inputs, path, measurementsRow,
                              [this] { return WriteNoncentralityBeyond(); });
}
