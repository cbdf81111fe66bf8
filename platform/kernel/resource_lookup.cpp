// Finding resources in a module's resource table and picking icon and cursor images.
#include <climits>
#include <cstdlib>

#include "formats/ico.h"
#include "resources_internal.h"
#include "session.h"

namespace orva::kernel {
namespace {

// Resolves a type and name to bytes by a linear scan of a module's resource table, and builds the
// more specific lookups on that. Strings are dug out of a packed block by walking its length
// bytes. Icons and cursors take two lookups: the group resource is scored entry by entry against
// the wanted size and depth, then the winning id fetches the image itself. A failure at any stage
// comes out as an empty span, a zero id or nullopt, so callers have to test the result.
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (upperAscii(*a) != upperAscii(*b)) return false;
    }
    // Equal only when both strings ended together, so a mere prefix does not match.
    return *a == *b;
}

// "#123" names a resource by number; anything else after the '#' names nothing.
std::optional<WORD> numberName(const char* text) {
    if (text[0] != '#' || text[1] == '\0') return std::nullopt;
    unsigned value = 0;
    for (const char* p = text + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so a long run of digits cannot overflow: "#65535" passes,
        // "#65536" does not.
        if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<WORD>(value);
}

// Rounds up to the depth that can hold the colours: 2 gives 1, 16 gives 4, 17 gives 5.
int bitsFromColours(int colours) {
    if (colours == 0) return 8;  // 256 or more colours
    int bits = 0;
    while ((1 << bits) < colours)
        ++bits;
    return bits;
}

}  // namespace

bool resourceKeyMatches(const ResourceKey& key, LPCSTR nameOrId) {
    if (TextOrIdIsId(nameOrId)) return key.name == nullptr && key.id == TextOrIdId(nameOrId);
    if (TextOrIdIsSpecialId(nameOrId)) return false;
    // Reads characters through the pointer, so ids and special values must be dealt with above. A
    // '#' string that is no 16-bit number falls through and is compared as an ordinary name.
    if (const auto number = numberName(nameOrId)) return key.name == nullptr && key.id == *number;
    return key.name != nullptr && sameNameIgnoringCase(key.name, nameOrId);
}

const ResourceEntry* findResourceEntry(const ResourceTable& table, LPCSTR type, LPCSTR name) {
    for (DWORD i = 0; i < table.count; ++i) {
        const ResourceEntry& e = table.entries[i];
        if (resourceKeyMatches(e.type, type) && resourceKeyMatches(e.name, name)) return &e;
    }
    return nullptr;
}

ResourceBytes resourceBytes(const ResourceTable& table, LPCSTR type, LPCSTR name) {
    const ResourceEntry* e = findResourceEntry(table, type, name);
    return e ? ResourceBytes(e->data, e->size) : ResourceBytes();
}

std::optional<std::string_view> stringResource(const ResourceTable& table, UINT id) {
    // Sixteen strings share a block, and blocks count from 1: string 35 is index 3 of block 3.
    const ResourceBytes block = resourceBytes(table, RT_STRING, MAKEINTRESOURCE(id / 16 + 1));
    size_t at = 0;
    for (UINT index = 0; index <= id % 16; ++index) {
        if (at >= block.size()) return std::nullopt;
        const size_t length = block[at];
        // The check above keeps `at` below the size, so this subtraction cannot wrap.
        if (length > block.size() - at - 1) return std::nullopt;  // a damaged block
        if (index == id % 16) {
            if (length == 0) return std::nullopt;
            return std::string_view(reinterpret_cast<const char*>(block.data() + at + 1), length);
        }
        at += 1 + length;
    }
    return std::nullopt;
}

WORD bestGroupImage(ResourceBytes group, bool cursor, int width, int height, int bitCount) {
    const auto entries = formats::readIconGroup(group, cursor ? formats::kCursorType : formats::kIconType);
    if (!entries) return 0;
    WORD best = 0;
    long bestScore = LONG_MAX;
    for (const formats::IconGroupEntry& e : *entries) {
        int w, h, bits;
        if (cursor) {
            w = e.width;
            h = e.height / 2;  // the height of both masks
            bits = e.planes * e.bitCount;
        } else {
            w = e.width ? e.width : 256;
            h = e.height ? e.height : 256;
            bits = e.bitCount ? e.planes * e.bitCount : bitsFromColours(e.colorCount);
        }
        // Zero is the answer for "no image", so an entry with that id cannot be chosen.
        if (e.id == 0) continue;
        const long sizeDistance = std::labs(w - width) + std::labs(h - height);
        // With 4 bits wanted, 4 scores 0, 1 scores 3 and 8 scores 68; the 64 puts deeper images
        // behind shallower ones.
        const long colourDistance = bits <= bitCount ? bitCount - bits : 64 + bits - bitCount;
        // One pixel of size outweighs ordinary depth differences: an exact size at 8 bits scores
        // 68, one pixel off at 4 bits scores 1024.
        const long score = sizeDistance * 1024 + colourDistance;
        // Strictly less, so the earlier entry wins a tie.
        if (score < bestScore) {
            bestScore = score;
            best = e.id;
        }
    }
    return best;
}

IconDisplay iconDisplay() {
    IconDisplay display;
    if (const Session* session = Session::current()) {
        const MachineConfig& machine = session->machine();
        display.iconSize = machine.iconSize;
        display.cursorSize = machine.cursorSize;
        display.iconBitCount = machine.screenColors <= 2 ? 1 : machine.screenColors <= 16 ? 4 : 8;
    }
    return display;
}

ResourceBytes iconImage(const ResourceTable& table, LPCSTR name) {
    const IconDisplay d = iconDisplay();
    const WORD id = bestGroupImage(resourceBytes(table, RT_GROUP_ICON, name), false, d.iconSize, d.iconSize,
                                   d.iconBitCount);
    return id ? resourceBytes(table, RT_ICON, MAKEINTRESOURCE(id)) : ResourceBytes();
}

// Works as iconImage does, but the depth is fixed and does not follow the screen's colours.
ResourceBytes cursorImage(const ResourceTable& table, LPCSTR name) {
    const IconDisplay d = iconDisplay();
    const WORD id = bestGroupImage(resourceBytes(table, RT_GROUP_CURSOR, name), true, d.cursorSize,
                                   d.cursorSize, kCursorBitCount);
    return id ? resourceBytes(table, RT_CURSOR, MAKEINTRESOURCE(id)) : ResourceBytes();
}

ResourceBytes bitmapResource(const ResourceTable& table, LPCSTR name) {
    return resourceBytes(table, RT_BITMAP, name);
}

ResourceBytes menuTemplate(const ResourceTable& table, LPCSTR name) {
    return resourceBytes(table, RT_MENU, name);
}

ResourceBytes dialogTemplate(const ResourceTable& table, LPCSTR name) {
    return resourceBytes(table, RT_DIALOG, name);
}

}  // namespace orva::kernel
