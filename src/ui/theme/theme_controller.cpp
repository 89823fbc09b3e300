/*
 * Replaces the held theme when the system's brightness flips, signalling before and after the
 * swap.
 */
#include "ui/theme/theme_controller.h"

namespace notara {

ThemeController::ThemeController(Appearance& appearance, QObject* parent)
    : QObject(parent), appearance_(appearance), theme_(Theme::forBrightness(appearance.isDark())) {
    connect(&appearance_, &Appearance::changed, this, &ThemeController::follow);
}

void ThemeController::follow() {
    // A change that leaves the brightness as it was emits neither signal.
    if (appearance_.isDark() == theme_.isDark) {
        return;
    }
    emit aboutToChangeTheme();
    theme_ = Theme::forBrightness(appearance_.isDark());
    emit themeChanged();
}

} // namespace notara
