#pragma once

#include "model/note.h"
#include "storage/note_store.h"
#include "workspace/hangul_search.h"

#include <QString>

#include <unordered_map>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace notara {

// The lower-cased text a search looks through for a note: its title, body, folder and tags.
QString searchTextOf(const Note& note);

// The payloads of a save whose costly part runs on another thread: every payload already prepared,
// and a copy of each note still to convert, with the stamp under which its payload may come back
// (NoteCaches::adoptPayload).
struct DeferredPayloads {
    struct Conversion {
        std::size_t index = 0;
        Note note;
        std::uint64_t stamp = 0;
    };
    // One per note, in list order; empty where the note is among `conversions`.
    std::vector<PreparedPayload> payloads;
    std::vector<Conversion> conversions;

    // Converts the copies into their places in `payloads`. Touches nothing shared but the note
    // texts the copies hold, so it may run on any thread.
    void convert();
};

// Per-note data derived from the notes that is too costly to rebuild on every keystroke: the
// prepared store payload (so a save serialises only the notes that changed and the store skips
// the others by identity), the lower-cased search text, the display order of the active notes and
// the last search result.
//
// Entries are aligned with the owner's note list, which they read but never change: the owner
// reports every change of a record with noteChanged(), which drops that note's derived data, and
// every change of the list with notesReplaced(), notesKept(), notesLoaded() or noteAppended(). A
// list replaced by other records is matched against the records it replaces, so derived data
// survives only for notes whose content is really unchanged. No copy of a note is kept here.
class NoteCaches {
public:
    explicit NoteCaches(const std::vector<Note>& notes) : notes_(notes) {}
    NoteCaches(const NoteCaches&) = delete;
    NoteCaches& operator=(const NoteCaches&) = delete;

    // The note at `index` changed in place.
    void noteChanged(std::size_t index);
    // The list now holds other records than `old`, the list these caches were aligned with.
    void notesReplaced(const std::vector<Note>& old);
    // Only the notes at the positions `kept` (ascending, of the list before) are left, in order.
    void notesKept(const std::vector<std::size_t>& kept);
    // The list was just loaded. `stored[i]`, where it holds a payload, is what the store read for
    // note i and exactly what converting the note would give; it stands as the note's prepared
    // payload, so the first save converts only the other notes.
    void notesLoaded(std::vector<PreparedPayload> stored);
    // The last note was just appended; everything before it is unchanged.
    void noteAppended();

    // The store's rows were written from other payloads than these (saves now go to another store,
    // or a restore rewrote every row): payloads held as texts the store handed out are converted
    // again by the next save, since the store no longer knows those texts.
    void storeReplaced();

    // The position of the first note with this id.
    std::optional<std::size_t> indexOf(const QString& id);

    // One payload per note, in list order; only entries whose note changed are rebuilt.
    std::span<const PreparedPayload> payloads();
    // About how many characters payloads() would convert now: the cost of the next save's
    // conversion, and of the store's writing and checking of what it converts.
    std::size_t unconvertedSize() const;
    // What payloads() gives, with the notes it would convert copied instead of converted.
    DeferredPayloads deferPayloads();
    // A payload converted from a copy that deferPayloads() gave under `stamp`; taken as the note's
    // prepared payload only if the note is still the one copied, and none was prepared meanwhile.
    void adoptPayload(std::size_t index, std::uint64_t stamp, PreparedPayload payload);

    // The note's payload as compact JSON text (fastCompactJson of Note::toJson), as a sync round
    // hands it over and compares it, when it is known without converting: the text of a payload
    // prepared for the store, or one converted earlier for a round. Null otherwise; a note loaded
    // and unchanged holds only the store's stand-in text, which is not the note's own.
    std::shared_ptr<const std::string> knownCompactText(std::size_t index);
    // The same, converting now when it is not known.
    std::shared_ptr<const std::string> compactText(std::size_t index);
    // The stamp under which a copy of the note converted elsewhere may come back (adoptCompactText).
    std::uint64_t conversionStamp(std::size_t index);
    // A text converted from a copy given under `stamp`, kept only while the note is still that copy.
    void adoptCompactText(std::size_t index, std::uint64_t stamp, std::shared_ptr<const std::string> text);

    // The active notes in display order.
    const std::vector<const Note*>& sortedActive();

    // The active notes in display order that match `query` in their title, body, folder or a tag,
    // and whose folder equals `folder` and whose tags contain `tag` where these are given.
    std::vector<const Note*> search(const SearchQuery& query, const std::optional<QString>& folder,
                                    const std::optional<QString>& tag);
    // The same for a query already trimmed and lower-cased, with nothing being composed.
    std::vector<const Note*> search(const QString& query, const std::optional<QString>& folder,
                                    const std::optional<QString>& tag) {
        return search(SearchQuery(query), folder, tag);
    }

    // Gets up to `count` more notes ready for the next search; true once every note is. Meant for
    // idle moments after loading, so that the first search costs what the ones after it do.
    bool prepareSearch(std::size_t count);

    // Pinned first, then favourites, then the most recently updated.
    static bool displaysBefore(const Note& a, const Note& b);

private:
    struct Entry {
        // title, body, folder and the tags, each lower-cased, joined by kFieldSeparator.
        std::optional<QString> searchText;
        // What the Korean-aware search needs beside searchText; built with it.
        SearchKey searchKey;
        // Which lowered code units occur in the note's fields (see unitBit), so that a plain query
        // skips a note lacking one of its units without reading the note; all bits where only the
        // whole lowered text can tell. Valid where unitsKnown.
        std::uint64_t units = 0;
        bool unitsKnown = false;
        // Listed in stale_, so that the next save rebuilds its payload.
        bool queued = false;
        // Given by deferPayloads() to the note as it is; zero once the note changes.
        std::uint64_t stamp = 0;
        // The compact payload text a sync round converted, while the note is unchanged.
        std::shared_ptr<const std::string> compactText;
    };
    struct LastSearch {
        std::uint64_t generation = 0;
        SearchQuery query;
        std::optional<QString> folder;
        std::optional<QString> tag;
        std::vector<const Note*> result;
        // Notes edited since: the result is right for every other note.
        std::vector<std::size_t> edited;
    };
    // Makes the last search's result right for the notes edited since, without matching the others
    // again: typing in a note while a search is shown costs that note, not the whole list.
    void catchUpLastSearch();

    // Everything derived afresh, as for a list of unknown records.
    void rebuildAll();
    // After any change of the list: queues the entries without a payload and forgets the order,
    // the id index and the last search.
    void listChanged();
    const QString& searchText(std::size_t index);
    void buildIdIndex();
    // Enters the note at `index`; the table has room.
    void enterId(std::size_t index, std::size_t hash);
    // `queryUnits` holds the bits of a plain query's units, or nothing for any other query.
    bool matches(std::size_t index, const SearchQuery& query, std::optional<std::uint64_t> queryUnits);
    std::uint64_t unitsOf(std::size_t index);

    const std::vector<Note>& notes_;
    std::vector<Entry> entries_;
    std::vector<PreparedPayload> payloads_;
    std::vector<std::size_t> stale_;
    const Note* alignedData_ = nullptr;
    std::uint64_t lastStamp_ = 0;

    // Bumped on every change of a note or of the list; results computed under another generation
    // are not reused.
    std::uint64_t generation_ = 1;
    std::vector<const Note*> sortedActive_;
    std::uint64_t sortedGeneration_ = 0;
    // Notes edited since the last sort; with resortAll_ false only these can be out of place.
    std::vector<std::size_t> movedSinceSort_;
    bool resortAll_ = true;
    std::optional<LastSearch> lastSearch_;
    // prepareSearch() has looked at the notes before this position.
    std::size_t preparedUpTo_ = 0;

    // The id index, built on the first lookup after the list changed: an open-addressing table
    // over the list itself, so building it copies no id and allocates two arrays. Each slot holds
    // a position plus one (zero is empty), and a lookup compares the id at the position it
    // reaches, so only an id that now hashes elsewhere makes the table stale.
    std::vector<std::uint32_t> idSlots_;
    // Per position, the hash its id was entered under.
    std::vector<std::size_t> idHashes_;
    bool idIndexBuilt_ = false;
};

} // namespace notara
