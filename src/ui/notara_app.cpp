#include "ui/notara_app.h"

#include "ui/dialogs/modal_dialogs.h"
#include "ui/main_window.h"
#include "ui/theme/appearance.h"
#include "ui/theme/bundled_fonts.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QTimer>

namespace notara {

NotaraApp::NotaraApp(std::unique_ptr<Appearance> appearance, WorkspaceSeams seams, QObject* parent)
    : QObject(parent), appearance_(std::move(appearance)) {
    QApplication::setApplicationName(QStringLiteral("Notara"));
    QApplication::setApplicationDisplayName(QStringLiteral("Notara"));
    loadIconFont();
    loadBundledFonts();
    theme_ = std::make_unique<ThemeController>(*appearance_);
    dialogs_ = std::make_unique<ModalDialogs>();
    state_ = std::make_unique<NotesHomePageState>(*dialogs_, std::move(seams));
    window_ = std::make_unique<MainWindow>(*state_, *theme_, *appearance_, *dialogs_);
}

NotaraApp::~NotaraApp() {
    // The window goes first; then the state closes its store. Nothing is saved at exit: every
    // change has been saved when it was made.
    window_.reset();
    if (state_) {
        state_->dispose();
    }
}

void NotaraApp::start() {
    window_->show();
    // The load starts once the loading screen is up, without waiting for it here.
    QTimer::singleShot(0, state_.get(), [state = state_.get()] { state->loadNotes(); });
}

} // namespace notara
