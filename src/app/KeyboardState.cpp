#include "app/KeyboardState.h"

#include <QGuiApplication>

#if defined(CARDIX_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#endif

namespace cardix {

std::optional<LockKeys> ReadLockKeys()
{
#if defined(CARDIX_HAVE_X11) && QT_CONFIG(xcb)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // The indicators are looked up by name: their bit numbers differ from one keymap to another.
    static const Atom caps = XInternAtom(display, "Caps Lock", False);
    static const Atom num = XInternAtom(display, "Num Lock", False);
    LockKeys keys;
    Bool on = False;
    if (XkbGetNamedIndicator(display, caps, nullptr, &on, nullptr, nullptr))
        keys.capsLock = on;
    on = False;
    if (XkbGetNamedIndicator(display, num, nullptr, &on, nullptr, nullptr))
        keys.numLock = on;
    return keys;
#else
    return std::nullopt;
#endif
}

}  // namespace cardix
