// Arranging the desktop's windows by command: grid, tile, cascade, optimize, the icons, and minimize,
// maximize, restore and close in bulk. Each command takes the task list it needs (its flags and order in
// kCommands) and skips the entries the exclude list names; every window is checked before it is touched,
// since a task may end while the list is worked through.
#include <orva2.h>
#include <orvamodule.h>

#include <algorithm>
#include <iterator>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

constexpr int kDefaultGridRows = 4;
constexpr int kDefaultGridColumns = 1;

struct ArrangeState {
    SHORT tileHeight = 0;  // shared by every caller; 0 until known
};

enum class Action {
    None,
    Grid,
    Tile,
    Cascade,
    Optimize,
    Icons,
    Minimize,
    MaximizeElseMinimize,
    Restore,
    Close
};

struct Command {
    DWORD flags;  // the task list taken, with its order
    Action action;
};

constexpr DWORD kReverse = ORVATL_SORTREVERSE;
constexpr Command kCommands[] = {
    {0, Action::None},
    {ORVATL_SHOWOWN | ORVATL_NOICONIC | ORVATL_SIZEABLEONLY, Action::Grid},
    {ORVATL_SHOWOWN | ORVATL_NOICONIC | ORVATL_SIZEABLEONLY, Action::Tile},
    {ORVATL_SHOWOWN | ORVATL_NOICONIC | kReverse, Action::Cascade},
    {ORVATL_SHOWOWN | ORVATL_NOICONIC | kReverse, Action::Optimize},
    {0, Action::Icons},
    {ORVATL_NOICONIC, Action::Minimize},
    {kReverse, Action::MaximizeElseMinimize},
    {ORVATL_ICONICONLY | kReverse, Action::MaximizeElseMinimize},
    {ORVATL_NOICONIC | kReverse, Action::MaximizeElseMinimize},
    {kReverse, Action::Restore},
    {ORVATL_ICONICONLY | kReverse, Action::Restore},
    {ORVATL_NOICONIC | kReverse, Action::Restore},
    {0, Action::Close},
    {ORVATL_ICONICONLY, Action::Close},
    {ORVATL_NOICONIC, Action::Close},
};

Command commandOf(int number) {
    return number > 0 && number < int(std::size(kCommands)) ? kCommands[number] : kCommands[0];
}

// The list's windows in order that are still windows and not excluded.
template <class Visit>
void forEachWindow(HORVAARRAY list, const ExcludeList* exclude, Visit visit) {
    const WORD count = ORVAARRAYGETCOUNT(list);
    for (WORD i = 0; i < count; ++i) {
        ORVATASKENTRY entry{};
        if (!ORVAARRAYGET(list, i, &entry, 1) || !IsWindow(entry.window)) continue;
        if (exclude && exclude->excludes(entry.root)) continue;
        visit(entry.window);
    }
}

// The caller's windows without a sizing border give their room to the tiled ones.
void minimizeUnsizeable(HWND caller, const ExcludeList& exclude) {
    const HORVAARRAY fixed =
        ORVATASKLISTGETLIST(caller, ORVATL_SHOWOWN | ORVATL_NOICONIC | ORVATL_NOSIZEABLE);
    forEachWindow(fixed, &exclude, minimizeWindow);
    ORVAARRAYDESTROY(fixed);
}

struct Grid {
    int rows, columns;
};

// Rows grow first: 2 windows 2 x 1, 3 or 4 2 x 2, 5 or 6 3 x 2.
Grid tileFor(int windows) {
    Grid grid{1, 1};
    while (grid.rows * grid.columns < windows) {
        if (grid.rows > grid.columns)
            ++grid.columns;
        else
            ++grid.rows;
    }
    return grid;
}

Grid gridSetting() {
    const int rows = ORVAINIGETINT(kGridRows), columns = ORVAINIGETINT(kGridColumns);
    return {rows ? rows : kDefaultGridRows, columns ? columns : kDefaultGridColumns};
}

void placeInCells(HORVAARRAY list, const ExcludeList* exclude, Grid grid) {
    if (grid.rows <= 0 || grid.columns <= 0) return;
    const int cellWidth = GetSystemMetrics(SM_CXSCREEN) / grid.columns;
    const int cellHeight = tileHeight() / grid.rows;
    int freeCells = grid.rows * grid.columns, column = 0, row = 0;
    HWND firstPlaced = 0;
    forEachWindow(list, exclude, [&](HWND window) {
        if (freeCells == 0 || !hasStyle(window, WS_THICKFRAME)) {
            minimizeWindow(window);
            return;
        }
        if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_RESTORE);
        SetWindowPos(window, 0, cellWidth * column, cellHeight * row, cellWidth, cellHeight,
                     SWP_NOACTIVATE | SWP_NOZORDER);
        if (!firstPlaced) firstPlaced = window;
        if (++column == grid.columns) {
            column = 0;
            ++row;
        }
        --freeCells;
    });
    if (firstPlaced) SetFocus(firstPlaced);
}

void gridOrTile(HORVAARRAY list, Action action, HWND caller, const ExcludeList& exclude, bool checkEntries) {
    tileHeight();
    if (caller) minimizeUnsizeable(caller, exclude);
    const ExcludeList* entries = checkEntries ? &exclude : nullptr;
    if (action == Action::Grid) {
        placeInCells(list, entries, gridSetting());
        return;
    }
    int windows = 0;
    forEachWindow(list, entries, [&](HWND) { ++windows; });
    placeInCells(list, entries, tileFor(windows));
}

// Fanned out from the top-left corner, bottom-most window first so the top one ends on top; a width and
// height of 0 keep each window's size.
void cascade(HORVAARRAY list, const ExcludeList* exclude, int width, int height) {
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int limit =
        std::min(GetSystemMetrics(SM_CXSCREEN) - 4 * step, GetSystemMetrics(SM_CYSCREEN) - 2 * step);
    int offset = 0;
    forEachWindow(list, exclude, [&](HWND window) {
        const bool arrangeable = hasStyle(window, WS_SYSMENU | WS_THICKFRAME);
        if (offset >= limit || !arrangeable) {
            minimizeWindow(window);
            return;
        }
        if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_RESTORE);
        const bool resize = width && height && hasStyle(window, WS_THICKFRAME);
        SetWindowPos(window, 0, offset, offset, width, height,
                     SWP_NOACTIVATE | SWP_NOZORDER | (resize ? 0 : SWP_NOSIZE));
        BringWindowToTop(window);
        InvalidateRect(window, nullptr, FALSE);
        offset += step;
    });
}

void optimize(HORVAARRAY list, const ExcludeList* exclude, bool thenCascade) {
    forEachWindow(list, exclude, [](HWND window) {
        if (!ORVAARRANGEOPTIMIZEWINDOW(window)) minimizeWindow(window);
    });
    if (thenCascade) cascade(list, exclude, 0, 0);
}

void maximizeElseMinimize(HWND window) {
    if (!ORVAARRANGEMAXIMIZEWINDOW(window)) minimizeWindow(window);
}

// One command on one list. `exclude` is checked for the entries only when `checkEntries` is set (the
// desktop's own list); the extra list of grid and tile is always checked.
void run(HORVAARRAY list, const Command& command, HWND caller, bool checkEntries) {
    const ExcludeList exclude = ExcludeList::read();
    const ExcludeList* entries = checkEntries ? &exclude : nullptr;
    switch (command.action) {
        case Action::Grid:
        case Action::Tile:
            gridOrTile(list, command.action, caller, exclude, checkEntries);
            break;
        case Action::Cascade:
            cascade(list, entries, ORVAINIGETINT(kCascadeWidth), ORVAINIGETINT(kCascadeHeight));
            break;
        case Action::Optimize:
            optimize(list, entries, checkEntries && ORVAINIGETBOOL(kOptimizeCascade));
            break;
        case Action::Minimize:
            forEachWindow(list, entries, minimizeWindow);
            break;
        case Action::MaximizeElseMinimize:
            forEachWindow(list, entries, maximizeElseMinimize);
            break;
        case Action::Restore:
            forEachWindow(list, entries, ORVAARRANGERESTOREWINDOW);
            break;
        case Action::Close:
            forEachWindow(list, entries, ORVAARRANGECLOSEWINDOW);
            break;
        case Action::Icons:
            ArrangeIconicWindows(GetDesktopWindow());
            break;
        case Action::None:
            break;
    }
}

}  // namespace

int tileHeight() {
    return ORVAARRANGESETTILEHEIGHT(sessionState<ArrangeState>().tileHeight);
}

void resetArrangeState() {
    resetSessionState<ArrangeState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT void WINAPI ORVAARRANGEWINDOWS(HWND hwnd, int command) {
    const Command chosen = commandOf(command);
    if (chosen.action == Action::Icons) return run(nullptr, chosen, hwnd, true);  // no list needed
    const HORVAARRAY list = ORVATASKLISTGETLIST(hwnd, chosen.flags);
    if (!list) return;
    run(list, chosen, hwnd, true);
    ORVAARRAYDESTROY(list);
}

WINAPI_EXPORT void WINAPI ORVAARRANGETASKLIST(HORVAARRAY taskList, int command) {
    const Command chosen = commandOf(command);
    const HWND focus = GetFocus();
    run(taskList, chosen, focus ? ORVAGETTOPMOSTWINDOW(focus) : HWND(0), false);
}

WINAPI_EXPORT int WINAPI ORVAARRANGESETTILEHEIGHT(int height) {
    SHORT& held = orva::sessionState<ArrangeState>().tileHeight;
    if (height != 0) {
        held = SHORT(height);
    } else if (held != 0) {
        held = 0;
    } else {
        const int setting = ORVAINIGETINT(kTileHeight);
        const int iconRow = GetSystemMetrics(SM_CYICON) + GetSystemMetrics(SM_CYFRAME);
        held = SHORT(setting ? setting : GetSystemMetrics(SM_CYSCREEN) - 2 * iconRow);
    }
    return held;
}
