#include "ui/workspace_page.h"

#include "ui/editor/body_edit.h"
#include "ui/editor/editor_pane.h"
#include "ui/message_bar.h"
#include "ui/reload_bar.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/style_sheet_update.h"
#include "ui/theme/theme_controller.h"
#include "ui/trash/trash_view.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace notara {

WorkspacePage::WorkspacePage(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
                             QWidget* parent)
    : QWidget(parent), state_(state), theme_(theme) {
    setObjectName(QStringLiteral("page"));
    // The page itself holds the focus when nothing else does, so the shortcuts work before the first
    // click and after the keyboard was dismissed.
    setFocusPolicy(Qt::ClickFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Each part is made inside its parent from the start: a finished pane moved into another widget
    // has its fonts, palette and style worked out again for every widget inside it.
    sidebar_ = new SidebarPane(state_, theme_, appearance, this);
    row->addWidget(sidebar_);
    divider_ = new QFrame(this);
    divider_->setObjectName(QStringLiteral("divider"));
    divider_->setFixedWidth(1);
    row->addWidget(divider_);

    detail_ = new QWidget(this);
    auto* detailColumn = new QVBoxLayout(detail_);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    mobileHeader_ = buildMobileHeader();
    detailColumn->addWidget(mobileHeader_);
    detailStack_ = new QStackedWidget(detail_);
    editor_ = new EditorPane(state_, theme_, appearance, detailStack_);
    // The trash view is built the first time the trash is shown.
    detailStack_->addWidget(editor_);
    detailColumn->addWidget(detailStack_, 1);
    row->addWidget(detail_, 1);
    column->addLayout(row, 1);
    // The reload offer goes across the top, in both layouts. It is made the first time it is
    // offered, which most runs never are, so the start does not pay for it; made after the panes,
    // Tab reaches its buttons last.
    connect(&state_, &NotesHomePageState::reloadOfferChanged, this, [this, column] {
        if (reloadBar_ == nullptr && state_.isReloadOffered()) {
            reloadBar_ = new ReloadBar(state_, this);
            column->insertWidget(0, reloadBar_);
        }
    });
    // The offer of a sync round that would trash most notes, the same way.
    connect(&state_, &NotesHomePageState::syncOfferChanged, this, [this, column] {
        if (syncOfferBar_ == nullptr && state_.isSyncOffered()) {
            syncOfferBar_ = new SyncOfferBar(state_, this);
            column->insertWidget(0, syncOfferBar_);
        }
    });

    messages_ = new MessageBar(this);
    // A failed save says why in the bar while the status line below the note says "Save failed".
    messages_->keepClearOf(editor_->statusLine());

    connect(sidebar_, &SidebarPane::storageRequested, this, &WorkspacePage::storageRequested);
    connect(sidebar_, &SidebarPane::settingsRequested, this, &WorkspacePage::settingsRequested);
    connect(sidebar_, &SidebarPane::helpRequested, this, &WorkspacePage::helpRequested);
    connect(sidebar_, &SidebarPane::matchStepRequested, editor_, &EditorPane::stepSearchMatch);
    connect(&state_, &NotesHomePageState::pageChanged, this, &WorkspacePage::relayout);
    connect(&state_, &NotesHomePageState::settingsChanged, this, &WorkspacePage::applyTexts);
    connect(&theme_, &ThemeController::themeChanged, this, &WorkspacePage::applyTheme);

    addShortcuts();
    applyTexts();
    applyTheme();
    relayout();
}

QWidget* WorkspacePage::buildMobileHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("mobileHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    backButton_ = new QToolButton;
    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setProperty("variant", QStringLiteral("plain"));
    connect(backButton_, &QToolButton::clicked, this, [this] { state_.leaveDetail(); });
    row->addWidget(backButton_);
    mobileTitle_ = new QLabel;
    mobileTitle_->setObjectName(QStringLiteral("mobileTitle"));
    // Without this, QLabel guesses the format and could read a title as markup.
    mobileTitle_->setTextFormat(Qt::PlainText);
    row->addWidget(mobileTitle_, 1);
    mobileHelp_ = new QToolButton;
    mobileHelp_->setObjectName(QStringLiteral("mobileHelpButton"));
    mobileHelp_->setProperty("variant", QStringLiteral("plain"));
    connect(mobileHelp_, &QToolButton::clicked, this, &WorkspacePage::helpRequested);
    row->addWidget(mobileHelp_);
    return header;
}

// The focus handler reads the page's members. Having `this` as its context ends the connection
// only in QObject's destructor, after those members are destroyed, so it has to be cut here.
WorkspacePage::~WorkspacePage() {
    // QWidget's destructor still moves the focus away, after this page's own part is gone.
    disconnect(focusWatch_);
}

void WorkspacePage::addShortcuts() {
    // Control and Meta each, with exactly that one modifier; Qt matches modifiers exactly, ignores
    // Num Lock, and repeats a held shortcut.
    const auto add = [this](Qt::Key key, std::function<void()> action) {
        for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::MetaModifier}) {
            auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifier, key)), this);
            // Wherever the focus is in the window, also when a control that had it went away (a
            // restored note's card) and the window itself holds it; never while the page is hidden.
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(true);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    add(Qt::Key_N, [this] { state_.createNote(); });
    add(Qt::Key_F, [this] { state_.focusSearch(); });
    add(Qt::Key_Comma, [this] { requestSettings(); });
    add(Qt::Key_S, [this] { state_.manualSave(); });
    // Control+H alone: with Shift it is the body's highlight, which the body takes first.
    add(Qt::Key_H, [this] { state_.openHistory(); });
    // F6 and Shift+F6 move between the panes, the way Windows programs do.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &WorkspacePage::focusOtherPane);
    }
    // F3 and Shift+F3 go through the open note's search matches, as in the browsers and editors of
    // Windows; Enter and Shift+Enter do the same in the search field.
    for (const bool forward : {true, false}) {
        auto* shortcut =
            new QShortcut(forward ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this,
                [this, forward] { editor_->stepSearchMatch(forward); });
    }
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr) {
            return;
        }
        if (sidebar_->isAncestorOf(now)) {
            lastInSidebar_ = now;
        } else if (detailStack_->isAncestorOf(now)) {
            lastInDetail_ = now;
        }
    });
}

namespace {

bool canTakeFocus(const QWidget* widget) {
    // TabFocus is one bit of the policy, so StrongFocus passes and ClickFocus alone does not.
    // isVisible() is also false when a parent is hidden, which rules out a remembered widget on
    // the stack's hidden page.
    return widget != nullptr && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The first control of `pane` that Tab would reach.
QWidget* firstTabStop(QWidget* pane) {
    // The focus chain is a ring through the whole window, so widgets outside the pane are skipped
    // and the walk ends on coming back to the pane itself.
    for (QWidget* widget = pane->nextInFocusChain(); widget != pane; widget = widget->nextInFocusChain()) {
        if (pane->isAncestorOf(widget) && canTakeFocus(widget)) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

// Picks a target in steps: the widget last used in the other pane, then that pane's main control,
// then a fallback. Focus that is not in the sidebar, including none at all, counts as being in the
// detail pane and leads to the sidebar. If the other pane is hidden, as in the narrow layout,
// nothing moves.
void WorkspacePage::focusOtherPane() {
    QWidget* focused = QApplication::focusWidget();
    const bool inSidebar = focused != nullptr && sidebar_->isAncestorOf(focused);
    QWidget* target = nullptr;
    if (inSidebar) {
        if (!detailStack_->isVisible()) {
            return;
        }
        // Back where the user left the pane, or else into the note's text.
        target = canTakeFocus(lastInDetail_) ? lastInDetail_.data() : nullptr;
        if (target == nullptr && detailStack_->currentWidget() == editor_) {
            target = canTakeFocus(editor_->bodyField()) ? editor_->bodyField() : nullptr;
        }
        if (target == nullptr) {
            // Reached when the trash view is in front, or when the note's text cannot take the
            // focus.
            target = firstTabStop(detailStack_->currentWidget());
        }
    } else {
        if (!sidebar_->isVisible()) {
            return;
        }
        target = canTakeFocus(lastInSidebar_) ? lastInSidebar_.data() : nullptr;
        if (target == nullptr) {
            // The note list is preferred; the search field is the last resort and is taken without
            // the check.
            target = canTakeFocus(sidebar_->noteList()) ? static_cast<QWidget*>(sidebar_->noteList())
                                                        : sidebar_->searchField();
        }
    }
    if (target != nullptr) {
        target->setFocus(Qt::ShortcutFocusReason);
    }
}

void WorkspacePage::relayout() {
    const bool narrow = isNarrow();
    const bool detail = state_.isShowingMobileDetail();
    // The list goes away under the focus when a note opens in the narrow layout; the keys then go
    // into the note's text rather than to the page.
    QWidget* focused = QApplication::focusWidget();
    const bool focusLeavesWithSidebar =
        narrow && detail && focused != nullptr && sidebar_->isAncestorOf(focused);
    if (state_.isShowingTrash() && trash_ == nullptr) {
        trash_ = new TrashView(state_, theme_);
        detailStack_->addWidget(trash_);
    }
    detailStack_->setCurrentWidget(state_.isShowingTrash() ? static_cast<QWidget*>(trash_) : editor_);
    if (narrow) {
        sidebar_->setMinimumWidth(0);
        sidebar_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        sidebar_->setFixedWidth(kSidebarWidth);
    }
    sidebar_->setVisible(!narrow || !detail);
    divider_->setVisible(!narrow);
    detail_->setVisible(!narrow || detail);
    mobileHeader_->setVisible(narrow && detail);
    mobileTitle_->setText(state_.isShowingTrash() ? state_.strings().trash() : QStringLiteral("Notara"));
    if (focusLeavesWithSidebar) {
        QWidget* target = state_.isShowingTrash() ? static_cast<QWidget*>(trash_) : editor_->bodyField();
        if (target != nullptr && target->isVisible()) {
            target->setFocus(Qt::OtherFocusReason);
        }
    }
}

void WorkspacePage::applyTexts() {
    const AppStrings text = state_.strings();
    backButton_->setToolTip(text.all());
    backButton_->setAccessibleName(text.all());
    mobileHelp_->setToolTip(text.help());
    mobileHelp_->setAccessibleName(text.help());
    const int titleSize = int(std::lround(scaledFont(state_.settings(), 18)));
    setStyleSheetIfChanged(*mobileTitle_,
                           QStringLiteral("font-size: %1px; font-weight: 800;").arg(titleSize));
    relayout();
}

void WorkspacePage::applyTheme() {
    const Theme& theme = theme_.theme();
    const QColor iconColor = theme.text;
    // An icon's colour is fixed when it is made, so a new theme needs new icons. materialIcon()
    // returns the one it already holds for a colour and size used before.
    backButton_->setIcon(materialIcon(icons::back, iconColor, 22));
    mobileHelp_->setIcon(materialIcon(icons::help, iconColor, 22));
    // The selector names the header, so the buttons and title inside do not take on its
    // background. name() writes the colour as #rrggbb, without alpha.
    setStyleSheetIfChanged(*mobileHeader_, QStringLiteral("QWidget#mobileHeader { background: %1; }")
                                               .arg(argbColor(theme.scheme.surface).name()));
}

void WorkspacePage::dismissKeyboard() {
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused != this && isAncestorOf(focused)) {
        // The page takes the focus itself rather than clearing it, which keeps its shortcuts
        // working. Focus outside the page, or already on it, is left alone.
        setFocus(Qt::OtherFocusReason);
    }
}

void WorkspacePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new size may call for the other layout, so isNarrow() is asked again.
    relayout();
}

// A press that no control inside took reaches the page: it dismisses the keyboard.
void WorkspacePage::mousePressEvent(QMouseEvent* event) {
    dismissKeyboard();
    QWidget::mousePressEvent(event);
}

} // namespace notara
