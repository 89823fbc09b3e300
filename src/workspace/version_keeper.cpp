/*
 * Turns edits, departures and replacements of a note into versions, which go back to the caller
 * and are not stored here. Each path that keeps one goes through take(), which drops a state whose
 * digest equals the newest version's and otherwise names that version as parent. Edit times and
 * the newest digest stay in the note's entry between calls.
 */
#include "workspace/version_keeper.h"

#include "model/compact_json.h"

namespace notara {

VersionKeeper::Known& VersionKeeper::known(const QString& noteId) {
    Known& entry = notes_[noteId];
    if (!entry.looked) {
        entry.looked = true;
        if (newestStored_) {
            if (const auto stored = newestStored_(noteId)) {
                entry.newest = Newest{stored->first.id, std::hash<std::string>{}(stored->second)};
            }
        }
    }
    return entry;
}

std::optional<NoteVersion> VersionKeeper::beforeEdit(const Note& before, std::int64_t now) {
    Known& entry = notes_[before.id];
    // With no edit remembered, the note's own update time stands in: typing in a note last changed
    // an hour ago takes a pause version at once.
    const std::int64_t lastEdit =
        entry.lastEditAt != 0 ? entry.lastEditAt : before.updatedAt.microsecondsSinceEpoch();
    std::optional<NoteVersion> version;
    if (now - lastEdit >= kPauseMicroseconds) {
        version = take(before, version_reason::kPause, now);
    } else if (entry.countingSince != 0 && now - entry.countingSince >= kTypingMicroseconds) {
        version = take(before, version_reason::kTyping, now);
    }
    // take() may have made the entry anew; look it up again.
    Known& after = notes_[before.id];
    if (after.countingSince == 0) {
        after.countingSince = now;
    }
    after.lastEditAt = now;
    // Set after take(), which clears it: the version holds the note before this edit, so the edit
    // itself is still unkept.
    after.changedSinceVersion = true;
    return version;
}

std::optional<NoteVersion> VersionKeeper::onLeave(const Note& note, std::int64_t now) {
    const auto found = notes_.find(note.id);
    if (found == notes_.end() || !found->second.changedSinceVersion) {
        return std::nullopt;
    }
    return take(note, version_reason::kLeave, now);
}

std::optional<NoteVersion> VersionKeeper::beforeReplacing(const Note& note, const char* reason, std::int64_t now) {
    return take(note, reason, now);
}

std::optional<NoteVersion> VersionKeeper::take(const Note& note, const char* reason, std::int64_t now) {
    Known& entry = known(note.id);
    std::string payload = fastCompactJson(note.toJson());
    const std::size_t digest = std::hash<std::string>{}(payload);
    // Restarted even when the digest matches below; otherwise, once five minutes had passed, each
    // further keystroke would serialise the note again.
    entry.countingSince = now;
    entry.changedSinceVersion = false;
    if (entry.newest && entry.newest->digest == digest) {
        return std::nullopt;
    }
    NoteVersion version;
    version.id = newVersionId();
    version.noteId = note.id.toStdString();
    if (entry.newest) {
        version.parents.push_back(entry.newest->id);
    }
    version.madeAt = now;
    version.reason = reason;
    version.payload = std::move(payload);
    entry.newest = Newest{version.id, digest};
    return version;
}

} // namespace notara
