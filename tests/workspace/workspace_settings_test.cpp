/*
 * Checks the settings dialog in two layers: the draft that holds the choices while the dialog is
 * open, and the workspace state that acts on its answer. The draft tests use plain values and need
 * no store. The fixture tests queue an answer in the fake dialogs, call openAppSettings() and then
 * compare three places: the settings in memory, the row read back from the folder and the messages
 * shown. The answer must be queued before the call, because the call takes it while it runs.
 */
#include "workspace_fixture.h"

#include "workspace/settings_draft.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

using test::WorkspaceFixture;
using Action = SettingsDialogResult::Action;

// Reads through a second store on the same folder, so the result is what was written and not what
// the state holds in memory. A missing row gives default settings, so a comparison with defaults
// could not tell the two apart.
AppSettings storedSettingsOf(const QString& folder) {
    NoteStore store(folder);
    const std::optional<Json> row = store.readSettings();
    store.close();
    return row ? AppSettings::fromJson(*row) : AppSettings();
}

TEST(SettingsDraftTest, StartsFromTheSettingsWithinTheOfferedRanges) {
    struct Case {
        double storedSize;
        std::optional<QString> storedFont;
        double size;
        std::optional<QString> font;
    };
    // Sizes are clamped to 10 to 30, so 8 becomes 10 and 40 becomes 30, and a font that is not
    // offered becomes no font. Opening the draft does not round: 14.5 stays 14.5, whereas
    // chooseFontSize() would make it 15.
    const Case cases[] = {
        {15.0, QStringLiteral("Nanum Pen Script"), 15.0, QStringLiteral("Nanum Pen Script")},
        {8.0, QStringLiteral("Comic Sans MS"), 10.0, std::nullopt},
        {40.0, std::nullopt, 30.0, std::nullopt},
        {14.5, QStringLiteral("pretendard"), 14.5, std::nullopt}, // the comparison is exact
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.fontSize = c.storedSize;
        settings.fontFamily = c.storedFont;
        const SettingsDraft draft(settings, "en");
        EXPECT_EQ(draft.fontSize, c.size) << c.storedSize;
        EXPECT_EQ(draft.fontFamily, c.font) << c.storedFont.value_or("none").toStdString();
    }
}

TEST(SettingsDraftTest, LanguageChoiceAndTheFontsOfferedForIt) {
    AppSettings settings;
    settings.languageCode = "ko";
    SettingsDraft draft(settings, "ko");
    EXPECT_EQ(draft.selectedLanguageCode(), "ko");
    // The system language stands for the workspace's language, not the locale: names stay Korean.
    draft.chooseLanguage(std::nullopt);
    EXPECT_EQ(draft.selectedLanguageCode(), "ko");
    draft.chooseLanguage("en");
    EXPECT_EQ(draft.selectedLanguageCode(), "en");
    ASSERT_EQ(draft.fontOptionsForSelectedLanguage().size(), appFontOptions().size());
    EXPECT_EQ(draft.fontOptionsForSelectedLanguage()[3].family, "Nanum Pen Script");

    // This font is offered for Korean too, so the language switch keeps it.
    draft.fontFamily = "Omu Daye";
    draft.chooseLanguage("ko");
    EXPECT_EQ(draft.fontFamily, "Omu Daye");
    // Assigning the field directly skips the check, so the draft can hold a font that is not
    // offered. The next chooseLanguage() drops it to no font.
    draft.fontFamily = "Not A Listed Font";
    EXPECT_FALSE(draft.isSelectedFontAllowed());
    draft.chooseLanguage("en");
    EXPECT_EQ(draft.fontFamily, std::nullopt);
}

TEST(SettingsDraftTest, FontSizeMovesInWholeSteps) {
    SettingsDraft draft(AppSettings(), "en");
    // Halves round up, so 14.4 gives 14 and 14.5 gives 15. A value beyond the range ends at its
    // limit, as 31 does at 30.
    const std::pair<double, double> cases[] = {
        {14.4, 14.0}, {14.5, 15.0}, {10.0, 10.0}, {30.0, 30.0}, {31.0, 30.0}};
    for (const auto& [moved, stored] : cases) {
        draft.chooseFontSize(moved);
        EXPECT_EQ(draft.fontSize, stored) << moved;
    }
}

TEST(SettingsDraftTest, TogglingAColourNeverEmptiesThePalette) {
    struct Case {
        std::vector<std::int64_t> before;
        std::int64_t color;
        std::vector<std::int64_t> after;
    };
    const Case cases[] = {
        {{1}, 1, {1}},          // the last colour stays
        {{1}, 2, {1, 2}},       // another one makes two
        {{1, 2, 3}, 2, {1, 3}}, // a chosen one goes
        {{1, 3}, 2, {1, 3, 2}}, // and comes back at the end
        {{2, 1, 2}, 2, {1, 2}}, // only its first occurrence goes
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> palette = c.before;
        SettingsDraft::toggleColor(palette, c.color);
        EXPECT_EQ(palette, c.after);
    }
}

TEST(SettingsDraftTest, OffersThirtyColoursStartingWithTheDefaults) {
    // The sizes are asserted first because the code below indexes element 29, and because
    // std::equal with three iterators reads as many offered colours as the default palette has,
    // without checking where the offered list ends.
    ASSERT_EQ(offeredLightColors().size(), 30u);
    ASSERT_EQ(offeredDarkColors().size(), 30u);
    const std::vector<std::int64_t> light = defaultLightPalette();
    const std::vector<std::int64_t> dark = defaultDarkPalette();
    EXPECT_TRUE(std::equal(light.begin(), light.end(), offeredLightColors().begin()));
    EXPECT_TRUE(std::equal(dark.begin(), dark.end(), offeredDarkColors().begin()));
    EXPECT_EQ(offeredLightColors()[29], 0xFFFFDAC1);
    EXPECT_EQ(offeredDarkColors()[29], 0xFF644E3D);
}

// Builds the state by hand instead of loading notes: folder, store, settings, then the row, so
// that memory and store agree before each test. `state` is declared after `fx` because its
// initializer uses it, and is therefore destroyed first.
class OpenAppSettingsTest : public ::testing::Test {
protected:
    OpenAppSettingsTest() {
        NotesHomePageStateTestAccess::storageDirectoryPath(*state) = folder();
        NotesHomePageStateTestAccess::openStore(*state, folder());
        NotesHomePageStateTestAccess::settings(*state).hasCompletedOnboarding = true;
        NotesHomePageStateTestAccess::settings(*state).lastNotifiedVersion = "1.3.0";
        NotesHomePageStateTestAccess::withStore(
            *state, [&](NoteStore& store) { store.saveSettings(state->settings().toJson()); });
    }
    QString folder() const { return fx.dir.file("storage"); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state = fx.makeState();
};

TEST_F(OpenAppSettingsTest, SaveStoresTheRowAndPutsTheSettingsInForce) {
    SettingsDraft draft(state->settings(), state->resolvedLanguageCode());
    draft.chooseLanguage("ko");
    draft.fontFamily = "Nanum Pen Script";
    draft.chooseFontSize(22);
    SettingsDraft::toggleColor(draft.lightPalette, 0xFFFFDAC1);
    SettingsDraft::toggleColor(draft.darkPalette, 0xFF1F2A44);
    // The settings in force are the base of the result, so fields the dialog does not offer
    // survive. The onboarding flag and the notified version are checked for this below.
    const AppSettings chosen = draft.result(state->settings());
    fx.dialogs.settingsAnswers.push_back({Action::save, chosen});
    int announced = 0;
    // The signal has to come while the old settings are still in force, so a listener can read
    // both sides of the change.
    QObject::connect(state.get(), &NotesHomePageState::settingsAboutToChange, [&] {
        EXPECT_NE(state->settings(), chosen); // not yet
        ++announced;
    });

    state->openAppSettings();

    ASSERT_EQ(fx.dialogs.settingsRequests.size(), 1u);
    // The dialog itself opens in the language in force before the save, unlike the message at the
    // end.
    EXPECT_EQ(fx.dialogs.settingsRequests[0].languageCode, "en");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(state->settings(), chosen);
    EXPECT_TRUE(chosen.hasCompletedOnboarding);
    EXPECT_EQ(chosen.lastNotifiedVersion, "1.3.0");
    EXPECT_EQ(storedSettingsOf(folder()), chosen);
    // In the language just chosen.
    EXPECT_EQ(fx.dialogs.messages, QStringList{QStringLiteral("설정을 저장했습니다.")});
}

TEST_F(OpenAppSettingsTest, CancelChangesNothing) {
    const AppSettings before = state->settings();
    // The cancelled answer carries settings as well. They must reach neither memory nor the row.
    fx.dialogs.settingsAnswers.push_back({Action::cancel, AppSettings()});
    state->openAppSettings();
    EXPECT_EQ(state->settings(), before);
    EXPECT_EQ(storedSettingsOf(folder()), before);
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

TEST_F(OpenAppSettingsTest, WithoutAStoreTheSettingsStayAsTheyWere) {
    const AppSettings before = state->settings();
    // With the store closed the row cannot be written. The new settings are then not adopted in
    // memory either, so the state never runs on settings that were not stored.
    NotesHomePageStateTestAccess::closeStore(*state);
    AppSettings chosen = before;
    chosen.fontSize = 20;
    fx.dialogs.settingsAnswers.push_back({Action::save, chosen});
    state->openAppSettings();
    EXPECT_EQ(state->settings(), before);
    EXPECT_EQ(fx.dialogs.messages, QStringList{QStringLiteral("Could not save notes.")});
}

TEST_F(OpenAppSettingsTest, BackupButtonsStartTheirOperationAfterTheDialog) {
    const std::pair<Action, QString> cases[] = {
        {Action::exportJson, QStringLiteral("Export JSON")},
        {Action::exportTxt, QStringLiteral("Export TXT")},
        {Action::restoreJson, QStringLiteral("Restore JSON")},
        {Action::importNotes, QStringLiteral("Import notes")},
    };
    for (const auto& [action, title] : cases) {
        fx.dialogs.pathPrompts.clear();
        AppSettings changed = state->settings();
        // The changed size travels with each backup action and must be dropped: the state stays at
        // 15.
        changed.fontSize = 25;
        fx.dialogs.settingsAnswers.push_back({action, changed});
        // No path means the prompt was cancelled, so each operation ends there without a message.
        // The prompt's title alone shows which operation was started.
        fx.dialogs.pathAnswers.push_back(std::nullopt);
        state->openAppSettings();
        ASSERT_EQ(fx.dialogs.pathPrompts.size(), 1u) << title.toStdString();
        EXPECT_EQ(fx.dialogs.pathPrompts[0].title, title);
        EXPECT_EQ(state->settings().fontSize, 15.0) << "a backup button discards the dialog's changes";
    }
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

} // namespace
} // namespace notara
