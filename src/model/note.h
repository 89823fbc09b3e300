#pragma once

#include "model/clock.h"
#include "model/date_time.h"
#include "model/json.h"
#include "model/styled_body.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace notara {

inline constexpr std::int64_t kDefaultLightNoteColor = 0xFFFFD6E0;
inline constexpr std::int64_t kDefaultDarkNoteColor = 0xFF1F2A44;

// The eight colours offered for notes by default, light and dark.
std::vector<std::int64_t> defaultLightPalette();
std::vector<std::int64_t> defaultDarkPalette();

// The date title of new and untitled notes: YYYY/MM/DD in Korean, DD/Mon/YYYY otherwise.
QString automaticNoteTitle(const DateTime& date, const QString& languageCode);

struct ChecklistItem {
    QString id;
    QString text;
    bool isChecked = false;

    static ChecklistItem empty(const Clock& clock = systemClock());
    // Raises FormatError when a present value has the wrong JSON type.
    static ChecklistItem fromJson(const Json& object, const Clock& clock = systemClock());
    Json toJson() const;

    bool operator==(const ChecklistItem&) const = default;
};

struct Note {
    QString id;
    QString title;
    QString body;
    std::vector<StyleMask> bodyStyles; // one mask per UTF-16 code unit of body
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
                      const Clock& clock = systemClock());

    // Raises FormatError when "id" or "body" is missing or a present value has the wrong JSON type,
    // and when the older markup of the body cannot be converted.
    static Note fromJson(const Json& payload, const Clock& clock = systemClock());
    // The payload: all sixteen keys in their fixed order.
    Json toJson() const;

    StyledBody styledBody() const { return StyledBody(body, bodyStyles); }
    bool isTrashed() const { return deletedAt.has_value(); }

    bool operator==(const Note&) const = default;
};

} // namespace notara
