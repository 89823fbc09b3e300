#include "workspace/background_task.h"

#include "model/local_offsets.h"

#include <QMetaObject>
#include <QThread>

namespace notara {

BackgroundTask::BackgroundTask(Work work, QObject* parent) : QObject(parent) {
    // A thread Qt starts itself, not one it adopts when it first sees it: Qt then frees its
    // per-thread data when the thread ends, while an adopted thread's data is left to a watcher
    // that, on Windows, can run after the thread has gone.
    thread_.reset(QThread::create([this, work = std::move(work)] {
        try {
            work(progress_);
        } catch (...) {
            error_ = std::current_exception();
        }
        // The thread's date cache goes back for the next worker.
        LocalOffsetCache::releaseForThisThread();
        finished_.store(true, std::memory_order_release);
        // Emitted on the thread the task object belongs to; should the object be destroyed first,
        // the queued call goes with it.
        QMetaObject::invokeMethod(this, &BackgroundTask::finished, Qt::QueuedConnection);
    }));
    thread_->start();
}

BackgroundTask::~BackgroundTask() {
    progress_.cancel();
    wait();
}

void BackgroundTask::wait() {
    if (thread_) {
        thread_->wait();
    }
}

void BackgroundTask::result() {
    wait();
    if (error_) {
        std::rethrow_exception(error_);
    }
}

} // namespace notara
