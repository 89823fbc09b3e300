#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace notara {

class SwatchGrid;

// A swatch strip as screen readers see it: a group with one child per swatch, each a radio button or
// a check box with its name ("Color 3 of 8"), its checked state and a press action. The swatches are
// painted, not widgets, so the children are interfaces without objects, made when first asked for.
class SwatchGridAccessible : public QAccessibleWidget {
public:
    explicit SwatchGridAccessible(SwatchGrid* grid);
    ~SwatchGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    SwatchGrid* grid() const;

private:
    mutable QHash<int, QAccessible::Id> children_;
};

// Lets QAccessible make a SwatchGridAccessible for every SwatchGrid; safe to call more than once.
void installSwatchAccessibility();

} // namespace notara
