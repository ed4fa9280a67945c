#include "print/PrintPage.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace cardix {
namespace {

constexpr int kMaxLineText = 255;

// The layouts name Windows fonts; these are the metric-compatible fonts Linux has.
struct FontSubstitute {
    const char16_t* windows;
    const char16_t* linux;
};
constexpr std::array<FontSubstitute, 5> kFontSubstitutes{{
    {u"Arial", u"Liberation Sans"},
    {u"MS Sans Serif", u"Liberation Sans"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"Courier New", u"Liberation Mono"},
    {u"Arial Narrow", u"Liberation Sans Narrow"},
}};
const QString kPreviewFamily = QStringLiteral("Liberation Sans");

QString substituteFamily(const QString& family)
{
    for (const auto& s : kFontSubstitutes)
        if (family.compare(QString::fromUtf16(s.windows), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(s.linux);
    return family;
}

// GDI outlines a rectangle on its inner pixels (right and bottom excluded); a Qt stroke of
// a rectangle covers its size plus the pen, hence one pixel less.
QRect outlineRect(const QRect& r)
{
    return QRect(r.left(), r.top(), std::max(0, r.width() - 1), std::max(0, r.height() - 1));
}

int alignmentFlags(TextAlign align)
{
    switch (align) {
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Left: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

int PrintFont::pointSize(int designPixelsPerInch) const
{
    if (designPixelsPerInch <= 0)
        return height;
    return static_cast<int>(std::lround(height * 72.0 / designPixelsPerInch));
}

int PageElement::columnWidth(int col) const
{
    return col < static_cast<int>(colWidths.size()) ? colWidths[col] : defaultColWidth;
}

int PageElement::rowHeight(int row) const
{
    return row < static_cast<int>(rowHeights.size()) ? rowHeights[row] : defaultRowHeight;
}

void PageElement::setGridSize(int cols, int rows)
{
    colCount = std::max(0, cols);
    rowCount = std::max(0, rows);
    colWidths.resize(colCount, defaultColWidth);
    rowHeights.resize(rowCount, defaultRowHeight);
    cells.assign(static_cast<size_t>(colCount) * rowCount, QString());
}

QString PageElement::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount || row >= rowCount)
        return {};
    const size_t i = static_cast<size_t>(row) * colCount + col;
    return i < cells.size() ? cells[i] : QString();
}

void PageElement::setCell(int col, int row, const QString& value)
{
    if (col < 0 || row < 0 || col >= colCount || row >= rowCount)
        return;
    cells.resize(static_cast<size_t>(colCount) * rowCount);
    cells[static_cast<size_t>(row) * colCount + col] = value;
}

static PageElement* findIn(std::vector<PageElement>& elements, const QString& name)
{
    for (auto& e : elements) {
        if (e.name == name)
            return &e;
        if (PageElement* child = findIn(e.children, name))
            return child;
    }
    return nullptr;
}

PageElement* PrintTemplate::find(const QString& name)
{
    return findIn(elements, name);
}

void TPrintPage::SetPreviewScale(double scale)
{
    if (!(scale > kMinPreviewScale))  // NaN too
        scale = kMinPreviewScale;
    else if (scale >= kMaxPreviewScale)
        scale = kMaxPreviewScale;
    previewScale_ = scale;
}

void TPrintPage::SetPreviewRulers(bool on)
{
    previewRulers_ = on;
}

bool TPrintPage::ElementPassesFilter(const PageElement& element, qint32 printTags)
{
    return element.visible && element.tag >= 0
           && (printTags == 0 || (element.tag & printTags) == printTags);
}

QRect TPrintPage::deviceRect(int left, int top, int right, int bottom) const
{
    // Truncation toward zero, of the sum with the origin, as the layouts were measured.
    const int l = static_cast<int>((left + originLeft_) * hScale_);
    const int t = static_cast<int>((top + originTop_) * vScale_);
    const int r = static_cast<int>((right + originLeft_) * hScale_);
    const int b = static_cast<int>((bottom + originTop_) * vScale_);
    return QRect(l, t, r - l, b - t);
}

int TPrintPage::selectFont(QPainter& painter, const PrintFont& font) const
{
    int points = font.pointSize(DesignPixelsPerInch);
    QFont f(previewing_ ? kPreviewFamily : substituteFamily(font.family));
    if (previewing_)
        points = static_cast<int>(points / previewScale_);
    f.setPointSize(std::max(1, points));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    painter.setFont(f);
    return static_cast<int>(std::lround(std::max(1, points) * painter.device()->logicalDpiY() / 72.0));
}

void TPrintPage::drawElements(QPainter& painter, const std::vector<PageElement>& elements)
{
    for (const PageElement& e : elements)
        if (ElementPassesFilter(e, PrintTags))
            drawElement(painter, e);
}

void TPrintPage::drawElement(QPainter& painter, const PageElement& e)
{
    painter.setPen(QPen(Qt::black, vUnit_, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBackground(Qt::white);
    if (!previewing_ && OnUpdatePrintStatus)
        OnUpdatePrintStatus(e);

    QRect r = deviceRect(e.left, e.top, e.right(), e.bottom());
    switch (e.kind) {
    case ElementKind::Label: {
        if (e.text.isEmpty())
            break;
        selectFont(painter, e.font);
        r.setRight(r.right() + 3 * hUnit_);
        painter.drawText(r, alignmentFlags(e.alignment) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                         e.text.left(kMaxLineText));
        break;
    }
    case ElementKind::Memo: {
        if (e.border) {
            painter.drawRect(outlineRect(r));
            r.adjust(2 * hUnit_, 3 * vUnit_, -2 * hUnit_, 0);
        }
        if (e.text.isEmpty())
            break;
        // The text stops one character height above the bottom edge.
        r.setBottom(r.bottom() - selectFont(painter, e.font));
        int flags = alignmentFlags(e.alignment) | Qt::AlignTop | Qt::TextExpandTabs;
        if (e.wordWrap)
            flags |= Qt::TextWordWrap;
        painter.drawText(r, flags, e.text);
        break;
    }
    case ElementKind::Edit: {
        if (e.border)
            painter.drawRect(outlineRect(r));
        r.setLeft(r.left() + 2 * hUnit_);
        if (e.text.isEmpty())
            break;
        selectFont(painter, e.font);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e.text.left(kMaxLineText));
        break;
    }
    case ElementKind::Shape: {
        painter.setPen(e.penStyle == Qt::NoPen ? QPen(Qt::NoPen)
                                               : QPen(e.penColor, e.penWidth * vUnit_, e.penStyle));
        painter.setBrush(QBrush(e.brushColor, e.brushStyle));
        const bool square = e.shape == ShapeKind::Square || e.shape == ShapeKind::RoundSquare
                            || e.shape == ShapeKind::Circle;
        if (square) {
            const int side = std::min(r.width(), r.height());
            r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
        }
        const QRect o = outlineRect(r);
        switch (e.shape) {
        case ShapeKind::Rectangle:
        case ShapeKind::Square:
            painter.drawRect(o);
            break;
        case ShapeKind::RoundRect:
        case ShapeKind::RoundSquare: {
            // The corner's ellipse is a quarter of the shorter side across.
            const double radius = std::min(r.width(), r.height()) / 8.0;
            painter.drawRoundedRect(o, radius, radius);
            break;
        }
        case ShapeKind::Ellipse:
        case ShapeKind::Circle:
            painter.drawEllipse(o);
            break;
        }
        break;
    }
    case ElementKind::Grid: {
        const int lw = e.gridLineWidth;
        const QPen outline(Qt::black, lw * vUnit_, Qt::SolidLine);
        // One font for every cell: chosen with the first text, not again per cell.
        bool fontChosen = false;
        int cellLeft = 0;
        for (int c = 0; c < e.colCount; ++c) {
            const int w = e.columnWidth(c);
            if (cellLeft >= e.width)
                break;
            int cellTop = 0;
            for (int row = 0; row < e.rowCount; ++row) {
                const int h = e.rowHeight(row);
                if (cellTop >= e.height)
                    break;
                // The cell within the grid's bounds, widened by the line between cells.
                const int cr = std::min(cellLeft + w, e.width) + lw;
                const int cb = std::min(cellTop + h, e.height) + lw;
                QRect cellRect = deviceRect(e.left + cellLeft, e.top + cellTop, e.left + cr, e.top + cb);
                const bool fixed = c < e.fixedCols || row < e.fixedRows;
                if (fixed)
                    painter.fillRect(cellRect, e.fixedColor);
                if (lw > 0) {
                    painter.setPen(outline);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(outlineRect(cellRect));
                }
                const QString text = e.cell(c, row);
                if (!text.isEmpty()) {
                    if (!fontChosen)
                        selectFont(painter, e.font);
                    fontChosen = true;
                    painter.setPen(Qt::black);
                    cellRect.setLeft(cellRect.left() + 2 * hUnit_);
                    painter.drawText(cellRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                     text.left(kMaxLineText));
                }
                cellTop += h + lw;
            }
            cellLeft += w + lw;
        }
        break;
    }
    case ElementKind::Bevel: {
        painter.setPen(QPen(Qt::black, vUnit_, Qt::SolidLine));
        const int l = r.left();
        const int t = r.top();
        const int rt = r.left() + r.width() - 1;
        const int b = r.top() + r.height() - 1;
        switch (e.bevel) {
        case BevelShape::Box:
        case BevelShape::Frame: painter.drawRect(outlineRect(r)); break;
        case BevelShape::TopLine: painter.drawLine(l, t, rt, t); break;
        case BevelShape::BottomLine: painter.drawLine(l, b, rt, b); break;
        case BevelShape::LeftLine: painter.drawLine(l, t, l, b); break;
        case BevelShape::RightLine: painter.drawLine(rt, t, rt, b); break;
        }
        break;
    }
    case ElementKind::Picture:
        if (!e.picture.isNull())
            painter.drawImage(r, e.picture);
        break;
    case ElementKind::Panel:
        originLeft_ += e.left;
        originTop_ += e.top;
        drawElements(painter, e.children);
        originLeft_ -= e.left;
        originTop_ -= e.top;
        break;
    }
}

void TPrintPage::PrintCurrentPage(QPainter& painter)
{
    if (!PageTemplate || !painter.device())
        return;
    previewing_ = false;
    const int dpi = DesignPixelsPerInch > 0 ? DesignPixelsPerInch : 96;
    hScale_ = static_cast<double>(painter.device()->logicalDpiX()) / dpi;
    vScale_ = static_cast<double>(painter.device()->logicalDpiY()) / dpi;
    hUnit_ = static_cast<int>(hScale_);
    vUnit_ = static_cast<int>(vScale_);
    originTop_ = PrintOffsetTop;
    originLeft_ = PrintOffsetLeft;
    drawElements(painter, PageTemplate->elements);
}

bool TPrintPage::Print(QPagedPaintDevice& device)
{
    if (!PageTemplate)
        return true;
    if (auto* pdf = dynamic_cast<QPdfWriter*>(&device))
        pdf->setTitle(Caption);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (;;) {
        PrintCurrentPage(painter);
        if (!OnPrepareNextPage)
            break;
        OnPrepareNextPage(*this);
        if (NoMorePages)
            break;
        device.newPage();
    }
    return painter.end();
}

QSize TPrintPage::PreviewSurfaceSize(bool landscape) const
{
    const int band = static_cast<int>(RulerBand() / previewScale_);
    const int h = static_cast<int>(DesignPixelsPerInch * PreviewHeight / previewScale_) + band;
    const int w = static_cast<int>(DesignPixelsPerInch * PreviewWidth / previewScale_) + band;
    return landscape ? QSize(h, w) : QSize(w, h);
}

void TPrintPage::drawRulers(QPainter& painter, const QSize& surface)
{
    const double scale = hScale_;
    const int r = static_cast<int>(kRulerBand * scale);
    const int tickUnit = static_cast<int>(6 * scale);
    PrintFont numbers{QStringLiteral("Arial"), 0, false, false, false};
    numbers.height = static_cast<int>(std::lround(10 * DesignPixelsPerInch / 72.0));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(outlineRect(QRect(r, 0, surface.width() - r, r)));
    painter.drawRect(outlineRect(QRect(0, r, r, surface.height() - r)));

    const auto tickLength = [&](int i) {
        return tickUnit * (1 + (i % 3 == 0) + (i % 6 == 0) + (i % 12 == 0));
    };
    const auto drawTicks = [&](bool top, int perInch, int extent) {
        const double step = static_cast<double>(DesignPixelsPerInch) / perInch;
        for (int i = 0;; ++i) {
            const int at = r + static_cast<int>(i * step * scale);
            if (at >= extent)
                break;
            const int len = tickLength(i);
            if (top)
                painter.drawLine(at, r - 1, at, r - 1 - len);
            else
                painter.drawLine(r - 1, at, r - 1 - len, at);
            if (i > 0 && i % perInch == 0) {
                const QString inch = QString::number(i / perInch);
                selectFont(painter, numbers);
                const int textWidth = painter.fontMetrics().horizontalAdvance(inch);
                if (at + 2 + textWidth < extent) {
                    if (top)
                        painter.drawText(at + 2, painter.fontMetrics().ascent() + 1, inch);
                    else
                        painter.drawText(2, at + painter.fontMetrics().ascent() + 1, inch);
                }
            }
        }
    };
    drawTicks(true, 12, surface.width());
    drawTicks(false, 6, surface.height());
}

void TPrintPage::PaintPreview(QPainter& painter)
{
    if (!PageTemplate || !painter.device())
        return;
    previewing_ = true;
    try {
        hScale_ = vScale_ = 1.0 / previewScale_;
        hUnit_ = vUnit_ = 1;
        if (previewRulers_)
            drawRulers(painter, QSize(painter.device()->width(), painter.device()->height()));
        originTop_ = RulerBand();
        originLeft_ = RulerBand();
        drawElements(painter, PageTemplate->elements);
    } catch (const std::exception&) {
        // A failed repaint leaves an incomplete sheet; the preview carries on.
    }
    previewing_ = false;
}

}  // namespace cardix
