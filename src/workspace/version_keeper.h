#pragma once

#include "model/note.h"
#include "storage/note_history.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace notara {

// Why a version was kept, as stored with it.
namespace version_reason {
// The first change after a pause in typing: the note as it was before it.
inline constexpr const char* kPause = "pause";
// Every few minutes of continuous typing.
inline constexpr const char* kTyping = "typing";
// The user left a note they had changed.
inline constexpr const char* kLeave = "leave";
// Before a backup was restored over the notes.
inline constexpr const char* kRestore = "restore";
// Before the notes another copy saved were merged in.
inline constexpr const char* kReload = "reload";
// Before an earlier version was put back.
inline constexpr const char* kBeforeVersion = "version";
// A note's first version, as it arrived from another application.
inline constexpr const char* kImport = "import";
} // namespace version_reason

// Decides when a note's version is due and makes it. It remembers per note, for this session,
// the newest version and when the note was last changed; a keystroke that takes no version costs a
// look-up. A version equal to the note's newest one is never made twice.
class VersionKeeper {
public:
    // The newest stored version of a note with its payload, for a note this session has not kept
    // one of yet.
    using NewestStored = std::function<std::optional<std::pair<VersionEntry, std::string>>(const QString& noteId)>;

    static constexpr std::int64_t kPauseMicroseconds = 2 * 60'000'000LL;
    static constexpr std::int64_t kTypingMicroseconds = 5 * 60'000'000LL;

    explicit VersionKeeper(NewestStored newestStored) : newestStored_(std::move(newestStored)) {}

    // The user is about to change `before` at `now` (microseconds since the epoch).
    std::optional<NoteVersion> beforeEdit(const Note& before, std::int64_t now);
    // The user leaves `note` for another.
    std::optional<NoteVersion> onLeave(const Note& note, std::int64_t now);
    // `note` is about to be replaced at once, for `reason`.
    std::optional<NoteVersion> beforeReplacing(const Note& note, const char* reason, std::int64_t now);
    // What is known of a note's versions no longer holds (its history was cleared or removed).
    void forget(const QString& noteId) { notes_.erase(noteId); }
    // Another store is in use.
    void reset() { notes_.clear(); }

private:
    struct Newest {
        std::string id;
        std::size_t digest = 0;
    };
    struct Known {
        bool looked = false;
        std::optional<Newest> newest;
        // When the note was last changed and when the current stretch of typing began to count.
        std::int64_t lastEditAt = 0;
        std::int64_t countingSince = 0;
        bool changedSinceVersion = false;
    };

    Known& known(const QString& noteId);
    std::optional<NoteVersion> take(const Note& note, const char* reason, std::int64_t now);

    NewestStored newestStored_;
    std::unordered_map<QString, Known> notes_;
};

} // namespace notara
