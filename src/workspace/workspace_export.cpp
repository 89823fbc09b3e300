#include "workspace/notes_home_page_state.h"

namespace notara {

QString NotesHomePageState::notesAsText() const { return {}; }

void NotesHomePageState::exportTxt() {}

} // namespace notara
