// Which groups there are and what they are called: the group files Program Manager lists in PROGMAN.INI
// (in its window order on request) or the product's cache of a desktop shell's groups, and the entry
// points that read one group or its name whatever kind of file it is.
#include <orvaomem.h>

#include <cstring>
#include <string>
#include <vector>

#include "groups_internal.h"

namespace orva::utility {

namespace {

constexpr LPCSTR kProgmanIni = "progman.ini";
constexpr LPCSTR kGroupFilesSection = "Group Files";
// Program Manager's groups come after any ordered ones until [Settings] Order places them.
constexpr WORD kFirstUnorderedGroup = 0x7FFF;
constexpr size_t kKeyListSize = 4096;

std::optional<std::string> groupNameOf(LPCSTR groupFile) {
    return isProductGroupFile(groupFile) ? productGroupName(groupFile) : programManagerGroupName(groupFile);
}

TAGORVAGROUPENTRY makeEntry(const std::string& file, const std::string& name, WORD order) {
    TAGORVAGROUPENTRY entry{};
    lstrcpyn(entry.groupFile, file.c_str(), sizeof(entry.groupFile));
    lstrcpyn(entry.groupName, name.c_str(), sizeof(entry.groupName));
    entry.order = order;
    return entry;
}

std::string productIniPath() {
    char path[ORVALAUNCH_TEXT] = "";
    ORVAINIGETPROFILE(path, sizeof(path));
    return path;
}

// [Group Files]: "file,"name"" per key; an entry's order is its place among the values, from 0.
bool addCachedGroups(HORVAARRAY groups) {
    HORVASTRINGLIST values = ORVAINIGETSTRINGLIST(kGroupFilesSection, productIniPath().c_str());
    const WORD count = values ? ORVASTRINGLISTGETCOUNT(values) : 0;
    bool added = true;
    for (WORD i = 0; i < count && added; ++i) {
        const LPSTR* value = ORVASTRINGLISTACCESS(values, i);
        HORVASTRINGLIST fields = value ? ORVACSVTOSTRINGLIST(*value) : nullptr;
        if (!fields) continue;
        const WORD fieldCount = ORVASTRINGLISTGETCOUNT(fields);
        const std::string file = fieldCount > 0 ? *ORVASTRINGLISTACCESS(fields, 0) : "";
        const std::string name = fieldCount > 1 ? *ORVASTRINGLISTACCESS(fields, 1) : "";
        ORVASTRINGLISTDESTROY(fields);
        const TAGORVAGROUPENTRY entry = makeEntry(file, name, i);
        added = ORVAARRAYADD(groups, &entry, 1);
    }
    if (values) ORVASTRINGLISTDESTROY(values);
    return added;
}

std::vector<std::string> keysOf(LPCSTR section, LPCSTR file) {
    std::vector<char> keys(kKeyListSize, '\0');
    GetPrivateProfileString(section, nullptr, "", keys.data(), WORD(keys.size() - 1), file);
    std::vector<std::string> names;
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1)
        names.emplace_back(key);
    return names;
}

std::string profileText(LPCSTR section, LPCSTR key, LPCSTR file) {
    char value[ORVALAUNCH_TEXT] = "";
    GetPrivateProfileString(section, key, "", value, sizeof(value), file);
    return value;
}

// Each group file of [Groups] whose name can be read, in key order.
bool addProgramManagerGroups(HORVAARRAY groups) {
    WORD order = kFirstUnorderedGroup;
    for (const std::string& key : keysOf("Groups", kProgmanIni)) {
        const std::string file = profileText("Groups", key.c_str(), kProgmanIni);
        const std::optional<std::string> name = groupNameOf(file.c_str());
        if (!name) continue;
        const TAGORVAGROUPENTRY entry = makeEntry(file, name->empty() ? file : *name, order++);
        if (!ORVAARRAYADD(groups, &entry, 1)) return false;
    }
    return true;
}

// [Settings] Order: the numbers of the "groupN" keys in Program Manager's window order.
void applyProgramManagerOrder(HORVAARRAY groups) {
    char numbers[ORVALAUNCH_TEXT] = "";
    GetPrivateProfileString("Settings", "Order", "", numbers, sizeof(numbers), kProgmanIni);
    WORD next = 0;
    for (LPSTR cursor = numbers, number; (number = ORVAPARSESTRINGS(cursor, &cursor)) != nullptr;) {
        const std::string file = profileText("Groups", ("group" + std::string(number)).c_str(), kProgmanIni);
        const WORD count = ORVAARRAYGETCOUNT(groups);
        for (WORD i = 0; i < count && !file.empty(); ++i) {
            auto* entry = static_cast<LPORVAGROUPENTRY>(ORVAARRAYACCESS(groups, i));
            if (lstrcmpi(entry->groupFile, file.c_str()) == 0) {
                entry->order = next++;
                break;
            }
        }
    }
}

SHORT orderOf(int difference) {
    return SHORT(difference < 0 ? -1 : difference > 0 ? 1 : 0);
}

SHORT WINAPI byName(HORVAARRAY, LPCVOID element, LPCVOID key) {
    return orderOf(lstrcmp(static_cast<const TAGORVAGROUPENTRY*>(element)->groupName,
                           static_cast<const TAGORVAGROUPENTRY*>(key)->groupName));
}

SHORT WINAPI byOrder(HORVAARRAY, LPCVOID element, LPCVOID key) {
    return orderOf(int(static_cast<const TAGORVAGROUPENTRY*>(element)->order) -
                   int(static_cast<const TAGORVAGROUPENTRY*>(key)->order));
}

bool usableText(LPCSTR text) {
    return text && OMEMISUSABLEPOINTER(text);
}

}  // namespace

bool fillGroupList(HORVAARRAY groups, WORD groupFlags) {
    if (ORVAARRAYGETELEMENTSIZE(groups) != sizeof(TAGORVAGROUPENTRY)) return false;
    if (groupFlags & ORVAGF_CACHEDGROUPS) {
        if (!addCachedGroups(groups)) return false;
    } else {
        if (!addProgramManagerGroups(groups)) return false;
        if (groupFlags & ORVAGF_BYORDER) applyProgramManagerOrder(groups);
    }
    if (groupFlags & (ORVAGF_GROUPSBYNAME | ORVAGF_BYORDER)) {
        ORVAARRAYSETCOMPAREPROC(groups, (groupFlags & ORVAGF_GROUPSBYNAME) ? byName : byOrder);
        ORVAARRAYSETSORTORDER(groups, TRUE);
        return ORVAARRAYSETSORTSTATE(groups, TRUE) != FALSE;
    }
    return true;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVAGROUPGETLIST(HWND window, LPCSTR groupFile, DWORD flags) {
    if (!usableText(groupFile)) return nullptr;
    if (window && !IsWindow(window)) window = 0;
    if (isProductGroupFile(groupFile)) return ORVAGROUPLOADFILE(window, groupFile, flags);
    return readProgramManagerGroup(window, groupFile, HIWORD(flags));
}

WINAPI_EXPORT int WINAPI ORVAGROUPGETNAME(LPCSTR groupFile, LPSTR name, int cbName) {
    if (!usableText(groupFile) || !name || !OMEMISUSABLEPOINTER(name) || cbName <= 0) return -1;
    const std::optional<std::string> stored = groupNameOf(groupFile);
    if (!stored) return -1;
    // A Program Manager group without a name of its own is known by its file.
    const std::string& shown =
        stored->empty() && !isProductGroupFile(groupFile) ? std::string(groupFile) : *stored;
    lstrcpyn(name, shown.c_str(), cbName);
    return lstrlen(name);
}
