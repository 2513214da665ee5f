/*
 * Draws one X-Y plot picture into a rectangle and keeps what it laid out for the accessors to read
 * afterwards. Draw first clears that state, then lets LayoutNote wrap the note and reserve its
 * height at the picture's foot. It then builds or reuses the XYPlot, adds the line curves, the
 * marker curves and invisible margin points, and draws it with the flag false, lowering the y
 * steps while their labels crowd, before one last pass with the flag true. The value labels, the
 * legend and the note rows from LayoutNote go on top last, so DrawNote relies on LayoutNote having
 * run in the same Draw.
 */
#include "app/xyplot/xy_plot_graph.h"

#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/widgets/ui_helpers.h"
#include "app/xyplot/xy_plot_settings.h"
#include "platform/painting.h"
#include "ui/graphics/mathtext/label_fonts.h"
#include "ui/graphics/mathtext/math_label.h"
#include "ui/graphics/mathtext/symbol_table.h"
#include "ui/graphics/plot/xy_plot.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBackground = 0xFFFAFAFA;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kLegendBox = 0xFFE6E6E6;
constexpr float kLineWidth = 1.2f;
// The note on the points left out is written at the legend's size.
constexpr float kNoteSize = 8;
// The y axis' labels stand at least this many of their heights apart: a
// quarter of one clear between two.
constexpr double kLabelPitch = 1.25;
// The legend's rows, its heading's included, follow at this pitch (in the
// picture's width unit).
constexpr float kLegendRowPitch = 16;

// One row per curve plus the heading's row: three curves at u = 2 give 4 × 16 × 2 = 128 points.
float LegendHeight(int curves, float u) {
    return static_cast<float>(curves + 1) * kLegendRowPitch * u;
}

// Marker kind, filled with the curve's colour, size relative to the base.
struct MarkerSpec {
    int kind;
    bool filled;
    float size;
};
// Indexed by curve like kCurveColours; the first five draw outlined with a white fill, the last
// five filled, and the kind numbers are passed on to plot::CurveStyle as they stand.
constexpr MarkerSpec kMarkers[XYPlotGraph::kStyles] = {
    {4, false, 1.0f}, {2, false, 1.05f}, {3, false, 0.8f}, {12, false, 1.2f}, {13, false, 1.2f},
    {8, false, 1.1f}, {2, true, 1.05f},  {3, true, 0.8f},  {12, true, 1.2f},  {13, true, 1.2f},
};

// `curve` must lie in 0..kStyles-1, since it indexes kCurveColours directly.
QPen CurvePen(int curve) {
    return platform::MakePen(platform::FromArgb(XYPlotGraph::kCurveColours[curve]), kLineWidth);
}

// The layer's second curve above its first at some common x: the legend
// then lists the curves from the last, as they lie in the plot.
bool SecondCurveAbove(const std::vector<XYCurve>& curves) {
    // A single common index where both points are valid and the second is higher suffices, even if
    // it lies lower everywhere else; only indices both curves have are compared.
    if (curves.size() < 2) return false;
    const XYCurve& a = curves[0];
    const XYCurve& b = curves[1];
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i].valid && b[i].valid && b[i].y > a[i].y) return true;
    }
    return false;
}

}  // namespace

// The ten marker styles are built once here, and every drawing adds clones of them, so the curves
// never own these originals. An unfilled marker gets a white brush; the size is scaled by
// kMarkerSize, e.g. 0.8 × 0.005 = 0.004 for the third.
XYPlotGraph::XYPlotGraph(mathtext::LabelFontSets* fonts) : fonts_(fonts) {
    for (int i = 0; i < kStyles; ++i) {
        const QColor colour = platform::FromArgb(kCurveColours[i]);
        const MarkerSpec& m = kMarkers[i];
        markerStyles_[i] = std::make_unique<plot::CurveStyle>(
            0.0, 0.0, m.kind, platform::MakePen(colour, kLineWidth),
            QBrush(m.filled ? colour : platform::FromArgb(kWhite)), m.size * kMarkerSize, false);
    }
}

XYPlotGraph::~XYPlotGraph() = default;

void XYPlotGraph::Draw(QPainter* g, const QRectF& rect, const PlotSettings* settings,
                       const XYPlotOptions& options) {
    // Everything the accessors report is cleared first, so an invalid or empty drawing leaves no
    // legend, note, plot area or needed height from an earlier one.
    legendRect_ = QRectF();
    legendOrder_.clear();
    noteRows_.clear();
    noteLines_.clear();
    noteRect_ = QRectF();
    plotArea_ = QRectF();
    neededHeight_ = 0;
    if (!options.plotValid) {
        g->fillRect(rect, platform::FromArgb(kWhite));
        return;
    }
    g->fillRect(rect, platform::FromArgb(kBackground));
    // Without settings, curves or fonts only the background is painted and the cleared state
    // stays.
    if (!settings || settings->tableCurves.empty() || !fonts_) return;
    const PlotSettings& s = *settings;
    const float width = static_cast<float>(rect.width());
    // Lengths are scaled to a 420-point-wide picture: at 840 wide u = 2, so the legend's right
    // margin is 90 × 2 = 180.
    const float u = width / 420;
    // The note stands at the foot of the picture, below the plot with its
    // axis title, clear of the curves and of every label.
    const float height = static_cast<float>(rect.height()) - LayoutNote(g, rect, u, s);
    const float unit = 0.75f * width;
    // Capped at kStyles because the marker styles and colours only have ten entries.
    const int curves = std::min(static_cast<int>(s.tableCurves.size()), kStyles);

    // The plot is made on the first drawing with data and reused after that, with only its curves
    // cleared.
    if (!plot_) {
        plot_ = std::make_unique<plot::XYPlot>(QStringLiteral("quorixplot"), &fonts_->labelFonts,
                                               &fonts_->romanItalicFonts);
        plot_->xGrid = plot_->yGrid = true;
        plot_->SetTickLabelStyle(8, &fonts_->labelFonts, &fonts_->labelItalicFonts);
        plot_->yMinorTickLength = plot_->xMinorTickLength = 0.01f;
        plot_->yMajorTickLength = plot_->xMajorTickLength = 0.015f;
    } else {
        plot_->ClearCurves();
    }
    // Every curve added builds the y axis with this many steps asked for.
    plot_->yRequestedTicks = kYSteps;
    plot_->marginTop = 7 * u;
    plot_->marginBottom = 5 * u;
    plot_->marginLeft = 3 * u;
    // The wide margin with several curves is where DrawLegend puts the legend, between the plot
    // area's right and 5u from the picture's edge.
    plot_->marginRight = (curves > 1 ? 90 : 16) * u;

    // A role outside 0..3 gives an empty title rather than indexing past names.
    auto name = [&](int role) { return role >= 0 && role < 4 ? s.names[role] : std::string(); };
    mathtext::GlyphCache* a = &fonts_->labelFonts;
    mathtext::GlyphCache* b = &fonts_->romanItalicFonts;
    plot_->SetXAxisTitle(ToMathTextLabel(name(s.xRole)), 9, a, b);
    plot_->SetYAxisTitle(ToMathTextLabel(name(s.yRole)), 9, a, b);
    plot_->SetTitle(ToMathTextLabel(s.title), 10, a, b);
    plot_->SetSubtitle(s.subtitle, 100, 9, a, b, &ToMathTextLabel);

    const bool sampleSizeAxis =
        s.xRole == PlotSettings::kTotalSampleSize || s.yRole == PlotSettings::kTotalSampleSize;
    // Smooth curves (0.3) only for a continuous test, and against total sample size only where
    // SampleSizeCurveFlag is false; the table curves take the same tension.
    tension_ =
        s.test && s.test->IsContinuous() && (!sampleSizeAxis || !s.test->SampleSizeCurveFlag())
            ? 0.3f
            : 0.0f;

    // The lines come from drawCurves with no marker style, the markers from tableCurves with no
    // pen, so each kind can be shown alone.
    const int lines = std::min(static_cast<int>(s.drawCurves.size()), kStyles);
    for (int i = 0; i < lines; ++i) {
        plot_->AddCurve(std::make_unique<plot::DataCurve>(&s.drawCurves[i], CurvePen(i), tension_,
                                                          false, nullptr));
    }
    if (options.markers) {
        for (int i = 0; i < curves; ++i) {
            plot_->AddCurve(std::make_unique<plot::DataCurve>(
                &s.tableCurves[i], std::nullopt, tension_, false, markerStyles_[i]->Clone()));
        }
    }

    // Room at the ends of the axes where the data touch them.
    double dataXMin = 0, dataXMax = 1, dataYMin = 0, dataYMax = 1;
    // Union of the point ranges of the table curves; tableCurves is non-empty here, so the 0..1
    // defaults are always overwritten by the first curve.
    for (int i = 0; i < curves; ++i) {
        double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        plot::ComputePointRange(s.tableCurves[i], x0, x1, y0, y1);
        if (i == 0) {
            dataXMin = x0, dataXMax = x1, dataYMin = y0, dataYMax = y1;
        } else {
            dataXMin = std::min(dataXMin, x0), dataXMax = std::max(dataXMax, x1);
            dataYMin = std::min(dataYMin, y0), dataYMax = std::max(dataYMax, y1);
        }
    }
    const double plotWidth = width - plot_->marginRight;
    // Each margin is 3 % of the other side in points: at x 10..100, height 400 and plotWidth 660,
    // dx = 90 × 0.03 × 400 / 660 ≈ 1.64.
    const double dx = (s.xMax - s.xMin) * 0.03 * height / plotWidth;
    const double dy = (s.yMax - s.yMin) * 0.03 * plotWidth / height;
    rangeMarginPoints_.clear();
    // A point is added only where the data reach within the margin of that end; being past the
    // range, it widens the axis there. Data ending 3 short of a 98 end add none.
    if (std::fabs(s.xMin - dataXMin) < dx) rangeMarginPoints_.push_back({s.xMin - dx, s.yMin});
    if (std::fabs(s.xMax - dataXMax) < dx) rangeMarginPoints_.push_back({s.xMax + dx, s.yMax});
    if (std::fabs(s.yMax - dataYMax) < dy) rangeMarginPoints_.push_back({s.xMax, s.yMax + dy});
    if (std::fabs(s.yMin - dataYMin) < dy) rangeMarginPoints_.push_back({s.xMin, s.yMin - dy});
    if (!rangeMarginPoints_.empty()) {
        // No pen and no marker: these points only take part in the axis range.
        plot_->AddCurve(std::make_unique<plot::DataCurve>(&rangeMarginPoints_, std::nullopt, 0.0f,
                                                          false, nullptr));
    }

    const QRectF plotRect(rect.x(), rect.y(), width, height);
    plot::PlotRect pa;
    plot_->DrawInRect(g, plotRect, unit, 0, false, &pa);
    // A plot area too low for the y axis' labels to stand each clear of the
    // next gets fewer of them.
    while (plot_->yRequestedTicks > 1 && YLabelsCrowded(g, pa.height)) {
        --plot_->yRequestedTicks;
        plot_->RebuildYAxis();
        plot_->DrawInRect(g, plotRect, unit, 0, false, &pa);
    }
    // The only pass with the flag true, once the step count is settled.
    plot_->DrawInRect(g, plotRect, unit, 0, true, &pa);
    const QRectF area(pa.left, pa.bottom - pa.height, pa.width, pa.height);
    plotArea_ = area;
    // The titles, the axis and the note take the same height whatever the
    // plot area's; the legend stands beside the plot area, centred on it.
    const float legend = curves > 1 ? LegendHeight(curves, u) : 0;
    // Everything but the plot area keeps its height, so that remainder plus the larger of
    // kReadablePlotHeight and the legend gives the need: rect 500, area 350, legend 96 give 150 +
    // 100 = 250.
    neededHeight_ =
        static_cast<float>(rect.height() - area.height()) + std::max(kReadablePlotHeight, legend);

    // Value labels are drawn only together with the markers.
    if (options.markers && options.valueLabels)
        DrawValueLabels(g, plotRect, unit, area, s, options.digits);
    if (curves > 1) DrawLegend(g, rect, area, u, unit, s, options.markers);
    DrawNote(g, u);
}

bool XYPlotGraph::YLabelsCrowded(QPainter* g, float areaHeight) const {
    const plot::TickAxis* axis = plot_->YTicks();
    // Fewer than two labels can never crowd.
    if (!axis || axis->labels.size() < 2) return false;
    // The labels stand upright beside the axis: their extent along it is
    // their own height, a side of the box they were laid out in, taken in
    // the picture's points.
    const QTransform toPicture = g->worldTransform().inverted();
    double tallest = 0;
    for (const auto& label : axis->labels) {
        const QLineF side(toPicture.map(label->box[0]), toPicture.map(label->box[1]));
        tallest = std::max(tallest, side.length());
    }
    for (size_t i = 1; i < axis->labels.size(); ++i) {
        // Positions are multiplied by the area's height: eleven labels 0.1 apart on 100 points
        // stand 10 apart, and a tallest label of 9 needs 11.25, so they crowd. fabs also covers
        // descending positions.
        const double apart = (axis->labels[i]->position - axis->labels[i - 1]->position) *
                             static_cast<double>(areaHeight);
        if (std::fabs(apart) < kLabelPitch * tallest) return true;
    }
    return false;
}

float XYPlotGraph::LayoutNote(QPainter* g, const QRectF& rect, float u, const PlotSettings& s) {
    // With no note nothing is placed, and 0 leaves the plot its full height.
    if (s.leftOutNote.empty()) return 0;
    mathtext::MathLabel label(QStringLiteral("note"), kNoteSize, true, &fonts_->labelFonts,
                              &fonts_->romanItalicFonts, mathtext::SymbolMapPointer());
    label.SetMargin(0);
    // Draws with the flag false only to read the width; it leaves `label` holding that text.
    auto measure = [&](const std::string& text) {
        label.SetText(ToMathTextLabel(text), true);
        label.Draw(g, 0, 0, mathtext::kAlignTop, mathtext::kAlignLeft, 0, false);
        return label.Width();
    };
    // Under the y axis title, at the plot's left margin.
    const float left = static_cast<float>(rect.left()) + 3 * u;
    const float right = static_cast<float>(rect.right()) - 5 * u;
    // A curve's line starts after a short sample of the curve's colour.
    const float sample = 20 * u;
    float widest = 0;
    // A line too long for the picture breaks between words, the rest
    // under the first word of its start.
    auto place = [&](const std::string& text, float start, int curve) {
        noteRows_.push_back({ToMathTextLabel(text), start, 0, curve});
        noteLines_.push_back(ToDisplayLabel(text));
        widest = std::max(widest, start + measure(text) - left);
    };
    for (const PlotSettings::NoteLine& line : s.leftOutNote) {
        // Every row of a curve's line is indented past the colour sample, its continuation rows
        // included.
        const float start = line.curve >= 0 ? left + sample : left;
        std::string row;
        int curve = line.curve;
        size_t from = 0;
        // The `<=` lets the last word after the final space be read; `from` then passes the size
        // and ends the loop.
        while (from <= line.text.size()) {
            size_t end = line.text.find(' ', from);
            if (end == std::string::npos) end = line.text.size();
            const std::string word = line.text.substr(from, end - from);
            const std::string longer = row.empty() ? word : row + " " + word;
            // A word is never split: a single word wider than the space still forms its own row.
            if (!row.empty() && start + measure(longer) > right) {
                place(row, start, curve);
                // Only the first row of a line keeps the curve's colour sample.
                curve = -1;
                row = word;
            } else {
                row = longer;
            }
            from = end + 1;
        }
        if (!row.empty()) place(row, start, curve);
    }
    // One pitch for every line, from a text with a cap and a descender.
    measure("Ay");
    const float pitch = 1.15f * label.Height();
    const float height = pitch * static_cast<float>(noteRows_.size());
    // The rows stack upward from 5u above the picture's bottom edge.
    const float top = static_cast<float>(rect.bottom()) - 5 * u - height;
    for (size_t i = 0; i < noteRows_.size(); ++i)
        noteRows_[i].top = top + pitch * static_cast<float>(i);
    noteRect_ = QRectF(left, top, widest, height);
    // The 2u is the gap the plot keeps above the note.
    return height + 2 * u;
}

void XYPlotGraph::DrawNote(QPainter* g, float u) {
    if (noteRows_.empty()) return;
    mathtext::MathLabel label(QStringLiteral("note"), kNoteSize, true, &fonts_->labelFonts,
                              &fonts_->romanItalicFonts, mathtext::SymbolMapPointer());
    label.SetMargin(0);
    for (const NoteRow& row : noteRows_) {
        label.SetText(row.text, true);
        label.Draw(g, row.left, row.top, mathtext::kAlignTop, mathtext::kAlignLeft, 0, true);
        // A row without a valid curve gets its text and no sample line.
        if (row.curve < 0 || row.curve >= kStyles) continue;
        const float middle = row.top + label.Height() / 2;
        g->save();
        g->setPen(CurvePen(row.curve));
        // The sample runs from 17u to 5u left of the text, inside the 20u indent LayoutNote gave.
        g->drawLine(QPointF(row.left - 17 * u, middle), QPointF(row.left - 5 * u, middle));
        g->restore();
    }
}

void XYPlotGraph::DrawValueLabels(QPainter* g, const QRectF& plotRect, float unit,
                                  const QRectF& area, const PlotSettings& s, int digits) {
    mathtext::MathLabel label(QStringLiteral("value"), 7, true, &fonts_->labelFonts,
                              &fonts_->labelFonts, mathtext::SymbolMapPointer());
    label.SetMargin(3);
    const int curves = std::min(static_cast<int>(s.tableCurves.size()), kStyles);
    for (int k = 0; k < curves; ++k) {
        const XYCurve& curve = s.tableCurves[k];
        if (curve.empty()) continue;
        const std::vector<QPointF> points =
            plot_->DataToDevice(g, curve.data(), static_cast<int>(curve.size()), plotRect, unit, 0);
        // A falling curve gets its labels above the points, a rising one below.
        const int vertical =
            curve.back().y < curve.front().y ? mathtext::kAlignBottom : mathtext::kAlignTop;
        for (size_t i = 0; i < points.size() && i < curve.size(); ++i) {
            if (!curve[i].valid) continue;
            const float px = static_cast<float>(points[i].x());
            const float py = static_cast<float>(points[i].y());
            label.SetText(QString::fromStdWString(plot::FormatNumberAsMathText(curve[i].y, digits)),
                          true);
            // Draws with the flag false to measure the label at this value before choosing where
            // it stands.
            label.Draw(g, px, py, vertical, mathtext::kAlignLeft, 0, false);
            int h = mathtext::kAlignLeft;
            int v = vertical;
            // A label that would pass the plot area's right edge turns to stand left of its point.
            if (px + label.Width() > area.right()) h = mathtext::kAlignRight;
            // Bottom alignment puts the label above the point; where that leaves the area's top it
            // goes below, and the other way round at the bottom.
            if (v == mathtext::kAlignBottom && py - label.Height() < area.top())
                v = mathtext::kAlignTop;
            else if (v == mathtext::kAlignTop && py + label.Height() > area.bottom())
                v = mathtext::kAlignBottom;
            label.Draw(g, px, py, v, h, 0, true);
        }
    }
}

void XYPlotGraph::DrawLegend(QPainter* g, const QRectF& rect, const QRectF& area, float u,
                             float unit, const PlotSettings& s, bool markers) {
    const int n = std::min(static_cast<int>(s.tableCurves.size()), kStyles);
    const float rowHeight = 10 * u;
    const float rowPitch = kLegendRowPitch * u;
    const float left = static_cast<float>(area.right()) + 5 * u;
    const float width = static_cast<float>(rect.right()) - left - 5 * u;
    const float height = LegendHeight(n, u);
    // The legend is centred vertically on the plot area, not on the picture.
    const float top = static_cast<float>(area.center().y()) - height / 2;
    legendRect_ = QRectF(left, top, width, height);

    g->save();
    g->setBrush(Qt::NoBrush);
    g->setPen(platform::MakePen(platform::FromArgb(kBlack), 0.5));
    g->drawRect(legendRect_);
    g->restore();

    const int layer = s.layerRole;
    mathtext::MathLabel heading(QStringLiteral("legend heading"), 8, true, &fonts_->labelFonts,
                                &fonts_->romanItalicFonts, mathtext::SymbolMapPointer());
    heading.SetMargin(0);
    heading.SetText(ToMathTextLabel(layer >= 0 && layer < 4 ? s.names[layer] : std::string()),
                    true);
    heading.Draw(g, left + 3 * u, top + 3 * u, mathtext::kAlignTop, mathtext::kAlignLeft, 0, true);

    // legendOrder_ was cleared at the start of Draw, so it holds exactly this legend's rows.
    for (int i = 0; i < n; ++i) legendOrder_.push_back(i);
    if (SecondCurveAbove(s.tableCurves)) std::reverse(legendOrder_.begin(), legendOrder_.end());

    mathtext::MathLabel text(QStringLiteral("legend"), 8, true, &fonts_->labelFonts,
                             &fonts_->romanItalicFonts, mathtext::SymbolMapPointer());
    text.SetMargin(0);
    const float boxWidth = 0.35f * width;
    for (int row = 0; row < n; ++row) {
        const int k = legendOrder_[row];
        // The `+ 1` leaves the first row to the heading.
        const float rowTop = top + (row + 1) * rowPitch;
        const QRectF box(left, rowTop, boxWidth, rowHeight);
        const float middle = static_cast<float>(box.center().y());
        g->fillRect(box, platform::FromArgb(kLegendBox));
        g->save();
        g->setPen(CurvePen(k));
        g->drawLine(QPointF(box.left() + 3 * u, middle), QPointF(box.right() - 3 * u, middle));
        g->restore();
        if (markers) {
            // The marker is drawn on top of the line sample, at the box's centre.
            markerStyles_[k]->DrawMarker(g, static_cast<float>(box.center().x()), middle, unit);
        }
        text.SetText(ToMathTextLabel(s.curveLabels[k]), true);
        text.Draw(g, static_cast<float>(box.right()) + 4 * u, middle, mathtext::kAlignCentre,
                  mathtext::kAlignLeft, 0, true);
    }
}
