#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace cardix {

// The application's title, the caption of its message boxes.
inline const QString kApplicationTitle = QStringLiteral("Cardix 97");

// Top-left corner that centres a window of the given client size over owner: owner's left + half
// its client width - half the window's client width, top likewise; halves rounded towards zero.
// Without an owner the window is centred on the primary screen.
QPoint CentredPosition(const QWidget* owner, QSize dialogClientSize);

// Sizes a dialog to its layout and moves it centred over owner.
void CentreOver(QWidget* dialog, const QWidget* owner);

// The information and error box: only an OK button, no icon; "\r\n" in the text becomes a line
// break; its top-left is placed so that the text, in owner's font, is centred over owner.
void ShowCentMessage(QWidget* owner, const QString& text);

// A question box whose top-left is at owner's left + half its client width - dx and its top + half
// its client height - dy. Returns the button pressed (Escape gives the box's escape button).
QMessageBox::StandardButton AskAt(QWidget* owner, const QString& text,
                                  QMessageBox::StandardButtons buttons, int dx, int dy);

// When set, ShowCentMessage and AskAt show no box: the hook receives the text as the caller gave it
// and the buttons, and its return value (a QMessageBox::StandardButton) is the answer. Tests use it
// so that nothing blocks; pass an empty function to show boxes again.
using MessageBoxHook = std::function<int(const QString& text, QMessageBox::StandardButtons buttons)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace cardix
