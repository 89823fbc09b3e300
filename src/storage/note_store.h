#pragma once

#include "model/json.h"
#include "model/note.h"
#include "storage/id_positions.h"
#include "storage/note_history.h"
#include "storage/sqlite.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace notara {

namespace detail {
// Lets maps keyed by std::string be searched with a string_view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};
} // namespace detail

// A note payload together with its compact JSON text. A caller that keeps these between saves and
// replaces one only when its note changes lets the store recognise unchanged notes by identity,
// without serialising or validating them again.
//
// An entry may hold the text alone when the text is one this store handed out (readNotes())
// and has not replaced since; the store knows its note by that text object. Such a text may be a
// stand-in without content.
struct PreparedPayload {
    std::shared_ptr<const Json> payload;
    // compactJson(*payload); when null, the store computes it.
    std::shared_ptr<const std::string> text;

    static PreparedPayload fromJson(Json payload);
};

// The notes of a store as it read them, in row order, as lists side by side: the notes of a large
// store are read into the very list the caller goes on to keep, instead of passing through lists of
// their own on the way (each a fresh block of tens of megabytes at a hundred thousand notes).
struct StoredNotes {
    // Each row's note when its text is in the form this program writes (readStoredNoteText); a
    // default note where `payloads` holds the row instead.
    std::vector<Note> notes;
    // The validated payload of each row whose note is still to be built from it, else null.
    std::vector<std::shared_ptr<const Json>> payloads;
    // Where the store vouches that the note is the row it holds: the stored text, by which the
    // store knows the row. Handing it back to save() unchanged costs that save nothing for the
    // note. For a note read straight from its text, it is an empty stand-in: the store keeps only
    // a digest of the row, and the caller needs no content for a note it has in full. Else null.
    std::vector<std::shared_ptr<const std::string>> texts;

    std::size_t size() const { return notes.size(); }
    void reserve(std::size_t count);
    void push_back(Note note, std::shared_ptr<const Json> payload, std::shared_ptr<const std::string> text);
};

// Which notes changed since a store last read or wrote its rows, on either side: the basis for
// putting one copy's edits on top of another copy's after the store refused a save.
struct SnapshotComparison {
    // Ids of the notes the caller's list adds, removes or holds with other content.
    std::set<std::string> changedHere;
    // Ids of the rows another connection added, removed or rewrote.
    std::set<std::string> changedElsewhere;
};

// All notes and the settings of one storage folder, kept in "notara.sqlite3" in that folder.
class NoteStore {
public:
    static constexpr const char* kDatabaseFileName = "notara.sqlite3";
    static constexpr const char* kLegacyFileName = "vindra_notes_data.json";

    // Opens the store of `folder`, creating the folder and the database when needed and importing
    // the legacy data file into a new database. Raises on any problem; nothing stays open then.
    explicit NoteStore(const QString& folder);
    ~NoteStore();
    NoteStore(const NoteStore&) = delete;
    NoteStore& operator=(const NoteStore&) = delete;

    // True when this opening created the database without importing a legacy data file.
    bool isNew() const { return isNew_; }
    bool isOpen() const { return database_.isOpen(); }

    // Every stored payload in insertion order, validated.
    std::vector<Json> read();
    // The same notes, each read straight into a note where its text allows, with its stored text
    // where this store can vouch for it. Right after opening this costs no second read.
    StoredNotes readNotes();
    // The stored settings object, or nothing when none was stored.
    std::optional<Json> readSettings();
    // Writes the settings row alone, committed at once.
    void saveSettings(const Json& settings);

    // Makes the database hold exactly `payloads`, in this order for new notes, and `settings`.
    // Refuses with a StateError when another connection changed the notes since this store last
    // read or wrote them; any failure leaves the database and this store as they were.
    void save(const std::vector<Json>& payloads, const Json& settings);
    // `versions` are committed with the notes, or not at all.
    void save(std::span<const PreparedPayload> payloads, const Json& settings,
              std::span<const NoteVersion> versions = {});

    // The folder's earlier versions of notes, or nothing when its history file could not be opened
    // (the notes work without it).
    // Copies every version kept in `folder`'s history file into this store's (a folder move).
    // Raises when that file cannot be read; a store without history copies nothing.
    void copyHistoryFrom(const QString& folder);
    // Attached while the object lives; keep it no longer than one use.
    std::optional<NoteHistory> history() const;
    bool hasHistory() const { return hasHistory_; }
    // Whether the history held any version when the store was opened.
    bool historyHadVersions() const { return historyHadVersions_; }

    // Compares `payloads` (as they would be handed to save()) and the current rows with what this
    // store last read or wrote. Writes nothing.
    SnapshotComparison compareWithSnapshot(std::span<const PreparedPayload> payloads);

    // Idempotent. Every later call but close() raises "Storage is not open.".
    void close() noexcept;

private:
    // One row as this store last read or wrote it. `payload` is the validated payload the text was
    // written from; it is empty for rows read from the file and for payloads the caller owns.
    //
    // Rows read straight into notes keep no text: `text` is an empty stand-in, which readNotes()
    // hands out as the row's identity, and `digest` stands for the row's text when the guard
    // compares the rows with the snapshot.
    struct SnapshotEntry {
        std::string id;
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const Json> payload;
        std::optional<std::uint64_t> digest;
    };
    // The two pointers of a snapshot entry, packed so that matching a long unchanged list against
    // the snapshot reads as little memory as possible.
    struct Identity {
        const Json* payload;
        const std::string* text;
    };
    struct Statements;

    using IdIndex = IdPositions;

    // Removes the files that creations of other, no longer running processes left in `folder`.
    static void removeStaleTemporaries(const QString& folder);
    static void createSchema(const SqliteDatabase& database, const std::optional<Json>& importList);
    // Builds a new database with the import list and moves it to `databasePath` unless a file
    // appeared there meanwhile. True when this call put the database in place.
    static bool createDatabase(const QString& databasePath, const std::optional<Json>& importList);
    void checkIntegrity();
    void checkSchema();
    // Runs one write that must change exactly one row and nothing else.
    void writeOneRow(SqliteStatement& statement) const;
    // The rows as validated while opening, with the snapshot's text of each (the stored text, or
    // the stand-in of a note).
    struct OpenedRows {
        StoredNotes stored;
        // Whether each row's payload id is the row's own; saves match rows by the payload's id, so
        // a text is vouched for only then.
        std::vector<bool> idIsRowId;
    };

    template <typename Sink> void readValidated(Sink&& sink);
    struct SnapshotReading;
    std::optional<OpenedRows> takeOpenedRows();
    void loadSnapshot();
    // A save: planned and validated, written behind the guard in one transaction, then remembered.
    struct SavePlan;
    void saveEntries(std::span<const PreparedPayload> entries, const Json& settings, bool keepPayloads,
                     std::span<const NoteVersion> versions);
    SavePlan planSave(std::span<const PreparedPayload> entries, bool keepPayloads) const;
    // The entries that are not the very ones last written at their place, with their texts.
    void collectPending(SavePlan& plan) const;
    // Raises the message of the first failing payload in list order.
    void checkPlan(SavePlan& plan) const;
    // The deletions and the next snapshot when the ids no longer sit where the snapshot has them.
    void planReordering(SavePlan& plan) const;
    // Gives the data version the rows were written at, and the settings text written or kept.
    std::int64_t writeSave(const SavePlan& plan, const Json& settings, std::string& settingsText);
    void rememberSave(SavePlan& plan, std::int64_t version, std::string settingsText);
    // Back to keeping freed pages after a save that wiped them.
    void keepFreedPages(const SavePlan& plan) noexcept;
    void ensureOpen() const;
    SqliteStatement& statement(std::optional<SqliteStatement>& slot, const char* sql);
    std::int64_t dataVersion();
    std::unordered_map<std::string, std::string> readPayloads();
    bool rowsMatchSnapshot();
    static std::uint64_t digestOf(std::string_view text);
    std::string currentSettingsText(std::int64_t version);
    static std::vector<Identity> identitiesOf(const std::vector<SnapshotEntry>& entries);

    SqliteDatabase database_;
    std::unique_ptr<Statements> statements_;
    bool isNew_ = false;
    bool hasHistory_ = false;
    bool historyHadVersions_ = false;
    QString historyFolder_;
    mutable int historyAttachments_ = 0;

    // The rows as last read (row order) or written (the order of the last save's list); the
    // positional layout lets a save of an unchanged list be matched entry by entry.
    std::vector<SnapshotEntry> snapshot_;
    std::vector<Identity> identities_;
    IdIndex snapshotIndex_;
    // The connection's data version at which the rows were known to equal the snapshot. SQLite
    // changes it whenever another connection commits, never for this connection's own commits.
    std::optional<std::int64_t> snapshotVersion_;
    // The rows validated while opening, handed to the first read() or readNotes() if the rows are
    // still those of `openedVersion_`; opening and then reading is what every caller does.
    std::optional<OpenedRows> openedRows_;
    std::int64_t openedVersion_ = 0;
    // The compact settings text as of `settingsVersion_`: the row's decoded text, or "null".
    std::string settingsText_;
    std::optional<std::int64_t> settingsVersion_;
};

} // namespace notara
