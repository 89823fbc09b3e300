#pragma once

#include "fuzz_support.h"
#include "import/import_result.h"
#include "import/note_draft.h"

#include <functional>
#include <optional>

namespace notara::fuzz {

// Runs one reader over a fresh context as an import would, and holds whatever it produced to what
// every import promises: notes within the caps, a mask per code unit, a title, distinct
// identifiers, a report naming the notes it counts. An ImportError is a refusal, not a fault, and
// gives nothing; otherwise the result, for the target's own checks.
std::optional<ImportResult> checkImport(const std::function<void(import_detail::ImportContext&)>& read);

} // namespace notara::fuzz
