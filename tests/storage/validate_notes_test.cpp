#include "storage/validate_notes.h"
#include <gtest/gtest.h>
