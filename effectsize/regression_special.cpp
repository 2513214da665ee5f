/*
 * Checks, computes, mode-switches, stores and transfers Cohen's f squared from either two
 * variances or a partial R squared, with all three fields kept as text. FieldInUse decides which
 * texts Check reads for the current mode, and Check returns the first error it finds. Compute
 * reads every text without checking, so it relies on Check having passed first. SwitchMode
 * combines the two: it checks, computes from the old mode, writes the derived text into the new
 * mode's field and checks that text again before keeping it.
 */
#include "effectsize/regression_special.h"

#include <cmath>

#include "analysis/property.h"

namespace effectsize::regression_special {

namespace {

constexpr double kSmallestVariance = 1e-16;
constexpr double kSmallestR2 = 1e-16;
// 1 - 1e-16 in double precision.
constexpr double kLargestR2 = 0.9999999999999999;
// Ordered as the Field enum (effect variance, residual variance, partial R2), so kKeys[field]
// names the store key of that field.
constexpr const char* kKeys[kFieldCount] = {"fms_vareff", "fms_varres", "fms_r2"};

}  // namespace

// Direct mode reads partial R2 alone; any other mode value reads only the two variances.
bool FieldInUse(int mode, int field) {
    return mode == kDirect ? field == kPartialR2
                           : field == kEffectVariance || field == kResidualVariance;
}

std::optional<FieldError> Check(const Inputs& inputs) {
    // Fields not in use are never parsed and stay 0, so a stray text such as "junk" in an unused
    // field is not an error.
    double value[kFieldCount] = {};
    for (int field = 0; field < kFieldCount; ++field) {
        if (FieldInUse(inputs.mode, field) && !ReadPanelNumber(inputs.text[field], &value[field]))
            return FieldError{field, NotANumberMessage(inputs.text[field])};
    }
    if (inputs.mode == kDirect) {
        // The bounds are inclusive, and the negated test also refuses any value that compares
        // false with both bounds, such as NaN.
        if (!(kSmallestR2 <= value[kPartialR2] && value[kPartialR2] <= kLargestR2))
            return FieldError{kPartialR2, kR2RangeMessage};
        return std::nullopt;
    }
    // The effect variance is checked first, so when both variances are 0 the error names the
    // effect variance.
    if (!(value[kEffectVariance] >= kSmallestVariance))
        return FieldError{kEffectVariance, kEffectVarianceMessage};
    if (!(value[kResidualVariance] >= kSmallestVariance))
        return FieldError{kResidualVariance, kErrorVarianceMessage};
    // Two admissible variances can still overflow: 1e300 / 1e-16 is 1e316, beyond the largest
    // double, so the quotient is infinite.
    if (!std::isfinite(value[kEffectVariance] / value[kResidualVariance]))
        return FieldError{kEffectVariance, kNotFiniteMessage};
    return std::nullopt;
}

Result Compute(const Inputs& inputs) {
    double value[kFieldCount] = {};
    // The read results are ignored because Check has already passed for the fields in use.
    for (int field = 0; field < kFieldCount; ++field)
        ReadPanelNumber(inputs.text[field], &value[field]);
    Result result;
    if (inputs.mode == kDirect) {
        result.partialR2 = value[kPartialR2];
        // For example, R2 0.2 gives 0.2 / 0.8 = 0.25.
        result.f2 = result.partialR2 / (1.0 - result.partialR2);
    } else {
        // The ratio of the variances is f squared without the rounding of
        // R2 near 1; R2 as 1 / (1 + 1/f2) does not overflow in the sum.
        result.f2 = value[kEffectVariance] / value[kResidualVariance];
        // With variances 1 and 3, f2 is 1/3 and R2 is 1 / (1 + 3) = 0.25.
        result.partialR2 = 1.0 / (1.0 + value[kResidualVariance] / value[kEffectVariance]);
    }
    return result;
}

std::optional<FieldError> SwitchMode(Inputs* inputs, int mode) {
    // On an error the inputs, mode included, are left as they were.
    if (auto error = Check(*inputs)) return error;
    Inputs derived = *inputs;
    derived.mode = mode;
    if (mode != inputs->mode) {
        // Written with the digits that give the same f squared in the new
        // mode.
        const Result read = Compute(*inputs);
        // Only one field is derived: partial R2 when entering direct mode, or the effect variance
        // when leaving it. The residual variance text stays as typed.
        const int field = mode == kDirect ? kPartialR2 : kEffectVariance;
        // A candidate text is accepted only if the new mode's check passes on it and its f squared
        // shows alike the old one; FormatFewestDigits receives this predicate.
        const auto sameF2 = [&](const std::string& text) {
            Inputs probe = derived;
            probe.text[field] = text;
            return !Check(probe) && ShowAlike(Compute(probe).f2, read.f2);
        };
        double residual = 0.0;
        ReadPanelNumber(inputs->text[kResidualVariance], &residual);
        // For example, R2 0.2 with residual variance 2 gives f2 0.25, so the effect variance
        // becomes 2 × 0.25 = 0.5.
        const double value = mode == kDirect ? read.partialR2 : residual * read.f2;
        derived.text[field] = FormatFewestDigits(value, sameF2);
    }
    // If the new mode's check fails, for instance because the residual text does not read, all
    // texts go back to the old ones. The mode still changes and no error is returned.
    if (Check(derived)) derived.text = inputs->text;
    *inputs = derived;
    return std::nullopt;
}

void Save(const Inputs& inputs, PropertyList* store) {
    // A null store does nothing.
    if (!store) return;
    SetNamedLong(store, "fms_inmode", inputs.mode);
    for (int field = 0; field < kFieldCount; ++field)
        SaveNumberField(store, kKeys[field], inputs.text[field]);
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    long mode = 0;
    // A stored mode other than 0 or 1 is ignored, so the current mode stays.
    if (GetNamedLong(store, "fms_inmode", &mode) && (mode == kFromVariances || mode == kDirect))
        inputs->mode = static_cast<int>(mode);
    for (int field = 0; field < kFieldCount; ++field)
        RestoreNumberField(store, kKeys[field], &inputs->text[field]);
}

TransferPlan PlanTransfer(const Result& result) {
    TransferPlan plan;
    // Only f squared is set; the plan's writes stay empty.
    plan.effectSize = result.f2;
    return plan;
}

}  // namespace effectsize::regression_special
