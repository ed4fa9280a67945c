#include "app/CardixIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace cardix {

namespace {

// Draws the card index in a 256-unit square mapped onto target.
void DrawCardIndex(QPainter& painter, const QRectF& target)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / 256.0, target.height() / 256.0);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool detailed = target.width() >= 48;
    const QPen outline(QColor(0x4A, 0x3A, 0x22), detailed ? 5 : 9);

    // Cards from the back to the front, each lower and its tab further right, so every tab shows.
    const QColor cardColours[] = {QColor(0xE6, 0xCF, 0x8E), QColor(0xF0, 0xDD, 0xA6),
                                  QColor(0xF8, 0xEC, 0xC6), QColor(0xFF, 0xFF, 0xFF)};
    const char tabLetters[] = {'A', 'F', 'M', 'S'};
    for (int i = 0; i < 4; ++i) {
        const qreal top = 44 + i * 24;
        const QRectF card(34, top, 188, 226 - top);  // bottoms hidden in the box
        const QRectF tab(40 + i * 46, top - 26, 44, 34);
        QPainterPath shape;
        shape.addRoundedRect(card, 10, 10);
        shape.addRoundedRect(tab, 8, 8);
        painter.setPen(outline);
        painter.setBrush(cardColours[i]);
        painter.drawPath(shape.simplified());
        if (detailed) {
            QFont font = painter.font();
            font.setPixelSize(24);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(QColor(0x4A, 0x3A, 0x22));
            painter.drawText(tab.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QString(QLatin1Char(tabLetters[i])));
        }
    }
    // Written lines on the front card.
    painter.setPen(QPen(QColor(0x2F, 0x5F, 0xB0), detailed ? 6 : 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(58, 136), QPointF(196, 136));
    if (detailed)
        painter.drawLine(QPointF(58, 156), QPointF(164, 156));

    // The box the cards stand in, with its label plate.
    const QRectF box(16, 164, 224, 80);
    QLinearGradient red(box.topLeft(), box.bottomLeft());
    red.setColorAt(0, QColor(0xC8, 0x32, 0x2A));
    red.setColorAt(1, QColor(0x7E, 0x14, 0x10));
    painter.setPen(QPen(QColor(0x50, 0x0A, 0x08), detailed ? 5 : 9));
    painter.setBrush(red);
    painter.drawRoundedRect(box, 14, 14);
    painter.setPen(QPen(QColor(0x50, 0x0A, 0x08), detailed ? 4 : 8));
    painter.setBrush(QColor(0xF4, 0xF0, 0xE6));
    painter.drawRoundedRect(QRectF(96, 188, 64, 32), 6, 6);
    painter.restore();
}

}  // namespace

QPixmap CardixPicture(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawCardIndex(painter, QRectF(0, 0, side, side));
    return pixmap;
}

QIcon CardixIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(CardixPicture(side));
    return icon;
}

QPixmap CardixProgramPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QLinearGradient night(area.topLeft(), area.bottomLeft());
    night.setColorAt(0, QColor(0x26, 0x48, 0x84));
    night.setColorAt(1, QColor(0x0A, 0x16, 0x34));
    painter.fillRect(area, night);

    const qreal side = qMin(area.width(), area.height()) * 0.62;
    DrawCardIndex(painter, QRectF((area.width() - side) / 2, area.height() * 0.07, side, side));

    QFont font = painter.font();
    font.setPixelSize(qMax(8, size.height() / 10));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF nameArea(0, area.height() * 0.74, area.width(), area.height() * 0.2);
    painter.drawText(nameArea, Qt::AlignCenter, QStringLiteral("Cardix Pro 97"));
    painter.setPen(QPen(QColor(0xE8, 0xC2, 0x5A), 2));
    painter.drawLine(QPointF(area.width() * 0.2, area.height() * 0.94),
                     QPointF(area.width() * 0.8, area.height() * 0.94));
    return pixmap;
}

}  // namespace cardix
