#pragma once

#include "model/app_settings.h"
#include "ui/dialogs/dialog_parts.h"
#include "workspace/workspace_dialogs.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace notara {

class MessageBar;
class ThemeController;

// The workspace's questions as modal dialogs over the window, one at a time: a question asked while
// another dialog is open (the update notice arriving during a confirmation, say) waits until that one
// has closed. Messages go to the window's message bar.
class ModalDialogs : public QObject, public WorkspaceDialogs {
    Q_OBJECT

public:
    explicit ModalDialogs(QObject* parent = nullptr);

    // The window the dialogs belong to and its message bar; until they exist, questions are
    // answered no and messages are dropped. The theme colours the dialogs' icons and the settings
    // scale their headings; without them the dialogs use plain defaults.
    void attach(QWidget* window, MessageBar* messages, const ThemeController* theme = nullptr,
                const AppSettings* settings = nullptr);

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
    void showMessage(const QString& text) override;

    // The dialog on screen, if any (for tests and for the window's own checks).
    QDialog* openDialog() const { return open_; }

signals:
    // A dialog was shown; tests answer it from here.
    void dialogOpened(QDialog* dialog);
    // The progress of a background task was shown. Not a question, so apart from dialogOpened.
    void progressOpened(QDialog* dialog);

private:
    // Runs `dialog` modally once no other dialog is open; gives its result code.
    int run(QDialog* dialog, bool question = true);
    DialogColors colors() const;
    // A text size of the theme scaled by the user's font size.
    int scaledPixels(double base) const;

    QPointer<QWidget> window_;
    QPointer<MessageBar> messages_;
    QPointer<QDialog> open_;
    const ThemeController* theme_ = nullptr;
    const AppSettings* settings_ = nullptr;
};

} // namespace notara
