// USER: windows, classes, messages, input, painting, timers, hooks, DDE, controls, dialogs, menus.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_USER_H
#define ORVA_WIN16_USER_H

// ---------------------------------------------------------------------------------------------------------
// Window procedures, hooks and callbacks
// ---------------------------------------------------------------------------------------------------------

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);
typedef LRESULT(CALLBACK* HOOKPROC)(int, WPARAM, LPARAM);
typedef BOOL(CALLBACK* PROPENUMPROC)(HWND, LPCSTR, HANDLE);

// ---------------------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------------------

#pragma pack(push, 2)

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *PWNDCLASS, *LPWNDCLASS;

typedef struct tagCREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy;
    int16_t cx;
    int16_t y;
    int16_t x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

typedef struct tagNCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;

// Journal and message records of the hooks.
typedef struct tagEVENTMSG {
    UINT message;
    UINT paramL;
    UINT paramH;
    DWORD time;
} EVENTMSG, *LPEVENTMSG;

typedef struct tagCWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
} CWPSTRUCT, *LPCWPSTRUCT;

typedef struct tagCBT_CREATEWND {
    CREATESTRUCT* lpcs;
    HWND hwndInsertAfter;
} CBT_CREATEWND, *LPCBT_CREATEWND;

typedef struct tagMOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd;
    UINT wHitTestCode;
    DWORD dwExtraInfo;
} MOUSEHOOKSTRUCT, *LPMOUSEHOOKSTRUCT;

#pragma pack(pop)

static_assert(sizeof(WNDCLASS) == Win16RecordSize(26, 3));
static_assert(sizeof(CREATESTRUCT) == Win16RecordSize(34, 3));
static_assert(sizeof(MSG) == Win16RecordSize(18, 1));
static_assert(sizeof(MINMAXINFO) == 20);
static_assert(sizeof(WINDOWPOS) == 14);
static_assert(sizeof(NCCALCSIZE_PARAMS) == Win16RecordSize(28, 1));
static_assert(sizeof(PAINTSTRUCT) == 32);
static_assert(sizeof(WINDOWPLACEMENT) == 22);
static_assert(sizeof(EVENTMSG) == 10);
static_assert(sizeof(CWPSTRUCT) == Win16RecordSize(10, 1));

// ---------------------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_COMPACTING 0x0041
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_POWER 0x0048
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_DROPOBJECT 0x022A
#define WM_QUERYDROPOBJECT 0x022B
#define WM_DRAGMOVE 0x022F
#define WM_MDISETMENU 0x0230
#define WM_DROPFILES 0x0233
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_DRAWCLIPBOARD 0x0308
#define WM_CHANGECBCHAIN 0x030D
#define WM_USER 0x0400

// DDE: lParam packs two words, MAKELPARAM(low, high), as on Win16.
#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE (WM_DDE_FIRST + 0)
#define WM_DDE_TERMINATE (WM_DDE_FIRST + 1)
#define WM_DDE_ADVISE (WM_DDE_FIRST + 2)
#define WM_DDE_UNADVISE (WM_DDE_FIRST + 3)
#define WM_DDE_ACK (WM_DDE_FIRST + 4)
#define WM_DDE_DATA (WM_DDE_FIRST + 5)
#define WM_DDE_REQUEST (WM_DDE_FIRST + 6)
#define WM_DDE_POKE (WM_DDE_FIRST + 7)
#define WM_DDE_EXECUTE (WM_DDE_FIRST + 8)
#define WM_DDE_LAST (WM_DDE_FIRST + 8)

// Hit-test results of WM_NCHITTEST.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTREDUCE HTMINBUTTON
#define HTMAXBUTTON 9
#define HTZOOM HTMAXBUTTON
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

// WM_ACTIVATE, WM_MOUSEACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3

// WM_SIZE types and WM_SHOWWINDOW statuses
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
#define SW_PARENTCLOSING 1
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_ICON SC_MINIMIZE
#define SC_MAXIMIZE 0xF030
#define SC_ZOOM SC_MAXIMIZE
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// Mouse key states in wParam
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// PeekMessage
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define HWND_BROADCAST ((HWND)0xFFFF)
#define HWND_DESKTOP ((HWND)0)

// ---------------------------------------------------------------------------------------------------------
// Styles and indexes
// ---------------------------------------------------------------------------------------------------------

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

#define CW_USEDEFAULT ((int16_t)0x8000)

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define GCL_MENUNAME (-8)
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HMODULE (-16)
#define GCW_CBWNDEXTRA (-18)
#define GCW_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCW_STYLE (-26)
#define GCW_ATOM (-32)

// Window extra bytes of the dialog manager: DLGWINDOWEXTRA bytes, the result (a LONG), the dialog procedure
// and the user slot. The procedure and the user slot hold far pointers, pointer-wide here: read them with
// GetWindowPtr/SetWindowPtr. The user slot follows the procedure's 8 bytes, so the two never overlap.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 12
#define DLGWINDOWEXTRA 30
static_assert(DWL_USER >= DWL_DLGPROC + sizeof(void*) && DWL_USER + sizeof(void*) <= DLGWINDOWEXTRA);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)0xFFFF)
#define HWND_NOTOPMOST ((HWND)0xFFFE)

// RedrawWindow
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ScrollWindowEx
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

// GetSystemMetrics
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_PENWINDOWS 41
#define SM_DBCSENABLED 42
#define SM_CMETRICS 43

// System colours
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_COUNT 21

// Hooks
#define WH_MSGFILTER (-1)
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_HARDWARE 8
#define WH_DEBUG 9
#define WH_SHELL 10
#define HC_ACTION 0
#define HC_GETNEXT 1
#define HC_SKIP 2
#define HC_NOREMOVE 3
#define HC_SYSMODALON 4
#define HC_SYSMODALOFF 5
#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_QS 2
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_CLICKSKIPPED 6
#define HCBT_KEYSKIPPED 7
#define HCBT_SYSCOMMAND 8
#define HCBT_SETFOCUS 9
#define HSHELL_WINDOWCREATED 1
#define HSHELL_WINDOWDESTROYED 2
#define HSHELL_ACTIVATESHELLWINDOW 3

// Clipboard formats
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

// System cursors and icons (LoadCursor and LoadIcon with a null instance)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

// ExitWindows
#define EW_RESTARTWINDOWS 0x42
#define EW_REBOOTSYSTEM 0x43

// ---------------------------------------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------------------------------------

// Classes
WINAPI_EXPORT ATOM WINAPI RegisterClass(const WNDCLASS* wc);
WINAPI_EXPORT BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);
WINAPI_EXPORT BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
WINAPI_EXPORT int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int size);
WINAPI_EXPORT WORD WINAPI GetClassWord(HWND hwnd, int index);
WINAPI_EXPORT WORD WINAPI SetClassWord(HWND hwnd, int index, WORD value);
WINAPI_EXPORT LONG WINAPI GetClassLong(HWND hwnd, int index);
WINAPI_EXPORT LONG WINAPI SetClassLong(HWND hwnd, int index, LONG value);
// The class procedure (GCL_WNDPROC) as a pointer.
WINAPI_EXPORT WNDPROC WINAPI GetClassWndProc(HWND hwnd);

// Windows
WINAPI_EXPORT HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                       void* param);
WINAPI_EXPORT HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                         int x, int y, int width, int height, HWND parent, HMENU menu,
                                         HINSTANCE instance, void* param);
WINAPI_EXPORT BOOL WINAPI DestroyWindow(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI IsWindow(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI IsChild(HWND parent, HWND hwnd);
WINAPI_EXPORT HWND WINAPI GetParent(HWND hwnd);
WINAPI_EXPORT HWND WINAPI SetParent(HWND hwnd, HWND parent);
WINAPI_EXPORT HWND WINAPI GetWindow(HWND hwnd, UINT relation);
WINAPI_EXPORT HWND WINAPI GetTopWindow(HWND hwnd);
WINAPI_EXPORT HWND WINAPI GetNextWindow(HWND hwnd, UINT relation);
WINAPI_EXPORT HWND WINAPI GetDesktopWindow(void);
WINAPI_EXPORT BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM lParam);
WINAPI_EXPORT HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName);
WINAPI_EXPORT HTASK WINAPI GetWindowTask(HWND hwnd);
WINAPI_EXPORT int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size);
WINAPI_EXPORT int WINAPI GetWindowTextLength(HWND hwnd);
WINAPI_EXPORT void WINAPI SetWindowText(HWND hwnd, LPCSTR text);
WINAPI_EXPORT int WINAPI GetDlgCtrlID(HWND hwnd);
WINAPI_EXPORT HWND WINAPI GetDlgItem(HWND dialog, int id);
WINAPI_EXPORT WORD WINAPI GetWindowWord(HWND hwnd, int index);
WINAPI_EXPORT WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value);
WINAPI_EXPORT LONG WINAPI GetWindowLong(HWND hwnd, int index);
WINAPI_EXPORT LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-wide extra-byte slots (sizeof(void*) bytes at `offset`), and GWL_WNDPROC as a pointer.
WINAPI_EXPORT void* WINAPI GetWindowPtr(HWND hwnd, int offset);
WINAPI_EXPORT void* WINAPI SetWindowPtr(HWND hwnd, int offset, void* value);
WINAPI_EXPORT WNDPROC WINAPI GetWindowProc(HWND hwnd);
WINAPI_EXPORT WNDPROC WINAPI SetWindowProc(HWND hwnd, WNDPROC proc);
WINAPI_EXPORT LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                            LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI SetProp(HWND hwnd, LPCSTR name, HANDLE data);
WINAPI_EXPORT HANDLE WINAPI GetProp(HWND hwnd, LPCSTR name);
WINAPI_EXPORT HANDLE WINAPI RemoveProp(HWND hwnd, LPCSTR name);
WINAPI_EXPORT int WINAPI EnumProps(HWND hwnd, PROPENUMPROC proc);

// Messages
WINAPI_EXPORT LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT void WINAPI PostQuitMessage(int exitCode);
WINAPI_EXPORT BOOL WINAPI GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
WINAPI_EXPORT BOOL WINAPI PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
WINAPI_EXPORT void WINAPI WaitMessage(void);
WINAPI_EXPORT BOOL WINAPI TranslateMessage(const MSG* msg);
WINAPI_EXPORT LONG WINAPI DispatchMessage(const MSG* msg);
WINAPI_EXPORT UINT WINAPI RegisterWindowMessage(LPCSTR name);
WINAPI_EXPORT DWORD WINAPI GetMessagePos(void);
WINAPI_EXPORT LONG WINAPI GetMessageTime(void);
WINAPI_EXPORT BOOL WINAPI InSendMessage(void);
WINAPI_EXPORT void WINAPI ReplyMessage(LRESULT result);
WINAPI_EXPORT BOOL WINAPI SetMessageQueue(int size);
WINAPI_EXPORT BOOL WINAPI GetInputState(void);

// Input, focus and activation
WINAPI_EXPORT HWND WINAPI SetCapture(HWND hwnd);
WINAPI_EXPORT void WINAPI ReleaseCapture(void);
WINAPI_EXPORT HWND WINAPI GetCapture(void);
WINAPI_EXPORT HWND WINAPI SetFocus(HWND hwnd);
WINAPI_EXPORT HWND WINAPI GetFocus(void);
WINAPI_EXPORT HWND WINAPI SetActiveWindow(HWND hwnd);
WINAPI_EXPORT HWND WINAPI GetActiveWindow(void);
WINAPI_EXPORT HWND WINAPI GetLastActivePopup(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
WINAPI_EXPORT BOOL WINAPI IsWindowEnabled(HWND hwnd);
WINAPI_EXPORT int WINAPI GetKeyState(int virtualKey);
WINAPI_EXPORT int WINAPI GetAsyncKeyState(int virtualKey);
WINAPI_EXPORT void WINAPI GetKeyboardState(BYTE* state);
WINAPI_EXPORT void WINAPI SetKeyboardState(const BYTE* state);
WINAPI_EXPORT void WINAPI GetCursorPos(POINT* point);
WINAPI_EXPORT void WINAPI SetCursorPos(int x, int y);
WINAPI_EXPORT HWND WINAPI WindowFromPoint(POINT point);
WINAPI_EXPORT HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
WINAPI_EXPORT UINT WINAPI GetDoubleClickTime(void);
WINAPI_EXPORT void WINAPI SetDoubleClickTime(UINT ms);

// Window states and geometry
WINAPI_EXPORT BOOL WINAPI ShowWindow(HWND hwnd, int command);
WINAPI_EXPORT BOOL WINAPI IsWindowVisible(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI IsIconic(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI IsZoomed(HWND hwnd);
WINAPI_EXPORT void WINAPI ShowOwnedPopups(HWND owner, BOOL show);
WINAPI_EXPORT BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
WINAPI_EXPORT BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
WINAPI_EXPORT BOOL WINAPI BringWindowToTop(HWND hwnd);
WINAPI_EXPORT UINT WINAPI ArrangeIconicWindows(HWND parent);
WINAPI_EXPORT BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
WINAPI_EXPORT void WINAPI GetWindowRect(HWND hwnd, RECT* rect);
WINAPI_EXPORT void WINAPI GetClientRect(HWND hwnd, RECT* rect);
WINAPI_EXPORT void WINAPI ClientToScreen(HWND hwnd, POINT* point);
WINAPI_EXPORT void WINAPI ScreenToClient(HWND hwnd, POINT* point);
WINAPI_EXPORT void WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
WINAPI_EXPORT void WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
WINAPI_EXPORT void WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
WINAPI_EXPORT int WINAPI GetSystemMetrics(int index);
WINAPI_EXPORT COLORREF WINAPI GetSysColor(int index);
WINAPI_EXPORT void WINAPI SetSysColors(int count, const int* indexes, const COLORREF* colours);
WINAPI_EXPORT BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert);
WINAPI_EXPORT void WINAPI MessageBeep(UINT type);

// Rectangles
WINAPI_EXPORT void WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom);
WINAPI_EXPORT void WINAPI SetRectEmpty(RECT* rect);
WINAPI_EXPORT void WINAPI CopyRect(RECT* dest, const RECT* source);
WINAPI_EXPORT BOOL WINAPI IsRectEmpty(const RECT* rect);
WINAPI_EXPORT BOOL WINAPI PtInRect(const RECT* rect, POINT point);
WINAPI_EXPORT void WINAPI OffsetRect(RECT* rect, int dx, int dy);
WINAPI_EXPORT void WINAPI InflateRect(RECT* rect, int dx, int dy);
WINAPI_EXPORT BOOL WINAPI IntersectRect(RECT* dest, const RECT* a, const RECT* b);
WINAPI_EXPORT BOOL WINAPI UnionRect(RECT* dest, const RECT* a, const RECT* b);
WINAPI_EXPORT BOOL WINAPI EqualRect(const RECT* a, const RECT* b);

// Painting
WINAPI_EXPORT void WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
WINAPI_EXPORT void WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
WINAPI_EXPORT void WINAPI ValidateRect(HWND hwnd, const RECT* rect);
WINAPI_EXPORT void WINAPI ValidateRgn(HWND hwnd, HRGN region);
WINAPI_EXPORT BOOL WINAPI GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
WINAPI_EXPORT void WINAPI UpdateWindow(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
WINAPI_EXPORT HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
WINAPI_EXPORT void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
WINAPI_EXPORT HDC WINAPI GetDC(HWND hwnd);
WINAPI_EXPORT HDC WINAPI GetWindowDC(HWND hwnd);
WINAPI_EXPORT int WINAPI ReleaseDC(HWND hwnd, HDC dc);
WINAPI_EXPORT void WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// Timers
WINAPI_EXPORT UINT WINAPI SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
WINAPI_EXPORT BOOL WINAPI KillTimer(HWND hwnd, UINT id);

// Cursors and carets
WINAPI_EXPORT HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);
// A module's icon by name or id, made once per session; 0 when the module has no such icon.
WINAPI_EXPORT HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT HCURSOR WINAPI SetCursor(HCURSOR cursor);
WINAPI_EXPORT HCURSOR WINAPI GetCursor(void);
WINAPI_EXPORT int WINAPI ShowCursor(BOOL show);
WINAPI_EXPORT void WINAPI CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
WINAPI_EXPORT void WINAPI DestroyCaret(void);
WINAPI_EXPORT void WINAPI ShowCaret(HWND hwnd);
WINAPI_EXPORT void WINAPI HideCaret(HWND hwnd);
WINAPI_EXPORT void WINAPI SetCaretPos(int x, int y);
WINAPI_EXPORT void WINAPI GetCaretPos(POINT* point);
WINAPI_EXPORT void WINAPI SetCaretBlinkTime(UINT ms);
WINAPI_EXPORT UINT WINAPI GetCaretBlinkTime(void);

// Clipboard
WINAPI_EXPORT BOOL WINAPI OpenClipboard(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI CloseClipboard(void);
WINAPI_EXPORT BOOL WINAPI EmptyClipboard(void);
WINAPI_EXPORT HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
WINAPI_EXPORT HANDLE WINAPI GetClipboardData(UINT format);
WINAPI_EXPORT BOOL WINAPI IsClipboardFormatAvailable(UINT format);
WINAPI_EXPORT int WINAPI CountClipboardFormats(void);
WINAPI_EXPORT UINT WINAPI EnumClipboardFormats(UINT format);
WINAPI_EXPORT UINT WINAPI RegisterClipboardFormat(LPCSTR name);
WINAPI_EXPORT int WINAPI GetClipboardFormatName(UINT format, LPSTR buffer, int size);
WINAPI_EXPORT HWND WINAPI GetClipboardOwner(void);
WINAPI_EXPORT HWND WINAPI GetOpenClipboardWindow(void);

// Hooks
WINAPI_EXPORT HOOKPROC WINAPI SetWindowsHook(int kind, HOOKPROC proc);
WINAPI_EXPORT BOOL WINAPI UnhookWindowsHook(int kind, HOOKPROC proc);
WINAPI_EXPORT HHOOK WINAPI SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE instance, HTASK task);
WINAPI_EXPORT BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
WINAPI_EXPORT LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// The old-style chain call: `next` points at the value SetWindowsHook returned.
WINAPI_EXPORT LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* next);

// Session
WINAPI_EXPORT BOOL WINAPI ExitWindows(DWORD reserved, UINT returnCode);

// ---------------------------------------------------------------------------------------------------------
// System controls: "Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar"
// ---------------------------------------------------------------------------------------------------------

#pragma pack(push, 2)

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    DWORD itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    DWORD itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    DWORD itemData;
} DELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;

typedef struct tagCOMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    DWORD itemData1;
    UINT itemID2;
    DWORD itemData2;
} COMPAREITEMSTRUCT, *LPCOMPAREITEMSTRUCT;

#pragma pack(pop)

static_assert(sizeof(DRAWITEMSTRUCT) == 26 && sizeof(MEASUREITEMSTRUCT) == 14);
static_assert(sizeof(DELETEITEMSTRUCT) == 12 && sizeof(COMPAREITEMSTRUCT) == 18);

// Owner draw
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// WM_CTLCOLOR kinds (high word of lParam)
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// WM_GETDLGCODE
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Button
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Static
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// Edit
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SETRECTNP (WM_USER + 4)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_SETTABSTOPS (WM_USER + 27)
#define EM_EMPTYUNDOBUFFER (WM_USER + 29)
#define EM_GETFIRSTVISIBLELINE (WM_USER + 30)
#define EM_SETREADONLY (WM_USER + 31)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// Combo box: an edit (id 1001) or a selection field over a "ComboLBox" list (id 1000), a pop-up for the
// drop-down styles. CBN_ codes come to the parent as WM_COMMAND like the other controls' notifications.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L
#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_DIR (WM_USER + 5)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDCONTROLRECT (WM_USER + 18)
#define CB_SETITEMHEIGHT (WM_USER + 19)
#define CB_GETITEMHEIGHT (WM_USER + 20)
#define CB_SETEXTENDEDUI (WM_USER + 21)
#define CB_GETEXTENDEDUI (WM_USER + 22)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List box
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETSELITEMS (WM_USER + 18)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_GETHORIZONTALEXTENT (WM_USER + 20)
#define LB_SETHORIZONTALEXTENT (WM_USER + 21)
#define LB_SETCOLUMNWIDTH (WM_USER + 22)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SELITEMRANGE (WM_USER + 28)
#define LB_SETCARETINDEX (WM_USER + 31)
#define LB_GETCARETINDEX (WM_USER + 32)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Scroll bars: the bars of a window (WS_HSCROLL, WS_VSCROLL) and the "ScrollBar" control. WM_HSCROLL and
// WM_VSCROLL carry the code in wParam and MAKELONG(position, control) in lParam: the position only with
// SB_THUMBTRACK and SB_THUMBPOSITION, the control 0 for a window's own bars. They go to the window for its
// own bars and to the parent for a control.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOXTOPLEFTALIGN 0x0002L
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002
#define ESB_DISABLE_LTUP ESB_DISABLE_LEFT
#define ESB_DISABLE_RTDN ESB_DISABLE_RIGHT

// The position is kept within the range; SetScrollPos returns the previous one (0 for no such bar). An
// empty range (max equal to min) hides a window's bar and a non-empty one shows it again, the client area
// following; a control keeps showing. A maximum below the minimum counts as equal to it.
WINAPI_EXPORT int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
WINAPI_EXPORT int WINAPI GetScrollPos(HWND hwnd, int bar);
WINAPI_EXPORT void WINAPI SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
WINAPI_EXPORT void WINAPI GetScrollRange(HWND hwnd, int bar, int* min, int* max);
// SB_HORZ, SB_VERT or SB_BOTH of a window, or SB_CTL (shows or hides the control's window).
WINAPI_EXPORT void WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show);
// ESB_ flags: which arrows are disabled. FALSE when the bar was already so, or there is no such bar.
WINAPI_EXPORT BOOL WINAPI EnableScrollBar(HWND hwnd, int bar, UINT arrows);

// ---------------------------------------------------------------------------------------------------------
// Menus and accelerators
// ---------------------------------------------------------------------------------------------------------

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

// Accelerator flags
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

WINAPI_EXPORT HMENU WINAPI CreateMenu(void);
WINAPI_EXPORT HMENU WINAPI CreatePopupMenu(void);
WINAPI_EXPORT HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT HMENU WINAPI LoadMenuIndirect(const void* menuTemplate);
WINAPI_EXPORT BOOL WINAPI DestroyMenu(HMENU menu);
WINAPI_EXPORT BOOL WINAPI IsMenu(HMENU menu);
WINAPI_EXPORT BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text);
WINAPI_EXPORT BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
WINAPI_EXPORT BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
WINAPI_EXPORT BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
WINAPI_EXPORT BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
WINAPI_EXPORT int WINAPI GetMenuItemCount(HMENU menu);
WINAPI_EXPORT UINT WINAPI GetMenuItemID(HMENU menu, int position);
WINAPI_EXPORT int WINAPI GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
WINAPI_EXPORT UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
WINAPI_EXPORT HMENU WINAPI GetSubMenu(HMENU menu, int position);
WINAPI_EXPORT BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags);
WINAPI_EXPORT BOOL WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags);
WINAPI_EXPORT BOOL WINAPI HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);
WINAPI_EXPORT HMENU WINAPI GetMenu(HWND hwnd);
WINAPI_EXPORT BOOL WINAPI SetMenu(HWND hwnd, HMENU menu);
WINAPI_EXPORT void WINAPI DrawMenuBar(HWND hwnd);
WINAPI_EXPORT HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert);
WINAPI_EXPORT BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                         const RECT* reserved2);
WINAPI_EXPORT HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT int WINAPI TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

// ---------------------------------------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------------------------------------

// Dialog and message box results
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// The average character width (low word) and height (high word) of the system font.
WINAPI_EXPORT LONG WINAPI GetDialogBaseUnits(void);
// Dialog template styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

// Dialog units of a dialog's font (the template's DS_SETFONT font, else the system font) to pixels:
// x and widths by the average character width / 4, y and heights by the character height / 8.
WINAPI_EXPORT void WINAPI MapDialogRect(HWND dialog, RECT* rect);

// Dialog items by id. GetDlgItemInt accepts blanks around the number and a minus sign when signed.
WINAPI_EXPORT void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text);
WINAPI_EXPORT int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
WINAPI_EXPORT void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
WINAPI_EXPORT UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
WINAPI_EXPORT void WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
WINAPI_EXPORT UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
WINAPI_EXPORT void WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
WINAPI_EXPORT LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam,
                                                LPARAM lParam);
// The next (or previous) usable item with WS_TABSTOP, and the next usable item of a control's group.
WINAPI_EXPORT HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WINAPI_EXPORT HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Directory lists (LB_DIR, CB_DIR, DlgDirList): which entries to list. Read-write files always come unless
// DDL_EXCLUSIVE asks for only the kinds named; directories show as "[name]", drives as "[-c-]", files as
// "name.ext", all in lower case.
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000
// Changes to the drive and directory `spec` names (nothing changes and 0 comes back when it names none),
// leaves only its file pattern in `spec`, fills the list box (or combo box) `idList` with what matches
// and sets the static `idStatic` to the new current directory, in lower case. An id of 0 skips that part.
WINAPI_EXPORT int WINAPI DlgDirList(HWND dialog, LPSTR spec, int idList, int idStatic, UINT attributes);
WINAPI_EXPORT int WINAPI DlgDirListComboBox(HWND dialog, LPSTR spec, int idCombo, int idStatic,
                                            UINT attributes);
// The selected entry of a directory list, without brackets: "name\\" for a directory, "c:" for a drive
// (both answer nonzero), the file name otherwise (0; a name without extension gets a final ".").
WINAPI_EXPORT BOOL WINAPI DlgDirSelect(HWND dialog, LPSTR out, int idList);
WINAPI_EXPORT BOOL WINAPI DlgDirSelectComboBox(HWND dialog, LPSTR out, int idCombo);

// Dialog messages: the default push button's id (DM_GETDEFID answers MAKELONG(id, DC_HASDEFID)).
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Handles the keyboard interface of a dialog (or any window with controls) for one message: TRUE when the
// message was processed, whether by the dialog's keys or by dispatching it.
WINAPI_EXPORT BOOL WINAPI IsDialogMessage(HWND dialog, MSG* msg);

// Dialogs from Win16 DIALOG templates. The dialog procedure is called first for every message by
// DefDlgProc, the class procedure of the dialog class (MAKEINTATOM(0x8002), "#32770") and of private dialog
// classes; DialogBox runs a modal loop with the owner disabled until EndDialog.
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
WINAPI_EXPORT LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI EndDialog(HWND dialog, int result);
WINAPI_EXPORT HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
WINAPI_EXPORT HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                            LPARAM param);
WINAPI_EXPORT HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate,
                                                    HWND owner, DLGPROC proc, LPARAM param);
WINAPI_EXPORT int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
WINAPI_EXPORT int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                        LPARAM param);
WINAPI_EXPORT int WINAPI DialogBoxIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                                DLGPROC proc, LPARAM param);

// ---------------------------------------------------------------------------------------------------------
// Multiple-document frames
// ---------------------------------------------------------------------------------------------------------

// The system class "MDICLIENT" holds the children; CREATESTRUCT's lpCreateParams points to a
// CLIENTCREATESTRUCT: the pop-up that lists the children (0 for none) and the id of the first child (the
// children's ids, and their items in that pop-up, follow it in creation order).
#pragma pack(push, 2)
typedef struct tagCLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

// WM_MDICREATE's lParam; the child's CREATESTRUCT lpCreateParams points to it. CW_USEDEFAULT places and
// sizes the child in cascade. `lParam` carries a pointer, so the record is wider than on the platform.
typedef struct tagMDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    LONG style;
    LPARAM lParam;
} MDICREATESTRUCT, *LPMDICREATESTRUCT;
#pragma pack(pop)
static_assert(sizeof(CLIENTCREATESTRUCT) == 4);
static_assert(sizeof(MDICREATESTRUCT) == Win16RecordSize(26, 3));

// WM_MDITILE's wParam, and WM_MDICASCADE's MDITILE_SKIPDISABLED.
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
// An MDICLIENT style: WM_MDICREATE keeps every style bit of the record, not only the state and scroll bars.
#define MDIS_ALLCHILDSTYLES 0x0001

// The client's messages (wParam, lParam -> result):
// WM_MDICREATE (0, MDICREATESTRUCT*) -> the new child, shown and active (maximized if the active one was);
// WM_MDIDESTROY (child, 0); WM_MDIACTIVATE (child, 0); WM_MDIGETACTIVE (0, 0) -> MAKELONG(active child,
// TRUE when it is maximized); WM_MDINEXT (child or 0 for the active one, 0 next or 1 previous);
// WM_MDIMAXIMIZE (child, 0); WM_MDIRESTORE (child, 0); WM_MDITILE (MDITILE_ flags, 0); WM_MDICASCADE
// (MDITILE_SKIPDISABLED or 0, 0); WM_MDIICONARRANGE (0, 0); WM_MDISETMENU (FALSE, MAKELONG(frame menu or 0,
// window menu or 0); TRUE only lists the children again) -> the frame's menu before. A child gets
// WM_MDIACTIVATE (TRUE when it is the one activated, MAKELONG(activated, deactivated)) as the active child
// changes.

// The default procedure of a frame window whose client area is an MDI client window: WM_SIZE sizes the
// client to the frame's client area; WM_COMMAND of a child's id (its item in the window menu) activates
// that child, other commands go to the active child and return its result; WM_SETFOCUS gives the focus to
// the active child, WM_NCACTIVATE draws its caption as the frame's; the frame's caption names a maximized
// child ("Frame - [Child]"). Without an MDICLIENT client the active child is its topmost visible child.
// Everything else, and everything without a client, is DefWindowProc's.
WINAPI_EXPORT LRESULT WINAPI DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam,
                                          LPARAM lParam);
// The default procedure of an MDI child: focus, clicks and WM_CHILDACTIVATE activate it among its
// siblings, WM_CLOSE is WM_MDIDESTROY, maximizing fills the client with its client area, SC_NEXTWINDOW and
// SC_PREVWINDOW move to the next and previous child, and a new title goes to the window menu.
WINAPI_EXPORT LRESULT WINAPI DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 (close), Ctrl+F6 and Ctrl+Tab (next; with Shift, previous) of a key-down message become the
// active child's WM_SYSCOMMAND; TRUE when the message was taken.
WINAPI_EXPORT BOOL WINAPI TranslateMDISysAccel(HWND mdiClient, MSG* msg);

// ---------------------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------------------

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_MODEMASK 0x3000
#define MB_NOFOCUS 0x8000

// A modal dialog with the text (word-wrapped), an icon and the buttons of the type, centred on the screen;
// the caption is "Error" when null. Returns the id of the button pressed (IDOK..IDNO), 0 when no box could
// be made. Escape answers IDCANCEL where there is a Cancel button, IDOK for a box with OK alone.
WINAPI_EXPORT int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Dragging files between programs ---------------------------------------------------------------------
// A program dragging files (File Manager) sends WM_QUERYDROPOBJECT to the window under the mouse and, while
// that answers 0, to each of its parents: wParam is non-zero outside the client area, lParam a DROPSTRUCT.
// At the release it sends WM_DROPOBJECT to the window that answered; DO_DROPFILE asks for the files as
// WM_DROPFILES. DefWindowProc answers both for a window with WS_EX_ACCEPTFILES, and 0 for any other.
#pragma pack(push, 2)
typedef struct tagDROPSTRUCT {
    HWND hwndSource;
    HWND hwndSink;
    WORD wFmt;  // DOF_*
    DWORD dwData;
    POINT ptDrop;  // screen coordinates
    DWORD dwControlData;
} DROPSTRUCT, *LPDROPSTRUCT;
#pragma pack(pop)
static_assert(sizeof(DROPSTRUCT) == 18);

#define DOF_EXECUTABLE 0x8001
#define DOF_DOCUMENT 0x8002
#define DOF_DIRECTORY 0x8003
#define DOF_MULTIPLE 0x8004
#define DO_DROPFILE 0x454C4946L
#define DO_PRINTFILE 0x544E5250L

#endif
