// One Notara on one PC for the sync tests: a real workspace over its own storage folder with a
// sync folder that a real sync client keeps, in a process of its own, driven line by line from
// standard input by the test (sync_peer_process.h). It stands in for the window and its user: it
// chooses the sync folder in the settings, types, selects, runs sync rounds and opens the
// comparison of a note changed on two PCs, and answers the workspace's questions.
//
//   notara_sync_peer <base folder> <sync folder> <seconds>
//
// The base folder plays LOCALAPPDATA, so the notes live in <base folder>/Notara. The clock starts
// the given seconds after a fixed moment, so that two PCs never make notes in the same microsecond
// (a note's id is its creation time), and stands still until told to move. Each command gets one line of JSON back: {"ok": true, ...} or
// {"ok": false, "error": "..."}; every message the workspace showed and every question it asked
// that a user would not expect since the last command come with it ("messages", "unexpected").
//
// Commands (texts as hex of their UTF-8 bytes, so that no console code page touches them):
//   join                            chooses the sync folder in the settings dialog and saves
//   create <title hex> <body hex>   a new note, typed in; answers its "id"
//   type <note id> <body hex>       selects the note and replaces its body as typing would
//   advance <seconds>               moves the clock
//   sync                            one sync round, to its end; answers "changed" (it changed a
//                                   note or wrote into the sync folder), "upToDate" and "otherPcs"
//                                   (the storage line's status) and "failed" (the round failed)
//   marked                          the ids of the notes marked as changed on two PCs
//   compare <note id>               the mark's Compare button: answers the version the History
//                                   view chose ("version") and its "body hex"
//   notes                           every note held: "id", "body hex", "trashed"
//   quit                            waits for the saves and ends
#include "support/fake_clock.h"

#include "model/json.h"
#include "workspace/background_task.h"
#include "workspace/notes_home_page_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

namespace notara::test {
namespace {

std::string fromHex(const std::string& hex) {
    return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

std::string toHex(const QString& text) {
    return text.toUtf8().toHex().toStdString();
}

// The answers a user would give here: through the welcome guide, Save in the settings with the
// sync folder when joining, Close in the History view after looking at the version it chose.
// Anything else is recorded as unexpected.
class PeerDialogs : public WorkspaceDialogs {
public:
    std::vector<std::string> unexpected;
    std::vector<std::string> messages;
    // The sync folder the settings dialog saves, once.
    std::optional<QString> joinFolder;
    // What the last History view opened on.
    std::string chosenVersion;
    std::optional<Note> chosenNote;

    bool confirm(const ConfirmRequest& request) override {
        messages.push_back("confirmed: " + request.title.toStdString());
        return true;
    }
    std::optional<QString> askFilePath(const PathPromptRequest&) override { return none("path prompt"); }
    std::optional<QString> askStorageLocation(const StorageLocationRequest&) override {
        return none("storage location");
    }
    bool showWelcomeGuide(const WelcomeGuideRequest&) override { return true; }
    bool showUpdateNotice(const UpdateNoticeRequest&) override {
        unexpected.emplace_back("update notice");
        return false;
    }
    SettingsDialogResult showSettings(const SettingsDialogRequest& request) override {
        if (!joinFolder) {
            unexpected.emplace_back("settings");
            return {};
        }
        SettingsDialogResult result{SettingsDialogResult::Action::save, request.settings, *joinFolder};
        joinFolder.reset();
        return result;
    }
    std::optional<QString> chooseFolder(const FolderChoiceRequest&) override { return none("folder chooser"); }
    std::optional<bool> showHelp(const HelpRequest&) override {
        unexpected.emplace_back("help");
        return std::nullopt;
    }
    bool previewImport(const ImportPreviewRequest&) override {
        unexpected.emplace_back("import preview");
        return false;
    }
    HistoryResult showHistory(const HistoryRequest& request) override {
        chosenVersion = request.chosenVersion;
        chosenNote = request.noteAt ? request.noteAt(request.chosenVersion) : std::nullopt;
        return {};
    }
    UnsavedCloseAnswer askUnsavedClose(const UnsavedCloseRequest&) override {
        unexpected.emplace_back("unsaved close");
        return UnsavedCloseAnswer::cancel;
    }
    bool waitForTask(const ProgressRequest&, BackgroundTask& task) override {
        task.wait();
        return true;
    }
    void showMessage(const QString& text) override { messages.push_back(text.toStdString()); }

private:
    std::optional<QString> none(const char* what) {
        unexpected.emplace_back(what);
        return std::nullopt;
    }
};

class Peer {
public:
    Peer(const QString& base, const QString& syncFolder, std::int64_t clockOffsetSeconds) : syncFolder_(syncFolder) {
        clock_.advanceSeconds(clockOffsetSeconds);
        EnvironmentVariables environment;
        environment.insert("LOCALAPPDATA", base);
        environment.insert("HOME", base + "/home");
        WorkspaceSeams seams;
        seams.clock = &clock_;
        seams.environment = [environment] { return environment; };
        seams.systemLocaleName = [] { return QStringLiteral("en_US"); };
        seams.runProgram = [](const QString&, const QStringList&) { return 1; };
        seams.afterNextFrame = [this](std::function<void()> task) { frameTasks_.push_back(std::move(task)); };
        seams.fallbackBasePath = [] { return QString(); };
        seams.manifestUrl = QString();
        state_ = std::make_unique<NotesHomePageState>(dialogs_, seams);
        state_->loadNotes();
        settle();
    }

    // One command; the answer without the messages.
    Json run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        Json answer = Json::object();
        if (command == "join") {
            dialogs_.joinFolder = syncFolder_;
            state_->openAppSettings();
        } else if (command == "create") {
            std::string title;
            std::string body;
            words >> title >> body;
            state_->createNote();
            state_->titleController.setText(QString::fromStdString(fromHex(title)));
            state_->titleEdited(state_->titleController.text());
            typeBody(QString::fromStdString(fromHex(body)));
            answer["id"] = state_->selectedNoteId()->toStdString();
        } else if (command == "type") {
            std::string id;
            std::string body;
            words >> id >> body;
            state_->selectNote(QString::fromStdString(id));
            if (!state_->selectedNoteId() || *state_->selectedNoteId() != QString::fromStdString(id)) {
                throw std::runtime_error("no note " + id);
            }
            typeBody(QString::fromStdString(fromHex(body)));
        } else if (command == "advance") {
            std::int64_t seconds = 0;
            words >> seconds;
            clock_.advanceSeconds(seconds);
        } else if (command == "sync") {
            syncRound(answer);
        } else if (command == "marked") {
            Json marked = Json::array();
            for (std::size_t i = 0; i < state_->notes().size(); ++i) {
                if (state_->hasSyncConflict(state_->notes()[i].id)) {
                    marked.push_back(state_->notes()[i].id.toStdString());
                }
            }
            answer["marked"] = std::move(marked);
        } else if (command == "compare") {
            std::string id;
            words >> id;
            dialogs_.chosenVersion.clear();
            dialogs_.chosenNote.reset();
            state_->openSyncComparison(QString::fromStdString(id));
            answer["version"] = dialogs_.chosenVersion;
            answer["body hex"] = dialogs_.chosenNote ? toHex(dialogs_.chosenNote->body) : std::string();
        } else if (command == "notes") {
            Json notes = Json::array();
            for (std::size_t i = 0; i < state_->notes().size(); ++i) {
                const Note& note = state_->notes()[i];
                notes.push_back({{"id", note.id.toStdString()},
                                 {"body hex", toHex(note.body)},
                                 {"trashed", note.isTrashed()}});
            }
            answer["notes"] = std::move(notes);
        } else if (command == "quit") {
            state_->waitForSync();
            state_->waitForSaves();
            state_->dispose();
        } else {
            throw std::runtime_error("unknown command " + command);
        }
        settle();
        return answer;
    }

    // What was shown or asked since the last call.
    void takeReports(Json& answer) {
        answer["messages"] = dialogs_.messages;
        answer["unexpected"] = dialogs_.unexpected;
        dialogs_.messages.clear();
        dialogs_.unexpected.clear();
    }

private:
    // One round as the window runs it, to its end: merged on the worker, applied here, saved,
    // then recorded and published on the worker.
    void syncRound(Json& answer) {
        const std::vector<std::string> notesBefore = payloads();
        const QStringList filesBefore = syncFiles();
        state_->syncNow();
        for (int step = 0; step < 100 && state_->isSyncing(); ++step) {
            state_->waitForSync();
            state_->waitForSaves();
            QCoreApplication::processEvents();
        }
        if (state_->isSyncing()) {
            throw std::runtime_error("the round did not end");
        }
        answer["changed"] = payloads() != notesBefore || syncFiles() != filesBefore;
        const std::optional<sync::SyncStatus> status = state_->syncStatus();
        answer["upToDate"] = status && status->everyPcUpToDate;
        answer["otherPcs"] = status ? status->otherPcs : 0;
        answer["failed"] = state_->lastSyncFailure().has_value();
    }

    std::vector<std::string> payloads() const {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < state_->notes().size(); ++i) {
            list.push_back(compactJson(state_->notes()[i].toJson()));
        }
        return list;
    }

    // Every file in the sync folder's Notara subfolder.
    QStringList syncFiles() const {
        QStringList files;
        QDirIterator it(syncFolder_ + "/Notara", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        files.sort();
        return files;
    }

    void typeBody(const QString& text) {
        state_->bodyController.setText(text);
        state_->bodyEdited();
    }

    // Draws a frame (the tasks queued for after it) and lets the saves written in the background land,
    // as a window does between two user actions.
    void settle() {
        for (int i = 0; i < 10 && !frameTasks_.empty(); ++i) {
            auto tasks = std::move(frameTasks_);
            frameTasks_.clear();
            for (auto& task : tasks) {
                task();
            }
        }
        state_->waitForSaves();
        QCoreApplication::processEvents();
    }

    QString syncFolder_;
    FakeClock clock_;
    PeerDialogs dialogs_;
    std::vector<std::function<void()>> frameTasks_;
    std::unique_ptr<NotesHomePageState> state_;
};

void answer(Json reply) {
    std::cout << reply.dump() << std::endl;
}

} // namespace
} // namespace notara::test

int main(int argc, char** argv) {
    using notara::Json;
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: notara_sync_peer <base folder> <sync folder> <seconds>\n";
        return 2;
    }
    std::unique_ptr<notara::test::Peer> peer;
    try {
        peer = std::make_unique<notara::test::Peer>(QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])),
                                                    QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[2])),
                                                    std::stoll(argv[3]));
        Json ready = {{"ok", true}, {"ready", true}};
        peer->takeReports(ready);
        notara::test::answer(ready);
    } catch (const std::exception& error) {
        notara::test::answer({{"ok", false}, {"error", std::string("start: ") + error.what()}});
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Json reply;
        try {
            reply = peer->run(line);
            reply["ok"] = true;
        } catch (const std::exception& error) {
            reply = {{"ok", false}, {"error", error.what()}};
        }
        peer->takeReports(reply);
        notara::test::answer(reply);
        if (line == "quit") {
            return 0;
        }
    }
    return 0;
}
