/*
 * Converts one value of a repeated-measures multivariate criterion into Cohen's f by calling
 * PowerMultCriterion. The plain panel converts the value alone. The design panel adds the number
 * of groups k, the number of measurements m and the total N, from which it derives the hypothesis
 * and response dimensions. Check reads the criterion and, with the design shown, the counts
 * against bounds that depend on the effect type. Compute turns a failed or non-finite conversion
 * into an error on the criterion field. Only the criterion text is stored; the counts come from
 * the main window when the panel opens and go back to it through the transfer plan.
 */
#include "effectsize/rm_criterion.h"

#include <cmath>
#include <cstdio>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "effectsize/design_counts.h"
#include "numerics/quorix_error.h"
#include "power/multivariate/power_mult_criterion.h"

namespace effectsize::rm_criterion {

namespace {

constexpr long kMaxCount = 100000000;

// A count's bound: the total may be any total sample size the main window
// takes.
long LargestCount(int field) {
    // The total is bounded by the main window's largest total sample size; groups and measurements
    // are bounded by kMaxCount.
    return field == kTotal ? kLargestTotalSampleSize : kMaxCount;
}

long Count(const Inputs& inputs, int field) {
    // A count that does not read becomes 1, so callers should check first.
    return ReadCount(inputs.text[field], 1, LargestCount(field)).value_or(1);
}

}  // namespace

long LowestCount(int field, int effectType) {
    // The hypothesis dimension is k - 1 but for the within factors, the
    // response dimension m - 1 but for the between factors: one group or
    // one measurement there leaves it 0, and no criterion value gives an
    // effect size.
    if (field == kGroups && effectType != 1) return 2;
    if (field == kMeasurements && effectType != 0) return 2;
    // Resulting lowest counts: between factors need 2 groups and 1 measurement, within factors 1
    // group and 2 measurements, and the interaction 2 of each.
    return 1;
}

int EffectTypeOf(int testId) {
    if (testId == kManovaRepeatedWithinTestId) return 1;
    if (testId == kManovaRepeatedInteractionTestId) return 2;
    // Any other test id counts as between factors.
    return 0;
}

bool UsesSampleSize(int criterionId) {
    // Ids 104 and 105 are the pair that rm_mean_cov runs as HotellingLawley2.
    return criterionId == 104 || criterionId == 105;
}

std::string APrioriWarning(long n) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "The conversion to effect size f depends on the \nsample size! Thus, it cannot "
                  "be computed \nin an a priori analysis. A sample size of %ld has\nbeen assumed\n",
                  n);
    return text;
}

std::optional<FieldError> Check(const Inputs& inputs) {
    double value = 0.0;
    if (!ReadPanelNumber(inputs.text[kCriterion], &value))
        return FieldError{kCriterion, NotANumberMessage(inputs.text[kCriterion])};
    // The plain panel reads the criterion alone.
    if (!inputs.withDesign) return std::nullopt;
    // Groups, measurements and total are checked in enum order, and the first refusal is returned.
    for (int field = kGroups; field < kFieldCount; ++field) {
        if (auto error = CountError(inputs.text[field], field,
                                    LowestCount(field, inputs.effectType), LargestCount(field)))
            return error;
    }
    return std::nullopt;
}

Result Compute(const Inputs& inputs, PowerMultCriterion& criterion) {
    Result result;
    double value = 0.0;
    ReadPanelNumber(inputs.text[kCriterion], &value);
    try {
        if (!inputs.withDesign) {
            result.f = criterion.CriterionToEffect(value);
        } else {
            const int k = static_cast<int>(Count(inputs, kGroups));
            const int m = static_cast<int>(Count(inputs, kMeasurements));
            // For example, the interaction with k = 3 and m = 4 gives pd = 2 and qd = 3. Between
            // factors give k - 1 and 1; within factors give 1 and m - 1.
            const int pd = inputs.effectType == 1 ? 1 : k - 1;
            const int qd = inputs.effectType == 0 ? 1 : m - 1;
            criterion.EffectFromCriterion(value, static_cast<double>(Count(inputs, kTotal)), k, pd,
                                          qd);
            // EffectFromCriterion leaves its result in the criterion's f member.
            result.f = criterion.f;
        }
    } catch (const QuorixError&) {
        // A library error becomes NaN, which the finiteness test below reports.
        result.f = NAN;
    }
    // Infinity and NaN both become kNoEffectMessage, and f keeps the non-finite value.
    if (!std::isfinite(result.f)) result.error = FieldError{kCriterion, kNoEffectMessage};
    return result;
}

void Save(const Inputs& inputs, PropertyList* store) {
    SaveNumberField(store, "frm_crit", inputs.text[kCriterion]);
}

void Restore(PropertyList* store, Inputs* inputs) {
    RestoreNumberField(store, "frm_crit", &inputs->text[kCriterion]);
}

void SetUpFromMainWindow(Inputs* inputs, const MainCounts& main) {
    // N defaults to 100 and is overwritten only when the main window has a total.
    inputs->text[kTotal] = "100";
    if (main.groups) inputs->text[kGroups] = std::to_string(*main.groups);
    if (main.total) inputs->text[kTotal] = std::to_string(*main.total);
    if (main.measurements) inputs->text[kMeasurements] = std::to_string(*main.measurements);
}

TransferPlan PlanTransfer(const Inputs& inputs, double f, const TestContext& context) {
    TransferPlan plan;
    if (inputs.withDesign) {
        auto write = [&](bool when, int id, int field) {
            if (when)
                plan.writes.push_back(
                    {ParameterNames[id], static_cast<double>(Count(inputs, field)), -1.0, {}});
        };
        write(context.hasGroups, kNumberOfGroupsId, kGroups);
        write(context.hasMeasurements, kNumberOfMeasurementsId, kMeasurements);
        // The total is written only for the two N-dependent criteria.
        write(context.hasTotal && UsesSampleSize(context.criterionId), kTotalSampleSizeId, kTotal);
    }
    // The plain panel writes nothing but f.
    plan.effectSize = f;
    return plan;
}

}  // namespace effectsize::rm_criterion
