#pragma once

#include "workspace_editing_support.h"

#include "ui/dialogs/modal_dialogs.h"
#include "ui/main_window.h"
#include "ui/notara_app.h"
#include "ui/theme/appearance.h"
#include "ui/theme/theme_controller.h"
#include "ui/workspace_page.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace notara::test {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
    int count = 0;
};

// The whole program on a fixture's folders, with an appearance the test can flip; dialogs are
// answered in the order they open.
class WindowTest : public ::testing::Test {
protected:
    void start(std::vector<Note> notes = {}, const QString& language = "en") {
        if (notes.empty()) {
            startWith({}, std::nullopt);
            return;
        }
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        settings.languageCode = language;
        startWith(std::move(notes), settings);
    }
    // Starts on a store holding these notes and settings (none: a brand-new store).
    void startWith(const std::vector<Note>& notes, const std::optional<AppSettings>& settings) {
        create(notes, settings);
        app->window().show();
        app->state().loadNotes();
        QApplication::processEvents();
    }
    // The program on such a store, its window not yet shown.
    void create(const std::vector<Note>& notes, const std::optional<AppSettings>& settings) {
        // A running program holds the store; the one started before goes first.
        app.reset();
        if (settings) {
            NoteStore store(fx.appFolder());
            std::vector<Json> payloads;
            for (const Note& note : notes) {
                payloads.push_back(note.toJson());
            }
            store.save(payloads, settings->toJson());
        }
        auto appearance = std::make_unique<FixedAppearance>(false);
        appearance_ = appearance.get();
        app = std::make_unique<NotaraApp>(std::move(appearance), fx.seams);
        QObject::connect(&app->dialogs(), &ModalDialogs::dialogOpened, [this](QDialog* dialog) {
            opened.append(dialog->objectName());
            if (!answers_.empty()) {
                auto act = std::move(answers_.front());
                answers_.pop_front();
                QTimer::singleShot(0, dialog, [dialog, act = std::move(act)] { act(dialog); });
            }
        });
        app->window().resize(1200, 800);
    }
    NotesHomePageState& state() { return app->state(); }
    WorkspacePage& page() { return *app->window().workspace(); }
    template <typename T = QWidget> T* find(const QString& name) { return app->window().findChild<T*>(name); }
    // Runs `act` on the next dialog not yet answered, once it is on screen (the dialog waits in its
    // own event loop).
    void onNextDialog(std::function<void(QDialog*)> act) { answers_.push_back(std::move(act)); }
    // Answers the next dialog by clicking the button with this object name.
    void answerNextDialog(const QString& buttonName) {
        onNextDialog([buttonName](QDialog* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(buttonName), Qt::LeftButton);
        });
    }
    void resizeTo(int width) {
        app->window().resize(width + (app->window().width() - page().width()), 700);
        QApplication::processEvents();
        ASSERT_EQ(page().width(), width);
    }

    WorkspaceFixture fx;
    FixedAppearance* appearance_ = nullptr;
    std::unique_ptr<NotaraApp> app;
    // The object names of the dialogs opened so far.
    QStringList opened;

private:
    std::deque<std::function<void(QDialog*)>> answers_;
};

// One pane alone on a workspace over a fixture's folders, without the window around it.
template <typename Pane> class PaneTest : public ::testing::Test {
protected:
    void startPane(const std::vector<Note>& notes, QSize size) {
        pane.reset();
        state = startWith(fx, notes);
        pane = std::make_unique<Pane>(*state, themes, appearance);
        pane->resize(size);
        pane->show();
    }
    template <typename T> T* child(const QString& name) const {
        T* found = pane->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    FixedAppearance appearance;
    ThemeController themes{appearance};
    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
    std::unique_ptr<Pane> pane;
};

} // namespace notara::test
