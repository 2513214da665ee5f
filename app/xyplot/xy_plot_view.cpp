/*
 * Draws the X-Y plot through XYPlotGraph inside the graph view base, sizes it for the window, and
 * offers its copy, save and print menu. DrawGraph and HeightNeeded ask the options callback again
 * on every call, so the view always follows the window's current plot state and marker choices.
 * HeightNeeded lays the graph out at the given width before reading its needed height. The context
 * menu exists only while the options report a valid plot.
 */
#include "app/xyplot/xy_plot_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/painting.h"

CPlotGraphView::CPlotGraphView(std::function<XYPlotOptions()> options,
                               mathtext::LabelFontSets* fonts, QWidget* parent)
    : CGraphView(nullptr, parent), options_(std::move(options)), graph_(fonts) {}

CPlotGraphView::~CPlotGraphView() = default;

void CPlotGraphView::DrawGraph(QPainter* g, const QRectF& rect) {
    // An empty options callback falls back to default-constructed options, so drawing never calls
    // an empty std::function.
    graph_.Draw(g, rect, settings_, options_ ? options_() : XYPlotOptions());
}

int CPlotGraphView::HeightNeeded(int width) {
    // With no callback, no valid plot or no width, the answer is 0, which LayoutArea never finds
    // larger than the area, so no vertical scroll bar appears.
    if (!options_ || !options_().plotValid || width <= 0) return 0;
    // Any height will do: the titles, the axis and the note do not change
    // with it.
    LayOutAt(QSize(width, std::max(height(), 1)));
    // NeededHeight is scaled by logicalDpiX()/72 and rounded up, as from points to pixels: 300 at
    // 96 dpi gives 300 * 96 / 72 = 400 pixels.
    return static_cast<int>(std::ceil(graph_.NeededHeight() * logicalDpiX() / 72.0));
}

std::unique_ptr<QMenu> CPlotGraphView::MakeContextMenu() {
    // Returning null makes contextMenuEvent show nothing, so no copy, save or print is offered
    // before a plot exists.
    if (!options_ || !options_().plotValid) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&](int id, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        // Each action carries its xy_plot_ids command id as data, alongside the handler connected
        // to it.
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    add(xy_plot_ids::kCopyPlotToClipboard, "Copy plot to clipboard", [this] { CopyToClipboard(); });
    add(xy_plot_ids::kSavePlotToFile, "Save plot to file...", [this] { SaveAsEmf(); });
    add(xy_plot_ids::kPrintPlotPicture, "Print plot...", [this] { Print(); });
    return menu;
}

void CPlotGraphView::contextMenuEvent(QContextMenuEvent* event) {
    if (std::unique_ptr<QMenu> menu = MakeContextMenu()) menu->exec(event->globalPos());
}
