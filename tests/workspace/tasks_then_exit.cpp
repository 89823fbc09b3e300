// A program that hands its work to background tasks and then ends, as the program does after an
// import. Each task leaves behind on its worker what work leaves per thread: Qt's regular
// expressions keep a JIT stack for every thread that matched one, and a thread_local object of
// the task's own owns memory on the heap. Some tasks run side by side, so that there are several
// workers. It must end on its own, with status 0 once every task did its work.
//   tasks_then_exit <rounds>
#include "workspace/background_task.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// What a task leaves on its thread: an object whose destructor frees memory it owns.
std::string& leftOnThisThread() {
    thread_local std::string kept(1000, 'x');
    return kept;
}

void matchAndKeep(int round, std::atomic<int>& matched) {
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*)$"));
    const QString title = QStringLiteral("Round %1").arg(round);
    if (heading.match(QStringLiteral("## ") + title).captured(1) == title &&
        leftOnThisThread().size() == 1000) {
        ++matched;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc == 2 ? std::atoi(argv[1]) : 0;
    if (rounds <= 0) {
        return 2;
    }
    constexpr int kSideBySide = 3;
    std::atomic<int> matched = 0;
    for (int round = 0; round < rounds; ++round) {
        std::array<std::unique_ptr<notara::BackgroundTask>, kSideBySide> tasks;
        for (auto& task : tasks) {
            task = std::make_unique<notara::BackgroundTask>(
                [round, &matched](notara::TaskProgress&) { matchAndKeep(round, matched); });
        }
        for (auto& task : tasks) {
            task->result();
        }
    }
    return matched == rounds * kSideBySide ? 0 : 1;
}
