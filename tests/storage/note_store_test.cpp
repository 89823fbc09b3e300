#include "storage/note_store.h"

#include "model/errors.h"
#include "storage/sqlite.h"
#include "storage/validate_notes.h"
#include "support/helper_process.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace notara {
namespace {

using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kChanged =
    "Notes changed in another app instance. Export your edits and reopen Notara.";

Json notePayload(const std::string& id, const std::string& body = "text") {
    return Json{
        {"id", id},
        {"title", "Title " + id},
        {"body", body},
        {"bodyFormatVersion", 1},
        {"bodyStyles", Json::array()},
        {"folder", "Personal"},
        {"tags", Json::array()},
        {"checklistItems", Json::array()},
        {"colorValue", 4294956768LL},
        {"createdAt", "2024-03-05T10:11:12.123"},
        {"updatedAt", "2024-03-05T10:11:12.123"},
        {"isFavorite", false},
        {"isPinned", false},
        {"hasAutomaticTitle", false},
        {"deletedAt", nullptr},
        {"darkColorValue", 4280232516LL},
    };
}

Json settingsWithFontSize(double size) {
    return Json{{"fontFamily", nullptr}, {"fontSize", size}, {"languageCode", "en"}};
}

std::vector<std::string> idsOf(const std::vector<Json>& payloads) {
    std::vector<std::string> ids;
    for (const Json& payload : payloads) {
        ids.push_back(payload["id"].get<std::string>());
    }
    return ids;
}

template <typename Error, typename Call> std::string errorOf(Call&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// A connection of its own on a store's database: another instance of the program, or an onlooker.
class RawConnection {
public:
    explicit RawConnection(const QString& path)
        : database_(SqliteDatabase::openReadWriteCreate(path.toStdString())) {
        database_.execute("PRAGMA busy_timeout = 1500");
    }

    void execute(const std::string& sql) { database_.execute(sql); }
    void execute(const std::string& sql, std::initializer_list<std::string> texts) {
        SqliteStatement statement = database_.prepare(sql);
        int position = 0;
        for (const std::string& text : texts) {
            statement.bindText(++position, text);
        }
        statement.run();
    }

    // The first column of every row, as text.
    std::vector<std::string> texts(const std::string& sql) {
        std::vector<std::string> values;
        database_.prepare(sql).forEachRow(
            [&](const SqliteStatement& row) { values.emplace_back(row.columnText(0)); });
        return values;
    }

    // Every note row as "id=payload", in row order.
    std::vector<std::string> rows() { return texts("SELECT id || '=' || payload FROM notes ORDER BY rowid"); }

    // Records every write to the store's tables, whichever connection of this process makes it.
    // The record is kept outside the file: a trigger writing a log row would itself be a change
    // the store refuses to take for one changed row.
    void startWriteLog() {
        writeLog().clear();
        writeLog().reserve(64);
        idsByRowid_ = idsByRowid();
        writeLogActive() = true;
    }
    // The writes logged since the previous call.
    std::vector<std::string> newWrites() {
        const std::map<std::int64_t, std::string> current = idsByRowid();
        std::vector<std::string> writes;
        for (const LoggedWrite& write : writeLog()) {
            if (write.table == "metadata") {
                if (write.operation == SQLITE_INSERT) {
                    writes.emplace_back("settings");
                }
                continue;
            }
            const auto& ids = write.operation == SQLITE_DELETE ? idsByRowid_ : current;
            const auto id = ids.find(write.rowid);
            const std::string name = id != ids.end() ? id->second : "?";
            writes.push_back((write.operation == SQLITE_INSERT   ? "insert "
                              : write.operation == SQLITE_UPDATE ? "update "
                                                                 : "delete ") +
                             name);
        }
        writeLog().clear();
        idsByRowid_ = current;
        return writes;
    }

    struct LoggedWrite {
        int operation;
        std::string table;
        std::int64_t rowid;
    };
    static std::vector<LoggedWrite>& writeLog() {
        static std::vector<LoggedWrite> log;
        return log;
    }
    static bool& writeLogActive() {
        static bool active = false;
        return active;
    }
    // Installed on every connection this process opens, the store's included.
    static int installWriteLog(sqlite3* database, const char**, const sqlite3_api_routines*) {
        sqlite3_update_hook(
            database,
            [](void*, int operation, const char*, const char* table, sqlite3_int64 rowid) {
                if (writeLogActive()) {
                    writeLog().push_back({operation, table, rowid});
                }
            },
            nullptr);
        return SQLITE_OK;
    }

private:
    std::map<std::int64_t, std::string> idsByRowid() {
        std::map<std::int64_t, std::string> ids;
        database_.prepare("SELECT rowid, id FROM notes").forEachRow([&](const SqliteStatement& row) {
            ids.emplace(row.columnInteger(0), std::string(row.columnText(1)));
        });
        return ids;
    }

    SqliteDatabase database_;
    std::map<std::int64_t, std::string> idsByRowid_;
};

// The header field SQLite bumps with every transaction that changes the file.
quint32 fileChangeCounter(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(28);
    EXPECT_EQ(header.size(), 28);
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.constData());
    return quint32(bytes[24]) << 24 | quint32(bytes[25]) << 16 | quint32(bytes[26]) << 8 | quint32(bytes[27]);
}

// How many descriptors of this process refer to `path`: a store that failed to open must hold none.
int openDescriptorsOf(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& entry : QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System)) {
        if (entry.symLinkTarget() == target) {
            ++count;
        }
    }
    return count;
}

// A payload as this program writes it, so the store reads its note straight from the text and
// keeps only a stand-in and a digest of the row.
Json written(const char* id, const char* title) {
    const DateTime time = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000, true);
    return Note::make(QString::fromLatin1(id), QString::fromLatin1(title), QStringLiteral("Body"),
                      QStringLiteral("Personal"), {}, kDefaultLightNoteColor, time, time)
        .toJson();
}

class NoteStoreTest : public ::testing::Test {
protected:
    QString databasePath() const { return dir_.file(NoteStore::kDatabaseFileName); }

    // Stores `payloads` through a store of its own and closes it again.
    void seed(const std::vector<Json>& payloads) {
        NoteStore store(dir_.path());
        store.save(payloads, settingsWithFontSize(15));
    }

    TempDir dir_;
};

TEST_F(NoteStoreTest, CreatesAnEmptyStoreInAMissingFolder) {
    const QString folder = dir_.file("a/b");
    NoteStore store(folder);
    EXPECT_TRUE(store.isNew());
    EXPECT_THAT(store.read(), IsEmpty());
    EXPECT_EQ(store.readSettings(), std::nullopt);
    store.close();

    RawConnection raw(folder + "/notara.sqlite3");
    EXPECT_THAT(raw.texts("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                ElementsAre("CREATE TABLE metadata (key TEXT PRIMARY KEY, payload TEXT NOT NULL)",
                            "CREATE TABLE notes (id TEXT PRIMARY KEY, payload TEXT NOT NULL)"));
    EXPECT_THAT(raw.texts("PRAGMA user_version"), ElementsAre("1"));
    EXPECT_FALSE(NoteStore(folder).isNew());
}

TEST_F(NoteStoreTest, ImportsTheLegacyFileOnceInFileOrder) {
    const QByteArray legacy =
        QByteArray::fromStdString(Json::array({notePayload("b"), notePayload("a")}).dump(2));
    dir_.writeFile(NoteStore::kLegacyFileName, legacy);
    {
        NoteStore store(dir_.path());
        EXPECT_FALSE(store.isNew());
        EXPECT_THAT(idsOf(store.read()), ElementsAre("b", "a"));
    }
    EXPECT_EQ(dir_.readFile(NoteStore::kLegacyFileName), legacy);
    EXPECT_THAT(RawConnection(databasePath()).rows(),
                ElementsAre("b=" + notePayload("b").dump(), "a=" + notePayload("a").dump()));

    dir_.writeFile(NoteStore::kLegacyFileName, "[]");
    NoteStore reopened(dir_.path());
    EXPECT_FALSE(reopened.isNew());
    EXPECT_THAT(idsOf(reopened.read()), ElementsAre("b", "a"));
}

TEST_F(NoteStoreTest, EmptyLegacyListStillCountsAsAnImport) {
    dir_.writeFile(NoteStore::kLegacyFileName, "[]");
    NoteStore store(dir_.path());
    EXPECT_FALSE(store.isNew());
    EXPECT_THAT(store.read(), IsEmpty());
}

TEST_F(NoteStoreTest, ReadGivesTheRowsAsTheyAreNowNotAsOpened) {
    seed({notePayload("a"), notePayload("b")});
    {
        NoteStore store(dir_.path());
        store.save({notePayload("b", "mine"), notePayload("a")}, Json::object());
        EXPECT_EQ(store.read(), (std::vector<Json>{notePayload("a"), notePayload("b", "mine")}));
    }
    NoteStore store(dir_.path());
    RawConnection(databasePath())
        .execute("UPDATE notes SET payload = ? WHERE id = 'a'", {notePayload("a", "theirs").dump()});
    EXPECT_EQ(store.read(), (std::vector<Json>{notePayload("a", "theirs"), notePayload("b", "mine")}));
    EXPECT_EQ(store.read(), store.read());
}

TEST_F(NoteStoreTest, BadLegacyFileCreatesNoDatabase) {
    Json withoutCreatedAt = notePayload("a");
    withoutCreatedAt.erase("createdAt");
    const std::pair<QByteArray, std::string> cases[] = {
        {"[{", ""},
        {"{}", "Expected a note list."},
        {QByteArray::fromStdString(Json::array({withoutCreatedAt}).dump()), "Invalid createdAt."},
        {"[\"\xff\"]", ""},
    };
    for (const auto& [content, message] : cases) {
        TempDir dir;
        dir.writeFile(NoteStore::kLegacyFileName, content);
        const std::string raised = errorOf<FormatError>([&] { NoteStore store(dir.path()); });
        if (message.empty()) {
            EXPECT_FALSE(raised.empty()) << content.toStdString();
        } else {
            EXPECT_EQ(raised, message);
        }
        EXPECT_EQ(dir.entries(), QStringList{NoteStore::kLegacyFileName}) << content.toStdString();
    }
}

TEST_F(NoteStoreTest, RefusesDatabasesItCannotUseAndKeepsNothingOpen) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string message; // empty: any error will do
    };
    const auto seedIn = [](const TempDir& dir) {
        std::vector<Json> payloads;
        for (int i = 0; i < 200; ++i) {
            payloads.push_back(notePayload("n" + std::to_string(i), std::string(300, 'x')));
        }
        NoteStore(dir.path()).save(payloads, Json::object());
    };
    const auto runSql = [](const TempDir& dir, const std::string& sql) {
        RawConnection(dir.file(NoteStore::kDatabaseFileName)).execute(sql);
    };
    const Case cases[] = {
        {"zero bytes", [](const TempDir& dir) { dir.writeFile(NoteStore::kDatabaseFileName, {}); },
         "Unsupported note database."},
        {"user version 2",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "PRAGMA user_version = 2");
         },
         "Unsupported note database."},
        {"invalid stored payload",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "UPDATE notes SET payload = '{\"id\":\"n7\"}' WHERE id = 'n7'");
         },
         "Invalid or duplicate note."},
        // A payload id repeated under another row id, before or after the row that owns it, in a
        // text read straight or one that takes the general path.
        {"a row holding an earlier row's note",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir,
                    "UPDATE notes SET payload = (SELECT payload FROM notes WHERE id = 'n3') WHERE id = 'n7'");
         },
         "Invalid or duplicate note."},
        {"a row holding a later row's note",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir,
                    "UPDATE notes SET payload = (SELECT payload FROM notes WHERE id = 'n7') WHERE id = 'n3'");
         },
         "Invalid or duplicate note."},
        {"a reformatted row holding an earlier row's note",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "UPDATE notes SET payload = ' ' || (SELECT payload FROM notes WHERE id = 'n2') "
                         "WHERE id = 'n9'");
         },
         "Invalid or duplicate note."},
        // Every later save matches rows by id; such a row would be matched by none.
        {"a NULL id",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "UPDATE notes SET id = NULL WHERE id = 'n7'");
         },
         "The note database is damaged."},
        {"a blob id",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "UPDATE notes SET id = CAST(id AS BLOB) WHERE id = 'n7'");
         },
         "The note database is damaged."},
        {"undecodable stored payload",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "UPDATE notes SET payload = '{' WHERE id = 'n9'");
         },
         ""},
        // Anything in the file beside the program's tables and their indexes: a trigger could wipe
        // other notes behind a save that reports success, or lock the store out for good.
        {"a deleting trigger",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "CREATE TRIGGER wipe AFTER UPDATE ON notes BEGIN "
                         "DELETE FROM notes WHERE id <> new.id; END");
         },
         "Unsupported note database."},
        {"an inserting trigger",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "CREATE TRIGGER copy AFTER INSERT ON notes BEGIN "
                         "INSERT INTO notes VALUES (new.id || 'x', new.payload); END");
         },
         "Unsupported note database."},
        {"a view",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "CREATE VIEW visible AS SELECT id FROM notes");
         },
         "Unsupported note database."},
        {"a table of another program",
         [&](const TempDir& dir) {
             seedIn(dir);
             runSql(dir, "CREATE TABLE other (x)");
         },
         "Unsupported note database."},
        {"garbage in the table pages",
         [&](const TempDir& dir) {
             seedIn(dir);
             QFile file(dir.file(NoteStore::kDatabaseFileName));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 16 * 4096);
             for (qint64 page = 1; page < 16; ++page) {
                 file.seek(page * 4096);
                 file.write(QByteArray(4096, '\x5a'));
             }
         },
         ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.prepare(dir);
        const QString path = dir.file(NoteStore::kDatabaseFileName);
        const std::string raised = errorOf<NotaraError>([&] { NoteStore store(dir.path()); });
        if (c.message.empty()) {
            EXPECT_FALSE(raised.empty()) << c.name;
        } else {
            EXPECT_EQ(raised, c.message) << c.name;
        }
        EXPECT_EQ(openDescriptorsOf(path), 0) << c.name;
    }
}

// Damages the file the way quick_check cannot see: the index on id loses the entry of the row
// inserted last (which must hold the greatest id), while the row itself stays. The index must fit
// one page; its last cell is then the one at the start of the cell content area, so the page stays
// well formed. Bumps the change counter so that open connections read the page again.
void dropLastIndexEntry(const QString& databasePath) {
    const std::vector<std::string> root =
        RawConnection(databasePath)
            .texts("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_notes_1'");
    ASSERT_EQ(root.size(), 1u);
    QFile file(databasePath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const auto read16 = [&](qsizetype at) { return int(data[at]) << 8 | int(data[at + 1]); };
    const auto write16 = [&](qsizetype at, int value) {
        data[at] = static_cast<unsigned char>(value >> 8);
        data[at + 1] = static_cast<unsigned char>(value & 0xff);
    };
    const int pageSize = read16(16);
    const qsizetype page = qsizetype(std::stoi(root[0]) - 1) * pageSize;
    ASSERT_EQ(data[page], 0x0a) << "an index leaf page";
    const int cells = read16(page + 3);
    const int contentStart = read16(page + 5);
    ASSERT_GE(cells, 2);
    const int last = read16(page + 8 + 2 * (cells - 1));
    ASSERT_EQ(last, contentStart) << "the last cell is the one written last";
    int next = pageSize;
    for (int i = 0; i < cells - 1; ++i) {
        next = std::min(next, read16(page + 8 + 2 * i));
    }
    write16(page + 3, cells - 1);
    write16(page + 5, next);
    data[27] = static_cast<unsigned char>(data[27] + 1);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST_F(NoteStoreTest, AnIndexThatMissesARowIsRefusedAtOpeningAndAtSaving) {
    const std::vector<Json> notes = {notePayload("a"), notePayload("b"), notePayload("c")};
    seed(notes);
    dropLastIndexEntry(databasePath());
    const QByteArray damaged = dir_.readFile(NoteStore::kDatabaseFileName);
    EXPECT_THAT(RawConnection(databasePath()).texts("PRAGMA quick_check"), ElementsAre("ok"));
    EXPECT_EQ(errorOf<FormatError>([&] { NoteStore store(dir_.path()); }), "The note database is damaged.");
    EXPECT_EQ(openDescriptorsOf(databasePath()), 0);
    EXPECT_EQ(dir_.readFile(NoteStore::kDatabaseFileName), damaged);

    // The same damage done while a store is open: every statement of a save must change one row.
    const std::vector<std::pair<const char*, std::vector<Json>>> saves = {
        {"edit", {notePayload("a"), notePayload("b"), notePayload("c", "edited")}},
        {"delete", {notePayload("a"), notePayload("b")}},
    };
    for (const auto& [name, list] : saves) {
        TempDir dir;
        NoteStore(dir.path()).save(notes, Json::object());
        NoteStore store(dir.path());
        dropLastIndexEntry(dir.file(NoteStore::kDatabaseFileName));
        RawConnection rows(dir.file(NoteStore::kDatabaseFileName));
        const std::vector<std::string> before = rows.rows();
        EXPECT_EQ(errorOf<FormatError>([&] { store.save(list, Json::object()); }),
                  "The note database is damaged.")
            << name;
        EXPECT_EQ(rows.rows(), before) << name;
    }
}

TEST_F(NoteStoreTest, SavesOnlyWhatChangedAndAppendsNewNotes) {
    NoteStore store(dir_.path());
    RawConnection raw(databasePath());
    raw.startWriteLog();
    const Json settings = settingsWithFontSize(15);

    store.save({notePayload("a"), notePayload("b"), notePayload("c")}, settings);
    EXPECT_THAT(raw.newWrites(), ElementsAre("insert a", "insert b", "insert c", "settings"));

    const quint32 counter = fileChangeCounter(databasePath());
    store.save({notePayload("a"), notePayload("b"), notePayload("c")}, settings);
    EXPECT_THAT(raw.newWrites(), IsEmpty());
    EXPECT_EQ(fileChangeCounter(databasePath()), counter);

    store.save({notePayload("a"), notePayload("b", "edited"), notePayload("c")}, settings);
    EXPECT_THAT(raw.newWrites(), ElementsAre("update b"));

    // Reordering the list alone writes nothing; a new note lands after every stored row.
    store.save({notePayload("c"), notePayload("b", "edited"), notePayload("a")}, settings);
    EXPECT_THAT(raw.newWrites(), IsEmpty());
    store.save({notePayload("d"), notePayload("c"), notePayload("b", "edited")}, settings);
    EXPECT_THAT(raw.newWrites(), ElementsAre("insert d", "delete a"));
    EXPECT_THAT(idsOf(store.read()), ElementsAre("b", "c", "d"));
    EXPECT_THAT(raw.rows(), ElementsAre("b=" + notePayload("b", "edited").dump(),
                                        "c=" + notePayload("c").dump(), "d=" + notePayload("d").dump()));

    store.save(std::vector<Json>{}, settings);
    EXPECT_THAT(raw.newWrites(), ElementsAre("delete d", "delete c", "delete b"));
    EXPECT_THAT(store.read(), IsEmpty());
}

// Edits leave their old text in free pages for the next save to reuse, which halves what a
// keystroke in a long note writes; a deleted note must not stay readable in the file that way.
TEST_F(NoteStoreTest, ADeletedNoteLeavesNoTextInTheFile) {
    std::string secret;
    while (secret.size() < 40'000) {
        secret += "deleted-secret-";
    }
    const auto fileHolds = [this](const std::string& text) {
        QFile file(databasePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().contains(QByteArray::fromStdString(text));
    };
    NoteStore store(dir_.path());
    const Json settings = settingsWithFontSize(15);
    store.save({notePayload("a"), notePayload("b", secret)}, settings);
    ASSERT_TRUE(fileHolds("deleted-secret-"));

    store.save({notePayload("a")}, settings);
    EXPECT_FALSE(fileHolds("deleted-secret-"));
    // Later saves keep freed pages again, and the store works on as before.
    store.save({notePayload("a", secret)}, settings);
    store.save({notePayload("a", secret + "x")}, settings);
    EXPECT_THAT(idsOf(store.read()), ElementsAre("a"));
    EXPECT_EQ(store.read().front()["body"], secret + "x");
}

TEST_F(NoteStoreTest, RewritesSettingsOnlyWhenTheirTextChanges) {
    NoteStore store(dir_.path());
    RawConnection raw(databasePath());
    raw.startWriteLog();

    store.save(std::vector<Json>{}, Json());
    EXPECT_THAT(raw.newWrites(), IsEmpty()) << "no row and null settings are the same text";
    store.save(std::vector<Json>{}, settingsWithFontSize(15));
    store.save(std::vector<Json>{}, settingsWithFontSize(15));
    EXPECT_THAT(raw.newWrites(), ElementsAre("settings"));
    EXPECT_EQ(store.readSettings(), settingsWithFontSize(15));

    // Another instance stores the same settings spelled differently: nothing to write.
    raw.execute("UPDATE metadata SET payload = ' { \"fontFamily\" : null, \"fontSize\" : 15.0 ,"
                " \"languageCode\" : \"en\" } '");
    store.save(std::vector<Json>{}, settingsWithFontSize(15));
    EXPECT_THAT(raw.newWrites(), IsEmpty());

    // Another instance's different settings are overwritten: the last writer wins.
    raw.execute("UPDATE metadata SET payload = '{\"fontSize\":20.0}'");
    store.save(std::vector<Json>{}, settingsWithFontSize(15));
    EXPECT_THAT(raw.newWrites(), ElementsAre("settings"));

    store.saveSettings(settingsWithFontSize(18));
    EXPECT_THAT(raw.newWrites(), ElementsAre("settings"));
    store.save(std::vector<Json>{}, settingsWithFontSize(18));
    EXPECT_THAT(raw.newWrites(), IsEmpty());
    EXPECT_THAT(raw.texts("SELECT payload FROM metadata"), ElementsAre(settingsWithFontSize(18).dump()));
}

TEST_F(NoteStoreTest, ReadSettingsRefusesAnythingButAnObject) {
    NoteStore store(dir_.path());
    RawConnection raw(databasePath());
    for (const char* stored : {"[1]", "{", "null"}) {
        raw.execute("INSERT OR REPLACE INTO metadata VALUES ('settings', ?)", {stored});
        EXPECT_THROW(store.readSettings(), FormatError) << stored;
        // The save's comparison reads the row too, and fails the same way without writing.
        EXPECT_THROW(store.save({notePayload("a")}, Json::object()), FormatError) << stored;
        EXPECT_THAT(raw.rows(), IsEmpty());
    }
}

TEST_F(NoteStoreTest, SecondStoreIsRefusedOnceTheFirstSaved) {
    NoteStore first(dir_.path());
    NoteStore second(dir_.path());
    first.save({notePayload("a")}, settingsWithFontSize(15));

    RawConnection raw(databasePath());
    const std::vector<std::string> rowsBefore = raw.rows();
    EXPECT_EQ(errorOf<StateError>([&] { second.save({notePayload("b")}, settingsWithFontSize(20)); }),
              kChanged);
    // Even the list that is stored now is refused: the second store never read it.
    EXPECT_EQ(errorOf<StateError>([&] { second.save({notePayload("a")}, settingsWithFontSize(15)); }),
              kChanged);
    EXPECT_EQ(raw.rows(), rowsBefore);
    EXPECT_EQ(first.readSettings(), settingsWithFontSize(15));

    first.save({notePayload("a", "again")}, settingsWithFontSize(15));
    EXPECT_EQ(errorOf<StateError>([&] { second.save({notePayload("a", "again")}, Json::object()); }),
              kChanged);
    EXPECT_THAT(raw.rows(), ElementsAre("a=" + notePayload("a", "again").dump()));
}

TEST_F(NoteStoreTest, GuardLooksAtNoteRowsOnly) {
    NoteStore store(dir_.path());
    store.save({notePayload("a")}, settingsWithFontSize(15));
    RawConnection raw(databasePath());

    // Settings written elsewhere, and a note changed and changed back, leave the rows as this store
    // wrote them, so its save goes ahead.
    raw.execute("UPDATE metadata SET payload = '{\"fontSize\":20.0}'");
    raw.execute("UPDATE notes SET payload = 'changed'");
    raw.execute("UPDATE notes SET payload = ?", {notePayload("a").dump()});
    store.save({notePayload("a", "mine")}, settingsWithFontSize(15));
    EXPECT_THAT(raw.rows(), ElementsAre("a=" + notePayload("a", "mine").dump()));

    // A row added elsewhere is a change even though every known row is intact.
    raw.execute("INSERT INTO notes VALUES (?, ?)", {"z", notePayload("z").dump()});
    EXPECT_EQ(errorOf<StateError>([&] { store.save({notePayload("a", "mine")}, Json::object()); }), kChanged);
    raw.execute("DELETE FROM notes WHERE id = 'z'");
    store.save({notePayload("a", "mine"), notePayload("b")}, settingsWithFontSize(15));
    EXPECT_THAT(idsOf(store.read()), ElementsAre("a", "b"));
}

// Notes read straight from their texts are handed out with empty stand-ins, and the store keeps a
// digest of each row instead of its text; the guard must decide exactly as it does with texts.
TEST_F(NoteStoreTest, StandInsOfNotesReadStraightVouchForTheirRowsThroughTheGuard) {
    NoteStore(dir_.path()).save({written("a", "A"), written("b", "B")}, Json::object());
    NoteStore store(dir_.path());
    const StoredNotes stored = store.readNotes();
    ASSERT_EQ(stored.size(), 2U);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        ASSERT_TRUE(!stored.payloads[i] && stored.texts[i]);
        EXPECT_TRUE(stored.texts[i]->empty());
    }
    RawConnection raw(databasePath());

    // Settings written elsewhere, and a note changed and changed back, leave the rows as read.
    raw.execute("INSERT OR REPLACE INTO metadata VALUES ('settings', '{\"fontSize\":20.0}')");
    raw.execute("UPDATE notes SET payload = 'changed' WHERE id = 'b'");
    raw.execute("UPDATE notes SET payload = ? WHERE id = 'b'", {compactJson(written("b", "B"))});
    std::vector<PreparedPayload> entries = {PreparedPayload::fromJson(written("a", "A2")),
                                            {nullptr, stored.texts[1]}};
    store.save(entries, Json::object());
    EXPECT_THAT(raw.rows(),
                ElementsAre("a=" + compactJson(written("a", "A2")), "b=" + compactJson(written("b", "B"))));

    // Moved to another place in the list, a stand-in still vouches for its row.
    raw.execute("INSERT OR REPLACE INTO metadata VALUES ('settings', '{}')");
    const std::vector<PreparedPayload> moved = {entries[1], entries[0]};
    store.save(moved, Json::object());

    // A row changed elsewhere is seen through its digest.
    const std::string theirs = compactJson(written("b", "theirs"));
    raw.execute("UPDATE notes SET payload = ? WHERE id = 'b'", {theirs});
    EXPECT_EQ(errorOf<StateError>([&] { store.save(moved, Json::object()); }), kChanged);
    EXPECT_THAT(raw.rows(), ElementsAre("a=" + compactJson(written("a", "A2")), "b=" + theirs));
}

// After a refused save, each side's changes since the last read or write are told apart, also
// for notes held only as stand-ins of their rows.
TEST_F(NoteStoreTest, ComparisonWithTheSnapshotNamesEachSidesChanges) {
    NoteStore(dir_.path())
        .save({written("a", "A"), written("b", "B"), written("c", "C"), written("d", "D")}, Json::object());
    NoteStore mine(dir_.path());
    const StoredNotes stored = mine.readNotes();
    ASSERT_EQ(stored.size(), 4U);
    {
        NoteStore other(dir_.path());
        other.save({written("a", "A elsewhere"), written("b", "B"), written("c", "C"), written("e", "E")},
                   Json::object());
    }
    // Here: a and d untouched, b retitled, c removed, f added.
    const std::vector<PreparedPayload> list = {
        {nullptr, stored.texts[0]},
        PreparedPayload::fromJson(written("b", "B here")),
        {nullptr, stored.texts[3]},
        PreparedPayload::fromJson(written("f", "F")),
    };
    EXPECT_THROW(mine.save(list, Json::object()), StateError);
    const SnapshotComparison changes = mine.compareWithSnapshot(list);
    EXPECT_THAT(changes.changedHere, ElementsAre("b", "c", "f"));
    EXPECT_THAT(changes.changedElsewhere, ElementsAre("a", "d", "e"));
    // An unchanged payload handed back as a new object is no change.
    EXPECT_THAT(
        mine.compareWithSnapshot(std::vector<PreparedPayload>{PreparedPayload::fromJson(written("a", "A")),
                                                              PreparedPayload::fromJson(written("b", "B")),
                                                              PreparedPayload::fromJson(written("c", "C")),
                                                              PreparedPayload::fromJson(written("d", "D"))})
            .changedHere,
        IsEmpty());
}

TEST_F(NoteStoreTest, GuardSeesAWriteFromAnotherProcess) {
    NoteStore store(dir_.path());
    store.save({notePayload("a"), notePayload("b")}, settingsWithFontSize(15));
    store.save({notePayload("a", "1"), notePayload("b")}, settingsWithFontSize(15));

    const std::string theirs = notePayload("b", "theirs").dump();
    ASSERT_EQ(test::runHelper({"update-note", databasePath(), "b", QString::fromStdString(theirs)}), 0);

    EXPECT_EQ(errorOf<StateError>([&] {
                  store.save({notePayload("a", "2"), notePayload("b")}, Json::object());
              }),
              kChanged);
    EXPECT_THAT(RawConnection(databasePath()).rows(),
                ElementsAre("a=" + notePayload("a", "1").dump(), "b=" + theirs));
}

TEST_F(NoteStoreTest, FailedSaveRollsBackAndKeepsTheSnapshot) {
    NoteStore store(dir_.path());
    const std::vector<Json> original = {notePayload("a"), notePayload("boom"), notePayload("c")};
    store.save(original, settingsWithFontSize(15));
    RawConnection raw(databasePath());
    raw.execute("CREATE TRIGGER refuse AFTER UPDATE ON notes WHEN new.id = 'boom' BEGIN "
                "SELECT RAISE(ABORT, 'refused'); END");
    const std::vector<std::string> rowsBefore = raw.rows();

    const std::vector<Json> edited = {notePayload("a", "new"), notePayload("boom", "new"), notePayload("c"),
                                      notePayload("d")};
    EXPECT_THROW(store.save(edited, settingsWithFontSize(20)), NotaraError);
    EXPECT_EQ(raw.rows(), rowsBefore);
    EXPECT_EQ(store.readSettings(), settingsWithFontSize(15));

    // The snapshot still matches the rows: once the obstacle is gone the same save succeeds, and a
    // save of the old list afterwards is still judged against what this store wrote.
    raw.execute("DROP TRIGGER refuse");
    store.save(edited, settingsWithFontSize(20));
    EXPECT_THAT(idsOf(store.read()), ElementsAre("a", "boom", "c", "d"));
    store.save(original, settingsWithFontSize(15));
    EXPECT_EQ(raw.rows(), rowsBefore);
}

// Opening refuses triggers; one created while the store is open must still not pass for a save
// that changed one row.
TEST_F(NoteStoreTest, AWriteThatChangedOtherRowsFailsAndIsTakenBack) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    const Case cases[] = {
        {"deleting",
         "CREATE TRIGGER t AFTER UPDATE ON notes BEGIN DELETE FROM notes WHERE id <> new.id; END"},
        {"inserting", "CREATE TRIGGER t AFTER INSERT ON notes BEGIN "
                      "INSERT INTO notes VALUES (new.id || 'x', new.payload); END"},
        {"on settings", "CREATE TRIGGER t AFTER INSERT ON metadata BEGIN DELETE FROM notes; END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        NoteStore store(dir.path());
        store.save({notePayload("a"), notePayload("b"), notePayload("c")}, settingsWithFontSize(15));
        RawConnection raw(dir.file(NoteStore::kDatabaseFileName));
        raw.execute(c.trigger);
        const std::vector<std::string> before = raw.rows();

        const std::vector<Json> edited = {notePayload("a"), notePayload("b", "edited"), notePayload("c"),
                                          notePayload("d")};
        EXPECT_EQ(errorOf<FormatError>([&] { store.save(edited, settingsWithFontSize(20)); }),
                  "The note database is damaged.");
        EXPECT_EQ(raw.rows(), before);
        EXPECT_EQ(store.readSettings(), settingsWithFontSize(15));
    }
    // Writing the settings alone is held to the same rule.
    TempDir dir;
    NoteStore store(dir.path());
    store.save({notePayload("a")}, settingsWithFontSize(15));
    RawConnection raw(dir.file(NoteStore::kDatabaseFileName));
    raw.execute(cases[2].trigger);
    EXPECT_EQ(errorOf<FormatError>([&] { store.saveSettings(settingsWithFontSize(21)); }),
              "The note database is damaged.");
    EXPECT_THAT(raw.rows(), ElementsAre("a=" + notePayload("a").dump()));
    EXPECT_EQ(store.readSettings(), settingsWithFontSize(15));
}

// The id of a process that has ended.
qint64 endedProcessId() {
    QProcess helper;
    helper.start(test::helperProgramPath(), {});
    EXPECT_TRUE(helper.waitForStarted());
    const qint64 id = helper.processId();
    EXPECT_TRUE(helper.waitForFinished());
    return id;
}

TEST_F(NoteStoreTest, OpeningRemovesWhatKilledCreationsLeftButNothingARunningCopyMayUse) {
    const QString ended = QString::number(endedProcessId());
    // Another copy that still runs: a helper holding a file open until it is stopped.
    TempDir elsewhere;
    elsewhere.writeFile("held", "x");
    QProcess other;
    other.start(test::helperProgramPath(),
                {"hold-file", elsewhere.file("held"), elsewhere.file("held.ready"), QString::number(120000)});
    ASSERT_TRUE(other.waitForStarted());
    const QString running = QString::number(other.processId());
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList stale = {"notara.sqlite3." + ended + "_1765843200000000.tmp",
                               "notara.sqlite3." + ended + "_1765843200000000.tmp-journal",
                               "notara.sqlite3." + ended + "_1765843200000001.tmp"};
    const QStringList kept = {"notara.sqlite3." + running + "_1765843200000000.tmp",
                              "notara.sqlite3." + running + "_1765843200000000.tmp-journal",
                              "notara.sqlite3." + self + "_1765843200000000.tmp",
                              "notara.sqlite3." + ended + "_1765843200000000.tmp.bak",
                              "notara.sqlite3." + ended + ".tmp",
                              "notes." + ended + "_1765843200000000.tmp",
                              "notara.sqlite3.x" + ended + "_1765843200000000.tmp"};
    for (const QString& name : stale + kept) {
        dir_.writeFile(name, "partial database");
    }

    NoteStore store(dir_.path());
    EXPECT_TRUE(store.isNew());
    QStringList expected = kept;
    expected.append(NoteStore::kDatabaseFileName);
    expected.append(kHistoryFileName);
    expected.sort();
    EXPECT_EQ(dir_.entries(), expected);

    // An existing store is opened the same way.
    store.close();
    for (const QString& name : stale) {
        dir_.writeFile(name, "partial database");
    }
    NoteStore(dir_.path()).close();
    EXPECT_EQ(dir_.entries(), expected);
    other.kill();
    other.waitForFinished();
}

TEST_F(NoteStoreTest, BusyDatabaseFailsTheSaveWithoutWriting) {
    NoteStore store(dir_.path());
    store.save({notePayload("a")}, settingsWithFontSize(15));
    RawConnection other(databasePath());
    other.execute("BEGIN IMMEDIATE");
    EXPECT_THROW(store.save({notePayload("a", "new")}, settingsWithFontSize(15)), SqliteError);
    other.execute("ROLLBACK");

    store.save({notePayload("a", "new")}, settingsWithFontSize(15));
    EXPECT_THAT(other.rows(), ElementsAre("a=" + notePayload("a", "new").dump()));
}

TEST_F(NoteStoreTest, ClosedStoreRefusesEveryCall) {
    NoteStore store(dir_.path());
    store.close();
    store.close();
    EXPECT_FALSE(store.isOpen());
    const std::string message = "Storage is not open.";
    EXPECT_EQ(errorOf<StateError>([&] { store.read(); }), message);
    EXPECT_EQ(errorOf<StateError>([&] { store.readSettings(); }), message);
    EXPECT_EQ(errorOf<StateError>([&] { store.saveSettings(Json::object()); }), message);
    EXPECT_EQ(errorOf<StateError>([&] { store.save(std::vector<Json>{}, Json::object()); }), message);
    EXPECT_EQ(errorOf<StateError>([&] { store.save(std::span<const PreparedPayload>{}, Json::object()); }),
              message);
}

// Hands out the same prepared entry for an equal payload, the way a caller that caches each note's
// payload text does, so that unchanged notes reach the store as the very entries it wrote before.
class PreparedCache {
public:
    std::vector<PreparedPayload> prepare(const std::vector<Json>& payloads) {
        std::vector<PreparedPayload> entries;
        for (const Json& payload : payloads) {
            auto known = std::find_if(cache_.begin(), cache_.end(), [&](const PreparedPayload& entry) {
                return *entry.payload == payload;
            });
            if (known == cache_.end()) {
                cache_.push_back(PreparedPayload::fromJson(payload));
                known = cache_.end() - 1;
            }
            entries.push_back(*known);
        }
        return entries;
    }

private:
    std::vector<PreparedPayload> cache_;
};

TEST_F(NoteStoreTest, PreparedEntriesBehaveExactlyLikePayloadMaps) {
    const auto with = [](Json payload, const char* key, Json value) {
        payload[key] = std::move(value);
        return payload;
    };
    const Json a = notePayload("a");
    const Json b = notePayload("b");
    const Json c = notePayload("c");
    // Stored with a null dark colour, so that a NaN there (written as null) gives the same text.
    const Json b2 = with(notePayload("b", "edited"), "darkColorValue", nullptr);
    const Json nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Json>> steps = {
        {a, b, c},
        {a, b, c},
        {a, b2, c},
        {a, with(b2, "createdAt", "x"), c},
        {with(a, "isPinned", 1), b2, with(c, "createdAt", "x")},
        {a, with(b2, "createdAt", "x"), a},
        {a, a, c},
        {a, b2, b2},
        {a, with(b2, "id", ""), c},
        // Written as null, a NaN gives the stored text, yet the payload is not the stored one.
        {a, with(b2, "darkColorValue", nan), c},
        {c, a, b2},
        {c, a, b2, with(notePayload("d"), "isPinned", "x")},
        {with(notePayload("d"), "tags", 1), c, a, b2, a},
        {c, notePayload("d"), b2},
        {c, notePayload("d"), b2, c},
        {},
        {b, a},
    };

    TempDir mapFolder;
    TempDir preparedFolder;
    NoteStore mapStore(mapFolder.path());
    NoteStore preparedStore(preparedFolder.path());
    RawConnection mapRows(mapFolder.file(NoteStore::kDatabaseFileName));
    RawConnection preparedRows(preparedFolder.file(NoteStore::kDatabaseFileName));
    PreparedCache cache;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string expected = errorOf<FormatError>([&] { validateNotes(Json(steps[i])); });
        EXPECT_EQ(errorOf<FormatError>([&] { mapStore.save(steps[i], Json::object()); }), expected) << i;
        const std::vector<PreparedPayload> entries = cache.prepare(steps[i]);
        EXPECT_EQ(errorOf<FormatError>([&] { preparedStore.save(entries, Json::object()); }), expected) << i;
        EXPECT_EQ(preparedRows.rows(), mapRows.rows()) << i;
    }

    // The guard decides the same for both once another instance touched the rows.
    mapRows.execute("UPDATE notes SET payload = 'x' WHERE id = 'a'");
    preparedRows.execute("UPDATE notes SET payload = 'x' WHERE id = 'a'");
    EXPECT_EQ(errorOf<StateError>([&] { mapStore.save({b, a}, Json::object()); }), kChanged);
    EXPECT_EQ(errorOf<StateError>([&] {
                  preparedStore.save(cache.prepare({b, a}), Json::object());
              }),
              kChanged);
}

TEST_F(NoteStoreTest, PreparedEntryWithoutTextIsSerialisedByTheStore) {
    NoteStore store(dir_.path());
    const std::vector<PreparedPayload> entries = {{std::make_shared<const Json>(notePayload("a")), nullptr}};
    store.save(entries, Json::object());
    EXPECT_THAT(RawConnection(databasePath()).rows(), ElementsAre("a=" + notePayload("a").dump()));
}

} // namespace
} // namespace notara

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&notara::RawConnection::installWriteLog));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
