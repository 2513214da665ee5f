/*
 * Turns the typed fields of three effect-size panels into a complete simple linear regression and
 * an effect size: one slope, the difference of two slopes, and the difference of two intercepts.
 * Each panel's mode picks three typed members out of SD of x, SD of y, correlation, slope and
 * residual SD, and Complete derives the other two from slope = rho sdY / sdX and residual = sdY
 * sqrt(1 - rho^2). Check reads and bounds only the typed fields and tries the completion. Compute
 * repeats the work without checks, and KeepComputed writes the derived values back as text.
 * PlanTransfer lists what goes to the main window; Save and Restore keep the mode and all texts
 * under per-panel keys.
 */
#include "effectsize/regression_slopes.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/property.h"

namespace effectsize::regression {

// Writes up to seven significant digits in %g style, so 1.0 / 3.0 shows as 0.3333333 and 1.5e-7
// keeps its exponent; 40 bytes hold any double in this format.
std::string FormatShown(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

namespace {

// CheckBounds needs an SD strictly above this, so 0, negatives and NaN are refused before anything
// divides by an SD.
constexpr double kSmallestSd = 1e-12;
// Keeping a typed |rho| at or below this keeps 1 - rho^2 positive, so the square root in Complete
// and the division by it stay real and nonzero.
constexpr double kLargestCorrelation = 0.999999;
// Only modes that divide by a typed rho use this floor; kRhoSlopeSdX computes sdY as slope / rho.
constexpr double kSmallestCorrelation = 1e-6;

// 1 - x^2 as (1 - x)(1 + x): near |x| = 1 the difference of the squares
// would lose the digits a residual SD is made of.
double OneMinusSquare(double x) {
    return (1.0 - x) * (1.0 + x);
}

// The three members a mode takes; the other two follow.
enum class Given {
    // Each name lists the typed members: kRhoResidualSdX takes rho, residual SD and SD of x and
    // derives SD of y and the slope.
    kRhoResidualSdX,
    kRhoSlopeSdX,
    kRhoSdXSdY,
    kResidualSlopeSdX,
    kResidualSdXSdY,
    kSdXSdYSlope,
};

// Why a regression has no real completion.
enum class Refusal { kNone, kCorrelationAboveOne, kResidualAboveSdY, kSlopeAgainstCorrelation };

// Completes `m` from the three members `given` names (already checked).
Refusal Complete(Given given, Members* m) {
    // Each case solves slope = rho sdY / sdX and residualSd = sdY sqrt(1 - rho^2) for the two
    // missing members. The caller's bounds must already hold: sdX is positive and a typed rho lies
    // strictly inside (-1, 1).
    switch (given) {
        case Given::kRhoResidualSdX:
            // rho 0.6, residual 4 and sdX 2 give 1 - 0.36 = 0.64, sdY = 4 / 0.8 = 5 and slope = 5
            // × 0.6 / 2 = 1.5.
            m->sdY = m->residualSd / std::sqrt(OneMinusSquare(m->rho));
            m->slope = m->sdY * m->rho / m->sdX;
            break;
        case Given::kRhoSlopeSdX:
            // rho 0.6, slope 1.5 and sdX 2 give sdY = 1.5 / 0.6 × 2 = 5; a slope of -1.5 would
            // give -5.
            m->sdY = m->slope / m->rho * m->sdX;
            // A slope of zero or of the opposite sign to rho leaves sdY not positive; the negated
            // test refuses NaN as well.
            if (!(m->sdY > 0.0)) return Refusal::kSlopeAgainstCorrelation;
            m->residualSd = std::sqrt(OneMinusSquare(m->rho)) * m->sdY;
            break;
        case Given::kRhoSdXSdY:
            m->slope = m->sdY * m->rho / m->sdX;
            m->residualSd = std::sqrt(OneMinusSquare(m->rho)) * m->sdY;
            break;
        case Given::kResidualSlopeSdX:
            // hypot forms sqrt((sdX slope)^2 + residual^2) without overflowing the squares: sdX 2,
            // slope 1.5 and residual 4 give hypot(3, 4) = 5 and rho = 3 / 5 = 0.6, with the
            // slope's sign.
            m->sdY = std::hypot(m->sdX * m->slope, m->residualSd);
            m->rho = m->sdX * m->slope / m->sdY;
            break;
        case Given::kResidualSdXSdY: {
            // residual 4 and sdY 5 give share 0.8 and rho = sqrt(1 - 0.64) = 0.6; the rho found
            // here is never negative, so neither is the slope.
            const double share = m->residualSd / m->sdY;
            // A share above 1 would make 1 - share^2 negative and the square root NaN; a share of
            // exactly 1 yields rho 0 and slope 0.
            if (share > 1.0) return Refusal::kResidualAboveSdY;
            m->rho = std::sqrt(OneMinusSquare(share));
            m->slope = m->rho * m->sdY / m->sdX;
            break;
        }
        case Given::kSdXSdYSlope:
            // sdX 2, sdY 5 and slope 1.5 give rho 0.6; a slope of 3 would give 1.2 and be refused.
            m->rho = m->sdX * m->slope / m->sdY;
            // A correlation of exactly 1 is a regression without residual.
            if (std::fabs(m->rho) > 1.0) return Refusal::kCorrelationAboveOne;
            m->residualSd = std::sqrt(OneMinusSquare(m->rho)) * m->sdY;
            break;
    }
    return Refusal::kNone;
}

// Catches overflow or NaN left by Complete, such as a large residual divided by a tiny sqrt(1 -
// rho^2).
bool AllFinite(const Members& m) {
    return std::isfinite(m.sdX) && std::isfinite(m.sdY) && std::isfinite(m.rho) &&
           std::isfinite(m.slope) && std::isfinite(m.residualSd);
}

// A bound a typed member must keep; kNone for a member without one.
enum class Bound { kNone, kSd, kCorrelation, kNonzeroCorrelation };
// A field index paired with the bound CheckBounds tests on it.
struct FieldBound {
    int field;
    Bound bound;
};

// The fields of a panel read as numbers; only the fields in use are read.
template <size_t N>
struct Values {
    // Value-initialized, so a field that is never read holds 0.
    std::array<double, N> v{};
};

// Reads the listed fields in order and stops at the first one whose text is not a number, naming
// that field; fields not listed keep their values.
template <size_t N>
std::optional<FieldError> ReadFields(const std::array<std::string, N>& text,
                                     const std::vector<int>& fields, Values<N>* values) {
    for (int field : fields) {
        if (!ReadPanelNumber(text[field], &values->v[field]))
            return FieldError{field, NotANumberMessage(text[field])};
    }
    return std::nullopt;
}

// `nonzeroMessage` is the message of a correlation too close to 0.
template <size_t N>
std::optional<FieldError> CheckBounds(const Values<N>& values,
                                      const std::vector<FieldBound>& bounds,
                                      const char* nonzeroMessage) {
    // Bounds are tested in list order and the first failure is returned, so when several fields
    // fail the one listed earliest gets the error. The negated comparisons also refuse NaN.
    for (const FieldBound& b : bounds) {
        const double x = values.v[b.field];
        switch (b.bound) {
            case Bound::kNone:
                break;
            case Bound::kSd:
                if (!(x > kSmallestSd)) return FieldError{b.field, kSdMessage};
                break;
            case Bound::kCorrelation:
            case Bound::kNonzeroCorrelation:
                // A correlation out of range gets the general message before the nonzero test: 1.0
                // fails here, while 1e-7 passes here and fails the next test.
                if (!(-kLargestCorrelation <= x && x <= kLargestCorrelation))
                    return FieldError{b.field, kCorrelationMessage};
                if (b.bound == Bound::kNonzeroCorrelation && !(std::fabs(x) > kSmallestCorrelation))
                    return FieldError{b.field, nonzeroMessage};
                break;
        }
    }
    return std::nullopt;
}

// The mode under `key` when it is one of 0..count-1; else *mode stays.
void RestoreMode(PropertyList* store, const char* key, int count, int* mode) {
    // An absent key or an out-of-range value leaves *mode as it was: a stored 7 with count 5
    // changes nothing.
    long stored = 0;
    if (GetNamedLong(store, key, &stored) && stored >= 0 && stored < count)
        *mode = static_cast<int>(stored);
}

// The value as computed or typed: the main window writes every transferred
// value with the effect size's digits, so a typed 1.5e-7 arrives as typed.
void AddWrite(TransferPlan* plan, const ShownInput& shown, const char* label, double value) {
    // A write is planned only when the shown callable is set and reports the label as shown.
    if (shown && shown(label)) plan->writes.push_back({label, value, -1.0, {}});
}

}  // namespace

}  // namespace effectsize::regression

namespace effectsize::one_slope {

using namespace regression;

namespace {

// One store key per field, in field order, for Save and Restore.
constexpr const char* kKeys[kFieldCount] = {"lreg_slope", "lreg_ss", "lreg_sx", "lreg_sy",
                                            "lreg_rho"};

// One row per mode: the completion it runs, the typed fields with their labels, and the bounds
// Check tests.
struct ModeRow {
    Given given;
    std::array<int, 3> fields;  // edits top to bottom
    std::array<const char*, 3> labels;
    std::vector<FieldBound> bounds;  // in the order they are tested
};

const ModeRow& Row(int mode) {
    // The slope carries no bound in the modes that type it, and the nonzero bound appears only in
    // the mode whose completion divides by rho.
    static const ModeRow rows[kModeCount] = {
        {Given::kRhoResidualSdX,
         {kRho, kResidualSd, kSdX},
         {"Correlation $\\rho$", "Std dev residual $\\sigma$", "Std dev $\\sigma$_x"},
         {{kResidualSd, Bound::kSd}, {kSdX, Bound::kSd}, {kRho, Bound::kCorrelation}}},
        {Given::kRhoSlopeSdX,
         {kRho, kSlope, kSdX},
         {"Correlation $\\rho$", "Slope H1", "Std dev $\\sigma$_x"},
         {{kSdX, Bound::kSd}, {kRho, Bound::kNonzeroCorrelation}}},
        {Given::kRhoSdXSdY,
         {kRho, kSdX, kSdY},
         {"Correlation $\\rho$", "Std dev $\\sigma$_x", "Std dev $\\sigma$_y"},
         {{kSdX, Bound::kSd}, {kSdY, Bound::kSd}, {kRho, Bound::kCorrelation}}},
        {Given::kResidualSlopeSdX,
         {kResidualSd, kSlope, kSdX},
         {"SD residual $\\sigma$", "Slope H1", "Std dev  $\\sigma$_x"},
         {{kSdX, Bound::kSd}, {kResidualSd, Bound::kSd}}},
        {Given::kResidualSdXSdY,
         {kResidualSd, kSdX, kSdY},
         {"SD residual $\\sigma$", "Std dev $\\sigma$_x", "Std dev $\\sigma$_y"},
         {{kSdX, Bound::kSd}, {kSdY, Bound::kSd}, {kResidualSd, Bound::kSd}}},
    };
    // An out-of-range mode falls back to row 0 instead of reading past the table.
    return rows[mode >= 0 && mode < kModeCount ? mode : 0];
}

// The typed members of the mode; the others as their texts read (unused).
Members Typed(const Inputs& inputs) {
    // Read failures are ignored here. The typed members were checked by Check, and Complete
    // overwrites the two members each mode derives, so untyped texts never reach the result.
    Values<kFieldCount> values;
    for (int field = 0; field < kFieldCount; ++field)
        ReadPanelNumber(inputs.text[field], &values.v[field]);
    Members m;
    m.slope = values.v[kSlope];
    m.residualSd = values.v[kResidualSd];
    m.sdX = values.v[kSdX];
    m.sdY = values.v[kSdY];
    m.rho = values.v[kRho];
    return m;
}

}  // namespace

const std::array<const char*, kModeCount> kModeTexts = {
    "$\\rho$, residual $\\sigma$, $\\sigma$_x => slope, $\\sigma$_y",
    "$\\rho$, slope, $\\sigma$_x => $\\sigma$_y",
    "$\\rho$, $\\sigma$_x, $\\sigma$_y => slope",
    "Residual $\\sigma$, slope, $\\sigma$_x => $\\sigma$_y",
    "Residual $\\sigma$, $\\sigma$_x, $\\sigma$_y => slope",
};

std::array<int, 3> ModeFields(int mode) {
    return Row(mode).fields;
}

std::array<const char*, 3> ModeLabels(int mode) {
    return Row(mode).labels;
}

// True for the modes whose completion derives sdY (0, 1 and 3); modes 2 and 4 type it.
bool ShowsSdY(int mode) {
    return mode == 0 || mode == 1 || mode == 3;
}

// Reads and bounds only the mode's three typed fields, then runs the completion. A refusal is
// reported on the field that caused it, and a non-finite result on the mode's first field. Compute
// runs the same completion without these checks, so it relies on a nullopt here.
std::optional<FieldError> Check(const Inputs& inputs) {
    const ModeRow& row = Row(inputs.mode);
    Values<kFieldCount> values;
    const std::vector<int> fields(row.fields.begin(), row.fields.end());
    if (auto error = ReadFields(inputs.text, fields, &values)) return error;
    if (auto error = CheckBounds(values, row.bounds, kOneSlopeSmallCorrelationMessage))
        return error;
    Members m = Typed(inputs);
    switch (Complete(row.given, &m)) {
        case Refusal::kNone:
            break;
        case Refusal::kSlopeAgainstCorrelation:
            return FieldError{kSlope, kSlopeSignMessage};
        case Refusal::kResidualAboveSdY:
            return FieldError{kResidualSd, kResidualAboveSdYMessage};
        case Refusal::kCorrelationAboveOne:
            return FieldError{kSlope, kFirstRegressionMessage};
    }
    // rho 0.999999 with a very large residual SD can, for example, push sdY to infinity.
    if (!AllFinite(m)) return FieldError{row.fields[0], kNotFiniteMessage};
    return std::nullopt;
}

// The refusal is ignored, so this expects Check to have returned nullopt for the same inputs.
Members Compute(const Inputs& inputs) {
    Members m = Typed(inputs);
    Complete(Row(inputs.mode).given, &m);
    return m;
}

// Only the fields the mode derives are rewritten, so typed texts stay as entered; values follows
// the field order of kKeys.
void KeepComputed(const Members& m, Inputs* inputs) {
    const std::array<int, 3> typed = ModeFields(inputs->mode);
    const double values[kFieldCount] = {m.slope, m.residualSd, m.sdX, m.sdY, m.rho};
    for (int field = 0; field < kFieldCount; ++field) {
        if (field != typed[0] && field != typed[1] && field != typed[2])
            inputs->text[field] = FormatShown(values[field]);
    }
}

// A value from the main window overwrites the matching text whether or not the mode types it; an
// absent value leaves the text.
void TakeMainValues(const MainValues& main, Inputs* inputs) {
    if (main.sdX) inputs->text[kSdX] = FormatShown(*main.sdX);
    if (main.sdY) inputs->text[kSdY] = FormatShown(*main.sdY);
    if (main.slope) inputs->text[kSlope] = FormatShown(*main.slope);
}

// Every field's text is saved, typed or derived, so Restore brings back the whole panel.
void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SetNamedLong(store, "lreg_sel", inputs.mode);
    for (int field = 0; field < kFieldCount; ++field)
        SaveNumberField(store, kKeys[field], inputs.text[field]);
}

// The mode comes back only when stored in range; each field goes through RestoreNumberField.
void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    RestoreMode(store, "lreg_sel", kModeCount, &inputs->mode);
    for (int field = 0; field < kFieldCount; ++field)
        RestoreNumberField(store, kKeys[field], &inputs->text[field]);
}

// The slope is the effect size; the two SDs go only to inputs the main window shows.
TransferPlan PlanTransfer(const Members& members, const ShownInput& shown) {
    TransferPlan plan;
    AddWrite(&plan, shown, "Std dev $\\sigma$_x", members.sdX);
    AddWrite(&plan, shown, "Std dev $\\sigma$_y", members.sdY);
    plan.effectSize = members.slope;
    return plan;
}

}  // namespace effectsize::one_slope

namespace effectsize::two_slopes {

using namespace regression;

namespace {

// One store key per field, in field order, for Save and Restore.
constexpr const char* kKeys[kFieldCount] = {
    "lreg2_sx1", "lreg2_sy1",  "lreg2_rho1",   "lreg2_slope1", "lreg2_sx2",
    "lreg2_sy2", "lreg2_rho2", "lreg2_slope2", "lreg2_talloc", "lreg2_ss"};

// A group's fields sit at an offset of kSdX2 - kSdX1 from group 1's.
constexpr int kGroupOffset = kSdX2 - kSdX1;

// Fields and bounds are group 1's; ModeFields shifts them for group 2, and Check applies the same
// bounds to both groups.
struct ModeRow {
    Given given;
    std::array<int, 3> fields;  // group 1, top to bottom
    std::array<Bound, 3> bounds;
    // The member the mode derives and shows as its result; the residual SD is derived too, but it
    // is shown pooled across the groups.
    int result;  // group 1
};

const ModeRow& Row(int mode) {
    static const ModeRow rows[kModeCount] = {
        {Given::kRhoSdXSdY,
         {kSdX1, kSdY1, kRho1},
         {Bound::kSd, Bound::kSd, Bound::kCorrelation},
         kSlope1},
        {Given::kSdXSdYSlope,
         {kSdX1, kSdY1, kSlope1},
         {Bound::kSd, Bound::kSd, Bound::kNone},
         kRho1},
        {Given::kRhoSlopeSdX,
         {kSdX1, kRho1, kSlope1},
         {Bound::kSd, Bound::kNonzeroCorrelation, Bound::kNone},
         kSdY1},
    };
    // An out-of-range mode falls back to row 0.
    return rows[mode >= 0 && mode < kModeCount ? mode : 0];
}

// The label of a group-1 field, and of the same field of group 2.
std::string FieldLabel(int field, int group) {
    static const char* const labels[] = {"Std dev $\\sigma$_x1", "Std dev $\\sigma$_y1",
                                         "Correlation $\\rho$1", "Slope group 1"};
    std::string label = labels[field - kSdX1];
    if (group == 1) label.back() = '2';
    return label;
}

// residualSd is not copied, because every completion in this table derives it.
Members GroupMembers(const Values<kFieldCount>& values, int group) {
    const int o = group * kGroupOffset;
    Members m;
    m.sdX = values.v[kSdX1 + o];
    m.sdY = values.v[kSdY1 + o];
    m.rho = values.v[kRho1 + o];
    m.slope = values.v[kSlope1 + o];
    return m;
}

// Read failures are ignored; Compute uses this only after Check has validated the fields in use.
Values<kFieldCount> AllValues(const Inputs& inputs) {
    Values<kFieldCount> values;
    for (int field = 0; field < kFieldCount; ++field)
        ReadPanelNumber(inputs.text[field], &values.v[field]);
    return values;
}

// The residual variances weighted by the group sizes N1 and N2 = ratio N1;
// hypot keeps large SDs from overflowing in their squares.
double Pooled(double residual1, double residual2, double ratio) {
    return std::hypot(residual1, std::sqrt(ratio) * residual2) / std::sqrt(ratio + 1.0);
}

}  // namespace

const std::array<const char*, kModeCount> kModeTexts = {
    "$\\sigma$_x, $\\sigma$_y, $\\rho$ => residual $\\sigma$, slope",
    "$\\sigma$_x, $\\sigma$_y, slope => residual $\\sigma$, $\\rho$",
    "$\\sigma$_x, $\\rho$, slope => residual $\\sigma$, $\\sigma$_y",
};

// Group 0 returns group 1's fields; group 1 shifts each of them to group 2's.
std::array<int, 3> ModeFields(int mode, int group) {
    std::array<int, 3> fields = Row(mode).fields;
    for (int& field : fields) field += group * kGroupOffset;
    return fields;
}

std::array<std::string, 3> ModeLabels(int mode, int group) {
    const std::array<int, 3>& fields = Row(mode).fields;
    return {FieldLabel(fields[0], group), FieldLabel(fields[1], group),
            FieldLabel(fields[2], group)};
}

int ResultField(int mode, int group) {
    return Row(mode).result + group * kGroupOffset;
}

std::string ResultLabel(int mode, int group) {
    return FieldLabel(Row(mode).result, group);
}

// One field list and one bound list cover both groups, so group 1's errors come first. Next the
// ratio only has to be a positive number. Then each group is completed, and finally the pooled SD
// and the slope difference are checked for overflow.
std::optional<FieldError> Check(const Inputs& inputs) {
    const ModeRow& row = Row(inputs.mode);
    std::vector<int> fields;
    std::vector<FieldBound> bounds;
    for (int group = 0; group < 2; ++group) {
        const std::array<int, 3> groupFields = ModeFields(inputs.mode, group);
        for (int i = 0; i < 3; ++i) {
            fields.push_back(groupFields[i]);
            bounds.push_back({groupFields[i], row.bounds[i]});
        }
    }
    Values<kFieldCount> values;
    if (auto error = ReadFields(inputs.text, fields, &values)) return error;
    if (auto error = CheckBounds(values, bounds, kSmallCorrelationMessage)) return error;
    if (!ReadPanelNumber(inputs.text[kRatio], &values.v[kRatio]))
        return FieldError{kRatio, NotANumberMessage(inputs.text[kRatio])};
    // Zero, negative and NaN ratios are refused; Pooled takes sqrt(ratio).
    if (!(values.v[kRatio] > 0.0)) return FieldError{kRatio, kRatioMessage};

    std::array<Members, 2> m = {GroupMembers(values, 0), GroupMembers(values, 1)};
    for (int group = 0; group < 2; ++group) {
        // Refusals point at the group's slope field, the member that put the correlation out of
        // range or against the sign.
        const int slopeField = kSlope1 + group * kGroupOffset;
        switch (Complete(row.given, &m[group])) {
            case Refusal::kNone:
                break;
            case Refusal::kCorrelationAboveOne:
                return FieldError{slopeField,
                                  group == 0 ? kFirstRegressionMessage : kSecondRegressionMessage};
            case Refusal::kSlopeAgainstCorrelation:
            case Refusal::kResidualAboveSdY:
                return FieldError{slopeField, kSlopeSignMessage};
        }
        if (!AllFinite(m[group]))
            return FieldError{ModeFields(inputs.mode, group)[0], kNotFiniteMessage};
    }
    const double pooled = Pooled(m[0].residualSd, m[1].residualSd, values.v[kRatio]);
    if (!std::isfinite(pooled)) return FieldError{kRatio, kNotFiniteMessage};
    // Two finite slopes can still overflow in their difference, such as 1e308 and -1e308.
    if (!std::isfinite(m[0].slope - m[1].slope))
        return FieldError{row.fields[0], kNotFiniteMessage};
    return std::nullopt;
}

// Refusals are ignored as in the one-slope panel, so a passed Check is required. Each group is
// completed on its own, and both are then combined.
Result Compute(const Inputs& inputs) {
    const Values<kFieldCount> values = AllValues(inputs);
    Result result;
    for (int group = 0; group < 2; ++group) {
        result.group[group] = GroupMembers(values, group);
        Complete(Row(inputs.mode).given, &result.group[group]);
    }
    result.ratio = values.v[kRatio];
    result.pooledResidualSd =
        Pooled(result.group[0].residualSd, result.group[1].residualSd, result.ratio);
    // Slopes 1.5 and 0.9 give 0.6 whichever group holds the larger one.
    result.effect = std::fabs(result.group[0].slope - result.group[1].slope);
    return result;
}

// Each group's derived member is rewritten and its typed texts kept; no mode types the pooled SD,
// so it is always rewritten.
void KeepComputed(const Result& result, Inputs* inputs) {
    for (int group = 0; group < 2; ++group) {
        const std::array<int, 3> typed = ModeFields(inputs->mode, group);
        const Members& m = result.group[group];
        // In the order of a group's fields counted from its SD of x, which i walks.
        const double values[] = {m.sdX, m.sdY, m.rho, m.slope};
        for (int i = 0; i < 4; ++i) {
            const int field = kSdX1 + group * kGroupOffset + i;
            if (field != typed[0] && field != typed[1] && field != typed[2])
                inputs->text[field] = FormatShown(values[i]);
        }
    }
    inputs->text[kPooledSd] = FormatShown(result.pooledResidualSd);
}

void TakeMainValues(const MainValues& main, Inputs* inputs) {
    if (main.sdX1) inputs->text[kSdX1] = FormatShown(*main.sdX1);
    if (main.sdX2) inputs->text[kSdX2] = FormatShown(*main.sdX2);
    // The ratio is written first so that group sizes, when present, replace it: n1 20 and n2 30
    // give 1.5.
    if (main.ratio) inputs->text[kRatio] = FormatShown(*main.ratio);
    // Group sizes, when the main window has them, say the ratio exactly.
    if (main.n1 && main.n2 && *main.n1 > 0 && *main.n2 > 0)
        inputs->text[kRatio] =
            FormatShown(static_cast<double>(*main.n2) / static_cast<double>(*main.n1));
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SetNamedLong(store, "lreg2_sel", inputs.mode);
    for (int field = 0; field < kFieldCount; ++field)
        SaveNumberField(store, kKeys[field], inputs.text[field]);
}

// With no stored mode nothing is restored and the panel keeps its texts. Otherwise the mode comes
// back when in range, and every field is reloaded.
void Restore(PropertyList* store, Inputs* inputs) {
    long mode = 0;
    if (!store || !GetNamedLong(store, "lreg2_sel", &mode)) return;
    RestoreMode(store, "lreg2_sel", kModeCount, &inputs->mode);
    // The ratio comes back like every other input: what the user typed
    // survives the drawer's closing.
    for (int field = 0; field < kFieldCount; ++field)
        RestoreNumberField(store, kKeys[field], &inputs->text[field]);
}

// The effect is the absolute slope difference; each group's SD of x, the pooled residual SD and
// the ratio go only to inputs the main window shows.
TransferPlan PlanTransfer(const Result& result, const ShownInput& shown) {
    TransferPlan plan;
    AddWrite(&plan, shown, "Std dev $\\sigma$_x1", result.group[0].sdX);
    AddWrite(&plan, shown, "Std dev $\\sigma$_x2", result.group[1].sdX);
    AddWrite(&plan, shown, "Std dev residual $\\sigma$", result.pooledResidualSd);
    AddWrite(&plan, shown, "Allocation ratio N2/N1", result.ratio);
    plan.effectSize = result.effect;
    return plan;
}

}  // namespace effectsize::two_slopes

namespace effectsize::two_intercepts {

using namespace regression;

namespace {

// One store key per field, in field order, for Save and Restore.
constexpr const char* kKeys[kFieldCount] = {"lreg2i_sx",    "lreg2i_sy",     "lreg2i_rho",
                                            "lreg2i_slope", "lreg2i_inter1", "lreg2i_inter2",
                                            "lreg2i_ss"};

// A single regression serves both groups; the two intercepts are typed in every mode and so have
// no place in the row.
struct ModeRow {
    Given given;
    std::array<int, 3> fields;
    std::array<const char*, 3> labels;
    std::vector<FieldBound> bounds;
};

const ModeRow& Row(int mode) {
    static const ModeRow rows[kModeCount] = {
        {Given::kRhoSdXSdY,
         {kSdX, kSdY, kRho},
         {"Std dev $\\sigma$_x1", "Std dev $\\sigma$_y1", "Correlation $\\rho$"},
         {{kSdX, Bound::kSd}, {kSdY, Bound::kSd}, {kRho, Bound::kCorrelation}}},
        {Given::kSdXSdYSlope,
         {kSdX, kSdY, kSlope},
         {"Std dev $\\sigma$_x1", "Std dev $\\sigma$_y1", "Slope group 1"},
         {{kSdX, Bound::kSd}, {kSdY, Bound::kSd}}},
        {Given::kRhoSlopeSdX,
         {kSdX, kRho, kSlope},
         {"Std dev $\\sigma$_x1", "Correlation $\\rho$", "Slope group 1"},
         {{kSdX, Bound::kSd}, {kRho, Bound::kNonzeroCorrelation}}},
    };
    // An out-of-range mode falls back to row 0.
    return rows[mode >= 0 && mode < kModeCount ? mode : 0];
}

Values<kFieldCount> AllValues(const Inputs& inputs) {
    Values<kFieldCount> values;
    for (int field = 0; field < kFieldCount; ++field)
        ReadPanelNumber(inputs.text[field], &values.v[field]);
    return values;
}

// residualSd is not copied, because every completion in this table derives it.
Members Typed(const Values<kFieldCount>& values) {
    Members m;
    m.sdX = values.v[kSdX];
    m.sdY = values.v[kSdY];
    m.rho = values.v[kRho];
    m.slope = values.v[kSlope];
    return m;
}

}  // namespace

const std::array<const char*, kModeCount> kModeTexts = {
    "$\\sigma$_x, $\\sigma$_y, $\\rho$ => residual $\\sigma$, slope 1",
    "$\\sigma$_x, $\\sigma$_y, slope 1 => residual $\\sigma$, $\\rho$",
    "$\\sigma$_x, $\\rho$, slope 1 => residual $\\sigma$, $\\sigma$_y",
};

std::array<int, 3> ModeFields(int mode) {
    return Row(mode).fields;
}

std::array<const char*, 3> ModeLabels(int mode) {
    return Row(mode).labels;
}

// Mode fields and bounds are checked first. Then both intercepts must read as numbers in every
// mode. Last come the completion and the overflow tests, with refusals pointing at the slope
// field.
std::optional<FieldError> Check(const Inputs& inputs) {
    const ModeRow& row = Row(inputs.mode);
    std::vector<int> fields(row.fields.begin(), row.fields.end());
    Values<kFieldCount> values;
    if (auto error = ReadFields(inputs.text, fields, &values)) return error;
    if (auto error = CheckBounds(values, row.bounds, kSmallCorrelationMessage)) return error;
    if (auto error = ReadFields(inputs.text, {kIntercept1, kIntercept2}, &values)) return error;
    Members m = Typed(values);
    switch (Complete(row.given, &m)) {
        case Refusal::kNone:
            break;
        case Refusal::kCorrelationAboveOne:
            return FieldError{kSlope, kFirstRegressionMessage};
        case Refusal::kSlopeAgainstCorrelation:
        case Refusal::kResidualAboveSdY:
            return FieldError{kSlope, kSlopeSignMessage};
    }
    if (!AllFinite(m)) return FieldError{row.fields[0], kNotFiniteMessage};
    // Finite intercepts can still overflow in their difference.
    if (!std::isfinite(values.v[kIntercept1] - values.v[kIntercept2]))
        return FieldError{kIntercept1, kNotFiniteMessage};
    return std::nullopt;
}

// The effect is the absolute intercept difference: intercepts 3 and 1.2 give 1.8 in either order.
Result Compute(const Inputs& inputs) {
    const Values<kFieldCount> values = AllValues(inputs);
    Result result;
    result.regression = Typed(values);
    Complete(Row(inputs.mode).given, &result.regression);
    result.effect = std::fabs(values.v[kIntercept1] - values.v[kIntercept2]);
    return result;
}

// Derived regression members are rewritten and typed ones kept; the residual SD is never typed
// here, so it is always rewritten.
void KeepComputed(const Result& result, Inputs* inputs) {
    const std::array<int, 3> typed = ModeFields(inputs->mode);
    const Members& m = result.regression;
    const double values[] = {m.sdX, m.sdY, m.rho, m.slope};
    for (int field = kSdX; field <= kSlope; ++field) {
        if (field != typed[0] && field != typed[1] && field != typed[2])
            inputs->text[field] = FormatShown(values[field]);
    }
    inputs->text[kResidualSd] = FormatShown(m.residualSd);
}

// A main-window value overwrites the matching text; an absent one leaves it.
void TakeMainValues(const MainValues& main, Inputs* inputs) {
    if (main.sdX1) inputs->text[kSdX] = FormatShown(*main.sdX1);
    if (main.interceptDelta) inputs->text[kIntercept1] = FormatShown(*main.interceptDelta);
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SetNamedLong(store, "lreg2i_sel", inputs.mode);
    for (int field = 0; field < kFieldCount; ++field)
        SaveNumberField(store, kKeys[field], inputs.text[field]);
}

// With no stored mode nothing is restored. Otherwise the mode comes back when in range, and every
// field is reloaded.
void Restore(PropertyList* store, Inputs* inputs) {
    long mode = 0;
    if (!store || !GetNamedLong(store, "lreg2i_sel", &mode)) return;
    RestoreMode(store, "lreg2i_sel", kModeCount, &inputs->mode);
    for (int field = 0; field < kFieldCount; ++field)
        RestoreNumberField(store, kKeys[field], &inputs->text[field]);
}

// The effect is the intercept difference; SD of x and the residual SD go only to inputs the main
// window shows.
TransferPlan PlanTransfer(const Result& result, const ShownInput& shown) {
    TransferPlan plan;
    AddWrite(&plan, shown, "Std dev $\\sigma$_x1", result.regression.sdX);
    AddWrite(&plan, shown, "Std dev residual $\\sigma$", result.regression.residualSd);
    plan.effectSize = result.effect;
    return plan;
}

}  // namespace effectsize::two_intercepts
