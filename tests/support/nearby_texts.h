#pragma once

// Texts near a written note payload, for tests of the readers that must recognise exactly the
// texts the program writes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace notara::test_texts {

// `written` with its first `from` replaced by `to`; the case fails when `from` is not there.
inline std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Every text one edit away from `written` at `at`: the character there removed, and each
// character of `alphabet` inserted before it or put in its place.
inline std::vector<std::string> editsAt(const std::string& written, std::size_t at, std::string_view alphabet) {
    std::vector<std::string> nearby;
    nearby.push_back(std::string(written).erase(at, 1));
    for (const char c : alphabet) {
        nearby.push_back(std::string(written).insert(at, 1, c));
        std::string changed = written;
        changed[at] = c;
        nearby.push_back(changed);
    }
    return nearby;
}

} // namespace notara::test_texts
