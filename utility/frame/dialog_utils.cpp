// Small helpers of the product's dialogs: centring, yielding, enabling a group of controls, showing a path
// that fits, the edit commands of menus, and current directories in the DOS form.
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>
#include <string>

namespace {

// Offers independent exported helpers that check most caller pointers here before touching them.
// The menu and clipboard helpers work on whichever window has the focus and choose their behaviour
// by its class name: an edit control is driven directly, while a list box has the command sent on
// to its dialog. The path display helper measures text in the control's own font, and the
// directory helpers fill a DOS register block, call DOS3Call and read the carry flag as failure.
bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

// The window's class name in upper case ("EDIT", "LISTBOX").
std::string upperClassName(HWND window) {
    char name[128] = "";
    // No focus window or a failed query gives an empty name, which matches none of the class names
    // compared by the callers.
    if (!window || GetClassName(window, name, sizeof name) <= 0) return {};
    AnsiUpper(name);
    return name;
}

constexpr WORD kEditCommands[] = {ORVA_CMD_UNDO,   ORVA_CMD_CUT,       ORVA_CMD_COPY,       ORVA_CMD_PASTE,
                                  ORVA_CMD_DELETE, ORVA_CMD_SELECTALL, ORVA_CMD_DESELECTALL};

void enable(HMENU menu, WORD id, bool on) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// Items are selected: the selection count of a multiple-selection list, the current item of a single one.
bool listHasSelection(HWND list) {
    const LRESULT selected = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // A single-selection list answers LB_GETSELCOUNT with LB_ERR, which is what leads to the
    // second query.
    if (selected != LB_ERR) return selected > 0;
    return SendMessage(list, LB_GETCURSEL, 0, 0) != LB_ERR;
}

// The start of the last `n` components of the path (at their leading separator), or npos when it has
// fewer separators.
size_t lastComponents(const std::string& path, int n) {
    size_t at = path.size();
    for (int i = 0; i < n; ++i) {
        if (at == 0) return std::string::npos;
        // Each search starts just before the separator found last. For "c:\win\system\a.txt" and n
        // = 2 it finds 13, then 6, so the tail is "\system\a.txt". The test for 0 above keeps at -
        // 1 from wrapping round.
        at = path.find_last_of("\\/", at - 1);
        if (at == std::string::npos) return std::string::npos;
    }
    return at;
}

int textWidth(HDC dc, const std::string& text) {
    // GetTextExtent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(dc, text.c_str(), int(text.size())));
}

// The path as it fits `width`: whole, or its head up to the second separator with "..." and the last two
// components, or "..." and the last component only.
std::string fittedPath(HDC dc, const std::string& path, int width) {
    if (textWidth(dc, path) <= width) return path;
    const size_t tail = lastComponents(path, 2);
    // Starting at index 4 skips the separator of "c:\". In "c:\windows\system\drivers\a.txt" the
    // head ends at 10 and the tail starts at 17, giving "c:\windows\...\drivers\a.txt".
    const size_t headEnd = path.size() > 4 ? path.find_first_of("\\/", 4) : std::string::npos;
    // Head and tail must leave something out between them; otherwise the dots would stand for
    // nothing or the two would overlap.
    if (tail != std::string::npos && headEnd != std::string::npos && headEnd + 1 < tail) {
        const std::string shortened = path.substr(0, headEnd + 1) + "..." + path.substr(tail);
        if (textWidth(dc, shortened) <= width) return shortened;
    }
    const size_t last = lastComponents(path, 1);
    // This last form is not measured, so it can still be wider than the control. A path without a
    // separator comes back whole.
    return last == std::string::npos ? path : "..." + path.substr(last);
}

bool carryFlag(const DOSREGS& regs) {
    return (regs.flags & 1) != 0;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI DIALOGCENTER(HWND window) {
    return ORVACENTERWINDOW(window, TRUE);
}

WINAPI_EXPORT int WINAPI DIALOGYIELD(HWND dialog) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // A quit request is the program's to see in its own loop.
        if (msg.message == WM_QUIT) {
            // PeekMessage has already removed the request, so it is posted again; leaving the loop
            // at once keeps it from being fetched here a second time.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // The dialog is tested for every message because dispatching an earlier one may have
        // destroyed it.
        if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

WINAPI_EXPORT int WINAPI ENABLECHILDWINDOWS(HWND parent, BOOL enable, int count, const WORD FAR* skip) {
    if (!parent || !IsWindow(parent)) return 0;
    // An unusable list or a negative count means that no child is skipped by its id.
    if (count < 0 || (count > 0 && !usable(skip))) count = 0;
    int visited = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The result counts every direct child, including the ones left unchanged below.
        ++visited;
        const std::string kind = upperClassName(child);
        if (kind == "LISTBOX" || kind == "STATIC") continue;
        const WORD id = WORD(GetDlgCtrlID(child));
        bool skipped = false;
        for (int i = 0; i < count && !skipped; ++i)
            skipped = skip[i] == id;
        if (skipped) continue;
        const bool hadFocus = GetFocus() == child;
        EnableWindow(child, enable);
        // A disabled window takes no keyboard input, so the focus moves to the parent.
        if (!enable && hadFocus) SetFocus(parent);
    }
    return visited;
}

WINAPI_EXPORT BOOL WINAPI SETDLGITEMFILENAME(HWND dialog, int id, LPCSTR path) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control || !usable(path)) return FALSE;
    HDC dc = GetDC(control);
    if (!dc) return FALSE;
    const HGDIOBJ font = HGDIOBJ(WORD(SendMessage(control, WM_GETFONT, 0, 0)));
    // Without the control's font the widths would be measured in the default font of the device
    // context. A null answer means the control uses the system font, and nothing is selected.
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ();
    std::string text = path;
    // The lower-casing works on a copy, so the caller's path is unchanged.
    AnsiLower(text.data());
    RECT client;
    GetClientRect(control, &client);
    text = fittedPath(dc, text, client.right - client.left);
    if (font) SelectObject(dc, oldFont);
    ReleaseDC(control, dc);
    SetWindowText(control, text.c_str());
    return TRUE;
}

WINAPI_EXPORT void WINAPI INITMENU(HWND window, HMENU menu) {
    // Only the window's own menu bar is handled; a popup's handle leaves everything as it is.
    if (!window || !menu || GetMenu(window) != menu) return;
    // All edit commands start greyed, so a focus window of another class offers none of them.
    for (WORD id : kEditCommands)
        enable(menu, id, false);
    const HWND focus = GetFocus();
    const std::string kind = upperClassName(focus);
    if (kind == "LISTBOX") {
        enable(menu, ORVA_CMD_SELECTALL, SendMessage(focus, LB_GETCOUNT, 0, 0) > 0);
        const bool selected = listHasSelection(focus);
        enable(menu, ORVA_CMD_COPY, selected);
        enable(menu, ORVA_CMD_DESELECTALL, selected);
    } else if (kind == "EDIT") {
        enable(menu, ORVA_CMD_SELECTALL, true);
        enable(menu, ORVA_CMD_UNDO, SendMessage(focus, EM_CANUNDO, 0, 0) != 0);
        const DWORD selection = DWORD(SendMessage(focus, EM_GETSEL, 0, 0));
        // The low word is the start of the selection and the high word its end; 2 and 5 select
        // three characters, while equal values are just a caret.
        const bool selected = LOWORD(selection) != HIWORD(selection);
        for (WORD id : {ORVA_CMD_CUT, ORVA_CMD_COPY, ORVA_CMD_DELETE, ORVA_CMD_DESELECTALL})
            enable(menu, id, selected);
        enable(menu, ORVA_CMD_PASTE, IsClipboardFormatAvailable(CF_TEXT) != 0);
    }
}

WINAPI_EXPORT void WINAPI PROCESSCLIPBOARD(HWND dialog, WORD command) {
    const HWND focus = GetFocus();
    const std::string kind = upperClassName(focus);
    if (kind == "EDIT") {
        switch (command) {
            case ORVA_CMD_UNDO:
                SendMessage(focus, WM_UNDO, 0, 0);
                break;
            case ORVA_CMD_CUT:
                SendMessage(focus, WM_CUT, 0, 0);
                break;
            case ORVA_CMD_COPY:
                SendMessage(focus, WM_COPY, 0, 0);
                break;
            case ORVA_CMD_PASTE:
                SendMessage(focus, WM_PASTE, 0, 0);
                break;
            case ORVA_CMD_DELETE:
                SendMessage(focus, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
                break;
            case ORVA_CMD_SELECTALL:
                // The low word is the start and the high word the end, so this reaches from the
                // first character past the last.
                SendMessage(focus, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
                break;
            case ORVA_CMD_DESELECTALL:
                SendMessage(focus, EM_SETSEL, 0, MAKELONG(0, 0));
                break;
            default:
                break;
        }
    } else if (kind == "LISTBOX" && dialog && IsWindow(dialog)) {
        // The message has the form of a control notification, with the list's id in wParam and the
        // command as notification code. Being posted, it is handled after the current message.
        PostMessage(dialog, WM_COMMAND, WPARAM(GetDlgCtrlID(focus)), MAKELONG(WORD(focus), command));
    }
}

WINAPI_EXPORT BOOL WINAPI PROCESSCLIPBOARDMESSAGE(HWND window, WPARAM wParam, LPARAM lParam) {
    // Select all and deselect all lie outside this range and are not forwarded.
    if (wParam < ORVA_CMD_UNDO || wParam > ORVA_CMD_DELETE) return FALSE;
    const HWND focus = GetFocus();
    if (!focus || focus == window || upperClassName(focus) != "EDIT") return FALSE;
    const HWND parent = GetParent(focus);
    if (!parent) return FALSE;
    SendMessage(parent, WM_COMMAND, wParam, lParam);
    return TRUE;
}

WINAPI_EXPORT LPSTR WINAPI LGETCWD(LPSTR buffer) {
    if (!usable(buffer)) return buffer;
    DOSREGS regs{};
    regs.setAh(0x19);
    DOS3Call(&regs);
    // DOS numbers the drives from 0, so 2 becomes 'C'.
    const char drive = char('A' + regs.al());
    char directory[64] = "";
    regs = DOSREGS{};
    regs.setAh(0x47);
    regs.setDl(0);  // the current drive
    regs.dssi = directory;
    DOS3Call(&regs);
    // A failed query reports the root of the drive. DOS returns the directory without drive or
    // leading backslash, which are added below.
    if (carryFlag(regs)) directory[0] = '\0';
    directory[sizeof directory - 1] = '\0';
    std::string path = std::string(1, drive) + ":\\" + directory;
    if (path.size() >= ORVA_PATH_BUFFER) path.resize(ORVA_PATH_BUFFER - 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

WINAPI_EXPORT int WINAPI LCHDIR(LPCSTR path) {
    if (!usable(path)) return 3;  // path not found
    std::string directory = path;
    // "C:\DIR\" is changed to as "C:\DIR"; a root ("\" or "C:\") keeps its backslash.
    if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':')
        directory.pop_back();
    DOSREGS regs{};
    regs.setAh(0x3B);
    regs.dsdx = directory.data();
    DOS3Call(&regs);
    // On failure AX holds the DOS error code; 0 means the directory was changed.
    return carryFlag(regs) ? int(regs.ax) : 0;
}

WINAPI_EXPORT LPSTR WINAPI LPFULLPATH(LPSTR out, LPCSTR directory, LPCSTR name, LPCSTR extension) {
    if (!usable(out)) return out;
    std::string path = usable(directory) ? directory : "";
    if (!path.empty() && path.back() != '\\') path += '\\';
    if (usable(name)) path += name;
    if (usable(extension) && extension[0]) path += std::string(".") + extension;
    // A path that does not fit gives an empty result, not a truncated name. Since it is built in a
    // local string, the output buffer may also be one of the inputs.
    if (path.size() >= ORVA_PATH_BUFFER) path.clear();
    std::memcpy(out, path.c_str(), path.size() + 1);
    return out;
}
