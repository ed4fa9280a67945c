#pragma once

#include <QString>
#include <QtGui/qwindowdefs.h>

namespace cardix {

// The phone dialer's window, found among the desktop's top-level windows by its whole title,
// compared in upper case (titles read up to 255 characters). Works on X11; elsewhere, with an
// empty title or when no window has that title, each does nothing and answers false.
class PhoneDialerWindow {
public:
    PhoneDialerWindow() = delete;

    static constexpr int kCloseWaitMs = 500;

    // The window with that title; 0 when none.
    static WId Find(const QString& title);
    // Minimises the window, then hides it (withdrawn: it leaves the taskbar).
    static bool Hide(const QString& title);
    // Shows the window minimised, hidden or not.
    static bool ShowMinimised(const QString& title);
    // Asks the window to close as its close button would, then waits kCloseWaitMs.
    static bool Close(const QString& title);
};

}  // namespace cardix
