#include "workspace/notes_home_page_state.h"

namespace notara {

void NotesHomePageState::checkForUpdate(std::function<void()> finished) {
    if (finished) {
        finished();
    }
}

void NotesHomePageState::openUpdateWebsite() {}

} // namespace notara
