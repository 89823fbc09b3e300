/*
 * Runs two real Syncthing processes on the loopback, each with its own home, ports and API key,
 * that keep one shared folder in step. The constructor generates both identities, writes both
 * configurations and starts the processes; after that everything goes through the REST API by way
 * of call(). A test can pause the link, change both folders, resume and wait until they agree.
 * Failed calls travel as RestError up to the public operations, where fail() turns them into a
 * runtime_error that carries the log tails of both instances.
 */
#include "support/syncthing_pair.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <map>
#include <stdexcept>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

namespace notara::test {

namespace {

using namespace std::chrono_literals;

// A REST call that failed; said again with the logs by whoever made it.
struct RestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one folder the two share.
const QString kFolderId = QStringLiteral("notes");

// Ports the system has just handed out on the loopback, all at once so that none repeats. They are
// given back before Syncthing takes them; nothing else on the machine asks for a port in between
// often enough to matter, and a taken port shows as an instance that does not start.
std::vector<quint16> freeLoopbackPorts(std::size_t count) {
    // The servers keep listening until the function returns. Closing each one inside the loop
    // would let the system hand out the same port twice.
    std::vector<std::unique_ptr<QTcpServer>> servers;
    std::vector<quint16> ports;
    for (std::size_t i = 0; i < count; ++i) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("no free port on 127.0.0.1");
        }
        ports.push_back(server->serverPort());
        servers.push_back(std::move(server));
    }
    return ports;
}

QString randomKey() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString key;
    for (int i = 0; i < 32; ++i) {
        // sizeof counts the terminating null, so 63 - 1 = 62 is passed, and bounded() excludes its
        // limit: the index runs from 0 to 61. With letters and digits only, the key can go into
        // the XML and the request header without escaping.
        key += QChar(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    }
    return key;
}

// Syncthing's environment: no proxy (its connection to the other instance would go through it), no
// restarts, upgrades or default folder, and a HOME of its own so that nothing of the user's is read.
QProcessEnvironment syncthingEnvironment(const QString& home) {
    // Starts from the test's own environment, so variables not named below still reach Syncthing.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY", "STGUIADDRESS", "STGUIAPIKEY"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
    environment.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    // Without it "serve" runs as a monitor that starts the real instance as its child, even with
    // --no-restart; the child would outlive a monitor that is killed. This way the process started
    // is the instance, and killing it ends it.
    environment.insert(QStringLiteral("STMONITORED"), QStringLiteral("yes"));
    return environment;
}

QString tail(const QString& path, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("(no log)\n");
    }
    // A log that ends in a newline splits into a last empty entry, which counts as a line: asking
    // for 30 then gives 29 lines of text.
    QStringList all = QString::fromUtf8(file.readAll()).split('\n');
    if (all.size() > lines) {
        all = all.mid(all.size() - lines);
    }
    return all.join('\n') + '\n';
}

// Every file below `root` (the folder marker excepted) by its relative path, with its bytes.
std::map<QString, QByteArray> filesBelow(const QString& root) {
    std::map<QString, QByteArray> files;
    // Hidden files are compared too, but only files are listed, so an empty directory on one side
    // makes no difference.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (relative.startsWith(QStringLiteral(".stfolder"))) {
            continue;
        }
        QFile file(path);
        // A file that cannot be opened, perhaps because it vanished after it was listed, keeps an
        // entry with a placeholder. It then differs from a readable copy on the other side, and
        // the wait goes on.
        files[relative] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

} // namespace

// The environment variable wins over the search in PATH, and an empty value counts as unset. The
// result is empty when neither names a program, which the constructor turns into an exception.
QString SyncthingPair::programPath() {
    const QString given = qEnvironmentVariable("NOTARA_SYNCTHING");
    return given.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("syncthing")) : given;
}

// Returns only when both REST APIs answer; it does not wait for the two to connect or to be in
// sync. Anything that goes wrong on the way is thrown. Both instances live below `root`, which
// must stay in place as long as the pair does.
SyncthingPair::SyncthingPair(const QString& root) {
    // Loopback only, whatever the environment says about proxies.
    network_.setProxy(QNetworkProxy::NoProxy);
    if (programPath().isEmpty()) {
        throw std::runtime_error("Syncthing is not installed (scripts/setup-debian.sh installs it)");
    }
    const std::vector<quint16> ports = freeLoopbackPorts(4);
    for (int side = 0; side < 2; ++side) {
        Instance& instance = instances_[side];
        instance.name = side == 0 ? QStringLiteral("a") : QStringLiteral("b");
        instance.home = root + "/syncthing-" + instance.name;
        instance.folder = root + "/shared-" + instance.name;
        instance.log = root + "/syncthing-" + instance.name + ".log";
        // Each side takes two neighbouring ports: a gets entries 0 and 1, b gets entries 2 and 3.
        instance.guiPort = ports[side * 2];
        instance.listenPort = ports[side * 2 + 1];
        instance.apiKey = randomKey();
        // The folder and its marker exist before Syncthing starts, as for a folder the user picked.
        QDir().mkpath(instance.folder + "/.stfolder");
        generateKeys(instance);
    }
    try {
        // Each configuration names both device ids, so this needs the loop above to have generated
        // keys for both sides first.
        for (int side = 0; side < 2; ++side) {
            writeConfig(instances_[side], instances_[1 - side]);
        }
        // The one that is called first, so that it listens by the time the other first dials: a
        // failed first dial is tried again only seconds later.
        for (Instance* instance : {&instances_[1], &instances_[0]}) {
            start(*instance);
            waitForApi(*instance);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so whatever was
        // started has to be stopped here. stop() passes over an instance that has no process yet.
        for (Instance& instance : instances_) {
            stop(instance);
        }
        throw;
    }
}

SyncthingPair::~SyncthingPair() {
    for (Instance& instance : instances_) {
        stop(instance);
    }
}

QString SyncthingPair::folder(int side) const {
    return instances_.at(side).folder;
}

// Lets Syncthing create its home with keys and a first config.xml, and reads the device id from
// that file. writeConfig() later replaces the file, but the id stays valid because the keys remain
// in the home.
void SyncthingPair::generateKeys(Instance& instance) {
    QProcess generate;
    generate.setProcessEnvironment(syncthingEnvironment(instance.home));
    generate.setProcessChannelMode(QProcess::MergedChannels);
    // This opens the log truncated, whereas start() appends to it, so the output of the key
    // generation stays at the top.
    generate.setStandardOutputFile(instance.log);
    generate.start(programPath(), {QStringLiteral("generate"), "--home=" + instance.home,
                                   QStringLiteral("--no-default-folder"), QStringLiteral("--skip-port-probing")});
    // waitForFinished also returns false when the program could not be started at all, so this one
    // condition covers a failed start, a timeout, a crash and an error code. After a timeout the
    // process is still running, hence the kill.
    if (!generate.waitForFinished(60'000) || generate.exitStatus() != QProcess::NormalExit ||
        generate.exitCode() != 0) {
        generate.kill();
        generate.waitForFinished();
        fail("syncthing generate failed for " + instance.name);
    }
    QFile config(instance.home + "/config.xml");
    if (!config.open(QIODevice::ReadOnly)) {
        fail("syncthing generate wrote no config.xml for " + instance.name);
    }
    // Takes the first device element whose id is not empty: from <device id="ABC-DEF" it captures
    // ABC-DEF. An element with id="" does not match, since the pattern asks for at least one
    // character.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<device id=\"([A-Z0-9-]+)\"")).match(QString::fromUtf8(config.readAll()));
    if (!match.hasMatch()) {
        fail("no device id in the generated config.xml of " + instance.name);
    }
    instance.deviceId = match.captured(1);
}

// The whole configuration is written anew rather than patched: what is not written takes Syncthing's
// default, and every default that would reach beyond the loopback is written here, off.
void SyncthingPair::writeConfig(const Instance& instance, const Instance& other) const {
    const auto device = [](const Instance& of, const QString& address) {
        return QStringLiteral("    <device id=\"%1\" name=\"%2\" compression=\"metadata\" introducer=\"false\">\n"
                              "        <address>%3</address>\n"
                              "        <paused>false</paused>\n"
                              "        <autoAcceptFolders>false</autoAcceptFolders>\n"
                              "    </device>\n")
            .arg(of.deviceId, of.name, address);
    };
    QString xml;
    xml += QStringLiteral("<configuration version=\"36\">\n");
    // A rescan every few seconds on top of the watcher, which reports a change after a second.
    xml += QStringLiteral("    <folder id=\"%1\" label=\"%1\" path=\"%2\" type=\"sendreceive\" rescanIntervalS=\"5\""
                          " fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\" ignorePerms=\"false\""
                          " autoNormalize=\"true\">\n"
                          "        <filesystemType>basic</filesystemType>\n"
                          "        <device id=\"%3\"></device>\n"
                          "        <device id=\"%4\"></device>\n"
                          "        <minDiskFree unit=\"%\">0</minDiskFree>\n"
                          "        <markerName>.stfolder</markerName>\n"
                          "        <disableFsync>false</disableFsync>\n"
                          "        <paused>false</paused>\n"
                          "    </folder>\n")
               .arg(kFolderId, instance.folder.toHtmlEscaped(), instance.deviceId, other.deviceId);
    // Only the first instance dials: when both dial at once, as they do on a resume, Syncthing 1.19
    // can hold both connections in the hello exchange until it times out 20 s later. With
    // discovery off, "dynamic" leaves the second waiting to be called.
    xml += device(instance, QStringLiteral("dynamic"));
    // The side is recognised by its address, so `instance` must be a reference into instances_.
    // With a copy, both files would say "dynamic" and neither side would dial.
    xml += device(other, &instance == &instances_[0] ? QStringLiteral("tcp://127.0.0.1:%1").arg(other.listenPort)
                                                      : QStringLiteral("dynamic"));
    // TLS is off to match the plain http address that call() builds, and the key here is the one
    // it sends in its header.
    xml += QStringLiteral("    <gui enabled=\"true\" tls=\"false\" debugging=\"false\">\n"
                          "        <address>127.0.0.1:%1</address>\n"
                          "        <apikey>%2</apikey>\n"
                          "    </gui>\n")
               .arg(instance.guiPort)
               .arg(instance.apiKey);
    // This listen port has to be the one written into the dialling side's device address, which is
    // why all ports are fixed before either file is written.
    xml += QStringLiteral("    <options>\n"
                          "        <listenAddress>tcp://127.0.0.1:%1</listenAddress>\n"
                          "        <globalAnnounceServer></globalAnnounceServer>\n"
                          "        <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
                          "        <localAnnounceEnabled>false</localAnnounceEnabled>\n"
                          "        <relaysEnabled>false</relaysEnabled>\n"
                          "        <natEnabled>false</natEnabled>\n"
                          "        <stunServer></stunServer>\n"
                          "        <stunKeepaliveStartS>0</stunKeepaliveStartS>\n"
                          "        <announceLANAddresses>false</announceLANAddresses>\n"
                          "        <reconnectionIntervalS>1</reconnectionIntervalS>\n"
                          "        <startBrowser>false</startBrowser>\n"
                          "        <urAccepted>-1</urAccepted>\n"
                          "        <urSeen>3</urSeen>\n"
                          "        <crashReportingEnabled>false</crashReportingEnabled>\n"
                          "        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
                          "        <restartOnWakeup>false</restartOnWakeup>\n"
                          "        <setLowPriority>false</setLowPriority>\n"
                          "        <progressUpdateIntervalS>1</progressUpdateIntervalS>\n"
                          "        <minHomeDiskFree unit=\"%\">0</minHomeDiskFree>\n"
                          "    </options>\n")
               .arg(instance.listenPort);
    xml += QStringLiteral("</configuration>\n");
    QFile config(instance.home + "/config.xml");
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(xml.toUtf8()) < 0) {
        fail("cannot write the config.xml of " + instance.name);
    }
}

void SyncthingPair::start(Instance& instance) {
    instance.process = std::make_unique<QProcess>();
    // Should the test itself die (a crash, ctest's time limit), Syncthing goes with it instead of
    // serving on for ever.
    instance.process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    instance.process->setProcessEnvironment(syncthingEnvironment(instance.home));
    instance.process->setProcessChannelMode(QProcess::MergedChannels);
    instance.process->setStandardOutputFile(instance.log, QIODevice::Append);
    instance.process->start(programPath(),
                            {QStringLiteral("serve"), "--home=" + instance.home, QStringLiteral("--no-browser"),
                             QStringLiteral("--no-restart"), QStringLiteral("--no-upgrade"),
                             QStringLiteral("--logflags=3")});
    // Started means only that the program was executed. The API comes up later, which is what
    // waitForApi() is for.
    if (!instance.process->waitForStarted(30'000)) {
        fail("syncthing " + instance.name + " did not start: " + instance.process->errorString());
    }
}

void SyncthingPair::waitForApi(Instance& instance) {
    QElapsedTimer waited;
    waited.start();
    QString lastError;
    while (waited.elapsed() < 60'000) {
        // Checked before every attempt so that an instance that quits, for example over a taken
        // port, is reported at once instead of after the full minute.
        if (instance.process->state() == QProcess::NotRunning) {
            fail("syncthing " + instance.name + " ended while starting");
        }
        try {
            // A refused connection fails quickly and is tried again after 100 ms; the 2 s limit is
            // for a server that accepts but does not reply. Only the last error is kept for the
            // message.
            call(instance, "GET", QStringLiteral("/rest/system/ping"), 2s);
            return;
        } catch (const RestError& error) {
            lastError = QString::fromStdString(error.what());
        }
        QThread::msleep(100);
    }
    fail("the REST API of syncthing " + instance.name + " did not answer: " + lastError);
}

// May be called repeatedly and on an instance that was never started, because the process pointer
// is null before start() and again after this. It kills instead of asking Syncthing to shut down,
// so no state is written out on the way.
void SyncthingPair::stop(Instance& instance) {
    if (instance.process == nullptr) {
        return;
    }
    if (instance.process->state() != QProcess::NotRunning) {
        instance.process->kill();
        instance.process->waitForFinished(10'000);
    }
    instance.process.reset();
}

// Sends one request without a body and blocks until it is finished, returning the body of a 200
// reply and throwing RestError for everything else. The wait runs a local event loop, so other
// events of this thread are handled meanwhile. Among them is the end of a Syncthing process, which
// QProcess::state() would not show otherwise.
QByteArray SyncthingPair::call(const Instance& instance, const QByteArray& method, const QString& pathAndQuery,
                               std::chrono::milliseconds timeout) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(instance.guiPort).arg(pathAndQuery));
    QNetworkRequest request(url);
    request.setRawHeader("X-API-Key", instance.apiKey.toLatin1());
    request.setTransferTimeout(int(timeout.count()));
    std::unique_ptr<QNetworkReply> reply(network_.sendCustomRequest(request, method));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The finished signal is not repeated, so entering the loop for a reply that is already done
    // would never end.
    if (!reply->isFinished()) {
        loop.exec();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        // All five values go into a single arg() call, so a "%1" inside the reply's body is not
        // taken for a placeholder. The body is cut to 200 bytes to keep the message short.
        throw RestError(QStringLiteral("%1 %2 on syncthing %3: %4 %5")
                                     .arg(QString::fromLatin1(method), pathAndQuery, instance.name,
                                          reply->errorString(), QString::fromUtf8(body.left(200)))
                                     .toStdString());
    }
    return body;
}

QJsonObject SyncthingPair::getObject(const Instance& instance, const QString& pathAndQuery) {
    // A body that is not a JSON object becomes an empty object, whose fields then read as false, 0
    // or an empty text instead of raising an error.
    return QJsonDocument::fromJson(call(instance, "GET", pathAndQuery)).object();
}

bool SyncthingPair::connected(int side) {
    const QJsonObject connections = getObject(instances_[side], QStringLiteral("/rest/system/connections"));
    // A missing entry for the other device reads as not connected. A failed call throws RestError,
    // which the caller has to handle.
    return connections["connections"].toObject()[instances_[1 - side].deviceId].toObject()["connected"].toBool();
}

void SyncthingPair::pause() {
    try {
        for (int side = 0; side < 2; ++side) {
            // Each side is told to pause the other, so neither of them takes the connection up
            // again.
            call(instances_[side], "POST", "/rest/system/pause?device=" + instances_[1 - side].deviceId);
        }
        // Returns once the link is down, so that nothing written from now on crosses.
        QElapsedTimer waited;
        waited.start();
        while (connected(0) || connected(1)) {
            if (waited.elapsed() > 30'000) {
                // fail() throws a plain runtime_error, which the handler for RestError below does
                // not catch, so the logs are added only once.
                fail(QStringLiteral("still connected 30 s after the pause"));
            }
            QThread::msleep(50);
        }
    } catch (const RestError& error) {
        fail(QString::fromStdString(error.what()));
    }
}

void SyncthingPair::scan() {
    try {
        for (const Instance& instance : instances_) {
            call(instance, "POST", "/rest/db/scan?folder=" + kFolderId, 60s);
        }
    } catch (const RestError& error) {
        fail(QString::fromStdString(error.what()));
    }
}

// Returns as soon as both calls are accepted, without waiting for the connection;
// waitUntilInSync() does that.
void SyncthingPair::resume() {
    try {
        for (int side = 0; side < 2; ++side) {
            call(instances_[side], "POST", "/rest/system/resume?device=" + instances_[1 - side].deviceId);
        }
    } catch (const RestError& error) {
        fail(QString::fromStdString(error.what()));
    }
}

// Gives an empty text when this side sees nothing left to do, otherwise the first obstacle in
// words. It asks about the link, then about what this side still needs, then about what the other
// side still needs as seen from here.
QString SyncthingPair::notInSyncReason(int side) {
    const Instance& instance = instances_[side];
    const Instance& other = instances_[1 - side];
    if (!connected(side)) {
        return instance.name + " is not connected to " + other.name;
    }
    const QJsonObject status = getObject(instance, "/rest/db/status?folder=" + kFolderId);
    // With state "syncing" and 3 needed items the reason for the first instance is "a is syncing
    // and needs 3 items". A missing state is not "idle" either, so an empty reply does not pass.
    if (status["state"].toString() != QStringLiteral("idle") || status["needTotalItems"].toInt() != 0) {
        return instance.name + " is " + status["state"].toString() + " and needs " +
               QString::number(status["needTotalItems"].toInt()) + " items";
    }
    const QJsonObject completion =
        getObject(instance, "/rest/db/completion?folder=" + kFolderId + "&device=" + other.deviceId);
    // The percentage alone is not enough: at 100 with one outstanding delete, needDeletes is 1 and
    // the wait continues.
    if (completion["completion"].toDouble() < 100.0 || completion["needBytes"].toDouble() != 0.0 ||
        completion["needItems"].toInt() != 0 || completion["needDeletes"].toInt() != 0) {
        return instance.name + " sees " + other.name + " at " +
               QString::number(completion["completion"].toDouble()) + "%";
    }
    return {};
}

void SyncthingPair::waitUntilInSync(std::chrono::seconds deadline) {
    QElapsedTimer waited;
    waited.start();
    QString reason;
    // Without this scan both instances could still report idle over files they have not noticed
    // yet. It counts towards the deadline.
    scan();
    try {
        while (waited.elapsed() < std::chrono::milliseconds(deadline).count()) {
            for (const Instance& instance : instances_) {
                if (instance.process->state() == QProcess::NotRunning) {
                    fail("syncthing " + instance.name + " ended");
                }
            }
            reason = notInSyncReason(0);
            if (reason.isEmpty()) {
                reason = notInSyncReason(1);
            }
            // Reading both trees is the costly check, so it runs only when both instances report
            // that they are done. It also catches a change on disk that neither has picked up so
            // far.
            if (reason.isEmpty() && filesBelow(instances_[0].folder) != filesBelow(instances_[1].folder)) {
                reason = QStringLiteral("the two folders differ");
            }
            if (reason.isEmpty()) {
                return;
            }
            QThread::msleep(200);
        }
    } catch (const RestError& error) {
        fail(QString::fromStdString(error.what()));
    }
    // The reason is from the last round. The deadline is tested only between rounds, so a slow
    // round can run past it, and a deadline of 0 fails without a single check.
    fail("not in sync after " + QString::number(deadline.count()) + " s: " + reason);
}

QString SyncthingPair::logTails() const {
    QString text;
    for (const Instance& instance : instances_) {
        text += "--- syncthing " + instance.name + " log (last lines):\n" + tail(instance.log, 30);
    }
    return text;
}

// Never returns. Callers rely on that: generateKeys(), for instance, goes straight on to use the
// match after its check. An instance without a log yet shows up as "(no log)".
void SyncthingPair::fail(const QString& what) const {
    throw std::runtime_error((what + "\n" + logTails()).toStdString());
}

} // namespace notara::test
