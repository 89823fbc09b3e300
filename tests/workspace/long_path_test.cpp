// Every file operation of the workspace in a storage folder deeper than Windows' 260 characters; on
// Windows named in Hangul, so that it is also longer than the 1040 bytes of UTF-8 that SQLite's
// plain Windows file layer takes of a name.
#include "workspace_editing_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

TEST(LongPathTest, StoreMoveBackupRestoreAndExportWorkPastTheWindowsPathLimit) {
    WorkspaceFixture fx;
    QString deep = fx.dir.file("깊은 곳");
#ifdef Q_OS_WIN
    // Each folder name stays below the 255 bytes a Linux file name may have (Wine keeps its files
    // on Linux).
    for (int level = 0; level < 6; ++level) {
        deep += u'/' + QString::fromUtf8("아주 긴 이름의 메모 보관 폴더 ").repeated(5) + QString::number(level);
    }
    ASSERT_GT(deep.toUtf8().size(), 1040);
#else
    // SQLite's Unix file layer takes no name past 512 bytes: as deep as that allows.
    for (int level = 0; level < 3; ++level) {
        deep += u'/' + QStringLiteral("a rather long folder name ").repeated(4) + QString::number(level);
    }
#endif
    ASSERT_GT(QDir::toNativeSeparators(deep).size(), 300);

    auto state = startWith(fx, {sampleNote(fx, "a", "Alpha", 2, "first"), sampleNote(fx, "b", "Beta", 1)});
    const AppStrings texts = state->strings();
    fx.dialogs.messages.clear();

    // The folder move copies the store there and records it.
    fx.dialogs.storageAnswers.push_back(deep);
    state->openStorageSettings();
    EXPECT_EQ(state->storageDirectoryPath(), deep);
    EXPECT_TRUE(QFileInfo::exists(deep + "/notara.sqlite3"));

    // Edits are stored there.
    state->selectNote("b");
    state->titleEdited("Beta, far down");
    const auto titleStored = [&](const QString& title) {
        for (const Json& payload : NoteStore(deep).read()) {
            if (payload.at("title") == toUtf8(title)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(titleStored("Beta, far down"));

    // A backup written there, and restored, which keeps a recovery copy of the notes it replaces.
    const QString backup = deep + "/백업.json";
    fx.dialogs.pathAnswers.push_back(backup);
    state->exportJsonBackup();
    EXPECT_TRUE(QFileInfo(backup).size() > 0);
    state->titleEdited("Beta, changed after the backup");
    fx.dialogs.pathAnswers.push_back(backup);
    fx.dialogs.confirmAnswers.push_back(true);
    state->restoreJsonBackup();
    EXPECT_EQ(QDir(deep + "/recovery").entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(titleStored("Beta, far down"));

    // The text export.
    const QString text = deep + "/내보내기.txt";
    fx.dialogs.pathAnswers.push_back(text);
    state->exportTxt();
    EXPECT_TRUE(QFileInfo(text).size() > 0);

    EXPECT_EQ(fx.dialogs.messages,
              (QStringList{texts.storageChanged(), texts.backupSaved(), texts.restoreComplete(), texts.txtExported()}));

    // The next start opens the deep folder again.
    auto restarted = fx.makeState();
    restarted->loadNotes();
    EXPECT_FALSE(restarted->loadError().has_value());
    EXPECT_EQ(restarted->storageDirectoryPath(), deep);
    EXPECT_EQ(restarted->notes().find("b")->title, "Beta, far down");
}

} // namespace
} // namespace notara::test
