#include "import/readers.h"

#include <QXmlStreamReader>

namespace notara::import_detail {

namespace {

[[noreturn]] void malformed(const std::string& what) {
    throw ImportError(ImportFailure::malformed, "Malformed ENEX: " + what);
}

// Evernote writes times as 20240131T235959Z, always in UTC.
std::optional<DateTime> enexTime(const QString& text) {
    if (text.size() != 16 || text[8] != u'T' || text[15] != u'Z') {
        return std::nullopt;
    }
    const auto number = [&text](int at, int length) { return text.mid(at, length).toInt(); };
    const auto time = DateTime::fromFields(
        DateTime::Fields{number(0, 4), number(4, 2), number(6, 2), number(9, 2), number(11, 2), number(13, 2), 0},
        true);
    return time ? std::optional<DateTime>(time->toLocal()) : std::nullopt;
}

// Text of the current element, nested markup and all; the reader is left at its end.
QString elementText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

void readNote(QXmlStreamReader& xml, int index, ImportContext& context) {
    NoteDraft draft;
    QString enml;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"title") {
            draft.title = elementText(xml);
        } else if (name == u"content") {
            enml = elementText(xml);
        } else if (name == u"created") {
            draft.createdAt = enexTime(elementText(xml).trimmed());
        } else if (name == u"updated") {
            draft.updatedAt = enexTime(elementText(xml).trimmed());
        } else if (name == u"tag") {
            draft.tags.append(elementText(xml));
        } else {
            // Resources (their data is in base64 here) and attributes: what the body's en-media
            // references count is all that is said of them.
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        return;
    }
    draft.title = draft.title.trimmed();
    draft.sourceName = draft.title.isEmpty() ? QString::number(index) : draft.title;
    readEnml(enml, context, draft);
    context.addNote(std::move(draft));
}

} // namespace

void readEnex(QIODevice& device, ImportContext& context) {
    QXmlStreamReader xml(&device);
    bool sawExport = false;
    int index = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // An export's document type names Evernote's DTD and declares nothing itself; the
            // reader never fetches the DTD, and declarations here are what entity bombs are made of.
            if (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty() ||
                xml.text().contains(u'[')) {
                malformed("the document type declares entities");
            }
        } else if (token == QXmlStreamReader::StartElement) {
            if (!sawExport) {
                if (xml.name() != u"en-export") {
                    malformed("not an Evernote export");
                }
                sawExport = true;
            } else if (xml.name() == u"note") {
                context.progress(device.pos(), device.size());
                readNote(xml, ++index, context);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        malformed(xml.errorString().toStdString());
    }
    if (!sawExport) {
        malformed("not an Evernote export");
    }
}

} // namespace notara::import_detail
