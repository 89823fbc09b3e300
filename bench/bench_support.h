#pragma once

// Measuring helpers shared by the benchmark programs.

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <string>

#include <time.h>

namespace notara::bench {

// Processor time used so far by this thread or this process, by the clock given.
inline double cpuMilliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Resident memory of this process in bytes, from the kernel's accounting.
inline double residentBytes() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

// The most memory this process has held since the last resetPeakResident(), in bytes (VmHWM).
inline double peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').front().toDouble() * 1024.0;
        }
    }
    return 0;
}

// Starts the high-water mark afresh at what the process holds now.
inline void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// The floor a keystroke's save cannot beat: SQLite's durable commit of one row of the same size,
// with the same pragmas, on a file beside the store. The disk here switches between commit speeds
// within minutes, so a benchmark takes one floor commit after each of its own iterations, outside
// the timing, and reports the two side by side.
class CommitFloor {
public:
    explicit CommitFloor(const QString& folder) {
        const QByteArray path = (folder + QStringLiteral("/floor.sqlite3")).toUtf8();
        sqlite3_open(path.constData(), &db_);
        sqlite3_exec(
            db_,
            "PRAGMA synchronous = FULL; CREATE TABLE IF NOT EXISTS t (id TEXT PRIMARY KEY, payload TEXT);"
            "INSERT OR REPLACE INTO t VALUES ('1', '')",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "UPDATE t SET payload = ? WHERE id = '1'", -1, &update_, nullptr);
    }
    ~CommitFloor() {
        sqlite3_finalize(update_);
        sqlite3_close(db_);
    }
    CommitFloor(const CommitFloor&) = delete;
    CommitFloor& operator=(const CommitFloor&) = delete;

    // One commit of `bytes` of text; gives its time in seconds.
    double commit(int bytes) {
        const std::string text(std::size_t(bytes), char('a' + (++turn_ % 26)));
        QElapsedTimer timer;
        timer.start();
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update_, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(update_);
        sqlite3_reset(update_);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        return double(timer.nsecsElapsed()) / 1e9;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    int turn_ = 0;
};

} // namespace notara::bench
