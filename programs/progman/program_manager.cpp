// The groups and their operations. Every change to a group's contents is written to its file at once, so
// what a client or the product reads from the file is what the window shows.
#include "program_manager.h"

#include <algorithm>
#include <cctype>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "group_files.h"
#include "group_window.h"
#include "progman_ids.h"

namespace orva::progman {

namespace {

// WS_VISIBLE is left out on purpose of the set: a group window is created hidden, and addWindow
// then either shows it or leaves it hidden and marks the group iconic. WS_CLIPSIBLINGS keeps
// overlapping groups from painting over each other.
constexpr DWORD kGroupStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                              WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VSCROLL | WS_HSCROLL;

// Ignores case, so find takes "MAIN" and "Main" for the same group.
bool sameName(const std::string& a, const std::string& b) {
    return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool isDosProgram(const std::string& program) {
    const std::string name = upper(program);
    for (const char* extension : {".COM", ".BAT", ".PIF"}) {
        // The length test keeps size() - 4 from wrapping on short names, and a bare ".COM" without
        // a name before it does not count.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, extension) == 0) return true;
    }
    return false;
}

// The icon an item shows: its icon file's, else its program's first, else the default for its kind.
HICON extractedIcon(HINSTANCE instance, const GroupItem& item, bool& owned) {
    const std::string program = commandProgram(item.command);
    const std::string iconFile = item.iconPath.empty() ? program : item.iconPath;
    // The caller must destroy an icon that ExtractIcon made, so owned starts out true and is
    // cleared just for the shared default icon at the end.
    owned = true;
    HICON icon = iconFile.empty() ? HICON(0) : ExtractIcon(instance, iconFile.c_str(), item.iconIndex);
    // ExtractIcon gives 0 when the file holds no such icon and 1 when the file is not an
    // executable or icon file; both lead to a second try with the program's first icon.
    if (UINT(icon) <= 1 && !program.empty()) icon = ExtractIcon(instance, program.c_str(), 0);
    // A document shows the icon of the program that opens it.
    char opener[144] = {};
    // A 1 left at this point suggests a document rather than a program. FindExecutable reports
    // success by a value above 32, and its answer is the file to take the icon from.
    if (UINT(icon) == 1 && UINT(FindExecutable(program.c_str(), nullptr, opener)) > 32)
        icon = ExtractIcon(instance, opener, 0);
    if (UINT(icon) > 1) return icon;
    // An icon from LoadIcon is shared and must not be destroyed; owned = false makes freeIcons
    // leave it alone.
    owned = false;
    return LoadIcon(instance, MAKEINTRESOURCE(isDosProgram(program) ? IDI_DOS : IDI_WINDOW));
}

// The colour format of the display, which icons stored in a group file are compared with.
struct DisplayFormat {
    int planes = 0;
    int bitsPerPixel = 0;
};

DisplayFormat displayFormat() {
    const win16pp::WindowDC screen(0);
    return {GetDeviceCaps(screen, PLANES), GetDeviceCaps(screen, BITSPIXEL)};
}

// The AND mask and XOR image of an icon in the display's format, as a group file stores them: drawn on
// black the icon leaves its XOR image; the pixels that differ when drawn on white are the mask's.
bool iconBits(HICON icon, int width, int height, int planes, int bits, std::vector<uint8_t>& andMask,
              std::vector<uint8_t>& xorImage) {
    const size_t planeRow = size_t((width + 15) / 16 * 2);
    const size_t size = planeRow * size_t(planes * bits) * size_t(height);
    std::vector<uint8_t> onBlack(size), onWhite(size);
    {
        const win16pp::WindowDC screen(0);
        const win16pp::OwnedDC dc = win16pp::memoryDC(screen);
        const win16pp::OwnedBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
        if (!dc || !bitmap) return false;
        const win16pp::Selected drawing(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, BLACKNESS);
        DrawIcon(dc, 0, 0, icon);
        if (GetBitmapBits(bitmap, LONG(size), onBlack.data()) != LONG(size)) return false;
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        DrawIcon(dc, 0, 0, icon);
        if (GetBitmapBits(bitmap, LONG(size), onWhite.data()) != LONG(size)) return false;
    }
    // The mask has one plane: the first plane of each row tells it, the others agree.
    const size_t maskRow = size_t(width / 8);
    andMask.assign(maskRow * size_t(height), 0);
    for (size_t row = 0; row < size_t(height); ++row) {
        for (size_t i = 0; i < maskRow; ++i) {
            const size_t at = row * planeRow * size_t(planes * bits) + i;
            andMask[row * maskRow + i] = uint8_t(onBlack[at] ^ onWhite[at]);
        }
    }
    // Stored XOR rows are the display's rows without the 16-bit padding, which 32-pixel icons have none of.
    xorImage = std::move(onBlack);
    return planeRow == maskRow;
}

}  // namespace

// Makes a title from the program's file name: the path goes, then everything from the first dot,
// and the letters after the first become lower case. A program of C:\WINDOWS\WRITE.EXE gives
// "Write". The first letter stays as typed, so write.exe gives "write".
std::string itemNameFor(const std::string& command) {
    std::string file = commandProgram(command);
    const size_t cut = file.find_last_of("\\:");
    if (cut != std::string::npos) file.erase(0, cut + 1);
    std::string name = file.substr(0, file.find('.'));
    for (size_t i = 1; i < name.size(); ++i)
        name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

// The icon handles are plain values that the group does not free by itself, so they are released
// here while the groups still exist.
ProgramManager::~ProgramManager() {
    for (auto& group : groups_) {
        for (size_t slot = 0; slot < group->icons.size(); ++slot)
            freeIcons(*group, slot);
    }
}

// The buffer starts zeroed, so an id without a string gives an empty text; a string longer than
// 255 characters is cut.
std::string ProgramManager::text(UINT id) const {
    char buffer[256] = {};
    LoadString(instance_, id, buffer, sizeof(buffer));
    return buffer;
}

// Puts the argument in place of the first "%s" by plain replacement rather than by a format call,
// so a percent sign in a path is shown as it stands. A text without "%s" is shown without the
// argument.
void ProgramManager::message(UINT id, const std::string& argument, UINT type) const {
    std::string body = text(id);
    const size_t at = body.find("%s");
    if (at != std::string::npos) body.replace(at, 2, argument);
    MessageBox(frame_, body.c_str(), text(IDS_APPTITLE).c_str(), type);
}

// With no entries in the file, automatic arranging and saving on exit are on and minimizing on run
// is off.
void ProgramManager::readSettings() {
    autoArrange = GetPrivateProfileInt("Settings", "AutoArrange", 1, kProgmanIni) != 0;
    minimizeOnRun = GetPrivateProfileInt("Settings", "MinOnRun", 0, kProgmanIni) != 0;
    saveOnExit = GetPrivateProfileInt("Settings", "SaveSettings", 1, kProgmanIni) != 0;
}

void ProgramManager::saveSettings() {
    // Just the first call does anything, so several steps of closing down may each call this
    // without writing twice.
    if (settingsSaved_) return;
    settingsSaved_ = true;
    WritePrivateProfileString("Settings", "AutoArrange", autoArrange ? "1" : "0", kProgmanIni);
    WritePrivateProfileString("Settings", "MinOnRun", minimizeOnRun ? "1" : "0", kProgmanIni);
    WritePrivateProfileString("Settings", "SaveSettings", saveOnExit ? "1" : "0", kProgmanIni);
    // The three switches above are written even when saving is off; otherwise turning it off would
    // itself be forgotten. Window places and group order are what it holds back.
    if (!saveOnExit) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (frame_ && GetWindowPlacement(frame_, &placement)) {
        // rcNormalPosition is the restored place even while the frame is maximized or minimized. A
        // minimized frame is recorded as SW_SHOWNORMAL, since the test below asks just whether it
        // is maximized.
        const RECT& r = placement.rcNormalPosition;
        char value[64];
        wsprintf(value, "%d %d %d %d %d", r.left, r.top, r.right, r.bottom,
                 IsZoomed(frame_) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        WritePrivateProfileString("Settings", "Window", value, kProgmanIni);
    }
    // Groups in the order they are stacked, the active one last, so the next start stacks them alike.
    std::vector<int> order;
    if (client_) {
        // GetWindow walks from the topmost child down, and inserting at the front turns that
        // round: A over B over C is written as C, B, A. Loading activates each open group in turn,
        // which raises it, so the last one ends on top. Children that are not groups are passed
        // over.
        for (HWND w = GetWindow(client_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (ShownGroup* g = findByWindow(w)) order.insert(order.begin(), g->number);
        }
    }
    writeGroupOrder(order);
    for (auto& group : groups_) {
        // The group's own flag must be asked first: an iconic group is a hidden window here, which
        // Windows itself does not count as minimized.
        const uint16_t showCommand = group->iconic             ? SW_SHOWMINIMIZED
                                     : IsZoomed(group->window) ? SW_SHOWMAXIMIZED
                                                               : SW_SHOWNORMAL;
        WINDOWPLACEMENT p{};
        p.length = sizeof(p);
        GetWindowPlacement(group->window, &p);
        const GroupRect normal{int16_t(p.rcNormalPosition.left), int16_t(p.rcNormalPosition.top),
                               int16_t(p.rcNormalPosition.right), int16_t(p.rcNormalPosition.bottom)};
        const GroupRect& old = group->data.normal;
        // A group that has neither moved nor changed its state is not written, which spares its
        // file at each exit.
        if (showCommand == group->data.showCommand && normal.left == old.left && normal.top == old.top &&
            normal.right == old.right && normal.bottom == old.bottom)
            continue;
        group->data.showCommand = showCommand;
        group->data.normal = normal;
        // No message on failure: this is a matter of window places, and a box per group would hold
        // up the exit.
        save(*group, false);
    }
}

// Builds a window for each listed group file that can be read. A missing or damaged one is
// reported and skipped, while its entry in the list is left alone, so the other groups still come
// up.
void ProgramManager::loadGroups() {
    for (const GroupEntry& entry : listedGroups()) {
        auto group = std::make_unique<ShownGroup>();
        group->path = entry.path;
        group->number = entry.number;
        const GroupReadResult result = readGroupFile(entry.path, group->data);
        if (result == GroupReadResult::Missing) {
            message(IDS_MISSINGGROUP, entry.path, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (result == GroupReadResult::Damaged) {
            message(IDS_BADGROUP, entry.path, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        addWindow(std::move(group));
    }
    // Adding a window refreshes the menu through activate, which a group that starts as an icon
    // does not go through, so the menu is rebuilt once more here.
    refreshWindowMenu();
}

ShownGroup* ProgramManager::addWindow(std::unique_ptr<ShownGroup> owned) {
    ShownGroup& group = *owned;
    groups_.push_back(std::move(owned));
    group.icons.assign(group.data.slots.size(), 0);
    group.ownsIcon.assign(group.data.slots.size(), false);
    for (size_t slot = 0; slot < group.data.slots.size(); ++slot)
        loadIcons(group, slot);
    const GroupRect& r = group.data.normal;
    const bool usable = r.right - r.left >= 80 && r.bottom - r.top >= 60;
    group.window = win16pp::createWindow(
        std::make_unique<GroupWindow>(*this, group), kGroupClass, group.data.name.c_str(), kGroupStyle,
        usable ? r.left : 16 * int(groups_.size()), usable ? r.top : 16 * int(groups_.size()),
        usable ? r.right - r.left : 320, usable ? r.bottom - r.top : 140, client_, 0, instance_);
    if (!group.window) {
        for (size_t slot = 0; slot < group.icons.size(); ++slot)
            freeIcons(group, slot);
        groups_.pop_back();
        return nullptr;
    }
    DragAcceptFiles(group.window, TRUE);
    updateScrollBars(group);
    const uint16_t showCommand = group.data.showCommand;
    if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE) {
        group.iconic = true;
        InvalidateRect(client_, nullptr, TRUE);
    } else {
        ShowWindow(group.window, showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        activate(&group);
    }
    return &group;
}

void ProgramManager::loadIcons(ShownGroup& group, size_t slot) {
    freeIcons(group, slot);
    if (slot >= group.data.slots.size() || !group.data.slots[slot]) return;
    const GroupItem& item = *group.data.slots[slot];
    const Group& g = group.data;
    // The icon stored in the file fits when it was made for this display's icon size and colours.
    const DisplayFormat display = displayFormat();
    const int planes = display.planes, bits = display.bitsPerPixel;
    const size_t andSize = size_t(g.iconWidth) * g.iconHeight / 8;
    if (g.iconWidth == GetSystemMetrics(SM_CXICON) && g.iconHeight == GetSystemMetrics(SM_CYICON) &&
        g.planes == planes && g.bitsPerPixel == bits && item.andMask.size() == andSize &&
        item.xorImage.size() == andSize * size_t(planes * bits)) {
        if (HICON icon = CreateIcon(instance_, g.iconWidth, g.iconHeight, BYTE(planes), BYTE(bits),
                                    item.andMask.data(), item.xorImage.data())) {
            group.icons[slot] = icon;
            group.ownsIcon[slot] = true;
            return;
        }
    }
    bool owned = false;
    group.icons[slot] = extractedIcon(instance_, item, owned);
    group.ownsIcon[slot] = owned;
    // A group in the display's format keeps its items' icons, so that they show without their files.
    GroupItem& stored = *group.data.slots[slot];
    if (g.iconWidth == GetSystemMetrics(SM_CXICON) && g.iconHeight == GetSystemMetrics(SM_CYICON) &&
        g.planes == planes && g.bitsPerPixel == bits && g.iconWidth % 16 == 0 &&
        !iconBits(group.icons[slot], g.iconWidth, g.iconHeight, planes, bits, stored.andMask,
                  stored.xorImage)) {
        stored.andMask.clear();
        stored.xorImage.clear();
    }
}

// Can be called twice for a slot, since it zeroes the handle after destroying it. Shared default
// icons are dropped without being destroyed.
void ProgramManager::freeIcons(ShownGroup& group, size_t slot) {
    if (slot >= group.icons.size()) return;
    if (group.icons[slot] && group.ownsIcon[slot]) DestroyIcon(group.icons[slot]);
    group.icons[slot] = 0;
    group.ownsIcon[slot] = false;
}

ShownGroup* ProgramManager::find(const std::string& name) const {
    for (const auto& group : groups_) {
        if (sameName(group->data.name, name)) return group.get();
    }
    return nullptr;
}

ShownGroup* ProgramManager::findByWindow(HWND window) const {
    const GroupWindow* shown = win16pp::objectOf<GroupWindow>(window);
    return shown && shown->group().window == window ? &shown->group() : nullptr;
}

// Writes the whole group to its file. With report false the failure shows just in the return
// value.
bool ProgramManager::save(ShownGroup& group, bool report) {
    if (writeGroupFile(group.path, group.data)) return true;
    if (report) message(IDS_CANNOTWRITE, group.path, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

ShownGroup* ProgramManager::createGroup(const std::string& name, const std::string& givenPath, bool report) {
    auto group = std::make_unique<ShownGroup>();
    group->path = givenPath.empty() ? newGroupFilePath(name) : givenPath;
    const GroupReadResult existing =
        givenPath.empty() ? GroupReadResult::Missing : readGroupFile(group->path, group->data);
    if (existing == GroupReadResult::Damaged) {
        // A file that is there but is no group is never written over.
        if (report) message(IDS_BADGROUP, group->path, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (existing == GroupReadResult::Read) {
        // An existing group file joins as it is, under its own name.
    } else {
        group->data = Group{};
        group->data.name = name;
        const DisplayFormat display = displayFormat();
        group->data.planes = uint8_t(display.planes);
        group->data.bitsPerPixel = uint8_t(display.bitsPerPixel);
        group->data.iconWidth = uint16_t(GetSystemMetrics(SM_CXICON));
        group->data.iconHeight = uint16_t(GetSystemMetrics(SM_CYICON));
        const int offset = 16 + 20 * int(groups_.size() % 8);
        group->data.normal = {int16_t(offset), int16_t(offset), int16_t(offset + 320), int16_t(offset + 140)};
        if (!writeGroupFile(group->path, group->data)) {
            if (report) message(IDS_CANNOTWRITE, group->path, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
    }
    group->number = addListedGroup(group->path);
    if (!group->number) {
        if (existing != GroupReadResult::Read) deleteGroupFile(group->path);  // the file made just now
        if (report) message(IDS_CANNOTWRITE, kProgmanIni, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    ShownGroup* shown = addWindow(std::move(group));
    if (!shown) return nullptr;
    refreshWindowMenu();
    return shown;
}

// Removes the group from the list, the disk and the screen. The reference is dead once
// groups_.erase has run, so callers must not use it afterwards.
bool ProgramManager::deleteGroup(ShownGroup& group) {
    removeListedGroup(group.number);
    deleteGroupFile(group.path);
    // Both pointers are cleared before the group goes, or they would point at freed memory.
    if (ddeGroup == &group) ddeGroup = nullptr;
    if (active_ == &group) active_ = nullptr;
    const bool wasIconic = group.iconic;
    // The window is destroyed while the group is still in groups_, so findByWindow can still
    // answer for the messages that DestroyWindow sends.
    DestroyWindow(group.window);
    for (size_t slot = 0; slot < group.icons.size(); ++slot)
        freeIcons(group, slot);
    groups_.erase(
        std::remove_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.get() == &group; }),
        groups_.end());
    if (wasIconic) InvalidateRect(client_, nullptr, TRUE);
    // The group that is now on top takes over.
    for (HWND w = GetWindow(client_, GW_CHILD); w && !active_; w = GetWindow(w, GW_HWNDNEXT)) {
        ShownGroup* g = findByWindow(w);
        if (g && !g->iconic) activate(g);
    }
    refreshWindowMenu();
    return true;
}

bool ProgramManager::addItem(ShownGroup& group, GroupItem item, int slot) {
    auto& slots = group.data.slots;
    // A slot that is negative, too high or taken is replaced by the first free one. With A, empty,
    // C a request for 0 ends in 1; with three full slots find_if returns the end and the item goes
    // to 3.
    if (slot < 0 || size_t(slot) >= slots.size() || slots[size_t(slot)]) {
        const auto freeSlot = std::find_if(slots.begin(), slots.end(), [](const auto& s) { return !s; });
        slot = int(freeSlot - slots.begin());
    }
    if (size_t(slot) >= slots.size()) {
        // Slots, icons and ownership flags are matched by index, so the three must grow together.
        slots.resize(size_t(slot) + 1);
        group.icons.resize(slots.size(), 0);
        group.ownsIcon.resize(slots.size(), false);
    }
    // Negative coordinates and the point 0, 0 count as no position given.
    const bool placed = item.x >= 0 && item.y >= 0 && (item.x || item.y);
    slots[size_t(slot)] = std::move(item);
    if (!placed) {
        // The next free cell after the last item, as a user would place it.
        RECT client{};
        GetClientRect(group.window, &client);
        const int perRow = std::max(1, int(client.right) / kCellWidth);
        // The new item is already stored and counted, hence the - 1. As a sixth item with four
        // cells per row it has index 5, which is column 1 of row 1, counted from 0.
        const int index = int(group.data.itemCount()) - 1;
        slots[size_t(slot)]->x = int16_t((index % perRow) * kCellWidth + (kCellWidth - 32) / 2);
        slots[size_t(slot)]->y = int16_t((index / perRow) * kCellHeight + kIconTop);
    }
    // Must come before save: it also fills in the icon bits that are written with the item.
    loadIcons(group, size_t(slot));
    group.selected = slot;
    if (autoArrange) arrange(group);
    if (save(group, true)) {
        showChanges(group);
        return true;
    }
    // The window shows what the file holds: an item that could not be written goes again.
    removeSlot(group, slot);
    showChanges(group);
    return false;
}

bool ProgramManager::deleteItem(ShownGroup& group, int slot) {
    if (slot < 0 || size_t(slot) >= group.data.slots.size() || !group.data.slots[size_t(slot)]) return false;
    // The whole group is copied, not just the item, because removing it may trim slots and
    // arranging may move the other items.
    const Group before = group.data;
    removeSlot(group, slot);
    if (autoArrange) arrange(group);
    if (!save(group, true)) {
        group.data = before;  // the file still has it, so the window keeps it
        // Brings back the entries that removeSlot may have trimmed, before loadIcons makes the
        // destroyed icon anew.
        group.icons.resize(group.data.slots.size(), 0);
        group.ownsIcon.resize(group.data.slots.size(), false);
        loadIcons(group, size_t(slot));
        showChanges(group);
        return false;
    }
    showChanges(group);
    return true;
}

// The caller must pass a valid slot. Removing C from A, empty, C leaves just A, while removing A
// leaves two empty slots before C. The icon is freed before the vectors shrink, or its handle
// would be lost.
void ProgramManager::removeSlot(ShownGroup& group, int slot) {
    group.data.slots[size_t(slot)].reset();
    freeIcons(group, size_t(slot));
    // Trailing empty slots go; others keep their places so the tags name the same items.
    while (!group.data.slots.empty() && !group.data.slots.back())
        group.data.slots.pop_back();
    group.icons.resize(group.data.slots.size());
    group.ownsIcon.resize(group.data.slots.size());
    if (group.selected == slot) group.selected = -1;
}

void ProgramManager::showChanges(ShownGroup& group) {
    if (autoArrange) arrange(group);
    updateScrollBars(group);
    InvalidateRect(group.window, nullptr, TRUE);
}

bool ProgramManager::replaceItem(ShownGroup& group, int slot, GroupItem item) {
    if (slot >= 0 && size_t(slot) < group.data.slots.size() && group.data.slots[size_t(slot)]) {
        const GroupItem& old = *group.data.slots[size_t(slot)];
        // An item that comes without a position takes over the old one's place.
        if (item.x <= 0 && item.y <= 0) {
            item.x = old.x;
            item.y = old.y;
        }
        // Emptying the slot lets addItem put the new item back under the same number; while it is
        // taken, addItem would choose another. The old position is copied before this, as old
        // refers into the slot.
        group.data.slots[size_t(slot)].reset();
        freeIcons(group, size_t(slot));
    }
    return addItem(group, std::move(item), slot);
}

// Makes a group the active one; null just unmarks the present one. Windows does not mark a child
// window's caption active by itself, so WM_NCACTIVATE is passed to DefWindowProc by hand, off for
// the old group and on for the new.
void ProgramManager::activate(ShownGroup* group) {
    if (active_ == group) {
        if (group && !group->iconic && GetFocus() != group->window) SetFocus(group->window);
        return;
    }
    if (active_ && active_->window && !active_->iconic)
        DefWindowProc(active_->window, WM_NCACTIVATE, FALSE, 0);
    // Set before SetFocus below, so that if the focus change leads back here for the same group,
    // the test at the top ends that call.
    active_ = group;
    if (group) {
        if (!group->iconic) {
            SetWindowPos(group->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            DefWindowProc(group->window, WM_NCACTIVATE, TRUE, 0);
            // The focus moves just while the frame is the active window, so activating a group in
            // the background does not take the keyboard from another program.
            if (GetActiveWindow() == frame_) SetFocus(group->window);
        }
        InvalidateRect(client_, nullptr, TRUE);
    }
    refreshWindowMenu();
}

void ProgramManager::activateNext() {
    if (groups_.empty()) return;
    const auto at =
        std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.get() == active_; });
    // Wraps round: with three groups, index 2 is followed by (2 + 1) % 3 = 0. Without an active
    // group it starts at the first. Iconic groups take their turn too.
    const size_t next = at == groups_.end() ? 0 : (size_t(at - groups_.begin()) + 1) % groups_.size();
    ShownGroup* group = groups_[next].get();
    if (!group->iconic && GetFocus() != group->window) SetFocus(group->window);
    activate(group);
    // The window of an iconic group is hidden and cannot serve the keyboard, so the client window
    // takes the focus instead.
    if (group->iconic && GetActiveWindow() == frame_) SetFocus(client_);
}

void ProgramManager::show(ShownGroup& group, int command) {
    switch (command) {
        case SW_HIDE:
            ShowWindow(group.window, SW_HIDE);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            if (!group.iconic) {
                // Minimizing is done by this flag and hiding the window, not by Windows. The group
                // may stay the active one as an icon, so active_ is left as it is.
                group.iconic = true;
                ShowWindow(group.window, SW_HIDE);
                if (active_ == &group) {
                    DefWindowProc(group.window, WM_NCACTIVATE, FALSE, 0);
                    if (GetActiveWindow() == frame_) SetFocus(client_);
                }
            }
            InvalidateRect(client_, nullptr, TRUE);
            // The other two minimizing commands leave the activation as it was.
            if (command == SW_SHOWMINIMIZED) activate(&group);
            break;
        default: {
            const bool wasIconic = group.iconic;
            group.iconic = false;
            // Commands without a case of their own become SW_SHOW, which keeps a window's size and
            // state; for a group that was an icon this turns into SW_SHOWNORMAL. SW_SHOWNOACTIVATE
            // thus opens an iconic group without activating it.
            const int how = command == SW_SHOWMAXIMIZED                         ? SW_SHOWMAXIMIZED
                            : command == SW_RESTORE || command == SW_SHOWNORMAL ? SW_SHOWNORMAL
                                                                                : SW_SHOW;
            ShowWindow(group.window, wasIconic && how == SW_SHOW ? SW_SHOWNORMAL : how);
            if (wasIconic) InvalidateRect(client_, nullptr, TRUE);
            if (command != SW_SHOWNOACTIVATE && command != SW_SHOWNA) {
                // With active_ still set to this group, activate would return early and neither
                // raise the window nor redraw its caption.
                if (active_ == &group) active_ = nullptr;  // bring it up again
                activate(&group);
            }
            break;
        }
    }
    refreshWindowMenu();
}

// Lays the items out row by row in slot order; empty slots take up no cell. Just the positions in
// memory change, so a caller that wants to keep them must save the group.
void ProgramManager::arrange(ShownGroup& group) {
    RECT client{};
    GetClientRect(group.window, &client);
    // At least one per row, as a very narrow or empty client area would otherwise lead to a
    // division by zero.
    const int perRow = std::max(1, int(client.right) / kCellWidth);
    int index = 0;
    for (auto& slot : group.data.slots) {
        if (!slot) continue;
        slot->x = int16_t((index % perRow) * kCellWidth + (kCellWidth - 32) / 2);
        slot->y = int16_t((index / perRow) * kCellHeight + kIconTop);
        ++index;
    }
    updateScrollBars(group);
    InvalidateRect(group.window, nullptr, TRUE);
}

void ProgramManager::updateScrollBars(ShownGroup& group) {
    if (!group.window || group.updatingScrollBars) return;
    // Showing a bar narrows the client area, which may arrange the items and ask again.
    group.updatingScrollBars = true;
    int right = 0, bottom = 0;
    for (const auto& slot : group.data.slots) {
        if (!slot) continue;
        // An icon's centre is at x + 16, and half a cell beyond it is the right edge of its cell.
        // Likewise y - kIconTop is the top of the cell, so the title is counted in.
        right = std::max(right, slot->x + 16 + kCellWidth / 2);
        bottom = std::max(bottom, slot->y + kCellHeight - kIconTop);
    }
    for (int pass = 0; pass < 2; ++pass) {  // the second pass sees the client area the first left
        RECT client{};
        GetClientRect(group.window, &client);
        const int rangeX = std::max(0, right - int(client.right)),
                  rangeY = std::max(0, bottom - int(client.bottom));
        // When the contents shrink or the window grows, the old position may lie past the new end
        // and is pulled back. A range of 0 to 0 makes Windows hide the bar.
        group.scrollX = std::min(group.scrollX, rangeX);
        group.scrollY = std::min(group.scrollY, rangeY);
        SetScrollRange(group.window, SB_HORZ, 0, rangeX, TRUE);
        SetScrollRange(group.window, SB_VERT, 0, rangeY, TRUE);
        SetScrollPos(group.window, SB_HORZ, group.scrollX, TRUE);
        SetScrollPos(group.window, SB_VERT, group.scrollY, TRUE);
    }
    group.updatingScrollBars = false;
}

// Serves both bars, as the horizontal codes have the same values as the vertical ones. The
// position counts just for the thumb codes. Since at refers to the group's own scroll field, the
// steps change it directly and the clamp below brings it back into range.
void ProgramManager::scroll(ShownGroup& group, int bar, int code, int position) {
    RECT client{};
    GetClientRect(group.window, &client);
    int low = 0, high = 0;
    GetScrollRange(group.window, bar, &low, &high);
    int& at = bar == SB_VERT ? group.scrollY : group.scrollX;
    const int page = bar == SB_VERT ? int(client.bottom) : int(client.right);
    const int line = bar == SB_VERT ? kCellHeight / 4 : kCellWidth / 4;
    switch (code) {
        case SB_LINEUP:
            at -= line;
            break;
        case SB_LINEDOWN:
            at += line;
            break;
        case SB_PAGEUP:
            at -= page;
            break;
        case SB_PAGEDOWN:
            at += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            at = position;
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            at = high;
            break;
        default:
            // Other codes, such as the end of scrolling, change nothing and need no repaint.
            return;
    }
    at = std::clamp(at, 0, std::max(0, high));
    SetScrollPos(group.window, bar, at, TRUE);
    InvalidateRect(group.window, nullptr, TRUE);
}

// Scrolls no further than needed to show the item's whole cell, title included. With a client
// height of 100, a scroll position of 0 and a cell bottom at 150 it scrolls to 50. Targets out of
// range are clamped by scroll.
void ProgramManager::scrollIntoView(ShownGroup& group, int slot) {
    if (slot < 0 || size_t(slot) >= group.data.slots.size() || !group.data.slots[size_t(slot)]) return;
    const GroupItem& item = *group.data.slots[size_t(slot)];
    RECT client{};
    GetClientRect(group.window, &client);
    const int top = item.y - kIconTop, bottom = top + kCellHeight;
    if (top < group.scrollY)
        scroll(group, SB_VERT, SB_THUMBPOSITION, top);
    else if (bottom > group.scrollY + client.bottom)
        scroll(group, SB_VERT, SB_THUMBPOSITION, bottom - client.bottom);
    const int left = item.x + 16 - kCellWidth / 2, right = left + kCellWidth;
    if (left < group.scrollX)
        scroll(group, SB_HORZ, SB_THUMBPOSITION, std::max(0, left));
    else if (right > group.scrollX + client.right)
        scroll(group, SB_HORZ, SB_THUMBPOSITION, right - client.right);
}

void ProgramManager::arrangeIcons() {
    if (active_ && !active_->iconic) {
        arrange(*active_);
        save(*active_, true);
    }
    // The icons of minimized groups have no stored places; groupIconRect computes them from their
    // order, so a repaint is enough.
    InvalidateRect(client_, nullptr, TRUE);
}

void ProgramManager::cascade() {
    int step = 0;
    const int offset = GetSystemMetrics(SM_CYCAPTION) + 2;
    RECT client{};
    GetClientRect(client_, &client);
    for (auto& group : groups_) {
        // The active group is left for the end, so it lands furthest down the cascade and on top
        // of the others.
        if (group->iconic || group.get() == active_) continue;
        MoveWindow(group->window, step * offset, step * offset, client.right * 3 / 4, client.bottom * 2 / 3,
                   TRUE);
        SetWindowPos(group->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ++step;
    }
    if (active_ && !active_->iconic) {
        MoveWindow(active_->window, step * offset, step * offset, client.right * 3 / 4, client.bottom * 2 / 3,
                   TRUE);
        SetWindowPos(active_->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void ProgramManager::tile() {
    std::vector<ShownGroup*> open;
    for (auto& group : groups_) {
        if (!group->iconic) open.push_back(group.get());
    }
    if (open.empty()) return;
    RECT client{};
    GetClientRect(client_, &client);
    const bool icons = std::any_of(groups_.begin(), groups_.end(), [](const auto& g) { return g->iconic; });
    // One row of cells stays free at the bottom when there are group icons to show.
    const int height = int(client.bottom) - (icons ? kCellHeight : 0);
    const int n = int(open.size());
    // Up to three groups share one column, more use two. Five groups give (5 + 2 - 1) / 2 = 3
    // rows: the first three fill the left column and the other two go to the right one.
    const int columns = n <= 3 ? 1 : 2, rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int col = i / rows, row = i % rows;
        const int left = col * client.right / columns, right = (col + 1) * client.right / columns;
        // Each edge is multiplied before it is divided, so neighbours share the same edge and no
        // gap is left by rounding: a height of 100 in 3 rows is cut at 0, 33, 66 and 100.
        const int top = row * height / rows, bottom = (row + 1) * height / rows;
        MoveWindow(open[size_t(i)]->window, left, top, right - left, bottom - top, TRUE);
        if (autoArrange) arrange(*open[size_t(i)]);
    }
}

bool ProgramManager::start(ShownGroup& group, int slot) {
    if (slot < 0 || size_t(slot) >= group.data.slots.size() || !group.data.slots[size_t(slot)]) return false;
    const GroupItem& item = *group.data.slots[size_t(slot)];
    const std::string program = commandProgram(item.command);
    const size_t programAt = item.command.find(program);
    // What follows the program in the command, less its leading spaces, is passed on as
    // parameters: "write.exe  a.txt" with the program write.exe gives "a.txt".
    std::string parameters = item.command.substr(programAt + program.size());
    parameters.erase(0, parameters.find_first_not_of(' ') == std::string::npos
                            ? parameters.size()
                            : parameters.find_first_not_of(' '));
    const HINSTANCE started =
        ShellExecute(frame_, nullptr, program.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                     item.directory.empty() ? nullptr : item.directory.c_str(),
                     item.minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    // ShellExecute reports success by a value above 32; lower ones are error codes, of which the
    // two for a missing file or path get their own message.
    if (UINT(started) <= 32) {
        const UINT cause = UINT(started);
        message(cause == SE_ERR_FNF || cause == SE_ERR_PNF ? IDS_CANNOTFIND : IDS_CANNOTRUN, program,
                MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (minimizeOnRun) ShowWindow(frame_, SW_MINIMIZE);
    return true;
}

// WinExec takes the command line whole, so the program is picked out just for the message. Its
// codes for a missing file or path are the same numbers as the SE_ERR ones.
bool ProgramManager::run(const std::string& command, bool minimized) {
    const UINT started = WinExec(command.c_str(), minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    if (started <= 32) {
        message(started == SE_ERR_FNF || started == SE_ERR_PNF ? IDS_CANNOTFIND : IDS_CANNOTRUN,
                commandProgram(command), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (minimizeOnRun) ShowWindow(frame_, SW_MINIMIZE);
    return true;
}

void ProgramManager::runStartupPrograms() {
    // Holding Shift while Windows starts skips them all.
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) return;
    const auto runEntries = [&](const char* key, bool minimized) {
        char value[256] = {};
        GetProfileString("windows", key, "", value, sizeof(value));
        std::string entry;
        // Spaces, commas and tabs all separate, so an entry cannot carry parameters: "clock.exe,
        // calc.exe" starts two programs, and the empty piece between comma and space is skipped.
        // The closing zero is handled as a separator too, so the last entry is started before the
        // loop ends.
        for (const char* c = value;; ++c) {
            if (*c && *c != ' ' && *c != ',' && *c != '\t') {
                entry += *c;
                continue;
            }
            if (!entry.empty()) WinExec(entry.c_str(), minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
            entry.clear();
            if (!*c) break;
        }
    };
    runEntries("load", true);
    runEntries("run", false);
    char name[128] = {};
    GetPrivateProfileString("Settings", "Startup", "StartUp", name, sizeof(name), kProgmanIni);
    // The startup group comes after the load and run entries, and its items start in slot order.
    // Without a group of that name nothing more happens.
    if (ShownGroup* startup = find(name)) {
        for (size_t slot = 0; slot < startup->data.slots.size(); ++slot) {
            if (startup->data.slots[slot]) start(*startup, int(slot));
        }
    }
}

void ProgramManager::refreshWindowMenu() {
    if (!frame_) return;
    HMENU bar = GetMenu(frame_);
    HMENU window = bar ? GetSubMenu(bar, 2) : HMENU(0);
    if (!window) return;
    // The fixed commands, then a separator and one numbered command per group.
    while (GetMenuItemCount(window) > 3)
        DeleteMenu(window, 3, MF_BYPOSITION);
    if (groups_.empty()) return;
    AppendMenu(window, MF_SEPARATOR, 0, nullptr);
    // Nine at most, so that each number is a single key. The command id is IDM_FIRSTGROUP plus the
    // index in groups_, which gives 310 to 318, so the menu must be rebuilt whenever groups are
    // added or removed.
    for (size_t i = 0; i < groups_.size() && i < 9; ++i) {
        const std::string label = "&" + std::to_string(i + 1) + " " + groups_[i]->data.name;
        AppendMenu(window, MF_STRING | (groups_[i].get() == active_ ? MF_CHECKED : 0),
                   IDM_FIRSTGROUP + UINT(i), label.c_str());
    }
}

int ProgramManager::itemAt(const ShownGroup& group, POINT point) const {
    point.x = int16_t(point.x + group.scrollX);
    point.y = int16_t(point.y + group.scrollY);
    const win16pp::WindowDC dc(group.window);
    const win16pp::Selected font(dc, GetStockObject(ANSI_VAR_FONT));
    int found = -1;
    for (size_t slot = 0; slot < group.data.slots.size() && found < 0; ++slot) {
        if (!group.data.slots[slot]) continue;
        const GroupItem& item = *group.data.slots[slot];
        RECT icon{item.x, item.y, int16_t(item.x + 32), int16_t(item.y + 32)};
        const RECT title = titleRect(dc, item);
        if (PtInRect(&icon, point) || PtInRect(&title, point)) found = int(slot);
    }
    return found;
}

// The text is wrapped within the cell's width and measured, then centred with one pixel to spare
// on each side. With a centre of 50 and a width of 31 the result runs from 34 to 67. The caller
// must have selected the title font.
RECT ProgramManager::titleRect(HDC dc, const GroupItem& item) const {
    RECT r = titleWrapRect(item);
    r.bottom = r.top;
    DrawText(dc, item.name.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    // DT_CALCRECT keeps the left edge: centre the measured width under the icon.
    const int centre = item.x + 16, width = r.right - r.left;
    r.left = int16_t(centre - width / 2 - 1);
    r.right = int16_t(centre + (width + 1) / 2 + 1);
    return r;
}

RECT ProgramManager::titleWrapRect(const GroupItem& item) const {
    // Icons are 32 pixels wide, so x + 16 is the middle. The title starts two pixels below the
    // icon, is as wide as a cell and has room for three lines of 16 pixels.
    const int centre = item.x + 16;
    return RECT{int16_t(centre - kCellWidth / 2), int16_t(item.y + 34), int16_t(centre + kCellWidth / 2),
                int16_t(item.y + 34 + 3 * 16)};
}

// The index counts iconic groups alone. Rows fill from the left and pile up from the bottom: with
// four per row, index 5 is column 1 in the second row from below. The place follows the client
// area's size at the time of the call.
RECT ProgramManager::groupIconRect(int index) const {
    RECT client{};
    GetClientRect(client_, &client);
    const int perRow = std::max(1, int(client.right) / kCellWidth);
    const int x = (index % perRow) * kCellWidth + (kCellWidth - 32) / 2;
    const int y = client.bottom - (index / perRow + 1) * kCellHeight + 8;
    return RECT{int16_t(x), int16_t(y), int16_t(x + 32), int16_t(y + 32)};
}

ShownGroup* ProgramManager::groupIconAt(POINT point) const {
    int index = 0;
    for (const auto& group : groups_) {
        if (!group->iconic) continue;
        // The index moves on for iconic groups alone, as groupIconRect expects; counting open ones
        // would shift the places.
        RECT r = groupIconRect(index++);
        // The title under the icon counts too.
        InflateRect(&r, (kCellWidth - 32) / 2, 0);
        r.bottom = int16_t(r.bottom + 20);
        if (PtInRect(&r, point)) return group.get();
    }
    return nullptr;
}

}  // namespace orva::progman
