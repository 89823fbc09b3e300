#include "storage/note_store.h"

#include "storage/note_store_internal.h"

#include "model/compact_json.h"
#include "model/errors.h"
#include "storage/atomic_file.h"
#include "storage/platform_files.h"
#include "storage/stored_note_reader.h"
#include "storage/validate_notes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace notara {

using detail::compactText;
using detail::kInsertNote;
using detail::kWriteSettings;

namespace {

constexpr const char* kNotOpen = "Storage is not open.";
constexpr const char* kDamaged = "The note database is damaged.";
constexpr const char* kUnsupported = "Unsupported note database.";

constexpr const char* kCreateNotes = "CREATE TABLE notes (id TEXT PRIMARY KEY, payload TEXT NOT NULL)";
constexpr const char* kCreateMetadata = "CREATE TABLE metadata (key TEXT PRIMARY KEY, payload TEXT NOT NULL)";
constexpr const char* kSelectPayloads = "SELECT payload FROM notes ORDER BY rowid";
constexpr const char* kSelectRows = "SELECT id, payload FROM notes";
constexpr const char* kSelectRowsInOrder = "SELECT id, payload FROM notes ORDER BY rowid";
constexpr const char* kCountRows = "SELECT COUNT(*) FROM notes";
constexpr const char* kSelectSettings = "SELECT payload FROM metadata WHERE key = 'settings'";
// Larger than any store is likely to grow; SQLite maps no more than the file holds.
constexpr const char* kMapWholeFile = "PRAGMA mmap_size = 4294967296";

} // namespace

namespace detail {

// Serialising refuses texts that are not valid UTF-8; that is bad data like any other.
std::string compactText(const Json& value) {
    try {
        return fastCompactJson(value);
    } catch (const Json::exception& error) {
        throw FormatError(error.what());
    }
}

// Whether the compact text of `value` determines it completely. Non-finite numbers are written as
// null and binary values as objects, so a payload holding one of them could share its text with a
// payload that validates differently.
bool hasOnlyPlainValues(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_float:
        return std::isfinite(value.get<double>());
    case Json::value_t::array:
    case Json::value_t::object:
        for (const Json& element : value) {
            if (!hasOnlyPlainValues(element)) {
                return false;
            }
        }
        return true;
    case Json::value_t::binary:
    case Json::value_t::discarded:
        return false;
    default:
        return true;
    }
}

} // namespace detail

PreparedPayload PreparedPayload::fromJson(Json payload) {
    auto shared = std::make_shared<const Json>(std::move(payload));
    auto text = std::make_shared<const std::string>(compactText(*shared));
    return {std::move(shared), std::move(text)};
}

NoteStore::NoteStore(const QString& folder) : statements_(std::make_unique<Statements>()) {
    if (!QDir().mkpath(folder)) {
        throw FileSystemError("Cannot create the storage folder.", folder);
    }
    const QString databasePath = folder + "/" + kDatabaseFileName;
    removeStaleTemporaries(folder);
    const bool existed = QFileInfo::exists(databasePath);

    // The legacy file is read completely before the database is touched, so that a bad file
    // leaves no empty database behind.
    std::optional<Json> importList;
    const QString legacyPath = folder + "/" + kLegacyFileName;
    if (!existed && QFileInfo::exists(legacyPath)) {
        const QByteArray bytes = readFileBytes(legacyPath);
        importList = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        validateNotes(*importList);
    }

    // A new database is built completely under another name and only then takes its place, so a
    // failed or killed creation never leaves a file there that the next start would refuse.
    bool created = false;
    if (!existed) {
        created = createDatabase(databasePath, importList);
    }

    // Should anything below raise, unwinding finalizes the statements and then closes the
    // connection before the error leaves the constructor. The file is never created here: a
    // database that vanished since the test above is an error, not a new empty file.
    database_ = SqliteDatabase::openReadWrite(platform::sqliteFileName(databasePath));
    database_.execute("PRAGMA busy_timeout = 1500");
    database_.execute("PRAGMA synchronous = FULL");
    // A save of a note of many megabytes dirties more pages than the cache holds; spilling them in
    // the middle of the transaction costs an extra sync of the journal and writes pages twice. The
    // cache grows for the length of that one transaction instead.
    database_.execute("PRAGMA cache_spill = OFF");
    // A note's row is rewritten on every keystroke. Zeroing the pages its previous text leaves free
    // (what Debian's SQLite does by default) doubles the pages journaled and written, and the next
    // save of the note reuses them anyway; a save that deletes notes still zeroes them (see
    // writeSave). The same on every platform, whatever the library's default.
    database_.execute(detail::kFreedPagesKept);

    // Opening reads the whole file twice, once to check it and once for the notes; mapping it
    // saves copying every page through a read call. The mapping lasts for the opening only, so
    // that the running program keeps reporting I/O errors as errors.
    database_.execute(kMapWholeFile);
    checkIntegrity();

    int versionRows = 0;
    std::int64_t userVersion = 0;
    database_.prepare("PRAGMA user_version").forEachRow([&](const SqliteStatement& row) {
        ++versionRows;
        userVersion = row.columnInteger(row.columnIndex("user_version"));
    });
    // A database made here has version 1 as well, so the test holds for every file.
    if (versionRows != 1 || userVersion != 1) {
        throw FormatError(kUnsupported);
    }

    checkSchema();

    isNew_ = created && !importList.has_value();
    loadSnapshot();
    database_.execute("PRAGMA mmap_size = 0");
    try {
        NoteHistory::attach(database_, folder);
        database_.prepare("SELECT EXISTS (SELECT 1 FROM history.versions)").forEachRow([&](const SqliteStatement& row) {
            historyHadVersions_ = row.columnInteger(0) != 0;
        });
        NoteHistory::detach(database_);
        hasHistory_ = true;
        historyFolder_ = folder;
    } catch (const std::exception&) {
        // A history that cannot be opened (a read-only folder, a file of a newer version) costs the
        // earlier versions, never the notes: they open and save without it.
        hasHistory_ = false;
    }
}

std::optional<NoteHistory> NoteStore::history() const {
    if (!hasHistory_ || !database_.isOpen()) {
        return std::nullopt;
    }
    try {
        return std::optional<NoteHistory>(std::in_place, database_, historyFolder_, historyAttachments_);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void NoteStore::copyHistoryFrom(const QString& folder) {
    ensureOpen();
    const QString file = folder + QStringLiteral("/") + QLatin1String(kHistoryFileName);
    if (!hasHistory_ || !QFileInfo::exists(file)) {
        return;
    }
    const NoteHistory attached(database_, historyFolder_, historyAttachments_);
    database_.prepare("ATTACH DATABASE ?1 AS source").bindText(1, file.toStdString()).run();
    try {
        database_.execute("BEGIN IMMEDIATE");
        try {
            database_.execute("INSERT OR IGNORE INTO history.versions (id, note_id, parents, made_at, reason, payload) "
                              "SELECT id, note_id, parents, made_at, reason, payload FROM source.versions");
            database_.execute("COMMIT");
        } catch (...) {
            database_.rollbackQuietly();
            throw;
        }
    } catch (...) {
        database_.execute("DETACH DATABASE source");
        throw;
    }
    database_.execute("DETACH DATABASE source");
}

NoteStore::~NoteStore() {
    close();
}

void NoteStore::close() noexcept {
    statements_.reset();
    database_.close();
    snapshot_.clear();
    identities_.clear();
    snapshotIndex_.clear();
    snapshotVersion_.reset();
    settingsVersion_.reset();
    openedRows_.reset();
}

void NoteStore::ensureOpen() const {
    if (!database_.isOpen()) {
        throw StateError(kNotOpen);
    }
}

SqliteStatement& NoteStore::statement(std::optional<SqliteStatement>& slot, const char* sql) {
    if (!slot) {
        slot.emplace(database_.prepare(sql));
    }
    return *slot;
}

void NoteStore::createSchema(const SqliteDatabase& database, const std::optional<Json>& importList) {
    database.execute("BEGIN IMMEDIATE");
    try {
        database.execute(kCreateNotes);
        database.execute(kCreateMetadata);
        if (importList) {
            SqliteStatement insert = database.prepare(kInsertNote);
            for (const Json& payload : *importList) {
                insert.bindText(1, payload["id"].get_ref<const std::string&>())
                    .bindText(2, compactText(payload))
                    .run();
            }
        }
        database.execute("PRAGMA user_version = 1");
        database.execute("COMMIT");
    } catch (...) {
        database.rollbackQuietly();
        throw;
    }
}

// A creation builds the database as "notara.sqlite3.<process id>_<microseconds>.tmp", beside
// which SQLite keeps its "-journal" while writing. A creation that was killed leaves them behind;
// only the process named in the file could still be using them.
void NoteStore::removeStaleTemporaries(const QString& folder) {
    static const QRegularExpression temporaryName(
        QStringLiteral("^%1\\.([0-9]{1,18})_[0-9]+\\.tmp(-journal)?$")
            .arg(QRegularExpression::escape(kDatabaseFileName)));
    const std::int64_t self = platform::currentProcessId();
    const QStringList names = QDir(folder).entryList({QString::fromLatin1(kDatabaseFileName) + ".*.tmp*"},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = temporaryName.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const std::int64_t owner = match.captured(1).toLongLong();
        if (owner != self && !platform::isProcessRunning(owner)) {
            QFile::remove(folder + "/" + name);
        }
    }
}

bool NoteStore::createDatabase(const QString& databasePath, const std::optional<Json>& importList) {
    const QString temporary = databasePath + "." + QString::number(platform::currentProcessId()) + "_" +
                              QString::number(systemClock().now().microsecondsSinceEpoch()) + ".tmp";
    const auto removeTemporary = [&] {
        QFile::remove(temporary);
        QFile::remove(temporary + "-journal");
    };
    try {
        SqliteDatabase database = SqliteDatabase::openReadWriteCreate(platform::sqliteFileName(temporary));
        database.execute("PRAGMA synchronous = FULL");
        createSchema(database, importList);
        database.close();
        // Another instance that created the database first wins; its file is opened instead.
        const bool moved = platform::moveFileIfAbsent(temporary, databasePath);
        if (!moved) {
            removeTemporary();
        }
        return moved;
    } catch (...) {
        removeTemporary();
        throw;
    }
}

// The full check, not quick_check: quick_check reads every page but does not compare a table with
// its index. A file whose index on id misses a row would let a save insert a second row for that
// note, or update and delete nothing, and the store would never open again. The full check costs
// about what quick_check does, since both read every page once.
void NoteStore::checkIntegrity() {
    int rows = 0;
    bool passed = false;
    database_.prepare("PRAGMA integrity_check").forEachRow([&](const SqliteStatement& row) {
        ++rows;
        passed = row.columnText(0) == "ok";
    });
    if (rows != 1 || !passed) {
        throw DamagedStoreError(kDamaged);
    }
}

// Decodes every stored payload in row order and hands it to `sink`. Every row is decoded before a
// validation failure is reported, so a later undecodable row wins over an earlier invalid one,
// just as decoding the whole list first and validating it afterwards would have it.
template <typename Sink> void NoteStore::readValidated(Sink&& sink) {
    NoteListValidator validator;
    const char* problem = nullptr;
    statement(statements_->selectPayloads, kSelectPayloads).forEachRow([&](const SqliteStatement& row) {
        Json payload = parseJson(row.columnText(row.columnIndex("payload")));
        if (problem == nullptr) {
            problem = validator.check(payload);
        }
        sink(std::move(payload));
    });
    if (problem != nullptr) {
        throw FormatError(problem);
    }
}

// The rows of the store as the open reads them, one at a time, into the snapshot and the opened
// rows. Each row is read once: its text goes into the snapshot and is decoded from there.
struct NoteStore::SnapshotReading {
    explicit SnapshotReading(std::size_t rowCount) : rowCount(rowCount) {
        // Sized once instead of growing row by row.
        opened.stored.reserve(rowCount);
        opened.idIsRowId.reserve(rowCount);
        rows.reserve(rowCount);
        index.reserve(rowCount);
    }

    void add(std::string_view storedText, std::optional<std::string_view> rowId) {
        // Texts this program wrote are read straight into notes; anything else is parsed and
        // validated in full, which alone words the failures.
        Read read = readStraight(storedText, rowId);
        if (!read.text) {
            read = readInFull(storedText);
        }
        // Rows are matched by id in every later save; a row whose id is NULL or a blob would match
        // no statement, so its note would be written a second time and never deleted.
        if (!rowId) {
            damagedId = true;
            opened.stored.push_back(std::move(read.note), std::move(read.payload), read.text);
            opened.idIsRowId.push_back(false);
            return;
        }
        std::string id(*rowId);
        opened.stored.push_back(std::move(read.note), std::move(read.payload), read.text);
        opened.idIsRowId.push_back(!read.payloadId.empty() && read.payloadId == id);
        const auto [position, inserted] = index.tryEnter(id, rows.size(), rows);
        if (!inserted && rowIdsArePayloadIds && problem == nullptr) {
            problem = kInvalidOrDuplicateNote;
        }
        if (inserted) {
            rows.push_back({std::move(id), std::move(read.text), nullptr, read.digest});
        } else {
            rows[position].text = std::move(read.text);
            rows[position].digest = read.digest;
        }
    }

    // The failures come in the order that decoding every row, then validating the list, then
    // checking the ids would give them.
    void throwFirstProblem() const {
        if (problem != nullptr) {
            throw FormatError(problem);
        }
        if (damagedId) {
            throw DamagedStoreError(kDamaged);
        }
    }

    OpenedRows opened;
    std::vector<SnapshotEntry> rows;
    IdIndex index;

private:
    struct Read {
        Note note;
        std::shared_ptr<const Json> payload; // when the note is still to be built from it
        std::shared_ptr<const std::string> text;
        std::optional<std::uint64_t> digest;
        std::string_view payloadId;
    };

    Read readStraight(std::string_view storedText, std::optional<std::string_view> rowId) {
        std::optional<StoredNoteText> stored = readStoredNoteText(storedText, &sharedTexts);
        if (!stored) {
            return {};
        }
        if (!rowId || stored->id != *rowId) {
            leaveRowIds();
        }
        if (problem == nullptr && !rowIdsArePayloadIds) {
            problem = validator.checkValid(stored->id);
        }
        Read read;
        read.payloadId = stored->id;
        read.note = std::move(stored->note);
        // The note holds everything its text says, so the text is not copied: an empty stand-in is
        // the row's identity, and a digest stands for its content. Copies freed later would leave
        // the heap full of holes between the notes.
        read.text = nextStandIn();
        read.digest = digestOf(storedText);
        return read;
    }

    Read readInFull(std::string_view storedText) {
        leaveRowIds();
        Read read;
        read.text = std::make_shared<const std::string>(storedText);
        read.payload = std::make_shared<const Json>(parseJson(*read.text));
        if (problem == nullptr) {
            problem = validator.check(*read.payload);
        }
        const Json& id = memberOrNull(*read.payload, "id");
        if (id.is_string()) {
            read.payloadId = id.get_ref<const std::string&>();
        }
        return read;
    }

    // While every row so far was read straight from its text and names itself by its row id, the
    // index of row ids is also the set of payload ids, and the validator needs none of its own. The
    // first other row hands it the ids seen so far and it takes over from there.
    void leaveRowIds() {
        if (rowIdsArePayloadIds) {
            rowIdsArePayloadIds = false;
            validator.reserve(rowCount);
            for (const SnapshotEntry& row : rows) {
                validator.checkValid(row.id);
            }
        }
    }

    // The empty stand-ins of the rows read straight, all in one block: each row's is a distinct
    // object, which is all its identity needs, without an allocation of its own per row.
    std::shared_ptr<const std::string> nextStandIn() {
        if (!standIns || standInsUsed == standIns->size()) {
            standIns = std::make_shared<const std::vector<std::string>>(std::max<std::size_t>(rowCount, 1));
            standInsUsed = 0;
        }
        return {standIns, &(*standIns)[standInsUsed++]};
    }

    std::size_t rowCount;
    std::shared_ptr<const std::vector<std::string>> standIns;
    std::size_t standInsUsed = 0;
    NoteListValidator validator;
    SharedTexts sharedTexts;
    const char* problem = nullptr;
    bool damagedId = false;
    bool rowIdsArePayloadIds = true;
};

// Validates what is stored and takes the snapshot in one read transaction, so the snapshot holds
// exactly the validated rows and the data version that vouches for them.
void NoteStore::loadSnapshot() {
    database_.execute("BEGIN");
    try {
        std::size_t rowCount = 0;
        database_.prepare(kCountRows).forEachRow([&](const SqliteStatement& row) {
            rowCount = std::size_t(std::max<std::int64_t>(row.columnInteger(0), 0));
        });
        SnapshotReading reading(rowCount);
        SqliteStatement selectRows = database_.prepare(kSelectRowsInOrder);
        const int idColumn = selectRows.columnIndex("id");
        const int payloadColumn = selectRows.columnIndex("payload");
        selectRows.forEachRow([&](const SqliteStatement& row) {
            reading.add(row.columnText(payloadColumn),
                        row.columnIsText(idColumn) ? std::optional(row.columnText(idColumn)) : std::nullopt);
        });
        reading.throwFirstProblem();
        const std::int64_t version = dataVersion();
        database_.execute("COMMIT");
        identities_ = identitiesOf(reading.rows);
        snapshot_ = std::move(reading.rows);
        snapshotIndex_ = std::move(reading.index);
        snapshotVersion_ = version;
        openedRows_ = std::move(reading.opened);
        openedVersion_ = version;
    } catch (...) {
        database_.rollbackQuietly();
        throw;
    }
}

// Past the guard every row the snapshot names exists once, so each statement of a save changes
// exactly one row. Anything else means the file no longer behaves like the rows that were read
// (an index that lost a row, say), and a save that went on would leave a store that cannot open.
// sqlite3_changes() leaves out what triggers did, so the connection's total is compared as well:
// a trigger that deleted or added other rows must not pass for one changed row.
void NoteStore::writeOneRow(SqliteStatement& statement) const {
    const std::int64_t totalBefore = database_.totalChanges();
    statement.run();
    if (database_.changes() != 1 || database_.totalChanges() - totalBefore != 1) {
        throw DamagedStoreError(kDamaged);
    }
}

// Only the program's two tables, their indexes and SQLite's own tables may be in the file. A
// trigger or a view would let the file change or show rows behind the store's back (a trigger
// could delete other notes on every save, or make the next opening fail for good), so a file that
// holds anything else is not one this program made.
void NoteStore::checkSchema() {
    bool foreign = false;
    database_.prepare("SELECT type, name, tbl_name FROM sqlite_master")
        .forEachRow([&](const SqliteStatement& row) {
            const std::string_view type = row.columnText(0);
            const std::string_view name = row.columnText(1);
            const std::string_view table = row.columnText(2);
            const bool ownTable = table == "notes" || table == "metadata";
            const bool known = (type == "table" && (ownTable || name.starts_with("sqlite_"))) ||
                               (type == "index" && ownTable);
            foreign = foreign || !known;
        });
    if (foreign) {
        throw FormatError(kUnsupported);
    }
}

void StoredNotes::reserve(std::size_t count) {
    notes.reserve(count);
    payloads.reserve(count);
    texts.reserve(count);
}

void StoredNotes::push_back(Note note, std::shared_ptr<const Json> payload,
                            std::shared_ptr<const std::string> text) {
    notes.push_back(std::move(note));
    payloads.push_back(std::move(payload));
    texts.push_back(std::move(text));
}

std::optional<NoteStore::OpenedRows> NoteStore::takeOpenedRows() {
    if (!openedRows_) {
        return std::nullopt;
    }
    std::optional<OpenedRows> opened = std::move(openedRows_);
    openedRows_.reset();
    // Only commits of other connections change the data version; this connection's own saves
    // drop the opened rows.
    if (dataVersion() != openedVersion_) {
        return std::nullopt;
    }
    return opened;
}

std::vector<Json> NoteStore::read() {
    ensureOpen();
    std::vector<Json> payloads;
    if (auto opened = takeOpenedRows()) {
        StoredNotes& rows = opened->stored;
        payloads.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows.payloads[i]) {
                payloads.push_back(*rows.payloads[i]);
                continue;
            }
            // A note read straight from its row writes exactly the row's text.
            auto text = std::make_shared<const std::string>(fastCompactJson(rows.notes[i].toJson()));
            payloads.push_back(parseJson(*text));
            // With its text back, the row is compared by content again, as rows read the general
            // way are, so that saving these payloads unchanged writes nothing.
            if (i < snapshot_.size() && snapshot_[i].text == rows.texts[i]) {
                snapshot_[i].text = text;
                snapshot_[i].digest.reset();
                identities_[i].text = text.get();
            }
        }
        return payloads;
    }
    readValidated([&](Json&& payload) { payloads.push_back(std::move(payload)); });
    return payloads;
}

StoredNotes NoteStore::readNotes() {
    ensureOpen();
    std::optional<OpenedRows> opened = takeOpenedRows();
    if (!opened) {
        StoredNotes notes;
        readValidated([&](Json&& payload) {
            notes.push_back(Note{}, std::make_shared<const Json>(std::move(payload)), nullptr);
        });
        return notes;
    }
    // The opened rows are the snapshot's rows in the same order, one for one, unless a row id
    // repeated; then nothing is vouched for.
    StoredNotes notes = std::move(opened->stored);
    const bool aligned = notes.size() == snapshot_.size();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!aligned || !opened->idIsRowId[i]) {
            notes.texts[i] = nullptr;
        }
    }
    return notes;
}

std::optional<Json> NoteStore::readSettings() {
    ensureOpen();
    std::optional<Json> settings;
    statement(statements_->selectSettings, kSelectSettings).forEachRow([&](const SqliteStatement& row) {
        settings = parseJson(row.columnText(row.columnIndex("payload")));
    });
    if (settings && !settings->is_object()) {
        throw FormatError("Invalid settings.");
    }
    return settings;
}

void NoteStore::saveSettings(const Json& settings) {
    ensureOpen();
    const std::string text = compactText(settings);
    // In a transaction of its own, so that a write found to have changed more than the row is
    // taken back.
    statement(statements_->begin, "BEGIN IMMEDIATE").run();
    try {
        writeOneRow(statement(statements_->writeSettings, kWriteSettings).bindText(1, text));
        statement(statements_->commit, "COMMIT").run();
    } catch (...) {
        database_.rollbackQuietly();
        settingsVersion_.reset();
        throw;
    }
    // Whether another connection committed before this write cannot be told afterwards, so the
    // next save reads the row again.
    settingsVersion_.reset();
}

std::int64_t NoteStore::dataVersion() {
    std::int64_t version = 0;
    statement(statements_->dataVersion, "PRAGMA data_version").forEachRow([&](const SqliteStatement& row) {
        version = row.columnInteger(row.columnIndex("data_version"));
    });
    return version;
}

std::unordered_map<std::string, std::string> NoteStore::readPayloads() {
    std::unordered_map<std::string, std::string> rows;
    statement(statements_->selectRows, kSelectRows).forEachRow([&](const SqliteStatement& row) {
        rows.insert_or_assign(std::string(row.columnText(row.columnIndex("id"))),
                              std::string(row.columnText(row.columnIndex("payload"))));
    });
    return rows;
}

bool NoteStore::rowsMatchSnapshot() {
    const auto rows = readPayloads();
    if (rows.size() != snapshot_.size()) {
        return false;
    }
    for (const auto& [id, text] : rows) {
        const std::optional<std::size_t> known = snapshotIndex_.find(id, snapshot_);
        if (!known) {
            return false;
        }
        const SnapshotEntry& entry = snapshot_[*known];
        if (entry.digest ? *entry.digest != digestOf(text) : *entry.text != text) {
            return false;
        }
    }
    return true;
}

// Only tells whether another instance changed a row since it was read, not an adversary's
// collision; a 64-bit hash misses such a change with odds of one in 2^64.
std::uint64_t NoteStore::digestOf(std::string_view text) {
    return std::uint64_t(std::hash<std::string_view>{}(text));
}

std::vector<NoteStore::Identity> NoteStore::identitiesOf(const std::vector<SnapshotEntry>& entries) {
    std::vector<Identity> identities;
    identities.reserve(entries.size());
    for (const SnapshotEntry& entry : entries) {
        identities.push_back({entry.payload.get(), entry.text.get()});
    }
    return identities;
}

std::string NoteStore::currentSettingsText(std::int64_t version) {
    if (settingsVersion_ == version) {
        return settingsText_;
    }
    const std::optional<Json> stored = readSettings();
    return stored ? compactText(*stored) : std::string("null");
}

} // namespace notara
