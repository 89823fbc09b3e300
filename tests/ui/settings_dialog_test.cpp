/*
 * Drives the settings dialog the way a user does and then checks what reached the settings row,
 * the state and the window. A test registers a callback first and opens the dialog second, because
 * opening it returns only after the dialog has closed; the work inside the dialog therefore
 * happens in the callback and the checks on the result come after the opening call. The free
 * helpers find the dialog's widgets by object name and act on them. The results are read back
 * through a second store on the same folder, so they show what was written and not what the
 * running window remembers.
 */
#include "window_fixture.h"

#include "ui/dialogs/palette_grid.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/message_bar.h"
#include "ui/theme/bundled_fonts.h"
#include "ui/widgets/labelled_combo_box.h"
#include "workspace/settings_draft.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace notara::test {
namespace {

// Opens its own store on the fixture's folder and closes it again before returning, so no second
// connection stays open while the test goes on. A store without a settings row gives default
// settings.
AppSettings storedSettings(const WorkspaceFixture& fx) {
    NoteStore store(fx.appFolder());
    const std::optional<Json> row = store.readSettings();
    store.close();
    return row ? AppSettings::fromJson(*row) : AppSettings();
}

// The raw content of the database file, for comparing before and after. A file that cannot be
// opened gives an empty array.
QByteArray databaseBytes(const WorkspaceFixture& fx) {
    QFile file(fx.appFolder() + QStringLiteral("/notara.sqlite3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks a widget up by object name and type. It returns a value, so it cannot use a fatal
// assertion: a missing widget is recorded as a failure under its name and nullptr comes back.
template <typename T> T* child(QDialog* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Chooses the entry with this value as the user would (the dialog listens to activated()).
void choose(QDialog* dialog, const char* field, const QString& value) {
    auto* combo = child<LabelledComboBox>(dialog, field);
    // Entries are found by their stored value and not by their text, so the same call works in
    // whichever language the dialog shows. An empty value picks the system language.
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand.
    emit combo->activated(index);
}

// Turns a colour into its position among the offered colours and clicks the middle of that swatch.
// A click toggles: it adds a colour the palette lacks and takes out one it has, except the last. A
// colour that is not offered fails before any click.
void clickSwatch(QDialog* dialog, const char* grid, std::int64_t color) {
    auto* palette = child<PaletteGrid>(dialog, grid);
    const auto& offered = palette->colors();
    const auto at = std::find(offered.begin(), offered.end(), color);
    ASSERT_NE(at, offered.end());
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->swatchRect(int(at - offered.begin())).center());
}

void click(QDialog* dialog, const char* button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

QString fontSizeLine(QDialog* dialog) {
    return child<QLabel>(dialog, "fontSizeLine")->text();
}

class SettingsDialogTest : public WindowTest {
protected:
    void startInEnglish() { start({sampleNote(fx, "a", "Alpha")}); }
    QToolButton* settingsButton() { return find<QToolButton>("settingsButton"); }
};

// Changes every field at once, saves, and compares the stored row, the state and the visible
// window with one expected value built from the settings before.
TEST_F(SettingsDialogTest, EveryChangeSavedReachesTheFileAndTheWholeWindow) {
    startInEnglish();
    const AppSettings before = state().settings();
    bool checked = false;
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "settingsDialog");
        EXPECT_EQ(dialog->width(), SettingsDialog::kWidth);
        // In a window of 800 pixels everything fits without scrolling.
        EXPECT_FALSE(child<QScrollArea>(dialog, "settingsScroll")->verticalScrollBar()->isVisible());
        EXPECT_EQ(fontSizeLine(dialog), "Font size 5");
        choose(dialog, "languageField", "ko");
        choose(dialog, "fontField", "Nanum Pen Script");
        auto* slider = child<QSlider>(dialog, "fontSizeSlider");
        slider->setValue(10);
        // The line shows a level and not the slider's value: 10 reads as 1 and 25 reads as 15.
        // What is stored further down is the slider's own 25.
        EXPECT_EQ(fontSizeLine(dialog), "Font size 1");
        slider->setValue(25);
        EXPECT_EQ(fontSizeLine(dialog), "Font size 15");
        clickSwatch(dialog, "lightPaletteGrid", 0xFFFFDAC1); // added at the end
        clickSwatch(dialog, "darkPaletteGrid", 0xFF1F2A44);  // taken out
        // Texts stay in the language the dialog opened in until Save.
        EXPECT_EQ(child<QPushButton>(dialog, "saveButton")->text(), "Save");
        checked = true;
        click(dialog, "saveButton");
    });
    // Counts the paints of a view that the new settings change (its text's font and size).
    auto* title = find<QLineEdit>("note-title");
    ASSERT_NE(title, nullptr);
    PaintCounter paints(title);
    // Setting the count back to zero just before the change leaves out the paints caused by
    // opening and using the dialog. With the counter as context object the connection ends when
    // the counter goes out of scope.
    QObject::connect(&state(), &NotesHomePageState::settingsAboutToChange, &paints,
                     [&] { paints.count = 0; });
    QTest::mouseClick(settingsButton(), Qt::LeftButton);
    // Set inside the callback, so it proves that the dialog opened and that the steps before Save
    // were reached.
    ASSERT_TRUE(checked);

    AppSettings expected = before;
    expected.languageCode = "ko";
    expected.fontFamily = "Nanum Pen Script";
    expected.fontSize = 25;
    expected.lightPalette = defaultLightPalette();
    expected.lightPalette.push_back(0xFFFFDAC1);
    expected.darkPalette = defaultDarkPalette();
    // The dark colour clicked above is the first of the default palette, so the expected palette
    // is the default without its first entry.
    expected.darkPalette.erase(expected.darkPalette.begin());
    EXPECT_EQ(storedSettings(fx), expected);
    EXPECT_EQ(state().settings(), expected);

    // The window took it all in one update: Korean texts, the chosen font and size, one paint.
    QApplication::processEvents();
    QApplication::processEvents();
    // Updates must be on again after the change, or the window would stay frozen on its old
    // picture.
    EXPECT_TRUE(app->window().updatesEnabled());
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(settingsButton()->toolTip(), "설정");
    EXPECT_EQ(page().messageBar()->text(), "설정을 저장했습니다.");
    // QFontInfo tells which font is really used for drawing, while QFont::family() would only
    // repeat the requested name.
    EXPECT_EQ(QFontInfo(title->font()).family(), "Nanum Pen Script");
    // pixelSize() is -1 for a font sized in points, so this also requires a size set in pixels.
    EXPECT_GT(title->font().pixelSize(), 20);
}

// Two rounds make the same changes: the first opens with Ctrl+comma and leaves by the Cancel
// button, the second opens with Meta+comma and leaves by Escape.
TEST_F(SettingsDialogTest, CancelAndEscapeChangeNeitherTheFileNorTheWindow) {
    startInEnglish();
    // Comparing the file's bytes covers the whole database file, not just the settings row.
    const QByteArray file = databaseBytes(fx);
    const AppSettings before = state().settings();
    const QString titleFont = find<QLineEdit>("note-title")->font().toString();
    for (const bool escape : {false, true}) {
        bool closed = false;
        onNextDialog([&](QDialog* dialog) {
            choose(dialog, "languageField", "ko");
            choose(dialog, "fontField", "Omu Daye");
            child<QSlider>(dialog, "fontSizeSlider")->setValue(30);
            clickSwatch(dialog, "lightPaletteGrid", 0xFFFFD6E0);
            if (escape) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                click(dialog, "cancelButton");
            }
            closed = true;
        });
        // The shortcut opens it from anywhere in the workspace. The offscreen platform has no window
        // manager to give the window back its activation once a dialog has closed.
        app->window().activateWindow();
        QApplication::processEvents();
        QTest::keyClick(&page(), Qt::Key_Comma, escape ? Qt::MetaModifier : Qt::ControlModifier);
        ASSERT_TRUE(closed);
        QApplication::processEvents();
        EXPECT_EQ(state().settings(), before);
        EXPECT_EQ(databaseBytes(fx), file);
        EXPECT_EQ(settingsButton()->toolTip(), "Settings");
        EXPECT_EQ(find<QLineEdit>("note-title")->font().toString(), titleFont);
        // The bar that reports saved settings must stay hidden, since nothing was saved.
        EXPECT_FALSE(page().messageBar()->isVisible());
    }
}

TEST_F(SettingsDialogTest, TheFontListFollowsTheChosenLanguageAndDropsAnUnlistedFont) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    settings.languageCode = "ko";
    settings.fontFamily = "Comic Sans MS";
    settings.fontSize = 8;
    startWith({sampleNote(fx, "a", "Alpha")}, settings);
    // Index 4, counted from zero, is the entry for Nanum Pen Script. Its label depends on the
    // language chosen in the dialog, which makes it a probe for whether the list was rebuilt.
    const auto fourthEntry = [](QDialog* dialog) {
        return child<LabelledComboBox>(dialog, "fontField")->itemText(4);
    };
    onNextDialog([&](QDialog* dialog) {
        auto* font = child<LabelledComboBox>(dialog, "fontField");
        // A font that is not in the list shows as the system default; sizes start within range.
        EXPECT_EQ(font->currentIndex(), 0);
        EXPECT_EQ(font->count(), 11);
        EXPECT_EQ(fontSizeLine(dialog), "폰트 크기 1");
        EXPECT_EQ(fourthEntry(dialog), "나눔손글씨 펜");
        // Each entry is drawn in its own family.
        const QFont sample = font->itemData(4, Qt::FontRole).value<QFont>();
        EXPECT_EQ(sample.families(), QStringList{"Nanum Pen Script"});
        // The system language stands for the stored Korean until the settings are saved.
        choose(dialog, "languageField", "");
        EXPECT_EQ(fourthEntry(dialog), "나눔손글씨 펜");
        // Chosen before the language changes, so that the check on currentData() below shows the
        // choice surviving the relabelled list.
        choose(dialog, "fontField", "Ownglyph Konkon");
        choose(dialog, "languageField", "en");
        EXPECT_EQ(fourthEntry(dialog), "Nanum Pen Script");
        EXPECT_EQ(font->currentData().toString(), "Ownglyph Konkon");
        click(dialog, "saveButton");
    });
    state().openAppSettings();
    const AppSettings stored = storedSettings(fx);
    EXPECT_EQ(stored.languageCode, "en");
    EXPECT_EQ(stored.fontFamily, "Ownglyph Konkon");
    // The stored 8 lies below the slider's range, so saving raises it to 10 although the test
    // never moves the slider.
    EXPECT_EQ(stored.fontSize, 10.0);
    EXPECT_EQ(page().messageBar()->text(), "Settings saved.");
}

TEST_F(SettingsDialogTest, APaletteNeverBecomesEmpty) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    settings.languageCode = "en";
    settings.lightPalette = {0xFFFFE5B4};
    startWith({sampleNote(fx, "a", "Alpha")}, settings);
    onNextDialog([&](QDialog* dialog) {
        auto* light = child<PaletteGrid>(dialog, "lightPaletteGrid");
        // Positions among the offered colours, not in the palette. The assertion below makes sure
        // that the first one really is the palette's single colour.
        const int only = 1;
        const int other = 20;
        ASSERT_EQ(light->colors()[only], 0xFFFFE5B4);
        EXPECT_TRUE(light->isInPalette(only));
        EXPECT_EQ(light->toolTipAt(only), "In use");
        EXPECT_EQ(light->toolTipAt(other), "Add to palette");
        clickSwatch(dialog, "lightPaletteGrid", 0xFFFFE5B4);
        EXPECT_TRUE(light->isInPalette(only)) << "the last colour stays";
        clickSwatch(dialog, "lightPaletteGrid", light->colors()[other]);
        clickSwatch(dialog, "lightPaletteGrid", 0xFFFFE5B4);
        EXPECT_FALSE(light->isInPalette(only));
        EXPECT_EQ(light->toolTipAt(only), "Add to palette");
        clickSwatch(dialog, "lightPaletteGrid", 0xFFFFE5B4);
        click(dialog, "saveButton");
    });
    state().openAppSettings();
    // Colours keep the order in which they were added. The palette goes from {0xFFFFE5B4} through
    // {0xFFFFE5B4, other} to {other} once the first colour is taken out, and adding that colour
    // again puts it at the end.
    const std::vector<std::int64_t> expected{offeredLightColors()[20], 0xFFFFE5B4};
    EXPECT_EQ(storedSettings(fx).lightPalette, expected);
    EXPECT_EQ(state().settings().lightPalette, expected);
}

// Runs once for each of the four buttons. The slider is moved before the click, so there is an
// unsaved change that must be lost when the dialog closes this way.
TEST_F(SettingsDialogTest, BackupButtonsCloseTheDialogBeforeTheirOperationStarts) {
    startInEnglish();
    const AppSettings before = state().settings();
    for (const char* button :
         {"exportJsonButton", "exportTxtButton", "restoreJsonButton", "importNotesButton"}) {
        // Becomes null when the dialog is destroyed, which lets the checks below tell a destroyed
        // dialog from one that is merely hidden.
        QPointer<QDialog> settingsDialog;
        int laterDialogs = 0;
        bool settingsStillShown = false;
        // Any dialog the operation opens finds the settings dialog gone, and is cancelled here.
        const QMetaObject::Connection watch =
            QObject::connect(&app->dialogs(), &ModalDialogs::dialogOpened, [&](QDialog* dialog) {
                if (dialog->objectName() == "settingsDialog") {
                    settingsDialog = dialog;
                    // Delayed until the event loop runs again, so that the click does not happen
                    // while the dialog is still announcing that it opened.
                    QTimer::singleShot(0, dialog, [dialog, button] {
                        // What a backup leaves out.
                        if (QLatin1String(button) != QLatin1String("importNotesButton")) {
                            EXPECT_EQ(child<QPushButton>(dialog, button)->toolTip(),
                                      AppStrings("en").backupLeavesOutHistory());
                        }
                        child<QSlider>(dialog, "fontSizeSlider")->setValue(28);
                        click(dialog, button);
                    });
                    return;
                }
                ++laterDialogs;
                // Recorded at the moment the later dialog opens; by the time openAppSettings()
                // returns, the order of the two could no longer be seen.
                settingsStillShown = !settingsDialog.isNull() && settingsDialog->isVisible();
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            });
        state().openAppSettings();
        // The handler refers to variables of this round, so it has to be disconnected before they
        // go out of scope.
        QObject::disconnect(watch);
        EXPECT_TRUE(settingsDialog.isNull()) << button;
        EXPECT_EQ(app->dialogs().openDialog(), nullptr) << button;
        EXPECT_FALSE(settingsStillShown) << button;
        EXPECT_EQ(laterDialogs, 1) << button << ": its path prompt comes after the settings dialog";
        EXPECT_EQ(state().settings(), before) << "the dialog's changes are discarded";
        EXPECT_EQ(storedSettings(fx), before);
    }
}

TEST_F(SettingsDialogTest, OverAShortWindowTheDialogTakesTheScreensHeightBeforeItScrolls) {
    startInEnglish();
    app->window().resize(1200, 300);
    QApplication::processEvents();
    int dialogHeight = 0;
    onNextDialog([&](QDialog* dialog) {
        dialogHeight = dialog->height();
        dialog->reject();
    });
    state().openAppSettings();
    // The content is taller than the screen leaves room for, so the dialog takes all of that room.
    EXPECT_EQ(dialogHeight, app->window().screen()->availableGeometry().height() - 64);
    // Shows that the window's own 300 pixels do not limit the dialog.
    EXPECT_GT(dialogHeight, 300);
}

TEST_F(SettingsDialogTest, TheHandwritingFontIsCompiledIn) {
    startInEnglish();
    // Checks the fonts the application loads itself, so a copy installed on the machine does not
    // count.
    EXPECT_TRUE(loadBundledFonts().contains(appFontOptions()[3].family));
    // Its licence goes with it.
    QFile licence(QStringLiteral(":/notara/fonts/NanumPen-OFL-1.1.txt"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("SIL Open Font License, Version 1.1"));
}

} // namespace
} // namespace notara::test
