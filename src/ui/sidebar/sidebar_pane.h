#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QListView;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace notara {

class Appearance;
class HistoryOffer;
class FilterMenu;
class NoteListModel;
class NoteTileDelegate;
class NotesHomePageState;
class SearchField;
class SmoothScroller;
class ThemeController;

// The navigation pane: the title with the four global buttons, the storage folder, the search field,
// the trash toggle with the folder and tag filters, and the list of notes (or of trashed notes). It
// keeps no state of its own: it draws the workspace state and hands every action to it, except the
// three buttons that open dialogs, which it announces for the window.
class SidebarPane : public QWidget {
    Q_OBJECT

public:
    SidebarPane(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
                QWidget* parent = nullptr);
    ~SidebarPane() override;

    QListView* noteList() const { return list_; }
    QWidget* searchField() const;

signals:
    void storageRequested();
    void settingsRequested();
    void helpRequested();
    // Enter or Shift+Enter in the search field: the open note's next or previous match.
    void matchStepRequested(bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildStorageLine();
    QWidget* buildFilterRow();
    QWidget* buildList(const Appearance& appearance);
    void bindSearchField();
    void markSearchInTiles();

    // Texts and fonts for the language and font size in the settings.
    void applySettings();
    // Icons for the theme in force.
    void applyTheme();
    // The trash mode: the toggle's icon, the empty text, the smoothing of the list.
    void applyPage();
    void refreshStorageLine();
    // The line under the folder: when the notes last synced and whether every PC's changes have
    // arrived, or that sync fails; hidden without a sync folder.
    void refreshSyncLine();
    // Shows each filter's stored value, or "all" when it is no longer among the choices.
    void refreshMenus();
    // A folder or tag filter is in use.
    bool filtering() const;
    void refreshEmptyState();
    void scrollToSelection();
    void moveSelection(int step);
    void revealHeldBackRows();

    NotesHomePageState& state_;
    ThemeController& theme_;

    QLabel* title_ = nullptr;
    QToolButton* newNoteButton_ = nullptr;
    QToolButton* storageButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QLabel* storageIcon_ = nullptr;
    QLabel* storagePath_ = nullptr;
    QLabel* syncLine_ = nullptr;
    SearchField* search_ = nullptr;
    QAction* searchIcon_ = nullptr;
    QToolButton* trashButton_ = nullptr;
    FilterMenu* folderMenu_ = nullptr;
    QTimer* revealTimer_ = nullptr;
    FilterMenu* tagMenu_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    QListView* list_ = nullptr;
    HistoryOffer* emptyState_ = nullptr;
    NoteListModel* model_ = nullptr;
    NoteTileDelegate* delegate_ = nullptr;
    SmoothScroller* scroller_ = nullptr;
    QString shownFolder_;
    QString shownTag_;
    int laidOutTileWidth_ = -1;
};

} // namespace notara
