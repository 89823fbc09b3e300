#include "workspace/background_task.h"

#include "model/local_offsets.h"

#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace notara {

struct BackgroundTask::Ending {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false; // guarded by mutex
};

namespace {

// The threads tasks run on. A worker that has finished a task waits for the next one and never
// ends while the program runs; when the process ends, the system stops it where it waits.
//
// A thread must not end here because of how MinGW's runtime ends one on Windows: thread_local
// objects live in storage that libgcc's emulated TLS frees through one winpthreads key, and their
// destructors run through a second key that libstdc++ makes later, so the storage is freed first
// and each destructor then reads freed memory. Qt keeps such an object for every thread that ran
// a regular expression (PCRE2's JIT stack): an import runs several, and Qt runs one whenever a
// folder is listed by name patterns. Once the heap had reused that memory, the destructor freed a
// stray pointer from inside the loader's thread-detach callback; the loader swallowed the fault and
// the thread ended, but winpthreads' key lock stayed held for reading, and the program hung at exit
// when libstdc++ was unloaded and deleted its key. A worker that never ends never runs those
// destructors.
//
// Every task gets a worker at once, also beside others (an import's read beside a save in flight),
// so there are only ever as many workers as tasks have run side by side. Qt starts the threads
// itself, so that its per-thread data is its own rather than that of an adopted thread.
class Workers {
public:
    // Never destroyed: the workers wait on it until the process is gone, also while the program's
    // statics are destroyed.
    static Workers& shared() {
        static Workers* const workers = new Workers;
        return *workers;
    }

    // Runs `work` on an idle worker, or on a new one when none is idle, then `ended`. By the time
    // `ended` runs, the worker already counts as idle, so a task started once another has ended
    // takes that worker.
    void start(std::function<void()> work, std::function<void()> ended) {
        std::unique_lock lock(mutex_);
        jobs_.push_back({std::move(work), std::move(ended)});
        if (idle_ > 0) {
            --idle_;
            lock.unlock();
            jobAdded_.notify_one();
            return;
        }
        lock.unlock();
        // Never deleted, since the thread never ends.
        QThread* const thread = QThread::create([this] { serve(); });
        thread->start();
    }

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> ended;
    };

    [[noreturn]] void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            jobAdded_.wait(lock, [this] { return !jobs_.empty(); });
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job.work();
            lock.lock();
            ++idle_;
            lock.unlock();
            job.ended();
            job = {};
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable jobAdded_;
    std::deque<Job> jobs_; // guarded by mutex_
    // Workers that have no job and none promised: each job added either takes one of them or
    // starts a worker of its own. Guarded by mutex_.
    std::size_t idle_ = 0;
};

} // namespace

BackgroundTask::BackgroundTask(Work work, QObject* parent)
    : QObject(parent), work_(std::move(work)), ending_(std::make_shared<Ending>()) {
    Workers::shared().start(
        [this] {
            try {
                work_(progress_);
            } catch (...) {
                error_ = std::current_exception();
            }
            // The thread's date cache goes back for whichever worker converts next.
            LocalOffsetCache::releaseForThisThread();
            finished_.store(true, std::memory_order_release);
            // Emitted on the thread the task object belongs to; should the object be destroyed
            // first, the queued call goes with it.
            QMetaObject::invokeMethod(this, &BackgroundTask::finished, Qt::QueuedConnection);
        },
        // From here on the task may be gone; only the shared ending is touched.
        [ending = ending_] {
            {
                const std::lock_guard lock(ending->mutex);
                ending->ended = true;
            }
            ending->changed.notify_all();
        });
}

BackgroundTask::~BackgroundTask() {
    progress_.cancel();
    wait();
}

void BackgroundTask::wait() {
    std::unique_lock lock(ending_->mutex);
    ending_->changed.wait(lock, [this] { return ending_->ended; });
}

void BackgroundTask::result() {
    wait();
    if (error_) {
        std::rethrow_exception(error_);
    }
}

} // namespace notara
