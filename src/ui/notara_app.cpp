#include "ui/notara_app.h"

#include "ui/dialogs/modal_dialogs.h"
#include "ui/main_window.h"
#include "ui/theme/appearance.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/composition_guard.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

namespace notara {

NotaraApp::NotaraApp(std::unique_ptr<Appearance> appearance, WorkspaceSeams seams, QObject* parent)
    : QObject(parent), appearance_(std::move(appearance)) {
    QApplication::setApplicationName(QStringLiteral("Notara"));
    QApplication::setApplicationDisplayName(QStringLiteral("Notara"));
    loadIconFont();
    compositionGuard_ = std::make_unique<CompositionGuard>();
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

namespace {

// A window that is never exposed, such as one started minimised, loads after this long anyway.
constexpr int kLoadUnexposedAfterMs = 500;

// Searching is prepared once the loaded notes are on screen (with room for a busy machine that
// draws them late), in slices of a few milliseconds each so that typing and scrolling meanwhile do
// not stall.
constexpr int kPrepareSearchAfterMs = 500;
constexpr std::size_t kNotesPreparedPerSlice = 4096;

} // namespace

void NotaraApp::start() {
    window_->show();
    // The load holds the event loop for as long as it takes, so it waits until the window has been
    // exposed and drawn with its loading screen; started at once, it would leave a large store's
    // window blank until the notes are in.
    if (QWindow* handle = window_->windowHandle()) {
        handle->installEventFilter(this);
    }
    QTimer::singleShot(kLoadUnexposedAfterMs, this, &NotaraApp::loadOnce);
}

bool NotaraApp::eventFilter(QObject* watched, QEvent* event) {
    const QWindow* handle = window_->windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        watched->removeEventFilter(this);
        // The window draws itself while this event is handled; the load follows right after.
        QTimer::singleShot(0, this, &NotaraApp::loadOnce);
    }
    return QObject::eventFilter(watched, event);
}

void NotaraApp::loadOnce() {
    if (!loadStarted_) {
        loadStarted_ = true;
        state_->loadNotes();
        // Not before the window has drawn the loaded notes: their first tiles come first.
        searchPreparation_ = new QTimer(this);
        searchPreparation_->setSingleShot(true);
        connect(searchPreparation_, &QTimer::timeout, this, &NotaraApp::prepareSearchSlice);
        searchPreparation_->start(kPrepareSearchAfterMs);
    }
}

void NotaraApp::prepareSearchSlice() {
    if (!state_->prepareSearch(kNotesPreparedPerSlice)) {
        searchPreparation_->start(0);
    }
}

} // namespace notara
