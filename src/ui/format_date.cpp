/*
 * Builds sortable-looking date text by zero-padding each calendar field and joining the pieces
 * with separators.
 */
#include "ui/format_date.h"

namespace notara {

namespace {

// The sign goes on after padding and is not counted in the width, so -5 at width 4 gives -0005;
// longer numbers are never cut.
QString padded(int value, int width) {
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, u'0');
    return value < 0 ? u'-' + digits : digits;
}

} // namespace

QString formatDate(const DateTime& time) {
    const DateTime::Fields f = time.fields();
    return padded(f.year, 4) + u'-' + padded(f.month, 2) + u'-' + padded(f.day, 2) + u' ' +
           padded(f.hour, 2) + u':' + padded(f.minute, 2);
}

} // namespace notara
