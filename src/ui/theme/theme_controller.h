#pragma once

#include "ui/theme/appearance.h"
#include "ui/theme/theme.h"

#include <QObject>

namespace notara {

// The theme in force: the light or the dark one, as the system's appearance asks. Views read it when
// they draw and redraw on themeChanged().
class ThemeController : public QObject {
    Q_OBJECT

public:
    explicit ThemeController(Appearance& appearance, QObject* parent = nullptr);

    const Theme& theme() const { return theme_; }
    bool isDark() const { return theme_.isDark; }
    bool animationsDisabled() const { return appearance_.animationsDisabled(); }

signals:
    // Emitted just before the theme changes, so a view can keep a picture of the old look to fade out.
    void aboutToChangeTheme();
    void themeChanged();

private:
    void follow();

    Appearance& appearance_;
    Theme theme_;
};

} // namespace notara
