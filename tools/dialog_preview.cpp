// Opens the real window on the per-user folders of the environment and shows one of its dialogs,
// for the screenshots: help, guide, update, settings, export-json, export-txt or restore (which types the
// given backup path into the prompt and confirms it, so the restore question appears), or
// write-backup, which writes a backup to the given path and quits.
// Usage: notara_dialog_preview <dialog> <light|dark> [backup file]
#include "strings/app_strings.h"
#include "ui/dialogs/modal_dialogs.h"
#include "ui/main_window.h"
#include "ui/notara_app.h"
#include "ui/theme/appearance.h"
#include "ui/workspace_page.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <dialog> <light|dark> [backup file]\n", argv[0]);
        return 2;
    }
    const QString dialog = QString::fromLocal8Bit(argv[1]);
    const bool dark = QString::fromLocal8Bit(argv[2]) == u"dark";
    const QString backup = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    notara::WorkspaceSeams seams = notara::WorkspaceSeams::system();
    seams.manifestUrl.clear(); // no network: the pictures show the dialogs, not the update check
    notara::NotaraApp app(std::make_unique<notara::FixedAppearance>(dark), std::move(seams));
    notara::NotesHomePageState& state = app.state();
    QObject::connect(&app.dialogs(), &notara::ModalDialogs::dialogOpened, [backup](QDialog* opened) {
        if (opened->objectName() != u"pathDialog" || backup.isEmpty()) {
            return;
        }
        QTimer::singleShot(300, opened, [opened, backup] {
            opened->findChild<QLineEdit*>(QStringLiteral("pathField"))->setText(backup);
            opened->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        });
    });
    app.window().show();
    QTimer::singleShot(0, &state, [&] {
        state.loadNotes([&] {
            QTimer::singleShot(dialog == u"write-backup" ? 0 : 3000, &state, [&] {
                const notara::AppStrings text = state.strings();
                if (dialog == u"help") {
                    state.availableUpdateVersion = QStringLiteral("1.3.0");
                    emit app.window().workspace()->helpRequested();
                } else if (dialog == u"guide") {
                    state.openWelcomeGuide();
                } else if (dialog == u"update") {
                    app.dialogs().showUpdateNotice({text.updateAvailableTitle(),
                                                    text.updateAvailableBody(QStringLiteral("1.3.0")),
                                                    text.later(), text.update()});
                } else if (dialog == u"settings") {
                    state.openAppSettings();
                } else if (dialog == u"export-json") {
                    state.exportJsonBackup();
                } else if (dialog == u"export-txt") {
                    state.exportTxt();
                } else if (dialog == u"restore") {
                    state.restoreJsonBackup();
                } else if (dialog == u"write-backup") {
                    state.exportJsonBackup();
                    QApplication::quit();
                }
            });
        });
    });
    return QApplication::exec();
}
