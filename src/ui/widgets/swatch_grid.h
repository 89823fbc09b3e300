#pragma once

#include <QAccessible>
#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace notara {

// Circular colour swatches, 34 pixels across, wrapped into lines across the width: the note's colour
// choices in the editor and the palette grids of the settings. Subclasses draw the swatches; this
// places them and turns a click (press and release on the same swatch) into swatchClicked().
//
// The strip is one stop of the Tab chain: the arrow keys, Home and End move a focus ring from swatch
// to swatch and Space or Enter acts as a click on it. A click does not take the keyboard focus, so the
// field the user was typing in keeps it. Screen readers see one child per swatch (see
// swatch_accessible.h), named by swatchName and checked where isSwatchChecked says so.
class SwatchGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDiameter = 34;
    static constexpr int kGap = 10;
    // Room around the swatches for the focus ring of the ones at the edges.
    static constexpr int kFocusMargin = 4;

    explicit SwatchGrid(QWidget* parent = nullptr);

    const std::vector<std::int64_t>& colors() const { return colors_; }
    QRect swatchRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

    // The width that puts `count` swatches on one line.
    static int lineWidth(int count);

    // The swatch the keyboard is on; -1 when there is none.
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

    // What a screen reader says of a swatch and of its state.
    virtual bool isSwatchChecked(int index) const = 0;
    virtual QAccessible::Role swatchRole() const = 0;
    // "Color 3 of 8" in the language in use; set by the owner, which knows the language.
    void setSwatchNames(std::function<QString(int number, int count)> names);
    QString swatchName(int index) const;

signals:
    void swatchClicked(int index);

protected:
    void setColors(std::vector<std::int64_t> colors);
    // The swatch under a point (within its circle), or -1.
    int indexAt(const QPoint& point) const;
    // Where the keyboard starts when the strip gets the focus.
    virtual int startIndex() const { return 0; }
    // Draws the focus ring around the current swatch while the strip has the keyboard focus.
    void paintFocusRing(QPainter& painter) const;
    // Tells screen readers that a swatch's checked state may have changed.
    void announceStates();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int columns(int width) const;
    void announceFocus();

    std::vector<std::int64_t> colors_;
    int pressed_ = -1;
    int current_ = -1;
    std::function<QString(int, int)> names_;
};

// The colour of a check mark drawn on a swatch: white on the deep colours, `onPale` on the pastels.
QColor swatchMarkColor(const QColor& fill, const QColor& onPale);

} // namespace notara
