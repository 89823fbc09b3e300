#include "workspace_fixture.h"

#include "storage/note_store.h"

#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>

namespace notara::test {
namespace {

constexpr int kWaitMs = 30000;

class OnboardingTest : public ::testing::Test {
protected:
    WorkspaceFixture fx;

    // One start of the program up to the end of loadNotes; the guide waits for runFrame().
    std::unique_ptr<NotesHomePageState> start() {
        auto state = fx.makeState();
        bool finished = false;
        state->loadNotes([&finished] { finished = true; });
        EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished; }, kWaitMs));
        return state;
    }
};

TEST_F(OnboardingTest, GuideOpensOverTheFirstNoteAfterTheFirstFrame) {
    const auto state = start();
    ASSERT_EQ(state->notes.size(), 1U);
    EXPECT_EQ(state->selectedNoteId, state->notes.front().id);
    EXPECT_TRUE(fx.dialogs.guides.empty()) << "not before the workspace is drawn";
    ASSERT_EQ(fx.frameTasks.size(), 1U);

    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    ASSERT_EQ(fx.dialogs.guides.size(), 1U);
    const WelcomeGuideRequest& guide = fx.dialogs.guides.front();
    EXPECT_EQ(guide.title, "Welcome to Notara");
    EXPECT_EQ(guide.body, "Create notes, lists, folders, and tags that stay saved locally.");
    EXPECT_EQ(guide.laterLabel, "Later");
    EXPECT_EQ(guide.getStartedLabel, "Get started");
    ASSERT_EQ(guide.items.size(), 3U);
    EXPECT_EQ(guide.items[0].icon, GuideIcon::noteAdd);
    EXPECT_EQ(guide.items[0].title, "Create notes");
    EXPECT_EQ(guide.items[0].body,
              "Use the + button to create a note. Titles and content are saved automatically.");
    EXPECT_EQ(guide.items[1].icon, GuideIcon::folder);
    EXPECT_EQ(guide.items[1].title, "Organize");
    EXPECT_EQ(guide.items[2].icon, GuideIcon::palette);
    EXPECT_EQ(guide.items[2].title, "Customize");
    EXPECT_TRUE(state->settings.hasCompletedOnboarding);
}

TEST_F(OnboardingTest, ClosingTheGuideByAButtonLastsAcrossRestarts) {
    auto state = start();
    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    state->dispose();

    state = start();
    EXPECT_TRUE(state->settings.hasCompletedOnboarding);
    EXPECT_TRUE(fx.frameTasks.empty());
    EXPECT_EQ(fx.dialogs.guides.size(), 1U);
}

TEST_F(OnboardingTest, GuideClosedWithTheWindowIsShownAgainNextStart) {
    auto state = start();
    fx.dialogs.guideAnswers = {false};
    fx.runFrame();
    EXPECT_FALSE(state->settings.hasCompletedOnboarding);
    state->dispose();

    state = start();
    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    EXPECT_EQ(fx.dialogs.guides.size(), 2U);
    EXPECT_TRUE(state->settings.hasCompletedOnboarding);
}

TEST_F(OnboardingTest, NoGuideOnceThePageIsGone) {
    auto state = start();
    state->dispose();
    fx.runFrame();
    EXPECT_TRUE(fx.dialogs.guides.empty());
    EXPECT_FALSE(state->settings.hasCompletedOnboarding);

    // The window may also be destroyed outright before its first frame.
    state = start();
    state.reset();
    fx.runFrame();
    EXPECT_TRUE(fx.dialogs.guides.empty());
}

TEST_F(OnboardingTest, GuideSpeaksKoreanWhenTheLanguageIsKorean) {
    fx.localeName = "ko_KR";
    const auto state = start();
    fx.dialogs.guideAnswers = {true};
    fx.runFrame();
    ASSERT_EQ(fx.dialogs.guides.size(), 1U);
    const WelcomeGuideRequest& guide = fx.dialogs.guides.front();
    EXPECT_EQ(guide.title, "Notara에 오신 걸 환영합니다");
    EXPECT_EQ(guide.laterLabel, "나중에");
    EXPECT_EQ(guide.getStartedLabel, "시작하기");
    ASSERT_EQ(guide.items.size(), 3U);
    EXPECT_EQ(guide.items[0].title, "메모 만들기");
    EXPECT_EQ(guide.items[1].title, "정리하기");
    EXPECT_EQ(guide.items[2].title, "꾸미기와 설정");
}

TEST_F(OnboardingTest, CompletingWithoutAStoreReportsTheFailureAndKeepsTheFlag) {
    const auto state = fx.makeState();
    int changes = 0;
    QObject::connect(state.get(), &NotesHomePageState::changed, [&changes] { ++changes; });
    state->completeOnboarding();
    EXPECT_TRUE(state->settings.hasCompletedOnboarding);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Could not save notes."});
}

TEST_F(OnboardingTest, CompletingWritesTheSettingsRowAlone) {
    auto state = start();
    state->notes.front().title = "Unsaved edit";
    state->completeOnboarding();
    state->dispose();

    NoteStore store(fx.appFolder());
    ASSERT_TRUE(store.readSettings());
    EXPECT_EQ(store.readSettings()->at("hasCompletedOnboarding"), true);
    EXPECT_EQ(store.read().front()["title"], "First note");
}

} // namespace
} // namespace notara::test
