#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace notara {

// The positions of a list's entries by their ids, for a list whose entries hold their ids
// themselves (a member `id`). A map from id texts to positions keeps a copy of every id and a node
// per entry, which at a hundred thousand notes is two hundred thousand blocks and ten megabytes; this
// is one table of positions, two entries' worth of slots per entry.
//
// The list is handed to every call that compares ids; a position entered must hold its id by the
// next such call.
class IdPositions {
public:
    // Makes the table empty, with room for `count` entries.
    void reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) {
            size *= 2;
        }
        slots_.assign(size, Slot{});
        count_ = 0;
    }

    void clear() {
        slots_.clear();
        count_ = 0;
    }

    template <typename Entries>
    std::optional<std::size_t> find(std::string_view id, const Entries& entries) const {
        if (slots_.empty()) {
            return std::nullopt;
        }
        const std::uint32_t hash = hashOf(id);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask; slots_[slot].position != 0; slot = (slot + 1) & mask) {
            const std::size_t position = slots_[slot].position - 1;
            if (slots_[slot].hash == hash && entries[position].id == id) {
                return position;
            }
        }
        return std::nullopt;
    }

    // Enters `position` for `id` unless the id has a position already, as the first entry of an id
    // is the one found. Gives the position the id has, and whether it is the one just entered.
    template <typename Entries>
    std::pair<std::size_t, bool> tryEnter(std::string_view id, std::size_t position, const Entries& entries) {
        if (2 * (count_ + 1) > slots_.size()) {
            grow();
        }
        const std::uint32_t hash = hashOf(id);
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        for (; slots_[slot].position != 0; slot = (slot + 1) & mask) {
            const std::size_t known = slots_[slot].position - 1;
            if (slots_[slot].hash == hash && entries[known].id == id) {
                return {known, false};
            }
        }
        slots_[slot] = Slot{std::uint32_t(position + 1), hash};
        ++count_;
        return {position, true};
    }

private:
    struct Slot {
        // The position plus one; 0 marks a free slot.
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };

    static std::uint32_t hashOf(std::string_view id) {
        const std::uint64_t hash = std::hash<std::string_view>{}(id);
        return std::uint32_t(hash ^ (hash >> 32));
    }

    // Doubles the table; the slots keep the hashes they were placed by, so no id is read.
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& entry : old) {
            if (entry.position != 0) {
                std::size_t slot = entry.hash & mask;
                while (slots_[slot].position != 0) {
                    slot = (slot + 1) & mask;
                }
                slots_[slot] = entry;
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace notara
