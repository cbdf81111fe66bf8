// The task list: the top-level windows a user would call tasks, walked in Z order and filtered by the
// task-list flags, as an array of task entries in Z order, reverse Z order or by task text.
#include <orva2.h>
#include <orvamodule.h>

#include <cstring>
#include <map>
#include <string>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

constexpr int kClassNameSize = 257;
constexpr int kSortTextSize = 260;
constexpr const char* kDialogClass = "PXDlgClass";
constexpr char kToolClassPrefix[] = "WT_Tool";
constexpr const char* kSystemClasses[] = {"OVTSKWND", "#32772", "#32768", "COMBOLBOX"};

// The texts of the entries while one list is being built, so that placing each entry compares stored
// texts rather than asking every window again. Empty between builds.
struct SortTexts {
    std::map<WORD, std::string> byWindow;
};

bool onScreen(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.right > 0 && r.bottom > 0;
}

bool showing(HWND window) {
    return IsWindowEnabled(window) && IsWindowVisible(window) && onScreen(window);
}

// The text the list is sorted by: the title with ORVATL_TITLE, else the class with ORVATL_CLASS, else the
// module path.
DWORD sortTextMode(DWORD flags) {
    if (flags & ORVATL_TITLE) return ORVATL_TITLE;
    if (flags & ORVATL_CLASS) return ORVATL_CLASS;
    return ORVATL_MODULE;
}

std::string sortTextOf(HWND window, DWORD flags) {
    const auto& held = sessionState<SortTexts>().byWindow;
    if (auto it = held.find(window); it != held.end()) return it->second;
    char text[kSortTextSize] = "";
    ORVATASKLISTGETTASKTEXT(window, sortTextMode(flags), text, sizeof(text));
    return text;
}

ORVATASKENTRY entryAt(LPCVOID at) {
    ORVATASKENTRY entry{};
    std::memcpy(&entry, at, sizeof(entry));
    return entry;
}

// Bottom-most first.
SHORT WINAPI compareReverseOrder(HORVAARRAY, LPCVOID element, LPCVOID key) {
    const WORD a = entryAt(element).order, b = entryAt(key).order;
    return SHORT(a > b ? -1 : a < b ? 1 : 0);
}

// By text in lstrcmp order; equal texts keep their Z order. The array's user data holds the flags.
SHORT WINAPI compareText(HORVAARRAY array, LPCVOID element, LPCVOID key) {
    const DWORD flags = ORVAARRAYGETUSERDATA(array);
    const ORVATASKENTRY a = entryAt(element), b = entryAt(key);
    const int byText = lstrcmp(sortTextOf(a.window, flags).c_str(), sortTextOf(b.window, flags).c_str());
    if (byText != 0) return SHORT(byText < 0 ? -1 : 1);
    return SHORT(a.order < b.order ? -1 : a.order > b.order ? 1 : 0);
}

bool isSystemWindowClass(const char* className) {
    for (const char* name : kSystemClasses)
        if (lstrcmpi(className, name) == 0) return true;
    char prefix[sizeof(kToolClassPrefix)] = "";
    lstrcpyn(prefix, className, sizeof(prefix));
    return lstrcmpi(prefix, kToolClassPrefix) == 0;
}

struct Candidate {
    HWND window;
    HWND root;
    const char* className;
};

bool isTask(const Candidate& c, HWND caller, DWORD flags) {
    const bool dialogClass = lstrcmpi(c.className, kDialogClass) == 0;
    if ((flags & ORVATL_NOOWNEDPOPUPS) && !dialogClass && c.root != c.window && showing(c.root)) return false;
    if (!(flags & ORVATL_SHOWHIDDEN)) {
        const HWND owner = GetWindow(c.window, GW_OWNER);
        if (!dialogClass && owner && showing(owner)) return false;
        if (!IsWindowVisible(c.window)) return false;
        RECT r{};
        GetWindowRect(c.window, &r);
        if (r.right == 0 || r.bottom == 0) return false;
    }
    if (!(flags & ORVATL_SHOWDISABLED) && !IsWindowEnabled(c.window)) return false;
    if (!(flags & ORVATL_SHOWOWN) && caller &&
        (GetWindowWord(c.window, GWW_HINSTANCE) == GetWindowWord(caller, GWW_HINSTANCE) ||
         c.root == ORVAGETTOPMOSTWINDOW(caller)))
        return false;
    const bool iconic = IsIconic(c.root);
    if ((flags & ORVATL_NOICONIC) && iconic) return false;
    if ((flags & ORVATL_ICONICONLY) && !iconic) return false;
    if ((flags & ORVATL_NOZOOMED) && IsZoomed(c.root)) return false;
    if (hasStyle(c.window, WS_POPUP) && !hasStyle(c.window, WS_DLGFRAME)) {
        const HWND parent = GetParent(c.window);
        if (parent && IsIconic(parent) && IsWindow(parent) && IsWindowEnabled(parent)) return false;
    }
    const bool sizeable = hasStyle(c.window, WS_THICKFRAME);
    if ((flags & ORVATL_SIZEABLEONLY) && !sizeable) return false;
    if ((flags & ORVATL_NOSIZEABLE) && sizeable) return false;
    return !isSystemWindowClass(c.className);
}

// Chooses the order before the first entry goes in, so that each entry is placed as it is added.
void chooseOrder(HORVAARRAY array, DWORD flags) {
    if (flags & ORVATL_SORTREVERSE) {
        ORVAARRAYSETCOMPAREPROC(array, compareReverseOrder);
    } else if (flags & ORVATL_SORTTEXT) {
        ORVAARRAYSETUSERDATA(array, flags);
        ORVAARRAYSETCOMPAREPROC(array, compareText);
    } else {
        return;  // Z order as walked
    }
    ORVAARRAYSETSORTSTATE(array, TRUE);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HORVAARRAY WINAPI ORVATASKLISTGETLIST(HWND hwnd, DWORD flags) {
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    const HORVAARRAY array = ORVAARRAYCREATE(sizeof(ORVATASKENTRY), FALSE);
    if (!array) return nullptr;
    chooseOrder(array, flags);
    const bool byText = !(flags & ORVATL_SORTREVERSE) && (flags & ORVATL_SORTTEXT);
    auto& sortTexts = orva::sessionState<SortTexts>().byWindow;
    sortTexts.clear();
    HWND window =
        hwnd ? GetWindow(ORVAGETTOPMOSTWINDOW(hwnd), GW_HWNDFIRST) : GetWindow(GetDesktopWindow(), GW_CHILD);
    for (; window; window = GetWindow(window, GW_HWNDNEXT)) {
        char className[kClassNameSize] = "";
        GetClassName(window, className, sizeof(className));
        const Candidate candidate{window, ORVAGETTOPMOSTWINDOW(window), className};
        if (!isTask(candidate, hwnd, flags)) continue;
        if (byText) sortTexts[window] = sortTextOf(window, flags);
        const ORVATASKENTRY entry{candidate.root, window, ORVAARRAYGETCOUNT(array)};
        ORVAARRAYADD(array, &entry, 1);  // a failed add leaves the entry out
    }
    sortTexts.clear();
    return array;
}
