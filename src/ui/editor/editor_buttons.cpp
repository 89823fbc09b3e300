#include "ui/editor/editor_buttons.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icons.h"

#include <QStyle>

#include <utility>

namespace notara {

namespace {

constexpr int kIconSize = 18;
constexpr std::uint32_t kActionOn = 0xFFFFD6E0;
constexpr std::uint32_t kActionOff = 0xFFFFFFFF;
constexpr std::uint32_t kActionText = 0xFF403A3A;

} // namespace

FormatButton::FormatButton(QString iconName, QWidget* parent)
    : QPushButton(parent), iconName_(std::move(iconName)) {
    setProperty("variant", QStringLiteral("compact"));
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void FormatButton::setIconColor(const QColor& color) {
    setIcon(materialIcon(iconName_, color, kIconSize));
}

EditorActionButton::EditorActionButton(const QString& iconName, QWidget* parent) : QPushButton(parent) {
    setProperty("variant", QStringLiteral("compact"));
    setProperty("on", false);
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the focus where the user was typing.
    setFocusPolicy(Qt::TabFocus);
    setIcon(materialIcon(iconName, argbColor(kActionText), kIconSize));
    // Colours the design fixes for both themes, so they live with the button rather than in the
    // theme's style sheet.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; }"
                                 "QPushButton[on=\"true\"] { background: %2; }")
                      .arg(cssColor(kActionOff), cssColor(kActionOn), cssColor(kActionText)));
}

void EditorActionButton::setOn(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    setProperty("on", on);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

} // namespace notara
