// Evernote: the input as a whole .enex export (streamed XML), and as the ENML body of one note
// (the tolerant reader of Evernote's XHTML). Neither may fault, loop or produce a note that an
// import could not store.

#include "import/readers.h"
#include "import_fuzz_support.h"

#include <QBuffer>

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::checkImport([&](import_detail::ImportContext& context) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        import_detail::readEnex(buffer, context);
    });
    fuzz::checkImport([&](import_detail::ImportContext& context) {
        import_detail::NoteDraft draft;
        draft.sourceName = QStringLiteral("note");
        import_detail::readEnml(QString::fromUtf8(bytes), context, draft);
        FUZZ_CHECK(draft.body.styles.size() == std::size_t(draft.body.text.size()));
        context.addNote(std::move(draft));
    });
    return 0;
}
