#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace notara {

// Lengths of the common beginning and end of two arrays. Each keystroke compares a whole body with
// its previous state at least once, so the equal stretches are skipped a block at a time with
// memcmp, which keeps a body of tens of megabytes within a few milliseconds.
namespace detail {
inline constexpr std::size_t kCompareBlock = 512;
}

// How many leading elements of a[0, length) and b[0, length) are equal.
template <typename T> std::size_t commonPrefixLength(const T* a, const T* b, std::size_t length) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::size_t i = 0;
    while (i + detail::kCompareBlock <= length &&
           std::memcmp(a + i, b + i, detail::kCompareBlock * sizeof(T)) == 0) {
        i += detail::kCompareBlock;
    }
    while (i < length && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// How many trailing elements of a[0, aLength) and b[0, bLength) are equal, at most `limit`.
template <typename T>
std::size_t commonSuffixLength(const T* a, std::size_t aLength, const T* b, std::size_t bLength,
                               std::size_t limit) {
    static_assert(std::is_trivially_copyable_v<T>);
    limit = std::min({limit, aLength, bLength});
    std::size_t n = 0;
    while (n + detail::kCompareBlock <= limit &&
           std::memcmp(a + aLength - n - detail::kCompareBlock, b + bLength - n - detail::kCompareBlock,
                       detail::kCompareBlock * sizeof(T)) == 0) {
        n += detail::kCompareBlock;
    }
    while (n < limit && a[aLength - n - 1] == b[bLength - n - 1]) {
        ++n;
    }
    return n;
}

} // namespace notara
