/*
 * Holds a reference to the workspace state, which must outlive it, and the folder's path;
 * syncRound() raises and conflicts() gives an empty array.
 */
#include "sync_peer_window.h"

#include "workspace/notes_home_page_state.h"

#include <stdexcept>

namespace notara::test {

SyncPeerWindow::SyncPeerWindow(NotesHomePageState& state, const QString& syncFolder)
    : state_(state), syncFolder_(syncFolder) {}

SyncPeerWindow::~SyncPeerWindow() = default;

SyncPeerWindow::Round SyncPeerWindow::syncRound() {
    throw std::runtime_error("sync is not wired into the workspace yet");
}

Json SyncPeerWindow::conflicts() const {
    return Json::array();
}

} // namespace notara::test
