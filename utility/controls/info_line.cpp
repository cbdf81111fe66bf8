// "ORVA2DIL", the information line: a static drawn as a raised panel with a sunken inner area, its text
// vertically centred when it is one line, and a progress bar behind the text. The whole line is drawn off
// screen and copied in one piece, so a line updated every second does not flicker.
#include <orvacrt.h>
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct InfoLine {
    HWND window;
    COLORREF background;  // 0: the button face colour
    COLORREF textColour;  // 0: the button text colour
    SHORT shadowDepth;
    SHORT highlightDepth;
    SHORT marginX;
    SHORT marginY;
    SHORT emboss;
    SHORT embossX;
    SHORT embossY;
    SHORT percent;
    COLORREF bar;  // 0: pure blue
    char text[256];
    char command[260];
};
#pragma pack(pop)

constexpr COLORREF kDefaultBar = RGB(0, 0, 255);
constexpr UINT kProgressTimer = 1;

const SuperclassBase& base() {
    return controlClasses().infoLine;
}

// Copies at most size - 1 characters of `source` (null: none) and terminates.
template <size_t N>
void copyText(char (&target)[N], LPCSTR source) {
    const std::string_view text = source ? std::string_view(source) : std::string_view("");
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

COLORREF orDefault(COLORREF colour, COLORREF fallback) {
    return colour ? colour : fallback;
}

RECT clientRect(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

RECT textRect(const InfoLine& line) {
    RECT r = clientRect(line.window);
    r.left += line.shadowDepth + line.marginX;
    r.top += line.shadowDepth + line.marginY;
    r.right -= line.highlightDepth + line.marginX;
    r.bottom -= line.highlightDepth + line.marginY;
    return r;
}

UINT textFormat(const InfoLine& line) {
    const LONG style = GetWindowLong(line.window, GWL_STYLE);
    UINT format = DT_LEFT;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (style & SS_RIGHT)
        format |= DT_RIGHT;
    else if (style & SS_CENTER)
        format |= DT_CENTER;
    if (!std::strpbrk(line.text, "\r\n")) format |= DT_SINGLELINE | DT_VCENTER;
    return format;
}

void fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    const RECT r{SHORT(left), SHORT(top), SHORT(right), SHORT(bottom)};
    FillRect(dc, &r, brush);
}

// The outer frame raised, the inner area sunken: shadow at the outer bottom and right and the inner top
// and left, white at the outer left and top and the inner bottom and right.
void drawPanel(HDC dc, const InfoLine& line, const RECT& c) {
    const int s = line.shadowDepth, h = line.highlightDepth, mx = line.marginX, my = line.marginY;
    if (win16pp::OwnedBrush shadow = win16pp::solidBrush(GetSysColor(COLOR_BTNSHADOW))) {
        fill(dc, c.left + s + 1, c.bottom - s, c.right - 1, c.bottom, shadow);
        fill(dc, c.right - s, c.top + s + 1, c.right, c.bottom - s - 1, shadow);
        fill(dc, c.left + mx, c.top + my, c.right - s - mx, c.top + my + s, shadow);
        fill(dc, c.left + mx, c.top + my + s, c.left + mx + s, c.bottom - my, shadow);
    }
    win16pp::Selected pen(dc, GetStockObject(WHITE_PEN));
    for (int i = 0; i < h; ++i) {
        MoveTo(dc, c.left + i, c.bottom - i - 2);
        LineTo(dc, c.left + i, c.top + i);
        LineTo(dc, c.right - i - 1, c.top + i);
    }
    for (int i = 0; i < h; ++i) {
        MoveTo(dc, c.left + mx + i, c.bottom - my - i - 1);
        LineTo(dc, c.right - mx - i - 1, c.bottom - my - i - 1);
        LineTo(dc, c.right - mx - i - 1, c.top + my - 1);
    }
}

void drawPlainText(HDC dc, const InfoLine& line, HFONT font) {
    RECT r = textRect(line);
    const UINT format = textFormat(line);
    SetBkMode(dc, TRANSPARENT);
    win16pp::Selected selectedFont(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    if (line.emboss) {
        RECT raised = r;
        raised.left += line.embossX;
        raised.top += line.embossY;
        raised.bottom += line.embossY;
        SetTextColor(dc, RGB(255, 255, 255));
        DrawText(dc, line.text, -1, &raised, format);
    }
    SetTextColor(dc, orDefault(line.textColour, GetSysColor(COLOR_BTNTEXT)));
    DrawText(dc, line.text, -1, &r, format);
}

// The text drawn once more, black on white, in a monochrome picture whose completed part is inverted;
// copied onto the colour picture that part shows the bar colour (its 0 bits) with the text white (its 1
// bits, the picture's background colour).
void drawProgressText(HDC dc, const InfoLine& line, HFONT font, const RECT& client) {
    drawPlainText(dc, line, font);
    win16pp::OwnedDC mono = win16pp::memoryDC(dc);
    win16pp::OwnedBitmap bits(CreateBitmap(client.right, client.bottom, 1, 1, nullptr));
    if (!mono || !bits) return;
    win16pp::Selected selectedBits(mono, bits);
    win16pp::Selected selectedFont(mono, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    RECT r = textRect(line);
    FillRect(mono, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(mono, TRANSPARENT);
    SetTextColor(mono, RGB(0, 0, 0));
    DrawText(mono, line.text, -1, &r, textFormat(line));
    const SHORT done = SHORT(SHORT(r.right - r.left) * line.percent / 100);
    const RECT completed{r.left, r.top, SHORT(r.left + done), r.bottom};
    InvertRect(mono, &completed);
    SetTextColor(dc, orDefault(line.bar, kDefaultBar));
    SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, r.left, r.top, done, r.bottom - r.top, mono, r.left, r.top, SRCCOPY);
}

void paint(const InfoLine& line) {
    win16pp::PaintDC target(line.window);
    const RECT client = clientRect(line.window);
    win16pp::OwnedDC memory = win16pp::memoryDC(target);
    if (!memory) return;
    const HBITMAP scratch = ORVAGETDESKTOPBITMAP(client.right, client.bottom);
    if (!scratch) return;
    SetMapMode(memory, GetMapMode(target));
    {
        win16pp::Selected selectedScratch(memory, HGDIOBJ(scratch));
        if (win16pp::OwnedBrush background =
                win16pp::solidBrush(orDefault(line.background, GetSysColor(COLOR_BTNFACE))))
            FillRect(memory, &client, background);
        drawPanel(memory, line, client);
        const HFONT font = parentFont(line.window);
        if (line.text[0]) {
            if (line.percent <= 0)
                drawPlainText(memory, line, font);
            else
                drawProgressText(memory, line, font, client);
        }
        POINT origin{0, 0};
        DPtoLP(target, &origin, 1);
        BitBlt(target, origin.x, origin.y, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    }
    ORVARELEASEDESKTOPBITMAP(scratch);
}

void setPercent(InfoLine& line, WPARAM percent) {
    line.percent = SHORT(std::min<WPARAM>(WORD(percent), 100));
    InvalidateRect(line.window, nullptr, TRUE);
    UpdateWindow(line.window);
}

// The command is a program line of the caller's or of the settings; it is run as such, with the
// program's own window shown.
void runCommand(const InfoLine& line) {
    if (line.command[0]) WinExec(line.command, SW_SHOWNORMAL);
}

LRESULT create(InfoLine& line, LPARAM lParam) {
    line.shadowDepth = line.highlightDepth = 1;
    line.marginX = line.marginY = 2;
    line.embossX = line.embossY = 1;
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    copyText(line.text, create && TextOrIdIsText(create->lpszName) ? create->lpszName : nullptr);
    passDown(base(), line.window, WM_CREATE, 0, lParam);
    return 0;
}

LRESULT getText(const InfoLine& line, WPARAM size, LPARAM lParam) {
    auto* buffer = reinterpret_cast<LPSTR>(lParam);
    if (!size || !OMEMISUSABLEPOINTER(buffer)) return 0;
    const size_t n = std::min<size_t>(std::strlen(line.text), size - 1);
    std::memcpy(buffer, line.text, n);
    buffer[n] = '\0';
    return LRESULT(n);
}

LRESULT WINAPI infoLineHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    InfoLine& line = *static_cast<InfoLine*>(instance);
    switch (message) {
        case WM_CREATE:
            return create(line, lParam);
        case WM_SETTEXT:
            copyText(line.text, reinterpret_cast<LPCSTR>(lParam));
            InvalidateRect(line.window, nullptr, TRUE);
            return TRUE;
        // The base static keeps its creation text; the line answers with what it shows.
        case WM_GETTEXT:
            return getText(line, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return LRESULT(std::strlen(line.text));
        case WM_PAINT:
            paint(line);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        // Unlike a plain static, the line takes the mouse, so it can be double-clicked.
        case WM_NCHITTEST:
            return DefWindowProc(line.window, message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kProgressTimer) setPercent(line, WPARAM(rand() % 100));
            return 0;
        case WM_LBUTTONDBLCLK:
            runCommand(line);
            return 0;
        case ORVADIL_SETBKCOLOR:
            line.background = COLORREF(lParam);
            return 0;
        case ORVADIL_SETTEXTCOLOR:
            line.textColour = COLORREF(lParam);
            return 0;
        case ORVADIL_SETPERCENT:
            setPercent(line, wParam);
            return 0;
        case ORVADIL_SETBARCOLOR:
            line.bar = COLORREF(lParam);
            return 0;
        case ORVADIL_SETCOMMAND:
            copyText(line.command, OMEMISUSABLEPOINTER(reinterpret_cast<LPCSTR>(lParam))
                                       ? reinterpret_cast<LPCSTR>(lParam)
                                       : nullptr);
            return 0;
        case ORVADIL_GETTEXTRECT:
            if (auto* r = reinterpret_cast<RECT*>(lParam); OMEMISUSABLEPOINTER(r)) *r = textRect(line);
            return 0;
        default:
            return passDown(base(), line.window, message, wParam, lParam);
    }
}

}  // namespace

HFONT parentFont(HWND window) {
    const HWND parent = GetParent(window);
    return parent ? HFONT(SendMessage(parent, WM_GETFONT, 0, 0)) : HFONT(0);
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVADILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<InfoLine>(controlClasses().infoLine, infoLineHandler, window, message, wParam, lParam);
}
