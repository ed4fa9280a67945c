#pragma once

#include "print/PrintPage.h"

#include <QImage>
#include <QString>

namespace cardix {

// The building blocks of the page templates, shared by every printed book and the envelopes.
inline const QString kSansSerif = QStringLiteral("MS Sans Serif");
inline const QString kArial = QStringLiteral("Arial");
inline constexpr int kGridRowHeight = 16;

PrintFont Font(const QString& family, int height, bool bold = false, bool italic = false, bool underline = false);
PageElement Element(const QString& name, ElementKind kind, int left, int top, int width, int height);
PageElement Label(const QString& name, int left, int top, int width, int height, const PrintFont& font,
                  TextAlign align = TextAlign::Left, const QString& text = {});
// A grid of one column and `rows` rows 16 pixels high.
PageElement TextGrid(const QString& name, int left, int top, int width, int height, int rows, const PrintFont& font);
// A silver filled rectangle, the background of letter and title panels.
PageElement SilverRect(const QString& name, int left, int top, int width, int height);
PageElement Picture(const QString& name, int left, int top, int width, int height, const QImage& picture);

// The pictures of the templates, drawn rather than stored: scissors at the cut lines, the
// black binder marks, and the cover's picture of a booklet.
QImage ScissorsPicture();
QImage BinderMarkPicture();
QImage CoverPicture();

// The cover's parts, placed where the layout keeps them until its cover shows them: the title
// panel "BookTitle" (the three title lines and the owner's title "BookOwnerTitle") and the
// picture "PhotoCouvertureBW".
PageElement BookTitlePanel(int left, int top);
PageElement CoverPhoto(int left, int top);

}  // namespace cardix
