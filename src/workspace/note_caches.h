#pragma once

#include "model/note.h"

namespace notara {

// Per-note data derived from the notes that is too costly to rebuild on every keystroke.
class NoteCaches {
public:
};

} // namespace notara
