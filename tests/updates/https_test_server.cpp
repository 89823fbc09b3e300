/*
 * Provides local servers for tests that fetch over HTTPS. A self-signed certificate is made once
 * per process with the openssl tool, and both the HTTPS server and the client options that trust
 * it draw on that one copy. The HTTPS server records each request and answers with one canned
 * response as soon as the request's head is complete. A second server accepts TCP connections but
 * sends nothing, which leaves a client waiting. Both listen on a loopback port chosen by the
 * system and run on signals, so they need a running event loop.
 */
#include "updates/https_test_server.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

#include <algorithm>

namespace notara::test {

namespace {

// Failures are reported in the result's error text rather than thrown. The files exist only as
// long as the temporary folder, so both are read into memory before it goes out of scope.
TestCertificate makeCertificate() {
    TestCertificate result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.error = QStringLiteral("no temporary folder");
        return result;
    }
    QProcess openssl;
    openssl.setWorkingDirectory(dir.path());
    // Merges the error stream into the output, so that readAll() below includes what openssl
    // complained about.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // The key is written without a passphrase (-nodes) so that QSslKey can load it unaided. The
    // certificate names the loopback IP as a subject alternative name, because url() uses that IP
    // as its host and clients match the two.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   QStringLiteral("key.pem"), QStringLiteral("-out"), QStringLiteral("cert.pem"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished also returns false when openssl cannot be started. The exit status is
    // checked apart from the code because a crashed process has no meaningful exit code.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        result.error = QStringLiteral("openssl failed: ") + openssl.errorString() + u' ' +
                       QString::fromLocal8Bit(openssl.readAll());
        return result;
    }
    QFile certFile(dir.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("openssl wrote no certificate");
        return result;
    }
    result.certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    result.key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    if (result.certificate.isNull() || result.key.isNull()) {
        result.error = QStringLiteral("the certificate or key does not load");
    }
    return result;
}

} // namespace

const TestCertificate& testCertificate() {
    // Made on the first call and kept for the rest of the process. A failure is kept too: later
    // calls return the same error without trying again.
    static const TestCertificate certificate = makeCertificate();
    return certificate;
}

// Returns the reason the server cannot run on this platform, or a null string where it can.
QString httpsServerUnavailable() {
#ifdef Q_OS_WIN
    return QStringLiteral("no local HTTPS server on Windows: no openssl tool for its certificate, and "
                          "Schannel takes a server key only from the certificate store");
#else
    return {};
#endif
}

QString updateFetchLibrary() {
    return QStringLiteral(NOTARA_UPDATE_FETCH_LIBRARY);
}

UpdateCheckOptions trustingTestCertificate() {
    UpdateCheckOptions options;
    // The certificate is self-signed, so no system authority vouches for it and the client has to
    // be handed it as trusted.
    options.trustedCertificates = testCertificate().certificate.toPem();
    options.fetchLibrary = updateFetchLibrary();
    return options;
}

// Each line in extraHeaders must bring its own "\r\n", since Content-Length follows directly. The
// length is counted from the body in bytes: a body of "hello" gives Content-Length: 5.
QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& body,
                        const QByteArray& extraHeaders) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

HttpsTestServer::HttpsTestServer(QByteArray response, AfterResponse after)
    : response_(std::move(response)), after_(after) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(testCertificate().certificate);
    configuration.setPrivateKey(testCertificate().key);
    // The server asks its clients for no certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    // Counts handshakes as they start, so a client that then rejects the certificate is counted
    // although it never gets as far as requests_.
    QObject::connect(&server_, &QSslServer::startedEncryptionHandshake, &server_,
                     [this](QSslSocket*) { ++connections_; });
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
        // One signal may find several connections queued, so the queue is emptied each time.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // The handler keeps an index, not a reference, because appending later requests can
            // move the list's contents.
            const qsizetype index = requests_.size();
            requests_.append(QByteArray());
            sockets_.append(socket);
            auto answer = [this, socket, index] {
                QByteArray& request = requests_[index];
                // Looked up before the new bytes are added, so that the response goes out only in
                // the call that completes the head. If the blank line arrives in the second of
                // three chunks, the second call answers and the third only records its bytes. An
                // empty response_ means the request is recorded and never answered.
                const bool headComplete = request.contains("\r\n\r\n");
                request += socket->readAll();
                if (headComplete || !request.contains("\r\n\r\n") || response_.isEmpty()) {
                    return;
                }
                socket->write(response_);
                if (after_ == AfterResponse::Close) {
                    // Qt closes the socket only after the pending response has been written. In
                    // the other mode the connection stays open from this side.
                    socket->disconnectFromHost();
                }
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, answer);
            // The request may have arrived while the socket was still waiting in the queue.
            answer();
        }
    });
    // Port 0 lets the system pick a free port, which url() then reads through port().
    server_.listen(QHostAddress::LocalHost, 0);
}

bool HttpsTestServer::allClosed() const {
    // A socket that has already been deleted counts as closed, which is why the list holds
    // QPointers. With no connections yet the result is true.
    return std::all_of(sockets_.begin(), sockets_.end(), [](const QPointer<QTcpSocket>& socket) {
        return socket.isNull() || socket->state() == QAbstractSocket::UnconnectedState;
    });
}

// The path follows the port directly, so it has to start with a slash.
QString HttpsTestServer::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

SilentTcpServer::SilentTcpServer() {
    // Only counts the connection. Nothing is ever written to it, so a TLS client gets no reply to
    // its first handshake message.
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { ++connections_; });
    server_.listen(QHostAddress::LocalHost, 0);
}

} // namespace notara::test
