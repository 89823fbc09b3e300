#include "ui/smooth_scroll.h"

#include "ui/theme/appearance.h"

#include <QAbstractScrollArea>

namespace notara {

// Wheel events keep Qt's own scrolling until the smooth scroller is written.
void enableSmoothScrolling(QAbstractScrollArea* /*area*/, const Appearance& /*appearance*/) {}

} // namespace notara
