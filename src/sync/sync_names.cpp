/*
 * Builds the names of sync files and reads names found in a folder back into sequence, nonce and a
 * copy mark. Parsing first drops temporaries and foreign suffixes, then checks a stem of fixed
 * width, and only then looks at what follows it. That rest must be empty or fit one of three copy
 * shapes, which begin with a dot, a space and a dash, so no name fits two of them.
 */
#include "sync/sync_names.h"

#include "sync/sync_types.h"

#include <algorithm>

namespace notara::sync {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpperAlnum(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z');
}
bool isNamePart(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}
bool allOf(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

// ".sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX": Syncthing's date, time and the first characters of the
// id of the device whose change lost.
bool isSyncthingCopy(std::string_view rest) {
    constexpr std::string_view kPrefix = ".sync-conflict-";
    if (!rest.starts_with(kPrefix)) {
        return false;
    }
    rest.remove_prefix(kPrefix.size());
    // Date, dash, time, dash and at least one id character make 17; the length is tested first so
    // that indexes 8 and 15 exist.
    if (rest.size() < 8 + 1 + 6 + 1 + 1 || rest[8] != '-' || rest[15] != '-') {
        return false;
    }
    return allOf(rest.substr(0, 8), isDigit) && allOf(rest.substr(9, 6), isDigit) &&
           allOf(rest.substr(16), isUpperAlnum);
}

// " (John's conflicted copy 2024-01-02)", " (conflicted copy 2024-01-02 030405)" or " (1)".
bool isBracketedCopy(std::string_view rest) {
    // Four characters leave at least one inside the brackets; allOf holds for empty text, so " ()"
    // would otherwise pass as a number.
    if (!rest.starts_with(" (") || !rest.ends_with(')') || rest.size() < 4) {
        return false;
    }
    const std::string_view inner = rest.substr(2, rest.size() - 3);
    if (inner.find_first_of("()/\\") != std::string_view::npos) {
        return false;
    }
    // " (1234)" is a copy, " (12345)" is not.
    if (allOf(inner, isDigit)) {
        return inner.size() <= 4;
    }
    return inner.find("conflicted copy") != std::string_view::npos;
}

// "-DESKTOP-PC": OneDrive puts the computer's name before the extension.
bool isOneDriveCopy(std::string_view rest) {
    return rest.size() >= 2 && rest.size() <= 64 && rest[0] == '-' && allOf(rest.substr(1), isNamePart);
}

} // namespace

bool isLowerHex(std::string_view text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); });
}

std::string syncFileName(std::uint64_t sequence, std::string_view nonce) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(16, '0');
    // Fills from the last digit backwards: 26 ends in "1a" after fourteen zeros. The fixed width
    // makes names sort by sequence.
    for (int digit = 15; digit >= 0; --digit) {
        name[std::size_t(digit)] = kHex[sequence & 0xFU];
        sequence >>= 4U;
    }
    name += '-';
    name += nonce;
    name += kSyncFileSuffix;
    return name;
}

bool isSyncClientTemporary(std::string_view name) {
    return name.empty() || name.front() == '.' || name.front() == '~' || name.ends_with(".tmp");
}

std::optional<SyncFileName> parseSyncFileName(std::string_view name) {
    constexpr std::string_view kSuffix = kSyncFileSuffix;
    if (isSyncClientTemporary(name) || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    std::string_view stem = name.substr(0, name.size() - kSuffix.size());
    // 16 digits, a dash and 16 digits make 33. The length comes first because the index and substr
    // calls rely on it.
    if (stem.size() < 33 || stem[16] != '-' || !isLowerHex(stem.substr(0, 16), 16) ||
        !isLowerHex(stem.substr(17, 16), 16)) {
        return std::nullopt;
    }
    SyncFileName parsed;
    for (const char c : stem.substr(0, 16)) {
        // Sixteen digits of four bits fill the 64 bits exactly, so nothing is shifted out.
        parsed.sequence = (parsed.sequence << 4U) | std::uint64_t(isDigit(c) ? c - '0' : c - 'a' + 10);
    }
    parsed.nonce = std::string(stem.substr(17, 16));
    const std::string_view rest = stem.substr(33);
    if (rest.empty()) {
        return parsed;
    }
    // A copy keeps the sequence and nonce of the name it was made from.
    if (isSyncthingCopy(rest) || isBracketedCopy(rest) || isOneDriveCopy(rest)) {
        parsed.isCopy = true;
        return parsed;
    }
    return std::nullopt;
}

} // namespace notara::sync
