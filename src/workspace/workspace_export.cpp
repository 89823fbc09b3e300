#include "workspace/notes_home_page_state.h"
