/*
 * Turns notes and their checklist items into JSON payloads and back, builds new notes, and
 * compares them. Reading goes through the small optional readers, which give nothing for an absent
 * value and raise an error for one of the wrong JSON type, so the defaults are chosen in the two
 * fromJson methods. Writing fills in every key, including those whose value is empty. A plain body
 * may hold no style masks or all-zero ones; equality and styledBody() accept both forms. The time
 * comes from the Clock passed in and supplies identifiers and dates that a payload lacks.
 */
#include "model/note.h"

#include "model/errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <tuple>

namespace notara {

namespace {

constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::string_view kWrongType = "Invalid note value: ";

// Marked noreturn because callers go straight on to use the value as the right type, with no
// return of their own after the call.
[[noreturn]] void wrongType(const char* key) {
    throwWrongType(key, kWrongType);
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    return textMember(object, key, kWrongType);
}

std::optional<bool> optionalBool(const Json& object, const char* key) {
    return boolMember(object, key, kWrongType);
}

std::optional<std::int64_t> optionalInteger(const Json& object, const char* key) {
    return integerMember(object, key, kWrongType);
}

// A missing or unreadable date gives nothing; a value of another JSON type is an error.
std::optional<DateTime> optionalDate(const Json& object, const char* key) {
    const auto text = optionalText(object, key);
    if (!text) {
        return std::nullopt;
    }
    return DateTime::parse(*text);
}

// The text form of a tag element: numbers and other values as they would print.
QString tagText(const Json& element) {
    if (element.is_string()) {
        return toQString(element.get_ref<const std::string&>());
    }
    // to_chars gives the shortest text that reads back as the same double, so 3.0 prints as "3"
    // and gets ".0" appended to stay distinct from the integer 3. Text with a point or an exponent
    // is left alone, and the "n" in the search set does the same for "inf" and "nan".
    if (element.is_number_float()) {
        const double value = element.get<double>();
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string text(buffer, end);
        if (ec == std::errc() && text.find_first_of(".eEn") == std::string::npos) {
            text += ".0";
        }
        return QString::fromStdString(text);
    }
    // Integers, booleans, null and nested values become their JSON text, so a null element gives
    // the tag "null" and is not dropped as empty.
    return toQString(element.dump());
}

Json datesToJson(const DateTime& date) {
    return date.toIsoString();
}

// Names every member of Note, so a member added without a place in the stored payload stops the
// build here; see kStoredNoteKeys for where else a stored field is spelled.
[[maybe_unused]] void everyStoredField(const Note& note) {
    [[maybe_unused]] const auto& [id, title, body, bodyStyles, folder, tags, checklistItems, colorValue,
                                  createdAt, updatedAt, isFavorite, isPinned, hasAutomaticTitle, deletedAt,
                                  darkColorValue] = note;
}

} // namespace

// The first entry of each palette equals the default note colour of its kind in note.h. The values
// are 64-bit because the full alpha byte puts them beyond a signed 32-bit integer.
std::vector<std::int64_t> defaultLightPalette() {
    return {0xFFFFD6E0, 0xFFFFE5B4, 0xFFD7F9E9, 0xFFD8E8FF, 0xFFE7D8FF, 0xFFFFF7AE, 0xFFD6F5FF, 0xFFF1E2D2};
}

std::vector<std::int64_t> defaultDarkPalette() {
    return {0xFF1F2A44, 0xFF1F4D3A, 0xFF5A1F2E, 0xFF2F3437, 0xFF4A294F, 0xFF4F8480, 0xFF6A7B9B, 0xFF6E5365};
}

QString automaticNoteTitle(const DateTime& date, const QString& languageCode) {
    const DateTime::Fields f = date.fields();
    const QString year = QString::number(f.year).rightJustified(4, u'0');
    const QString month = QString::number(f.month).rightJustified(2, u'0');
    const QString day = QString::number(f.day).rightJustified(2, u'0');
    if (languageCode == u"ko") {
        return year + u'/' + month + u'/' + day;
    }
    // The table starts at zero, so month 3 reads entry 2, "Mar". The month must lie in 1 to 12, as
    // the index is not checked.
    return day + u'/' + QLatin1String(kMonthAbbreviations[std::size_t(f.month - 1)]) + u'/' + year;
}

ChecklistItem ChecklistItem::empty(const Clock& clock) {
    return ChecklistItem{microsecondIdentifier(clock.now()), QString(), false};
}

ChecklistItem ChecklistItem::fromJson(const Json& object, const Clock& clock) {
    ChecklistItem item;
    const auto id = optionalText(object, "id");
    // The clock stands in only when the payload gives no id. Items read at the same instant can
    // get equal ids here; Note::fromJson separates them.
    item.id = id ? *id : microsecondIdentifier(clock.now());
    item.text = optionalText(object, "text").value_or(QString());
    item.isChecked = optionalBool(object, "isChecked").value_or(false);
    return item;
}

Json ChecklistItem::toJson() const {
    Json object = Json::object();
    object["id"] = toUtf8(id);
    object["text"] = toUtf8(text);
    object["isChecked"] = isChecked;
    return object;
}

Note Note::make(QString id, QString title, QString body, QString folder, QStringList tags,
                std::int64_t colorValue, DateTime createdAt, DateTime updatedAt) {
    Note note;
    note.id = std::move(id);
    note.title = std::move(title);
    // Sized before the move in the next statement, after which the length of body can no longer be
    // relied on.
    note.bodyStyles.assign(std::size_t(body.size()), 0);
    note.body = std::move(body);
    note.folder = std::move(folder);
    note.tags = std::move(tags);
    note.colorValue = colorValue;
    note.createdAt = createdAt;
    note.updatedAt = updatedAt;
    return note;
}

StyledBody Note::styledBody() const {
    return bodyStyles.empty() ? StyledBody(body) : StyledBody(body, bodyStyles);
}

bool Note::operator==(const Note& other) const {
    // When either side holds no masks, both must be plain: none against {0, 0, 0} is equal, none
    // against {0, 1, 0} is not. Otherwise the masks are compared one by one.
    const auto stylesEqual = [](const std::vector<StyleMask>& a, const std::vector<StyleMask>& b) {
        return a.empty() || b.empty() ? StyledBody::isPlain(a) && StyledBody::isPlain(b) : a == b;
    };
    // Ties references, so comparing copies no text. These 14 fields and the masks make 15, which
    // matches the 16 stored keys less bodyFormatVersion, a key with no member in Note.
    const auto fields = [](const Note& note) {
        return std::tie(note.id, note.title, note.body, note.folder, note.tags, note.checklistItems,
                        note.colorValue, note.createdAt, note.updatedAt, note.isFavorite, note.isPinned,
                        note.hasAutomaticTitle, note.deletedAt, note.darkColorValue);
    };
    // Every stored field but the masks; the count keeps a field added later from being left out.
    static_assert(std::tuple_size_v<decltype(fields(*this))> + 1 == kStoredNoteKeys.size() - 1);
    return fields(*this) == fields(other) && stylesEqual(bodyStyles, other.bodyStyles);
}

Note Note::empty(std::int64_t colorValue, const QString& languageCode, const QString& folder,
                 const Clock& clock) {
    // Read once, so the identifier, the title's date and both timestamps agree even around
    // midnight.
    const DateTime now = clock.now();
    Note note = make(microsecondIdentifier(now), automaticNoteTitle(now, languageCode), QString(), folder, {},
                     colorValue, now, now);
    note.hasAutomaticTitle = true;
    return note;
}

Note Note::fromJson(const Json& p, const Clock& clock) {
    if (!p.is_object()) {
        throw FormatError("Invalid or duplicate note.");
    }
    Note note;
    StyledBody body = StyledBody::fromJson(p);
    note.body = std::move(body.text);
    // Masks are kept only when some style is set; otherwise bodyStyles stays empty, which stands
    // for a plain body.
    if (!StyledBody::isPlain(body.styles)) {
        note.bodyStyles = std::move(body.styles);
    }

    const Json& id = memberOrNull(p, "id");
    // A missing id arrives here as null, so it fails the same test as an id of another type.
    if (!id.is_string()) {
        wrongType("id");
    }
    note.id = toQString(id.get_ref<const std::string&>());

    // Kept as an optional because hasAutomaticTitle below must tell a title from the payload from
    // the default one.
    const auto title = optionalText(p, "title");
    note.title = title ? *title : QStringLiteral("제목 없음");
    note.folder = optionalText(p, "folder").value_or(QStringLiteral("개인"));

    const Json& tags = memberOrNull(p, "tags");
    if (!tags.is_null() && !tags.is_array()) {
        wrongType("tags");
    }
    if (tags.is_array()) {
        for (const Json& element : tags) {
            QString tag = tagText(element);
            // Empty tags are dropped; repeated ones stay, in payload order.
            if (!tag.isEmpty()) {
                note.tags.append(std::move(tag));
            }
        }
    }

    const Json& items = memberOrNull(p, "checklistItems");
    if (!items.is_null() && !items.is_array()) {
        wrongType("checklistItems");
    }
    if (items.is_array()) {
        for (const Json& element : items) {
            // An element that is not an object is skipped, whereas a list of the wrong type raises
            // an error.
            if (!element.is_object()) {
                continue;
            }
            ChecklistItem item = ChecklistItem::fromJson(element, clock);
            // Items without an id all get the current time; within one note they must still differ.
            if (memberOrNull(element, "id").is_null()) {
                // Counts up from the time-based id until no earlier item has it: with "1000" and
                // "1001" taken, a second "1000" becomes "1002".
                std::int64_t stamp = item.id.toLongLong();
                while (std::any_of(note.checklistItems.begin(), note.checklistItems.end(),
                                   [&](const ChecklistItem& other) { return other.id == item.id; })) {
                    item.id = QString::number(++stamp);
                }
            }
            note.checklistItems.push_back(std::move(item));
        }
    }

    note.colorValue = optionalInteger(p, "colorValue").value_or(kDefaultLightNoteColor);
    note.darkColorValue = optionalInteger(p, "darkColorValue").value_or(kDefaultDarkNoteColor);

    const auto createdAt = optionalDate(p, "createdAt");
    const auto updatedAt = optionalDate(p, "updatedAt");
    // One clock reading serves both dates, so a note lacking both gets equal ones. If only one is
    // missing or unreadable, the other is kept.
    if (!createdAt || !updatedAt) {
        const DateTime now = clock.now();
        note.createdAt = createdAt.value_or(now);
        note.updatedAt = updatedAt.value_or(now);
    } else {
        note.createdAt = *createdAt;
        note.updatedAt = *updatedAt;
    }

    note.isFavorite = optionalBool(p, "isFavorite").value_or(false);
    note.isPinned = optionalBool(p, "isPinned").value_or(false);
    const auto automatic = optionalBool(p, "hasAutomaticTitle");
    // Without a stored flag, the title decides: only these two exact texts, present in the
    // payload, count as automatic.
    note.hasAutomaticTitle =
        automatic ? *automatic : (title && (*title == QStringLiteral("새 메모") || *title == u"New note"));
    note.deletedAt = optionalDate(p, "deletedAt");
    return note;
}

bool Note::convertsBody(const Json& payload) {
    // toJson always writes a version, so its absence marks a body in the older markup.
    return memberOrNull(payload, "bodyFormatVersion").is_null();
}

Json Note::toJson() const {
    Json payload = Json::object();
    // Room for every member at once: growing the member list copies the members it holds, the
    // body among them, since a member with a constant key cannot be moved.
    payload.get_ref<Json::object_t&>().reserve(16);
    // The assignments follow the order of kStoredNoteKeys, and moving one changes the order of the
    // written members.
    payload["id"] = toUtf8(id);
    payload["title"] = toUtf8(title);
    payload["body"] = toUtf8(body);
    payload["bodyFormatVersion"] = 1;
    payload["bodyStyles"] = StyledBody::rangesJsonOf(bodyStyles);
    payload["folder"] = toUtf8(folder);
    Json tagArray = Json::array();
    for (const QString& tag : tags) {
        tagArray.push_back(toUtf8(tag));
    }
    payload["tags"] = std::move(tagArray);
    Json itemArray = Json::array();
    for (const ChecklistItem& item : checklistItems) {
        itemArray.push_back(item.toJson());
    }
    payload["checklistItems"] = std::move(itemArray);
    payload["colorValue"] = colorValue;
    payload["createdAt"] = datesToJson(createdAt);
    payload["updatedAt"] = datesToJson(updatedAt);
    payload["isFavorite"] = isFavorite;
    payload["isPinned"] = isPinned;
    payload["hasAutomaticTitle"] = hasAutomaticTitle;
    // Null is written for a note that is not trashed, so the key is present either way.
    payload["deletedAt"] = deletedAt ? datesToJson(*deletedAt) : Json(nullptr);
    payload["darkColorValue"] = darkColorValue;
    return payload;
}

} // namespace notara
