#include "workspace_editing_support.h"

#include "storage/sqlite.h"
#include "workspace/sync_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// The settings row as the store holds it, as text.
std::string settingsRow(const QString& folder) {
    const std::optional<Json> row = NoteStore(folder).readSettings();
    return row ? compactJson(*row) : std::string();
}

class SyncFolderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = startWith(fx, {sampleNote(fx, "a", "Alpha")});
        fx.dialogs.messages.clear();
    }
    // The settings dialog closed with Save, `change` applied to the settings and this sync folder.
    void save(const QString& syncFolder, const std::function<void(AppSettings&)>& change = {}) {
        AppSettings chosen = state->settings();
        if (change) {
            change(chosen);
        }
        fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::save, chosen, syncFolder});
        state->openAppSettings();
    }
    QString record() const { return QString::fromUtf8(fx.dir.readFile("base/Notara/sync.json")); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(SyncFolderSettingsTest, TheFolderIsChosenInTheSettingsAndKeptBesideTheStoreNotInTheSettingsRow) {
    const QString shared = fx.dir.file("Dropbox/Notes");
    // The dialog opens with none, and its Browse button asks through the dialogs, starting from
    // the field's folder.
    fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::cancel, state->settings()});
    state->openAppSettings();
    ASSERT_EQ(fx.dialogs.settingsRequests.size(), 1u);
    EXPECT_EQ(fx.dialogs.settingsRequests[0].syncFolder, QString());
    ASSERT_TRUE(fx.dialogs.settingsRequests[0].browseFolder);
    fx.dialogs.folderAnswers.push_back(shared);
    EXPECT_EQ(fx.dialogs.settingsRequests[0].browseFolder(QStringLiteral("~/x")),
              std::optional<QString>(shared));
    ASSERT_EQ(fx.dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(fx.dialogs.folderRequests[0].title, "Choose a sync folder");
    EXPECT_EQ(fx.dialogs.folderRequests[0].initialPath, fx.dir.file("home/x"));
    EXPECT_EQ(state->syncStatus(), std::nullopt);

    save("  " + shared + " ", [](AppSettings& settings) { settings.fontSize = 20; });
    EXPECT_EQ(fx.dialogs.messages, (QStringList{"Notes now sync through this folder.", "Settings saved."}));
    EXPECT_EQ(state->syncFolder(), shared);
    EXPECT_EQ(readSyncFolder(fx.appFolder()), shared);
    EXPECT_TRUE(state->syncStatus().has_value());
    EXPECT_EQ(state->settings().fontSize, 20);
    EXPECT_EQ(settingsRow(fx.appFolder()).find("Dropbox"), std::string::npos);
    EXPECT_TRUE(QFileInfo(shared + "/Notara").isDir());

    // The next start syncs with it, and the dialog shows it.
    state.reset();
    state = fx.makeState();
    state->loadNotes();
    EXPECT_EQ(state->syncFolder(), shared);
    fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::cancel, state->settings()});
    state->openAppSettings();
    EXPECT_EQ(fx.dialogs.settingsRequests.back().syncFolder, shared);

    // An empty field turns sync off on this PC.
    fx.dialogs.messages.clear();
    save(QString());
    EXPECT_EQ(fx.dialogs.messages, (QStringList{"Sync between PCs is off.", "Settings saved."}));
    EXPECT_EQ(state->syncFolder(), QString());
    EXPECT_EQ(state->syncStatus(), std::nullopt);
    EXPECT_EQ(record(), R"({"syncFolder":null})");
}

TEST_F(SyncFolderSettingsTest, AFolderThatCannotServeIsRefusedAndNothingTheDialogChoseChanges) {
    fx.dir.writeFile("a-file", "x");
    const std::string rowBefore = settingsRow(fx.appFolder());
    struct Case {
        const char* name;
        QString folder;
        QString message;
    };
    const std::vector<Case> cases = {
        {"the storage folder", fx.appFolder(),
         "The sync folder cannot be the storage folder or lie inside it. "
         "Nothing was changed."},
        {"inside the storage folder", fx.appFolder() + "/shared",
         "The sync folder cannot be the storage folder or lie inside it. Nothing was changed."},
        {"holding the storage folder", fx.dir.file("base"),
         "The storage folder lies inside this folder, and a sync client damages a database that is open. "
         "Choose another folder. Nothing was changed."},
        {"cannot be created", fx.dir.file("a-file/shared"),
         "The sync folder cannot be created or written to. Nothing was changed."},
    };
    for (const Case& c : cases) {
        fx.dialogs.messages.clear();
        save(c.folder, [](AppSettings& settings) { settings.fontSize = 21; });
        EXPECT_EQ(fx.dialogs.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(state->syncFolder(), QString()) << c.name;
        EXPECT_FALSE(fx.dir.exists("base/Notara/sync.json")) << c.name;
        EXPECT_NE(state->settings().fontSize, 21) << c.name;
        EXPECT_EQ(settingsRow(fx.appFolder()), rowBefore) << c.name;
    }
}

TEST_F(SyncFolderSettingsTest, AStorageFolderASyncClientManagesIsOfferedAsTheSyncFolderInstead) {
    fx.environment.insert("USERPROFILE", fx.dir.file("profile"));
    const QString inDropbox = fx.dir.file("profile/Dropbox/Notara");
    for (const bool accept : {false, true}) {
        fx.dialogs.messages.clear();
        fx.dialogs.storageAnswers.push_back(inDropbox);
        fx.dialogs.confirmAnswers.push_back(accept);
        state->openStorageSettings();
        ASSERT_FALSE(fx.dialogs.confirms.empty());
        const ConfirmRequest& warning = fx.dialogs.confirms.back();
        EXPECT_EQ(warning.title, "This folder is synced");
        EXPECT_TRUE(
            warning.body.startsWith("Dropbox keeps this folder the same on your other PCs. A sync client "
                                    "replaces or damages a database that is open"))
            << warning.body.toStdString();
        EXPECT_EQ(warning.confirmLabel, "Use as sync folder");
        // The notes stay where they are, either way.
        EXPECT_EQ(state->storageDirectoryPath(), fx.appFolder());
        EXPECT_FALSE(QFileInfo::exists(inDropbox + "/notara.sqlite3"));
        EXPECT_EQ(state->syncFolder(), accept ? inDropbox : QString());
        EXPECT_EQ(fx.dialogs.messages,
                  accept ? QStringList{"Notes now sync through this folder."} : QStringList{});
    }

    // Nor do the notes go into the sync folder in use or under it.
    for (const QString& target : {inDropbox + "/store", fx.dir.file("profile/Dropbox")}) {
        fx.dialogs.messages.clear();
        fx.environment.remove("USERPROFILE");
        fx.dialogs.storageAnswers.push_back(target);
        state->openStorageSettings();
        EXPECT_EQ(state->storageDirectoryPath(), fx.appFolder()) << target.toStdString();
        EXPECT_EQ(fx.dialogs.messages.size(), 1) << target.toStdString();
    }
}

} // namespace
} // namespace notara::test
