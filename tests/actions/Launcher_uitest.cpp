/*
 * Checks, under X11 with xdg-open installed, that PlaceCall with no dialer command and OpenAddress
 * hand tel: and mailto: addresses to the desktop's default handler. RecordingHandler builds a
 * private XDG setup in a temporary folder whose only handler is a script that writes the address
 * it gets to a file. Install must succeed before Received is used. Install changes process-wide
 * environment variables and never restores them.
 */
#include "actions/Launcher.h"

#include "actions/ContactActions.h"
#include "support/XServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace cardix {
namespace {

// The desktop's handler of tel: and mailto: addresses, registered in a temporary folder as a
// desktop entry and the default applications list, with nothing of the machine's own in the way.
// It records the address it is given.
class RecordingHandler {
public:
    // Any failed file step returns false before the environment is touched.
    bool Install()
    {
        if (!dir_.isValid())
            return false;
        const QString script = dir_.filePath(QStringLiteral("handler"));
        // "%u" makes the desktop pass the address as the script's single argument.
        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Cardix test handler\nExec=%1 %u\n")
                                  .arg(script);
        const bool written
            = Write(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.received\"\n")
            && QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && QDir().mkpath(dir_.filePath(QStringLiteral("data/applications")))
            && QDir().mkpath(dir_.filePath(QStringLiteral("config")))
            && Write(dir_.filePath(QStringLiteral("data/applications/cardix-test-handler.desktop")), entry.toUtf8())
            && Write(dir_.filePath(QStringLiteral("config/mimeapps.list")),
                     "[Default Applications]\nx-scheme-handler/tel=cardix-test-handler.desktop\n"
                     "x-scheme-handler/mailto=cardix-test-handler.desktop\n");
        if (!written)
            return false;
        received_ = script + QStringLiteral(".received");
        // The data and config search folders point at a folder that is never created, so no system
        // entry or default can win.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", dir_.filePath(QStringLiteral("none")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", dir_.filePath(QStringLiteral("none")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        // xdg-open's own lookup, whatever desktop the machine runs.
        qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
        // Session markers and BROWSER are removed so xdg-open takes its generic lookup.
        for (const char* name : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                 "DESKTOP_SESSION", "LXQT_SESSION_CONFIG", "XDG_MENU_PREFIX", "BROWSER"})
            qunsetenv(name);
        return true;
    }

    // The address the handler got for one launch, waited for a few seconds at most.
    QByteArray Received(const std::function<int()>& launch) const
    {
        // Removed first, so a file left by an earlier launch is never taken as this launch's.
        QFile::remove(received_);
        const int code = launch();
        // A code of 32 or less is a failed launch; it is returned as text so the comparison shows
        // which code it was.
        if (code <= 32)
            return "(launch code " + QByteArray::number(code) + ')';
        QFile file(received_);
        if (!test::WaitUntil([&file] { return file.exists(); }))
            return "(nothing received)";
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

private:
    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A short write counts as failure.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir dir_;
    QString received_;
};

TEST(OpenAddress, HandsCallsAndMailToTheDesktopsHandler)
{
    if (!test::OnX11())
        return test::RunThisTestOnX11();
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-open is not installed (xdg-utils)";
    RecordingHandler handler;
    ASSERT_TRUE(handler.Install());

    const QString party = QStringLiteral("Tremblay Luc");
    // Dial strings as stored: the handler decodes each back exactly.
    for (const QString& dial : {QStringLiteral("9,1555-1234"), QStringLiteral("(555) 123-4567"),
                                QStringLiteral("*67#555-1234")}) {
        // The handler gets the encoded address; decoding its path must give back the dial string
        // as stored.
        const QByteArray received = handler.Received([&] { return PlaceCall(dial, party, QString()); });
        const QUrl address = QUrl::fromEncoded(received);
        EXPECT_EQ(address.scheme(), QStringLiteral("tel")) << received.toStdString();
        EXPECT_EQ(address.path(QUrl::FullyDecoded), dial) << received.toStdString();
    }
    // The exact encoded form for a dial string that needs no escaping.
    EXPECT_EQ(handler.Received([&] { return PlaceCall(QStringLiteral("9,1555-1234"), party, QString()); }),
              "tel:9,1555-1234");
    EXPECT_EQ(handler.Received([] { return OpenAddress(QUrl(QStringLiteral("mailto:luc.tremblay@example.com"))); }),
              "mailto:luc.tremblay@example.com");
    // An empty address cannot be opened and gives the no-association code.
    EXPECT_EQ(OpenAddress(QUrl()), kLaunchNoAssociation);
}

}  // namespace
}  // namespace cardix
