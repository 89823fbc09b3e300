// The folder watch, the poll and the pause after saving that start sync rounds.
#include "workspace/sync_triggers.h"

#include "sync/sync_types.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <utility>

namespace notara {

SyncTriggers::SyncTriggers(QString syncFolder, std::function<void()> due, Intervals intervals)
    : syncFolder_(std::move(syncFolder)), due_(std::move(due)) {
    watcher_ = new QFileSystemWatcher(this);
    poll_ = new QTimer(this);
    poll_->setInterval(intervals.poll);
    afterSave_ = new QTimer(this);
    afterSave_->setSingleShot(true);
    afterSave_->setInterval(intervals.afterSave);
    // A folder event comes for the folder whose entries changed: a new PC's folder, a new file of
    // a PC already known, or the Notara subfolder made at last.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        rewatch();
        fire();
    });
    connect(poll_, &QTimer::timeout, this, [this] {
        // A folder that came back (a drive plugged in again) is watched again.
        rewatch();
        fire();
    });
    connect(afterSave_, &QTimer::timeout, this, &SyncTriggers::fire);
    rewatch();
    poll_->start();
}

SyncTriggers::~SyncTriggers() = default;

void SyncTriggers::saved() {
    // Restarted by every save: a run of typing is one round, after it.
    afterSave_->start();
}

void SyncTriggers::setOwnFolder(const QString& name) {
    if (name != ownFolder_) {
        ownFolder_ = name;
        rewatch();
    }
}

QStringList SyncTriggers::watchedFolders() const {
    return watcher_->directories();
}

void SyncTriggers::rewatch() {
    const QString subfolder = syncFolder_ + u'/' + QLatin1String(sync::kSyncSubfolder);
    QStringList wanted;
    if (QFileInfo(subfolder).isDir()) {
        wanted.append(subfolder);
        const QDir dir(subfolder);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name != ownFolder_) {
                wanted.append(subfolder + u'/' + name);
            }
        }
    } else if (QFileInfo(syncFolder_).isDir()) {
        wanted.append(syncFolder_);
    }
    const QStringList watched = watcher_->directories();
    QStringList gone;
    for (const QString& folder : watched) {
        if (!wanted.contains(folder)) {
            gone.append(folder);
        }
    }
    if (!gone.isEmpty()) {
        watcher_->removePaths(gone);
    }
    QStringList added;
    for (const QString& folder : wanted) {
        if (!watched.contains(folder)) {
            added.append(folder);
        }
    }
    if (!added.isEmpty()) {
        watcher_->addPaths(added);
    }
}

void SyncTriggers::fire() {
    if (due_) {
        due_();
    }
}

} // namespace notara
