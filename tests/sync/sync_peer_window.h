#pragma once

// Threads: the peer's main thread, the window's thread.

#include "model/json.h"

#include <QString>

namespace notara {
class NotesHomePageState;
}

namespace notara::test {

// What the window does about sync, done for the peer: runs a round over the workspace's notes and
// reads the notes marked as changed on two PCs.
class SyncPeerWindow {
public:
    SyncPeerWindow(NotesHomePageState& state, const QString& syncFolder);
    ~SyncPeerWindow();
    SyncPeerWindow(const SyncPeerWindow&) = delete;
    SyncPeerWindow& operator=(const SyncPeerWindow&) = delete;

    struct Round {
        // The round applied notes or versions, or published a file of this PC's.
        bool changed = false;
        // The sync folder holds files the round could not read yet.
        bool waiting = false;
    };
    // One round to its end. Raises what the round raised.
    Round syncRound();
    // [{"noteId", "winningVersion", "otherVersion"}...]
    Json conflicts() const;

private:
    NotesHomePageState& state_;
    QString syncFolder_;
};

} // namespace notara::test
