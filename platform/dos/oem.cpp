/*
 * Converts names between UTF-8 and code page 437 and upper-cases OEM names. Towards OEM, each
 * UTF-8 sequence is decoded to a code point, which is then searched for in the upper half of the
 * code page; what cannot be decoded or found becomes '_' and makes the result inexact. The way
 * back maps each byte to its code point and encodes that. ASCII passes through both ways
 * unchanged, and no state is kept between calls.
 */
#include "oem.h"

#include "../kernel/charset.h"

#include <array>
#include <cstdint>

namespace orva::dos {

namespace {

// The upper-case table of the DOS country information for bytes 80h..A7h; bytes from A8h up are unchanged.
constexpr std::array<unsigned char, 40> kUpperHigh = {
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49,
    0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B,
    0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0xA6, 0xA7,
};

// The OEM byte (80h..FFh) that stands for a code point, or 0 when code page 437 has none.
unsigned char oemOfCodePoint(char32_t cp) {
    // The search starts at 80h, so 0 can never be a real match and is free to mean "none"; the
    // caller handles ASCII beforehand.
    for (unsigned ch = 0x80; ch < 0x100; ++ch)
        if (kernel::charset::unicodeOfOem(static_cast<unsigned char>(ch)) == cp)
            return static_cast<unsigned char>(ch);
    return 0;
}

// Decodes one UTF-8 sequence at `i`; returns false (and advances one byte) on a malformed one.
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int length = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return false;
    }
    // A sequence cut off by the end of the text skips only its first byte, so the rest is tried
    // again: E2h 82h at the end yields two failures, hence two '_'.
    if (i + length > s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        // Each continuation byte adds six bits: C3h A9h gives 3, then 3 * 64 + 29h = E9h.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length, refusing longer spellings than needed: C0h 80h would
    // decode to 0, below 80h.
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += length;
    return true;
}

// Stops at three bytes, which is enough because every character of code page 437 lies below
// 10000h.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool utf8ToOem(std::string_view utf8, std::string& out) {
    out.clear();
    bool exact = true;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        if (!decodeUtf8(utf8, i, cp)) {
            out += '_';
            exact = false;
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (const unsigned char oem = oemOfCodePoint(cp); oem != 0) {
            out += static_cast<char>(oem);
        } else {
            out += '_';
            exact = false;
        }
    }
    return exact;
}

std::string oemToUtf8(std::string_view oem) {
    std::string out;
    out.reserve(oem.size());
    for (char c : oem) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b < 0x80 ? char32_t(b) : kernel::charset::unicodeOfOem(b));
    }
    return out;
}

unsigned char oemUpperChar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    // The bound follows the table's size: 80h plus 40 entries ends before A8h.
    if (c >= 0x80 && c < 0x80 + kUpperHigh.size()) return kUpperHigh[c - 0x80];
    return c;
}

std::string oemUpper(std::string_view oem) {
    std::string out(oem);
    for (char& c : out)
        c = static_cast<char>(oemUpperChar(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace orva::dos
