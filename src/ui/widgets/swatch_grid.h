#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace notara {

// Circular colour swatches, 34 pixels across, wrapped into lines across the width: the note's colour
// choices in the editor and the palette grids of the settings. Subclasses draw the swatches; this
// places them and turns a click (press and release on the same swatch) into swatchClicked().
class SwatchGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDiameter = 34;
    static constexpr int kGap = 10;

    explicit SwatchGrid(QWidget* parent = nullptr);

    const std::vector<std::int64_t>& colors() const { return colors_; }
    QRect swatchRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

    // The width that puts `count` swatches on one line.
    static int lineWidth(int count);

signals:
    void swatchClicked(int index);

protected:
    void setColors(std::vector<std::int64_t> colors);
    // The swatch under a point (within its circle), or -1.
    int indexAt(const QPoint& point) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int columns(int width) const;

    std::vector<std::int64_t> colors_;
    int pressed_ = -1;
};

// The colour of a check mark drawn on a swatch: white on the deep colours, `onPale` on the pastels.
QColor swatchMarkColor(const QColor& fill, const QColor& onPale);

} // namespace notara
