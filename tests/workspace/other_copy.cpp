// Another running copy of the program, as far as the store can tell: a separate process that opens
// the storage folder, changes notes and saves.
//   other_copy <folder> title <id> <text>   retitles a note
//   other_copy <folder> remove <id>         removes a note for good
#include "model/errors.h"
#include "storage/note_store.h"

#include <QString>

#include <algorithm>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    try {
        notara::NoteStore store(QString::fromLocal8Bit(argv[1]));
        std::vector<notara::Json> payloads = store.read();
        const std::string action = argv[2];
        const std::string id = argv[3];
        if (action == "title" && argc == 5) {
            for (notara::Json& payload : payloads) {
                if (payload.at("id") == id) {
                    payload["title"] = argv[4];
                    payload["hasAutomaticTitle"] = false;
                }
            }
        } else if (action == "remove") {
            std::erase_if(payloads, [&](const notara::Json& payload) { return payload.at("id") == id; });
        } else {
            return 2;
        }
        store.save(payloads, store.readSettings().value_or(notara::Json::object()));
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
