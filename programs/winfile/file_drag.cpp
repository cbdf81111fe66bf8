/*
 * Turns a left-button press, move and release on a list into either a selecting click or a drop of
 * files on another window. The press decides whether the click reaches the list at once or waits
 * for the release, and a move that goes far enough marks the gesture as a drag. The release clears
 * the state, then replays a waiting click or offers the selected paths to the window under the
 * mouse. The flags, press point and keys carry over between these messages, so moves and releases
 * count only after a press taken here.
 */
#include "file_drag.h"

#include <cstdlib>

namespace orva::programs::winfile {

namespace {

POINT pointOf(LPARAM lParam) {
    return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
}

// Whether the entry under a point of the list is selected; false when no entry is there.
bool isSelectedAt(HWND list, POINT at) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = SendMessage(list, LB_GETTOPINDEX, 0, 0); i >= 0 && i < count; ++i) {
        RECT item{};
        if (SendMessage(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item)) == LB_ERR) break;
        if (PtInRect(&item, at)) return SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0;
    }
    return false;
}

bool isInClientArea(HWND window, POINT screen) {
    POINT at = screen;
    ScreenToClient(window, &at);
    RECT client{};
    GetClientRect(window, &client);
    return PtInRect(&client, at);
}

}  // namespace

bool FileDrag::onMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            if (wParam & (MK_SHIFT | MK_CONTROL)) return false;
            press_ = pointOf(lParam);
            pressKeys_ = wParam;
            deferredClick_ = isSelectedAt(list, press_);
            // A press on a selected entry must wait, or the list would reduce a multiple selection
            // before it could be dragged. The click goes before SetCapture because the list gives
            // up the capture when it handles the release.
            if (!deferredClick_) passClick(list, wParam, press_);
            tracking_ = true;
            dragging_ = false;
            SetCapture(list);
            return true;
        }
        case WM_MOUSEMOVE: {
            if (!tracking_) return false;
            const POINT at = pointOf(lParam);
            if (std::abs(at.x - press_.x) > GetSystemMetrics(SM_CXVSCROLL) / 2 ||
                std::abs(at.y - press_.y) > GetSystemMetrics(SM_CYVSCROLL) / 2) {
                dragging_ = true;
            }
            return true;
        }
        case WM_LBUTTONUP: {
            if (!tracking_) return false;
            // Both outcomes are read here because stop() clears the flags they depend on.
            const bool dropped = dragging_;
            const bool clickNow = deferredClick_ && !dragging_;
            stop();
            ReleaseCapture();
            if (clickNow) passClick(list, pressKeys_, press_);
            if (dropped) {
                POINT screen = pointOf(lParam);
                ClientToScreen(list, &screen);
                drop(list, screen);
            }
            return true;
        }
        case WM_CANCELMODE:
            stop();
            return false;
        default:
            return false;
    }
}

void FileDrag::passClick(HWND list, WPARAM keys, POINT at) const {
    const LPARAM point = MAKELONG(WORD(at.x), WORD(at.y));
    // Press and release go as a pair, so the list's own mouse tracking ends at once and does not
    // compete with the drag.
    CallWindowProc(listProcedure_, list, WM_LBUTTONDOWN, keys, point);
    CallWindowProc(listProcedure_, list, WM_LBUTTONUP, keys & ~MK_LBUTTON, point);
}

void FileDrag::stop() {
    tracking_ = false;
    dragging_ = false;
    deferredClick_ = false;
}

void FileDrag::drop(HWND list, POINT screen) const {
    const std::vector<std::string> paths = selectedPaths_();
    if (paths.empty()) return;
    DROPSTRUCT info{};
    info.hwndSource = list;
    info.wFmt = paths.size() > 1 ? DOF_MULTIPLE : DOF_DOCUMENT;
    info.ptDrop = screen;
    HWND target{};
    bool nonClient = false;
    // The loop ends at the first window that accepts, so nonClient keeps the value computed for
    // that window.
    for (HWND w = WindowFromPoint(screen); w && !target; w = GetParent(w)) {
        info.hwndSink = w;
        nonClient = !isInClientArea(w, screen);
        if (SendMessage(w, WM_QUERYDROPOBJECT, nonClient, reinterpret_cast<LPARAM>(&info))) target = w;
    }
    if (!target || target == list) return;
    if (SendMessage(target, WM_DROPOBJECT, WPARAM(list), reinterpret_cast<LPARAM>(&info)) != DO_DROPFILE)
        return;
    std::string names;
    for (const std::string& path : paths) {
        // Each path ends in a null and c_str() supplies one more to close the list: A and B become
        // A, null, B, null, null.
        names += path;
        names += '\0';
    }
    POINT at = screen;
    ScreenToClient(target, &at);
    const HDROP files = DragCreateFiles(names.c_str(), &at, nonClient);
    if (files && !PostMessage(target, WM_DROPFILES, WPARAM(files), 0)) DragFinish(files);
}

}  // namespace orva::programs::winfile
