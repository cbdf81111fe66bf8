// Copies of icons that the caller owns: of an icon, of a window's icon and of the library's defaults. On
// Windows 3.10 and later the system copies; before it, or when it cannot, the copy is made from the
// icon's planes.
#include <orvamodule.h>

#include <string>

#include "../frame/library_module.h"
#include "../tasks/tasks_internal.h"
#include "icons_internal.h"
#include "icons_state.h"

namespace orva::utility {

namespace {

constexpr WORD kWindows310 = 0x030A;
constexpr WORD kDefaultIcons[] = {101, 124, 125};  // by type: a DOS window, a program, a document

// The system's CopyIcon, looked up once; null before Windows 3.10, which has none.
CopyIconProc systemCopyIcon() {
    IconsState& state = sessionState<IconsState>();
    if (!state.copyIconLookedUp && ORVAGETWINVERSION() >= kWindows310) {
        if (const HINSTANCE user = LoadLibrary("USER"); user >= HINSTANCE(32)) {
            state.systemCopyIcon = reinterpret_cast<CopyIconProc>(GetProcAddress(user, "CopyIcon"));
            FreeLibrary(user);
        }
    }
    state.copyIconLookedUp = true;
    return state.systemCopyIcon;
}

HICON copyFromPlanes(HINSTANCE instance, HICON icon) {
    const std::optional<ORVAICONMETRICS> m = iconMetrics();
    if (!m || !fitsInWord(size_t{m->maskSize} + m->imageSize)) return 0;
    SharedBlock planes(WORD(m->maskSize + m->imageSize));
    if (!planes || !ORVAGETICONBITS(icon, planes.data(), planes.data() + m->maskSize)) return 0;
    return CreateIcon(instance, m->width, m->height, BYTE(m->planes), BYTE(m->bitsPerPixel), planes.data(),
                      planes.data() + m->maskSize);
}

std::string lowerCase(std::string text) {
    AnsiLower(text.data());
    return text;
}

// A window without an icon of its own: a DOS window shows the library's DOS icon, any other the first
// icon of its module, or the library's program icon when the module has none.
HICON moduleIconOf(HINSTANCE instance, HWND hwnd) {
    const std::string path = lowerCase(modulePathOf(hwnd));
    if (path.empty()) return 0;
    if (path.find("wino") != std::string::npos && path.find(".mod") != std::string::npos)
        return ORVACOPYDEFAULTICON(instance, ORVADEFAULTICON_DOS);
    const HICON icon = ExtractIcon(instance, path.c_str(), 0);
    if (UINT(icon) >= 2) return icon;
    return ORVACOPYDEFAULTICON(instance, ORVADEFAULTICON_PROGRAM);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HICON WINAPI ORVACOPYICON(HINSTANCE instance, HICON icon) {
    if (!icon) return 0;
    if (const CopyIconProc copy = systemCopyIcon()) {
        if (const HICON copied = copy(instance, icon)) return copied;
    }
    return copyFromPlanes(instance, icon);
}

WINAPI_EXPORT HICON WINAPI ORVACOPYWINDOWICON(HINSTANCE instance, HWND hwnd) {
    if (!instance || !IsWindow(hwnd)) return 0;
    HICON own = HICON(GetClassWord(hwnd, GCW_HICON));
    if (!own) own = HICON(WORD(SendMessage(hwnd, WM_QUERYDRAGICON, 0, 0)));
    if (own) return ORVACOPYICON(instance, own);
    return moduleIconOf(instance, hwnd);
}

// The place is settled as a launch item's icon is: an icon that cannot be extracted falls back to the
// library's own, and an empty path or a fallback derives the icon from the path's first word.
WINAPI_EXPORT HICON WINAPI ORVACOPYMODULEICON(HINSTANCE instance, LPCSTR path, SHORT index) {
    if (!instance || !OMEMISUSABLEPOINTER(path)) return 0;
    const LPORVALAUNCH record = ORVALAUNCHALLOC(nullptr);
    if (!record) return 0;
    lstrcpyn(record->application, path, sizeof record->application);
    lstrcpyn(record->iconApplication, path, sizeof record->iconApplication);
    record->iconIndex = index;
    HICON icon = 0;
    if (ORVALAUNCHNORMALIZE(record, record))
        icon = ExtractIcon(instance, record->iconApplication, UINT(WORD(record->iconIndex)));
    ORVALAUNCHFREE(record);
    return UINT(icon) >= 2 ? icon : HICON(0);
}

WINAPI_EXPORT HICON WINAPI ORVACOPYDEFAULTICON(HINSTANCE instance, WORD type) {
    if (type >= std::size(kDefaultIcons)) return 0;
    const HICON icon = LoadIcon(loadedLibraryInstance(), MAKEINTRESOURCE(kDefaultIcons[type]));
    return icon ? ORVACOPYICON(instance, icon) : HICON(0);
}
