// The string functions: bounded copies, blank trimming, number grouping, word parsing, the
// comma-separated splitter and the in-buffer search.
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>

namespace {

// Copies, trims, splits and searches zero-terminated text, largely in buffers the caller provides.
// Pointers are tested with the memory manager on entry, and a bad one gives back the destination,
// null or a number instead of being followed. Several functions edit the string in place, so
// callers that need the original must keep a copy. ORVACSVTOSTRINGLIST does that itself: it cuts a
// private copy with fieldEnd, cleans each field with trimQuotes and hands it to a string list.
bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

bool isBlank(char c) {
    return c == ' ';
}

// The trim of ORVASTRINGTRIMQUOTES on raw memory, so that destination and source may overlap.
int trimQuotes(LPSTR destination, LPCSTR source) {
    while (isBlank(*source))
        ++source;
    // One quote goes at each end, and only outer blanks are trimmed, so blanks inside the quotes
    // survive.
    if (*source == '"') ++source;
    const size_t length = std::strlen(source);
    std::memmove(destination, source, length + 1);
    size_t end = length;
    while (end > 0 && isBlank(destination[end - 1]))
        --end;
    if (end > 0 && destination[end - 1] == '"') --end;
    destination[end] = '\0';
    // This length was taken before the trailing blanks and quote were cut, so it can exceed that
    // of the stored text.
    return static_cast<int>(length);
}

// The end of the field starting at `field`: the first comma outside double quotes, or the terminating
// zero. A quote followed directly by a comma ends a quoted part; any other quote starts one.
char* fieldEnd(char* field) {
    bool quoted = false;
    for (char* p = field; *p != '\0'; ++p) {
        if (*p == '"') {
            // In A,"B,C",D the quote before B starts a quoted part and the one after C ends it, so
            // the middle field is "B,C" with its comma.
            quoted = p[1] != ',';
        } else if (*p == ',' && !quoted) {
            return p;
        }
    }
    return field + std::strlen(field);
}

}  // namespace

WINAPI_EXPORT LPSTR WINAPI ORVASTRINGCOPY(LPSTR destination, WORD size, LPCSTR source) {
    // A size of 0 must stop here, since size - 1u would wrap to a huge limit below.
    if (size == 0 || !usable(destination) || !usable(source)) return destination;
    const size_t length = strnlen(source, size - 1u);
    // memmove lets source and destination overlap.
    std::memmove(destination, source, length);
    destination[length] = '\0';
    return destination;
}

WINAPI_EXPORT LPSTR WINAPI ORVASTRINGAPPEND(LPSTR destination, WORD size, LPCSTR source) {
    if (!usable(destination)) return destination;
    const size_t length = strnlen(destination, size);
    // The size left includes the zero. A destination with no zero within size has no end to append
    // to and stays unchanged.
    if (length < size) ORVASTRINGCOPY(destination + length, static_cast<WORD>(size - length), source);
    return destination;
}

// Returns the characters copied without the zero. When the source has n or more, the result is n
// and no zero is written.
WINAPI_EXPORT int WINAPI LSTRNCPY(LPSTR destination, LPCSTR source, int n) {
    if (n <= 0 || !usable(destination) || !usable(source)) return 0;
    for (int i = 0; i < n; ++i) {
        destination[i] = source[i];
        if (source[i] == '\0') return i;
    }
    return n;
}

// Drops every occurrence of the character. Writing never overtakes reading, so destination may be
// the source itself.
WINAPI_EXPORT LPSTR WINAPI LSTRXCPY(LPSTR destination, LPCSTR source, char character) {
    if (!usable(destination) || !usable(source)) return destination;
    LPSTR out = destination;
    for (; *source != '\0'; ++source) {
        if (*source != character) *out++ = *source;
    }
    *out = '\0';
    return destination;
}

// Like LSTRXCPY, but a doubled character stands for one real one: with '&', "A&&B &C" becomes "A&B
// C".
WINAPI_EXPORT LPSTR WINAPI LSTRXECPY(LPSTR destination, LPCSTR source, char character) {
    if (!usable(destination) || !usable(source)) return destination;
    LPSTR out = destination;
    while (*source != '\0') {
        if (*source != character) {
            *out++ = *source++;
        } else if (source[1] == character) {
            *out++ = character;
            source += 2;
        } else {
            ++source;
        }
    }
    *out = '\0';
    return destination;
}

WINAPI_EXPORT LPSTR WINAPI CHRREPL(LPSTR string, char oldCharacter, char newCharacter) {
    if (!usable(string)) return string;
    // The pointer moves on before the next test, so a new character of zero does not end the loop
    // early, and all separators up to the original end are replaced.
    for (LPSTR p = string; *p != '\0'; ++p) {
        if (*p == oldCharacter) *p = newCharacter;
    }
    return string;
}

WINAPI_EXPORT LPSTR WINAPI LEFTJUSTIFY(LPSTR string) {
    if (!usable(string)) return string;
    LPCSTR start = string;
    while (isBlank(*start))
        ++start;
    if (start != string) std::memmove(string, start, std::strlen(start) + 1);
    return string;
}

WINAPI_EXPORT int WINAPI LTRUNCATE(LPSTR string) {
    if (!usable(string)) return 0;
    const size_t length = std::strlen(string);
    size_t end = length;
    while (end > 0 && isBlank(string[end - 1]))
        --end;
    string[end] = '\0';
    // The length from before the trim is returned.
    return static_cast<int>(length);
}

// Works on the whole buffer, not up to the first zero: it forces a zero into the last byte, then
// walks back, turning blanks into zeros until another character appears. The result is size - 2
// whatever was trimmed.
WINAPI_EXPORT int WINAPI LTRUNCATEN(LPSTR buffer, WORD size) {
    const int last = static_cast<int>(size) - 2;
    if (size == 0 || !usable(buffer)) return last;
    buffer[size - 1] = '\0';
    for (int i = last; i >= 0; --i) {
        if (buffer[i] == '\0') continue;
        if (!isBlank(buffer[i])) break;
        buffer[i] = '\0';
    }
    return last;
}

WINAPI_EXPORT LPSTR WINAPI FORMATNUMBER(LPCSTR digits, LPSTR destination) {
    if (!usable(digits) || !usable(destination)) return destination;
    const size_t length = std::strlen(digits);
    LPSTR out = destination;
    for (size_t i = 0; i < length; ++i) {
        *out++ = digits[i];
        // Counts the digits still to come; a comma follows when they form full groups of three.
        // "1234567" has 6 left after the 1 and 3 after the 4, giving "1,234,567". The destination
        // must be separate, as the output runs ahead of the input.
        const size_t right = length - 1 - i;
        if (length > 3 && right > 0 && right % 3 == 0) *out++ = ',';
    }
    *out = '\0';
    return destination;
}

WINAPI_EXPORT int WINAPI ORVASTRINGTRIMQUOTES(LPSTR destination, LPCSTR source) {
    if (!usable(destination) || !usable(source)) return 0;
    return trimQuotes(destination, source);
}

// Returns the next word and, given a cursor, ends it with a zero and points the cursor behind it.
// Without a cursor the string is left alone, so the returned word runs on into the rest.
WINAPI_EXPORT LPSTR WINAPI ORVAPARSESTRINGS(LPSTR string, LPSTR* cursor) {
    if (!usable(string)) return nullptr;
    LPSTR word = string;
    while (isBlank(*word) || *word == ',')
        ++word;
    LPSTR end = word;
    while (*end != '\0' && !isBlank(*end) && *end != ',')
        ++end;
    if (cursor != nullptr && usable(cursor)) {
        if (*end != '\0') *end++ = '\0';
        *cursor = end;
    }
    return *word == '\0' ? nullptr : word;
}

WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVACSVTOSTRINGLIST(LPCSTR string) {
    if (!usable(string) || *string == '\0') return nullptr;
    // A working copy in one memory-manager block, so the caller's string is left as it is.
    const size_t length = strnlen(string, 0xFFFF);
    if (length >= 0xFFFF) return nullptr;
    auto* copy = static_cast<char*>(OMEMALLOC(static_cast<WORD>(length + 1), FALSE, FALSE));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, string, length + 1);

    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    char* rest = copy;
    while (list != nullptr && *rest != '\0') {
        char* end = fieldEnd(rest);
        // The next start is found before the comma is overwritten. At the end of the text it stays
        // on the zero, which stops the loop, so a trailing comma adds no empty field.
        char* next = *end == '\0' ? end : end + 1;
        *end = '\0';
        // A field is cut at its first line break, so text behind it up to the next comma is
        // dropped.
        if (char* cr = std::strchr(rest, '\r')) *cr = '\0';
        if (char* lf = std::strchr(rest, '\n')) *lf = '\0';
        trimQuotes(rest, rest);
        if (!ORVASTRINGLISTADD(list, rest)) list = ORVASTRINGLISTDESTROY(list);
        rest = next;
    }
    OMEMFREE(copy);
    return list;
}

// Searches length bytes, which may contain zeros. With ignoreCase both the buffer and the pattern
// stay lowercased for the caller.
WINAPI_EXPORT LPSTR WINAPI LMEMSTR(LPSTR buffer, LPSTR pattern, int length, BOOL ignoreCase) {
    if (length <= 0 || !usable(buffer) || !usable(pattern)) return nullptr;
    const size_t patternLength = std::strlen(pattern);
    if (static_cast<size_t>(length) < patternLength) return nullptr;
    if (ignoreCase) {
        AnsiLower(pattern);
        AnsiLowerBuff(buffer, static_cast<UINT>(length));
    }
    // The last start that still leaves room for the pattern: 10 bytes and a pattern of 3 give 7.
    // An empty pattern matches at once at the start.
    const size_t last = static_cast<size_t>(length) - patternLength;
    for (size_t i = 0; i <= last; ++i) {
        if (std::memcmp(buffer + i, pattern, patternLength) == 0) return buffer + i;
    }
    return nullptr;
}
