// A Simplenote notes.json: refused as a whole, or read note by note, each note kept or counted.

#include "import/readers.h"
#include "import_fuzz_support.h"

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::checkImport([&](import_detail::ImportContext& context) {
        import_detail::readSimplenote(fuzz::textOf(data, size), context);
    });
    return 0;
}
