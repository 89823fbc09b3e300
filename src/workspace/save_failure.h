#pragma once

#include <exception>

namespace notara {

// Why a save of the notes failed, as far as the user can do something about it.
enum class SaveFailure {
    // Another running copy of the program changed the notes since this one read or wrote them.
    anotherCopy,
    diskFull,
    // The storage folder or the database file cannot be written.
    readOnly,
    damaged,
    other,
};

// The reason behind an error raised by a save.
SaveFailure classifySaveFailure(const std::exception_ptr& error);

} // namespace notara
