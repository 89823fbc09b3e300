#pragma once

#include <QStringList>

namespace notara {

// Registers the text fonts compiled into the program, so that the handwriting font of the font list
// looks the same on every machine; safe to call more than once. Gives the families they provide.
// Called where a chosen family is first used or offered, not at start: reading the handwriting font
// takes some 20 ms, a fifth of what an empty window needs to start.
QStringList loadBundledFonts();

} // namespace notara
