/*
 * Checks the texts the program shows in English and Korean, and the choice between the two
 * languages. Fixed texts sit in one table, which the first two tests walk: one proves the table
 * complete, the other compares each row with what AppStrings returns by accessor and by key. Texts
 * built from a number, a title, a path or an enum value have no row there and are checked against
 * whole sentences in tests of their own. The ResolveLanguageCodeTest cases cover the step before
 * that, which turns a saved setting and a system locale name into the code AppStrings is
 * constructed with. The tests share only the constant table and can run in any order.
 */
#include "strings/app_strings.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <vector>

namespace notara {
namespace {

using Key = AppStrings::Key;

// Ties one key to the accessor that should give the same text, and to that text in both languages.
// A new key needs a row here as well as a new count in the first test; the row's position does not
// matter, since the tests look at keys and not at indexes.
struct Row {
    Key key;
    // Pointer to a const member function that takes no arguments. Accessors that need a title, a
    // count or a version have a different type and cannot stand in a row, which is why they have
    // separate tests further down.
    QString (AppStrings::*accessor)() const;
    // Both texts are string literals, so a row only points at them and owns nothing. Their bytes
    // are read as UTF-8 when compared, so the file has to be compiled with UTF-8 literals for the
    // Korean and for signs such as the ellipsis to match.
    const char* english;
    const char* korean;
};

// Every text written out again here, byte for byte, so that a slip in the program's table shows.
const std::vector<Row> kExpected = {
    {Key::newNote, &AppStrings::newNote, "New note", "새 메모"},
    {Key::search, &AppStrings::search, "Search", "검색"},
    {Key::settings, &AppStrings::settings, "Settings", "설정"},
    {Key::save, &AppStrings::save, "Save", "저장"},
    {Key::storageLocation, &AppStrings::storageLocation, "Storage location", "저장 위치"},
    {Key::help, &AppStrings::help, "Help", "도움말"},
    {Key::trash, &AppStrings::trash, "Trash", "휴지통"},
    {Key::all, &AppStrings::all, "All", "전체"},
    {Key::folder, &AppStrings::folder, "Folder", "폴더"},
    {Key::tag, &AppStrings::tag, "Tag", "태그"},
    {Key::noNotes, &AppStrings::noNotes, "No notes to show.", "표시할 메모가 없습니다."},
    {Key::emptyTrash, &AppStrings::emptyTrash, "Trash is empty.", "휴지통이 비어 있습니다."},
    {Key::noContent, &AppStrings::noContent, "No content", "내용 없음"},
    {Key::title, &AppStrings::title, "Title", "제목"},
    {Key::commaSeparated, &AppStrings::commaSeparated, "Separate with commas", "쉼표로 구분"},
    {Key::bodyHint, &AppStrings::bodyHint, "Write today's thoughts.", "오늘의 생각을 적어보세요."},
    {Key::italic, &AppStrings::italic, "Italic", "기울이기"},
    {Key::underline, &AppStrings::underline, "Underline", "밑줄"},
    {Key::highlight, &AppStrings::highlight, "Highlight", "형광펜"},
    {Key::largeText, &AppStrings::largeText, "Large text", "큰 글자"},
    {Key::checklist, &AppStrings::checklist, "List", "리스트"},
    {Key::checklistHint, &AppStrings::checklistHint, "List item", "할 일 입력"},
    {Key::pinned, &AppStrings::pinned, "Pin", "고정"},
    {Key::favorite, &AppStrings::favorite, "Favorite", "즐겨찾기"},
    {Key::deleteLabel, &AppStrings::deleteLabel, "Delete", "삭제"},
    {Key::createFirstNote, &AppStrings::createFirstNote, "Create first note", "첫 메모 만들기"},
    {Key::autosaved, &AppStrings::autosaved, "Autosaved", "자동 저장됨"},
    {Key::saveFailedStatus, &AppStrings::saveFailedStatus, "Save failed", "저장 실패"},
    {Key::notesSaved, &AppStrings::notesSaved, "Notes saved.", "현재 메모를 저장했습니다."},
    {Key::notesSaveFailed, &AppStrings::notesSaveFailed, "Could not save notes.",
     "메모를 저장할 수 없습니다."},
    {Key::trashHelp, &AppStrings::trashHelp, "Deleted notes are kept for 7 days, then permanently removed.",
     "삭제된 메모는 7일간 보관된 뒤 자동으로 영구 삭제됩니다."},
    {Key::noTrashNotes, &AppStrings::noTrashNotes, "No notes to restore.", "복구할 메모가 없습니다."},
    {Key::empty, &AppStrings::empty, "Empty", "비우기"},
    {Key::restore, &AppStrings::restore, "Restore", "복구하기"},
    {Key::deletedDate, &AppStrings::deletedDate, "Deleted", "삭제일"},
    {Key::deleteConfirmTitle, &AppStrings::deleteConfirmTitle, "Delete note", "메모 삭제"},
    {Key::emptyTrashConfirmTitle, &AppStrings::emptyTrashConfirmTitle, "Empty trash", "휴지통 비우기"},
    {Key::emptyTrashConfirmBody, &AppStrings::emptyTrashConfirmBody,
     "Permanently delete every note in Trash? This cannot be undone.",
     "휴지통의 메모를 모두 영구 삭제할까요? 이 작업은 되돌릴 수 없습니다."},
    {Key::cancel, &AppStrings::cancel, "Cancel", "취소"},
    {Key::personal, &AppStrings::personal, "Personal", "개인"},
    {Key::ideaTag, &AppStrings::ideaTag, "Ideas", "아이디어"},
    {Key::startTag, &AppStrings::startTag, "Start", "시작"},
    {Key::firstNoteTitle, &AppStrings::firstNoteTitle, "First note", "처음 메모"},
    {Key::firstNoteBody, &AppStrings::firstNoteBody,
     "Write your thoughts here. Notes are automatically saved locally.",
     "여기에 생각을 적어보세요. 메모는 자동으로 로컬 저장소에 저장됩니다."},
    {Key::welcomeTitle, &AppStrings::welcomeTitle, "Welcome to Notara", "Notara에 오신 걸 환영합니다"},
    {Key::welcomeBody, &AppStrings::welcomeBody,
     "Create notes, lists, folders, and tags that stay saved locally.",
     "간단한 메모, 리스트, 폴더와 태그를 로컬에 저장해 관리할 수 있습니다."},
    {Key::guideCreateTitle, &AppStrings::guideCreateTitle, "Create notes", "메모 만들기"},
    {Key::guideCreateBody, &AppStrings::guideCreateBody,
     "Use the + button to create a note. Titles and content are saved automatically.",
     "+ 버튼으로 새 메모를 만들고, 제목과 내용을 입력하면 자동 저장됩니다."},
    {Key::guideOrganizeTitle, &AppStrings::guideOrganizeTitle, "Organize", "정리하기"},
    {Key::guideOrganizeBody, &AppStrings::guideOrganizeBody,
     "Add folders and tags, then use the sidebar filters to find notes quickly.",
     "폴더와 태그를 입력하면 좌측 필터로 빠르게 찾을 수 있습니다."},
    {Key::guideCustomizeTitle, &AppStrings::guideCustomizeTitle, "Customize", "꾸미기와 설정"},
    {Key::guideCustomizeBody, &AppStrings::guideCustomizeBody,
     "Change colors, fonts, language, and storage location from the top buttons and Settings.",
     "색상, 폰트, 언어, 저장 위치는 상단 버튼과 설정에서 바꿀 수 있습니다."},
    {Key::getStarted, &AppStrings::getStarted, "Get started", "시작하기"},
    {Key::later, &AppStrings::later, "Later", "나중에"},
    {Key::language, &AppStrings::language, "Language", "언어"},
    {Key::systemLanguage, &AppStrings::systemLanguage, "System language", "시스템 언어"},
    {Key::english, &AppStrings::english, "English", "English"},
    {Key::korean, &AppStrings::korean, "Korean", "한국어"},
    {Key::font, &AppStrings::font, "Font", "폰트"},
    {Key::systemDefault, &AppStrings::systemDefault, "System default", "시스템 기본"},
    {Key::fontSize, &AppStrings::fontSize, "Font size", "폰트 크기"},
    {Key::lightPastels, &AppStrings::lightPastels, "Light mode pastel colors", "라이트 모드 파스텔 컬러"},
    {Key::darkPastels, &AppStrings::darkPastels, "Dark mode pastel colors", "다크 모드 파스텔 컬러"},
    {Key::addToPalette, &AppStrings::addToPalette, "Add to palette", "팔레트에 추가"},
    {Key::inUse, &AppStrings::inUse, "In use", "사용 중"},
    {Key::backupAndRestore, &AppStrings::backupAndRestore, "Backup and restore", "백업 및 복원"},
    {Key::exportJson, &AppStrings::exportJson, "Export JSON", "JSON 백업"},
    {Key::exportTxt, &AppStrings::exportTxt, "Export TXT", "TXT 내보내기"},
    {Key::restoreJson, &AppStrings::restoreJson, "Restore JSON", "JSON 복원"},
    {Key::settingsSaved, &AppStrings::settingsSaved, "Settings saved.", "설정을 저장했습니다."},
    {Key::exportJsonPath, &AppStrings::exportJsonPath, "JSON backup file path", "JSON 백업 파일 경로"},
    {Key::exportTxtPath, &AppStrings::exportTxtPath, "TXT export file path", "TXT 내보내기 파일 경로"},
    {Key::restoreJsonPath, &AppStrings::restoreJsonPath, "JSON file path to restore",
     "복원할 JSON 파일 경로"},
    {Key::choosePathHelp, &AppStrings::choosePathHelp,
     "Enter a local file path. Missing parent folders will be created.",
     "원하는 로컬 파일 경로를 입력하세요. 상위 폴더가 없으면 자동 생성됩니다."},
    {Key::backupSaved, &AppStrings::backupSaved, "Backup saved.", "백업 파일을 저장했습니다."},
    {Key::backupFailed, &AppStrings::backupFailed, "Could not create backup.",
     "백업 파일을 만들 수 없습니다."},
    {Key::txtExported, &AppStrings::txtExported, "TXT export saved.", "TXT 파일을 내보냈습니다."},
    {Key::txtExportFailed, &AppStrings::txtExportFailed, "Could not create TXT export.",
     "TXT 파일을 만들 수 없습니다."},
    {Key::restoreConfirmTitle, &AppStrings::restoreConfirmTitle, "Restore backup", "백업 복원"},
    {Key::restoreConfirmBody, &AppStrings::restoreConfirmBody,
     "Replace current notes with this backup? Creating a JSON backup first is recommended.",
     "현재 메모를 백업 파일 내용으로 교체할까요? 복원 전에 JSON 백업을 먼저 만들어두는 것을 권장합니다."},
    {Key::restoreComplete, &AppStrings::restoreComplete, "Notes restored from backup.",
     "백업에서 메모를 복원했습니다."},
    {Key::restoreFailed, &AppStrings::restoreFailed, "Could not restore backup.",
     "백업 파일을 복원할 수 없습니다."},
    {Key::restorePathHelp, &AppStrings::restorePathHelp,
     "Enter the local path of an existing JSON backup file.",
     "기존 JSON 백업 파일의 로컬 경로를 입력하세요."},
    {Key::readingBackup, &AppStrings::readingBackup, "Reading the backup file…", "백업 파일을 읽는 중…"},
    {Key::checkingBackup, &AppStrings::checkingBackup, "Checking the backup file…",
     "백업 파일을 확인하는 중…"},
    {Key::localFolderPath, &AppStrings::localFolderPath, "Local folder path", "로컬 폴더 경로"},
    {Key::storagePathHelp, &AppStrings::storagePathHelp,
     "If the folder does not exist, it will be created automatically.",
     "입력한 폴더가 없으면 자동으로 생성됩니다."},
    {Key::apply, &AppStrings::apply, "Apply", "적용"},
    {Key::storageRequired, &AppStrings::storageRequired, "Please enter a storage location.",
     "저장 위치를 입력해주세요."},
    {Key::storageChanged, &AppStrings::storageChanged, "Storage location changed.",
     "저장 위치를 변경했습니다."},
    {Key::storageFailed, &AppStrings::storageFailed, "Could not create the storage location.",
     "저장 위치를 만들 수 없습니다."},
    {Key::helpTitle, &AppStrings::helpTitle, "Help and feedback", "도움말과 피드백"},
    {Key::helpIntro, &AppStrings::helpIntro, "A short guide for first-time users.",
     "처음 사용하는 유저를 위한 간단한 안내입니다."},
    {Key::shortcuts, &AppStrings::shortcuts, "Shortcuts", "단축키"},
    {Key::shortcutNewNote, &AppStrings::shortcutNewNote, "Create a new note", "새 메모 만들기"},
    {Key::shortcutSearch, &AppStrings::shortcutSearch, "Focus search", "검색으로 이동"},
    {Key::shortcutSettings, &AppStrings::shortcutSettings, "Open settings", "설정 열기"},
    {Key::shortcutManualSave, &AppStrings::shortcutManualSave, "Manual save and status check",
     "수동 저장 및 저장 상태 확인"},
    {Key::shortcutSearchMatch, &AppStrings::shortcutSearchMatch, "Next or previous search match in the note",
     "메모에서 다음 또는 이전 검색 결과로 이동"},
    {Key::feedbackTitle, &AppStrings::feedbackTitle, "Send feedback", "피드백 보내기"},
    {Key::feedbackDescription, &AppStrings::feedbackDescription,
     "Opens the Google feedback form for your current app language. Submitted feedback goes directly to the "
     "maker.",
     "현재 앱 언어에 맞는 Google 피드백 폼을 엽니다. 제출된 내용은 제작자가 직접 확인할 수 있습니다."},
    {Key::openFeedbackForm, &AppStrings::openFeedbackForm, "Open feedback form", "피드백 폼 열기"},
    {Key::feedbackSaved, &AppStrings::feedbackSaved, "Feedback form opened.", "피드백 폼을 열었습니다."},
    {Key::feedbackOpenFailed, &AppStrings::feedbackOpenFailed, "Could not open the feedback form.",
     "피드백 폼을 열 수 없습니다."},
    {Key::storageOpenFailed, &AppStrings::storageOpenFailed,
     "Unable to open storage. Existing files were not changed. Keep a backup and choose another storage "
     "folder "
     "or retry.",
     "저장소를 열 수 없습니다. 기존 파일은 변경하지 않았습니다. 백업을 보존하고 다른 저장 위치를 선택하거나 "
     "다시 "
     "시도해주세요."},
    {Key::retry, &AppStrings::retry, "Retry", "다시 시도"},
    {Key::txtExportHelp, &AppStrings::txtExportHelp,
     "TXT preserves text, line breaks and checklists, not visual styles. Use a JSON backup to restore "
     "formatting "
     "and appearance.",
     "TXT는 내용·줄바꿈·체크리스트를 보존합니다. 색상과 글꼴 등 서식까지 복원하려면 JSON 백업을 "
     "사용해주세요."},
    {Key::websiteOpenFailed, &AppStrings::websiteOpenFailed,
     "Unable to open the website. Please check your connection.",
     "웹사이트를 열 수 없습니다. 인터넷 연결을 확인해주세요."},
    {Key::updateAvailableTitle, &AppStrings::updateAvailableTitle, "A new version is available!",
     "새 버전이 출시 되었어요!"},
    {Key::update, &AppStrings::update, "Update", "업데이트"},
    {Key::appUpdates, &AppStrings::appUpdates, "App updates", "앱 업데이트"},
    {Key::updateHereAnyway, &AppStrings::updateHereAnyway, "You can update here even after choosing Later.",
     "나중에를 선택했더라도 여기에서 업데이트할 수 있습니다."},
    {Key::openUpdateWebsite, &AppStrings::openUpdateWebsite, "Open update website", "업데이트 웹사이트 열기"},
    {Key::backupCreatedAt, &AppStrings::backupCreatedAt, "Created", "만든 날짜"},
    {Key::backupActiveNotes, &AppStrings::backupActiveNotes, "Notes", "메모"},
    {Key::backupTrashedNotes, &AppStrings::backupTrashedNotes, "In trash", "휴지통에 있는 메모"},
    {Key::unknownDate, &AppStrings::unknownDate, "Unknown", "알 수 없음"},
    {Key::saveFailedAnotherCopy, &AppStrings::saveFailedAnotherCopy,
     "Could not save notes: another open copy of Notara changed them.",
     "다른 Notara 창에서 메모를 변경해서 저장할 수 없습니다."},
    {Key::saveFailedDiskFull, &AppStrings::saveFailedDiskFull, "Could not save notes: the disk is full.",
     "디스크 공간이 부족해서 메모를 저장할 수 없습니다."},
    {Key::saveFailedReadOnly, &AppStrings::saveFailedReadOnly,
     "Could not save notes: the storage folder cannot be written to. It may be read-only.",
     "저장 폴더에 쓸 수 없어서 메모를 저장할 수 없습니다. 읽기 전용인지 확인해주세요."},
    {Key::saveFailedDamaged, &AppStrings::saveFailedDamaged,
     "Could not save notes: the note database is damaged.",
     "메모 데이터베이스가 손상되어 메모를 저장할 수 없습니다."},
    {Key::recoveryCopyFailed, &AppStrings::recoveryCopyFailed,
     "A recovery copy could not be written either. Keep Notara open until the notes are saved.",
     "복구용 사본도 만들 수 없습니다. 메모가 저장될 때까지 Notara를 닫지 마세요."},
    {Key::reloadNotesTitle, &AppStrings::reloadNotesTitle, "Notes changed elsewhere",
     "다른 창에서 변경된 메모"},
    {Key::reloadNotesBody, &AppStrings::reloadNotesBody,
     "Another open copy of Notara changed the notes, so the edits made here could not be saved. Reload the "
     "notes and apply the edits made here on top? Where both copies changed the same note, both versions are "
     "kept.",
     "다른 Notara 창에서 메모를 변경해서 이 창의 변경 내용을 저장하지 못했습니다. 메모를 다시 불러와 이 창의 "
     "변경 내용을 그 위에 적용할까요? 같은 메모를 양쪽에서 고쳤다면 두 버전을 모두 보관합니다."},
    {Key::reloadNotes, &AppStrings::reloadNotes, "Reload and apply", "다시 불러와 적용"},
    {Key::notesReloaded, &AppStrings::notesReloaded,
     "Notes reloaded; the edits made here were applied and saved.",
     "메모를 다시 불러와 이 창의 변경 내용을 적용하고 저장했습니다."},
    {Key::reloadFailed, &AppStrings::reloadFailed,
     "Could not reload the notes. The edits made here are still open in this window.",
     "메모를 다시 불러올 수 없습니다. 이 창의 변경 내용은 그대로 남아 있습니다."},
    {Key::unsavedCloseTitle, &AppStrings::unsavedCloseTitle, "Unsaved notes", "저장하지 못한 메모"},
    {Key::unsavedCloseBody, &AppStrings::unsavedCloseBody,
     "Some edits could not be saved. Try saving again, or keep them in a recovery copy and close?",
     "저장하지 못한 변경 내용이 있습니다. 다시 저장해 볼까요, 아니면 복구용 사본에 보관하고 닫을까요?"},
    {Key::saveAgain, &AppStrings::saveAgain, "Save again", "다시 저장"},
    {Key::keepRecoveryCopyAndClose, &AppStrings::keepRecoveryCopyAndClose, "Keep recovery copy and close",
     "복구용 사본 보관 후 닫기"},
    {Key::restoreFailedDiskFull, &AppStrings::restoreFailedDiskFull,
     "Could not restore backup: the disk is full.", "디스크 공간이 부족해서 백업 파일을 복원할 수 없습니다."},
    {Key::restoreFailedReadOnly, &AppStrings::restoreFailedReadOnly,
     "Could not restore backup: the storage folder cannot be written to. It may be read-only.",
     "저장 폴더에 쓸 수 없어서 백업 파일을 복원할 수 없습니다. 읽기 전용인지 확인해주세요."},
    {Key::restoreFailedDamaged, &AppStrings::restoreFailedDamaged,
     "Could not restore backup: the note database is damaged.",
     "메모 데이터베이스가 손상되어 백업 파일을 복원할 수 없습니다."},
    {Key::writingBackup, &AppStrings::writingBackup, "Writing the backup file…", "백업 파일을 쓰는 중…"},
    {Key::writingTextExport, &AppStrings::writingTextExport, "Writing the text file…",
     "텍스트 파일을 쓰는 중…"},
    {Key::restoringNotes, &AppStrings::restoringNotes, "Restoring the notes…", "메모를 복원하는 중…"},
    {Key::copyingNotes, &AppStrings::copyingNotes, "Copying the notes to the new folder…",
     "새 폴더로 메모를 복사하는 중…"},
    {Key::importNotes, &AppStrings::importNotes, "Import notes…", "메모 가져오기…"},
    {Key::importTitle, &AppStrings::importTitle, "Import notes", "메모 가져오기"},
    {Key::importConfirm, &AppStrings::importConfirm, "Import", "가져오기"},
    {Key::importPathLabel, &AppStrings::importPathLabel, "File or folder to import",
     "가져올 파일 또는 폴더 경로"},
    {Key::importPathHelp, &AppStrings::importPathHelp,
     "A Google Keep Takeout folder or zip, a Simplenote export, an Evernote .enex file, Sticky Notes' "
     "plum.sqlite, or a folder of .txt and .md files.",
     "Google Keep Takeout 폴더나 zip, Simplenote 내보내기, Evernote .enex 파일, 스티커 메모의 plum.sqlite, "
     "또는 .txt·.md 파일 폴더의 경로를 입력하세요."},
    {Key::readingImport, &AppStrings::readingImport, "Reading the notes…", "메모를 읽는 중…"},
    {Key::importingNotes, &AppStrings::importingNotes, "Importing notes…", "메모를 가져오는 중…"},
    {Key::importCountNotes, &AppStrings::importCountNotes, "Notes", "메모"},
    {Key::importCountChecklists, &AppStrings::importCountChecklists, "Checklists", "체크리스트"},
    {Key::importCountTags, &AppStrings::importCountTags, "Tags", "태그"},
    {Key::importCountFolders, &AppStrings::importCountFolders, "Folders", "폴더"},
    {Key::importCountSkipped, &AppStrings::importCountSkipped, "Already here, left out", "이미 있어서 제외"},
    {Key::importLossesHeading, &AppStrings::importLossesHeading, "What cannot come over as it was",
     "그대로 가져올 수 없는 내용"},
    {Key::importNoLosses, &AppStrings::importNoLosses, "Everything comes over.",
     "모든 내용을 그대로 가져옵니다."},
    {Key::importWriteFailed, &AppStrings::importWriteFailed,
     "Could not import the notes. Nothing was changed.",
     "메모를 가져오지 못했습니다. 아무것도 바뀌지 않았습니다."},

    {Key::history, &AppStrings::history, "History", "기록"},
    {Key::close, &AppStrings::close, "Close", "닫기"},
    {Key::restoreVersion, &AppStrings::restoreVersion, "Restore", "이 버전으로 되돌리기"},
    {Key::copy, &AppStrings::copy, "Copy", "복사"},
    {Key::clearHistory, &AppStrings::clearHistory, "Clear history", "기록 지우기"},
    {Key::clearHistoryConfirmBody, &AppStrings::clearHistoryConfirmBody,
     "Delete every earlier version of this note? The note itself stays as it is. This cannot be undone.",
     "이 메모의 이전 버전을 모두 삭제할까요? 메모 내용은 그대로 남습니다. 이 작업은 되돌릴 수 없습니다."},
    {Key::historyCleared, &AppStrings::historyCleared, "History cleared.", "기록을 지웠습니다."},
    {Key::historyClearFailed, &AppStrings::historyClearFailed, "Could not clear the history.",
     "기록을 지울 수 없습니다."},
    {Key::versionRestored, &AppStrings::versionRestored,
     "Version restored. The note as it was is kept in its history.",
     "이전 버전으로 되돌렸습니다. 되돌리기 전 내용은 기록에 남아 있습니다."},
    {Key::versionRestoreFailed, &AppStrings::versionRestoreFailed, "Could not restore this version.",
     "이 버전으로 되돌릴 수 없습니다."},
    {Key::versionCopied, &AppStrings::versionCopied, "Version copied.", "이 버전의 내용을 복사했습니다."},
    {Key::noVersions, &AppStrings::noVersions,
     "No earlier versions yet. They are kept automatically as you write.",
     "아직 이전 버전이 없습니다. 메모를 쓰는 동안 자동으로 보관됩니다."},
    {Key::searchHistory, &AppStrings::searchHistory, "Search in history", "기록에서 검색"},
    {Key::noVersionFound, &AppStrings::noVersionFound, "No version contains this text.",
     "이 내용이 담긴 버전이 없습니다."},
    {Key::versionList, &AppStrings::versionList, "Versions", "버전 목록"},
    {Key::chosenVersion, &AppStrings::chosenVersion, "Chosen version", "선택한 버전"},
    {Key::currentNote, &AppStrings::currentNote, "Current note", "현재 메모"},
    {Key::firstVersion, &AppStrings::firstVersion, "First version", "첫 버전"},
    {Key::noChanges, &AppStrings::noChanges, "No changes", "변경 없음"},
    {Key::changedFields, &AppStrings::changedFields, "Also changed", "함께 바뀐 항목"},
    {Key::color, &AppStrings::color, "Color", "색상"},
    {Key::on, &AppStrings::on, "On", "켬"},
    {Key::off, &AppStrings::off, "Off", "끔"},
    {Key::added, &AppStrings::added, "Added", "추가"},
    {Key::removed, &AppStrings::removed, "Removed", "삭제"},
    {Key::ticked, &AppStrings::ticked, "Checked", "체크"},
    {Key::unticked, &AppStrings::unticked, "Unchecked", "체크 해제"},
    {Key::edited, &AppStrings::edited, "Edited", "수정"},
    {Key::reordered, &AppStrings::reordered, "Reordered", "순서 변경"},
    {Key::styleChanged, &AppStrings::styleChanged, "Style changed", "서식 변경"},
    {Key::alsoInHistory, &AppStrings::alsoInHistory, "Also in history", "기록에서도 찾기"},
    {Key::foundInHistory, &AppStrings::foundInHistory,
     "Found in earlier versions of these notes:", "이전 버전에서 찾은 메모:"},
    {Key::notFoundInHistory, &AppStrings::notFoundInHistory, "Not in any earlier version either.",
     "이전 버전에서도 찾지 못했습니다."},
    {Key::shortcutHistory, &AppStrings::shortcutHistory, "Open the note's history", "메모 기록 열기"},
    {Key::backupLeavesOutHistory, &AppStrings::backupLeavesOutHistory,
     "Backups hold the notes as they are now; earlier versions (History) are not included.",
     "백업에는 현재 메모만 담기며 이전 버전(기록)은 포함되지 않습니다."},
    {Key::syncFolder, &AppStrings::syncFolder, "Sync folder", "동기화 폴더"},
    {Key::syncFolderHelp, &AppStrings::syncFolderHelp,
     "A folder that OneDrive, Dropbox, Google Drive or Syncthing keeps the same on your PCs. Choose the same "
     "folder on another PC to join it. Leave it empty to keep the notes on this PC only.",
     "OneDrive, Dropbox, Google Drive 또는 Syncthing이 여러 PC에서 똑같이 맞춰 두는 폴더를 고르세요. 다른 "
     "PC에서 같은 폴더를 고르면 함께 동기화됩니다. 비워 두면 메모를 이 PC에만 보관합니다."},
    {Key::browse, &AppStrings::browse, "Browse…", "찾아보기…"},
    {Key::chooseSyncFolder, &AppStrings::chooseSyncFolder, "Choose a sync folder", "동기화 폴더 선택"},
    {Key::syncFolderSet, &AppStrings::syncFolderSet, "Notes now sync through this folder.",
     "이제 이 폴더를 통해 메모를 동기화합니다."},
    {Key::syncFolderCleared, &AppStrings::syncFolderCleared, "Sync between PCs is off.",
     "PC 간 동기화를 껐습니다."},
    {Key::syncFolderInsideStorage, &AppStrings::syncFolderInsideStorage,
     "The sync folder cannot be the storage folder or lie inside it. Nothing was changed.",
     "동기화 폴더는 저장 폴더이거나 그 안에 있을 수 없습니다. 아무것도 바뀌지 않았습니다."},
    {Key::syncFolderHoldsStorage, &AppStrings::syncFolderHoldsStorage,
     "The storage folder lies inside this folder, and a sync client damages a database that is open. Choose "
     "another folder. Nothing was changed.",
     "저장 폴더가 이 폴더 안에 있습니다. 동기화 프로그램은 열려 있는 데이터베이스를 손상시킵니다. 다른 "
     "폴더를 고르세요. 아무것도 바뀌지 않았습니다."},
    {Key::syncFolderNotWritable, &AppStrings::syncFolderNotWritable,
     "The sync folder cannot be created or written to. Nothing was changed.",
     "동기화 폴더를 만들거나 쓸 수 없습니다. 아무것도 바뀌지 않았습니다."},
    {Key::syncFolderRecordFailed, &AppStrings::syncFolderRecordFailed,
     "Could not record the sync folder in the storage folder. Nothing was changed.",
     "저장 폴더에 동기화 폴더를 기록할 수 없습니다. 아무것도 바뀌지 않았습니다."},
    {Key::syncStatusName, &AppStrings::syncStatusName, "Sync status", "동기화 상태"},
    {Key::syncNotYet, &AppStrings::syncNotYet, "Not synced yet", "아직 동기화하지 않음"},
    {Key::syncEveryPcUpToDate, &AppStrings::syncEveryPcUpToDate, "every PC up to date", "모든 PC에 반영됨"},
    {Key::syncWaitingForPcs, &AppStrings::syncWaitingForPcs, "waiting for other PCs",
     "다른 PC의 변경을 기다리는 중"},
    {Key::syncFailedStatus, &AppStrings::syncFailedStatus, "Sync failed", "동기화 실패"},
    {Key::syncFailedFolderGone, &AppStrings::syncFailedFolderGone,
     "Could not sync: the sync folder is not there. Is its drive connected?",
     "동기화 폴더가 없어서 동기화할 수 없습니다. 드라이브가 연결되어 있는지 확인해주세요."},
    {Key::syncFailedNotWritable, &AppStrings::syncFailedNotWritable,
     "Could not sync: the sync folder cannot be written to.",
     "동기화 폴더에 쓸 수 없어서 동기화할 수 없습니다."},
    {Key::syncFailedDamaged, &AppStrings::syncFailedDamaged,
     "Could not sync: this PC's sync record (sync-state.sqlite3) is damaged.",
     "이 PC의 동기화 기록(sync-state.sqlite3)이 손상되어 동기화할 수 없습니다."},
    {Key::syncFailedOther, &AppStrings::syncFailedOther, "Could not sync the notes.",
     "메모를 동기화할 수 없습니다."},
    {Key::syncConfirmTitle, &AppStrings::syncConfirmTitle, "Changes from other PCs", "다른 PC의 변경"},
    {Key::notNow, &AppStrings::notNow, "Not now", "지금은 안 함"},
    {Key::changedOnTwoPcs, &AppStrings::changedOnTwoPcs, "Changed on two PCs", "두 PC에서 변경됨"},
    {Key::compare, &AppStrings::compare, "Compare", "비교"},
    {Key::compareWithOtherPc, &AppStrings::compareWithOtherPc,
     "Compare with the other PC's version in History", "기록에서 다른 PC의 버전과 비교"},
    {Key::syncClientFolderTitle, &AppStrings::syncClientFolderTitle, "This folder is synced",
     "동기화되는 폴더"},
    {Key::useAsSyncFolder, &AppStrings::useAsSyncFolder, "Use as sync folder", "동기화 폴더로 사용"},
    {Key::syncHelpHeading, &AppStrings::syncHelpHeading, "Sync between PCs", "PC 간 동기화"},
    {Key::syncHelpBody, &AppStrings::syncHelpBody,
     "Choose the same sync folder in Settings on each PC: a folder OneDrive, Dropbox, Google Drive or "
     "Syncthing keeps the same everywhere. Notes, the trash and history travel; settings stay on each PC. A "
     "note changed on two PCs at once says \"Changed on two PCs\" and keeps the other PC's text in its "
     "history.",
     "각 PC의 설정에서 같은 동기화 폴더를 고르세요. OneDrive, Dropbox, Google Drive 또는 Syncthing이 똑같이 "
     "맞춰 두는 폴더면 됩니다. 메모, 휴지통, 기록이 함께 옮겨지고 설정은 PC마다 따로 남습니다. 두 PC에서 "
     "동시에 고친 메모에는 \"두 PC에서 변경됨\"이 표시되고 다른 PC의 내용은 기록에 남습니다."},
};

// Proves coverage by counting: as many rows as there are keys, and no key twice, leaves no key
// without a row. Neither check is enough alone, because a table with one key missing and another
// one doubled would still have the right size.
TEST(AppStringsTest, TableCoversEveryKeyExactlyOnce) {
    // The number is written out so that adding or removing a key fails here and has to be
    // confirmed by hand. Comparing only the table with kKeyCount would let both change together
    // without notice.
    EXPECT_EQ(AppStrings::kKeyCount, 216u);
    // Stops the test on a mismatch, since the search for duplicates below says something about
    // coverage only when the sizes agree.
    ASSERT_EQ(kExpected.size(), AppStrings::kKeyCount);
    // Ordered by the enum's value, so Key needs no hash or comparison of its own.
    std::set<Key> keys;
    for (const Row& row : kExpected) {
        // The second member of what insert returns is false when the key was there already. The
        // key is cast to int because the failure message needs a printable value; that number is
        // its position in the enum.
        EXPECT_TRUE(keys.insert(row.key).second) << "duplicate row for key " << int(row.key);
    }
}

// Asks for each text twice, through the named accessor and through text() with the key, in both
// languages. That catches an accessor wired to the wrong key: the lookup by key would still match
// its row while the accessor would return another row's text.
TEST(AppStringsTest, EveryTextMatchesInBothLanguages) {
    // The language is fixed when the object is made, so one object for each language serves all
    // rows.
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    for (const Row& row : kExpected) {
        // Decoded once per row and used for both lookups, so that accessor and key are held
        // against the very same expected value.
        const QString expectedEnglish = QString::fromUtf8(row.english);
        const QString expectedKorean = QString::fromUtf8(row.korean);
        // The parentheses around the member access are required: a function call binds tighter
        // than the .* operator, so without them the code would try to call the pointer itself and
        // not compile.
        EXPECT_EQ((english.*row.accessor)(), expectedEnglish) << row.english;
        EXPECT_EQ(english.text(row.key), expectedEnglish) << row.english;
        // The Korean checks also print the English text on failure, which is enough to find the
        // row for a reader who does not know Korean.
        EXPECT_EQ((korean.*row.accessor)(), expectedKorean) << row.english;
        EXPECT_EQ(korean.text(row.key), expectedKorean) << row.english;
    }
}

// The constructor compares the code as it stands, with no trimming, case folding or cutting off of
// a region. A locale name such as "ko_KR" therefore gives English here; turning it into "ko" is
// the work of resolveLanguageCode, which has to run first.
TEST(AppStringsTest, OnlyExactKoSelectsKorean) {
    EXPECT_TRUE(AppStrings(QStringLiteral("ko")).isKorean());
    // Serves as the reference for the codes below. Its own texts are held against the table in the
    // test above, so comparing with it is as good as repeating the literals.
    const AppStrings english(QStringLiteral("en"));
    // Near misses of "ko" in letter case, spacing, region suffix and length, next to ordinary
    // other languages. "kor" would slip through if the code were matched by its first two letters
    // only.
    for (const char* code : {"", "en", "fr", "KO", "Ko", "ko ", " ko", "ko_KR", "ko-KR", "kor"}) {
        const AppStrings strings(QString::fromUtf8(code));
        // The flag and the texts are checked separately, because a text could still come out in
        // Korean although the flag says otherwise.
        EXPECT_FALSE(strings.isKorean()) << code;
        // Turns each index into a key, which relies on the enum running from 0 to kKeyCount - 1
        // without gaps. Giving a key an explicit value outside that run would make this loop ask
        // for values that are no key.
        for (std::size_t i = 0; i < AppStrings::kKeyCount; ++i) {
            EXPECT_EQ(strings.text(Key(i)), english.text(Key(i))) << code;
        }
        // Texts with an argument are not reached through text(), so the loop above says nothing
        // about them. This one and daysLeft stand in for that group.
        EXPECT_EQ(strings.deleteConfirmBody(QStringLiteral("x")),
                  english.deleteConfirmBody(QStringLiteral("x")));
        // The argument only has to be the same on both sides; what is compared is the language of
        // the words around the number.
        EXPECT_EQ(strings.daysLeft(2), english.daysLeft(2));
    }
}

// Covers the messages shown after a save that did not go through as planned. The path, the count
// or the title must appear in the sentence as given, and the English wording has to agree with the
// count.
TEST(AppStringsTest, FailedSaveTextsNameTheCopyAndTheConflicts) {
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    // The path is put at the end exactly as passed in, forward slashes included, with no full stop
    // after it that could be taken for part of the file name.
    EXPECT_EQ(english.recoveryCopyKept("C:/x/recovery/unsaved-1.json"),
              "The unsaved notes are kept in a recovery copy: C:/x/recovery/unsaved-1.json");
    EXPECT_EQ(korean.recoveryCopyKept("C:/x"), "저장하지 못한 메모를 복구용 사본에 보관했습니다: C:/x");
    // One note changes more than the noun: "was", "the version" and "a conflicting copy" are
    // singular too. With 3 the same places read "were", "the versions" and "conflicting copies",
    // so the two forms are easiest to keep as whole sentences.
    EXPECT_EQ(english.conflictingCopiesKept(1),
              "1 note was changed in both copies; the version from here is kept as a conflicting copy.");
    EXPECT_EQ(english.conflictingCopiesKept(3),
              "3 notes were changed in both copies; the versions from here are kept as conflicting copies.");
    // Korean nouns and verbs do not change with the number, so a single count is enough to pin the
    // sentence and the place of the number in it.
    EXPECT_EQ(korean.conflictingCopiesKept(3),
              "양쪽에서 함께 고친 메모 3개는 이 창의 내용을 충돌 사본으로 따로 보관했습니다.");
    // The mark is added after the title in the language of the object, so "Plan" becomes "Plan
    // (conflicting copy)" and the user's own words stay in front, where a list of notes shows them
    // first.
    EXPECT_EQ(english.conflictingCopyTitle("Plan"), "Plan (conflicting copy)");
    EXPECT_EQ(korean.conflictingCopyTitle("계획"), "계획 (충돌 사본)");
    // The title is set in plain double quotes in both languages, but the word order differs:
    // English puts it last and Korean puts it first. A shared prefix joined to the title could not
    // serve both.
    EXPECT_EQ(english.historyOfTitle("Plan"), "History of \"Plan\"");
    EXPECT_EQ(korean.historyOfTitle("계획"), "\"계획\" 기록");
}

// The title is the user's own text and must come through as typed: blanks at its ends are kept,
// and quotation marks inside it are not escaped, although the sentence puts marks of the same kind
// around it.
TEST(AppStringsTest, DeleteConfirmBodyQuotesTheTitleUnchanged) {
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    // Holds one title with the complete sentence expected in each language, so that a change in
    // the words around the title shows as well as a change in the title.
    struct Case {
        const char* title;
        const char* english;
        const char* korean;
    };
    // The third title starts and ends with a blank and has quotes inside. Trimming would lose the
    // blank after the opening mark in Delete " a "quoted" title "?, and escaping would add
    // backslashes. The last one shows that a Korean title is not altered inside the English
    // sentence.
    const Case cases[] = {
        {"Groceries", "Delete \"Groceries\"?", "\"Groceries\" 메모를 삭제할까요?"},
        {"", "Delete \"\"?", "\"\" 메모를 삭제할까요?"},
        {" a \"quoted\" title ", "Delete \" a \"quoted\" title \"?",
         "\" a \"quoted\" title \" 메모를 삭제할까요?"},
        {"장보기", "Delete \"장보기\"?", "\"장보기\" 메모를 삭제할까요?"},
    };
    // Each title goes through both languages, so a title written in one script is also tried in a
    // sentence written in the other.
    for (const Case& c : cases) {
        // The title is decoded from UTF-8 in the same way as the expected sentence, so both sides
        // carry the same characters for the Korean title.
        EXPECT_EQ(english.deleteConfirmBody(QString::fromUtf8(c.title)), QString::fromUtf8(c.english));
        EXPECT_EQ(korean.deleteConfirmBody(QString::fromUtf8(c.title)), QString::fromUtf8(c.korean));
    }
}

// The number goes into one fixed pattern in each language. Unlike the messages about conflicting
// copies, the English wording here does not depend on the number: 1 gives "1 days left" just as 7
// gives "7 days left".
TEST(AppStringsTest, DaysLeftPrintsTheNumberUnchanged) {
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    struct Case {
        int n;
        const char* english;
        const char* korean;
    };
    // Includes 0, which still gets a full text and not a blank one, and 12, which shows that
    // numbers of more than one digit are printed whole.
    const Case cases[] = {
        {7, "7 days left", "7일 남음"}, {3, "3 days left", "3일 남음"},    {1, "1 days left", "1일 남음"},
        {0, "0 days left", "0일 남음"}, {12, "12 days left", "12일 남음"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english.daysLeft(c.n), QString::fromUtf8(c.english));
        EXPECT_EQ(korean.daysLeft(c.n), QString::fromUtf8(c.korean));
    }
}

// Each setting is paired with a system locale of the other language, so a result taken from the
// system by mistake would differ from the expected one.
TEST(ResolveLanguageCodeTest, ExplicitSettingWinsOverTheSystem) {
    EXPECT_EQ(resolveLanguageCode(QStringLiteral("ko"), QStringLiteral("en_US")), u"ko");
    EXPECT_EQ(resolveLanguageCode(QStringLiteral("en"), QStringLiteral("ko_KR")), u"en");
}

// Two rules meet here. A setting other than exactly "ko" or "en" counts as no setting, and the
// system locale gives Korean only when its language part is "ko", that is, when "ko" is the whole
// name or is followed by "-" or "_". Other locales give English.
TEST(ResolveLanguageCodeTest, OtherSettingsDeferToTheSystemLanguage) {
    struct Case {
        // Keeps a missing setting apart from one that is stored but not recognised. Both have to
        // end up with the system language, and the cases below include the two kinds.
        std::optional<QString> setting;
        const char* system;
        const char* expected;
    };
    // "kok_IN" and "kor" begin with "ko" but name something else, so a plain prefix check would
    // fail on them. The setting "fr" gives "ko" with "ko_KR" and "en" with "fr_FR", which shows
    // that it is passed over and not taken as a wish for English. The setting "ko-KR" is not cut
    // down to "ko" either: with "en_US" the answer is "en".
    const Case cases[] = {
        {std::nullopt, "ko_KR", "ko"},
        {std::nullopt, "ko-KR", "ko"},
        {std::nullopt, "ko", "ko"},
        {std::nullopt, "ko-Kore-KR", "ko"},
        {std::nullopt, "ko_KR.UTF-8", "ko"},
        {std::nullopt, "ja_JP", "en"},
        {std::nullopt, "fr_FR", "en"},
        {std::nullopt, "en_US", "en"},
        {std::nullopt, "C", "en"},
        {std::nullopt, "", "en"},
        {std::nullopt, "kok_IN", "en"},
        {std::nullopt, "kor", "en"},
        {std::nullopt, "ko_", "ko"},
        {QString(), "ko_KR", "ko"},
        {QStringLiteral("KO"), "ko_KR", "ko"},
        {QStringLiteral("KO"), "en_US", "en"},
        {QStringLiteral("fr"), "ko_KR", "ko"},
        {QStringLiteral("fr"), "fr_FR", "en"},
        {QStringLiteral("ko-KR"), "en_US", "en"},
        {QStringLiteral(" ko"), "en_US", "en"},
        {QStringLiteral("en "), "ko_KR", "ko"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveLanguageCode(c.setting, QString::fromUtf8(c.system)), QString::fromUtf8(c.expected))
            << (c.setting ? c.setting->toStdString() : "<none>") << " / " << c.system;
    }
}

// The limit is passed in as a number of megabytes, not bytes, because the unit is part of the
// sentence: 256 becomes "256 MB" in English.
TEST(AppStringsTest, RestoreTooLargeNamesTheLimit) {
    EXPECT_EQ(AppStrings("en").restoreTooLarge(256),
              "Could not restore backup. Backup files larger than 256 MB cannot be restored.");
    // Korean writes the same limit without a space before the unit, so the number and its unit
    // cannot be formatted once and shared by both languages.
    EXPECT_EQ(
        AppStrings("ko").restoreTooLarge(256),
        QString::fromUtf8("백업 파일을 복원할 수 없습니다. 256MB보다 큰 백업 파일은 복원할 수 없습니다."));
}

// The second version is optional, and the separating dot belongs to it. With nullopt the text ends
// after the installed version, without a dangling dot or an empty label.
TEST(AppStringsTest, InstalledVersionNamesTheAvailableVersionOnlyWhenKnown) {
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    EXPECT_EQ(english.installedVersion("1.2.1", std::nullopt), "Installed: 1.2.1");
    // The second argument is built as a QString explicitly, since a bare literal would need two
    // conversions of its own to become an optional QString, which the language does not do
    // implicitly.
    EXPECT_EQ(english.installedVersion("1.2.1", QString("1.3.0")), "Installed: 1.2.1 · Available: 1.3.0");
    EXPECT_EQ(korean.installedVersion("1.2.1", std::nullopt), "현재 버전: 1.2.1");
    EXPECT_EQ(korean.installedVersion("1.2.1", QString("1.3.0")), "현재 버전: 1.2.1 · 새 버전: 1.3.0");
    // A bare number in English, while Korean adds its counting word right after it. Code that
    // shows a count therefore has to ask for this text and not print the number itself.
    EXPECT_EQ(english.noteCount(12), "12");
    EXPECT_EQ(korean.noteCount(12), "12개");
}

// The summary lists the parts in one fixed order: characters, styles, title, folder, tags, color,
// pin, favorite, checklist. Only parts that changed appear, joined by a spaced dot, and a
// comparison without changes gives an empty text.
TEST(AppStringsTest, VersionSummaryNamesWhatChangedInOrder) {
    struct Case {
        // The cases fill this with designated initializers, so members they do not name keep their
        // defaults. C++20 wants the names in the order of declaration, so moving members around in
        // VersionChanges can stop this table from compiling.
        VersionChanges changes;
        const char* english;
        const char* korean;
    };
    // A count of zero is left out with its sign: 5 inserted and none deleted gives "+5
    // characters". The singular appears only when a single 1 stands alone, as in "+1 character"; 1
    // inserted and 1 deleted reads "+1 −1 characters". The minus is the typographic sign and not
    // the hyphen on the keyboard, so a hyphen in the program's text would fail here.
    const std::vector<Case> cases = {
        {{}, "", ""},
        {{.insertedCharacters = 12, .deletedCharacters = 3}, "+12 −3 characters", "+12 −3자"},
        {{.insertedCharacters = 1}, "+1 character", "+1자"},
        {{.deletedCharacters = 1}, "−1 character", "−1자"},
        {{.insertedCharacters = 1, .deletedCharacters = 1}, "+1 −1 characters", "+1 −1자"},
        {{.insertedCharacters = 5, .tags = true, .checklist = true},
         "+5 characters · tags · checklist",
         "+5자 · 태그 · 체크리스트"},
        {{.styles = true}, "styles", "서식"},
        {{.styles = true,
          .title = true,
          .folder = true,
          .tags = true,
          .color = true,
          .pin = true,
          .favorite = true,
          .checklist = true},
         "styles · title · folder · tags · color · pin · favorite · checklist",
         "서식 · 제목 · 폴더 · 태그 · 색상 · 고정 · 즐겨찾기 · 체크리스트"},
    };
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    for (const Case& c : cases) {
        EXPECT_EQ(english.versionSummary(c.changes), QString::fromUtf8(c.english));
        // Prints the English summary with a failure, since it says which changes the case was made
        // of.
        EXPECT_EQ(korean.versionSummary(c.changes), QString::fromUtf8(c.korean)) << c.english;
    }
}

// Each kind of loss has its own sentence, and the number is not always in the same place: "7
// images not imported" starts with it, while "bold kept as plain text in 7 notes" has it near the
// end.
TEST(AppStringsTest, ImportLossesCountInBothLanguages) {
    // English needs two texts because more than the noun can change: "1 note was too long: its end
    // was cut off" becomes "7 notes were too long: their ends were cut off". Adding an "s" to a
    // shared pattern would not give that.
    struct Case {
        ImportLoss loss;
        const char* englishOne;
        const char* englishMany;
        const char* korean;
    };
    // Every loss, with one and with seven of it; Korean counts alike for both.
    const Case cases[] = {
        {ImportLoss::images, "1 image not imported", "7 images not imported", "이미지 7개를 가져오지 못했습니다"},
        {ImportLoss::attachments, "1 attachment not imported", "7 attachments not imported",
         "첨부 파일 7개를 가져오지 못했습니다"},
        {ImportLoss::tables, "1 note with tables: kept as text", "7 notes with tables: kept as text",
         "표가 있는 메모 7개: 표를 텍스트로 가져왔습니다"},
        {ImportLoss::bold, "bold kept as plain text in 1 note", "bold kept as plain text in 7 notes",
         "메모 7개의 굵은 글씨를 보통 글씨로 가져왔습니다"},
        {ImportLoss::strikethrough, "strikethrough kept as plain text in 1 note",
         "strikethrough kept as plain text in 7 notes", "메모 7개의 취소선을 보통 글씨로 가져왔습니다"},
        {ImportLoss::encryptedText, "1 encrypted passage not imported", "7 encrypted passages not imported",
         "암호화된 내용 7개를 가져오지 못했습니다"},
        {ImportLoss::unreadableNotes, "1 note could not be read and was skipped",
         "7 notes could not be read and were skipped", "읽을 수 없는 메모 7개를 건너뛰었습니다"},
        {ImportLoss::longTextCut, "1 note was too long: its end was cut off",
         "7 notes were too long: their ends were cut off", "너무 긴 메모 7개는 뒷부분을 잘라내고 가져왔습니다"},
    };
    // Ties the table to the number of losses the program knows, so a newly added loss fails here
    // until it has a row with its texts.
    ASSERT_EQ(std::size(cases), kImportLossCount);
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    for (const Case& c : cases) {
        // The count 1 selects the singular sentence; the next line uses 7 as an ordinary plural.
        EXPECT_EQ(english.importLoss(c.loss, 1), QString::fromUtf8(c.englishOne));
        EXPECT_EQ(english.importLoss(c.loss, 7), QString::fromUtf8(c.englishMany));
        // Checked with 7 only, as the Korean sentence does not change its form with the count.
        EXPECT_EQ(korean.importLoss(c.loss, 7), QString::fromUtf8(c.korean));
    }
}

// Checks the folder name used for archived notes and the messages for an import that cannot go
// ahead. The sentence for a backup chosen by mistake is written out in full; the others only have
// to exist and differ.
TEST(AppStringsTest, ImportFailuresAndTheArchiveFolderInBothLanguages) {
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    // The name depends on the language of the object, so the same import can give a folder called
    // "Archive" or its Korean counterpart.
    EXPECT_EQ(english.importArchiveFolder(), "Archive");
    EXPECT_EQ(korean.importArchiveFolder(), QString::fromUtf8("보관함"));
    // The sentence sends the user to a button by its label, "Restore JSON", which is also the text
    // of Key::restoreJson in the table above. If that label is renamed, this sentence has to
    // follow in both languages, or it will point to a button the user cannot find.
    EXPECT_EQ(english.importFailed(ImportFailure::notaraBackup),
              "This is a Notara backup. Bring it back with Restore JSON in Settings.");
    EXPECT_EQ(korean.importFailed(ImportFailure::notaraBackup),
              QString::fromUtf8("Notara 백업 파일입니다. 설정의 JSON 복원으로 되살려주세요."));
    // Every failure has a text of its own in each language.
    std::set<QString> texts;
    // Casting the index relies on the failures being numbered from 0 without gaps up to
    // kImportFailureCount. The index is printed on failure, as it is what leads back to the
    // enumerator.
    for (std::size_t i = 0; i < kImportFailureCount; ++i) {
        // Both languages go into the same set. A message left untranslated would be the same text
        // twice and fail, as would two failures that share one message.
        EXPECT_TRUE(texts.insert(english.importFailed(ImportFailure(i))).second) << i;
        EXPECT_TRUE(texts.insert(korean.importFailed(ImportFailure(i))).second) << i;
    }
}

// The texts of the import flow that name the source or count notes, in both languages.
TEST(AppStringsTest, ImportFlowTextsNameTheSourceAndCount) {
    // Both objects outlive the table and are used again at the end, where the loop takes their
    // addresses.
    const AppStrings en(QStringLiteral("en"));
    const AppStrings ko(QStringLiteral("ko"));
    // The functions take different arguments, so each row makes its own call and stores the
    // finished text; one loop can then compare them all. In importComplete the first number counts
    // the notes brought in and the second those already present: 12 and 1 give "Imported 12 notes"
    // and "1 note already here was left out", each with its own singular or plural. With 0 the
    // second sentence is dropped.
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        {en.importedFrom(ImportSourceKind::keep), "Imported from Keep"},
        {ko.importedFrom(ImportSourceKind::keep), "Keep에서 가져옴"},
        {en.importedFrom(ImportSourceKind::stickyNotes), "Imported from Sticky Notes"},
        {ko.importedFrom(ImportSourceKind::stickyNotes), "스티커 메모에서 가져옴"},
        {en.importedFrom(ImportSourceKind::textFolder), "Imported from text files"},
        {en.importComplete(ImportSourceKind::simplenote, 1, 0), "Imported 1 note from Simplenote."},
        {en.importComplete(ImportSourceKind::evernote, 12, 1),
         "Imported 12 notes from Evernote. 1 note already here was left out."},
        {en.importComplete(ImportSourceKind::keep, 2, 3),
         "Imported 2 notes from Keep. 3 notes already here were left out."},
        {ko.importComplete(ImportSourceKind::keep, 2, 3),
         "Keep에서 메모 2개를 가져왔습니다. 이미 있는 메모 3개는 제외했습니다."},
        {en.importNothingNew(ImportSourceKind::keep),
         "Nothing to import: every note from Keep is already here."},
        {ko.importNothingNew(ImportSourceKind::keep),
         "가져올 메모가 없습니다. Keep의 메모가 모두 이미 있습니다."},
        {en.importPreviewBody(ImportSourceKind::evernote),
         "These notes arrive from Evernote. Nothing is written until you choose Import."},
    };
    // The calls have run by now, while the array was being filled, so this loop only compares. A
    // failure prints both texts, which is enough to find the row.
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
    // Every source has a name of its own in each language.
    for (const AppStrings* texts : {&en, &ko}) {
        // A fresh set for each language, unlike the failures above: a source name such as Keep is
        // written the same in both languages, and one shared set would report it as a duplicate.
        std::set<QString> names;
        // Treats textFolder as the last enumerator and includes it. A source added after it is
        // reached only once this bound names the new last one.
        for (int kind = 0; kind <= int(ImportSourceKind::textFolder); ++kind) {
            EXPECT_TRUE(names.insert(texts->importSourceName(ImportSourceKind(kind))).second) << kind;
        }
    }
}

} // namespace
} // namespace notara
