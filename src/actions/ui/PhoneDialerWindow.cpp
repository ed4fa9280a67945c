/*
 * On an X11 desktop, finds another program's top-level window by its title and hides it, shows it
 * minimised or asks it to close, using Xlib on the display Qt already has open. Each public call
 * goes through WithWindow, which matches the title case-insensitively against the window manager's
 * clients and then the root's other children, ignoring X errors meanwhile because the window may
 * vanish. Hiding withdraws the window, so later calls find it only among the root's children.
 * Without X11 support, every call does nothing and finds no window.
 */
#include "actions/ui/PhoneDialerWindow.h"

#include <QGuiApplication>
#include <QThread>

#if defined(CARDIX_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>
#endif

namespace cardix {

#if defined(CARDIX_HAVE_X11) && QT_CONFIG(xcb)
namespace {

// Titles are compared after being cut to this many characters.
constexpr qsizetype kTitleLength = 255;

Display* QtDisplay()
{
    // Null when there is no application or Qt is not running on X11, so every call then does
    // nothing.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// A window may go away while it is looked at: its errors are expected and ignored meanwhile.
class IgnoreXErrors {
public:
    explicit IgnoreXErrors(Display* display) : display_(display)
    {
        // Syncing first lets errors from earlier requests reach the previous handler rather than
        // being dropped here.
        XSync(display_, False);
        previous_ = XSetErrorHandler(&Ignore);
    }
    ~IgnoreXErrors()
    {
        // Syncing again before restoring makes errors raised inside the scope arrive while Ignore
        // is still installed; the handler is process-wide, so all X errors are ignored meanwhile.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

private:
    // Returning 0 makes Xlib drop the error instead of ending the program, as its default handler
    // does.
    static int Ignore(Display*, XErrorEvent*) { return 0; }
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// A property's items (format 32 arrives as longs); empty when missing or of another type.
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property, Atom type)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 65536 items without deleting the property; a type or format that does not
    // match leaves the list empty.
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &format, &count, &after,
                           &data) == Success
        && data) {
        if (actualType == type && format == 32) {
            // Xlib hands 32-bit items as an array of long, so count is a number of longs, not of
            // bytes.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

std::vector<Window> ManagedWindows(Display* display)
{
    // An EWMH window manager lists its managed windows in this root property; without one it is
    // missing and the list is empty.
    return LongProperty(display, DefaultRootWindow(display), Intern(display, "_NET_CLIENT_LIST"), XA_WINDOW);
}

// The window manager's list first, in its order; then the root's other children, topmost
// first: every window when no window manager runs, and the windows it dropped because they were
// withdrawn (a dialer we hid).
std::vector<Window> TopLevelWindows(Display* display)
{
    std::vector<Window> windows = ManagedWindows(display);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // XQueryTree returns children from bottom to top, so counting down visits the topmost
        // first; windows already listed are not added twice.
        for (unsigned int i = count; i-- > 0;) {
            if (std::find(windows.begin(), windows.end(), children[i]) == windows.end())
                windows.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    return windows;
}

// _NET_WM_NAME (UTF-8), else WM_NAME in whichever encoding the window set it.
QString Title(Display* display, Window window)
{
    const Atom utf8 = Intern(display, "UTF8_STRING");
    QString title;
    Atom type = None;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // 256 longs hold more than 255 characters of UTF-8.
    if (XGetWindowProperty(display, window, Intern(display, "_NET_WM_NAME"), 0, 256, False, utf8, &type, &format,
                           &length, &after, &data) == Success
        && data) {
        // Only an 8-bit UTF-8 string is taken; anything else falls through to WM_NAME.
        if (type == utf8 && format == 8)
            title = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(length));
        XFree(data);
    }
    XTextProperty name{};
    if (title.isEmpty() && XGetWMName(display, window, &name) && name.value) {
        const auto* bytes = reinterpret_cast<const char*>(name.value);
        // STRING is Latin-1 by the X conventions; other encodings go through Xlib's conversion.
        if (name.encoding == XA_STRING) {
            title = QString::fromLatin1(bytes, qsizetype(name.nitems));
        } else if (name.encoding == utf8) {
            title = QString::fromUtf8(bytes, qsizetype(name.nitems));
        } else {
            char** list = nullptr;
            int count = 0;
            // A positive result counts characters that could not be converted, so a partial
            // conversion is still used; only the first list item is taken.
            if (Xutf8TextPropertyToTextList(display, &name, &list, &count) >= Success && list) {
                if (count > 0)
                    title = QString::fromUtf8(list[0]);
                XFreeStringList(list);
            }
        }
        XFree(name.value);
    }
    return title.left(kTitleLength);
}

Window FindWindow(Display* display, const QString& title)
{
    // The whole upper-cased title must match, so "Dialer" finds "DIALER" but not "Dialer - 1"; the
    // first match in TopLevelWindows order wins, so a managed window beats a withdrawn one with
    // the same title.
    const QString wanted = title.toUpper();
    for (const Window window : TopLevelWindows(display)) {
        const QString windowTitle = Title(display, window);
        if (!windowTitle.isEmpty() && windowTitle.toUpper() == wanted)
            return window;
    }
    return None;
}

// Runs an action on the window with that title, on the application's X display.
template <typename Action>
bool WithWindow(const QString& title, Action action)
{
    // An empty title or no X11 display returns false before any X request.
    Display* display = title.isEmpty() ? nullptr : QtDisplay();
    if (!display)
        return false;
    // The error scope covers both the search and the action, so a window that goes away in between
    // raises no error report.
    IgnoreXErrors ignore(display);
    const Window window = FindWindow(display, title);
    return window != None && action(display, window);
}

// The window manager's state for the window (NormalState, IconicState ...); -1 when none.
long WmState(Display* display, Window window)
{
    const Atom wmState = Intern(display, "WM_STATE");
    const std::vector<unsigned long> state = LongProperty(display, window, wmState, wmState);
    // The first item of WM_STATE is the state; a window without it, withdrawn or unmanaged, gives
    // -1.
    return state.empty() ? -1 : long(state.front());
}

bool IsMapped(Display* display, Window window)
{
    XWindowAttributes attributes{};
    // IsUnviewable counts as mapped: the window is mapped even though an ancestor is not.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
}

bool TakesDeleteRequest(Display* display, Window window)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool takes = false;
    if (XGetWMProtocols(display, window, &protocols, &count) && protocols) {
        const Atom deleteWindow = Intern(display, "WM_DELETE_WINDOW");
        takes = std::find(protocols, protocols + count, deleteWindow) != protocols + count;
        XFree(protocols);
    }
    return takes;
}

bool WmCloses(Display* display, Window window)
{
    const Atom closeWindow = Intern(display, "_NET_CLOSE_WINDOW");
    const std::vector<unsigned long> supported
        = LongProperty(display, DefaultRootWindow(display), Intern(display, "_NET_SUPPORTED"), XA_ATOM);
    const std::vector<Window> managed = ManagedWindows(display);
    // Both are needed: the manager must offer the close request and still manage this window,
    // which a hidden dialer no longer is.
    return std::find(supported.begin(), supported.end(), closeWindow) != supported.end()
        && std::find(managed.begin(), managed.end(), window) != managed.end();
}

XEvent Message(Window window, Atom type, long first, long second)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    return event;
}

}  // namespace

WId PhoneDialerWindow::Find(const QString& title)
{
    WId found = 0;
    WithWindow(title, [&found](Display*, Window window) {
        found = WId(window);
        return true;
    });
    return found;
}

bool PhoneDialerWindow::Hide(const QString& title)
{
    return WithWindow(title, [](Display* display, Window window) {
        const int screen = DefaultScreen(display);
        // The window manager gets the iconify request first; withdrawing then takes the window off
        // the screen and out of the manager's list while its program keeps running.
        XIconifyWindow(display, window, screen);
        XWithdrawWindow(display, window, screen);
        XFlush(display);
        return true;
    });
}

bool PhoneDialerWindow::ShowMinimised(const QString& title)
{
    return WithWindow(title, [](Display* display, Window window) {
        const long state = WmState(display, window);
        // Already minimised, so nothing is sent and the call succeeds.
        if (state == IconicState)
            return true;
        // A window in the normal state, or a mapped one that has no state from a manager, is asked
        // to iconify.
        if (state == NormalState || (state < 0 && IsMapped(display, window))) {
            XIconifyWindow(display, window, DefaultScreen(display));
        } else {
            // A withdrawn window is shown again by mapping it; its hints ask for it minimised.
            XWMHints* hints = XGetWMHints(display, window);
            XWMHints fresh{};
            // Existing hints are kept and only the initial state is changed; without any, a zeroed
            // set carries the state hint alone.
            XWMHints* target = hints ? hints : &fresh;
            target->flags |= StateHint;
            target->initial_state = IconicState;
            XSetWMHints(display, window, target);
            if (hints)
                XFree(hints);
            XMapWindow(display, window);
        }
        XFlush(display);
        return true;
    });
}

bool PhoneDialerWindow::Close(const QString& title)
{
    const bool asked = WithWindow(title, [](Display* display, Window window) {
        if (WmCloses(display, window)) {
            // Through the window manager, as its own close button does (source 2: a pager).
            XEvent event = Message(window, Intern(display, "_NET_CLOSE_WINDOW"), CurrentTime, 2);
            XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
        } else if (TakesDeleteRequest(display, window)) {
            // No window manager has it (none runs, or the window is hidden): ask the window itself.
            XEvent event = Message(window, Intern(display, "WM_PROTOCOLS"),
                                         long(Intern(display, "WM_DELETE_WINDOW")), CurrentTime);
            // Sent to the window itself with no event mask, so only its owner gets it; data.l[0]
            // names the protocol and data.l[1] is the timestamp.
            XSendEvent(display, window, False, NoEventMask, &event);
        } else {
            // A window that neither route can close gets no request, and Close reports false;
            // nothing is killed.
            return false;
        }
        XFlush(display);
        return true;
    });
    // The calling thread sleeps kCloseWaitMs only after a request was sent, giving the program
    // time to close; nothing checks that it did.
    if (asked)
        QThread::msleep(kCloseWaitMs);
    return asked;
}

#else

// Without X11 support, no window is ever found and every action reports false.
WId PhoneDialerWindow::Find(const QString&) { return 0; }
bool PhoneDialerWindow::Hide(const QString&) { return false; }
bool PhoneDialerWindow::ShowMinimised(const QString&) { return false; }
bool PhoneDialerWindow::Close(const QString&) { return false; }

#endif

}  // namespace cardix
