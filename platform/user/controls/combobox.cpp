// "ComboBox": an edit (CBS_SIMPLE, CBS_DROPDOWN) or a selection field (CBS_DROPDOWNLIST) with a list of
// the class "ComboLBox" under it: a child always shown for the simple style, a pop-up dropped by the button,
// F4 or Alt+Down for the others. The list keeps the items; CB_ messages become LB_ messages to it and what
// the user does there comes back as CBN_ notifications to the combo box's parent.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "user/user_state.h"

namespace orva::user::controls {

namespace {

// Runs the combo box as a window procedure over two helper windows. comboBoxProc attaches a
// ComboState at WM_NCCREATE, looks it up for later messages and detaches it at WM_NCDESTROY. Keys
// reach onKey from the box itself or, through comboEditProc, from its edit, while the list reports
// back through comboListEvent. Opening and closing go through drop and closeUp, and geometry comes
// from layoutOf and listRect. A notification can lead the parent to destroy the window and its
// state with it, so IsWindow must be asked before the state is used again.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
constexpr int kFieldPadding = 3;  // frame and margin above and below the text of the field
constexpr int kButtonGap = 3;     // between a drop-down's edit and its button

// How a dropped list ends, which decides what the parent hears before CBN_CLOSEUP: Accept sends
// CBN_SELENDOK, Cancel sends CBN_SELENDCANCEL and Quiet sends neither. None of them changes the
// list's selection.
enum class Closing { Accept, Cancel, Quiet };

// State of one combo box. A zero edit marks the drop-down list style, and much of the code tests
// that instead of the style bits. A zero list means creation has not got that far, has failed, or
// the window is being destroyed.
struct ComboState : ControlState {
    HWND edit = 0;
    HWND list = 0;
    HFONT font = 0;
    int itemHeight = 0;  // of the edit or selection field's text
    // Used only by the drop-down styles; the simple style's list fills what the client area leaves
    // below the field.
    int listHeight = 0;  // of the dropped list, from the height the combo box was given
    bool dropped = false;
    bool pressed = false;  // the button is held down
    bool focused = false;  // the focus is on the combo box or its edit
    bool extendedUi = false;
    bool settingText = false;  // the edit's text is being set by the combo box, not typed
    // Set while fitHeight changes the window's size, so that WM_WINDOWPOSCHANGING does not take
    // that size for a new list height.
    bool resizing = false;
};

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

// The low two bits hold one number, not separate flags: CBS_DROPDOWNLIST (3) contains the bits of
// both CBS_SIMPLE (1) and CBS_DROPDOWN (2), so the result has to be compared for equality.
DWORD kindOf(HWND hwnd) {
    return styleOf(hwnd) & 0x0003;
}

bool dropDown(HWND hwnd) {
    return kindOf(hwnd) == CBS_DROPDOWN || kindOf(hwnd) == CBS_DROPDOWNLIST;
}

bool ownerDrawn(HWND hwnd) {
    return (styleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// A text height of 13 gives a field of 13 + 2 * 3 = 19. For the drop-down styles this is also the
// height of the whole window.
int fieldHeight(const ComboState& s) {
    return s.itemHeight + 2 * kFieldPadding;
}

// Measures in the font the control will draw with. The old font is selected back before the DC is
// released, so the DC does not go back holding the control's font.
int textHeight(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, fontOf(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight;
}

// The parts of the closed combo box in its client coordinates.
struct Layout {
    RECT field;   // framed: the edit's box or the selection field
    RECT text;    // inside the frame, where the edit or the selected item is
    RECT button;  // empty for the simple style
};

// Derives the parts from the client width, the style and the text height, so nothing has to be
// kept in step after a resize. For CBS_DROPDOWN with a client width of 120, a scroll bar width of
// 16 and a text height of 13, the field spans 0 to 101, the button 104 to 120 and the text 2 to
// 99, each 19 high except the text, which runs from 3 to 16.
Layout layoutOf(HWND hwnd, const ComboState& s) {
    RECT c;
    GetClientRect(hwnd, &c);
    const int height = fieldHeight(s);
    const int button = dropDown(hwnd) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    Layout l{};
    l.field = RECT{0, 0, c.right, int16_t(height)};
    // Only this style has a gap, so the field ends short of the button; max keeps its right edge
    // from going negative in a very narrow window.
    if (kindOf(hwnd) == CBS_DROPDOWN) l.field.right = int16_t(std::max(0, c.right - button - kButtonGap));
    if (button) l.button = RECT{int16_t(c.right - button), 0, c.right, int16_t(height)};
    // A selection field runs up to the button inside one shared frame, while an edit's box has a
    // right frame of its own to stay clear of.
    const int right = kindOf(hwnd) == CBS_DROPDOWNLIST ? l.button.left : l.field.right - 1;
    l.text =
        RECT{2, int16_t(kFieldPadding), int16_t(std::max(2, right - 1)), int16_t(height - kFieldPadding)};
    return l;
}

// Where the list goes: below the field for the simple style; on the screen, below the combo box (above it
// when there is no room) for a dropped list.
RECT listRect(HWND hwnd, const ComboState& s) {
    RECT c;
    GetClientRect(hwnd, &c);
    if (!dropDown(hwnd)) return RECT{0, int16_t(fieldHeight(s)), c.right, c.bottom};
    const Layout l = layoutOf(hwnd, s);
    const int width = kindOf(hwnd) == CBS_DROPDOWN ? l.field.right : c.right;
    // At least one line of text and the two border rows, even if the combo box was given no height
    // beyond its field.
    int height = std::max(s.listHeight, s.itemHeight + 2);
    // Rounds down to whole items plus the two border rows: a height of 100 with items of 16 gives
    // 98 / 16 = 6 items, so 6 * 16 + 2 = 98. The outer max still shows one item when it is taller
    // than the space, and the inner one keeps the division from meeting zero.
    if (!(styleOf(hwnd) & CBS_NOINTEGRALHEIGHT)) {
        const int item = std::max(1, int(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0)));
        height = std::max(1, (height - 2) / item) * item + 2;
    }
    POINT origin{0, int16_t(fieldHeight(s))};
    ClientToScreen(hwnd, &origin);
    // The origin is the bottom of the field, so going above means stepping back over the field as
    // well as the list's own height.
    if (origin.y + height > GetSystemMetrics(SM_CYSCREEN))
        origin.y = int16_t(origin.y - fieldHeight(s) - height);
    return RECT{origin.x, origin.y, int16_t(origin.x + width), int16_t(origin.y + height)};
}

// Moves the edit into the text box and, for the simple style, the list under the field. A pop-up
// list is left alone here, as drop places it in screen coordinates each time it opens.
void placeChildren(HWND hwnd, const ComboState& s) {
    const Layout l = layoutOf(hwnd, s);
    if (s.edit)
        MoveWindow(s.edit, l.text.left, l.text.top, l.text.right - l.text.left, l.text.bottom - l.text.top,
                   TRUE);
    if (s.list && !dropDown(hwnd)) {
        const RECT r = listRect(hwnd, s);
        MoveWindow(s.list, r.left, r.top, r.right - r.left, std::max(0, r.bottom - r.top), TRUE);
    }
}

// The closed combo box is as high as its field; the height it is given sets the dropped list's.
void fitHeight(HWND hwnd, ComboState& s) {
    if (!dropDown(hwnd)) return;
    RECT w;
    GetWindowRect(hwnd, &w);
    s.resizing = true;
    SetWindowPos(hwnd, 0, 0, 0, w.right - w.left, fieldHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s.resizing = false;
}

// Asks for the length first and makes room for it and the terminating null; a negative length, as
// for an index out of range, gives an empty string. The text is then cut at its first null.
std::string itemText(const ComboState& s, int index) {
    const LRESULT length = SendMessage(s.list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return {};
    std::string text(size_t(length) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Only the low 16 bits of the answer count and they are read as signed, so "no selection" comes
// out as -1 whether it arrives as 0xFFFF or as a full-width -1. Without a list the answer is also
// -1.
int selection(const ComboState& s) {
    return s.list ? int(int16_t(SendMessage(s.list, LB_GETCURSEL, 0, 0))) : -1;
}

// The flag is up only around SetWindowText, because the edit reports its change during that call
// and WM_COMMAND must not pass it on as typing. The whole text is then selected, so that the next
// key typed replaces it.
void setEditText(ComboState& s, const std::string& text) {
    if (!s.edit) return;
    s.settingText = true;
    SetWindowText(s.edit, text.c_str());
    s.settingText = false;
    SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

// The field shows the selection: the edit gets its text, the selection field is drawn again.
void showSelection(HWND hwnd, ComboState& s) {
    const int index = selection(s);
    if (s.edit) {
        setEditText(s, index >= 0 ? itemText(s, index) : std::string());
    } else {
        const Layout l = layoutOf(hwnd, s);
        InvalidateRect(hwnd, &l.field, TRUE);
    }
}

// The field is brought up to date before the parent is told, so a handler of CBN_SELCHANGE that
// reads the combo box's text gets the new item. Nothing uses the state after the notification.
void selectionChanged(HWND hwnd, ComboState& s) {
    showSelection(hwnd, s);
    notifyParent(hwnd, CBN_SELCHANGE);
}

void invalidateButton(HWND hwnd, const ComboState& s) {
    const Layout l = layoutOf(hwnd, s);
    if (dropDown(hwnd)) InvalidateRect(hwnd, &l.button, TRUE);
}

// Opens the list in a fixed order: tell the parent, match the list to the edit, compute the
// rectangle, show, then capture the mouse. It does nothing for the simple style or when the list
// is already down.
void drop(HWND hwnd, ComboState& s) {
    if (!dropDown(hwnd) || s.dropped || !s.list) return;
    // The parent hears first, so it can fill the list before it shows.
    notifyParent(hwnd, CBN_DROPDOWN);
    // The window is tested before s.list is read, because the state goes with the window.
    if (!IsWindow(hwnd) || !IsWindow(s.list)) return;
    // The list opens on what the edit holds: the first item its text begins, or none.
    if (s.edit) {
        char text[256] = {};
        GetWindowText(s.edit, text, sizeof text);
        const LRESULT found =
            text[0] ? SendMessage(s.list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text)) : LB_ERR;
        // LB_ERR is -1, so text that matches no item clears the selection. The parent gets no
        // CBN_SELCHANGE for this, and the edit keeps its text.
        if (found != selection(s)) SendMessage(s.list, LB_SETCURSEL, WPARAM(found), 0);
    }
    // Computed only now, since the parent may have changed the item height or the combo box's size
    // while handling CBN_DROPDOWN.
    const RECT r = listRect(hwnd, s);
    s.dropped = true;
    SetWindowPos(s.list, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const int index = selection(s);
    if (index >= 0) SendMessage(s.list, LB_SETTOPINDEX, WPARAM(index), 0);
    // With the capture, the list gets the mouse messages for clicks outside it too, which it would
    // otherwise not see.
    SetCapture(s.list);
    UpdateWindow(s.list);
}

// Closes the list for all callers. The order of notifications is CBN_SELENDOK or CBN_SELENDCANCEL
// while the list is still visible, then CBN_CLOSEUP once it is hidden.
void closeUp(HWND hwnd, ComboState& s, Closing how) {
    if (!s.dropped) return;
    // Cleared before anything that can call back. Releasing the capture or notifying the parent
    // may lead here again, and the second call then returns at once instead of notifying twice.
    s.dropped = false;
    s.pressed = false;
    if (GetCapture() == s.list) ReleaseCapture();
    if (how != Closing::Quiet) notifyParent(hwnd, how == Closing::Accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!IsWindow(hwnd)) return;
    SetWindowPos(s.list, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    notifyParent(hwnd, CBN_CLOSEUP);
    if (!IsWindow(hwnd)) return;
    if (s.edit) SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void toggle(HWND hwnd, ComboState& s) {
    if (s.dropped)
        closeUp(hwnd, s, Closing::Accept);
    else
        drop(hwnd, s);
}

// Tells whether focus is still within the combo box: moving between the box and its own children
// counts as neither gaining nor losing it.
bool inside(HWND combo, HWND other) {
    return other && (other == combo || IsChild(combo, other));
}

// The guard makes CBN_SETFOCUS go out once per entry, even when focus passes from the box to its
// edit and back.
void gotFocus(HWND hwnd, ComboState& s) {
    if (s.focused) return;
    s.focused = true;
    if (s.edit) SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, CBN_SETFOCUS);
}

// The list is closed while focused is still true and CBN_KILLFOCUS is sent last, so the parent
// sees the list's closing before the loss of focus.
void lostFocus(HWND hwnd, ComboState& s, HWND newFocus) {
    if (!s.focused || inside(hwnd, newFocus)) return;
    closeUp(hwnd, s, Closing::Cancel);
    if (!IsWindow(hwnd)) return;
    s.focused = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, CBN_KILLFOCUS);
}

// Moves the selection by keyboard; the edit or field follows and the parent hears of a change.
void moveSelection(HWND hwnd, ComboState& s, int target) {
    const int count = int(SendMessage(s.list, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    target = std::clamp(target, 0, count - 1);
    if (target == selection(s)) return;
    SendMessage(s.list, LB_SETCURSEL, WPARAM(target), 0);
    selectionChanged(hwnd, s);
}

// One item less than fits, so that a line of the old page stays in view: a client height of 96
// with items of 16 gives 6 - 1 = 5. The result is at least 1, or Page Up and Page Down would stop
// moving in a very low list.
int pageOf(const ComboState& s) {
    RECT r;
    GetClientRect(s.list, &r);
    const int item = std::max(1, int(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0)));
    return std::max(1, r.bottom / item - 1);
}

// The keys the combo box takes, from itself or from its edit; false for those it leaves alone.
bool onKey(HWND hwnd, ComboState& s, WPARAM key, bool alt) {
    if (!s.list) return false;
    // Other keys with Alt are refused, so Alt+F4 reaches the default handling and is not taken for
    // F4 below.
    if (alt) {
        if (key != VK_UP && key != VK_DOWN) return false;
        toggle(hwnd, s);
        return true;
    }
    const int current = selection(s);
    switch (key) {
        case VK_F4:
            // With the extended interface F4 is still taken but does nothing.
            if (!s.extendedUi) toggle(hwnd, s);
            return true;
        case VK_RETURN:
        case VK_ESCAPE:
            // With the list closed, Enter and Escape are left to the edit or the default handling.
            if (!s.dropped) return false;
            closeUp(hwnd, s, key == VK_RETURN ? Closing::Accept : Closing::Cancel);
            return true;
        case VK_DOWN:
            if (s.extendedUi && dropDown(hwnd) && !s.dropped) {
                drop(hwnd, s);
                return true;
            }
            // With nothing selected, current is -1 and the first item is chosen; the next Down
            // goes to item 1.
            moveSelection(hwnd, s, current < 0 ? 0 : current + 1);
            return true;
        case VK_UP:
            moveSelection(hwnd, s, current < 0 ? 0 : current - 1);
            return true;
        case VK_PRIOR:
            moveSelection(hwnd, s, current - pageOf(s));
            return true;
        case VK_NEXT:
            moveSelection(hwnd, s, current < 0 ? 0 : current + pageOf(s));
            return true;
        case VK_HOME:
        case VK_END:
            if (s.edit) return false;  // they move the edit's caret
            moveSelection(hwnd, s, key == VK_HOME ? 0 : int(SendMessage(s.list, LB_GETCOUNT, 0, 0)) - 1);
            return true;
        default:
            return false;
    }
}

// A letter typed on a drop-down list selects the next item that starts with it.
void onChar(HWND hwnd, ComboState& s, BYTE c) {
    // Control characters such as Backspace, Enter and Escape also arrive as WM_CHAR and must not
    // be searched for.
    if (!s.list || c < ' ') return;
    const char prefix[2] = {char(c), 0};
    // LB_FINDSTRING starts after the given index and wraps round, so typing the same letter again
    // steps through the items that begin with it. From -1 the search starts at the first item.
    const LRESULT found =
        SendMessage(s.list, LB_FINDSTRING, WPARAM(selection(s)), reinterpret_cast<LPARAM>(prefix));
    if (found >= 0) moveSelection(hwnd, s, int(found));
}

// The edit's text changed by typing: with the list dropped, the first item it begins shows selected.
void editChanged(HWND hwnd, ComboState& s) {
    notifyParent(hwnd, CBN_EDITCHANGE);
    if (!IsWindow(hwnd) || !s.dropped) return;
    char text[256] = {};
    GetWindowText(s.edit, text, sizeof text);
    if (!text[0]) return;
    const LRESULT found = SendMessage(s.list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    if (found >= 0) SendMessage(s.list, LB_SETCURSEL, WPARAM(found), 0);
}

LRESULT CALLBACK comboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A dropped list takes Enter and Escape from a dialog (they close it); Tab still moves on.
LRESULT droppedKeys(const ComboState& s, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (!s.dropped || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_CHAR)) return 0;
    return msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE ? DLGC_WANTMESSAGE : 0;
}

// Creates the edit first, if the style has one, and then the list; false means one of them could
// not be made. The edit starts with no size and placeChildren gives it one later.
bool makeChildren(HWND hwnd, ComboState& s, const CREATESTRUCT& cs) {
    const DWORD style = styleOf(hwnd);
    if (kindOf(hwnd) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE;
        if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_OEMCONVERT) editStyle |= ES_OEMCONVERT;
        // The window name may be a resource id packed into the pointer, which must not be read as
        // text; such a name, or none, leaves the edit empty.
        LPCSTR text = TextOrIdIsText(cs.lpszName) && cs.lpszName ? cs.lpszName : "";
        s.edit =
            CreateWindow("Edit", text, editStyle, 0, 0, 0, 0, hwnd, HMENU(kEditId), cs.hInstance, nullptr);
        if (!s.edit) return false;
        // The edit passes the combo box the keys that work the list.
        SetWindowPtr(s.edit, GWL_WNDPROC, reinterpret_cast<void*>(&comboEditProc));
    }
    DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    // A drop-down's list is a pop-up so that it can reach beyond the combo box and its parent, and
    // it starts hidden. The simple style's list is an ordinary visible child.
    listStyle |= dropDown(hwnd) ? WS_POPUP : WS_CHILD | WS_VISIBLE;
    // The list is handed the combo box's handle as its creation parameter.
    void* self = reinterpret_cast<void*>(uintptr_t(hwnd.value));
    s.list = CreateWindow("ComboLBox", "", listStyle, 0, 0, cs.cx, std::max(0, cs.cy - fieldHeight(s)), hwnd,
                          HMENU(dropDown(hwnd) ? 0 : kListId), cs.hInstance, self);
    return s.list != 0;
}

// The owner tells an owner-drawn combo box how high its field is (item -1).
void measureField(HWND hwnd, ComboState& s) {
    s.itemHeight = textHeight(hwnd, s.font);
    if (!ownerDrawn(hwnd)) return;
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = ODT_COMBOBOX;
    mi.CtlID = UINT(GetDlgCtrlID(hwnd));
    mi.itemID = UINT(-1);
    mi.itemHeight = UINT(s.itemHeight);
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, WPARAM(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
    s.itemHeight = std::clamp(int(mi.itemHeight), 1, 255);
}

// The order matters: the field must be measured before listHeight can be split off the given
// height, and the children must exist before they are placed. A given height of 120 with a field
// of 19 leaves 101 for the list.
LRESULT onCreate(HWND hwnd, ComboState& s, const CREATESTRUCT* cs) {
    if (!cs) return 0;
    measureField(hwnd, s);
    s.listHeight = std::max(0, cs->cy - fieldHeight(s));
    if (!makeChildren(hwnd, s, *cs)) return 0;  // no combo box was made: superclasses fail the creation
    fitHeight(hwnd, s);
    placeChildren(hwnd, s);
    return 1;
}

// The button: a raised grey box with a black arrow over a bar, pushed in while held.
void drawButton(HDC dc, const RECT& r, bool pushed) {
    frameWithSysColor(dc, r, COLOR_WINDOWFRAME);
    RECT face = r;
    InflateRect(&face, -1, -1);
    fillWithSysColor(dc, face, COLOR_BTNFACE);
    if (pushed) {
        frameWithSysColor(dc, face, COLOR_BTNSHADOW);
    } else {
        drawRaisedEdge(dc, face, 2);
    }
    const int shift = pushed ? 1 : 0;
    // The arrow and its bar are 7 rows high together and are centred on the button; when pushed
    // they move one pixel right and down.
    const int cx = (r.left + r.right) / 2 + shift, top = (r.top + r.bottom) / 2 - 4 + shift;
    // Each row loses a pixel on both sides, so the widths are 7, 5, 3 and 1. With cx at 112, row 0
    // covers 109 up to 116 and row 3 only pixel 112.
    for (int row = 0; row < 4; ++row) {
        const RECT line{int16_t(cx - 3 + row), int16_t(top + row), int16_t(cx + 4 - row),
                        int16_t(top + row + 1)};
        fillWithSysColor(dc, line, COLOR_BTNTEXT);
    }
    const RECT bar{int16_t(cx - 3), int16_t(top + 6), int16_t(cx + 4), int16_t(top + 7)};
    fillWithSysColor(dc, bar, COLOR_BTNTEXT);
}

void drawSelectionField(HWND hwnd, ComboState& s, HDC dc, const Layout& l) {
    const int index = selection(s);
    // While the list is down it shows the highlight, so the field gives its own up until the list
    // closes.
    const bool highlighted = s.focused && !s.dropped;
    if (ownerDrawn(hwnd)) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_COMBOBOX;
        di.CtlID = UINT(GetDlgCtrlID(hwnd));
        // With nothing selected this is -1 as an unsigned number. The owner is still asked to
        // draw, because the empty field is its to paint as well.
        di.itemID = UINT(index);
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState =
            UINT((highlighted ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED));
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = l.text;
        di.itemData = index >= 0 ? DWORD(SendMessage(s.list, LB_GETITEMDATA, WPARAM(index), 0)) : 0;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
        return;
    }
    if (highlighted) fillWithSysColor(dc, l.text, COLOR_HIGHLIGHT);
    if (index >= 0) {
        const std::string text = itemText(s, index);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(highlighted             ? COLOR_HIGHLIGHTTEXT
                                     : IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT
                                                             : COLOR_GRAYTEXT));
        RECT clip = l.text;
        ExtTextOut(dc, l.text.left + 1, l.text.top + (l.text.bottom - l.text.top - s.itemHeight) / 2,
                   ETO_CLIPPED, &clip, text.data(), UINT(text.size()), nullptr);
    }
    if (highlighted) DrawFocusRect(dc, &l.text);
}

// Covers the field, the gap and the button itself, because WM_ERASEBKGND erases nothing. The font
// is selected first, so an owner drawing the field through this DC starts with it too, and the old
// one goes back at the end.
void paint(HWND hwnd, ComboState& s, HDC dc) {
    HGDIOBJ old = SelectObject(dc, fontOf(s.font));
    const Layout l = layoutOf(hwnd, s);
    RECT c;
    GetClientRect(hwnd, &c);
    // What is not field or button is the parent's background, as its brush for a button gives it.
    if (kindOf(hwnd) == CBS_DROPDOWN) {
        const RECT gap{l.field.right, 0, l.button.left, l.field.bottom};
        FillRect(dc, &gap, controlColours(hwnd, dc, CTLCOLOR_BTN));
    }
    // An edit's frame is filled with the edit's own brush, so the margin around the text matches
    // it; a selection field takes the list box's colours.
    HBRUSH background = controlColours(hwnd, dc, s.edit ? CTLCOLOR_EDIT : CTLCOLOR_LISTBOX);
    RECT inner = l.field;
    InflateRect(&inner, -1, -1);
    FillRect(dc, &inner, background);
    frameWithSysColor(dc, l.field, COLOR_WINDOWFRAME);
    if (!s.edit) drawSelectionField(hwnd, s, dc, l);
    if (dropDown(hwnd)) drawButton(dc, l.button, s.pressed);
    SelectObject(dc, old);
}

// Takes the focus first, which may close things or notify the parent, then shows the button pushed
// and drops the list.
void onMouseDown(HWND hwnd, ComboState& s) {
    if (!inside(hwnd, GetFocus())) SetFocus(hwnd);
    if (!dropDown(hwnd) || !IsWindow(hwnd)) return;
    s.pressed = true;
    invalidateButton(hwnd, s);
    drop(hwnd, s);
    if (!IsWindow(hwnd)) return;  // the parent destroyed it when told of the drop
    // With the list down, pressed stays set until the list reports Released or closeUp clears it.
    // If the drop did not happen, nothing would report the release, so it is cleared here.
    if (s.dropped)
        trackComboList(s.list);
    else
        s.pressed = false;
}

// Copies what fits and always ends it with a null: "Apple" into a buffer of 5 gives "Appl" and
// returns 4. No buffer or a size of 0 writes nothing and returns 0.
LRESULT copyText(const std::string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const size_t n = std::min(text.size(), size_t(size) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return LRESULT(n);
}

// Running out of space is reported to the parent as well as returned; other errors are only
// returned.
LRESULT addResult(HWND hwnd, LRESULT result) {
    if (result == LB_ERRSPACE) notifyParent(hwnd, WORD(CBN_ERRSPACE));
    return result;
}

// The list of a combo box is what it is asked about: without one (a failed creation) everything fails.
LRESULT listMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!s.list) return CB_ERR;
    switch (message) {
        case CB_ADDSTRING:
            return addResult(hwnd, SendMessage(s.list, LB_ADDSTRING, 0, lParam));
        case CB_INSERTSTRING:
            return addResult(hwnd, SendMessage(s.list, LB_INSERTSTRING, wParam, lParam));
        case CB_DIR:
            return addResult(hwnd, SendMessage(s.list, LB_DIR, wParam, lParam));
        case CB_DELETESTRING: {
            const LRESULT r = SendMessage(s.list, LB_DELETESTRING, wParam, lParam);
            // The deleted item may have been the one shown, so a selection field is drawn again.
            // An edit keeps its text.
            if (!s.edit) InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case CB_RESETCONTENT:
            SendMessage(s.list, LB_RESETCONTENT, 0, 0);
            showSelection(hwnd, s);
            return CB_OKAY;
        case CB_GETCOUNT:
            return SendMessage(s.list, LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL:
            return SendMessage(s.list, LB_GETCURSEL, 0, 0);
        case CB_SETCURSEL: {
            // -1 (or an index past the end) clears the selection and the edit's text.
            const LRESULT r = SendMessage(s.list, LB_SETCURSEL, wParam, 0);
            showSelection(hwnd, s);
            return r;
        }
        case CB_SELECTSTRING: {
            const LRESULT r = SendMessage(s.list, LB_SELECTSTRING, wParam, lParam);
            // A search that finds nothing leaves the field and any typed text as they are.
            if (r >= 0) showSelection(hwnd, s);
            return r;
        }
        case CB_GETLBTEXT:
            return SendMessage(s.list, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return SendMessage(s.list, LB_GETTEXTLEN, wParam, lParam);
        case CB_FINDSTRING:
            return SendMessage(s.list, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT:
            return SendMessage(s.list, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_GETITEMDATA:
            return SendMessage(s.list, LB_GETITEMDATA, wParam, lParam);
        case CB_SETITEMDATA:
            return SendMessage(s.list, LB_SETITEMDATA, wParam, lParam);
        case CB_GETITEMHEIGHT:
            // Index -1 means the field instead of a list item. Comparing 16 bits accepts both
            // 0xFFFF and a full-width -1.
            if (int16_t(wParam) == -1) return s.itemHeight;
            return SendMessage(s.list, LB_GETITEMHEIGHT, wParam, 0);
        case CB_SETITEMHEIGHT: {
            if (int16_t(wParam) != -1) return SendMessage(s.list, LB_SETITEMHEIGHT, wParam, lParam);
            const int height = int16_t(LOWORD(lParam));
            if (height <= 0 || height > 255) return CB_ERR;
            s.itemHeight = height;
            // The window takes its new height before the children are placed, as their places are
            // worked out from the client area.
            fitHeight(hwnd, s);
            placeChildren(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        }
        case CB_SHOWDROPDOWN:
            if (wParam)
                drop(hwnd, s);
            else
                closeUp(hwnd, s, Closing::Quiet);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s.dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out) return CB_ERR;
            if (dropDown(hwnd)) {
                *out = listRect(hwnd, s);
            } else {
                GetWindowRect(s.list, out);
            }
            return CB_OKAY;
        }
        case CB_SETEXTENDEDUI:
            s.extendedUi = wParam != 0;
            return CB_OKAY;
        case CB_GETEXTENDEDUI:
            return s.extendedUi ? TRUE : FALSE;
        case CB_LIMITTEXT:
            if (!s.edit) return CB_ERR;
            SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL:
            return s.edit ? SendMessage(s.edit, EM_GETSEL, 0, 0) : CB_ERR;
        case CB_SETEDITSEL:
            if (!s.edit) return CB_ERR;
            SendMessage(s.edit, EM_SETSEL, 0, lParam);
            return TRUE;
        default:
            return CB_ERR;
    }
}

LRESULT CALLBACK comboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(hwnd);
    auto* s = stateAs<ComboState>(combo);
    // While the edit is being created or its parent has no state, the messages go straight to the
    // edit's own procedure.
    if (s && s->edit == hwnd) {
        switch (message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // A key the combo box takes is not passed on, or Up and Down would move the caret
                // as well as the selection.
                if (onKey(combo, *s, wParam, message == WM_SYSKEYDOWN)) return 0;
                break;
            case WM_GETDLGCODE:
                return editProc(hwnd, message, wParam, lParam) | droppedKeys(*s, lParam);
            default:
                break;
        }
    }
    return editProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Called with what the user did in the list. Branches that notify the parent do it as their last
// step here, since the combo box may be gone afterwards.
void comboListEvent(HWND combo, ComboListEvent event) {
    auto* s = stateAs<ComboState>(combo);
    if (!s) return;
    switch (event) {
        case ComboListEvent::SelectionChanged:
            selectionChanged(combo, *s);
            break;
        case ComboListEvent::DoubleClicked:
            // In a dropped list a double click is not reported to the parent; only the simple
            // style sends CBN_DBLCLK.
            if (!dropDown(combo)) notifyParent(combo, CBN_DBLCLK);
            break;
        case ComboListEvent::Chosen:
            closeUp(combo, *s, Closing::Accept);
            break;
        case ComboListEvent::Cancelled:
            closeUp(combo, *s, Closing::Cancel);
            break;
        case ComboListEvent::Released:
            if (s->pressed) {
                s->pressed = false;
                invalidateButton(combo, *s);
            }
            break;
    }
}

LRESULT CALLBACK comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state is attached on this first message; messages before it, and after WM_NCDESTROY,
        // find none and go to DefWindowProc.
        attachState(hwnd, std::make_unique<ComboState>());
        // The scroll bar styles are the list's (which always has its bar); the combo box shows none itself.
        SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
    }
    auto* s = stateAs<ComboState>(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    // The combo box messages form one unbroken range of numbers, so all of them go to listMessage,
    // which answers CB_ERR to those it does not know.
    if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT)
        return listMessage(hwnd, *s, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            return onCreate(hwnd, *s, reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            // A pop-up list is not a child and is destroyed here; the simple style's list goes
            // with the other children. Clearing the handle makes later CB_ messages fail and
            // selection answer -1.
            if (s->list && dropDown(hwnd)) DestroyWindow(s->list);
            s->list = 0;
            return 0;
        case WM_NCDESTROY:
            detachState(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Splits an outside resize: a new height of 120 with a field of 19 sets listHeight to
            // 101 and leaves the window 19 high. A height equal to the field's keeps the old
            // listHeight, so a program that passes back the height it read does not shrink the
            // list to nothing.
            if (pos && dropDown(hwnd) && !s->resizing && !(pos->flags & SWP_NOSIZE) &&
                pos->cy != fieldHeight(*s)) {
                s->listHeight = std::max(0, pos->cy - fieldHeight(*s));
                pos->cy = int16_t(fieldHeight(*s));
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_SIZE:
            placeChildren(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFONT:
            s->font = HFONT(wParam);
            if (s->edit) SendMessage(s->edit, WM_SETFONT, wParam, lParam);
            if (s->list) SendMessage(s->list, WM_SETFONT, wParam, lParam);
            // An owner-drawn field keeps the height its owner gave or set, whatever the font.
            if (!ownerDrawn(hwnd)) {
                s->itemHeight = textHeight(hwnd, s->font);
                fitHeight(hwnd, *s);
                placeChildren(hwnd, *s);
            }
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return s->font.value;
        case WM_SETTEXT: {
            if (s->edit) {
                s->settingText = true;
                SetWindowText(s->edit, reinterpret_cast<LPCSTR>(lParam));
                s->settingText = false;
                return TRUE;
            }
            // A drop-down list shows only its items: the text selects the item it names.
            const LRESULT found =
                s->list ? SendMessage(s->list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam) : CB_ERR;
            if (found < 0) return CB_ERR;
            SendMessage(s->list, LB_SETCURSEL, WPARAM(found), 0);
            showSelection(hwnd, *s);
            return TRUE;
        }
        case WM_GETTEXT:
            if (s->edit) return SendMessage(s->edit, WM_GETTEXT, wParam, lParam);
            return copyText(selection(*s) >= 0 ? itemText(*s, selection(*s)) : std::string(), wParam, lParam);
        case WM_GETTEXTLENGTH:
            if (s->edit) return SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0);
            return selection(*s) >= 0 ? SendMessage(s->list, LB_GETTEXTLEN, WPARAM(selection(*s)), 0) : 0;
        case WM_ENABLE:
            if (s->edit) EnableWindow(s->edit, BOOL(wParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paint(hwnd, *s, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CTLCOLOR: {
            // The edit and the list ask the combo box; its parent answers for them.
            HWND parent = GetParent(hwnd);
            if (parent) {
                if (const LRESULT brush = SendMessage(parent, WM_CTLCOLOR, wParam, lParam)) return brush;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_COMMAND:
            if (s->edit && HWND(LOWORD(lParam)) == s->edit) {
                switch (HIWORD(lParam)) {
                    case EN_SETFOCUS:
                        gotFocus(hwnd, *s);
                        break;
                    case EN_KILLFOCUS:
                        // The edit's notification does not carry the window that gets the focus,
                        // so it is asked for; lostFocus needs it to ignore moves within the combo
                        // box.
                        lostFocus(hwnd, *s, GetFocus());
                        break;
                    case EN_CHANGE:
                        if (!s->settingText) editChanged(hwnd, *s);
                        break;
                    case EN_UPDATE:
                        if (!s->settingText) notifyParent(hwnd, CBN_EDITUPDATE);
                        break;
                    default:
                        break;
                }
            }
            return 0;
        case WM_SETFOCUS:
            if (s->edit) {
                // The edit takes the focus and its EN_SETFOCUS then leads to gotFocus. The
                // WM_KILLFOCUS this causes names the edit as the new focus, so lostFocus ignores
                // it.
                SetFocus(s->edit);
            } else {
                gotFocus(hwnd, *s);
            }
            return 0;
        case WM_KILLFOCUS:
            lostFocus(hwnd, *s, HWND(wParam));
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | droppedKeys(*s, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const Layout l = layoutOf(hwnd, *s);
            const POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
            // A drop-down list opens from a click anywhere on it, the others only from the button.
            // The simple style's button is empty and contains no point.
            if (kindOf(hwnd) == CBS_DROPDOWNLIST || PtInRect(&l.button, at)) onMouseDown(hwnd, *s);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (onKey(hwnd, *s, wParam, message == WM_SYSKEYDOWN)) return 0;
            break;
        case WM_CHAR:
            onChar(hwnd, *s, BYTE(wParam));
            return 0;
        case WM_CANCELMODE:
            closeUp(hwnd, *s, Closing::Cancel);
            return 0;
        case WM_SHOWWINDOW:
            // A pop-up list does not vanish just because the combo box is hidden, so it is closed
            // first.
            if (!wParam) closeUp(hwnd, *s, Closing::Cancel);
            return DefWindowProc(hwnd, message, wParam, lParam);
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orva::user::controls
