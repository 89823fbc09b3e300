#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace notara::test {

namespace {

bool next(std::deque<bool>& answers, const char* what) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what;
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

bool ScriptedDialogs::confirm(const ConfirmRequest& request) {
    confirms.push_back(request);
    return next(confirmAnswers, "confirmation");
}

std::optional<QString> ScriptedDialogs::askFilePath(const PathPromptRequest& request) {
    pathPrompts.push_back(request);
    if (pathAnswers.empty()) {
        ADD_FAILURE() << "unexpected path prompt";
        return std::nullopt;
    }
    const std::optional<QString> answer = pathAnswers.front();
    pathAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::showWelcomeGuide(const WelcomeGuideRequest& request) {
    guides.push_back(request);
    return next(guideAnswers, "welcome guide");
}

bool ScriptedDialogs::showUpdateNotice(const UpdateNoticeRequest& request) {
    updateNotices.push_back(request);
    return next(updateAnswers, "update notice");
}

} // namespace notara::test
