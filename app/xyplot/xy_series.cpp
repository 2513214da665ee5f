// The series of the X-Y plot: every curve evaluated on the working copy of
// the test at the user's x steps (the table) and on a finer grid (the lines).
// Runs on a worker thread; it touches nothing but the settings and its copy.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/alpha_range.h"
#include "analysis/largest_power.h"
#include "app/xyplot/xy_plot_settings.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "numerics/rounding.h"
#include "ui/graphics/plot/plot_geometry.h"

namespace {

std::string Number6(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

void AppendPart(std::string* text, const std::string& part) {
    if (!text->empty()) *text += ", ";
    *text += part;
}

// Whether a search of `type` ended without an answer because its target
// cannot be met there: the main window refuses the same inputs on the row
// of the power. An A priori search whose smallest N already passes answers
// with that N, so the lower bound is no refusal there.
bool TargetUnmet(AnalysisType type, int code) {
    switch (type) {
        case kAPriori:
            return code == QuorixError::kAboveUpperBound || code == QuorixError::kNoConvergence;
        case kSensitivity:
        case kCriterion:
            return code == QuorixError::kAboveUpperBound || code == QuorixError::kBelowLowerBound ||
                   code == QuorixError::kNoConvergence;
        default:
            return false;
    }
}

// The x values of `curve`'s points without an answer that miss at `end`
// (as PlotSettings::Miss), each run of neighbours as its ends: "10 to 25,
// 35". Past four runs the middle ones give way to "...", so that the note
// keeps to a line or two.
std::string LeftOutRuns(const XYCurve& curve, const std::vector<PlotSettings::Miss>& misses,
                        int end) {
    std::vector<std::pair<double, double>> runs;
    bool inRun = false;
    for (size_t i = 0; i < curve.size(); ++i) {
        const PlotPoint& point = curve[i];
        const int pointEnd = i < misses.size() ? misses[i].end : 0;
        if (point.valid || pointEnd != end) {
            inRun = false;
        } else if (inRun) {
            runs.back().second = point.x;
        } else {
            runs.push_back({point.x, point.x});
            inRun = true;
        }
    }
    constexpr size_t kMostRuns = 4;
    std::string text;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs.size() > kMostRuns && i == kMostRuns - 1) {
            AppendPart(&text, "...");
            i = runs.size() - 1;
        }
        const auto [first, last] = runs[i];
        AppendPart(&text, first == last ? Number6(first) : Number6(first) + " to " + Number6(last));
    }
    return text;
}

}  // namespace

double PlotSettings::EvaluateAt(double x) {
    if (xWorking) *xWorking = x;
    pointFailed = false;
    pointMiss = Miss();
    try {
        return Solve();
    } catch (const AlphaFloorPassed& e) {
        pointFailed = true;
        pointMiss = {+1, e.GetValue()};
        return 0;
    } catch (const AlphaTopBelowTarget& e) {
        pointFailed = true;
        pointMiss = {-1, e.GetValue()};
        return 0;
    } catch (const QuorixError& e) {
        // A point without an answer is left out, and the rest drawn. A test
        // may refuse more than its search's own failures (a model that has
        // no distribution where the search walks), so every failure leaves
        // its point out; those that are no unmet target are counted, so
        // that a plot without any point is not said to lack answers where
        // the computation failed.
        pointFailed = true;
        if (!TargetUnmet(analysisType, e.GetCode())) ++failedPoints;
        return 0;
    }
}

double PlotSettings::Solve() {
    PowerAnalysis& t = *test;
    const double n = working[kTotalSampleSize];
    if (t.exactFlag) {
        t.groupSize1 = RoundTo(n / (t.allocationRatio + 1.0), 0);
        t.groupSize2 = n - t.groupSize1;
    } else {
        t.groupSize1 = t.groupSize2 = n * 0.5;
    }
    const double alphaValue = working[kAlpha];
    const double powerValue = working[kPower];
    double effect = t.EffectForSolving(working[kEffect]);
    switch (analysisType) {
        case kAPriori:
            if (xRole == kEffect && t.IsTargetPowerUnreachable(&effect, alphaValue, powerValue)) {
                pointFailed = true;
                return 0;
            }
            return t.SolveSampleSize(effect, alphaValue, powerValue, false);
        case kSensitivity: {
            double v = t.EffectForPlotting(
                t.SolveEffectSize2(alphaValue, powerValue, t.groupSize1, t.groupSize2));
            t.AdjustSensitivityEffect(&v);
            return v;
        }
        case kPostHoc:
            return t.ComputePower2(effect, alphaValue, t.groupSize1, t.groupSize2);
        case kCriterion:
            // The main window's Criterion: an alpha a user can type back.
            return t.CriterionAlpha2(effect, powerValue, t.groupSize1, t.groupSize2);
        default:
            return 0;
    }
}

double PlotSettings::LayerValueOf(int k) const {
    return curveCount < 2 ? layerSingleValue : layerFrom + k * layerStep;
}

void PlotSettings::WidenRange(const XYCurve& curve, bool first) {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    plot::ComputePointRange(curve, x0, x1, y0, y1);
    if (first) {
        xMin = x0;
        xMax = x1;
        yMin = y0;
        yMax = y1;
        return;
    }
    xMin = std::min(xMin, x0);
    xMax = std::max(xMax, x1);
    yMin = std::min(yMin, y0);
    yMax = std::max(yMax, y1);
}

bool PlotSettings::BuildSeries() {
    if (!test) return false;
    const int count = std::clamp(curveCount, 1, kMaxCurves);
    layerLast = layerFrom + (count - 1) * layerStep;
    // A role without a parameter (the constant of a generic test) writes
    // into a slot that nothing reads.
    auto pointer = [&](int role) { return role >= 0 && role < 4 ? &working[role] : &spare_; };
    xWorking = pointer(xRole);
    layerWorking = pointer(layerRole);
    constantWorking = pointer(constantRole);
    *constantWorking = constantValue;
    tableCurves.clear();
    drawMisses.clear();
    std::vector<std::vector<Miss>> tableMisses;
    leftOutNote.clear();
    failedPoints = 0;

    const double tol = EndTolerance();
    const int tablePoints = TablePointCount();
    auto tableX = [&](int i) { return xFrom + i * xStep; };
    double fineStep = (xTo - xFrom) / 100;
    if (!test->IsContinuous() && xRole == kTotalSampleSize)
        fineStep = std::ceil((xTo - xFrom) / 200);
    const bool copyTable = fineStep > xStep || interpolateOnly;
    int finePoints = 0;
    if (!copyTable) {
        while (xFrom + finePoints * fineStep <= xTo + tol) ++finePoints;
    }

    const double total = count * (tablePoints + 1.0) + count * (copyTable ? 1.0 : finePoints);
    double done = 0;
    auto cancelled = [&] {
        done += 1;
        return progress && progress(done / total);
    };

    try {
        for (int k = 0; k < count; ++k) {
            const double layer = LayerValueOf(k);
            *layerWorking = layer;
            curveLabels[k] = " = " + Number6(layer);
            XYCurve curve;
            std::vector<Miss> misses;
            curve.reserve(tablePoints);
            for (int i = 0; i < tablePoints; ++i) {
                const double x = tableX(i);
                const double y = EvaluateAt(x);
                curve.push_back({x, pointFailed ? 0.0 : y, 0.0, 0.0, !pointFailed});
                misses.push_back(pointMiss);
                if (cancelled()) return false;
            }
            WidenRange(curve, k == 0);
            tableCurves.push_back(std::move(curve));
            tableMisses.push_back(std::move(misses));
        }

        drawCurves.clear();
        for (int k = 0; k < count; ++k) {
            *layerWorking = LayerValueOf(k);
            const XYCurve& table = tableCurves[k];
            XYCurve curve;
            std::vector<Miss> misses;
            if (copyTable) {
                curve = table;
                misses = tableMisses[k];
                if (table.empty() || table.back().x < xTo) {
                    const double y = EvaluateAt(xTo);
                    curve.push_back({xTo, pointFailed ? 0.0 : y, 0.0, 0.0, !pointFailed});
                    misses.push_back(pointMiss);
                }
            } else {
                size_t j = 0;
                for (int i = 0; i < finePoints; ++i) {
                    const double x = xFrom + i * fineStep;
                    if (j < table.size() && table[j].x <= x) {
                        if (x - table[j].x > 1e-10) {
                            curve.push_back(table[j]);
                            misses.push_back(tableMisses[k][j]);
                        }
                        ++j;
                    }
                    const double y = EvaluateAt(x);
                    curve.push_back({x, pointFailed ? 0.0 : y, 0.0, 0.0, !pointFailed});
                    misses.push_back(pointMiss);
                    if (cancelled()) return false;
                }
            }
            WidenRange(curve, false);
            drawCurves.push_back(std::move(curve));
            drawMisses.push_back(std::move(misses));
        }
    } catch (const CancelledError&) {
        return false;
    }

    WriteTitles();
    WriteLeftOutNote();
    if (progress) progress(1.0);
    return true;
}

bool PlotSettings::AnyPointAnswered() const {
    for (const XYCurve& curve : tableCurves)
        for (const PlotPoint& point : curve)
            if (point.valid) return true;
    return false;
}

std::string PlotSettings::SoughtName() const {
    switch (yRole) {
        case kAlpha:
            return "$\\alpha$";
        case kTotalSampleSize:
            return "sample size";
        default:
            return test && test->IsGenericTest() ? "noncentrality parameter" : "effect size";
    }
}

std::string PlotSettings::NoPointAnsweredText() const {
    // Where every point of a Criterion misses the same way, the sentence
    // of that way.
    int end = 0;
    for (size_t k = 0; k < drawMisses.size(); ++k) {
        for (size_t i = 0; i < drawMisses[k].size(); ++i) {
            const int e = drawMisses[k][i].end;
            if (e == 0 || (end != 0 && e != end)) return NoPointAnsweredPlainText();
            end = e;
        }
    }
    if (end == 0) return NoPointAnsweredPlainText();
    return LeftOutWhy(end) + " every point of the plot:\nthere is nothing to draw.";
}

std::string PlotSettings::NoPointAnsweredPlainText() const {
    return "No " + SoughtName() +
           " gives the power asked for at any point of the plot:\nthere is nothing to draw.";
}

std::string PlotSettings::LeftOutWhy(int end) const {
    if (end == 0) {
        // Where only targets went unmet the note says which value was
        // sought; a failed computation among them leaves the plainer words.
        return failedPoints == 0 ? "No " + SoughtName() + " gives the power asked for at"
                                 : std::string("No value could be computed at");
    }
    // The power at that end of alpha, as the analysis' refusal names it:
    // the least of the points' where each passes the target, the largest
    // where each misses it.
    double power = end > 0 ? 1.0 : 0.0;
    for (const std::vector<Miss>& misses : drawMisses) {
        for (const Miss& miss : misses) {
            if (miss.end != end || std::isnan(miss.power)) continue;
            power = end > 0 ? std::min(power, miss.power) : std::max(power, miss.power);
        }
    }
    if (end > 0) {
        std::ostringstream text;
        text << (power >= 0.9999995 ? std::string("The power is 1")
                                    : "The power is at least " + PowerAtLeastText(power))
             << " at every $\\alpha$ down to " << kSmallestAlphaInput << " at";
        return text.str();
    }
    return "The power is at most " + PowerAtMostText(power) +
           " at every $\\alpha$ up to 0.9999999 at";
}

void PlotSettings::WriteLeftOutNote() {
    leftOutNote.clear();
    const std::string xName = xRole >= 0 && xRole < 4 ? names[xRole] : std::string("x");
    const std::string layer = layerRole >= 0 && layerRole < 4 ? names[layerRole] : std::string();
    // A block for each way points miss: a Criterion's points that every
    // alpha passes, those no alpha reaches, then any other.
    for (const int end : {+1, -1, 0}) {
        std::vector<std::pair<int, std::string>> runs;
        for (size_t k = 0; k < drawCurves.size(); ++k) {
            const std::vector<Miss> none;
            std::string text =
                LeftOutRuns(drawCurves[k], k < drawMisses.size() ? drawMisses[k] : none, end);
            if (!text.empty()) runs.push_back({static_cast<int>(k), std::move(text)});
        }
        if (runs.empty()) continue;
        const std::string where = LeftOutWhy(end) + " " + xName;
        if (drawCurves.size() == 1) {
            leftOutNote.push_back({where + " = " + runs[0].second + ".", -1});
            continue;
        }
        // Several curves: a line for each curve with points left out,
        // marked by its colour and named by its layer value as in the
        // legend.
        leftOutNote.push_back({where + ":", -1});
        for (const auto& [k, text] : runs)
            leftOutNote.push_back({layer + curveLabels[k] + ": " + text, k});
    }
}

void PlotSettings::WriteTitles() {
    const bool generic = test->IsGenericTest();
    title = generic ? std::string() : test->GetFamilyName() + " - ";
    title += test->GetTestName();

    subtitle.clear();
    PropertyList inputs;
    test->BuildInputList(analysisType, &inputs);
    for (const Property* input : inputs) {
        const std::string& label = input->name;
        if (std::find(names.begin(), names.end(), label) != names.end()) continue;
        if (label == "Sample size group 1" || label == "Sample size group 2" ||
            label == "$\\beta$/$\\alpha$ ratio")
            continue;
        const std::string shown =
            input->GetType() == Property::kSelection
                ? static_cast<const PropertySelection*>(input)->GetSelectedText()
                : input->text;
        AppendPart(&subtitle, label + " = " + shown);
    }
    if (!generic) {
        if (constantRole >= 0 && constantRole < 4)
            AppendPart(&subtitle, names[constantRole] + " = " + Number6(constantValue));
        if (yRole != kTotalSampleSize && test->exactFlag)
            AppendPart(&subtitle, "Allocation ratio N2/N1 = " + Number6(test->allocationRatio));
    }
    if (curveCount == 1 && layerRole >= 0 && layerRole < 4)
        AppendPart(&subtitle, names[layerRole] + " = " + Number6(layerSingleValue));
}
