#pragma once

#include "workspace/workspace_dialogs.h"

#include <QColor>
#include <QObject>
#include <QSet>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace notara {

// The colours the dialogs draw their icons with, from the theme in force.
struct DialogColors {
    QColor accent = QColor(0x41, 0x5f, 0x91);   // icons on the page, text buttons
    QColor onAccent = QColor(Qt::white);        // icons on filled buttons
    QColor accentContainer = QColor(0xd6, 0xe3, 0xff);
};

// The pieces every dialog of the window is made of.
namespace dialog_parts {

QLabel* titleLabel(const QString& text);
// Wrapped plain text; `dim` for help lines and labels.
QLabel* bodyLabel(const QString& text, bool dim = false);
// A section heading in the heaviest weight at `pixelSize`.
QLabel* heading(const QString& text, int pixelSize);
QPushButton* button(const QString& text, const char* variant);
// A filled button with an icon in front of its label.
QPushButton* filledButton(const QString& text, const QString& icon, const DialogColors& colors);
// Sets up `dialog` as a modal dialog with a padded column headed by its title; returns the column.
QVBoxLayout* frame(QDialog& dialog, const QString& title);
// The row of actions, right-aligned: a text button, then the filled one.
void addButtons(QVBoxLayout* column, QPushButton* cancel, QPushButton* confirm);
// The facts under a question, label beside value, on a card; each value is named detailValue<row>.
QFrame* detailsCard(const std::vector<ConfirmDetail>& details);
// One hint of the welcome guide: the icon in a tonal circle, the title in the heaviest weight and
// the text below it.
QWidget* guideTile(const GuideItem& item, const DialogColors& colors, int titlePixelSize);

} // namespace dialog_parts

// Swallows presses of the given keys on the object it watches: Enter in a path field must not
// confirm the prompt, Escape must not close a dialog that only its buttons may close.
class KeySwallower : public QObject {
public:
    KeySwallower(QObject* watched, QSet<int> keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<int> keys_;
};

} // namespace notara
