#pragma once

// The drawing of the X-Y plot: the computed curves of the settings as
// coloured lines, optional point markers and value labels, titles, a
// legend of the layer values when there are several curves, and a note
// below the axis on the points without an answer that the lines leave out.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/plot_data.h"

class PlotSettings;
class QPainter;

namespace mathtext {
class LabelFontSets;
}
namespace plot {
class CurveStyle;
class XYPlot;
}  // namespace plot

// What the window decides about the drawing.
struct XYPlotOptions {
    bool plotValid = false;  // a computation has completed
    bool markers = false;
    bool valueLabels = false;  // shown only together with the markers
    int digits = 3;
};

class XYPlotGraph {
  public:
    static constexpr int kStyles = 10;
    static constexpr std::array<std::uint32_t, kStyles> kCurveColours = {
        0xFFFF0000, 0xFF0000FF, 0xFF00E600, 0xFFE6E600, 0xFFF000F0,
        0xFF00DCDC, 0xFFA00000, 0xFF0000A0, 0xFF008C00, 0xFF00A0A0,
    };
    static constexpr float kMarkerSize = 0.005f;
    // The least height of the plot area, in points, that the picture keeps
    // where its window lets it grow: room for the y axis' labels at half a
    // dozen steps or so, each clear of the next (a lower plot area gets
    // fewer).
    static constexpr float kReadablePlotHeight = 100;
    // The height in points of a picture whose plot area has that height
    // below a title and a subtitle of two lines, above its axis and a note
    // of one line: the least a window gives the graph before its other
    // parts scroll instead.
    static constexpr float kReadableGraphHeight = 185;
    // The steps the y axis is divided into where its labels have the room.
    static constexpr int kYSteps = 10;

    explicit XYPlotGraph(mathtext::LabelFontSets* fonts);
    ~XYPlotGraph();
    XYPlotGraph(const XYPlotGraph&) = delete;
    XYPlotGraph& operator=(const XYPlotGraph&) = delete;

    // Draws into `rect` (points).
    void Draw(QPainter* g, const QRectF& rect, const PlotSettings* settings,
              const XYPlotOptions& options);

    // The plot of the last drawing with data, or null.
    const plot::XYPlot* Plot() const { return plot_.get(); }
    // The invisible points that widened the axes at the last drawing.
    const std::vector<PlotPoint>& RangeMarginPoints() const { return rangeMarginPoints_; }
    // The rectangle of the legend at the last drawing (empty without one),
    // and the curve index of each of its rows, top to bottom.
    const QRectF& LegendRect() const { return legendRect_; }
    const std::vector<int>& LegendOrder() const { return legendOrder_; }
    // The tension the curves were drawn with at the last drawing.
    float Tension() const { return tension_; }
    // The plot area (inside the axes) at the last drawing with data.
    const QRectF& PlotArea() const { return plotArea_; }
    // The lines of the note on the points left out at the last drawing, as
    // shown (a long line of the settings' note wrapped), and the rectangle
    // they take; empty where every point has an answer.
    const std::vector<QString>& NoteLines() const { return noteLines_; }
    const QRectF& NoteRect() const { return noteRect_; }
    // The height in points the last drawing with data would have needed to
    // give its plot area kReadablePlotHeight, or the legend's height where
    // that is more, with the titles, the axis and the note whole around it;
    // 0 for a drawing without data.
    float NeededHeight() const { return neededHeight_; }

  private:
    void DrawValueLabels(QPainter* g, const QRectF& plotRect, float unit, const QRectF& area,
                         const PlotSettings& s, int digits);
    void DrawLegend(QPainter* g, const QRectF& rect, const QRectF& area, float u, float unit,
                    const PlotSettings& s, bool markers);
    // Wraps the settings' note to the width of `rect` and places it at the
    // rectangle's foot; returns the height it takes there (0 for none).
    float LayoutNote(QPainter* g, const QRectF& rect, float u, const PlotSettings& s);
    void DrawNote(QPainter* g, float u);
    // Whether the y axis' labels, as the last layout made them, would stand
    // closer than kLabelPitch of their heights along a plot area
    // `areaHeight` points high.
    bool YLabelsCrowded(QPainter* g, float areaHeight) const;

    // A line of the note as placed: its text, its left end and top, and the
    // curve whose colour sample stands before it (-1 none).
    struct NoteRow {
        QString text;
        float left = 0;
        float top = 0;
        int curve = -1;
    };

    mathtext::LabelFontSets* fonts_;
    std::unique_ptr<plot::XYPlot> plot_;
    std::array<std::unique_ptr<plot::CurveStyle>, kStyles> markerStyles_;
    std::vector<PlotPoint> rangeMarginPoints_;
    QRectF legendRect_;
    QRectF plotArea_;
    std::vector<int> legendOrder_;
    float tension_ = 0;
    std::vector<NoteRow> noteRows_;
    std::vector<QString> noteLines_;
    QRectF noteRect_;
    float neededHeight_ = 0;
};
