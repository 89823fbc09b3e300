#pragma once

#include "model/app_settings.h"
#include "model/date_time.h"
#include "model/note.h"
#include "storage/note_history.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace notara {

class BackgroundTask;

// One fact shown under a question: a label and its value, or a time that the window writes in its
// own date form.
struct ConfirmDetail {
    QString label;
    QString value;
    std::optional<DateTime> time;
};

// A yes/no question with a text button that answers no and a filled button that answers yes.
struct ConfirmRequest {
    enum class Icon { none, restore };
    QString title;
    QString body;
    QString cancelLabel;
    QString confirmLabel;
    Icon confirmIcon = Icon::none;
    // Facts shown under the question, such as what a backup file holds.
    std::vector<ConfirmDetail> details = {};
};

// The path prompt of the backup and export flows.
struct PathPromptRequest {
    QString title;
    QString fieldLabel;
    QString help;
    QString confirmLabel;
    QString initialPath;
    QString cancelLabel = {};
};

// What the window shows while a long task runs: a title, one line per stage of the task (its
// TaskProgress says which stage it is in and how far it has come) and a button that stops it.
struct ProgressRequest {
    QString title;
    std::vector<QString> stageTexts;
    QString cancelLabel;
};

// The storage location dialog: a folder path field with its help line and a hint while empty.
struct StorageLocationRequest {
    QString title;
    QString fieldLabel;
    QString help;
    QString hint;
    QString cancelLabel;
    QString applyLabel;
    QString initialPath;
};

enum class GuideIcon { noteAdd, folder, palette };

struct GuideItem {
    GuideIcon icon;
    QString title;
    QString body;
};

struct WelcomeGuideRequest {
    QString title;
    QString body;
    std::vector<GuideItem> items;
    QString laterLabel;
    QString getStartedLabel;
};

struct UpdateNoticeRequest {
    QString title;
    QString body;
    QString laterLabel;
    QString updateLabel;
};

// The folder chooser behind a Browse button: its title and the folder it opens in.
struct FolderChoiceRequest {
    QString title;
    QString initialPath;
};

// The settings dialog: the settings in force and the interface language its texts are in, and this
// PC's sync folder (kept apart from the settings: it is this PC's own) with the chooser its Browse
// button opens, which gives the chosen folder or nothing.
struct SettingsDialogRequest {
    AppSettings settings;
    QString languageCode;
    QString syncFolder = {};
    std::function<std::optional<QString>(const QString& current)> browseFolder = {};
};

// How the settings dialog closed: Cancel (or dismissed), Save with the new settings, or one of the
// backup buttons, whose operation starts only once the dialog has closed.
struct SettingsDialogResult {
    enum class Action { cancel, save, exportJson, exportTxt, restoreJson, importNotes };
    Action action = Action::cancel;
    AppSettings settings;
    // The sync folder field as it was when Save closed the dialog (empty: none).
    QString syncFolder = {};
};

// The preview of an import, before anything is written: what arrives (counted, label beside
// value), the lines of what cannot come over as it was, and Cancel and the filled Import.
struct ImportPreviewRequest {
    QString title;
    QString body;
    std::vector<ConfirmDetail> counts;
    QString lossesHeading;
    // Empty when everything comes over; `noLosses` says so instead.
    QStringList losses;
    QString noLosses;
    QString cancelLabel;
    QString importLabel;
};

// One line of the help dialog's shortcut list.
struct ShortcutHelpItem {
    QString keys;
    QString description;
};

// The help dialog. Its two actions run workspace operations while it stays open.
struct HelpRequest {
    QString title;
    QString intro;
    std::vector<GuideItem> guideItems;
    QString shortcutsHeading;
    // Empty when the window is too narrow for keyboard shortcuts to matter; the section is left out.
    std::vector<ShortcutHelpItem> shortcuts;
    QString feedbackHeading;
    QString feedbackDescription;
    QString updatesHeading;
    QString versionText;
    // What travels between PCs and what stays.
    QString syncHeading;
    QString syncDescription;
    QString openWebsiteLabel;
    QString cancelLabel;
    QString openFeedbackLabel;
    // Opens the update website; reports its own failure, the dialog stays open.
    std::function<void()> openUpdateWebsite;
    // Opens the feedback form; true when the browser was launched.
    std::function<bool()> openFeedbackForm;
};

// The History view of one note: its versions newest first beside the note as it is now. Versions
// are read only as the view needs them (the rows on screen, the chosen one, a search), so a note
// with thousands of versions opens as fast as one with a few.
struct HistoryRequest {
    QString languageCode;
    Note current;
    std::vector<VersionEntry> versions;
    // The note as a version holds it; nothing when it cannot be read.
    std::function<std::optional<Note>(const std::string& versionId)> noteAt;
    // What the search field starts with (the main search that found the note only in its history).
    QString search;
    // For a note an import brought: what its "import" version says instead of a comparison
    // ("Imported from Keep").
    QString importedFrom;
    // The version chosen when the view opens (the other PC's text of a note changed on two PCs),
    // instead of the newest one; the search, when given, still decides what is listed.
    std::string chosenVersion = {};
};

// How the History view closed: Close (or Escape), Restore of one version, or Clear history, which
// the workspace confirms once the view has closed.
struct HistoryResult {
    enum class Action { close, restore, clear };
    Action action = Action::close;
    std::string versionId;
};

// The question asked when the window is to close while edits are unsaved.
struct UnsavedCloseRequest {
    QString title;
    QString body;
    QString saveAgainLabel;
    QString keepCopyLabel;
    QString cancelLabel;
};

enum class UnsavedCloseAnswer { saveAgain, keepRecoveryCopy, cancel };

// Everything the workspace needs from the user. The window answers with modal dialogs; tests
// answer with scripted replies. Each call returns when the user has answered.
class WorkspaceDialogs {
public:
    virtual ~WorkspaceDialogs() = default;

    // True only for the filled confirm button; any other way of closing is no.
    virtual bool confirm(const ConfirmRequest& request) = 0;
    // The field's text exactly as typed, or nothing when cancelled or dismissed.
    virtual std::optional<QString> askFilePath(const PathPromptRequest& request) = 0;
    // The field's text when Apply closed the dialog; nothing when cancelled or dismissed.
    virtual std::optional<QString> askStorageLocation(const StorageLocationRequest& request) = 0;
    // True when one of the guide's two buttons closed it (not when the window went away).
    virtual bool showWelcomeGuide(const WelcomeGuideRequest& request) = 0;
    // True for "Update", false for "Later".
    virtual bool showUpdateNotice(const UpdateNoticeRequest& request) = 0;
    // Waits for the settings dialog to close; the settings are meaningful only for Save.
    virtual SettingsDialogResult showSettings(const SettingsDialogRequest& request) = 0;
    // A folder chosen in the system's folder chooser, or nothing when it was cancelled. Asked from
    // inside the settings dialog, over it.
    virtual std::optional<QString> chooseFolder(const FolderChoiceRequest& request) = 0;
    // The outcome of the feedback form when its button closed the dialog; nothing when the dialog
    // was cancelled or dismissed, even while the form was still being opened.
    virtual std::optional<bool> showHelp(const HelpRequest& request) = 0;
    // True only for the preview's Import button; Cancel, Escape or dismissing it is no.
    virtual bool previewImport(const ImportPreviewRequest& request) = 0;
    // Waits for the History view to close.
    virtual HistoryResult showHistory(const HistoryRequest& request) = 0;
    // Save again, keep the recovery copy and close, or stay (Cancel, Escape, dismissed).
    virtual UnsavedCloseAnswer askUnsavedClose(const UnsavedCloseRequest& request) = 0;
    // Waits until `task` has finished while the window keeps drawing, showing its progress when it
    // takes more than a moment. False when the user stopped it first (the task is then cancelled
    // and may still be running).
    virtual bool waitForTask(const ProgressRequest& request, BackgroundTask& task) = 0;
    // A transient message in the message bar.
    virtual void showMessage(const QString& text) = 0;
};

} // namespace notara
