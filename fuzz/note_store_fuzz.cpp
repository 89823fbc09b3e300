// NoteStore on hostile database files: opening either fails or gives validated notes; a save that
// succeeds reopens to exactly what it saved, and a failed save leaves the notes that were there.

#include "fuzz_support.h"
#include "model/errors.h"
#include "storage/note_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

using namespace notara;

namespace {

Json newNote() {
    return Json{{"id", "fuzz-new"},
                {"title", "T"},
                {"body", "b"},
                {"folder", "F"},
                {"tags", Json::array()},
                {"colorValue", 1},
                {"createdAt", "2024-03-05T10:00:00.000"},
                {"updatedAt", "2024-03-05T10:00:00.000"}};
}

std::optional<std::vector<Json>> openAndRead(const QString& folder) {
    try {
        NoteStore store(folder);
        return store.read();
    } catch (const NotaraError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir root;
    const QString folder = root.path() + "/store";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        QFile file(folder + "/" + NoteStore::kDatabaseFileName);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            return 0;
        }
    }

    std::vector<Json> before;
    std::vector<Json> saved;
    bool savedOk = false;
    try {
        NoteStore store(folder);
        before = store.read();
        saved = before;
        // Edit the first note, drop the last one and add a new one: an update, a delete, an insert.
        if (!saved.empty()) {
            saved.front()["title"] = "edited by the fuzzer";
        }
        if (saved.size() > 1) {
            saved.pop_back();
        }
        if (std::none_of(saved.begin(), saved.end(), [](const Json& p) { return p["id"] == "fuzz-new"; })) {
            saved.push_back(newNote());
        }
        try {
            store.save(saved, Json::object());
            savedOk = true;
        } catch (const NotaraError&) {
        }
    } catch (const NotaraError&) {
        return 0; // refused at opening
    }

    const auto reopened = openAndRead(folder);
    FUZZ_CHECK(reopened.has_value());
    if (savedOk) {
        // Rows keep their order: the kept notes as stored, then the new one.
        std::vector<Json> expected;
        for (const Json& stored : before) {
            for (const Json& payload : saved) {
                if (payload["id"] == stored["id"]) {
                    expected.push_back(payload);
                }
            }
        }
        for (const Json& payload : saved) {
            if (std::none_of(before.begin(), before.end(),
                             [&](const Json& p) { return p["id"] == payload["id"]; })) {
                expected.push_back(payload);
            }
        }
        FUZZ_CHECK(*reopened == expected);
    } else {
        FUZZ_CHECK(*reopened == before);
    }
    return 0;
}
