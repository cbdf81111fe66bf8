// LoadIcon: a module's icons, made once per session from the icon group's best image for the display, and
// the system's application icon.
#include <windows.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "gdi/gdi_internal.h"
#include "kernel/resources_internal.h"
#include "kernel/session.h"

namespace {

// The icons already made, by module table and name (an id as "#n"), so each is made once, as a shared
// resource is.
struct LoadedIcons {
    std::map<std::pair<const orva::kernel::ResourceTable*, std::string>, HICON> icons;
};

// Names are found without regard to case, so they are keyed in upper case.
std::string keyOf(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(TextOrIdId(name));
    std::string key(name);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

constexpr int kIconSize = 32;

// The application icon: a blank window, a black frame with a black caption bar around a white client area.
HICON applicationIcon() {
    constexpr int kRowBytes = kIconSize / 8, kFrameLeft = 2, kFrameTop = 4, kCaptionBottom = 9;
    BYTE andBits[kIconSize * kRowBytes];
    BYTE xorBits[kIconSize * kRowBytes] = {};
    std::memset(andBits, 0xFF, sizeof andBits);
    for (int y = kFrameTop; y < kIconSize - kFrameTop; ++y) {
        for (int x = kFrameLeft; x < kIconSize - kFrameLeft; ++x) {
            const int byte = y * kRowBytes + x / 8;
            const BYTE bit = BYTE(0x80 >> (x % 8));
            andBits[byte] &= BYTE(~bit);
            const bool frame =
                x == kFrameLeft || x == kIconSize - kFrameLeft - 1 || y == kIconSize - kFrameTop - 1;
            if (!frame && y > kCaptionBottom) xorBits[byte] |= bit;
        }
    }
    return CreateIcon(0, kIconSize, kIconSize, 1, 1, andBits, xorBits);
}

}  // namespace

// Of the system icons (a null instance) the application icon is drawn; the others give 0, as a missing
// icon does.
WINAPI_EXPORT HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
    orva::kernel::Session* session = orva::kernel::Session::current();
    if (!session || name == nullptr) return {};
    if (instance == 0) {
        if (name != IDI_APPLICATION) return {};
        auto& icons = session->state<LoadedIcons>().icons;
        const auto key =
            std::make_pair(static_cast<const orva::kernel::ResourceTable*>(nullptr), keyOf(name));
        if (auto it = icons.find(key); it != icons.end()) return it->second;
        const HICON icon = applicationIcon();
        if (icon != 0) icons.emplace(key, icon);
        return icon;
    }
    const orva::kernel::ResourceTable* table = orva::kernel::resourceTableOf(instance);
    if (!table) return {};
    auto& icons = session->state<LoadedIcons>().icons;
    const auto key = std::make_pair(table, keyOf(name));
    if (auto it = icons.find(key); it != icons.end()) return it->second;
    const orva::kernel::ResourceBytes image = orva::kernel::iconImage(*table, name);
    if (image.empty()) return {};
    const HICON icon = orva::gdi::iconFromDib(instance, image);
    if (icon != 0) icons.emplace(key, icon);
    return icon;
}
