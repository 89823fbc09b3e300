#include "storage/id_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notara {
namespace {

struct Entry {
    std::string id;
};

// Ids as the program makes them: decimal texts.
std::string idOf(int i) {
    return std::to_string(1'700'000'000'000'000LL + i);
}

// Entered past the room reserved, so the table grows several times; the first position of an id
// stays the one found, and ids never entered are not found.
TEST(IdPositionsTest, FindsEveryIdAtItsFirstPositionAcrossGrowth) {
    std::vector<Entry> entries;
    IdPositions positions;
    positions.reserve(4);
    for (int i = 0; i < 1000; ++i) {
        entries.push_back({idOf(i)});
        const auto [position, entered] = positions.tryEnter(entries.back().id, entries.size() - 1, entries);
        EXPECT_TRUE(entered);
        EXPECT_EQ(position, entries.size() - 1);
    }
    const auto [position, entered] = positions.tryEnter(idOf(7), 5000, entries);
    EXPECT_FALSE(entered);
    EXPECT_EQ(position, 7U);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(positions.find(idOf(i), entries), std::size_t(i));
    }
    EXPECT_FALSE(positions.find(idOf(1000), entries));
    EXPECT_FALSE(positions.find("", entries));

    positions.clear();
    EXPECT_FALSE(positions.find(idOf(1), entries));
    EXPECT_FALSE(IdPositions().find(idOf(1), entries));
}

} // namespace
} // namespace notara
