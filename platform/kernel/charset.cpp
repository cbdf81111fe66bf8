/*
 * Bytes of the Windows (ANSI) and OEM character sets are classified, case-mapped, ordered and
 * converted here, mostly by table lookup. The case, collation and code page tables are computed at
 * compile time from short rule functions and pair lists, so a correction belongs in those sources.
 * Sorting goes further than a lookup: a cursor turns each string into weighted elements, and the
 * comparison runs over them once per weight level. The tables are constant and no function keeps
 * state between calls, so the functions need no setup and no call order.
 */
#include "charset.h"

#include <array>
#include <cstdint>

namespace orva::kernel::charset {
namespace {

// ---- Case and classes ------------------------------------------------------------------------------------

constexpr bool isUpperByte(unsigned c) {
    // 0xD7, the multiplication sign, sits inside the accented capitals and must be left out. 0x9F
    // is the capital of 0xFF, far from the other pairs.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C ||
           c == 0x8E || c == 0x9F;
}
constexpr bool isLowerByte(unsigned c) {
    // Sharp s (0xDF) and 0x83 count as lower case although upperOf gives them no partner, so a
    // lower-case byte is not necessarily changed by upper-casing.
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7) || c == 0x83 || c == 0x9A || c == 0x9C ||
           c == 0x9E;
}
// The lower-case letter's upper-case partner, or the letter itself (sharp s and f with hook have none).
constexpr unsigned upperOf(unsigned c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // The range stops at 0xFE because 0xFF - 0x20 would be 0xDF, sharp s; the switch sends 0xFF to
    // 0x9F instead. 0xF7 is excluded since subtracting would turn the division sign into the
    // multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
        case 0x9A:
            return 0x8A;
        case 0x9C:
            return 0x8C;
        case 0x9E:
            return 0x8E;
        case 0xFF:
            return 0x9F;
        default:
            return c;
    }
}

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

// Starts from identity, so bytes without a case partner map to themselves, then enters each pair
// from upperOf in both directions. For c = 0xE9, u is 0xC9: upper[0xE9] becomes 0xC9 and
// lower[0xC9] becomes 0xE9. No two lower-case bytes may share a partner, or the later one would
// take over the lower entry.
constexpr CaseTables makeCaseTables() {
    CaseTables t;
    for (unsigned c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<unsigned char>(c);
        t.lower[c] = static_cast<unsigned char>(c);
    }
    for (unsigned c = 0; c < 256; ++c) {
        unsigned u = upperOf(c);
        if (u != c) {
            t.upper[c] = static_cast<unsigned char>(u);
            t.lower[u] = static_cast<unsigned char>(c);
        }
    }
    return t;
}

constexpr CaseTables kCase = makeCaseTables();

// ---- Collation -------------------------------------------------------------------------------------------
// Every byte becomes one or two collation elements of three weights: the primary weight orders groups
// (controls, blanks, symbols, digits, letters) and the base letter; the secondary weight the accent; the
// tertiary weight the case. Strings compare on all primary weights first, then on the secondary, then on
// the tertiary ones.

enum Group : uint16_t {
    // The gaps keep the groups apart once a byte value or index is added: controls end at 0x19D,
    // symbols stay below 0x500, digits end at 0x609. A new group must leave the same room.
    kControl = 0x100,
    kBlank = 0x300,
    kSymbol = 0x400,
    kDigit = 0x600,
    kLetter = 0x700,
};

enum Accent : uint8_t {
    // The order of these values is the sort order of accents between otherwise equal strings.
    // Plain is 0, so an unaccented letter comes before its accented forms.
    kPlain,
    kAcute,
    kGrave,
    kCircumflex,
    kDiaeresis,
    kTilde,
    kRing,
    kCedilla,
    kCaron,
    kStroke,
    kHook,
    kOrdinal,
    kLigature,
    kSuperscript,
    kNoBreak,
};

struct Element {
    uint16_t primary = 0;
    uint8_t secondary = 0;
    uint8_t tertiary = 0;
};

struct Expansion {
    // With a count of 1 the second element stays zero and the cursor never reads it.
    uint8_t count = 1;
    Element elements[2];
};

struct AccentedLetter {
    // The capital is not stored; makeCollation finds it through upperOf.
    unsigned char lower;  // the lower-case form (or the only form)
    char base;
    Accent accent;
};

// The accented letters and the letters that sort with a base letter.
constexpr AccentedLetter kAccented[] = {
    {0xE1, 'a', kAcute},      {0xE0, 'a', kGrave},      {0xE2, 'a', kCircumflex}, {0xE4, 'a', kDiaeresis},
    {0xE3, 'a', kTilde},      {0xE5, 'a', kRing},       {0xAA, 'a', kOrdinal},    {0xE7, 'c', kCedilla},
    {0xF0, 'd', kStroke},     {0xE9, 'e', kAcute},      {0xE8, 'e', kGrave},      {0xEA, 'e', kCircumflex},
    {0xEB, 'e', kDiaeresis},  {0x83, 'f', kHook},       {0xED, 'i', kAcute},      {0xEC, 'i', kGrave},
    {0xEE, 'i', kCircumflex}, {0xEF, 'i', kDiaeresis},  {0xF1, 'n', kTilde},      {0xF3, 'o', kAcute},
    {0xF2, 'o', kGrave},      {0xF4, 'o', kCircumflex}, {0xF6, 'o', kDiaeresis},  {0xF5, 'o', kTilde},
    {0xF8, 'o', kStroke},     {0xBA, 'o', kOrdinal},    {0x9A, 's', kCaron},      {0xFA, 'u', kAcute},
    {0xF9, 'u', kGrave},      {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},  {0x9E, 'z', kCaron},
};

constexpr bool isControlByte(unsigned c) {
    // The five values above 0x7F are the positions code page 1252 leaves without a character.
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The base must be a lower-case ASCII letter, as it becomes an offset from 'a'. For 'e' with an
// acute accent in upper case the result is primary 0x704, secondary 1, tertiary 1.
constexpr Element letter(char base, Accent accent, bool upper) {
    return Element{static_cast<uint16_t>(kLetter + (base - 'a')), accent,
                   static_cast<uint8_t>(upper ? 1 : 0)};
}

// The first loop gives every byte a weight, with symbols as the catch-all, and the later steps
// overwrite the letters above 0x7F. Run the other way round, the loop would put accented letters
// back among the symbols.
constexpr std::array<Expansion, 256> makeCollation() {
    std::array<Expansion, 256> t{};
    for (unsigned c = 0; c < 256; ++c) {
        Expansion& e = t[c];
        e.count = 1;
        if (isControlByte(c)) {
            e.elements[0] = {static_cast<uint16_t>(kControl + c), 0, 0};
        } else if (c == ' ' || c == 0xA0) {
            // Both blanks share a primary weight, so a no-break space differs from a space only if
            // the primary weights of the whole strings tie.
            e.elements[0] = {kBlank, static_cast<uint8_t>(c == ' ' ? kPlain : kNoBreak), 0};
        } else if (c >= '0' && c <= '9') {
            e.elements[0] = {static_cast<uint16_t>(kDigit + (c - '0')), kPlain, 0};
        } else if (c == 0xB9 || c == 0xB2 || c == 0xB3) {
            // Superscript one lies apart from two and three: 0xB9 is set to 1 directly, while 0xB2
            // - 0xB0 gives 2 and 0xB3 - 0xB0 gives 3.
            unsigned digit = c == 0xB9 ? 1 : c - 0xB0;
            e.elements[0] = {static_cast<uint16_t>(kDigit + digit), kSuperscript, 0};
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            e.elements[0] = letter(static_cast<char>(c | 0x20), kPlain, c < 'a');
        } else {
            e.elements[0] = {static_cast<uint16_t>(kSymbol + c), 0, 0};
        }
    }
    for (const AccentedLetter& a : kAccented) {
        t[a.lower] = Expansion{1, {letter(a.base, a.accent, false), {}}};
        unsigned up = upperOf(a.lower);
        // Letters without a capital, such as 0xAA, come back unchanged from upperOf. Without this
        // test their entry would be rewritten with the upper-case weight.
        if (up != a.lower) t[up] = Expansion{1, {letter(a.base, a.accent, true), {}}};
    }
    // Ligatures expand to their two letters.
    t[0xE6] = Expansion{2, {letter('a', kLigature, false), letter('e', kLigature, false)}};
    t[0xC6] = Expansion{2, {letter('a', kLigature, true), letter('e', kLigature, true)}};
    t[0x9C] = Expansion{2, {letter('o', kLigature, false), letter('e', kLigature, false)}};
    t[0x8C] = Expansion{2, {letter('o', kLigature, true), letter('e', kLigature, true)}};
    // Sharp s ties with "ss" on the primary weights and then sorts after it, because the ligature
    // weight is above plain.
    t[0xDF] = Expansion{2, {letter('s', kLigature, false), letter('s', kLigature, false)}};
    // Thorn and micro sort after z.
    t[0xFE] = Expansion{1, {{kLetter + 26, kPlain, 0}, {}}};
    t[0xDE] = Expansion{1, {{kLetter + 26, kPlain, 1}, {}}};
    t[0xB5] = Expansion{1, {{kLetter + 27, kPlain, 0}, {}}};
    return t;
}

constexpr std::array<Expansion, 256> kCollation = makeCollation();

// Walks the collation elements of a string.
class ElementCursor {
  public:
    explicit ElementCursor(std::string_view s) : s_(s) {}
    // Returns one element per call and moves to the next byte only when the current one is used
    // up: 0xE6 yields 'a' on the first call and 'e' on the second. At the end it returns false and
    // leaves the output untouched.
    bool next(Element& out) {
        if (pos_ >= s_.size()) return false;
        // Where char is signed, bytes from 0x80 up would be negative indexes without the cast.
        const Expansion& e = kCollation[static_cast<unsigned char>(s_[pos_])];
        out = e.elements[sub_];
        if (++sub_ >= e.count) {
            sub_ = 0;
            ++pos_;
        }
        return true;
    }

  private:
    std::string_view s_;
    size_t pos_ = 0;
    unsigned sub_ = 0;
};

template <class Weight>
int compareLevel(std::string_view a, std::string_view b, Weight weight) {
    ElementCursor ca(a), cb(b);
    Element ea, eb;
    for (;;) {
        bool ha = ca.next(ea), hb = cb.next(eb);
        // A string that runs out first sorts first. Length counts in elements, so 0xE6 and "ae"
        // end together. Only the primary pass can end unevenly, since a tie there means equal
        // element counts for the later passes.
        if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
        int wa = weight(ea), wb = weight(eb);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
}

// ---- ANSI and OEM ----------------------------------------------------------------------------------------

struct Pair {
    unsigned char oem;
    unsigned char ansi;
};

// Characters present in both sets.
constexpr Pair kExact[] = {
    {0x14, 0xB6}, {0x15, 0xA7}, {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE2}, {0x84, 0xE4},
    {0x85, 0xE0}, {0x86, 0xE5}, {0x87, 0xE7}, {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF},
    {0x8C, 0xEE}, {0x8D, 0xEC}, {0x8E, 0xC4}, {0x8F, 0xC5}, {0x90, 0xC9}, {0x91, 0xE6}, {0x92, 0xC6},
    {0x93, 0xF4}, {0x94, 0xF6}, {0x95, 0xF2}, {0x96, 0xFB}, {0x97, 0xF9}, {0x98, 0xFF}, {0x99, 0xD6},
    {0x9A, 0xDC}, {0x9B, 0xA2}, {0x9C, 0xA3}, {0x9D, 0xA5}, {0x9F, 0x83}, {0xA0, 0xE1}, {0xA1, 0xED},
    {0xA2, 0xF3}, {0xA3, 0xFA}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xA6, 0xAA}, {0xA7, 0xBA}, {0xA8, 0xBF},
    {0xAA, 0xAC}, {0xAB, 0xBD}, {0xAC, 0xBC}, {0xAD, 0xA1}, {0xAE, 0xAB}, {0xAF, 0xBB}, {0xE1, 0xDF},
    {0xE6, 0xB5}, {0xF1, 0xB1}, {0xF6, 0xF7}, {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFD, 0xB2}, {0xFF, 0xA0},
};

// OEM characters without an ANSI equivalent: the closest ANSI character.
constexpr Pair kOemClosest[] = {
    {0x9E, 'P'}, {0xA9, 0xAC}, {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='}, {0xE0, 'a'},
    {0xE2, 'G'}, {0xE3, 'p'},  {0xE4, 'S'}, {0xE5, 's'}, {0xE7, 't'}, {0xE8, 'F'}, {0xE9, 'T'},
    {0xEA, 'O'}, {0xEB, 'd'},  {0xED, 'f'}, {0xEE, 'e'}, {0xF0, '='}, {0xF2, '>'}, {0xF3, '<'},
    {0xF7, '~'}, {0xF9, 0xB7}, {0xFB, 'v'}, {0xFC, 'n'},
};

// ANSI characters without an OEM equivalent: the closest OEM character.
constexpr Pair kAnsiClosest[] = {
    {',', 0x82},  {'"', 0x84},  {'^', 0x88}, {'%', 0x89}, {'S', 0x8A},  {'<', 0x8B}, {'O', 0x8C}, {'Z', 0x8E},
    {'\'', 0x91}, {'\'', 0x92}, {'"', 0x93}, {'"', 0x94}, {0xF9, 0x95}, {'-', 0x96}, {'-', 0x97}, {'~', 0x98},
    {'s', 0x9A},  {'>', 0x9B},  {'o', 0x9C}, {'z', 0x9E}, {'Y', 0x9F},  {'|', 0xA6}, {'"', 0xA8}, {'c', 0xA9},
    {'-', 0xAD},  {'r', 0xAE},  {'-', 0xAF}, {'3', 0xB3}, {'\'', 0xB4}, {',', 0xB8}, {'1', 0xB9}, {'A', 0xC0},
    {'A', 0xC1},  {'A', 0xC2},  {'A', 0xC3}, {'E', 0xC8}, {'E', 0xCA},  {'E', 0xCB}, {'I', 0xCC}, {'I', 0xCD},
    {'I', 0xCE},  {'I', 0xCF},  {'D', 0xD0}, {'O', 0xD2}, {'O', 0xD3},  {'O', 0xD4}, {'O', 0xD5}, {'x', 0xD7},
    {'O', 0xD8},  {'U', 0xD9},  {'U', 0xDA}, {'U', 0xDB}, {'Y', 0xDD},  {'a', 0xE3}, {'d', 0xF0}, {'o', 0xF5},
    {'o', 0xF8},  {'y', 0xFD},
};

struct CodePageTables {
    std::array<unsigned char, 256> toOem{};
    std::array<unsigned char, 256> toAnsi{};
};

constexpr CodePageTables makeCodePageTables() {
    CodePageTables t;
    for (unsigned c = 0; c < 256; ++c) {
        // Bytes above 0x7F that no list below covers become '_', for example ANSI 0x80.
        unsigned char fallback = c < 0x80 ? static_cast<unsigned char>(c) : '_';
        t.toOem[c] = fallback;
        t.toAnsi[c] = fallback;
    }
    // Box drawing (B4..DA apart from the straight lines) becomes '+'; shades and blocks keep '_'.
    for (unsigned c = 0xB4; c <= 0xDA; ++c)
        t.toAnsi[c] = '+';
    // Has to follow the box drawing loop, because 0xBA, 0xC4 and 0xCD lie in its range and would
    // otherwise end as '+' instead of '|', '-' and '='.
    for (const Pair& p : kOemClosest)
        t.toAnsi[p.oem] = p.ansi;
    // Fills one direction only: several ANSI bytes share a substitute, so 0xC0 and 0xC1 both
    // become 'A' while OEM 'A' still converts to 'A'.
    for (const Pair& p : kAnsiClosest)
        t.toOem[p.ansi] = p.oem;
    // Exact pairs fill both directions and come last, so they win over any substitute. ANSI 0xE9
    // becomes OEM 0x82 and returns as 0xE9.
    for (const Pair& p : kExact) {
        t.toAnsi[p.oem] = p.ansi;
        t.toOem[p.ansi] = p.oem;
    }
    return t;
}

constexpr CodePageTables kCodePages = makeCodePageTables();

}  // namespace

unsigned char toUpper(unsigned char ch) {
    return kCase.upper[ch];
}
unsigned char toLower(unsigned char ch) {
    return kCase.lower[ch];
}
bool isUpper(unsigned char ch) {
    return isUpperByte(ch);
}
bool isLower(unsigned char ch) {
    return isLowerByte(ch);
}
// The two ordinal indicators and the micro sign are letters here without being upper case; isLower
// rejects them as well.
bool isAlpha(unsigned char ch) {
    return isUpperByte(ch) || isLowerByte(ch) || ch == 0xAA || ch == 0xB5 || ch == 0xBA;
}
bool isDigit(unsigned char ch) {
    return ch >= '0' && ch <= '9';
}

// Returns -1, 0 or 1. An accent matters only after a full primary tie: "cot" plus 0xE9 sorts
// before "coter" because it is shorter, yet after "cote" because acute outweighs plain.
int collate(std::string_view a, std::string_view b, bool ignoreCase) {
    // Bytes expand on their own, so a common prefix gives equal elements at every level: skip it.
    size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same])
        ++same;
    a.remove_prefix(same);
    b.remove_prefix(same);
    if (int r = compareLevel(a, b, [](const Element& e) { return int(e.primary); })) return r;
    if (int r = compareLevel(a, b, [](const Element& e) { return int(e.secondary); })) return r;
    // Accents still count when case is ignored. Otherwise the last pass puts lower case first, as
    // its tertiary weight is 0 against 1.
    if (ignoreCase) return 0;
    return compareLevel(a, b, [](const Element& e) { return int(e.tertiary); });
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Also keeps the index into b in range. Bytes are matched one to one, so 0xE9 equals 0xC9 but
    // not 'e', and a ligature never equals its two letters.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (kCase.upper[static_cast<unsigned char>(a[i])] != kCase.upper[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

unsigned char ansiToOem(unsigned char ch) {
    return kCodePages.toOem[ch];
}
unsigned char oemToAnsi(unsigned char ch) {
    return kCodePages.toAnsi[ch];
}

namespace {

// Bytes 80h..9Fh of code page 1252 (the rest of its upper half is Latin-1).
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The upper half of code page 437.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

char32_t unicodeOfAnsi(unsigned char ch) {
    // Outside 0x80..0x9F the byte value is already the code point, as in Latin-1; 0x80 itself
    // gives U+20AC.
    return ch >= 0x80 && ch < 0xA0 ? kAnsiHigh[ch - 0x80] : ch;
}

char32_t unicodeOfOem(unsigned char ch) {
    // Bytes below 0x80 pass through, control codes included, so 0x14 gives U+0014 here while
    // oemToAnsi turns it into the paragraph sign 0xB6.
    return ch >= 0x80 ? kOemHigh[ch - 0x80] : ch;
}

}  // namespace orva::kernel::charset
