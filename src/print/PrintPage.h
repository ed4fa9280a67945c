#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace cardix {

// The kinds of page element the book layouts and the envelopes are built from.
enum class ElementKind { Label, Memo, Edit, Shape, Grid, Bevel, Picture, Panel };
enum class TextAlign { Left, Right, Center };
enum class ShapeKind { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };
enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine };

// A font as the layouts give it: a family and a character height in design pixels.
struct PrintFont {
    QString family = QStringLiteral("Arial");
    int height = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // The point size this height makes at the template's resolution, rounded as the layouts were.
    int pointSize(int designPixelsPerInch) const;
};

// One positioned element of a page template. Its box is in design pixels, relative to its
// container (the template for top-level elements); only the attributes of its kind are read.
struct PageElement {
    QString name;
    ElementKind kind = ElementKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    int tag = 0;

    // Label, memo, edit box and text grid.
    QString text;  // a memo's lines are separated by '\n'
    PrintFont font;
    TextAlign alignment = TextAlign::Left;
    bool wordWrap = true;  // memo
    bool border = false;   // memo and edit box: single border

    // Shape: its pen width is in units, multiplied by the page's vertical unit.
    ShapeKind shape = ShapeKind::Rectangle;
    QColor penColor = Qt::black;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor = Qt::white;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;

    // Text grid: cells are stored row after row.
    int colCount = 0;
    int rowCount = 0;
    std::vector<int> colWidths;
    std::vector<int> rowHeights;
    int defaultColWidth = 64;
    int defaultRowHeight = 24;
    int gridLineWidth = 1;
    int fixedCols = 0;
    int fixedRows = 0;
    QColor fixedColor = QColor(192, 192, 192);
    std::vector<QString> cells;

    // Bevel.
    BevelShape bevel = BevelShape::Box;

    // Picture: a null image prints nothing.
    QImage picture;

    // Panel.
    std::vector<PageElement> children;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    int columnWidth(int col) const;
    int rowHeight(int row) const;
    // Sizes the grid and its cells; existing texts are dropped.
    void setGridSize(int cols, int rows);
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& value);
};

// The page a layout fills and hands to the engine; element order is drawing order.
struct PrintTemplate {
    std::vector<PageElement> elements;

    // The element of that name, at any depth; nullptr when there is none.
    PageElement* find(const QString& name);
};

// The page engine: draws every printable element of a template onto printer pages (any
// QPagedPaintDevice, so QPrinter and QPdfWriter alike) or onto a preview painter.
class TPrintPage {
public:
    static constexpr double kMinPreviewScale = 0.1;
    static constexpr double kMaxPreviewScale = 6.0;
    static constexpr int kRulerBand = 32;

    qint32 PrintTags = 0;
    QString Caption = QStringLiteral(" ");
    bool PreviewMenu = false;
    qint32 DesignPixelsPerInch = 96;
    qint32 PreviewFormTop = 0;
    qint32 PreviewFormLeft = 0;
    qint32 PreviewFormWidth = 0;
    qint32 PreviewFormHeight = 0;
    double PreviewHeight = 10.5;
    double PreviewWidth = 8.0;
    std::function<void(const PageElement&)> OnUpdatePrintStatus;
    std::function<void(TPrintPage&)> OnPrepareNextPage;
    std::function<void(TPrintPage&)> OnPreparePrevPage;
    PrintTemplate* PageTemplate = nullptr;
    bool NoMorePages = false;
    qint32 PrintOffsetTop = 0;
    qint32 PrintOffsetLeft = 0;

    double PreviewScale() const { return previewScale_; }
    // Clamped to 0.1 .. 6.0 on every assignment.
    void SetPreviewScale(double scale);
    bool PreviewRulers() const { return previewRulers_; }
    // Rulers take a band of 32 design pixels along the top and the left of the preview.
    void SetPreviewRulers(bool on);
    int RulerBand() const { return previewRulers_ ? kRulerBand : 0; }

    // Whether an element passes the filter: visible, tag 0 or more, and every bit of
    // printTags set in its tag.
    static bool ElementPassesFilter(const PageElement& element, qint32 printTags);

    // Prints the template page after page, asking OnPrepareNextPage for each further page,
    // and names the job after Caption where the device takes a title (QPdfWriter; the
    // caller sets a QPrinter's document name). False when painting could not begin.
    bool Print(QPagedPaintDevice& device);
    // Draws the template's current page as Print does, at the resolution of the painter's
    // device, shifted by the print offsets.
    void PrintCurrentPage(QPainter& painter);
    // Paints the template's current page for the preview at 1 / PreviewScale, with rulers
    // when asked and fonts replaced by the sans font at size / PreviewScale.
    void PaintPreview(QPainter& painter);
    // The preview sheet in screen pixels, rulers included; wider than high in landscape.
    QSize PreviewSurfaceSize(bool landscape) const;

private:
    void drawElements(QPainter& painter, const std::vector<PageElement>& elements);
    void drawElement(QPainter& painter, const PageElement& element);
    QRect deviceRect(int left, int top, int right, int bottom) const;
    // Returns the font's character height in device pixels.
    int selectFont(QPainter& painter, const PrintFont& font) const;
    void drawRulers(QPainter& painter, const QSize& surface);

    double previewScale_ = 1.0;
    bool previewRulers_ = false;
    bool previewing_ = false;
    double hScale_ = 1.0;
    double vScale_ = 1.0;
    int hUnit_ = 1;
    int vUnit_ = 1;
    int originTop_ = 0;
    int originLeft_ = 0;
};

}  // namespace cardix
