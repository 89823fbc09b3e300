/*
 * Plants location files, settings, older notes files or whole databases in a fixture's folders,
 * runs a load over them, and checks the page state, the files left behind and the dialogs shown.
 * The location decides the folder, the folder decides the store, and the store yields the notes
 * and settings that the load repairs and saves again. Input has to be on disk before the load
 * begins, because older notes are imported while the database is being created. Results are mostly
 * read back through a second NoteStore after the state is disposed, so they show what was stored
 * and not what memory holds.
 */
#include "workspace_loading_support.h"

#include "model/errors.h"
#include "storage/backup_files.h"
#include "storage/note_store.h"
#include "storage/sqlite.h"
#include "support/zone_child.h"
#include "workspace/storage_location.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <set>

namespace notara::test {
namespace {

// 24 x 60 x 60 seconds times 1,000,000 is 86,400,000,000, past the range of a 32-bit integer, so
// the constant and the day counts multiplied by it are 64-bit.
constexpr std::int64_t kDayMicros = 86'400'000'000;

// The load error is compared with this text in full, so one changed word fails the tests. Adjacent
// pieces join with nothing between them, so the spaces at their ends belong to the sentence.
const QString kFailedEnglish = QStringLiteral("Unable to open storage. Existing files were not changed. Keep "
                                              "a backup and choose another storage folder "
                                              "or retry.");
const QString kFailedKorean = QStringLiteral("저장소를 열 수 없습니다. 기존 파일은 변경하지 않았습니다. "
                                             "백업을 보존하고 다른 저장 위치를 선택하거나 다시 "
                                             "시도해주세요.");

// The fields are local time, so the calendar day is 5 March in whatever zone the tests run. The
// title repairs rely on that: their expected 2024/03/05 and 05/Mar/2024 are this day written in
// two forms.
DateTime march5() {
    return DateTime::fromLocalFields({2024, 3, 5, 9, 30, 0, 0});
}

// Goes through Note::make and toJson so that the payload has the current format, body styles and
// format version included. Both dates are 5 March 2024, and the flag and the deletion date are set
// afterwards because they are not among the values given to make.
Json notePayload(const QString& id, const QString& title, bool automaticTitle = false,
                 std::optional<DateTime> deletedAt = std::nullopt) {
    Note note = Note::make(id, title, QStringLiteral("body"), QStringLiteral("Personal"), {},
                           kDefaultLightNoteColor, march5(), march5());
    note.hasAutomaticTitle = automaticTitle;
    note.deletedAt = deletedAt;
    return note.toJson();
}

// A payload as versions before styled bodies wrote it: the styles inline, no format version.
Json olderMarkupPayload(const QString& id) {
    // Starting from a current payload and taking two keys away leaves the rest as it is today, so
    // a test using it turns on the body format alone.
    Json payload = notePayload(id, QStringLiteral("Old"));
    payload.erase("bodyFormatVersion");
    payload.erase("bodyStyles");
    payload["body"] = "plain *slanted*";
    return payload;
}

// GoogleTest builds a new object of this class for each test, so no test sees another's files.
// Within one test the folders persist between calls of start(), which is how a second start of the
// program is played.
class LoadingTest : public ::testing::Test {
protected:
    WorkspaceFixture fx;

    // Without a location file the store lives in the application folder itself, so the helpers
    // below open it there. A test with a fixture of its own has to open that fixture's folder
    // instead.
    QString storage() const { return fx.appFolder(); }

    std::unique_ptr<NotesHomePageState> start() { return startProgram(fx); }

    // The notes file of an older version, imported when the database is created.
    void writeLegacyNotes(const std::vector<Json>& payloads) const {
        // An empty vector still writes a file, holding an empty list, which is different from
        // having no older file. It has to be written before anything opens a NoteStore on the
        // folder, writeSettingsRow() included, or the database exists already and the import has
        // passed.
        fx.dir.writeFile("base/Notara/vindra_notes_data.json",
                         QByteArray::fromStdString(compactJson(Json(payloads))));
    }
    void writeSideSettings(const QByteArray& bytes) const {
        fx.dir.writeFile("base/Notara/settings.json", bytes);
    }
    void writeSettingsRow(const AppSettings& settings) const {
        // Opening the store creates the database if there is none. It closes again at the end of
        // this function, before the program starts on the same file.
        NoteStore store(storage());
        store.saveSettings(settings.toJson());
    }
    std::vector<Json> storedPayloads() const {
        NoteStore store(storage());
        return store.read();
    }
    std::optional<Json> storedSettings() const {
        NoteStore store(storage());
        return store.readSettings();
    }
    QByteArray databaseBytes() const { return fx.dir.readFile("base/Notara/notara.sqlite3"); }
};

// A set forgets order and duplicates, so a comparison through it says which notes exist and
// nothing about how they are sorted.
std::set<QString> idsOf(const std::vector<Note>& notes) {
    std::set<QString> ids;
    for (const Note& note : notes) {
        ids.insert(note.id);
    }
    return ids;
}

std::set<QString> idsOf(const std::vector<Json>& payloads) {
    std::set<QString> ids;
    for (const Json& payload : payloads) {
        ids.insert(toQString(payload["id"].get<std::string>()));
    }
    return ids;
}

// One StorageLocation serves all the cases while the file and HOME change under it, so the answer
// must be worked out at the call, not kept from construction. A usable path is trimmed and its
// leading ~ becomes HOME: ~/Notes with blanks around it gives home/Notes, or stays ~/Notes when
// HOME is unset. Damaged text, a list, a number, null or a blank path gives the default folder.
TEST_F(LoadingTest, StorageFolderComesFromTheLocationFileOrFallsBackToTheDefault) {
    const QString home = fx.dir.file("home");
    const QString custom = fx.dir.file("my notes");
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool homeSet;
        QString expected;
    };
    const std::vector<Case> cases{
        {"absent", std::nullopt, true, storage()},
        {"tilde with spaces", R"({"storageDirectoryPath":"  ~/Notes  "})", true, home + "/Notes"},
        {"tilde without HOME", R"({"storageDirectoryPath":"  ~/Notes  "})", false, "~/Notes"},
        {"other keys ignored", R"({"x":1,"storageDirectoryPath":")" + custom.toUtf8() + R"("})", true,
         custom},
        {"not JSON", "storageDirectoryPath", true, storage()},
        {"a list", R"(["/somewhere"])", true, storage()},
        {"a number", R"({"storageDirectoryPath":5})", true, storage()},
        {"blank", R"({"storageDirectoryPath":"   "})", true, storage()},
        {"null", R"({"storageDirectoryPath":null})", true, storage()},
        {"invalid UTF-8", "{\"storageDirectoryPath\":\"/n\xff\xfeotes\"}", true, storage()},
    };
    const StorageLocation location(fx.seams);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a file must not see the one written by the case before it.
        QFile::remove(fx.dir.file("base/Notara/storage_location.json"));
        if (c.file) {
            fx.dir.writeFile("base/Notara/storage_location.json", *c.file);
        }
        if (c.homeSet) {
            fx.environment.insert("HOME", home);
        } else {
            fx.environment.remove("HOME");
        }
        EXPECT_EQ(location.loadStorageDirectoryPath(), c.expected);
    }
    EXPECT_TRUE(fx.dir.exists("base/Notara")) << "the application folder is created on the way";
}

TEST_F(LoadingTest, ChosenFolderHoldsTheStoreWhileSideFilesStayInTheApplicationFolder) {
    const QString custom = fx.dir.file("my notes");
    fx.dir.writeFile("base/Notara/storage_location.json",
                     R"({"storageDirectoryPath":")" + custom.toUtf8() + R"("})");
    const auto state = start();
    // The folder is checked in the state's path, in the text of the path field and on disk, since
    // one of them could stay at the default while the others moved.
    EXPECT_EQ(state->storageDirectoryPath(), custom);
    EXPECT_EQ(NotesHomePageStateTestAccess::storagePathController(*state).text(), custom);
    EXPECT_TRUE(fx.dir.exists("my notes/notara.sqlite3"));
    EXPECT_FALSE(fx.dir.exists("base/Notara/notara.sqlite3"));
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

TEST_F(LoadingTest, APortableProgramKeepsEverythingInNotesBesideItselfAndNothingInTheProfile) {
    // An empty file named portable in the program's folder is enough to move the default storage
    // folder, the location file and the side settings to Notes below it.
    fx.dir.writeFile("usb stick/Notara/portable", "");
    fx.seams.programFolder = [this] { return fx.dir.file("usb stick/Notara"); };
    // A portable copy runs where the profile's folders may be missing or not the user's own.
    fx.environment.remove("LOCALAPPDATA");
    fx.environment.remove("USERPROFILE");
    fx.dir.writeFile("usb stick/Notara/Notes/settings.json", R"({"languageCode":"ko"})");
    const QString notes = fx.dir.file("usb stick/Notara/Notes");
    const auto state = start();
    EXPECT_FALSE(state->loadError().has_value());
    EXPECT_EQ(state->storageDirectoryPath(), notes);
    EXPECT_TRUE(fx.dir.exists("usb stick/Notara/Notes/notara.sqlite3"));
    EXPECT_EQ(state->settings().languageCode, std::optional<QString>("ko")) << "the side settings come from Notes too";

    const StorageLocation location(fx.seams);
    EXPECT_EQ(location.configFile(), notes + "/storage_location.json");
    EXPECT_EQ(location.defaultStorageDirectoryPath(), notes);
    EXPECT_EQ(location.recoveryFolders(notes).first(), notes);
    EXPECT_FALSE(fx.dir.exists("base")) << "nothing is written into the user's profile";

    // A folder the portable user chose holds the store; the record of it stays beside the program.
    const QString chosen = fx.dir.file("chosen");
    location.saveStorageDirectoryPath(chosen);
    EXPECT_TRUE(fx.dir.exists("usb stick/Notara/Notes/storage_location.json"));
    // The first state is still open on Notes while this start opens the store in the chosen
    // folder. The temporary state lives until the comparison is done.
    EXPECT_EQ(start()->storageDirectoryPath(), chosen);
}

TEST_F(LoadingTest, DamagedLocationFileOpensTheDefaultFolderSilently) {
    fx.dir.writeFile("base/Notara/storage_location.json", "{\"storageDirectoryPath\":");
    const auto state = start();
    EXPECT_EQ(state->storageDirectoryPath(), storage());
    EXPECT_TRUE(state->isStoreOpen());
    EXPECT_FALSE(state->loadError().has_value());
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

// Two blanks count as no LOCALAPPDATA at all, so the base is USERPROFILE with AppData and Local
// joined by backslashes, and Notara follows after a forward slash. The mixed separators are
// expected exactly, because a normalised path is another string and, where a backslash is an
// ordinary character, another folder.
TEST_F(LoadingTest, BlankLocalAppDataFallsBackToTheUserProfileWithoutNormalising) {
    fx.environment.insert("LOCALAPPDATA", "  ");
    fx.environment.insert("USERPROFILE", "C:\\Users\\u");
    const StorageLocation location(fx.seams);
    EXPECT_EQ(location.defaultBasePath(), "C:\\Users\\u\\AppData\\Local");
    EXPECT_EQ(location.defaultStorageDirectoryPath(), "C:\\Users\\u\\AppData\\Local/Notara");

    // The same rule on a real folder: the store lands below the joined path as it is.
    fx.environment.insert("USERPROFILE", fx.dir.file("profile"));
    const auto started = start();
    EXPECT_EQ(started->storageDirectoryPath(), fx.dir.file("profile\\AppData\\Local/Notara"));
    EXPECT_TRUE(fx.dir.exists("profile\\AppData\\Local/Notara/notara.sqlite3"));
}

TEST_F(LoadingTest, WithoutAnyUserFolderTheLoadFailsBeforeTouchingFiles) {
    fx.environment.remove("LOCALAPPDATA");
    fx.environment.remove("USERPROFILE");
    // Listed before the load, so that the comparison after it shows whether a load with nowhere to
    // go created a file or folder.
    const QStringList before = fx.dir.entries();
    auto state = start();
    EXPECT_EQ(state->loadError(), "A permanent Windows user data directory is unavailable.");
    EXPECT_FALSE(state->isLoading());
    EXPECT_FALSE(state->isStoreOpen());
    EXPECT_TRUE(state->notes().empty());
    EXPECT_EQ(fx.dir.entries(), before);

    // Where the platform offers a per-user data folder of its own, the notes live there.
    fx.seams.fallbackBasePath = [this] { return fx.dir.file("data"); };
    // The new state picks up the changed seam. The failed one is released only once this start has
    // finished.
    state = start();
    EXPECT_FALSE(state->loadError().has_value());
    EXPECT_EQ(state->storageDirectoryPath(), fx.dir.file("data/Notara"));
    EXPECT_TRUE(fx.dir.exists("data/Notara/notara.sqlite3"));
}

// Two of the four values are repaired: Comic Sans becomes no font family at all, and the dark
// palette of 0xFF000000 and 0xFF111111 gives way to the default. Size 20 and language en pass
// unchanged. The same result must appear in the state and, after dispose, in the stored row.
TEST_F(LoadingTest, SideSettingsAreRepairedAndBecomeTheFirstSettingsRow) {
    AppSettings side;
    side.fontFamily = "Comic Sans";
    side.fontSize = 20;
    side.languageCode = "en";
    side.darkPalette = {0xFF000000, 0xFF111111};
    writeSideSettings(QByteArray::fromStdString(compactJson(side.toJson())));

    const auto state = start();
    AppSettings expected = side;
    expected.fontFamily.reset();
    expected.darkPalette = defaultDarkPalette();
    EXPECT_EQ(state->settings(), expected);
    state->dispose();
    ASSERT_TRUE(storedSettings());
    EXPECT_EQ(*storedSettings(), expected.toJson());
}

// The counterpart of the repairs: this font is kept, and so is a palette that begins with the same
// 0xFF000000 as the replaced one but has 0xFF1F2A44 as its second colour.
TEST_F(LoadingTest, SelectableFontAndMarkedDarkPaletteSurviveTheSideFile) {
    AppSettings side;
    side.fontFamily = "Nanum Pen Script";
    side.darkPalette = {0xFF000000, 0xFF1F2A44};
    writeSideSettings(QByteArray::fromStdString(compactJson(side.toJson())));
    EXPECT_EQ(StorageLocation(fx.seams).loadSettings(), side);
}

// A list, text where a number belongs, a cut-off object and a broken UTF-8 byte each give plain
// AppSettings(), not an exception.
TEST_F(LoadingTest, UnusableSideSettingsGiveTheDefaults) {
    const StorageLocation location(fx.seams);
    for (const QByteArray& bytes : {QByteArray("[]"), QByteArray(R"({"fontSize":"big"})"), QByteArray("{"),
                                    QByteArray("{\"languageCode\":\"\xff\"}")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeSideSettings(bytes);
        EXPECT_EQ(location.loadSettings(), AppSettings());
    }
}

// The two sources disagree in each field that both set, so a value leaking in from the side file
// would show. The row holds Comic Sans, which a side file loses in the repair, and it must come
// back as stored.
TEST_F(LoadingTest, StoredSettingsRowWinsOverTheSideFileWithoutRepairs) {
    AppSettings side;
    side.fontFamily = "Pretendard";
    side.fontSize = 12;
    side.languageCode = "en";
    side.lastNotifiedVersion = "1.0.0";
    side.lightPalette = {0xFFAAAAAA};
    writeSideSettings(QByteArray::fromStdString(compactJson(side.toJson())));

    AppSettings row;
    row.fontFamily = "Comic Sans";
    row.fontSize = 24;
    row.languageCode = "ko";
    row.hasCompletedOnboarding = true;
    row.lastNotifiedVersion = "9.9.9";
    row.lightPalette = {0xFFBBBBBB};
    row.darkPalette = {0xFF000000};
    writeSettingsRow(row);

    const auto state = start();
    EXPECT_EQ(state->settings(), row);
    EXPECT_EQ(state->resolvedLanguageCode(), "ko");
}

TEST_F(LoadingTest, FirstStartSeedsOneSelectedNoteInTheSystemLanguage) {
    struct Case {
        QString locale;
        QString title;
        QString folder;
        QStringList tags;
    };
    for (const Case& c : {Case{"en_US", "First note", "Personal", {"Start", "Ideas"}},
                          Case{"ko_KR", "처음 메모", "개인", {"시작", "아이디어"}}}) {
        SCOPED_TRACE(c.locale.toStdString());
        // Each language needs a fixture of its own, since the note stored for the first would make
        // the second start an ordinary one.
        WorkspaceFixture fixture;
        fixture.localeName = c.locale;
        const auto state = fixture.makeState();
        state->loadNotes();

        ASSERT_EQ(state->notes().size(), 1U);
        const Note& note = state->notes().front();
        // Read after the load and still equal to the note's dates and id, because the fixture's
        // clock stands still until a test moves it.
        const DateTime now = fixture.clock.now();
        EXPECT_EQ(note.id, microsecondIdentifier(now));
        EXPECT_EQ(note.title, c.title);
        EXPECT_EQ(note.body, AppStrings(c.locale.left(2)).firstNoteBody());
        EXPECT_EQ(note.folder, c.folder);
        EXPECT_EQ(note.tags, c.tags);
        EXPECT_EQ(note.colorValue, 0xFFFFD6E0);
        EXPECT_EQ(note.darkColorValue, 0xFF1F2A44);
        EXPECT_TRUE(note.isPinned);
        EXPECT_FALSE(note.isFavorite);
        EXPECT_FALSE(note.hasAutomaticTitle);
        EXPECT_FALSE(note.isTrashed());
        EXPECT_EQ(note.createdAt, now);
        EXPECT_EQ(note.updatedAt, now);
        EXPECT_EQ(state->selectedNoteId(), note.id);
        EXPECT_EQ(state->titleController.text(), c.title);
        EXPECT_FALSE(state->isLoading());
        EXPECT_TRUE(state->lastSaveSucceeded());
        state->dispose();
        NoteStore store(fixture.appFolder());
        EXPECT_EQ(store.read().size(), 1U);
    }
}

// A list imported with nothing in it still counts as the user's own, so the first note depends on
// more than the list being empty.
TEST_F(LoadingTest, StoreImportedFromAnEmptyLegacyFileGetsNoFirstNote) {
    writeLegacyNotes({});
    const auto state = start();
    EXPECT_TRUE(state->notes().empty());
    EXPECT_FALSE(state->selectedNoteId().has_value());
    EXPECT_TRUE(state->isStoreOpen());
}

// The first start adds the first note, the inner block saves an empty list and closes its store,
// and the next start must leave that list as it is. An emptied database is not a new one.
TEST_F(LoadingTest, EmptiedStoreGetsNoFirstNoteAtTheNextStart) {
    start()->dispose();
    {
        NoteStore store(storage());
        store.read();
        store.save(std::vector<Json>{}, AppSettings().toJson());
    }
    const auto state = start();
    EXPECT_TRUE(state->notes().empty());
}

// A blank title is replaced whatever its flag. Another title is replaced only when it is flagged
// and reads exactly like an automatic one: flagged 24/03/05 becomes 2024/03/05 in Korean and
// 05/Mar/2024 in English, while the same text unflagged stays. A flagged title that reads
// otherwise, such as Groceries, New note after a blank, or 05/03/2024, is kept and loses its flag.
TEST_F(LoadingTest, AutomaticTitlesAreRepairedInTheCurrentLanguage) {
    struct Case {
        QString title;
        bool automatic;
        bool repaired;
    };
    const std::vector<Case> cases{
        {"   ", false, true},        {"New note", true, true},   {"New note", false, false},
        {"새 메모", true, true},     {"Groceries", true, false}, {"24/03/05", true, true},
        {"05/03/24", true, true},    {"24/03/05", false, false}, {"2024/03/05", true, true},
        {"05/Mar/2024", true, true}, {" New note", true, false}, {"05/03/2024", true, false},
    };
    std::vector<Json> payloads;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        payloads.push_back(notePayload(QString::number(i + 1), cases[i].title, cases[i].automatic));
    }
    for (const QString language : {"ko", "en"}) {
        SCOPED_TRACE(language.toStdString());
        WorkspaceFixture fixture;
        fixture.localeName = language;
        fixture.dir.writeFile("base/Notara/vindra_notes_data.json",
                              QByteArray::fromStdString(compactJson(Json(payloads))));
        const QString automaticTitle = language == u"ko" ? "2024/03/05" : "05/Mar/2024";
        const auto state = fixture.makeState();
        state->loadNotes();

        ASSERT_EQ(state->notes().size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].title.toStdString());
            // The notes stay in payload order, so one index serves the case, the loaded note and
            // the stored row.
            const Note& note = state->notes()[i];
            EXPECT_EQ(note.title, cases[i].repaired ? automaticTitle : cases[i].title);
            EXPECT_EQ(note.hasAutomaticTitle, cases[i].repaired);
        }
        // Nothing was edited in between, so repaired titles found in the store were saved by the
        // load itself.
        state->dispose();
        NoteStore store(fixture.appFolder());
        const std::vector<Json> stored = store.read();
        ASSERT_EQ(stored.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(stored[i]["title"], toUtf8(state->notes()[i].title));
            EXPECT_EQ(stored[i]["hasAutomaticTitle"], state->notes()[i].hasAutomaticTitle);
        }
    }
}

TEST_F(LoadingTest, OlderBodiesAreCopiedOnceBeforeTheyAreConverted) {
    writeLegacyNotes({olderMarkupPayload("1"), notePayload("2", "Current")});
    AppSettings row;
    row.fontSize = 18;
    writeSettingsRow(row);

    auto state = start();
    // The fixture's clock has not moved, so the time in the file name can be worked out here
    // again.
    const QString expectedName = "before-rich-text-" + microsecondIdentifier(fx.clock.now()) + ".json";
    ASSERT_EQ(fx.dir.entries("base/Notara/recovery"), QStringList{expectedName});
    const QByteArray text = fx.dir.readFile("base/Notara/recovery/" + expectedName);
    EXPECT_FALSE(text.contains('\n')) << "written compact";
    const NotaraBackup copy = NotaraBackup::parse(text.toStdString());
    ASSERT_EQ(copy.notes.size(), 2U);
    EXPECT_EQ(copy.notes[0]["body"], "plain *slanted*") << "the copy holds the body before conversion";
    EXPECT_FALSE(copy.notes[0].contains("bodyFormatVersion"));
    ASSERT_TRUE(copy.settings);
    EXPECT_EQ(*copy.settings, row.toJson());

    ASSERT_EQ(state->notes().size(), 2U);
    EXPECT_EQ(state->notes()[0].body, "plain slanted");
    // The body went from 15 characters to 13 by losing its asterisks, so the slant has to survive
    // in the styles, where the last entry must not be zero.
    EXPECT_NE(state->notes()[0].bodyStyles.back(), 0);

    // The first save stored the converted bodies, so later starts have nothing to convert.
    state->dispose();
    // A minute later a second copy would get another name and show up beside the first. With the
    // clock unmoved it could take the first one's name and go unnoticed.
    fx.clock.advanceSeconds(60);
    state = start();
    EXPECT_EQ(fx.dir.entries("base/Notara/recovery"), QStringList{expectedName});
}

TEST_F(LoadingTest, CurrentBodiesNeedNoRecoveryCopy) {
    writeLegacyNotes({notePayload("1", "Current")});
    const auto state = start();
    EXPECT_EQ(state->notes().size(), 1U);
    EXPECT_FALSE(fx.dir.exists("base/Notara/recovery"));
}

// The braces open and close a store to get the import done, so the bytes taken afterwards are
// those of a finished database. A plain file named recovery then stops the folder from being
// created. With no copy possible, the load must give up before it stores a converted body.
TEST_F(LoadingTest, UnwritableRecoveryFolderFailsTheLoadAndLeavesTheDatabaseAlone) {
    writeLegacyNotes({olderMarkupPayload("1")});
    { NoteStore created(storage()); }
    fx.dir.writeFile("base/Notara/recovery", "a file where the folder belongs");
    const QByteArray before = databaseBytes();

    const auto state = start();
    EXPECT_EQ(state->loadError(), kFailedEnglish);
    EXPECT_FALSE(state->isLoading());
    EXPECT_FALSE(state->isStoreOpen());
    EXPECT_TRUE(state->notes().empty());
    // Compared before storedPayloads() opens the file again, so that a difference could come only
    // from the load.
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(storedPayloads()[0]["body"], "plain *slanted*");
}

TEST_F(LoadingTest, NotesTrashedForSevenDaysArePurgedAtStart) {
    const DateTime now = fx.clock.now();
    // Counts back from the fixture's standing clock. The two trashed notes lie either side of the
    // limit: 8 days is past seven and goes, 6 days is short of it and stays.
    const auto daysAgo = [&now](std::int64_t days) {
        return DateTime::fromMicrosecondsSinceEpoch(now.microsecondsSinceEpoch() - days * kDayMicros);
    };
    writeLegacyNotes({notePayload("expired", "Old", false, daysAgo(8)),
                      notePayload("recent", "Recent", false, daysAgo(6)), notePayload("active", "Active")});
    auto state = start();
    EXPECT_EQ(idsOf(state->notes().all()), (std::set<QString>{"recent", "active"}));
    EXPECT_EQ(state->selectedNoteId(), "active");
    state->dispose();
    EXPECT_EQ(idsOf(storedPayloads()), (std::set<QString>{"recent", "active"}));
}

TEST_F(LoadingTest, DamagedDatabaseShowsTheFailedStateUntilRepaired) {
    for (const auto& [locale, message] :
         {std::pair{QString("en_US"), kFailedEnglish}, std::pair{QString("ko_KR"), kFailedKorean}}) {
        SCOPED_TRACE(locale.toStdString());
        WorkspaceFixture fixture;
        fixture.localeName = locale;
        // The file exists but does not begin as an SQLite database does, so opening it fails where
        // a missing file would simply be created.
        const QByteArray garbage(8192, 'x');
        fixture.dir.writeFile("base/Notara/notara.sqlite3", garbage);
        const auto state = fixture.makeState();
        // No note has this id. It serves as a selection made before the load, which a failed load
        // must leave alone.
        state->selectNote("earlier");
        int changes = 0;
        // Connected after the selection, so that only what the load sends is counted.
        QObject::connect(state.get(), &NotesHomePageState::pageChanged, [&changes] { ++changes; });

        state->loadNotes();
        EXPECT_EQ(state->loadError(), message);
        EXPECT_FALSE(state->isLoading());
        EXPECT_FALSE(state->isStoreOpen());
        EXPECT_EQ(state->selectedNoteId(), "earlier");
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(fixture.dir.readFile("base/Notara/notara.sqlite3"), garbage);
        EXPECT_TRUE(fixture.dialogs.messages.isEmpty());

        // The user moved the damaged file away and pressed retry.
        ASSERT_TRUE(QFile::remove(fixture.dir.file("base/Notara/notara.sqlite3")));
        // The same state loads again. It finds no database now and acts as on a first start: one
        // seeded note, selected in place of the earlier id.
        state->loadNotes();
        EXPECT_FALSE(state->loadError().has_value());
        ASSERT_TRUE(state->isStoreOpen());
        EXPECT_EQ(state->notes().size(), 1U);
        EXPECT_EQ(state->selectedNoteId(), state->notes().front().id);
    }
}

TEST_F(LoadingTest, SavingSettingsNeedsAnOpenStore) {
    const auto state = fx.makeState();
    try {
        NotesHomePageStateTestAccess::saveSettings(*state);
        // FAIL leaves the test by returning, not by throwing, so the handler below sees only what
        // saveSettings threw.
        FAIL() << "expected a StateError";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Storage is not open.");
    }
    state->loadNotes();
    NotesHomePageStateTestAccess::settings(*state).fontSize = 21;
    NotesHomePageStateTestAccess::saveSettings(*state);
    state->dispose();
    EXPECT_EQ(storedSettings()->at("fontSize"), 21.0);
}

// Environment variable that marks the child process. Only its presence is checked, not its value;
// without it the test below skips itself in an ordinary run.
constexpr const char* kNewYorkSwitch = "NOTARA_LOAD_IN_NEW_YORK";

// A note edited in Seoul the night New York put its clocks forward, and moved to the trash then,
// opened later in New York: 02:30 never happened there. The dates still stand for times, the note
// stays in the trash, and the load writes its row back exactly as it was.
TEST(LoadingInNewYork, DatesInTheSkippedHourKeepTheNoteTrashedAndItsRowUnchanged) {
    if (!qEnvironmentVariableIsSet(kNewYorkSwitch)) {
        GTEST_SKIP() << "runs in the child process of ADateTheZoneSkippedIsReadAndKeptAsStored";
    }
    if (!localTimeFollows("America/New_York")) {
        GTEST_SKIP() << zoneNotSettableReason("America/New_York").toStdString();
    }
    WorkspaceFixture fx;
    // Two days after the deletion, so the purge of notes trashed for seven days leaves this one in
    // place.
    fx.clock.set(DateTime::fromUtcFields({2026, 3, 10, 12, 0, 0, 0}));
    // Without a zone the text means local time. New York's clocks went from 02:00 to 03:00 that
    // night, so the winter offset of five hours turns 02:30 into 07:30 UTC, which clocks there
    // show as 03:30.
    const std::string skipped = "2026-03-08T02:30:00.000";
    Json payload = notePayload(QStringLiteral("g"), QStringLiteral("Gone"), false, march5());
    payload["updatedAt"] = skipped;
    payload["deletedAt"] = skipped;
    const std::string rowText = compactJson(payload);
    // The store is a temporary that closes at the end of the statement, before the program starts
    // on the same file.
    NoteStore(fx.appFolder())
        .save(std::vector<Json>{payload, notePayload(QStringLiteral("k"), "Kept")}, AppSettings().toJson());

    const auto state = startProgram(fx);
    ASSERT_FALSE(state->loadError().has_value());
    const Note* note = state->notes().find(QStringLiteral("g"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->deletedAt.has_value());
    EXPECT_TRUE(note->isTrashed());
    EXPECT_EQ(note->deletedAt->toIsoString(), skipped);
    EXPECT_EQ(note->updatedAt.toIsoString(), skipped);
    EXPECT_EQ(note->createdAt, march5());
    // The skipped time counts as the instant an hour later: 03:30 in New York.
    EXPECT_EQ(note->deletedAt->microsecondsSinceEpoch(),
              DateTime::parse("2026-03-08T07:30:00Z")->microsecondsSinceEpoch());
    EXPECT_TRUE(state->lastSaveSucceeded());

    // NoteStore hands back parsed JSON, where a change in spacing could go unseen. The column's
    // own text shows whether the row was rewritten in another form.
    SqliteDatabase raw = SqliteDatabase::openReadWrite(toUtf8(fx.appFolder() + "/notara.sqlite3"));
    std::vector<std::string> rows;
    raw.prepare("SELECT payload FROM notes WHERE id = 'g'").forEachRow([&](const SqliteStatement& row) {
        rows.emplace_back(row.columnText(0));
    });
    EXPECT_EQ(rows, std::vector<std::string>{rowText});
}

// The zone belongs to a whole process, so the check runs in a child started with New York's. The
// filter names only the test above, which keeps the child from starting children of its own.
TEST(LoadingInNewYork, ADateTheZoneSkippedIsReadAndKeptAsStored) {
    const ZoneChildResult child = runTestsInZone(QStringLiteral("America/New_York"), kNewYorkSwitch,
                                                 QStringLiteral("LoadingInNewYork.DatesInTheSkippedHour*"));
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    // A skipped test still leaves exit code 0, so the output has to be searched, or a machine that
    // can't set the zone would report a pass.
    if (child.output.contains(QStringLiteral("[  SKIPPED ]"))) {
        GTEST_SKIP() << zoneNotSettableReason("America/New_York").toStdString();
    }
}

} // namespace
} // namespace notara::test
