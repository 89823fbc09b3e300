#include "updates/update_checker.h"

#include "updates/https_test_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>
#include <QtCore/qtestsupport_core.h>

#include <functional>
#include <memory>

namespace notara {
namespace {

using namespace std::chrono_literals;
using test::httpResponse;
using test::HttpsTestServer;
using test::SilentTcpServer;

// Generous: only a broken time limit ever waits this long.
constexpr int kWaitMs = 30000;

// An empty version means the same before the callback and after a failed check, so calls is what
// tells the two apart. It is a count and not a flag, so that a second callback shows.
struct Outcome {
    int calls = 0;
    std::optional<QString> version;
};

// Lets whatever a finished check left behind run, so that a late second callback is counted.
// Deferred deletions are sent by hand because processEvents() alone does not deliver them outside
// a running event loop; the last pass handles what those destructors posted.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Base of the tests that need the local HTTPS server. Its helpers are static and hand out fresh
// options and outcomes, so one check's settings do not reach the next.
class UpdateCheckerTest : public ::testing::Test {
protected:
    // Where no server can run the test is skipped, not failed, so that question comes before the
    // certificate, whose error would count as a failure. Either exit keeps the test body from
    // running.
    void SetUp() override {
        if (const QString why = test::httpsServerUnavailable(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no working TLS backend";
        ASSERT_TRUE(test::testCertificate().error.isEmpty()) << test::testCertificate().error.toStdString();
    }

    static UpdateCheckOptions trusting() { return test::trustingTestCertificate(); }

    // Tests of a time limit set one limit short and the other beyond kWaitMs, which shows which of
    // the two ended the check: with 60s and 300ms only the overall limit can end it before the
    // test gives up.
    static UpdateCheckOptions trusting(std::chrono::milliseconds connectTimeout,
                                       std::chrono::milliseconds overallTimeout) {
        UpdateCheckOptions options = trusting();
        options.connectTimeout = connectTimeout;
        options.overallTimeout = overallTimeout;
        return options;
    }

    // Runs one check to its end and reports how often the callback ran.
    static Outcome run(const UpdateChecker& checker) {
        // Shared with the callback, so that one arriving after the wait below has given up still
        // writes to a live object.
        auto outcome = std::make_shared<Outcome>();
        checker.check(nullptr, [outcome](std::optional<QString> version) {
            ++outcome->calls;
            outcome->version = std::move(version);
        });
        EXPECT_EQ(outcome->calls, 0) << "the result must not arrive before check() returns";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, kWaitMs));
        // Comes before the copy is returned; without it a second callback still in the queue would
        // be missing from calls.
        settle();
        return *outcome;
    }

    // The server is a local that lives until run() is done, as it must to answer. Each call makes
    // a new one, so a loop over many responses shares no connections between them.
    static Outcome serveOnce(const QByteArray& response, const QString& currentVersion = appVersion()) {
        HttpsTestServer server(response);
        return run(UpdateChecker(server.url(), currentVersion, trusting()));
    }
};

QByteArray okJson(const QByteArray& body) {
    return httpResponse(200, "OK", body, "Content-Type: application/json\r\n");
}

// A manifest padded with white space to exactly `size` bytes.
QByteArray paddedManifest(qsizetype size) {
    // The filler is inside the notes string, so the text stays valid JSON at any length. Head and
    // tail take 28 and 2 bytes: a size of 200000 gets 199970 filler bytes, and 30 is the smallest
    // size that works.
    const QByteArray head = R"({"version":"1.3.0","notes":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// Needs neither server nor certificate, so it is outside the fixture and also runs where the HTTPS
// tests are skipped.
TEST(UpdateServerTest, ManifestAndWebsiteShareOneHttpsHost) {
    // Strict mode reports a malformed address as invalid, where the default mode would try to
    // repair it and hide the mistake.
    const QUrl manifest(updateManifestUrl(), QUrl::StrictMode);
    const QUrl website(updateWebsiteUrl(), QUrl::StrictMode);
    EXPECT_TRUE(manifest.isValid() && website.isValid());
    EXPECT_EQ(manifest.scheme(), u"https");
    EXPECT_EQ(website.scheme(), u"https");
    EXPECT_FALSE(manifest.host().isEmpty());
    EXPECT_EQ(website.host(), manifest.host());
    EXPECT_EQ(manifest.path(), u"/updates/windows.json");
    EXPECT_EQ(website.path(), u"/");

    const UpdateChecker checker;
    EXPECT_EQ(checker.manifestUrl(), updateManifestUrl());
    EXPECT_EQ(checker.currentVersion(), appVersion());
}

// The callback gets the manifest's own text, not a tidied form: 01.03.000 counts as 1.3.0, is
// newer than the app's 1.2.1, and arrives with its zeros.
TEST_F(UpdateCheckerTest, AnnouncesANewerVersionExactlyAsReceived) {
    struct Case {
        QByteArray body;
        std::optional<QString> expected;
    };
    // The expectations hold for an app version of 1.2.1, so 1.2.1+7 is not news: a build number
    // does not make a version newer. A body of exactly kMaxManifestBytes is read and one byte more
    // is refused. The two bodies with escaped bytes carry a good version, but a stray 0xFF and an
    // encoded surrogate are not valid UTF-8, and that spoils the whole manifest even in a field
    // the check has no use for.
    const Case cases[] = {
        {R"({"version":"1.3.0"})", QStringLiteral("1.3.0")},
        {R"({"name":"Notara","version":"1.3.0+42","notes":[1,2]})", QStringLiteral("1.3.0+42")},
        {R"( {"version" : "01.03.000"} )", QStringLiteral("01.03.000")},
        {paddedManifest(UpdateChecker::kMaxManifestBytes), QStringLiteral("1.3.0")},
        {R"({"version":"1.2.1"})", std::nullopt},
        {R"({"version":"1.2.0"})", std::nullopt},
        {R"({"version":"1.2.1+7"})", std::nullopt},
        {R"({"version":"v1.3.0"})", std::nullopt},
        {R"({"version":"1.3.0-beta"})", std::nullopt},
        {R"({"version":130})", std::nullopt},
        {R"({"version":null})", std::nullopt},
        {R"({"Version":"1.3.0"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(["1.3.0"])", std::nullopt},
        {R"("1.3.0")", std::nullopt},
        {R"({"version":"1.3.0")", std::nullopt},
        {"", std::nullopt},
        {"{\"version\":\"1.3.0\",\"by\":\"\xff\"}", std::nullopt},
        {"{\"version\":\"1.3.0\",\"by\":\"\xed\xa0\x80\"}", std::nullopt},
        {paddedManifest(UpdateChecker::kMaxManifestBytes + 1), std::nullopt},
        {paddedManifest(200000), std::nullopt},
    };
    for (const Case& c : cases) {
        const Outcome outcome = serveOnce(okJson(c.body));
        EXPECT_EQ(outcome.calls, 1) << c.body.left(60).toStdString();
        EXPECT_EQ(outcome.version, c.expected) << c.body.left(60).toStdString();
    }
}

TEST_F(UpdateCheckerTest, ReadsTheBodyAsUtf8WhateverTheDeclaredCharset) {
    // Korean text makes the body more than plain ASCII, while the header calls it latin1 and plain
    // text. Neither label may turn the manifest away.
    const QByteArray body = R"({"version":"1.3.0","by":"노타라"})";
    const Outcome outcome =
        serveOnce(httpResponse(200, "OK", body, "Content-Type: text/plain; charset=latin1\r\n"));
    EXPECT_EQ(outcome.version, QStringLiteral("1.3.0"));
}

// The same manifest gives opposite results: 1.3.0 is older than 1.4.0 but newer than 1.2.9, so the
// version passed in decides, not the app's own.
TEST_F(UpdateCheckerTest, ComparesWithTheGivenCurrentVersion) {
    EXPECT_EQ(serveOnce(okJson(R"({"version":"1.3.0"})"), QStringLiteral("1.4.0")).version, std::nullopt);
    EXPECT_EQ(serveOnce(okJson(R"({"version":"1.3.0"})"), QStringLiteral("1.2.9")).version,
              QStringLiteral("1.3.0"));
}

TEST_F(UpdateCheckerTest, SendsAPlainGetForTheManifestPath) {
    HttpsTestServer server(okJson(R"({"version":"1.3.0"})"));
    run(UpdateChecker(server.url(), appVersion(), trusting()));
    const QByteArray request = server.firstRequest();
    EXPECT_TRUE(request.startsWith("GET /updates/windows.json HTTP/1.1\r\n")) << request.toStdString();
    // A body would follow the blank line that ends the head, so ending on that line shows there is
    // none.
    EXPECT_TRUE(request.endsWith("\r\n\r\n")) << "no body expected: " << request.toStdString();
    EXPECT_EQ(server.connections(), 1);
}

// A check given a start delay connects only once the delay has passed, and then runs as any other.
TEST_F(UpdateCheckerTest, ConnectsOnlyAfterItsStartDelay) {
    HttpsTestServer server(okJson(R"({"version":"1.3.0"})"));
    UpdateCheckOptions options = trusting();
    options.startDelay = 400ms;
    auto outcome = std::make_shared<Outcome>();
    QElapsedTimer sinceCheck;
    // Started before check(), so the time measured covers the whole delay. The server counts a
    // connection before its TLS handshake, which makes this the moment of first contact.
    sinceCheck.start();
    // The checker is a temporary, gone at the end of this statement, while the check runs on
    // through the delay; it must not depend on the checker staying alive.
    UpdateChecker(server.url(), appVersion(), options)
        .check(nullptr, [outcome](std::optional<QString> version) {
            ++outcome->calls;
            outcome->version = std::move(version);
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() > 0; }, kWaitMs));
    // A lower bound alone, as a busy machine may connect later than asked.
    EXPECT_GE(sinceCheck.elapsed(), 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, kWaitMs));
    EXPECT_EQ(outcome->version, QStringLiteral("1.3.0"));
    settle();
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(UpdateCheckerTest, AnyStatusButOkGivesNothing) {
    // A good manifest goes out with each status, so the status is the one reason left for finding
    // nothing, even with success codes such as 201.
    const QByteArray manifest = R"({"version":"1.3.0"})";
    for (int status : {201, 203, 204, 404, 500}) {
        const Outcome outcome = serveOnce(httpResponse(status, "Whatever", manifest));
        EXPECT_EQ(outcome.calls, 1) << status;
        EXPECT_EQ(outcome.version, std::nullopt) << status;
    }
}

TEST_F(UpdateCheckerTest, RedirectsAreNotFollowed) {
    for (int status : {301, 302, 307, 308}) {
        // A working server that offers a newer version: following the redirect would show both as
        // a result and as a connection. It is made anew for each status, so its count starts at
        // zero.
        HttpsTestServer target(okJson(R"({"version":"1.3.0"})"));
        const QByteArray location = "Location: " + target.url().toUtf8() + "\r\n";
        const Outcome outcome = serveOnce(httpResponse(status, "Moved", {}, location));
        EXPECT_EQ(outcome.version, std::nullopt) << status;
        EXPECT_EQ(target.connections(), 0) << status;
    }
}

TEST_F(UpdateCheckerTest, UntrustedCertificateGivesNothing) {
    HttpsTestServer server(okJson(R"({"version":"1.3.0"})"));
    // The test certificate is left out on purpose; just the library is set, since without it the
    // check would fail before reaching the server.
    UpdateCheckOptions systemTrust;
    systemTrust.fetchLibrary = test::updateFetchLibrary();
    const Outcome outcome = run(UpdateChecker(server.url(), appVersion(), systemTrust));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.version, std::nullopt);
    EXPECT_EQ(server.connections(), 1) << "refused by the client, not for want of trying";
}

// The network client is a library of its own; without it (a damaged installation) the check ends
// quietly like any other failure, and nothing is contacted.
TEST_F(UpdateCheckerTest, AMissingNetworkLibraryEndsTheCheckQuietly) {
    HttpsTestServer server(okJson(R"({"version":"1.3.0"})"));
    // A file that does not exist, a directory and an empty name.
    for (const QString& library : {test::updateFetchLibrary() + "-missing", QStringLiteral("/"), QString()}) {
        UpdateCheckOptions options = trusting();
        options.fetchLibrary = library;
        const Outcome outcome = run(UpdateChecker(server.url(), appVersion(), options));
        EXPECT_EQ(outcome.calls, 1) << library.toStdString();
        EXPECT_EQ(outcome.version, std::nullopt) << library.toStdString();
    }
    // One server stands for the three failed runs, so this covers them together. It has to come
    // before the last run, which does connect.
    EXPECT_EQ(server.connections(), 0);
    // The same check with the library finds the version.
    EXPECT_EQ(run(UpdateChecker(server.url(), appVersion(), trusting())).version, QStringLiteral("1.3.0"));
}

TEST_F(UpdateCheckerTest, AddressesOtherThanHttpsAreNeverContacted) {
    // Counts plain TCP connections, so contact by any protocol shows, even when nothing is
    // answered.
    SilentTcpServer listener;
    const QString port = QString::number(listener.port());
    // Besides the wrong schemes there is an https address without a host, one with a blank after
    // the port, one without a scheme, and an empty one. Those that name a port use the listener's,
    // so an attempt would be seen.
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/updates/windows.json").arg(port),
        QStringLiteral("ftp://127.0.0.1:%1/updates/windows.json").arg(port),
        QStringLiteral("https:///updates/windows.json"),
        QStringLiteral("https://127.0.0.1:%1 /updates/windows.json").arg(port),
        QStringLiteral("127.0.0.1:%1/updates/windows.json").arg(port),
        QString(),
    };
    for (const QString& address : addresses) {
        const Outcome outcome = run(UpdateChecker(address, appVersion(), trusting()));
        EXPECT_EQ(outcome.calls, 1) << address.toStdString();
        EXPECT_EQ(outcome.version, std::nullopt) << address.toStdString();
    }
    EXPECT_EQ(listener.connections(), 0);
}

TEST_F(UpdateCheckerTest, ServerThatNeverAnswersIsCutOffAndDisconnected) {
    // Completes the TLS handshake, then stays silent: only the overall limit can end this.
    HttpsTestServer silent({});
    const Outcome outcome = run(UpdateChecker(silent.url(), appVersion(), trusting(60s, 300ms)));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.version, std::nullopt);
    EXPECT_EQ(silent.connections(), 1);
    // The server learns of the disconnection through the event loop, possibly after the callback,
    // so this is waited for and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.allClosed(); }, kWaitMs));
}

TEST_F(UpdateCheckerTest, BodyThatStallsIsCutOffByTheOverallLimit) {
    // Content-Length still announces 19 bytes, but 14 arrive, ending in the middle of the version.
    // The server keeps the connection open because closing it would end the transfer before the
    // time limit does.
    const QByteArray truncated = okJson(R"({"version":"1.3.0"})").chopped(5);
    HttpsTestServer stalling(truncated, HttpsTestServer::AfterResponse::KeepOpen);
    const Outcome outcome = run(UpdateChecker(stalling.url(), appVersion(), trusting(60s, 300ms)));
    EXPECT_EQ(outcome.version, std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stalling.allClosed(); }, kWaitMs));
}

TEST_F(UpdateCheckerTest, HandshakeThatNeverCompletesIsCutOffByTheConnectLimit) {
    // Accepts TCP connections but never speaks TLS.
    SilentTcpServer mute;
    const QString address = QStringLiteral("https://127.0.0.1:%1/updates/windows.json").arg(mute.port());
    // The TCP connection itself succeeds, so this passes only if the connect limit also covers the
    // TLS handshake. The overall limit of 600s lies far beyond kWaitMs and cannot end the check in
    // its place.
    const Outcome outcome = run(UpdateChecker(address, appVersion(), trusting(300ms, 600s)));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.version, std::nullopt);
}

TEST_F(UpdateCheckerTest, DefaultLimitEndsACheckOfASilentServer) {
    HttpsTestServer silent({});
    // No limits are given here, so the defaults have to end the check within the 30 seconds run()
    // waits.
    const Outcome outcome = run(UpdateChecker(silent.url(), appVersion(), trusting()));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.version, std::nullopt);
}

// Runs a task when it receives the event that stands for a pending paint of a window.
class PendingPaint : public QObject {
public:
    // Posted at low priority: Qt delivers waiting events by priority, so a check that merely
    // posted itself an ordinary event would overtake the paint and be caught. The event queue owns
    // the event from here on.
    explicit PendingPaint(std::function<void()> paint) : paint_(std::move(paint)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            paint_();
            return true;
        }
        return QObject::event(event);
    }

private:
    std::function<void()> paint_;
};

// A check asked for while a window waits to be painted starts its network client, and with it the
// TLS library, only after that paint: no connection is opened while the paint runs.
TEST_F(UpdateCheckerTest, StartsAfterThePaintsAlreadyWaiting) {
    // A bare listener is enough, since a connection shows here before any TLS is spoken.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address =
        QStringLiteral("https://127.0.0.1:%1/updates/windows.json").arg(server.serverPort());
    bool painted = false;
    bool connectedDuringPaint = false;
    // Made before the check is asked for, so its event is already waiting by then.
    PendingPaint paint([&] {
        painted = true;
        // Holds up the event loop for as long as 1.5 seconds, time enough for a client started too
        // early to connect and be noticed.
        connectedDuringPaint = server.waitForNewConnection(1500);
    });
    int calls = 0;
    // The listener never speaks TLS, so the check ends by one of these limits, well inside the
    // last wait below.
    UpdateChecker(address, appVersion(), trusting(2s, 5s)).check(nullptr, [&](auto) { ++calls; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }, kWaitMs));
    EXPECT_FALSE(connectedDuringPaint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, kWaitMs));
}

TEST_F(UpdateCheckerTest, DestroyingTheContextAbandonsTheCheck) {
    HttpsTestServer silent({});
    int calls = 0;
    auto context = std::make_unique<QObject>();
    UpdateChecker(silent.url(), appVersion(), trusting()).check(context.get(), [&](auto) { ++calls; });
    // Waiting for the request matters: before a handshake is complete allClosed() is true with
    // nothing closed, and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.connections() == 1 && !silent.firstRequest().isEmpty(); },
                                kWaitMs));
    // Ends the check in mid-flight. Its connection has to go as well, and the callback must not
    // run even once the queue has been emptied.
    context.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.allClosed(); }, kWaitMs));
    settle();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace notara
