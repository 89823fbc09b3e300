#pragma once

// Threads: made, driven and destroyed on the window's thread. Its engine is used by the task in
// flight on a worker, or, between tasks, by nobody: every door to it below runs work as a task,
// one at a time in the order asked, and wait() and the destructor wait for the worker first.

#include "sync/sync_engine.h"

#include <QObject>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace notara {

class BackgroundTask;
class TaskProgress;

// The sync engine of one storage folder and one sync folder, with the worker it runs on. The
// engine is made by the first task, on the worker, so that opening (or failing to open) the
// ledger is part of a round and never holds up the window.
class SyncRunner : public QObject {
    Q_OBJECT

public:
    // Runs on the worker with the engine; what it reads and writes besides is the caller's to keep
    // alive until `Done` has run.
    using Work = std::function<void(sync::SyncEngine& engine, TaskProgress& progress)>;
    // Runs on the window's thread once the work has ended: null when it succeeded. Never from
    // inside a throw.
    using Done = std::function<void(const std::exception_ptr& error)>;

    SyncRunner(QString storageFolder, QString syncFolder, QObject* parent = nullptr);
    // Stops a task in flight at its next check and waits for it; nothing is reported any more.
    ~SyncRunner() override;
    SyncRunner(const SyncRunner&) = delete;
    SyncRunner& operator=(const SyncRunner&) = delete;

    const QString& storageFolder() const { return storageFolder_; }
    const QString& syncFolder() const { return syncFolder_; }

    // Queues `work`; it starts once the tasks asked for before it are over. `done` follows through
    // the event loop, or from wait().
    void run(Work work, Done done);
    // A task runs or waits to run.
    bool isBusy() const { return task_ != nullptr || !queue_.empty(); }
    // Waits until every task asked for so far, and whatever their `done` asked for, is over.
    void wait();

private:
    struct Job {
        Work work;
        Done done;
    };
    void startNext();
    // Takes the outcome of the task in flight, if it is over, and starts the next.
    void collect();

    QString storageFolder_;
    QString syncFolder_;
    // Made and used by the task in flight only.
    std::unique_ptr<sync::SyncEngine> engine_;
    std::deque<Job> queue_;
    Done running_;
    // Last, so that it goes first: its end waits for the worker that uses the engine.
    std::unique_ptr<BackgroundTask> task_;
};

} // namespace notara
