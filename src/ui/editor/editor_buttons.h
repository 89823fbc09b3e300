#pragma once

#include <QPushButton>
#include <QString>

namespace notara {

// A compact tonal button with an 18-pixel icon and a label. It does not take the focus on a click,
// so the body keeps its cursor and selection while a style is toggled.
class FormatButton : public QPushButton {
    Q_OBJECT

public:
    FormatButton(QString iconName, QWidget* parent = nullptr);

    // Redraws the icon in the text colour of the theme in force.
    void setIconColor(const QColor& color);

private:
    QString iconName_;
};

// A tonal button with an 18-pixel icon and a label whose fill shows whether its mark is set: pink
// when on, white when off, with the same dark text in both themes so the two marks read alike
// everywhere.
class EditorActionButton : public QPushButton {
    Q_OBJECT

public:
    EditorActionButton(const QString& iconName, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

private:
    bool on_ = false;
};

} // namespace notara
