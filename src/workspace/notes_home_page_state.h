#pragma once

#include "model/app_settings.h"
#include "model/note.h"
#include "rich_text/rich_note_editing_controller.h"
#include "storage/note_store.h"
#include "strings/app_strings.h"
#include "workspace/text_field_controller.h"
#include "workspace/workspace_dialogs.h"
#include "workspace/workspace_seams.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace notara {

class NoteCaches;

// The filter value that stands for "no folder filter" or "no tag filter".
inline const QString kAllFilter = QStringLiteral("__all__");

// Arguments of updateSelectedNote: each given value replaces that field of the selected note.
struct NoteUpdate {
    std::optional<QString> title;
    std::optional<bool> hasAutomaticTitle;
    std::optional<QString> body;
    std::optional<QString> folder;
    std::optional<QStringList> tags;
    std::optional<std::int64_t> colorValue;
    std::optional<std::int64_t> darkColorValue;
    std::optional<bool> isFavorite;
    std::optional<bool> isPinned;
    std::optional<std::vector<ChecklistItem>> checklistItems;
};

// The state of the home page: the notes, the settings, the open store, the selection, the filters
// and the editor's field models, with every operation the user can start. It draws nothing: the
// window reads its fields, forwards the user's actions and redraws on changed().
class NotesHomePageState : public QObject {
    Q_OBJECT

public:
    NotesHomePageState(WorkspaceDialogs& dialogs, WorkspaceSeams seams = WorkspaceSeams::system(),
                       QObject* parent = nullptr);
    ~NotesHomePageState() override;

    // ---- Fields ----------------------------------------------------------------------------
    std::unique_ptr<NoteStore> store;
    std::optional<QString> loadError;
    TextFieldController searchController;
    TextFieldController titleController;
    FocusHandle titleFocusNode;
    std::optional<QString> availableUpdateVersion;
    std::optional<QString> titleEditingNoteId;
    RichNoteEditingController bodyController;
    TextFieldController folderController;
    TextFieldController tagsController;
    TextFieldController storagePathController;
    FocusHandle searchFocusNode;
    FocusHandle bodyFocusNode;
    std::vector<Note> notes;
    std::optional<QString> selectedNoteId;
    QString selectedFolder = kAllFilter;
    QString selectedTag = kAllFilter;
    QString storageDirectoryPath;
    AppSettings settings;
    bool isShowingTrash = false;
    bool isLoading = true;
    bool lastSaveSucceeded = true;
    bool isShowingMobileDetail = false;

    // ---- Life of the page -----------------------------------------------------------------
    // The page is on screen; from now on operations may show dialogs and messages.
    bool isShown() const { return shown_; }
    // The page went away: closes the store; later saves still run but show nothing.
    void dispose();

    // ---- Start-up and loading -------------------------------------------------------------
    // Loads the notes of the storage folder (also the retry of the failed screen). `finished`
    // runs after the first save and, when onboarding is complete, after the update check.
    void loadNotes(std::function<void()> finished = {});
    QString loadStorageDirectoryPath();
    QString configFile();
    QString settingsFile();
    QString defaultBasePath();
    QString defaultStorageDirectoryPath();
    QString expandUserPath(const QString& path) const;
    AppSettings loadSettings();
    // Writes the settings row alone; raises StateError("Storage is not open.") without a store.
    void saveSettings();

    // ---- Language -------------------------------------------------------------------------
    QString resolvedLanguageCode() const;
    AppStrings strings() const { return AppStrings(resolvedLanguageCode()); }

    // ---- Editing and saving ---------------------------------------------------------------
    void createNote();
    void updateSelectedNote(const NoteUpdate& update);
    void syncControllersWithSelectedNote();
    void finishTitleEditing();
    void toggleBodyStyle(NoteStyle style);
    bool saveNotes();
    void manualSave();
    // The editor's controls, each turned into the update it stands for.
    void titleEdited(const QString& text);
    void bodyEdited();
    void folderEdited(const QString& text);
    void tagsEdited(const QString& text);
    void colorChosen(std::int64_t color, bool darkTheme);
    void togglePinned();
    void toggleFavorite();

    // ---- Queries --------------------------------------------------------------------------
    std::vector<const Note*> activeNotes() const;
    static std::vector<const Note*> sortNotes(std::vector<const Note*> list);
    std::vector<const Note*> sortedActiveNotes() const;
    std::vector<const Note*> visibleNotes() const;
    QStringList folders() const;
    QStringList tags() const;
    const Note* selectedNote() const;
    void selectNote(const QString& id);
    static QStringList parseTags(const QString& text);

    // ---- Trash ----------------------------------------------------------------------------
    void deleteSelectedNote();
    void restoreNote(const QString& id);
    void emptyTrash();
    std::vector<const Note*> trashNotes() const;
    bool shouldPermanentlyDelete(const Note& note) const;
    int daysLeft(const Note& note) const;

    // ---- Checklist ------------------------------------------------------------------------
    void addChecklistItem();
    void updateChecklistItem(const ChecklistItem& item, std::optional<QString> text, std::optional<bool> isChecked);
    void deleteChecklistItem(const ChecklistItem& item);
    void reorderChecklistItem(int from, int to);
    void handleChecklistReorderStart(int index);

    // ---- Welcome guide --------------------------------------------------------------------
    static std::vector<GuideItem> guideItems(const AppStrings& strings);
    void openWelcomeGuide();
    void completeOnboarding();

    // ---- Backup, restore and export -------------------------------------------------------
    std::optional<QString> askFilePath(const QString& confirmLabel, const QString& initialPath,
                                       const QString& fieldLabel, const QString& title,
                                       const std::optional<QString>& help = std::nullopt);
    QString defaultExportPath(const QString& extension) const;
    QString fileTimestamp() const;
    void writeFileCreatingParents(const QString& path, const std::string& utf8Text);
    Json backupPayload() const;
    void exportJsonBackup();
    void restoreJsonBackup();
    QString notesAsText() const;
    void exportTxt();

    // ---- Updates --------------------------------------------------------------------------
    // `finished` runs once the check and any notice are over.
    void checkForUpdate(std::function<void()> finished = {});
    void openUpdateWebsite();

    const WorkspaceSeams& seams() const { return seams_; }
    const Clock& clock() const { return *seams_.clock; }

signals:
    // Something the views show has changed; redraw.
    void changed();

private:
    void showMessage(const QString& text);
    // Every change to a note must pass through here so its cached payload and search text are
    // rebuilt before the next save or search.
    void noteChanged(const Note& note);
    // The list itself changed (notes added, removed or replaced).
    void notesReplaced();
    Note* mutableSelectedNote();
    Note* findNote(const QString& id);

    WorkspaceDialogs& dialogs_;
    WorkspaceSeams seams_;
    bool shown_ = true;
    std::unique_ptr<NoteCaches> caches_;
};

} // namespace notara
