#pragma once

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

    // The window the dialogs belong to, its message bar and the theme in force; until they exist,
    // questions are answered no and messages are dropped.
    void attach(QWidget* window, MessageBar* messages, const ThemeController* theme = nullptr);

    bool confirm(const ConfirmRequest& request) override;
    std::optional<QString> askFilePath(const PathPromptRequest& request) override;
    std::optional<QString> askStorageLocation(const StorageLocationRequest& request) override;
    bool showWelcomeGuide(const WelcomeGuideRequest& request) override;
    bool showUpdateNotice(const UpdateNoticeRequest& request) override;
    SettingsDialogResult showSettings(const SettingsDialogRequest& request) override;
    void showMessage(const QString& text) override;

    // The dialog on screen, if any (for tests and for the window's own checks).
    QDialog* openDialog() const { return open_; }

signals:
    // A dialog was shown; tests answer it from here.
    void dialogOpened(QDialog* dialog);

private:
    // Runs `dialog` modally once no other dialog is open; gives its result code.
    int run(QDialog* dialog);

    QPointer<QWidget> window_;
    QPointer<MessageBar> messages_;
    QPointer<QDialog> open_;
    const ThemeController* theme_ = nullptr;
};

} // namespace notara
