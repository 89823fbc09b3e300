// The real environment and program runner of the workspace, as the program uses them. On Windows
// (also under Wine) these run the Windows branches: the folder under %LOCALAPPDATA% and the
// rundll32 launch of the browser.
#include "model/errors.h"
#include "support/helper_process.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "workspace/notes_home_page_state.h"
#include "workspace/storage_location.h"
#include "workspace/workspace_seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

namespace notara {
namespace {

using test::ScriptedDialogs;
using test::TempDir;

// Sets process environment variables for one test and puts the old values back afterwards.
class EnvironmentOverride {
public:
    ~EnvironmentOverride() {
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            if (it->second) {
                qputenv(it->first.constData(), *it->second);
            } else {
                qunsetenv(it->first.constData());
            }
        }
    }
    void set(const char* name, const std::optional<QString>& value) {
        saved_.emplace_back(name,
                            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value) {
            qputenv(name, value->toLocal8Bit());
        } else {
            qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

TEST(WorkspaceSystemSeamsTest, TheStorageFolderFollowsLocalAppDataThenTheUserProfile) {
    TempDir dir;
    const QString local = QDir::toNativeSeparators(dir.file("Local App Data"));
    const QString profile = QDir::toNativeSeparators(dir.file("User Profile"));
    struct Case {
        std::optional<QString> localAppData;
        std::optional<QString> userProfile;
        QString expected;
    };
    const Case cases[] = {
        {local, profile, local + "/Notara"},
        {std::nullopt, profile, profile + "\\AppData\\Local/Notara"},
        {QStringLiteral("  "), profile, profile + "\\AppData\\Local/Notara"},
    };
    for (const Case& c : cases) {
        EnvironmentOverride environment;
        environment.set("LOCALAPPDATA", c.localAppData);
        environment.set("USERPROFILE", c.userProfile);
        const WorkspaceSeams seams = WorkspaceSeams::system();
        const StorageLocation location(seams);
        EXPECT_EQ(location.defaultStorageDirectoryPath(), c.expected);
        // The side files' folder is made on the way, with every missing parent.
        EXPECT_TRUE(QFileInfo(location.settingsFile()).absoluteDir().exists()) << c.expected.toStdString();
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.expected.toStdString();
    }
}

TEST(WorkspaceSystemSeamsTest, WithoutEitherVariableOnlyNonWindowsSystemsHaveAFolder) {
    EnvironmentOverride environment;
    environment.set("LOCALAPPDATA", std::nullopt);
    environment.set("USERPROFILE", std::nullopt);
    const WorkspaceSeams seams = WorkspaceSeams::system();
    const StorageLocation location(seams);
#ifdef Q_OS_WIN
    try {
        location.defaultStorageDirectoryPath();
        FAIL() << "a folder without LOCALAPPDATA or USERPROFILE";
    } catch (const FileSystemError& error) {
        EXPECT_STREQ(error.what(), "A permanent Windows user data directory is unavailable.");
    }
#else
    EXPECT_EQ(location.defaultStorageDirectoryPath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Notara");
#endif
}

// The system's own browser launcher (rundll32.exe on Windows, xdg-open elsewhere) is replaced by a
// copy of the test helper under that name, which records the arguments it was given.
TEST(WorkspaceSystemSeamsTest, TheBrowserLauncherGetsTheAddressAsOneArgument) {
    TempDir dir;
    const QString address = QStringLiteral("https://notara.example/form?a=1&b=two%20words");
    const ProgramCommand command = browserCommand(address);
    ASSERT_TRUE(QFile::copy(test::helperProgramPath(), dir.file(command.program)));

    EnvironmentOverride environment;
    environment.set("NOTARA_STAND_IN_RECORD", QDir::toNativeSeparators(dir.file("record.txt")));
    // POSIX systems find the program on PATH. Windows looks in the folder of the calling program and
    // the current folder before its own system folder, so the stand-in is found in the current folder.
    environment.set("PATH", QDir::toNativeSeparators(dir.path()) + QDir::listSeparator() +
                                qEnvironmentVariable("PATH"));
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    ScriptedDialogs dialogs;
    WorkspaceSeams seams = WorkspaceSeams::system();
    seams.englishFeedbackFormUrl = address;
    seams.koreanFeedbackFormUrl = address;
    NotesHomePageState state(dialogs, seams);
    const bool opened = state.openFeedbackForm();
    QDir::setCurrent(previousFolder);

    EXPECT_TRUE(opened);
    QStringList expected = command.arguments;
    expected.append(QString());
    EXPECT_EQ(QString::fromUtf8(dir.readFile("record.txt")).split(u'\n'), expected);
#ifdef Q_OS_WIN
    EXPECT_EQ(command.program, "rundll32.exe");
    EXPECT_EQ(command.arguments, QStringList({"url.dll,FileProtocolHandler", address}));
#endif
}

} // namespace
} // namespace notara
