// What starts sync rounds by itself, on a real folder with real file events.
#include "workspace/sync_triggers.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

using namespace std::chrono_literals;

// Never within a test: only what the test starts fires.
constexpr SyncTriggers::Intervals kQuiet{24h, 24h};

class SyncTriggersTest : public ::testing::Test {
protected:
    QString folder() const { return dir.file("Dropbox"); }
    QString subfolder() const { return dir.file("Dropbox/Notara"); }
    std::unique_ptr<SyncTriggers> make(SyncTriggers::Intervals intervals) {
        return std::make_unique<SyncTriggers>(
            folder(), [this] { ++due; }, intervals);
    }
    // Runs the event loop until `due` has grown past `from`; the bound only keeps a broken watch
    // from hanging the test.
    bool dueAfter(int from) {
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(10s);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (due > from) {
                loop.quit();
            }
        });
        check.start(1ms);
        loop.exec();
        return due > from;
    }
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

    TempDir dir;
    int due = 0;
};

TEST_F(SyncTriggersTest, FilesArrivingInTheFolderStartARoundAndNewFoldersAreWatchedAsTheyAppear) {
    QDir().mkpath(folder());
    const auto triggers = make(kQuiet);
    EXPECT_EQ(triggers->watchedFolders(), QStringList{folder()});

    QDir().mkpath(subfolder());
    ASSERT_TRUE(dueAfter(0));
    EXPECT_EQ(triggers->watchedFolders(), QStringList{subfolder()});

    // Another PC's folder appears, then a file in it.
    const int before = due;
    QDir().mkpath(subfolder() + "/0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(dueAfter(before));
    EXPECT_EQ(sorted(triggers->watchedFolders()),
              sorted({subfolder(), subfolder() + "/0123456789abcdef0123456789abcdef"}));
    const int again = due;
    dir.writeFile(
        "Dropbox/Notara/0123456789abcdef0123456789abcdef/0000000000000001-00000000000000aa.notara-sync", "x");
    EXPECT_TRUE(dueAfter(again));

    // This PC's own folder is left out: what a round writes there starts no round.
    QDir().mkpath(subfolder() + "/ffffffffffffffffffffffffffffffff");
    triggers->setOwnFolder("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(sorted(triggers->watchedFolders()),
              sorted({subfolder(), subfolder() + "/0123456789abcdef0123456789abcdef"}));
}

TEST_F(SyncTriggersTest, SavesStartOneRoundOnceTheyPause) {
    QDir().mkpath(subfolder());
    const auto triggers = make({24h, 0ms});
    triggers->saved();
    triggers->saved();
    triggers->saved();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(due, 1);
    triggers->saved();
    QCoreApplication::processEvents();
    EXPECT_EQ(due, 2);
}

TEST_F(SyncTriggersTest, ThePollStartsRoundsAndWatchesAFolderThatCameBack) {
    QDir().mkpath(subfolder());
    const auto triggers = make({0ms, 24h});
    ASSERT_TRUE(dueAfter(0));
    EXPECT_EQ(triggers->watchedFolders(), QStringList{subfolder()});
    // The drive goes, and comes back.
    ASSERT_TRUE(QDir().rename(folder(), dir.file("away")));
    const int gone = due;
    ASSERT_TRUE(dueAfter(gone + 1));
    EXPECT_TRUE(triggers->watchedFolders().isEmpty());
    ASSERT_TRUE(QDir().rename(dir.file("away"), folder()));
    const int back = due;
    ASSERT_TRUE(dueAfter(back + 1));
    EXPECT_EQ(triggers->watchedFolders(), QStringList{subfolder()});
}

} // namespace
} // namespace notara::test
