#include "workspace/notes_home_page_state.h"

#include "workspace/note_caches.h"

namespace notara {

NotesHomePageState::NotesHomePageState(WorkspaceDialogs& dialogs, WorkspaceSeams seams, QObject* parent)
    : QObject(parent), dialogs_(dialogs), seams_(std::move(seams)), caches_(std::make_unique<NoteCaches>()) {}

NotesHomePageState::~NotesHomePageState() = default;

void NotesHomePageState::dispose() {
    shown_ = false;
    store.reset();
}

void NotesHomePageState::loadNotes(std::function<void()> finished) {
    if (finished) {
        finished();
    }
}

QString NotesHomePageState::loadStorageDirectoryPath() { return {}; }
QString NotesHomePageState::configFile() { return {}; }
QString NotesHomePageState::settingsFile() { return {}; }
QString NotesHomePageState::defaultBasePath() { return {}; }
QString NotesHomePageState::defaultStorageDirectoryPath() { return {}; }
QString NotesHomePageState::expandUserPath(const QString& path) const { return path; }
AppSettings NotesHomePageState::loadSettings() { return {}; }
void NotesHomePageState::saveSettings() {}
QString NotesHomePageState::resolvedLanguageCode() const { return QStringLiteral("en"); }
void NotesHomePageState::showMessage(const QString& text) {
    if (shown_) {
        dialogs_.showMessage(text);
    }
}
std::vector<GuideItem> NotesHomePageState::guideItems(const AppStrings&) { return {}; }
void NotesHomePageState::openWelcomeGuide() {}
void NotesHomePageState::completeOnboarding() {}

} // namespace notara
