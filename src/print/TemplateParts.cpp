#include "print/TemplateParts.h"

#include <QPainter>

namespace cardix {

PrintFont Font(const QString& family, int height, bool bold, bool italic, bool underline)
{
    PrintFont f;
    f.family = family;
    f.height = height;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

PageElement Element(const QString& name, ElementKind kind, int left, int top, int width, int height)
{
    PageElement e;
    e.name = name;
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    return e;
}

PageElement Label(const QString& name, int left, int top, int width, int height, const PrintFont& font,
                  TextAlign align, const QString& text)
{
    PageElement e = Element(name, ElementKind::Label, left, top, width, height);
    e.font = font;
    e.alignment = align;
    e.text = text;
    return e;
}

PageElement TextGrid(const QString& name, int left, int top, int width, int height, int rows, const PrintFont& font)
{
    PageElement e = Element(name, ElementKind::Grid, left, top, width, height);
    e.font = font;
    e.setGridSize(1, rows);
    e.defaultRowHeight = kGridRowHeight;
    e.rowHeights.assign(std::size_t(rows), kGridRowHeight);
    return e;
}

PageElement SilverRect(const QString& name, int left, int top, int width, int height)
{
    PageElement e = Element(name, ElementKind::Shape, left, top, width, height);
    e.brushColor = QColor(192, 192, 192);
    return e;
}

PageElement Picture(const QString& name, int left, int top, int width, int height, const QImage& picture)
{
    PageElement e = Element(name, ElementKind::Picture, left, top, width, height);
    e.picture = picture;
    return e;
}

QImage ScissorsPicture()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QRectF(1.5, 11.5, 6, 6));
    p.drawEllipse(QRectF(12.5, 11.5, 6, 6));
    p.drawLine(QPointF(6, 12), QPointF(15, 1));
    p.drawLine(QPointF(14, 12), QPointF(5, 1));
    return image;
}

QImage BinderMarkPicture()
{
    QImage image(4, 25, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}

QImage CoverPicture()
{
    QImage image(200, 196, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(210, 210, 210));
    p.drawRoundedRect(QRectF(40, 20, 120, 156), 8, 8);  // the booklet
    p.setBrush(Qt::white);
    p.drawRect(QRectF(160, 40, 18, 26));  // thumb tabs
    p.drawRect(QRectF(160, 80, 18, 26));
    p.drawRect(QRectF(160, 120, 18, 26));
    p.setPen(QPen(Qt::black, 2));
    for (int y = 70; y <= 150; y += 16)
        p.drawLine(QPointF(58, y), QPointF(142, y));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(82, 32, 36, 28));  // a head and shoulders
    return image;
}

PageElement BookTitlePanel(int left, int top)
{
    PageElement title = Element(QStringLiteral("BookTitle"), ElementKind::Panel, left, top, 406, 196);
    title.children.push_back(SilverRect(QStringLiteral("Shape1"), 1, -3, 402, 199));
    const PrintFont font = Font(kSansSerif, 32, true);
    title.children.push_back(
        Label(QStringLiteral("BookTitle1of3"), 4, 17, 395, 37, font, TextAlign::Center, QStringLiteral("Personnel")));
    title.children.push_back(
        Label(QStringLiteral("BookTitle2of3"), 2, 49, 395, 37, font, TextAlign::Center, QStringLiteral("Adresse")));
    title.children.push_back(
        Label(QStringLiteral("BookTitle3of3"), 4, 80, 395, 37, font, TextAlign::Center, QStringLiteral("Livret")));
    title.children.push_back(Label(QStringLiteral("BookOwnerTitle"), 4, 144, 395, 20,
                                   Font(kSansSerif, 16, true, false, true), TextAlign::Center));
    return title;
}

PageElement CoverPhoto(int left, int top)
{
    return Picture(QStringLiteral("PhotoCouvertureBW"), left, top, 200, 196, CoverPicture());
}

}  // namespace cardix
