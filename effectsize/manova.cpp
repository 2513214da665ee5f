/*
 * Turns a typed multivariate criterion value and design counts into f squared for the main window.
 * Check reads the criterion and then each count in field order against LowestCount and
 * LargestCount, and returns the first that fails. Compute reads the same texts again, with an
 * unreadable count taken as 1, so it relies on Check having passed. LayoutFor and PlanTransfer
 * both turn on UsesSampleSize. Save and Restore keep only the criterion text, and
 * SetUpFromMainWindow refills the counts at each opening.
 */
#include "effectsize/manova.h"

#include <cmath>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "effectsize/design_counts.h"
#include "numerics/quorix_error.h"
#include "power/multivariate/power_mult_criterion.h"

namespace effectsize::manova {

namespace {

// The upper bound for every count except the total; the refusal message carries it as "between 1
// and 100000000".
constexpr long kMaxCount = 100000000;

// A count's bound: the total may be any total sample size the main window
// takes.
long LargestCount(int field) {
    return field == kTotal ? kLargestTotalSampleSize : kMaxCount;
}

// A text that does not read, or lies outside 1..LargestCount, gives 1 here. Compute and
// PlanTransfer use this, so their counts are only meaningful after Check has passed.
long Count(const Inputs& inputs, int field) {
    return ReadCount(inputs.text[field], 1, LargestCount(field)).value_or(1);
}

}  // namespace

long LowestCount(int field, int testId) {
    // The conversion's hypothesis df is the predictors less one, and the
    // global test's predictors are its groups: one of either leaves no df,
    // and no criterion value gives an effect size.
    if (field == kPredictors) return 2;
    // For the global test the groups act as its predictors, so they take the same lowest bound of
    // 2. For any other test a single group passes.
    if (field == kGroups && testId == kManovaGlobalTestId) return 2;
    return 1;
}

namespace {

std::string Whole(long value) {
    return std::to_string(value);
}

}  // namespace

// Only criterion ids 104 and 105 count as depending on N. This one test decides whether the total
// is shown and whether it is transferred.
bool UsesSampleSize(int criterionId) {
    return criterionId == 104 || criterionId == 105;
}

// Example: the special test with criterion 101 shows predictors only, with groups and total
// hidden. With 105 it shows groups and total as well. The global test never shows predictors.
Layout LayoutFor(int testId, int criterionId) {
    Layout layout;
    const bool t2 = UsesSampleSize(criterionId);
    layout.total = t2;
    layout.predictors = testId == kManovaSpecialTestId;
    layout.groups = testId != kManovaSpecialTestId || t2;
    return layout;
}

std::optional<FieldError> Check(const Inputs& inputs, int testId) {
    double value = 0.0;
    if (!ReadPanelNumber(inputs.text[kCriterion], &value))
        return FieldError{kCriterion, NotANumberMessage(inputs.text[kCriterion])};
    // This relies on the enum order: every field from kGroups up to kFieldCount is a count, and
    // kCriterion comes before them.
    for (int field = kGroups; field < kFieldCount; ++field) {
        // A hidden count enters the conversion too; it holds what the main
        // window showed.
        if (auto error = CountError(inputs.text[field], field, LowestCount(field, testId),
                                    LargestCount(field)))
            return error;
    }
    return std::nullopt;
}

Result Compute(const Inputs& inputs, PowerMultCriterion& criterion) {
    Result result;
    double value = 0.0;
    // The result is ignored because Check has already refused a criterion text that does not read.
    ReadPanelNumber(inputs.text[kCriterion], &value);
    try {
        // The predictors text less one is passed, so the default "5" hands 4 to the conversion.
        const double f =
            criterion.EffectFromCriterion(value, static_cast<double>(Count(inputs, kTotal)),
                                          static_cast<int>(Count(inputs, kGroups)),
                                          static_cast<int>(Count(inputs, kPredictors) - 1),
                                          static_cast<int>(Count(inputs, kResponses)));
        result.f2 = f * f;
    } catch (const QuorixError&) {
        result.f2 = NAN;
    }
    if (!std::isfinite(result.f2)) result.error = FieldError{kCriterion, kNoEffectMessage};
    return result;
}

void Save(const Inputs& inputs, PropertyList* store) {
    SaveNumberField(store, "fman_crit", inputs.text[kCriterion]);
}

void Restore(PropertyList* store, Inputs* inputs) {
    RestoreNumberField(store, "fman_crit", &inputs->text[kCriterion]);
}

void SetUpFromMainWindow(Inputs* inputs, int testId, const MainCounts& main) {
    if (main.groups) inputs->text[kGroups] = Whole(*main.groups);
    // Total and predictors are always rewritten (100 and 3 when the main window lacks them). An
    // absent group or response count keeps its previous text.
    inputs->text[kTotal] = Whole(main.total.value_or(100));
    if (main.responses) inputs->text[kResponses] = Whole(*main.responses);
    inputs->text[kPredictors] = Whole(main.predictors.value_or(3));
    // This must follow the predictors line, because it overwrites that line's value with the
    // groups text just set.
    if (testId == kManovaGlobalTestId) inputs->text[kPredictors] = inputs->text[kGroups];
}

TransferPlan PlanTransfer(const Inputs& inputs, double f2, const TestContext& context) {
    TransferPlan plan;
    const bool t2 = UsesSampleSize(context.criterionId);
    // The order of the four calls below fixes the order of the writes: groups, responses,
    // predictors, total.
    auto write = [&](bool when, int id, int field) {
        if (when)
            plan.writes.push_back(
                {ParameterNames[id], static_cast<double>(Count(inputs, field)), -1.0, {}});
    };
    // Groups are written for the global test, or for an N-dependent criterion in any test, and
    // only when the main window has that field.
    write(context.hasGroups && (t2 || context.testId == kManovaGlobalTestId), kNumberOfGroupsId,
          kGroups);
    write(context.hasResponses, kResponseVariablesId, kResponses);
    write(context.hasPredictors, kNumberOfPredictorsId, kPredictors);
    write(context.hasTotal && t2, kTotalSampleSizeId, kTotal);
    plan.effectSize = f2;
    return plan;
}

}  // namespace effectsize::manova
