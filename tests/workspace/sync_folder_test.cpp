/*
 * Checks how a sync folder is vetted, remembered and matched to a sync client, using real files,
 * folders and links in a temporary directory. Each test lays out the folders it needs next to or
 * inside a storage folder called "store" and then asks the functions about paths in that layout.
 * Tables of cases carry the expected answer, where std::nullopt means that no problem or no client
 * was found. The tests of stored records first use or imitate a valid layout, then put unreadable
 * content in the same file and expect an empty answer instead of an exception.
 */
#include "workspace/sync_folder.h"

#include "model/errors.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class SyncFolderTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so every test begins with an empty
    // storage folder and a directory of its own.
    void SetUp() override { QDir().mkpath(storage()); }
    QString storage() const { return dir.file("store"); }

    TempDir dir;
    FakeClock clock;
};

TEST_F(SyncFolderTest, AFolderInsideTheStorageFolderOrHoldingItIsRefused) {
    QDir().mkpath(dir.file("store/inner"));
    QDir().mkpath(dir.file("shared/notes"));
    // QFile::link takes the target first and the link's name second. Without the links the two
    // link cases would test nothing, so a failure ends the test.
    ASSERT_TRUE(QFile::link(dir.file("store/inner"), dir.file("link-into-store")));
    ASSERT_TRUE(QFile::link(dir.file("shared/notes"), dir.file("store-by-link")));
    struct Case {
        const char* name;
        QString sync;
        QString storage;
        // Empty when the folder is acceptable.
        std::optional<SyncFolderProblem> problem;
    };
    // Comparing the paths as plain text would get several of these wrong: "store/inner/.." is the
    // storage folder itself, "store2" begins with "store" but lies outside it, and links hide
    // where a folder really is. "store/later/sync" does not exist, so its place has to be judged
    // from the part of the path that does.
    const std::vector<Case> cases = {
        {"the storage folder itself", storage(), storage(), SyncFolderProblem::insideStorage},
        {"the same folder written another way", dir.file("store/inner/.."), storage(),
         SyncFolderProblem::insideStorage},
        {"a folder in it", dir.file("store/inner"), storage(), SyncFolderProblem::insideStorage},
        {"a folder in it not made yet", dir.file("store/later/sync"), storage(),
         SyncFolderProblem::insideStorage},
        {"a link that leads into it", dir.file("link-into-store"), storage(),
         SyncFolderProblem::insideStorage},
        {"a folder above it", dir.path(), storage(), SyncFolderProblem::holdsStorage},
        {"above a storage folder reached through a link", dir.file("shared"), dir.file("store-by-link"),
         SyncFolderProblem::holdsStorage},
        {"a sibling whose name begins with the storage folder's", dir.file("store2"), storage(),
         std::nullopt},
        {"a sibling", dir.file("Dropbox/notes"), storage(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkSyncFolder(c.sync, c.storage, clock), c.problem) << c.name;
    }
}

TEST_F(SyncFolderTest, AFolderThatCannotBeWrittenIsRefusedAndAGoodOneIsLeftClean) {
    dir.writeFile("a-file", "x");
    // A plain file stands where the folder should be, and in the next check where its parent
    // should be, so no folder can be made at either path.
    EXPECT_EQ(checkSyncFolder(dir.file("a-file"), storage(), clock), SyncFolderProblem::cannotWrite);
    EXPECT_EQ(checkSyncFolder(dir.file("a-file/inside"), storage(), clock), SyncFolderProblem::cannotWrite);
    // A "Notara" file where the subfolder goes.
    dir.writeFile("blocked/Notara", "x");
    EXPECT_EQ(checkSyncFolder(dir.file("blocked"), storage(), clock), SyncFolderProblem::cannotWrite);

    // Nothing has made this folder yet, so a check that passes also creates it along with its
    // subfolder.
    EXPECT_EQ(checkSyncFolder(dir.file("Dropbox"), storage(), clock), std::nullopt);
    // The subfolder is there for the first round; the probe is gone.
    EXPECT_EQ(dir.entries("Dropbox"), QStringList{"Notara"});
    EXPECT_TRUE(dir.entries("Dropbox/Notara").isEmpty());
}

TEST_F(SyncFolderTest, TheChoiceIsKeptBesideTheNotesAndADamagedRecordMeansNone) {
    // No record has been written yet, which reads the same as a record of no folder.
    EXPECT_EQ(readSyncFolder(storage()), QString());
    // Backslashes, quotes and Korean letters must survive the trip through JSON, where the first
    // two need escaping.
    const QString chosen = QStringLiteral("D:\\Dropbox\\공유 \"notes\"");
    writeSyncFolder(storage(), chosen, clock);
    EXPECT_EQ(readSyncFolder(storage()), chosen);
    // Clearing the choice keeps the file and stores null in it, as the exact content below shows.
    writeSyncFolder(storage(), QString(), clock);
    EXPECT_EQ(readSyncFolder(storage()), QString());
    EXPECT_EQ(dir.readFile("store/sync.json"), R"({"syncFolder":null})");

    // In turn: JSON that breaks off, an array instead of an object, a number instead of a path,
    // and bytes that are not UTF-8.
    for (const QByteArray& damaged : {QByteArray("{\"syncFolder\":"), QByteArray("[\"D:/x\"]"),
                                      QByteArray("{\"syncFolder\":12}"), QByteArray("\xff\xfe")}) {
        dir.writeFile("store/sync.json", damaged);
        EXPECT_EQ(readSyncFolder(storage()), QString()) << damaged.toStdString();
    }
}

TEST_F(SyncFolderTest, ARoundsFailureIsToldByTheErrorsType) {
    QDir().mkpath(dir.file("sync"));
    // An existing folder must pass without an exception; one thrown here would fail the test.
    requireSyncFolder(dir.file("sync"));
    EXPECT_THROW(requireSyncFolder(dir.file("gone")), SyncFolderGoneError);
    dir.writeFile("a-file", "x");
    EXPECT_THROW(requireSyncFolder(dir.file("a-file")), SyncFolderGoneError);
    // The parameter is generic so that make_exception_ptr stores each error under its own type. A
    // parameter of a common base class would slice the error and lose the type that the
    // classification goes by.
    const auto reason = [](const auto& error) { return classifySyncFailure(std::make_exception_ptr(error)); };
    EXPECT_EQ(reason(SyncFolderGoneError("x")), SyncFailure::folderGone);
    EXPECT_EQ(reason(FileSystemError("x")), SyncFailure::notWritable);
    EXPECT_EQ(reason(ReadOnlyStoreError("x")), SyncFailure::notWritable);
    EXPECT_EQ(reason(FormatError("x")), SyncFailure::damaged);
    EXPECT_EQ(reason(DamagedStoreError("x")), SyncFailure::damaged);
    EXPECT_EQ(reason(StateError("x")), SyncFailure::other);
}

// Windows writes the variables with backslashes; the folders are real ones of the test's.
QString windowsStyle(const QString& path) {
    // Works on a copy, because replace changes the string in place.
    return QString(path).replace(u'/', u'\\');
}

TEST_F(SyncFolderTest, FoldersSyncClientsManageAreRecognised) {
    const QString profile = dir.file("profile");
    // The marker lies in "shared" while one case asks about "shared/deep/notes", so the search has
    // to climb through the parent folders.
    QDir().mkpath(dir.file("shared/.stfolder"));
    QDir().mkpath(dir.file("shared/deep/notes"));
    // The personal path has backslashes, doubled here because JSON reads a pair as one; the
    // business path keeps forward slashes. Both accounts in one file must be found.
    dir.writeFile("local/Dropbox/info.json",
                  R"({"personal":{"path":")" +
                      windowsStyle(dir.file("Dropbox (Personal)")).toUtf8().replace("\\", "\\\\") +
                      R"(","host":1},"business":{"path":")" + dir.file("Dropbox (Work)").toUtf8() + R"("}})");
    dir.writeFile("roaming/Dropbox/info.json",
                  R"({"personal":{"path":")" + dir.file("Box3").toUtf8() + R"("}})");
    EnvironmentVariables environment;
    environment.insert("OneDrive", windowsStyle(dir.file("OneDrive")));
    environment.insert("OneDriveCommercial", dir.file("OneDrive - Work"));
    // This test never creates the profile folder or the OneDrive and Dropbox folders, so they are
    // recognised by path alone.
    environment.insert("USERPROFILE", profile);
    environment.insert("LOCALAPPDATA", dir.file("local"));
    environment.insert("APPDATA", dir.file("roaming"));
    struct Case {
        const char* name;
        QString folder;
        // Names the client and the top folder it manages, not the folder asked about, with forward
        // slashes whichever way the input was written.
        std::optional<SyncClientFolder> managed;
    };
    // Roots match by whole folder names, so "OneDrive2" is not inside "OneDrive". "My Drive"
    // counts directly below a drive letter: "G:\My Drive\Notara" gives "G:/My Drive", while
    // "G:\Work\My Drive" gives nothing.
    const std::vector<Case> cases = {
        {"Syncthing, below the marked folder", dir.file("shared/deep/notes"),
         SyncClientFolder{SyncClient::syncthing, dir.file("shared")}},
        {"Syncthing, the marked folder", dir.file("shared"),
         SyncClientFolder{SyncClient::syncthing, dir.file("shared")}},
        {"OneDrive, from the variable", dir.file("OneDrive/Documents/Notara"),
         SyncClientFolder{SyncClient::oneDrive, dir.file("OneDrive")}},
        {"OneDrive for work", dir.file("OneDrive - Work/Notara"),
         SyncClientFolder{SyncClient::oneDrive, dir.file("OneDrive - Work")}},
        {"Dropbox in the profile", profile + "/Dropbox/Apps",
         SyncClientFolder{SyncClient::dropbox, profile + "/Dropbox"}},
        {"Dropbox personal, from info.json", dir.file("Dropbox (Personal)/x"),
         SyncClientFolder{SyncClient::dropbox, dir.file("Dropbox (Personal)")}},
        {"Dropbox business, from info.json", dir.file("Dropbox (Work)"),
         SyncClientFolder{SyncClient::dropbox, dir.file("Dropbox (Work)")}},
        {"Dropbox, from the roaming info.json", dir.file("Box3/n"),
         SyncClientFolder{SyncClient::dropbox, dir.file("Box3")}},
        {"Google Drive in the profile", profile + "/Google Drive/Notara",
         SyncClientFolder{SyncClient::googleDrive, profile + "/Google Drive"}},
        {"My Drive in the profile", profile + "/My Drive",
         SyncClientFolder{SyncClient::googleDrive, profile + "/My Drive"}},
        {"My Drive at the top of a drive", QStringLiteral("G:\\My Drive\\Notara"),
         SyncClientFolder{SyncClient::googleDrive, QStringLiteral("G:/My Drive")}},
        {"a name that only begins like a root", dir.file("OneDrive2/Notara"), std::nullopt},
        {"My Drive deeper down a drive", QStringLiteral("G:\\Work\\My Drive"), std::nullopt},
        {"an ordinary folder", dir.file("Documents/Notara"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(syncClientFolderOf(c.folder, environment), c.managed) << c.name;
    }
}

TEST_F(SyncFolderTest, ADropboxFileThatDoesNotReadNamesNoFolder) {
    EnvironmentVariables environment;
    environment.insert("LOCALAPPDATA", dir.file("local"));
    // Valid JSON of the wrong shape is covered as well as broken JSON. The empty path matters
    // because, taken as a root, it could seem to hold any folder.
    for (const QByteArray& info :
         {QByteArray("{\"personal\":"), QByteArray("[]"), QByteArray("{\"personal\":{\"path\":7}}"),
          QByteArray("{\"personal\":\"x\"}"), QByteArray("{\"personal\":{\"path\":\"\"}}")}) {
        dir.writeFile("local/Dropbox/info.json", info);
        EXPECT_EQ(syncClientFolderOf(dir.file("Documents"), environment), std::nullopt) << info.toStdString();
    }
}

} // namespace
} // namespace notara::test
