/*
 * Pins down how the storage folder is chosen: from Windows environment variables, by expanding a
 * leading tilde, or from a marker beside the program. The environment is passed in as a map, so
 * the cases need no changes to the real process environment. Paths are compared as exact text, and
 * only the portable test sets up real files, in a temporary folder.
 */
#include "model/errors.h"
#include "storage/storage_paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

namespace notara {
namespace {

TEST(StoragePathsTest, BaseFolderComesFromLocalAppDataThenUserProfile) {
    struct Case {
        EnvironmentVariables environment;
        QString expected;
    };
    // Blank text counts as unset: " \t" falls through to USERPROFILE, which gains \AppData\Local.
    // A value with any other content is kept verbatim, so " D:\Data " retains its outer spaces.
    const std::vector<Case> cases = {
        {{{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}, {"USERPROFILE", "D:\\other"}},
         "C:\\Users\\u\\AppData\\Local"},
        {{{"LOCALAPPDATA", " D:\\Data "}}, " D:\\Data "},
        {{{"LOCALAPPDATA", " \t"}, {"USERPROFILE", "C:\\Users\\u"}}, "C:\\Users\\u\\AppData\\Local"},
        {{{"USERPROFILE", "C:\\Users\\u"}}, "C:\\Users\\u\\AppData\\Local"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsStorageBasePath(c.environment), c.expected);
    }
    EXPECT_EQ(applicationDirectoryPath("C:\\Users\\u\\AppData\\Local"),
              "C:\\Users\\u\\AppData\\Local/Notara");
}

TEST(StoragePathsTest, NoUsableVariableIsAnError) {
    // HOME is no fallback here: the third environment holds nothing else and must still throw.
    for (const EnvironmentVariables& environment :
         {EnvironmentVariables{}, EnvironmentVariables{{"LOCALAPPDATA", ""}, {"USERPROFILE", "  "}},
          EnvironmentVariables{{"HOME", "/home/u"}}}) {
        try {
            windowsStorageBasePath(environment);
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // environments run.
            ADD_FAILURE() << "expected an error";
        } catch (const NotaraError& error) {
            EXPECT_STREQ(error.what(), "A permanent Windows user data directory is unavailable.");
        }
    }
}

TEST(StoragePathsTest, TildeExpandsOnlyAloneOrBeforeASlash) {
    const EnvironmentVariables home{{"HOME", "/home/u"}};
    const EnvironmentVariables emptyHome{{"HOME", ""}};
    struct Case {
        EnvironmentVariables environment;
        QString path;
        QString expected;
    };
    // Only the tilde is replaced, so "~/" keeps its slash. An empty HOME acts like a missing one;
    // substituting it would turn "~/Notes" into "/Notes", at the filesystem root.
    const std::vector<Case> cases = {
        {home, "~", "/home/u"},
        {home, "~/Notes", "/home/u/Notes"},
        {home, "~/", "/home/u/"},
        {home, "~user/notes", "~user/notes"},
        {home, "/srv/~/notes", "/srv/~/notes"},
        {home, " ~/Notes", " ~/Notes"},
        {home, "", ""},
        {emptyHome, "~/Notes", "~/Notes"},
        {EnvironmentVariables{}, "~", "~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expandUserPath(c.path, c.environment), c.expected) << c.path.toStdString();
    }
}

TEST(StoragePathsTest, OnlyAFileNamedPortableBesideTheProgramMakesItPortable) {
    const test::TempDir dir;
    struct Case {
        const char* name;
        QString programFolder;
        QString expected;
    };
    dir.writeFile("portable copy 메모/portable", "");
    dir.writeFile("installed/notara.exe", "");
    // Putting a file inside makes "portable" a directory, which must not count as the marker.
    dir.writeFile("marker is a folder/portable/readme.txt", "");
    dir.writeFile("other case/Portable.txt", "");
    // QString() as the expected value matches a null or an empty result, since Qt compares them
    // equal.
    const std::vector<Case> cases = {
        {"marker file", dir.file("portable copy 메모"), dir.file("portable copy 메모/Notes")},
        {"no marker", dir.file("installed"), QString()},
        {"a folder named portable", dir.file("marker is a folder"), QString()},
        {"another name", dir.file("other case"), QString()},
        {"missing folder", dir.file("gone"), QString()},
        {"no program folder", QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portableApplicationDirectoryPath(c.programFolder), c.expected) << c.name;
    }
    // Checked after the loop, once the marker case has returned this very path.
    EXPECT_FALSE(dir.exists("portable copy 메모/Notes")) << "only a path: nothing is created";
}

} // namespace
} // namespace notara
