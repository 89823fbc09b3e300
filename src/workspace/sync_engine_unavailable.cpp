// Stands in for the sync engine until it is part of the build: every round fails as a sync folder
// that cannot be used would, so nothing else changes. Goes away once the engine is built in.
#include "model/errors.h"
#include "sync/sync_engine.h"

namespace notara::sync {

struct SyncEngine::Impl {
    std::string deviceId;
    QString syncFolder;
};

SyncEngine::SyncEngine(const QString&, const QString&) {
    throw StateError("The sync engine is not built in.");
}

SyncEngine::~SyncEngine() = default;

const std::string& SyncEngine::deviceId() const {
    return impl_->deviceId;
}

const QString& SyncEngine::syncFolder() const {
    return impl_->syncFolder;
}

SyncPlan SyncEngine::prepare(const SyncInput&, TaskProgress&) {
    return {};
}

void SyncEngine::commit(const SyncPlan&, const std::set<std::string>&, std::int64_t) {}

SyncStatus SyncEngine::status() const {
    return {};
}

std::vector<SyncConflict> SyncEngine::conflicts() const {
    return {};
}

void SyncEngine::dismissConflict(const std::string&) {}

} // namespace notara::sync
