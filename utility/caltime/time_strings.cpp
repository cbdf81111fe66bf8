// The "TimeStrings" resource: a use count that keeps it loaded, its check on loading, and reading its
// entries under a lock.
#include "time_strings.h"

#include <orvamodule.h>

#include "../frame/library_module.h"
#include "intl_formats.h"

namespace orva::utility {

namespace {

constexpr WORD kResourceId = 1;
constexpr char kResourceType[] = "TimeStrings";
constexpr WORD kSignature = 0x7FFF;
constexpr WORD kEntryCount = 111;
constexpr DWORD kEntriesOffset = 4;
constexpr DWORD kEntrySize = 4;
constexpr DWORD kTextOffset = kEntriesOffset + kEntryCount * kEntrySize;

struct TimeStringsState {
    int uses = 0;
    HGLOBAL loaded = 0;  // 0 while unused or when the resource is missing or damaged
};

TimeStringsState& state() {
    return sessionState<TimeStringsState>();
}

WORD wordAt(const BYTE* bytes, DWORD offset) {
    return WORD(bytes[offset] | bytes[offset + 1] << 8);
}

// The signature, the count and every entry's text inside the resource's `size` bytes.
bool wellFormed(const BYTE* bytes, DWORD size) {
    if (size < kTextOffset || wordAt(bytes, 0) != kSignature || wordAt(bytes, 2) != kEntryCount) return false;
    for (DWORD i = 0; i < kEntryCount; ++i) {
        const DWORD entry = kEntriesOffset + i * kEntrySize;
        const DWORD end = DWORD(wordAt(bytes, entry)) + wordAt(bytes, entry + 2);
        if (end > size - kTextOffset) return false;
    }
    return true;
}

HGLOBAL loadCheckedResource() {
    const HINSTANCE instance = libraryInstance();
    const HRSRC found =
        instance ? FindResource(instance, MAKEINTRESOURCE(kResourceId), kResourceType) : HRSRC();
    if (!found) return 0;
    const DWORD size = SizeofResource(instance, found);
    const HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded) return 0;
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(loaded));
    const bool accepted = bytes && wellFormed(bytes, size);
    if (bytes) UnlockResource(loaded);
    if (accepted) return loaded;
    FreeResource(loaded);
    return 0;
}

}  // namespace

void acquireTimeStrings() {
    TimeStringsState& s = state();
    if (s.uses++ > 0) return;
    reloadIntlFormats();
    s.loaded = loadCheckedResource();
}

void releaseTimeStrings() {
    TimeStringsState& s = state();
    if (s.uses == 0 || --s.uses > 0) return;
    if (s.loaded) FreeResource(s.loaded);
    s.loaded = 0;
}

void resetTimeStrings() {
    if (state().loaded) FreeResource(state().loaded);
    resetSessionState<TimeStringsState>();
}

TimeStringsReader::TimeStringsReader() {
    acquireTimeStrings();
    if (state().loaded) bytes_ = static_cast<const BYTE*>(LockResource(state().loaded));
}

TimeStringsReader::~TimeStringsReader() {
    if (bytes_) UnlockResource(state().loaded);
    releaseTimeStrings();
}

std::string_view TimeStringsReader::entry(int index) const {
    if (!bytes_ || index < 0 || index >= kEntryCount) return {};
    const DWORD entry = kEntriesOffset + DWORD(index) * kEntrySize;
    const char* text = reinterpret_cast<const char*>(bytes_ + kTextOffset + wordAt(bytes_, entry + 2));
    return {text, wordAt(bytes_, entry)};
}

}  // namespace orva::utility
