#pragma once

#include "import/import_result.h"
#include "model/styled_body.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// What every reader shares: a note as read from its source before it becomes a Notara note, a body
// built up with its styles, and the one reading's identifiers, report and cancellation.
namespace notara::import_detail {

// The longest texts a note takes from a source; what is longer is cut and reported, so a hostile
// field cannot make a note no window could show.
inline constexpr qsizetype kMaxTitleLength = 1'000;
inline constexpr qsizetype kMaxBodyLength = 1'000'000;
inline constexpr qsizetype kMaxTagLength = 200;
inline constexpr qsizetype kMaxTags = 100;
inline constexpr qsizetype kMaxChecklistItems = 5'000;
inline constexpr qsizetype kMaxChecklistItemLength = 10'000;

// A body text and one style mask per UTF-16 code unit, built front to back.
class StyledTextBuilder {
public:
    void append(QStringView text, StyleMask mask = 0);
    // A line break, unless the text is empty or already ends in one.
    void endLine();
    void truncate(qsizetype length);
    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    StyledBody take();

private:
    QString text_;
    std::vector<StyleMask> styles_;
};

struct ChecklistDraft {
    QString text;
    bool isChecked = false;
};

// The colours of the source, before they are matched to the palettes; none keeps the defaults.
struct ColourDraft {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
};

// A source's colour by its name there, as its light and dark themes paint it.
struct NamedColour {
    const char* name;
    ColourDraft colour;
};
// The colour of that name (any case), or none for a name not in the list.
std::optional<ColourDraft> namedColour(std::span<const NamedColour> colours, const QString& name);

struct NoteDraft {
    QString title; // empty: the automatic date title of createdAt
    StyledBody body;
    QString folder;
    QStringList tags;
    std::vector<ChecklistDraft> checklist;
    std::optional<ColourDraft> colour;
    bool isPinned = false;
    bool isTrashed = false;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    QString sourceId;
    QString sourceName;
};

// The nearest of `palette` (0xAARRGGBB values) to an 0xRRGGBB colour, as the eye judges it.
std::int64_t nearestPaletteColour(std::uint32_t rgb, const std::vector<std::int64_t>& palette);

// Splits off the first line as the title, the rest being the body: for sources whose notes have
// no title of their own. Blank lines before the first text are skipped.
std::pair<QString, QString> splitTitleLine(const QString& content);

// Markdown's marks that Notara shows itself: "- [ ]" and "- [x]" lines become checklist items,
// "#" lines large text (only with `markdown`), "**" around a run is dropped and counted as bold
// (only with `markdown`). Everything else stays as written.
struct MarkdownOptions {
    bool headingsAndBold = true;
};

class ImportContext {
public:
    explicit ImportContext(const ImportOptions& options);

    const ImportOptions& options() const { return options_; }
    const DateTime& importTime() const { return importTime_; }
    QString archiveFolder() const;

    void addLoss(ImportLoss loss, const QString& sourceName, std::size_t count = 1);
    // Raises ImportCancelled when the progress callback says to stop.
    void progress(std::int64_t done, std::int64_t total) const;

    // Builds the note: caps its texts, gives it identifiers, colours, title and dates.
    void addNote(NoteDraft draft);
    // The body and checklist of a markdown or plain text, into `draft`.
    void readMarkdown(const QString& text, const MarkdownOptions& markdown, NoteDraft& draft);

    ImportResult finish(ImportSourceKind kind);

private:
    QString nextId();

    const ImportOptions& options_;
    DateTime importTime_;
    std::int64_t idCounter_ = 0;
    std::vector<ImportedNote> notes_;
    std::vector<ImportLossEntry> losses_;
};

} // namespace notara::import_detail
