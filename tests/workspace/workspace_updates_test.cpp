/*
 * Drives a notes page through its update check, its website launch and its help and feedback
 * dialog, with scripted answers in place of a user and recorded program runs in place of a
 * browser. A check reads a small JSON manifest from a local HTTPS server; the tests then compare
 * the notices shown, the version the page holds and the version stored in the settings on disk.
 * Addresses and other seams are set before makeState, which hands them to the page it builds. The
 * pages of one test share one storage folder, so building another page stands for another start of
 * the program.
 */
#include "workspace_fixture.h"

#include "updates/https_test_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSslSocket>
#include <QtCore/qtestsupport_core.h>

#include <functional>

namespace notara {
namespace {

using test::httpResponse;
using test::HttpsTestServer;
using test::WorkspaceFixture;

// Generous: a check against the local server ends in milliseconds.
constexpr int kWaitMs = 30000;

// Scripted answers, plus a look at the world at the moment the notice opens.
class NoticeDialogs : public test::ScriptedDialogs {
public:
    // May stay empty; the dialogs then behave just like the scripted base.
    std::function<void()> onNotice;

    // Runs the hook before the base class sees the request, so the hook observes the page and the
    // disk before there is any answer to the notice.
    bool showUpdateNotice(const UpdateNoticeRequest& request) override {
        if (onNotice) {
            onNotice();
        }
        return ScriptedDialogs::showUpdateNotice(request);
    }
};

// The raw string pieces close around the version: 1.3.0 gives the body {"version":"1.3.0"}. The
// version is not escaped, so it must hold no quotes or backslashes.
QByteArray manifest(const QByteArray& version) {
    return httpResponse(200, "OK", R"({"version":")" + version + R"("})");
}

// Holds one current page in state, which tests replace to change its seams or settings or to act
// out a restart.
class UpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so state may stay null here. This
        // covers the tests that start no server as well.
        if (const QString why = test::httpsServerUnavailable(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        // Once the server is known to be usable, missing TLS support or a broken certificate
        // counts as a failure, not as a reason to skip.
        ASSERT_TRUE(QSslSocket::supportsSsl());
        ASSERT_TRUE(test::testCertificate().error.isEmpty()) << test::testCertificate().error.toStdString();
        // Has to be in the seams before the first page is built, or that page would be handed
        // options without trust in the test certificate.
        fx.seams.updateCheckOptions = test::trustingTestCertificate();
        state = makeState();
    }

    // Builds a page on the shared folder whose stored and in-memory settings agree. Saving
    // replaces what an earlier page stored there, with an empty note list, so a caller that wants
    // to keep stored settings has to read them first and pass them in.
    std::unique_ptr<NotesHomePageState> makeState(AppSettings settings = {}) {
        auto page = std::make_unique<NotesHomePageState>(dialogs, fx.seams);
        NotesHomePageStateTestAccess::storageDirectoryPath(*page) = folder();
        NotesHomePageStateTestAccess::openStore(*page, folder());
        NotesHomePageStateTestAccess::withStore(
            *page, [&](NoteStore& store) { store.save(std::vector<Json>{}, settings.toJson()); });
        // Moved only after the save above has turned the settings into JSON; the other way round,
        // the store would get a moved-from object.
        NotesHomePageStateTestAccess::settings(*page) = std::move(settings);
        return page;
    }

    QString folder() const { return fx.dir.file("storage"); }

    // One start of the program against a server that serves `version`, with the settings of the
    // current state; waits for the end of the check.
    void checkAgainst(const QByteArray& version) {
        // Lives only for this call, so the page left in state afterwards has no server behind its
        // manifest address.
        HttpsTestServer server(manifest(version));
        fx.seams.manifestUrl = server.url();
        // The settings are taken from the old page before it is replaced, which carries the
        // language and the last notified version over to the next start.
        state = makeState(state->settings());
        bool finished = false;
        NotesHomePageStateTestAccess::checkForUpdate(*state, [&] { finished = true; });
        // The wait runs the event loop, which the network exchange needs in order to progress. A
        // timeout leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kWaitMs));
    }

    // Opens a store of its own on the folder, so the result is what was written to disk and not
    // what the page has in memory. The settings exist by then because makeState saves them.
    std::optional<QString> storedLastNotifiedVersion() const {
        return AppSettings::fromJson(NoteStore(folder()).readSettings().value()).lastNotifiedVersion;
    }

    // Members are destroyed in reverse order, so the page goes before the dialogs and the fixture
    // it was built on.
    WorkspaceFixture fx;
    NoticeDialogs dialogs;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(UpdateFlowTest, ANewerVersionIsAnnouncedOnceAndRecordedFirst) {
    std::optional<QString> storedAtNotice;
    // Reads the disk while the notice is opening. The value 1.3.0 expected below thus shows that
    // the version was stored before the user answered.
    dialogs.onNotice = [&] { storedAtNotice = storedLastNotifiedVersion(); };
    dialogs.updateAnswers = {false};
    checkAgainst("1.3.0");

    ASSERT_EQ(dialogs.updateNotices.size(), 1u);
    const UpdateNoticeRequest& notice = dialogs.updateNotices[0];
    EXPECT_EQ(notice.title, "A new version is available!");
    EXPECT_EQ(notice.body, "Please update Notara! (1.3.0)");
    EXPECT_EQ(notice.laterLabel, "Later");
    EXPECT_EQ(notice.updateLabel, "Update");
    EXPECT_EQ(storedAtNotice, QStringLiteral("1.3.0"));
    EXPECT_EQ(state->availableUpdateVersion, QStringLiteral("1.3.0"));
    EXPECT_TRUE(fx.programRuns.empty());

    // The next start knows the version but does not announce it again.
    state = makeState(AppSettings::fromJson(NoteStore(folder()).readSettings().value()));
    // The page before this call got its settings from disk, so the silence rests on the stored
    // version. The page must still learn of 1.3.0, as the help dialog shows it.
    checkAgainst("1.3.0");
    EXPECT_EQ(dialogs.updateNotices.size(), 1u);
    EXPECT_EQ(state->availableUpdateVersion, QStringLiteral("1.3.0"));
}

TEST_F(UpdateFlowTest, TheCurrentOrAnOlderVersionIsNotAnnounced) {
    // The installed version is 1.2.1. Equal, older and equal with a build suffix (1.2.1+7) all
    // count as nothing new, and nothing is recorded as notified.
    for (const QByteArray version : {"1.2.1", "1.2.0", "1.2.1+7"}) {
        checkAgainst(version);
        EXPECT_EQ(state->availableUpdateVersion, std::nullopt) << version.constData();
    }
    EXPECT_TRUE(dialogs.updateNotices.empty());
    EXPECT_EQ(storedLastNotifiedVersion(), std::nullopt);
}

TEST_F(UpdateFlowTest, AnotherBuildOfTheSameVersionIsAnnouncedAgain) {
    AppSettings korean;
    korean.languageCode = QStringLiteral("ko");
    state = makeState(korean);
    dialogs.updateAnswers = {false, false};
    // The second check starts with 1.3.0+42 as the last notified version. Since 1.3.0+43 is
    // announced too, the build suffix takes part in that comparison, and the full text is what
    // gets stored.
    checkAgainst("1.3.0+42");
    checkAgainst("1.3.0+43");

    ASSERT_EQ(dialogs.updateNotices.size(), 2u);
    EXPECT_EQ(dialogs.updateNotices[0].body, "업데이트를 진행해주세요! (1.3.0+42)");
    EXPECT_EQ(dialogs.updateNotices[1].body, "업데이트를 진행해주세요! (1.3.0+43)");
    EXPECT_EQ(dialogs.updateNotices[1].title, "새 버전이 출시 되었어요!");
    EXPECT_EQ(dialogs.updateNotices[1].laterLabel, "나중에");
    EXPECT_EQ(dialogs.updateNotices[1].updateLabel, "업데이트");
    EXPECT_EQ(storedLastNotifiedVersion(), QStringLiteral("1.3.0+43"));
}

TEST_F(UpdateFlowTest, UpdateOpensTheWebsiteInTheBrowser) {
    dialogs.updateAnswers = {true};
    checkAgainst("2.0.0");
    ASSERT_EQ(fx.programRuns.size(), 1u);
    // The address is the last argument on every platform; the launcher and any arguments before it
    // differ.
    EXPECT_EQ(fx.programRuns[0].arguments.last(), "https://notara.example/");
#if defined(Q_OS_WIN)
    EXPECT_EQ(fx.programRuns[0].program, "rundll32.exe");
    EXPECT_EQ(fx.programRuns[0].arguments.first(), "url.dll,FileProtocolHandler");
#elif defined(Q_OS_LINUX)
    EXPECT_EQ(fx.programRuns[0].program, "xdg-open");
    EXPECT_EQ(fx.programRuns[0].arguments.size(), 1);
#endif
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdateFlowTest, AFailedBrowserLaunchIsReported) {
    // A launch can fail in two ways, by a nonzero exit code or by an exception from the runner.
    // Both must end in a message in the page's language.
    fx.programExitCode = 1;
    state = makeState();
    state->openUpdateWebsite();
    EXPECT_EQ(dialogs.messages, QStringList{"Unable to open the website. Please check your connection."});

    fx.seams.runProgram = [](const QString&, const QStringList&) -> int { throw StateError("cannot start"); };
    AppSettings korean;
    korean.languageCode = QStringLiteral("ko");
    state = makeState(korean);
    state->openUpdateWebsite();
    // Only the last message is compared, because the English one from the first half is still in
    // the list.
    EXPECT_EQ(dialogs.messages.last(), "웹사이트를 열 수 없습니다. 인터넷 연결을 확인해주세요.");
}

TEST_F(UpdateFlowTest, OnlyAnHttpsWebsiteIsOpened) {
    // Plain http, https without a host, text without a scheme and an empty address are each
    // refused silently: no program runs and, unlike after a failed launch, no message appears.
    for (const char* address : {"http://notara.example/", "https:///path", "not a url", ""}) {
        fx.seams.websiteUrl = QString::fromLatin1(address);
        state = makeState();
        state->openUpdateWebsite();
    }
    EXPECT_TRUE(fx.programRuns.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdateFlowTest, AClosedPageShowsNothing) {
    HttpsTestServer server(manifest("1.3.0"));
    fx.seams.manifestUrl = server.url();
    state = makeState();
    bool finished = false;
    NotesHomePageStateTestAccess::checkForUpdate(*state, [&] { finished = true; });
    // Disposed before the event loop runs again, so the answer reaches a closed page. The
    // completion callback must still be called, or the wait below would time out.
    state->dispose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kWaitMs));
    EXPECT_TRUE(dialogs.updateNotices.empty());
    EXPECT_EQ(state->availableUpdateVersion, std::nullopt);

    // Closed while the notice is open: the answer opens nothing.
    state = makeState();
    // Captures state by reference and so closes the page that is showing the notice. The scripted
    // answer is Update, which would start the browser on an open page.
    dialogs.onNotice = [&] { state->dispose(); };
    dialogs.updateAnswers = {true};
    finished = false;
    NotesHomePageStateTestAccess::checkForUpdate(*state, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kWaitMs));
    EXPECT_EQ(dialogs.updateNotices.size(), 1u);
    EXPECT_TRUE(fx.programRuns.empty());
}

TEST_F(UpdateFlowTest, HelpListsTheGuideTheShortcutsAndTheVersions) {
    dialogs.helpAnswers = {false, false, false};
    state->openHelpAndFeedback(false);
    // Set by hand in place of a check; it adds the "Available: 1.3.0" part to the second dialog.
    // The Korean page built afterwards starts without it.
    state->availableUpdateVersion = QStringLiteral("1.3.0");
    state->openHelpAndFeedback(true);
    AppSettings korean;
    korean.languageCode = QStringLiteral("ko");
    state = makeState(korean);
    state->openHelpAndFeedback(false);

    ASSERT_EQ(dialogs.helps.size(), 3u);
    const HelpRequest& wide = dialogs.helps[0];
    EXPECT_EQ(wide.title, "Help and feedback");
    EXPECT_EQ(wide.intro, "A short guide for first-time users.");
    ASSERT_EQ(wide.guideItems.size(), 3u);
    EXPECT_EQ(wide.guideItems[0].title, "Create notes");
    EXPECT_EQ(wide.shortcutsHeading, "Shortcuts");
    // A fatal check, since the loop below indexes ten entries.
    ASSERT_EQ(wide.shortcuts.size(), 10u);
    const char* keys[] = {"Ctrl + N",        "Ctrl + F", "Ctrl + ,", "Ctrl + S",         "Ctrl + H",
                          "F3 / Shift + F3", "Ctrl + I", "Ctrl + U", "Ctrl + Shift + H", "Ctrl + Shift + L"};
    const char* descriptions[] = {"Create a new note",
                                  "Focus search",
                                  "Open settings",
                                  "Manual save and status check",
                                  "Open the note's history",
                                  "Next or previous search match in the note",
                                  "Italic",
                                  "Underline",
                                  "Highlight",
                                  "Large text"};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(wide.shortcuts[i].keys, keys[i]);
        EXPECT_EQ(wide.shortcuts[i].description, descriptions[i]);
    }
    EXPECT_EQ(wide.updatesHeading, "App updates");
    EXPECT_EQ(wide.versionText, "Installed: 1.2.1\nYou can update here even after choosing Later.");
    EXPECT_EQ(wide.openWebsiteLabel, "Open update website");
    EXPECT_EQ(wide.cancelLabel, "Cancel");
    EXPECT_EQ(wide.openFeedbackLabel, "Open feedback form");

    // Passing true leaves out the shortcuts but keeps the three guide items.
    const HelpRequest& narrow = dialogs.helps[1];
    EXPECT_TRUE(narrow.shortcuts.empty());
    EXPECT_EQ(narrow.guideItems.size(), 3u);
    EXPECT_EQ(narrow.versionText,
              "Installed: 1.2.1 · Available: 1.3.0\nYou can update here even after choosing Later.");

    const HelpRequest& ko = dialogs.helps[2];
    EXPECT_EQ(ko.updatesHeading, "앱 업데이트");
    EXPECT_EQ(ko.versionText, "현재 버전: 1.2.1\n나중에를 선택했더라도 여기에서 업데이트할 수 있습니다.");
    EXPECT_EQ(ko.openWebsiteLabel, "업데이트 웹사이트 열기");
    // Cancel opens nothing and says nothing.
    EXPECT_TRUE(fx.programRuns.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdateFlowTest, TheFeedbackFormFollowsTheLanguageAndReportsItsOutcome) {
    fx.seams.englishFeedbackFormUrl = QStringLiteral("https://forms.notara.example/en");
    fx.seams.koreanFeedbackFormUrl = QStringLiteral("https://forms.notara.example/ko");
    struct Case {
        const char* language; // the setting; "" follows the system locale
        const char* locale;
        int exitCode;
        const char* address;
        const char* message;
    };
    // An explicit language wins over the locale, as in "en" with ko_KR. Without one, ko_KR selects
    // Korean and fr_FR falls back to English. The rows with exit code 1 still launch once but
    // report failure.
    const Case cases[] = {
        {"en", "ko_KR", 0, "https://forms.notara.example/en", "Feedback form opened."},
        {"ko", "en_US", 0, "https://forms.notara.example/ko", "피드백 폼을 열었습니다."},
        {"", "ko_KR", 1, "https://forms.notara.example/ko", "피드백 폼을 열 수 없습니다."},
        {"", "fr_FR", 1, "https://forms.notara.example/en", "Could not open the feedback form."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        fx.localeName = QString::fromUtf8(c.locale);
        fx.programExitCode = c.exitCode;
        // The fixture and the dialogs outlive a row, so earlier runs and messages would spoil the
        // exact counts below.
        fx.programRuns.clear();
        dialogs.messages.clear();
        AppSettings settings;
        if (*c.language != 0) {
            settings.languageCode = QString::fromUtf8(c.language);
        }
        state = makeState(settings);
        dialogs.helpAnswers = {true};
        state->openHelpAndFeedback(false);
        ASSERT_EQ(fx.programRuns.size(), 1u);
        EXPECT_EQ(fx.programRuns[0].arguments.last(), c.address);
        EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(c.message)});
    }
}

// The form addresses are settings of the build; still, nothing but a web page address is ever put
// on the browser's command line.
TEST_F(UpdateFlowTest, AFeedbackAddressThatIsNoWebPageIsNeverLaunched) {
    for (const char* address :
         {"file:///etc/passwd", "C:\\Windows\\notepad.exe", "", "https://x.example/ y"}) {
        // Only the English address is replaced, so the test relies on the default settings
        // resolving to English.
        fx.seams.englishFeedbackFormUrl = QString::fromUtf8(address);
        state = makeState();
        EXPECT_FALSE(state->openFeedbackForm()) << address;
    }
    EXPECT_TRUE(fx.programRuns.empty());
}

} // namespace
} // namespace notara
