#pragma once

#include <QObject>

#include <memory>

namespace notara {

// Whether the system asks for the dark appearance, and a signal when that changes while the program
// runs. The window follows it; tests replace it with one they can flip.
class Appearance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isDark() const = 0;
    // Whether the system asks for animations to be turned off.
    virtual bool animationsDisabled() const { return false; }

    // The system's own: on Windows the personalisation setting and its change notification,
    // elsewhere the platform theme's palette.
    static std::unique_ptr<Appearance> system();

signals:
    void changed();
};

// An appearance set by hand.
class FixedAppearance : public Appearance {
    Q_OBJECT

public:
    explicit FixedAppearance(bool dark = false, QObject* parent = nullptr)
        : Appearance(parent), dark_(dark) {}
    bool isDark() const override { return dark_; }
    bool animationsDisabled() const override { return animationsDisabled_; }
    void setDark(bool dark) {
        if (dark != dark_) {
            dark_ = dark;
            emit changed();
        }
    }
    void setAnimationsDisabled(bool disabled) { animationsDisabled_ = disabled; }

private:
    bool dark_;
    bool animationsDisabled_ = false;
};

} // namespace notara
