/*
 * Draws, prints and measures grid cells, and runs the in-place editor. Each cell attribute left
 * unset falls back to the grid's default cell for the cell's fixed-row and fixed-column state, and
 * then to fixed values. Draw and PrintCell follow the same order: background, bevel, margin,
 * image, then text through DrawCellText; Draw also paints focus frames and the sort arrow.
 * GetTextExtent measures with QFontMetrics, but while a CGridMeasureScope lives on the thread it
 * takes single-line widths from a thread-local cache that the outermost scope creates and deletes.
 * Edit opens a CInPlaceEdit, and OnEndEdit clears the editing state.
 */
#include "ui/grid/grid_cell.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <memory>
#include <vector>

#include "ui/grid/grid_ctrl.h"
#include "ui/grid/grid_paint.h"
#include "ui/grid/in_place_edit.h"

namespace {

// The widths of the texts met while a measure scope lives, per font (a
// row holds cells of a few fonts: headers, check boxes, numbers).
struct TextWidths {
    // Holds one font's metrics, its line height (read once) and the width of each text measured in
    // that font.
    struct OfFont {
        QFont font;
        QFontMetrics metrics;
        int height;
        QHash<QString, int> widths;
    };
    // Each entry sits behind a unique_ptr, so a reference returned by Of stays valid when
    // push_back reallocates the vector.
    std::vector<std::unique_ptr<OfFont>> fonts;

    // Finds a font by equality with a linear search, since a scope meets only a few fonts. A font
    // seen for the first time gets a new, empty entry.
    OfFont& Of(const QFont& font) {
        for (const auto& entry : fonts)
            if (entry->font == font) return *entry;
        const QFontMetrics metrics(font);
        fonts.push_back(std::make_unique<OfFont>(OfFont{font, metrics, metrics.height(), {}}));
        return *fonts.back();
    }
    // The one-line extent of `text` in `font`, without margins.
    QSize Extent(const QFont& font, const QString& text) {
        OfFont& of = Of(font);
        // A text is measured only the first time: a miss inserts its horizontal advance and keeps
        // the returned iterator, so both paths read *found.
        auto found = of.widths.constFind(text);
        if (found == of.widths.constEnd())
            found = of.widths.insert(text, of.metrics.horizontalAdvance(text));
        return QSize(*found, of.height);
    }
};

// Non-null only while a CGridMeasureScope lives on this thread. The outermost scope sets it and
// clears it again, so each thread has its own cache.
thread_local TextWidths* activeWidths = nullptr;

// Horizontal alignment is chosen in the order right, then centre, then left, so
// kFmtRight|kFmtCenter gives AlignRight. The vertical bits count only for single-line text;
// wrapped text always starts at the top.
Qt::Alignment AlignmentOf(unsigned format) {
    Qt::Alignment align;
    if (format & kFmtRight)
        align |= Qt::AlignRight;
    else if (format & kFmtCenter)
        align |= Qt::AlignHCenter;
    else
        align |= Qt::AlignLeft;
    if (format & kFmtSingleLine) {
        if (format & kFmtBottom)
            align |= Qt::AlignBottom;
        else if (format & kFmtVCenter)
            align |= Qt::AlignVCenter;
        else
            align |= Qt::AlignTop;
    } else {
        align |= Qt::AlignTop;
    }
    return align;
}

// Word breaking needs kFmtWordBreak, and kFmtSingleLine overrides it.
bool WordBreaks(unsigned format) {
    return (format & kFmtWordBreak) && !(format & kFmtSingleLine);
}

// Draws `text` in the classic rectangle `box` with a cell format.
void DrawCellText(QPainter& painter, const QRect& box, const QString& text, unsigned format) {
    const QRect pixels = gridpaint::ToPixels(box);
    // An empty area or empty text draws nothing.
    if (pixels.isEmpty() || text.isEmpty()) return;
    int flags = static_cast<int>(AlignmentOf(format));
    QString shown = text;
    if (WordBreaks(format)) {
        flags |= Qt::TextWordWrap;
    } else {
        flags |= Qt::TextSingleLine;
        // Eliding happens only on the single-line path, so wrapped text is never cut with an
        // ellipsis.
        if (format & kFmtEndEllipsis)
            shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, pixels.width());
    }
    painter.drawText(pixels, flags, shown);
}

bool IsPrinting(const QPainter& painter) {
    return painter.device() && painter.device()->devType() == QInternal::Printer;
}

// The size of image `index` of the grid's image list, or an invalid size.
QSize ImageSize(const CGridCtrl* grid, int index) {
    // Returns an invalid size when there is no grid or image list, when the index is negative (-1
    // is a cell's "no image"), or when it is past the list's end. Callers test isValid before
    // drawing.
    if (!grid || index < 0 || !grid->GetImageList()) return QSize();
    const QList<QPixmap>& images = *grid->GetImageList();
    if (index >= images.size()) return QSize();
    return images[index].size();
}

}  // namespace

// --- CGridCellBase -----------------------------------------------------------

void CGridCellBase::SetCoords(int, int) {}

CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
    CGridCtrl* grid = GetGrid();
    if (!grid) return nullptr;
    // The fixed-row and fixed-column state bits choose which of the grid's default cells applies.
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

QFont CGridCellBase::DrawingFont() const {
    // Without the cell's own font or a default cell's font, the application font is used.
    if (const QFont* font = GetFont()) return *font;
    return QGuiApplication::font();
}

void CGridCellBase::CopyFrom(const CGridCellBase& source) {
    // Copying onto itself is skipped.
    if (&source == this) return;
    SetGrid(source.GetGrid());
    SetText(source.GetText());
    SetImage(source.GetImage());
    SetData(source.GetData());
    SetState(source.GetState());
    SetFormat(source.GetFormat());
    SetTextClr(source.GetTextClr());
    SetBackClr(source.GetBackClr());
    // A source that follows the default font passes null, so the copy keeps following the default
    // instead of holding a copy of it.
    SetFont(source.IsDefaultFont() ? nullptr : source.GetFont());
    SetMargin(source.GetMargin());
}

bool CGridCellBase::Edit(int, int, QRect, QPoint, int, unsigned) {
    return false;
}

bool CGridCellBase::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBkgnd) {
    CGridCtrl* grid = GetGrid();
    // rect is inclusive, so a cell whose right edge does not pass its left edge (or bottom its
    // top) is not drawn.
    if (!grid || rect.right() - rect.left() <= 0 || rect.bottom() - rect.top() <= 0) return false;
    CGridDefaultCell* def = GetDefaultCell();
    if (!def) return false;
    painter.save();

    QColor textClr = GetTextClr().isValid() ? GetTextClr() : def->GetTextClr();
    QColor backClr = def->GetBackClr();
    // A cell's own back colour forces erasing, even when the caller passed eraseBkgnd false.
    if (GetBackClr().isValid()) {
        backClr = GetBackClr();
        eraseBkgnd = true;
    }

    const bool gridLines = grid->GetGridLines() != kGridNone;
    // The rect is widened by one pixel to fill the inclusive edge. With grid lines it shrinks back
    // before the frame, so the frame sits on the original rect; without them it frames the widened
    // rect. For (0,0)-(49,19) with lines: fill (0,0)-(50,20), frame (0,0)-(49,19), content
    // (0,1)-(48,18).
    if (IsFocused() || IsDropHighlighted()) {
        if (IsSelected()) {
            backClr = grid->SysColor(CGridCtrl::kSysHighlight);
            textClr = grid->SysColor(CGridCtrl::kSysHighlightText);
            eraseBkgnd = true;
        }
        rect.setRight(rect.right() + 1);
        rect.setBottom(rect.bottom() + 1);
        if (eraseBkgnd) gridpaint::Fill(painter, rect, backClr);
        if (gridLines) {
            rect.setRight(rect.right() - 1);
            rect.setBottom(rect.bottom() - 1);
        }
        if (grid->GetFrameFocusCell()) gridpaint::Frame(painter, rect, textClr);
        if (!gridLines) {
            rect.setRight(rect.right() - 1);
            rect.setBottom(rect.bottom() - 1);
        }
        rect.setTop(rect.top() + 1);
        rect.setRight(rect.right() - 1);
        rect.setBottom(rect.bottom() - 1);
    } else {
        const QRect widened(QPoint(rect.left(), rect.top()),
                            QPoint(rect.right() + 1, rect.bottom() + 1));
        // A selected cell is filled with the highlight colour even when eraseBkgnd is false.
        if (IsSelected()) {
            gridpaint::Fill(painter, widened, grid->SysColor(CGridCtrl::kSysHighlight));
            textClr = grid->SysColor(CGridCtrl::kSysHighlightText);
        } else if (eraseBkgnd) {
            gridpaint::Fill(painter, widened, backClr);
        }
    }

    // Fixed cells get a bevel only when grid lines are shown. It is sunken when the tracked focus
    // cell shares their row or column, and raised otherwise.
    if (IsFixed() && gridLines) {
        const CCellID focus = grid->GetFocusCell();
        if (grid->GetTrackFocusCell() && grid->IsValid(focus) &&
            (focus.row == row || focus.col == col)) {
            // Sunken: shadow above and left, light below and right.
            const QRect edge(QPoint(rect.left(), rect.top()),
                             QPoint(rect.right() + 1, rect.bottom() + 1));
            const QColor shadow = grid->SysColor(CGridCtrl::kSys3DShadow);
            const QColor light = grid->SysColor(CGridCtrl::kSys3DHighlight);
            gridpaint::Fill(painter, edge.left(), edge.top(), edge.right(), edge.top() + 1, shadow);
            gridpaint::Fill(painter, edge.left(), edge.top(), edge.left() + 1, edge.bottom(),
                            shadow);
            gridpaint::Fill(painter, edge.left(), edge.bottom() - 1, edge.right(), edge.bottom(),
                            light);
            gridpaint::Fill(painter, edge.right() - 1, edge.top(), edge.right(), edge.bottom(),
                            light);
            // The sunken bevel insets only the top and left edges, by one pixel each.
            rect =
                QRect(QPoint(rect.left() + 1, rect.top() + 1), QPoint(rect.right(), rect.bottom()));
        } else {
            const QColor light = grid->SysColor(CGridCtrl::kSys3DHighlight);
            const QColor dark = grid->SysColor(CGridCtrl::kSys3DDkShadow);
            gridpaint::Line(painter, rect.right(), rect.top(), rect.left(), rect.top(), light);
            gridpaint::Line(painter, rect.left(), rect.top(), rect.left(), rect.bottom(), light);
            gridpaint::Line(painter, rect.right(), rect.top(), rect.right(), rect.bottom(), dark);
            gridpaint::Line(painter, rect.right(), rect.bottom(), rect.left(), rect.bottom(), dark);
            // The raised bevel insets every side by one pixel.
            rect.adjust(1, 1, -1, -1);
        }
    }

    // When printing, the font is left as the painter already has it.
    if (!IsPrinting(painter)) painter.setFont(DrawingFont());
    painter.setPen(textClr);

    // The margin is cut only from the left and right; height is left as is.
    const int margin = static_cast<int>(GetMargin());
    rect.setLeft(rect.left() + margin);
    rect.setRight(rect.right() - margin);

    const QSize image = ImageSize(grid, GetImage());
    // The image is drawn only if it fits the rect widened back by both margins, so a 16-pixel
    // image with margin 3 needs left+16 <= right+6.
    if (image.isValid() && rect.left() + image.width() <= rect.right() + 2 * margin &&
        rect.top() + image.height() <= rect.bottom() + 2 * margin) {
        painter.drawPixmap(rect.left(), rect.top(), (*grid->GetImageList())[GetImage()]);
    }

    // The sort arrow is drawn only in row 0 of the sort column. With font height 16 the size is 12
    // (at most the rect height minus 4) and its half is 6. The arrow's bottom sits 2 pixels above
    // the rect bottom. A light copy offset by one pixel is drawn under the shadow outline, and
    // then the text rect loses the arrow's width.
    if (row == 0 && col == grid->GetSortColumn()) {
        int size = painter.fontMetrics().height() - 4;
        const int height = rect.bottom() - rect.top();
        if (size >= height) size = height - 4;
        if (size > 0 && rect.left() + size < rect.right() + 2 * margin) {
            const int b = rect.bottom() - size - 2;
            const int l = rect.right() - size;
            const QColor shadow = grid->SysColor(CGridCtrl::kSys3DShadow);
            const QColor light = grid->SysColor(CGridCtrl::kSys3DHighlight);
            auto tri = [&](int x0, int y0, int x1, int y1, int x2, int y2, const QColor& c) {
                gridpaint::Line(painter, x0, y0, x1, y1, c);
                gridpaint::Line(painter, x1, y1, x2, y2, c);
                gridpaint::Line(painter, x2, y2, x0, y0, c);
            };
            const int h = size / 2;
            if (grid->GetSortAscending()) {
                tri(l + 1, b + size + 1, l + h + 1, b + 1, l + size + 1, b + size + 1, light);
                tri(l, b + size, l + h, b, l + size, b + size, shadow);
            } else {
                tri(l + 1, b + 1, l + h + 1, b + size + 1, l + size + 1, b + 1, light);
                tri(l, b, l + h, b + size, l + size, b, shadow);
            }
            rect.setRight(rect.right() - size);
        }
    }

    // Moves the left edge past the image; the return value is not used.
    GetTextRect(rect);
    DrawCellText(painter, rect, GetText(), GetFormat() | kFmtNoPrefix);
    // Restores the painter's pen and font, set above, for the next cell.
    painter.restore();
    return true;
}

// For a 16-pixel image and margin 3, the text starts 16 + 1 + 3 = 20 pixels further right.
bool CGridCellBase::GetTextRect(QRect& rect) {
    const QSize image = ImageSize(GetGrid(), GetImage());
    if (image.isValid())
        rect.setLeft(rect.left() + image.width() + 1 + static_cast<int>(GetMargin()));
    return true;
}

// Empty text returns the default cell's whole width and height with no margin added. Otherwise 4
// margins are added to the width and 2 to the height, so a text 50x16 with margin 3 gives 62x22.
// The painter is never used.
QSize CGridCellBase::GetTextExtent(const QString& text, QPainter*) {
    CGridDefaultCell* def = GetDefaultCell();
    if (text.isEmpty()) return def ? QSize(def->GetWidth(), def->GetHeight()) : QSize(0, 0);
    const unsigned format = GetFormat();
    const int margin = static_cast<int>(GetMargin());
    // The cache covers only single-line text, since wrapped height depends on the layout.
    if (activeWidths && !WordBreaks(format)) {
        const QSize size = activeWidths->Extent(DrawingFont(), text);
        return QSize(size.width() + 4 * margin, size.height() + 2 * margin);
    }
    const QFontMetrics metrics(DrawingFont());
    QSize size;
    if (WordBreaks(format)) {
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The width comes from the widest explicit line. The 1 << 20 height keeps the bounding box
        // from clipping, so only wrapping at that width sets the height.
        const QRect box =
            metrics.boundingRect(QRect(0, 0, widest + 1, 1 << 20),
                                 static_cast<int>(AlignmentOf(format)) | Qt::TextWordWrap, text);
        size = QSize(widest, box.height());
    } else {
        size = QSize(metrics.horizontalAdvance(text), metrics.height());
    }
    return QSize(size.width() + 4 * margin, size.height() + 2 * margin);
}

QSize CGridCellBase::GetCellExtent(QPainter* painter) {
    QSize size = GetTextExtent(GetText(), painter);
    const QSize image = ImageSize(GetGrid(), GetImage());
    // The image adds its width plus one pixel, and the height becomes whichever is larger of the
    // text height and the image height plus one.
    if (image.isValid()) {
        size.setWidth(size.width() + image.width() + 1);
        size.setHeight(std::max(size.height(), image.height() + 1));
    }
    return size;
}

bool CGridCellBase::PrintCell(QPainter& painter, int, int, QRect rect) {
    CGridCtrl* grid = GetGrid();
    if (!grid || rect.right() <= rect.left() || rect.bottom() <= rect.top()) return false;
    painter.save();
    QColor textClr(Qt::black);
    // Without shaded printing, text is black and no background is drawn. Fixed cells are always
    // filled with their own or the default back colour. Other cells are filled only when their own
    // colour differs from the default. The cell's text colour is used only when both its colours
    // are set.
    if (grid->GetShadedPrintOut()) {
        CGridDefaultCell* def = GetDefaultCell();
        if (!def) {
            painter.restore();
            return false;
        }
        QColor back;
        if (IsFixed())
            back = GetBackClr().isValid() ? GetBackClr() : def->GetBackClr();
        else if (GetBackClr().isValid() && GetBackClr() != def->GetBackClr())
            back = GetBackClr();
        textClr =
            GetBackClr().isValid() && GetTextClr().isValid() ? GetTextClr() : def->GetTextClr();
        if (back.isValid())
            gridpaint::Fill(painter, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1,
                            back);
    }
    painter.setPen(textClr);
    // Printing maps the grid's screen pixels onto the paper with one
    // transform; a font sized in points would be scaled a second time by the
    // printer's resolution.
    QFont font = DrawingFont();
    // A 9-point font at 96 dpi becomes qRound(9 * 96 / 72) = 12 pixels. std::max keeps tiny sizes
    // at least 1 pixel, and a font already sized in pixels is left as is.
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, qRound(font.pointSizeF() * grid->logicalDpiY() / 72.0)));
    painter.setFont(font);
    if (grid->GetGridLines() != kGridNone && IsFixed()) {
        const QColor light = grid->SysColor(CGridCtrl::kSys3DHighlight);
        const QColor dark = grid->SysColor(CGridCtrl::kSys3DDkShadow);
        gridpaint::Line(painter, rect.right(), rect.top(), rect.left(), rect.top(), light);
        gridpaint::Line(painter, rect.left(), rect.top(), rect.left(), rect.bottom(), light);
        gridpaint::Line(painter, rect.right(), rect.top(), rect.right(), rect.bottom(), dark);
        gridpaint::Line(painter, rect.right(), rect.bottom(), rect.left(), rect.bottom(), dark);
        rect.adjust(1, 1, -1, -1);
    }
    const int margin = static_cast<int>(GetMargin());
    rect.setLeft(rect.left() + margin);
    rect.setRight(rect.right() - margin);
    const QSize image = ImageSize(grid, GetImage());
    // Unlike Draw, the image is printed without a fit check, and the text is then moved past it by
    // the image width plus one margin.
    if (image.isValid()) {
        painter.drawPixmap(rect.left(), rect.top(), (*grid->GetImageList())[GetImage()]);
        rect.setLeft(rect.left() + image.width() + margin);
    }
    DrawCellText(painter, rect, GetText(), GetFormat() | kFmtNoPrefix);
    painter.restore();
    return true;
}

// --- CGridCell ------------------------------------------------------------

CGridMeasureScope::CGridMeasureScope() {
    // A nested scope finds the cache already set and leaves outermost_ false, so only the
    // outermost scope deletes it.
    if (activeWidths) return;
    activeWidths = new TextWidths;
    outermost_ = true;
}

CGridMeasureScope::~CGridMeasureScope() {
    if (!outermost_) return;
    delete activeWidths;
    activeWidths = nullptr;
}

CGridCell::~CGridCell() {
    // An editor still open outlives its cell; it reports to the grid by
    // position, never to the cell.
}

void CGridCell::SetFont(const QFont* font) {
    // Null drops the cell's own font, so GetFont falls back to the default cell's font again.
    if (!font) {
        font_.reset();
        return;
    }
    font_ = *font;
}

unsigned CGridCell::GetFormat() const {
    // Falls back from the cell's own format to the default cell's format, then to kFmtDefault when
    // the cell has no grid.
    if (format_ != kUseDefault) return format_;
    if (CGridDefaultCell* def = GetDefaultCell()) return def->GetFormat();
    return kFmtDefault;
}

const QFont* CGridCell::GetFont() const {
    // Points into the optional, so the pointer lasts only until SetFont(nullptr) or Reset.
    if (font_) return &*font_;
    if (CGridDefaultCell* def = GetDefaultCell()) return def->GetFont();
    return nullptr;
}

unsigned CGridCell::GetMargin() const {
    if (margin_ != kUseDefault) return margin_;
    if (CGridDefaultCell* def = GetDefaultCell()) return def->GetMargin();
    // 3 pixels is the margin when no default cell can be found.
    return 3;
}

void CGridCell::Reset() {
    CGridCellBase::Reset();
    text_.clear();
    image_ = -1;
    grid_ = nullptr;
    editing_ = false;
    // Clearing the pointer does not close an open editor.
    editWnd_ = nullptr;
    format_ = kUseDefault;
    textClr_ = QColor();
    backClr_ = QColor();
    font_.reset();
    margin_ = kUseDefault;
}

bool CGridCell::Edit(int row, int col, QRect rect, QPoint, int controlId, unsigned start) {
    // A second Edit while editing forwards the starting key to the open editor. The cast yields
    // null once the QPointer has dropped a deleted editor.
    if (editing_) {
        if (auto* editor = dynamic_cast<CInPlaceEdit*>(editWnd_.data())) editor->SendChar(start);
        return true;
    }
    if (!GetGrid()) return false;
    const unsigned format = GetFormat();
    // Only the horizontal format bits set the editor's alignment.
    const Qt::Alignment align = (format & kFmtRight)    ? Qt::AlignRight
                                : (format & kFmtCenter) ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
    editing_ = true;
    editWnd_ = new CInPlaceEdit(GetGrid(), rect, align, controlId, row, col, GetText(), start);
    return true;
}

void CGridCell::EndEdit() {
    // This only asks the editor to finish; editing_ and editWnd_ are cleared later, in OnEndEdit.
    if (auto* editor = dynamic_cast<CInPlaceEdit*>(editWnd_.data())) editor->EndEdit();
}

void CGridCell::OnEndEdit() {
    editing_ = false;
    editWnd_ = nullptr;
}

// --- CGridDefaultCell -----------------------------------------------------

CGridDefaultCell::CGridDefaultCell() {
    // The qualified call stores the format directly. Without a running application, fixed sizes
    // replace the font measurement.
    CGridCell::SetFormat(kFmtDefault);
    if (QGuiApplication::instance()) {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        SetFont(&font);
    } else {
        SetMargin(3);
        width_ = 40;
        height_ = 16;
    }
}

void CGridDefaultCell::SetFont(const QFont* font) {
    // Null is ignored, so a default cell keeps any font it was given.
    if (!font) return;
    CGridCell::SetFont(font);
    if (!QGuiApplication::instance()) {
        SetMargin(3);
        width_ = 40;
        height_ = 16;
        return;
    }
    const QFontMetrics metrics(*font);
    // The margin is the width of one space, and the default width is the advance of twelve X's
    // padded with spaces. The height is 1.5 font heights in integer arithmetic, so a height of 15
    // gives 22.
    SetMargin(static_cast<unsigned>(metrics.horizontalAdvance(QStringLiteral(" "))));
    width_ = metrics.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX "));
    height_ = metrics.height() * 3 / 2;
}
