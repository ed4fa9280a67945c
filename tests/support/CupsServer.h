#pragma once

// A private CUPS scheduler for printing tests: its configuration, spool, cache, state and logs live
// in a temporary folder, it listens only on a Unix socket there, and it is stopped when the test
// ends, so a scheduler the machine already runs is left alone. Clients reach it through
// CUPS_SERVER=Socket(), which libcups reads once per process.
#include "support/XServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

namespace cardix::test {

class CupsServer {
public:
    // The cups-pdf backend and its printer description, where the Debian packages put them.
    static inline const QString kPdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
    static inline const QString kPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

    // Starts the scheduler; false, with the reason, when the machine cannot run one with cups-pdf.
    bool Start(QString& reason)
    {
        const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")};
        const QString cupsd = Find(QStringLiteral("cupsd"), sbin);
        lpadmin_ = Find(QStringLiteral("lpadmin"), sbin);
        lpstat_ = Find(QStringLiteral("lpstat"), sbin);
        if (cupsd.isEmpty() || lpadmin_.isEmpty() || lpstat_.isEmpty()) {
            reason = QStringLiteral(
                "cupsd, lpadmin or lpstat is not installed (scripts/install-deps.sh installs cups)");
            return false;
        }
        if (!QFileInfo::exists(kPdfBackend) || !QFileInfo::exists(kPdfPpd)) {
            reason = QStringLiteral(
                "cups-pdf is not installed (scripts/install-deps.sh installs printer-driver-cups-pdf)");
            return false;
        }
        // The backend is root's alone: it runs only under a scheduler started by root.
        if (::access(QFile::encodeName(kPdfBackend).constData(), X_OK) != 0) {
            reason = QStringLiteral("the cups-pdf backend runs only under a cupsd started by root");
            return false;
        }
        if (!dir_.isValid()) {
            reason = QStringLiteral("no temporary folder");
            return false;
        }
        // The filters run as the "lp" user and must reach the spool and the queue's description; the
        // socket's own folder stays private, so every operation on it can be open.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QDir root(dir_.path());
        // cupsd sets the rights of its temporary folder only when it lies in the spool.
        for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log", "socket"})
            root.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(Path("socket"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        socket_ = Path("socket/cupsd.sock");

        const QString files = Path("etc/cups-files.conf");
        const QString conf = Path("etc/cupsd.conf");
        const QString filesText =
            QStringLiteral("ServerRoot %1\nRequestRoot %2\nTempDir %3\nCacheDir %4\nStateDir %5\n"
                           "ErrorLog %6\nAccessLog %7\nPageLog %8\nServerKeychain %9\n")
                .arg(Path("etc"), Path("spool"), Path("spool/tmp"), Path("cache"), Path("state"),
                     Path("log/error_log"), Path("log/access_log"), Path("log/page_log"), Path("etc/ssl")) +
            QStringLiteral("Printcap %1\nCreateSelfSignedCerts no\n").arg(Path("printcap"));
        if (!Write(files, filesText) ||
            !Write(conf, QStringLiteral("Listen %1\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                                        "LogLevel debug\n<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                        "</Limit>\n</Policy>\n")
                             .arg(socket_))) {
            reason = QStringLiteral("cannot write the scheduler's configuration");
            return false;
        }
        if (!cupsd_.Start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files})) {
            reason = QStringLiteral("cupsd did not start");
            return false;
        }
        if (!WaitUntil([this] { return QFileInfo::exists(socket_) || !cupsd_.Running(); }, 5000) ||
            !cupsd_.Running()) {
            reason = QStringLiteral("cupsd did not listen within 5 s:\n") + ErrorLog();
            return false;
        }
        return true;
    }

    QString Socket() const { return socket_; }

    // Adds an enabled cups-pdf queue; a failed job is dropped rather than stopping the queue.
    bool AddPdfQueue(const QString& name, QString& error)
    {
        // The device names the queue, so cups-pdf reads /etc/cups/cups-pdf-<name>.conf, where there
        // is one, instead of the machine's own /etc/cups/cups-pdf.conf.
        return Run(lpadmin_,
                   {QStringLiteral("-h"), socket_, QStringLiteral("-p"), name, QStringLiteral("-E"),
                    QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + name, QStringLiteral("-P"), kPdfPpd,
                    QStringLiteral("-o"), QStringLiteral("printer-error-policy=abort-job")},
                   error);
    }

    // Waits until the scheduler holds no job that is not finished.
    bool WaitForJobs(int milliseconds)
    {
        return WaitUntil(
            [this] {
                QString output;
                return Run(lpstat_, {QStringLiteral("-h"), socket_, QStringLiteral("-o")}, output) &&
                       output.trimmed().isEmpty();
            },
            milliseconds);
    }

    // Where cups-pdf writes the jobs of users the system does not know: the queue's own setting,
    // or the folder it uses when it has none.
    static QString AnonymousOutput(const QString& queue)
    {
        QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue));
        QString folder = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
        if (conf.open(QIODevice::ReadOnly)) {
            static const QRegularExpression setting(QStringLiteral("^\\s*AnonDirName\\s+(.*\\S)\\s*$"),
                                                    QRegularExpression::MultilineOption);
            const QRegularExpressionMatch match = setting.match(QString::fromLocal8Bit(conf.readAll()));
            if (match.hasMatch())
                folder = match.captured(1);
        }
        return folder;
    }

    // The end of the scheduler's log, for failure messages.
    QString ErrorLog() const
    {
        QFile log(Path("log/error_log"));
        if (!log.open(QIODevice::ReadOnly))
            return QStringLiteral("(no scheduler log)");
        const QByteArray text = log.readAll();
        return QString::fromLocal8Bit(text.right(6000));
    }

private:
    static QString Find(const QString& name, const QStringList& extra)
    {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, extra) : found;
    }
    QString Path(const char* relative) const { return dir_.filePath(QString::fromLatin1(relative)); }
    static bool Write(const QString& path, const QString& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toLocal8Bit()) >= 0;
    }
    // Runs a client program; its output, or its complaint when it fails.
    static bool Run(const QString& program, const QStringList& arguments, QString& output)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(15000);
        output = QString::fromLocal8Bit(process.readAll());
        if (!finished) {
            process.kill();
            process.waitForFinished(3000);
            output = program + QStringLiteral(" did not answer within 15 s");
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir dir_;
    ChildProgram cupsd_;  // stopped before the folder goes
    QString socket_;
    QString lpadmin_;
    QString lpstat_;
};

}  // namespace cardix::test
