// "ORVA2STATIC", the static that tells its parent before and after its text changes. The text to show is
// kept in a pending block while the parent is told, so a parent that sets another text during the first
// notification has its text shown instead.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct NotifyStatic {
    HWND window;
    WORD nesting;
    LPSTR pending;  // the memory manager's block while a change is under way
};
#pragma pack(pop)

const SuperclassBase& base() {
    return controlClasses().notifyStatic;
}

void notify(const NotifyStatic& label, WORD code) {
    const HWND parent = GetParent(label.window);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(label.window)), MAKELPARAM(WORD(label.window), code));
}

// Copies the text into the pending block, which grows when the text is longer. False when no block
// could be had.
bool keepPending(NotifyStatic& label, LPCSTR text, WORD bytes) {
    if (!label.pending) {
        label.pending = static_cast<LPSTR>(OMEMALLOC(bytes, FALSE, FALSE));
        if (!label.pending) return false;
    } else if (OMEMSIZE(label.pending) < bytes) {
        LPVOID block = label.pending;
        if (!OMEMREALLOC(&block, bytes, FALSE)) return false;
        label.pending = static_cast<LPSTR>(block);
    }
    std::memcpy(label.pending, text, bytes);
    return true;
}

LRESULT setText(NotifyStatic& label, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCSTR>(lParam);
    if (!text) text = "";
    const WORD bytes = WORD(std::min<size_t>(std::strlen(text), 0xFFFE) + 1);
    if (!keepPending(label, text, bytes)) return 0;
    label.pending[bytes - 1] = '\0';
    ++label.nesting;
    notify(label, ORVASTN_TEXTCHANGING);
    passDown(base(), label.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(label.pending));
    notify(label, ORVASTN_TEXTCHANGED);
    if (--label.nesting == 0) label.pending = static_cast<LPSTR>(OMEMFREE(label.pending));
    return 0;
}

LRESULT WINAPI notifyStaticHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    NotifyStatic& label = *static_cast<NotifyStatic*>(instance);
    if (message == WM_SETTEXT) return setText(label, lParam);
    return passDown(base(), label.window, message, wParam, lParam);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVASTATICPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<NotifyStatic>(controlClasses().notifyStatic, notifyStaticHandler, window, message,
                                   wParam, lParam);
}
