#pragma once

// Threads: the test's thread only.

#include "model/json.h"

#include <QProcess>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace notara::test {

// One Notara on one PC (sync_peer.cpp) in a process of its own, driven by the test.
//
// By default the peer is the program of this build. With NOTARA_SYNC_PEER naming another one (the
// Windows build's notara_sync_peer.exe) and NOTARA_SYNC_PEER_RUNNER naming the program that runs it
// (Wine), that one runs instead, under the runner, and the folders are handed to it as Wine sees
// them (drive Z:), so the same test drives the Windows program.
class SyncPeerProcess {
public:
    // Starts the peer over `base` (its LOCALAPPDATA) and `syncFolder`, its clock `clockOffsetSeconds`
    // after the fixed moment where every peer's clock starts, and waits until it is ready. Raises
    // std::runtime_error when it does not get there.
    SyncPeerProcess(std::string name, const QString& base, const QString& syncFolder, int clockOffsetSeconds);
    // Kills the peer if it is still running.
    ~SyncPeerProcess();
    SyncPeerProcess(const SyncPeerProcess&) = delete;
    SyncPeerProcess& operator=(const SyncPeerProcess&) = delete;

    // Whether the peer runs the Windows build under a runner.
    static bool runsUnderRunner();

    // Sends one command line and gives the answer. Raises when the peer does not answer, answers
    // "ok": false, asks a question a user would not have expected, or shows other messages than
    // `messages`.
    Json run(const std::string& command, const std::vector<std::string>& messages = {});

    // Runs "quit" and waits for the process to end.
    void quit();

    const std::string& name() const { return name_; }

private:
    Json readAnswer(const std::string& command, const std::vector<std::string>& messages = {});
    QString argumentPath(const QString& path) const;

    std::string name_;
    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
};

// Hex of a text's UTF-8 bytes, as the peer's commands take texts.
std::string hexOf(const QString& text);
QString fromHex(const std::string& hex);

} // namespace notara::test
