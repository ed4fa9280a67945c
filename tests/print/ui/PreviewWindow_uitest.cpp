#include "print/PreviewZoom.h"
#include "print/PrintPage.h"
#include "print/ui/TPreviewWindow.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace cardix {
namespace {

// A three-page book: each page holds one black square, further right on every page, so what
// the surface shows tells which page is in the template.
struct ThreePages {
    PrintTemplate page;
    TPrintPage engine;
    int current = 1;
    int nextCalls = 0;

    ThreePages()
    {
        PageElement mark;
        mark.name = QStringLiteral("mark");
        mark.kind = ElementKind::Picture;
        mark.width = 50;
        mark.height = 50;
        mark.picture = QImage(1, 1, QImage::Format_RGB32);
        mark.picture.fill(Qt::black);
        page.elements.push_back(mark);
        Fill();
        engine.Caption = QStringLiteral(" Livret d'adresses [Aperçu]");
        engine.PreviewMenu = true;
        engine.SetPreviewScale(1.0);
        engine.PageTemplate = &page;
        engine.OnPrepareNextPage = [this](TPrintPage& e) { ++nextCalls; Turn(e, current + 1); };
        engine.OnPreparePrevPage = [this](TPrintPage& e) { Turn(e, current - 1); };
    }
    void Turn(TPrintPage& e, int to)
    {
        e.NoMorePages = to < 1 || to > 3;
        if (!e.NoMorePages) {
            current = to;
            Fill();
        }
    }
    void Fill()
    {
        PageElement* mark = page.find(QStringLiteral("mark"));
        mark->left = 20 + 100 * (current - 1);
        mark->top = 20;
    }
};

template <typename T>
T* Child(const QWidget& w, const char* name)
{
    T* child = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Click(const QWidget& w, const char* name)
{
    QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton);
}

// The page shown: the one whose square is black on the surface (scale 1, no rulers).
int ShownPage(const QWidget& w)
{
    const QImage shot = Child<QWidget>(w, "PaintBox")->grab().toImage();
    int shown = 0;
    for (int p = 1; p <= 3; ++p) {
        if (shot.pixelColor(45 + 100 * (p - 1), 45) == Qt::black) {
            EXPECT_EQ(shown, 0) << "two pages drawn";
            shown = p;
        }
    }
    return shown;
}

void TypeZoom(const QWidget& w, const QString& text)
{
    QLineEdit* edit = Child<QComboBox>(w, "ZoomComboBox")->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(PreviewWindow, ButtonBarFollowsTheEngine)
{
    const struct {
        bool menu;
        bool prevHandler;
        bool bar;
        bool pages;
    } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, false}};
    for (const auto& c : cases) {
        ThreePages book;
        book.engine.PreviewMenu = c.menu;
        if (!c.prevHandler)
            book.engine.OnPreparePrevPage = nullptr;
        TPreviewWindow window(book.engine, false);
        window.show();
        EXPECT_EQ(window.windowTitle(), book.engine.Caption);
        EXPECT_EQ(Child<QWidget>(window, "ButtonPanel")->isVisible(), c.bar);
        EXPECT_EQ(Child<QPushButton>(window, "PrintButton")->isVisible(), c.bar);
        EXPECT_EQ(Child<QPushButton>(window, "ZoomOutButton")->isVisible(), c.bar);
        EXPECT_EQ(Child<QPushButton>(window, "PrevPageButton")->isVisible(), c.pages);
        EXPECT_EQ(Child<QPushButton>(window, "NextPageButton")->isVisible(), c.pages);
        // Without the bar the sheet has the whole window.
        EXPECT_EQ(window.AreaSize().height() > 440 - TPreviewWindow::kButtonPanelHeight, !c.bar);
    }
    ThreePages book;
    TPreviewWindow window(book.engine, false);
    const QStringList captions{QStringLiteral("&Print"), QStringLiteral("&Cancel"), QStringLiteral("Pre&v Pg"),
                               QStringLiteral("&Next Pg"), QStringLiteral("Zoom &In"), QStringLiteral("Zoom &Out")};
    const char* names[] = {"PrintButton", "PrevPageButton", "CancelButton", "NextPageButton", "ZoomInButton", "ZoomOutButton"};
    QStringList shown;
    for (const char* name : names)
        shown << Child<QPushButton>(window, name)->text();
    for (const QString& caption : captions)
        EXPECT_TRUE(shown.contains(caption)) << caption.toStdString();
    QComboBox* zoom = Child<QComboBox>(window, "ZoomComboBox");
    ASSERT_EQ(zoom->count(), kZoomItemCount);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("20%"));
    EXPECT_EQ(zoom->itemText(14), QStringLiteral("Fit whole page"));
}

TEST(PreviewWindow, PagesTurnThroughTheLayoutsHandlers)
{
    ThreePages book;
    TPreviewWindow window(book.engine, false);
    window.show();
    EXPECT_EQ(ShownPage(window), 1);
    Click(window, "NextPageButton");
    EXPECT_EQ(ShownPage(window), 2);
    Click(window, "NextPageButton");
    Click(window, "NextPageButton");  // the last page answers that there is no next one
    EXPECT_EQ(book.nextCalls, 3);
    EXPECT_EQ(ShownPage(window), 3);
    Click(window, "PrevPageButton");
    EXPECT_EQ(ShownPage(window), 2);
    Click(window, "PrevPageButton");
    Click(window, "PrevPageButton");
    EXPECT_EQ(ShownPage(window), 1);
}

TEST(PreviewWindow, ZoomStepsByHalfWithinTheEnginesBounds)
{
    ThreePages book;
    book.engine.SetPreviewScale(3.0);
    book.engine.SetPreviewRulers(true);
    TPreviewWindow window(book.engine, false);
    window.show();
    QComboBox* zoom = Child<QComboBox>(window, "ZoomComboBox");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("40%"));  // opened on the item 3.0 falls in
    EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), 3.0);

    const struct {
        const char* button;
        double scale;
        const char* text;
    } steps[] = {{"ZoomInButton", 2.5, "40%"}, {"ZoomOutButton", 3.0, "33%"}, {"ZoomOutButton", 3.5, "29%"}};
    for (const auto& s : steps) {
        Click(window, s.button);
        EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), s.scale) << s.button;
        EXPECT_EQ(zoom->currentText(), QLatin1String(s.text));
        EXPECT_EQ(window.SurfaceRect().size(), book.engine.PreviewSurfaceSize(false));
    }

    zoom->setCurrentIndex(12);
    Q_EMIT zoom->activated(12);  // "200%"
    EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), 0.5);
    Click(window, "ZoomInButton");
    EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), 0.1);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("1000%"));
    EXPECT_EQ(window.SurfaceRect().size(), book.engine.PreviewSurfaceSize(false));
    // A sheet larger than the area starts 15 pixels in, scrolled back to its corner.
    EXPECT_EQ(window.SurfaceRect().topLeft(), QPoint(15, 15));

    TypeZoom(window, QStringLiteral("plein ecran"));
    EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), 1.0);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("100%"));
    TypeZoom(window, QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), 2.0);
}

// Fitting makes the sheet, rulers included, fit the area the way it lies, portrait or landscape.
TEST(PreviewWindow, FitItemsFitTheSheetInTheArea)
{
    for (bool landscape : {false, true}) {
        for (bool rulers : {false, true}) {
            ThreePages book;
            book.engine.SetPreviewRulers(rulers);
            TPreviewWindow window(book.engine, landscape);
            window.show();
            SCOPED_TRACE(testing::Message() << "landscape " << landscape << " rulers " << rulers);
            const QSize portrait = book.engine.PreviewSurfaceSize(false);
            const QSize sheet = window.SurfaceRect().size();
            EXPECT_EQ(sheet.width() > sheet.height(), landscape);
            EXPECT_EQ(sheet, landscape ? portrait.transposed() : portrait);

            TypeZoom(window, QStringLiteral("FIT WHOLE PAGE"));
            const QSize area = window.AreaSize();
            QRect fitted = window.SurfaceRect();
            EXPECT_LT(fitted.height() + 5, area.height());
            EXPECT_LT(fitted.width() + 5, area.width());
            EXPECT_GT(fitted.height(), area.height() * 3 / 4);
            // Centred in the area.
            EXPECT_NEAR(fitted.center().y(), area.height() / 2, 1);
            EXPECT_NEAR(fitted.center().x(), area.width() / 2, 1);

            TypeZoom(window, QStringLiteral("Fit page width"));
            fitted = window.SurfaceRect();
            EXPECT_LT(fitted.width() + 5, area.width());
            EXPECT_GT(fitted.width(), area.width() * 3 / 4);
        }
    }
}

TEST(PreviewWindow, OpensOnTheDefaultZoomOfThePreferences)
{
    const struct {
        int defZoomType;
        const char* item;
    } cases[] = {{3, "50%"}, {14, "Fit whole page"}, {13, "Fit page width"}};
    for (const auto& c : cases) {
        ThreePages book;
        book.engine.SetPreviewScale(ScaleForDefaultZoom(c.defZoomType));
        TPreviewWindow window(book.engine, false);
        window.show();
        QComboBox* zoom = Child<QComboBox>(window, "ZoomComboBox");
        EXPECT_EQ(zoom->currentText(), QLatin1String(c.item));
        EXPECT_EQ(zoom->currentIndex(), c.defZoomType);
        const QRect sheet = window.SurfaceRect();
        const QSize area = window.AreaSize();
        if (c.defZoomType == kZoomFitPageItem) {
            EXPECT_LT(sheet.height() + 5, area.height());
        } else if (c.defZoomType == kZoomFitWidthItem) {
            EXPECT_LT(sheet.width() + 5, area.width());
            EXPECT_GT(sheet.height(), area.height());  // a letter sheet is taller than 600 x 396
        } else {
            EXPECT_DOUBLE_EQ(book.engine.PreviewScale(), 2.0);
        }
    }
}

TEST(PreviewWindow, ClosesWithPrintOrCancel)
{
    const struct {
        const char* button;  // nullptr: the window is closed by its frame
        int result;
    } cases[] = {{"PrintButton", TPreviewWindow::kPrintResult},
                 {"CancelButton", TPreviewWindow::kCancelResult},
                 {nullptr, TPreviewWindow::kCancelResult}};
    for (const auto& c : cases) {
        ThreePages book;
        test::ScriptedPrompts prompts;
        prompts.onDialog = [&](QDialog& dialog) {
            dialog.show();
            if (c.button)
                Click(dialog, c.button);
            else
                dialog.close();
            return dialog.result();
        };
        EXPECT_EQ(PreviewPages(book.engine, false, nullptr), c.result);
        EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("cardix::TPreviewWindow")});
    }
    ThreePages book;
    book.engine.PageTemplate = nullptr;
    test::ScriptedPrompts prompts;
    EXPECT_EQ(PreviewPages(book.engine, false, nullptr), TPreviewWindow::kCancelResult);
    EXPECT_TRUE(prompts.dialogs.isEmpty());
}

}  // namespace
}  // namespace cardix
