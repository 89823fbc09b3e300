#include "workspace/background_task.h"

#include <QMetaObject>

namespace notara {

BackgroundTask::BackgroundTask(Work work, QObject* parent) : QObject(parent) {
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            work(progress_);
        } catch (...) {
            error_ = std::current_exception();
        }
        finished_.store(true, std::memory_order_release);
        // Emitted on the thread the task object belongs to; should the object be destroyed first,
        // the queued call goes with it.
        QMetaObject::invokeMethod(this, &BackgroundTask::finished, Qt::QueuedConnection);
    });
}

BackgroundTask::~BackgroundTask() {
    progress_.cancel();
    wait();
}

void BackgroundTask::result() {
    wait();
    if (error_) {
        std::rethrow_exception(error_);
    }
}

} // namespace notara
