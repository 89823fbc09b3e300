#include "workspace_editing_support.h"
