/*
 * Builds note payloads that do not depend on the time of the run and plays one PC's part in a sync
 * round against a real SyncEngine. SimulatedPc holds the notes and their history, plus two queues
 * for the engine: versions filled by keepVersion and purged ids filled by purge. A round passes
 * these to prepare, applies the plan to notes that have not changed since, commits, then takes out
 * of the queues only what it had passed on.
 */
#include "sync_test_support.h"

#include "model/json.h"

namespace notara::sync::test {

namespace {

class EpochClock : public Clock {
public:
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(0, true); }
};

} // namespace

// Times are offsets from one fixed instant: at(1'000'000) is one second after at(0).
DateTime at(std::int64_t microseconds) {
    return DateTime::fromMicrosecondsSinceEpoch(1'767'571'200'000'000LL + microseconds, true);
}

Note baseNote(const std::string& id) {
    Note note = Note::make(QString::fromStdString(id), QStringLiteral("Title"), QStringLiteral("Body"),
                           QStringLiteral("Personal"), {QStringLiteral("a"), QStringLiteral("b")},
                           kDefaultLightNoteColor, at(0), at(0));
    note.bodyStyles.clear();
    note.checklistItems = {ChecklistItem{QStringLiteral("1"), QStringLiteral("one"), false},
                           ChecklistItem{QStringLiteral("2"), QStringLiteral("two"), false}};
    return note;
}

std::string payloadOf(const Note& note) {
    return compactJson(note.toJson());
}

std::string notePayload(const std::string& id, const std::function<void(Note&)>& edit) {
    Note note = baseNote(id);
    if (edit) {
        edit(note);
    }
    return payloadOf(note);
}

Note noteFrom(const std::string& payload) {
    // If parsing asks for the current time it gets the epoch, which is the same on every run and
    // cannot be mistaken for at(0).
    static const EpochClock clock;
    return Note::fromJson(parseJson(payload), clock);
}

} // namespace notara::sync::test

#include "storage/task_progress.h"

#include <algorithm>

namespace notara::sync::test {

SimulatedPc::SimulatedPc(const QString& storageFolder, const QString& syncFolder)
    : engine_(std::make_unique<SyncEngine>(storageFolder, syncFolder)) {}

std::optional<std::string> SimulatedPc::payload(const std::string& noteId) const {
    for (const LocalNote& note : notes_) {
        if (note.id == noteId) {
            return *note.payload;
        }
    }
    return std::nullopt;
}

std::map<std::string, std::string> SimulatedPc::noteMap() const {
    std::map<std::string, std::string> map;
    for (const LocalNote& note : notes_) {
        // The map drops the list order, so two PCs holding the same notes in different orders
        // compare equal.
        map.emplace(note.id, *note.payload);
    }
    return map;
}

// A known note keeps its place in the list and a new one goes to the end. The payload pointer is
// replaced and the old string left alone, as other holders may still share it.
void SimulatedPc::put(const std::string& noteId, const std::string& payload) {
    auto shared = std::make_shared<const std::string>(payload);
    for (LocalNote& note : notes_) {
        if (note.id == noteId) {
            note.payload = std::move(shared);
            return;
        }
    }
    notes_.push_back(LocalNote{noteId, std::move(shared)});
}

void SimulatedPc::purge(const std::string& noteId) {
    std::erase_if(notes_, [&](const LocalNote& note) { return note.id == noteId; });
    std::erase_if(history_, [&](const auto& entry) { return entry.second.noteId == noteId; });
    // Versions still waiting to be sent go too, or the next round would send history of a purged
    // note.
    std::erase_if(kept_, [&](const NoteVersion& v) { return v.noteId == noteId; });
    purged_.push_back(noteId);
}

std::string SimulatedPc::newestVersionOf(const std::string& noteId) const {
    const NoteVersion* newest = nullptr;
    for (const auto& [id, version] : history_) {
        // Equal times are settled by the greater id: of "v1" and "v2", both made at 5, "v2" is the
        // newest.
        if (version.noteId == noteId && (newest == nullptr || std::tie(version.madeAt, version.id) >
                                                                  std::tie(newest->madeAt, newest->id))) {
            newest = &version;
        }
    }
    return newest == nullptr ? std::string() : newest->id;
}

void SimulatedPc::keepVersion(const std::string& noteId, const std::string& versionId, std::int64_t now) {
    const std::optional<std::string> current = payload(noteId);
    if (!current) {
        return;
    }
    NoteVersion version{versionId, noteId, {}, now, "pause", *current};
    // The parent is looked up before the new version enters the history, or the version could be
    // found as its own parent.
    if (const std::string parent = newestVersionOf(noteId); !parent.empty()) {
        version.parents.push_back(parent);
    }
    history_[version.id] = version;
    kept_.push_back(std::move(version));
}

SimulatedPc::Round SimulatedPc::round(std::int64_t now, const std::function<void()>& meanwhile) {
    SyncInput input;
    input.notes = notes_;
    input.keptVersions = kept_;
    input.purgedNotes = purged_;
    input.now = now;
    TaskProgress progress;
    Round result{engine_->prepare(input, progress), {}};
    // The input is already filled, so edits made here are missing from the plan and have to be
    // caught by the check below.
    if (meanwhile) {
        meanwhile();
    }
    for (const NoteOutcome& outcome : result.plan.outcomes) {
        const auto held = std::find_if(notes_.begin(), notes_.end(),
                                       [&](const LocalNote& note) { return note.id == outcome.noteId; });
        // A null `expected` asks that the note is still absent. Otherwise the text is compared,
        // not the pointer: if the round saw "x" and the user has since put "y", the outcome is
        // skipped and "y" stays.
        const bool unchanged = outcome.expected == nullptr
                                   ? held == notes_.end()
                                   : held != notes_.end() && *held->payload == *outcome.expected;
        if (!unchanged) {
            result.skipped.insert(outcome.noteId);
            continue;
        }
        if (!outcome.payload) {
            notes_.erase(held);
        } else if (held == notes_.end()) {
            notes_.push_back(
                LocalNote{outcome.noteId, std::make_shared<const std::string>(*outcome.payload)});
        } else {
            held->payload = std::make_shared<const std::string>(*outcome.payload);
        }
    }
    for (const std::string& noteId : result.plan.purged) {
        std::erase_if(history_, [&](const auto& entry) { return entry.second.noteId == noteId; });
    }
    // Versions of notes purged by this same plan are left out, or they would bring back history
    // erased just above.
    const std::set<std::string> purged(result.plan.purged.begin(), result.plan.purged.end());
    for (const NoteVersion& version : result.plan.versions) {
        if (purged.count(version.noteId) == 0) {
            history_.emplace(version.id, version);
        }
    }
    // Commit comes after the loop because it needs the full set of skipped ids.
    engine_->commit(result.plan, result.skipped, now);
    // What the user did while the round ran goes with the next one.
    std::set<std::string> sent;
    for (const NoteVersion& version : input.keptVersions) {
        sent.insert(version.id);
    }
    // Matched by id, not by count, since a purge during the round may have removed entries from
    // the middle of the queue.
    std::erase_if(kept_, [&](const NoteVersion& version) { return sent.count(version.id) != 0; });
    // New purges are only appended, so the ids that were sent are still the first ones.
    purged_.erase(purged_.begin(), purged_.begin() + std::ptrdiff_t(input.purgedNotes.size()));
    return result;
}

} // namespace notara::sync::test
