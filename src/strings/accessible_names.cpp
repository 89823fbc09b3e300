/*
 * Picks Korean or English wording by the flag fixed at construction, returning a new string per
 * call.
 */
#include "strings/accessible_names.h"

namespace notara {

// Korean names the total first, so its arguments are swapped: swatch(3, 8) gives "색상 8개 중 3번째" or
// "Color 3 of 8".
QString AccessibleNames::swatch(int number, int count) const {
    return korean_ ? QString::fromUtf8("색상 %1개 중 %2번째").arg(count).arg(number)
                   : QStringLiteral("Color %1 of %2").arg(number).arg(count);
}

QString AccessibleNames::noteColor() const {
    return korean_ ? QString::fromUtf8("메모 색상") : QStringLiteral("Note color");
}

QString AccessibleNames::noteBody() const {
    return korean_ ? QString::fromUtf8("메모 내용") : QStringLiteral("Note text");
}

QString AccessibleNames::noteList() const {
    return korean_ ? QString::fromUtf8("메모 목록") : QStringLiteral("Notes");
}

QString AccessibleNames::pinnedMark() const {
    return korean_ ? QString::fromUtf8("고정됨") : QStringLiteral("Pinned");
}

QString AccessibleNames::favoriteMark() const {
    return korean_ ? QString::fromUtf8("즐겨찾기") : QStringLiteral("Favorite");
}

} // namespace notara
