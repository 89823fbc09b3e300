// Telling apart this copy's changes from another copy's, once the guard has refused a save.
#include "storage/note_store.h"

#include <unordered_map>

namespace notara {

// Uses the snapshot as the common base for two comparisons: the caller's list against it gives
// changedHere, and the rows read from the database against it give changedElsewhere. Each
// comparison also runs in reverse to catch deletions, and an id changed on both sides lands in
// both sets. With snapshot A, B, a list of edited A and new C, and rows A and edited B,
// changedHere is A, B, C and changedElsewhere is B.
SnapshotComparison NoteStore::compareWithSnapshot(std::span<const PreparedPayload> payloads) {
    ensureOpen();
    SnapshotComparison result;
    // The digest decides when there is one; text is dereferenced only without it, so an entry must
    // hold at least one of the two.
    const auto matchesSnapshot = [this](const SnapshotEntry& entry, const std::string& text) {
        return entry.digest ? *entry.digest == digestOf(text) : *entry.text == text;
    };

    // Keyed by address, not content: equal text in another string object finds no owner.
    std::unordered_map<const std::string*, std::size_t> textOwners;
    textOwners.reserve(snapshot_.size());
    for (std::size_t i = 0; i < snapshot_.size(); ++i) {
        textOwners.emplace(snapshot_[i].text.get(), i);
    }
    std::set<std::string> listed;
    for (const PreparedPayload& entry : payloads) {
        if (!entry.payload) {
            // A text handed out by this store stands for its row exactly as last read or written.
            const auto owner = entry.text ? textOwners.find(entry.text.get()) : textOwners.end();
            if (owner != textOwners.end()) {
                listed.insert(snapshot_[owner->second].id);
            }
            continue;
        }
        const Json& id = memberOrNull(*entry.payload, "id");
        if (!id.is_string()) {
            continue;
        }
        const std::string& noteId = id.get_ref<const std::string&>();
        // Listed before any comparison, so the deletion pass below skips this id whatever the
        // outcome.
        listed.insert(noteId);
        const std::optional<std::size_t> known = snapshotIndex_.find(noteId, snapshot_);
        if (!known) {
            result.changedHere.insert(noteId);
            continue;
        }
        const SnapshotEntry& stored = snapshot_[*known];
        if (entry.text && entry.text == stored.text) {
            continue;
        }
        std::string text;
        try {
            text = entry.text ? *entry.text : compactJson(*entry.payload);
        } catch (const Json::exception&) {
            // Not even writable; certainly not the stored row.
            result.changedHere.insert(noteId);
            continue;
        }
        if (!matchesSnapshot(stored, text)) {
            result.changedHere.insert(noteId);
        }
    }
    // A snapshot id that the list never named counts as deleted here.
    for (const SnapshotEntry& entry : snapshot_) {
        if (!listed.contains(entry.id)) {
            result.changedHere.insert(entry.id);
        }
    }

    const auto rows = readPayloads();
    for (const auto& [id, text] : rows) {
        const std::optional<std::size_t> known = snapshotIndex_.find(id, snapshot_);
        // An unknown id was added elsewhere; a known one that no longer matches was edited there.
        if (!known || !matchesSnapshot(snapshot_[*known], text)) {
            result.changedElsewhere.insert(id);
        }
    }
    for (const SnapshotEntry& entry : snapshot_) {
        if (!rows.contains(entry.id)) {
            result.changedElsewhere.insert(entry.id);
        }
    }
    return result;
}

} // namespace notara
