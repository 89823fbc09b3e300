#pragma once

#include <QString>
#include <QWidget>

namespace notara {

// Gives a widget this style sheet unless it holds that very text already: setting one polishes the
// widget and everything inside it again, which for the whole window takes tens of milliseconds, and
// new settings usually leave most sheets as they were.
inline void setStyleSheetIfChanged(QWidget& widget, const QString& sheet) {
    if (widget.styleSheet() != sheet) {
        widget.setStyleSheet(sheet);
    }
}

} // namespace notara
