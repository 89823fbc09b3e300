// A Korean input method as ibus-hangul drives the window: each syllable must reach the store once.
#include "hangul_input.h"
#include "window_fixture.h"

#include "ui/editor/body_edit.h"

#include <QApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class InputMethodTest : public WindowTest {
protected:
    void SetUp() override {
        start({sampleNote(fx, "a", "First note", 0, "note")});
        QApplication::setActiveWindow(&app->window());
        ASSERT_EQ(QApplication::activeWindow(), &app->window());
    }
    // A press and release as the system delivers them: to the window, which hands them on.
    void click(QWidget* target) {
        QWidget* window = &app->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          target->mapTo(window, target->rect().center()));
    }
    BodyEdit* body() { return find<BodyEdit>("note-body"); }
    QLineEdit* title() { return find<QLineEdit>("note-title"); }
    Note stored() { return storedNote(fx, *state().selectedNoteId()).value(); }

    HangulInput ime;
};

TEST_F(InputMethodTest, AStyleButtonPressedWhileComposingKeepsTheSyllableOnce) {
    for (const char* button : {"formatItalic", "formatUnderline"}) {
        SCOPED_TRACE(button);
        QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier);
        body()->setFocus();
        ime.type(body(), "ㅎ|하|한|한>ㄱ|구|국");
        click(find(button));
        EXPECT_EQ(QApplication::focusWidget(), body());
        ime.lateCommit(QString::fromUtf8("국"));
        ime.type(body(), "ㅇ|어");
        ime.endWith(body(), QString::fromUtf8("어"));
        QTest::keyClick(body(), Qt::Key_Period);

        EXPECT_EQ(body()->toPlainText(), QString::fromUtf8("한국어."));
        EXPECT_EQ(stored().body, QString::fromUtf8("한국어."));
        const StyleMask style = QString::fromLatin1(button) == "formatItalic" ? 1 : 2;
        EXPECT_EQ(stored().bodyStyles, (std::vector<StyleMask>{0, 0, style, style}));
    }
}

// A style's chord while a syllable is composed: ibus-hangul commits the syllable before it passes
// the chord on; an engine that passes the chord on while still composing leaves it to the field,
// which commits it as the plugin does when the focus leaves. Either way the syllable goes in once,
// in the style it was typed in, and what is typed after it takes the new style, as with the button.
TEST_F(InputMethodTest, AStyleShortcutPressedWhileComposingKeepsTheSyllableOnce) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        StyleMask style;
    };
    for (const bool engineCommitsFirst : {true, false}) {
        for (const Case& c :
             {Case{Qt::Key_I, Qt::ControlModifier, 1}, Case{Qt::Key_U, Qt::ControlModifier, 2},
              Case{Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, 4},
              Case{Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, 8}}) {
            SCOPED_TRACE(std::to_string(int(c.style)) +
                         (engineCommitsFirst ? " committed first" : " composing"));
            QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier);
            body()->setFocus();
            ime.type(body(), "ㅎ|하|한|한>ㄱ|구|국");
            if (engineCommitsFirst) {
                ime.endWith(body(), QString::fromUtf8("국"));
            }
            QTest::keyClick(body(), c.key, c.modifiers);
            EXPECT_EQ(QApplication::focusWidget(), body());
            ime.type(body(), "ㅇ|어");
            ime.endWith(body(), QString::fromUtf8("어"));
            QTest::keyClick(body(), Qt::Key_Period);

            EXPECT_EQ(body()->toPlainText(), QString::fromUtf8("한국어."));
            EXPECT_EQ(stored().bodyStyles, (std::vector<StyleMask>{0, 0, c.style, c.style}));
        }
    }
}

TEST_F(InputMethodTest, ClickingAwayCommitsTheSyllableOnceIntoItsOwnField) {
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"note-body", "note-title"}, Case{"note-title", "note-body"},
                          Case{"searchField", "note-body"}, Case{"note-body", "note-body"}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        state().searchController.setText(QString());
        state().selectNote("a");
        const Note before = stored();
        QWidget* from = find(c.from);
        from->setFocus();
        if (from == body()) {
            body()->moveCursor(QTextCursor::End);
        } else {
            static_cast<QLineEdit*>(from)->end(false);
        }
        ime.type(from, "ㄱ|구|국");
        click(find(c.to));
        ime.lateCommit(QString::fromUtf8("국"));

        const QString syllable = QString::fromUtf8("국");
        const QString from_ = c.from;
        EXPECT_EQ(stored().body, before.body + (from_ == "note-body" ? syllable : QString()));
        EXPECT_EQ(stored().title, before.title + (from_ == "note-title" ? syllable : QString()));
        EXPECT_EQ(state().searchController.text(), from_ == "searchField" ? syllable : QString());
        EXPECT_EQ(body()->toPlainText(), stored().body);
        EXPECT_EQ(title()->text(), stored().title);
    }
}

// ibus-hangul commits the syllable as Control goes down, before the chord's key arrives.
TEST_F(InputMethodTest, UndoRightAfterTheInputMethodCommittedTakesBackOnlyThatSyllable) {
    QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier);
    body()->setFocus();
    const auto undoAsTyped = [this] {
        ime.endWith(body(), QString::fromUtf8("국"));
        ime.nothing(body());
        ime.nothing(body());
        QTest::keyPress(body(), Qt::Key_Control);
        ime.nothing(body());
        QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyRelease(body(), Qt::Key_Control);
    };
    ime.type(body(), "ㅎ|하|한|한>ㄱ|구|국");
    undoAsTyped();
    EXPECT_EQ(body()->toPlainText(), QString::fromUtf8("한"));
    EXPECT_EQ(stored().body, QString::fromUtf8("한"));
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored().body, QString());

    // A syllable committed some keys earlier is part of the word, and the word is undone whole.
    ime.type(body(), "ㅎ|하|한|한>ㄱ|구|국");
    ime.endWith(body(), QString::fromUtf8("국"));
    QTest::keyClick(body(), Qt::Key_Left);
    QTest::keyClick(body(), Qt::Key_Right);
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored().body, QString());
}

} // namespace
} // namespace notara::test
