/*
 * Presents the painted swatches to assistive technology as children of their grid. The installed
 * factory answers for a SwatchGrid with a SwatchGridAccessible, which makes a SwatchAccessible for
 * an index when it is first asked for and keeps its registered id. Children hold no copy of names,
 * positions or states: they ask the grid each time, so they follow its changes. Actions go back
 * through the grid's own setCurrentIndex() and swatchClicked().
 */
#include "ui/widgets/swatch_accessible.h"

#include "ui/widgets/swatch_grid.h"

#include <QPointer>

#include <utility>

namespace notara {

namespace {

// One painted swatch.
class SwatchAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SwatchAccessible(SwatchGrid* grid, int index) : grid_(grid), index_(index) {}

    // An interface can outlast its swatch: the QPointer turns null with the grid, and after a cut
    // from 8 colours to 5 the indices 5 to 7 are invalid until the list grows again. The methods
    // that read the grid check this first.
    bool isValid() const override { return !grid_.isNull() && index_ < int(grid_->colors().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? grid_->swatchName(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect local = grid_->swatchRect(index_);
        // Accessibility works in screen coordinates, whereas swatchRect() is relative to the grid.
        return QRect(grid_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return isValid() ? grid_->swatchRole() : QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = grid_->isSwatchChecked(index_);
        state.focusable = true;
        state.focused = grid_->hasFocus() && grid_->currentIndex() == index_;
        state.invisible = !grid_->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast moves the pointer to the second base class; a plain `this` turned into void*
        // would point at the wrong part of the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid()) {
            return {};
        }
        return {grid_->swatchRole() == QAccessible::CheckBox ? toggleAction() : pressAction(),
                setFocusAction()};
    }
    void doAction(const QString& action) override {
        if (!isValid()) {
            return;
        }
        if (action == setFocusAction()) {
            // Focus comes first: gaining it may put the current index on startIndex(), which the
            // next line then overrides.
            grid_->setFocus(Qt::OtherFocusReason);
            grid_->setCurrentIndex(index_);
        } else if (action == pressAction() || action == toggleAction()) {
            // Same order as a mouse click: the index is current before the signal goes out. Either
            // action name works for either role.
            grid_->setCurrentIndex(index_);
            emit grid_->swatchClicked(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SwatchGrid> grid_;
    int index_;
};

QAccessibleInterface* swatchGridFactory(const QString& /*className*/, QObject* object) {
    // The cast also accepts subclasses of SwatchGrid; null leaves the object to other factories.
    if (auto* grid = qobject_cast<SwatchGrid*>(object)) {
        return new SwatchGridAccessible(grid);
    }
    return nullptr;
}

} // namespace

SwatchGridAccessible::SwatchGridAccessible(SwatchGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Grouping) {}

SwatchGridAccessible::~SwatchGridAccessible() {
    for (const QAccessible::Id id : std::as_const(children_)) {
        // Registered children are held by QAccessible, so they are released by id, not with
        // delete.
        QAccessible::deleteAccessibleInterface(id);
    }
}

SwatchGrid* SwatchGridAccessible::grid() const {
    return static_cast<SwatchGrid*>(widget());
}

int SwatchGridAccessible::childCount() const {
    return int(grid()->colors().size());
}

QAccessibleInterface* SwatchGridAccessible::child(int index) const {
    // The range is checked before the table, so a child kept from a longer colour list is not
    // handed out. An index of -1 from focusChild() also ends here.
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    if (const auto found = children_.constFind(index); found != children_.constEnd()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* made = new SwatchAccessible(grid(), index);
    children_.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int SwatchGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
        // Only children already made can match. One whose index is now past the last colour counts
        // as no child.
        if (QAccessible::accessibleInterface(it.value()) == child) {
            return it.key() < childCount() ? it.key() : -1;
        }
    }
    return -1;
}

QAccessibleInterface* SwatchGridAccessible::childAt(int x, int y) const {
    for (int i = 0; i < childCount(); ++i) {
        // This tests the bounding square in screen coordinates, so the corners outside the circle
        // count too, unlike in SwatchGrid::indexAt().
        if (child(i)->rect().contains(x, y)) {
            return child(i);
        }
    }
    return nullptr;
}

QAccessibleInterface* SwatchGridAccessible::focusChild() const {
    return grid()->hasFocus() ? child(grid()->currentIndex()) : nullptr;
}

void installSwatchAccessibility() {
    // The initializer of a static local runs once, however many grids are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(swatchGridFactory);
        return true;
    }();
    (void)installed;
}

} // namespace notara
