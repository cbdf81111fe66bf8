// The settings table: typed entries of the product's INI file addressed by index, laid out by the library's
// resource, read from the file on first use, cached for every program and written only when they change.
#include "settings.h"

#include <orvamodule.h>

#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "library_module.h"

namespace orva::utility {

namespace {

constexpr WORD kTableType = 1001;
constexpr WORD kTableId = 1;
constexpr WORD kPathSize = 256;
constexpr int kNameSize = 256;
constexpr int kTextSize = 256;
constexpr int kFormatSize = 512;

// One entry as the resource stores it and as the cache keeps it. The section id is negative until the
// entry was first read or written; a negative key marks a text entry; value is the number, or (until
// first use) the id of a text entry's default.
#pragma pack(push, 1)
struct Record {
    SHORT section;
    SHORT key;
    LONG value;
};
#pragma pack(pop)
static_assert(sizeof(Record) == 8, "the resource's 8-byte records");

// The shared blocks of the table: the records, the cached texts of the text entries (by index; null for
// an empty text) and the INI path.
struct SettingsState {
    Record* records = nullptr;
    LPSTR* texts = nullptr;
    WORD count = 0;
    LPSTR iniPath = nullptr;
    bool callbackRegistered = false;
};
SettingsState& table() {
    return orva::sessionState<SettingsState>();
}

bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

// Copies the records of the resource; false when it is missing or shorter than its count says.
bool loadRecords(HINSTANCE instance) {
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(kTableId), MAKEINTRESOURCE(kTableType));
    if (!found) return false;
    const DWORD size = SizeofResource(instance, found);
    HGLOBAL loaded = LoadResource(instance, found);
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    bool done = false;
    if (bytes && size >= 2) {
        WORD count;
        std::memcpy(&count, bytes, sizeof(count));
        const DWORD recordBytes = DWORD(count) * sizeof(Record);
        if (count > 0 && size - 2 >= recordBytes && recordBytes <= 0xFFFF) {
            table().records = static_cast<Record*>(OMEMALLOC(WORD(recordBytes), TRUE, FALSE));
            table().texts = static_cast<LPSTR*>(OMEMALLOC(WORD(count * sizeof(LPSTR)), TRUE, TRUE));
            if (table().records && table().texts) {
                std::memcpy(table().records, bytes + 2, recordBytes);
                table().count = count;
                done = true;
            } else {
                if (table().records) OMEMFREE(table().records);
                if (table().texts) OMEMFREE(table().texts);
                table().records = nullptr;
                table().texts = nullptr;
            }
        }
    }
    if (bytes) UnlockResource(loaded);
    if (loaded) FreeResource(loaded);
    return done;
}

bool ensureLoaded() {
    return table().records != nullptr || settingsStart();
}

// The entry at index when it exists and is of the kind asked for; null for a bad index.
Record* entry(int index, bool text) {
    if (!ensureLoaded() || index < 0 || index >= table().count) return nullptr;
    Record* record = &table().records[index];
    if (record->section == 0 || record->key == 0) return nullptr;  // an unassigned index
    return (record->key < 0) == text ? record : nullptr;
}

bool accessed(const Record* record) {
    return record->section > 0;
}

void markAccessed(Record* record) {
    if (record->section < 0) record->section = SHORT(-record->section);
}

// The entry's section and key names; false when either is missing from the string table().
struct Names {
    char section[kNameSize] = "";
    char key[kNameSize] = "";
};
bool loadNames(const Record* record, Names& names) {
    HINSTANCE instance = libraryInstance();
    return ORVALOADSTRING(instance, UINT(std::abs(record->section)), names.section, kNameSize) > 0 &&
           ORVALOADSTRING(instance, UINT(std::abs(record->key)), names.key, kNameSize) > 0;
}

LONG readNumber(Record* record, bool asBool) {
    if (!accessed(record)) {
        markAccessed(record);
        Names names;
        if (loadNames(record, names)) {
            record->value =
                asBool
                    ? ORVAGETPRIVATEPROFILEBOOL(names.section, names.key, record->value != 0, table().iniPath)
                    : ORVAGETPRIVATEPROFILELONG(names.section, names.key, record->value, table().iniPath);
        }
    }
    return record->value;
}

BOOL writeNumber(int index, LONG value, bool asBool) {
    Record* record = entry(index, false);
    if (!record) return FALSE;
    if (asBool) value = value != 0;
    const bool changed = !accessed(record) || record->value != value;
    markAccessed(record);
    record->value = value;
    Names names;
    if (changed && loadNames(record, names)) {
        if (asBool)
            ORVAWRITEPRIVATEPROFILEBOOL(names.section, names.key, BOOL(value), table().iniPath);
        else
            ORVAWRITEPRIVATEPROFILELONG(names.section, names.key, value, table().iniPath);
    }
    return TRUE;
}

// A shared copy of a non-empty text; null for an empty one. `failed` reports a copy that could not be made.
LPSTR sharedCopy(LPCSTR text, bool& failed) {
    failed = false;
    const size_t length = std::strlen(text);
    if (length == 0) return nullptr;
    if (length >= 0xFFFF) {
        failed = true;
        return nullptr;
    }
    auto* copy = static_cast<LPSTR>(OMEMALLOC(WORD(length + 1), TRUE, FALSE));
    if (!copy) {
        failed = true;
        return nullptr;
    }
    std::memcpy(copy, text, length + 1);
    return copy;
}

LPCSTR readText(int index, Record* record) {
    if (!accessed(record)) {
        char text[kTextSize] = "";
        if (record->value != 0) ORVALOADSTRING(libraryInstance(), UINT(record->value), text, kTextSize);
        Names names;
        if (loadNames(record, names)) {
            char defaultText[kTextSize];
            std::memcpy(defaultText, text, sizeof(text));
            GetPrivateProfileString(names.section, names.key, defaultText, text, kTextSize, table().iniPath);
        }
        markAccessed(record);
        bool failed;
        table().texts[index] = sharedCopy(text, failed);  // no memory: read as empty
    }
    return table().texts[index];
}

}  // namespace

bool settingsStart() {
    if (!table().records) {
        HINSTANCE instance = libraryInstance();
        if (!instance) return false;
        if (!table().iniPath) {
            table().iniPath = static_cast<LPSTR>(OMEMALLOC(kPathSize, TRUE, TRUE));
            if (!table().iniPath) return false;
            if (!ORVAINIGETPROFILE(table().iniPath, kPathSize)) {
                OMEMFREE(table().iniPath);
                table().iniPath = nullptr;
                return false;
            }
        }
        if (!loadRecords(instance)) return false;
    }
    // The table outlives a stop, the callback does not: a start after a stop registers it again.
    if (!table().callbackRegistered)
        table().callbackRegistered = ORVAWININICHANGEADDCALLBACK(&settingsWinIniChange) != 0;
    return true;
}

void settingsStop() {
    if (table().callbackRegistered) ORVAWININICHANGEREMOVECALLBACK(&settingsWinIniChange);
    table().callbackRegistered = false;
}

void WINAPI settingsWinIniChange(HWND, LPCSTR section) {
    if (!usable(section) || lstrcmpi(section, "intl") == 0) ORVADATEINIT();
}

void resetSettingsState() {
    orva::resetSessionState<SettingsState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LONG WINAPI ORVAINIGETLONG(int index) {
    Record* record = entry(index, false);
    return record ? readNumber(record, false) : 0;
}

WINAPI_EXPORT int WINAPI ORVAINIGETINT(int index) {
    return SHORT(ORVAINIGETLONG(index));
}

WINAPI_EXPORT BOOL WINAPI ORVAINIGETBOOL(int index) {
    Record* record = entry(index, false);
    return record ? readNumber(record, true) != 0 : FALSE;
}

WINAPI_EXPORT int WINAPI ORVAINIGETSTRING(int index, LPSTR buffer, int size) {
    if (size <= 0 || !usable(buffer)) return 0;
    buffer[0] = 0;
    Record* record = entry(index, true);
    if (!record) return 0;
    LPCSTR text = readText(index, record);
    if (!text) return 0;
    const int length = int(std::min<size_t>(std::strlen(text), size_t(size - 1)));
    std::memcpy(buffer, text, size_t(length));
    buffer[length] = 0;
    return length;
}

WINAPI_EXPORT BOOL WINAPI ORVAINIWRITELONG(int index, LONG value) {
    return writeNumber(index, value, false);
}

WINAPI_EXPORT BOOL WINAPI ORVAINIWRITEINT(int index, SHORT value) {
    return writeNumber(index, LONG(value), false);
}

WINAPI_EXPORT BOOL WINAPI ORVAINIWRITEBOOL(int index, BOOL flag) {
    return writeNumber(index, flag, true);
}

WINAPI_EXPORT BOOL WINAPI ORVAINIWRITESTRING(int index, LPCSTR text) {
    if (!usable(text)) return FALSE;
    Record* record = entry(index, true);
    if (!record) return FALSE;
    bool failed;
    LPSTR copy = sharedCopy(text, failed);
    if (failed) return FALSE;
    LPSTR old = accessed(record) ? table().texts[index] : nullptr;
    const bool changed = !accessed(record) || (old ? lstrcmp(old, text) != 0 : *text != 0);
    if (old) OMEMFREE(old);
    table().texts[index] = copy;
    markAccessed(record);
    Names names;
    if (changed && loadNames(record, names))
        WritePrivateProfileString(names.section, names.key, text, table().iniPath);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI _ORVAINIWRITEFORMAT(int index, LPCSTR format, ...) {
    if (!usable(format)) return FALSE;
    // The formatter may write up to its own limit; the result is cut to the 512-byte buffer of the text.
    char formatted[WSPRINTF_MAX + 1];
    va_list args;
    va_start(args, format);
    wvsprintf(formatted, format, args);
    va_end(args);
    formatted[kFormatSize - 1] = 0;
    return ORVAINIWRITESTRING(index, formatted);
}
