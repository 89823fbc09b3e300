/*
 * Writes a JSON value as compact text by walking it recursively and appending to one output
 * string. Strings take a fast path: eight bytes at a time are tested for anything that needs
 * escaping or checking, and runs of plain bytes are appended in one piece. Numbers, booleans and
 * null are left to the library's own writer, as is the error for malformed UTF-8.
 */
#include "model/compact_json.h"

#include <cstdint>
#include <cstring>

namespace notara {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether any byte of `word` is zero.
constexpr bool hasZeroByte(std::uint64_t word) {
    // Subtracting 1 from a zero byte borrows and sets its top bit; masking with ~word discards
    // bytes whose top bit was already set. A borrow can mark the next byte too, but only above a
    // real zero, so the yes-or-no answer holds.
    return ((word - kOnes) & ~word & kHighBits) != 0;
}

// Whether any of the eight bytes needs more than copying: a control character, a quote, a
// backslash, or a byte of a multi-byte sequence (which must be checked for well-formed UTF-8).
constexpr bool needsAttention(std::uint64_t word) {
    // The same trick with 0x20 finds bytes below a space: 0x1F underflows, 0x20 does not. The xor
    // turns the sought character into a zero byte, so 0x22 against a quote gives 0.
    return (word & kHighBits) != 0 || ((word - kOnes * 0x20) & ~word & kHighBits) != 0 ||
           hasZeroByte(word ^ (kOnes * '"')) || hasZeroByte(word ^ (kOnes * '\\'));
}

// The length of the well-formed UTF-8 sequence that starts at text[i] with a byte of 0x80 or
// above, or 0 when it is malformed (overlong forms, surrogates and values past U+10FFFF included).
std::size_t sequenceLength(const std::string& text, std::size_t i) {
    // Reading past the end yields 0, which lies in none of the continuation ranges, so a sequence
    // cut off by the end of the text counts as malformed.
    const auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = at(i);
    const auto inRange = [](unsigned byte, unsigned low, unsigned high) {
        return byte >= low && byte <= high;
    };
    if (inRange(lead, 0xC2, 0xDF)) {
        return inRange(at(i + 1), 0x80, 0xBF) ? 2 : 0;
    }
    if (inRange(lead, 0xE0, 0xEF)) {
        // The second byte carries the tighter limits: ED A0 80 would be the surrogate U+D800, and
        // A0 exceeds the limit of 9F, so the result is 0.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(at(i + 1), low, high) && inRange(at(i + 2), 0x80, 0xBF) ? 3 : 0;
    }
    if (inRange(lead, 0xF0, 0xF4)) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(at(i + 1), low, high) && inRange(at(i + 2), 0x80, 0xBF) &&
                       inRange(at(i + 3), 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

void appendEscaped(unsigned char c, std::string& out) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escaped, sizeof escaped);
        return;
    }
    }
}

void writeString(const std::string& text, std::string& out) {
    const std::size_t mark = out.size();
    out += '"';
    const std::size_t n = text.size();
    // Bytes from this index up to i are accepted but not yet appended. For a"b the quote flushes
    // a, its escape follows, this moves to 2, and the final append adds b.
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            if (!needsAttention(word)) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(text, i);
            if (length == 0) {
                // The library's own writer raises the error it raises for malformed UTF-8.
                out.resize(mark);
                // The partial string, opening quote included, has been cut off first, so the
                // library's output would stand alone.
                out += Json(text).dump();
                return;
            }
            i += length;
        } else if (c < 0x20 || c == '"' || c == '\\') {
            out.append(text, copied, i - copied);
            appendEscaped(c, out);
            copied = ++i;
        } else {
            ++i;
        }
    }
    out.append(text, copied, n - copied);
    out += '"';
}

void write(const Json& value, std::string& out) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) {
                out += ',';
            }
            first = false;
            writeString(key, out);
            out += ':';
            write(member, out);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            write(element, out);
        }
        out += ']';
        return;
    }
    case Json::value_t::string:
        // Taken by reference, so a long string is not copied before it is written.
        writeString(value.get_ref<const std::string&>(), out);
        return;
    default:
        out += value.dump();
        return;
    }
}

} // namespace

std::string fastCompactJson(const Json& value) {
    std::string out;
    write(value, out);
    return out;
}

} // namespace notara
