// Menus as data: creation from code and from Win16 menu templates, item edits and queries, a window's menu
// bar and system menu. Menus and their items are accounted in USER's heap; handles are 16-bit.
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>

#include "kernel/resources_internal.h"
#include "kernel/session.h"
#include "kernel/system_heaps.h"
#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {
namespace {

// What one menu and one item take from USER's heap. The text and items themselves live in ordinary
// C++ objects; the blocks only make that heap fill up, so a full heap refuses new menus and items.
constexpr WORD kMenuHeapBytes = 20;
constexpr WORD kItemHeapBytes = 16;
constexpr UINT kEnd = 0xFFFF;          // "at the end" position of InsertMenu
constexpr int kMaxTemplateDepth = 16;  // nesting of pop-ups a template may have

// The session's menus. The map owns each Menu through a unique_ptr, so a Menu's address holds
// while other menus come and go. Items name their pop-ups by handle, not by pointer, so a dead
// pop-up is found out at lookup.
struct MenuState {
    std::unordered_map<uint16_t, std::unique_ptr<Menu>> menus;
    // The handle given out last. newMenu steps before it uses the value, so the first handle is
    // 0x0104.
    uint16_t next = 0x0100;
    // An entry can outlive its menu when the program destroys the menu itself; GetSystemMenu drops
    // such entries when it meets them.
    std::unordered_map<uint16_t, HMENU> systemMenus;  // by window
};

MenuState& menus() {
    return kernel::Session::current()->state<MenuState>();
}

// The heap block is taken before a handle is chosen, so a full heap returns 0 with no state
// changed.
HMENU newMenu(bool popup) {
    MenuState& s = menus();
    const HLOCAL block = kernel::systemHeapAlloc(kernel::SystemHeap::User, kMenuHeapBytes);
    if (!block) return 0;
    // Steps of 4 below 0xFF00, skipping live handles.
    do {
        s.next = uint16_t(s.next + 4);
        // After 0xFEFC the step gives 0xFF00, which wraps to 0x0100. Zero is thus not handed out
        // and can mean "no menu".
        if (s.next >= 0xFF00 || s.next < 0x0100) s.next = 0x0100;
    } while (s.menus.count(s.next));
    auto m = std::make_unique<Menu>();
    m->handle = s.next;
    m->popup = popup;
    m->heapBlock = block;
    s.menus[s.next] = std::move(m);
    return HMENU(s.next);
}

// Must run before an item is erased or overwritten, or its heap charge stays behind. Clearing the
// field makes a second call do nothing.
void releaseItem(MenuItem& item) {
    if (item.heapBlock) kernel::systemHeapRelease(kernel::SystemHeap::User, item.heapBlock);
    item.heapBlock = 0;
}

// Destroys a menu and the pop-ups under it; `seen` stops a pop-up that contains itself.
void destroyTree(HMENU handle, std::set<uint16_t>& seen) {
    MenuState& s = menus();
    auto it = s.menus.find(handle);
    if (it == s.menus.end() || !seen.insert(handle).second) return;
    // The menu leaves the map before its items are walked, and `m` keeps it alive until the loop
    // is done. A pop-up's item carries a handle in `id`; if that menu is already gone, the
    // recursive call finds nothing and returns.
    std::unique_ptr<Menu> m = std::move(it->second);
    s.menus.erase(it);
    for (MenuItem& item : m->items) {
        releaseItem(item);
        if (item.flags & MF_POPUP) destroyTree(HMENU(item.id), seen);
    }
    kernel::systemHeapRelease(kernel::SystemHeap::User, m->heapBlock);
}

void destroyMenuTree(HMENU handle) {
    std::set<uint16_t> seen;
    destroyTree(handle, seen);
}

// Where an item is: by position, or by command searched through the pop-ups too.
struct Place {
    // Null when nothing was found; `index` means something only when this is set. Both go stale
    // once the menu is destroyed or its items shift.
    Menu* menu = nullptr;
    size_t index = 0;
};

// Searches the whole level before it goes into any pop-up, so with command 100 both on the bar and
// in the first pop-up, the one on the bar wins. `seen` ends the search when pop-ups contain each
// other.
Place findByCommand(Menu& m, UINT id, std::set<uint16_t>& seen) {
    if (!seen.insert(m.handle).second) return {};
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& item = m.items[i];
        // Separators are stored with id 0, so without this test a search for command 0 could stop
        // at one.
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == id) return {&m, i};
    }
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& item = m.items[i];
        if (!(item.flags & MF_POPUP)) continue;
        if (Menu* sub = findMenu(HMENU(item.id))) {
            Place p = findByCommand(*sub, id, seen);
            if (p.menu) return p;
        }
        // A pop-up item can be named by its handle as a command too.
        if (item.id == id) return {&m, i};
    }
    return {};
}

// A position counts only in the given menu, while a command may resolve to an item in a pop-up
// below it. Callers must therefore use the returned menu, not the one they passed in.
Place locate(HMENU handle, UINT item, UINT flags) {
    Menu* m = findMenu(handle);
    if (!m) return {};
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return {};
        return {m, item};
    }
    std::set<uint16_t> seen;
    return findByCommand(*m, item, seen);
}

// Fills an item from the arguments of AppendMenu, InsertMenu and ModifyMenu; false when they are refused.
bool makeItem(UINT flags, UINT idOrPopup, LPCSTR text, MenuItem& out) {
    if (flags & (MF_BITMAP | MF_OWNERDRAW)) return false;  // only text items are drawn here
    // A pop-up has to exist before it is attached, so submenus are built first.
    if ((flags & MF_POPUP) && !findMenu(HMENU(idOrPopup))) return false;
    out.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                         MF_SEPARATOR | MF_HELP);
    out.id = (flags & MF_SEPARATOR) ? 0 : idOrPopup;
    out.text.clear();
    if (!(flags & MF_SEPARATOR) && text && TextOrIdIsText(text)) out.text = text;
    // The charge grows with the text up to 1024 characters: "&Move" costs 16 + 5 = 21 bytes. On
    // failure the item holds no block, and the callers throw it away without inserting it.
    out.heapBlock = kernel::systemHeapAlloc(kernel::SystemHeap::User,
                                            WORD(kItemHeapBytes + std::min<size_t>(out.text.size(), 1024)));
    return out.heapBlock != 0;
}

bool insertAt(Menu& m, size_t index, UINT flags, UINT idOrPopup, LPCSTR text) {
    MenuItem item;
    if (!makeItem(flags, idOrPopup, text, item)) return false;
    m.items.insert(m.items.begin() + std::ptrdiff_t(std::min(index, m.items.size())), std::move(item));
    return true;
}

// Bounded reading of a menu template: the items of one level, pop-ups recursively.
class TemplateReader {
  public:
    explicit TemplateReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

    HMENU read() {
        if (bytes_.size() < 4) return 0;
        // The word at offset 2 counts extra header bytes, so the items start at 4 plus that count.
        // A count that points past the data needs no check here: the first takeWord fails and the
        // empty menu is destroyed.
        const size_t headerSize = word(2);
        pos_ = 4 + headerSize;
        HMENU top = CreateMenu();
        if (!top) return 0;
        if (!level(top, 0)) {
            destroyMenuTree(top);
            return 0;
        }
        return top;
    }

  private:
    // Little-endian. It does not check bounds: the caller must know that `at + 1` is inside the
    // bytes.
    WORD word(size_t at) const { return WORD(bytes_[at] | (bytes_[at + 1] << 8)); }
    bool takeWord(WORD& out) {
        if (pos_ + 2 > bytes_.size()) return false;
        out = word(pos_);
        pos_ += 2;
        return true;
    }
    bool takeText(std::string& out) {
        const size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != 0)
            ++pos_;
        if (pos_ >= bytes_.size()) return false;  // no terminator inside the resource
        out.assign(reinterpret_cast<const char*>(bytes_.data() + start), pos_ - start);
        ++pos_;
        return true;
    }
    // Reads items until one carries MF_END. The top menu is depth 0, so pop-ups may nest 16 deep
    // and a 17th level fails the whole template, which bounds the recursion on malformed data.
    bool level(HMENU menu, int depth) {
        if (depth > kMaxTemplateDepth) return false;
        for (;;) {
            WORD flags = 0, id = 0;
            std::string text;
            if (!takeWord(flags)) return false;
            // A pop-up has no id word; its text follows the flags directly, and its own items
            // follow the text.
            if (!(flags & MF_POPUP) && !takeWord(id)) return false;
            if (!takeText(text)) return false;
            // MF_END only marks the last item of a level, so it is kept out of the item's flags;
            // the untouched `flags` still decides below when this level ends.
            const UINT itemFlags = UINT(flags & ~MF_END);
            if (flags & MF_POPUP) {
                HMENU sub = CreatePopupMenu();
                if (!sub) return false;
                // The pop-up is filled before it is attached. Until AppendMenu succeeds no item
                // names it, so a failure must destroy it here; those already attached go when
                // read() destroys the top menu.
                if (!level(sub, depth + 1) || !AppendMenu(menu, itemFlags, UINT(sub), text.c_str())) {
                    destroyMenuTree(sub);
                    return false;
                }
            } else {
                // An item without text or id is the separator of a template.
                const UINT kind = (id == 0 && text.empty()) ? UINT(itemFlags | MF_SEPARATOR) : itemFlags;
                if (!AppendMenu(menu, kind, id, text.c_str())) return false;
            }
            if (flags & MF_END) return true;
        }
    }

    std::span<const BYTE> bytes_;
    size_t pos_ = 0;
};

// Moves and resizes nothing: SWP_FRAMECHANGED alone has the non-client area, where the menu bar
// lies, worked out again.
void frameChanged(HWND hwnd) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

// Destroys the system menu made for the window and the bar attached at that moment. A bar that
// SetMenu replaced earlier is not reached from here and stays the program's to destroy. A child
// has no bar, so its field is only cleared.
void windowMenusGone(Window& w) {
    MenuState& s = menus();
    if (auto it = s.systemMenus.find(w.handle); it != s.systemMenus.end()) {
        destroyMenuTree(it->second);
        s.systemMenus.erase(it);
    }
    if (!(w.style & WS_CHILD) && w.menu) destroyMenuTree(w.menu);
    w.menu = 0;
}

HMENU loadMenuTemplate(std::span<const BYTE> bytes) {
    return TemplateReader(bytes).read();
}

// Returns null for 0 and for handles no longer live. The pointer is borrowed and lasts until the
// menu is destroyed.
Menu* findMenu(HMENU menu) {
    MenuState& s = menus();
    auto it = s.menus.find(menu);
    return it == s.menus.end() ? nullptr : it->second.get();
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT HMENU WINAPI CreateMenu(void) {
    return newMenu(false);
}
WINAPI_EXPORT HMENU WINAPI CreatePopupMenu(void) {
    return newMenu(true);
}

WINAPI_EXPORT BOOL WINAPI IsMenu(HMENU menu) {
    return findMenu(menu) != nullptr;
}

WINAPI_EXPORT BOOL WINAPI DestroyMenu(HMENU menu) {
    if (!findMenu(menu)) return FALSE;
    // Takes the pop-ups below along, but does not detach the menu from items or windows that name
    // it; they keep the dead handle.
    destroyMenuTree(menu);
    return TRUE;
}

WINAPI_EXPORT HMENU WINAPI LoadMenuIndirect(const void* menuTemplate) {
    if (!menuTemplate) return 0;
    // The caller gives no size: a template cannot be longer than the segment it lives in.
    return loadMenuTemplate({static_cast<const BYTE*>(menuTemplate), 0x10000});
}

WINAPI_EXPORT HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name) {
    const orva::kernel::ResourceTable* table = orva::kernel::resourceTableOf(instance);
    if (!table || !name) return 0;
    const orva::kernel::ResourceBytes bytes = orva::kernel::menuTemplate(*table, name);
    if (bytes.empty()) return 0;
    return loadMenuTemplate(bytes);
}

WINAPI_EXPORT BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
    Menu* m = findMenu(menu);
    return m && insertAt(*m, m->items.size(), flags, idOrPopup, text);
}

WINAPI_EXPORT BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
    Menu* m = findMenu(menu);
    if (!m) return FALSE;
    // 0xFFFF appends even without MF_BYPOSITION, so it cannot be used as a command id to insert
    // before. Positions past the end are clamped: position 10 in a menu of three items inserts at
    // 3.
    if ((flags & MF_BYPOSITION) || position == kEnd) {
        const size_t at = position == kEnd ? m->items.size() : std::min<size_t>(position, m->items.size());
        return insertAt(*m, at, flags, idOrPopup, text);
    }
    // By command, the new item goes in front of the one found, in whichever pop-up holds it.
    Place p = locate(menu, position, flags);
    return p.menu && insertAt(*p.menu, p.index, flags, idOrPopup, text);
}

WINAPI_EXPORT BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
    Place p = locate(menu, position, flags);
    if (!p.menu) return FALSE;
    MenuItem replacement;
    // The replacement is complete before the old item is touched, so a refusal leaves the menu as
    // it was.
    if (!makeItem(flags, idOrPopup, text, replacement)) return FALSE;
    MenuItem& old = p.menu->items[p.index];
    // The old pop-up is destroyed unless the new item names the same one. Changing just the text
    // of a pop-up item thus keeps its submenu, provided the caller passes MF_POPUP and the same
    // handle again.
    const bool dropPopup = (old.flags & MF_POPUP) && !((flags & MF_POPUP) && idOrPopup == old.id);
    // Copied out because `old` is a reference to the slot that is overwritten below.
    const HMENU oldPopup = HMENU(old.id);
    releaseItem(old);
    old = std::move(replacement);
    if (dropPopup) destroyMenuTree(oldPopup);
    return TRUE;
}

// Only takes the item out. A pop-up it named stays alive, and the caller must attach it elsewhere
// or destroy it; DeleteMenu is the variant that destroys it too.
WINAPI_EXPORT BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Place p = locate(menu, position, flags);
    if (!p.menu) return FALSE;
    releaseItem(p.menu->items[p.index]);
    p.menu->items.erase(p.menu->items.begin() + std::ptrdiff_t(p.index));
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Place p = locate(menu, position, flags);
    if (!p.menu) return FALSE;
    // A copy, since RemoveMenu erases the item and its pop-up handle is needed afterwards.
    const MenuItem item = p.menu->items[p.index];
    if (!RemoveMenu(menu, position, flags)) return FALSE;
    if (item.flags & MF_POPUP) destroyMenuTree(HMENU(item.id));
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetMenuItemCount(HMENU menu) {
    Menu* m = findMenu(menu);
    return m ? int(m->items.size()) : -1;
}

WINAPI_EXPORT UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    Menu* m = findMenu(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
    const MenuItem& item = m->items[size_t(position)];
    // Pop-ups answer -1, like a bad position, while separators answer their stored id of 0.
    return (item.flags & MF_POPUP) ? UINT(-1) : item.id;
}

WINAPI_EXPORT int WINAPI GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Place p = locate(menu, item, flags);
    if (!p.menu) return 0;
    const std::string& text = p.menu->items[p.index].text;
    // Without a buffer the answer is the full text length, not counting the terminator.
    if (!buffer || size <= 0) return int(text.size());
    // One byte is kept for the terminator: "&Close" into a buffer of 4 gives "&Cl" and returns 3.
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}

WINAPI_EXPORT UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
    Place p = locate(menu, item, flags);
    if (!p.menu) return UINT(-1);
    const MenuItem& it = p.menu->items[p.index];
    const UINT state = UINT((it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                                         MF_MENUBREAK | MF_SEPARATOR)) |
                            (it.hilite ? MF_HILITE : 0));
    if (it.flags & MF_POPUP) {
        const Menu* sub = findMenu(HMENU(it.id));
        // For a pop-up the item count goes in the high byte and the state in the low one: five
        // items and no state but MF_POPUP give 0x0510. The mask keeps flags above the low byte
        // from mixing with the count.
        return UINT(((sub ? sub->items.size() : 0) << 8) | (state & 0xFF));
    }
    return state;
}

WINAPI_EXPORT HMENU WINAPI GetSubMenu(HMENU menu, int position) {
    Menu* m = findMenu(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return 0;
    const MenuItem& item = m->items[size_t(position)];
    return (item.flags & MF_POPUP) ? HMENU(item.id) : HMENU();
}

WINAPI_EXPORT BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Place p = locate(menu, item, flags);
    // -1 tells a missing item from one whose previous state was 0, that is, enabled.
    if (!p.menu) return -1;
    UINT& f = p.menu->items[p.index].flags;
    const UINT previous = f & (MF_GRAYED | MF_DISABLED);
    // The mask matters because `flags` also carries MF_BYPOSITION, which must not end up in the
    // item. Nothing is redrawn here; a change on a visible bar needs DrawMenuBar.
    f = UINT((f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED)));
    return BOOL(previous);
}

WINAPI_EXPORT BOOL WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Place p = locate(menu, item, flags);
    if (!p.menu) return -1;
    UINT& f = p.menu->items[p.index].flags;
    const UINT previous = f & MF_CHECKED;
    // MF_UNCHECKED is 0, so passing it clears the mark.
    f = UINT((f & ~MF_CHECKED) | (flags & MF_CHECKED));
    return BOOL(previous);
}

WINAPI_EXPORT BOOL WINAPI HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
    Place p = locate(menu, item, flags);
    if (!p.menu) return FALSE;
    // Kept apart from the item's flags, which makeItem fills without MF_HILITE; GetMenuState
    // merges it back in.
    p.menu->items[p.index].hilite = (flags & MF_HILITE) != 0;
    if (Window* w = find(hwnd); w && w->menu == menu) DrawMenuBar(hwnd);
    return TRUE;
}

WINAPI_EXPORT HMENU WINAPI GetMenu(HWND hwnd) {
    Window* w = find(hwnd);
    return (w && !(w->style & WS_CHILD)) ? w->menu : HMENU();
}

WINAPI_EXPORT BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
    Window* w = find(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    if (menu && !findMenu(menu)) return FALSE;
    // The previous menu is neither destroyed nor returned; a caller that still needs it must ask
    // GetMenu first. A menu of 0 takes the bar off.
    w->menu = menu;
    frameChanged(hwnd);
    return TRUE;
}

WINAPI_EXPORT void WINAPI DrawMenuBar(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || !w->menu || (w->style & WS_CHILD)) return;
    // The bar may now take another number of lines: the frame is laid out again and redrawn.
    frameChanged(hwnd);
}

// The menu is built on the first request and then handed out again, so the program's edits to it
// last until it is reverted.
WINAPI_EXPORT HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = find(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    MenuState& s = menus();
    auto it = s.systemMenus.find(hwnd);
    // The program may have destroyed the menu by its handle; the entry is dropped so that a new
    // one can be built.
    if (it != s.systemMenus.end() && !findMenu(it->second)) {
        s.systemMenus.erase(it);
        it = s.systemMenus.end();
    }
    // Reverting destroys the edited menu and returns 0; the next call without `revert` builds a
    // fresh one.
    if (revert) {
        if (it != s.systemMenus.end()) {
            destroyMenuTree(it->second);
            s.systemMenus.erase(it);
        }
        return 0;
    }
    if (it != s.systemMenus.end()) return it->second;
    HMENU sys = CreatePopupMenu();
    if (!sys) return 0;
    // The style is read only while the menu is built, so later style changes do not grey or enable
    // these items. MF_STRING is 0, so MF_GRAYED alone still makes a text item.
    const bool sizeable = (w->style & WS_THICKFRAME) != 0;
    const struct {
        UINT flags, command;
        const char* text;
    } kItems[] = {
        {MF_STRING, SC_RESTORE, "&Restore"},
        {MF_STRING, SC_MOVE, "&Move"},
        {UINT(sizeable ? MF_STRING : MF_GRAYED), SC_SIZE, "&Size"},
        {UINT((w->style & WS_MINIMIZEBOX) ? MF_STRING : MF_GRAYED), SC_MINIMIZE, "Mi&nimize"},
        {UINT((w->style & WS_MAXIMIZEBOX) ? MF_STRING : MF_GRAYED), SC_MAXIMIZE, "Ma&ximize"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, SC_CLOSE, "&Close\tAlt+F4"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc"},
    };
    for (const auto& item : kItems) {
        if (!AppendMenu(sys, item.flags, item.command, item.text)) {
            destroyMenuTree(sys);
            return 0;
        }
    }
    // Recorded only once every item is in, so a failure halfway leaves no partial menu to be
    // handed out later.
    s.systemMenus[hwnd] = sys;
    return sys;
}
