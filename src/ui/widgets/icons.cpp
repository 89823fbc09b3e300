#include "ui/widgets/icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <unordered_map>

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
    // The system's fonts are read first. A font of the same family installed on the system (Debian's
    // icon font package installs this very font, also as compressed WOFF2) otherwise takes the name
    // over: registering a font has the list of fonts read afresh, and ours, added before the system's,
    // loses to theirs. Added after them, ours is the one drawn, read from memory instead of decompressed
    // from the system's copy at the first icon.
    QFontDatabase::families();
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
    // The panes ask for their icons again whenever the settings are applied, the load included; the
    // same glyph in the same colour and size is drawn once.
    struct Key {
        QString name;
        quint64 color;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return qHashMulti(0, key.name, key.color, key.pixelSize);
        }
    };
    // Kept to the end of the process: pixmaps must not outlive the application object, which a
    // static table's destruction would make them do.
    static auto& drawn = *new std::unordered_map<Key, QIcon, KeyHash>;
    Key key{name, quint64(color.rgba64()), pixelSize};
    if (const auto found = drawn.find(key); found != drawn.end()) {
        return found->second;
    }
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
    drawn.emplace(std::move(key), icon);
    return icon;
}

} // namespace notara
