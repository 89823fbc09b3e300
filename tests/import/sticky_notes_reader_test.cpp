/*
 * Checks the import of a Sticky Notes database whose rows exist only in SQLite's write-ahead log.
 * writeStickyDatabase builds such a database from kRows, the import runs on the file and on its
 * folder, and the files are compared byte for byte with their state before. Only then does
 * idsAndThemes open the database through SQLite to confirm which rows it holds and in what order.
 * A second test covers databases that must be refused, each with its own reason.
 */
#include "import/import_test_support.h"
#include "import/readers.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFileInfo>

namespace notara {
namespace {

using test::ExpectedNote;

// 2023-11-14 22:13:20 UTC in .NET ticks, and a minute later.
constexpr std::int64_t kCreatedTicks = 638'356'004'000'000'000;
// A tick is 100 nanoseconds, so 600,000,000 of them make 60 seconds.
constexpr std::int64_t kUpdatedTicks = kCreatedTicks + 600'000'000;

// Returns void because ASSERT_EQ can only be used in such a function.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// The columns that differ between notes; deleted decides whether DeletedAt is filled or left null.
struct Row {
    const char* id;
    const char* text;
    const char* theme;
    bool deleted;
};

// Each line of text opens with an \id= marker and a space, which the import must strip. In the
// blue note the middle line is then empty, so its body is "\nafter lunch". The expected notes in
// the test follow the order of these rows.
const Row kRows[] = {
    {"note-yellow", "\\id=7c1d5e2a-0001 장볼 것\n\\id=7c1d5e2a-0002 쌀과 김치", "Yellow", false},
    {"note-blue", "\\id=aa-1 Call back\n\\id=aa-2 \n\\id=aa-3 after lunch", "Blue", false},
    {"note-deleted", "\\id=bb-1 Old reminder", "Pink", true},
    {"note-empty", "", "Charcoal", false},
};

// A database laid out as Sticky Notes keeps it, whose rows are all still in the write-ahead log:
// without the log a reader sees no notes at all.
void writeStickyDatabase(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "CREATE TABLE Note (Text TEXT, WindowPosition TEXT, IsOpen INTEGER, IsAlwaysOnTop INTEGER, "
             "CreationNoteIdAnchor TEXT, Theme TEXT, IsFutureNote INTEGER, RemoteId TEXT, ChangeKey TEXT, "
             "LastServerVersion TEXT, RemoteSchemaVersion INTEGER, IsRemoteDataInvalid INTEGER, "
             "PendingInsightsScan INTEGER, Type TEXT, Id TEXT PRIMARY KEY, ParentId TEXT, CreatedAt INTEGER, "
             "DeletedAt INTEGER, UpdatedAt INTEGER)");
    // Moves the new table into the main file and empties the log. The order matters: from here on
    // the main file has a valid but empty Note table, and the inserts that follow go to the log
    // alone.
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    // Without this SQLite could copy the log into the main file by itself once it had grown long
    // enough.
    exec(db, "PRAGMA wal_autocheckpoint=0");
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO Note (Id, Text, Theme, IsOpen, CreatedAt, UpdatedAt, DeletedAt) "
                                 "VALUES (?, ?, ?, 1, ?, ?, ?)",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    for (const Row& row : kRows) {
        // SQLITE_STATIC tells SQLite not to copy the text; the literals in kRows live as long as
        // the program.
        sqlite3_bind_text(insert, 1, row.id, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, row.text, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, row.theme, -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 4, kCreatedTicks);
        sqlite3_bind_int64(insert, 5, kUpdatedTicks);
        if (row.deleted) {
            sqlite3_bind_int64(insert, 6, kUpdatedTicks);
        } else {
            // sqlite3_reset keeps earlier bindings, so the null must be bound each time, or the
            // row after a deleted one would inherit its DeletedAt.
            sqlite3_bind_null(insert, 6);
        }
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    // Must come before the close, which SQLite refuses while a statement is still open.
    sqlite3_finalize(insert);
    int enabled = 0;
    // Closing the last connection normally writes the log back and deletes it. This switches that
    // off, and the value returned in enabled confirms it took effect.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &enabled);
    ASSERT_EQ(enabled, 1);
    sqlite3_close(db);
}

// The rows as the database itself gives them back, through SQLite, log and all.
std::vector<std::pair<QString, QString>> idsAndThemes(const QString& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    // Id is a text key, so rowid still follows the order of insertion.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT Id, Theme FROM Note ORDER BY rowid", -1, &select, nullptr), SQLITE_OK);
    std::vector<std::pair<QString, QString>> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        rows.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))),
                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

TEST(StickyNotesReaderTest, DatabaseAndItsLogImportFromACopy) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const QString database = dir.file(QStringLiteral("LocalState/plum.sqlite"));
    // SQLite creates a database file but not its folder, so writing a file there first makes the
    // folder.
    dir.writeFile(QStringLiteral("LocalState/.keep"), "");
    writeStickyDatabase(database);
    // Guards the setup: with an empty log the test would no longer show that the log is read.
    ASSERT_GT(QFileInfo(database + QStringLiteral("-wal")).size(), 0);
    const QByteArray databaseBefore = dir.readFile(QStringLiteral("LocalState/plum.sqlite"));
    const QByteArray logBefore = dir.readFile(QStringLiteral("LocalState/plum.sqlite-wal"));
    const QStringList filesBefore = dir.entries(QStringLiteral("LocalState"));

    std::vector<ImportResult> results;
    for (const QString& path : {database, dir.file(QStringLiteral("LocalState"))}) {
        results.push_back(test::importPath(path, clock));
    }
    // The live files are as they were, and the reader left nothing of its own beside them.
    EXPECT_EQ(dir.readFile(QStringLiteral("LocalState/plum.sqlite")), databaseBefore);
    EXPECT_EQ(dir.readFile(QStringLiteral("LocalState/plum.sqlite-wal")), logBefore);
    EXPECT_EQ(dir.entries(QStringLiteral("LocalState")), filesBefore);

    // Called after the file comparison, because opening a database in this mode can itself create
    // files beside it.
    const auto rows = idsAndThemes(database);
    for (const ImportResult& result : results) {
        ASSERT_EQ(result.kind, ImportSourceKind::stickyNotes);
        ASSERT_EQ(result.notes.size(), std::size(kRows));
        const DateTime created = *import_detail::fromDotNetTicks(kCreatedTicks);
        // The first line of each text is the title and the rest the body, and the theme picks the
        // colours. The row without text gets a title from its creation time, and the deleted row
        // arrives as trashed.
        const ExpectedNote expected[] = {
            {QString::fromUtf8("장볼 것"), QString::fromUtf8("쌀과 김치"), {}, {}, {}, false, false, false, 0xFFFFF7AE,
             0xFF1F4D3A},
            {QStringLiteral("Call back"), QStringLiteral("\nafter lunch"), {}, {}, {}, false, false, false, 0xFFD6F5FF,
             0xFF2F3437},
            {QStringLiteral("Old reminder"), QString(), {}, {}, {}, false, true, false, 0xFFFFD6E0, 0xFF4A294F},
            {automaticNoteTitle(created, QStringLiteral("en")), QString(), {}, {}, {}, false, false, true, 0xFFE7D8FF,
             0xFF2F3437},
        };
        ASSERT_EQ(rows.size(), std::size(expected));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            test::expectNote(result.notes[i], expected[i]);
            EXPECT_EQ(result.notes[i].sourceId, rows[i].first);
            EXPECT_EQ(result.notes[i].note.createdAt, created);
            EXPECT_EQ(result.notes[i].note.updatedAt, *import_detail::fromDotNetTicks(kUpdatedTicks));
        }
    }
}

TEST(StickyNotesReaderTest, AnotherOrADamagedDatabaseIsRefused) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const QString other = dir.file(QStringLiteral("other/plum.sqlite"));
    dir.writeFile(QStringLiteral("other/.keep"), "");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.toUtf8().constData(), &db), SQLITE_OK);
    // A sound database under the expected file name but without a Note table, so neither the name
    // nor the format is enough to be accepted.
    exec(db, "CREATE TABLE Other (x)");
    sqlite3_close(db);
    EXPECT_EQ(test::importFailure(other, clock), ImportFailure::unrecognised);

    // A header and then nothing SQLite can read as pages.
    dir.writeFile(QStringLiteral("damaged/plum.sqlite"), QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5A'));
    EXPECT_EQ(test::importFailure(dir.file(QStringLiteral("damaged/plum.sqlite")), clock), ImportFailure::damaged);
}

} // namespace
} // namespace notara
