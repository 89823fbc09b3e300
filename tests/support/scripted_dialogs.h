#pragma once

#include "workspace/workspace_dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace notara::test {

// Answers the workspace's questions from queues filled by the test, and records what was asked
// and shown. An unexpected question fails the test and is answered with no.
class ScriptedDialogs : public WorkspaceDialogs {
public:
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> pathAnswers;
    std::deque<std::optional<QString>> storageAnswers;
    std::deque<bool> guideAnswers;  // closed by a button?
    std::deque<bool> updateAnswers; // Update?
    std::deque<SettingsDialogResult> settingsAnswers;
    // Closes the help dialog with Cancel (false) or with the feedback button (true), which runs
    // the feedback operation first.
    std::deque<bool> helpAnswers;
    std::deque<UnsavedCloseAnswer> unsavedCloseAnswers;
    std::deque<bool> importPreviewAnswers; // Import?
    std::deque<HistoryResult> historyAnswers;
    std::deque<std::optional<QString>> folderAnswers;

    // Stops a background task at once (false), as its Cancel button would; without an answer the
    // task runs to its end.
    std::deque<bool> progressAnswers;

    std::vector<ConfirmRequest> confirms;
    std::vector<PathPromptRequest> pathPrompts;
    std::vector<StorageLocationRequest> storagePrompts;
    std::vector<WelcomeGuideRequest> guides;
    std::vector<UpdateNoticeRequest> updateNotices;
    std::vector<SettingsDialogRequest> settingsRequests;
    std::vector<HelpRequest> helps;
    std::vector<UnsavedCloseRequest> unsavedClosePrompts;
    std::vector<ImportPreviewRequest> importPreviews;
    std::vector<HistoryRequest> historyRequests;
    std::vector<FolderChoiceRequest> folderRequests;
    std::vector<ProgressRequest> progressRequests;
    QStringList messages;

    bool confirm(const ConfirmRequest& request) override;
    std::optional<QString> askFilePath(const PathPromptRequest& request) override;
    std::optional<QString> askStorageLocation(const StorageLocationRequest& request) override;
    bool showWelcomeGuide(const WelcomeGuideRequest& request) override;
    bool showUpdateNotice(const UpdateNoticeRequest& request) override;
    SettingsDialogResult showSettings(const SettingsDialogRequest& request) override;
    std::optional<QString> chooseFolder(const FolderChoiceRequest& request) override;
    std::optional<bool> showHelp(const HelpRequest& request) override;
    bool previewImport(const ImportPreviewRequest& request) override;
    UnsavedCloseAnswer askUnsavedClose(const UnsavedCloseRequest& request) override;
    HistoryResult showHistory(const HistoryRequest& request) override;
    bool waitForTask(const ProgressRequest& request, BackgroundTask& task) override;
    void showMessage(const QString& text) override { messages.append(text); }
};

} // namespace notara::test
