#pragma once

#include "workspace_fixture.h"

#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace notara::test {

// One start of the program: a new state over the fixture's folders, loaded to the end of
// loadNotes. A returning user's start ends with the update check, which reports through the event
// loop; a first start leaves the welcome guide queued for the fixture's runFrame().
inline std::unique_ptr<NotesHomePageState> startProgram(WorkspaceFixture& fixture) {
    constexpr int kGenerousWaitMs = 30000;
    auto state = fixture.makeState();
    bool finished = false;
    state->loadNotes([&finished] { finished = true; });
    EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished; }, kGenerousWaitMs));
    return state;
}

} // namespace notara::test
