#pragma once

#include <map>
#include <string>

struct sqlite3_vfs;

namespace notara::test {

// A thin SQLite VFS over the system's default one that can fail chosen I/O calls, the way SQLite's
// own tests inject faults. Installed as the default VFS, so the program's connections use it
// without knowing. Off, it only passes every call through.
class FaultVfs {
public:
    enum class Call { open, write, sync };

    // Registers the VFS as the process's default (once) and returns it, switched off.
    static FaultVfs& install();

    // Passes everything through and counts the calls of each kind.
    void count();
    // Fails the k-th call (1-based) of one kind, once; everything else passes through.
    void failAt(Call call, int k);
    // At the k-th sync the power goes: that sync and every later I/O call fail, and
    // applyPowerLoss() then drops from every file what was written to it since its last sync.
    void powerLossAt(int k);
    // Off again; counters and files forgotten.
    void off();

    int calls(Call call) const;
    // Whether the chosen fault has happened.
    bool fired() const { return fired_; }

    // Writes back the content every file had at its last sync (or when it was opened). Call it
    // after the connections that used the files have been closed.
    void applyPowerLoss();

    // Used by the VFS's C callbacks.
    struct Hooks;

private:
    enum class Mode { off, count, fail, powerLoss };

    FaultVfs() = default;
    // True when this call is to fail.
    bool onCall(Call call);
    bool crashed() const { return mode_ == Mode::powerLoss && fired_; }
    void rememberSynced(const std::string& path);

    Mode mode_ = Mode::off;
    Call target_ = Call::open;
    int targetIndex_ = 0;
    bool fired_ = false;
    int counts_[3] = {0, 0, 0};
    // Path -> content as of its last sync, in power-loss mode.
    std::map<std::string, std::string> synced_;
};

} // namespace notara::test
