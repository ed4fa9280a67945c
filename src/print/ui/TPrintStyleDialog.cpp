#include "print/ui/TPrintStyleDialog.h"

#include "print/PrintStyles.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cardix {

namespace {

constexpr QSize kSampleSize(150, 150);
// Until their layouts exist, only the address book can be printed.
constexpr int kFirstOfferedStyle = 2;

// A few lines of text in a box: the grey strokes stand for the printed entries.
void DrawTextLines(QPainter& p, const QRectF& box, int lines)
{
    p.setPen(QPen(QColor(150, 150, 150), 1));
    const qreal step = box.height() / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const qreal y = box.top() + step * i;
        const qreal end = box.right() - (i % 3 == 0 ? box.width() * 0.35 : 2);
        p.drawLine(QPointF(box.left() + 2, y), QPointF(end, y));
    }
}

// The page with its thumb-index tab on the right edge.
QRectF DrawSheet(QPainter& p, const QRectF& sheet, bool tab)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    if (tab) {
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(sheet.right() - 8, sheet.top() + sheet.height() * 0.2, 8, 14));
    }
    p.setBrush(Qt::NoBrush);
    return sheet.adjusted(6, 6, tab ? -12 : -6, -6);
}

// Entry blocks stacked down the page, each a framed name line over its detail lines.
void DrawBlocks(QPainter& p, const QRectF& area, int blocks, int linesPerBlock)
{
    const qreal h = area.height() / blocks;
    for (int b = 0; b < blocks; ++b) {
        const QRectF block(area.left(), area.top() + h * b + 1, area.width(), h - 3);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(block);
        p.fillRect(QRectF(block.left() + 1, block.top() + 1, block.width() * 0.6, 5),
                   QColor(90, 90, 90));
        DrawTextLines(p, block.adjusted(0, 6, 0, 0), linesPerBlock);
    }
}

}  // namespace

QImage PrintStyleSample(int style, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const qreal w = size.width();
    const qreal h = size.height();
    switch (style) {
    case 1: {
        // The pocket booklet: a small page of names and phones, folded in two.
        const QRectF sheet(w * 0.25, h * 0.2, w * 0.5, h * 0.6);
        const QRectF inner = DrawSheet(p, sheet, true);
        DrawTextLines(p, inner, 9);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(QPointF(sheet.left(), sheet.center().y()), QPointF(sheet.right(), sheet.center().y()));
        break;
    }
    case 2: {
        const QRectF inner = DrawSheet(p, QRectF(w * 0.15, h * 0.05, w * 0.7, h * 0.9), true);
        DrawBlocks(p, inner, 4, 3);
        break;
    }
    case 3:
    case 5: {
        // The complete address book: fewer, taller blocks with room for the comment.
        const QRectF inner = DrawSheet(p, QRectF(w * 0.15, h * 0.05, w * 0.7, h * 0.9), true);
        DrawBlocks(p, inner, 3, 5);
        break;
    }
    default: {
        // The planner: a landscape sheet holding two pages side by side, with binder holes.
        const QRectF sheet(w * 0.05, h * 0.22, w * 0.9, h * 0.56);
        const QRectF inner = DrawSheet(p, sheet, false);
        const qreal half = inner.width() / 2;
        for (int side = 0; side < 2; ++side) {
            const QRectF page(inner.left() + half * side + 3, inner.top(), half - 6, inner.height());
            DrawBlocks(p, page, 2, 3);
        }
        p.setPen(QPen(Qt::black, 1));
        for (int i = 1; i <= 3; ++i)
            p.drawEllipse(QPointF(sheet.center().x(), sheet.top() + sheet.height() * i / 4), 2, 2);
        break;
    }
    }
    return image;
}

TPrintStyleDialog::TPrintStyleDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TPrintStyleDialog"));

    auto* stylesBox = new QGroupBox(QStringLiteral("Style impression"));
    stylesBox->setObjectName(QStringLiteral("rgStyle"));
    auto* styleColumn = new QVBoxLayout(stylesBox);
    m_styles = new QButtonGroup(this);
    for (const PrintStyleDef& def : kPrintStyles) {
        auto* radio = new QRadioButton(QString::fromUtf16(def.buttonCaption));
        radio->setObjectName(QStringLiteral("rbStyle%1").arg(def.code));
        radio->setEnabled(def.code == kFirstOfferedStyle);
        m_styles->addButton(radio, def.code);
        styleColumn->addWidget(radio);
    }
    styleColumn->addStretch();
    connect(m_styles, &QButtonGroup::idClicked, this, &TPrintStyleDialog::ShowStyle);

    auto* infoBox = new QGroupBox(QStringLiteral("Informations disponibles"));
    auto* infoColumn = new QVBoxLayout(infoBox);
    m_availInfo = new QLabel;
    m_availInfo->setObjectName(QStringLiteral("lblAvailInfo"));
    m_availInfo->setWordWrap(true);
    m_availInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_availInfo->setMinimumHeight(4 * m_availInfo->fontMetrics().lineSpacing());
    infoColumn->addWidget(m_availInfo);

    auto* sampleBox = new QGroupBox(QStringLiteral("Aperçu de ce style"));
    auto* sampleGrid = new QGridLayout(sampleBox);
    m_sample = new QLabel;
    m_sample->setObjectName(QStringLiteral("imgSample"));
    m_sample->setFixedSize(kSampleSize);
    m_sample->setFrameShape(QFrame::Panel);
    m_sample->setFrameShadow(QFrame::Sunken);
    m_dimCm = new QLabel;
    m_dimCm->setObjectName(QStringLiteral("DimCm"));
    m_dimInch = new QLabel;
    m_dimInch->setObjectName(QStringLiteral("DimInch"));
    auto* dims = new QVBoxLayout;
    dims->addWidget(new QLabel(QStringLiteral("Dimensions:")));
    dims->addWidget(m_dimCm);
    dims->addWidget(m_dimInch);
    dims->addStretch();
    sampleGrid->addWidget(m_sample, 0, 0);
    sampleGrid->addLayout(dims, 0, 1);

    auto* setup = new QPushButton(QStringLiteral("Confi&g. Imprimante"));
    setup->setObjectName(QStringLiteral("btnPrinterSetup"));
    setup->setAutoDefault(false);
    connect(setup, &QPushButton::clicked, this, &TPrintStyleDialog::PrinterSetupRequested);
    m_printButton = new QPushButton;
    m_printButton->setObjectName(QStringLiteral("PrintButton"));
    m_printButton->setDefault(true);
    connect(m_printButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setup);
    buttons->addStretch();
    buttons->addWidget(m_printButton);
    buttons->addWidget(cancel);

    auto* right = new QVBoxLayout;
    right->addWidget(infoBox);
    right->addWidget(sampleBox);
    auto* top = new QHBoxLayout;
    top->addWidget(stylesBox);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    infoBox->setFixedWidth(300);

    Configure(Mode::Print);
    m_styles->button(kFirstOfferedStyle)->setChecked(true);
    ShowStyle(kFirstOfferedStyle);
}

void TPrintStyleDialog::Configure(Mode mode)
{
    const bool preview = mode == Mode::Preview;
    setWindowTitle(preview ? QStringLiteral(" Aperçu d'un livret") : QStringLiteral(" Imprimer un livret"));
    m_printButton->setText(preview ? QStringLiteral("&Aperçu") : QStringLiteral("&Imprimer"));
}

void TPrintStyleDialog::SetStyle(int style)
{
    QAbstractButton* button = m_styles->button(style);
    if (!button || !button->isEnabled())
        return;
    button->setChecked(true);
    ShowStyle(style);
}

int TPrintStyleDialog::Style() const { return m_styles->checkedId(); }

void TPrintStyleDialog::SetStyleEnabled(int style, bool enabled)
{
    if (QAbstractButton* button = m_styles->button(style))
        button->setEnabled(enabled);
}

void TPrintStyleDialog::ShowStyle(int style)
{
    const PrintStyleDef* def = FindPrintStyle(style);
    if (!def)
        return;
    m_availInfo->setText(QString::fromUtf16(def->availableInfo));
    m_dimCm->setText(QString::fromUtf16(def->dimensionsCm));
    m_dimInch->setText(QString::fromUtf16(def->dimensionsInch));
    m_sample->setPixmap(QPixmap::fromImage(PrintStyleSample(style, kSampleSize - QSize(4, 4))));
}

}  // namespace cardix
