#include "workspace/background_task.h"

#include "model/date_time.h"
#include "model/local_offsets.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
} // namespace notara
