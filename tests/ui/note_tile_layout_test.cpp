#include "ui/sidebar/note_tile_layout.h"
#include "workspace_editing_support.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace notara::test {
namespace {

TEST(NoteTileLayout, ShowsTheFolderChipAndTheFirstThreeTags) {
    WorkspaceFixture fx;
    const TileFonts fonts = TileFonts::forSettings(AppSettings{});
    // A tile just wide enough for the "Travel plans" chip in the fonts this machine has (names take
    // different widths in Linux's and Windows' fonts), with a few pixels to spare for the fractions
    // of text widths: the chip stays whole and no tag fits beside it.
    const int travelChip = 2 * tile::kChipPaddingX + fonts.chipIcon.pixelSize() + tile::kIconGap +
                           QFontMetrics(fonts.preview).horizontalAdvance("Travel plans");
    const int narrow = travelChip + 2 * (tile::kRowMarginX + tile::kCardPadding) + 4;
    struct Case {
        QString folder;
        QStringList tags;
        int width;
        QStringList chips;
        bool wraps;
    };
    const std::vector<Case> cases = {
        {"Work", {"a", "b", "c", "d", "e"}, 360, {"Work", "a", "b", "c"}, false},
        {"", {}, 360, {""}, false},
        {"Personal", {"one"}, 360, {"Personal", "one"}, false},
        {"Travel plans",
         {"first tag", "second tag", "third"},
         narrow,
         {"Travel plans", "first tag", "second tag", "third"},
         true},
    };
    for (const Case& c : cases) {
        const Note note = sampleNote(fx, "n", "Title", 0, "Body", c.folder, c.tags);
        const TileLayout tile = layoutNoteTile(note, fonts, "No content", c.width);
        QStringList texts;
        for (const TileChip& chip : tile.chips) {
            texts.append(chip.text);
            EXPECT_LE(chip.rect.right(), c.width) << chip.text.toStdString();
        }
        EXPECT_EQ(texts, c.chips);
        EXPECT_TRUE(tile.chips.front().isFolder);
        EXPECT_EQ(tile.chips.back().rect.top() > tile.chips.front().rect.top(), c.wraps) << c.width;
        EXPECT_GE(tile.height, tile.chips.back().rect.bottom());
    }
    // A name wider than the tile is cut to fit.
    const Note note = sampleNote(fx, "n", "Title", 0, "", QString("Folder ").repeated(20));
    const TileLayout tile = layoutNoteTile(note, fonts, "No content", 200);
    EXPECT_TRUE(tile.chips.front().text.endsWith(u'…'));
    EXPECT_LE(tile.chips.front().rect.right(), 200);
}

TEST(NoteTileLayout, PreviewIsTheTrimmedBodyOnAtMostTwoLines) {
    WorkspaceFixture fx;
    const TileFonts fonts = TileFonts::forSettings(AppSettings{});
    struct Case {
        QString body;
        QStringList lines;
        bool placeholder;
    };
    const std::vector<Case> cases = {
        {"  \n \n  ", {"No content"}, true},
        {"", {"No content"}, true},
        {"  hello  ", {"hello"}, false},
        {"first\nsecond\nthird", {"first", "second…"}, false},
    };
    for (const Case& c : cases) {
        const Note note = sampleNote(fx, "n", "Title", 0, c.body);
        const TileLayout tile = layoutNoteTile(note, fonts, "No content", 360);
        QStringList lines;
        for (const TileTextLine& line : tile.preview) {
            lines.append(line.text);
        }
        EXPECT_EQ(tile.previewIsPlaceholder, c.placeholder) << c.body.toStdString();
        EXPECT_EQ(lines.size(), c.lines.size()) << c.body.toStdString();
        EXPECT_EQ(lines.front(), c.lines.front());
        EXPECT_TRUE(lines.back().startsWith(c.lines.back().chopped(c.lines.back().endsWith(u'…') ? 1 : 0)));
    }
    // A long paragraph stops after two lines with an ellipsis.
    const Note longNote = sampleNote(fx, "n", "Title", 0, QString("word ").repeated(400));
    const TileLayout tile = layoutNoteTile(longNote, fonts, "No content", 360);
    ASSERT_EQ(tile.preview.size(), 2u);
    EXPECT_TRUE(tile.preview.back().text.endsWith(u'…'));
}

// Each preview line says which stretch of the body it shows, so a search mark lands on the letters
// it marks: the shown units are the body's, and nothing past an ellipsis counts as shown.
TEST(NoteTileLayout, PreviewLinesTellWhereTheirTextComesFrom) {
    WorkspaceFixture fx;
    const TileFonts fonts = TileFonts::forSettings(AppSettings{});
    for (const QString& body :
         {QString("  hello there  "), QString("first\r\nsecond\nthird"), QString("word ").repeated(400),
          QString::fromUtf8("한국어 문장 ").repeated(60)}) {
        SCOPED_TRACE(body.left(20).toStdString());
        const TileLayout tile =
            layoutNoteTile(sampleNote(fx, "n", "Title", 0, body), fonts, "No content", 360);
        ASSERT_FALSE(tile.preview.empty());
        EXPECT_TRUE(body.contains(tile.previewSource));
        int end = 0;
        for (const TileTextLine& line : tile.preview) {
            EXPECT_GE(line.sourceStart, end);
            ASSERT_LE(line.sourceLength, line.text.size());
            QString source = tile.previewSource.mid(line.sourceStart, line.sourceLength);
            source.replace(u'\r', u' ').replace(u'\n', u' ');
            EXPECT_EQ(line.text.left(line.sourceLength), source);
            end = line.sourceStart + line.sourceLength;
        }
        if (tile.preview.back().text.endsWith(u'…')) {
            EXPECT_EQ(tile.preview.back().sourceLength, tile.preview.back().text.size() - 1);
        }
    }
}

// The list is measured without laying tiles out; any disagreement with the painted layout would
// clip a tile or leave a gap under it.
TEST(NoteTileLayout, MeasuredHeightsAreTheLaidOutHeights) {
    WorkspaceFixture fx;
    AppSettings large;
    large.fontSize = 24;
    const std::vector<QString> paragraphs = {
        "The meeting moved to Thursday at 3 pm, room 402. Bring the charger and the printed agenda.",
        QString::fromUtf8("회의는 목요일 오후 3시 402호로 옮겨졌습니다. 충전기와 인쇄한 안건을 챙기세요."),
        QString::fromUtf8("Ｆｕｌｌ　ｗｉｄｔｈ　かなカナ漢字　«quoted» — naïve café"),
        // Characters whose shaped width is not the sum of their own.
        QString::fromUtf8(
            "e\u0301 combining, tab\there, soft\u00adhyphen, emoji 😀👍🏽, عربي متصل"),
        QString::fromUtf8("zero\u200bwidth\u200dspace and\u202edirection\u202c marks"),
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    };
    // Bodies of every length up to a few lines, so each side of the one-line boundary is met, and
    // line breaks in every place, including one left last by cutting a long body short.
    std::vector<QString> bodies = {"",
                                   "  \n ",
                                   "a\nb",
                                   "a\r\nb",
                                   "a\rb",
                                   "\n\nx",
                                   "a \n",
                                   "word\n",
                                   QString("word ").repeated(400),
                                   QString("line\n").repeated(100)};
    for (const QString& paragraph : paragraphs) {
        for (qsizetype length = 1; length <= paragraph.size(); ++length) {
            bodies.push_back(paragraph.left(length));
        }
        bodies.push_back(paragraph + "\n" + paragraph);
        bodies.push_back(paragraph.left(paragraph.size() / 2) + "\n");
    }
    const std::vector<std::pair<QString, QStringList>> chips = {
        {"Personal", {}},
        {"", {"a", "b", "c", "d"}},
        {"Travel plans", {"first tag", "second tag", "third"}},
        {QString("Folder ").repeated(20), {QString("tag").repeated(30), QString::fromUtf8("여행")}},
    };
    for (const AppSettings& settings : {AppSettings{}, large}) {
        const TileFonts fonts = TileFonts::forSettings(settings);
        for (const int width : {120, 240, 360, 520}) {
            TileHeights heights(fonts, "No content", width);
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                const auto& [folder, tags] = chips[i % chips.size()];
                const Note note = sampleNote(fx, "n", "Title", 0, bodies[i], folder, tags);
                ASSERT_EQ(heights.height(note), layoutNoteTile(note, fonts, "No content", width).height)
                    << "width " << width << ", font " << settings.fontSize << ", body "
                    << bodies[i].toStdString();
            }
        }
    }
}

} // namespace
} // namespace notara::test
