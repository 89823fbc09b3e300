#pragma once

#include "ui/widgets/swatch_grid.h"

#include <cstdint>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace notara {

// The note colours of one palette as circular swatches that wrap onto further lines. The swatch equal
// to the note's colour carries a check mark and a thick dark ring, the others a thin white ring; when
// the choice moves, the rings change over a short animation.
class ColorSwatches : public SwatchGrid {
    Q_OBJECT

public:
    explicit ColorSwatches(QWidget* parent = nullptr);

    // Shows the palette with `chosen` marked; a colour outside the palette marks none. A change of
    // the marked swatch animates unless `animate` is false (another note or another palette).
    void setSwatches(const std::vector<std::int64_t>& colors, std::int64_t chosen, bool animate);

    // The marked swatch, if the note's colour is in the palette.
    std::optional<int> chosenIndex() const { return chosen_; }
    // The ring animation (tests drive its clock instead of waiting).
    QVariantAnimation* ringAnimation() const { return animation_; }

    QSize sizeHint() const override;
    bool isSwatchChecked(int index) const override { return chosen_ == index; }
    QAccessible::Role swatchRole() const override { return QAccessible::RadioButton; }

signals:
    void colorChosen(qint64 color);

protected:
    void paintEvent(QPaintEvent* event) override;
    int startIndex() const override { return chosen_.value_or(0); }

private:
    // How far the swatch shows as chosen, 0 to 1, at this point of the animation.
    double chosenness(int index) const;

    std::optional<int> chosen_;
    std::optional<int> previous_;
    QVariantAnimation* animation_;
};

} // namespace notara
