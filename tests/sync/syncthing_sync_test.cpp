#include "support/syncthing_pair.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

TEST(SyncthingPairTest, DeliversFilesAndHoldsThemWhilePaused) {
    TempDir dir;
    SyncthingPair pair(dir.path());
    QDir().mkpath(pair.folder(0) + "/Notara/aa");
    QFile first(pair.folder(0) + "/Notara/aa/1.txt");
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("one");
    first.close();
    pair.waitUntilInSync();
    QFile got(pair.folder(1) + "/Notara/aa/1.txt");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("one"));
    pair.pause();
    QFile second(pair.folder(1) + "/Notara/aa/2.txt");
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write("two");
    second.close();
    pair.scan();
    EXPECT_FALSE(QFile::exists(pair.folder(0) + "/Notara/aa/2.txt"));
    pair.resume();
    pair.waitUntilInSync();
    EXPECT_TRUE(QFile::exists(pair.folder(0) + "/Notara/aa/2.txt"));
}

} // namespace
} // namespace notara::test
