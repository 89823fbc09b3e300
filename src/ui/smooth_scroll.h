#pragma once

#include <QObject>

class QAbstractScrollArea;

namespace notara {

class Appearance;

// Makes mouse-wheel scrolling of `area` glide: each notch animates the vertical scroll bar over a
// short eased animation, and notches that arrive during an animation add up from its target. Drags,
// the scroll bar and the keyboard scroll as usual. With the system's animations turned off, each notch
// jumps at once. The scroller lives as a child of `area`.
void enableSmoothScrolling(QAbstractScrollArea* area, const Appearance& appearance);

} // namespace notara
