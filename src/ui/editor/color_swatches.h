#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace notara {

// The note colours of one palette as circular swatches that wrap onto further lines. The swatch equal
// to the note's colour carries a check mark and a thick dark ring, the others a thin white ring; when
// the choice moves, the rings change over a short animation.
class ColorSwatches : public QWidget {
    Q_OBJECT

public:
    explicit ColorSwatches(QWidget* parent = nullptr);

    // Shows the palette with `chosen` marked; a colour outside the palette marks none. A change of
    // the marked swatch animates unless `animate` is false (another note or another palette).
    void setSwatches(const std::vector<std::int64_t>& colors, std::int64_t chosen, bool animate);

    const std::vector<std::int64_t>& colors() const { return colors_; }
    // The marked swatch, if the note's colour is in the palette.
    std::optional<int> chosenIndex() const { return chosen_; }
    QRect swatchRect(int index) const;
    // The ring animation (tests drive its clock instead of waiting).
    QVariantAnimation* ringAnimation() const { return animation_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorChosen(qint64 color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int columns(int width) const;
    int indexAt(const QPoint& point) const;
    // How far the swatch shows as chosen, 0 to 1, at this point of the animation.
    double chosenness(int index) const;

    std::vector<std::int64_t> colors_;
    std::optional<int> chosen_;
    std::optional<int> previous_;
    int pressed_ = -1;
    QVariantAnimation* animation_;
};

} // namespace notara
