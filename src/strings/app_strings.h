#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace notara {

// What one version of a note changed, as the list of versions sums it up.
struct VersionChanges {
    // Characters as the reader counts them, not code units.
    std::int64_t insertedCharacters = 0;
    std::int64_t deletedCharacters = 0;
    bool styles = false;
    bool title = false;
    bool folder = false;
    bool tags = false;
    bool color = false;
    bool pin = false;
    bool favorite = false;
    bool checklist = false;
};
// What an import could not bring over as it was. Each loss counts either items (images) or notes
// (notes with tables), as its text says.
enum class ImportLoss : std::uint8_t {
    images,
    attachments,
    tables,
    bold,
    strikethrough,
    encryptedText,
    unreadableNotes,
    longTextCut,
};
inline constexpr std::size_t kImportLossCount = std::size_t(ImportLoss::longTextCut) + 1;

// Why a source could not be imported at all.
enum class ImportFailure : std::uint8_t {
    notFound,
    unrecognised,
    notaraBackup,
    tooLarge,
    damaged,
    unsafeArchive,
    malformed,
};
inline constexpr std::size_t kImportFailureCount = std::size_t(ImportFailure::malformed) + 1;

// The applications whose notes come over, each recognised by what its files hold.
enum class ImportSourceKind : std::uint8_t { keep, simplenote, evernote, stickyNotes, textFolder };

// The user-visible texts that exist in English and Korean. An instance only remembers its language
// code; the texts themselves are static data, so views may build one whenever they redraw.
class AppStrings {
public:
    enum class Key : std::uint8_t {
        // Main window, sidebar and lists
        newNote,
        search,
        settings,
        save,
        storageLocation,
        help,
        trash,
        all,
        folder,
        tag,
        noNotes,
        emptyTrash,
        noContent,
        // Editor
        title,
        commaSeparated,
        bodyHint,
        italic,
        underline,
        highlight,
        largeText,
        checklist,
        checklistHint,
        pinned,
        favorite,
        deleteLabel,
        createFirstNote,
        autosaved,
        saveFailedStatus,
        // Saving
        notesSaved,
        notesSaveFailed,
        // Trash and deletion
        trashHelp,
        noTrashNotes,
        empty,
        restore,
        deletedDate,
        deleteConfirmTitle,
        emptyTrashConfirmTitle,
        emptyTrashConfirmBody,
        cancel,
        // First run and welcome guide
        personal,
        ideaTag,
        startTag,
        firstNoteTitle,
        firstNoteBody,
        welcomeTitle,
        welcomeBody,
        guideCreateTitle,
        guideCreateBody,
        guideOrganizeTitle,
        guideOrganizeBody,
        guideCustomizeTitle,
        guideCustomizeBody,
        getStarted,
        later,
        // Settings
        language,
        systemLanguage,
        english,
        korean,
        font,
        systemDefault,
        fontSize,
        lightPastels,
        darkPastels,
        addToPalette,
        inUse,
        backupAndRestore,
        exportJson,
        exportTxt,
        restoreJson,
        settingsSaved,
        // Backup, restore and export
        exportJsonPath,
        exportTxtPath,
        restoreJsonPath,
        choosePathHelp,
        backupSaved,
        backupFailed,
        txtExported,
        txtExportFailed,
        restoreConfirmTitle,
        restoreConfirmBody,
        restoreComplete,
        restoreFailed,
        restorePathHelp,
        readingBackup,
        checkingBackup,
        // Storage location
        localFolderPath,
        storagePathHelp,
        apply,
        storageRequired,
        storageChanged,
        storageFailed,
        // Help and feedback
        helpTitle,
        helpIntro,
        shortcuts,
        shortcutNewNote,
        shortcutSearch,
        shortcutSettings,
        shortcutManualSave,
        shortcutSearchMatch,
        feedbackTitle,
        feedbackDescription,
        openFeedbackForm,
        feedbackSaved,
        feedbackOpenFailed,
        // Texts of single screens and flows
        storageOpenFailed,
        retry,
        txtExportHelp,
        websiteOpenFailed,
        updateAvailableTitle,
        update,
        appUpdates,
        updateHereAnyway,
        openUpdateWebsite,
        // What a backup holds, shown before it replaces the notes
        backupCreatedAt,
        backupActiveNotes,
        backupTrashedNotes,
        unknownDate,
        // Saves that failed, and the way back to saved notes
        saveFailedAnotherCopy,
        saveFailedDiskFull,
        saveFailedReadOnly,
        saveFailedDamaged,
        recoveryCopyFailed,
        reloadNotesTitle,
        reloadNotesBody,
        reloadNotes,
        notesReloaded,
        reloadFailed,
        unsavedCloseTitle,
        unsavedCloseBody,
        saveAgain,
        keepRecoveryCopyAndClose,
        // Restores that failed for a reason the user can act on
        restoreFailedDiskFull,
        restoreFailedReadOnly,
        restoreFailedDamaged,
        // Exports written while the window shows their progress
        writingBackup,
        writingTextExport,
        restoringNotes,
        copyingNotes,
        // Importing from other applications
        importNotes,
        importTitle,
        importConfirm,
        importPathLabel,
        importPathHelp,
        readingImport,
        importingNotes,
        importCountNotes,
        importCountChecklists,
        importCountTags,
        importCountFolders,
        importCountSkipped,
        importLossesHeading,
        importNoLosses,
        importWriteFailed,
        // Earlier versions of a note
        history,
        close,
        restoreVersion,
        copy,
        clearHistory,
        clearHistoryConfirmBody,
        historyCleared,
        historyClearFailed,
        versionRestored,
        versionRestoreFailed,
        versionCopied,
        noVersions,
        searchHistory,
        noVersionFound,
        versionList,
        chosenVersion,
        currentNote,
        firstVersion,
        noChanges,
        changedFields,
        color,
        on,
        off,
        added,
        removed,
        ticked,
        unticked,
        edited,
        reordered,
        styleChanged,
        alsoInHistory,
        foundInHistory,
        notFoundInHistory,
        shortcutHistory,
        backupLeavesOutHistory,
        // Sync between PCs
        syncFolder,
        syncFolderHelp,
        browse,
        chooseSyncFolder,
        syncFolderSet,
        syncFolderCleared,
        syncFolderInsideStorage,
        syncFolderHoldsStorage,
        syncFolderNotWritable,
        syncFolderRecordFailed,
        syncStatusName,
        syncNotYet,
        syncEveryPcUpToDate,
        syncWaitingForPcs,
        syncFailedStatus,
        syncFailedFolderGone,
        syncFailedNotWritable,
        syncFailedDamaged,
        syncFailedOther,
        syncConfirmTitle,
        notNow,
        changedOnTwoPcs,
        compare,
        compareWithOtherPc,
        syncClientFolderTitle,
        useAsSyncFolder,
        syncHelpHeading,
        syncHelpBody,
    };
    static constexpr std::size_t kKeyCount = std::size_t(Key::syncHelpBody) + 1;

    explicit AppStrings(QString languageCode) : languageCode_(std::move(languageCode)) {}

    const QString& languageCode() const { return languageCode_; }
    // Only the exact code "ko" selects Korean; every other code, however close, falls back to English.
    bool isKorean() const { return languageCode_ == u"ko"; }

    QString text(Key key) const;

    // Main window, sidebar and lists
    QString newNote() const { return text(Key::newNote); }
    QString search() const { return text(Key::search); }
    QString settings() const { return text(Key::settings); }
    QString save() const { return text(Key::save); }
    QString storageLocation() const { return text(Key::storageLocation); }
    QString help() const { return text(Key::help); }
    QString trash() const { return text(Key::trash); }
    QString all() const { return text(Key::all); }
    QString folder() const { return text(Key::folder); }
    QString tag() const { return text(Key::tag); }
    QString noNotes() const { return text(Key::noNotes); }
    QString emptyTrash() const { return text(Key::emptyTrash); }
    QString noContent() const { return text(Key::noContent); }
    // Editor
    QString title() const { return text(Key::title); }
    QString commaSeparated() const { return text(Key::commaSeparated); }
    QString bodyHint() const { return text(Key::bodyHint); }
    QString italic() const { return text(Key::italic); }
    QString underline() const { return text(Key::underline); }
    QString highlight() const { return text(Key::highlight); }
    QString largeText() const { return text(Key::largeText); }
    QString checklist() const { return text(Key::checklist); }
    QString checklistHint() const { return text(Key::checklistHint); }
    QString pinned() const { return text(Key::pinned); }
    QString favorite() const { return text(Key::favorite); }
    QString deleteLabel() const { return text(Key::deleteLabel); }
    QString createFirstNote() const { return text(Key::createFirstNote); }
    QString autosaved() const { return text(Key::autosaved); }
    QString saveFailedStatus() const { return text(Key::saveFailedStatus); }
    // Saving
    QString notesSaved() const { return text(Key::notesSaved); }
    QString notesSaveFailed() const { return text(Key::notesSaveFailed); }
    // Trash and deletion
    QString trashHelp() const { return text(Key::trashHelp); }
    QString noTrashNotes() const { return text(Key::noTrashNotes); }
    QString empty() const { return text(Key::empty); }
    QString restore() const { return text(Key::restore); }
    QString deletedDate() const { return text(Key::deletedDate); }
    QString deleteConfirmTitle() const { return text(Key::deleteConfirmTitle); }
    QString emptyTrashConfirmTitle() const { return text(Key::emptyTrashConfirmTitle); }
    QString emptyTrashConfirmBody() const { return text(Key::emptyTrashConfirmBody); }
    QString cancel() const { return text(Key::cancel); }
    // First run and welcome guide
    QString personal() const { return text(Key::personal); }
    QString ideaTag() const { return text(Key::ideaTag); }
    QString startTag() const { return text(Key::startTag); }
    QString firstNoteTitle() const { return text(Key::firstNoteTitle); }
    QString firstNoteBody() const { return text(Key::firstNoteBody); }
    QString welcomeTitle() const { return text(Key::welcomeTitle); }
    QString welcomeBody() const { return text(Key::welcomeBody); }
    QString guideCreateTitle() const { return text(Key::guideCreateTitle); }
    QString guideCreateBody() const { return text(Key::guideCreateBody); }
    QString guideOrganizeTitle() const { return text(Key::guideOrganizeTitle); }
    QString guideOrganizeBody() const { return text(Key::guideOrganizeBody); }
    QString guideCustomizeTitle() const { return text(Key::guideCustomizeTitle); }
    QString guideCustomizeBody() const { return text(Key::guideCustomizeBody); }
    QString getStarted() const { return text(Key::getStarted); }
    QString later() const { return text(Key::later); }
    // Settings
    QString language() const { return text(Key::language); }
    QString systemLanguage() const { return text(Key::systemLanguage); }
    QString english() const { return text(Key::english); }
    QString korean() const { return text(Key::korean); }
    QString font() const { return text(Key::font); }
    QString systemDefault() const { return text(Key::systemDefault); }
    QString fontSize() const { return text(Key::fontSize); }
    QString lightPastels() const { return text(Key::lightPastels); }
    QString darkPastels() const { return text(Key::darkPastels); }
    QString addToPalette() const { return text(Key::addToPalette); }
    QString inUse() const { return text(Key::inUse); }
    QString backupAndRestore() const { return text(Key::backupAndRestore); }
    QString exportJson() const { return text(Key::exportJson); }
    QString exportTxt() const { return text(Key::exportTxt); }
    QString restoreJson() const { return text(Key::restoreJson); }
    QString settingsSaved() const { return text(Key::settingsSaved); }
    // Backup, restore and export
    QString exportJsonPath() const { return text(Key::exportJsonPath); }
    QString exportTxtPath() const { return text(Key::exportTxtPath); }
    QString restoreJsonPath() const { return text(Key::restoreJsonPath); }
    QString choosePathHelp() const { return text(Key::choosePathHelp); }
    QString backupSaved() const { return text(Key::backupSaved); }
    QString backupFailed() const { return text(Key::backupFailed); }
    QString txtExported() const { return text(Key::txtExported); }
    QString txtExportFailed() const { return text(Key::txtExportFailed); }
    QString restoreConfirmTitle() const { return text(Key::restoreConfirmTitle); }
    QString restoreConfirmBody() const { return text(Key::restoreConfirmBody); }
    QString restoreComplete() const { return text(Key::restoreComplete); }
    QString restoreFailed() const { return text(Key::restoreFailed); }
    // The restore prompt's help line: a restore reads a file and creates nothing.
    QString restorePathHelp() const { return text(Key::restorePathHelp); }
    // The two stages shown while a backup is read and checked.
    QString readingBackup() const { return text(Key::readingBackup); }
    QString checkingBackup() const { return text(Key::checkingBackup); }
    // A backup file over the size a restore reads, the limit given in megabytes.
    QString restoreTooLarge(std::int64_t megabytes) const;
    // Storage location
    QString localFolderPath() const { return text(Key::localFolderPath); }
    QString storagePathHelp() const { return text(Key::storagePathHelp); }
    QString apply() const { return text(Key::apply); }
    QString storageRequired() const { return text(Key::storageRequired); }
    QString storageChanged() const { return text(Key::storageChanged); }
    QString storageFailed() const { return text(Key::storageFailed); }
    // Help and feedback
    QString helpTitle() const { return text(Key::helpTitle); }
    QString helpIntro() const { return text(Key::helpIntro); }
    QString shortcuts() const { return text(Key::shortcuts); }
    QString shortcutNewNote() const { return text(Key::shortcutNewNote); }
    QString shortcutSearch() const { return text(Key::shortcutSearch); }
    QString shortcutSettings() const { return text(Key::shortcutSettings); }
    QString shortcutManualSave() const { return text(Key::shortcutManualSave); }
    QString shortcutSearchMatch() const { return text(Key::shortcutSearchMatch); }
    QString feedbackTitle() const { return text(Key::feedbackTitle); }
    QString feedbackDescription() const { return text(Key::feedbackDescription); }
    QString openFeedbackForm() const { return text(Key::openFeedbackForm); }
    QString feedbackSaved() const { return text(Key::feedbackSaved); }
    QString feedbackOpenFailed() const { return text(Key::feedbackOpenFailed); }
    QString storageOpenFailed() const { return text(Key::storageOpenFailed); }
    QString retry() const { return text(Key::retry); }
    QString txtExportHelp() const { return text(Key::txtExportHelp); }
    QString websiteOpenFailed() const { return text(Key::websiteOpenFailed); }
    QString updateAvailableTitle() const { return text(Key::updateAvailableTitle); }
    QString update() const { return text(Key::update); }
    QString appUpdates() const { return text(Key::appUpdates); }
    QString updateHereAnyway() const { return text(Key::updateHereAnyway); }
    QString openUpdateWebsite() const { return text(Key::openUpdateWebsite); }
    QString backupCreatedAt() const { return text(Key::backupCreatedAt); }
    QString backupActiveNotes() const { return text(Key::backupActiveNotes); }
    QString backupTrashedNotes() const { return text(Key::backupTrashedNotes); }
    QString unknownDate() const { return text(Key::unknownDate); }
    QString saveFailedAnotherCopy() const { return text(Key::saveFailedAnotherCopy); }
    QString saveFailedDiskFull() const { return text(Key::saveFailedDiskFull); }
    QString saveFailedReadOnly() const { return text(Key::saveFailedReadOnly); }
    QString saveFailedDamaged() const { return text(Key::saveFailedDamaged); }
    QString restoreFailedDiskFull() const { return text(Key::restoreFailedDiskFull); }
    QString restoreFailedReadOnly() const { return text(Key::restoreFailedReadOnly); }
    QString restoreFailedDamaged() const { return text(Key::restoreFailedDamaged); }
    QString writingBackup() const { return text(Key::writingBackup); }
    QString writingTextExport() const { return text(Key::writingTextExport); }
    QString restoringNotes() const { return text(Key::restoringNotes); }
    QString copyingNotes() const { return text(Key::copyingNotes); }
    QString history() const { return text(Key::history); }
    QString close() const { return text(Key::close); }
    QString restoreVersion() const { return text(Key::restoreVersion); }
    QString copy() const { return text(Key::copy); }
    QString clearHistory() const { return text(Key::clearHistory); }
    QString clearHistoryConfirmBody() const { return text(Key::clearHistoryConfirmBody); }
    QString historyCleared() const { return text(Key::historyCleared); }
    QString historyClearFailed() const { return text(Key::historyClearFailed); }
    QString versionRestored() const { return text(Key::versionRestored); }
    QString versionRestoreFailed() const { return text(Key::versionRestoreFailed); }
    QString versionCopied() const { return text(Key::versionCopied); }
    QString noVersions() const { return text(Key::noVersions); }
    QString searchHistory() const { return text(Key::searchHistory); }
    QString noVersionFound() const { return text(Key::noVersionFound); }
    QString versionList() const { return text(Key::versionList); }
    QString chosenVersion() const { return text(Key::chosenVersion); }
    QString currentNote() const { return text(Key::currentNote); }
    QString firstVersion() const { return text(Key::firstVersion); }
    QString noChanges() const { return text(Key::noChanges); }
    QString changedFields() const { return text(Key::changedFields); }
    QString color() const { return text(Key::color); }
    QString on() const { return text(Key::on); }
    QString off() const { return text(Key::off); }
    QString added() const { return text(Key::added); }
    QString removed() const { return text(Key::removed); }
    QString ticked() const { return text(Key::ticked); }
    QString unticked() const { return text(Key::unticked); }
    QString edited() const { return text(Key::edited); }
    QString reordered() const { return text(Key::reordered); }
    QString styleChanged() const { return text(Key::styleChanged); }
    QString alsoInHistory() const { return text(Key::alsoInHistory); }
    QString foundInHistory() const { return text(Key::foundInHistory); }
    QString notFoundInHistory() const { return text(Key::notFoundInHistory); }
    QString shortcutHistory() const { return text(Key::shortcutHistory); }
    QString backupLeavesOutHistory() const { return text(Key::backupLeavesOutHistory); }
    // The History view's title: English: History of "<title>"   Korean: "<title>" 기록
    QString historyOfTitle(const QString& title) const;
    QString recoveryCopyFailed() const { return text(Key::recoveryCopyFailed); }
    QString reloadNotesTitle() const { return text(Key::reloadNotesTitle); }
    QString reloadNotesBody() const { return text(Key::reloadNotesBody); }
    QString reloadNotes() const { return text(Key::reloadNotes); }
    QString notesReloaded() const { return text(Key::notesReloaded); }
    QString reloadFailed() const { return text(Key::reloadFailed); }
    QString unsavedCloseTitle() const { return text(Key::unsavedCloseTitle); }
    QString unsavedCloseBody() const { return text(Key::unsavedCloseBody); }
    QString saveAgain() const { return text(Key::saveAgain); }
    QString keepRecoveryCopyAndClose() const { return text(Key::keepRecoveryCopyAndClose); }
    // Where the notes that could not be saved were kept.
    QString recoveryCopyKept(const QString& path) const;
    // After a reload: how many notes changed in both copies and were kept twice.
    QString conflictingCopiesKept(std::size_t n) const;
    // The title of this copy's version of a note that both copies changed.
    QString conflictingCopyTitle(const QString& title) const;
    // The help dialog's first version line: the running version, then the newer one when known.
    QString installedVersion(const QString& version, const std::optional<QString>& available) const;
    // A number of notes as the backup summary shows it.
    QString noteCount(std::size_t n) const;
    // The update notice's request to update to `version`.
    QString updateAvailableBody(const QString& version) const;

    // English: Delete "<title>"?   Korean: "<title>" 메모를 삭제할까요?
    QString deleteConfirmBody(const QString& title) const;
    // The same plural form for every n, 1 included.
    QString daysLeft(int n) const;
    // The one line under a version in the list of a note's versions, such as
    // "+12 −3 characters · tags · checklist"; empty when nothing changed.
    QString versionSummary(const VersionChanges& changes) const;

    // Importing from other applications: the folder that archived notes arrive in, one line of the
    // preview's list of what could not come over, and the message of a source that was refused.
    QString importArchiveFolder() const;
    QString importLoss(ImportLoss loss, std::size_t count) const;
    QString importFailed(ImportFailure failure) const;
    // The import flow: the settings button, the path prompt, its progress, the preview and the
    // message after it.
    QString importNotes() const { return text(Key::importNotes); }
    QString importTitle() const { return text(Key::importTitle); }
    QString importConfirm() const { return text(Key::importConfirm); }
    QString importPathLabel() const { return text(Key::importPathLabel); }
    QString importPathHelp() const { return text(Key::importPathHelp); }
    QString readingImport() const { return text(Key::readingImport); }
    QString importingNotes() const { return text(Key::importingNotes); }
    QString importCountNotes() const { return text(Key::importCountNotes); }
    QString importCountChecklists() const { return text(Key::importCountChecklists); }
    QString importCountTags() const { return text(Key::importCountTags); }
    QString importCountFolders() const { return text(Key::importCountFolders); }
    QString importCountSkipped() const { return text(Key::importCountSkipped); }
    QString importLossesHeading() const { return text(Key::importLossesHeading); }
    QString importNoLosses() const { return text(Key::importNoLosses); }
    QString importWriteFailed() const { return text(Key::importWriteFailed); }
    // The application as the import names it: "Keep", "Simplenote", "Sticky Notes"…
    QString importSourceName(ImportSourceKind kind) const;
    // The reason a note's first version gives in its history: "Imported from Keep".
    QString importedFrom(ImportSourceKind kind) const;
    QString importPreviewBody(ImportSourceKind kind) const;
    // After the import: how many notes arrived, and how many were left out as already here.
    QString importComplete(ImportSourceKind kind, std::size_t imported, std::size_t skipped) const;
    QString importNothingNew(ImportSourceKind kind) const;

    // Sync between PCs: the settings field, the storage line, the messages of a round, the offer
    // of a batch that trashes many notes, the mark of a note changed on two PCs, the storage
    // dialog's warning about a folder a sync client manages, and the help dialog's paragraph.
    QString syncFolder() const { return text(Key::syncFolder); }
    QString syncFolderHelp() const { return text(Key::syncFolderHelp); }
    QString browse() const { return text(Key::browse); }
    QString chooseSyncFolder() const { return text(Key::chooseSyncFolder); }
    QString syncFolderSet() const { return text(Key::syncFolderSet); }
    QString syncFolderCleared() const { return text(Key::syncFolderCleared); }
    QString syncFolderInsideStorage() const { return text(Key::syncFolderInsideStorage); }
    QString syncFolderHoldsStorage() const { return text(Key::syncFolderHoldsStorage); }
    QString syncFolderNotWritable() const { return text(Key::syncFolderNotWritable); }
    QString syncFolderRecordFailed() const { return text(Key::syncFolderRecordFailed); }
    QString syncStatusName() const { return text(Key::syncStatusName); }
    QString syncNotYet() const { return text(Key::syncNotYet); }
    QString syncEveryPcUpToDate() const { return text(Key::syncEveryPcUpToDate); }
    QString syncWaitingForPcs() const { return text(Key::syncWaitingForPcs); }
    QString syncFailedStatus() const { return text(Key::syncFailedStatus); }
    QString syncFailedFolderGone() const { return text(Key::syncFailedFolderGone); }
    QString syncFailedNotWritable() const { return text(Key::syncFailedNotWritable); }
    QString syncFailedDamaged() const { return text(Key::syncFailedDamaged); }
    QString syncFailedOther() const { return text(Key::syncFailedOther); }
    QString syncConfirmTitle() const { return text(Key::syncConfirmTitle); }
    QString notNow() const { return text(Key::notNow); }
    QString changedOnTwoPcs() const { return text(Key::changedOnTwoPcs); }
    QString compare() const { return text(Key::compare); }
    QString compareWithOtherPc() const { return text(Key::compareWithOtherPc); }
    QString syncClientFolderTitle() const { return text(Key::syncClientFolderTitle); }
    QString useAsSyncFolder() const { return text(Key::useAsSyncFolder); }
    QString syncHelpHeading() const { return text(Key::syncHelpHeading); }
    QString syncHelpBody() const { return text(Key::syncHelpBody); }
    // The storage line after a round: English: Synced <when>   Korean: <when> 동기화됨
    QString syncedAt(const QString& when) const;
    // The offer of a batch that would trash or delete `n` notes (always more than one).
    QString syncConfirmBody(std::size_t n) const;
    // The storage dialog's warning for a folder that `client` (a product name) keeps in step.
    QString syncClientFolderBody(const QString& client) const;

private:
    QString languageCode_;
};

// The effective language, "ko" or "en". An explicit "ko" or "en" setting wins; anything else (no
// setting, an empty one, an unknown code) defers to the language part of the system locale name,
// such as "ko_KR", "ko-Kore-KR" or "fr_FR".
QString resolveLanguageCode(const std::optional<QString>& setting, const QString& systemLocaleName);

} // namespace notara
