#pragma once

#include "model/note.h"

#include <functional>
#include <string>

namespace notara::sync::test {

// A note with fixed times, changed by `edit`, as the compact payload the store writes.
Note baseNote(const std::string& id);
std::string payloadOf(const Note& note);
std::string notePayload(const std::string& id, const std::function<void(Note&)>& edit = {});
Note noteFrom(const std::string& payload);

DateTime at(std::int64_t microseconds);

} // namespace notara::sync::test

#include "sync/sync_engine.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace notara::sync::test {

// One PC as the window drives sync: its notes in list order, its history, and an engine over its
// own storage folder and its own view of the sync folder.
class SimulatedPc {
public:
    SimulatedPc(const QString& storageFolder, const QString& syncFolder);

    SyncEngine& engine() { return *engine_; }
    const std::vector<LocalNote>& notes() const { return notes_; }
    const std::map<std::string, NoteVersion>& history() const { return history_; }
    std::optional<std::string> payload(const std::string& noteId) const;
    // Every note by id, to compare PCs.
    std::map<std::string, std::string> noteMap() const;

    // A user's change: the note replaced (or added) with this payload.
    void put(const std::string& noteId, const std::string& payload);
    // The note removed for good, its history with it.
    void purge(const std::string& noteId);
    // The history keeps the note as it is now (a pause in typing, leaving the note) as `versionId`.
    void keepVersion(const std::string& noteId, const std::string& versionId, std::int64_t now);

    // prepare, then (after `meanwhile`, the user's edits during the round) the outcomes applied
    // where the note still holds what the round saw, then commit.
    struct Round {
        SyncPlan plan;
        std::set<std::string> skipped;
    };
    Round round(std::int64_t now, const std::function<void()>& meanwhile = {});

private:
    std::string newestVersionOf(const std::string& noteId) const;

    std::unique_ptr<SyncEngine> engine_;
    std::vector<LocalNote> notes_;
    std::map<std::string, NoteVersion> history_;
    std::vector<NoteVersion> kept_;
    std::vector<std::string> purged_;
};

} // namespace notara::sync::test
