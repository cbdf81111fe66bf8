// The utility library's control classes: the drag-and-drop list box "ORVA2DADLB" with its drop-target
// registry and drag protocol, the drawing helpers of owner-drawn list items, the information lines, the
// small edits, the hot-key box, the notifying static and the picture button. Included by orva2.h.
#ifndef ORVA_ORVA2_CONTROLS_H
#define ORVA_ORVA2_CONTROLS_H

#include <orvacore.h>
#include <windows.h>

// =========================================================================================================
// Drop targets
//
// A window becomes a target of the library's drag-and-drop list boxes by registering a description: the
// window that answers for it (0: the list box being dragged from answers itself) and the numbers of the
// query and drop messages it is sent. The registry is shared by every program of the session; newer entries
// are found first, and an entry stays until it is unregistered, also after its window was destroyed.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVADADTARGET {
    WORD size;       // sizeof(ORVADADTARGET)
    WORD reserved1;  // 0
    HWND notify;     // receives the query and drop messages; 0: the drag source receives them
    WORD reserved2;  // 0
    WORD reserved3;  // 0
    WORD dropMessage;
    WORD queryMessage;
} ORVADADTARGET, FAR* LPORVADADTARGET;

#define ORVADAD_MAXFORMATS 16

// What a target is sent with the query and drop messages (lParam). It lives only during the call: a
// target copies what it needs.
typedef struct tagORVADADDROP {
    WORD size;      // sizeof(ORVADADDROP)
    WORD reserved;  // 0
    HWND source;    // the list box dragged from
    HWND target;    // the window under the cursor
    SHORT pressX;   // the button press, client coordinates of the source
    SHORT pressY;
    SHORT cursorX;  // the cursor, screen coordinates
    SHORT cursorY;
    WORD multiple;  // non-zero when several items are dragged
    WORD move;      // non-zero for a move, 0 for a copy
    SHORT answer;   // the target's answer to the query: the format it takes (> 0), else <= 0
    LPVOID data;    // what the source rendered in that format (format 1: a string list)
    WORD formatCount;
    WORD formats[ORVADAD_MAXFORMATS];
} ORVADADDROP, FAR* LPORVADADDROP;

// The state of a drag, as ORVADAD_GETDRAGINFO copies it.
typedef struct tagORVADADDRAGINFO {
    WORD size;      // sizeof(ORVADADDRAGINFO)
    WORD reserved;  // 0
    ORVADADDROP drop;
    WORD tracking;  // the button went down on an item and the list box holds the capture
    WORD dragging;  // the drag has begun
    WORD accepted;  // the target under the cursor takes the drop
} ORVADADDRAGINFO, FAR* LPORVADADDRAGINFO;
#pragma pack(pop)

// 1 when stored; 0 for a window that is not one, an unusable description or no memory. Registering a
// window again adds an entry that is found before the older one.
WINAPI_EXPORT BOOL WINAPI ORVADADREGISTERTARGET(HWND target, LPORVADADTARGET description);
// Removes the window's newest entry; 1 when there was one.
WINAPI_EXPORT BOOL WINAPI ORVADADUNREGISTERTARGET(HWND target);
// 1 when the window is a window with an entry, its description copied when `description` is given (an
// unusable pointer: 0). A found entry moves to the front, so the queries of a drag find it at once.
WINAPI_EXPORT BOOL WINAPI ORVADADQUERYREGISTEREDTARGET(HWND target, LPORVADADTARGET description);

// =========================================================================================================
// The drag-and-drop list box "ORVA2DADLB"
//
// A list box from which the selected items are dragged with the left button. The list box sends itself
// the messages below; a class built on it overrides what it drags and how it takes a drop. Format 1 is a
// string list (the core's) of the dragged items' texts; 2 selected tasks, 3 selected group items and 4
// selected files are the formats of the task, group and file list boxes.
// =========================================================================================================

#define ORVADAD_FORMAT_STRINGS 1
#define ORVADAD_FORMAT_TASKS 2
#define ORVADAD_FORMAT_GROUPITEMS 3
#define ORVADAD_FORMAT_FILES 4

#define ORVADAD_DROP 0x2464           // lParam: the drop record; non-zero when taken
#define ORVADAD_QUERYDROP 0x2465      // lParam: the drop record; the format taken, <= 0 to refuse
#define ORVADAD_BEGINDRAG 0x2478      // non-zero starts the drag
#define ORVADAD_DRAGOVER 0x2479       // finds the target under the cursor, asks it, sets the cursor
#define ORVADAD_ENDDRAG 0x247A        // wParam 1 cancels; drops on the target otherwise
#define ORVADAD_GETDRAGINFO 0x247B    // lParam: LPORVADADDRAGINFO to fill; 1 when copied
#define ORVADAD_GETFORMATS 0x247C     // wParam capacity, lParam WORD array; the number written
#define ORVADAD_SETCURSOR 0x247D      // 1 when the drag cursor could be loaded
#define ORVADAD_HITTEST 0x247E        // lParam a client point; 1 selected item, 0 unselected, -1 none
#define ORVADAD_QUERYMULTIPLE 0x247F  // non-zero when several items are selected
#define ORVADAD_QUERYMOVE 0x2480      // wParam the target; 1 move, 0 copy
#define ORVADAD_RENDERDATA 0x2481     // wParam format, lParam LPVOID* to set; non-zero when rendered
#define ORVADAD_DROPDONE 0x2482       // wParam format, lParam the data: the source frees it (and moves)

WINAPI_EXPORT LRESULT WINAPI ORVADADLISTBOXPROCHANDLER(HWND listBox, UINT message, WPARAM wParam,
                                                       LPARAM lParam);

// =========================================================================================================
// Owner-drawn list items
//
// An item is a bitmap (optionally with a mask: the mask is ORed in, then the bitmap ANDed) and a tabbed
// text, drawn in the window or highlight colours, at offsets in dialog base units from the item's left.
// =========================================================================================================

// Draws what the action asks for (the item, its focus rectangle, or both; only the background for an empty
// list); returns 1. `tabStops` (at most 15 used) are in quarters of the horizontal dialog base unit.
WINAPI_EXPORT BOOL WINAPI ODA_DRAW(const DRAWITEMSTRUCT FAR* item, LPCSTR text, HBITMAP bitmap, HBITMAP mask,
                                   int itemHeight, int tabCount, const SHORT FAR* tabStops, int xOffset);
// Draws the item in its selection state.
WINAPI_EXPORT void WINAPI HANDLESELECTIONSTATE(const DRAWITEMSTRUCT FAR* item, LPCSTR text, HBITMAP bitmap,
                                               HBITMAP mask, int itemHeight, int tabCount,
                                               const SHORT FAR* tabStops, int xOffset);
// Draws the item's focus rectangle.
WINAPI_EXPORT void WINAPI HANDLEFOCUSSTATE(const DRAWITEMSTRUCT FAR* item);
// The item height: the bitmap's height, raised to the list box font's line height when a list box is given
// and its text is taller (or there is no bitmap). Stored in the structure and returned.
WINAPI_EXPORT UINT WINAPI SETMEASURE(HWND listBox, MEASUREITEMSTRUCT FAR* measure, HBITMAP bitmap);

// =========================================================================================================
// Information lines
//
// "ORVA2DIL" is a status line: a raised panel with a sunken inner area, its text and, behind the text, a
// progress bar; a double click runs its command. The lines built on it keep their text current once a
// second while they can be seen: "ORVA2DILDATE" today's date (shortened to fit), "ORVA2DILTIME" the time of
// day, "ORVA2DILFREEMEM" the free global memory in kilobytes, "ORVA2DILFREERES" the free system resources
// in percent. A colour of 0 always means the default colour.
// =========================================================================================================

#define ORVADIL_SETBKCOLOR 0x240B    // lParam colour; 0 the button face colour
#define ORVADIL_SETTEXTCOLOR 0x240C  // lParam colour; 0 the button text colour
#define ORVADIL_SETPERCENT 0x240D    // wParam 0-100 (above 100 read unsigned: 100); 0 removes the bar
#define ORVADIL_SETBARCOLOR 0x240E   // lParam colour; 0 pure blue
#define ORVADIL_SETCOMMAND 0x2411    // lParam the command line (at most 259 characters) or null for none
#define ORVADIL_GETTEXTRECT 0x241B   // lParam LPRECT to fill with the rectangle the text is drawn in

WINAPI_EXPORT LRESULT WINAPI ORVADILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVADATEDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVATIMEDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVAFMEMDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVAFRESDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// =========================================================================================================
// Edits, hot-key box and notifying static
//
// "ORVA2EDITINT" takes only typed numbers within its range; its creation text may be "min:max|text".
// "ORVA2EDITDESC" shows a description in blue while it is empty; its creation text is "description|text".
// "ORVA2MLELIST" is a multi-line edit of one entry per line: Enter (and Space, unless option
// ORVAMLELIST_SPACEISCHAR) starts a new line, refused on an empty line. "ORVA2HOTKEY" is a drop-down combo
// box of named keys whose one-character edit field takes any other key. "ORVA2STATIC" tells its parent
// (WM_COMMAND) before and after its text changes; the parent may replace the text while it is told.
// =========================================================================================================

#define ORVAEDITINT_SETRANGE 0x2409    // lParam MAKELONG(minimum, maximum); the text limit follows
#define ORVAHOTKEY_SET 0x2430          // lParam LPORVAHOTKEYINFO: shows key and flags; 1
#define ORVAHOTKEY_GET 0x2431          // lParam LPORVAHOTKEYINFO: fills key and flags; 1
#define ORVAMLELIST_SETOPTIONS 0x243C  // lParam the options; 0
#define ORVAMLELIST_SPACEISCHAR 0x0001
#define ORVASTN_TEXTCHANGING 100
#define ORVASTN_TEXTCHANGED 101

#define ORVAHK_CONTROL 0x0001
#define ORVAHK_SHIFT 0x0002
#define ORVAHK_ALT 0x0004
#define ORVAHK_OPTION 0x1000  // the caller's fourth check box

#pragma pack(push, 2)
typedef struct tagORVAHOTKEYINFO {
    WORD key;                                      // virtual-key code or upper-case character; 0 for none
    WORD flags;                                    // ORVAHK_*
    HWND controlBox, altBox, shiftBox, optionBox;  // the caller's check boxes, each may be 0
} ORVAHOTKEYINFO, FAR* LPORVAHOTKEYINFO;
#pragma pack(pop)
static_assert(sizeof(ORVAHOTKEYINFO) == 12);

WINAPI_EXPORT LRESULT WINAPI ORVAEDITINTPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVAMLELISTPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVASTATICPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// =========================================================================================================
// The picture button "ORVA2BUTTON"
//
// A self-drawn 3-D push button showing an icon or a bitmap centred on its face. Its button style comes
// from the low word of the creation style. It tells its parent through WM_COMMAND (ORVABN_* codes). The
// drawing steps are exported so other code can draw the same look.
// =========================================================================================================

#define ORVABM_SETIMAGE 0x0464      // wParam kind (non-zero bitmap), lParam MAKELONG(image, repaint); 1
#define ORVABM_GETIMAGE 0x0465      // the image handle
#define ORVABM_GETIMAGEKIND 0x0466  // the image kind
#define ORVABM_SIZETOFACE 0x0467    // wParam face width, lParam face height: sizes the window; 1
#define ORVABM_GETFACESIZE 0x0468   // lParam SHORT[2] to fill; 1
#define ORVABM_SETSTYLE 0x0469      // wParam button style, lParam repaint; 1
#define ORVABM_GETSTYLE 0x046A      // the button style
#define ORVABM_SETSTATE 0x046B      // wParam state, lParam repaint; 1
#define ORVABM_GETSTATE 0x046C      // the state
#define ORVABM_GETINFO 0x046D       // lParam LPORVABUTTONINFO to fill; 1
#define ORVABM_NOTIFY 0x046E        // wParam ORVABN_*: WM_COMMAND to the parent; 1 when there is one
#define ORVABM_PAINT 0x046F         // wParam HDC: draws the button; 0 when drawing resources were missing

#define ORVABN_CLICKED 0
#define ORVABN_DOUBLECLICKED 1
#define ORVABN_SETFOCUS 2
#define ORVABN_KILLFOCUS 3
#define ORVABN_PAINT 4
#define ORVABN_RCLICKED 5
#define ORVABN_RDOUBLECLICKED 6

#define ORVABS_CHECKONCLICK 0x0001  // a click checks; reported only when it was not checked before
#define ORVABS_TOGGLE 0x0002        // a click flips the checked state
#define ORVABS_FOCUSRECT 0x0004     // a focus rectangle while focused
#define ORVABS_FOCUSBORDER 0x0008   // a two-pixel black border while focused
#define ORVABS_BORDER 0x0010        // a two-pixel black border always
#define ORVABS_CUTCORNERS 0x0020    // the corner pixels show the parent's button brush
#define ORVABS_RIGHTBUTTON 0x0040   // the right mouse button presses too

#define ORVABST_CHECKED 0x0001
#define ORVABST_PRESSED 0x0002
#define ORVABST_ENABLED 0x0004
#define ORVABST_FOCUSED 0x0008
#define ORVABST_LEFTHELD 0x0010
#define ORVABST_RIGHTHELD 0x0020

#pragma pack(push, 2)
typedef struct tagORVABUTTONINFO {
    WORD size;  // sizeof(ORVABUTTONINFO)
    WORD reserved;
    WORD style;      // ORVABS_*
    WORD state;      // ORVABST_*
    WORD imageKind;  // non-zero: a bitmap; 0: an icon
    WORD image;      // HICON or HBITMAP, 0 for none
    HFONT font;      // answered to WM_GETFONT; the face draws no text
} ORVABUTTONINFO, FAR* LPORVABUTTONINFO;

// What the drawing steps share: the target, a memory DC holding the off-screen bitmap, and the rectangle
// still to draw in (the client rectangle, narrowed to the face by the base).
typedef struct tagORVABUTTONDRAW {
    HWND window;
    HDC target;
    ORVABUTTONINFO info;
    HDC memory;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    RECT rect;
} ORVABUTTONDRAWCONTEXT, FAR* LPORVABUTTONDRAWCONTEXT;
#pragma pack(pop)
static_assert(sizeof(ORVABUTTONINFO) == 14);
static_assert(sizeof(ORVABUTTONDRAWCONTEXT) == 32);

WINAPI_EXPORT LRESULT WINAPI ORVABUTTONPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Draws a button of the window's client size with the record's style and state into the DC; 0 when the
// drawing could not begin.
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAW(HWND window, HDC dc, const ORVABUTTONINFO FAR* info);
// Fills the context with a memory DC and a borrowed screen bitmap of the client size; 0 with nothing held.
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWBEGIN(HWND window, HDC dc, const ORVABUTTONINFO FAR* info,
                                              LPORVABUTTONDRAWCONTEXT draw);
// Border and background; narrows the rectangle to the face. 0 when a brush or the pattern was missing.
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWBASE(LPORVABUTTONDRAWCONTEXT draw);
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWFACE(LPORVABUTTONDRAWCONTEXT draw);  // the image, centred
WINAPI_EXPORT BOOL WINAPI
ORVABUTTONDRAWFOCUSRECT(LPORVABUTTONDRAWCONTEXT draw);  // when focused and asked for
// Copies the picture to the target at (0, 0) and gives back what the beginning took.
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWEND(LPORVABUTTONDRAWCONTEXT draw);
// Draws the whole bitmap with its top-left corner at (x, y) with the raster operation; 0 when no memory DC
// could be made.
WINAPI_EXPORT BOOL WINAPI DRAWBMP(HDC dc, int x, int y, HBITMAP bitmap, DWORD rop);

#endif
