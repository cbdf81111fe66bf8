// Typed INI values on the platform's profile functions, the default INI path, window positions and whole
// sections as string lists.
#include <orvacore.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include <cstdarg>
#include <cstring>

#include "core_frame.h"

namespace orva::core {

namespace {

// Stores typed values in INI files by converting them to and from text around the platform's
// profile functions. The WIN.INI and named-file variants share one helper per type, with a null
// file standing for WIN.INI and a flag saying that a file name is required. Window positions use
// defaultIniPath instead, which startIniPath builds and stopIniPath releases; without it they
// report no position or FALSE. Whole sections are read into string lists or replaced from them.
constexpr WORD kPathBlockSize = 260;
constexpr UINT kIniFileString = 256;  // "ORVA.INI"
constexpr UINT kLeftKeyString = 260;  // "Left"
constexpr UINT kTopKeyString = 261;   // "Top"
constexpr int kStringBufferSize = 256;
constexpr int kNumberBufferSize = 40;
constexpr int kFormattedValueSize = 512;
// First size tried for a section's key names; it must fit a WORD, since the size is held in one.
constexpr WORD kSectionBufferSize = 63488;
constexpr WORD kHalvingFloor = 2048;

// The default INI path: a block of the memory manager, between core start and stop.
struct ProfileState {
    LPSTR defaultIniPath = nullptr;
};

LPSTR& defaultIniPath() {
    return orva::sessionState<ProfileState>().defaultIniPath;
}

// Judges by the first letter, except that O needs a following N to tell "On" from "Off". "Yes",
// "true" and "10" are true; "2", "-1" and an empty value are false.
bool isTrue(const char* value) {
    const char first = value[0];
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't' || first == '1') return true;
    return (first == 'O' || first == 'o') && (value[1] == 'N' || value[1] == 'n');
}

// The profile calls of WIN.INI (file null) and of named files (file given) behind one signature.
int readString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file) {
    // A null file silently selects WIN.INI, so callers that require a named file have to refuse
    // null before coming here.
    return file ? GetPrivateProfileString(section, key, defaultValue, buffer, size, file)
                : GetProfileString(section, key, defaultValue, buffer, size);
}
BOOL writeString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    return file ? WritePrivateProfileString(section, key, value, file)
                : WriteProfileString(section, key, value);
}

bool usable(LPCSTR text) {
    return text && OMEMISUSABLEPOINTER(text);
}

// privateFile marks calls that need a file name; without it a null name would be answered from
// WIN.INI. Unusable arguments return the default without any lookup.
LONG getLong(LPCSTR section, LPCSTR key, LONG defaultValue, LPCSTR file, bool privateFile) {
    if (!usable(section) || !usable(key) || (privateFile && !usable(file))) return defaultValue;
    char fallback[kNumberBufferSize];
    // The default travels as text through the profile call and back through parseDecimal. It
    // replaces only a missing entry: one that is present is parsed even when it holds no number.
    wsprintf(fallback, "%ld", defaultValue);
    char value[kNumberBufferSize] = "";
    readString(section, key, fallback, value, sizeof(value), file);
    return parseDecimal(value);
}

BOOL getBool(LPCSTR section, LPCSTR key, BOOL defaultValue, LPCSTR file, bool privateFile) {
    // Reduced to 0 or 1 because the default is judged by isTrue after the lookup: a default of 5
    // passed on as "5" would come back false.
    const BOOL fallbackFlag = defaultValue ? 1 : 0;
    if (!usable(section) || !usable(key) || (privateFile && !usable(file))) return fallbackFlag;
    char fallback[kNumberBufferSize];
    wsprintf(fallback, "%d", fallbackFlag);
    char value[kNumberBufferSize] = "";
    readString(section, key, fallback, value, sizeof(value), file);
    return isTrue(value) ? TRUE : FALSE;
}

BOOL writeValue(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file, bool privateFile) {
    if (!usable(section) || !usable(key) || (privateFile && !usable(file))) return FALSE;
    return writeString(section, key, value, file);
}

BOOL writeFormat(LPCSTR section, LPCSTR key, LPCSTR format, LPCSTR file, bool privateFile, va_list args) {
    if (!usable(format)) return FALSE;
    // wsprintf writes at most 1024 characters and a NUL; a value from 512 characters on is refused.
    char value[1025];
    // Formatted in full before anything is written, so a refused value leaves the stored entry as
    // it was. 511 characters pass.
    const int length = wvsprintf(value, format, args);
    if (length < 0 || length >= kFormattedValueSize) return FALSE;
    return writeValue(section, key, value, file, privateFile);
}

// ---- Window positions ---------------------------------------------------------------------------------

int readWindowPosition(HINSTANCE instance, UINT sectionId, UINT keyId, int screenMetric) {
    char key[kStringBufferSize];
    char section[kStringBufferSize];
    if (!coreInstance() || !defaultIniPath() || loadCoreString(keyId, key, sizeof(key)) <= 0 ||
        ORVALOADSTRING(instance, sectionId, section, sizeof(section)) <= 0)
        return ORVA_NOPOSITION;
    const int stored =
        static_cast<SHORT>(GetPrivateProfileInt(section, key, ORVA_NOPOSITION, defaultIniPath()));
    return stored < GetSystemMetrics(screenMetric) ? stored : ORVA_NOPOSITION;
}

BOOL writeWindowPosition(HWND window, UINT sectionId, UINT keyId, bool left) {
    if (!coreInstance() || !window || !IsWindow(window) || sectionId == 0 || !defaultIniPath()) return FALSE;
    if (IsIconic(window) || IsZoomed(window)) return FALSE;
    char key[kStringBufferSize];
    char section[kStringBufferSize];
    const HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
    if (loadCoreString(keyId, key, sizeof(key)) <= 0 ||
        ORVALOADSTRING(instance, sectionId, section, sizeof(section)) <= 0)
        return FALSE;
    RECT rect{};
    GetWindowRect(window, &rect);
    int edge = left ? rect.left : rect.top;
    if (edge >= GetSystemMetrics(left ? SM_CXSCREEN : SM_CYSCREEN)) edge = ORVA_NOPOSITION;
    char value[kNumberBufferSize];
    wsprintf(value, "%d", edge);
    return WritePrivateProfileString(section, key, value, defaultIniPath());
}

}  // namespace

void resetProfileState() {
    orva::resetSessionState<ProfileState>();
}

bool startIniPath() {
    LPVOID block = OMEMALLOC(kPathBlockSize, TRUE, TRUE);
    if (!block) return false;
    auto* path = static_cast<char*>(block);
    char fileName[kStringBufferSize] = "";
    const UINT directoryLength = GetWindowsDirectory(path, kPathBlockSize);
    if (loadCoreString(kIniFileString, fileName, sizeof(fileName)) <= 0 || directoryLength == 0 ||
        directoryLength >= kPathBlockSize) {
        OMEMFREE(block);
        return false;
    }
    const size_t length = std::strlen(path);
    const bool needsSeparator = length > 0 && path[length - 1] != '\\';
    if (length + (needsSeparator ? 1 : 0) + std::strlen(fileName) >= kPathBlockSize) {
        OMEMFREE(block);
        return false;
    }
    if (needsSeparator) std::strcat(path, "\\");
    std::strcat(path, fileName);
    // Shrinking never fails the start: the block stays at full size when the manager refuses.
    OMEMREALLOC(&block, static_cast<WORD>(std::strlen(static_cast<char*>(block)) + 1), FALSE);
    defaultIniPath() = static_cast<LPSTR>(block);
    return true;
}

void stopIniPath() {
    defaultIniPath() = static_cast<LPSTR>(OMEMFREE(defaultIniPath()));
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT LONG WINAPI ORVAGETPROFILELONG(LPCSTR section, LPCSTR key, LONG defaultValue) {
    return getLong(section, key, defaultValue, nullptr, false);
}
WINAPI_EXPORT LONG WINAPI ORVAGETPRIVATEPROFILELONG(LPCSTR section, LPCSTR key, LONG defaultValue,
                                                    LPCSTR file) {
    return getLong(section, key, defaultValue, file, true);
}
WINAPI_EXPORT BOOL WINAPI ORVAGETPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL defaultValue) {
    return getBool(section, key, defaultValue, nullptr, false);
}
WINAPI_EXPORT BOOL WINAPI ORVAGETPRIVATEPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL defaultValue,
                                                    LPCSTR file) {
    return getBool(section, key, defaultValue, file, true);
}

WINAPI_EXPORT BOOL WINAPI ORVAWRITEPROFILEINT(LPCSTR section, LPCSTR key, SHORT value) {
    char text[kNumberBufferSize];
    wsprintf(text, "%d", value);
    return writeValue(section, key, text, nullptr, false);
}
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPRIVATEPROFILEINT(LPCSTR section, LPCSTR key, SHORT value, LPCSTR file) {
    char text[kNumberBufferSize];
    wsprintf(text, "%d", value);
    return writeValue(section, key, text, file, true);
}
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPROFILELONG(LPCSTR section, LPCSTR key, LONG value) {
    char text[kNumberBufferSize];
    wsprintf(text, "%ld", value);
    return writeValue(section, key, text, nullptr, false);
}
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPRIVATEPROFILELONG(LPCSTR section, LPCSTR key, LONG value, LPCSTR file) {
    char text[kNumberBufferSize];
    wsprintf(text, "%ld", value);
    return writeValue(section, key, text, file, true);
}
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL flag) {
    // Either word reads back correctly through isTrue, which looks at the Y or the N.
    return writeValue(section, key, flag ? "Yes" : "No", nullptr, false);
}
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPRIVATEPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL flag, LPCSTR file) {
    return writeValue(section, key, flag ? "Yes" : "No", file, true);
}

WINAPI_EXPORT BOOL WINAPI _ORVAWRITEPROFILEFORMAT(LPCSTR section, LPCSTR key, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    const BOOL written = writeFormat(section, key, format, nullptr, false, args);
    va_end(args);
    return written;
}
WINAPI_EXPORT BOOL WINAPI _ORVAWRITEPRIVATEPROFILEFORMAT(LPCSTR section, LPCSTR key, LPCSTR format,
                                                         LPCSTR file, ...) {
    va_list args;
    // The file name comes before the format's arguments, so the variable part starts after file
    // and not after format.
    va_start(args, file);
    const BOOL written = writeFormat(section, key, format, file, true, args);
    va_end(args);
    return written;
}

WINAPI_EXPORT BOOL WINAPI ORVAINIGETPROFILE(LPSTR buffer, WORD size) {
    if (!coreInstance() || !buffer || !OMEMISUSABLEPOINTER(buffer)) return FALSE;
    return defaultIniPath() && copyIfFits(buffer, size, defaultIniPath()) ? TRUE : FALSE;
}

WINAPI_EXPORT int WINAPI ORVAINIGETLEFTWINDOWPOS(HINSTANCE instance, UINT sectionId) {
    return readWindowPosition(instance, sectionId, kLeftKeyString, SM_CXSCREEN);
}
WINAPI_EXPORT int WINAPI ORVAINIGETTOPWINDOWPOS(HINSTANCE instance, UINT sectionId) {
    return readWindowPosition(instance, sectionId, kTopKeyString, SM_CYSCREEN);
}
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITELEFTWINDOWPOS(HWND window, UINT sectionId) {
    return writeWindowPosition(window, sectionId, kLeftKeyString, true);
}
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITETOPWINDOWPOS(HWND window, UINT sectionId) {
    return writeWindowPosition(window, sectionId, kTopKeyString, false);
}

// Returns a new list that the caller must destroy, or null when the section has no keys or memory
// runs out. Empty values are left out, so the list can be shorter than the section, or even empty.
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVAINIGETSTRINGLIST(LPCSTR section, LPCSTR file) {
    if (!usable(section) || !usable(file)) return nullptr;
    WORD size = kSectionBufferSize;
    LPVOID block = OMEMALLOC(size, FALSE, TRUE);
    // Halving stops before the size would drop to 2048 or below: 3968 bytes is the smallest tried.
    while (!block && size / 2 > kHalvingFloor) {
        size = static_cast<WORD>(size / 2);
        block = OMEMALLOC(size, FALSE, TRUE);
    }
    if (!block) return nullptr;
    auto* keys = static_cast<char*>(block);
    HORVASTRINGLIST list = nullptr;
    // A null key asks for all key names, each ended by a NUL and the last followed by a second
    // one.
    if (GetPrivateProfileString(section, nullptr, "", keys, size - 2, file) > 0 && keys[0] != '\0') {
        list = ORVASTRINGLISTCREATE(FALSE);
        // Steps over each name and its NUL; the empty name made by the final NUL ends the walk.
        // Each value needs a second lookup, since the first call returned names only.
        for (const char* key = keys; list && *key; key += std::strlen(key) + 1) {
            char value[kStringBufferSize] = "";
            GetPrivateProfileString(section, key, "", value, sizeof(value), file);
            // A failed add destroys the list, and the loop's test of list stops the walk once that
            // leaves it null.
            if (value[0] != '\0' && !ORVASTRINGLISTADD(list, value)) list = ORVASTRINGLISTDESTROY(list);
        }
    }
    OMEMFREE(block);
    return list;
}

WINAPI_EXPORT BOOL WINAPI ORVAINIWRITESTRINGLIST(LPCSTR section, LPCSTR prefix, HORVASTRINGLIST list,
                                                 LPCSTR file) {
    if (!usable(section) || !usable(prefix) || !list || !usable(file)) return FALSE;
    // A handle that is no list is refused before the section is deleted, so nothing stored is lost.
    const WORD count = ORVASTRINGLISTGETCOUNT(list);
    if (count == ORVA_NOINDEX) return FALSE;
    // A null key deletes the whole section, so keys left from a longer earlier list cannot
    // survive. An empty list therefore just removes the section.
    WritePrivateProfileString(section, nullptr, nullptr, file);
    int written = 0;
    for (WORD i = 0; i < count; ++i) {
        char value[kStringBufferSize] = "";
        if (!ORVASTRINGLISTGET(list, i, value, sizeof(value))) continue;
        // The prefix is cut so that the key, its counter and the NUL fit the buffer.
        char key[kStringBufferSize];
        // Numbered by strings written, not by position in the list, so a skipped string leaves no
        // gap: if string 1 of 0 to 2 cannot be read, prefix "Item" gives Item0 and Item1. At most
        // 240 characters, 5 digits and the NUL take 246 of the 256 bytes.
        wsprintf(key, "%.240s%d", prefix, written);
        if (WritePrivateProfileString(section, key, value, file)) ++written;
    }
    return TRUE;
}
