#include "model/errors.h"
#include "storage/atomic_file.h"
#include "storage/platform_files.h"
#include "support/fake_clock.h"
#include "support/helper_process.h"
#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

namespace notara {
namespace {

using test::FakeClock;

// The clock of the writes whose temporary names do not matter here.
const FakeClock kClock;
using test::TempDir;

TEST(AtomicFileTest, CreatesMissingFoldersAndLeavesOnlyTheFile) {
    TempDir dir;
    writeAtomicText(dir.file("a/b/c/notes.json"), std::string("{\"x\":1}"), kClock);
    EXPECT_EQ(dir.readFile("a/b/c/notes.json"), QByteArray("{\"x\":1}"));
    EXPECT_EQ(dir.entries("a/b/c"), QStringList{"notes.json"});
}

TEST(AtomicFileTest, ReplacesExistingContentCompletelyWithNothingBeside) {
    TempDir dir;
    dir.writeFile("notes.txt", QByteArray(5000, 'o'));
    writeAtomicText(dir.file("notes.txt"), QStringLiteral("새 내용 😀\r\n"), kClock);
    EXPECT_EQ(dir.readFile("notes.txt"), QStringLiteral("새 내용 😀\r\n").toUtf8());

    writeAtomicText(dir.file("notes.txt"), "", kClock);
    EXPECT_EQ(dir.readFile("notes.txt"), QByteArray());
    EXPECT_EQ(dir.entries(), QStringList{"notes.txt"});
}

TEST(AtomicFileTest, QuickSuccessiveWritesWithTheSameTokenBothLand) {
    TempDir dir;
    const FakeClock stoppedClock;
    writeAtomicText(dir.file("f"), "first", stoppedClock);
    writeAtomicText(dir.file("f"), "second", stoppedClock);
    EXPECT_EQ(dir.readFile("f"), QByteArray("second"));
    EXPECT_EQ(dir.entries(), QStringList{"f"});
}

// rename(2) cannot put a file in the place of a directory, so the final replace fails for real.
TEST(AtomicFileTest, FailedReplaceKeepsTheTargetAndRemovesTheTemporaryFile) {
    TempDir dir;
    dir.writeFile("target/inside.txt", "kept");
    try {
        writeAtomicText(dir.file("target"), "new content", kClock);
        FAIL() << "the write should fail";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.path(), dir.file("target"));
    }
    EXPECT_TRUE(QFileInfo(dir.file("target")).isDir());
    EXPECT_EQ(dir.readFile("target/inside.txt"), QByteArray("kept"));
    EXPECT_EQ(dir.entries(), QStringList{"target"});
}

// The temporary name is taken by a folder, so writing the new text fails before any replace.
TEST(AtomicFileTest, FailedTemporaryWriteKeepsTheOldContent) {
    TempDir dir;
    const FakeClock clock;
    dir.writeFile("notes.json", "old");
    const QString temporaryName = QStringLiteral("notes.json.%1_%2.tmp")
                                      .arg(platform::currentProcessId())
                                      .arg(clock.now().microsecondsSinceEpoch());
    ASSERT_TRUE(QDir(dir.path()).mkdir(temporaryName));

    EXPECT_THROW(writeAtomicText(dir.file("notes.json"), "new", clock), FileSystemError);
    EXPECT_EQ(dir.readFile("notes.json"), QByteArray("old"));
    EXPECT_EQ(dir.entries(), (QStringList{"notes.json", temporaryName}));
}

// Fails the k-th step of the write for every k it reaches: the target then holds its old content
// (or is still absent) and nothing is left beside it. Only a failed sync of the folder after the
// rename is no failure of the write, which is complete and visible by then.
TEST(AtomicFileTest, EveryFailingStepKeepsTheOldContentAndCleansUp) {
    static int calls = 0;
    static int failing = 0;
    static platform::FileStep failedStep = platform::FileStep::create;
    platform::setFileFaultHook([](platform::FileStep step) {
        if (++calls == failing) {
            failedStep = step;
            return EIO;
        }
        return 0;
    });
    const QByteArray newText(100'000, 'n');
    for (const bool existed : {true, false}) {
        failing = 0;
        calls = 0;
        {
            TempDir dir;
            writeAtomicText(dir.file("f"), std::string_view(newText.constData(), std::size_t(newText.size())),
                            kClock);
        }
        const int steps = calls;
#ifdef Q_OS_WIN
        // Create, write, flush, close and replace; Windows has no separate folder step.
        ASSERT_GE(steps, 5);
#else
        ASSERT_GE(steps, 6);
#endif
        for (failing = 1; failing <= steps; ++failing) {
            calls = 0;
            TempDir dir;
            if (existed) {
                dir.writeFile("f", "old");
            }
            bool threw = false;
            try {
                writeAtomicText(dir.file("f"),
                                std::string_view(newText.constData(), std::size_t(newText.size())), kClock);
            } catch (const FileSystemError&) {
                threw = true;
            }
            const bool folderSync = failedStep == platform::FileStep::folderSync;
            EXPECT_EQ(threw, !folderSync) << failing;
            if (threw) {
                EXPECT_EQ(dir.entries(), existed ? QStringList{"f"} : QStringList{}) << failing;
                if (existed) {
                    EXPECT_EQ(dir.readFile("f"), QByteArray("old")) << failing;
                }
            } else {
                EXPECT_EQ(dir.entries(), QStringList{"f"}) << failing;
                EXPECT_EQ(dir.readFile("f"), newText) << failing;
            }
        }
    }
    platform::setFileFaultHook(nullptr);
}

TEST(AtomicFileTest, FolderThatCannotBeCreatedFailsBeforeWriting) {
    TempDir dir;
    dir.writeFile("plain-file", "unchanged");
    EXPECT_THROW(writeAtomicText(dir.file("plain-file/sub/notes.json"), "x", kClock), FileSystemError);
    EXPECT_EQ(dir.readFile("plain-file"), QByteArray("unchanged"));
    EXPECT_EQ(dir.entries(), QStringList{"plain-file"});
}

// Starts a second process that keeps `file` open for `milliseconds` the way a virus scanner or an
// indexer does, and returns once it holds the file. It creates "held" then, and "held.released" once
// it has let go.
void holdOpenInAnotherProcess(QProcess& holder, const TempDir& dir, const QString& file, int milliseconds) {
    holder.start(test::helperProgramPath(), {QStringLiteral("hold-file"), dir.file(file), dir.file("held"),
                                             QString::number(milliseconds)});
    ASSERT_TRUE(holder.waitForStarted());
    const QDeadlineTimer limit(30'000);
    while (!dir.exists("held") && holder.state() == QProcess::Running && !limit.hasExpired()) {
        QThread::msleep(1);
    }
    ASSERT_TRUE(dir.exists("held"));
}

// The entries of the folder, less the "rf*.tmp" files that Wine's ReplaceFileW creates beside a
// target it cannot move away and then leaves behind; Windows itself makes none.
QStringList entriesWithoutWineLeftovers(const TempDir& dir) {
    QStringList entries = dir.entries();
    entries.removeIf([](const QString& name) { return name.startsWith(u"rf") && name.endsWith(u".tmp"); });
    return entries;
}

// On Windows a file held open without shared delete access cannot be replaced; the write tries again
// for a moment and lands once the other program lets go. POSIX renames never wait for readers.
TEST(AtomicFileTest, WriteLandsWhileAnotherProcessBrieflyHoldsTheFile) {
    // A slow start of this process can miss the holder's short hold; a few rounds make sure the
    // write begins while the file is held.
    bool writeBeganWhileHeld = false;
    for (int round = 0; round < 5 && !writeBeganWhileHeld; ++round) {
        TempDir dir;
        dir.writeFile("notes.json", "old");
        QProcess holder;
        holdOpenInAnotherProcess(holder, dir, "notes.json", 120);
        writeBeganWhileHeld = !dir.exists("held.released");
        writeAtomicText(dir.file("notes.json"), "new", kClock);
#ifdef Q_OS_WIN
        // The write could only land after the holder let go.
        EXPECT_TRUE(dir.exists("held.released"));
#endif
        ASSERT_TRUE(holder.waitForFinished());
        EXPECT_EQ(holder.exitCode(), 0);
        EXPECT_EQ(dir.readFile("notes.json"), QByteArray("new"));
        EXPECT_EQ(entriesWithoutWineLeftovers(dir), QStringList({"held", "held.released", "notes.json"}));
    }
    EXPECT_TRUE(writeBeganWhileHeld);
}

// A program that keeps holding the file makes the write fail after its retries, with the old content
// in place and no temporary file left; on POSIX systems the write simply lands.
TEST(AtomicFileTest, WriteGivesUpOnAFileHeldLongerThanItsRetries) {
    TempDir dir;
    dir.writeFile("notes.json", "old");
    QProcess holder;
    holdOpenInAnotherProcess(holder, dir, "notes.json", 20'000);
#ifdef Q_OS_WIN
    EXPECT_THROW(writeAtomicText(dir.file("notes.json"), "new", kClock), FileSystemError);
    EXPECT_EQ(dir.readFile("notes.json"), QByteArray("old"));
#else
    writeAtomicText(dir.file("notes.json"), "new", kClock);
    EXPECT_EQ(dir.readFile("notes.json"), QByteArray("new"));
#endif
    EXPECT_EQ(entriesWithoutWineLeftovers(dir), QStringList({"held", "notes.json"}));
    holder.kill();
    holder.waitForFinished();
}

} // namespace
} // namespace notara
