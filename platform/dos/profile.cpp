// The profile functions: the INI engine over files of the emulated drives. A session keeps the files it
// parsed, each with the change count the DOS layer keeps for it and the host file's stamp (size and
// modification time), and parses a file again when either moved, so writes through any DOS handle and
// edits by other programs are seen on the next call. Writes go out at once, and only when the bytes change.
#include <windows.h>

#include <time.h>

#include <map>
#include <memory>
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
using orva::dos::FileStamp;
using orva::kernel::ini::IniText;
using orva::kernel::profile_test::ProfileCounts;

constexpr const char* kWinIni = "WIN.INI";
constexpr size_t kMaxCachedFiles = 16;
// A host file modified this recently may be modified again within the same tick of the host's file clock,
// leaving its stamp as it was; such a file is parsed afresh on every call until it is older. (The DOS times
// that image drives stamp are far below any host time: those files change only through the DOS layer,
// whose change count covers them.)
constexpr int64_t kRacyWindowNs = 2'000'000'000;

// A parsed file and what it was parsed from.
struct CachedProfile {
    FileStamp stamp;
    uint64_t changes = 0;  // the DOS layer's change count of the file when it was read
    std::shared_ptr<const IniText> text;
};

struct ProfileState {
    std::map<std::string, ProfileCounts> counts;  // by upper-case full DOS path
    std::map<std::string, CachedProfile> files;   // by upper-case full DOS path
};

ProfileState* sessionState() {
    orva::kernel::Session* session = orva::kernel::Session::current();
    return session ? &session->state<ProfileState>() : nullptr;
}

ProfileCounts* countsOf(const std::string& dosPath) {
    ProfileState* state = sessionState();
    return state ? &state->counts[dosPath] : nullptr;
}

int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A profile file: where it is and what it holds now.
struct ProfileFile {
    orva::dos::DosFiles* dos = nullptr;
    HTASK task;
    std::string path;  // full DOS path, upper case
    std::shared_ptr<const IniText> text = std::make_shared<const IniText>();
    bool readable = true;  // false when the file exists but could not be read
};

// Forgets every kept file, so that the DOS layer stops counting its changes.
void forgetAll(ProfileState& state, orva::dos::DosFiles& dos) {
    for (const auto& [path, cached] : state.files)
        dos.unwatch(path);
    state.files.clear();
}

// Reads and parses the file, keeping it when its stamp can be trusted to show the next change.
void readProfile(ProfileFile& profile, ProfileState* state) {
    if (state && state->files.size() >= kMaxCachedFiles) forgetAll(*state, *profile.dos);
    // Counting starts and the stamp is taken before the read, so a change in between shows next time.
    profile.dos->watch(profile.path);
    const uint64_t changes = profile.dos->changesOf(profile.path);
    FileStamp stamp;
    const bool stamped = profile.dos->fileStamp(profile.task, profile.path, stamp) == orva::dos::DOSERR_NONE;
    std::string bytes;
    const DosError err = profile.dos->readWholeFile(profile.task, profile.path, bytes);
    if (err == orva::dos::DOSERR_NONE)
        profile.text = std::make_shared<const IniText>(std::move(bytes));
    else if (err != orva::dos::DOSERR_FILE_NOT_FOUND && err != orva::dos::DOSERR_PATH_NOT_FOUND)
        profile.readable = false;
    if (state && stamped && err == orva::dos::DOSERR_NONE && nowNs() - stamp.modified >= kRacyWindowNs)
        state->files[profile.path] = CachedProfile{stamp, changes, profile.text};
    else
        profile.dos->unwatch(profile.path);
}

// The parsed file when nothing changed it since it was kept.
std::shared_ptr<const IniText> cachedProfile(const ProfileFile& profile, ProfileState* state) {
    if (!state) return nullptr;
    auto it = state->files.find(profile.path);
    if (it == state->files.end()) return nullptr;
    FileStamp stamp;
    if (profile.dos->changesOf(profile.path) == it->second.changes &&
        profile.dos->fileStamp(profile.task, profile.path, stamp) == orva::dos::DOSERR_NONE &&
        stamp == it->second.stamp)
        return it->second.text;
    profile.dos->unwatch(profile.path);
    state->files.erase(it);
    return nullptr;
}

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
    ProfileState* state = sessionState();
    if (std::shared_ptr<const IniText> kept = cachedProfile(profile, state))
        profile.text = std::move(kept);
    else
        readProfile(profile, state);
    return profile;
}

int getString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    std::optional<ProfileFile> profile = openProfile(file);
    if (profile) {
        if (ProfileCounts* counts = countsOf(profile->path)) ++counts->reads;
    }
    const IniText empty;
    const IniText& text = profile ? *profile->text : empty;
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
    std::optional<std::string> value = profile->text->value(section, key);
    return value ? orva::kernel::ini::parseProfileInt(*value) : fallback;
}

BOOL writeString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // With every argument null this asks to flush a cache of writes, and every write is already on disk.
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
    IniText text = *profile->text;
    if (!key)
        text.removeSection(section);
    else if (!value)
        text.removeKey(section, key);
    else
        text.set(section, key, value);
    if (text.bytes() == profile->text->bytes()) return TRUE;
    if (profile->dos->writeWholeFile(profile->task, profile->path, text.bytes()) != orva::dos::DOSERR_NONE)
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
