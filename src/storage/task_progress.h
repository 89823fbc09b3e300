#pragma once

#include "model/errors.h"

#include <atomic>
#include <cstdint>

namespace notara {

// Raised inside a long job once the user asked it to stop.
class OperationCancelled : public NotaraError {
public:
    OperationCancelled() : NotaraError("The operation was cancelled.") {}
};

// How far a long job on a thread of its own has come, and whether the user asked it to stop.
// The job writes, the user-interface thread reads; each value stands alone, so plain atomics do.
class TaskProgress {
public:
    // A job goes through numbered stages (reading a file, checking it); each counts its own work,
    // `total` units of it, or 0 when the amount is not known in advance.
    void beginStage(int stage, std::int64_t total) {
        done_.store(0, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        stage_.store(stage, std::memory_order_relaxed);
    }
    void setDone(std::int64_t done) { done_.store(done, std::memory_order_relaxed); }

    int stage() const { return stage_.load(std::memory_order_relaxed); }
    std::int64_t done() const { return done_.load(std::memory_order_relaxed); }
    std::int64_t total() const { return total_.load(std::memory_order_relaxed); }

    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // Where the job can stop cleanly: raises OperationCancelled once cancel() was called.
    void checkCancelled() const {
        if (isCancelled()) {
            throw OperationCancelled();
        }
    }

private:
    std::atomic<int> stage_{0};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace notara
