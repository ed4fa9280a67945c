#include "actions/Launcher.h"

#include "actions/ContactActions.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace cardix {
namespace {

constexpr qsizetype kCallTextLength = 255;

// The shell would give "~/" the home folder; QProcess does not, and users write it.
QString ExpandHome(const QString& program)
{
    if (program == QLatin1String("~") || program.startsWith(QLatin1String("~/")))
        return QDir::homePath() + program.mid(1);
    return program;
}

int StartProgram(QStringList arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return kLaunchNotFound;
    QString program = ExpandHome(arguments.takeFirst());
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        if (!file.exists())
            return kLaunchNotFound;
        if (file.isDir() || !file.isExecutable())
            return kLaunchAccessDenied;
        program = file.absoluteFilePath();
    } else {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty())
            return kLaunchNotFound;
    }
    // Found and executable: what still fails is a file the system cannot run.
    return QProcess::startDetached(program, arguments) ? kProgramStarted : kLaunchBadFormat;
}

// One pass, so that a "%p" inside the dial string stays as it is.
QString Substitute(const QString& argument, const QString& dial, const QString& party, bool& placed)
{
    QString result;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar next = i + 1 < argument.size() ? argument[i + 1] : QChar();
        if (argument[i] == QLatin1Char('%') && (next == QLatin1Char('n') || next == QLatin1Char('p'))) {
            result += next == QLatin1Char('n') ? dial : party;
            placed = placed || next == QLatin1Char('n');
            ++i;
        } else {
            result += argument[i];
        }
    }
    return result;
}

}  // namespace

int StartCommandLine(const QString& commandLine)
{
    return StartProgram(QProcess::splitCommand(commandLine));
}

int OpenAddress(const QUrl& address)
{
    return QDesktopServices::openUrl(address) ? kAddressOpened : kLaunchNoAssociation;
}

QUrl TelAddress(const QString& dialString)
{
    QUrl address;
    address.setScheme(QStringLiteral("tel"));
    // Decoded mode: a "%" of the dial string is a character to encode, not an escape.
    address.setPath(dialString, QUrl::DecodedMode);
    return address;
}

int PlaceCall(const QString& dialString, const QString& party, const QString& dialerCommand)
{
    const QString dial = dialString.left(kCallTextLength);
    if (dialerCommand.trimmed().isEmpty()) {
        // A tel: address has no field for the called party: the handler gets the number alone.
        return OpenAddress(TelAddress(dial));
    }
    QStringList arguments = QProcess::splitCommand(dialerCommand);
    bool placed = false;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        arguments[i] = Substitute(arguments[i], dial, party.left(kCallTextLength), placed);
    if (!placed)
        arguments.append(dial);
    return StartProgram(arguments);
}

}  // namespace cardix
