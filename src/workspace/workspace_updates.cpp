// The update check, its notice and opening the update website.
#include "workspace/notes_home_page_state.h"

#include "model/errors.h"
#include "updates/update_checker.h"

#include <QUrl>

namespace notara {

namespace {

struct BrowserCommand {
    QString program;
    QStringList arguments;
};

// How this system opens a web address in the user's browser.
BrowserCommand browserCommand(const QString& address) {
#if defined(Q_OS_WIN)
    return {QStringLiteral("rundll32.exe"), {QStringLiteral("url.dll,FileProtocolHandler"), address}};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("open"), {address}};
#else
    return {QStringLiteral("xdg-open"), {address}};
#endif
}

UpdateNoticeRequest updateNotice(const AppStrings& text, const QString& version) {
    return {text.updateAvailableTitle(), text.updateAvailableBody(version), text.later(), text.update()};
}

} // namespace

void NotesHomePageState::checkForUpdate(std::function<void()> finished) {
    const UpdateChecker checker(seams_.manifestUrl, appVersion(), seams_.updateCheckOptions);
    checker.check(this, [this, finished = std::move(finished)](std::optional<QString> version) {
        try {
            if (isShown() && version && isNewerVersion(*version)) {
                availableUpdateVersion = version;
                emit changed();
                if (settings.lastNotifiedVersion != version) {
                    // Recorded before the notice opens, so closing the program while it is open
                    // does not announce the same version again at the next start.
                    settings.lastNotifiedVersion = version;
                    try {
                        saveSettings();
                    } catch (...) {
                    }
                    const bool update = dialogs_.showUpdateNotice(updateNotice(strings(), *version));
                    if (update && isShown()) {
                        openUpdateWebsite();
                    }
                }
            }
        } catch (...) {
            // The check never bothers the user with its own failures.
        }
        if (finished) {
            finished();
        }
    });
}

void NotesHomePageState::openUpdateWebsite() {
    const QUrl url(seams_.websiteUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        return;
    }
    try {
        const BrowserCommand command = browserCommand(seams_.websiteUrl);
        if (seams_.runProgram(command.program, command.arguments) != 0) {
            throw StateError("Browser launch failed");
        }
    } catch (...) {
        if (isShown()) {
            showMessage(strings().websiteOpenFailed());
        }
    }
}

} // namespace notara
