#pragma once

// The heading above the X-Y plot window's table: the plot's title and
// subtitle in math text, so that the table carries the graph's heading.

#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class PlotSettings;

namespace mathtext {
class LabelFontSets;
class MathLabel;
}  // namespace mathtext

class CTableTitle : public QWidget {
  public:
    // A subtitle of this many characters or more goes on two lines.
    static constexpr int kLineLimit = 100;
    // The height in pixels it takes at least, with or without a heading.
    static constexpr int kMinimumHeight = 44;

    CTableTitle(mathtext::LabelFontSets* fonts, QWidget* parent = nullptr);
    ~CTableTitle() override;

    // The settings shown (borrowed), or null for none. Lays the heading out
    // at once, so that HeadingHeight holds it.
    void SetSettings(const PlotSettings* settings);
    const PlotSettings* Settings() const { return settings_; }

    // The height in pixels that holds every line of the heading, from the
    // top of the title to the lowest ink of the last line and a margin
    // below it; never below kMinimumHeight.
    int HeadingHeight() const { return headingHeight_; }

    // The texts of the last layout (SetSettings, a resize, a paint): title
    // and the subtitle's lines (the second empty when it fits on one).
    const std::string& Title() const { return title_; }
    const std::string& Subtitle1() const { return subtitle1_; }
    const std::string& Subtitle2() const { return subtitle2_; }
    // The box of each line shown, title first, in this widget's pixels.
    const std::vector<QRectF>& LineBoxes() const { return lineBoxes_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Splits the subtitle, measures the lines and places them one below the
    // other, each clear of the one above.
    void Layout();
    double PixelsPerPoint() const;

    mathtext::LabelFontSets* fonts_;
    const PlotSettings* settings_ = nullptr;
    std::unique_ptr<mathtext::MathLabel> titleLabel_;
    std::unique_ptr<mathtext::MathLabel> subtitleLabel_;
    std::unique_ptr<mathtext::MathLabel> subtitle2Label_;
    std::string title_;
    std::string subtitle1_;
    std::string subtitle2_;
    // The top of each line shown, in points, and their boxes in pixels.
    std::vector<float> lineTops_;
    std::vector<QRectF> lineBoxes_;
    int headingHeight_ = kMinimumHeight;
};
