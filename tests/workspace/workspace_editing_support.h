#pragma once

#include "workspace_fixture.h"

#include "model/app_settings.h"
#include "model/note.h"
#include "storage/note_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace notara::test {

// A plain note created at the fixture clock's start and last updated `updatedMinutes` later.
inline Note sampleNote(const WorkspaceFixture& fx, const QString& id, const QString& title,
                       std::int64_t updatedMinutes = 0, const QString& body = {},
                       const QString& folder = QStringLiteral("Personal"), const QStringList& tags = {}) {
    const DateTime created = fx.clock.now();
    const DateTime updated =
        DateTime::fromMicrosecondsSinceEpoch(created.microsecondsSinceEpoch() + updatedMinutes * 60'000'000);
    return Note::make(id, title, body, folder, tags, kDefaultLightNoteColor, created, updated);
}

// What a second instance would read from the fixture's database right now.
inline std::vector<Json> storedPayloads(const WorkspaceFixture& fx) {
    return NoteStore(fx.appFolder()).read();
}

inline std::optional<Note> storedNote(const WorkspaceFixture& fx, const QString& id) {
    for (const Json& payload : storedPayloads(fx)) {
        if (payload.at("id") == toUtf8(id)) {
            return Note::fromJson(payload, fx.clock);
        }
    }
    return std::nullopt;
}

// Writes the notes into the fixture's storage folder as an earlier session would have, then starts
// a workspace over them. Onboarding counts as done, so nothing waits for the welcome guide.
inline std::unique_ptr<NotesHomePageState> startWith(WorkspaceFixture& fx, const std::vector<Note>& notes,
                                                     AppSettings settings = {}) {
    settings.hasCompletedOnboarding = true;
    {
        NoteStore store(fx.appFolder());
        std::vector<Json> payloads;
        for (const Note& note : notes) {
            payloads.push_back(note.toJson());
        }
        store.save(payloads, settings.toJson());
    }
    auto state = fx.makeState();
    state->loadNotes();
    EXPECT_FALSE(state->loadError().has_value());
    return state;
}

// The ids of the notes at these positions of the state's list.
inline QStringList ids(const NotesHomePageState& state, const std::vector<std::size_t>& positions) {
    QStringList result;
    for (const std::size_t position : positions) {
        result.append(state.notes()[position].id);
    }
    return result;
}

inline QStringList ids(const std::vector<const Note*>& notes) {
    QStringList result;
    for (const Note* note : notes) {
        result.append(note->id);
    }
    return result;
}

} // namespace notara::test
