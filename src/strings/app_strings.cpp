/*
 * Supplies the wording of the user interface in English and Korean. Fixed texts sit in
 * compile-time tables whose rows are found by using an enumerator's value as the index, so the
 * order of the rows matters as much as their content, and static_asserts hold them to it. Texts
 * that carry a count, a title, a path or a version are put together in methods of their own, since
 * the two languages place such values differently. The methods are const, ask isKorean() for the
 * language during the call, and return a new QString. resolveLanguageCode() stands apart from
 * them: it reduces a saved setting and the system locale to "ko" or "en".
 */
#include "strings/app_strings.h"

#include <QStringList>

#include <array>

namespace notara {

namespace {

using Key = AppStrings::Key;

// One row of the main table. It holds only an enumerator and pointers to string literals, so the
// whole table can be constexpr and be checked while compiling; a QString member would rule that
// out.
struct Texts {
    // Takes no part in the lookup, which goes by position. It is there so that
    // rowsFollowKeyOrder() can compare a row with the place it stands in.
    AppStrings::Key key;
    // Not limited to ASCII: several rows end in the single character "…", so this text has to be
    // decoded as UTF-8 just like the Korean one.
    const char* english;
    const char* korean; // UTF-8
};

// A new key needs its row at the same position here as its enumerator has in AppStrings::Key; the
// group headings only help reading. Where a long text is split over several literals, the compiler
// joins them with nothing in between, so the space between two words has to stand inside one of
// the pieces. No row has a %1 placeholder, because text() returns a row as it is; wording that
// takes a value belongs in a method.
constexpr std::array<Texts, AppStrings::kKeyCount> kTexts = {{
    // Main window, sidebar and lists
    {Key::newNote, "New note", "새 메모"},
    {Key::search, "Search", "검색"},
    {Key::settings, "Settings", "설정"},
    {Key::save, "Save", "저장"},
    {Key::storageLocation, "Storage location", "저장 위치"},
    {Key::help, "Help", "도움말"},
    {Key::trash, "Trash", "휴지통"},
    {Key::all, "All", "전체"},
    {Key::folder, "Folder", "폴더"},
    {Key::tag, "Tag", "태그"},
    {Key::noNotes, "No notes to show.", "표시할 메모가 없습니다."},
    {Key::emptyTrash, "Trash is empty.", "휴지통이 비어 있습니다."},
    {Key::noContent, "No content", "내용 없음"},
    // Editor
    {Key::title, "Title", "제목"},
    {Key::commaSeparated, "Separate with commas", "쉼표로 구분"},
    {Key::bodyHint, "Write today's thoughts.", "오늘의 생각을 적어보세요."},
    {Key::italic, "Italic", "기울이기"},
    {Key::underline, "Underline", "밑줄"},
    {Key::highlight, "Highlight", "형광펜"},
    {Key::largeText, "Large text", "큰 글자"},
    {Key::checklist, "List", "리스트"},
    {Key::checklistHint, "List item", "할 일 입력"},
    {Key::pinned, "Pin", "고정"},
    {Key::favorite, "Favorite", "즐겨찾기"},
    {Key::deleteLabel, "Delete", "삭제"},
    {Key::createFirstNote, "Create first note", "첫 메모 만들기"},
    {Key::autosaved, "Autosaved", "자동 저장됨"},
    {Key::saveFailedStatus, "Save failed", "저장 실패"},
    // Saving
    {Key::notesSaved, "Notes saved.", "현재 메모를 저장했습니다."},
    {Key::notesSaveFailed, "Could not save notes.", "메모를 저장할 수 없습니다."},
    // Trash and deletion
    {Key::trashHelp, "Deleted notes are kept for 7 days, then permanently removed.",
     "삭제된 메모는 7일간 보관된 뒤 자동으로 영구 삭제됩니다."},
    {Key::noTrashNotes, "No notes to restore.", "복구할 메모가 없습니다."},
    {Key::empty, "Empty", "비우기"},
    {Key::restore, "Restore", "복구하기"},
    {Key::deletedDate, "Deleted", "삭제일"},
    {Key::deleteConfirmTitle, "Delete note", "메모 삭제"},
    {Key::emptyTrashConfirmTitle, "Empty trash", "휴지통 비우기"},
    {Key::emptyTrashConfirmBody, "Permanently delete every note in Trash? This cannot be undone.",
     "휴지통의 메모를 모두 영구 삭제할까요? 이 작업은 되돌릴 수 없습니다."},
    {Key::cancel, "Cancel", "취소"},
    // First run and welcome guide
    {Key::personal, "Personal", "개인"},
    {Key::ideaTag, "Ideas", "아이디어"},
    {Key::startTag, "Start", "시작"},
    {Key::firstNoteTitle, "First note", "처음 메모"},
    {Key::firstNoteBody, "Write your thoughts here. Notes are automatically saved locally.",
     "여기에 생각을 적어보세요. 메모는 자동으로 로컬 저장소에 저장됩니다."},
    {Key::welcomeTitle, "Welcome to Notara", "Notara에 오신 걸 환영합니다"},
    {Key::welcomeBody, "Create notes, lists, folders, and tags that stay saved locally.",
     "간단한 메모, 리스트, 폴더와 태그를 로컬에 저장해 관리할 수 있습니다."},
    {Key::guideCreateTitle, "Create notes", "메모 만들기"},
    {Key::guideCreateBody, "Use the + button to create a note. Titles and content are saved automatically.",
     "+ 버튼으로 새 메모를 만들고, 제목과 내용을 입력하면 자동 저장됩니다."},
    {Key::guideOrganizeTitle, "Organize", "정리하기"},
    {Key::guideOrganizeBody, "Add folders and tags, then use the sidebar filters to find notes quickly.",
     "폴더와 태그를 입력하면 좌측 필터로 빠르게 찾을 수 있습니다."},
    {Key::guideCustomizeTitle, "Customize", "꾸미기와 설정"},
    {Key::guideCustomizeBody,
     "Change colors, fonts, language, and storage location from the top buttons and Settings.",
     "색상, 폰트, 언어, 저장 위치는 상단 버튼과 설정에서 바꿀 수 있습니다."},
    {Key::getStarted, "Get started", "시작하기"},
    {Key::later, "Later", "나중에"},
    // Settings
    {Key::language, "Language", "언어"},
    {Key::systemLanguage, "System language", "시스템 언어"},
    {Key::english, "English", "English"},
    {Key::korean, "Korean", "한국어"},
    {Key::font, "Font", "폰트"},
    {Key::systemDefault, "System default", "시스템 기본"},
    {Key::fontSize, "Font size", "폰트 크기"},
    {Key::lightPastels, "Light mode pastel colors", "라이트 모드 파스텔 컬러"},
    {Key::darkPastels, "Dark mode pastel colors", "다크 모드 파스텔 컬러"},
    {Key::addToPalette, "Add to palette", "팔레트에 추가"},
    {Key::inUse, "In use", "사용 중"},
    {Key::backupAndRestore, "Backup and restore", "백업 및 복원"},
    {Key::exportJson, "Export JSON", "JSON 백업"},
    {Key::exportTxt, "Export TXT", "TXT 내보내기"},
    {Key::restoreJson, "Restore JSON", "JSON 복원"},
    {Key::settingsSaved, "Settings saved.", "설정을 저장했습니다."},
    // Backup, restore and export
    {Key::exportJsonPath, "JSON backup file path", "JSON 백업 파일 경로"},
    {Key::exportTxtPath, "TXT export file path", "TXT 내보내기 파일 경로"},
    {Key::restoreJsonPath, "JSON file path to restore", "복원할 JSON 파일 경로"},
    {Key::choosePathHelp, "Enter a local file path. Missing parent folders will be created.",
     "원하는 로컬 파일 경로를 입력하세요. 상위 폴더가 없으면 자동 생성됩니다."},
    {Key::backupSaved, "Backup saved.", "백업 파일을 저장했습니다."},
    {Key::backupFailed, "Could not create backup.", "백업 파일을 만들 수 없습니다."},
    {Key::txtExported, "TXT export saved.", "TXT 파일을 내보냈습니다."},
    {Key::txtExportFailed, "Could not create TXT export.", "TXT 파일을 만들 수 없습니다."},
    {Key::restoreConfirmTitle, "Restore backup", "백업 복원"},
    {Key::restoreConfirmBody,
     "Replace current notes with this backup? Creating a JSON backup first is recommended.",
     "현재 메모를 백업 파일 내용으로 교체할까요? 복원 전에 JSON 백업을 먼저 만들어두는 것을 권장합니다."},
    {Key::restoreComplete, "Notes restored from backup.", "백업에서 메모를 복원했습니다."},
    {Key::restoreFailed, "Could not restore backup.", "백업 파일을 복원할 수 없습니다."},
    {Key::restorePathHelp, "Enter the local path of an existing JSON backup file.",
     "기존 JSON 백업 파일의 로컬 경로를 입력하세요."},
    {Key::readingBackup, "Reading the backup file…", "백업 파일을 읽는 중…"},
    {Key::checkingBackup, "Checking the backup file…", "백업 파일을 확인하는 중…"},
    // Storage location
    {Key::localFolderPath, "Local folder path", "로컬 폴더 경로"},
    {Key::storagePathHelp, "If the folder does not exist, it will be created automatically.",
     "입력한 폴더가 없으면 자동으로 생성됩니다."},
    {Key::apply, "Apply", "적용"},
    {Key::storageRequired, "Please enter a storage location.", "저장 위치를 입력해주세요."},
    {Key::storageChanged, "Storage location changed.", "저장 위치를 변경했습니다."},
    {Key::storageFailed, "Could not create the storage location.", "저장 위치를 만들 수 없습니다."},
    // Help and feedback
    {Key::helpTitle, "Help and feedback", "도움말과 피드백"},
    {Key::helpIntro, "A short guide for first-time users.", "처음 사용하는 유저를 위한 간단한 안내입니다."},
    {Key::shortcuts, "Shortcuts", "단축키"},
    {Key::shortcutNewNote, "Create a new note", "새 메모 만들기"},
    {Key::shortcutSearch, "Focus search", "검색으로 이동"},
    {Key::shortcutSettings, "Open settings", "설정 열기"},
    {Key::shortcutManualSave, "Manual save and status check", "수동 저장 및 저장 상태 확인"},
    {Key::shortcutSearchMatch, "Next or previous search match in the note",
     "메모에서 다음 또는 이전 검색 결과로 이동"},
    {Key::feedbackTitle, "Send feedback", "피드백 보내기"},
    {Key::feedbackDescription,
     "Opens the Google feedback form for your current app language. Submitted feedback goes directly to the "
     "maker.",
     "현재 앱 언어에 맞는 Google 피드백 폼을 엽니다. 제출된 내용은 제작자가 직접 확인할 수 있습니다."},
    {Key::openFeedbackForm, "Open feedback form", "피드백 폼 열기"},
    {Key::feedbackSaved, "Feedback form opened.", "피드백 폼을 열었습니다."},
    {Key::feedbackOpenFailed, "Could not open the feedback form.", "피드백 폼을 열 수 없습니다."},
    {Key::storageOpenFailed,
     "Unable to open storage. Existing files were not changed. Keep a backup and choose another storage "
     "folder or retry.",
     "저장소를 열 수 없습니다. 기존 파일은 변경하지 않았습니다. 백업을 보존하고 다른 저장 위치를 선택하거나 "
     "다시 시도해주세요."},
    {Key::retry, "Retry", "다시 시도"},
    {Key::txtExportHelp,
     "TXT preserves text, line breaks and checklists, not visual styles. Use a JSON backup to restore "
     "formatting and appearance.",
     "TXT는 내용·줄바꿈·체크리스트를 보존합니다. 색상과 글꼴 등 서식까지 복원하려면 JSON 백업을 "
     "사용해주세요."},
    {Key::websiteOpenFailed, "Unable to open the website. Please check your connection.",
     "웹사이트를 열 수 없습니다. 인터넷 연결을 확인해주세요."},
    {Key::updateAvailableTitle, "A new version is available!", "새 버전이 출시 되었어요!"},
    {Key::update, "Update", "업데이트"},
    {Key::appUpdates, "App updates", "앱 업데이트"},
    {Key::updateHereAnyway, "You can update here even after choosing Later.",
     "나중에를 선택했더라도 여기에서 업데이트할 수 있습니다."},
    {Key::openUpdateWebsite, "Open update website", "업데이트 웹사이트 열기"},
    // What a backup holds
    {Key::backupCreatedAt, "Created", "만든 날짜"},
    {Key::backupActiveNotes, "Notes", "메모"},
    {Key::backupTrashedNotes, "In trash", "휴지통에 있는 메모"},
    {Key::unknownDate, "Unknown", "알 수 없음"},
    // Saves that failed
    {Key::saveFailedAnotherCopy, "Could not save notes: another open copy of Notara changed them.",
     "다른 Notara 창에서 메모를 변경해서 저장할 수 없습니다."},
    {Key::saveFailedDiskFull, "Could not save notes: the disk is full.",
     "디스크 공간이 부족해서 메모를 저장할 수 없습니다."},
    {Key::saveFailedReadOnly,
     "Could not save notes: the storage folder cannot be written to. It may be read-only.",
     "저장 폴더에 쓸 수 없어서 메모를 저장할 수 없습니다. 읽기 전용인지 확인해주세요."},
    {Key::saveFailedDamaged, "Could not save notes: the note database is damaged.",
     "메모 데이터베이스가 손상되어 메모를 저장할 수 없습니다."},
    {Key::recoveryCopyFailed,
     "A recovery copy could not be written either. Keep Notara open until the notes are saved.",
     "복구용 사본도 만들 수 없습니다. 메모가 저장될 때까지 Notara를 닫지 마세요."},
    {Key::reloadNotesTitle, "Notes changed elsewhere", "다른 창에서 변경된 메모"},
    {Key::reloadNotesBody,
     "Another open copy of Notara changed the notes, so the edits made here could not be saved. Reload the "
     "notes and apply the edits made here on top? Where both copies changed the same note, both versions are "
     "kept.",
     "다른 Notara 창에서 메모를 변경해서 이 창의 변경 내용을 저장하지 못했습니다. 메모를 다시 불러와 이 창의 "
     "변경 내용을 그 위에 적용할까요? 같은 메모를 양쪽에서 고쳤다면 두 버전을 모두 보관합니다."},
    {Key::reloadNotes, "Reload and apply", "다시 불러와 적용"},
    {Key::notesReloaded, "Notes reloaded; the edits made here were applied and saved.",
     "메모를 다시 불러와 이 창의 변경 내용을 적용하고 저장했습니다."},
    {Key::reloadFailed, "Could not reload the notes. The edits made here are still open in this window.",
     "메모를 다시 불러올 수 없습니다. 이 창의 변경 내용은 그대로 남아 있습니다."},
    {Key::unsavedCloseTitle, "Unsaved notes", "저장하지 못한 메모"},
    {Key::unsavedCloseBody,
     "Some edits could not be saved. Try saving again, or keep them in a recovery copy and close?",
     "저장하지 못한 변경 내용이 있습니다. 다시 저장해 볼까요, 아니면 복구용 사본에 보관하고 닫을까요?"},
    {Key::saveAgain, "Save again", "다시 저장"},
    {Key::keepRecoveryCopyAndClose, "Keep recovery copy and close", "복구용 사본 보관 후 닫기"},
    {Key::restoreFailedDiskFull, "Could not restore backup: the disk is full.",
     "디스크 공간이 부족해서 백업 파일을 복원할 수 없습니다."},
    {Key::restoreFailedReadOnly,
     "Could not restore backup: the storage folder cannot be written to. It may be read-only.",
     "저장 폴더에 쓸 수 없어서 백업 파일을 복원할 수 없습니다. 읽기 전용인지 확인해주세요."},
    {Key::restoreFailedDamaged, "Could not restore backup: the note database is damaged.",
     "메모 데이터베이스가 손상되어 백업 파일을 복원할 수 없습니다."},
    {Key::writingBackup, "Writing the backup file…", "백업 파일을 쓰는 중…"},
    {Key::writingTextExport, "Writing the text file…", "텍스트 파일을 쓰는 중…"},
    {Key::restoringNotes, "Restoring the notes…", "메모를 복원하는 중…"},
    {Key::copyingNotes, "Copying the notes to the new folder…", "새 폴더로 메모를 복사하는 중…"},
    // Importing from other applications
    {Key::importNotes, "Import notes…", "메모 가져오기…"},
    {Key::importTitle, "Import notes", "메모 가져오기"},
    {Key::importConfirm, "Import", "가져오기"},
    {Key::importPathLabel, "File or folder to import", "가져올 파일 또는 폴더 경로"},
    {Key::importPathHelp,
     "A Google Keep Takeout folder or zip, a Simplenote export, an Evernote .enex file, Sticky Notes' "
     "plum.sqlite, or a folder of .txt and .md files.",
     "Google Keep Takeout 폴더나 zip, Simplenote 내보내기, Evernote .enex 파일, 스티커 메모의 plum.sqlite, "
     "또는 .txt·.md 파일 폴더의 경로를 입력하세요."},
    {Key::readingImport, "Reading the notes…", "메모를 읽는 중…"},
    {Key::importingNotes, "Importing notes…", "메모를 가져오는 중…"},
    {Key::importCountNotes, "Notes", "메모"},
    {Key::importCountChecklists, "Checklists", "체크리스트"},
    {Key::importCountTags, "Tags", "태그"},
    {Key::importCountFolders, "Folders", "폴더"},
    {Key::importCountSkipped, "Already here, left out", "이미 있어서 제외"},
    {Key::importLossesHeading, "What cannot come over as it was", "그대로 가져올 수 없는 내용"},
    {Key::importNoLosses, "Everything comes over.", "모든 내용을 그대로 가져옵니다."},
    {Key::importWriteFailed, "Could not import the notes. Nothing was changed.",
     "메모를 가져오지 못했습니다. 아무것도 바뀌지 않았습니다."},
    // Earlier versions of a note
    {Key::history, "History", "기록"},
    {Key::close, "Close", "닫기"},
    {Key::restoreVersion, "Restore", "이 버전으로 되돌리기"},
    {Key::copy, "Copy", "복사"},
    {Key::clearHistory, "Clear history", "기록 지우기"},
    {Key::clearHistoryConfirmBody,
     "Delete every earlier version of this note? The note itself stays as it is. This cannot be undone.",
     "이 메모의 이전 버전을 모두 삭제할까요? 메모 내용은 그대로 남습니다. 이 작업은 되돌릴 수 없습니다."},
    {Key::historyCleared, "History cleared.", "기록을 지웠습니다."},
    {Key::historyClearFailed, "Could not clear the history.", "기록을 지울 수 없습니다."},
    {Key::versionRestored, "Version restored. The note as it was is kept in its history.",
     "이전 버전으로 되돌렸습니다. 되돌리기 전 내용은 기록에 남아 있습니다."},
    {Key::versionRestoreFailed, "Could not restore this version.", "이 버전으로 되돌릴 수 없습니다."},
    {Key::versionCopied, "Version copied.", "이 버전의 내용을 복사했습니다."},
    {Key::noVersions, "No earlier versions yet. They are kept automatically as you write.",
     "아직 이전 버전이 없습니다. 메모를 쓰는 동안 자동으로 보관됩니다."},
    {Key::searchHistory, "Search in history", "기록에서 검색"},
    {Key::noVersionFound, "No version contains this text.", "이 내용이 담긴 버전이 없습니다."},
    {Key::versionList, "Versions", "버전 목록"},
    {Key::chosenVersion, "Chosen version", "선택한 버전"},
    {Key::currentNote, "Current note", "현재 메모"},
    {Key::firstVersion, "First version", "첫 버전"},
    {Key::noChanges, "No changes", "변경 없음"},
    {Key::changedFields, "Also changed", "함께 바뀐 항목"},
    {Key::color, "Color", "색상"},
    {Key::on, "On", "켬"},
    {Key::off, "Off", "끔"},
    {Key::added, "Added", "추가"},
    {Key::removed, "Removed", "삭제"},
    {Key::ticked, "Checked", "체크"},
    {Key::unticked, "Unchecked", "체크 해제"},
    {Key::edited, "Edited", "수정"},
    {Key::reordered, "Reordered", "순서 변경"},
    {Key::styleChanged, "Style changed", "서식 변경"},
    {Key::alsoInHistory, "Also in history", "기록에서도 찾기"},
    {Key::foundInHistory, "Found in earlier versions of these notes:", "이전 버전에서 찾은 메모:"},
    {Key::notFoundInHistory, "Not in any earlier version either.", "이전 버전에서도 찾지 못했습니다."},
    {Key::shortcutHistory, "Open the note's history", "메모 기록 열기"},
    {Key::backupLeavesOutHistory,
     "Backups hold the notes as they are now; earlier versions (History) are not included.",
     "백업에는 현재 메모만 담기며 이전 버전(기록)은 포함되지 않습니다."},
    // Sync between PCs
    {Key::syncFolder, "Sync folder", "동기화 폴더"},
    {Key::syncFolderHelp,
     "A folder that OneDrive, Dropbox, Google Drive or Syncthing keeps the same on your PCs. Choose the same "
     "folder on another PC to join it. Leave it empty to keep the notes on this PC only.",
     "OneDrive, Dropbox, Google Drive 또는 Syncthing이 여러 PC에서 똑같이 맞춰 두는 폴더를 고르세요. 다른 "
     "PC에서 같은 폴더를 고르면 함께 동기화됩니다. 비워 두면 메모를 이 PC에만 보관합니다."},
    {Key::browse, "Browse…", "찾아보기…"},
    {Key::chooseSyncFolder, "Choose a sync folder", "동기화 폴더 선택"},
    {Key::syncFolderSet, "Notes now sync through this folder.", "이제 이 폴더를 통해 메모를 동기화합니다."},
    {Key::syncFolderCleared, "Sync between PCs is off.", "PC 간 동기화를 껐습니다."},
    {Key::syncFolderInsideStorage,
     "The sync folder cannot be the storage folder or lie inside it. Nothing was changed.",
     "동기화 폴더는 저장 폴더이거나 그 안에 있을 수 없습니다. 아무것도 바뀌지 않았습니다."},
    {Key::syncFolderHoldsStorage,
     "The storage folder lies inside this folder, and a sync client damages a database that is open. Choose "
     "another folder. Nothing was changed.",
     "저장 폴더가 이 폴더 안에 있습니다. 동기화 프로그램은 열려 있는 데이터베이스를 손상시킵니다. 다른 "
     "폴더를 고르세요. 아무것도 바뀌지 않았습니다."},
    {Key::syncFolderNotWritable, "The sync folder cannot be created or written to. Nothing was changed.",
     "동기화 폴더를 만들거나 쓸 수 없습니다. 아무것도 바뀌지 않았습니다."},
    {Key::syncFolderRecordFailed,
     "Could not record the sync folder in the storage folder. Nothing was changed.",
     "저장 폴더에 동기화 폴더를 기록할 수 없습니다. 아무것도 바뀌지 않았습니다."},
    {Key::syncStatusName, "Sync status", "동기화 상태"},
    {Key::syncNotYet, "Not synced yet", "아직 동기화하지 않음"},
    {Key::syncEveryPcUpToDate, "every PC up to date", "모든 PC에 반영됨"},
    {Key::syncWaitingForPcs, "waiting for other PCs", "다른 PC의 변경을 기다리는 중"},
    {Key::syncFailedStatus, "Sync failed", "동기화 실패"},
    {Key::syncFailedFolderGone, "Could not sync: the sync folder is not there. Is its drive connected?",
     "동기화 폴더가 없어서 동기화할 수 없습니다. 드라이브가 연결되어 있는지 확인해주세요."},
    {Key::syncFailedNotWritable, "Could not sync: the sync folder cannot be written to.",
     "동기화 폴더에 쓸 수 없어서 동기화할 수 없습니다."},
    {Key::syncFailedDamaged, "Could not sync: this PC's sync record (sync-state.sqlite3) is damaged.",
     "이 PC의 동기화 기록(sync-state.sqlite3)이 손상되어 동기화할 수 없습니다."},
    {Key::syncFailedOther, "Could not sync the notes.", "메모를 동기화할 수 없습니다."},
    {Key::syncConfirmTitle, "Changes from other PCs", "다른 PC의 변경"},
    {Key::notNow, "Not now", "지금은 안 함"},
    {Key::changedOnTwoPcs, "Changed on two PCs", "두 PC에서 변경됨"},
    {Key::compare, "Compare", "비교"},
    {Key::compareWithOtherPc, "Compare with the other PC's version in History",
     "기록에서 다른 PC의 버전과 비교"},
    {Key::syncClientFolderTitle, "This folder is synced", "동기화되는 폴더"},
    {Key::useAsSyncFolder, "Use as sync folder", "동기화 폴더로 사용"},
    {Key::syncHelpHeading, "Sync between PCs", "PC 간 동기화"},
    {Key::syncHelpBody,
     "Choose the same sync folder in Settings on each PC: a folder OneDrive, Dropbox, Google Drive or "
     "Syncthing keeps the same everywhere. Notes, the trash and history travel; settings stay on each PC. A "
     "note changed on two PCs at once says \"Changed on two PCs\" and keeps the other PC's text in its "
     "history.",
     "각 PC의 설정에서 같은 동기화 폴더를 고르세요. OneDrive, Dropbox, Google Drive 또는 Syncthing이 똑같이 "
     "맞춰 두는 폴더면 됩니다. 메모, 휴지통, 기록이 함께 옮겨지고 설정은 PC마다 따로 남습니다. 두 PC에서 "
     "동시에 고친 메모에는 \"두 PC에서 변경됨\"이 표시되고 다른 PC의 내용은 기록에 남습니다."},
}};

// Each table is indexed by its key, so a row out of place would silently answer a neighbour's text.
template <typename Rows, typename Key>
constexpr bool rowsFollowKeyOrder(const Rows& rows, Key Rows::value_type::*key) {
    // The member pointer tells which field holds the enumerator, so one function serves three row
    // types with three different enums. It has to stay usable in a constant expression, as its
    // callers are static_asserts.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row i must hold the enumerator with value i. If the rows for search (1) and settings (2)
        // were swapped, the loop would reach i = 1, find 2 there and return false.
        if (std::size_t(rows[i].*key) != i) {
            return false;
        }
    }
    return true;
}
// Also catches a forgotten row. An array given too few rows still compiles, and its last entries
// are zero-filled: their key is 0, which differs from their index, so the check fails. Without it
// such an entry would hand null text pointers to text(). Too many rows are already a compile
// error.
static_assert(rowsFollowKeyOrder(kTexts, &Texts::key));

} // namespace

// Looks the key up without searching, so the cost does not depend on the size of the table.
QString AppStrings::text(Key key) const {
    // operator[] does not check its index, so the key has to be a real enumerator; a number cast
    // to Key from elsewhere must be checked before it gets here.
    const Texts& row = kTexts[std::size_t(key)];
    // Decoding as UTF-8 relies on the compiler storing plain string literals as UTF-8. With
    // another execution character set the Korean texts and the "…" would come out garbled.
    return QString::fromUtf8(isKorean() ? row.korean : row.english);
}

// The title lands at opposite ends of the sentence: for a note called Milk, English gives Delete
// "Milk"? while Korean opens with the quoted title and lets the question follow.
QString AppStrings::deleteConfirmBody(const QString& title) const {
    // The title is joined on rather than passed through a format string, so a "%1" typed into a
    // title stays as it was typed. An empty title leaves a bare pair of quotes.
    const QString quoted = u'"' + title + u'"';
    if (isKorean()) {
        return quoted + QString::fromUtf8(" 메모를 삭제할까요?");
    }
    return QStringLiteral("Delete ") + quoted + u'?';
}

QString AppStrings::historyOfTitle(const QString& title) const {
    const QString quoted = u'"' + title + u'"';
    // Here the ?: is left without parentheses on purpose: + binds tighter, so each branch is a
    // complete text, with the quoted title first in Korean and last in English.
    return isKorean() ? quoted + QString::fromUtf8(" 기록") : QStringLiteral("History of ") + quoted;
}

// Expects a time that is already formatted as text and inserts it unchanged. With "14:05", English
// gives "Synced 14:05", and Korean puts its word after the time.
QString AppStrings::syncedAt(const QString& when) const {
    return isKorean() ? when + QString::fromUtf8(" 동기화됨") : QStringLiteral("Synced ") + when;
}

QString AppStrings::syncConfirmBody(std::size_t n) const {
    const QString count = QString::number(n);
    if (isKorean()) {
        return QString::fromUtf8("동기화하면 메모 %1개가 휴지통으로 옮겨지거나 삭제됩니다.").arg(count);
    }
    return QStringLiteral("Sync would move %1 notes to the trash or delete them.").arg(count);
}

// The name of the sync client is the only value inserted, and it opens the sentence in both
// languages, so it should be a display name that reads well as the subject.
QString AppStrings::syncClientFolderBody(const QString& client) const {
    if (isKorean()) {
        return QString::fromUtf8(
                   "%1에서 이 폴더를 다른 PC와 똑같이 맞춰 둡니다. 동기화 프로그램은 열려 있는 "
                   "데이터베이스를 덮어쓰거나 손상시키므로 메모를 이 폴더에 보관하면 안 됩니다. 대신 "
                   "이 폴더를 동기화 폴더로 사용할까요? 메모는 이 PC의 저장 폴더에 그대로 있고 이 "
                   "폴더를 통해 다른 PC로 옮겨집니다.")
            .arg(client);
    }
    // QStringLiteral accepts a text split over several literals because only the first piece needs
    // the UTF-16 prefix; the joined result is a single string that is laid out at compile time.
    return QStringLiteral(
               "%1 keeps this folder the same on your other PCs. A sync client replaces or damages a "
               "database that is open, so the notes must not be stored here. Use this folder as the "
               "sync folder instead? The notes then stay in their storage folder on this PC and "
               "travel through this one.")
        .arg(client);
}

QString AppStrings::updateAvailableBody(const QString& version) const {
    // The parentheses around the ?: are needed. Without them the version and the closing bracket
    // would belong to the English branch alone, and the Korean text would end at its open bracket.
    // With version "2.1" the English result is "Please update Notara! (2.1)".
    return (isKorean() ? QStringLiteral("업데이트를 진행해주세요! (")
                       : QStringLiteral("Please update Notara! (")) +
           version + u')';
}

// Builds one line from one or two versions. With "1.4" and no second value it reads "Installed:
// 1.4"; with "1.5" as the second it reads "Installed: 1.4 · Available: 1.5".
QString AppStrings::installedVersion(const QString& version, const std::optional<QString>& available) const {
    QString line = (isKorean() ? QStringLiteral("현재 버전: ") : QStringLiteral("Installed: ")) + version;
    // Only the presence of a value is tested. The two versions are not compared, so the caller has
    // to pass nullopt when there is nothing newer to offer.
    if (available) {
        line += (isKorean() ? QStringLiteral(" · 새 버전: ") : QStringLiteral(" · Available: ")) + *available;
    }
    return line;
}

// The number is the limit that a backup may not exceed, not the size of the file that was refused,
// and it is expected in whole megabytes, as no conversion takes place here.
QString AppStrings::restoreTooLarge(std::int64_t megabytes) const {
    const QString size = QString::number(megabytes);
    if (isKorean()) {
        return QString::fromUtf8(
                   "백업 파일을 복원할 수 없습니다. %1MB보다 큰 백업 파일은 복원할 수 없습니다.")
            .arg(size);
    }
    return QStringLiteral("Could not restore backup. Backup files larger than %1 MB cannot be restored.")
        .arg(size);
}

// Korean attaches its counting word directly to the digits, while English shows the digits alone:
// 12 gives "12개" or "12". The English result therefore has no noun of its own.
QString AppStrings::noteCount(std::size_t n) const {
    return QString::number(n) + (isKorean() ? QStringLiteral("개") : QString());
}

// The path closes the message and is appended exactly as passed, so separators look the way the
// caller wrote them and a percent sign in a folder name is left alone.
QString AppStrings::recoveryCopyKept(const QString& path) const {
    return (isKorean() ? QString::fromUtf8("저장하지 못한 메모를 복구용 사본에 보관했습니다: ")
                       : QStringLiteral("The unsaved notes are kept in a recovery copy: ")) +
           path;
}

// Korean needs one sentence for any number. English changes the noun, the verb and the end of the
// sentence together, so it has two complete texts instead of a plural ending patched in.
QString AppStrings::conflictingCopiesKept(std::size_t n) const {
    if (isKorean()) {
        return QString::fromUtf8(
                   "양쪽에서 함께 고친 메모 %1개는 이 창의 내용을 충돌 사본으로 따로 보관했습니다.")
            .arg(n);
    }
    // The text for one note spells out its "1" and is returned without arg(), which would find no
    // placeholder to fill and log a warning. A count of 0 takes the plural text.
    return n == 1 ? QStringLiteral("1 note was changed in both copies; the version from here is kept as a "
                                   "conflicting copy.")
                  : QStringLiteral("%1 notes were changed in both copies; the versions from here are kept as "
                                   "conflicting copies.")
                        .arg(n);
}

// Adds the suffix without looking at the title, so an empty title gives the suffix alone,
// including its leading space. The language in force at the time of the call decides which suffix
// it is.
QString AppStrings::conflictingCopyTitle(const QString& title) const {
    return title + (isKorean() ? QString::fromUtf8(" (충돌 사본)") : QStringLiteral(" (conflicting copy)"));
}

QString AppStrings::daysLeft(int n) const {
    return QString::number(n) + (isKorean() ? QString::fromUtf8("일 남음") : QStringLiteral(" days left"));
}

// Collects the parts that apply and joins them at the end, so no separator is left over at either
// side. With 12 characters inserted, 3 deleted and a new title, the English result is "+12 −3
// characters · title". When nothing changed the list stays empty and so does the returned string;
// a caller that wants a text for that case has to supply it.
QString AppStrings::versionSummary(const VersionChanges& changes) const {
    const bool korean = isKorean();
    QStringList parts;
    // The character counts make up one part with a shared unit word, so the unit is added once
    // after both numbers, and the whole part is dropped when both are zero.
    if (changes.insertedCharacters != 0 || changes.deletedCharacters != 0) {
        QStringList counts;
        if (changes.insertedCharacters != 0) {
            counts.push_back(u'+' + QString::number(changes.insertedCharacters));
        }
        if (changes.deletedCharacters != 0) {
            // Uses the code point U+2212 instead of the ASCII hyphen, so a search for "-3" does
            // not match this output.
            counts.push_back(QChar(0x2212) + QString::number(changes.deletedCharacters));
        }
        // The singular needs exactly one number, and that number must be 1: "+1 character", but
        // "+2 characters", and "+1 −1 characters" because two numbers are shown.
        const bool one = counts.size() == 1 && changes.insertedCharacters + changes.deletedCharacters == 1;
        // Numbers are separated by a space, and the unit follows. The English units carry their
        // own leading space, while the Korean one attaches directly to the last digit.
        parts.push_back(counts.join(u' ') + (korean ? QString::fromUtf8("자")
                                             : one  ? QStringLiteral(" character")
                                                    : QStringLiteral(" characters")));
    }
    // Ties one yes-or-no field of VersionChanges to its word in both languages, which lets a
    // single loop replace a separate if for each field.
    struct Part {
        // A pointer to a member, not to a value: it names the field and is applied to the changes
        // object inside the loop, so the table can be constant and shared by all calls.
        bool VersionChanges::*changed;
        const char* english;
        const char* korean;
    };
    // The order of the rows is the order in which the words appear in the summary. Nothing checks
    // it, unlike the tables indexed by an enumerator, so rows may be moved freely. A new yes-or-no
    // field of VersionChanges stays out of the summary until it gets a row here.
    static constexpr Part kParts[] = {
        {&VersionChanges::styles, "styles", "서식"},
        {&VersionChanges::title, "title", "제목"},
        {&VersionChanges::folder, "folder", "폴더"},
        {&VersionChanges::tags, "tags", "태그"},
        {&VersionChanges::color, "color", "색상"},
        {&VersionChanges::pin, "pin", "고정"},
        {&VersionChanges::favorite, "favorite", "즐겨찾기"},
        {&VersionChanges::checklist, "checklist", "체크리스트"},
    };
    for (const Part& part : kParts) {
        // Reads the field this row points to from the object passed in; a false field adds nothing
        // to the list.
        if (changes.*part.changed) {
            parts.push_back(QString::fromUtf8(korean ? part.korean : part.english));
        }
    }
    return parts.join(QStringLiteral(" · "));
}

// The returned name changes with the language, so it is a label and not a fixed identifier: the
// same call gives a different folder name after the language is switched.
QString AppStrings::importArchiveFolder() const {
    return isKorean() ? QString::fromUtf8("보관함") : QStringLiteral("Archive");
}

namespace {

// English has a singular and a plural form; Korean counts with one form.
struct CountedTexts {
    // As in the main table, present only for the order check; importLoss() finds its row by
    // position.
    ImportLoss loss;
    // Complete as it stands, with the "1" written out and no placeholder, so it must not go
    // through arg().
    const char* englishOne;
    // Needs its %1, since arg() puts the count there. The placeholder may stand anywhere: the row
    // for tables starts with it, and the row for bold text ends with it.
    const char* englishMany;
    const char* korean;
};

// A new kind of loss needs its row at the position of its enumerator, with the number written out
// in the singular text and %1 in the other two.
constexpr std::array<CountedTexts, kImportLossCount> kImportLossTexts = {{
    {ImportLoss::images, "1 image not imported", "%1 images not imported", "이미지 %1개를 가져오지 못했습니다"},
    {ImportLoss::attachments, "1 attachment not imported", "%1 attachments not imported",
     "첨부 파일 %1개를 가져오지 못했습니다"},
    {ImportLoss::tables, "1 note with tables: kept as text", "%1 notes with tables: kept as text",
     "표가 있는 메모 %1개: 표를 텍스트로 가져왔습니다"},
    {ImportLoss::bold, "bold kept as plain text in 1 note", "bold kept as plain text in %1 notes",
     "메모 %1개의 굵은 글씨를 보통 글씨로 가져왔습니다"},
    {ImportLoss::strikethrough, "strikethrough kept as plain text in 1 note",
     "strikethrough kept as plain text in %1 notes", "메모 %1개의 취소선을 보통 글씨로 가져왔습니다"},
    {ImportLoss::encryptedText, "1 encrypted passage not imported", "%1 encrypted passages not imported",
     "암호화된 내용 %1개를 가져오지 못했습니다"},
    {ImportLoss::unreadableNotes, "1 note could not be read and was skipped",
     "%1 notes could not be read and were skipped", "읽을 수 없는 메모 %1개를 건너뛰었습니다"},
    {ImportLoss::longTextCut, "1 note was too long: its end was cut off",
     "%1 notes were too long: their ends were cut off", "너무 긴 메모 %1개는 뒷부분을 잘라내고 가져왔습니다"},
}};

// Has one text per language, because a failure is reported without a count. importFailed() fills
// in nothing, so a %1 in a row would be shown to the user as it stands.
struct FailureTexts {
    ImportFailure failure;
    const char* english;
    const char* korean;
};

constexpr std::array<FailureTexts, kImportFailureCount> kImportFailureTexts = {{
    {ImportFailure::notFound, "Could not import: the file or folder cannot be opened.",
     "파일이나 폴더를 열 수 없어서 가져오지 못했습니다."},
    {ImportFailure::unrecognised,
     "Could not import: this is not a Google Keep, Simplenote, Evernote or Sticky Notes export, nor a "
     "folder of text files.",
     "Google Keep, Simplenote, Evernote, 스티커 메모에서 내보낸 파일이나 텍스트 파일 폴더가 아니어서 "
     "가져오지 못했습니다."},
    {ImportFailure::notaraBackup, "This is a Notara backup. Bring it back with Restore JSON in Settings.",
     "Notara 백업 파일입니다. 설정의 JSON 복원으로 되살려주세요."},
    {ImportFailure::tooLarge, "Could not import: the file is too large.",
     "파일이 너무 커서 가져오지 못했습니다."},
    {ImportFailure::damaged, "Could not import: the file is damaged or incomplete. Nothing was imported.",
     "파일이 손상되었거나 일부가 없어서 아무것도 가져오지 않았습니다."},
    {ImportFailure::unsafeArchive,
     "Could not import: the archive holds entries that are unsafe to unpack. Nothing was imported.",
     "압축 파일에 안전하지 않은 항목이 있어서 아무것도 가져오지 않았습니다."},
    {ImportFailure::malformed, "Could not import: the file is not in the format it claims. Nothing was imported.",
     "파일 형식이 올바르지 않아서 아무것도 가져오지 않았습니다."},
}};

// Comes after the table it checks, as a constant expression needs the complete definition. It
// guards importLoss() against both swapped and forgotten rows.
static_assert(rowsFollowKeyOrder(kImportLossTexts, &CountedTexts::loss));
static_assert(rowsFollowKeyOrder(kImportFailureTexts, &FailureTexts::failure));

} // namespace

// Two encrypted passages give "2 encrypted passages not imported"; a single one gives the fixed
// singular text.
QString AppStrings::importLoss(ImportLoss loss, std::size_t count) const {
    // The index is not checked, so the value has to be one of the ImportLoss enumerators.
    const CountedTexts& row = kImportLossTexts[std::size_t(loss)];
    if (isKorean()) {
        // Korean runs the count through arg() even when it is 1, because its single form always
        // holds the placeholder.
        return QString::fromUtf8(row.korean).arg(count);
    }
    // Only exactly 1 selects the singular; 0 would read "0 images not imported", so a caller that
    // does not want to mention an absent loss has to leave the call out.
    return count == 1 ? QString::fromUtf8(row.englishOne) : QString::fromUtf8(row.englishMany).arg(count);
}

QString AppStrings::importFailed(ImportFailure failure) const {
    const FailureTexts& row = kImportFailureTexts[std::size_t(failure)];
    return QString::fromUtf8(isKorean() ? row.korean : row.english);
}

namespace {

// The English or the Korean text, as the language asks.
QString either(bool korean, const char* english, const char* koreanText) {
    // Returns a QString rather than the chosen pointer, so callers can chain arg() onto the
    // result. Both texts must then use the same placeholders in the same sense, because the arg()
    // calls that follow are the same for both languages.
    return QString::fromUtf8(korean ? koreanText : english);
}

} // namespace

// Gives the name that the other import messages insert into their sentences, so it has to read
// well in the middle of one as well as alone. The first three are product names and stay the same
// in both languages.
QString AppStrings::importSourceName(ImportSourceKind kind) const {
    switch (kind) {
    case ImportSourceKind::keep:
        return QStringLiteral("Keep");
    case ImportSourceKind::simplenote:
        return QStringLiteral("Simplenote");
    case ImportSourceKind::evernote:
        return QStringLiteral("Evernote");
    case ImportSourceKind::stickyNotes:
        return either(isKorean(), "Sticky Notes", "스티커 메모");
    // Leaves the switch for the return below it, which also gives the compiler a result for a
    // value outside the enumerators. As there is no default label, compilers that warn about
    // unhandled enumerators can point here when a new source kind is added.
    case ImportSourceKind::textFolder:
        break;
    }
    return either(isKorean(), "text files", "텍스트 파일");
}
// The source name is inserted in the current language too: a text folder gives "Imported from text
// files" in English and a wholly Korean text otherwise.
QString AppStrings::importedFrom(ImportSourceKind kind) const {
    return either(isKorean(), "Imported from %1", "%1에서 가져옴").arg(importSourceName(kind));
}
QString AppStrings::importPreviewBody(ImportSourceKind kind) const {
    return either(isKorean(), "These notes arrive from %1. Nothing is written until you choose Import.",
                  "%1에서 다음 메모를 가져옵니다. 가져오기를 누르기 전에는 아무것도 바뀌지 않습니다.")
        .arg(importSourceName(kind));
}
// Builds one or two sentences. For Keep with 5 imported and 2 skipped, English gives "Imported 5
// notes from Keep. 2 notes already here were left out."; with 0 skipped it ends after the first
// sentence.
QString AppStrings::importComplete(ImportSourceKind kind, std::size_t imported, std::size_t skipped) const {
    const bool korean = isKorean();
    // The arg() calls run in a different order per language because each one fills the
    // lowest-numbered placeholder left. Korean has the source as %1 and the count as %2, and the
    // English plural has them the other way round, so a text and its calls have to be changed
    // together. The English singular has only the source to fill.
    QString text =
        korean
            ? QString::fromUtf8("%1에서 메모 %2개를 가져왔습니다.").arg(importSourceName(kind)).arg(imported)
        : imported == 1
            ? QStringLiteral("Imported 1 note from %1.").arg(importSourceName(kind))
            : QStringLiteral("Imported %1 notes from %2.").arg(imported).arg(importSourceName(kind));
    // The second sentence chooses its own singular or plural, independently of the first, so 1
    // imported and 3 skipped each get the right form. The space between the sentences is added
    // here because neither text contains it.
    if (skipped > 0) {
        text += u' ';
        text += korean ? QString::fromUtf8("이미 있는 메모 %1개는 제외했습니다.").arg(skipped)
                : skipped == 1 ? QStringLiteral("1 note already here was left out.")
                               : QStringLiteral("%1 notes already here were left out.").arg(skipped);
    }
    return text;
}
QString AppStrings::importNothingNew(ImportSourceKind kind) const {
    return either(isKorean(), "Nothing to import: every note from %1 is already here.",
                  "가져올 메모가 없습니다. %1의 메모가 모두 이미 있습니다.")
        .arg(importSourceName(kind));
}

// Returns exactly "ko" or "en" for any input. That spelling matters: AccessibleNames, for one,
// compares its language code with "ko" and treats everything else as English.
QString resolveLanguageCode(const std::optional<QString>& setting, const QString& systemLocaleName) {
    // Only an exact "ko" or "en" overrides the system. No setting, an empty one or any other text
    // falls through to the locale name.
    if (setting && (*setting == u"ko" || *setting == u"en")) {
        return *setting;
    }
    // Platforms spell locale names as ko_KR, ko-KR, ko-Kore-KR or ko_KR.UTF-8; the language is
    // whatever precedes the first separator.
    QStringView language(systemLocaleName);
    // Looks for the first separator from the left. In "ko_KR.UTF-8" it is found at i = 2, which
    // leaves "ko". A name without a separator is kept whole, and an empty one skips the loop and
    // ends up as English.
    for (qsizetype i = 0; i < language.size(); ++i) {
        const QChar c = language[i];
        // The "@" starts a modifier in POSIX locale names, so it can follow the language directly
        // when no country is given.
        if (c == u'_' || c == u'-' || c == u'.' || c == u'@') {
            // Shortens only the view; the caller's string stays untouched and no copy is made. The
            // break has to follow, as the end of the language has been found.
            language.truncate(i);
            break;
        }
    }
    // Compares the whole language part instead of testing how the name begins: "kok_IN" is cut to
    // "kok", which is a different language and must not count as Korean.
    return language == u"ko" ? QStringLiteral("ko") : QStringLiteral("en");
}

} // namespace notara
