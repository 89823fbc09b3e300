#pragma once

#include <QString>
#include <QStringList>

namespace notara::test {

// The second-process helper built with the tests (test_helper.cpp).
QString helperProgramPath();

// Runs the helper with `arguments` and waits for it. Returns its exit code, or -1 when it could not
// start, crashed or took longer than a minute.
int runHelper(const QStringList& arguments);

} // namespace notara::test
