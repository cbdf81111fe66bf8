// The string functions of KERNEL and USER: copying, collation, case, character classes and OEM conversion.
#include <windows.h>

#include <cstring>

#include "charset.h"

namespace cs = orva::kernel::charset;

namespace {

// Null becomes an empty view, so lstrlen gives 0 for it and lstrcmp and lstrcmpi compare it as an
// empty string.
std::string_view view(LPCSTR s) {
    return s ? std::string_view(s) : std::string_view();
}

// A value below 0x10000 passed where a string is expected is a character in its low byte.
bool isCharacterValue(LPCSTR s) {
    // Null passes this test too, as character 0, so mapString never dereferences it.
    return (reinterpret_cast<uintptr_t>(s) >> 16) == 0;
}

template <unsigned char (*Map)(unsigned char)>
LPSTR mapString(LPSTR s) {
    if (isCharacterValue(s)) {
        // For 0x0061 the map receives 0x61, and its result comes back in the pointer itself; the
        // caller must not dereference it.
        auto ch = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Map(ch)));
    }
    // The cast to unsigned char keeps bytes from 0x80 up from reaching the map as negative values
    // where char is signed.
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(Map(static_cast<unsigned char>(*p)));
    return s;
}

// Exactly `length` bytes are converted; a zero byte does not stop the loop. Working forwards one
// byte at a time lets src and dest be the same buffer, which AnsiUpperBuff and AnsiLowerBuff rely
// on.
template <unsigned char (*Map)(unsigned char)>
void mapBuffer(LPCSTR src, LPSTR dest, size_t length) {
    if (!src || !dest) return;
    for (size_t i = 0; i < length; ++i)
        dest[i] = static_cast<char>(Map(static_cast<unsigned char>(src[i])));
}

}  // namespace

WINAPI_EXPORT LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest) return dest;
    std::string_view s = view(src);
    // The length is measured before any byte moves and the terminator is written last, so
    // overlapping buffers copy correctly. A null src has no data to move and leaves dest empty.
    if (!s.empty()) std::memmove(dest, s.data(), s.size());
    dest[s.size()] = '\0';
    return dest;
}

WINAPI_EXPORT LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int count) {
    if (!dest || count <= 0) return dest;
    size_t n = 0;
    if (src) {
        // `count` includes the terminator: with count 4 and "ABCDE", n stops at 3, "ABC" is copied
        // and dest[3] gets the zero.
        while (n + 1 < static_cast<size_t>(count) && src[n])
            ++n;
        std::memmove(dest, src, n);
    }
    dest[n] = '\0';
    return dest;
}

WINAPI_EXPORT LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src) {
    if (!dest) return dest;
    // A null src only rewrites the terminator. Appending a string to itself works, since lstrcpy
    // measures src before overwriting its end: "AB" becomes "ABAB".
    lstrcpy(dest + std::strlen(dest), src);
    return dest;
}

WINAPI_EXPORT int WINAPI lstrlen(LPCSTR str) {
    return static_cast<int>(view(str).size());
}

WINAPI_EXPORT int WINAPI lstrcmp(LPCSTR a, LPCSTR b) {
    return cs::collate(view(a), view(b), false);
}

WINAPI_EXPORT int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) {
    return cs::collate(view(a), view(b), true);
}

WINAPI_EXPORT LPSTR WINAPI AnsiUpper(LPSTR str) {
    return mapString<cs::toUpper>(str);
}

WINAPI_EXPORT LPSTR WINAPI AnsiLower(LPSTR str) {
    return mapString<cs::toLower>(str);
}

WINAPI_EXPORT UINT WINAPI AnsiUpperBuff(LPSTR str, UINT length) {
    mapBuffer<cs::toUpper>(str, str, length);
    return str ? length : 0;
}

WINAPI_EXPORT UINT WINAPI AnsiLowerBuff(LPSTR str, UINT length) {
    mapBuffer<cs::toLower>(str, str, length);
    return str ? length : 0;
}

WINAPI_EXPORT LPSTR WINAPI AnsiNext(LPCSTR current) {
    if (!current) return nullptr;
    // At the terminator the pointer stays put, so repeated calls cannot step past the end.
    return const_cast<LPSTR>(*current ? current + 1 : current);
}

WINAPI_EXPORT LPSTR WINAPI AnsiPrev(LPCSTR start, LPCSTR current) {
    if (!current || !start || current <= start) return const_cast<LPSTR>(start);
    return const_cast<LPSTR>(current - 1);
}

WINAPI_EXPORT BOOL WINAPI IsCharAlpha(char ch) {
    return cs::isAlpha(static_cast<unsigned char>(ch));
}

WINAPI_EXPORT BOOL WINAPI IsCharAlphaNumeric(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return cs::isAlpha(c) || cs::isDigit(c);
}

WINAPI_EXPORT BOOL WINAPI IsCharUpper(char ch) {
    return cs::isUpper(static_cast<unsigned char>(ch));
}

WINAPI_EXPORT BOOL WINAPI IsCharLower(char ch) {
    return cs::isLower(static_cast<unsigned char>(ch));
}

WINAPI_EXPORT int WINAPI AnsiToOem(LPCSTR src, LPSTR dest) {
    // The extra byte sends the terminator through the map as well. The result is -1 even when a
    // null pointer means nothing was converted.
    if (src && dest) mapBuffer<cs::ansiToOem>(src, dest, std::strlen(src) + 1);
    return -1;
}

WINAPI_EXPORT int WINAPI OemToAnsi(LPCSTR src, LPSTR dest) {
    if (src && dest) mapBuffer<cs::oemToAnsi>(src, dest, std::strlen(src) + 1);
    return -1;
}

WINAPI_EXPORT void WINAPI AnsiToOemBuff(LPCSTR src, LPSTR dest, UINT length) {
    mapBuffer<cs::ansiToOem>(src, dest, length);
}

WINAPI_EXPORT void WINAPI OemToAnsiBuff(LPCSTR src, LPSTR dest, UINT length) {
    mapBuffer<cs::oemToAnsi>(src, dest, length);
}
