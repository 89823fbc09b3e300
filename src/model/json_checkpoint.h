#pragma once

#include "model/json.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace notara {

// Called with the number of bytes read so far, every kParseCheckpointBytes, by a parse that runs
// away from the user-interface thread; whatever it raises (a cancellation) ends the parse.
using ParseCheckpoint = std::function<void(std::size_t consumed)>;
inline constexpr std::size_t kParseCheckpointBytes = std::size_t(1) << 20;

// parseJson, calling `checkpoint` as it goes.
Json parseJson(std::string_view text, const ParseCheckpoint& checkpoint);

// What a reader that builds no tree of the whole text hears: each value, key and container bound
// in text order (nlohmann's SAX interface).
using JsonEvents = nlohmann::json_sax<Json>;

// Reads UTF-8 JSON text as a series of events, with the checks parseJson makes first (depth, and
// the size of the tree such a text would decode to). A handler that returns false stops the read.
// Raises FormatError on malformed JSON or malformed UTF-8; calls `checkpoint`, when given, as it
// goes.
void parseJsonEvents(std::string_view text, JsonEvents& events, const ParseCheckpoint& checkpoint = {});

} // namespace notara
