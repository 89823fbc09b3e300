// The icon font and the icons drawn from it. Every test here starts with the font: nothing else in
// this program reads the font list first.
#include "ui/widgets/icons.h"

#include <QFile>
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

} // namespace
} // namespace notara::test
