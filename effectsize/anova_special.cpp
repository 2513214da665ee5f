/*
 * Turns a special ANOVA effect into Cohen's f, either from a typed eta squared or from an effect
 * variance and an error variance. Inputs.mode selects which fields are inputs, and Check and
 * Compute read only those. SwitchMode checks the current mode and then writes into the other
 * mode's field a value that gives the same f. Save and Restore keep the texts, the mode and the
 * variance type.
 */
#include "effectsize/anova_special.h"

#include <cctype>
#include <cmath>

#include "analysis/property.h"

namespace effectsize::anova_special {

namespace {

// Ten times the double epsilon: smaller variances are taken for zero.
constexpr double kSmallestVariance = 2.220446049250313e-15;
// 1 - 1e-19 is 1 in double precision: the upper end is open.
constexpr double kSmallestEta2 = 1e-19;
constexpr const char* kKeys[kFieldCount] = {"fas_varspecial", "fas_varerr", "fas_eta2"};

// Starts at 0 and is meaningful only for a field that Check has accepted.
double Value(const Inputs& inputs, int field) {
    double value = 0.0;
    ReadPanelNumber(inputs.text[field], &value);
    return value;
}

}  // namespace

std::string VarianceLabel(int varianceType) {
    // A type of 1 names the within-groups variance; any other value names the error variance.
    return varianceType == 1 ? "Variance within groups" : "Error variance";
}

bool FieldIsInput(int mode, int field) {
    // In direct mode only eta squared is an input; otherwise both variances are. Text left in the
    // other mode's fields never blocks a check.
    return mode == kDirect ? field == kEta2 : field != kEta2;
}

std::string DenominatorMessage(int varianceType) {
    std::string label = VarianceLabel(varianceType);
    // The first letter is lowered to sit mid-sentence, as in "The variance within groups must
    // ...".
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
    return "The " + label + " must be greater than 2.22045e-15";
}

std::optional<FieldError> Check(const Inputs& inputs) {
    for (int field = 0; field < kFieldCount; ++field) {
        double value = 0.0;
        if (FieldIsInput(inputs.mode, field) && !ReadPanelNumber(inputs.text[field], &value))
            return FieldError{field, NotANumberMessage(inputs.text[field])};
    }
    if (inputs.mode == kDirect) {
        const double eta2 = Value(inputs, kEta2);
        // An eta squared of 1 would give an infinite f; the message's own
        // range already leaves it out.
        if (!(eta2 >= kSmallestEta2 && eta2 < 1.0)) return FieldError{kEta2, kEta2Message};
        return std::nullopt;
    }
    // Negated comparisons reject NaN too. The effect variance is tested before the error variance,
    // which is the denominator.
    if (!(Value(inputs, kEffectVariance) >= kSmallestVariance))
        return FieldError{kEffectVariance, kEffectVarianceMessage};
    if (!(Value(inputs, kErrorVariance) >= kSmallestVariance))
        return FieldError{kErrorVariance, DenominatorMessage(inputs.varianceType)};
    if (!std::isfinite(Compute(inputs).f)) return FieldError{kEffectVariance, kNoFiniteFMessage};
    return std::nullopt;
}

Result Compute(const Inputs& inputs) {
    Result result;
    if (inputs.mode == kDirect) {
        result.eta2 = Value(inputs, kEta2);
        // Example: an eta squared of 0.2 gives sqrt(0.2 / 0.8) = 0.5.
        result.f = std::sqrt(result.eta2 / (1.0 - result.eta2));
        return result;
    }
    const double effect = Value(inputs, kEffectVariance);
    const double error = Value(inputs, kErrorVariance);
    // Example: an effect variance of 1 and an error variance of 4 give eta squared 0.2 and f =
    // sqrt(1 / 4) = 0.5.
    result.eta2 = effect / (error + effect);
    // eta2 / (1 - eta2) is effect / error; the ratio itself keeps the digits
    // that 1 - eta2 loses when eta2 is close to 1.
    result.f = std::sqrt(effect / error);
    return result;
}

// A failing check in the current mode changes nothing. To reach the variance mode, the existing
// error variance is kept and the effect variance becomes error * eta2 / (1 - eta2). Example: 4 *
// 0.25 = 1 for an eta squared of 0.2. The fewest digits are chosen for which the new inputs pass
// and show the same f.
std::optional<FieldError> SwitchMode(Inputs* inputs, int mode) {
    if (auto error = Check(*inputs)) return error;
    Inputs derived = *inputs;
    derived.mode = mode;
    if (mode != inputs->mode) {
        // Written with the digits that give the same f in the new mode.
        const double f = Compute(*inputs).f;
        const int field = mode == kDirect ? kEta2 : kEffectVariance;
        const auto sameF = [&](const std::string& text) {
            Inputs probe = derived;
            probe.text[field] = text;
            return !Check(probe) && ShowAlike(Compute(probe).f, f);
        };
        const double eta2 = Value(*inputs, kEta2);
        const double value = mode == kDirect
                                 ? Compute(*inputs).eta2
                                 : Value(*inputs, kErrorVariance) * (eta2 / (1.0 - eta2));
        derived.text[field] = FormatFewestDigits(value, sameF);
    }
    // When the new mode's inputs fail, such as an error variance never filled, the mode still
    // changes but every text reverts.
    if (Check(derived)) derived.text = inputs->text;
    *inputs = derived;
    return std::nullopt;
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    for (int field = 0; field < kFieldCount; ++field)
        SaveNumberField(store, kKeys[field], inputs.text[field]);
    SetNamedLong(store, "fas_inmode", inputs.mode);
    SetNamedLong(store, "fas_type", inputs.varianceType);
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    long mode = 0;
    GetNamedLong(store, "fas_inmode", &mode);
    // Any stored mode other than kDirect becomes kFromVariances, while the variance type changes
    // only when its key is present.
    inputs->mode = mode == kDirect ? kDirect : kFromVariances;
    for (int field = 0; field < kFieldCount; ++field)
        RestoreNumberField(store, kKeys[field], &inputs->text[field]);
    long type = inputs->varianceType;
    if (GetNamedLong(store, "fas_type", &type)) inputs->varianceType = static_cast<int>(type);
}

// Only f is handed over; this panel proposes no writes to the main window.
TransferPlan PlanTransfer(double f) {
    TransferPlan plan;
    plan.effectSize = f;
    return plan;
}

}  // namespace effectsize::anova_special
