#include "workspace/background_task.h"

#include "model/date_time.h"
#include "model/local_offsets.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace notara {
namespace {

TEST(BackgroundTaskTest, TheOutcomeIsPickedUpOnTheThreadThatStartedIt) {
    int written = 0;
    std::thread::id worker;
    BackgroundTask task([&](TaskProgress& progress) {
        progress.beginStage(1, 10);
        progress.setDone(10);
        worker = std::this_thread::get_id();
        written = 42;
    });
    QEventLoop loop;
    bool announced = false;
    QObject::connect(&task, &BackgroundTask::finished, &loop, [&] {
        announced = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!task.isFinished() || !announced) {
        loop.exec();
    }
    EXPECT_TRUE(announced);
    EXPECT_TRUE(task.isFinished());
    task.result();
    EXPECT_EQ(written, 42);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(task.progress().stage(), 1);
    EXPECT_EQ(task.progress().done(), 10);
}

TEST(BackgroundTaskTest, TheWorksErrorIsRaisedByResult) {
    BackgroundTask task([](TaskProgress&) { throw std::runtime_error("broken"); });
    EXPECT_THROW(task.result(), std::runtime_error);
    EXPECT_TRUE(task.isFinished());
}

// A task that converted dates hands its thread's cache back as it ends (even when it failed), and
// the next task converts with that one instead of making another.
TEST(BackgroundTaskTest, AFinishedTaskHandsItsDateCacheToTheNext) {
    const LocalOffsetCache* own = &LocalOffsetCache::forThisThread();
    const LocalOffsetCache* first = nullptr;
    BackgroundTask failing([&](TaskProgress&) {
        first = &LocalOffsetCache::forThisThread();
        throw std::runtime_error("broken");
    });
    EXPECT_THROW(failing.result(), std::runtime_error);
    const LocalOffsetCache* second = nullptr;
    BackgroundTask next([&](TaskProgress&) {
        second = &LocalOffsetCache::forThisThread();
        // The cache is used for real: local fields and back give the same instant.
        const DateTime noon = DateTime::fromLocalFields({2024, 7, 15, 12, 0, 0, 0});
        ASSERT_EQ(DateTime::fromLocalFields(noon.fields()), noon);
    });
    next.result();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, own);
    EXPECT_EQ(second, first);
    EXPECT_EQ(&LocalOffsetCache::forThisThread(), own) << "the test's own thread keeps its cache";
}

// A task that is no longer wanted stops at its next check; going away waits for that, so the
// work never outlives what it refers to.
TEST(BackgroundTaskTest, CancellingOrDestroyingStopsTheWork) {
    std::atomic<bool> started = false;
    const auto endless = [&started](TaskProgress& progress) {
        started = true;
        for (;;) {
            progress.checkCancelled();
            std::this_thread::yield();
        }
    };
    BackgroundTask cancelled(endless);
    cancelled.cancel();
    EXPECT_THROW(cancelled.result(), OperationCancelled);

    started = false;
    auto destroyed = std::make_unique<BackgroundTask>(endless);
    while (!started) {
        std::this_thread::yield();
    }
    destroyed.reset();
}

// A task never waits for another to free a worker: here the first goes on only once the second
// has run beside it.
TEST(BackgroundTaskTest, TasksSideBySideEachRunAtOnce) {
    std::promise<void> secondRan;
    std::thread::id first;
    std::thread::id second;
    bool firstSawSecond = false;
    BackgroundTask waiting([&](TaskProgress&) {
        first = std::this_thread::get_id();
        // Bounded only so that a regression fails here instead of hanging the run.
        firstSawSecond =
            secondRan.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    });
    BackgroundTask other([&](TaskProgress&) {
        second = std::this_thread::get_id();
        secondRan.set_value();
    });
    waiting.result();
    other.result();
    EXPECT_TRUE(firstSawSecond);
    EXPECT_NE(first, second);
}

// A worker stays for the next task once its own has ended: a thread that ended would destroy
// what the work left on it (Qt's per-thread regular expression stack, for one), which under
// MinGW's runtime happens on freed memory.
TEST(BackgroundTaskTest, AWorkerOutlivesItsTask) {
    QPointer<QThread> worker;
    BackgroundTask task([&](TaskProgress&) { worker = QThread::currentThread(); });
    task.result();
    ASSERT_FALSE(worker.isNull());
    EXPECT_NE(worker.data(), QThread::currentThread());
    EXPECT_TRUE(worker->isRunning());
    EXPECT_FALSE(worker->isFinished());
}

// The whole of it, in a program of its own: tasks that left per-thread objects on their workers,
// some side by side, and then the end of the program, which must come on its own and cleanly.
// Under Wine the program used to hang there, after its tasks were long done.
TEST(BackgroundTaskTest, AProgramEndsOnceItsTasksAreDone) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(NOTARA_TASKS_THEN_EXIT), {QStringLiteral("20")});
    ASSERT_TRUE(program.waitForStarted());
    // Bounded only so that a hang fails here, with the program named, instead of stalling the run.
    const bool ended = program.waitForFinished(120'000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program was still running after its tasks";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace notara
