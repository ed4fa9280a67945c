#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace cardix {

// The card-index drawing (cards with tabs standing in their box), square, at any size.
QPixmap CardixPicture(int side);

// The window, tray and About box icon: the card-index drawing at the usual icon sizes.
QIcon CardixIcon();

// The program's picture of the splash window: the card index on a panel with the program's name.
QPixmap CardixProgramPicture(QSize size = QSize(332, 330));

}  // namespace cardix
