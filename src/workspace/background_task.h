#pragma once

#include "storage/task_progress.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace notara {

// Work that runs on a worker thread, so that the user-interface thread keeps drawing and answering
// while a large file is read and checked. The work shares nothing with the interface but what it
// was given and its TaskProgress; its outcome is picked up with result(). The workers are kept for
// the next task and never end before the program does (background_task.cpp says why).
//
// Threads: the task is made, waited for and destroyed on one thread, its owner's; the work runs on
// a worker and touches only what it captured, progress_ and error_, and error_ is read only after
// wait() has seen the work's end.
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(TaskProgress& progress)>;

    // Starts `work` at once.
    explicit BackgroundTask(Work work, QObject* parent = nullptr);
    // Asks the work to stop and waits until it has: nothing it refers to may go away under it.
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    const TaskProgress& progress() const { return progress_; }
    bool isFinished() const { return finished_.load(std::memory_order_acquire); }
    // Asks the work to stop at its next check; it ends with OperationCancelled.
    void cancel() { progress_.cancel(); }
    // Waits for the work to end. After it returns, everything the work wrote may be read, and the
    // worker no longer touches this task.
    void wait();
    // Waits, then raises what the work raised.
    void result();

signals:
    // The work has ended, however it ended. Delivered on the thread that made the task, through
    // its event loop.
    void finished();

private:
    // Whether the work has ended, shared with the worker, which signals it as the last thing it
    // does for this task and may still be signalling when the task is gone.
    struct Ending;

    // Kept here rather than on the worker, so that what it captured goes away with the task, on
    // its owner's thread.
    Work work_;
    TaskProgress progress_;
    std::atomic<bool> finished_{false};
    std::exception_ptr error_;
    std::shared_ptr<Ending> ending_;
};

} // namespace notara
