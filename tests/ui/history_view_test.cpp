// The History view driven with real keys: opening it, going through the versions, restoring one,
// searching them, clearing them, and what its comparison marks.
#include "hangul_input.h"
#include "window_fixture.h"

#include "rich_text/version_diff.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/editor/body_edit.h"
#include "ui/sidebar/sidebar_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class HistoryViewTest : public WindowTest {
protected:
    // Note "a" holding `first`, then changed to each of `edits` after a pause of three minutes, so
    // that every edit keeps the body before it as a version.
    void startWithEdits(const QString& first, const QStringList& edits, const QString& language = "en") {
        start({sampleNote(fx, "a", "Alpha", 2, first), sampleNote(fx, "b", "Beta", 1, "other")}, language);
        QApplication::setActiveWindow(&app->window());
        state().selectNote("a");
        // The notes were last changed long ago.
        fx.clock.advanceSeconds(3600);
        for (const QString& edit : edits) {
            fx.clock.advanceSeconds(180);
            state().bodyController.setText(edit);
            state().bodyEdited();
        }
        QApplication::processEvents();
        QApplication::setActiveWindow(&app->window());
        body()->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), body());
    }
    BodyEdit* body() { return find<BodyEdit>("note-body"); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // A key to the window's control that holds the keyboard. A closed dialog hands the window's
    // activation back as the desktop would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(&app->window());
        QTest::keyClick(focused() != nullptr ? focused() : &app->window(), key, modifiers);
    }
    // A key to the control of `dialog` that holds the keyboard.
    static void pressIn(QDialog* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = dialog->focusWidget();
        QTest::keyClick(target != nullptr ? target : dialog, key, modifiers);
    }
    static QListView* listOf(QDialog* dialog) { return dialog->findChild<QListView*>("versionList"); }
    static int currentRow(QDialog* dialog) { return listOf(dialog)->currentIndex().row(); }
    static QString shownVersion(QDialog* dialog) {
        return dialog->findChild<QTextBrowser*>("versionText")->toPlainText();
    }
    int visibleRowOf(const QString& id) {
        for (std::size_t row = 0; row < state().visibleNotes().size(); ++row) {
            if (state().notes()[state().visibleNotes()[row]].id == id) {
                return int(row);
            }
        }
        return -1;
    }
};

// The text of one kind of mark in a side of the comparison, in reading order.
QString markedText(QTextBrowser* view, SegmentKind kind) {
    QString text;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.charFormat().property(kSegmentKindProperty).toInt() == int(kind) &&
                part.charFormat().hasProperty(kSegmentKindProperty)) {
                text += part.text();
            }
        }
    }
    return text;
}

TEST_F(HistoryViewTest, ControlHOpensArrowsMoveEnterRestoresInPlaceAndEscapeCloses) {
    startWithEdits("first words", {"second words", "third words"});
    ASSERT_EQ(state().versionsOf("a").size(), 2U);
    const int row = visibleRowOf("a");

    // Escape closes and changes nothing.
    bool closed = false;
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "historyDialog");
        EXPECT_EQ(listOf(dialog)->model()->rowCount(), 2);
        EXPECT_EQ(dialog->focusWidget(), listOf(dialog));
        // Copy puts the chosen version's text on the clipboard and leaves the view open.
        QTest::mouseClick(dialog->findChild<QPushButton*>("copyVersionButton"), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), "Alpha\n\nsecond words");
        EXPECT_EQ(dialog->findChild<QLabel*>("historyStatus")->text(), "Version copied.");
        listOf(dialog)->setFocus(Qt::TabFocusReason);
        pressIn(dialog, Qt::Key_Escape);
        closed = !dialog->isVisible();
    });
    // From the title field too, which has keys of its own.
    find("note-title")->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(closed);
    EXPECT_EQ(state().selectedNote()->body, "third words");

    // Newest first; Down and Up go through them, each shown beside the note.
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(currentRow(dialog), 0);
        EXPECT_EQ(shownVersion(dialog), "Alpha\nsecond words");
        pressIn(dialog, Qt::Key_Down);
        EXPECT_EQ(currentRow(dialog), 1);
        EXPECT_EQ(shownVersion(dialog), "Alpha\nfirst words");
        pressIn(dialog, Qt::Key_Up);
        pressIn(dialog, Qt::Key_Down);
        EXPECT_EQ(currentRow(dialog), 1);
        pressIn(dialog, Qt::Key_Return);
    });
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(opened.size(), 2);

    // Restored in place: same id, same row, stored; what it replaced is the newest version.
    EXPECT_EQ(state().selectedNote()->body, "first words");
    EXPECT_EQ(body()->toPlainText(), "first words");
    EXPECT_EQ(visibleRowOf("a"), row);
    state().waitForSaves();
    EXPECT_EQ(storedNote(fx, "a")->body, "first words");
    EXPECT_EQ(state().noteAtVersion(QString::fromStdString(state().versionsOf("a").front().id))->body,
              "third words");

    // The Restore button does the same, and Control+Shift+H still highlights in the body.
    onNextDialog([&](QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("restoreVersionButton"), Qt::LeftButton);
    });
    QTest::mouseClick(find<QToolButton>("historyButton"), Qt::LeftButton);
    EXPECT_EQ(state().selectedNote()->body, "third words");
    body()->setFocus(Qt::OtherFocusReason);
    body()->selectAll();
    press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened.size(), 3);
    EXPECT_FALSE(StyledBody::isPlain(state().selectedNote()->bodyStyles));
}

TEST_F(HistoryViewTest, ASearchKeepsTheVersionsHoldingItAndClearingAsksFirst) {
    startWithEdits("plums", {"apples and 한국어", "pears", "pears and figs"});
    ASSERT_EQ(state().versionsOf("a").size(), 3U);
    onNextDialog([&](QDialog* dialog) {
        auto* search = dialog->findChild<QLineEdit*>("historySearch");
        search->setFocus(Qt::TabFocusReason);
        // Typed through the input method, as a Korean user types it.
        HangulInput input;
        input.type(search, "ㅎ|하");
        // The syllable still being composed already narrows the versions.
        QTest::qWait(250);
        EXPECT_EQ(listOf(dialog)->model()->rowCount(), 1);
        input.type(search, "한|한>ㄱ|구|국");
        input.endWith(search, QString::fromUtf8("국"));
        EXPECT_EQ(search->text(), QString::fromUtf8("한국"));
        // Enter goes to the versions found, it does not restore one.
        pressIn(dialog, Qt::Key_Return);
        EXPECT_EQ(dialog->focusWidget(), listOf(dialog));
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(listOf(dialog)->model()->rowCount(), 1);
        EXPECT_EQ(shownVersion(dialog), QString::fromUtf8("Alpha\napples and 한국어"));
        search->clear();
        QTest::keyClicks(search, "nothing like it");
        QTest::qWait(250);
        EXPECT_EQ(listOf(dialog)->model()->rowCount(), 0);
        EXPECT_TRUE(dialog->findChild<QLabel*>("noVersions")->isVisible());
        EXPECT_FALSE(dialog->findChild<QPushButton*>("restoreVersionButton")->isEnabled());
        QTest::mouseClick(dialog->findChild<QPushButton*>("clearHistoryButton"), Qt::LeftButton);
    });
    // Cancelled first, then confirmed.
    answerNextDialog("cancelButton");
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(state().versionsOf("a").size(), 3U);
    onNextDialog([&](QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("clearHistoryButton"), Qt::LeftButton);
    });
    answerNextDialog("confirmButton");
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(opened, QStringList({"historyDialog", "confirmDialog", "historyDialog", "confirmDialog"}));
    EXPECT_TRUE(state().versionsOf("a").empty());
    EXPECT_EQ(state().selectedNote()->body, "pears and figs");
}

TEST_F(HistoryViewTest, TheMarksCoverTheChangedCharactersAndSyllablesOnly) {
    struct Case {
        const char* language;
        const char* older;
        const char* newer;
        const char* deleted;
        const char* inserted;
    };
    const Case cases[] = {
        {"en", "The cat sat on the mat.", "The cat sat on the warm mat.", "", "warm "},
        {"en", "Buy milk and bread", "Buy bread", "milk and ", ""},
        // A syllable changed in the middle of a word is that syllable, not the word or a jamo of it.
        {"ko", "한국어 공부를 합니다", "한극어 공부를 합니다", "국", "극"},
        {"ko", "오늘은 회의가 있다", "오늘은 긴 회의가 있다", "", "긴 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newer);
        startWithEdits(QString::fromUtf8(c.older), {QString::fromUtf8(c.newer)}, c.language);
        bool shown = false;
        onNextDialog([&](QDialog* dialog) {
            auto* version = dialog->findChild<QTextBrowser*>("versionText");
            auto* current = dialog->findChild<QTextBrowser*>("currentText");
            EXPECT_EQ(markedText(version, SegmentKind::deleted), QString::fromUtf8(c.deleted));
            EXPECT_EQ(markedText(current, SegmentKind::inserted), QString::fromUtf8(c.inserted));
            EXPECT_EQ(markedText(version, SegmentKind::inserted), "");
            EXPECT_EQ(markedText(current, SegmentKind::deleted), "");
            // Deleted text is struck through as well as marked.
            const QTextCursor first = version->document()->find(QString::fromUtf8(c.deleted));
            if (*c.deleted != 0) {
                ASSERT_FALSE(first.isNull());
                EXPECT_TRUE(first.charFormat().fontStrikeOut());
            }
            shown = true;
            pressIn(dialog, Qt::Key_Escape);
        });
        press(Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(shown);
    }
}

TEST_F(HistoryViewTest, ASearchThatFindsNothingOffersTheNotesWhoseEarlierVersionsHoldIt) {
    startWithEdits("the deleted paragraph about 회의", {"a new start"});
    auto* search = page().sidebar()->searchField();
    search->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(search, "paragraph");
    QApplication::processEvents();
    auto* offer = find<QPushButton>("alsoInHistoryButton");
    ASSERT_TRUE(offer->isVisible());
    EXPECT_EQ(offer->text(), "Also in history");
    EXPECT_TRUE(find<QPushButton>("historyMatch") == nullptr);

    offer->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    auto* match = find<QPushButton>("historyMatch");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->text(), "Alpha");
    EXPECT_EQ(focused(), match);

    // Enter on the note found opens its history, searched for the same text; Enter there restores.
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>("historySearch")->text(), "paragraph");
        EXPECT_EQ(listOf(dialog)->model()->rowCount(), 1);
        pressIn(dialog, Qt::Key_Return);
    });
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"historyDialog"});
    EXPECT_EQ(state().notes()[*state().notes().indexOf("a")].body,
              QString::fromUtf8("the deleted paragraph about 회의"));
    // The note is found again; a search no version holds offers nothing to open.
    EXPECT_EQ(page().sidebar()->noteList()->model()->rowCount(), 1);
    QTest::keyClicks(search, " nowhere");
    QApplication::processEvents();
    QTest::mouseClick(find<QPushButton>("alsoInHistoryButton"), Qt::LeftButton);
    EXPECT_TRUE(find<QPushButton>("historyMatch") == nullptr);
    EXPECT_EQ(find<QLabel>("foundInHistory")->text(), "Not in any earlier version either.");
}

} // namespace
} // namespace notara::test
