/*
 * Drives the progress window that the book session uses through its host. Begin resets the window
 * and shows it centred over the owner, Set moves the bar, and End hides it. Refresh is the one
 * place that shows and paints the window, and it keeps the window hidden while the owner's window
 * is minimized.
 */
#include "app/TProgressWindow.h"

#include "app/CentredDialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace cardix {

// CustomizeWindowHint with only the title hint gives a title bar with none of the default buttons,
// so the user cannot close the window in the middle of a read or a write.
TProgressWindow::TProgressWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner)
{
    setModal(false);
    action_ = new QLabel(this);
    action_->setAlignment(Qt::AlignCenter);
    fileName_ = new QLabel(this);
    fileName_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(280);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->addWidget(action_);
    layout->addWidget(fileName_);
    layout->addSpacing(4);
    layout->addWidget(bar_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TProgressWindow::Begin(const QString& action, const QString& fileName)
{
    if (owner_)
        setWindowTitle(owner_->windowTitle());
    action_->setText(action);
    // Only the last part of the path is shown.
    fileName_->setText(QFileInfo(fileName).fileName());
    bar_->setValue(0);
    CentreOver(this, owner_);
    Refresh();
}

void TProgressWindow::Set(int percent)
{
    // Set(150) shows 100 and Set(-5) shows 0. A value equal to the bar's current value returns at
    // once, so the window repaints only when the bar moves.
    const int value = std::clamp(percent, 0, 100);
    if (value == bar_->value())
        return;
    bar_->setValue(value);
    Refresh();
}

void TProgressWindow::End()
{
    hide();
}

int TProgressWindow::Percent() const
{
    return bar_->value();
}

void TProgressWindow::Refresh()
{
    // owner_ is a QPointer, so an owner that has been deleted reads as null and the window is
    // still shown.
    if (owner_ && owner_->window()->isMinimized()) {
        hide();
        return;
    }
    if (!isVisible())
        show();
    // Painted at once, without running the event loop: a timer or a click handled in the middle
    // of a read or a write would see a half-loaded book.
    repaint();
}

}  // namespace cardix
