// One sync engine and the worker its rounds run on, one task at a time.
#include "workspace/sync_runner.h"

#include "workspace/background_task.h"

#include <utility>

namespace notara {

SyncRunner::SyncRunner(QString storageFolder, QString syncFolder, QObject* parent)
    : QObject(parent), storageFolder_(std::move(storageFolder)), syncFolder_(std::move(syncFolder)) {}

SyncRunner::~SyncRunner() {
    queue_.clear();
    if (task_) {
        task_->cancel();
        task_->wait();
    }
    task_.reset();
    engine_.reset();
}

void SyncRunner::run(Work work, Done done) {
    queue_.push_back(Job{std::move(work), std::move(done)});
    if (!task_) {
        startNext();
    }
}

void SyncRunner::startNext() {
    if (queue_.empty()) {
        return;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    running_ = std::move(job.done);
    task_ = std::make_unique<BackgroundTask>([this, work = std::move(job.work)](TaskProgress& progress) {
        if (!engine_) {
            engine_ = std::make_unique<sync::SyncEngine>(storageFolder_, syncFolder_);
        }
        work(*engine_, progress);
    });
    // Queued: the task's signal comes from its own event; taking the outcome deletes the task.
    connect(task_.get(), &BackgroundTask::finished, this, &SyncRunner::collect, Qt::QueuedConnection);
}

void SyncRunner::collect() {
    // A late signal of a task that wait() already took, or one still running.
    if (!task_ || !task_->isFinished()) {
        return;
    }
    const std::unique_ptr<BackgroundTask> finished = std::move(task_);
    std::exception_ptr error;
    try {
        finished->result();
    } catch (...) {
        error = std::current_exception();
    }
    const Done done = std::exchange(running_, Done());
    // The next task starts before `done` runs, so that what `done` asks for queues behind it.
    startNext();
    if (done) {
        done(error);
    }
}

void SyncRunner::wait() {
    while (task_) {
        task_->wait();
        collect();
    }
}

} // namespace notara
