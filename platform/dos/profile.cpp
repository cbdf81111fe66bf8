// The profile functions: the INI engine over files of the emulated drives. Every call reads the file
// again, so there is no cache to go stale when a file changes on disk; writes go out only when the bytes
// change.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "../kernel/charset.h"
#include "../kernel/profile_ini.h"
#include "../kernel/session.h"
#include "../kernel/task.h"
#include "dos_files.h"
#include "oem.h"
#include "profile_test.h"

namespace {

using orva::dos::DosError;
using orva::kernel::ini::IniText;
using orva::kernel::profile_test::ProfileCounts;

constexpr const char* kWinIni = "WIN.INI";

struct ProfileState {
    std::map<std::string, ProfileCounts> counts;  // by upper-case full DOS path
};

ProfileCounts* countsOf(const std::string& dosPath) {
    orva::kernel::Session* session = orva::kernel::Session::current();
    if (!session) return nullptr;
    return &session->state<ProfileState>().counts[dosPath];
}

// A profile file: where it is and what it holds now.
struct ProfileFile {
    orva::dos::DosFiles* dos = nullptr;
    HTASK task;
    std::string path;  // full DOS path, upper case
    IniText text;
    bool readable = true;  // false when the file exists but could not be read
};

// Resolves the file name (ANSI, as callers pass it; a bare name is in the Windows directory) and reads it.
std::optional<ProfileFile> openProfile(LPCSTR file) {
    if (!file || !*file) return std::nullopt;
    orva::dos::DosFiles* dos = orva::dos::sessionDosFiles();
    if (!dos) return std::nullopt;
    std::string name(file);
    for (char& c : name)
        c = static_cast<char>(orva::kernel::charset::ansiToOem(static_cast<unsigned char>(c)));
    if (name.find_first_of(":\\/") == std::string::npos) {
        std::string dir = dos->windowsDirectory;
        if (!dir.empty() && dir.back() != '\\') dir += '\\';
        name = dir + name;
    }
    ProfileFile profile;
    profile.dos = dos;
    profile.task = orva::kernel::currentTask();
    std::string full;
    if (dos->fullPath(profile.task, name, full) != orva::dos::DOSERR_NONE) return std::nullopt;
    profile.path = orva::dos::oemUpper(full);
    std::string bytes;
    DosError err = dos->readWholeFile(profile.task, profile.path, bytes);
    if (err == orva::dos::DOSERR_NONE) {
        profile.text = IniText(std::move(bytes));
    } else if (err != orva::dos::DOSERR_FILE_NOT_FOUND && err != orva::dos::DOSERR_PATH_NOT_FOUND) {
        profile.readable = false;
    }
    return profile;
}

int getString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    std::optional<ProfileFile> profile = openProfile(file);
    if (profile) {
        if (ProfileCounts* counts = countsOf(profile->path)) ++counts->reads;
    }
    const IniText empty;
    const IniText& text = profile ? profile->text : empty;
    if (!section) return orva::kernel::ini::copyListToBuffer(text.sections(), buffer, size);
    if (!key) return orva::kernel::ini::copyListToBuffer(text.keys(section), buffer, size);
    if (std::optional<std::string> value = text.value(section, key))
        return orva::kernel::ini::copyToBuffer(*value, buffer, size);
    return orva::kernel::ini::copyToBuffer(defaultValue ? defaultValue : "", buffer, size);
}

UINT getInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    auto fallback = static_cast<UINT>(defaultValue & 0xFFFF);
    if (!section || !key) return fallback;
    std::optional<ProfileFile> profile = openProfile(file);
    if (!profile) return fallback;
    if (ProfileCounts* counts = countsOf(profile->path)) ++counts->reads;
    std::optional<std::string> value = profile->text.value(section, key);
    return value ? orva::kernel::ini::parseProfileInt(*value) : fallback;
}

BOOL writeString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // With every argument null this asks to flush a cache, and there is none.
    if (!section) return key == nullptr && value == nullptr;
    if (!IniText::isWritableSection(section)) return FALSE;
    if (key && !IniText::isWritableKey(key)) return FALSE;
    if (key && value && !IniText::isWritableValue(value)) return FALSE;
    std::optional<ProfileFile> profile = openProfile(file);
    if (!profile) return FALSE;
    ProfileCounts* counts = countsOf(profile->path);
    if (counts) ++counts->writes;
    // Replacing a file that could not be read would lose everything else in it.
    if (!profile->readable) return FALSE;
    std::string before = profile->text.bytes();
    if (!key)
        profile->text.removeSection(section);
    else if (!value)
        profile->text.removeKey(section, key);
    else
        profile->text.set(section, key, value);
    if (profile->text.bytes() == before) return TRUE;
    if (profile->dos->writeWholeFile(profile->task, profile->path, profile->text.bytes()) !=
        orva::dos::DOSERR_NONE)
        return FALSE;
    if (counts) ++counts->fileWrites;
    return TRUE;
}

}  // namespace

WINAPI_EXPORT int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                          int size) {
    return getString(section, key, defaultValue, buffer, size, kWinIni);
}

WINAPI_EXPORT int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                                 LPSTR buffer, int size, LPCSTR file) {
    return getString(section, key, defaultValue, buffer, size, file);
}

WINAPI_EXPORT UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return getInt(section, key, defaultValue, kWinIni);
}

WINAPI_EXPORT UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    return getInt(section, key, defaultValue, file);
}

WINAPI_EXPORT BOOL WINAPI WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return writeString(section, key, value, kWinIni);
}

WINAPI_EXPORT BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    return writeString(section, key, value, file);
}

namespace orva::kernel::profile_test {

ProfileCounts profileCounts(std::string_view dosPath) {
    Session* session = Session::current();
    if (!session) return {};
    auto& counts = session->state<ProfileState>().counts;
    auto it = counts.find(orva::dos::oemUpper(dosPath));
    return it == counts.end() ? ProfileCounts{} : it->second;
}

void resetProfileCounts() {
    if (Session* session = Session::current()) session->state<ProfileState>().counts.clear();
}

}  // namespace orva::kernel::profile_test
