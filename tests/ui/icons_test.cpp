// The icon font and the icons drawn from it. Every test here starts with the font: nothing else in
// this program reads the font list first.
#include "ui/widgets/icons.h"

#include <QFile>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

QByteArray bundledIconFont() {
    QFile file(QStringLiteral(":/notara/fonts/MaterialIcons-Regular.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A machine may have the same font installed under the same name, Debian's as compressed WOFF2 too;
// the icons are still drawn from the copy inside the program (whose glyph table a decompressed WOFF2
// does not reproduce byte for byte).
TEST(IconFont, TheBundledCopyIsTheOneDrawnEvenWhereTheSystemHasTheSameFamily) {
    const QRawFont drawn = QRawFont::fromFont(iconFont(20));
    const QRawFont bundled(bundledIconFont(), 20);
    ASSERT_TRUE(bundled.isValid());
    ASSERT_TRUE(drawn.isValid());
    EXPECT_EQ(drawn.familyName(), bundled.familyName());
    // Compared whole: a byte-by-byte report of two glyph tables says nothing more.
    EXPECT_TRUE(drawn.fontTable("glyf") == bundled.fontTable("glyf")) << "drawn from another copy";
    EXPECT_TRUE(drawn.fontTable("GSUB") == bundled.fontTable("GSUB")) << "drawn from another copy";
}

// The icon as it was made before it drew on demand: a plain pixmap icon holding the glyph drawn at
// both densities.
QIcon drawnAtBothDensities(const QString& name, const QColor& color, int pixelSize) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        QImage glyph(QSize(pixelSize, pixelSize) * scale, QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(scale);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(iconFont(pixelSize));
        painter.setPen(color);
        painter.drawText(QRect(QPoint(0, 0), QSize(pixelSize, pixelSize)), Qt::AlignCenter, name);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(glyph));
    }
    return icon;
}

QImage painted(const QIcon& icon, QSize size, qreal scale, QIcon::Mode mode) {
    QImage image((QSizeF(size + QSize(6, 6)) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 3), size), Qt::AlignCenter, mode);
    return image;
}

// Drawn only at the density asked for, an icon still looks exactly as one drawn at both: at every
// size a view may ask for, in every mode, at 100 % first and then at higher densities.
TEST(MaterialIcon, LooksAsBothDensitiesDrawnAtOnceDid) {
    struct Case {
        QString name;
        QColor color;
        int pixelSize;
    };
    for (const Case& c : {Case{icons::add, QColor(0xFF, 0xFF, 0xFF), 20},
                          Case{icons::search, QColor(0x1D, 0x1B, 0x20, 0x99), 18},
                          Case{icons::dragIndicator, QColor(0x6A, 0x5F, 0x88), 22}}) {
        const QIcon icon = materialIcon(c.name, c.color, c.pixelSize);
        const QIcon expected = drawnAtBothDensities(c.name, c.color, c.pixelSize);
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes()) << c.name.toStdString();
        for (const qreal scale : {1.0, 1.5, 2.0}) {
            for (const int side : {c.pixelSize / 2, c.pixelSize, c.pixelSize + 4, 2 * c.pixelSize}) {
                const QSize size(side, side);
                for (const QIcon::Mode mode :
                     {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    const auto where = [&] {
                        return QStringLiteral("%1 %2px at %3, mode %4")
                            .arg(c.name)
                            .arg(side)
                            .arg(scale)
                            .arg(int(mode))
                            .toStdString();
                    };
                    EXPECT_EQ(icon.actualSize(size, mode), expected.actualSize(size, mode)) << where();
                    const QPixmap pixmap = icon.pixmap(size, scale, mode);
                    const QPixmap wanted = expected.pixmap(size, scale, mode);
                    EXPECT_EQ(pixmap.devicePixelRatio(), wanted.devicePixelRatio()) << where();
                    EXPECT_TRUE(pixmap.toImage() == wanted.toImage()) << where();
                    EXPECT_TRUE(painted(icon, size, scale, mode) == painted(expected, size, scale, mode))
                        << where();
                }
            }
        }
    }
}

// The same glyph, colour and size is one icon, made once.
TEST(MaterialIcon, TheSameLookIsTheSameIcon) {
    const QColor color(0x33, 0x66, 0x99);
    EXPECT_EQ(materialIcon(icons::star, color, 16).cacheKey(),
              materialIcon(icons::star, color, 16).cacheKey());
    EXPECT_NE(materialIcon(icons::star, color, 16).cacheKey(),
              materialIcon(icons::star, color, 18).cacheKey());
    EXPECT_NE(materialIcon(icons::star, color, 16).cacheKey(),
              materialIcon(icons::star, color.darker(), 16).cacheKey());
    EXPECT_NE(materialIcon(icons::star, color, 16).cacheKey(),
              materialIcon(icons::pin, color, 16).cacheKey());
}

} // namespace
} // namespace notara::test
