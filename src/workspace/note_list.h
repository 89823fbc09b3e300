#pragma once

#include "model/note.h"
#include "storage/note_store.h"
#include "workspace/note_caches.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace notara {

// The one owner of the workspace's notes, trashed ones included, in load order. Everyone else
// reads; every change goes through edit(), append(), removeIf() or replaceAll(), so the caches
// derived from the notes (payloads for the next save, search texts, display order, the id index)
// can never be bypassed.
//
// Positions are stable while notes are appended or edited; only removeIf() and replaceAll() move
// notes to other positions, and the workspace announces both as a rebuilt list.
class NoteList {
public:
    NoteList() = default;
    NoteList(const NoteList&) = delete;
    NoteList& operator=(const NoteList&) = delete;

    const std::vector<Note>& all() const { return notes_; }
    // Counts the changes of the notes: while it stays the same, every note holds what it held.
    std::uint64_t revision() const { return revision_; }
    std::size_t size() const { return notes_.size(); }
    bool empty() const { return notes_.empty(); }
    const Note& operator[](std::size_t index) const { return notes_[index]; }
    const Note& front() const { return notes_.front(); }
    const Note& back() const { return notes_.back(); }
    std::vector<Note>::const_iterator begin() const { return notes_.begin(); }
    std::vector<Note>::const_iterator end() const { return notes_.end(); }

    bool operator==(const std::vector<Note>& other) const { return notes_ == other; }
    bool operator==(const NoteList& other) const { return notes_ == other.notes_; }

    std::optional<std::size_t> indexOf(const QString& id) const { return caches_.indexOf(id); }
    const Note* find(const QString& id) const;
    std::size_t indexOf(const Note& note) const { return std::size_t(&note - notes_.data()); }

    // Changes one note in place through `change(Note&)`.
    template <typename Change> void edit(std::size_t index, Change&& change) {
        change(notes_[index]);
        caches_.noteChanged(index);
        ++revision_;
    }
    void append(Note note);
    // Removes every note for which `predicate` holds; gives the number removed.
    template <typename Predicate> std::size_t removeIf(Predicate&& predicate) {
        std::vector<std::size_t> kept;
        kept.reserve(notes_.size());
        for (std::size_t i = 0; i < notes_.size(); ++i) {
            if (!predicate(std::as_const(notes_[i]))) {
                kept.push_back(i);
            }
        }
        const std::size_t removed = notes_.size() - kept.size();
        if (removed > 0) {
            for (std::size_t j = 0; j < kept.size(); ++j) {
                if (kept[j] != j) {
                    notes_[j] = std::move(notes_[kept[j]]);
                }
            }
            notes_.resize(kept.size());
            caches_.notesKept(kept);
            ++revision_;
        }
        return removed;
    }
    void replaceAll(std::vector<Note> notes);
    // Replaces every note with notes just read from the store; `stored[i]`, where it holds a
    // payload, is exactly what saving note i would write (see NoteCaches::notesLoaded).
    void replaceAllLoaded(std::vector<Note> notes, std::vector<PreparedPayload> stored);

    // About how many characters the next save converts (NoteCaches::unconvertedSize).
    std::size_t unconvertedSize() const { return caches_.unconvertedSize(); }
    // The active notes in display order.
    const std::vector<const Note*>& sortedActive() const { return caches_.sortedActive(); }
    // Gets up to `count` more notes ready for searching; true once all are (NoteCaches::prepareSearch).
    bool prepareSearch(std::size_t count) const { return caches_.prepareSearch(count); }
    std::vector<const Note*> search(const SearchQuery& query, const std::optional<QString>& folder,
                                    const std::optional<QString>& tag) const {
        return caches_.search(query, folder, tag);
    }
    std::vector<const Note*> search(const QString& query, const std::optional<QString>& folder,
                                    const std::optional<QString>& tag) const {
        return caches_.search(query, folder, tag);
    }

    // Each note's payload as compact JSON text, for sync rounds (NoteCaches::knownCompactText and
    // the rest). Unlike the payloads below these are the notes' own texts, whatever store is open.
    std::shared_ptr<const std::string> knownCompactText(std::size_t index) const {
        return caches_.knownCompactText(index);
    }
    std::shared_ptr<const std::string> compactText(std::size_t index) const {
        return caches_.compactText(index);
    }
    std::uint64_t conversionStamp(std::size_t index) const { return caches_.conversionStamp(index); }
    void adoptCompactText(std::size_t index, std::uint64_t stamp,
                          std::shared_ptr<const std::string> text) const {
        caches_.adoptCompactText(index, stamp, std::move(text));
    }

private:
    // The payloads, stand-in texts among them, are the store owner's alone: what they mean depends
    // on which store handed them out.
    friend class NoteSaver;

    // The store's rows were written from other payloads than these (see NoteCaches::storeReplaced).
    void storeReplaced() { caches_.storeReplaced(); }
    // One payload per note, in list order; only notes changed since the last call are converted.
    std::span<const PreparedPayload> payloads() const { return caches_.payloads(); }
    // For a save that converts elsewhere (NoteCaches::deferPayloads, adoptPayload).
    DeferredPayloads deferPayloads() const { return caches_.deferPayloads(); }
    void adoptPayload(std::size_t index, std::uint64_t stamp, PreparedPayload payload) const {
        caches_.adoptPayload(index, stamp, std::move(payload));
    }

    std::vector<Note> notes_;
    std::uint64_t revision_ = 0;
    // Derived data only; rebuilding it never changes what the list holds.
    mutable NoteCaches caches_{notes_};
};

} // namespace notara
