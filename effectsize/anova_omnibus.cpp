/*
 * Edits a one-way ANOVA panel and turns it into Cohen's f from each group's mean and size and a
 * common SD. The field texts and group rows in Inputs are the shared state that every function
 * reads. SetGroupCount and ApplyEqualN shape the table, Check finds the first bad field, and
 * Compute reads the same texts again for f and the total size. Compute therefore relies on Check
 * having passed. Save and Restore keep the texts in a PropertyList, and PlanTransfer compares the
 * result with the main window's count and total.
 */
#include "effectsize/anova_omnibus.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "effectsize/design_counts.h"

namespace effectsize::anova_omnibus {

namespace {

constexpr double kSmallestSigma = 1e-16;
constexpr const char* kSigmaKey = "fao_sigma";
constexpr const char* kGroupsKey = "fao_ngroups";
constexpr const char* kEqualNKey = "fao_eq_n";

// Where the number of a cell text begins: after blanks and one "+", which
// the C conversions accept and from_chars does not.
const char* NumberStart(const std::string& text) {
    const char* p = text.c_str();
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' && p[1] != '-' && p[1] != '+') ++p;
    return p;
}

// MeanKey(3) gives "fao_m3"; the key names the group index, not the cell field.
std::string MeanKey(int group) {
    return "fao_m" + std::to_string(group);
}
std::string SizeKey(int group) {
    return "fao_n" + std::to_string(group);
}

// Output longer than the 512-byte buffer is cut off by snprintf, and the result always ends at its
// terminator.
std::string Format(const char* format, long a, long b) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

}  // namespace

// Cell fields come after the three edits, two per group: group 0 is fields 3 (mean) and 4 (size),
// group 1 is 5 and 6.
int MeanCell(int group) {
    return kFieldCount + 2 * group;
}
int SizeCell(int group) {
    return kFieldCount + 2 * group + 1;
}
// Inverts MeanCell and SizeCell: field 6 gives (6 - 3) / 2 = group 1, and the odd offset 3 marks
// the size column.
bool CellOf(int field, int* group, bool* sizeColumn) {
    if (field < kFieldCount) return false;
    *group = (field - kFieldCount) / 2;
    *sizeColumn = (field - kFieldCount) % 2 == 1;
    return true;
}

// Example: "12abc" reads as 12 and "abc" as 0, both true, while "1e999" (out of range) and "inf"
// return false.
bool ReadCellNumber(const std::string& text, double* value) {
    const char* start = NumberStart(text);
    const char* end = text.c_str() + text.size();
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(start, end, parsed);
    if (stop == start) {
        *value = 0.0;  // no number at the start reads as 0
        return true;
    }
    // from_chars takes "inf" and "nan" and refuses what overflows: neither is
    // a group mean.
    if (error != std::errc() || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

// Only the whole-number part is read, so "3.7" gives 3; a digit string too long for a long returns
// false.
bool ReadCellCount(const std::string& text, long* value) {
    const char* start = NumberStart(text);
    const char* end = text.c_str() + text.size();
    long parsed = 0;
    const auto [stop, error] = std::from_chars(start, end, parsed);
    if (stop == start) {
        *value = 0;
        return true;
    }
    if (error != std::errc()) return false;
    *value = parsed;
    return true;
}

std::optional<int> TypedGroupCount(const Inputs& inputs) {
    // ReadCount is given the bounds 2 and 50, so a typed "60" yields no count rather than a
    // clamped one.
    const std::optional<long> count = ReadCount(inputs.text[kGroupCount], kMinGroups, kMaxGroups);
    if (!count) return std::nullopt;
    return static_cast<int>(*count);
}

// The table only grows, so rows hidden by a smaller count keep their texts. The field text is
// rewritten, so a count of 60 shows as "50".
void SetGroupCount(Inputs* inputs, int count) {
    inputs->groups = std::clamp(count, kMinGroups, kMaxGroups);
    if (inputs->table.size() < static_cast<size_t>(inputs->groups))
        inputs->table.resize(inputs->groups);
    inputs->text[kGroupCount] = std::to_string(inputs->groups);
}

// std::max keeps a zero count from dividing by zero. With 4 groups the limit is 2147483647 / 4 =
// 536870911, whose total of 2147483644 still fits.
long LargestEqualN(int groups) {
    return kMaxTotal / std::max(groups, 1);
}

std::optional<FieldError> ApplyEqualN(Inputs* inputs) {
    const long largest = LargestEqualN(inputs->groups);
    if (auto error = CountError(inputs->text[kEqualN], kEqualN, 1, largest)) return error;
    // The check above passed, so ReadCount has a value here; to_string then writes the size in
    // plain digits into every shown row, and hidden rows keep theirs.
    const std::string n = std::to_string(*ReadCount(inputs->text[kEqualN], 1, largest));
    for (int i = 0; i < inputs->groups; ++i) inputs->table[i].size = n;
    return std::nullopt;
}

// Unreadable sizes add nothing, and a negative size is clamped to 0.
long TotalN(const Inputs& inputs) {
    long total = 0;
    for (int i = 0; i < inputs.groups && i < static_cast<int>(inputs.table.size()); ++i) {
        long n = 0;
        // Held to the int range, so that fifty sizes add up without overflow.
        if (ReadCellCount(inputs.table[i].size, &n)) total += std::clamp<long>(n, 0, kMaxTotal);
    }
    return total;
}

// Checks run in the order of the panel, so the first failure names the field to focus.
std::optional<FieldError> Check(const Inputs& inputs) {
    if (!TypedGroupCount(inputs)) return FieldError{kGroupCount, kGroupCountMessage};
    double sigma = 0.0;
    if (!ReadPanelNumber(inputs.text[kSigma], &sigma))
        return FieldError{kSigma, NotANumberMessage(inputs.text[kSigma])};
    // Written as a negated comparison so that a NaN sigma fails as well.
    if (!(sigma >= kSmallestSigma)) return FieldError{kSigma, kSigmaMessage};
    long total = 0;
    for (int i = 0; i < inputs.groups; ++i) {
        double mean = 0.0;
        if (!ReadCellNumber(inputs.table[i].mean, &mean))
            return FieldError{MeanCell(i), NotANumberMessage(inputs.table[i].mean)};
        long n = 0;
        if (!ReadCellCount(inputs.table[i].size, &n) || n < 1)
            return FieldError{SizeCell(i), kSizeMessage};
        // The main window holds its sample size in an int.
        total += std::min<long>(n, kMaxTotal + 1L);
        if (total > kMaxTotal) return FieldError{SizeCell(i), kTotalMessage};
    }
    // Every size is now at least 1, so Compute never divides by a zero total. Huge means over a
    // tiny sigma can still overflow the spread to infinity.
    if (!std::isfinite(Compute(inputs).f)) return FieldError{MeanCell(0), kNoFiniteFMessage};
    return std::nullopt;
}

// Example: two groups of 5 with means 0 and 2 and sigma 1 give a grand mean of 1 and a spread of 5
// + 5 = 10. Then sqrt(10 / 10) / 1 = 1, so f = 1 and totalN = 10.
Result Compute(const Inputs& inputs) {
    double sigma = 0.0;
    ReadPanelNumber(inputs.text[kSigma], &sigma);
    std::vector<double> means(inputs.groups);
    std::vector<double> sizes(inputs.groups);
    Result result;
    double weighted = 0.0;
    for (int i = 0; i < inputs.groups; ++i) {
        long n = 0;
        ReadCellNumber(inputs.table[i].mean, &means[i]);
        ReadCellCount(inputs.table[i].size, &n);
        sizes[i] = static_cast<double>(n);
        result.totalN += n;
        weighted += sizes[i] * means[i];
    }
    const double total = static_cast<double>(result.totalN);
    const double grand = weighted / total;
    // The spread about the grand mean in a second pass: subtracting the
    // squared mean from the mean square would cancel for means far from 0.
    double spread = 0.0;
    for (int i = 0; i < inputs.groups; ++i)
        spread += sizes[i] * (means[i] - grand) * (means[i] - grand);
    result.f = std::sqrt(spread / total) / sigma;
    return result;
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    SaveNumberField(store, kSigmaKey, inputs.text[kSigma]);
    SetNamedLong(store, kGroupsKey, inputs.groups);
    // The equal size as typed, like sigma: an emptied field stays empty.
    SaveNumberField(store, kEqualNKey, inputs.text[kEqualN]);
    // Every row the table holds, hidden ones too: they come back with the
    // count after the drawer was closed.
    for (size_t i = 0; i < inputs.table.size(); ++i) {
        // The mean is stored as a number, and its entry's text is then replaced by the typed text,
        // so "1.50" comes back as typed. Sizes are stored only as parsed longs.
        const std::string key = MeanKey(static_cast<int>(i));
        double mean = 0.0;
        ReadCellNumber(inputs.table[i].mean, &mean);
        SetNamedDouble(store, key.c_str(), mean);
        if (auto* entry = dynamic_cast<PropertyDouble*>(store->Find(key)))
            entry->text = inputs.table[i].mean;
        long n = 0;
        ReadCellCount(inputs.table[i].size, &n);
        SetNamedLong(store, SizeKey(static_cast<int>(i)).c_str(), n);
    }
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    RestoreNumberField(store, kSigmaKey, &inputs->text[kSigma]);
    RestoreNumberField(store, kEqualNKey, &inputs->text[kEqualN]);
    // The current count is the fallback when the key is missing. It is clamped before the cast so
    // that the int conversion stays in range.
    long groups = inputs->groups;
    GetNamedLong(store, kGroupsKey, &groups);
    SetGroupCount(inputs, static_cast<int>(std::clamp<long>(groups, kMinGroups, kMaxGroups)));
    // All 50 possible keys are tried, and the table grows to reach any saved row, so rows saved
    // beyond the shown count return hidden. A row with only one key keeps its other cell.
    for (int i = 0; i < kMaxGroups; ++i) {
        std::string mean;
        const bool hasMean = RestoreNumberField(store, MeanKey(i).c_str(), &mean);
        long n = 0;
        const bool hasSize = GetNamedLong(store, SizeKey(i).c_str(), &n);
        if (!hasMean && !hasSize) continue;
        if (inputs->table.size() <= static_cast<size_t>(i)) inputs->table.resize(i + 1);
        if (hasMean) inputs->table[i].mean = mean;
        if (hasSize) inputs->table[i].size = std::to_string(n);
    }
}

void SetUpFromMainWindow(Inputs* inputs, std::optional<long> groups, std::optional<long> total) {
    // Without a count nothing is copied, not even the total.
    if (!groups) return;
    SetGroupCount(inputs, static_cast<int>(std::clamp<long>(*groups, kMinGroups, kMaxGroups)));
    if (!total) return;
    // Over the count the panel shows: the main window's may be 0 or below.
    const double n = std::ceil(static_cast<double>(*total) / inputs->groups);
    inputs->text[kEqualN] = std::to_string(static_cast<long>(n));
}

// The panel value fills the first %ld and the main window's value the second.
std::string GroupCountQuestion(long panel, long main) {
    return Format(
        "The number of groups given in the effect size\ndialog (%ld) is different from that "
        "given in\nthe main window (%ld)!\n\nDo you want to adjust the value in the main window?",
        panel, main);
}

std::string TotalQuestion(long panel, long main) {
    return Format(
        "The total sample size resulting from your inputs\nin the effect size dialog (%ld) is "
        "different\nfrom the one in the main window (%ld)!\n\nDo you want to adjust the value in "
        "the main window?",
        panel, main);
}

// The group count write comes first when both differ, and the effect size is set whatever the
// answers.
TransferPlan PlanTransfer(const Result& result, int groups, const TestContext& context) {
    TransferPlan plan;
    // Both differences are judged on the main window's values before either
    // question is asked.
    if (context.groups && *context.groups != groups) {
        plan.writes.push_back({ParameterNames[kNumberOfGroupsId], static_cast<double>(groups), -1.0,
                               GroupCountQuestion(groups, *context.groups)});
    }
    if (context.total && *context.total != result.totalN) {
        plan.writes.push_back({ParameterNames[kTotalSampleSizeId],
                               static_cast<double>(result.totalN), -1.0,
                               TotalQuestion(result.totalN, *context.total)});
    }
    plan.effectSize = result.f;
    return plan;
}

}  // namespace effectsize::anova_omnibus
