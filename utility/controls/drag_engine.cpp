// The drag engine of "ORVA2DADLB": the layer between the list box layer and the system list box that turns
// the mouse and keys into the drag protocol. It keeps one record per window (in the list box's own slot),
// sends every protocol message to the window itself so that the outermost layer answers first, and never
// holds its record across a message it sends: a target may destroy the window while it is asked.
#include <orvaomem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "controls_internal.h"

namespace orva::utility {

namespace {

constexpr WPARAM kCancel = 1;

struct Engine {
    ORVADADDRAGINFO info;
    bool clickDeferred;  // the press on a selected item reaches the list box at the release
    HCURSOR savedCursor;
    WPARAM pressKeys;  // the MK_ flags of the press
};

Engine* engineOf(HWND window) {
    if (!IsWindow(window)) return nullptr;
    return static_cast<Engine*>(GetWindowPtr(window, dragListBoxClass().listBox.slot));
}

LRESULT callListBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC listBox = dragListBoxClass().listBox.procedure;
    if (!listBox) return DefWindowProc(window, message, wParam, lParam);
    return CallWindowProc(listBox, window, message, wParam, lParam);
}

bool keyDown(int key) {
    return GetKeyState(key) < 0;
}

bool holdsCapture(HWND window) {
    return GetCapture() == window;
}

// A click the list box sees as one: the press and the release at the same point with the same keys.
void passClick(HWND window, WPARAM keys, LPARAM point) {
    callListBox(window, WM_LBUTTONDOWN, keys, point);
    callListBox(window, WM_LBUTTONUP, keys, point);
}

// Sends a copy of the drop record in a shared block, which lives only during the call; 0 when no block
// could be had.
LRESULT sendDropRecord(HWND receiver, UINT message, const ORVADADDROP& drop) {
    auto* block = static_cast<ORVADADDROP*>(OMEMALLOC(sizeof(ORVADADDROP), TRUE, TRUE));
    if (!block) return 0;
    std::memcpy(block, &drop, sizeof drop);
    const LRESULT answer = SendMessage(receiver, message, 0, LPARAM(block));
    OMEMFREE(block);
    return answer;
}

// The query or drop message of a target: to its notify window, or to the source for a target without one.
LRESULT sendToTarget(HWND source, const ORVADADTARGET& description, bool drop, const ORVADADDROP& record) {
    if (description.notify)
        return sendDropRecord(description.notify, drop ? description.dropMessage : description.queryMessage,
                              record);
    return sendDropRecord(source, drop ? ORVADAD_DROP : ORVADAD_QUERYDROP, record);
}

void pressButton(HWND window, WPARAM keys, LPARAM point) {
    const LRESULT hit = SendMessage(window, ORVADAD_HITTEST, 0, point);
    Engine* engine = engineOf(window);
    if (hit == -1 || !engine) return;  // below the items: neither the list box nor a drag sees it
    ORVADADDRAGINFO& info = engine->info;
    info.tracking = TRUE;
    info.dragging = FALSE;
    info.drop.pressX = SHORT(LOWORD(point));
    info.drop.pressY = SHORT(HIWORD(point));
    engine->pressKeys = keys;
    engine->savedCursor = 0;
    // A press on a selected item may start a drag of the whole selection: it must not change the
    // selection until the button comes up without a drag.
    engine->clickDeferred = !(keys & MK_SHIFT) && !keyDown(VK_MENU) && hit != 0;
    if (!engine->clickDeferred) passClick(window, keys, point);
    const bool multiple = SendMessage(window, ORVADAD_QUERYMULTIPLE, 0, 0) != 0;
    if (!(engine = engineOf(window))) return;
    engine->info.drop.multiple = multiple;
    SetCapture(window);
}

void moveMouse(HWND window, LPARAM point) {
    Engine* engine = engineOf(window);
    if (!engine || !engine->info.tracking || !holdsCapture(window)) return;
    if (engine->info.dragging) {
        SendMessage(window, ORVADAD_DRAGOVER, 0, 0);
        return;
    }
    // Half a scroll arrow, as a list box user's hand trembles less than that.
    const int dx = std::abs(SHORT(LOWORD(point)) - engine->info.drop.pressX);
    const int dy = std::abs(SHORT(HIWORD(point)) - engine->info.drop.pressY);
    if (dx <= GetSystemMetrics(SM_CXVSCROLL) / 2 && dy <= GetSystemMetrics(SM_CYVSCROLL) / 2) return;
    const bool dragging = SendMessage(window, ORVADAD_BEGINDRAG, 0, 0) != 0;
    if ((engine = engineOf(window))) engine->info.dragging = dragging;
}

// The deferred click, with Ctrl and Shift reading as they were at the press.
void deliverDeferredClick(HWND window, const Engine& engine) {
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE pressed[256];
    std::memcpy(pressed, saved, sizeof pressed);
    pressed[VK_CONTROL] = (engine.pressKeys & MK_CONTROL) ? 0x80 : 0;
    pressed[VK_SHIFT] = (engine.pressKeys & MK_SHIFT) ? 0x80 : 0;
    SetKeyboardState(pressed);
    passClick(window, engine.pressKeys, MAKELPARAM(engine.info.drop.pressX, engine.info.drop.pressY));
    SetKeyboardState(saved);
}

LRESULT releaseButton(HWND window, WPARAM keys, LPARAM point) {
    Engine* engine = engineOf(window);
    if (!engine || !engine->info.tracking || !holdsCapture(window))
        return callListBox(window, WM_LBUTTONUP, keys, point);
    if (engine->info.dragging) return SendMessage(window, ORVADAD_ENDDRAG, 0, 0);
    ReleaseCapture();
    engine->info.tracking = FALSE;
    if (engine->clickDeferred) {
        engine->clickDeferred = false;
        const Engine pressed = *engine;
        deliverDeferredClick(window, pressed);
    }
    return 0;
}

LRESULT key(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = callListBox(window, message, wParam, lParam);
    const Engine* engine = engineOf(window);
    if (!engine || !engine->info.dragging || !holdsCapture(window)) return result;
    const bool escape = (message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_ESCAPE;
    if (escape)
        SendMessage(window, ORVADAD_ENDDRAG, kCancel, 0);
    else
        SendMessage(window, ORVADAD_DRAGOVER, 0, 0);
    return result;
}

LRESULT beginDrag(HWND window) {
    Engine* engine = engineOf(window);
    if (!engine || !engine->info.tracking) return 0;
    engine->savedCursor = SetCursor(LoadCursor(0, IDC_ARROW));
    if (SendMessage(window, ORVADAD_DRAGOVER, 0, 0)) return 1;
    if ((engine = engineOf(window))) SetCursor(engine->savedCursor);
    return 0;
}

LRESULT dragOver(HWND window) {
    Engine* engine = engineOf(window);
    if (!engine || !engine->info.tracking) return 0;
    ORVADADDRAGINFO& info = engine->info;
    info.accepted = FALSE;
    info.drop.answer = 0;
    info.drop.data = nullptr;
    info.drop.formatCount = 0;
    std::memset(info.drop.formats, 0, sizeof info.drop.formats);
    info.drop.move = FALSE;
    POINT cursor{};
    GetCursorPos(&cursor);
    const HWND target = WindowFromPoint(cursor);
    info.drop.cursorX = cursor.x;
    info.drop.cursorY = cursor.y;
    info.drop.target = target;
    ORVADADTARGET description{};
    if (IsWindow(target) && ORVADADQUERYREGISTEREDTARGET(target, &description)) {
        const bool move = SendMessage(window, ORVADAD_QUERYMOVE, WPARAM(target), 0) != 0;
        WORD formats[ORVADAD_MAXFORMATS] = {};
        const LRESULT count =
            SendMessage(window, ORVADAD_GETFORMATS, ORVADAD_MAXFORMATS, reinterpret_cast<LPARAM>(formats));
        if (!(engine = engineOf(window))) return 0;
        ORVADADDROP& drop = engine->info.drop;
        drop.move = move;
        drop.formatCount = WORD(count > 0 ? std::min<LRESULT>(count, ORVADAD_MAXFORMATS) : 0);
        std::memcpy(drop.formats, formats, sizeof formats);
        if (drop.formatCount > 0) {
            const ORVADADDROP asked = drop;
            const SHORT answer = SHORT(sendToTarget(window, description, false, asked));
            if (!(engine = engineOf(window))) return 0;
            engine->info.drop.answer = answer;
            engine->info.accepted = answer > 0;
        }
    }
    return SendMessage(window, ORVADAD_SETCURSOR, 0, 0) != 0;
}

LRESULT setDragCursor(HWND window) {
    const Engine* engine = engineOf(window);
    if (!engine || !engine->info.tracking) return 0;
    const ORVADADDRAGINFO& info = engine->info;
    const bool multiple = info.drop.multiple != 0;
    bool move;
    if (info.drop.target == window) {
        move = !keyDown(VK_CONTROL) && (keyDown(VK_SHIFT) || keyDown(VK_MENU));
    } else if (!info.accepted) {
        const HCURSOR refused = LoadCursor(controlsLibrary(), "FNULL");
        if (refused) SetCursor(refused);
        return refused != 0;
    } else {
        move = info.drop.move != 0;
    }
    const char* name = move ? (multiple ? "FMMOVE" : "FSMOVE") : (multiple ? "FMCOPY" : "FSCOPY");
    const HCURSOR cursor = LoadCursor(controlsLibrary(), name);
    if (cursor) SetCursor(cursor);
    return cursor != 0;
}

LRESULT endDrag(HWND window, bool cancel) {
    Engine* engine = engineOf(window);
    if (!engine || !engine->info.tracking) return 0;
    if (!cancel && engine->info.dragging) {
        SendMessage(window, ORVADAD_DRAGOVER, 0, 0);
        if (!(engine = engineOf(window))) return 1;
    }
    if (holdsCapture(window)) ReleaseCapture();
    if (engine->savedCursor) SetCursor(engine->savedCursor);
    engine->savedCursor = 0;
    engine->info.tracking = FALSE;
    if (cancel || !engine->info.dragging || !engine->info.accepted) return 1;
    const WPARAM format = WPARAM(engine->info.drop.answer);
    LPVOID data = nullptr;
    if (!SendMessage(window, ORVADAD_RENDERDATA, format, reinterpret_cast<LPARAM>(&data))) return 1;
    if (!(engine = engineOf(window))) return 1;
    engine->info.drop.data = data;
    const ORVADADDROP dropped = engine->info.drop;
    ORVADADTARGET description{};
    if (ORVADADQUERYREGISTEREDTARGET(dropped.target, &description))
        sendToTarget(window, description, true, dropped);
    // The source frees what it rendered whatever became of the drop.
    if (IsWindow(window)) SendMessage(window, ORVADAD_DROPDONE, format, reinterpret_cast<LPARAM>(data));
    return 1;
}

LRESULT copyDragInfo(HWND window, LPARAM lParam) {
    const Engine* engine = engineOf(window);
    auto* info = reinterpret_cast<ORVADADDRAGINFO*>(lParam);
    if (!engine || !OMEMISUSABLEPOINTER(info)) return 0;
    std::memcpy(info, &engine->info, sizeof engine->info);
    return 1;
}

LRESULT queryMove(HWND window, HWND target) {
    if (keyDown(VK_CONTROL)) return 0;
    if (target == window) return keyDown(VK_SHIFT) || keyDown(VK_MENU);
    return 1;
}

LRESULT renderNothing(LPARAM lParam) {
    auto* data = reinterpret_cast<LPVOID*>(lParam);
    if (OMEMISUSABLEPOINTER(data)) *data = nullptr;
    return 0;
}

// The record made at WM_NCCREATE, before the list box sees the message; the window fails without it.
LRESULT createEngine(HWND window, WPARAM wParam, LPARAM lParam) {
    const DragListBoxClass& dragClass = dragListBoxClass();
    auto* engine = static_cast<Engine*>(ORVAWNDDATACREATE(window, dragClass.listBox.slot, sizeof(Engine)));
    if (!engine) return 0;
    engine->info.size = sizeof(ORVADADDRAGINFO);
    engine->info.drop.size = sizeof(ORVADADDROP);
    engine->info.drop.source = window;
    const LRESULT created = callListBox(window, WM_NCCREATE, wParam, lParam);
    if (!created) ORVAWNDDATADESTROY(window, dragClass.listBox.slot);
    return created;
}

}  // namespace

LRESULT WINAPI dragEngineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!engineOf(window)) {
        if (message == WM_NCCREATE) return createEngine(window, wParam, lParam);
        return callListBox(window, message, wParam, lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN:
            pressButton(window, wParam, lParam);
            return 0;
        case WM_LBUTTONDBLCLK:
            callListBox(window, WM_LBUTTONDBLCLK, wParam, lParam);
            return callListBox(window, WM_LBUTTONUP, wParam, lParam);
        case WM_MOUSEMOVE:
            moveMouse(window, lParam);
            return 0;
        case WM_LBUTTONUP:
            return releaseButton(window, wParam, lParam);
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return key(window, message, wParam, lParam);
        case WM_CANCELMODE:
            if (engineOf(window)->info.tracking) SendMessage(window, ORVADAD_ENDDRAG, kCancel, 0);
            return callListBox(window, message, wParam, lParam);
        case WM_NCDESTROY: {
            SendMessage(window, WM_CANCELMODE, 0, 0);
            const LRESULT result = callListBox(window, message, wParam, lParam);
            ORVAWNDDATADESTROY(window, dragListBoxClass().listBox.slot);
            return result;
        }
        // File Manager's drag messages: whether the window takes files is the window manager's answer.
        case WM_DROPOBJECT:
        case WM_QUERYDROPOBJECT:
        case WM_DRAGMOVE:
            return DefWindowProc(window, message, wParam, lParam);
        case WM_DROPFILES:
            DragFinish(HDROP(wParam));
            return 0;
        case ORVADAD_DROP:
        case ORVADAD_QUERYDROP:
        case ORVADAD_GETFORMATS:
        case ORVADAD_QUERYMULTIPLE:
        case ORVADAD_DROPDONE:
            return 0;
        case ORVADAD_HITTEST:
            return -1;
        case ORVADAD_BEGINDRAG:
            return beginDrag(window);
        case ORVADAD_DRAGOVER:
            return dragOver(window);
        case ORVADAD_ENDDRAG:
            return endDrag(window, wParam == kCancel);
        case ORVADAD_GETDRAGINFO:
            return copyDragInfo(window, lParam);
        case ORVADAD_SETCURSOR:
            return setDragCursor(window);
        case ORVADAD_QUERYMOVE:
            return queryMove(window, HWND(wParam));
        case ORVADAD_RENDERDATA:
            return renderNothing(lParam);
        default:
            return callListBox(window, message, wParam, lParam);
    }
}

}  // namespace orva::utility
