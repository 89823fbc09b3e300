#include "ui/theme/appearance.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QStyleHints>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace notara {

namespace {

#ifdef Q_OS_WIN

// Windows keeps the apps' light or dark choice in the personalisation settings and broadcasts
// WM_SETTINGCHANGE with "ImmersiveColorSet" when the user changes it.
class WindowsAppearance : public Appearance, public QAbstractNativeEventFilter {
public:
    WindowsAppearance() : dark_(readDark()) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WindowsAppearance() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
    bool isDark() const override { return dark_; }
    bool animationsDisabled() const override {
        BOOL enabled = TRUE;
        SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0);
        return enabled == FALSE;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") {
            return false;
        }
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
            QString::fromWCharArray(reinterpret_cast<const wchar_t*>(msg->lParam)) == u"ImmersiveColorSet") {
            const bool dark = readDark();
            if (dark != dark_) {
                dark_ = dark;
                emit changed();
            }
        }
        return false;
    }

private:
    static bool readDark() {
        const QSettings personalize(
            QStringLiteral(
                "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QSettings::NativeFormat);
        return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
    }

    bool dark_;
};

#else

// Elsewhere the platform theme hands the system's colours to the application palette; a dark
// window colour means a dark appearance. Palette changes arrive as application events.
class PaletteAppearance : public Appearance {
public:
    PaletteAppearance() : dark_(readDark()) { QCoreApplication::instance()->installEventFilter(this); }
    bool isDark() const override { return dark_; }
    bool animationsDisabled() const override {
        // Qt reports no reduce-motion setting here; a zero cursor flash time is the closest hint
        // that the desktop asks for a still screen.
        return QGuiApplication::styleHints()->cursorFlashTime() == 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
            const bool dark = readDark();
            if (dark != dark_) {
                dark_ = dark;
                emit changed();
            }
        }
        return false;
    }

private:
    static bool readDark() {
        const QPalette palette = QGuiApplication::palette();
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }

    bool dark_;
};

#endif

} // namespace

std::unique_ptr<Appearance> Appearance::system() {
#ifdef Q_OS_WIN
    return std::make_unique<WindowsAppearance>();
#else
    return std::make_unique<PaletteAppearance>();
#endif
}

} // namespace notara
