/*
 * Holds what the readers share: building styled text, reading Markdown, choosing colours, and
 * turning a NoteDraft into a finished Note. A reader fills a draft and passes it to
 * ImportContext::addNote, which applies the length limits, fills in missing times and titles, and
 * computes the content key. Notes, losses and the identifier counter gather in the context until
 * finish moves them into the ImportResult. Throughout, a style list runs parallel to its text, one
 * mask for each UTF-16 unit, so both must be cut and extended together.
 */
#include "import/note_draft.h"

#include "model/note.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace notara::import_detail {

namespace {

// A cut never leaves half of a surrogate pair at the end.
qsizetype cutPoint(const QString& text, qsizetype limit) {
    // With a limit of 5 and a high surrogate at index 4, the cut moves to 4 and the whole pair is
    // dropped. A text no longer than the limit is not being cut and needs no adjustment.
    if (limit > 0 && limit < text.size() && text[limit - 1].isHighSurrogate()) {
        return limit - 1;
    }
    return limit;
}

// A text that starts with U+FEFF loses it when its stored UTF-8 is read back (it reads as a byte
// order mark), so an imported text never starts with one: it is invisible anyway.
qsizetype leadingMarks(QStringView text) {
    qsizetype n = 0;
    while (n < text.size() && text[n] == QChar(0xFEFF)) {
        ++n;
    }
    return n;
}

// Leading marks are dropped first and do not count towards the limit. `cut` is set when text is
// lost but never cleared, so addNote can pass the same flag through every field and test it once
// at the end.
QString capped(const QString& text, qsizetype limit, bool& cut) {
    const qsizetype marks = leadingMarks(text);
    if (text.size() - marks <= limit) {
        return text.sliced(marks);
    }
    cut = true;
    return text.sliced(marks).left(cutPoint(text.sliced(marks), limit));
}

// Identifies a note by its content, so the pieces, their order and the separators must stay as
// they are, or a later import would no longer match keys computed earlier. The tick of each
// checklist item is included, so ticking one changes the key.
QString contentKey(const Note& note) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString& text) {
        hash.addData(text.toUtf8());
        // The separator marks where each piece ends: without it, title "ab" with body "c" would
        // hash the same as title "a" with body "bc".
        hash.addData(QByteArrayView("\x1f", 1));
    };
    add(note.title);
    add(note.body);
    for (const ChecklistItem& item : note.checklistItems) {
        add(item.isChecked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        add(item.text);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Björn Ottosson's Oklab: distances in it follow how different two colours look, so a red note
// lands on the pink swatch rather than on whichever swatch shares its blue.
std::array<double, 3> oklab(std::uint32_t rgb) {
    // Undoes the sRGB curve for one channel, picked out by its bit offset: 0xFF becomes 1.0 and 0
    // stays 0. The matrices below expect linear light and would give wrong distances on the raw
    // bytes.
    const auto linear = [rgb](int shift) {
        const double c = double((rgb >> shift) & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(16), g = linear(8), b = linear(0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

const QRegularExpression& checklistLine() {
    // Static so that the pattern is built once, not for every line. "- [x] Milk" captures "x" and
    // "Milk"; the brackets must hold exactly one character, so "- [] Milk" remains ordinary text.
    static const QRegularExpression pattern(QStringLiteral("^\\s*[-*+]\\s+\\[([ xX])\\]\\s?(.*)$"));
    return pattern;
}

const QRegularExpression& headingLine() {
    // Needs white space after the marks: "## Plan" captures "Plan", while "#plan" is left alone as
    // text.
    static const QRegularExpression pattern(QStringLiteral("^#{1,6}\\s+(.*)$"));
    return pattern;
}

} // namespace

// Adds one mask for each UTF-16 unit, which keeps the two members the same length. A character
// outside the basic plane takes two units and so gets two masks.
void StyledTextBuilder::append(QStringView text, StyleMask mask) {
    text_.append(text);
    styles_.insert(styles_.end(), std::size_t(text.size()), mask);
}

// Does nothing at the very start or right after a line break, so repeated calls never produce an
// empty line.
void StyledTextBuilder::endLine() {
    if (!text_.isEmpty() && !text_.endsWith(u'\n')) {
        append(u"\n");
    }
}

// QString ignores a length beyond its end, so the styles follow the text's actual size afterwards.
// Resizing to `length` could leave more masks than characters.
void StyledTextBuilder::truncate(qsizetype length) {
    text_.truncate(length);
    styles_.resize(std::size_t(text_.size()));
}

// Moved-from members are valid but in an unspecified state, so they are cleared and the builder
// can be used again from empty.
StyledBody StyledTextBuilder::take() {
    StyledBody body(std::move(text_), std::move(styles_));
    text_.clear();
    styles_.clear();
    return body;
}

// The palette must not be empty, because the result of min_element is dereferenced directly. Only
// the low 24 bits of a candidate are compared, but the palette value is returned whole. Squared
// distances order the same as true ones, so no root is taken, and on a tie the earlier swatch
// wins.
std::int64_t nearestPaletteColour(std::uint32_t rgb, const std::vector<std::int64_t>& palette) {
    const auto distance = [a = oklab(rgb)](std::int64_t candidate) {
        const auto b = oklab(std::uint32_t(candidate & 0xFFFFFF));
        return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    };
    return *std::min_element(palette.begin(), palette.end(),
                             [&](std::int64_t x, std::int64_t y) { return distance(x) < distance(y); });
}

std::optional<ColourDraft> namedColour(std::span<const NamedColour> colours, const QString& name) {
    for (const NamedColour& entry : colours) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            return entry.colour;
        }
    }
    return std::nullopt;
}

// The title is the first line that is not blank, trimmed; blank lines before it are dropped and
// everything after its line break is returned untouched. "\n  Plan \nbody" gives "Plan" and
// "body". Content with nothing but blank lines gives two empty strings.
std::pair<QString, QString> splitTitleLine(const QString& content) {
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype end = content.indexOf(u'\n', start);
        const qsizetype lineEnd = end < 0 ? content.size() : end;
        const QString line = content.mid(start, lineEnd - start).trimmed();
        if (!line.isEmpty()) {
            return {line, end < 0 ? QString() : content.mid(end + 1)};
        }
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
    return {QString(), QString()};
}

ImportContext::ImportContext(const ImportOptions& options)
    : options_(options), importTime_(options.clock->now()) {
    // Creates an entry for each kind of loss, in enum order, so that addLoss can use the enum
    // value as an index.
    for (std::size_t i = 0; i < kImportLossCount; ++i) {
        losses_.push_back(ImportLossEntry{ImportLoss(i), 0, {}});
    }
}

QString ImportContext::archiveFolder() const {
    return AppStrings(options_.languageCode).importArchiveFolder();
}

void ImportContext::addLoss(ImportLoss loss, const QString& sourceName, std::size_t count) {
    ImportLossEntry& entry = losses_[std::size_t(loss)];
    entry.count += count;
    // A note's losses are reported while it is read, so its name repeats only back to back.
    if (entry.affectedNotes.isEmpty() || entry.affectedNotes.last() != sourceName) {
        entry.affectedNotes.append(sourceName);
    }
}

// Without a callback the import simply runs on. A refusal is thrown, not returned, so that no
// reader has to check for it.
void ImportContext::progress(std::int64_t done, std::int64_t total) const {
    if (options_.progress && !options_.progress(done, total)) {
        throw ImportCancelled();
    }
}

// Counts up one microsecond per call from the import time, so identifiers within one import
// differ. Notes and checklist items draw on the same counter; separate ones would hand out the
// same values twice.
QString ImportContext::nextId() {
    return microsecondIdentifier(
        DateTime::fromMicrosecondsSinceEpoch(importTime_.microsecondsSinceEpoch() + idCounter_++));
}

// Splits the text into checklist items and body. Checklist lines are recognised whatever the
// options say, while headings and bold are only interpreted when headingsAndBold is set.
void ImportContext::readMarkdown(const QString& text, const MarkdownOptions& markdown, NoteDraft& draft) {
    StyledTextBuilder body;
    bool firstLine = true;
    bool sawBold = false;
    const auto appendInline = [&](QStringView line, StyleMask mask) {
        if (!markdown.headingsAndBold) {
            body.append(line, mask);
            return;
        }
        qsizetype at = 0;
        // For "a **b** c" the marks are found at 2 and 5, so "a " and "b" are appended and the
        // search goes on at 7 with " c". A "**" without a partner stays in the text. The words
        // keep the line's mask, as bold is not carried over but reported once as a loss.
        for (;;) {
            const qsizetype open = line.indexOf(u"**", at);
            const qsizetype close = open < 0 ? -1 : line.indexOf(u"**", open + 2);
            if (close < 0) {
                body.append(line.sliced(at), mask);
                return;
            }
            body.append(line.sliced(at, open - at), mask);
            body.append(line.sliced(open + 2, close - open - 2), mask);
            // "****" encloses nothing, so it does not count as bold, though its marks are removed.
            sawBold = sawBold || close > open + 2;
            at = close + 2;
        }
    };
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QString lineText = line.toString();
        const auto item = checklistLine().match(lineText);
        if (item.hasMatch()) {
            draft.checklist.push_back(ChecklistDraft{item.captured(2), item.captured(1) != u" "});
            continue;
        }
        // The break goes before each body line except the first, not after each one. Checklist
        // lines have already left the loop by then, so they leave no gap: "a", "- [ ] b", "c"
        // gives the body "a\nc".
        if (!firstLine) {
            body.append(u"\n");
        }
        firstLine = false;
        const auto heading = markdown.headingsAndBold ? headingLine().match(lineText) : QRegularExpressionMatch();
        if (heading.hasMatch()) {
            appendInline(heading.capturedView(1), styleBit(NoteStyle::large));
        } else {
            appendInline(line, 0);
        }
    }
    if (sawBold) {
        addLoss(ImportLoss::bold, draft.sourceName);
    }
    draft.body = body.take();
}

void ImportContext::addNote(NoteDraft draft) {
    bool cut = false;
    // A missing creation time is taken from the last edit, then from the import; a missing edit
    // time is taken from the creation time. So a draft with one of the two uses it for both.
    const DateTime created = draft.createdAt.value_or(draft.updatedAt.value_or(importTime_));
    const DateTime updated = draft.updatedAt.value_or(created);

    StyledBody body = std::move(draft.body);
    // Marks go before the length check, so they use up none of the limit. The same number of masks
    // is removed from the front, since otherwise every style would sit too far right; the size
    // test keeps the erase within the list.
    if (const qsizetype marks = leadingMarks(body.text); marks > 0 && body.styles.size() >= std::size_t(marks)) {
        body.text.remove(0, marks);
        body.styles.erase(body.styles.begin(), body.styles.begin() + marks);
    }
    if (body.text.size() > kMaxBodyLength) {
        cut = true;
        const qsizetype length = cutPoint(body.text, kMaxBodyLength);
        body.text.truncate(length);
        body.styles.resize(std::size_t(length));
    }
    QStringList tags;
    for (const QString& raw : draft.tags) {
        // The tag field separates tags with commas, so a comma inside a label would split it.
        const QString tag = capped(QString(raw).replace(u',', u' ').simplified(), kMaxTagLength, cut);
        if (!tag.isEmpty() && !tags.contains(tag) && tags.size() < kMaxTags) {
            tags.append(tag);
        }
    }

    Note note = Note::make(nextId(), capped(draft.title.trimmed(), kMaxTitleLength, cut), body.text,
                           draft.folder, tags, kDefaultLightNoteColor, created, updated);
    // A body without any styling stores an empty list instead of one full of zeros.
    note.bodyStyles = StyledBody::isPlain(body.styles) ? std::vector<StyleMask>() : std::move(body.styles);
    // Tested on the finished title, because capping can also empty it, when it held nothing but
    // byte order marks.
    if (note.title.isEmpty()) {
        note.title = automaticNoteTitle(created, options_.languageCode);
        note.hasAutomaticTitle = true;
    }
    if (qsizetype(draft.checklist.size()) > kMaxChecklistItems) {
        cut = true;
        draft.checklist.resize(std::size_t(kMaxChecklistItems));
    }
    for (ChecklistDraft& item : draft.checklist) {
        note.checklistItems.push_back(
            ChecklistItem{nextId(), capped(item.text, kMaxChecklistItemLength, cut), item.isChecked});
    }
    if (draft.colour) {
        // The light and dark colours are matched separately, each against its own palette, so the
        // two swatches need not sit at the same position.
        note.colorValue = nearestPaletteColour(draft.colour->light, defaultLightPalette());
        note.darkColorValue = nearestPaletteColour(draft.colour->dark, defaultDarkPalette());
    }
    note.isPinned = draft.isPinned;
    if (draft.isTrashed) {
        note.deletedAt = importTime_;
    }
    if (cut) {
        addLoss(ImportLoss::longTextCut, draft.sourceName);
    }
    // Computed once the note is complete, and before the next statement moves the note away; a key
    // taken after the move would describe whatever was left behind.
    QString key = contentKey(note);
    notes_.push_back(ImportedNote{std::move(note), std::move(draft.sourceId), std::move(key),
                                  std::move(draft.sourceName)});
}

// Moves the notes and losses out, so it is meant to be the last call on a context. Kinds that
// never occurred are dropped here, and the rest keep the enum order set up by the constructor.
ImportResult ImportContext::finish(ImportSourceKind kind) {
    ImportResult result;
    result.kind = kind;
    result.notes = std::move(notes_);
    for (ImportLossEntry& entry : losses_) {
        if (entry.count > 0) {
            result.report.losses.push_back(std::move(entry));
        }
    }
    return result;
}

} // namespace notara::import_detail

namespace notara {

// Tags and folders are compared exactly, so "Work" and "work" count as two. A note without a
// folder adds nothing to the folder count.
ImportCounts countImported(const ImportResult& result) {
    QSet<QString> tags;
    QSet<QString> folders;
    ImportCounts counts;
    for (const ImportedNote& imported : result.notes) {
        ++counts.notes;
        counts.checklists += imported.note.checklistItems.empty() ? 0 : 1;
        for (const QString& tag : imported.note.tags) {
            tags.insert(tag);
        }
        if (!imported.note.folder.isEmpty()) {
            folders.insert(imported.note.folder);
        }
    }
    counts.tags = std::size_t(tags.size());
    counts.folders = std::size_t(folders.size());
    return counts;
}

QStringList ImportReport::lines(const AppStrings& strings) const {
    QStringList lines;
    for (const ImportLossEntry& entry : losses) {
        lines.append(strings.importLoss(entry.loss, entry.count));
    }
    return lines;
}

} // namespace notara
