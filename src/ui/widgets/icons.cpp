#include "ui/widgets/icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace notara {

namespace {

QString& iconFamily() {
    static QString family;
    return family;
}

} // namespace

void loadIconFont() {
    if (!iconFamily().isEmpty()) {
        return;
    }
    const int id =
        QFontDatabase::addApplicationFont(QStringLiteral(":/notara/fonts/MaterialIcons-Regular.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    iconFamily() = families.isEmpty() ? QStringLiteral("Material Icons") : families.front();
}

QFont iconFont(int pixelSize) {
    loadIconFont();
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QIcon materialIcon(const QString& name, const QColor& color, int pixelSize) {
    QIcon icon;
    // Both densities, so the icon is sharp on a 200 % screen as well.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(pixelSize * scale, pixelSize * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(iconFont(pixelSize));
        painter.setPen(color);
        painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, name);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace notara
