#pragma once

// Threads: the window's thread only. The one piece of work that runs elsewhere, a save written in
// the background, belongs to the store's owner (note_saver.h), which says what it may touch.

#include "model/app_settings.h"
#include "model/note.h"
#include "rich_text/body_history.h"
#include "rich_text/rich_note_editing_controller.h"
#include "storage/note_store.h"
#include "strings/app_strings.h"
#include "sync/sync_engine.h"
#include "workspace/note_list.h"
#include "workspace/note_saver.h"
#include "workspace/save_failure.h"
#include "workspace/storage_location.h"
#include "workspace/sync_folder.h"
#include "workspace/text_field_controller.h"
#include "workspace/version_keeper.h"
#include "workspace/workspace_dialogs.h"
#include "workspace/workspace_seams.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace notara {

class SyncRunner;
class SyncTriggers;
struct SyncRound;
struct SyncNotes;

// The filter value that stands for "no folder filter" or "no tag filter".
inline const QString kAllFilter = QStringLiteral("__all__");

// The parts of a note that one change touched, so that each view redraws only what it shows: a
// keystroke in the body need not reset the colour swatches or the checklist.
enum class NoteField : unsigned {
    title = 1U << 0U,
    body = 1U << 1U,
    folder = 1U << 2U,
    tags = 1U << 3U,
    // The light or the dark colour.
    colors = 1U << 4U,
    // The pin and the favourite mark.
    marks = 1U << 5U,
    checklist = 1U << 6U,
    // Moved to the trash or out of it.
    trash = 1U << 7U,
};
Q_DECLARE_FLAGS(NoteFields, NoteField)
Q_DECLARE_OPERATORS_FOR_FLAGS(NoteFields)
inline constexpr NoteFields kEveryNoteField = NoteFields::fromInt(0xffU);

// Arguments of updateSelectedNote: each given value replaces that field of the selected note.
struct NoteUpdate {
    std::optional<QString> title;
    std::optional<bool> hasAutomaticTitle;
    // The body text together with its masks, as the body's controller holds them.
    std::optional<StyledBody> body;
    std::optional<QString> folder;
    std::optional<QStringList> tags;
    std::optional<std::int64_t> colorValue;
    std::optional<std::int64_t> darkColorValue;
    std::optional<bool> isFavorite;
    std::optional<bool> isPinned;
    std::optional<std::vector<ChecklistItem>> checklistItems;
};

// Words used here:
// - controller: the model behind one text field (TextFieldController; RichNoteEditingController for
//   the body, with a style per character): its text, selection and the range an input method is
//   composing. The field's widget binds to it; a value set from code is not a user edit.
// - focus handle (FocusHandle, the fields named ...FocusNode): whether a field holds the keyboard
//   focus, with a way for the state to ask for the focus or drop it.
// - mobile detail: in the narrow layout one pane fills the window; while the "mobile detail" is
//   shown that pane is the selected note's editor (or the trash), and leaveDetail() goes back to the
//   list. The wide layout shows both panes and ignores it.

// The state of the home page: the notes, the settings, the open store, the selection, the filters
// and the editor's field models, with every operation the user can start. It draws nothing: the
// window reads its fields, forwards the user's actions and redraws what the fine-grained signals
// below name, so typing into one note repaints one tile and the status line, not the list.
class NotesHomePageState : public QObject {
    Q_OBJECT

public:
    NotesHomePageState(WorkspaceDialogs& dialogs, WorkspaceSeams seams = WorkspaceSeams::system(),
                       QObject* parent = nullptr);
    ~NotesHomePageState() override;

    // ---- Field models the editor's widgets bind to -----------------------------------------
    TextFieldController searchController;
    TextFieldController titleController;
    FocusHandle titleFocusNode;
    RichNoteEditingController bodyController;
    TextFieldController folderController;
    TextFieldController tagsController;
    FocusHandle searchFocusNode;
    FocusHandle bodyFocusNode;

    // The newer version the update check found, for the help dialog to offer.
    std::optional<QString> availableUpdateVersion;

    // Fields that views follow; each changes only through an operation that announces it.
    // The settings in use; settingsChanged() follows every change.
    const AppSettings& settings() const { return settings_; }
    // Whether a store is open: none before the first load, after a failed one and once disposed.
    bool isStoreOpen() const { return saver_.isOpen(); }
    // The folder the store lives in; storageChanged() follows a move.
    const QString& storageDirectoryPath() const { return storageDirectoryPath_; }
    const NoteList& notes() const { return notes_; }
    const std::optional<QString>& selectedNoteId() const { return selectedNoteId_; }
    const QString& selectedFolder() const { return selectedFolder_; }
    const QString& selectedTag() const { return selectedTag_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    bool isShowingTrash() const { return isShowingTrash_; }
    bool isLoading() const { return isLoading_; }
    bool lastSaveSucceeded() const { return lastSaveSucceeded_; }
    // Why the last save failed; nothing once a save succeeded.
    std::optional<SaveFailure> lastSaveFailure() const { return lastSaveFailure_; }
    // The recovery copy holding the notes that could not be saved, while saves fail and it could
    // be written.
    const std::optional<QString>& unsavedNotesCopy() const { return unsavedCopyPath_; }
    // Whether the window offers to reload the notes another copy changed and apply this copy's
    // edits on top ("Reload and apply" / "Later"). It is offered beside the note, never in a dialog,
    // so the keys the user goes on typing still reach the note; reloadOfferChanged() follows.
    bool isReloadOffered() const { return reloadOffered_; }
    bool isShowingMobileDetail() const { return isShowingMobileDetail_; }

    // ---- Life of the page -----------------------------------------------------------------
    // The page went away: closes the store; later saves still run but show nothing.
    void dispose();

    // ---- Start-up and loading -------------------------------------------------------------
    // Loads the notes of the storage folder (also the retry of the failed screen). `finished`
    // runs after the first save and, when onboarding is complete, after the update check.
    void loadNotes(std::function<void()> finished = {});
    // Gets up to `count` more notes ready for the next search; true once every note is. The window
    // calls it in idle moments after the loaded notes are drawn, so that the first search after
    // start-up reads only the notes that may match, as the searches after it do.
    bool prepareSearch(std::size_t count);

    // ---- Language -------------------------------------------------------------------------
    QString resolvedLanguageCode() const;
    AppStrings strings() const { return AppStrings(resolvedLanguageCode()); }

    // ---- Editing and saving ---------------------------------------------------------------
    void createNote();
    void updateSelectedNote(NoteUpdate update);
    void toggleBodyStyle(NoteStyle style);
    void manualSave();
    // The two answers to the reload offer.
    void acceptReloadOffer();
    void declineReloadOffer();
    // Whether the window may close now; with unsaved edits the user is asked first. A save still
    // being written is waited for first.
    bool confirmClose();
    // Waits until every save asked for so far has been written, or has failed and said so. The
    // window does not need it (a save written in the background reports itself), but whatever
    // must see the stored notes does.
    void waitForSaves();
    // The editor's controls, each turned into the update it stands for.
    void titleEdited(const QString& text);
    // The user changed the body field, as the field hands the change over; it also becomes (part
    // of) an undo step.
    void bodyEdited(BodyChange change);
    // The same for a change made through bodyController itself.
    void bodyEdited(BodyEditSource source = BodyEditSource::typing);
    // Takes back or puts back one step of the selected note's body, styles and selection included,
    // and saves it like any other edit.
    void undoBodyEdit();
    void redoBodyEdit();

    // Earlier versions of the notes (see VersionKeeper for when they are kept).
    // The versions of a note, newest first, those still waiting for the next save included; none
    // when the folder keeps no history.
    std::vector<VersionEntry> versionsOf(const QString& noteId);
    // The note as a version holds it; nothing when it cannot be read.
    std::optional<Note> noteAtVersion(const QString& versionId);
    // Makes the note of `versionId` hold what that version holds, in place: same id, same place in
    // the list, its dates of creation and deletion kept. What it held before is kept as a version
    // first, so this too can be taken back. False when the version or its note is gone.
    bool restoreVersion(const QString& versionId);
    // Forgets every earlier version of a note. False when the store refused.
    bool clearHistory(const QString& noteId);
    // The active notes that `query` does not find, but one of whose earlier versions it does,
    // in display order.
    std::vector<QString> notesFoundOnlyInHistory(const QString& query);
    // The application an import brought the note from, for its "import" version to name; nothing
    // for a note made here.
    std::optional<ImportSourceKind> importSourceOf(const QString& noteId) const;
    // The History view of a note (the selected one when none is given), its search field holding
    // `search`. What the user chose there is done once it has closed: a restore, or clearing the
    // history after a confirmation.
    void openHistory(const std::optional<QString>& noteId = std::nullopt, const QString& search = {});
    bool canUndoBodyEdit() const;
    bool canRedoBodyEdit() const;
    void folderEdited(const QString& text);
    void tagsEdited(const QString& text);
    void colorChosen(std::int64_t color, bool darkTheme);
    void togglePinned();
    void toggleFavorite();

    // ---- Queries and filters --------------------------------------------------------------
    // The notes the sidebar lists, as positions in notes(). Positions survive appends and edits;
    // a removal or replacement announces visibleNotesReset() first.
    const std::vector<std::size_t>& visibleNotes() const { return visible_; }
    QStringList folders() const;
    QStringList tags() const;
    const Note* selectedNote() const;
    void selectNote(const QString& id);
    void setSelectedFolder(const QString& folder);
    void setSelectedTag(const QString& tag);
    // The sidebar's trash toggle: enters or leaves the trash, choosing the selection to match.
    void toggleTrash();
    // The narrow layout's back button: back to the list of notes.
    void leaveDetail();
    // Leaves the trash and asks for the search field's focus.
    void focusSearch();

    // ---- Trash ----------------------------------------------------------------------------
    void deleteSelectedNote();
    void restoreNote(const QString& id);
    void emptyTrash();
    std::vector<const Note*> trashNotes() const;
    int daysLeft(const Note& note) const;

    // ---- Checklist ------------------------------------------------------------------------
    void addChecklistItem();
    // Each item of the selected note's checklist with this id takes the given text and tick.
    void updateChecklistItem(const QString& itemId, std::optional<QString> text,
                             std::optional<bool> isChecked);
    void deleteChecklistItem(const QString& itemId);
    void reorderChecklistItem(int from, int to);
    void handleChecklistReorderStart(int index);

    // ---- Storage location -----------------------------------------------------------------
    // Asks for another folder and copies every note and the settings there; the old folder stays.
    void openStorageSettings();

    // ---- Settings -------------------------------------------------------------------------
    // The settings dialog. Save stores the settings row and puts the new settings in force in one
    // change; a backup button starts its operation once the dialog has closed.
    void openAppSettings();

    // ---- Welcome guide --------------------------------------------------------------------
    static std::vector<GuideItem> guideItems(const AppStrings& strings);
    void openWelcomeGuide();

    // ---- Backup, restore and export -------------------------------------------------------
    void exportJsonBackup();
    void restoreJsonBackup();
    void exportTxt();
    // Brings notes over from another application: asks for the file or folder, reads it on a
    // worker, shows what arrives and what cannot, and on Import adds the notes not already here,
    // after a recovery copy of the notes as they were.
    void importNotes();

    // ---- Updates --------------------------------------------------------------------------
    void openUpdateWebsite();

    // ---- Help and feedback ----------------------------------------------------------------
    // The help dialog; the shortcut list is left out in the narrow layout.
    void openHelpAndFeedback(bool narrowLayout);
    // True when the browser was launched for the feedback form of the interface language.
    bool openFeedbackForm();

    // ---- Sync between PCs -----------------------------------------------------------------
    // This PC's sync folder (kept beside the store, in sync.json); empty when the notes stay on
    // this PC. Chosen in the settings dialog; syncStatusChanged() follows a change.
    const QString& syncFolder() const { return syncFolder_; }
    // What the storage line says: when a round last completed and whether every PC's changes have
    // arrived; nothing without a sync folder. syncStatusChanged() follows every change.
    std::optional<sync::SyncStatus> syncStatus() const;
    // Why the last round failed; nothing once one succeeded. Said once in the message bar per run
    // of failures, again only when the reason changes.
    std::optional<SyncFailure> lastSyncFailure() const { return lastSyncFailure_; }
    // Starts a round: the notes as they are now go to a worker, which merges them with what other
    // PCs wrote; the outcome is applied here, saved, and then recorded and published on the worker.
    // One round at a time: asked for while one runs, another follows it once. The folder watch,
    // the poll and the pause after saves call it; so may the window and the tests.
    void syncNow();
    // Waits until no round runs any more, with whatever followed it; a round that waits for the
    // user's answer to the offer below counts as over. For tests, and for what must see the
    // outcome at once.
    void waitForSync();
    bool isSyncing() const;
    // Whether a round's outcome that moves most of the notes to the trash or deletes them waits for
    // the user: offered beside the note ("Apply" / "Not now"), never in a dialog that takes the
    // keys. syncOfferChanged() follows.
    bool isSyncOffered() const { return heldPlan_ != nullptr; }
    QString syncOfferText() const;
    void acceptSyncOffer();
    void declineSyncOffer();
    // Whether the note is marked "Changed on two PCs": both PCs changed it independently; the note
    // holds one side and its history the other. syncConflictsChanged() follows a change.
    bool hasSyncConflict(const QString& noteId) const;
    // The comparison of such a note (the selected one when none is given): its History view with the
    // other PC's version chosen beside the current text. Once it closes the mark goes.
    void openSyncComparison(const std::optional<QString>& noteId = std::nullopt);
    // The editor says whether an input method is composing in one of the selected note's fields.
    // A round leaves that note as it is meanwhile and merges it in the next one.
    void setComposing(bool composing) { composing_ = composing; }
    bool isComposing() const { return composing_; }

    const WorkspaceSeams& seams() const { return seams_; }
    const Clock& clock() const { return *seams_.clock; }

signals:
    // Loading, the load error, the trash mode or the narrow layout's pane changed.
    void pageChanged();
    // The visible list was rebuilt from scratch (search, filters, trash mode, notes replaced).
    void visibleNotesReset();
    // Every note was replaced at once (a load, a retry, a restore); a note kept under the same id may
    // now hold something else. Follows visibleNotesReset().
    void notesReplaced();
    // One visible note moved from one row to another; nothing else in the list changed.
    void visibleNoteMoved(int fromRow, int toRow);
    // The content of the note at this position of notes() changed, in these fields (its change
    // time always changes with them).
    void noteChanged(std::size_t index, notara::NoteFields fields);
    // Another note (or none) was selected.
    void selectionChanged();
    // The settings the user chose are about to replace the ones in use; settingsChanged() and
    // settingsApplied() follow at once. Lets the window show the whole change in one paint.
    void settingsAboutToChange();
    // The settings in use changed.
    void settingsChanged();
    // The settings announced by settingsAboutToChange() are in force and every view has followed them.
    void settingsApplied();
    // lastSaveSucceeded changed.
    void saveStatusChanged();
    // The notes are now kept in another folder (storageDirectoryPath).
    void storageChanged();
    // isReloadOffered changed.
    void reloadOfferChanged();
    // syncFolder, syncStatus, isSyncing or lastSyncFailure changed.
    void syncStatusChanged();
    // isSyncOffered changed.
    void syncOfferChanged();
    // The notes marked "Changed on two PCs" changed.
    void syncConflictsChanged();

private:
    // Tests reach the private fields through this, to set up states no operation leads to.
    friend struct NotesHomePageStateTestAccess;

    // The page is on screen; from now on operations may show dialogs and messages.
    bool isShown() const { return shown_; }
    // Writes the settings row alone; raises StateError("Storage is not open.") without a store.
    void saveSettings();
    // Replaces every note at once, as a restore does; the visible list is rebuilt.
    void adoptNotes(std::vector<Note> notes);
    // The same with notes just read from the store, `stored[i]` holding the text the store read
    // for note i where the note is that row as it is (NoteList::replaceAllLoaded).
    void adoptLoadedNotes(std::vector<Note> notes, std::vector<PreparedPayload> stored);
    // Puts the selected note's fields into the controllers.
    void syncControllersWithSelectedNote();
    void finishTitleEditing();
    // Saves the notes now, once any save in the background is done; true when they are stored.
    bool saveNotes();
    // The save after an edit (NoteSaver::autosave); its outcome comes to saveReported().
    void autosave() { saver_.autosave(); }
    void saveReported(const std::exception_ptr& error);
    // After failed saves: saves again, or, when another copy changed the notes, reloads them and
    // puts this copy's edits on top. Reports its outcome; true once everything is saved.
    bool retrySave();
    // Reads the notes another copy saved and applies the notes this copy changed since it last
    // read or wrote on top of them. A note both copies changed is kept twice: the other copy's
    // version as it is and this copy's as a new note titled as a conflicting copy.
    // With `quietly`, nothing is said unless it fails: the reload of a load whose own save was
    // refused before the user changed anything.
    bool reloadAndReapplyEdits(bool quietly = false);
    void setReloadOffered(bool offered);
    // Pointers into notes(): valid until the list next changes.
    std::vector<const Note*> activeNotes() const;
    static std::vector<const Note*> sortNotes(std::vector<const Note*> list);
    std::vector<const Note*> sortedActiveNotes() const;
    static QStringList parseTags(const QString& text);
    // Shows the trash or the notes without touching the selection.
    void setShowingTrash(bool showing);
    bool shouldPermanentlyDelete(const Note& note) const;
    void completeOnboarding();
    std::optional<QString> askFilePath(const QString& confirmLabel, const QString& initialPath,
                                       const QString& fieldLabel, const QString& title,
                                       const std::optional<QString>& help = std::nullopt);
    QString defaultExportPath(const QString& extension) const;
    QString fileTimestamp() const;
    // Where an export typed as `path` goes; raises when that is one of the program's own files.
    QString exportTarget(const QString& path) const;
    // Copies of what the text export shows of every note, in display order.
    std::vector<Note> notesForTextExport() const;
    Json backupPayload() const;
    // Writes `notes` and `settings` to `path` as a backup, the copy an operation that replaces or
    // adds many notes leaves first; on a worker, stopping between notes when asked.
    static void writeRecoveryCopy(const QString& path, const std::vector<Note>& notes, const Json& settings,
                                  const Clock& clock, TaskProgress& progress);
    // What the restore prompt offers: the newest backup the export left in the storage folder, or
    // the export's fresh name when there is none.
    QString restorePromptPath() const;
    QString notesAsText() const;
    // `finished` runs once the check and any notice are over.
    void checkForUpdate(std::function<void()> finished = {});
    static std::vector<ShortcutHelpItem> shortcutHelpItems(const AppStrings& strings);

    // The steps of loadNotes: opening the store and reading its notes (keeping a copy of the
    // stored form when older bodies are about to be converted), putting the loaded notes in place,
    // then the first save and the update check or welcome guide.
    StoredNotes openStoreAndReadNotes();
    void showLoadedNotes(std::vector<Note> notes, std::vector<PreparedPayload> unchanged);
    void afterLoad(std::function<void()> finished, std::vector<QString> purged = {});
    void closeStore();

    void showMessage(const QString& text);
    // Runs the browser for a web page address and waits for it; false when the address is not a
    // web page, the program cannot start or it reports failure.
    bool openInBrowser(const QString& address);
    // Changes one note and announces it, with the move of its row when its display place changed.
    template <typename Change> void editNote(std::size_t index, NoteFields fields, Change&& change) {
        notes_.edit(index, std::forward<Change>(change));
        noteEdited(index, fields);
    }
    void noteEdited(std::size_t index, NoteFields fields);
    std::optional<std::pair<VersionEntry, std::string>> newestStoredVersion(const QString& noteId);
    // Keeps the version, if any, with the next save.
    void keepVersion(std::optional<NoteVersion> version);
    // Thins the kept versions (and drops those of `purged` notes) once the notes are on screen.
    void thinHistory(std::vector<QString> purged);
    void appendNote(Note note);
    std::vector<std::size_t> computeVisible() const;
    // Recomputes the visible list and announces it as rebuilt.
    void rebuildVisible();
    // Recomputes the visible list after a change of one note and announces the smallest change.
    void refreshVisibleAfterEdit(std::size_t index, NoteFields fields);
    // No search, filter or trash narrows the list.
    bool showsEveryActiveNote() const;
    void setSelectedNoteId(std::optional<QString> id);
    void setLoadState(bool loading, std::optional<QString> error);
    void setShowingMobileDetail(bool showing);
    void setLastSaveSucceeded(bool succeeded);
    // A save failed for `reason`: keeps the unsaved notes in a recovery copy and says so once per
    // run of failures (again only when the reason changes); true when it said so now.
    bool saveFailed(SaveFailure reason);
    // Says why the settings just chosen could not be stored (they are then not in force).
    void settingsSaveFailed(const std::exception_ptr& error);
    // Writes the notes held here to this run of failures' recovery copy; false when it cannot.
    bool keepUnsavedCopy();
    // The reason of the last failure and where the notes are kept, as the message bar says it.
    QString saveFailureMessage() const;
    std::optional<QString> firstActiveNoteId() const;
    // Sync rounds (workspace_sync.cpp). The engine and its worker for the folders in use, made
    // afresh: after a load, a folder move or a change of the sync folder; none without a sync
    // folder or a store.
    void resetSync();
    // Waits for the round in flight and lets the engine go (a folder move, closing).
    void stopSync();
    // Changes the sync folder after the settings dialog; true when it changed or stayed. A folder
    // that cannot serve is refused with its reason and nothing changes.
    bool chooseSyncFolder(const QString& path);
    void startSyncRound();
    // Every note's id and compact text (or, where none is known yet, a copy to convert on the
    // worker) into the round's input.
    void collectSyncNotes(SyncRound& round) const;
    void syncPrepared(const std::shared_ptr<SyncRound>& round, const std::exception_ptr& error);
    // Applies what a round decided, saves, and hands the outcome to the engine to record.
    void applySyncPlan(const std::shared_ptr<SyncRound>& round);
    // Every PC starts with a first-run note of its own; once PCs share a folder, those that nobody
    // touched would show the same text once per PC. Each PC moves the same ones to the trash: all
    // but the one with the smallest id.
    void trashDuplicateFirstRunNotes();
    // After the round's save: records the round on the worker, or gives it back when the save failed.
    void syncSaved(const std::shared_ptr<SyncRound>& round, const std::exception_ptr& error);
    void syncCommitted(const std::shared_ptr<SyncRound>& round, const std::exception_ptr& error);
    // What a round took from here goes back in front of what came since, for the next round.
    void returnSyncInput(SyncRound& round);
    void syncRoundOver();
    void syncRoundFailed(SyncRound& round, const std::exception_ptr& error);
    void syncFailed(SyncFailure reason);
    void setSyncOffer(std::shared_ptr<SyncRound> round);
    void setSyncConflicts(std::vector<sync::SyncConflict> conflicts);
    // A note another PC changed: each field takes the other PC's value; the selected note's fields
    // follow with their cursor kept, and its body undo steps start afresh.
    NoteFields applyRemoteNote(std::size_t index, const Note& remote, bool announce);
    void showHistoryOf(const QString& noteId, const QString& search, const std::string& chosenVersion);

    // The selected note's body history, provided it still describes what the body field holds.
    BodyHistory* selectedBodyHistory();
    const BodyHistory* selectedBodyHistory() const;
    void recordBodyChange(const BodyChange& change);
    void stepBodyHistory(bool undo);

    WorkspaceDialogs& dialogs_;
    WorkspaceSeams seams_;
    StorageLocation location_{seams_};
    bool shown_ = true;

    AppSettings settings_;
    QString storageDirectoryPath_;
    // The path field of the storage dialog.
    TextFieldController storagePathController_;
    // The note whose title field holds the focus, while the user edits it.
    std::optional<QString> titleEditingNoteId_;

    NoteList notes_;
    // The store, the save in flight and the notes' stand-in texts; after notes_, which it uses.
    NoteSaver saver_{notes_, [this] { return settings_.toJson(); },
                     [this](const std::exception_ptr& error) { saveReported(error); }};
    VersionKeeper versions_{[this](const QString& noteId) { return newestStoredVersion(noteId); }};
    // The notes that only loading changed (a repaired title, a converted body) and nobody edited
    // since; a reload never makes a conflicting copy of them. Emptied by the first save that lands.
    std::set<QString> changedByLoadOnly_;
    std::vector<std::size_t> visible_;
    std::optional<QString> selectedNoteId_;
    QString selectedFolder_ = kAllFilter;
    QString selectedTag_ = kAllFilter;
    std::optional<QString> loadError_;
    bool isShowingTrash_ = false;
    bool isLoading_ = true;
    bool lastSaveSucceeded_ = true;
    std::optional<SaveFailure> lastSaveFailure_;
    std::optional<QString> unsavedCopyPath_;
    bool reloadOffered_ = false;
    bool isShowingMobileDetail_ = false;
    // Per note, for as long as the program runs: switching notes and back keeps the steps.
    BodyHistories bodyHistories_;

    QString syncFolder_;
    // Kept since the last round's input, to travel with the next one.
    std::vector<NoteVersion> syncKeptVersions_;
    std::vector<std::string> syncPurged_;
    std::optional<sync::SyncStatus> syncStatus_;
    std::optional<SyncFailure> lastSyncFailure_;
    std::vector<sync::SyncConflict> syncConflicts_;
    // Marks the user dismissed whose dismissal the engine has not recorded yet.
    std::set<std::string> dismissingConflicts_;
    // A round is between its start and its end, or one is to follow it.
    bool syncRunning_ = false;
    bool syncWanted_ = false;
    // The round whose outcome waits for the user's answer.
    std::shared_ptr<SyncRound> heldPlan_;
    // After "Not now", such an outcome is offered again only from then on.
    std::int64_t offerAgainAt_ = 0;
    bool composing_ = false;
    // Set while a round saves what it applied: that save starts no round of its own.
    bool savingSync_ = false;
    // Counts the engines sync has had, so that a round's late steps know whether theirs is in use.
    std::uint64_t syncGeneration_ = 0;
    // What the last round collected, for the next one while the notes stay the same.
    std::shared_ptr<SyncNotes> lastSyncNotes_;
    // Last: the triggers call into the runner, whose worker uses the fields above.
    std::unique_ptr<SyncRunner> syncRunner_;
    std::unique_ptr<SyncTriggers> syncTriggers_;
};

} // namespace notara
