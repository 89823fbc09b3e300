/*
 * Wraps the default SQLite VFS so that a test can make a chosen open, write or sync fail, or cut
 * the power at a sync. SQLite calls the C callbacks below, which find the one FaultVfs instance
 * through pAppData or the open file, ask it through Hooks whether to fail, and otherwise forward
 * to the wrapped VFS. In power-loss mode the instance also keeps a copy of file contents taken at
 * opens and successful syncs. A test calls install(), arms a mode, does its work, reads calls() or
 * fired(), closes its connections and then calls applyPowerLoss() or off(), both of which clear
 * those results.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace notara::test {

namespace {

// Every open file: ours in front, the wrapped VFS's own file object right behind it.
struct FaultFile {
    // Must stay the first member: SQLite knows only this part, and self() casts its address back
    // to the whole struct.
    sqlite3_file base;
    FaultVfs* owner;
    // Points into the same block of memory, so it is never freed separately.
    sqlite3_file* real;
    // Owned, and freed in xClose. SQLite supplies raw memory and no constructor runs, hence a
    // pointer instead of a string member. Empty for a file opened without a name.
    std::string* path;
};

FaultFile& self(sqlite3_file* file) {
    return *reinterpret_cast<FaultFile*>(file);
}

sqlite3_vfs& wrapped();

bool readWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

// The C callbacks reach the private state through this friend.
struct FaultVfs::Hooks {
    // Not a mere query: outside off mode it also counts the call, so a callback must ask once per
    // operation.
    static bool fails(FaultVfs& vfs, Call call) { return vfs.onCall(call); }
    static bool crashed(const FaultVfs& vfs) { return vfs.crashed(); }
    static void synced(FaultVfs& vfs, const std::string& path) { vfs.rememberSynced(path); }
    // Only the first opening sets the baseline. Taking it again at a reopening would make bytes
    // written but not yet synced look durable.
    static void opened(FaultVfs& vfs, const std::string& path) {
        if (vfs.mode_ == Mode::powerLoss && !vfs.synced_.contains(path)) {
            vfs.rememberSynced(path);
        }
    }
    // Without this, a file created again under the same path would keep the deleted file's content
    // as its baseline.
    static void deleted(FaultVfs& vfs, const std::string& path) { vfs.synced_.erase(path); }
};

namespace {

using Hooks = FaultVfs::Hooks;

int xClose(sqlite3_file* file) {
    FaultFile& f = self(file);
    // Closing goes through even after a power loss, so the real handles are released before
    // applyPowerLoss() rewrites the files.
    const int code = f.real->pMethods != nullptr ? f.real->pMethods->xClose(f.real) : SQLITE_OK;
    delete f.path;
    f.path = nullptr;
    return code;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    FaultFile& f = self(file);
    if (Hooks::crashed(*f.owner)) {
        return SQLITE_IOERR_READ;
    }
    return f.real->pMethods->xRead(f.real, buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    FaultFile& f = self(file);
    // The crash test comes first, so calls refused after the power loss are no longer counted.
    if (Hooks::crashed(*f.owner) || Hooks::fails(*f.owner, FaultVfs::Call::write)) {
        return SQLITE_IOERR_WRITE;
    }
    return f.real->pMethods->xWrite(f.real, buffer, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    FaultFile& f = self(file);
    if (Hooks::crashed(*f.owner)) {
        return SQLITE_IOERR_TRUNCATE;
    }
    return f.real->pMethods->xTruncate(f.real, size);
}

int xSync(sqlite3_file* file, int flags) {
    FaultFile& f = self(file);
    if (Hooks::crashed(*f.owner) || Hooks::fails(*f.owner, FaultVfs::Call::sync)) {
        return SQLITE_IOERR_FSYNC;
    }
    const int code = f.real->pMethods->xSync(f.real, flags);
    // A failed sync must not move the baseline. Files without a name have no path to read back, so
    // they are left out.
    if (code == SQLITE_OK && !f.path->empty()) {
        Hooks::synced(*f.owner, *f.path);
    }
    return code;
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    FaultFile& f = self(file);
    if (Hooks::crashed(*f.owner)) {
        return SQLITE_IOERR_FSTAT;
    }
    return f.real->pMethods->xFileSize(f.real, size);
}

int xLock(sqlite3_file* file, int level) {
    FaultFile& f = self(file);
    if (Hooks::crashed(*f.owner)) {
        return SQLITE_IOERR_LOCK;
    }
    return f.real->pMethods->xLock(f.real, level);
}

// Still forwarded after a power loss, so a connection can give up its locks while it winds down.
int xUnlock(sqlite3_file* file, int level) {
    FaultFile& f = self(file);
    return f.real->pMethods->xUnlock(f.real, level);
}

int xCheckReservedLock(sqlite3_file* file, int* result) {
    FaultFile& f = self(file);
    return f.real->pMethods->xCheckReservedLock(f.real, result);
}

int xFileControl(sqlite3_file* file, int op, void* argument) {
    FaultFile& f = self(file);
    return f.real->pMethods->xFileControl(f.real, op, argument);
}

int xSectorSize(sqlite3_file* file) {
    FaultFile& f = self(file);
    return f.real->pMethods->xSectorSize(f.real);
}

int xDeviceCharacteristics(sqlite3_file* file) {
    FaultFile& f = self(file);
    return f.real->pMethods->xDeviceCharacteristics(f.real);
}

// Version 1 methods only: no shared memory and no memory mapping, so every byte SQLite writes
// passes through xWrite.
const sqlite3_io_methods kMethods = {1,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};

FaultVfs* owner(sqlite3_vfs* vfs) {
    return static_cast<FaultVfs*>(vfs->pAppData);
}

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultFile& f = self(file);
    // SQLite calls xClose on a file whose methods are set, even if opening failed. They stay null
    // until everything xClose needs is in place.
    f.base.pMethods = nullptr;
    f.owner = owner(vfs);
    f.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(FaultFile));
    f.path = nullptr;
    if (Hooks::crashed(*f.owner) || Hooks::fails(*f.owner, FaultVfs::Call::open)) {
        return SQLITE_CANTOPEN;
    }
    const int code = wrapped().xOpen(&wrapped(), name, f.real, flags, outFlags);
    if (code != SQLITE_OK) {
        // The wrapped VFS may set its methods although it failed. SQLite sees only our null
        // methods and will not close that file, so it is done here.
        if (f.real->pMethods != nullptr) {
            f.real->pMethods->xClose(f.real);
        }
        return code;
    }
    f.path = new std::string(name != nullptr ? name : "");
    if (!f.path->empty()) {
        Hooks::opened(*f.owner, *f.path);
    }
    f.base.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    if (Hooks::crashed(*owner(vfs))) {
        return SQLITE_IOERR_DELETE;
    }
    const int code = wrapped().xDelete(&wrapped(), name, syncDir);
    if (code == SQLITE_OK) {
        Hooks::deleted(*owner(vfs), name);
    }
    return code;
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return wrapped().xAccess(&wrapped(), name, flags, result);
}

int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return wrapped().xFullPathname(&wrapped(), name, size, out);
}

int xRandomness(sqlite3_vfs*, int size, char* out) {
    return wrapped().xRandomness(&wrapped(), size, out);
}

int xSleep(sqlite3_vfs*, int microseconds) {
    return wrapped().xSleep(&wrapped(), microseconds);
}

int xCurrentTime(sqlite3_vfs*, double* now) {
    return wrapped().xCurrentTime(&wrapped(), now);
}

int xGetLastError(sqlite3_vfs*, int size, char* out) {
    return wrapped().xGetLastError(&wrapped(), size, out);
}

// The first call must come before the fault VFS becomes the default; otherwise the lookup would
// return the fault VFS itself and each forwarded call would recurse. install() ensures this by
// reading the sizes before registering.
sqlite3_vfs& wrapped() {
    static sqlite3_vfs* const base = [] {
        sqlite3_initialize();
        sqlite3_vfs* found = sqlite3_vfs_find(nullptr);
        if (found == nullptr) {
            throw std::runtime_error("no default SQLite VFS");
        }
        return found;
    }();
    return *base;
}

} // namespace

FaultVfs& FaultVfs::install() {
    static FaultVfs instance;
    static sqlite3_vfs vfs{};
    if (vfs.zName == nullptr) {
        vfs.iVersion = 1;
        // SQLite allocates this many bytes per file. With 8-byte pointers FaultFile takes 32, so a
        // wrapped size of 120 gives 152, and the real file object starts at byte 32.
        vfs.szOsFile = int(sizeof(FaultFile)) + wrapped().szOsFile;
        vfs.mxPathname = wrapped().mxPathname;
        vfs.zName = "notara-fault";
        vfs.pAppData = &instance;
        vfs.xOpen = xOpen;
        vfs.xDelete = xDelete;
        vfs.xAccess = xAccess;
        vfs.xFullPathname = xFullPathname;
        vfs.xRandomness = xRandomness;
        vfs.xSleep = xSleep;
        vfs.xCurrentTime = xCurrentTime;
        vfs.xGetLastError = xGetLastError;
        if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) {
            throw std::runtime_error("could not register the fault VFS");
        }
    }
    // Runs on every call, so a fault armed by an earlier user does not carry over.
    instance.off();
    return instance;
}

void FaultVfs::count() {
    off();
    mode_ = Mode::count;
}

void FaultVfs::failAt(Call call, int k) {
    off();
    mode_ = Mode::fail;
    target_ = call;
    targetIndex_ = k;
}

void FaultVfs::powerLossAt(int k) {
    off();
    mode_ = Mode::powerLoss;
    target_ = Call::sync;
    targetIndex_ = k;
}

// The target is left as it was, since onCall() looks at it only in the modes that set it anew.
void FaultVfs::off() {
    mode_ = Mode::off;
    fired_ = false;
    counts_[0] = counts_[1] = counts_[2] = 0;
    synced_.clear();
}

int FaultVfs::calls(Call call) const {
    return counts_[int(call)];
}

bool FaultVfs::onCall(Call call) {
    if (mode_ == Mode::off) {
        return false;
    }
    // Counting starts at 1. After failAt(Call::write, 3), writes 1 and 2 pass, the third matches
    // and fails, and the fourth passes because 4 is not 3. A k of 0 never fires.
    const int index = ++counts_[int(call)];
    if ((mode_ == Mode::fail || mode_ == Mode::powerLoss) && call == target_ && index == targetIndex_) {
        fired_ = true;
        return true;
    }
    return false;
}

void FaultVfs::rememberSynced(const std::string& path) {
    // Once the power is gone the copies are frozen, as they are what applyPowerLoss() restores.
    if (mode_ != Mode::powerLoss || crashed()) {
        return;
    }
    std::string content;
    // A file that cannot be read is remembered as empty.
    synced_[path] = readWholeFile(path, content) ? content : std::string();
}

void FaultVfs::applyPowerLoss() {
    for (const auto& [path, content] : synced_) {
        std::string current;
        if (!readWholeFile(path, current)) {
            continue; // deleted or moved away, which this model takes as durable
        }
        // Truncation drops growth too: a file synced as "AB" and then extended to "ABCD" ends as
        // "AB" again.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), std::streamsize(content.size()));
    }
    // Comes last because it clears the map the loop walks. It also ends the crashed state, so the
    // files can be opened again.
    off();
}

} // namespace notara::test
