/*
 * Maps a text key, joined from source kind, content key and source id, to the id of the note made
 * from it, and keeps that map as versioned JSON in the storage folder. Recording and looking up
 * build the key in the same way, so a note is recognised only when all three parts are equal.
 * Writing takes each key apart and reading joins the parts again, so both depend on the order in
 * which they are joined. Recording changes memory only; the file follows when write() is called.
 */
#include "workspace/import_ledger.h"

#include "model/json.h"
#include "storage/atomic_file.h"

#include <QFile>

namespace notara {

namespace {

constexpr int kLedgerVersion = 1;

QString folderFile(const QString& folder) {
    return folder + u'/' + QLatin1String(ImportLedger::kFileName);
}

} // namespace

QString ImportLedger::keyOf(ImportSourceKind kind, const QString& sourceId, const QString& contentKey) {
    // A line break never occurs in a kind's number or a hexadecimal digest, so the parts cannot run
    // into each other whatever a source calls its notes.
    return QString::number(int(kind)) + u'\n' + contentKey + u'\n' + sourceId;
}

ImportLedger ImportLedger::read(const QString& folder) {
    ImportLedger ledger;
    QFile file(folderFile(folder));
    if (!file.open(QIODevice::ReadOnly)) {
        return ledger;
    }
    try {
        const QByteArray bytes = file.readAll();
        const Json document = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // A missing version reads as 0, which differs from kLedgerVersion, so such a file gives an
        // empty ledger as well.
        if (!document.is_object() || document.value("version", 0) != kLedgerVersion) {
            return ledger;
        }
        // A missing or mistyped member throws, so one bad entry also discards those read before
        // it.
        for (const Json& entry : document.at("notes")) {
            const auto text = [&entry](const char* name) {
                return QString::fromStdString(entry.at(name).get<std::string>());
            };
            ledger.notes_.insert_or_assign(
                keyOf(ImportSourceKind(entry.at("kind").get<int>()), text("sourceId"), text("contentKey")),
                text("noteId"));
        }
    } catch (const std::exception&) {
        // A damaged ledger recognises nothing; the notes themselves are untouched by it.
        return {};
    }
    return ledger;
}

void ImportLedger::write(const QString& folder, const Clock& clock) const {
    Json notes = Json::array();
    for (const auto& [key, noteId] : notes_) {
        // The source id may hold line breaks itself, which is why it comes last: "2\nab\nx\ny"
        // splits into four parts, and those from index 2 on join up again as "x\ny".
        const QStringList parts = key.split(u'\n');
        notes.push_back({{"kind", parts[0].toInt()},
                         {"contentKey", toUtf8(parts[1])},
                         {"sourceId", toUtf8(parts.mid(2).join(u'\n'))},
                         {"noteId", toUtf8(noteId)}});
    }
    const Json document = {{"version", kLedgerVersion}, {"notes", std::move(notes)}};
    writeAtomicText(folderFile(folder), std::string_view(document.dump()), clock);
}

std::optional<QString> ImportLedger::noteFor(ImportSourceKind kind, const ImportedNote& imported) const {
    const auto found = notes_.find(keyOf(kind, imported.sourceId, imported.contentKey));
    if (found == notes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Searches by value, so it walks the whole map; where several keys lead to one note, whichever the
// unordered map yields first decides.
std::optional<ImportSourceKind> ImportLedger::sourceOf(const QString& noteId) const {
    for (const auto& [key, id] : notes_) {
        if (id == noteId) {
            return ImportSourceKind(key.section(u'\n', 0, 0).toInt());
        }
    }
    return std::nullopt;
}

void ImportLedger::record(ImportSourceKind kind, const ImportedNote& imported, const QString& noteId) {
    notes_.insert_or_assign(keyOf(kind, imported.sourceId, imported.contentKey), noteId);
}

} // namespace notara
