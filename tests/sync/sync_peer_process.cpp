/*
 * Runs a peer program as a child process and talks to it over its standard streams: one command
 * line out, one line of JSON back. The constructor starts the process and takes in a first answer,
 * so a constructed object has a peer that is ready. After that run() writes a command and leaves
 * it to readAnswer() to collect and judge the reply, and quit() is a run() followed by a look at
 * how the process ended. Failures are raised as std::runtime_error with the peer's name in the
 * text.
 */
#include "sync_peer_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <stdexcept>

namespace notara::test {

namespace {

// Long enough for a Windows program's first start under Wine and a sync round over a slow disk.
constexpr int kAnswerMilliseconds = 120'000;

// The environment is read at run time and wins over the path compiled in; an empty variable counts
// as unset.
QString peerProgram() {
    const QString given = qEnvironmentVariable("NOTARA_SYNC_PEER");
    return given.isEmpty() ? QStringLiteral(NOTARA_SYNC_PEER) : given;
}

QString runner() {
    return qEnvironmentVariable("NOTARA_SYNC_PEER_RUNNER");
}

} // namespace

std::string hexOf(const QString& text) {
    return text.toUtf8().toHex().toStdString();
}

QString fromHex(const std::string& hex) {
    return QString::fromUtf8(QByteArray::fromHex(QByteArray::fromStdString(hex)));
}

bool SyncPeerProcess::runsUnderRunner() {
    return !runner().isEmpty();
}

SyncPeerProcess::SyncPeerProcess(std::string name, const QString& base, const QString& syncFolder,
                                 int clockOffsetSeconds)
    : name_(std::move(name)), process_(std::make_unique<QProcess>()) {
    QDir().mkpath(base);
    // The peer's own complaints (a crash report, Wine's notes) go where the test's output goes.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments{argumentPath(base), argumentPath(syncFolder), QString::number(clockOffsetSeconds)};
    if (runsUnderRunner()) {
        process_->start(runner(), QStringList{peerProgram()} + arguments);
    } else {
        process_->start(peerProgram(), arguments);
    }
    if (!process_->waitForStarted(kAnswerMilliseconds)) {
        throw std::runtime_error("peer " + name_ + " did not start: " + process_->errorString().toStdString());
    }
    // The peer sends one line unasked once it is up. Taking it here keeps later answers paired
    // with their commands.
    readAnswer("start");
}

SyncPeerProcess::~SyncPeerProcess() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(10'000);
    }
}

// Wine sees this machine's file system as drive Z:.
QString SyncPeerProcess::argumentPath(const QString& path) const {
    if (!runsUnderRunner()) {
        return path;
    }
    // The path is made absolute before the drive is put in front, so /tmp/a becomes Z:\tmp\a.
    return "Z:" + QDir(path).absolutePath().replace('/', '\\');
}

Json SyncPeerProcess::run(const std::string& command, const std::vector<std::string>& messages) {
    process_->write(QByteArray::fromStdString(command + "\n"));
    if (!process_->waitForBytesWritten(kAnswerMilliseconds)) {
        throw std::runtime_error("peer " + name_ + " took no command: " + process_->errorString().toStdString());
    }
    return readAnswer(command, messages);
}

Json SyncPeerProcess::readAnswer(const std::string& command, const std::vector<std::string>& messages) {
    QElapsedTimer waited;
    waited.start();
    // Output arrives in pieces of any size, so they gather in pending_ until a line is complete;
    // bytes after the line stay for the next call. Waiting a second at a time lets the loop notice
    // the deadline or an ended process.
    while (!pending_.contains('\n')) {
        if (waited.elapsed() > kAnswerMilliseconds || process_->state() == QProcess::NotRunning) {
            throw std::runtime_error("peer " + name_ + " gave no answer to '" + command + "'" +
                                     (process_->state() == QProcess::NotRunning ? " and ended" : ""));
        }
        process_->waitForReadyRead(1000);
        pending_ += process_->readAllStandardOutput();
    }
    const qsizetype end = pending_.indexOf('\n');
    QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    // A Windows program's text output ends its lines with CR LF.
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    Json answer;
    try {
        answer = Json::parse(line.toStdString());
    } catch (const std::exception&) {
        throw std::runtime_error("peer " + name_ + " answered '" + command + "' with " + line.toStdString());
    }
    // A missing "ok" counts as a failure, while a missing "unexpected" or "messages" counts as an
    // empty list. Messages must match in number and order, so a caller that passes none demands
    // that none was shown.
    if (!answer.value("ok", false) || !answer.value("unexpected", Json::array()).empty() ||
        answer.value("messages", Json::array()) != Json(messages)) {
        throw std::runtime_error("peer " + name_ + " on '" + command + "': " + answer.dump());
    }
    return answer;
}

void SyncPeerProcess::quit() {
    run("quit");
    if (!process_->waitForFinished(kAnswerMilliseconds)) {
        throw std::runtime_error("peer " + name_ + " did not end");
    }
    if (process_->exitStatus() != QProcess::NormalExit || process_->exitCode() != 0) {
        throw std::runtime_error("peer " + name_ + " ended with " + std::to_string(process_->exitCode()));
    }
}

} // namespace notara::test
