#pragma once

// Threads: the window's thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QFileSystemWatcher;
class QTimer;

namespace notara {

// What starts sync rounds by itself while a sync folder is set: a change in the folder's Notara
// subfolder or in one of the PCs' folders inside it (watched again as folders appear), a poll,
// since sync clients and network drives do not always raise file events, and a while after a save
// here, once saves pause, so that an edit travels without waiting for the poll.
class SyncTriggers : public QObject {
    Q_OBJECT

public:
    struct Intervals {
        std::chrono::milliseconds poll{15'000};
        std::chrono::milliseconds afterSave{3'000};
    };

    // `due` runs on the window's thread whenever a round is wanted.
    SyncTriggers(QString syncFolder, std::function<void()> due, Intervals intervals);
    SyncTriggers() = delete;
    ~SyncTriggers() override;

    // A save here landed.
    void saved();
    // This PC's own folder in the Notara subfolder: what a round writes there starts no round.
    void setOwnFolder(const QString& name);
    // The folders watched now.
    QStringList watchedFolders() const;

private:
    // Watches the Notara subfolder (the sync folder itself until that exists) and every folder in it.
    void rewatch();
    void fire();

    QString syncFolder_;
    QString ownFolder_;
    std::function<void()> due_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* poll_ = nullptr;
    QTimer* afterSave_ = nullptr;
};

} // namespace notara
