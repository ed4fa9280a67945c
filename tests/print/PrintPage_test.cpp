#include "print/PrintPage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace cardix {
namespace {

// Texts stay out of these pages: the domain tests have no font database, and what matters
// here is where boxes and lines land.

// A black picture stretched over its box marks exactly the device rectangle it was given.
PageElement mark(int left, int top, int width, int height, int tag = 0)
{
    PageElement e;
    e.kind = ElementKind::Picture;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.tag = tag;
    e.picture = QImage(1, 1, QImage::Format_RGB32);
    e.picture.fill(Qt::black);
    return e;
}

PageElement panel(int left, int top, std::vector<PageElement> children, int tag = 0)
{
    PageElement e;
    e.kind = ElementKind::Panel;
    e.left = left;
    e.top = top;
    e.width = 100;
    e.height = 100;
    e.tag = tag;
    e.children = std::move(children);
    return e;
}

QImage whitePage(int dpi = 96)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// The bounding box of everything painted (empty when nothing was).
QRect paintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                area |= QRect(x, y, 1, 1);
    return area;
}

QImage preview(TPrintPage& engine, PrintTemplate& page)
{
    QImage image = whitePage();
    engine.PageTemplate = &page;
    QPainter painter(&image);
    engine.PaintPreview(painter);
    painter.end();
    return image;
}

int pdfPageCount(const QByteArray& pdf)
{
    return static_cast<int>(pdf.count("/Type /Page\n"));
}

TEST(PrintPage, TransformTruncatesTheSumWithTheOrigin)
{
    const struct {
        const char* what;
        bool printing;  // printer path at `dpi`, else preview at 1 / previewScale
        int dpi;
        double previewScale;
        int offsetTop, offsetLeft;
        PageElement element;
        QRect expected;
    } cases[] = {
        // × 2.5: left 3 → 7.5 → 7, right 6 → 15; top 1 → 2.5 → 2, bottom 6 → 15.
        {"preview at 250 %", false, 96, 0.4, 0, 0, mark(3, 1, 3, 5), QRect(QPoint(7, 2), QPoint(14, 14))},
        // The panel's left and top join the child's before scaling: (1 + 1) × 2.5 = 5, not 2 + 2.
        {"inside a panel", false, 96, 0.4, 0, 0, panel(1, 1, {mark(1, 1, 2, 2)}), QRect(QPoint(5, 5), QPoint(9, 9))},
        {"nested panels", false, 96, 1.0, 0, 0, panel(2, 3, {panel(4, 5, {mark(1, 1, 3, 3)})}), QRect(7, 9, 3, 3)},
        // The preview ignores the print offsets.
        {"preview without offsets", false, 96, 1.0, 7, 9, mark(1, 2, 3, 4), QRect(1, 2, 3, 4)},
        // 240 dpi: × 2.5; offsets top 2, left 1: x (0 + 1) → 2, (2 + 1) → 7; y (0 + 2) → 5, (2 + 2) → 10.
        {"printer with offsets", true, 240, 1.0, 2, 1, mark(0, 0, 2, 2), QRect(QPoint(2, 5), QPoint(6, 9))},
        {"printer at 192 dpi", true, 192, 1.0, 0, 0, mark(3, 4, 5, 6), QRect(6, 8, 10, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPrintPage engine;
        engine.SetPreviewScale(c.previewScale);
        engine.PrintOffsetTop = c.offsetTop;
        engine.PrintOffsetLeft = c.offsetLeft;
        PrintTemplate page{{c.element}};
        QImage image = c.printing ? whitePage(c.dpi) : whitePage();
        engine.PageTemplate = &page;
        QPainter painter(&image);
        if (c.printing)
            engine.PrintCurrentPage(painter);
        else
            engine.PaintPreview(painter);
        painter.end();
        EXPECT_EQ(paintedArea(image), c.expected);
    }
}

TEST(PrintPage, ElementFilter)
{
    const struct {
        const char* what;
        std::optional<int> panelTag;  // the element stands in a panel with this tag
        int tag;
        bool visible;
        qint32 printTags;
        bool drawn;
    } cases[] = {
        {"tag 0, no filter", {}, 0, true, 0, true},
        {"any tag, no filter", {}, 5, true, 0, true},
        {"hidden", {}, 0, false, 0, false},
        {"negative tag", {}, -1, true, 0, false},
        {"negative tag holds every bit", {}, -1, true, 4, false},
        {"every filter bit in the tag", {}, 6, true, 6, true},
        {"one filter bit missing", {}, 5, true, 6, false},
        {"tag 0 under a filter", {}, 0, true, 4, false},
        {"negative tag in a panel", 0, -8, true, 0, false},
        {"panel with a negative tag", -1, 0, true, 0, false},
        {"panel and child both pass", 4, 12, true, 4, true},
        {"child of a passing panel fails", 4, 8, true, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageElement element = mark(2, 2, 4, 4, c.tag);
        element.visible = c.visible;
        PrintTemplate page{{c.panelTag ? panel(0, 0, {element}, *c.panelTag) : element}};
        TPrintPage engine;
        engine.PrintTags = c.printTags;
        EXPECT_EQ(!paintedArea(preview(engine, page)).isEmpty(), c.drawn);
    }
}

TEST(PrintPage, PreviewScaleIsClamped)
{
    const struct {
        double set;
        double read;
    } cases[] = {{0.05, 0.1}, {0.1, 0.1}, {-3, 0.1}, {0.5, 0.5}, {3, 3}, {6, 6}, {7, 6}};
    TPrintPage engine;
    EXPECT_EQ(engine.PreviewScale(), 1.0);
    for (const auto& c : cases) {
        engine.SetPreviewScale(c.set);
        EXPECT_EQ(engine.PreviewScale(), c.read) << c.set;
    }
    // Zooming in from 0.5 by 0.5 stops at the bound.
    engine.SetPreviewScale(0.5);
    engine.SetPreviewScale(engine.PreviewScale() - 0.5);
    EXPECT_EQ(engine.PreviewScale(), 0.1);
}

TEST(PrintPage, PreviewSheetSizeAndOrientation)
{
    TPrintPage engine;
    engine.SetPreviewScale(3);
    engine.SetPreviewRulers(true);
    // 96 × 10.5 / 3 = 336 high, 96 × 8 / 3 = 256 wide, each plus the ruler band 32 / 3 → 10.
    EXPECT_EQ(engine.PreviewSurfaceSize(false), QSize(266, 346));
    EXPECT_EQ(engine.PreviewSurfaceSize(true), QSize(346, 266));
    engine.SetPreviewRulers(false);
    EXPECT_EQ(engine.RulerBand(), 0);
    EXPECT_EQ(engine.PreviewSurfaceSize(false), QSize(256, 336));
}

struct PrintRun {
    QByteArray pdf;
    bool printed = false;
};

PrintRun printToPdf(TPrintPage& engine)
{
    PrintRun run;
    QBuffer buffer(&run.pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    run.printed = engine.Print(writer);
    return run;
}

TEST(PrintPage, WithoutNextPageHandlerOnePageIsPrinted)
{
    PrintTemplate page{{mark(10, 10, 50, 50)}};
    TPrintPage engine;
    engine.Caption = QStringLiteral("Livret");
    engine.PageTemplate = &page;
    int statusCalls = 0;
    engine.OnUpdatePrintStatus = [&](const PageElement&) { ++statusCalls; };

    const PrintRun run = printToPdf(engine);
    ASSERT_TRUE(run.printed);
    EXPECT_EQ(pdfPageCount(run.pdf), 1);
    EXPECT_EQ(statusCalls, 1);
    // The job title, as the PDF holds it: UTF-16 big-endian after its byte order mark.
    const QByteArray title = QByteArray("/Title (\xfe\xff", 10)
                             + QByteArray("\0L\0i\0v\0r\0e\0t)", 13);
    EXPECT_TRUE(run.pdf.contains(title));
}

TEST(PrintPage, NextPageHandlerDrivesThePageLoop)
{
    PrintTemplate page{{mark(0, 0, 10, 10, 1)}};
    TPrintPage engine;
    engine.PageTemplate = &page;
    std::vector<int> drawnTags;
    engine.OnUpdatePrintStatus = [&](const PageElement& e) { drawnTags.push_back(e.tag); };
    int requests = 0;
    // Each request refills the page; the third finds nothing more and leaves it unchanged.
    engine.OnPrepareNextPage = [&](TPrintPage& sender) {
        ++requests;
        sender.NoMorePages = requests == 3;
        if (!sender.NoMorePages)
            sender.PageTemplate->elements.front().tag = requests + 1;
    };

    const PrintRun run = printToPdf(engine);
    ASSERT_TRUE(run.printed);
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(pdfPageCount(run.pdf), 3);
    EXPECT_EQ(drawnTags, (std::vector<int>{1, 2, 3}));
}

TEST(PrintPage, NoTemplatePrintsNothing)
{
    TPrintPage engine;
    const PrintRun run = printToPdf(engine);
    EXPECT_TRUE(run.printed);
    EXPECT_EQ(pdfPageCount(run.pdf), 0);
}

TEST(PrintPage, OutlinesOfBevelsShapesAndBoxes)
{
    const auto bevel = [](BevelShape shape) {
        PageElement e;
        e.kind = ElementKind::Bevel;
        e.bevel = shape;
        e.left = 2;
        e.top = 2;
        e.width = 10;
        e.height = 6;
        return e;
    };
    const auto shape = [](ShapeKind kind) {
        PageElement e;
        e.kind = ElementKind::Shape;
        e.shape = kind;
        e.left = 2;
        e.top = 2;
        e.width = 20;
        e.height = 10;
        return e;
    };
    const auto box = [](ElementKind kind, bool border) {
        PageElement e;
        e.kind = kind;
        e.border = border;
        e.left = 2;
        e.top = 2;
        e.width = 10;
        e.height = 6;
        return e;
    };
    const struct {
        const char* what;
        PageElement element;
        QRect painted;
    } cases[] = {
        {"memo with border", box(ElementKind::Memo, true), QRect(2, 2, 10, 6)},
        {"memo without border", box(ElementKind::Memo, false), QRect()},
        {"edit box with border", box(ElementKind::Edit, true), QRect(2, 2, 10, 6)},
        {"edit box without border", box(ElementKind::Edit, false), QRect()},
        {"box", bevel(BevelShape::Box), QRect(2, 2, 10, 6)},
        {"top line", bevel(BevelShape::TopLine), QRect(2, 2, 10, 1)},
        {"bottom line", bevel(BevelShape::BottomLine), QRect(2, 7, 10, 1)},
        {"left line", bevel(BevelShape::LeftLine), QRect(2, 2, 1, 6)},
        {"right line", bevel(BevelShape::RightLine), QRect(11, 2, 1, 6)},
        {"rectangle", shape(ShapeKind::Rectangle), QRect(2, 2, 20, 10)},
        // A square takes the shorter side, centred: 10 × 10 from left 2 + (20 - 10) / 2.
        {"square", shape(ShapeKind::Square), QRect(7, 2, 10, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintTemplate page{{c.element}};
        TPrintPage engine;
        EXPECT_EQ(paintedArea(preview(engine, page)), c.painted);
    }
}

TEST(PrintPage, GridOutlinesFollowTheLineWidth)
{
    // Two columns and two rows of 10 × 10 cells at 100 %.
    const auto grid = [](int lineWidth, int fixedRows) {
        PageElement g;
        g.kind = ElementKind::Grid;
        g.width = 10 + lineWidth + 10;
        g.height = 10 + lineWidth + 10;
        g.gridLineWidth = lineWidth;
        g.fixedRows = fixedRows;
        g.defaultColWidth = 10;
        g.defaultRowHeight = 10;
        g.setGridSize(2, 2);
        return g;
    };
    const struct {
        const char* what;
        PageElement grid;
        QRect painted;
        QPoint lineBetweenCells;  // a pixel on the line between the first two cells
        bool lineDrawn;
    } cases[] = {
        // Each cell's outline covers its box widened by the line: 0..10, then 11..21.
        {"line width 1", grid(1, 0), QRect(0, 0, 22, 22), QPoint(10, 5), true},
        {"line width 0", grid(0, 0), QRect(), QPoint(9, 5), false},
        // A fixed row is filled even without lines; the row below stays blank.
        {"line width 0, fixed row", grid(0, 1), QRect(0, 0, 20, 10), QPoint(5, 15), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintTemplate page{{c.grid}};
        TPrintPage engine;
        const QImage image = preview(engine, page);
        EXPECT_EQ(paintedArea(image), c.painted);
        EXPECT_EQ(image.pixel(c.lineBetweenCells) != qRgb(255, 255, 255), c.lineDrawn);
    }
}

}  // namespace
}  // namespace cardix
