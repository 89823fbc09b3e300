/*
 * Checks when the welcome guide opens, what it says and how its outcome is stored. A first start
 * queues a frame task; fx.runFrame() runs it, which records the request in fx.dialogs.guides and
 * takes the reply from fx.dialogs.guideAnswers. The replies must therefore be set before
 * runFrame(). Tests that restart use the same fixture, so the database and the recorded guides
 * carry over from one start to the next.
 */
#include "workspace_loading_support.h"

#include "storage/note_store.h"

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class OnboardingTest : public ::testing::Test {
protected:
    WorkspaceFixture fx;

    std::unique_ptr<NotesHomePageState> start() { return startProgram(fx); }
};

TEST_F(OnboardingTest, GuideOpensOverTheFirstNoteAfterTheFirstFrame) {
    const auto state = start();
    ASSERT_EQ(state->notes().size(), 1U);
    EXPECT_EQ(state->selectedNoteId(), state->notes().front().id);
    EXPECT_TRUE(fx.dialogs.guides.empty()) << "not before the workspace is drawn";
    ASSERT_EQ(fx.frameTasks.size(), 1U);

    // In these tests true stands for a guide closed by one of its buttons and false for one closed
    // along with the window. Only true completes the onboarding.
    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    EXPECT_EQ(fx.dialogs.guides.size(), 1U);
    EXPECT_TRUE(state->settings().hasCompletedOnboarding);
}

TEST_F(OnboardingTest, ClosingTheGuideByAButtonLastsAcrossRestarts) {
    auto state = start();
    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    state->dispose();

    state = start();
    EXPECT_TRUE(state->settings().hasCompletedOnboarding);
    EXPECT_TRUE(fx.frameTasks.empty());
    // The guides are counted from the beginning of the test, so one still means that the second
    // start opened none.
    EXPECT_EQ(fx.dialogs.guides.size(), 1U);
}

TEST_F(OnboardingTest, GuideClosedWithTheWindowIsShownAgainNextStart) {
    auto state = start();
    fx.dialogs.guideAnswers = {false};
    fx.runFrame();
    EXPECT_FALSE(state->settings().hasCompletedOnboarding);
    state->dispose();

    state = start();
    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    // One guide from each start: the first reply was false, so the flag was not set and the guide
    // was queued again.
    EXPECT_EQ(fx.dialogs.guides.size(), 2U);
    EXPECT_TRUE(state->settings().hasCompletedOnboarding);
}

TEST_F(OnboardingTest, NoGuideOnceThePageIsGone) {
    auto state = start();
    state->dispose();
    // The task queued by the load is still there after dispose(). It must notice that the page is
    // gone and open nothing.
    fx.runFrame();
    EXPECT_TRUE(fx.dialogs.guides.empty());
    EXPECT_FALSE(state->settings().hasCompletedOnboarding);

    // The window may also be destroyed outright before its first frame.
    state = start();
    // Here the state itself no longer exists when the task runs, so the task must not reach into
    // it.
    state.reset();
    fx.runFrame();
    EXPECT_TRUE(fx.dialogs.guides.empty());
}

TEST_F(OnboardingTest, GuideSpeaksTheLanguageInForceWhenItOpens) {
    struct Expected {
        QString locale;
        QString title;
        QString body;
        QString later;
        QString getStarted;
        QStringList itemTitles;
    };
    const std::vector<Expected> languages{
        {"en_US",
         "Welcome to Notara",
         "Create notes, lists, folders, and tags that stay saved locally.",
         "Later",
         "Get started",
         {"Create notes", "Organize", "Customize"}},
        {"ko_KR",
         "Notara에 오신 걸 환영합니다",
         AppStrings("ko").welcomeBody(),
         "나중에",
         "시작하기",
         {"메모 만들기", "정리하기", "꾸미기와 설정"}},
    };
    for (const Expected& language : languages) {
        SCOPED_TRACE(language.locale.toStdString());
        WorkspaceFixture fixture;
        // Loaded in the fixture's own language; the locale changes only afterwards, so a text
        // fixed during the load would fail for at least one of the two.
        const auto state = startProgram(fixture);
        // The language is taken when the guide opens, not when the load ran.
        fixture.localeName = language.locale;
        fixture.dialogs.guideAnswers = {true};
        fixture.runFrame();
        ASSERT_EQ(fixture.dialogs.guides.size(), 1U);
        const WelcomeGuideRequest& guide = fixture.dialogs.guides.front();
        EXPECT_EQ(guide.title, language.title);
        EXPECT_EQ(guide.body, language.body);
        EXPECT_EQ(guide.laterLabel, language.later);
        EXPECT_EQ(guide.getStartedLabel, language.getStarted);
        // Asserted so that the loop below does not index past the end.
        ASSERT_EQ(guide.items.size(), 3U);
        const GuideIcon icons[] = {GuideIcon::noteAdd, GuideIcon::folder, GuideIcon::palette};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(guide.items[i].icon, icons[i]);
            EXPECT_EQ(guide.items[i].title, language.itemTitles[qsizetype(i)]);
        }
        const AppStrings strings(language.locale.left(2));
        EXPECT_EQ(guide.items[0].body, strings.guideCreateBody());
    }
}

// Without loadNotes there is no store, so the save fails. The failure becomes a message, while the
// flag stays set in memory and listeners are told once.
TEST_F(OnboardingTest, CompletingWithoutAStoreReportsTheFailureAndKeepsTheFlag) {
    const auto state = fx.makeState();
    int changes = 0;
    QObject::connect(state.get(), &NotesHomePageState::settingsChanged, [&changes] { ++changes; });
    NotesHomePageStateTestAccess::completeOnboarding(*state);
    EXPECT_TRUE(state->settings().hasCompletedOnboarding);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Could not save notes."});
}

TEST_F(OnboardingTest, CompletingWritesTheSettingsRowAlone) {
    auto state = start();
    // Changes the title in memory without saving it. The stored title must still be "First note"
    // at the end, which shows that completing the onboarding writes no notes and that dispose()
    // does not either.
    NotesHomePageStateTestAccess::editNote(*state, 0, [](Note& n) { n.title = "Unsaved edit"; });
    NotesHomePageStateTestAccess::completeOnboarding(*state);
    state->dispose();

    NoteStore store(fx.appFolder());
    ASSERT_TRUE(store.readSettings());
    EXPECT_EQ(store.readSettings()->at("hasCompletedOnboarding"), true);
    EXPECT_EQ(store.read().front()["title"], "First note");
}

} // namespace
} // namespace notara::test
