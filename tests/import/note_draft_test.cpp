/*
 * Tests the steps that importers share between raw text and a finished note: matching colours,
 * splitting off a title, tidying drafts and reading Markdown. The later tests follow one path: an
 * ImportContext is made from options that carry a clock, drafts are filled by hand or by
 * readMarkdown, addNote turns a draft into a note, and finish returns the notes with the loss
 * report. Losses gather in the context along the way, so they can be checked only after finish.
 */
#include "import/import_test_support.h"
#include "import/note_draft.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

using namespace import_detail;

TEST(NoteDraftTest, ColoursLandOnTheSwatchTheyLookLike) {
    // The input is plain RGB, while the palette value returned has 0xFF in the byte above it.
    struct Case {
        std::uint32_t rgb;
        std::int64_t light;
    };
    const Case cases[] = {
        {0xF28B82, 0xFFFFD6E0}, // red → pink
        {0xFFF475, 0xFFFFF7AE}, // yellow → yellow
        {0xA7FFEB, 0xFFD7F9E9}, // teal → mint
        {0xCBF0F8, 0xFFD6F5FF}, // blue → sky
        {0xD7AEFB, 0xFFE7D8FF}, // purple → lavender
        {0xE6C9A8, 0xFFF1E2D2}, // brown → sand
        {0xFFD6E0, 0xFFFFD6E0}, // a swatch itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestPaletteColour(c.rgb, defaultLightPalette()), c.light) << std::hex << c.rgb;
    }
    // Each dark swatch, with its top byte masked off, must find itself again at distance zero, so
    // no two may share an RGB value.
    for (const std::int64_t dark : defaultDarkPalette()) {
        EXPECT_EQ(nearestPaletteColour(std::uint32_t(dark & 0xFFFFFF), defaultDarkPalette()), dark);
    }
}

// Blank lines before the title are skipped and the title is trimmed, so "\n  \n  Title  \nbody"
// gives "Title" and "body". The rest keeps its own line breaks, and text with nothing but blank
// lines gives two empty strings.
TEST(NoteDraftTest, FirstLineBecomesTheTitle) {
    const std::pair<QString, std::pair<QString, QString>> cases[] = {
        {QStringLiteral("Title\nbody\nmore"), {QStringLiteral("Title"), QStringLiteral("body\nmore")}},
        {QStringLiteral("\n  \n  Title  \nbody"), {QStringLiteral("Title"), QStringLiteral("body")}},
        {QStringLiteral("Only"), {QStringLiteral("Only"), QString()}},
        {QString(), {QString(), QString()}},
        {QStringLiteral("\n\n"), {QString(), QString()}},
    };
    for (const auto& [content, expected] : cases) {
        EXPECT_EQ(splitTitleLine(content), expected) << content.toStdString();
    }
}

TEST(NoteDraftTest, NotesGetTitlesIdentifiersAndCappedTexts) {
    const test::FakeClock clock;
    ImportOptions options;
    options.clock = &clock;
    options.languageCode = QStringLiteral("ko");
    ImportContext context(options);
    // With no title in the draft, this date becomes the title 2020/02/03. It also serves as the
    // update time, which the draft leaves unset.
    const DateTime created = DateTime::fromLocalFields({2020, 2, 3, 4, 5, 6, 0});
    NoteDraft untitled;
    untitled.createdAt = created;
    // Four tags go in and two come out: the comma in "a,b" becomes a space, " a b " is trimmed to
    // the same text and dropped as a duplicate, the empty one goes, and the long one is cut to
    // kMaxTagLength.
    untitled.tags = {QStringLiteral("a,b"), QStringLiteral(" a b "), QString(), QString(300, u'x')};
    untitled.checklist = {{QStringLiteral("one"), false}, {QStringLiteral("two"), true}};
    context.addNote(untitled);
    NoteDraft huge;
    huge.title = QStringLiteral("huge");
    huge.sourceName = QStringLiteral("huge source");
    huge.body = StyledBody(QString(kMaxBodyLength + 10, u'y'));
    huge.isTrashed = true;
    context.addNote(huge);
    const ImportResult result = context.finish(ImportSourceKind::textFolder);

    ASSERT_EQ(result.notes.size(), 2u);
    const Note& first = result.notes[0].note;
    EXPECT_EQ(first.title, QStringLiteral("2020/02/03"));
    EXPECT_TRUE(first.hasAutomaticTitle);
    EXPECT_EQ(first.createdAt, created);
    EXPECT_EQ(first.updatedAt, created);
    EXPECT_EQ(first.tags, (QStringList{QStringLiteral("a b"), QString(kMaxTagLength, u'x')}));
    EXPECT_FALSE(first.isTrashed());
    const Note& second = result.notes[1].note;
    EXPECT_EQ(second.body.size(), kMaxBodyLength);
    // The draft says it is trashed but not since when, so the time of the import is used.
    EXPECT_EQ(second.deletedAt, clock.now());
    // Every identifier differs: notes and checklist items alike.
    QStringList ids{first.id, second.id};
    for (const ChecklistItem& item : first.checklistItems) {
        ids.append(item.id);
    }
    ids.removeDuplicates();
    // Two notes and two checklist items; a shared identifier would shorten the list.
    EXPECT_EQ(ids.size(), 4);
    EXPECT_NE(result.notes[0].contentKey, result.notes[1].contentKey);
    ASSERT_EQ(result.report.losses.size(), 1u);
    EXPECT_EQ(result.report.losses[0].loss, ImportLoss::longTextCut);
    // One cut for the 300-character tag and one for the body that is ten characters over the
    // limit.
    EXPECT_EQ(result.report.losses[0].count, 2u);
}

TEST(NoteDraftTest, LeadingZeroWidthMarksAreDroppedSoTheNoteStoresAsItReads) {
    const test::FakeClock clock;
    ImportOptions options;
    options.clock = &clock;
    ImportContext context(options);
    const QString mark(QChar(0xFEFF));
    NoteDraft draft;
    draft.title = mark + QStringLiteral("Title");
    // However many marks lead the text, all go, but the one after "body" stays, as the expected
    // body shows.
    draft.body = StyledBody(mark + mark + QStringLiteral("body") + mark);
    // The first tag is nothing but a mark, so it is empty once stripped and must disappear.
    draft.tags = {mark, mark + QStringLiteral("tag")};
    draft.checklist = {{mark + QStringLiteral("item"), false}};
    context.addNote(draft);
    const Note note = context.finish(ImportSourceKind::textFolder).notes.at(0).note;
    EXPECT_EQ(note.title, QStringLiteral("Title"));
    EXPECT_EQ(note.body, QStringLiteral("body") + mark);
    EXPECT_EQ(note.tags, QStringList{QStringLiteral("tag")});
    EXPECT_EQ(note.checklistItems.at(0).text, QStringLiteral("item"));
    // The point of the stripping: the note read back from its JSON equals the one that was stored.
    EXPECT_EQ(Note::fromJson(note.toJson(), clock), note);
}

TEST(NoteDraftTest, MarkdownMarksBecomeChecklistAndLargeText) {
    const test::FakeClock clock;
    ImportOptions options;
    options.clock = &clock;
    ImportContext context(options);
    // Mixes line endings, both bullet signs, a capital X and a bold mark that is never closed.
    const QString text = QStringLiteral("# Big\r\nplain **bold** end\n- [ ] open\n* [X] done\n## Small\n**not closed");
    NoteDraft markdown;
    markdown.sourceName = QStringLiteral("md");
    context.readMarkdown(text, MarkdownOptions{true}, markdown);
    EXPECT_EQ(markdown.body.text, QStringLiteral("Big\nplain bold end\nSmall\n**not closed"));
    const StyleMask large = styleBit(NoteStyle::large);
    // In "Big\nplain bold end\nSmall" the first line covers 0 to 3 and the second 4 to 18, so
    // after its line break Small covers 19 to 24.
    EXPECT_EQ(markdown.body.ranges(), (std::vector<StyleRange>{{0, 3, large}, {19, 24, large}}));
    ASSERT_EQ(markdown.checklist.size(), 2u);
    EXPECT_EQ(markdown.checklist[0].text, QStringLiteral("open"));
    EXPECT_FALSE(markdown.checklist[0].isChecked);
    EXPECT_EQ(markdown.checklist[1].text, QStringLiteral("done"));
    EXPECT_TRUE(markdown.checklist[1].isChecked);

    NoteDraft plain;
    plain.sourceName = QStringLiteral("txt");
    context.readMarkdown(text, MarkdownOptions{false}, plain);
    // With the option off, heading and bold marks stay as text, yet the checklist lines are still
    // taken out of the body.
    EXPECT_EQ(plain.body.text, QStringLiteral("# Big\nplain **bold** end\n## Small\n**not closed"));
    EXPECT_TRUE(StyledBody::isPlain(plain.body.styles));
    EXPECT_EQ(plain.checklist.size(), 2u);

    // Neither draft was given to addNote, so the loss comes from readMarkdown itself, filed under
    // the draft's sourceName. The plain reading kept its asterisks and therefore lost nothing.
    const ImportResult result = context.finish(ImportSourceKind::textFolder);
    ASSERT_EQ(result.report.losses.size(), 1u);
    EXPECT_EQ(result.report.losses[0].loss, ImportLoss::bold);
    EXPECT_EQ(result.report.losses[0].affectedNotes, QStringList{QStringLiteral("md")});
}

} // namespace
} // namespace notara
