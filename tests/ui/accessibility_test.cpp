// What a screen reader finds in the window: every control it can reach has a name, the drop-downs
// say their label, and the painted swatches are one checkable child each.
#include "window_fixture.h"

#include "strings/accessible_names.h"
#include "strings/app_strings.h"
#include "ui/dialogs/palette_grid.h"
#include "ui/editor/color_swatches.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/widgets/labelled_combo_box.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// Names a widget in failure messages by class and object name, such as "QLineEdit pathField".
QString describe(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

// The label a screen reader gives a drop-down: its name, or on Linux the label that names it.
bool saysItsLabel(QAccessibleInterface* iface, const QString& label) {
    if (iface->text(QAccessible::Name) == label) {
        return true;
    }
    // Each related entry pairs an interface with its relation, so `first` is the widget acting as
    // the label, and its name is the text to compare.
    for (const auto& related : iface->relations(QAccessible::Label)) {
        if (related.first->text(QAccessible::Name) == label) {
            return true;
        }
    }
    return false;
}

// Walks every widget of `root` a keyboard can reach and checks what a screen reader is told of it.
void expectNamedControls(QWidget* root, const AccessibleNames& names) {
    // Counts the controls that pass the filter, so that the final check fails if the walk found
    // nothing to test.
    int controls = 0;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Hidden widgets are skipped, which is why each layout needs a walk of its own. The mask
        // keeps policies that include Tab: StrongFocus contains the TabFocus bit and passes,
        // ClickFocus does not.
        if (!widget->isVisible() || (widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) {
            continue;
        }
        ++controls;
        SCOPED_TRACE(describe(widget).toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        // A failed assertion leaves only this function, so the remaining widgets go unchecked
        // while the caller carries on.
        ASSERT_NE(iface, nullptr);
        EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty());
        if (auto* combo = qobject_cast<LabelledComboBox*>(widget)) {
            EXPECT_TRUE(saysItsLabel(iface, combo->label())) << combo->label().toStdString();
        }
        if (auto* grid = qobject_cast<SwatchGrid*>(widget)) {
            const int count = int(grid->colors().size());
            ASSERT_EQ(iface->childCount(), count);
            // A PaletteGrid must present its swatches as check boxes, any other SwatchGrid as
            // radio buttons.
            const QAccessible::Role role =
                qobject_cast<PaletteGrid*>(grid) ? QAccessible::CheckBox : QAccessible::RadioButton;
            for (int i = 0; i < count; ++i) {
                QAccessibleInterface* swatch = iface->child(i);
                ASSERT_NE(swatch, nullptr);
                EXPECT_EQ(swatch->role(), role);
                // Spoken positions count from 1 while children count from 0: in a grid of 8, child
                // 0 must be named by swatch(1, 8).
                EXPECT_EQ(swatch->text(QAccessible::Name), names.swatch(i + 1, count));
                EXPECT_EQ(swatch->state().checked, grid->isSwatchChecked(i)) << i;
                // Looking a child up by index and asking for its index must agree, so each swatch
                // leads back to its own place.
                EXPECT_EQ(iface->indexOfChild(swatch), i);
            }
        }
    }
    EXPECT_GT(controls, 0);
}

class AccessibilityTest : public WindowTest {
protected:
    // Note "a" carries what walkIn looks for: both marks for its row, and one checklist item with
    // text and one without, whose box has to take its name from the hint. With "b" the window
    // starts with two notes, the number the import test counts from.
    void startIn(const QString& language) {
        Note note = sampleNote(fx, "a", "Groceries", 2, "milk");
        note.isPinned = true;
        note.isFavorite = true;
        note.checklistItems = {ChecklistItem{"1", "Bread", true}, ChecklistItem{"2", "", false}};
        start({note, sampleNote(fx, "b", "Plain", 1)}, language);
    }
    // Checks the wide layout, the narrow layout's two panes and the settings dialog.
    void walkIn(const QString& language);
};

// The steps share one window and build on each other: the narrow list is walked before a note is
// selected, and the history at the end belongs to the note selected there. Expected texts come
// from the string tables of the same language as the window.
void AccessibilityTest::walkIn(const QString& language) {
    {
        startIn(language);
        const AccessibleNames names(language);
        const AppStrings text(language);
        {
            SCOPED_TRACE("wide");
            expectNamedControls(&page(), names);
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(find("searchField"))->text(QAccessible::Name),
                  text.search());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(find("note-folder"))->text(QAccessible::Name),
                  text.folder());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(find("note-tags"))->text(QAccessible::Name),
                  text.tag());
        EXPECT_EQ(find("checklist")->findChildren<QCheckBox*>().size(), 2);
        QStringList checkNames;
        for (QCheckBox* box : find("checklist")->findChildren<QCheckBox*>()) {
            checkNames.append(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name));
        }
        // Both lists are sorted because the order in which the boxes are found is not under test,
        // and the hint may sort before or after "Bread" depending on the language.
        checkNames.sort();
        QStringList expected{QStringLiteral("Bread"), text.checklistHint()};
        expected.sort();
        EXPECT_EQ(checkNames, expected);

        // The note's row says its title and both marks.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page().sidebar()->noteList());
        const QString row = "Groceries, " + names.pinnedMark() + ", " + names.favoriteMark();
        bool found = false;
        // The row is searched for by its full name, so its position in the list does not matter.
        for (int i = 0; i < list->childCount() && !found; ++i) {
            found = list->child(i)->text(QAccessible::Name) == row;
        }
        EXPECT_TRUE(found) << row.toStdString();

        // From here on the page is in its narrow layout, where the list and the note are walked
        // one after the other.
        resizeTo(700);
        {
            SCOPED_TRACE("narrow list");
            expectNamedControls(&page(), names);
        }
        state().selectNote("a");
        // Lets pending events run so the selected note's pane is showing before visibility is
        // tested.
        QApplication::processEvents();
        {
            SCOPED_TRACE("narrow note");
            expectNamedControls(&page(), names);
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(find("backButton"))->text(QAccessible::Name),
                  text.all());

        bool opened = false;
        // The handler has to be in place before the dialog is opened, and it closes the dialog
        // when done. `opened` proves that it ran; without it, a dialog that never appeared would
        // pass unnoticed.
        onNextDialog([&](QDialog* dialog) {
            opened = true;
            SCOPED_TRACE("settings");
            expectNamedControls(dialog, names);
            dialog->reject();
        });
        state().openAppSettings();
        EXPECT_TRUE(opened);

        // The History view, with versions to list and compare.
        fx.clock.advanceSeconds(3600);
        // The two edits, with 180 seconds on the test clock before each, have to give the two
        // versions the list is checked for below.
        for (const char* edit : {"milk and eggs", "oat milk"}) {
            fx.clock.advanceSeconds(180);
            state().bodyController.setText(QString::fromLatin1(edit));
            state().bodyEdited();
        }
        // Still true from the settings dialog, so without the reset the last check would pass even
        // if the history never opened.
        opened = false;
        onNextDialog([&](QDialog* dialog) {
            opened = true;
            SCOPED_TRACE("history");
            expectNamedControls(dialog, names);
            auto* list = dialog->findChild<QListView*>("versionList");
            ASSERT_EQ(list->model()->rowCount(), 2);
            // Each row says its date and what changed, as the list shows them.
            QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
            ASSERT_GT(rows->childCount(), 0);
            // Exactly one comma means two parts, as in "date, change". Only this shape is checked,
            // not the wording.
            EXPECT_EQ(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().count(u','), 1);
            dialog->reject();
        });
        state().openHistory();
        EXPECT_TRUE(opened);
    }
}

TEST_F(AccessibilityTest, EveryControlOfBothLayoutsAndTheSettingsHasAName) {
    walkIn("en");
}

// The exact comparisons in walkIn use the Korean tables here, so an English text left in one of
// those places fails.
TEST_F(AccessibilityTest, KoreanNamesAreSaidInKorean) {
    walkIn("ko");
}

// The import from Settings by keyboard alone: the button, the path typed and confirmed, then the
// preview, whose every control has a name, Escape changing nothing and Enter importing.
TEST_F(AccessibilityTest, TheImportPreviewIsNamedAndAnsweredByKeyboardInBothLanguages) {
    // Each language starts again from the two sample notes, so the counts of 2 and 3 below hold in
    // both passes.
    for (const QString language : {"en", "ko"}) {
        SCOPED_TRACE(language.toStdString());
        const TempDir source;
        // The note lies one folder below the path typed later, so the import has to find it from
        // "Takeout" itself.
        QDir().mkpath(source.file("Takeout/Keep"));
        {
            // The inner scope closes the file, which writes out its contents before the import
            // reads it.
            QFile note(source.file("Takeout/Keep/note.json"));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(
                R"({"title": "가져온 메모", "textContent": "본문", "isTrashed": false, "isArchived": false,
                "isPinned": false, "color": "DEFAULT", "labels": [{"name": "여행"}],
                "createdTimestampUsec": 1700000000000000, "userEditedTimestampUsec": 1700000000000000})");
        }
        startIn(language);
        const AccessibleNames names(language);
        const AppStrings text(language);
        // Queues one handler for each dialog in the order they appear, settings, path, preview,
        // and only then opens the settings. `previewKey` is the answer given to the preview.
        const auto importByKeyboard = [&](int previewKey) {
            bool previewed = false;
            onNextDialog([&](QDialog* dialog) {
                // Qt gives a widget keyboard focus only in the active window, so each dialog is
                // made active before focus or keys are used.
                QApplication::setActiveWindow(dialog);
                auto* button = dialog->findChild<QPushButton*>("importNotesButton");
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                          text.importNotes());
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Space);
            });
            onNextDialog([&](QDialog* dialog) {
                QApplication::setActiveWindow(dialog);
                auto* field = dialog->findChild<QLineEdit*>("pathField");
                // Typing adds to what the field already holds, so any preset path has to go first.
                field->clear();
                QTest::keyClicks(field, source.file("Takeout"));
                QTest::keyClick(field, Qt::Key_Tab);
                // Focus has moved with the first Tab, so the second goes to whichever widget has
                // it now. The assertion fixes the distance: two Tabs from the path to the confirm
                // button.
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(dialog->focusWidget(), dialog->findChild<QPushButton*>("confirmButton"));
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
            });
            onNextDialog([&](QDialog* dialog) {
                QApplication::setActiveWindow(dialog);
                previewed = true;
                EXPECT_EQ(dialog->objectName(), "importPreviewDialog");
                EXPECT_EQ(dialog->windowTitle(), text.importTitle());
                expectNamedControls(dialog, names);
                // The import button must have focus without any Tab, as the key below goes
                // straight to the focused widget.
                EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QPushButton*>("importButton"));
                EXPECT_EQ(dialog->findChild<QPushButton*>("importButton")->text(), text.importConfirm());
                EXPECT_EQ(dialog->findChild<QPushButton*>("cancelButton")->text(), text.cancel());
                EXPECT_EQ(dialog->findChild<QLabel*>("detailValue0")->text(), "1");
                QTest::keyClick(dialog->focusWidget(), Qt::Key(previewKey));
            });
            state().openAppSettings();
            EXPECT_TRUE(previewed);
        };
        // Escape goes first, while the count of 2 can still show that nothing was added. After a
        // real import that count would be 3 already.
        importByKeyboard(Qt::Key_Escape);
        EXPECT_EQ(state().notes().size(), 2U);
        importByKeyboard(Qt::Key_Return);
        // Has to stop the test on failure, as the lines below read index 2, the place after the
        // two sample notes.
        ASSERT_EQ(state().notes().size(), 3U);
        EXPECT_EQ(state().notes()[2].title, QString::fromUtf8("가져온 메모"));
        // The label in the source file arrives as the note's tag.
        EXPECT_EQ(state().notes()[2].tags, QStringList{QString::fromUtf8("여행")});
    }
}

} // namespace
} // namespace notara::test
