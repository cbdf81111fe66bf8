// The utility library's control classes: the drag-and-drop list box "ORVA2DADLB" with its drop-target
// registry and drag protocol, and the drawing helpers of owner-drawn list items. Included by orva2.h.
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

#endif
