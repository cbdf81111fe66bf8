// The clipboard: one for the session, opened by one window at a time, holding global blocks by format;
// registered formats are global atoms.
#include <cstring>
#include <string>

#include "user_state.h"

namespace orva::user {

namespace {

// Holds the session's clipboard as a list of entries, each a format and a handle, and frees the
// handles when they are replaced or emptied. A writer opens the clipboard, empties it to become
// owner, sets its formats and closes it; a reader opens, gets and closes. An entry with handle 0
// is a promise that the owner fulfils on WM_RENDERFORMAT when the format is first read. If just
// one of the ANSI and OEM text formats is there, the other is made from it on request and kept as
// an entry.
void freeData(const ClipboardEntry& e) {
    if (e.data == 0) return;
    if (e.format == CF_BITMAP || e.format == CF_PALETTE ||
        (e.format >= CF_GDIOBJFIRST && e.format <= CF_GDIOBJLAST)) {
        DeleteObject(HGDIOBJ(e.data.value));
    } else {
        GlobalFree(e.data);
    }
}

// Returns a pointer into the entry list, or null. Adding or erasing an entry can invalidate it, so
// look the format up again after either, and after sending a message to another window.
ClipboardEntry* entry(UINT format) {
    for (ClipboardEntry& e : state().clipboard.entries) {
        if (e.format == format) return &e;
    }
    return nullptr;
}

// OEM text made from the ANSI text (or the reverse) for a reader that asks for the other one.
HANDLE convertedText(UINT format) {
    const UINT from = format == CF_OEMTEXT ? CF_TEXT : CF_OEMTEXT;
    const ClipboardEntry* source = entry(from);
    if (!source || source->data == 0) return 0;
    // The entry itself may move when the copy is added: keep its handle.
    const HANDLE sourceData = source->data;
    const DWORD size = GlobalSize(sourceData);
    const char* text = static_cast<const char*>(GlobalLock(sourceData));
    if (!text) return 0;
    // The length is bounded by the block size, since the text may lack a terminator. For "abc" in
    // a 16-byte block it is 3, and the copy takes 4 bytes.
    const size_t length = strnlen(text, size);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(length + 1));
    if (char* out = copy ? static_cast<char*>(GlobalLock(copy)) : nullptr) {
        std::string in(text, length);
        if (format == CF_OEMTEXT)
            AnsiToOem(in.c_str(), out);
        else
            OemToAnsi(in.c_str(), out);
        GlobalUnlock(copy);
        // Kept as an entry, the copy answers the next request directly and is freed with the rest;
        // the reader must not free it.
        state().clipboard.entries.push_back({format, copy});
    }
    GlobalUnlock(sourceData);
    return copy;
}

}  // namespace

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT BOOL WINAPI OpenClipboard(HWND hwnd) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    // A second open is refused until CloseClipboard, even for the same window. The flag is
    // separate from openBy because the clipboard may be opened with window 0.
    if (c.open) return FALSE;
    c.open = true;
    c.openBy = hwnd;
    c.openTask = currentTask();
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI CloseClipboard(void) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    if (!c.open) return FALSE;
    // Closing leaves the entries and the owner in place, so the data can be read later and delayed
    // formats can still be rendered.
    c.open = false;
    c.openBy = 0;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI EmptyClipboard(void) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    if (!c.open) return FALSE;
    // The old owner hears of the loss while its data still exists. An owner that empties its own
    // clipboard gets no message.
    if (c.owner && c.owner != c.openBy) send(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
    for (const ClipboardEntry& e : c.entries)
        freeData(e);
    c.entries.clear();
    // Ownership changes here and not in OpenClipboard, so a program that only reads leaves the
    // owner alone. Opened with window 0, the clipboard ends up with no owner to render delayed
    // formats.
    c.owner = c.openBy;
    return TRUE;
}

// Takes over `data`: from here on the clipboard frees it. Handle 0 announces the format for
// delayed rendering.
WINAPI_EXPORT HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    if (!c.open || format == 0) return 0;
    if (ClipboardEntry* e = entry(format)) {
        // Setting the same handle again must not free the block that is about to be stored.
        if (e->data != data) freeData(*e);
        e->data = data;
    } else {
        c.entries.push_back({format, data});
    }
    // A converted copy of the other text format is stale now.
    const UINT other = format == CF_TEXT ? CF_OEMTEXT : format == CF_OEMTEXT ? CF_TEXT : 0;
    if (other) {
        std::erase_if(c.entries, [&](const ClipboardEntry& e) {
            if (e.format != other) return false;
            freeData(e);
            return true;
        });
    }
    return data;
}

WINAPI_EXPORT HANDLE WINAPI GetClipboardData(UINT format) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    if (!c.open) return 0;
    if (ClipboardEntry* e = entry(format)) {
        // Delayed rendering: the owner makes the data now.
        if (e->data == 0 && c.owner) send(c.owner, WM_RENDERFORMAT, WPARAM(format), 0);
        // SetClipboardData may have added or erased entries during the send, so the old pointer is
        // not used again. The result is 0 if the owner rendered nothing.
        if ((e = entry(format))) return e->data;
        return 0;
    }
    if (format == CF_TEXT || format == CF_OEMTEXT) return convertedText(format);
    return 0;
}

// Works without opening the clipboard and converts nothing: either text format counts as available
// when the other is there.
WINAPI_EXPORT BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    if (entry(format)) return TRUE;
    if (format == CF_TEXT) return entry(CF_OEMTEXT) != nullptr;
    if (format == CF_OEMTEXT) return entry(CF_TEXT) != nullptr;
    return FALSE;
}

WINAPI_EXPORT int WINAPI CountClipboardFormats(void) {
    if (outsideSession()) return {};
    return int(state().clipboard.entries.size());
}

WINAPI_EXPORT UINT WINAPI EnumClipboardFormats(UINT format) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    if (!c.open) return 0;
    // 0 starts the walk, and each later call passes the format it got last. With CF_TEXT and
    // CF_BITMAP held, the results are CF_TEXT, CF_BITMAP and 0. A format not in the list also
    // gives 0.
    bool next = format == 0;
    for (const ClipboardEntry& e : c.entries) {
        if (next) return e.format;
        if (e.format == format) next = true;
    }
    return 0;
}

WINAPI_EXPORT UINT WINAPI RegisterClipboardFormat(LPCSTR name) {
    if (!name || TextOrIdIsId(name) || *name == 0) return 0;
    // Two programs that register the same name get the same number, which is what lets them
    // exchange the format.
    return GlobalAddAtom(name);
}

WINAPI_EXPORT int WINAPI GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
    // Numbers below 0xC000 are not string atoms, so predefined formats have no name to return.
    if (format < 0xC000 || !buffer || size <= 0) return 0;
    return int(GlobalGetAtomName(ATOM(format), buffer, size));
}

WINAPI_EXPORT HWND WINAPI GetClipboardOwner(void) {
    if (outsideSession()) return {};
    return state().clipboard.owner;
}

WINAPI_EXPORT HWND WINAPI GetOpenClipboardWindow(void) {
    if (outsideSession()) return {};
    auto& c = state().clipboard;
    return c.open ? c.openBy : HWND();
}
