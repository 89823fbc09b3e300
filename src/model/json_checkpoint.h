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

} // namespace notara
