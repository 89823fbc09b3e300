#pragma once

#include "model/json.h"

#include <string>

namespace notara {

// The same text as compactJson(), byte for byte, and the same error for malformed UTF-8; long
// strings (a body of megabytes, saved on every keystroke) are copied in blocks rather than escaped
// byte by byte.
std::string fastCompactJson(const Json& value);

} // namespace notara
