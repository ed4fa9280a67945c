#include "print/ui/TPreviewWindow.h"

#include "app/CentredDialogs.h"
#include "print/PreviewZoom.h"
#include "print/PrintPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace cardix {
namespace {

// The white sheet under the page, outlined as a shape is.
class PaperSheet final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The surface the engine paints the current page on, at the engine's zoom.
class PageSurface final : public QWidget {
public:
    PageSurface(TPrintPage& engine, QWidget* parent) : QWidget(parent), m_engine(engine) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_engine.PaintPreview(painter);
    }

private:
    TPrintPage& m_engine;
};

QPushButton* AddButton(QHBoxLayout* bar, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    // Return in the zoom box must not press Print.
    button->setAutoDefault(false);
    // As narrow as the caption allows, so that the bar and the zoom box fit a 600-pixel window.
    bar->addWidget(button);  // takes the window's font first
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 16);
    return button;
}

}  // namespace

TPreviewWindow::TPreviewWindow(TPrintPage& engine, bool landscape, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_engine(engine),
      m_landscape(landscape)
{
    setObjectName(QStringLiteral("TPreviewWindow"));
    setWindowTitle(engine.Caption);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* bar = new QHBoxLayout(m_buttonPanel);
    bar->setContentsMargins(4, 6, 4, 6);
    bar->setSpacing(4);
    QPushButton* print = AddButton(bar, QStringLiteral("&Print"), "PrintButton");
    QPushButton* cancel = AddButton(bar, QStringLiteral("&Cancel"), "CancelButton");
    m_prevPage = AddButton(bar, QStringLiteral("Pre&v Pg"), "PrevPageButton");
    m_nextPage = AddButton(bar, QStringLiteral("&Next Pg"), "NextPageButton");
    QPushButton* zoomIn = AddButton(bar, QStringLiteral("Zoom &In"), "ZoomInButton");
    QPushButton* zoomOut = AddButton(bar, QStringLiteral("Zoom &Out"), "ZoomOutButton");
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("ZoomComboBox"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < kZoomItemCount; ++i)
        m_zoom->addItem(ZoomItemCaption(i));
    bar->addWidget(m_zoom);
    bar->addStretch();

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollBox->setBackgroundRole(QPalette::Dark);
    m_background = new QWidget;
    m_background->setObjectName(QStringLiteral("Background"));
    m_background->setBackgroundRole(QPalette::Dark);
    m_paperPage = new PaperSheet(m_background);
    m_paperPage->setObjectName(QStringLiteral("PaperPage"));
    m_paintBox = new PageSurface(engine, m_background);
    m_paintBox->setObjectName(QStringLiteral("PaintBox"));
    m_scrollBox->setWidget(m_background);

    m_buttonPanel->setVisible(engine.PreviewMenu);
    const bool turnsPages = engine.PreviewMenu && bool(engine.OnPreparePrevPage);
    m_prevPage->setVisible(turnsPages);
    m_nextPage->setVisible(turnsPages);

    connect(print, &QPushButton::clicked, this, [this] { done(kPrintResult); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kCancelResult); });
    connect(m_prevPage, &QPushButton::clicked, this, [this] { TurnPage(false); });
    connect(m_nextPage, &QPushButton::clicked, this, [this] { TurnPage(true); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { StepZoom(-0.5); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { StepZoom(0.5); });
    connect(m_zoom, &QComboBox::activated, this, &TPreviewWindow::SelectZoomItem);
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this, &TPreviewWindow::ZoomTextEntered);

    // The item the engine's zoom falls in; a fit item computes its zoom once the window has its size.
    m_zoom->setCurrentIndex(ZoomItemForScale(engine.PreviewScale()));

    const QSize size = engine.PreviewFormWidth > 0 && engine.PreviewFormHeight > 0
                           ? QSize(engine.PreviewFormWidth, engine.PreviewFormHeight)
                           : QSize(600, 440);
    resize(size);
    if (engine.PreviewFormLeft != 0 || engine.PreviewFormTop != 0)
        move(engine.PreviewFormLeft, engine.PreviewFormTop);
    else
        move(CentredPosition(parent, size));
}

QRect TPreviewWindow::SurfaceRect() const
{
    return m_paintBox->geometry();
}

QSize TPreviewWindow::AreaSize() const
{
    return m_scrollBox->contentsRect().size();
}

void TPreviewWindow::reject()
{
    done(kCancelResult);
}

void TPreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    const int item = m_zoom->currentIndex();
    if (kPreviewZoomItems[static_cast<size_t>(item)].kind != ZoomKind::Percent)
        SelectZoomItem(item);
    else
        LayoutSurface();
}

void TPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int bar = m_buttonPanel->isVisibleTo(this) ? kButtonPanelHeight : 0;
    m_buttonPanel->setGeometry(0, 0, width(), kButtonPanelHeight);
    m_scrollBox->setGeometry(0, bar, width(), std::max(0, height() - bar));
    LayoutSurface();
}

void TPreviewWindow::SelectZoomItem(int index)
{
    if (index < 0 || index >= kZoomItemCount)
        return;
    const ZoomItem& item = kPreviewZoomItems[static_cast<size_t>(index)];
    // The sheet's on-screen width and height: a landscape sheet lies on its side.
    const double across = m_landscape ? m_engine.PreviewHeight : m_engine.PreviewWidth;
    const double down = m_landscape ? m_engine.PreviewWidth : m_engine.PreviewHeight;
    const int dpi = m_engine.DesignPixelsPerInch;
    switch (item.kind) {
    case ZoomKind::Percent:
        m_engine.SetPreviewScale(item.scale);
        break;
    case ZoomKind::FitWidth:
        m_engine.SetPreviewScale(FitZoomScale(dpi, across, m_engine.RulerBand(), AreaSize().width()));
        break;
    case ZoomKind::FitPage:
        m_engine.SetPreviewScale(FitZoomScale(dpi, down, m_engine.RulerBand(), AreaSize().height()));
        break;
    }
    m_zoom->setCurrentIndex(index);
    m_zoom->setEditText(ZoomItemCaption(index));
    LayoutSurface();
}

void TPreviewWindow::ZoomTextEntered()
{
    const int index = FindZoomItem(m_zoom->currentText());
    if (index >= 0) {
        SelectZoomItem(index);
        return;
    }
    m_zoom->setEditText(QStringLiteral("100%"));
    m_engine.SetPreviewScale(1.0);
    LayoutSurface();
}

void TPreviewWindow::StepZoom(double delta)
{
    m_engine.SetPreviewScale(m_engine.PreviewScale() + delta);
    m_zoom->setEditText(ZoomPercentText(m_engine.PreviewScale()));
    LayoutSurface();
}

void TPreviewWindow::TurnPage(bool next)
{
    const auto& handler = next ? m_engine.OnPrepareNextPage : m_engine.OnPreparePrevPage;
    if (!handler)
        return;
    handler(m_engine);
    if (m_engine.NoMorePages)
        return;
    LayoutSurface();
}

void TPreviewWindow::LayoutSurface()
{
    const QSize surface = m_engine.PreviewSurfaceSize(m_landscape);
    const QSize area = AreaSize();
    const int band = m_engine.RulerBand();
    // Centred where it fits with a little margin, else 15 pixels in.
    const bool fitsDown = 5 + surface.height() < area.height();
    const bool fitsAcross = 5 + surface.width() < area.width();
    const int top = fitsDown ? (area.height() - surface.height()) / 2 : 15;
    const int left = fitsAcross ? (area.width() - surface.width()) / 2 : 15;
    const QRect sheet(left, top, surface.width(), surface.height());
    m_paintBox->setGeometry(sheet);
    m_paperPage->setGeometry(sheet.adjusted(-3, -3, 3, 3));
    // The scrollable extent; a sheet that fits needs no scroll bar.
    m_background->resize(fitsAcross ? area.width() : 1 + surface.width() + band + 2 * left,
                         fitsDown ? area.height() : 1 + surface.height() + band + 2 * top);
    m_scrollBox->horizontalScrollBar()->setValue(0);
    m_scrollBox->verticalScrollBar()->setValue(0);
    m_paintBox->update();
}

int PreviewPages(TPrintPage& engine, bool landscape, QWidget* owner)
{
    if (!engine.PageTemplate)
        return TPreviewWindow::kCancelResult;
    TPreviewWindow window(engine, landscape, owner);
    const int result = ExecDialog(window);
    return result == TPreviewWindow::kPrintResult ? TPreviewWindow::kPrintResult
                                                  : TPreviewWindow::kCancelResult;
}

}  // namespace cardix
