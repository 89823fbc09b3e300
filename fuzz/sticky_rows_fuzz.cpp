// Rows of the Sticky Notes table: the input is split at NUL bytes into a row's text, theme, id and
// times, as whatever a damaged or hostile database could hold.

#include "import/readers.h"
#include "import_fuzz_support.h"

using namespace notara;

namespace {

std::optional<std::int64_t> number(const QByteArray& field) {
    bool ok = false;
    const qlonglong value = field.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields[i] : QByteArray(); };
    import_detail::StickyNoteRow row;
    row.text = QString::fromUtf8(field(0));
    row.theme = QString::fromUtf8(field(1));
    row.id = QString::fromUtf8(field(2));
    row.createdAt = number(field(3));
    row.updatedAt = number(field(4));
    row.isDeleted = !field(5).isEmpty();
    fuzz::checkImport([&](import_detail::ImportContext& context) {
        import_detail::readStickyNoteRow(row, context);
    });
    if (row.createdAt) {
        // A tick count either has no note time or one that converts back to the same microsecond.
        if (const auto time = import_detail::fromDotNetTicks(*row.createdAt)) {
            FUZZ_CHECK(time->microsecondsSinceEpoch() == (*row.createdAt - 621'355'968'000'000'000) / 10);
        }
    }
    return 0;
}
