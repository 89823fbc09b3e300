#pragma once

#include "model/note.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace notara {

// A note read straight from its stored text, and its id as it stands in that text.
struct StoredNoteText {
    Note note;
    std::string_view id;
};

// Texts that repeat from note to note, folders and tags, so that notes read one after another
// share one copy of each. Keeps the first few hundred distinct texts only.
class SharedTexts {
public:
    // The text of the UTF-8 bytes `utf8`, a copy of an earlier one for the same bytes where kept.
    QString text(std::string_view utf8);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    static constexpr std::size_t kMaxTexts = 512;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

// Reads a stored note text without building its JSON value first: the form every note takes once
// this program has saved it, so nearly every row of a store. Gives the note only when `text` is
// exactly compactJson(note.toJson()) of a note whose payload passes notePayloadProblem() (whether
// its id repeats another note's is the caller's to check). Then parsing the text, validating it and
// Note::fromJson would give the same note, and saving it writes the same text.
//
// Gives nothing whenever the text is anything else: other member order, white space, another
// escape, an id with escapes, a value that fails validation or that a load would change. Such
// texts take the general path, which alone words the errors.
//
// With `shared`, the folder and the tags share their text with earlier notes read through it.
std::optional<StoredNoteText> readStoredNoteText(std::string_view text, SharedTexts* shared = nullptr);

} // namespace notara
