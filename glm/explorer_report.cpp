#include "glm/explorer_report.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <functional>
#include <utility>

#include "glm/covariance.h"
#include "glm/model/power_glmm.h"
#include "numerics/cancel.h"

namespace {

// The columns "K", "S" and "R" show these; the model's computation does
// not read them.
constexpr double kDisplayK = 1.0, kDisplayS = 1.0, kDisplayR = 1.0;

// A value on a tie of its shown digits in exact arithmetic (0.1875 at
// three decimals, as models of round numbers give) is computed a rounding
// above or below it, which way depending on the scale of B and Sigma.
// Within 1e-12 (relative) of a tie it is rounded half up (away from zero)
// at every scale; other values show as they are. The last digit shown is
// the `decimals`-th after the point (a negative count: before it); the
// scale is a power of ten, applied on the side where it is exact.
double TieRoundedHalfUp(double x, int decimals) {
    const double scale = std::pow(10.0, std::abs(decimals));
    const double y = decimals >= 0 ? std::fabs(x) * scale : std::fabs(x) / scale;
    if (!(y < 1e15)) return x;
    const double below = std::floor(y);
    if (!(std::fabs(y - below - 0.5) <= 1e-12 * std::max(1.0, y))) return x;
    return std::copysign(decimals >= 0 ? (below + 1.0) / scale : (below + 1.0) * scale, x);
}

// "%.Nlf": the tie lies half a unit of the N-th decimal away. Other formats
// show the value as it is.
double TieRoundedHalfUp(double x, const wchar_t* format) {
    if (format[0] == L'%' && format[1] == L'.' && L'0' <= format[2] && format[2] <= L'9' &&
        std::wcscmp(format + 3, L"lf") == 0)
        return TieRoundedHalfUp(x, static_cast<int>(format[2] - L'0'));
    return x;
}

// A value written with decimals ("%.3lf") shows them while it is below
// 1e6, ten significant digits at most, which the computation holds; above,
// fixed point would show up to 300 digits, of which some 15 are computed.
// Whole counts ("%.0lf") are exact and keep every digit.
constexpr double kLargestWithDecimals = 1e6;
bool IsLargeForDecimals(double x, const wchar_t* format) {
    return format[0] == L'%' && format[1] == L'.' && L'1' <= format[2] && format[2] <= L'9' &&
           std::wcscmp(format + 3, L"lf") == 0 && std::fabs(x) >= kLargestWithDecimals;
}

// Ten significant digits: fixed point below 1e10 (500000000.0, not
// 500000000.001: the third decimal of such a value is below the rounding
// of the computation), then d.ddddddddde+NN. A value within 1e-12 of a tie
// of its tenth digit is rounded half up, as at three decimals; every other
// value is rounded once, from its own digits (rounded first to twelve
// digits, 11507460714961.58 had met a tie that is not there and shown
// 1.150746072e+13).
std::wstring LargeNumber(double x) {
    char text[64];
    // The decimal exponent of the value itself: seventeen digits never
    // round up to the next power of ten.
    std::snprintf(text, sizeof text, "%.16e", x);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    const double y = TieRoundedHalfUp(x, 9 - exponent);
    std::snprintf(text, sizeof text, "%.9e", y);
    const int shown = std::atoi(std::strchr(text, 'e') + 1);
    if (shown < 10) std::snprintf(text, sizeof text, "%.*f", 9 - shown, y);
    return std::wstring(text, text + std::strlen(text));
}

std::wstring Num(double x, const wchar_t* format = L"%.3lf") {
    if (!std::isfinite(x)) return kNotComputed;
    std::wstring text = IsLargeForDecimals(x, format)
                            ? LargeNumber(x)
                            : FormatNumber(TieRoundedHalfUp(x, format), format);
    // A value that rounds to zero shows 0: "-0.000" (a noncentrality of
    // -1e-16 where the effect is none) would read as a negative number.
    if (text.size() > 1 && text[0] == L'-' &&
        text.find_first_not_of(L"0.", 1) == std::wstring::npos)
        text.erase(0, 1);
    return text;
}
// Counts (N and the degrees of freedom) are whole numbers mostly and read
// as such; a fractional one (an N typed so, an approximation's df) keeps
// its decimals. A count off a whole number by rounding only is that number:
// its decimals would show zeros.
std::wstring WholeOr(double x, const wchar_t* fractional) {
    const double whole = std::round(x);
    if (std::isfinite(x) && std::fabs(x) < 1e15 &&
        std::fabs(x - whole) <= 1e-9 * std::max(1.0, std::fabs(x)))
        return Num(whole, L"%.0lf");
    return Num(x, fractional);
}
std::wstring SampleSize(double n) {
    return WholeOr(n, L"%.1lf");
}
std::wstring Df(double df) {
    return WholeOr(df, L"%.3lf");
}
const std::vector<std::wstring>& Display() {
    // Constants, formatted once for every row of every report.
    static const std::vector<std::wstring> shown = {Num(kDisplayK, L"%lg"), Num(kDisplayS, L"%lg"),
                                                    Num(kDisplayR, L"%lg")};
    return shown;
}

void Append(std::vector<std::wstring>& row, const std::vector<std::wstring>& more) {
    row.insert(row.end(), more.begin(), more.end());
}

// The coefficients as "%lg" texts. Every pair writes both of its
// contrasts, and a contrast repeats few values (mostly 0 and ±1): the first
// few distinct values (bit for bit, so -0 stays "-0") are formatted once.
ReportTable ContrastTable(const PowerContrast& contrast) {
    constexpr std::size_t kKept = 16;
    const Matrix& values = contrast.matrix.values;
    std::vector<std::pair<std::uint64_t, std::wstring>> formatted;
    ReportTable table;
    for (int r = 0; r < values.rows(); ++r) {
        std::vector<std::wstring> row;
        for (int c = 0; c < values.cols(); ++c) {
            const double x = values(r, c);
            const auto bits = std::bit_cast<std::uint64_t>(x);
            const auto known =
                std::find_if(formatted.begin(), formatted.end(),
                             [bits](const auto& kept) { return kept.first == bits; });
            if (known != formatted.end()) {
                row.push_back(known->second);
                continue;
            }
            row.push_back(FormatNumber(x, L"%lg"));
            if (formatted.size() < kKept) formatted.push_back({bits, row.back()});
        }
        table.push_back(std::move(row));
    }
    return table;
}

Matrix Copy(const Matrix& m) {
    Matrix out;
    if (m.size() == 0)
        out.resize(m.rows(), m.cols());
    else
        CopyMatrix(m, out);
    return out;
}

Matrix Transposed(const Matrix& m) {
    Matrix out(m.cols(), m.rows());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) out(j, i) = m(i, j);
    return out;
}

// One row's run: post hoc the test on the computed model, a priori the
// sample-size search for the test's selector.
struct RowOutcome {
    bool computed = false;
    bool noSampleSize = false;
    std::wstring reason;  // why a post hoc test was not computed
};

// A critical value is the quantile of 1 - alpha (of 1 - alpha/2 in each
// tail of the two-tailed t test); where that is 1 in the doubles (below
// 1.1e-16) none can be computed, whatever the model.
std::optional<std::wstring> AlphaTooSmall(double alpha, unsigned int selector) {
    const double tail = selector == kGlmmContrastTTwoTailed ? alpha / 2.0 : alpha;
    if (!(1.0 - tail == 1.0)) return std::nullopt;
    return L"α = " + FormatNumber(alpha) +
           L" lies below 1.1e-16, where 1 − α is 1 in the doubles: no critical value can be "
           L"computed at such an α.";
}

// Why a post hoc test left its row without values, from what it computed
// before it stopped. The univariate tests check their df adjusted by ε.
std::wstring WhyNotComputed(const PowerGLMM& model, unsigned int selector) {
    const bool univariate = selector <= kGlmmBox;
    const double errorDf = model.N - model.r;
    if (!(errorDf > 0.0))
        return L"N = " + SampleSize(model.N) + L" is not above the rank of X (" +
               Num(model.r, L"%.0lf") + L"): there are no error degrees of freedom.";
    if ((selector == kGlmmHotelling2OS || selector == kGlmmHotelling2MP) &&
        !(errorDf - model.b - 1.0 > 0.0))
        return L"at N = " + SampleSize(model.N) + L" the error df (" + Df(errorDf) +
               L") is not above b + 1 = " + Df(model.b + 1.0) +
               L", which its approximation needs (its effect size would divide by " +
               Df(errorDf - model.b - 1.0) + L").";
    if (univariate && !(model.df1Crit >= 1.0 && model.df2Crit >= 1.0 && model.df1Power >= 1.0 &&
                        model.df2Power >= 1.0))
        return L"at N = " + SampleSize(model.N) +
               L" its degrees of freedom, adjusted by epsilon, fall below 1.";
    if (!(model.df1 > 0.0 && model.df2 > 0.0))
        return L"at N = " + SampleSize(model.N) +
               L" the test's approximation has no positive denominator df.";
    if (const auto why = AlphaTooSmall(model.alpha, selector)) return *why;
    const std::wstring tiny = L"the variances in Sigma are tiny against the contrasted means.";
    if (!std::isfinite(model.lambda)) return L"its noncentrality is not finite: " + tiny;
    std::wstring reason = L"its distribution cannot be computed at df1 = " + Df(model.df1) +
                          L", df2 = " + Df(model.df2) + L", λ = " + FormatNumber(model.lambda) +
                          L".";
    if (model.lambda > 1e6) reason += L" In other words, " + tiny;
    return reason;
}

// The rows a block's tables left without values, by reason, in the order
// the reasons first came.
struct Unexplained {
    // Why no row of the block can be computed, or empty.
    std::wstring everyRow;
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> rows;
    void Add(const std::wstring& reason, const std::wstring& row) {
        for (auto& [known, names] : rows)
            if (known == reason) {
                names.push_back(row);
                return;
            }
        rows.push_back({reason, {row}});
    }
};

RowOutcome RunRow(PowerGLMM& model, const ReportSettings& settings, unsigned int selector,
                  const Unexplained& unexplained, const std::function<bool()>& postHoc) {
    RowOutcome outcome;
    if (!unexplained.everyRow.empty()) {
        outcome.reason = unexplained.everyRow;
        return outcome;
    }
    if (settings.aPriori) {
        model.SetTestSelector(selector);
        model.target = settings.power;
        model.alpha = settings.alpha;
        const double n = model.SolveN();
        outcome.noSampleSize = !(n > 0.0);
        outcome.computed = !outcome.noSampleSize;
        if (outcome.noSampleSize) {
            std::wstring why(model.failure.begin(), model.failure.end());
            if (why.empty()) why = L"No N reaches the target power.";
            why[0] = static_cast<wchar_t>(std::towlower(why[0]));
            outcome.reason = L"no sample size found: " + why;
            // Where the search stopped at a power it could not compute, a
            // tiny α is why.
            const auto tiny = AlphaTooSmall(settings.alpha, selector);
            if (tiny && why.rfind(L"the power cannot be computed", 0) == 0)
                outcome.reason += L" The cause: " + *tiny;
        }
    } else {
        outcome.computed = postHoc();
        if (!outcome.computed) outcome.reason = WhyNotComputed(model, selector);
    }
    return outcome;
}

// The cells after the name (and the tails or the statistic) when a row has
// no values: the failed search under N, or "?" there too (the N the model
// holds is the typed one or another row's answer, and a number in the
// column reads as this row's sample size), then "?" for the rest.
void AppendUncomputed(std::vector<std::wstring>& row, const RowOutcome& outcome, int remaining,
                      Unexplained& why) {
    if (!outcome.reason.empty())
        why.Add(outcome.reason,
                row.size() > 1 && row[0] == L"t test" ? row[0] + L" (" + row[1] + L")" : row[0]);
    row.push_back(outcome.noSampleSize ? kNoSampleSize : kNotComputed);
    for (int i = 1; i < remaining; ++i) row.push_back(kNotComputed);
}

// A row whose power is not a number has no sample size either: its N
// shows "?" (a failed search keeps saying so).
void NoSampleSizeWithoutPower(ReportTable& table) {
    const auto column = [&](const wchar_t* header) {
        return std::find(table[0].begin(), table[0].end(), header) - table[0].begin();
    };
    const auto n = static_cast<std::size_t>(column(L"N"));
    const auto power = static_cast<std::size_t>(column(L"Power"));
    for (std::size_t r = 1; r < table.size(); ++r) {
        std::vector<std::wstring>& row = table[r];
        if (power < row.size() && n < row.size() && row[power] == kNotComputed &&
            row[n] != kNoSampleSize)
            row[n] = kNotComputed;
    }
}

// A computed row whose noncentrality lies beyond the range of numbers (a
// mean of 1e200 against a variance of 1) shows its power, 1, and "?" where
// a value is not a number; the note says why.
void ExplainInfinite(const std::vector<std::wstring>& header, const std::vector<std::wstring>& row,
                     const PowerGLMM& model, Unexplained& why) {
    if (!std::isinf(model.lambda)) return;
    std::wstring cells;
    for (std::size_t c = 1; c < row.size() && c < header.size(); ++c)
        if (row[c] == kNotComputed) cells += (cells.empty() ? L"" : L", ") + header[c];
    if (cells.empty()) return;
    const std::wstring name =
        row.size() > 1 && row[0] == L"t test" ? row[0] + L" (" + row[1] + L")" : row[0];
    why.Add(
        L"its noncentrality lies beyond the range of numbers (above 1.8e308): the contrasted "
        L"means are huge against the variances in Sigma, and the power is 1.",
        name + L" (" + cells + L")");
}

ReportTable TTable(PowerGLMM& model, const ReportSettings& settings, Unexplained& why) {
    ReportTable table = {{L"Test", L"tails", L"N", L"Power", L"α", L"K", L"S", L"R", L"crit t",
                          L"df", L"λ", L"η²", L"f²"}};
    for (bool oneTailed : {true, false}) {
        const RowOutcome outcome =
            RunRow(model, settings, oneTailed ? kGlmmContrastTOneTailed : kGlmmContrastTTwoTailed,
                   why, [&] { return model.ContrastT(oneTailed); });
        std::vector<std::wstring> row = {L"t test", oneTailed ? L"one" : L"two"};
        if (!outcome.computed) {
            AppendUncomputed(row, outcome, 11, why);
        } else {
            model.SetEffectFromLambda();
            row.push_back(SampleSize(model.N));
            Append(row, {Num(model.power), Num(model.alpha)});
            Append(row, Display());
            // The t test's df is the error df (df2); df1 is the 1 of its F form.
            Append(row, {Num(model.critical), Df(model.df2), Num(model.lambda), Num(model.eta2),
                         Num(model.effect)});
            ExplainInfinite(table[0], row, model, why);
        }
        table.push_back(std::move(row));
    }
    return table;
}

ReportTable FTable(PowerGLMM& model, const ReportSettings& settings, Unexplained& why) {
    ReportTable table = {{L"Test", L"N", L"Power", L"α", L"K", L"S", L"R", L"crit F", L"df1",
                          L"df2", L"λ", L"η²", L"f²"}};
    const RowOutcome outcome =
        RunRow(model, settings, kGlmmContrastF, why, [&] { return model.ContrastF(); });
    std::vector<std::wstring> row = {L"F test"};
    if (!outcome.computed) {
        AppendUncomputed(row, outcome, 12, why);
    } else {
        model.SetEffectFromLambda();
        row.push_back(SampleSize(model.N));
        Append(row, {Num(model.power), Num(model.alpha)});
        Append(row, Display());
        Append(row, {Num(model.critical), Df(model.df1), Df(model.df2), Num(model.lambda),
                     Num(model.eta2), Num(model.effect)});
        ExplainInfinite(table[0], row, model, why);
    }
    table.push_back(std::move(row));
    return table;
}

ReportTable UnivariateTable(PowerGLMM& model, const ReportSettings& settings, Unexplained& why) {
    ReportTable table = {{L"Test", L"N", L"Power", L"α", L"K", L"S", L"R", L"eps", L"E(eps)",
                          L"crit F", L"df1", L"df2", L"λ", L"η²", L"f²"}};
    const bool common = settings.aPriori || model.UnivariateCommon();
    const struct {
        const wchar_t* name;
        unsigned int selector;
    } rows[] = {{L"Unc", kGlmmUnivariate},
                {L"G-G", kGlmmGreenhouseGeisser},
                {L"H-F", kGlmmHuynhFeldt},
                {L"Box", kGlmmBox}};
    for (const auto& r : rows) {
        RowOutcome outcome = RunRow(model, settings, r.selector, why,
                                    [&] { return common && model.Univariate(r.selector); });
        if (!common && why.everyRow.empty())
            outcome.reason =
                L"epsilon cannot be computed from the eigenvalues of A'ΣA (their squares leave "
                L"the range of numbers): the variances in Sigma are too small or too large to "
                L"compute with.";
        std::vector<std::wstring> row = {r.name};
        if (!outcome.computed) {
            AppendUncomputed(row, outcome, 14, why);
        } else {
            model.SetEffectFromLambda();
            row.push_back(SampleSize(model.N));
            Append(row, {Num(model.power), Num(model.alpha)});
            Append(row, Display());
            Append(row,
                   {Num(model.epsShown), Num(model.epsExpShown), Num(model.critical), Df(model.df1),
                    Df(model.df2), Num(model.lambda), Num(model.eta2), Num(model.effect)});
            ExplainInfinite(table[0], row, model, why);
        }
        table.push_back(std::move(row));
    }
    return table;
}

// The multivariate tests divide by the error covariance of the contrasted
// responses, A'ΣA; where it is singular they have no meaning and their
// rows show "?" throughout.
ReportTable MultivariateTable(PowerGLMM& model, const ReportSettings& settings, bool meaningful,
                              Unexplained& why) {
    ReportTable table = {{L"Test", L"val", L"N", L"Power", L"α", L"K", L"S", L"R", L"crit F",
                          L"df1", L"df2", L"λ", L"η²", L"f²"}};
    // A statistic on eigenvalues whose digits rounding has lost would show
    // wrong numbers: its row shows "?" and says so.
    wchar_t conditions[96];
    std::swprintf(conditions, 96, L"%.2g and %.2g", model.conditionSigmaStar, model.conditionM);
    const std::wstring lost =
        L"its statistic needs eigenvalues of the hypothesis against A'ΣA whose digits are lost "
        L"in rounding beside the largest one (A'ΣA and C(X'WX)⁻C' have conditions " +
        std::wstring(conditions) + L" in their correlation forms).";
    const struct {
        const wchar_t* name;
        unsigned int selector;
        bool plain;  // the O'Brien-Shieh form, else Muller-Peterson
        bool (PowerGLMM::*test)(bool, bool);
        double PowerGLMM::*statistic;
    } rows[] = {
        {L"Wilks OS", kGlmmWilksOS, true, &PowerGLMM::Wilks, &PowerGLMM::U},
        {L"Wilks MP", kGlmmWilksMP, false, &PowerGLMM::Wilks, &PowerGLMM::UN},
        {L"Pillai OS1", kGlmmPillai1OS, true, &PowerGLMM::Pillai1, &PowerGLMM::V},
        {L"Pillai MP1", kGlmmPillai1MP, false, &PowerGLMM::Pillai1, &PowerGLMM::VN},
        {L"Hotelling OS1", kGlmmHotelling1OS, true, &PowerGLMM::HotellingLawley1, &PowerGLMM::T},
        {L"Hotelling MP1", kGlmmHotelling1MP, false, &PowerGLMM::HotellingLawley1, &PowerGLMM::TN},
        {L"Hotelling OS2", kGlmmHotelling2OS, true, &PowerGLMM::HotellingLawley2, &PowerGLMM::T},
        {L"Hotelling MP2", kGlmmHotelling2MP, false, &PowerGLMM::HotellingLawley2, &PowerGLMM::TN},
    };
    for (const auto& r : rows) {
        std::vector<std::wstring> row = {r.name};
        if (!meaningful) {
            row.resize(table[0].size(), kNotComputed);
            table.push_back(std::move(row));
            continue;
        }
        RowOutcome outcome;
        if (why.everyRow.empty() && model.DigitsLost(r.selector)) {
            outcome.reason = lost;
        } else {
            outcome = RunRow(model, settings, r.selector, why,
                             [&] { return (model.*r.test)(r.plain, true); });
        }
        if (!outcome.computed) {
            row.push_back(kNotComputed);
            AppendUncomputed(row, outcome, 12, why);
        } else {
            row.push_back(Num(model.*r.statistic));
            row.push_back(SampleSize(model.N));
            Append(row, {Num(model.power), Num(model.alpha)});
            Append(row, Display());
            Append(row, {Num(model.critical), Df(model.df1), Df(model.df2), Num(model.lambda)});
            // η² is a share and f² its odds: a value outside their ranges
            // is an approximation taken where it does not hold.
            if (0.0 <= model.eta2 && model.eta2 <= 1.0 && model.effect >= 0.0 &&
                (std::isfinite(model.effect) || std::isinf(model.lambda))) {
                Append(row, {Num(model.eta2), Num(model.effect)});
                ExplainInfinite(table[0], row, model, why);
            } else {
                Append(row, {kNotComputed, kNotComputed});
                why.Add(L"its effect size (η², f²) is not defined at N = " + SampleSize(model.N) +
                            L" (error df " + Df(model.N - model.r) + L").",
                        std::wstring(r.name) + L" (η², f²)");
            }
        }
        table.push_back(std::move(row));
    }
    return table;
}

std::wstring Count(int n) {
    return std::to_wstring(n);
}

// How far the number each cell's text writes may lie from its value (the
// model's judgement of C's parts off what the heavier cells estimate takes
// them into account); empty where the matrix carries no texts, whose
// values are then the numbers meant. A normalized line's values are
// computed from the texts: each carries the rounding of that step too.
Matrix TypedRoundingOf(const LabeledMatrix& m, const std::vector<int>* normalizeModes) {
    const Matrix& values = m.values;
    Matrix out;
    if (m.cells.rows() != values.rows() || m.cells.cols() != values.cols() || values.size() == 0)
        return out;
    out.resize(values.rows(), values.cols());
    for (int i = 0; i < values.rows(); ++i) {
        const bool normalized = normalizeModes && i < static_cast<int>(normalizeModes->size()) &&
                                (*normalizeModes)[i] != kNormalizeNone;
        for (int j = 0; j < values.cols(); ++j) {
            const double x = values(i, j);
            out(i, j) = normalized && x != 0.0
                            ? std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x)
                            : TypedRounding(m.cells(i, j), x);
        }
    }
    return out;
}

// Why a contrast does not fit the model, or nothing.
std::optional<std::wstring> ContrastMisfit(const PowerContrast& contrast, int expected,
                                           const wchar_t* what, const wchar_t* tab) {
    const int got = contrast.matrix.values.cols();
    if (got == expected && contrast.matrix.values.rows() > 0) return std::nullopt;
    return L"The contrast \"" + contrast.matrix.name + L"\" has " + Count(got) +
           L" coefficients, but the model has " + Count(expected) + L" " + what +
           L": open the tab \"" + tab + L"\" to bring it in step.";
}

// "\"a\"", "\"a\" and \"b\"", "\"a\", \"b\" and \"c\"".
std::wstring ListOfNames(const std::vector<std::wstring>& names) {
    std::wstring list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? L" and " : L", ";
        list += L"\"" + names[i] + L"\"";
    }
    return list;
}

// The name of the design's cell `i` (from 0).
std::wstring CellName(const std::vector<std::wstring>& cellNames, int i) {
    const auto k = static_cast<std::size_t>(i);
    return k < cellNames.size() && !cellNames[k].empty() ? cellNames[k] : L"cell " + Count(i + 1);
}

// What to enter on "Design X" when X is all zero, fitted to the model's
// shape: a mean per cell needs as many predictors as cells.
std::wstring DesignHint(int cells, int predictors) {
    const std::wstring start =
        L" Enter the design on the tab \"Design X\": a row per cell with its "
        L"values of the predictors";
    if (cells == predictors)
        return start +
               L"; with one predictor per cell, as here, 1 in the cell's own column and 0 "
               L"elsewhere.";
    return start + L" (codes of groups or covariates). Here " + Count(cells) + L" cells have " +
           Count(predictors) + L" predictors; for a mean per cell, set \"predictors:\" to " +
           Count(cells) +
           L", as many as the cells, and put 1 in the cell's own column and 0 "
           L"elsewhere.";
}

// The rows of a contrast that state no contrast of their own (0-based).
std::wstring RepeatsNote(const PowerContrast& contrast, const std::vector<int>& repeats) {
    std::wstring list;
    for (std::size_t i = 0; i < repeats.size(); ++i)
        list += (i == 0 ? L"" : i + 1 == repeats.size() ? L" and " : L", ") + Count(repeats[i] + 1);
    const bool one = repeats.size() == 1;
    return L"\"" + contrast.matrix.name + (one ? L"\": row " : L"\": rows ") + list +
           (one ? L" repeats the rows before it (within 1e-5 of their span) and is"
                : L" repeat the rows before them (within 1e-5 of their span) and are") +
           L" left out of the tests.";
}

// Why the contrast `c`, which the model judged not estimable, is not
// testable, in terms the user can act on. An X of zeros (the opening
// model's) estimates nothing; a predictor the contrast weighs whose column
// of X is 0 in every cell with subjects cannot be estimated whatever the
// rest; only where neither holds is the reason the row space itself. The
// cells of weight 0 are named only where a weight is 0.
std::wstring NotTestableReason(const PowerGLMM& model, const PowerContrast& c,
                               const std::vector<std::wstring>& cellNames) {
    const Matrix& X = model.X;
    const Matrix& C = c.matrix.values;
    const std::wstring name = L"Not testable: the contrast \"" + c.matrix.name + L"\"";
    const auto hasSubjects = [&](int i) {
        return i < model.W.rows() && i < model.W.cols() && model.W(i, i) > 0.0;
    };
    bool zeroWeight = false, allZero = true;
    for (int i = 0; i < X.rows(); ++i) {
        zeroWeight = zeroWeight || !hasSubjects(i);
        for (int j = 0; j < X.cols(); ++j) allZero = allZero && X(i, j) == 0.0;
    }
    if (allZero) {
        bool noMeans = true;
        for (int i = 0; i < model.B.rows(); ++i)
            for (int j = 0; j < model.B.cols(); ++j) noMeans = noMeans && model.B(i, j) == 0.0;
        return name +
               L" cannot be estimated: the design X is all zero, so no cell has a value of any "
               L"predictor." +
               DesignHint(X.rows(), X.cols()) +
               (noMeans ? L" The means B are all zero as well, so no contrast would have an "
                          L"effect: enter them on the tab \"Means B\"."
                        : L"");
    }
    // The predictors the contrast weighs that no cell with subjects has,
    // and the cells of weight 0 where their columns are not 0.
    std::vector<std::wstring> missing, emptyCells;
    for (int j = 0; j < X.cols() && j < C.cols(); ++j) {
        bool weighed = false, withSubjects = false;
        for (int k = 0; k < C.rows(); ++k) weighed = weighed || C(k, j) != 0.0;
        for (int i = 0; i < X.rows(); ++i)
            withSubjects = withSubjects || (X(i, j) != 0.0 && hasSubjects(i));
        if (!weighed || withSubjects) continue;
        missing.push_back(j < c.matrix.colLabels.cols() && !c.matrix.colLabels(0, j).empty()
                              ? c.matrix.colLabels(0, j)
                              : L"predictor " + Count(j + 1));
        for (int i = 0; i < X.rows(); ++i) {
            const std::wstring cell = CellName(cellNames, i);
            if (X(i, j) != 0.0 &&
                std::find(emptyCells.begin(), emptyCells.end(), cell) == emptyCells.end())
                emptyCells.push_back(cell);
        }
    }
    if (!missing.empty()) {
        const bool one = missing.size() == 1;
        const bool onlyWithoutSubjects = !emptyCells.empty();
        return name + L" weighs the " + (one ? L"predictor " : L"predictors ") +
               ListOfNames(missing) + L", " + (one ? L"whose column" : L"whose columns") +
               L" of X " + (one ? L"is" : L"are") + L" 0 in every cell" +
               (onlyWithoutSubjects ? L" that has subjects (a cell of weight 0 has none)" : L"") +
               L", so nothing estimates it. Enter " + (one ? L"that column" : L"those columns") +
               L" on the tab \"Design X\"" +
               (onlyWithoutSubjects
                    ? L", or give a weight above 0 to the " +
                          std::wstring(emptyCells.size() == 1 ? L"cell " : L"cells ") +
                          ListOfNames(emptyCells) + L", where " +
                          std::wstring(one ? L"it is" : L"they are") + L" not 0."
                    : L".");
    }
    if (zeroWeight)
        return name +
               L" cannot be estimated from this design. The rows of C must lie in the row space "
               L"of the rows of X whose cells carry weight (a cell of weight 0 has no subjects); "
               L"here they do not, so C·B·A is not determined by the means of the cells that "
               L"have subjects.";
    return name +
           L" cannot be estimated from this design. The rows of C must lie in the row space of "
           L"the rows of X; here they do not, so C·B·A is not determined by the means of the "
           L"cells.";
}

// Why a contrast states nothing to test before anything is computed: a
// "rel.freq" line that weighs a cell of weight 0 (the normalization would
// drop it and test another hypothesis, a level where a difference was
// typed), or a contrast whose coefficients are all 0.
std::optional<std::wstring> ContrastStatesNothing(const PowerContrast& contrast, const wchar_t* tab,
                                                  const std::vector<std::wstring>& cellNames) {
    const std::wstring name = L"Not testable: the contrast \"" + contrast.matrix.name + L"\"";
    if (!contrast.emptyCellsWeighed.empty()) {
        std::vector<std::wstring> cells;
        for (int i : contrast.emptyCellsWeighed) cells.push_back(CellName(cellNames, i));
        const bool one = cells.size() == 1;
        const std::wstring them = one ? L"it" : L"them";
        return name + L" weighs the " + (one ? L"cell " : L"cells ") + ListOfNames(cells) +
               L" by relative frequencies (\"rel.freq\"), but " +
               (one ? L"its weight is" : L"their weights are") +
               L" 0: a cell without subjects has no frequency, and the line would drop " + them +
               L" and test another hypothesis. Give " + them +
               L" a weight above 0 on the tab \"Design X\", or take " + them +
               L" out of the contrast.";
    }
    const Matrix& values = contrast.matrix.values;
    for (int i = 0; i < values.rows(); ++i)
        for (int j = 0; j < values.cols(); ++j)
            if (values(i, j) != 0.0) return std::nullopt;
    return name + L" on the tab \"" + tab +
           L"\" is zero (every coefficient is 0), so it states no hypothesis. Enter its "
           L"coefficients, or clear its \"use\" box.";
}

ReportBlock PairBlock(PowerGLMM& model, const PowerContrast& c, const PowerContrast& a,
                      const ReportSettings& settings, const std::vector<std::wstring>& cellNames) {
    ReportBlock block;
    block.caption = L"Test of: " + c.matrix.name + L" x " + a.matrix.name + L"\n";
    block.cTable = ContrastTable(c);
    block.aTable = ContrastTable(a);
    if (auto misfit = ContrastMisfit(c, model.predictors, L"predictors", L"Pred. Contrast C")) {
        block.failure = *misfit;
        return block;
    }
    if (auto misfit = ContrastMisfit(a, model.responses, L"responses", L"Var Contrast A")) {
        block.failure = *misfit;
        return block;
    }
    if (auto nothing = ContrastStatesNothing(c, L"Pred. Contrast C", cellNames)) {
        block.failure = *nothing;
        return block;
    }
    if (auto nothing = ContrastStatesNothing(a, L"Var Contrast A", cellNames)) {
        block.failure = *nothing;
        return block;
    }
    model.C.reference(Copy(c.matrix.values));
    model.CRounding.reference(TypedRoundingOf(c.matrix, &c.normalizeModes));
    model.A.reference(Transposed(a.matrix.values));
    model.alpha = settings.alpha;
    // The ranks decide the tables; a priori the search computes again at
    // every N it tries.
    model.N = settings.aPriori ? 100.0 : settings.totalN;
    try {
        if (!model.Compute()) {
            block.failure = L"The model cannot be computed: " +
                            std::wstring(model.failure.begin(), model.failure.end());
            return block;
        }
        // A contrast the observed cells cannot estimate has no test: its
        // value would change with how B is written for the same cell means,
        // or rest on the mean of a cell without subjects.
        if (!model.estimable) {
            block.failure = NotTestableReason(model, c, cellNames);
            return block;
        }
        // A singular Σ matters only where the response contrast reaches its
        // null space: then combinations of the contrasted responses have no
        // error variance, and a test that divides by it has no power to show.
        const int rankStar = model.sigmaStarRank;
        const std::wstring aName = L"\"" + a.matrix.name + L"\"";
        if (rankStar == 0) {
            block.failure = L"Sigma is singular: the responses of the contrast " + aName +
                            L" have no variance together (A'ΣA = 0), so no test of it can "
                            L"be computed.";
            return block;
        }
        for (const auto& [contrast, repeats] :
             {std::pair{&c, &model.repeatedC}, std::pair{&a, &model.repeatedA}})
            if (!repeats->empty()) block.notes.push_back(RepeatsNote(*contrast, *repeats));
        Unexplained why;
        if (model.cRowTurnsOnTypedDigits >= 0)
            why.everyRow = L"row " + Count(model.cRowTurnsOnTypedDigits + 1) + L" of \"" +
                           c.matrix.name +
                           L"\" has a part off what the heavier cells estimate that lies within "
                           L"the rounding of the numbers typed (in C or in the design X): the "
                           L"answer turns on digits below those typed.";
        else if (model.cRowBeyondJudgement >= 0)
            why.everyRow = L"row " + Count(model.cRowBeyondJudgement + 1) + L" of \"" +
                           c.matrix.name +
                           L"\" has a part off what the heavier cells estimate below 2^-100 of "
                           L"the row, which the arithmetic cannot tell from 0, and the answer "
                           L"turns on it.";
        if (model.cRowTakenAsZero >= 0)
            why.everyRow = L"a combination of the rows of \"" + c.matrix.name + L"\" (row " +
                           Count(model.cRowTakenAsZero + 1) +
                           L" with others) has a part off what the heavier cells estimate that "
                           L"lies within the rounding of the design's coordinates, which takes "
                           L"it as 0, where exact arithmetic finds it is not 0: computed so, "
                           L"the test would not be the one typed.";
        if (model.s == 1.0 && model.b == 1.0 && model.a * model.b == 1.0) {
            block.results.push_back(TTable(model, settings, why));
        } else if (model.s == 1.0 && model.b == 1.0) {
            block.results.push_back(FTable(model, settings, why));
        } else {
            const bool fullRank = rankStar >= model.b;
            block.results.push_back(UnivariateTable(model, settings, why));
            if (!model.orthonormalA)
                block.notes.push_back(
                    L"The rows of " + aName +
                    L" are not orthonormal: the univariate rows (Unc, G-G, H-F, Box) are "
                    L"computed on orthonormal rows spanning the same space, the only rows on "
                    L"which they are defined; the multivariate rows take the rows as written.");
            block.results.push_back(MultivariateTable(model, settings, fullRank, why));
            if (!fullRank)
                block.notes.push_back(
                    L"Sigma is singular along the contrast " + aName + L": A'ΣA has rank " +
                    Count(rankStar) + L", the contrast " + Count(static_cast<int>(model.b)) +
                    L". The multivariate tests divide by it and have no meaning here; "
                    L"their rows show \"?\".");
        }
        for (ReportTable& table : block.results) NoSampleSizeWithoutPower(table);
        for (const auto& [reason, names] : why.rows) {
            std::wstring list;
            for (const std::wstring& name : names) list += (list.empty() ? L"" : L", ") + name;
            block.notes.push_back(L"Not computed (\"?\"): " + list + L": " + reason);
        }
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& e) {
        const std::string what = e.what();
        block.results.clear();
        block.failure = L"The model cannot be computed: " + std::wstring(what.begin(), what.end());
    }
    return block;
}

}  // namespace

std::wstring ReportNumber(double x) {
    return Num(x);
}

std::optional<std::wstring> ReadReportSettings(const ReportSettingsTexts& texts,
                                               ReportSettings* settings) {
    ReportSettings read;
    read.aPriori = texts.aPriori;
    read.alpha = ReadLeadingNumber(texts.alpha);
    read.power = ReadLeadingNumber(texts.power);
    read.totalN = ReadLeadingNumber(texts.totalN);
    if (!(0.0 < read.alpha && read.alpha < 1.0))
        return L"Alpha must lie between 0 and 1 (it reads \"" + texts.alpha + L"\").";
    if (read.aPriori && !(0.0 < read.power && read.power < 1.0))
        return L"Power must lie between 0 and 1 (it reads \"" + texts.power + L"\").";
    if (!read.aPriori && !(0.0 < read.totalN))
        return L"The total sample size must be a positive number (it reads \"" + texts.totalN +
               L"\").";
    // The largest N a search tries; beyond it the tests' distributions
    // are not computed.
    if (!read.aPriori && !(read.totalN <= 1e9))
        return L"The total sample size must be at most 1e9 (it reads \"" + texts.totalN + L"\").";
    *settings = read;
    return std::nullopt;
}

std::optional<std::wstring> SetModelMatrices(PowerGLMM& model, const LabeledMatrix& X,
                                             const LabeledMatrix& W, const LabeledMatrix& B,
                                             const LabeledMatrix& Sigma) {
    const int cells = X.values.rows(), predictors = X.values.cols();
    const int responses = B.values.cols();
    if (cells == 0 || predictors == 0) return L"The design X has no cells or no predictors.";
    if (W.values.rows() != cells || W.values.cols() == 0)
        return L"The design X has " + Count(cells) + L" cells but " + Count(W.values.rows()) +
               L" sample-size weights.";
    if (B.values.rows() != predictors || responses == 0)
        return L"The means B have " + Count(B.values.rows()) + L" rows, but the design X has " +
               Count(predictors) + L" predictors: open the tab \"Means B\" to bring it in step.";
    if (Sigma.values.rows() != responses || Sigma.values.cols() != responses)
        return L"The covariance matrix Sigma has " + Count(Sigma.values.rows()) +
               L" rows, but the means B have " + Count(responses) +
               L" responses: open the tab \"Cov Sigma\" to bring it in step.";
    std::vector<std::wstring> labels;
    for (int i = 0; i < Sigma.rowLabels.rows() && Sigma.rowLabels.cols() > 0; ++i)
        labels.push_back(Sigma.rowLabels(i, 0));
    if (const auto problem = CheckCovarianceMatrix(Sigma.values, labels)) return problem->message;
    model.SetDimensions(cells, predictors, responses);
    model.X.reference(Copy(X.values));
    model.XRounding.reference(TypedRoundingOf(X, nullptr));
    model.B.reference(Copy(B.values));
    model.Sigma.reference(Copy(Sigma.values));
    model.Theta.resize(0, 0);
    std::vector<double> weights;
    for (int i = 0; i < cells; ++i) weights.push_back(W.values(i, 0));
    model.SetCellWeights(weights);
    return std::nullopt;
}

void BuildReportInto(PowerGLMM& model, const PowerContrastList& cList,
                     const PowerContrastList& aList, const ReportSettings& settings,
                     const std::vector<std::wstring>& cellNames, std::vector<ReportBlock>& blocks) {
    for (const auto& c : cList) {
        for (const auto& a : aList) {
            // A Post hoc pair runs no search that would look for a stop:
            // without this, a stop asked for would wait for every pair.
            CancelCheck::Poll();
            blocks.push_back(PairBlock(model, *c, *a, settings, cellNames));
        }
    }
}

std::vector<ReportBlock> BuildReport(PowerGLMM& model, const PowerContrastList& cList,
                                     const PowerContrastList& aList, const ReportSettings& settings,
                                     const std::vector<std::wstring>& cellNames) {
    std::vector<ReportBlock> blocks;
    BuildReportInto(model, cList, aList, settings, cellNames, blocks);
    return blocks;
}
