// One Google Keep note file: any input either is no Keep note, is counted as unreadable, or gives
// exactly one note that holds what an import promises.

#include "import/readers.h"
#include "import_fuzz_support.h"

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool isNote = false;
    const auto result = fuzz::checkImport([&](import_detail::ImportContext& context) {
        isNote = import_detail::readKeepNote(fuzz::textOf(data, size), QStringLiteral("note.json"), context);
    });
    FUZZ_CHECK(result && result->notes.size() <= 1);
    FUZZ_CHECK(isNote || (result->notes.empty() && result->report.losses.empty()));
    return 0;
}
