// Loading stores that need no change, stores that need repairs or conversions, and stores that
// cannot be opened, compared with what an earlier, plainly written loader did with the same files:
// the loaded notes, the messages, the recovery copies and the rows after the first save. The
// expected files were written by that loader; run with NOTARA_WRITE_LOAD_GOLDEN=1 to write them
// again after a deliberate change of behaviour.
#include "workspace_loading_support.h"

#include "storage/note_store.h"
#include "storage/sqlite.h"
#include "support/zone_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace notara::test {
namespace {

// Times in the files are local; a zone with daylight-saving time makes both offsets count.
class FixedZone : public ::testing::Environment {
public:
    // Runs before the first test of the whole program, so the zone is in place before a test
    // converts a local time.
    void SetUp() override { qputenv("TZ", "America/New_York"); }
};
// Registers the environment while static objects are initialised; the variable exists only to make
// that call happen. GoogleTest takes ownership and deletes the object.
[[maybe_unused]] const auto* const kZone = ::testing::AddGlobalTestEnvironment(new FixedZone);

// One store to load. The rows go in word for word, so they may be malformed; a null settingsRow
// leaves the settings as a newly created store has them.
struct GoldenCase {
    // Names both the expected file and the test, so renaming a case means renaming its file.
    const char* name;
    std::vector<std::string> rows;
    const char* settingsRow = nullptr;
    const char* locale = "en_US";
};

// A canonical payload as the program writes it, with a few fields to vary.
std::string canonical(const std::string& id, const std::string& title, const std::string& extra = {},
                      const std::string& created = "2024-03-05T09:30:00.000",
                      const std::string& deleted = "null") {
    // `extra` is the value of hasAutomaticTitle, not a further member: "true" gives
    // "hasAutomaticTitle":true and an empty string gives false. `created` is put in quotes here
    // and fills both dates, while `deleted` goes in as raw JSON, so a date there must bring its
    // own quotes. Nothing is escaped, so id and title must already be valid inside a JSON string.
    return R"({"id":")" + id + R"(","title":")" + title +
           R"(","body":"Plain body","bodyFormatVersion":1,"bodyStyles":[],"folder":"Personal","tags":["work"],)"
           R"("checklistItems":[],"colorValue":4294956768,"createdAt":")" +
           created + R"(","updatedAt":")" + created +
           R"(","isFavorite":false,"isPinned":false,"hasAutomaticTitle":)" +
           (extra.empty() ? "false" : extra) + R"(,"deletedAt":)" + deleted +
           R"(,"darkColorValue":4280232516})";
}

// Style ranges count UTF-16 units: in "Styled" the emoji takes two, so its range runs from 22 to
// 24, the end of the body. The March and July dates fall on either side of the change to
// daylight-saving time. In "Ranges", 0 to 2 and 2 to 4 share mask 1 and become 0 to 4, while 4 to
// 6 has mask 2 and stays apart. The invalid cases each break one thing, such as a month 13 or a
// range ending at 4 in a body of three characters.
std::vector<GoldenCase> goldenCases() {
    return {
        {"current",
         {
             canonical("1", "Shopping"),
             R"({"id":"2","title":"Styled","body":"ab\ncd ef \"q\" \\ \u0001 é 한글 😀","bodyFormatVersion":1,)"
             R"("bodyStyles":[{"start":0,"end":2,"mask":1},{"start":3,"end":5,"mask":6},{"start":22,"end":24,"mask":8}],)"
             R"("folder":"Work","tags":["a","b c"],"checklistItems":[{"id":"c1","text":"Call","isChecked":true},)"
             R"({"id":"c2","text":"","isChecked":false}],"colorValue":4294960564,"createdAt":"2024-07-01T12:00:00.123456",)"
             R"("updatedAt":"2024-07-02T08:09:10.500","isFavorite":true,"isPinned":true,"hasAutomaticTitle":false,)"
             R"("deletedAt":null,"darkColorValue":4280241466})",
             canonical("3", "Winter", {}, "2023-12-31T23:59:59.999", R"("2025-01-01T10:00:00.000")"),
             canonical("4", "In UTC", {}, "2024-03-05T09:30:00.000Z"),
             canonical("5", "Long ago", {}, "1901-06-01T00:00:00.000"),
             canonical("6", "Far ahead", {}, "2150-07-01T12:00:00.000"),
         },
         R"({"languageCode":"en","fontFamily":null,"fontSize":15.0})"},
        {"older-markup",
         {
             R"({"id":"1","title":"Old","body":"plain *slanted* __under__ ==mark== [[큰글자:big]] end","folder":"Personal",)"
             R"("tags":[],"colorValue":4294956768,"createdAt":"2024-03-05T09:30:00.000","updatedAt":"2024-03-05T09:30:00.000"})",
             R"({"id":"2","title":"Nested","body":"*a __b ==c== d__ e*","bodyFormatVersion":null,"folder":"F","tags":["x"],)"
             R"("colorValue":1,"createdAt":"2024-03-05T09:30:00.000","updatedAt":"2024-03-05T09:30:00.000"})",
             canonical("3", "Current"),
         }},
        {"automatic-titles-en",
         {
             canonical("1", "   "),
             canonical("2", "New note", "true"),
             canonical("3", "New note"),
             canonical("4", "새 메모", "true"),
             canonical("5", "Groceries", "true"),
             canonical("6", "24/03/05", "true"),
             canonical("7", "05/03/24", "true"),
             canonical("8", "2024/03/05", "true"),
             canonical("9", "05/Mar/2024", "true"),
             canonical("10", " New note", "true"),
             canonical("11", "", "false"),
         }},
        {"automatic-titles-ko",
         {
             canonical("1", "   "),
             canonical("2", "New note", "true"),
             canonical("3", "05/Mar/2024", "true"),
             canonical("4", "Groceries", "true"),
         },
         nullptr,
         "ko_KR"},
        {"expired-trash",
         {
             canonical("expired", "Old", {}, "2024-03-05T09:30:00.000", R"("2024-12-20T10:00:00.000")"),
             canonical("recent", "Recent", {}, "2024-03-05T09:30:00.000", R"("2024-12-30T10:00:00.000")"),
             canonical("active", "Active"),
         }},
        {"non-canonical",
         {
             // Other key order, white space, an unknown key, escapes the program would not write.
             R"({ "title" : "Reordered\/ \u00e9", "id":"1", "body":"b","bodyFormatVersion":1.0,"bodyStyles":[],)"
             R"("folder":"P","tags":["t",""],"colorValue":10,"createdAt":"2024-03-05T09:30:00.000",)"
             R"("updatedAt":"2024-03-05T09:30:00.000","unknown":{"a":[1,2.5]}})",
             // Optional members absent or null.
             R"({"id":"2","title":"New note","body":"","folder":"","tags":[],"colorValue":0,)"
             R"("createdAt":"2024-03-05T09:30:00.000","updatedAt":"2024-03-05T09:30:00.000","bodyFormatVersion":1,)"
             R"("bodyStyles":[],"checklistItems":null,"isFavorite":null,"deletedAt":null})",
             // Other date forms.
             R"({"id":"3","title":"Dates","body":"","folder":"","tags":[],"colorValue":0,"bodyFormatVersion":1,)"
             R"("bodyStyles":[],"createdAt":"2024-03-05 10:11","updatedAt":"20240305T101112,5",)"
             R"("deletedAt":"2024-12-31T23:00:00+09:00"})",
             R"({"id":"4","title":"More dates","body":"","folder":"","tags":[],"colorValue":0,"bodyFormatVersion":1,)"
             R"("bodyStyles":[],"createdAt":"2024-03-05","updatedAt":"2024-08-05T10:11:12.1234567Z"})",
             // Touching ranges of one mask are stored as one.
             R"({"id":"5","title":"Ranges","body":"abcdef","folder":"","tags":[],"colorValue":0,"bodyFormatVersion":1,)"
             R"("bodyStyles":[{"start":0,"end":2,"mask":1},{"start":2,"end":4,"mask":1},{"mask":2,"end":6,"start":4}],)"
             R"("createdAt":"2024-03-05T09:30:00.000","updatedAt":"2024-03-05T09:30:00.000"})",
             // Checklist items with extra members, a number written with an exponent elsewhere.
             R"({"id":"6","title":"List","body":"","folder":"","tags":[],"colorValue":0,"bodyFormatVersion":1,)"
             R"("bodyStyles":[],"checklistItems":[{"id":"x","text":"t","isChecked":false,"extra":1e2}],)"
             R"("createdAt":"2024-03-05T09:30:00.000","updatedAt":"2024-03-05T09:30:00.000","darkColorValue":-5})",
             // A canonical text next to them stays as it is.
             canonical("7", "Untouched"),
             // Negative zero and a date that only needs its fraction written out.
             R"({"id":"8","title":"Zero","body":"","folder":"","tags":[],"colorValue":-0,"bodyFormatVersion":1,)"
             R"("bodyStyles":[],"createdAt":"2024-03-05T09:30:00","updatedAt":"2024-03-05T09:30:00.000000"})",
         }},
        {"invalid-json", {canonical("1", "Fine"), R"({"id":"2",)"}},
        {"invalid-then-undecodable", {R"({"id":"1"})", R"(not json)"}},
        {"duplicate-id", {canonical("1", "A"), canonical("1", "B")}},
        {"invalid-created", {canonical("1", "A", {}, "2024-13-01T00:00:00.000")}},
        {"invalid-range",
         {R"({"id":"1","title":"","body":"abc","folder":"","tags":[],"colorValue":0,"bodyFormatVersion":1,)"
          R"("bodyStyles":[{"start":0,"end":4,"mask":1}],"createdAt":"2024-03-05","updatedAt":"2024-03-05"})"}},
        {"invalid-settings", {canonical("1", "A")}, R"([1,2])"},
    };
}

// The folder is a string literal supplied by the build and joined to the "/" at compile time.
// Hyphens in the name are kept here, unlike in the test names.
QString goldenFile(const char* name) {
    return QStringLiteral(NOTARA_LOAD_GOLDEN_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".json");
}

// Puts the rows into a store exactly as given, each under its payload's id where one can be read.
void writeRows(const QString& folder, const GoldenCase& golden) {
    { NoteStore created(folder); }
    // The NoteStore above lives in a block of its own: it creates the database and is gone before
    // this connection opens. Writing past it is what lets malformed text in, and keeps other texts
    // from being put into the program's own form.
    SqliteDatabase database =
        SqliteDatabase::openReadWrite((folder + "/" + NoteStore::kDatabaseFileName).toStdString());
    SqliteStatement insert = database.prepare("INSERT INTO notes VALUES (?, ?)");
    for (std::size_t i = 0; i < golden.rows.size(); ++i) {
        // Used when the payload has no readable id: the cut-off second row of "invalid-json" is
        // stored as "row-1".
        std::string id = "row-" + std::to_string(i);
        // With false as the third argument a syntax error gives a discarded value instead of an
        // exception, and is_object() is false for that.
        const Json parsed = Json::parse(golden.rows[i], nullptr, false);
        if (parsed.is_object() && parsed.contains("id") && parsed["id"].is_string()) {
            id = parsed["id"].get<std::string>();
        }
        // An id that is already taken makes the insert throw, and the row then goes in under the
        // id with its index added. The second row of "duplicate-id" is stored as "1-1" while its
        // payload still says "1", so the loader meets the clash in the payloads.
        try {
            insert.bindText(1, id).bindText(2, golden.rows[i]).run();
        } catch (const std::exception&) {
            insert.bindText(1, id + "-" + std::to_string(i)).bindText(2, golden.rows[i]).run();
        }
    }
    // OR REPLACE works whether or not the new store already has a settings row.
    if (golden.settingsRow != nullptr) {
        database.prepare("INSERT OR REPLACE INTO metadata VALUES ('settings', ?)")
            .bindText(1, golden.settingsRow)
            .run();
    }
}

// Keeps payloads as text instead of parsing them, so that a change in key order, white space or
// number form shows up as a difference. That is how a row that should stay untouched is told from
// one that was rewritten.
Json storedRows(const QString& folder) {
    SqliteDatabase database =
        SqliteDatabase::openReadWrite((folder + "/" + NoteStore::kDatabaseFileName).toStdString());
    Json rows = Json::array();
    // Ordered by rowid, the order of insertion here; by id, "10" would come before "2".
    database.prepare("SELECT id, payload FROM notes ORDER BY rowid")
        .forEachRow([&](const SqliteStatement& row) {
            rows.push_back(Json::array({std::string(row.columnText(0)), std::string(row.columnText(1))}));
        });
    // Stays null when there is no settings row, so the key is present in either case.
    Json settings = nullptr;
    database.prepare("SELECT payload FROM metadata WHERE key = 'settings'")
        .forEachRow([&](const SqliteStatement& row) { settings = std::string(row.columnText(0)); });
    return Json{{"rows", std::move(rows)}, {"settingsRow", std::move(settings)}};
}

// Adds to the stored form what a date's text does not show: the instant it was taken to mean. In
// New York 2024-03-05T09:30 is 14:30 UTC, whereas the same text with a Z is 09:30 UTC; reading one
// as the other would change the microseconds.
Json noteRecord(const Note& note) {
    Json record = note.toJson();
    record["createdAtMicros"] = note.createdAt.microsecondsSinceEpoch();
    record["createdAtIsUtc"] = note.createdAt.isUtc();
    record["updatedAtMicros"] = note.updatedAt.microsecondsSinceEpoch();
    record["updatedAtIsUtc"] = note.updatedAt.isUtc();
    // A note outside the trash has no such key, so gaining or losing a deletion date also changes
    // the set of keys.
    if (note.deletedAt) {
        record["deletedAtMicros"] = note.deletedAt->microsecondsSinceEpoch();
    }
    return record;
}

// Everything a start leaves behind that the user or a later start could see.
Json loadOutcome(const GoldenCase& golden) {
    // The order matters: the rows are written, the store is read on its own, the program starts on
    // the same folder, and the files are examined only once it has ended. The locale is set before
    // the start because automatic titles depend on it.
    WorkspaceFixture fx;
    fx.localeName = QString::fromLatin1(golden.locale);
    const QString folder = fx.appFolder();
    writeRows(folder, golden);

    Json outcome = Json::object();
    try {
        // Reading the store directly records its own error text, which may differ from what the
        // program tells the user. The object ends with the try block, before the program opens the
        // folder.
        NoteStore store(folder);
        store.read();
        store.readSettings();
        outcome["storeError"] = nullptr;
    } catch (const std::exception& error) {
        outcome["storeError"] = error.what();
    }

    auto state = startProgram(fx);
    // Both branches are wrapped in Json because the conditional operator needs one common type.
    outcome["loadError"] = state->loadError() ? Json(toUtf8(*state->loadError())) : Json(nullptr);
    outcome["messages"] = Json::array();
    for (const QString& message : fx.dialogs.messages) {
        outcome["messages"].push_back(toUtf8(message));
    }
    outcome["selectedNoteId"] =
        state->selectedNoteId() ? Json(toUtf8(*state->selectedNoteId())) : Json(nullptr);
    outcome["lastSaveSucceeded"] = state->lastSaveSucceeded();
    outcome["settings"] = state->settings().toJson();
    outcome["notes"] = Json::array();
    for (const Note& note : state->notes()) {
        outcome["notes"].push_back(noteRecord(note));
    }
    // The program is shut down before the recovery files and rows are read, so these are what it
    // finally left behind.
    state->dispose();
    state.reset();

    outcome["recovery"] = Json::object();
    const QDir recovery(folder + "/recovery");
    // File names become keys in the expected file, so they must come out the same in every run.
    for (const QString& name : recovery.entryList(QDir::Files, QDir::Name)) {
        QFile file(recovery.filePath(name));
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns Json.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        outcome["recovery"][toUtf8(name)] = file.readAll().toStdString();
    }
    outcome["stored"] = storedRows(folder);
    return outcome;
}

class LoadGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(LoadGoldenTest, LoadingGivesWhatTheEarlierLoaderGave) {
    // Setting TZ does not take effect everywhere. Without the zone the microsecond values would
    // differ for reasons unrelated to loading, so the test is skipped, even when expected files
    // are to be written.
    if (!localTimeFollows("America/New_York")) {
        GTEST_SKIP() << zoneNotSettableReason("America/New_York").toStdString();
    }
    const GoldenCase& golden = GetParam();
    const Json outcome = loadOutcome(golden);
    const QString path = goldenFile(golden.name);
    // Returns before any comparison, so a run in this mode passes whatever was loaded; look
    // through the changed files before keeping them.
    if (qEnvironmentVariableIsSet("NOTARA_WRITE_LOAD_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(outcome.dump(2) + "\n"));
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const Json expected = Json::parse(file.readAll().toStdString());
    // Compared key by key, so that a failure names the part that differs and prints both sides.
    for (const auto& [key, value] : expected.items()) {
        EXPECT_EQ(outcome[key], value)
            << key << "\n  loaded:   " << outcome[key].dump(2) << "\n  expected: " << value.dump(2);
    }
    // The loop visits only the expected keys; the sizes reveal a key that only the outcome has.
    EXPECT_EQ(outcome.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Stores, LoadGoldenTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "older-markup" runs as older_markup while its file keeps
                             // the hyphen. Two case names must not differ in that character alone.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace notara::test
