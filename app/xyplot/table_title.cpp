#include "app/xyplot/table_title.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/widgets/ui_helpers.h"
#include "app/xyplot/xy_plot_settings.h"
#include "ui/graphics/mathtext/label_fonts.h"
#include "ui/graphics/mathtext/math_label.h"
#include "ui/graphics/mathtext/symbol_table.h"
#include "ui/graphics/plot/plot_geometry.h"

namespace {

// Vertical places in points: where the title and the subtitle's first and
// second line stand at the least. A line whose line above reaches lower
// starts kLineGap below that line's ink, so that a descender (a comma's
// tail) is never covered by the next line or by the table.
constexpr float kTitleY = 3;
constexpr float kSubtitleY = 16;
constexpr float kSubtitle2Y = 27;
constexpr float kLineGap = 2;
// Below the last line's ink, above the table's header row.
constexpr float kBottomMargin = 3;

}  // namespace

CTableTitle::CTableTitle(mathtext::LabelFontSets* fonts, QWidget* parent)
    : QWidget(parent), fonts_(fonts) {
    setObjectName(QStringLiteral("TableTitle"));
    setAutoFillBackground(false);
    if (fonts_ && mathtext::SymbolMapPointer()) {
        auto make = [&](const char* text, float size) {
            return std::make_unique<mathtext::MathLabel>(
                QString::fromLatin1(text), size, true, &fonts_->labelFonts,
                &fonts_->romanItalicFonts, mathtext::SymbolMapPointer());
        };
        titleLabel_ = make("table title", 10);
        subtitleLabel_ = make("table subtitle", 9);
        subtitle2Label_ = make("table subtitle2", 9);
    }
}

CTableTitle::~CTableTitle() = default;

void CTableTitle::SetSettings(const PlotSettings* settings) {
    settings_ = settings;
    Layout();
    update();
}

double CTableTitle::PixelsPerPoint() const {
    return logicalDpiX() / 72.0;
}

void CTableTitle::Layout() {
    title_.clear();
    subtitle1_.clear();
    subtitle2_.clear();
    lineTops_.clear();
    lineBoxes_.clear();
    headingHeight_ = kMinimumHeight;
    if (!settings_ || settings_->tableCurves.empty() || !titleLabel_) return;
    if (!fonts_->Matched()) {
        mathtext::UpdateSymbolFontScales();
        fonts_->MatchLabelFonts();
    }
    title_ = settings_->title;
    const std::string& subtitle = settings_->subtitle;
    if (static_cast<int>(subtitle.size()) < kLineLimit) {
        subtitle1_ = subtitle;
    } else {
        auto [first, second] = plot::SplitSubtitle(subtitle, kLineLimit);
        subtitle1_ = first;
        subtitle2_ = second;
    }
    titleLabel_->SetText(ToMathTextLabel(title_), true);
    subtitleLabel_->SetText(ToMathTextLabel(subtitle1_), true);
    subtitle2Label_->SetText(ToMathTextLabel(subtitle2_), true);

    const double scale = PixelsPerPoint();
    const float x = static_cast<float>(width() / 2.0 / scale);
    mathtext::MathLabel* const labels[] = {titleLabel_.get(), subtitleLabel_.get(),
                                           subtitle2Label_.get()};
    const float least[] = {kTitleY, kSubtitleY, kSubtitle2Y};
    const int lines = subtitle1_.empty() ? 1 : subtitle2_.empty() ? 2 : 3;
    float bottom = 0;
    for (int i = 0; i < lines; ++i) {
        const float top = i == 0 ? least[0] : std::max(least[i], bottom + kLineGap);
        // Measures only: the corners give the line's box in points.
        labels[i]->Draw(nullptr, x, top, mathtext::kAlignTop, mathtext::kAlignCentre, 0, false);
        const auto& corners = labels[i]->Corners();
        const QRectF box(corners[0], corners[2]);
        lineTops_.push_back(top);
        lineBoxes_.push_back(QRectF(box.topLeft() * scale, box.bottomRight() * scale));
        bottom = static_cast<float>(box.bottom());
    }
    headingHeight_ =
        std::max(kMinimumHeight, static_cast<int>(std::ceil((bottom + kBottomMargin) * scale)));
}

void CTableTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lines stand centred on the width.
    Layout();
}

void CTableTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The settings may have been edited since: the lines are those painted.
    Layout();
    if (lineTops_.empty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Labels are laid out in points.
    const double scale = PixelsPerPoint();
    painter.scale(scale, scale);
    const float x = static_cast<float>(width() / 2.0 / scale);
    mathtext::MathLabel* const labels[] = {titleLabel_.get(), subtitleLabel_.get(),
                                           subtitle2Label_.get()};
    for (size_t i = 0; i < lineTops_.size(); ++i)
        labels[i]->Draw(&painter, x, lineTops_[i], mathtext::kAlignTop, mathtext::kAlignCentre, 0,
                        true);
}
