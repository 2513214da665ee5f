#include "effectsize/proportions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "effectsize/leading_number.h"

namespace effectsize::proportions {

const Roles kOneProportion = {
    kP1,
    kP2,
    "Ratio P2/P1 not defined for P1=0",
    "Odds ratio not defined for P1=0, P1=1 or P2=1",
    "The entered value would lead to a proportion P2\noutside the admissible range [0..1]. "
    "To avoid overflow\nthe most extreme admissible input value was chosen.",
    "The ratio P2/P1 must not be negative:\nno two proportions in [0..1] have a negative ratio.",
    "opro",
};

const Roles kTwoProportions = {
    kP2,
    kP1,
    "Ratio P1/P2 not defined for P2=0",
    "Odds ratio not defined for P2=0, P2=1 or P1=1",
    "The entered value would lead to a proportion P1\noutside the admissible range [0..1]. "
    "To avoid overflow\nthe most extreme admissible input value was chosen.",
    "The ratio P1/P2 must not be negative:\nno two proportions in [0..1] have a negative ratio.",
    "tpro",
};

namespace {

std::string Format(const char* format, double value) {
    char buffer[64];
    // No field shows -0: it is the number 0.
    std::snprintf(buffer, sizeof buffer, format, value == 0.0 ? 0.0 : value);
    return buffer;
}

bool InUnitInterval(double p) {
    return 0.0 <= p && p <= 1.0;
}

std::string Key(const Roles& roles, const char* field) {
    return std::string(roles.storePrefix) + "_" + field;
}

}  // namespace

double Value(const Inputs& inputs, int field) {
    // A typed -0 is 0: a field derived from it would show "-0".
    const double value = ReadLeadingNumber(inputs.text[field]);
    return value == 0.0 ? 0.0 : value;
}

namespace {

bool IsOneNumber(const Inputs& inputs, int field) {
    double value = 0.0;
    return ReadWholeNumber(inputs.text[field], &value);
}

}  // namespace

std::optional<FieldError> CheckProportion(const Inputs& inputs, Field field) {
    if (!IsOneNumber(inputs, field))
        return FieldError{field, NotANumberMessage(inputs.text[field])};
    if (InUnitInterval(Value(inputs, field))) return std::nullopt;
    return FieldError{field, field == kP1 ? kP1RangeMessage : kP2RangeMessage};
}

std::optional<FieldError> CheckProportions(const Inputs& inputs) {
    for (Field field : {kP1, kP2}) {
        if (auto error = CheckProportion(inputs, field)) return error;
    }
    return std::nullopt;
}

namespace {

// The base rule of the ratio and odds-ratio modes (CheckField). The ratio
// of a proportion up to 1 to the base is at most 1 / base, the odds ratio of
// one below 1 at most p / ((1 - p) * base) with p the largest number below
// 1; both grow as the base shrinks.
std::optional<FieldError> CheckBase(const Inputs& inputs, const Roles& roles) {
    const double base = Value(inputs, roles.base);
    switch (inputs.calcMode) {
        case kRatio:
            if (!std::isfinite(1.0 / base))
                return FieldError{roles.base, roles.ratioUndefinedMessage};
            return std::nullopt;
        case kOddsRatio: {
            const double nearOne = std::nextafter(1.0, 0.0);
            if (base == 1.0 || !std::isfinite(nearOne / ((1.0 - nearOne) * base)))
                return FieldError{roles.base, roles.oddsUndefinedMessage};
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<FieldError> CheckField(const Inputs& inputs, const Roles& roles, Field field) {
    if (auto error = CheckProportion(inputs, field)) return error;
    if (field == roles.base) return CheckBase(inputs, roles);
    return std::nullopt;
}

std::optional<FieldError> Check(const Inputs& inputs, const Roles& roles) {
    for (Field field : {kP1, kP2}) {
        if (auto error = CheckField(inputs, roles, field)) return error;
    }
    return CheckValue(inputs, roles);
}

std::optional<FieldError> CheckValue(const Inputs& inputs, const Roles& roles) {
    if (!IsOneNumber(inputs, kValue) || !std::isfinite(Value(inputs, kValue)))
        return FieldError{kValue, NotANumberMessage(inputs.text[kValue])};
    // No proportion has negative odds: clamped, a negative odds ratio would
    // pass on an end of [0, 1] the user never chose, on either side of -1
    // and however near 0. An odds ratio of 0 is a proportion of 0.
    if (inputs.calcMode == kOddsRatio && Value(inputs, kValue) < 0.0)
        return FieldError{kValue, kNegativeOddsRatioMessage};
    // Nor has any pair of proportions a negative ratio: clamped, the derived
    // proportion would become 0 and pass on. A ratio of 0 is a proportion of
    // 0.
    if (inputs.calcMode == kRatio && Value(inputs, kValue) < 0.0)
        return FieldError{kValue, roles.negativeRatioMessage};
    return std::nullopt;
}

namespace {

// The value field's number from the two proportions by the mode, or the
// message where the mode leaves it undefined.
double ValueOfProportions(const Inputs& inputs, const Roles& roles,
                          std::optional<std::string>* message) {
    const double base = Value(inputs, roles.base);
    const double derived = Value(inputs, roles.derived);
    double value = 0.0;
    switch (inputs.calcMode) {
        case kDifference:
            value = derived - base;
            break;
        case kRatio:
            if (base == 0.0) {
                *message = roles.ratioUndefinedMessage;
            } else {
                value = derived / base;
            }
            break;
        default:
            // Odds of 0 or of an infinity leave the ratio undefined; shown
            // as "inf" or "nan" it would read back as 0 and move the derived
            // proportion without a word.
            if (base == 0.0 || base == 1.0 || derived == 1.0) {
                *message = roles.oddsUndefinedMessage;
            } else {
                value = (1.0 - base) * derived / ((1.0 - derived) * base);
            }
            break;
    }
    if (!*message && !std::isfinite(value)) {
        *message =
            inputs.calcMode == kRatio ? roles.ratioUndefinedMessage : roles.oddsUndefinedMessage;
    }
    return *message ? 1.0 : value;
}

// Whether the value field says no more than the proportions do: it shows,
// to the seven digits it is written with, the value they give, or the
// stand-in 1 where they give the mode none (a derived proportion of 1 makes
// the odds infinite). The proportions then stand as typed; derived again
// from those seven digits, a typed 0.7 would come back as 0.7000001, and
// from the stand-in a typed 1 would become the base.
bool ValueFollowsProportions(const Inputs& inputs, const Roles& roles) {
    std::optional<std::string> undefined;
    const double value = ValueOfProportions(inputs, roles, &undefined);
    return Format("%.7g", value) == Format("%.7g", Value(inputs, kValue));
}

}  // namespace

std::optional<std::string> UpdateValue(Inputs* inputs, const Roles& roles) {
    std::optional<std::string> message;
    const double value = ValueOfProportions(*inputs, roles, &message);
    inputs->text[kValue] = Format("%.7g", value);
    return message;
}

namespace {

// The derived proportion written with the fewest digits, seven at least,
// from which the value field's seven digits come back: seven alone would
// turn a typed difference of 3e-8 from 0.5 into 0.5 and g into 0, and an
// odds ratio of 0.5 into 0.4999999 at the next click on its mode.
void WriteDerived(Inputs* inputs, const Roles& roles, double derived) {
    const std::string wanted = Format("%.7g", Value(*inputs, kValue));
    for (int digits = 7; digits <= 17; ++digits) {
        const std::string format = "%." + std::to_string(digits) + "g";
        inputs->text[roles.derived] = Format(format.c_str(), derived);
        std::optional<std::string> undefined;
        const double value = ValueOfProportions(*inputs, roles, &undefined);
        if (!undefined && Format("%.7g", value) == wanted) return;
    }
}

}  // namespace

std::optional<std::string> UpdateDerived(Inputs* inputs, const Roles& roles) {
    // A proportion the user typed is a source: the value field follows it,
    // never the reverse, and a value field the base leaves undefined moves
    // nothing.
    if (ValueFollowsProportions(*inputs, roles) || CheckBase(*inputs, roles)) return std::nullopt;
    const double base = Value(*inputs, roles.base);
    const double value = Value(*inputs, kValue);
    double derived = 0.0;
    switch (inputs->calcMode) {
        case kDifference:
            derived = value + base;
            break;
        case kRatio:
            derived = value * base;
            break;
        default:
            // An odds ratio of 0 leaves the derived proportion at 0. A
            // negative one, which Check refuses before the forms get here,
            // is taken as beyond the upper end: from -1e17 on the formula
            // rounds to exactly 1, which would pass for a proportion.
            if (value < 0.0) {
                derived = std::numeric_limits<double>::infinity();
            } else if (value != 0.0) {
                derived = value * base / ((value - 1.0) * base + 1.0);
            }
            break;
    }
    if (InUnitInterval(derived)) {
        WriteDerived(inputs, roles, derived);
        return std::nullopt;
    }
    // NaN (an infinite odds ratio against a base of 1) is no side of the
    // interval; it takes the upper end as the limit of growing values does.
    derived = derived < 0.0 ? 0.0 : 1.0;
    inputs->text[roles.derived] = Format("%.7g", derived);
    UpdateValue(inputs, roles);
    return std::string(roles.clampMessage);
}

std::vector<std::string> SwitchMode(Inputs* inputs, const Roles& roles, int newMode) {
    std::vector<std::string> messages;
    if (auto message = UpdateDerived(inputs, roles)) messages.push_back(*message);
    // The mode already chosen keeps the value as typed: the proportions now
    // give it back, and written again "0.50" would become "0.5".
    if (newMode == inputs->calcMode) return messages;
    inputs->calcMode = newMode;
    if (auto message = UpdateValue(inputs, roles)) messages.push_back(*message);
    return messages;
}

double ComputeG(const Inputs& inputs) {
    return Value(inputs, kP2) - Value(inputs, kP1);
}

double ComputeP1(const Inputs& inputs) {
    return Value(inputs, kP1);
}

void Save(const Inputs& inputs, const Roles& roles, PropertyList* store) {
    if (!store) return;
    // The texts as typed: read back as numbers, "1e300" would return as a
    // 301-digit decimal and "1e999" as "inf".
    SaveNumberField(store, Key(roles, "p0").c_str(), inputs.text[roles.base]);
    SaveNumberField(store, Key(roles, "p1").c_str(), inputs.text[roles.derived]);
    SetNamedLong(store, Key(roles, "cm").c_str(), inputs.calcMode);
}

void Restore(PropertyList* store, const Roles& roles, Inputs* inputs) {
    if (!store) return;
    RestoreNumberField(store, Key(roles, "p0").c_str(), &inputs->text[roles.base]);
    RestoreNumberField(store, Key(roles, "p1").c_str(), &inputs->text[roles.derived]);
    long mode = 0;
    if (GetNamedLong(store, Key(roles, "cm").c_str(), &mode) && kDifference <= mode &&
        mode <= kOddsRatio)
        inputs->calcMode = static_cast<int>(mode);
}

TransferPlan PlanTransfer(const Inputs& inputs, const Roles& roles, double effect) {
    TransferPlan plan;
    ParameterWrite write;
    write.label = ParameterNames[roles.base == kP1 ? kConstantProportionId : kProportionP2Id];
    write.value = Value(inputs, roles.base);
    write.skipWithin = kUnchangedWithin;
    write.asTyped = true;
    plan.writes.push_back(write);
    plan.effectAsTyped = true;
    if (roles.derived == kP1) {
        // P1 itself, as its field shows it, typed or derived with the digits
        // its mode's value needs.
        plan.effectSize = effect;
        return plan;
    }
    // g = P2 - P1 with the digits that give P2 back from the main window's
    // P1 and g as the panel shows it, and a difference typed into the value
    // field as typed: a g of seven digits would move a P2 of 0.987654321.
    const double p1 = Value(inputs, kP1);
    const double p2 = Value(inputs, kP2);
    const int p2Digits = DigitsOf(p2);
    const double value = Value(inputs, kValue);
    const int valueDigits = DigitsOf(value);
    const bool difference = inputs.calcMode == kDifference;
    const auto readsBack = [&](double g) {
        return SameDigits(p1 + g, p2, p2Digits) &&
               (!difference || SameDigits(g, value, valueDigits));
    };
    // A typed difference is written from its own digits: P2 - P1 carries
    // the rounding of the derived P2 in its last places.
    if (difference) {
        const double typed = FewestDigits(value, readsBack);
        if (readsBack(typed)) {
            plan.effectSize = typed;
            return plan;
        }
    }
    plan.effectSize = FewestDigits(effect, readsBack);
    return plan;
}

}  // namespace effectsize::proportions
