#include "ui/widgets/icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <unordered_map>

namespace notara {

namespace {

QString& iconFamily() {
    static QString family;
    return family;
}

// The glyph `name` in `color`, centred in `pixelSize` logical pixels square, at `scale` device
// pixels to the logical one.
QPixmap drawGlyph(const QString& name, const QColor& color, int pixelSize, int scale) {
    QPixmap pixmap(pixelSize * scale, pixelSize * scale);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, name);
    painter.end();
    return pixmap;
}

// An icon that draws its glyph once it is first shown, and then only as dense as the screen asks:
// on a screen of 100 % the picture for 200 % is never drawn. What it has drawn it keeps in a plain
// pixmap icon that answers for it; past 100 % (or once any screen of the system is) that icon holds
// both pictures, and at 100 % the one picture answers every size and mode as both did.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString name, QColor color, int pixelSize)
        : name_(std::move(name)), color_(std::move(color)), pixelSize_(pixelSize) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        drawn(device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio())
            .paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn(1).actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn(1).pixmap(size, 1.0, mode, state);
    }

    // `size` counts device pixels; the icon asked for is `size` / `scale` logical pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return scale > 1 ? drawn(scale).pixmap(size / scale, scale, mode, state) : pixmap(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return {QSize(pixelSize_, pixelSize_), QSize(2 * pixelSize_, 2 * pixelSize_)};
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("notara-glyph"); }
    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

private:
    GlyphIconEngine(const GlyphIconEngine&) = default;

    const QIcon& drawn(qreal scale) {
        if (!drawnAt1x_) {
            drawn_.addPixmap(drawGlyph(name_, color_, pixelSize_, 1));
            drawnAt1x_ = true;
        }
        if (!drawnAt2x_ && (scale > 1 || qApp->devicePixelRatio() > 1)) {
            drawn_.addPixmap(drawGlyph(name_, color_, pixelSize_, 2));
            drawnAt2x_ = true;
        }
        return drawn_;
    }

    QString name_;
    QColor color_;
    int pixelSize_;
    QIcon drawn_;
    bool drawnAt1x_ = false;
    bool drawnAt2x_ = false;
};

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
    // same glyph in the same colour and size is made once.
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
    static auto& made = *new std::unordered_map<Key, QIcon, KeyHash>;
    Key key{name, quint64(color.rgba64()), pixelSize};
    if (const auto found = made.find(key); found != made.end()) {
        return found->second;
    }
    QIcon icon(new GlyphIconEngine(name, color, pixelSize));
    made.emplace(std::move(key), icon);
    return icon;
}

} // namespace notara
