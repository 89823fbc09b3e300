#pragma once

#include "strings/app_strings.h"
#include "workspace/settings_draft.h"
#include "workspace/workspace_dialogs.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace notara {

class LabelledComboBox;
class PaletteGrid;
class ThemeController;

// The settings: language, font, font size and the two note palettes, edited in a working copy that
// only Save hands back, this PC's sync folder, the three backup operations and the import. Drawn in
// the saved font and size, with the texts of the language in use when it opened.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 620;

    SettingsDialog(const SettingsDialogRequest& request, const ThemeController& theme,
                   QWidget* parent = nullptr);

    // How the dialog closed; the settings are the working copy's when it closed with Save.
    SettingsDialogResult result() const;
    const SettingsDraft& draft() const { return draft_; }

private:
    QWidget* buildContent();
    QWidget* buildSyncFolderRow();
    QWidget* buildBackupButtons();
    void buildButtons(QVBoxLayout* column);
    // Shows the working copy; runs after every change in the dialog.
    void redraw();
    void applyTheme();
    void fillFonts();
    // Closes the dialog without settings for a backup operation, which starts once it has closed.
    void closeFor(SettingsDialogResult::Action action);
    void fitHeight();

    const ThemeController& theme_;
    AppSettings current_;
    AppStrings text_;
    SettingsDraft draft_;
    SettingsDialogResult::Action action_ = SettingsDialogResult::Action::cancel;

    LabelledComboBox* language_ = nullptr;
    LabelledComboBox* font_ = nullptr;
    QLabel* fontSizeLine_ = nullptr;
    QSlider* fontSize_ = nullptr;
    PaletteGrid* light_ = nullptr;
    PaletteGrid* dark_ = nullptr;
    QLineEdit* syncFolder_ = nullptr;
    QPushButton* browse_ = nullptr;
    std::function<std::optional<QString>(const QString&)> browseFolder_;
    QPushButton* exportJson_ = nullptr;
    QPushButton* exportTxt_ = nullptr;
    QPushButton* restoreJson_ = nullptr;
    QPushButton* importNotes_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace notara
