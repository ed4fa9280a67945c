/*
 * Runs the launcher against real processes and files in a temporary folder. It covers
 * StartCommandLine's codes for programs that cannot start, quoted arguments and PATH lookup,
 * PlaceCall's expansion of the dialer command, TelAddress encoding and OpenAddress without a
 * desktop. Launched programs are a shell script that records its arguments to a file, and Recorded
 * waits for that file and deletes it, so each launch needs one Recorded call before the next.
 * Codes above 32 mean the program started; the kLaunch codes name the failures.
 */
#include "actions/Launcher.h"

#include "actions/ContactActions.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace cardix {
namespace {

// ASSERT inside a void helper returns only from the helper, so the calling test keeps running
// after a failed write.
void WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

// Owner read and write without execute, for a file that must be refused as not runnable.
constexpr QFileDevice::Permissions kReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kExecutable = kReadable | QFileDevice::ExeOwner;

// A program that writes its arguments, one a line, to <itself>.out once it has them all.
QString WriteRecorder(const QTemporaryDir& dir)
{
    // The script writes to $0.tmp and then renames it, so the .out file appears only once complete
    // and is never read half written.
    const QString path = dir.filePath(QStringLiteral("recorder"));
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n",
              kExecutable);
    return path;
}

// What the detached program recorded, waited for a few seconds at most.
QByteArray Recorded(const QString& recorder)
{
    QFile out(recorder + QStringLiteral(".out"));
    // Polls every 20 ms for up to 10 s.
    const QDeadlineTimer deadline(10000);
    while (!out.exists() && !deadline.hasExpired())
        QThread::msleep(20);
    if (!out.open(QIODevice::ReadOnly))
        return "(nothing recorded)";
    const QByteArray bytes = out.readAll();
    // Removed so the next launch's wait cannot find this launch's output.
    out.remove();
    return bytes;
}

TEST(StartCommandLine, MapsWhatCannotStartToTheLaunchCodes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain"));
    WriteFile(plain, "#!/bin/sh\n", kReadable);
    const QString noProgram = dir.filePath(QStringLiteral("no-program"));
    // Marked executable, but its content is not a runnable program; it is expected to give
    // kLaunchBadFormat.
    WriteFile(noProgram, "\x7f" "ELF but not quite", kExecutable);

    // A blank, missing, unfindable or empty quoted program gives not found; a file without execute
    // permission and a directory give access denied.
    const struct {
        QString commandLine;
        int code;
    } cases[] = {
        {QString(), kLaunchNotFound},
        {QStringLiteral("   "), kLaunchNotFound},
        {QStringLiteral("/nonexistent/mailer -compose"), kLaunchNotFound},
        {QStringLiteral("cardix-no-such-mailer -compose"), kLaunchNotFound},
        {QStringLiteral("\"\" -compose"), kLaunchNotFound},
        {plain + QStringLiteral(" -compose"), kLaunchAccessDenied},
        {dir.path(), kLaunchAccessDenied},
        {noProgram, kLaunchBadFormat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartCommandLine(c.commandLine), c.code) << c.commandLine.toStdString();

    // The configured mail client's failure, as the message shows it.
    const Launch mail = MailLaunch("/nonexistent/mailer -compose", "luc@example.com");
    ASSERT_EQ(mail.kind, Launch::CommandLine);
    EXPECT_TRUE(ShellExecError(StartCommandLine(mail.text)).startsWith(QStringLiteral("The specified file was not found.")));
}

TEST(StartCommandLine, StartsTheProgramWithItsQuotedArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recorder = WriteRecorder(dir);

    // Each quoted part, the path and the two-word name, arrives as one argument with its quotes
    // removed.
    EXPECT_GT(StartCommandLine(QStringLiteral("\"%1\" -compose \"Luc Tremblay\" luc@example.com").arg(recorder)), 32);
    EXPECT_EQ(Recorded(recorder), "-compose\nLuc Tremblay\nluc@example.com\n");

    // Found on the search path.
    const QByteArray path = qgetenv("PATH");
    // Puts the temporary folder first on PATH for the lookup and restores PATH right after the
    // start, before waiting.
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + path);
    EXPECT_GT(StartCommandLine(QStringLiteral("recorder -mail")), 32);
    qputenv("PATH", path);
    EXPECT_EQ(Recorded(recorder), "-mail\n");
}

TEST(PlaceCall, GivesTheDialerCommandTheDialStringAndTheParty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recorder = WriteRecorder(dir);
    const QString longNumber(300, QLatin1Char('1'));

    // "%n" is replaced by the dial string and "%p" by the party. A "%p" inside the dial string
    // itself is not expanded again. A 300-digit number reaches the dialer cut to 255.
    const struct {
        QString command;
        QString dial;
        QByteArray recorded;
    } cases[] = {
        // Without "%n", the dial string is the last argument.
        {recorder + QStringLiteral(" --call"), QStringLiteral("9,1555-1234"), "--call\n9,1555-1234\n"},
        {recorder + QStringLiteral(" --number=%n --name \"%p\" -x"), QStringLiteral("(555) 123-4567"),
         "--number=(555) 123-4567\n--name\nTremblay Luc\n-x\n"},
        {recorder + QStringLiteral(" %n"), QStringLiteral("12%p"), "12%p\n"},
        {recorder, longNumber, longNumber.left(255).toLatin1() + '\n'},
    };
    for (const auto& c : cases) {
        EXPECT_GT(PlaceCall(c.dial, QStringLiteral("Tremblay Luc"), c.command), 32) << c.command.toStdString();
        EXPECT_EQ(Recorded(recorder), c.recorded) << c.command.toStdString();
    }
    EXPECT_EQ(PlaceCall(QStringLiteral("555-1234"), QString(), QStringLiteral("/nonexistent/dialer")), kLaunchNotFound);
}

TEST(TelAddress, EncodesOnlyWhatTheAddressCannotHold)
{
    // Only the space, '#', '?' and '%' are percent-encoded; decoding the encoded address gives
    // back the exact dial string.
    const struct {
        QString dial;
        QByteArray address;
    } cases[] = {
        {QStringLiteral("9,1555-1234"), "tel:9,1555-1234"},
        {QStringLiteral("(555) 123-4567"), "tel:(555)%20123-4567"},
        {QStringLiteral("*67#555?1"), "tel:*67%23555%3F1"},
        {QStringLiteral("50%41"), "tel:50%2541"},
    };
    for (const auto& c : cases) {
        const QUrl address = TelAddress(c.dial);
        EXPECT_EQ(address.toEncoded(), c.address);
        EXPECT_EQ(QUrl::fromEncoded(address.toEncoded()).path(QUrl::FullyDecoded), c.dial);
    }
}

TEST(OpenAddress, AnswersNoAssociationWhenTheDesktopCannotOpenIt)
{
    // A program without windows has no desktop services at all.
    EXPECT_EQ(OpenAddress(QUrl(QStringLiteral("mailto:luc@example.com"))), kLaunchNoAssociation);
    // An empty dialer command sends PlaceCall to the desktop as well, with the same no-association
    // code.
    EXPECT_EQ(PlaceCall(QStringLiteral("555-1234"), QString(), QString()), kLaunchNoAssociation);
}

}  // namespace
}  // namespace cardix
