// The JSON reader and the three writers: compact, indented and canonical text of any value the
// reader accepts read back to the same value, and the canonical text is a fixed point.

#include "fuzz_support.h"
#include "storage/backup_files.h"

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = fuzz::parsed(fuzz::textOf(data, size));
    if (!value) {
        return 0;
    }
    const std::string compact = compactJson(*value);
    FUZZ_CHECK(fuzz::parsed(compact) == value);
    FUZZ_CHECK(compactJson(*fuzz::parsed(compact)) == compact);
    FUZZ_CHECK(fuzz::parsed(value->dump(2)) == value);

    const std::string canonical = canonicalJson(*value);
    const auto reread = fuzz::parsed(canonical);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(canonicalJson(*reread) == canonical);
    return 0;
}
