/*
 * Takes each question the workspace asks, stores the request in that question's list, and then
 * answers from the front of that question's queue. Recording comes first, so even a question
 * nobody scripted can be inspected afterwards. An empty queue adds a non-fatal GoogleTest failure
 * and yields a refusing or empty answer, so the code under test runs on. Progress requests are the
 * exception: an empty queue there is normal and lets the task finish.
 */
#include "support/scripted_dialogs.h"

#include "workspace/background_task.h"

#include <gtest/gtest.h>

namespace notara::test {

namespace {

// The first of `answers`; without one the question was unexpected and is answered with `none`.
template <typename Answer> Answer next(std::deque<Answer>& answers, const char* what, Answer none = {}) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what;
        return none;
    }
    // The answer is moved out before the pop, because pop_front destroys the element that front
    // refers to.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

bool ScriptedDialogs::waitForTask(const ProgressRequest& request, BackgroundTask& task) {
    progressRequests.push_back(request);
    if (!progressAnswers.empty()) {
        const bool runToTheEnd = progressAnswers.front();
        progressAnswers.pop_front();
        if (!runToTheEnd) {
            // Returns right after asking for the cancel, without waiting for the task to stop.
            task.cancel();
            return false;
        }
    }
    task.wait();
    return true;
}

bool ScriptedDialogs::confirm(const ConfirmRequest& request) {
    confirms.push_back(request);
    return next(confirmAnswers, "confirmation");
}

// A scripted nullopt and an empty queue give the caller the same result, but only the empty queue
// fails the test.
static std::optional<QString> nextText(std::deque<std::optional<QString>>& answers, const char* what) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what;
        return std::nullopt;
    }
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::askFilePath(const PathPromptRequest& request) {
    pathPrompts.push_back(request);
    return nextText(pathAnswers, "path prompt");
}

std::optional<QString> ScriptedDialogs::askStorageLocation(const StorageLocationRequest& request) {
    storagePrompts.push_back(request);
    return nextText(storageAnswers, "storage location dialog");
}

bool ScriptedDialogs::showWelcomeGuide(const WelcomeGuideRequest& request) {
    guides.push_back(request);
    return next(guideAnswers, "welcome guide");
}

bool ScriptedDialogs::previewImport(const ImportPreviewRequest& request) {
    importPreviews.push_back(request);
    return next(importPreviewAnswers, "import preview");
}

bool ScriptedDialogs::showUpdateNotice(const UpdateNoticeRequest& request) {
    updateNotices.push_back(request);
    return next(updateAnswers, "update notice");
}

SettingsDialogResult ScriptedDialogs::showSettings(const SettingsDialogRequest& request) {
    settingsRequests.push_back(request);
    return next(settingsAnswers, "settings dialog");
}

std::optional<QString> ScriptedDialogs::chooseFolder(const FolderChoiceRequest& request) {
    folderRequests.push_back(request);
    return nextText(folderAnswers, "folder chooser");
}

HistoryResult ScriptedDialogs::showHistory(const HistoryRequest& request) {
    historyRequests.push_back(request);
    return next(historyAnswers, "history view");
}

std::optional<bool> ScriptedDialogs::showHelp(const HelpRequest& request) {
    helps.push_back(request);
    // False gives nullopt, while true hands back whatever the feedback operation returned. An
    // unexpected help dialog counts as false, so the operation does not run.
    if (!next(helpAnswers, "help dialog")) {
        return std::nullopt;
    }
    return request.openFeedbackForm();
}

UnsavedCloseAnswer ScriptedDialogs::askUnsavedClose(const UnsavedCloseRequest& request) {
    unsavedClosePrompts.push_back(request);
    // Cancel is named because a value-initialised enum would be whichever enumerator is zero.
    return next(unsavedCloseAnswers, "question about unsaved notes", UnsavedCloseAnswer::cancel);
}

} // namespace notara::test
