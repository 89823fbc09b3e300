#pragma once

#include "model/json.h"
#include "workspace/background_task.h"
#include "workspace/note_caches.h"

#include <memory>

namespace notara {

// A save of the notes written on a thread of its own: what the thread reads and writes. The
// window's thread reads it again only once the thread has ended.
struct BackgroundSave {
    DeferredPayloads payloads;
    Json settings;
    // Last, so that it goes first: its end waits for the thread that uses the members above.
    std::unique_ptr<BackgroundTask> task;
};

} // namespace notara
