// The list box layer of "ORVA2DADLB": its answers to the drag protocol for plain string items (format 1,
// a string list of the dragged items' texts) and files dropped from File Manager. What it does not answer
// goes to the drag engine below it.
#include <orvaomem.h>

#include <algorithm>
#include <string>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// The layer's framework record: the window alone.
struct ListBoxLayer {
    // The handler is given this record, not a window handle, so it reads the window from here.
    HWND window;
};

// Calls the engine's procedure directly. Sending the message to the window instead would bring it
// back to this layer and recurse.
LRESULT passDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(dragEngineProc, window, message, wParam, lParam);
}

// A failed count is LB_ERR, -1, which the loops over the items treat as an empty list.
LRESULT itemCount(HWND window) {
    return SendMessage(window, LB_GETCOUNT, 0, 0);
}

// LB_GETSEL answers LB_ERR, a negative number, for a bad index, so only a positive answer counts
// as selected.
bool isSelected(HWND window, LRESULT index) {
    return SendMessage(window, LB_GETSEL, WPARAM(index), 0) > 0;
}

// Runs `change` with redrawing off, then shows the list as it has become.
template <class Change>
void changeQuietly(HWND window, Change change) {
    SendMessage(window, WM_SETREDRAW, FALSE, 0);
    change();
    SendMessage(window, WM_SETREDRAW, TRUE, 0);
    // Erasing the background as well clears the rows that deleted items leave behind.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// The engine acts on three answers: -1 ignores the press, 0 passes the click on at once, and 1, a
// selected item, may hold it back until the release.
LRESULT hitTest(HWND window, LPARAM point) {
    const POINT at{SHORT(LOWORD(point)), SHORT(HIWORD(point))};
    const LRESULT count = itemCount(window);
    // Starts at the first visible item, because those scrolled off above cannot be under the
    // mouse.
    for (LRESULT i = SendMessage(window, LB_GETTOPINDEX, 0, 0); i >= 0 && i < count; ++i) {
        RECT item{};
        if (SendMessage(window, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item)) == LB_ERR) break;
        if (PtInRect(&item, at)) return isSelected(window, i) ? 1 : 0;
    }
    return -1;
}

bool offersStrings(const ORVADADDROP& drop) {
    // The count comes from the sender, so it is capped before it indexes the fixed array.
    const WORD count = std::min<WORD>(drop.formatCount, ORVADAD_MAXFORMATS);
    for (WORD i = 0; i < count; ++i)
        if (drop.formats[i] == ORVADAD_FORMAT_STRINGS) return true;
    return false;
}

// The answer is the chosen format itself. The engine takes a positive one as acceptance and later
// hands it back as the format to render.
LRESULT queryDrop(LPARAM lParam) {
    const auto* drop = reinterpret_cast<const ORVADADDROP*>(lParam);
    return OMEMISUSABLEPOINTER(drop) && offersStrings(*drop) ? ORVADAD_FORMAT_STRINGS : 0;
}

LRESULT getFormats(WPARAM capacity, LPARAM lParam) {
    auto* formats = reinterpret_cast<WORD*>(lParam);
    if (capacity < 1 || !OMEMISUSABLEPOINTER(formats)) return 0;
    formats[0] = ORVADAD_FORMAT_STRINGS;
    return 1;
}

// The texts of the selected items, in index order, as a shared string list.
LRESULT renderStrings(HWND window, WPARAM format, LPARAM lParam) {
    auto* data = reinterpret_cast<LPVOID*>(lParam);
    if (format != ORVADAD_FORMAT_STRINGS || !OMEMISUSABLEPOINTER(data)) return 0;
    // On success the list passes to the caller through `data` and lives until finishDrop destroys
    // it.
    const HORVASTRINGLIST list = ORVASTRINGLISTCREATE(TRUE);
    if (!list) return 0;
    const LRESULT count = itemCount(window);
    for (LRESULT i = 0; i < count; ++i) {
        if (!isSelected(window, i)) continue;
        const LRESULT length = SendMessage(window, LB_GETTEXTLEN, WPARAM(i), 0);
        // One byte more than the length holds the terminator: a text of 5 characters needs 6.
        std::string text(size_t(std::max<LRESULT>(length, 0)) + 1, '\0');
        SendMessage(window, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        // A partial list is never handed out. After a 0 the engine sends neither the drop nor
        // ORVADAD_DROPDONE, so the list has to be destroyed here.
        if (!ORVASTRINGLISTADD(list, text.c_str())) {
            ORVASTRINGLISTDESTROY(list);
            return 0;
        }
    }
    *data = list;
    return 1;
}

LRESULT takeDrop(HWND window, LPARAM lParam) {
    const auto* drop = reinterpret_cast<const ORVADADDROP*>(lParam);
    if (!OMEMISUSABLEPOINTER(drop)) return 0;
    // The list still belongs to the source, which destroys it at ORVADAD_DROPDONE; the target only
    // reads it.
    const auto strings = static_cast<HORVASTRINGLIST>(drop->data);
    const WORD count = ORVASTRINGLISTGETCOUNT(strings);
    if (count == 0 || count == ORVA_NOINDEX) return 1;
    changeQuietly(window, [&] {
        for (WORD i = 0; i < count; ++i)
            if (LPSTR* text = ORVASTRINGLISTACCESS(strings, i))
                SendMessage(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(*text));
    });
    return 1;
}

// The rendered list goes; after a move, so do the items that were dragged.
LRESULT finishDrop(HWND window, WPARAM format, LPARAM data) {
    if (format != ORVADAD_FORMAT_STRINGS) return 0;
    ORVASTRINGLISTDESTROY(reinterpret_cast<HORVASTRINGLIST>(data));
    // This layer leaves ORVADAD_GETDRAGINFO to the engine, whose record says whether the last drag
    // was a move.
    ORVADADDRAGINFO info{};
    if (!SendMessage(window, ORVADAD_GETDRAGINFO, 0, reinterpret_cast<LPARAM>(&info)) || !info.drop.move)
        return 1;
    changeQuietly(window, [&] {
        // Runs from the end because a deletion shifts later items down. With 1 and 2 selected,
        // deleting 1 first would move 2 into its place and a forward loop would step over it.
        for (LRESULT i = itemCount(window); i-- > 0;)
            if (isSelected(window, i)) SendMessage(window, LB_DELETESTRING, WPARAM(i), 0);
    });
    return 1;
}

void takeFiles(HWND window, HDROP drop) {
    changeQuietly(window, [&] {
        const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[260] = "";
            DragQueryFile(drop, i, path, sizeof path);
            SendMessage(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
        }
        // Releases the handle, so it must follow the last DragQueryFile.
        DragFinish(drop);
    });
}

LRESULT WINAPI listBoxLayer(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = static_cast<ListBoxLayer*>(instance)->window;
    switch (message) {
        case ORVADAD_HITTEST:
            return hitTest(window, lParam);
        case ORVADAD_QUERYDROP:
            return queryDrop(lParam);
        case ORVADAD_GETFORMATS:
            return getFormats(wParam, lParam);
        case ORVADAD_QUERYMULTIPLE:
            // A single-selection list box answers LB_ERR here, which also reads as not multiple.
            return SendMessage(window, LB_GETSELCOUNT, 0, 0) >= 2;
        case ORVADAD_RENDERDATA:
            return renderStrings(window, wParam, lParam);
        case ORVADAD_DROP:
            return takeDrop(window, lParam);
        case ORVADAD_DROPDONE:
            return finishDrop(window, wParam, lParam);
        case WM_DROPFILES:
            // Not passed down afterwards: the engine would call DragFinish on the same handle
            // again.
            takeFiles(window, HDROP(wParam));
            return 0;
        default:
            return passDown(window, message, wParam, lParam);
    }
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVADADLISTBOXPROCHANDLER(HWND listBox, UINT message, WPARAM wParam,
                                                       LPARAM lParam) {
    // The slot follows the engine's. If the system list box has 8 extra bytes and pointers take 4,
    // the engine's record is at 8 and this one at 12.
    return ORVAWNDPROCHANDLER(listBox, message, wParam, lParam, sizeof(ListBoxLayer),
                              dragListBoxClass().layerSlot(), ORVAWND_PLAIN, listBoxLayer, dragEngineProc);
}
