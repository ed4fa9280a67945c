#pragma once

// Window tests that need a real X server run again, alone, in a child process of their own
// executable, on the xcb platform of a private Xvfb that is started for them and stopped after.
// Such a test begins with
//     if (!cardix::test::OnX11())
//         return cardix::test::RunThisTestOnX11();
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace cardix::test {

inline bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Waits, a bounded time, until the condition holds; the event loop runs meanwhile.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

// A program a test starts: ended when the test ends, however it ends.
class ChildProgram {
public:
    // Its output is read (Xvfb writes its display there); its complaints are not.
    ChildProgram() { process_.setStandardErrorFile(QProcess::nullDevice()); }
    ~ChildProgram() { Stop(); }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // False when the program is not installed or does not start.
    bool Start(const QString& name, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            return false;
        process_.setProcessEnvironment(environment);
        process_.start(program, arguments);
        return process_.waitForStarted(10000);
    }
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    bool WaitForExit(int milliseconds) { return !Running() || process_.waitForFinished(milliseconds); }
    QProcess& Process() { return process_; }
    void Stop()
    {
        if (!Running())
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

private:
    QProcess process_;
};

// Xvfb on a display number it picks itself; empty when it cannot start, with the reason.
inline QString StartXvfb(ChildProgram& server, QString& error)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        error = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return {};
    }
    // -displayfd: it writes the display number to its output once it accepts clients.
    if (!server.Start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1024x768x24")})) {
        error = QStringLiteral("Xvfb did not start");
        return {};
    }
    QByteArray output;
    const QDeadlineTimer deadline(15000);
    while (!output.contains('\n') && server.Running() && !deadline.hasExpired()) {
        server.Process().waitForReadyRead(200);
        output += server.Process().readAllStandardOutput();
    }
    bool ok = false;
    const int number = output.left(output.indexOf('\n')).trimmed().toInt(&ok);
    if (!ok) {
        error = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(output);
        return {};
    }
    return QStringLiteral(":") + QString::number(number);
}

// Runs the current test in a child process on a fresh Xvfb: passes, fails or skips as it does.
inline void RunThisTestOnX11()
{
    if (qEnvironmentVariableIsSet("CARDIX_X11_CHILD"))
        FAIL() << "the child process did not get the xcb platform";
    ChildProgram server;
    QString error;
    const QString display = StartXvfb(server, error);
    if (display.isEmpty() && error.contains(QLatin1String("not installed")))
        GTEST_SKIP() << error.toStdString();
    ASSERT_FALSE(display.isEmpty()) << error.toStdString();

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("CARDIX_X11_CHILD"), QStringLiteral("1"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus: Qt's accessibility would otherwise try to start one on the private display
    // (and libdbus leaks on that path).
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // "-platform xcb" wins over the offscreen platform the test main sets.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("xcb"),
                 QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
    const bool finished = child.waitForFinished(90000);
    if (!finished) {
        child.kill();
        child.waitForFinished(3000);
    }
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(finished) << "the test did not end on X11 within 90 s:\n" << output;
    if (output.find("[  SKIPPED ] 1 test") != std::string::npos)
        GTEST_SKIP() << output;
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && output.find("[  PASSED  ] 1 test.") != std::string::npos)
        << output;
}

}  // namespace cardix::test
