#pragma once

// A private CardDAV server for tests: Radicale started on 127.0.0.1 on a free port, its
// collections in a temporary folder, any user name accepted; stopped when the test ends. Requests
// go through Qt's own HTTP client, with the user name "cardix".
#include <QByteArray>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <utility>
#include <vector>

namespace cardix::test {

class RadicaleServer {
public:
    static inline const QString kProgram = QStringLiteral("/usr/bin/radicale");

    ~RadicaleServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished(2000);
        }
    }

    // Starts the server; false, with the reason, when the machine cannot run one.
    bool Start(QString& reason)
    {
        if (!QFileInfo(kProgram).isExecutable()) {
            reason = QStringLiteral("Radicale is not installed (scripts/install-deps.sh --tests installs radicale)");
            return false;
        }
        if (!dir_.isValid()) {
            reason = QStringLiteral("no temporary folder");
            return false;
        }
        // A port free a moment ago; the server takes it at once.
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                reason = QStringLiteral("no free port on 127.0.0.1");
                return false;
            }
            port_ = probe.serverPort();
        }
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(kProgram, {QStringLiteral("--config"), QString(), QStringLiteral("--server-hosts"),
                                  QStringLiteral("127.0.0.1:%1").arg(port_), QStringLiteral("--storage-filesystem-folder"),
                                  dir_.filePath(QStringLiteral("collections")), QStringLiteral("--auth-type"),
                                  QStringLiteral("none"), QStringLiteral("--rights-type"), QStringLiteral("authenticated")});
        if (!process_.waitForStarted(5000)) {
            reason = QStringLiteral("Radicale did not start: ") + process_.errorString();
            return false;
        }
        for (int attempt = 0; attempt < 150; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port_);
            if (socket.waitForConnected(100))
                return true;
            if (process_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(100);
        }
        reason = QStringLiteral("Radicale did not answer on port %1: %2")
                     .arg(port_)
                     .arg(QString::fromLocal8Bit(process_.readAll()));
        return false;
    }

    struct Reply {
        int status = 0;
        QByteArray body;
        QByteArray etag;
    };

    // One request, answered within 30 seconds; status 0 when none came.
    Reply Request(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                  const std::vector<std::pair<QByteArray, QByteArray>>& headers = {})
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)));
        request.setRawHeader("Authorization", "Basic " + QByteArray("cardix:secret").toBase64());
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply* reply = network_.sendCustomRequest(request, verb, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply answer;
        if (reply->isFinished()) {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
            answer.etag = reply->rawHeader("ETag");
        }
        reply->deleteLater();
        return answer;
    }

    // An address book at `path` ("/cardix/book/"), made with an extended MKCOL; its status.
    int MakeAddressBook(const QString& path)
    {
        return Request("MKCOL", path,
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
                       "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>"
                       "</D:prop></D:set></D:mkcol>",
                       {{"Content-Type", "application/xml; charset=utf-8"}})
            .status;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QNetworkAccessManager network_;
};

}  // namespace cardix::test
