#include "ui/dialogs/settings_dialog.h"

#include "strings/accessible_names.h"
#include "ui/dialogs/palette_grid.h"
#include "ui/theme/bundled_fonts.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/labelled_combo_box.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace notara {

namespace {

constexpr int kMargin = 24;
constexpr int kIconSize = 18;

// Plain text keeps markup characters in a string literal. The optional role becomes a dynamic
// property, which a style sheet can select on.
QLabel* label(const QString& text, const char* role = nullptr) {
    auto* shown = new QLabel(text);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    if (role != nullptr) {
        shown->setProperty("role", QString::fromLatin1(role));
    }
    return shown;
}

// Buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in another control
// could trigger one; that is switched off here.
QPushButton* pushButton(const QString& text, const char* variant, const char* name) {
    auto* made = new QPushButton(text);
    made->setProperty("variant", QString::fromLatin1(variant));
    made->setObjectName(QString::fromLatin1(name));
    made->setAutoDefault(false);
    return made;
}

// The value of a drop-down entry that stands for "none" (system language, system default font).
QString choiceOf(const std::optional<QString>& value) {
    return value.value_or(QString());
}

} // namespace

SettingsDialog::SettingsDialog(const SettingsDialogRequest& request, const ThemeController& theme,
                               QWidget* parent)
    : QDialog(parent), theme_(theme), current_(request.settings), text_(request.languageCode),
      draft_(request.settings, request.languageCode), browseFolder_(request.browseFolder) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(text_.settings());
    setModal(true);
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kMargin, 0, 20);
    column->setSpacing(12);
    auto* title = label(text_.settings());
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setContentsMargins(kMargin, 0, kMargin, 0);
    column->addWidget(title);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, each scrolled into view; the area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(buildContent());
    syncFolder_->setText(request.syncFolder);
    column->addWidget(scroll, 1);
    buildButtons(column);

    connect(&theme_, &ThemeController::themeChanged, this, &SettingsDialog::applyTheme);
    applyTheme();
    redraw();
    fitHeight();
}

QWidget* SettingsDialog::buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, 4, kMargin, 8);
    column->setSpacing(10);

    language_ = new LabelledComboBox;
    language_->setObjectName(QStringLiteral("languageField"));
    language_->setLabel(text_.language());
    language_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    language_->addItem(text_.systemLanguage(), QString());
    language_->addItem(text_.korean(), QStringLiteral("ko"));
    language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    language_->setCurrentIndex(std::max(0, language_->findData(choiceOf(draft_.languageCode))));
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const QString code = language_->itemData(index).toString();
        draft_.chooseLanguage(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        redraw();
    });
    // Language and font share a line: the sync folder's line below keeps the whole dialog within a
    // window of 800 pixels.
    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    choices->addWidget(language_, 1);
    column->addLayout(choices);

    font_ = new LabelledComboBox;
    font_->setObjectName(QStringLiteral("fontField"));
    font_->setLabel(text_.font());
    font_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(font_, &QComboBox::activated, this, [this](int index) {
        const QString family = font_->itemData(index).toString();
        draft_.fontFamily = family.isEmpty() ? std::nullopt : std::optional<QString>(family);
        redraw();
    });
    choices->addWidget(font_, 1);

    column->addSpacing(6);
    fontSizeLine_ = label(QString());
    fontSizeLine_->setObjectName(QStringLiteral("fontSizeLine"));
    column->addWidget(fontSizeLine_);
    fontSize_ = new QSlider(Qt::Horizontal);
    fontSize_->setObjectName(QStringLiteral("fontSizeSlider"));
    fontSize_->setRange(int(kMinFontSize), int(kMaxFontSize));
    fontSize_->setSingleStep(1);
    fontSize_->setPageStep(1);
    fontSize_->setAccessibleName(text_.fontSize());
    {
        // The stored size may lie between two steps; it stays as stored until the slider moves.
        const QSignalBlocker quiet(fontSize_);
        fontSize_->setValue(int(std::lround(draft_.fontSize)));
    }
    connect(fontSize_, &QSlider::valueChanged, this, [this](int value) {
        draft_.chooseFontSize(value);
        redraw();
    });
    column->addWidget(fontSize_);

    // One grid per palette; a click toggles the colour in the working copy's palette.
    const auto addPalette = [this, column](const QString& heading, const std::vector<std::int64_t>& offered,
                                           std::vector<std::int64_t> SettingsDraft::*palette,
                                           const char* name) {
        column->addSpacing(6);
        column->addWidget(label(heading, "heading"));
        auto* grid = new PaletteGrid(offered, text_.inUse(), text_.addToPalette());
        grid->setObjectName(QString::fromLatin1(name));
        grid->setAccessibleName(heading);
        grid->setSwatchNames([names = AccessibleNames(text_.languageCode())](int number, int count) {
            return names.swatch(number, count);
        });
        connect(grid, &PaletteGrid::toggled, this, [this, palette](qint64 color) {
            SettingsDraft::toggleColor(draft_.*palette, color);
            redraw();
        });
        column->addWidget(grid);
        return grid;
    };
    light_ = addPalette(text_.lightPastels(), offeredLightColors(), &SettingsDraft::lightPalette,
                        "lightPaletteGrid");
    dark_ =
        addPalette(text_.darkPastels(), offeredDarkColors(), &SettingsDraft::darkPalette, "darkPaletteGrid");

    column->addSpacing(10);
    column->addWidget(buildSyncFolderRow());

    column->addSpacing(10);
    column->addWidget(label(text_.backupAndRestore(), "strong"));
    column->addWidget(buildBackupButtons());
    column->addStretch(1);
    return content;
}

QWidget* SettingsDialog::buildSyncFolderRow() {
    // One line, label, field and button side by side: the dialog still fits a window of 800
    // pixels without scrolling. What the folder is for is the field's tooltip and the description
    // screen readers give with its name.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* heading = label(text_.syncFolder(), "strong");
    heading->setObjectName(QStringLiteral("syncFolderHeading"));
    heading->setWordWrap(false);
    line->addWidget(heading);
    syncFolder_ = new QLineEdit;
    syncFolder_->setObjectName(QStringLiteral("syncFolderField"));
    syncFolder_->setAccessibleName(text_.syncFolder());
    syncFolder_->setAccessibleDescription(text_.syncFolderHelp());
    syncFolder_->setToolTip(text_.syncFolderHelp());
    heading->setBuddy(syncFolder_);
    line->addWidget(syncFolder_, 1);
    browse_ = pushButton(text_.browse(), "outlined", "browseSyncFolderButton");
    // "Browse…" alone leaves open what for; the description says it.
    browse_->setAccessibleName(text_.browse());
    browse_->setAccessibleDescription(text_.chooseSyncFolder());
    browse_->setToolTip(text_.chooseSyncFolder());
    browse_->setEnabled(bool(browseFolder_));
    connect(browse_, &QPushButton::clicked, this, [this] {
        if (!browseFolder_) {
            return;
        }
        if (const std::optional<QString> chosen = browseFolder_(syncFolder_->text().trimmed())) {
            syncFolder_->setText(*chosen);
        }
        // The keys go back to the field that now holds the choice.
        syncFolder_->setFocus(Qt::OtherFocusReason);
    });
    line->addWidget(browse_);
    return holder;
}

QWidget* SettingsDialog::buildBackupButtons() {
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 8);
    exportJson_ = pushButton(text_.exportJson(), "outlined", "exportJsonButton");
    exportTxt_ = pushButton(text_.exportTxt(), "outlined", "exportTxtButton");
    restoreJson_ = pushButton(text_.restoreJson(), "outlined", "restoreJsonButton");
    connect(exportJson_, &QPushButton::clicked, this,
            [this] { closeFor(SettingsDialogResult::Action::exportJson); });
    connect(exportTxt_, &QPushButton::clicked, this,
            [this] { closeFor(SettingsDialogResult::Action::exportTxt); });
    connect(restoreJson_, &QPushButton::clicked, this,
            [this] { closeFor(SettingsDialogResult::Action::restoreJson); });
    for (QPushButton* button : {exportJson_, exportTxt_, restoreJson_}) {
        // What a backup leaves out, said again in the prompt each button opens.
        button->setToolTip(text_.backupLeavesOutHistory());
        flow->addWidget(button);
    }
    return holder;
}

void SettingsDialog::buildButtons(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kMargin, 6, kMargin, 0);
    row->setSpacing(8);
    // The import sits at the start of the row, beneath the backup buttons that end the content:
    // a fourth button beside them would wrap to a row of its own and make the dialog scroll in a
    // window of 800 pixels.
    importNotes_ = pushButton(text_.importNotes(), "outlined", "importNotesButton");
    connect(importNotes_, &QPushButton::clicked, this,
            [this] { closeFor(SettingsDialogResult::Action::importNotes); });
    row->addWidget(importNotes_);
    row->addStretch(1);
    auto* cancel = pushButton(text_.cancel(), "text", "cancelButton");
    save_ = pushButton(text_.save(), "filled", "saveButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] {
        action_ = SettingsDialogResult::Action::save;
        accept();
    });
    row->addWidget(cancel);
    row->addWidget(save_);
    column->addLayout(row);
}

// The action is recorded before reject, since closing may let the caller go on to read result().
// Rejecting also means that edits made so far are dropped.
void SettingsDialog::closeFor(SettingsDialogResult::Action action) {
    action_ = action;
    reject();
}

SettingsDialogResult SettingsDialog::result() const {
    if (action_ == SettingsDialogResult::Action::save) {
        return {action_, draft_.result(current_), syncFolder_->text().trimmed()};
    }
    return {action_, current_};
}

// Rebuilds the list from scratch because the options depend on the language selected in the draft.
// Signals are blocked meanwhile, as clearing and filling would report index changes nobody made.
void SettingsDialog::fillFonts() {
    const QSignalBlocker quiet(font_);
    const QString language = draft_.selectedLanguageCode();
    font_->clear();
    font_->addItem(text_.systemDefault(), QString());
    // The entries show the fonts compiled into the program as well.
    loadBundledFonts();
    for (const AppFontOption& option : draft_.fontOptionsForSelectedLanguage()) {
        font_->addItem(option.labelFor(language), option.family);
        // Each entry shows what the font looks like; a family the system lacks falls back quietly.
        QFont sample;
        sample.setFamilies({option.family});
        font_->setItemData(font_->count() - 1, sample, Qt::FontRole);
    }
    // A family missing from this list shows as the system default, entry 0, and the draft is left
    // as it is.
    font_->setCurrentIndex(std::max(0, font_->findData(choiceOf(draft_.fontFamily))));
}

// The font reset must come first: fillFonts looks up the draft's family among the selected
// language's options. Safe to call after any change, as unchanged palettes are ignored by the
// grids.
void SettingsDialog::redraw() {
    draft_.resetFontIfLanguageChanged();
    fillFonts();
    fontSizeLine_->setText(text_.fontSize() + u' ' + QString::number(displayFontSize(draft_.fontSize)));
    light_->setPalette(draft_.lightPalette);
    dark_->setPalette(draft_.darkPalette);
}

void SettingsDialog::applyTheme() {
    const Theme& theme = theme_.theme();
    // The saved font and size, not the ones being chosen.
    setStyleSheet(notara::styleSheet(theme, current_));
    const QColor primary = theme.color(&ColorScheme::primary);
    light_->setRingColor(primary);
    dark_->setRingColor(primary);
    // Icons grow with the saved text size, as the texts beside them do.
    const int iconSize = std::max(kIconSize, int(std::lround(kIconSize * appFontScale(current_))));
    const auto setIcon = [iconSize](QPushButton* button, const QString& name, const QColor& color) {
        button->setIcon(materialIcon(name, color, iconSize));
        button->setIconSize(QSize(iconSize, iconSize));
    };
    setIcon(exportJson_, icons::download, primary);
    setIcon(exportTxt_, icons::note, primary);
    setIcon(restoreJson_, icons::restorePage, primary);
    setIcon(importNotes_, icons::folderOpen, primary);
    setIcon(save_, icons::check, theme.color(&ColorScheme::onPrimary));
}

void SettingsDialog::fitHeight() {
    // As tall as the content, up to the taller of the window it opens over and the screen; beyond
    // that it scrolls. A dialog may reach past a short window: capped at the window alone, a window
    // a little shorter than the content (Windows' fonts run taller than Linux's) cut the last row
    // of buttons in half at the bottom of the scroll area although the screen had room for it.
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("settingsScroll"));
    QWidget* content = scroll->widget();
    const int chrome = layout()->sizeHint().height() - scroll->sizeHint().height();
    // A few pixels over the content's own height: at exactly that height a rounding in the layout
    // brings up the scroll bar, which narrows the content, which then wraps taller and needs it.
    constexpr int kSlack = 4;
    const int wanted = chrome + content->heightForWidth(kWidth) + kSlack;
    int room = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (parentWidget() != nullptr) {
        room = parentWidget()->window()->height() - 32;
        screen = parentWidget()->window()->screen();
    }
    if (screen != nullptr) {
        room = std::max(room, screen->availableGeometry().height() - 64);
    }
    if (room <= 0) {
        room = wanted;
    }
    resize(kWidth, std::max(240, std::min(wanted, room)));
}

} // namespace notara
