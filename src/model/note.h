#pragma once

#include "model/clock.h"
#include "model/date_time.h"
#include "model/json.h"
#include "model/styled_body.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace notara {

inline constexpr std::int64_t kDefaultLightNoteColor = 0xFFFFD6E0;
inline constexpr std::int64_t kDefaultDarkNoteColor = 0xFF1F2A44;

// The members of a stored note, in the order Note::toJson writes them. A stored field is spelled
// in each of these places, and a new one goes into all of them:
// - the member of Note below (note.cpp will not compile until everyStoredField() names it too);
// - Note::toJson and Note::fromJson (note.cpp);
// - this list, which isCanonicalPayloadText (payload_text.cpp) checks payloads against;
// - notePayloadProblem (storage/validate_notes.cpp), which refuses a bad value before a load;
// - readStoredNoteText (storage/stored_note_reader.cpp), the straight reader that loads a note
//   from the text saving wrote; a field it does not know sends every note to the slow path.
// Tests hold toJson to this list and the straight reader to whatever toJson writes.
inline constexpr std::array<std::string_view, 16> kStoredNoteKeys = {
    "id",         "title",
    "body",       "bodyFormatVersion",
    "bodyStyles", "folder",
    "tags",       "checklistItems",
    "colorValue", "createdAt",
    "updatedAt",  "isFavorite",
    "isPinned",   "hasAutomaticTitle",
    "deletedAt",  "darkColorValue",
};

// The eight colours offered for notes by default, light and dark.
std::vector<std::int64_t> defaultLightPalette();
std::vector<std::int64_t> defaultDarkPalette();

// The date title of new and untitled notes: YYYY/MM/DD in Korean, DD/Mon/YYYY otherwise.
QString automaticNoteTitle(const DateTime& date, const QString& languageCode);

struct ChecklistItem {
    QString id;
    QString text;
    bool isChecked = false;

    static ChecklistItem empty(const Clock& clock);
    // Raises FormatError when a present value has the wrong JSON type.
    static ChecklistItem fromJson(const Json& object, const Clock& clock);
    Json toJson() const;

    bool operator==(const ChecklistItem&) const = default;
};

struct Note {
    QString id;
    QString title;
    QString body;
    // One mask per UTF-16 code unit of body, or none at all for a plain body read from a payload:
    // most notes have no style, and a store of a hundred thousand of them would otherwise hold a
    // megabyte of zeros per ten thousand notes.
    std::vector<StyleMask> bodyStyles;
    QString folder;
    QStringList tags;
    std::vector<ChecklistItem> checklistItems;
    std::int64_t colorValue = kDefaultLightNoteColor;
    DateTime createdAt;
    DateTime updatedAt;
    bool isFavorite = false;
    bool isPinned = false;
    bool hasAutomaticTitle = false;
    std::optional<DateTime> deletedAt;
    std::int64_t darkColorValue = kDefaultDarkNoteColor;

    // A note from the given values with a plain body (one zero mask per code unit).
    static Note make(QString id, QString title, QString body, QString folder, QStringList tags,
                     std::int64_t colorValue, DateTime createdAt, DateTime updatedAt);

    // A new, empty note in `folder` with today's automatic title in the given language.
    static Note empty(std::int64_t colorValue, const QString& languageCode, const QString& folder,
                      const Clock& clock);

    // Raises FormatError when "id" or "body" is missing or a present value has the wrong JSON type,
    // and when the older markup of the body cannot be converted.
    static Note fromJson(const Json& payload, const Clock& clock);
    // Whether fromJson converts the body of `payload` from the older markup: the one way reading a
    // payload changes the note it holds.
    static bool convertsBody(const Json& payload);
    // The payload: all sixteen keys in their fixed order.
    Json toJson() const;

    // The body with one mask per code unit, also where bodyStyles holds none.
    StyledBody styledBody() const;
    bool isTrashed() const { return deletedAt.has_value(); }

    // A plain body is the same whether its masks are held or not.
    bool operator==(const Note& other) const;
};

} // namespace notara
