// The dialog manager: dialogs made from Win16 DIALOG templates (from a module's resources or from memory),
// the dialog's own font (DS_SETFONT) and template menu, the dialog class and DefDlgProc, EndDialog and the
// modal loop with the owner disabled.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/resources_internal.h"
#include "kernel/session.h"
#include "user/controls/controls.h"
#include "user_state.h"

namespace {

// 0x8002 is 32770, the number in the class's name.
constexpr WORD kDialogClassAtom = 0x8002;

// One of these exists per dialog, kept under its handle: createFromTemplate stores it and
// DefDlgProc erases it at WM_NCDESTROY.
struct DialogState {
    bool ended = false;
    int result = 0;
    // Zero means that no default button has been set, and DM_GETDEFID then answers 0.
    WORD defaultId = 0;
    HFONT font = 0;  // the template's font, made for the dialog and deleted with it; 0: the system font
    // The pixel size behind the dialog's units; dialogBaseUnits hands it out only when the dialog
    // has a font of its own.
    POINT baseUnits{};
};

struct Dialogs {
    std::unordered_map<uint16_t, DialogState> states;
    bool registered = false;
};

Dialogs& dialogs() {
    // The state belongs to the current session, so there must be one whenever dialog code runs.
    return orva::kernel::Session::current()->state<Dialogs>();
}

// Reads a template without ever going past its end.
class TemplateReader {
  public:
    // A failed read returns zero or an empty string and moves to the end, so that later reads of
    // data fail too. The parser can read many fields and check ok() once.
    TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    BYTE byte() {
        if (pos_ + 1 > size_) return fail<BYTE>();
        return data_[pos_++];
    }
    WORD word() {
        if (pos_ + 2 > size_) return fail<WORD>();
        // Words are little-endian: the bytes 34 12 give 0x1234.
        const WORD w = WORD(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return w;
    }
    DWORD dword() {
        // The low word is read in a statement of its own because the operands of | have no fixed
        // order of evaluation, and swapped reads would swap the halves.
        const DWORD low = word();
        return low | (DWORD(word()) << 16);
    }
    std::string string() {
        std::string s;
        while (true) {
            // A string that reaches the end without its zero is a failure, not a shorter string.
            if (pos_ >= size_) return fail<std::string>();
            const char c = char(data_[pos_++]);
            if (c == 0) return s;
            s.push_back(c);
        }
    }
    // A name that is a string, or 0xFF and a 16-bit id (kept as "#id").
    std::string nameOrId() {
        // The bytes FF 05 00 become "#5", a form that window and menu functions accept as a name
        // for the number 5.
        if (pos_ < size_ && data_[pos_] == 0xFF) {
            ++pos_;
            return "#" + std::to_string(word());
        }
        return string();
    }
    void skip(size_t n) {
        if (pos_ + n > size_) {
            fail<int>();
            return;
        }
        pos_ += n;
    }

  private:
    template <class T>
    T fail() {
        ok_ = false;
        pos_ = size_;
        return T{};
    }
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

struct ItemTemplate {
    // Positions and sizes are in dialog units until unitsToPixels converts them.
    int x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    DWORD style = 0;
    std::string className;
    std::string text;
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, className, caption;
    int pointSize = 0;  // DS_SETFONT
    std::string faceName;
    std::vector<ItemTemplate> items;
};

std::optional<DialogTemplate> parseTemplate(const BYTE* data, size_t size) {
    if (!data) return std::nullopt;
    TemplateReader r(data, size);
    DialogTemplate t;
    t.style = r.dword();
    // The count is one byte, so a template has at most 255 controls.
    const int count = r.byte();
    // Coordinates are signed 16-bit: 0xFFFF is -1, not 65535.
    t.x = int16_t(r.word());
    t.y = int16_t(r.word());
    t.cx = int16_t(r.word());
    t.cy = int16_t(r.word());
    t.menu = r.nameOrId();
    t.className = r.nameOrId();
    t.caption = r.string();
    // These two fields exist only with DS_SETFONT. Reading them without it would eat into the
    // first control and shift everything after.
    if (t.style & DS_SETFONT) {
        t.pointSize = int16_t(r.word());
        t.faceName = r.string();
    }
    // The order is the format's: class byte 0x80 is the first name and 0x85 the last, so the
    // entries must not be rearranged.
    static const char* const kPredefined[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    for (int i = 0; i < count && r.ok(); ++i) {
        ItemTemplate item;
        item.x = int16_t(r.word());
        item.y = int16_t(r.word());
        item.cx = int16_t(r.word());
        item.cy = int16_t(r.word());
        item.id = r.word();
        item.style = r.dword();
        const BYTE first = r.byte();
        if (first >= 0x80) {
            // A class byte of 0x86 or more has no name here and rejects the whole template.
            if (first - 0x80 >= 6) return std::nullopt;
            item.className = kPredefined[first - 0x80];
        } else {
            // Below 0x80 the byte already read is the first letter of a class name, so it is put
            // back in front of the rest.
            item.className = first ? std::string(1, char(first)) + r.string() : "";
        }
        item.text = r.nameOrId();
        // A length byte leads the creation data. The data is stepped over, and the controls are
        // created with a null parameter.
        r.skip(r.byte());  // creation data for the control
        t.items.push_back(std::move(item));
    }
    // A template cut short anywhere is dropped as a whole, so no dialog is made with part of its
    // controls.
    if (!r.ok()) return std::nullopt;
    return t;
}

RECT unitsToPixels(POINT base, int x, int y, int cx, int cy) {
    // The size becomes a right and a bottom edge, so x = 10 with cx = 50 is passed as 10 to 60.
    return orva::user::dialogUnitsToPixels(base,
                                           RECT{int16_t(x), int16_t(y), int16_t(x + cx), int16_t(y + cy)});
}

POINT systemBaseUnits() {
    const LONG base = GetDialogBaseUnits();
    return POINT{int16_t(LOWORD(base)), int16_t(HIWORD(base))};
}

// The template's font: the face at the point size on the display, bold as Windows 3.1 draws dialog fonts.
// 0 when the template names none or it cannot be made (the dialog keeps the system font).
HFONT templateFont(const DialogTemplate& t) {
    if (!(t.style & DS_SETFONT)) return 0;
    // An information context is enough, as only the resolution is asked for and nothing is drawn.
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    DeleteDC(dc);
    // Adding half of 72 rounds to the nearest pixel: 8 points at 96 dpi are (768 + 36) / 72 = 11.
    // The minus sign asks for that character height without internal leading.
    const int height = -((t.pointSize * dpi + 36) / 72);
    return CreateFont(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, t.faceName.c_str());
}

DLGPROC procOf(HWND dialog) {
    // This is null until createFromTemplate has set it, so messages sent while the window is being
    // created go straight to the defaults in DefDlgProc.
    return reinterpret_cast<DLGPROC>(GetWindowPtr(dialog, DWL_DLGPROC));
}

// Messages whose answer is the dialog procedure's return value rather than DWL_MSGRESULT.
bool answersDirectly(UINT message) {
    switch (message) {
        case WM_CTLCOLOR:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return true;
        default:
            return false;
    }
}

HWND createFromTemplate(HINSTANCE instance, const BYTE* data, size_t size, HWND owner, DLGPROC proc,
                        LPARAM param) {
    orva::user::registerDialogClass();
    const std::optional<DialogTemplate> t = parseTemplate(data, size);
    if (!t) return 0;
    const DWORD style = t->style & ~(WS_VISIBLE | DS_SETFONT);
    // A template's menu comes from the template's module; a menu it names but the module lacks makes no
    // dialog.
    HMENU menu = 0;
    if (!t->menu.empty() && !(style & WS_CHILD)) {
        menu = LoadMenu(instance, t->menu.c_str());
        if (!menu) return 0;
    }
    DialogState state;
    state.font = templateFont(*t);
    state.baseUnits = state.font ? orva::user::fontBaseUnits(state.font) : systemBaseUnits();
    RECT r = unitsToPixels(state.baseUnits, t->x, t->y, t->cx, t->cy);
    // A modal frame is the dialog frame whatever the other frame styles say.
    const DWORD exStyle = (t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    AdjustWindowRectEx(&r, style, menu != 0, exStyle);
    POINT origin{r.left, r.top};
    if (owner && !(style & WS_CHILD)) ClientToScreen(owner, &origin);
    LPCSTR className = t->className.empty() ? MAKEINTATOM(kDialogClassAtom) : t->className.c_str();
    HWND dialog = CreateWindowEx(exStyle, className, t->caption.c_str(), style, origin.x, origin.y,
                                 r.right - r.left, r.bottom - r.top, owner, menu, instance, nullptr);
    if (!dialog) {
        if (menu && IsMenu(menu)) DestroyMenu(menu);
        if (state.font) DeleteObject(state.font);
        return 0;
    }
    dialogs().states[dialog.value] = state;
    SetWindowPtr(dialog, DWL_DLGPROC, reinterpret_cast<void*>(proc));
    if (state.font) SendMessage(dialog, WM_SETFONT, WPARAM(state.font.value), FALSE);
    for (const ItemTemplate& item : t->items) {
        const RECT ir = unitsToPixels(state.baseUnits, item.x, item.y, item.cx, item.cy);
        // A dialog's controls do not tell it of their creation and destruction.
        HWND control = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                      item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left,
                                      ir.bottom - ir.top, dialog, HMENU(item.id), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return 0;
        }
        if (state.font) SendMessage(control, WM_SETFONT, WPARAM(state.font.value), FALSE);
    }
    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    if (SendMessage(dialog, WM_INITDIALOG, WPARAM(first.value), param) && first) {
        if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(first, EM_SETSEL, 0, MAKELPARAM(0, -1));
        SetFocus(first);
    }
    if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Disables an enabled owner before its modal dialog is made, so the dialog's WM_INITDIALOG already finds it
// disabled; true when runModal must enable it again.
bool disableOwner(HWND owner) {
    const bool enabled = owner && IsWindowEnabled(owner);
    if (enabled) EnableWindow(owner, FALSE);
    return enabled;
}

// Gives the owner back and destroys the dialog however its loop is left. A task that ends inside the loop
// unwinds through here, so the dialog's procedure gets its WM_DESTROY while the frames that made the dialog
// (and hold the state its procedure uses) still exist.
class ModalDialog {
  public:
    ModalDialog(HWND dialog, HWND owner, bool ownerWasEnabled)
        : dialog_(dialog), owner_(owner), ownerWasEnabled_(ownerWasEnabled) {}
    ~ModalDialog() {
        if (ownerWasEnabled_) EnableWindow(owner_, TRUE);
        if (owner_) SetActiveWindow(owner_);
        if (dialog_) DestroyWindow(dialog_);
    }
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

  private:
    HWND dialog_;
    HWND owner_;
    bool ownerWasEnabled_;
};

int runModal(HWND dialog, HWND owner, bool ownerWasEnabled) {
    const ModalDialog modal(dialog, owner, ownerWasEnabled);
    if (!dialog) return -1;
    DialogState* s = &dialogs().states[dialog.value];
    if (!s->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    MSG msg;
    while (IsWindow(dialog) && !dialogs().states[dialog.value].ended) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            // The task is quitting: pass the quit on and give up the dialog.
            PostQuitMessage(int(msg.wParam));
            dialogs().states[dialog.value].result = -1;
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return dialogs().states[dialog.value].result;
}

orva::kernel::ResourceBytes dialogResource(HINSTANCE instance, LPCSTR name) {
    return orva::kernel::moduleResourceBytes(instance, MAKEINTRESOURCE(5), name);
}

}  // namespace

namespace orva::user {

// The dialog class (#32770) is a system class, there from the desktop's start like the controls.
void registerDialogClass() {
    Dialogs& d = dialogs();
    if (d.registered) return;
    // The flag goes up before the registering, so a nested call returns at once.
    d.registered = true;
    orva::user::controls::registerControlClasses();
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = DefDlgProc;
    // These extra bytes hold DWL_MSGRESULT and DWL_DLGPROC; a template naming its own class needs
    // the same room in it.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = MAKEINTATOM(kDialogClassAtom);
    orva::user::registerClass(&wc, orva::user::ClassScope::System);
}

POINT dialogBaseUnits(HWND dialog) {
    auto& states = dialogs().states;
    auto it = states.find(dialog.value);
    // A window without an entry, or a dialog without its own font, is measured by the system font.
    return it != states.end() && it->second.font ? it->second.baseUnits : systemBaseUnits();
}

}  // namespace orva::user

WINAPI_EXPORT LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DLGPROC proc = procOf(dialog)) {
        // The result is cleared before each call, so a procedure that returns TRUE without setting
        // one answers 0 and not what an earlier message left.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        const BOOL handled = proc(dialog, message, wParam, lParam);
        // FALSE falls through to the defaults below.
        if (handled)
            return answersDirectly(message) ? LRESULT(handled) : GetWindowLong(dialog, DWL_MSGRESULT);
    }
    auto& states = dialogs().states;
    switch (message) {
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // Closing becomes a press of Cancel: the dialog's procedure receives the command and
            // decides, usually with EndDialog. It is posted, so it arrives after this message has
            // finished.
            PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value, BN_CLICKED));
            return 0;
        }
        case WM_NCDESTROY:
            if (auto it = states.find(dialog.value); it != states.end()) {
                // The children are already destroyed when this message comes, so no control uses
                // the font any more.
                if (it->second.font) DeleteObject(it->second.font);
                states.erase(it);
            }
            return DefWindowProc(dialog, message, wParam, lParam);
        case WM_GETFONT: {
            auto it = states.find(dialog.value);
            return it != states.end() ? LRESULT(it->second.font.value) : 0;
        }
        case DM_GETDEFID: {
            auto it = states.find(dialog.value);
            return it != states.end() && it->second.defaultId ? MAKELRESULT(it->second.defaultId, DC_HASDEFID)
                                                              : 0;
        }
        case DM_SETDEFID:
            // The entry is created if there is none yet.
            states[dialog.value].defaultId = WORD(wParam);
            return TRUE;
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(dialog, &r);
            HDC dc = HDC(wParam);
            // Sending WM_CTLCOLOR to the dialog itself gives its procedure the chance to choose
            // the background brush.
            HBRUSH brush = HBRUSH(
                WORD(SendMessage(dialog, WM_CTLCOLOR, wParam, MAKELPARAM(dialog.value, CTLCOLOR_DLG))));
            if (!brush)
                brush = HBRUSH(
                    WORD(DefWindowProc(dialog, WM_CTLCOLOR, wParam, MAKELPARAM(dialog.value, CTLCOLOR_DLG))));
            FillRect(dc, &r, brush);
            return 1;
        }
        case WM_SETFOCUS:
            // The dialog window does not keep the focus while it has a control that can take it.
            if (HWND first = GetNextDlgTabItem(dialog, 0, FALSE)) SetFocus(first);
            return 0;
        default:
            return DefWindowProc(dialog, message, wParam, lParam);
    }
}

WINAPI_EXPORT BOOL WINAPI EndDialog(HWND dialog, int result) {
    if (!IsWindow(dialog)) return FALSE;
    DialogState& s = dialogs().states[dialog.value];
    // This only marks the dialog. The window stays until runModal sees the flag and destroys it,
    // so the procedure that called this can finish; a modeless dialog is not closed by it.
    s.ended = true;
    s.result = result;
    return TRUE;
}

WINAPI_EXPORT HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate,
                                                    HWND owner, DLGPROC proc, LPARAM param) {
    if (orva::user::outsideSession()) return {};
    // A template in the caller's own memory carries no length: its item count bounds the reading.
    return createFromTemplate(instance, static_cast<const BYTE*>(dialogTemplate), SIZE_MAX, owner, proc,
                              param);
}

WINAPI_EXPORT HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                            LPARAM param) {
    const orva::kernel::ResourceBytes bytes = dialogResource(instance, name);
    // A missing resource gives 0, which the modal functions turn into -1.
    if (bytes.empty()) return 0;
    return createFromTemplate(instance, bytes.data(), bytes.size(), owner, proc, param);
}

WINAPI_EXPORT HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, name, owner, proc, 0);
}

WINAPI_EXPORT int WINAPI DialogBoxIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                                DLGPROC proc, LPARAM param) {
    const bool ownerWasEnabled = disableOwner(owner);
    return runModal(CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, param), owner,
                    ownerWasEnabled);
}

WINAPI_EXPORT int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                        LPARAM param) {
    const bool ownerWasEnabled = disableOwner(owner);
    return runModal(CreateDialogParam(instance, name, owner, proc, param), owner, ownerWasEnabled);
}

WINAPI_EXPORT int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}
