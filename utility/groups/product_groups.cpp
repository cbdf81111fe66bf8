// The product's own group files (".OVG"): a string-list stream holding the group's name (user data 0),
// the item count, then per item its stored launch item, an icon flag and, with the flag, the item's icon
// bits record. Positions are not stored. Reading is all or nothing; a file that could not be written
// whole is deleted.
#include <orvaomem.h>

#include <array>
#include <vector>

#include "groups_internal.h"

namespace orva::utility {

namespace {

constexpr WORD kIconFollows = 0x0001;

bool readWord(HORVAFILE file, WORD& value) {
    std::array<BYTE, 2> bytes{};
    if (ORVAFILEREAD(file, bytes.data(), WORD(bytes.size())) != bytes.size()) return false;
    value = WORD(bytes[0] | bytes[1] << 8);
    return true;
}

bool writeWord(HORVAFILE file, WORD value) {
    const std::array<BYTE, 2> bytes{LOBYTE(value), HIBYTE(value)};
    return ORVAFILEWRITE(file, bytes.data(), WORD(bytes.size())) == bytes.size();
}

// The group name of the stream at the file's position, when it is one string list with user data 0.
std::optional<std::string> readNameStream(HORVAFILE file) {
    HORVASTRINGLIST names = ORVASTRINGLISTREAD(file, nullptr);
    if (!names) return std::nullopt;
    std::optional<std::string> name;
    if (ORVASTRINGLISTGETUSERDATA(names) == 0) {
        const LPSTR* first = ORVASTRINGLISTGETCOUNT(names) > 0 ? ORVASTRINGLISTACCESS(names, 0) : nullptr;
        name = first && *first ? std::string(*first) : std::string();
    }
    ORVASTRINGLISTDESTROY(names);
    return name;
}

bool writeNameStream(HORVAFILE file, LPCSTR groupName) {
    HORVASTRINGLIST names = ORVASTRINGLISTCREATE(FALSE);
    const bool written = names && ORVASTRINGLISTADD(names, groupName) && ORVASTRINGLISTWRITE(names, file);
    ORVASTRINGLISTDESTROY(names);
    return written;
}

// One item: its stored launch item, its icon flag and the icon bits record the flag announces.
bool readItem(HORVAFILE file, HORVABUFFERLIST items) {
    CORVALAUNCH stored;
    TAGORVAGROUPITEM item{};
    item.record.size = sizeof(item.record);
    WORD iconFlag = 0;
    if (!stored.READFROM(file) || !stored.GET(item.record) || !readWord(file, iconFlag)) return false;
    std::vector<std::uint8_t> iconBits;
    if ((iconFlag & kIconFollows) && !readIconBitsRecord(file, iconBits)) return false;
    return appendItem(items, item, iconBits);
}

bool writeItem(HORVAFILE file, HORVABUFFERLIST items, WORD index) {
    const LPORVAGROUPITEM item = itemAt(items, index);
    CORVALAUNCH stored;
    if (!item || !stored.SET(item->record) || !stored.WRITETO(file)) return false;
    const std::span<const std::uint8_t> iconBits = keptIconBits(items, index);
    if (!writeWord(file, iconBits.empty() ? 0 : kIconFollows)) return false;
    return iconBits.empty() || ORVAFILEWRITE(file, iconBits.data(), WORD(iconBits.size())) == iconBits.size();
}

bool writeGroup(HORVAFILE file, LPCSTR groupName, HORVABUFFERLIST items, WORD count) {
    if (!writeNameStream(file, groupName) || !writeWord(file, count)) return false;
    for (WORD i = 0; i < count; ++i) {
        if (!writeItem(file, items, i)) return false;
    }
    return ORVAFILECOMMIT(file) == 0;
}

bool usableText(LPCSTR text) {
    return text && OMEMISUSABLEPOINTER(text);
}

}  // namespace

bool isProductGroupFile(LPCSTR path) {
    const LPSTR extension = FINDEXTENSION(path);
    return extension && lstrcmpi(extension, ".OVG") == 0;
}

std::optional<std::string> productGroupName(LPCSTR groupFile) {
    ScopedFile file(groupFile, OF_READ | OF_SHARE_DENY_NONE);
    if (!file) return std::nullopt;
    return readNameStream(file.get()).value_or(std::string());
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVAGROUPLOADFILE(HWND, LPCSTR groupFile, DWORD flags) {
    if (!usableText(groupFile)) return nullptr;
    ScopedFile file(groupFile, OF_READ | OF_SHARE_DENY_NONE);
    WORD count = 0;
    if (!file || !readNameStream(file.get()) || !readWord(file.get(), count)) return nullptr;
    HORVABUFFERLIST items = createItemList();
    if (!items) return nullptr;
    for (WORD i = 0; i < count; ++i) {
        if (!readItem(file.get(), items)) return ORVAGROUPDESTROY(items);
    }
    if (count > 0) sortItems(items, HIWORD(flags));
    return items;
}

WINAPI_EXPORT BOOL WINAPI ORVAGROUPCREATEFILE(LPCSTR groupFile, LPCSTR groupName, HORVABUFFERLIST items) {
    if (!usableText(groupFile) || !usableText(groupName)) return FALSE;
    const bool noItems = !items || items == reinterpret_cast<HORVABUFFERLIST>(~std::uintptr_t{0});
    const WORD count = noItems ? 0 : ORVABUFFERLISTGETCOUNT(items);
    if (count == ORVA_NOINDEX) return FALSE;
    ScopedFile file(groupFile, OF_CREATE | OF_WRITE | OF_SHARE_DENY_NONE);
    if (!file) return FALSE;
    const bool written = writeGroup(file.get(), groupName, items, count);
    file.close();
    if (!written) ORVAFILEDELETE(groupFile);
    return written;
}
