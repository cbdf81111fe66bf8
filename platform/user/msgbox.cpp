// MessageBox: a modal dialog built at run time. The dialog itself comes from an in-memory template with no
// items; the icon, the text and the buttons are laid out in pixels at WM_INITDIALOG, so the box fits its
// text exactly, and the box is then centred on the screen.
#include "user/msgbox.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kernel/session.h"

namespace orva::user {
namespace {

constexpr UINT kTypeMask = MB_TYPEMASK;
constexpr UINT kIconMask = MB_ICONMASK;
constexpr UINT kDefButtonMask = MB_DEFMASK;
constexpr UINT kModeMask = MB_MODEMASK;
constexpr UINT kTaskModal = MB_TASKMODAL;
constexpr UINT kSystemModal = MB_SYSTEMMODAL;
constexpr UINT kIconHand = MB_ICONHAND, kIconQuestion = MB_ICONQUESTION,
               kIconExclamation = MB_ICONEXCLAMATION, kIconAsterisk = MB_ICONASTERISK;

constexpr DWORD kModalFrame = 0x80L;  // DS_MODALFRAME
constexpr DWORD kSysModal = 0x02L;    // DS_SYSMODAL
constexpr int kIconSize = 32;
constexpr int kTextId = 0xFFFF;

struct ButtonSpec {
    int id;
    const char* label;
};

// The buttons of each MB_ type, left to right; an unknown type shows OK alone.
std::vector<ButtonSpec> buttonsFor(UINT type) {
    switch (type & kTypeMask) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

struct BoxData {
    std::string text;
    std::string caption;
    UINT type = 0;
    std::vector<ButtonSpec> buttons;
    RECT iconRect{};
};

// The session's open boxes and their data (boxes can nest: a box's owner may open another), and the
// observer that sees each box open.
struct MessageBoxes {
    std::map<HWND, BoxData*> open;
    std::function<void(const MessageBoxShown&)> observer;
};

MessageBoxes& messageBoxes() {
    return kernel::Session::current()->state<MessageBoxes>();
}

std::map<HWND, BoxData*>& openBoxes() {
    return messageBoxes().open;
}

std::function<void(const MessageBoxShown&)>& observer() {
    return messageBoxes().observer;
}

BoxData* boxOf(HWND box) {
    auto it = openBoxes().find(box);
    return it == openBoxes().end() ? nullptr : it->second;
}

// The four system icons, drawn with GDI in the Windows 3.1 manner: flat colours with a black outline.
void drawIcon(HDC dc, UINT icon, int x, int y) {
    auto pt = [&](int dx, int dy) { return POINT{int16_t(x + dx), int16_t(y + dy)}; };
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, black);
    auto withBrush = [&](COLORREF colour, auto draw) {
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ old = SelectObject(dc, brush);
        draw();
        SelectObject(dc, old);
        DeleteObject(brush);
    };
    auto glyph = [&](const char* text, COLORREF colour, int height) {
        HFONT font =
            CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colour);
        RECT r{int16_t(x), int16_t(y), int16_t(x + kIconSize), int16_t(y + kIconSize)};
        DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        DeleteObject(font);
    };
    switch (icon) {
        case kIconHand: {
            // A red octagon with a white hand-bar: the stop sign.
            const POINT octagon[] = {pt(9, 1),   pt(22, 1), pt(30, 9), pt(30, 22),
                                     pt(22, 30), pt(9, 30), pt(1, 22), pt(1, 9)};
            withBrush(RGB(255, 0, 0), [&] { Polygon(dc, octagon, 8); });
            withBrush(RGB(255, 255, 255), [&] { Rectangle(dc, x + 7, y + 13, x + 25, y + 19); });
            break;
        }
        case kIconQuestion:
            withBrush(RGB(255, 255, 255), [&] { Ellipse(dc, x + 1, y + 1, x + 31, y + 27); });
            withBrush(RGB(255, 255, 255), [&] {
                const POINT tail[] = {pt(8, 22), pt(4, 31), pt(14, 25)};
                Polygon(dc, tail, 3);
            });
            glyph("?", RGB(0, 0, 128), 22);
            break;
        case kIconExclamation: {
            const POINT triangle[] = {pt(16, 1), pt(31, 30), pt(1, 30)};
            withBrush(RGB(255, 255, 0), [&] { Polygon(dc, triangle, 3); });
            withBrush(RGB(0, 0, 0), [&] {
                Rectangle(dc, x + 14, y + 9, x + 18, y + 22);
                Rectangle(dc, x + 14, y + 24, x + 18, y + 28);
            });
            break;
        }
        case kIconAsterisk:
            withBrush(RGB(255, 255, 255), [&] { Ellipse(dc, x + 1, y + 1, x + 31, y + 31); });
            withBrush(RGB(0, 0, 255), [&] {
                Ellipse(dc, x + 13, y + 5, x + 19, y + 11);
                Rectangle(dc, x + 13, y + 13, x + 19, y + 26);
            });
            break;
        default:
            break;
    }
    SelectObject(dc, oldPen);
    DeleteObject(black);
}

UINT iconOf(UINT type) {
    const UINT icon = type & kIconMask;
    return icon >= kIconHand && icon <= kIconAsterisk ? icon : 0;
}

void layOut(HWND box, BoxData& data) {
    const LONG base = GetDialogBaseUnits();
    const int unitX = LOWORD(base), unitY = HIWORD(base);
    const int margin = unitX * 2;
    const int buttonWidth = unitX * 10, buttonHeight = unitY * 14 / 8, buttonGap = unitX * 2;
    const int buttonCount = int(data.buttons.size());
    const int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;
    const UINT icon = iconOf(data.type);

    // The text wraps at about two thirds of the screen, as Windows does it.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT textRect{0, 0, int16_t(screenWidth * 2 / 3 - (icon ? kIconSize + margin : 0)), 0};
    HDC dc = GetDC(box);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DrawText(dc, data.text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, oldFont);
    ReleaseDC(box, dc);
    const int textWidth = textRect.right - textRect.left, textHeight = textRect.bottom - textRect.top;

    const int textLeft = margin + (icon ? kIconSize + margin : 0);
    const int bodyHeight = std::max(textHeight, icon ? kIconSize : 0);
    const int clientWidth = std::max(textLeft + textWidth + margin, buttonsWidth + 2 * margin);
    const int buttonTop = margin + bodyHeight + unitY;
    const int clientHeight = buttonTop + buttonHeight + unitY;

    data.iconRect = {int16_t(margin), int16_t(margin), int16_t(margin + kIconSize),
                     int16_t(margin + kIconSize)};
    // Short text stands level with the middle of the icon.
    const int textTop = margin + (icon && textHeight < kIconSize ? (kIconSize - textHeight) / 2 : 0);
    CreateWindow("Static", data.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft,
                 textTop, textWidth + 1, textHeight, box, HMENU(kTextId), 0, nullptr);

    const int defaultIndex = std::min(int((data.type & kDefButtonMask) >> 8), buttonCount - 1);
    int left = (clientWidth - buttonsWidth) / 2;
    HWND defaultButton = 0;
    for (int i = 0; i < buttonCount; ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindow("Button", data.buttons[i].label, style, left, buttonTop, buttonWidth,
                                   buttonHeight, box, HMENU(data.buttons[i].id), 0, nullptr);
        if (i == defaultIndex) defaultButton = button;
        left += buttonWidth + buttonGap;
    }
    SendMessage(box, DM_SETDEFID, data.buttons[defaultIndex].id, 0);

    RECT frame{0, 0, int16_t(clientWidth), int16_t(clientHeight)};
    AdjustWindowRect(&frame, GetWindowLong(box, GWL_STYLE), FALSE);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(box, (data.type & kModeMask) == kSystemModal ? HWND_TOPMOST : HWND(0),
                 (screenWidth - width) / 2, (screenHeight - height) / 2, width, height,
                 (data.type & kModeMask) == kSystemModal ? 0 : SWP_NOZORDER);
    SetFocus(defaultButton);
}

// Escape and the Close command arrive as IDCANCEL: they answer Cancel where the box has one, and OK for a
// box with OK alone; otherwise the box stays open.
int answerForCancel(const BoxData& data) {
    for (const ButtonSpec& b : data.buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return data.buttons.size() == 1 && data.buttons[0].id == IDOK ? IDOK : 0;
}

BOOL CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto* data = reinterpret_cast<BoxData*>(lParam);
            openBoxes()[box] = data;
            layOut(box, *data);
            if (observer()) observer()({box, data->text, data->caption, data->type});
            return FALSE;  // the focus is already on the default button
        }
        case WM_PAINT: {
            BoxData* data = boxOf(box);
            if (!data || !iconOf(data->type)) return FALSE;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(box, &ps);
            drawIcon(dc, iconOf(data->type), data->iconRect.left, data->iconRect.top);
            EndPaint(box, &ps);
            return TRUE;
        }
        case WM_COMMAND: {
            BoxData* data = boxOf(box);
            if (!data) return FALSE;
            const int id = int(wParam);
            int answer = 0;
            if (id == IDCANCEL) {
                answer = answerForCancel(*data);
            } else {
                for (const ButtonSpec& b : data->buttons)
                    if (b.id == id) answer = id;
            }
            if (answer) EndDialog(box, answer);
            return TRUE;
        }
        case WM_DESTROY:
            openBoxes().erase(box);
            return FALSE;
        default:
            return FALSE;
    }
}

// A template for an empty modal dialog with a caption and a system menu.
std::vector<BYTE> emptyTemplate(const std::string& caption, bool systemModal) {
    std::vector<BYTE> bytes;
    auto word = [&](WORD w) {
        bytes.push_back(BYTE(w));
        bytes.push_back(BYTE(w >> 8));
    };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | kModalFrame | (systemModal ? kSysModal : 0);
    word(WORD(style));
    word(WORD(style >> 16));
    bytes.push_back(0);  // no items
    for (int i = 0; i < 4; ++i)
        word(0);         // placed and sized at WM_INITDIALOG
    bytes.push_back(0);  // no menu
    bytes.push_back(0);  // the dialog class
    bytes.insert(bytes.end(), caption.begin(), caption.end());
    bytes.push_back(0);
    return bytes;
}

// A task- or system-modal box without an owner disables the other top-level windows itself: those of its
// task, or all of them. The windows disabled here are enabled again afterwards; others stay as they were.
struct DisabledWindows {
    HTASK task = 0;
    std::vector<HWND> windows;
    ~DisabledWindows() {
        for (HWND w : windows)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }
    static BOOL CALLBACK collect(HWND hwnd, LPARAM self) {
        auto* d = reinterpret_cast<DisabledWindows*>(self);
        if (IsWindowEnabled(hwnd) && (!d->task || GetWindowTask(hwnd) == d->task)) d->windows.push_back(hwnd);
        return TRUE;
    }
    void disableAll() {
        EnumWindows(collect, LPARAM(this));
        for (HWND w : windows)
            EnableWindow(w, FALSE);
    }
};

}  // namespace

void setMessageBoxObserver(std::function<void(const MessageBoxShown&)> observerFunction) {
    if (!kernel::Session::current()) return;  // the session went first: its observer went with it
    observer() = std::move(observerFunction);
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (owner && !IsWindow(owner)) owner = 0;
    BoxData data;
    data.text = text ? text : "";
    data.caption = caption ? caption : "Error";
    data.type = type;
    data.buttons = buttonsFor(type);

    const UINT mode = type & kModeMask;
    DisabledWindows disabled;
    if (mode == kSystemModal || (mode == kTaskModal && !owner)) {
        disabled.task = mode == kTaskModal ? GetCurrentTask() : HTASK(0);
        disabled.disableAll();
    }
    MessageBeep(type & kIconMask);
    const std::vector<BYTE> dialogTemplate = emptyTemplate(data.caption, mode == kSystemModal);
    // A box that cannot be made (no memory, no session) answers 0, as MessageBox does for no memory.
    const int answer = DialogBoxIndirectParam(0, dialogTemplate.data(), owner, boxProc, LPARAM(&data));
    return answer == -1 ? 0 : answer;
}
