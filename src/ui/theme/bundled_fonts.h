#pragma once

#include <QStringList>

namespace notara {

// Registers the text fonts compiled into the program, so that the handwriting font of the font list
// looks the same on every machine; safe to call more than once. Gives the families they provide.
QStringList loadBundledFonts();

} // namespace notara
