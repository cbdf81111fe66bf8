// Resource lookup for the rest of the platform: what USER and GDI build LoadIcon, LoadCursor, LoadBitmap,
// LoadMenu and the dialog functions on, and what the file-level icon readers share. The functions work on a
// resource table; resourceTableOf gives the table of a module of the session. Every result is a view of the
// module's own bytes (they live as long as the process): empty when the resource is missing.
#ifndef ORVA_KERNEL_RESOURCES_INTERNAL_H
#define ORVA_KERNEL_RESOURCES_INTERNAL_H

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "resource_table.h"

namespace orva::kernel {

using ResourceBytes = std::span<const BYTE>;

// The resource table of the module an instance or module handle of the current session belongs to; null for
// a bad handle or a module without resources.
const ResourceTable* resourceTableOf(HINSTANCE instanceOrModule);
// The bytes of a resource of such a module.
ResourceBytes moduleResourceBytes(HINSTANCE instanceOrModule, LPCSTR type, LPCSTR name);

// For tests: for the rest of the session, replace a resource's bytes (to make it damaged), or remove it
// when `bytes` is empty. Handles found or loaded before stand for nothing afterwards. False when the module
// has no such resource.
bool overrideResource(HINSTANCE instanceOrModule, LPCSTR type, LPCSTR name,
                      std::optional<std::vector<BYTE>> bytes);

// True when a table's key is the type or name a caller asked for: a text-or-id value, or a "#number" string.
// Names compare without regard to case.
bool resourceKeyMatches(const ResourceKey& key, LPCSTR nameOrId);

// The first entry of a type and name, or null.
const ResourceEntry* findResourceEntry(const ResourceTable& table, LPCSTR type, LPCSTR name);
ResourceBytes resourceBytes(const ResourceTable& table, LPCSTR type, LPCSTR name);

// String `id` of a string table, or nothing when the table has no such string (an empty string is missing,
// as in a string table block it cannot be told apart from a hole).
std::optional<std::string_view> stringResource(const ResourceTable& table, UINT id);

// The image of an icon or cursor group that best fits a size and colour depth: the least difference in size
// first, then the same bit count, then the nearest lower one, then the nearest higher one. Returns the
// image's id, or 0 when the group is damaged or empty. `group` may be any bytes.
WORD bestGroupImage(ResourceBytes group, bool cursor, int width, int height, int bitCount);

// The size and colours that icons and cursors are shown in, by the machine's screen (32 pixels and 16
// colours outside a session).
struct IconDisplay {
    int iconSize = 32;
    int cursorSize = 32;
    int iconBitCount = 4;
};
inline constexpr int kCursorBitCount = 1;
IconDisplay iconDisplay();

// An icon's image for the display's icon size and colours: its DIB header, colour table, XOR and AND masks.
ResourceBytes iconImage(const ResourceTable& table, LPCSTR name);
// A cursor's image for 32 x 32 monochrome: two words of hot spot (x, y), then the DIB as for icons.
ResourceBytes cursorImage(const ResourceTable& table, LPCSTR name);
// A bitmap: its BITMAPINFOHEADER (or BITMAPCOREHEADER), colours and bits, as a .bmp file without its header.
ResourceBytes bitmapResource(const ResourceTable& table, LPCSTR name);
ResourceBytes menuTemplate(const ResourceTable& table, LPCSTR name);
ResourceBytes dialogTemplate(const ResourceTable& table, LPCSTR name);

}  // namespace orva::kernel

#endif
