/*
 * Computes Cohen's f of the group effect in a repeated-measures design from each group's mean and
 * size and a common SD sigma. The specification chooses how this plain f is scaled by the number
 * of measurements m and the correlation rho. Fixed fields come first, and each group then adds a
 * mean field and a size field after kFieldCount. MeanField, SizeField and CellOf map between a
 * field index and a table cell. Check reads everything and then runs Compute itself to refuse a
 * non-finite result. The group count has both a typed text and the table's shown count, and Check
 * refuses a mismatch between them. Save and Restore keep both, and PlanTransfer offers to
 * overwrite main-window counts that differ from the panel's.
 */
#include "effectsize/rm_omnibus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "effectsize/design_counts.h"

namespace effectsize::rm_omnibus {

namespace {

constexpr double kSmallestSigma = 1e-16;
constexpr double kLargestCorrelation = 0.9999999;

// Text that does not read gives 0.
double Value(const std::string& text) {
    double value = 0.0;
    ReadPanelNumber(text, &value);
    return value;
}

// Fills the question asked before a main-window value is overwritten; text beyond the 320-byte
// buffer would be cut off by snprintf.
std::string Question(const char* what, const char* whose, long panel, long main) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "The %s %s\ndialog (%ld) is different from that given in\nthe main window "
                  "(%ld)!\n\nDo you want to adjust the value in the main window?",
                  what, whose, panel, main);
    return text;
}

}  // namespace

// For example, group 2's mean is at kFieldCount + 4 and its size at kFieldCount + 5.
int MeanField(int group) {
    return kFieldCount + 2 * group;
}

int SizeField(int group) {
    return kFieldCount + 2 * group + 1;
}

// The inverse of MeanField and SizeField. A fixed field returns false and leaves both outputs
// untouched.
bool CellOf(int field, int* group, bool* sizeColumn) {
    if (field < kFieldCount) return false;
    *group = (field - kFieldCount) / 2;
    *sizeColumn = (field - kFieldCount) % 2 == 1;
    return true;
}

std::optional<int> TypedGroupCount(const Inputs& inputs) {
    const auto count = ReadCount(inputs.text[kGroups], kMinGroups, kMaxGroups);
    if (!count) return std::nullopt;
    return static_cast<int>(*count);
}

// The table only grows, so rows beyond a smaller count keep their texts for a later increase.
void SetGroupCount(Inputs* inputs, int count) {
    inputs->groups = count;
    if (static_cast<int>(inputs->table.size()) < count) inputs->table.resize(count);
    inputs->text[kGroups] = std::to_string(count);
}

long LargestEqualN(int groups) {
    // The per-group size is capped so that groups × size stays within kMaxTotal. max(…, 1) avoids
    // dividing by zero.
    return std::min(kMaxSize, kMaxTotal / std::max(groups, 1));
}

// A refused equal N leaves every size as it was; otherwise every shown row gets the same size
// text.
std::optional<FieldError> ApplyEqualN(Inputs* inputs) {
    const long largest = LargestEqualN(inputs->groups);
    if (auto error = CountError(inputs->text[kEqualN], kEqualN, 1, largest)) return error;
    const auto n = ReadCount(inputs->text[kEqualN], 1, largest);
    for (int i = 0; i < inputs->groups; ++i) inputs->table[i].size = std::to_string(*n);
    return std::nullopt;
}

long TotalN(const Inputs& inputs) {
    long total = 0;
    for (int i = 0; i < inputs.groups; ++i)
        total += ReadCount(inputs.table[i].size, 0, kMaxSize).value_or(0);
    return total;
}

std::optional<FieldError> Check(const Inputs& inputs, int specification) {
    // A group count typed but not yet applied to the table is refused.
    if (!TypedGroupCount(inputs) || *TypedGroupCount(inputs) != inputs.groups)
        return FieldError{kGroups, kGroupCountMessage};
    double sigma = 0.0;
    if (!ReadPanelNumber(inputs.text[kSigma], &sigma))
        return FieldError{kSigma, NotANumberMessage(inputs.text[kSigma])};
    // The negated test also refuses NaN.
    if (!(sigma >= kSmallestSigma)) return FieldError{kSigma, kSigmaMessage};
    // Specification 0 reads neither the correlation nor the number of measurements.
    if (specification != 0) {
        double rho = 0.0;
        if (!ReadPanelNumber(inputs.text[kCorrelation], &rho))
            return FieldError{kCorrelation, NotANumberMessage(inputs.text[kCorrelation])};
        if (!(-kLargestCorrelation <= rho && rho <= kLargestCorrelation))
            return FieldError{kCorrelation, kCorrelationMessage};
        if (auto error = CountError(inputs.text[kMeasurements], kMeasurements, 2, kMaxMeasurements))
            return error;
        // m measurements correlated by rho have a variance of their mean of
        // 1 + (m - 1) rho over m: none at or below -1/(m - 1).
        const double m = Value(inputs.text[kMeasurements]);
        // For example, m = 3 with rho = -0.5 gives 2 × (-0.5) + 1 = 0 and is refused, while rho =
        // -0.4 gives 0.2.
        if (!((m - 1.0) * rho + 1.0 > 0.0))
            return FieldError{kCorrelation, CorrelationBoundMessage(m)};
    }
    long total = 0;
    // The running total is tested after each row, so the error names the size at which kMaxTotal
    // is first passed.
    for (int i = 0; i < inputs.groups; ++i) {
        double mean = 0.0;
        if (!ReadPanelNumber(inputs.table[i].mean, &mean))
            return FieldError{MeanField(i), NotANumberMessage(inputs.table[i].mean)};
        const auto size = ReadCount(inputs.table[i].size, 1, kMaxSize);
        if (!size) return FieldError{SizeField(i), kSizeMessage};
        total += *size;
        if (total > kMaxTotal) return FieldError{SizeField(i), kTotalTooLargeMessage};
    }
    // f(U) divides by N - k: every group of size 1 leaves no error df.
    if (specification == 2 && TotalN(inputs) <= inputs.groups)
        return FieldError{SizeField(0), kTotalMessage};
    // The result is computed only to refuse a non-finite f, which is reported on the first mean.
    const Result result = Compute(inputs, specification);
    if (!std::isfinite(result.f))
        return FieldError{MeanField(0), "The effect size is not a finite number."};
    return std::nullopt;
}

std::string CorrelationBoundMessage(double measurements) {
    return RepeatedCorrelationBoundMessage("correlation $\\rho$ among repeated measures",
                                           measurements);
}

double ConvertFromPlain(double f0, int specification, double m, double k, double rho, double n) {
    // For example, m = 4 and rho = 0.5 give u = 4 / 2.5 = 1.6, so specifications 1 and 3 multiply
    // f0 by sqrt(1.6). Specification 2 also multiplies u by N / (N - k).
    const double u = m / (1.0 + (m - 1.0) * rho);
    if (specification == 1 || specification == 3) return f0 * std::sqrt(u);
    if (specification == 2) return f0 * std::sqrt(u * n / (n - k));
    return f0;
}

Result Compute(const Inputs& inputs, int specification) {
    double n = 0.0, sum = 0.0;
    for (int i = 0; i < inputs.groups; ++i) {
        const double size = Value(inputs.table[i].size);
        n += size;
        sum += size * Value(inputs.table[i].mean);
    }
    // mu is the size-weighted grand mean.
    const double mu = sum / n;
    double squares = 0.0;
    for (int i = 0; i < inputs.groups; ++i) {
        const double d = Value(inputs.table[i].mean) - mu;
        squares += Value(inputs.table[i].size) * d * d;
    }
    // For example, two groups of 10 with means 1 and 0 and sigma 1 give mu 0.5 and squares 10 ×
    // 0.25 × 2 = 5, so f0 = sqrt(5 / 20) = 0.5.
    const double f0 = std::sqrt(squares / n) / Value(inputs.text[kSigma]);
    Result result;
    result.totalN = static_cast<long>(n);
    // Measurements and correlation are read for every specification, but ConvertFromPlain uses
    // them only for 1, 2 and 3.
    result.f = ConvertFromPlain(f0, specification, Value(inputs.text[kMeasurements]), inputs.groups,
                                Value(inputs.text[kCorrelation]), n);
    return result;
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SaveNumberField(store, "frmo_sigma", inputs.text[kSigma]);
    SaveNumberField(store, "frmo_repcorr", inputs.text[kCorrelation]);
    SaveNumberField(store, "frmo_ngroups", inputs.text[kGroups]);
    SaveNumberField(store, "frmo_nmeasures", inputs.text[kMeasurements]);
    SaveNumberField(store, "frmo_eq_n", inputs.text[kEqualN]);
    // The shown count is stored so that Restore rebuilds that many rows; rows beyond it are not
    // saved.
    SetNamedLong(store, "frmo_shown", inputs.groups);
    for (int i = 0; i < inputs.groups; ++i) {
        SaveNumberField(store, ("frmo_m" + std::to_string(i)).c_str(), inputs.table[i].mean);
        SaveNumberField(store, ("frmo_n" + std::to_string(i)).c_str(), inputs.table[i].size);
    }
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    RestoreNumberField(store, "frmo_sigma", &inputs->text[kSigma]);
    RestoreNumberField(store, "frmo_repcorr", &inputs->text[kCorrelation]);
    RestoreNumberField(store, "frmo_ngroups", &inputs->text[kGroups]);
    RestoreNumberField(store, "frmo_nmeasures", &inputs->text[kMeasurements]);
    RestoreNumberField(store, "frmo_eq_n", &inputs->text[kEqualN]);
    // The table's shown count; a count text typed without Enter stays text.
    long shown = inputs->groups;
    GetNamedLong(store, "frmo_shown", &shown);
    // A shown count outside the allowed range falls back to the current count.
    if (!(kMinGroups <= shown && shown <= kMaxGroups)) shown = inputs->groups;
    // SetGroupCount overwrites the count text, so the typed text is saved and put back afterwards.
    const std::string typed = inputs->text[kGroups];
    SetGroupCount(inputs, static_cast<int>(shown));
    inputs->text[kGroups] = typed;
    for (int i = 0; i < inputs->groups; ++i) {
        RestoreNumberField(store, ("frmo_m" + std::to_string(i)).c_str(), &inputs->table[i].mean);
        RestoreNumberField(store, ("frmo_n" + std::to_string(i)).c_str(), &inputs->table[i].size);
    }
}

void SetUpFromMainWindow(Inputs* inputs, const MainValues& main) {
    // A main-window group count outside the allowed range is ignored.
    if (main.groups && kMinGroups <= *main.groups && *main.groups <= kMaxGroups)
        SetGroupCount(inputs, static_cast<int>(*main.groups));
    if (main.measurements) inputs->text[kMeasurements] = std::to_string(*main.measurements);
    if (main.correlation) inputs->text[kCorrelation] = *main.correlation;
}

TransferPlan PlanTransfer(const Inputs& inputs, const Result& result, const TestContext& context) {
    TransferPlan plan;
    const long k = inputs.groups;
    // Each write is planned only when the main window has the value and it differs from the
    // panel's, and it carries the question to ask.
    if (context.mainGroups && *context.mainGroups != k) {
        plan.writes.push_back(
            {ParameterNames[kNumberOfGroupsId], static_cast<double>(k), -1.0,
             Question("number of groups", "given in the effect size", k, *context.mainGroups)});
    }
    // The number of measurements is offered only for specifications that use it.
    if (context.specification != 0 && context.mainMeasurements) {
        const long m = static_cast<long>(Value(inputs.text[kMeasurements]));
        if (*context.mainMeasurements != m)
            plan.writes.push_back({ParameterNames[kNumberOfMeasurementsId], static_cast<double>(m),
                                   -1.0,
                                   Question("number of measurements", "given in the effect size", m,
                                            *context.mainMeasurements)});
    }
    // The total is the sum of the sizes, compared with the main window's total.
    if (context.mainTotal && *context.mainTotal != result.totalN) {
        char text[320];
        std::snprintf(text, sizeof text,
                      "The total sample size resulting from your inputs\nin the effect size "
                      "dialog (%ld) is different\nfrom the one in the main window (%ld)!\n\nDo "
                      "you want to adjust the value in the main window?",
                      result.totalN, *context.mainTotal);
        plan.writes.push_back(
            {ParameterNames[kTotalSampleSizeId], static_cast<double>(result.totalN), -1.0, text});
    }
    // f is set whether or not any count is written.
    plan.effectSize = result.f;
    return plan;
}

}  // namespace effectsize::rm_omnibus
