#include "workspace/notes_home_page_state.h"

namespace notara {

std::optional<QString> NotesHomePageState::askFilePath(const QString&, const QString&, const QString&,
                                                       const QString&, const std::optional<QString>&) {
    return std::nullopt;
}

QString NotesHomePageState::defaultExportPath(const QString&) const { return {}; }

QString NotesHomePageState::fileTimestamp() const { return {}; }

void NotesHomePageState::writeFileCreatingParents(const QString&, const std::string&) {}

Json NotesHomePageState::backupPayload() const { return Json::object(); }

void NotesHomePageState::exportJsonBackup() {}

void NotesHomePageState::restoreJsonBackup() {}

} // namespace notara
