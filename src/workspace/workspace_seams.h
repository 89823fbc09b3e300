#pragma once

#include "model/clock.h"
#include "storage/storage_paths.h"
#include "updates/update_checker.h"
#include "updates/web_pages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace notara {

class SyncTriggers;

// Every outside influence on the workspace, with the real behaviour by default. Tests replace
// what they need: a fixed clock, a made-up environment and locale, a recording program runner.
struct WorkspaceSeams {
    const Clock* clock = &systemClock();
    // The process environment (LOCALAPPDATA, USERPROFILE, HOME).
    std::function<EnvironmentVariables()> environment;
    // The platform's name of the primary locale, such as "ko_KR".
    std::function<QString()> systemLocaleName;
    // Runs a program with arguments, waits for it and gives its exit code; raises when it cannot
    // be started. Opens web pages in the browser.
    std::function<int(const QString& program, const QStringList& arguments)> runProgram;
    // The command that opens a web address in the browser (tests put a small program of their own
    // in the browser's place).
    std::function<ProgramCommand(const QString& address)> browserCommand = notara::browserCommand;
    // Runs a task once after the next frame has been drawn.
    std::function<void(std::function<void()>)> afterNextFrame;
    // The per-user base folder when neither LOCALAPPDATA nor USERPROFILE is set; empty means none
    // (as on Windows, where those variables always identify the user's folders).
    std::function<QString()> fallbackBasePath;
    // The folder of the running program, where a portable copy has its marker file; unset in tests
    // that are not about a portable copy.
    std::function<QString()> programFolder;
    // What starts sync rounds by itself for a sync folder (a folder watch, a poll, a pause after
    // saves), calling `due`; unset, rounds run only when syncNow() is called, as in tests.
    std::function<std::unique_ptr<SyncTriggers>(const QString& syncFolder, std::function<void()> due)>
        syncTriggers;
    QString manifestUrl = updateManifestUrl();
    QString websiteUrl = updateWebsiteUrl();
    QString englishFeedbackFormUrl = feedbackFormUrl(QStringLiteral("en"));
    QString koreanFeedbackFormUrl = feedbackFormUrl(QStringLiteral("ko"));
    UpdateCheckOptions updateCheckOptions;

    // The real environment, locale, program runner and per-platform fallback folder.
    static WorkspaceSeams system();
};

} // namespace notara
