#pragma once

// Included into every test (see tests/CMakeLists.txt), so a failed comparison of texts prints them
// as UTF-8 rather than as bytes of QString's storage. It must stand in QString's own namespace, the
// global one, for GoogleTest to find it.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
