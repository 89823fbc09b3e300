// Importing notes from other applications through the workspace: the preview, what the store
// holds afterwards, and what a second import, a Cancel or a broken source leave behind.
#include "workspace_editing_support.h"

#include "model/json.h"
#include "storage/backup_files.h"
#include "workspace/import_ledger.h"
#include "workspace/version_keeper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <set>

namespace notara::test {
namespace {

// Creates any absent parent folders, so a test can name a nested path directly. Truncate replaces
// earlier content, which is how the second-import test changes a source note in place. A failed
// ASSERT_TRUE returns from this helper only: the test is marked as failed, but its caller carries
// on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A Google Keep Takeout as its public description has it: one JSON file per note in Takeout/Keep.
// A Hangul checklist with Hangul labels, an archived note, a trashed one and a plain one with an
// image.
QString writeKeepTakeout(const TempDir& dir) {
    const QString keep = dir.file("Takeout/Keep");
    // The text sits in listContent while textContent is empty, so the imported note must have
    // items and no body. One item is checked and one is not, so a lost or inverted state shows.
    writeFile(keep + "/장보기.json", R"({"color": "GREEN", "isTrashed": false, "isPinned": true,
        "isArchived": false, "textContent": "", "title": "장보기",
        "listContent": [{"text": "우유", "isChecked": false}, {"text": "달걀", "isChecked": true}],
        "labels": [{"name": "집"}, {"name": "할 일"}],
        "createdTimestampUsec": 1700000000000000, "userEditedTimestampUsec": 1700000100000000})");
    // In a raw string the \n stays a backslash and an n, which JSON then reads as a line break;
    // the expected body therefore has a real one.
    writeFile(keep + "/meeting.json", R"({"color": "DEFAULT", "isTrashed": false, "isPinned": false,
        "isArchived": true, "textContent": "회의록 정리\nBudget line", "title": "회의",
        "labels": [{"name": "업무"}],
        "createdTimestampUsec": 1600000000000000, "userEditedTimestampUsec": 1600000100000000})");
    // Has no labels member at all, and says only that it is trashed, not since when.
    writeFile(keep + "/gone.json", R"({"color": "DEFAULT", "isTrashed": true, "isPinned": false,
        "isArchived": false, "textContent": "Gone soon", "title": "Old",
        "createdTimestampUsec": 1650000000000000, "userEditedTimestampUsec": 1650000000000000})");
    // The attachment names photo.png, which is never written; the preview is expected to report
    // the image as a loss.
    writeFile(keep + "/plain.json", R"({"color": "DEFAULT", "isTrashed": false, "isPinned": false,
        "isArchived": false, "textContent": "Zebra crossing notes", "title": "Plain",
        "attachments": [{"filePath": "photo.png", "mimetype": "image/png"}],
        "createdTimestampUsec": 1650000000000000, "userEditedTimestampUsec": 1650000000000000})");
    // Returns the outer folder, so the import has to find the notes one level further down.
    return dir.file("Takeout");
}

// The fields in which a stored note is compared with its source. Checklist entries are text and
// checked state in order; item ids are left out.
struct ExpectedRow {
    QString title;
    QString body;
    QString folder;
    QStringList tags;
    std::vector<std::pair<QString, bool>> checklist;
    bool isPinned = false;
    bool isTrashed = false;
};

class ImportFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The note already here has the id the reader gives its first note, so that one must move.
        existing = sampleNote(fx, microsecondIdentifier(fx.clock.now()), "Here before", 0, "kept as it is");
        // What the start itself reported is cleared right after this, so a test can compare the
        // whole message list with what its import said.
        state = startWith(fx, {existing});
        fx.dialogs.messages.clear();
    }

    // Imports `path`; `answer` answers the preview, none when the import must end before it.
    void importFrom(const QString& path, std::optional<bool> answer = true) {
        // Answers are queued before importNotes() because the dialogs take them during that call.
        // Both queues must be empty afterwards: a path left over means that no source was asked
        // for, a preview answer left over means that the import ended too early.
        fx.dialogs.pathAnswers.push_back(path);
        if (answer) {
            fx.dialogs.importPreviewAnswers.push_back(*answer);
        }
        state->importNotes();
        EXPECT_TRUE(fx.dialogs.pathAnswers.empty());
        EXPECT_TRUE(fx.dialogs.importPreviewAnswers.empty()) << "the preview was not shown";
    }

    // Reads the notes back from the store rather than from the state's memory. Waiting for the
    // saves comes first, or rows still on their way would be missed.
    std::vector<Note> storedNotes() {
        state->waitForSaves();
        std::vector<Note> notes;
        for (const Json& payload : storedPayloads(fx)) {
            notes.push_back(Note::fromJson(payload, fx.clock));
        }
        return notes;
    }
    // Only copies made before an import match the pattern. A recovery folder that does not exist
    // gives an empty list.
    QStringList recoveryCopies() const {
        return QDir(fx.appFolder() + "/recovery").entryList({"before-import-*.json"}, QDir::Files);
    }
    // The result points into the state's own notes, so copy what you need from it before a call
    // that may change them. `existing` is ruled out by id, and nullptr means no match.
    const Note* importedTitled(const QString& title) const {
        for (const Note& note : state->notes()) {
            if (note.title == title && note.id != existing.id) {
                return &note;
            }
        }
        return nullptr;
    }

    // Declared before `state`, so that it is destroyed after it: members go in reverse order, and
    // the state is built on this fixture.
    WorkspaceFixture fx;
    Note existing;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(ImportFlowTest, AKeepTakeoutArrivesAsExactlyTheExpectedNotes) {
    const QString takeout = writeKeepTakeout(fx.dir);
    importFrom(takeout);

    // ASSERT rather than EXPECT, because the next line takes the first element.
    ASSERT_EQ(fx.dialogs.importPreviews.size(), 1U);
    const ImportPreviewRequest& preview = fx.dialogs.importPreviews[0];
    // A map compares the counts by label, whatever order the preview lists them in.
    std::map<QString, QString> counts;
    for (const ConfirmDetail& detail : preview.counts) {
        counts[detail.label] = detail.value;
    }
    const AppStrings en("en");
    // The four notes include the archived and the trashed one. The three tags are 집, 할 일 and 업무,
    // and the one folder is the Archive that the archived note goes into.
    EXPECT_EQ(counts, (std::map<QString, QString>{{en.importCountNotes(), "4"},
                                                  {en.importCountChecklists(), "1"},
                                                  {en.importCountTags(), "3"},
                                                  {en.importCountFolders(), "1"}}));
    // What cannot come over, with the note it concerns.
    EXPECT_EQ(preview.losses, QStringList{"1 image not imported (Plain)"});
    // The last two numbers are the notes that were added and those recognised from before; on a
    // first import nothing is recognised.
    EXPECT_EQ(fx.dialogs.messages, QStringList{en.importComplete(ImportSourceKind::keep, 4, 0)});

    // The SQLite rows: the note that was here, untouched, and the four that came over.
    const std::vector<Note> stored = storedNotes();
    ASSERT_EQ(stored.size(), 5U);
    std::set<QString> ids;
    for (const Note& note : stored) {
        ids.insert(note.id);
    }
    EXPECT_EQ(ids.size(), 5U) << "every id is unique";
    const auto here =
        std::find_if(stored.begin(), stored.end(), [&](const Note& n) { return n.id == existing.id; });
    ASSERT_NE(here, stored.end());
    // Comparing the whole JSON catches a change to any field that is stored, dates included.
    EXPECT_EQ(here->toJson(), existing.toJson());

    // One row per source file. Archived becomes the folder "Archive", while the trashed note keeps
    // an empty folder. Colours and creation dates are not compared here.
    const ExpectedRow expected[] = {
        {"장보기", "", "", {"집", "할 일"}, {{"우유", false}, {"달걀", true}}, true, false},
        {"회의", "회의록 정리\nBudget line", "Archive", {"업무"}, {}, false, false},
        {"Old", "Gone soon", "", {}, {}, false, true},
        {"Plain", "Zebra crossing notes", "", {}, {}, false, false},
    };
    for (const ExpectedRow& row : expected) {
        SCOPED_TRACE(row.title.toStdString());
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const Note& n) {
            return n.title == row.title && n.id != existing.id;
        });
        ASSERT_NE(found, stored.end());
        EXPECT_EQ(found->body, row.body);
        EXPECT_EQ(found->folder, row.folder);
        EXPECT_EQ(found->tags, row.tags);
        std::vector<std::pair<QString, bool>> checklist;
        for (const ChecklistItem& item : found->checklistItems) {
            checklist.emplace_back(item.text, item.isChecked);
        }
        EXPECT_EQ(checklist, row.checklist);
        EXPECT_EQ(found->isPinned, row.isPinned);
        EXPECT_EQ(found->isTrashed(), row.isTrashed);
        if (row.isTrashed) {
            // Its days in the trash count from the import.
            EXPECT_EQ(*found->deletedAt, fx.clock.now());
        }
        // Its first version says it was imported, and from where.
        const std::vector<VersionEntry> versions = state->versionsOf(found->id);
        // Exactly one version, so the import must not also record an ordinary save. The lines
        // below index it, hence ASSERT.
        ASSERT_EQ(versions.size(), 1U);
        EXPECT_EQ(versions[0].reason, version_reason::kImport);
        // Looks the version up by its own id, which shows that it holds the imported note and not
        // just an entry in a list.
        EXPECT_EQ(state->noteAtVersion(QString::fromStdString(versions[0].id))->title, row.title);
        EXPECT_EQ(state->importSourceOf(found->id), ImportSourceKind::keep);
    }
    // The note that was here has no import source and gains no version, so the import marks only
    // what it brought.
    EXPECT_FALSE(state->importSourceOf(existing.id).has_value());
    EXPECT_TRUE(state->versionsOf(existing.id).empty());
    // The History view hears where an imported note came from, to say so beside that version.
    fx.dialogs.historyAnswers.push_back({});
    // The last note in the list has to be an imported one for the check below, since `existing`
    // has no source.
    state->openHistory(state->notes().back().id);
    ASSERT_EQ(fx.dialogs.historyRequests.size(), 1U);
    EXPECT_EQ(fx.dialogs.historyRequests[0].importedFrom, "Imported from Keep");

    // A recovery copy holds the notes as they were before.
    const QStringList copies = recoveryCopies();
    ASSERT_EQ(copies.size(), 1U);
    QFile copy(fx.appFolder() + "/recovery/" + copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const Json document = parseJson(copy.readAll().toStdString());
    // One note, not five: the copy must be taken before the imported notes are added.
    ASSERT_EQ(document.at("notes").size(), 1U);
    EXPECT_EQ(document.at("notes")[0].at("id").get<std::string>(), existing.id.toStdString());
}

TEST_F(ImportFlowTest, ImportedNotesAreFoundAtOnceAndTheNextEditSaves) {
    importFrom(writeKeepTakeout(fx.dir));
    const Note* plain = importedTitled("Plain");
    const Note* meeting = importedTitled(QString::fromUtf8("회의"));
    ASSERT_TRUE(plain != nullptr && meeting != nullptr);
    // The ids are copied because both pointers lead into the note list, and the edit further down
    // changes a note in it.
    const QString plainId = plain->id;
    const QString meetingId = meeting->id;
    // visibleNotes() gives positions in notes(); they are turned into ids so that the checks do
    // not depend on where a note stands.
    const auto visibleIds = [this] {
        QStringList list;
        for (const std::size_t index : state->visibleNotes()) {
            list.append(state->notes()[index].id);
        }
        return list;
    };

    // Lower case on purpose: the body has "Zebra". The next query, 회의록, occurs only in a body, as
    // that note's title is just 회의.
    state->searchController.setText("zebra");
    EXPECT_EQ(visibleIds(), QStringList{plainId});
    state->searchController.setText(QString::fromUtf8("회의록"));
    EXPECT_EQ(visibleIds(), QStringList{meetingId});
    // Each filter is cleared before the next is set, so that every check judges one filter alone.
    state->searchController.setText(QString());
    state->setSelectedFolder("Archive");
    EXPECT_EQ(visibleIds(), QStringList{meetingId});
    state->setSelectedFolder(kAllFilter);
    state->setSelectedTag(QString::fromUtf8("할 일"));
    ASSERT_EQ(visibleIds().size(), 1);
    EXPECT_EQ(state->notes().find(visibleIds()[0])->title, QString::fromUtf8("장보기"));
    state->setSelectedTag(kAllFilter);

    // The note is selected first because the body controller edits the selected note. bodyEdited()
    // then reports the change, and the stored row is read only after the save has finished.
    state->selectNote(plainId);
    state->bodyController.setText("Zebra crossing notes, edited");
    state->bodyEdited();
    state->waitForSaves();
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, plainId)->body, "Zebra crossing notes, edited");
}

TEST_F(ImportFlowTest, ASecondImportOfTheSameSourceAddsNothingEvenAfterARestart) {
    const QString takeout = writeKeepTakeout(fx.dir);
    importFrom(takeout);
    const std::vector<Note> afterFirst = storedNotes();
    ASSERT_EQ(afterFirst.size(), 5U);

    // Again at once: nothing is new, no preview, nothing written.
    fx.dialogs.messages.clear();
    importFrom(takeout, std::nullopt);
    EXPECT_EQ(fx.dialogs.messages, QStringList{AppStrings("en").importNothingNew(ImportSourceKind::keep)});
    EXPECT_EQ(storedNotes().size(), 5U);
    // Still the copy from the first import; a run that finds nothing new must not make another.
    EXPECT_EQ(recoveryCopies().size(), 1);

    // After a restart, with one note changed in the source: only that one comes over again.
    state.reset();
    // The old state is gone before the new one opens the same folder, so whatever is recognised
    // from here on was read from disk.
    state = fx.makeState();
    state->loadNotes();
    // Same file, title and creation time, but new text and a later edit time.
    writeFile(fx.dir.file("Takeout/Keep/plain.json"), R"({"color": "DEFAULT", "isTrashed": false,
        "isPinned": false, "isArchived": false, "textContent": "Zebra crossing notes, later", "title": "Plain",
        "createdTimestampUsec": 1650000000000000, "userEditedTimestampUsec": 1650000900000000})");
    fx.dialogs.messages.clear();
    importFrom(takeout);
    ASSERT_EQ(fx.dialogs.importPreviews.size(), 2U);
    // Relies on the note count being the first entry of the preview's counts.
    EXPECT_EQ(fx.dialogs.importPreviews[1].counts[0].value, "1");
    EXPECT_EQ(fx.dialogs.messages,
              QStringList{AppStrings("en").importComplete(ImportSourceKind::keep, 1, 3)});
    const std::vector<Note> afterChange = storedNotes();
    ASSERT_EQ(afterChange.size(), 6U);
    // The changed note arrives as a further note and does not overwrite the earlier one: 5 + 1 = 6
    // notes, two of them titled "Plain".
    EXPECT_EQ(std::count_if(afterChange.begin(), afterChange.end(),
                            [](const Note& n) { return n.title == "Plain"; }),
              2);

    // Both forms of the changed source note are remembered, also in a folder the notes move to.
    EXPECT_EQ(ImportLedger::read(fx.appFolder()).size(), 5U);
    fx.dialogs.storageAnswers.push_back(fx.dir.file("moved"));
    state->openStorageSettings();
    // The import below proves something about the new folder only if the move took place, so stop
    // here otherwise.
    ASSERT_EQ(state->storageDirectoryPath(), fx.dir.file("moved"));
    fx.dialogs.messages.clear();
    importFrom(takeout, std::nullopt);
    EXPECT_EQ(fx.dialogs.messages, QStringList{AppStrings("en").importNothingNew(ImportSourceKind::keep)});
    EXPECT_EQ(state->notes().size(), 6U);
}

TEST_F(ImportFlowTest, CancelAtThePreviewChangesNothing) {
    const std::vector<Json> before = storedPayloads(fx);
    importFrom(writeKeepTakeout(fx.dir), false);
    EXPECT_EQ(storedPayloads(fx), before);
    EXPECT_EQ(state->notes().size(), 1U);
    EXPECT_TRUE(recoveryCopies().isEmpty());
    // Without a ledger file the declined notes stay unknown, and a later import can still offer
    // them.
    EXPECT_FALSE(QFile::exists(fx.appFolder() + "/" + ImportLedger::kFileName));
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());

    // Stopped while reading: nothing either, and no preview.
    fx.dialogs.progressAnswers.push_back(false);
    importFrom(fx.dir.file("Takeout"), std::nullopt);
    EXPECT_EQ(storedPayloads(fx), before);
    // Still the one preview from the first half; the stopped run added none.
    EXPECT_EQ(fx.dialogs.importPreviews.size(), 1U);
}

TEST_F(ImportFlowTest, ABrokenOrForeignSourceSaysWhyAndChangesNothing) {
    // Starts with the signature of a zip entry but holds no archive, so it must count as damaged
    // rather than unrecognised.
    writeFile(fx.dir.file("cut.zip"), QByteArray("PK\x03\x04 and nothing else"));
    // The length is given because the first byte is zero; without it the array would end there and
    // the file would be empty.
    writeFile(fx.dir.file("odd/notes.bin"), QByteArray("\x00\x01\x02", 3));
    {
        // A real backup made by the program's own code, so it is refused for what it is and not
        // for being malformed.
        const Json backup = createBackup(Json::array({existing.toJson()}), AppSettings().toJson(), fx.clock);
        writeFile(fx.dir.file("backup.json"), QByteArray::fromStdString(backup.dump()));
    }
    // "odd" is a folder holding one unknown file, and "missing" is never created.
    const struct {
        const char* path;
        ImportFailure failure;
    } cases[] = {
        {"cut.zip", ImportFailure::damaged},
        {"odd", ImportFailure::unrecognised},
        {"backup.json", ImportFailure::notaraBackup},
        {"missing", ImportFailure::notFound},
    };
    const std::vector<Json> before = storedPayloads(fx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fx.dialogs.messages.clear();
        importFrom(fx.dir.file(c.path), std::nullopt);
        // Compares the whole list, so each failure must give exactly one message.
        EXPECT_EQ(fx.dialogs.messages, QStringList{AppStrings("en").importFailed(c.failure)});
        EXPECT_EQ(storedPayloads(fx), before);
        EXPECT_TRUE(recoveryCopies().isEmpty());
    }
    EXPECT_TRUE(fx.dialogs.importPreviews.empty());
    EXPECT_EQ(state->notes().size(), 1U);
}

// The ledger survives what a source may call its notes, and a damaged file recognises nothing
// rather than failing the import.
TEST(ImportLedgerTest, RoundTripsAnyIdentifierAndForgetsADamagedFile) {
    const TempDir dir;
    const FakeClock clock;
    const auto imported = [](const QString& sourceId, const QString& contentKey) {
        ImportedNote note;
        note.sourceId = sourceId;
        note.contentKey = contentKey;
        return note;
    };
    // An empty id, one with line breaks, and one with quotes, Hangul and a backslash: text that
    // must survive being written to a file and read back.
    const ImportedNote cases[] = {
        imported("", QString(64, u'a')),
        imported("id\nwith\nbreaks", QString(64, u'b')),
        imported(QString::fromUtf8("\"quoted\" 메모 \\ id"), QString(64, u'c')),
    };
    ImportLedger ledger;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index serves as the id of the workspace note, so the three entries belong to "0",
        // "1" and "2".
        ledger.record(ImportSourceKind::simplenote, cases[i], QString::number(i));
    }
    ledger.write(dir.path(), clock);
    const ImportLedger read = ImportLedger::read(dir.path());
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.noteFor(ImportSourceKind::simplenote, cases[i]), QString::number(i)) << i;
        // Another source, or the same note with other content, is not recognised.
        EXPECT_FALSE(read.noteFor(ImportSourceKind::evernote, cases[i]).has_value()) << i;
        EXPECT_FALSE(
            read.noteFor(ImportSourceKind::simplenote, imported(cases[i].sourceId, QString(64, u'f')))
                .has_value())
            << i;
    }
    // Looks up the other way, from a workspace note to its source; "9" was never recorded.
    EXPECT_EQ(read.sourceOf("1"), ImportSourceKind::simplenote);
    EXPECT_FALSE(read.sourceOf("9").has_value());

    for (const QByteArray& damaged :
         {QByteArray("{\"version\": 1, \"notes\": [{\"kind\": 0}]}"), QByteArray("not json"),
          QByteArray("{\"version\": 2, \"notes\": []}")}) {
        dir.writeFile(ImportLedger::kFileName, damaged);
        EXPECT_EQ(ImportLedger::read(dir.path()).size(), 0U) << damaged.toStdString();
    }
}

} // namespace
} // namespace notara::test
