// The update check, its notice, the help dialog and opening web pages.
#include "workspace/notes_home_page_state.h"

#include "updates/update_checker.h"

#include <QUrl>

namespace notara {

namespace {

UpdateNoticeRequest updateNotice(const AppStrings& text, const QString& version) {
    return {text.updateAvailableTitle(), text.updateAvailableBody(version), text.later(), text.update()};
}

} // namespace

// Looks for a newer version and announces each one once. The answer arrives in the callback, and
// `finished` runs at its end whether a version was found, nothing was newer or something threw. It
// may be empty.
void NotesHomePageState::checkForUpdate(std::function<void()> finished) {
    const UpdateChecker checker(seams_.manifestUrl, appVersion(), seams_.updateCheckOptions);
    checker.check(this, [this, finished = std::move(finished)](std::optional<QString> version) {
        try {
            if (isShown() && version && isNewerVersion(*version)) {
                // Set even when the notice for this version was shown before, because the version
                // line of the help dialog reads it.
                availableUpdateVersion = version;
                // With nothing recorded yet the two differ, so a first find is announced. With
                // "1.3.0" recorded, finding "1.3.0" again opens no notice.
                if (settings_.lastNotifiedVersion != version) {
                    // Recorded before the notice opens, so closing the program while it is open
                    // does not announce the same version again at the next start.
                    settings_.lastNotifiedVersion = version;
                    // A failed save must not keep the notice from opening; the value in memory
                    // still stops a repeat until the program ends.
                    try {
                        saveSettings();
                    } catch (...) {
                    }
                    const bool update = dialogs_.showUpdateNotice(updateNotice(strings(), *version));
                    // The notice ran other events, so the page may be gone by the time it is
                    // answered.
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

// True only when the launched command ends with exit code 0. The default runner keeps handling
// events while it waits, so callers check isShown() again before they show a message.
bool NotesHomePageState::openInBrowser(const QString& address) {
    if (!isWebPageAddress(address)) {
        return false;
    }
    try {
        const ProgramCommand command = seams_.browserCommand(address);
        return seams_.runProgram(command.program, command.arguments) == 0;
    } catch (...) {
        return false;
    }
}

void NotesHomePageState::openUpdateWebsite() {
    // An address that is malformed, not https or without a host ends here silently; the failure
    // message is kept for a browser that did not open.
    const QUrl url(seams_.websiteUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        return;
    }
    if (!openInBrowser(seams_.websiteUrl) && isShown()) {
        showMessage(strings().websiteOpenFailed());
    }
}

bool NotesHomePageState::openFeedbackForm() {
    // Every language other than Korean gets the English form.
    const bool korean = resolvedLanguageCode() == u"ko";
    return openInBrowser(korean ? seams_.koreanFeedbackFormUrl : seams_.englishFeedbackFormUrl);
}

std::vector<ShortcutHelpItem> NotesHomePageState::shortcutHelpItems(const AppStrings& strings) {
    return {
        {QStringLiteral("Ctrl + N"), strings.shortcutNewNote()},
        {QStringLiteral("Ctrl + F"), strings.shortcutSearch()},
        {QStringLiteral("Ctrl + ,"), strings.shortcutSettings()},
        {QStringLiteral("Ctrl + S"), strings.shortcutManualSave()},
        {QStringLiteral("Ctrl + H"), strings.shortcutHistory()},
        // In the open note while a search is active; Enter and Shift+Enter in the search field too.
        {QStringLiteral("F3 / Shift + F3"), strings.shortcutSearchMatch()},
        // In the note's text, on the selection or for what is typed next, as the style buttons.
        {QStringLiteral("Ctrl + I"), strings.italic()},
        {QStringLiteral("Ctrl + U"), strings.underline()},
        {QStringLiteral("Ctrl + Shift + H"), strings.highlight()},
        {QStringLiteral("Ctrl + Shift + L"), strings.largeText()},
    };
}

void NotesHomePageState::openHelpAndFeedback(bool narrowLayout) {
    if (!isShown()) {
        return;
    }
    const AppStrings text = strings();
    HelpRequest request;
    request.title = text.helpTitle();
    request.intro = text.helpIntro();
    request.guideItems = guideItems(text);
    request.shortcutsHeading = text.shortcuts();
    if (!narrowLayout) {
        request.shortcuts = shortcutHelpItems(text);
    }
    request.syncHeading = text.syncHelpHeading();
    request.syncDescription = text.syncHelpBody();
    request.feedbackHeading = text.feedbackTitle();
    request.feedbackDescription = text.feedbackDescription();
    request.updatesHeading = text.appUpdates();
    request.versionText =
        text.installedVersion(appVersion(), availableUpdateVersion) + u'\n' + text.updateHereAnyway();
    request.openWebsiteLabel = text.openUpdateWebsite();
    request.cancelLabel = text.cancel();
    request.openFeedbackLabel = text.openFeedbackForm();
    request.openUpdateWebsite = [this] { openUpdateWebsite(); };
    request.openFeedbackForm = [this] { return openFeedbackForm(); };

    const std::optional<bool> opened = dialogs_.showHelp(request);
    if (opened && isShown()) {
        // The language of the moment the form was opened, like the dialog's own texts.
        showMessage(*opened ? text.feedbackSaved() : text.feedbackOpenFailed());
    }
}

} // namespace notara
