#pragma once

// Threads: the test's thread only, with a QCoreApplication (the REST calls wait in a local event
// loop).

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>

#include <array>
#include <chrono>
#include <memory>

namespace notara::test {

// Two real Syncthing instances that share one folder with each other and with nobody else: every
// address they use is 127.0.0.1 (the REST API, the sync connection between them), and discovery,
// relays, NAT traversal, usage and crash reports and upgrades are off. Each keeps its home, its
// shared folder and its log under the root folder given. Both are killed when the pair goes, also
// when a test fails half-way.
//
// A failure (Syncthing missing, not starting, not getting in sync before the deadline) raises
// std::runtime_error whose text ends with the tail of both logs.
class SyncthingPair {
public:
    // The Syncthing program: NOTARA_SYNCTHING when set, otherwise `syncthing` on the PATH.
    static QString programPath();

    explicit SyncthingPair(const QString& root);
    ~SyncthingPair();
    SyncthingPair(const SyncthingPair&) = delete;
    SyncthingPair& operator=(const SyncthingPair&) = delete;

    // The shared folder as instance `side` (0 or 1) keeps it.
    QString folder(int side) const;

    // Cuts the link between the two (each pauses the other) and waits until it is down; or lets it
    // come back.
    void pause();
    void resume();
    // Has both instances look at their folders now; returns when both have.
    void scan();

    // Has both instances look at their folders now, then waits until they are connected, neither
    // has anything left to send or fetch, and both folders hold the same files with the same bytes.
    void waitUntilInSync(std::chrono::seconds deadline = std::chrono::seconds(90));

    // The last lines of both logs, for failure messages.
    QString logTails() const;

private:
    struct Instance {
        QString name;
        QString home;
        QString folder;
        QString log;
        QString deviceId;
        quint16 guiPort = 0;
        quint16 listenPort = 0;
        QString apiKey;
        std::unique_ptr<QProcess> process;
    };

    void generateKeys(Instance& instance);
    void writeConfig(const Instance& instance, const Instance& other) const;
    void start(Instance& instance);
    void waitForApi(Instance& instance);
    void stop(Instance& instance);

    // One REST call to `instance`; raises unless it answered 200 within the time given.
    QByteArray call(const Instance& instance, const QByteArray& method, const QString& pathAndQuery,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
    QJsonObject getObject(const Instance& instance, const QString& pathAndQuery);
    // Whether instance `side` holds a connection to the other.
    bool connected(int side);
    // Why `side` is not in sync yet; empty when it is.
    QString notInSyncReason(int side);

    [[noreturn]] void fail(const QString& what) const;

    QNetworkAccessManager network_;
    std::array<Instance, 2> instances_;
};

} // namespace notara::test
