/*
 * Checks PhoneDialerWindow's Find, Hide, ShowMinimised and Close against real X windows. These
 * come from xmessage processes, from one run under openbox as window manager, and from a Qt widget
 * with a UTF-8 title. XView opens a second display connection, so each test reads the server's own
 * state rather than trusting the code under test: map state, the root's client list and work area,
 * and WM_STATE. Tests that need X hand off to RunThisTestOnX11 when not on X11, and those needing
 * xmessage skip if it is not installed.
 */
#include "actions/ui/PhoneDialerWindow.h"

#include "support/XServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace cardix {
namespace {

// The title has an accented letter and an apostrophe, so matching must cope with text beyond plain
// ASCII.
const QString kDialer = QStringLiteral("Numéroteur d'Appel");

// The test's own connection to the server, to look at the windows as the server has them.
class XView {
public:
    // XOpenDisplay with a null name uses the DISPLAY environment variable; on failure display_
    // stays null, which Open reports and each test asserts before using the view.
    XView() : display_(XOpenDisplay(nullptr)) {}
    ~XView()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool Open() const { return display_ != nullptr; }
    bool Mapped(WId window) const
    {
        XWindowAttributes attributes{};
        // XGetWindowAttributes returns zero when the request fails, so an unknown window counts as
        // not mapped; IsUnviewable (mapped under an unmapped parent) still counts as mapped.
        return XGetWindowAttributes(display_, Window(window), &attributes) && attributes.map_state != IsUnmapped;
    }
    std::vector<unsigned long> Property(Window window, const char* name, Atom type) const
    {
        std::vector<unsigned long> items;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reads up to 1024 items from offset 0 without deleting the property; because a specific
        // type is requested, a property of another type yields no items.
        if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, type, &actual,
                               &format, &count, &after, &data) == Success && data) {
            // Xlib returns format-32 data as an array of C long, so unsigned long is the right
            // element width on every platform.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            if (format == 32)
                items.assign(values, values + count);
            XFree(data);
        }
        return items;
    }
    // The work area comes last in the manager's start-up: a window mapped earlier may be missed.
    bool WindowManagerReady() const
    {
        return !Property(DefaultRootWindow(display_), "_NET_WORKAREA", XA_CARDINAL).empty();
    }
    bool Managed(WId window) const
    {
        // _NET_CLIENT_LIST on the root holds the client windows the manager is managing; it is
        // absent, and so empty here, with no manager.
        const auto list = Property(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW);
        return std::find(list.begin(), list.end(), window) != list.end();
    }
    bool Iconic(WId window) const
    {
        // WM_STATE is set by the window manager with a type that is its own atom; its first item
        // is the state, e.g. IconicState once minimised.
        const auto state = Property(Window(window), "WM_STATE", XInternAtom(display_, "WM_STATE", False));
        return !state.empty() && state.front() == IconicState;
    }

private:
    Display* display_;
};

// xmessage: a small X client of another process whose title is set on its command line, which
// leaves when asked to close. Its WM_NAME is Latin-1 text (no _NET_WM_NAME).
std::unique_ptr<test::ChildProgram> StartTitledWindow(const QString& title)
{
    auto client = std::make_unique<test::ChildProgram>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The timeout makes the client leave by itself after 60 seconds; the title is given both as
    // window title and as the message text.
    if (!client->Start(QStringLiteral("xmessage"),
                       {QStringLiteral("-timeout"), QStringLiteral("60"), QStringLiteral("-title"), title, title},
                       environment))
        return nullptr;
    // A null result means either the process did not start or Find never saw its title, so callers
    // only act on a window Find can already reach.
    if (!test::WaitUntil([&title] { return PhoneDialerWindow::Find(title) != 0; }))
        return nullptr;
    return client;
}

// The macro has no trailing semicolon, so the call site's own semicolon completes the streamed
// GTEST_SKIP statement.
#define SKIP_WITHOUT_XMESSAGE()                                                  \
    if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty()) \
    GTEST_SKIP() << "xmessage is not installed (x11-utils)"

TEST(PhoneDialerWindow, DoesNothingWithoutAnX11Display)
{
    // This test is meant for a run without X: every action must report failure and Find must
    // return 0.
    ASSERT_FALSE(test::OnX11());
    EXPECT_EQ(PhoneDialerWindow::Find(kDialer), 0u);
    EXPECT_FALSE(PhoneDialerWindow::Hide(kDialer));
    EXPECT_FALSE(PhoneDialerWindow::ShowMinimised(kDialer));
    EXPECT_FALSE(PhoneDialerWindow::Close(kDialer));
}

TEST(PhoneDialerWindow, ClosesOnlyTheWindowWithTheWholeTitleInAnyCase)
{
    if (!test::OnX11())
        return test::RunThisTestOnX11();
    SKIP_WITHOUT_XMESSAGE();
    const auto dialer = StartTitledWindow(kDialer);
    const QString longer = kDialer + QStringLiteral(" - Aide");
    const auto other = StartTitledWindow(longer);
    ASSERT_TRUE(dialer && other) << "xmessage (x11-utils) did not show its window";

    // An empty title, a leading word and a trailing word must all fail, and both clients must keep
    // running.
    EXPECT_FALSE(PhoneDialerWindow::Close(QString()));
    EXPECT_FALSE(PhoneDialerWindow::Close(QStringLiteral("Numéroteur")));
    EXPECT_FALSE(PhoneDialerWindow::Close(QStringLiteral("d'Appel")));
    EXPECT_TRUE(dialer->Running() && other->Running());

    QElapsedTimer timer;
    timer.start();
    // The case differs in the accented letter too (É against é), so matching folds case beyond
    // ASCII.
    EXPECT_TRUE(PhoneDialerWindow::Close(QStringLiteral("numÉroteur D'APPEL")));
    // Close returns only after waiting at least kCloseWaitMs.
    EXPECT_GE(timer.elapsed(), PhoneDialerWindow::kCloseWaitMs);
    EXPECT_TRUE(dialer->WaitForExit(10000)) << "the dialer did not leave on the close request";
    EXPECT_TRUE(other->Running());
    // The longer title starts with kDialer yet survives and is still found, so only the whole
    // title matches.
    EXPECT_EQ(PhoneDialerWindow::Find(kDialer), 0u);
    EXPECT_NE(PhoneDialerWindow::Find(longer), 0u);
}

TEST(PhoneDialerWindow, HidesAndShowsTheWindowWithoutAWindowManager)
{
    if (!test::OnX11())
        return test::RunThisTestOnX11();
    SKIP_WITHOUT_XMESSAGE();
    XView view;
    ASSERT_TRUE(view.Open());
    const auto dialer = StartTitledWindow(kDialer);
    ASSERT_TRUE(dialer) << "xmessage (x11-utils) did not show its window";
    const WId window = PhoneDialerWindow::Find(kDialer);
    // The id is taken once; every later check goes by this same window.
    ASSERT_TRUE(test::WaitUntil([&] { return view.Mapped(window); }));

    // With no manager, hiding simply unmaps the window, and the test waits until the server shows
    // it unmapped.
    ASSERT_TRUE(PhoneDialerWindow::Hide(kDialer));
    EXPECT_TRUE(test::WaitUntil([&] { return !view.Mapped(window); }));
    // Hidden, it is still found: it is shown again at exit.
    EXPECT_EQ(PhoneDialerWindow::Find(kDialer), window);
    // Without a manager there is no WM_STATE to check, so only mapping is tested.
    ASSERT_TRUE(PhoneDialerWindow::ShowMinimised(kDialer));
    EXPECT_TRUE(test::WaitUntil([&] { return view.Mapped(window); }));

    EXPECT_TRUE(PhoneDialerWindow::Close(kDialer));
    EXPECT_TRUE(dialer->WaitForExit(10000));
}

TEST(PhoneDialerWindow, HidesShowsMinimisedAndClosesThroughAWindowManager)
{
    if (!test::OnX11())
        return test::RunThisTestOnX11();
    SKIP_WITHOUT_XMESSAGE();
    XView view;
    ASSERT_TRUE(view.Open());
    test::ChildProgram manager;
    // --sm-disable keeps openbox from connecting to a session manager.
    if (!manager.Start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}))
        GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(test::WaitUntil([&] { return view.WindowManagerReady(); }));
    const auto dialer = StartTitledWindow(kDialer);
    ASSERT_TRUE(dialer) << "xmessage (x11-utils) did not show its window";
    // While the manager takes the window into its frame, the window is in neither list.
    WId window = 0;
    ASSERT_TRUE(test::WaitUntil([&] {
        window = PhoneDialerWindow::Find(kDialer);
        return window && view.Managed(window) && view.Mapped(window);
    }));

    // Withdrawn, the window leaves the manager's list, and is still found.
    ASSERT_TRUE(PhoneDialerWindow::Hide(kDialer));
    // All three conditions are polled together because the manager updates its list after the
    // unmap.
    EXPECT_TRUE(test::WaitUntil([&] {
        return !view.Mapped(window) && !view.Managed(window) && PhoneDialerWindow::Find(kDialer) == window;
    }));
    ASSERT_TRUE(PhoneDialerWindow::ShowMinimised(kDialer));
    // Through a manager, showing minimised brings the window back under management with WM_STATE
    // IconicState.
    EXPECT_TRUE(test::WaitUntil([&] { return view.Managed(window) && view.Iconic(window); }));

    EXPECT_TRUE(PhoneDialerWindow::Close(kDialer));
    EXPECT_TRUE(dialer->WaitForExit(10000)) << "the dialer did not leave on the close request";
}

// Qt sets the title as UTF-8 (_NET_WM_NAME), so Find must read that rather than only the Latin-1
// WM_NAME xmessage uses.
TEST(PhoneDialerWindow, FindsAWindowByItsUtf8Title)
{
    if (!test::OnX11())
        return test::RunThisTestOnX11();
    // Characters beyond Latin-1 only a UTF-8 title holds.
    const QString title = QStringLiteral("Numéroteur d'Appel \u2014 \u0152uvre");
    QWidget window;
    window.setWindowTitle(title);
    window.show();
    // winId is the widget's native X window, which Find must return exactly.
    EXPECT_TRUE(test::WaitUntil([&] { return PhoneDialerWindow::Find(title) == window.winId(); }));
    // kDialer is a prefix of this title; whole-title matching must not find it.
    EXPECT_EQ(PhoneDialerWindow::Find(kDialer), 0u);
}

}  // namespace
}  // namespace cardix
