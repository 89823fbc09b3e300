#pragma once

#include "workspace_editing_support.h"

#include "workspace/sync_folder.h"

#include <QDir>

#include <memory>
#include <optional>
#include <vector>

namespace notara::test {

// One PC: a workspace on a storage folder of its own, its own clock and dialogs, joined to a sync
// folder that several PCs share.
struct Pc {
    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;

    // Starts with these notes in its store, syncing through `syncFolder` from the start.
    void start(const std::vector<Note>& notes, const QString& syncFolder) {
        QDir().mkpath(fx.appFolder());
        if (!syncFolder.isEmpty()) {
            // As choosing it in the settings leaves it.
            ASSERT_EQ(checkSyncFolder(syncFolder, fx.appFolder(), fx.clock), std::nullopt);
        }
        writeSyncFolder(fx.appFolder(), syncFolder, fx.clock);
        state = startWith(fx, notes);
        fx.dialogs.messages.clear();
    }
    // A round, waited for to its end.
    void sync() {
        state->syncNow();
        state->waitForSync();
    }
    // A round, with the fields each noteChanged() it made announced.
    std::vector<NoteFields> announcedDuringSync() {
        std::vector<NoteFields> fields;
        const QMetaObject::Connection watch =
            QObject::connect(state.get(), &NotesHomePageState::noteChanged,
                             [&fields](std::size_t, NoteFields changed) { fields.push_back(changed); });
        sync();
        QObject::disconnect(watch);
        return fields;
    }
    const Note* note(const QString& id) const { return state->notes().find(id); }
    // What a second program would read from this PC's store now.
    std::optional<Note> stored(const QString& id) const { return storedNote(fx, id); }
    std::size_t storedCount() const { return storedPayloads(fx).size(); }
    void select(const QString& id) { state->selectNote(id); }
    void typeBody(const QString& text) {
        state->bodyController.setValue(
            TextEditingValue{text, TextSelection::collapsed(int(text.size())), {}});
        state->bodyEdited();
    }
    void trash(const QString& id) {
        select(id);
        fx.dialogs.confirmAnswers.push_back(true);
        state->deleteSelectedNote();
    }
};

} // namespace notara::test
