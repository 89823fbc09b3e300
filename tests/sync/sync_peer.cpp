// One Notara on one PC for the sync tests: a real workspace over its own storage folder with a
// sync folder that a real sync client keeps, in a process of its own, driven line by line from
// standard input by the test (sync_peer_process.h). It stands in for the window: it types, selects
// and runs sync rounds the way the window does, and answers the workspace's questions.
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
//   create <title hex> <body hex>   a new note, typed in; answers its "id"
//   type <note id> <body hex>       selects the note and replaces its body as typing would
//   advance <seconds>               moves the clock
//   sync                            one sync round, to its end; answers "changed" (it applied or
//                                   wrote something) and "waiting" (files it could not read yet)
//   conflicts                       the notes marked as changed on two PCs, with their versions
//   notes                           every note held: "id", "body hex", "trashed"
//   quit                            waits for the saves and ends
#include "support/fake_clock.h"
#include "sync_peer_window.h"

#include "model/json.h"
#include "workspace/background_task.h"
#include "workspace/notes_home_page_state.h"

#include <QCoreApplication>
#include <QDir>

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

// The answers a user would give here: through the welcome guide, yes to a confirmation (a sync
// batch that trashes many notes asks one). Anything else is recorded as unexpected.
class PeerDialogs : public WorkspaceDialogs {
public:
    std::vector<std::string> unexpected;
    std::vector<std::string> messages;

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
    SettingsDialogResult showSettings(const SettingsDialogRequest&) override {
        unexpected.emplace_back("settings");
        return {};
    }
    std::optional<bool> showHelp(const HelpRequest&) override {
        unexpected.emplace_back("help");
        return std::nullopt;
    }
    bool previewImport(const ImportPreviewRequest&) override {
        unexpected.emplace_back("import preview");
        return false;
    }
    HistoryResult showHistory(const HistoryRequest&) override {
        unexpected.emplace_back("history");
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
        window_ = std::make_unique<SyncPeerWindow>(*state_, syncFolder_);
    }

    // One command; the answer without the messages.
    Json run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        Json answer = Json::object();
        if (command == "create") {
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
            const SyncPeerWindow::Round round = window_->syncRound();
            answer["changed"] = round.changed;
            answer["waiting"] = round.waiting;
        } else if (command == "conflicts") {
            answer["conflicts"] = window_->conflicts();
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
            state_->waitForSaves();
            window_.reset();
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
    std::unique_ptr<SyncPeerWindow> window_;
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
