#include "ui/main_window.h"

#include "ui/dialogs/modal_dialogs.h"
#include "ui/editor/editor_pane.h"
#include "ui/status_screens.h"
#include "ui/theme/style_sheet_update.h"
#include "ui/theme/theme_constants.h"
#include "ui/theme/theme_controller.h"
#include "ui/workspace_page.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

namespace notara {

MainWindow::MainWindow(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
                       ModalDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), state_(state), theme_(theme) {
    setWindowTitle(QStringLiteral("Notara"));
    setObjectName(QStringLiteral("mainWindow"));
    // Made inside their parents from the start (see WorkspacePage).
    screens_ = new QStackedWidget(this);
    loading_ = new LoadingScreen(screens_);
    error_ = new StorageErrorScreen(state_, screens_);
    workspace_ = new WorkspacePage(state_, theme_, appearance, screens_);
    screens_->addWidget(loading_);
    screens_->addWidget(error_);
    screens_->addWidget(workspace_);
    setCentralWidget(screens_);
    dialogs.attach(this, workspace_->messageBar(), &theme_, &state_.settings());

    connect(workspace_, &WorkspacePage::storageRequested, this, [this] { state_.openStorageSettings(); });
    connect(workspace_, &WorkspacePage::settingsRequested, this, [this] { state_.openAppSettings(); });
    // New settings change the language, font, size and palettes of every view at once; the window
    // shows the finished result in one paint instead of each view's step on the way.
    connect(&state_, &NotesHomePageState::settingsAboutToChange, this, [this] { setUpdatesEnabled(false); });
    connect(&state_, &NotesHomePageState::settingsApplied, this, [this] {
        if (!updatesEnabled()) {
            setUpdatesEnabled(true);
        }
    });
    // The shortcut list is left out where the narrow layout has no keyboard in mind.
    connect(workspace_, &WorkspacePage::helpRequested, this,
            [this] { state_.openHelpAndFeedback(workspace_->isNarrow()); });
    connect(&state_, &NotesHomePageState::pageChanged, this, &MainWindow::showScreen);
    connect(&state_, &NotesHomePageState::settingsChanged, this, &MainWindow::applyStyle);
    connect(&state_, &NotesHomePageState::settingsChanged, this, &MainWindow::applyMenuTexts);
    connect(&theme_, &ThemeController::aboutToChangeTheme, this, &MainWindow::fadeFromOldLook);
    connect(&theme_, &ThemeController::themeChanged, this, &MainWindow::applyStyle);

    fade_ = new QVariantAnimation(this);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    fade_->setDuration(int(kThemeChangeDuration.count()));
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (!fadeOverlay_.isNull()) {
            fadeOverlay_->deleteLater();
        }
    });

    applyStyle();
    showScreen();
    resize(1200, 800);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::currentScreen() const {
    return screens_->currentWidget();
}

void MainWindow::showScreen() {
    if (state_.isLoading()) {
        screens_->setCurrentWidget(loading_);
    } else if (state_.loadError()) {
        error_->refresh();
        screens_->setCurrentWidget(error_);
    } else {
        const bool entering = screens_->currentWidget() != workspace_;
        screens_->setCurrentWidget(workspace_);
        if (entering) {
            // The shortcuts work from the start, before the user clicks anywhere.
            workspace_->setFocus(Qt::OtherFocusReason);
        }
        if (!menuRequested_) {
            // The menu's commands only work on the workspace, so it comes with it, a moment after the
            // frame that first draws it (an event of low priority waits behind the paints already
            // waiting). Asking for a menu bar costs the system's image plugins and a look for a native
            // menu, which neither that frame nor the first keys typed into it need: every command of
            // the menu has its shortcut in the workspace.
            menuRequested_ = true;
            QTimer::singleShot(kAddMenuAfter, this, [this] {
                QCoreApplication::postEvent(this, new QEvent(kAddMenuEvent), Qt::LowEventPriority);
            });
        }
    }
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == kAddMenuEvent) {
        addApplicationMenu();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Only the workspace holds edits; the loading and error screens close at once.
    if (currentScreen() == workspace_ && !state_.confirmClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::addApplicationMenu() {
    // Only where the system has a menu bar of its own (macOS, some Linux desktops); elsewhere the
    // window gets no menu at all.
    QMenuBar* bar = menuBar();
    if (!bar->isNativeMenuBar()) {
        setMenuBar(nullptr);
        return;
    }
    QMenu* menu = bar->addMenu(QStringLiteral("Notara"));
    // The commands run only while the workspace is on screen, as their shortcuts do.
    const auto item = [this, menu](std::function<void()> run) {
        return menu->addAction(QString(), this, [this, run = std::move(run)] {
            if (currentScreen() == workspace_) {
                run();
            }
        });
    };
    menuActions_ = {
        item([this] { state_.createNote(); }),
        item([this] { state_.focusSearch(); }),
        item([this] { workspace_->requestSettings(); }),
        item([this] { state_.manualSave(); }),
    };
    applyMenuTexts();
}

void MainWindow::applyMenuTexts() {
    if (menuActions_.size() != 4) {
        return;
    }
    // The command sign stands in every language and on every platform.
    const AppStrings text = state_.strings();
    menuActions_[0]->setText(text.newNote() + QStringLiteral(" (⌘N)"));
    menuActions_[1]->setText(text.search() + QStringLiteral(" (⌘F)"));
    menuActions_[2]->setText(text.settings() + QStringLiteral(" (⌘,)"));
    menuActions_[3]->setText(text.save() + QStringLiteral(" (⌘S)"));
}

void MainWindow::applyStyle() {
    const Theme& theme = theme_.theme();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.pageBackground);
    palette.setColor(QPalette::WindowText, theme.text);
    palette.setColor(QPalette::Highlight, argbColor(theme.scheme.primary));
    setPalette(palette);
    // The loading and error screens and the dialogs keep the theme's own font sizes; the workspace
    // follows the settings' font and size. Where those are the theme's own, the workspace inherits
    // the window's sheet: a sheet of its own would polish every widget inside it a second time.
    const auto sheet = [&theme](const AppSettings& settings) {
        return notara::styleSheet(theme, settings) + editorStyleSheet(theme, settings);
    };
    const QString windowSheet = sheet(AppSettings());
    QString workspaceSheet = sheet(state_.settings());
    if (workspaceSheet == windowSheet) {
        workspaceSheet.clear();
    }
    setStyleSheetIfChanged(*this, windowSheet);
    setStyleSheetIfChanged(*workspace_, workspaceSheet);
}

void MainWindow::fadeFromOldLook() {
    if (!isVisible() || theme_.animationsDisabled()) {
        return;
    }
    // A picture of the old look lies over the window and fades out while the new look is drawn
    // underneath, so the switch is one smooth change instead of a flash.
    fade_->stop();
    if (!fadeOverlay_.isNull()) {
        fadeOverlay_->deleteLater();
    }
    const QPixmap before = centralWidget()->grab();
    auto* overlay = new QLabel(centralWidget());
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setGeometry(centralWidget()->rect());
    overlay->setPixmap(before);
    auto* effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    connect(fade_, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    overlay->show();
    overlay->raise();
    fadeOverlay_ = overlay;
    fade_->start();
}

} // namespace notara
