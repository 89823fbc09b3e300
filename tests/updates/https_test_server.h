#pragma once

#include "updates/update_checker.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTcpServer>

namespace notara::test {

// A self-signed certificate for 127.0.0.1, made once per test run with the openssl tool. Empty when
// that failed; the reason is then in error.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};
const TestCertificate& testCertificate();

// Why no local HTTPS server can run here, empty where one can. A Windows machine has no openssl tool
// to make the certificate with, and Qt's Schannel backend takes a server's private key only from
// the system's certificate store, not from a PEM file; there the update check's exchanges are
// left to the Linux run.
QString httpsServerUnavailable();

// The update check's network library of this build.
QString updateFetchLibrary();

// Update check options that trust the test certificate and nothing else, with the network library
// of this build.
UpdateCheckOptions trustingTestCertificate();

// "HTTP/1.1 <status> <reason>" with Content-Length, Connection: close and any extra header lines.
QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& body,
                        const QByteArray& extraHeaders = {});

// An HTTPS server on 127.0.0.1 in the calling thread's event loop. Each connection gets `response`
// written once its request head has arrived; the server then closes the connection unless told to
// keep it open. With an empty response it never answers.
class HttpsTestServer {
public:
    enum class AfterResponse { Close, KeepOpen };
    explicit HttpsTestServer(QByteArray response, AfterResponse after = AfterResponse::Close);

    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path = QStringLiteral("/updates/windows.json")) const;
    // Connections accepted, counted before the TLS handshake.
    int connections() const { return connections_; }
    QByteArray firstRequest() const { return requests_.value(0); }
    // True when every connection that completed its handshake has been closed again.
    bool allClosed() const;

private:
    QSslServer server_;
    QByteArray response_;
    AfterResponse after_;
    int connections_ = 0;
    QList<QPointer<QTcpSocket>> sockets_;
    QList<QByteArray> requests_;
};

// A plain TCP server on 127.0.0.1 that only counts the connections made to it and answers nothing.
class SilentTcpServer {
public:
    SilentTcpServer();
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }

private:
    QTcpServer server_;
    int connections_ = 0;
};

} // namespace notara::test
