#pragma once

#include "model/date_time.h"
#include "model/note.h"
#include "strings/app_strings.h"

namespace notara {

// The note a new storage folder starts with, made at `now` in the language of `text`.
Note firstRunNote(const DateTime& now, const AppStrings& text);

// Whether `note` is still a first-run note exactly as it was made, in either language: nobody has
// changed, moved, marked or trashed it since.
bool isUntouchedFirstRunNote(const Note& note);

} // namespace notara
