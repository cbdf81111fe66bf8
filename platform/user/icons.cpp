// LoadIcon: a module's icons and the system icons (a null instance), made once per session from the icon
// group's best image for the display.
#include <windows.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "gdi/gdi_internal.h"
#include "kernel/resources_internal.h"
#include "kernel/session.h"

extern const orva::kernel::ResourceTable orva_resources_user;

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

}  // namespace

WINAPI_EXPORT HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
    orva::kernel::Session* session = orva::kernel::Session::current();
    if (!session || name == nullptr) return {};
    const orva::kernel::ResourceTable* table =
        instance == 0 ? &orva_resources_user : orva::kernel::resourceTableOf(instance);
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
