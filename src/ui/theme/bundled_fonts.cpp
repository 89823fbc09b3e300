/*
 * Registers the embedded font with Qt on the first call and answers later calls from the family
 * list kept then.
 */
#include "ui/theme/bundled_fonts.h"

#include <QFontDatabase>

namespace notara {

QStringList loadBundledFonts() {
    static const QStringList families = [] {
        QStringList loaded;
        for (const QString& file : {QStringLiteral(":/notara/fonts/NanumPen.ttf")}) {
            const int id = QFontDatabase::addApplicationFont(file);
            // A font that fails to load gives -1 and adds no family; the static list keeps that
            // result, so later calls don't retry.
            if (id >= 0) {
                loaded += QFontDatabase::applicationFontFamilies(id);
            }
        }
        return loaded;
    }();
    return families;
}

} // namespace notara
