// Sync between PCs in the window: the sync folder in the settings, the storage line's sync state,
// the "Changed on two PCs" mark with its comparison, the offer of a batch that trashes most notes,
// and another PC's text arriving in the note being edited; by keyboard, with screen-reader names,
// in both languages. The other PC is a workspace of its own on a storage folder of its own.
#include "hangul_input.h"
#include "window_fixture.h"
#include "workspace_sync_support.h"

#include "ui/dialogs/history_dialog.h"
#include "ui/editor/body_edit.h"
#include "ui/message_bar.h"
#include "ui/reload_bar.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// Drives a real window and a second workspace against one shared folder, and checks what the
// window shows after each exchange. A test edits on either side, calls other.sync() to publish the
// other PC's changes, then syncHere() to take them in. startSynced() must come before either, as
// it records the folder and gives the other PC its copy of the notes. Dialog answers are queued
// before the key or click that opens the dialog, since that call returns only once the dialog has
// closed. Flags set inside the answers prove that they ran.
class SyncWindowTest : public WindowTest {
protected:
    // A plain subfolder of the temporary directory; both PCs must be given this same path to meet.
    QString folder() const { return shared.file("Dropbox"); }
    // The window's PC starts with `notes` and syncs through the shared folder; the other PC
    // starts with none and catches up.
    void startSynced(const std::vector<Note>& notes, const QString& language = "en") {
        // The folder choice is written to the app folder before the program starts, so the window
        // comes up with sync already configured. The notes must not be empty: start() would then
        // open a brand-new store and ignore the language.
        QDir().mkpath(fx.appFolder());
        ASSERT_EQ(checkSyncFolder(folder(), fx.appFolder(), fx.clock), std::nullopt);
        writeSyncFolder(fx.appFolder(), folder(), fx.clock);
        start(notes, language);
        QApplication::setActiveWindow(&app->window());
        // This PC syncs first so that the shared folder holds the notes by the time the other PC,
        // which starts empty, reads it.
        syncHere();
        other.start({}, folder());
        other.sync();
    }
    // Waits for the sync to end and then runs the event loop, so that queued updates have reached
    // the widgets before a test looks at them.
    void syncHere() {
        state().syncNow();
        state().waitForSync();
        QApplication::processEvents();
    }
    // Null while none of the program's windows is active, which is why the tests activate a window
    // before they rely on it.
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Sends the key to the widget that holds the keys, as a real keyboard would, and to the window
    // itself when none does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(&app->window());
        QTest::keyClick(focused() != nullptr ? focused() : &app->window(), key, modifiers);
    }
    // Tab (or Shift+Tab) in the window of `target` until it holds the keys; false when it never does.
    static bool tabTo(QWidget* target, bool backwards = false, int limit = 60) {
        // Asks the target's own window for its focus widget, so this works in a dialog as well as
        // in the main window. The check comes before each press: a target that already holds the
        // keys takes none, and a limit of 1 allows a single step.
        QWidget* window = target->window();
        QApplication::setActiveWindow(window);
        for (int i = 0; i < limit && window->focusWidget() != target; ++i) {
            QWidget* from = window->focusWidget() != nullptr ? window->focusWidget() : window;
            QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return window->focusWidget() == target;
    }
    // Note "a" is changed on the other PC to `theirs` and here, a minute later, to `ours`: ours wins
    // and the note is marked.
    void changeOnBothPcs(const QString& theirs, const QString& ours) {
        // The order makes the conflict: both edits start from the same synced text, the other PC
        // publishes first, and only then does this PC sync and find a change on each side. Syncing
        // here between the two edits would bring in the other text before ours was written.
        other.select("a");
        other.typeBody(theirs);
        fx.clock.advanceSeconds(60);
        state().selectNote("a");
        state().bodyController.setValue(
            TextEditingValue{ours, TextSelection::collapsed(int(ours.size())), {}});
        state().bodyEdited();
        other.sync();
        syncHere();
        ASSERT_TRUE(state().hasSyncConflict("a"));
    }
    QLabel* syncLine() { return find<QLabel>("syncStatusLine"); }
    BodyEdit* body() { return find<BodyEdit>("note-body"); }

    // Declared before `other` and so destroyed after it: the other PC is gone before the folder it
    // syncs through.
    TempDir shared;
    Pc other;
};

TEST_F(SyncWindowTest, TheSyncFolderIsChosenInTheSettingsByKeyboard) {
    start({sampleNote(fx, "a", "Alpha")});
    QApplication::setActiveWindow(&app->window());
    // The folder is created first, so the chooser has a real directory to enter and select.
    const QString chosen = shared.file("OneDrive/Notes");
    QDir().mkpath(chosen);
    // A failed ASSERT in the answer leaves only the lambda, so the test itself checks this flag
    // afterwards.
    bool checked = false;
    onNextDialog([&](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("syncFolderField");
        auto* browse = dialog->findChild<QPushButton*>("browseSyncFolderButton");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(browse, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("syncFolderHeading")->text(), "Sync folder");
        EXPECT_EQ(field->accessibleName(), "Sync folder");
        EXPECT_TRUE(field->accessibleDescription().startsWith("A folder that OneDrive, Dropbox"));
        EXPECT_EQ(browse->accessibleName(), "Browse…");
        EXPECT_EQ(browse->accessibleDescription(), "Choose a sync folder");
        EXPECT_TRUE(field->text().isEmpty());
        // The answer now running has already left the queue, so the one queued next goes to the
        // chooser that Browse opens.
        ASSERT_TRUE(tabTo(browse));
        // Space on Browse opens the folder chooser; its choice fills the field, which gets the keys.
        onNextDialog([&](QDialog* chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), "Choose a sync folder");
            files->setDirectory(chosen);
            files->selectFile(chosen);
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::keyClick(browse, Qt::Key_Space);
        // The field may show the platform's separators, while `chosen` uses forward slashes; both
        // are compared in the latter form.
        EXPECT_EQ(QDir::fromNativeSeparators(field->text()), chosen);
        EXPECT_EQ(dialog->focusWidget(), field);
        // Typed over by hand, then saved with the keyboard.
        field->selectAll();
        // With the whole text selected, the first key replaces the chooser's path; otherwise the
        // typed path would be added to it.
        QTest::keyClicks(field, shared.file("Dropbox"));
        auto* save = dialog->findChild<QPushButton*>("saveButton");
        ASSERT_TRUE(tabTo(save));
        checked = true;
        QTest::keyClick(save, Qt::Key_Space);
    });
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(checked);
    EXPECT_EQ(opened, (QStringList{"settingsDialog", "folderDialog"}));
    // The choice must be in the running state and also on disk, where the next start reads it.
    EXPECT_EQ(state().syncFolder(), shared.file("Dropbox"));
    EXPECT_EQ(readSyncFolder(fx.appFolder()), shared.file("Dropbox"));
    // Lets a sync under way finish before the test's folders are torn down.
    state().waitForSync();
}

TEST_F(SyncWindowTest, TheSettingsFieldSpeaksKorean) {
    start({sampleNote(fx, "a", "Alpha")}, "ko");
    bool checked = false;
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLabel*>("syncFolderHeading")->text(), "동기화 폴더");
        EXPECT_EQ(dialog->findChild<QLineEdit*>("syncFolderField")->accessibleName(), "동기화 폴더");
        EXPECT_EQ(dialog->findChild<QPushButton*>("browseSyncFolderButton")->text(), "찾아보기…");
        checked = true;
        // Escape closes the dialog without saving, which lets press() below return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QApplication::setActiveWindow(&app->window());
    press(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(checked);
}

TEST_F(SyncWindowTest, HelpSaysWhatTravelsAndWhatStays) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ko")}) {
        // Each pass replaces the program of the pass before, so widgets are looked up anew.
        start({sampleNote(fx, "a", "Alpha")}, language);
        // Copied out of the dialog because the checks run after it has closed.
        QString heading;
        QString text;
        onNextDialog([&](QDialog* dialog) {
            heading = dialog->findChild<QLabel*>("syncHeading")->text();
            text = dialog->findChild<QLabel*>("syncDescription")->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(find<QToolButton>("helpButton"), Qt::LeftButton);
        if (language == "en") {
            EXPECT_EQ(heading, "Sync between PCs");
            EXPECT_TRUE(text.contains("Notes, the trash and history travel; settings stay on each PC."));
            EXPECT_TRUE(text.contains("\"Changed on two PCs\""));
        } else {
            EXPECT_EQ(heading, "PC 간 동기화");
            EXPECT_TRUE(text.contains("설정은 PC마다 따로 남습니다"));
            EXPECT_TRUE(text.contains("\"두 PC에서 변경됨\""));
        }
    }
}

TEST_F(SyncWindowTest, TheStorageLineSaysWhenTheNotesSyncedAndWhetherEveryPcHasThem) {
    // Started without a sync folder first: the line stays hidden until one is set.
    start({sampleNote(fx, "a", "Alpha")});
    EXPECT_FALSE(syncLine()->isVisible());

    startSynced({sampleNote(fx, "a", "Alpha")});
    ASSERT_TRUE(syncLine()->isVisible());
    syncHere();
    const QString text = syncLine()->accessibleDescription();
    EXPECT_TRUE(text.startsWith("Synced ")) << text.toStdString();
    // Either ending is right here, as it depends on what the other PC has reported so far.
    EXPECT_TRUE(text.endsWith(" · every PC up to date") || text.endsWith(" · waiting for other PCs"))
        << text.toStdString();
    EXPECT_EQ(syncLine()->accessibleName(), "Sync status");
    EXPECT_TRUE(syncLine()->toolTip().startsWith(QDir::toNativeSeparators(folder())));
    // It is a stop of the sidebar's Tab chain, so a screen reader reads it.
    EXPECT_TRUE(syncLine()->focusPolicy() & Qt::TabFocus);

    // The folder goes away: the line says so, and the message bar says why, once.
    ASSERT_TRUE(QDir().rename(folder(), shared.file("away")));
    syncHere();
    // The second failure must add no message. The bar's current text and its waiting ones are
    // joined below, so a repeat would lengthen the string and fail the comparison.
    syncHere();
    EXPECT_EQ(syncLine()->accessibleDescription(), "Sync failed");
    EXPECT_EQ(page().messageBar()->current() + page().messageBar()->waiting().join(u'|'),
              "Could not sync: the sync folder is not there. Is its drive connected?");
    ASSERT_TRUE(QDir().rename(shared.file("away"), folder()));
    // The folder's return is enough: the next sync recovers without a restart or a new choice.
    syncHere();
    EXPECT_TRUE(syncLine()->accessibleDescription().startsWith("Synced "));
}

TEST_F(SyncWindowTest, TheStorageLineSpeaksKorean) {
    startSynced({sampleNote(fx, "a", "Alpha")}, "ko");
    syncHere();
    const QString text = syncLine()->accessibleDescription();
    // The Korean line puts the time before the word for synced, so the text is searched rather
    // than matched from its start.
    EXPECT_TRUE(text.contains(" 동기화됨 · ")) << text.toStdString();
    EXPECT_EQ(syncLine()->accessibleName(), "동기화 상태");
}

TEST_F(SyncWindowTest, AMarkedNoteOpensItsComparisonByKeyboardAndTheMarkGoes) {
    startSynced({sampleNote(fx, "a", "Alpha", 0, "plan")});
    changeOnBothPcs("plan by the other PC", "plan from here");

    auto* row = find<QWidget>("syncConflictRow");
    auto* compare = find<QPushButton>("compareButton");
    ASSERT_TRUE(row->isVisible());
    EXPECT_EQ(find<QLabel>("syncConflictText")->text(), "Changed on two PCs");
    EXPECT_EQ(row->accessibleName(), "Changed on two PCs");
    EXPECT_EQ(compare->accessibleName(), "Compare");
    EXPECT_EQ(compare->accessibleDescription(), "Compare with the other PC's version in History");
    // From the title, one step back with Shift+Tab.
    find<QLineEdit>("note-title")->setFocus(Qt::OtherFocusReason);
    // The limit of 1 makes this exact: the button must be the stop directly before the title.
    ASSERT_TRUE(tabTo(compare, true, 1));

    bool compared = false;
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(
            dialog->findChild<QTextBrowser*>("versionText")->toPlainText().contains("plan by the other PC"),
            true);
        EXPECT_EQ(dialog->findChild<QTextBrowser*>("currentText")->toPlainText().contains("plan from here"),
                  true);
        compared = true;
        QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    });
    // Returns after the comparison has closed. Opening it is what clears the mark: the answer
    // above only reads both texts and presses Escape.
    QTest::keyClick(compare, Qt::Key_Space);
    ASSERT_TRUE(compared);
    QApplication::processEvents();
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(state().hasSyncConflict("a"));
    // The keys went with the button to the note's text, not out of the window.
    QApplication::setActiveWindow(&app->window());
    // The focused button was hidden along with its row, so the focus had to move somewhere.
    EXPECT_EQ(focused(), body());
}

TEST_F(SyncWindowTest, TheMarkSpeaksKorean) {
    startSynced({sampleNote(fx, "a", "Alpha", 0, "plan")}, "ko");
    changeOnBothPcs("다른 PC의 계획", "이 PC의 계획");
    ASSERT_TRUE(find<QWidget>("syncConflictRow")->isVisible());
    EXPECT_EQ(find<QLabel>("syncConflictText")->text(), "두 PC에서 변경됨");
    EXPECT_EQ(find<QPushButton>("compareButton")->accessibleName(), "비교");
    EXPECT_EQ(find<QPushButton>("compareButton")->accessibleDescription(), "기록에서 다른 PC의 버전과 비교");
}

TEST_F(SyncWindowTest, AnotherPcsTextArrivesInTheNoteBeingTypedInWithoutTakingTheKeysOrTheCursor) {
    startSynced({sampleNote(fx, "a", "Alpha", 0, "one two three")});
    state().selectNote("a");
    QApplication::processEvents();
    body()->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = body()->textCursor();
    cursor.setPosition(8); // before "three"
    body()->setTextCursor(cursor);
    ASSERT_EQ(focused(), body());

    other.select("a");
    // The 5 is the other PC's own cursor, after "zero "; it must not show up here.
    other.state->bodyController.setValue(
        TextEditingValue{"zero one two three", TextSelection::collapsed(5), {}});
    other.state->bodyEdited();
    other.sync();
    syncHere();
    EXPECT_EQ(body()->toPlainText(), "zero one two three");
    // The cursor stood at 8, and "zero " put 5 characters in front of it: 8 + 5 = 13, still just
    // before "three".
    EXPECT_EQ(body()->textCursor().position(), 13);
    EXPECT_EQ(focused(), body());
    // The next key goes in where the cursor is, and is saved.
    QTest::keyClicks(body(), "X");
    EXPECT_EQ(state().notes().find("a")->body, "zero one two Xthree");
    // The note in memory changes with the key, but the stored one only once the save has finished.
    state().waitForSaves();
    EXPECT_EQ(storedNote(fx, "a")->body, "zero one two Xthree");
}

TEST_F(SyncWindowTest, ANoteAnInputMethodComposesInWaitsForTheSyllableAndThenMerges) {
    startSynced({sampleNote(fx, "a", "Alpha", 0, "회의")});
    state().selectNote("a");
    QApplication::processEvents();
    body()->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = body()->textCursor();
    cursor.movePosition(QTextCursor::End);
    body()->setTextCursor(cursor);
    other.select("a");
    // Only the title changes elsewhere, which shows that composing in the body holds back the
    // whole note and not just its text.
    other.state->titleEdited("Alpha, renamed elsewhere");
    other.sync();

    HangulInput input;
    input.type(body(), "ㅇ|이");
    syncHere();
    // Nothing of the note moved under the syllable.
    EXPECT_EQ(state().notes().find("a")->title, "Alpha");
    // The unfinished syllable is preedit text, which Qt keeps out of the document, so the plain
    // text is still the old one.
    EXPECT_EQ(body()->toPlainText(), "회의");
    input.endWith(body(), "일");
    // The syllable is committed now, so this sync may merge: the title comes from the other PC and
    // the body from here.
    syncHere();
    EXPECT_EQ(state().notes().find("a")->title, "Alpha, renamed elsewhere");
    EXPECT_EQ(state().notes().find("a")->body, "회의일");
    EXPECT_EQ(body()->toPlainText(), "회의일");
    EXPECT_EQ(focused(), body());
}

TEST_F(SyncWindowTest, ABatchThatTrashesMostNotesIsOfferedBesideTheNoteWithoutTakingTheKeys) {
    std::vector<Note> notes;
    for (const char* id : {"n1", "n2", "n3", "n4"}) {
        notes.push_back(sampleNote(fx, id, QString::fromLatin1(id)));
    }
    startSynced(notes);
    // Three of the four notes go, while n1, the one being edited, is left alone.
    for (const char* id : {"n2", "n3", "n4"}) {
        other.trash(id);
    }
    other.sync();
    state().selectNote("n1");
    QApplication::processEvents();
    body()->setFocus(Qt::OtherFocusReason);
    // This sync holds the batch back and shows the offer; nothing is applied until the button is
    // pressed.
    syncHere();
    SyncOfferBar* bar = page().syncOfferBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->accessibleName(), "Changes from other PCs");
    EXPECT_EQ(bar->accessibleDescription(), "Sync would move 3 notes to the trash or delete them.");
    EXPECT_EQ(bar->applyButton()->text(), "Apply");
    EXPECT_EQ(bar->notNowButton()->text(), "Not now");
    // Typing goes on into the note.
    EXPECT_EQ(focused(), body());
    QTest::keyClicks(body(), "ok");
    EXPECT_EQ(state().notes().find("n1")->body, "ok");
    // No dialog was opened: the offer is a bar inside the page, so it cannot interrupt typing.
    EXPECT_TRUE(opened.isEmpty());

    // Tab reaches its buttons; Apply by keyboard, and the keys go back to the note.
    ASSERT_TRUE(tabTo(bar->applyButton()));
    // Tabbing passed through other widgets, so the focus is put back in the note first. The note
    // is then the last place that held the keys before Apply, and the one they should return to.
    body()->setFocus(Qt::OtherFocusReason);
    bar->applyButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->applyButton(), Qt::Key_Space);
    // Apply sets off work that ends with the sync, so the bar and the notes are checked only after
    // it.
    state().waitForSync();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(focused(), body());
    EXPECT_TRUE(state().notes().find("n2")->isTrashed());
}

} // namespace
} // namespace notara::test
