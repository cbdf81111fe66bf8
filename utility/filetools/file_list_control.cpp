// "ORVA2FLIST", the file list control: a file list of one directory shown in an "ORVA2FLISTLB" that fills
// the control, one item per element (its item data the element's index), drawn in columns.
#include <orvamodule.h>
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <algorithm>
#include <cstring>

#include "../frame/library_module.h"
#include "file_list_control.h"

namespace orva::filetools {

namespace {

constexpr WORD kAllColumns = ORVAFLIST_SHOWICONS | ORVAFLIST_SHOWSIZE | ORVAFLIST_SHOWDATE |
                             ORVAFLIST_SHOWTIME | ORVAFLIST_SHOWATTRIBUTES;
constexpr WORD kHiddenAndSystem = 0x02 | 0x04;
constexpr int kBitmapProgram = 120, kBitmapDocument = 121, kBitmapDocumentMask = 122;

#pragma pack(push, 2)
// The messages for directory, patterns and display only store values here. The file list gets the
// directory, the patterns and the criteria when reread runs.
struct FileListControl {
    HWND window;
    HWND listBox;
    HBITMAP program, document, documentMask;
    SHORT bitmapWidth, bitmapHeight;  // of the program's bitmap
    // Empty means none was set; reread then leaves the file list's own directory as it is.
    char directory[260];
    char specs[260];
    HORVAFILELIST list;
    WORD display;  // ORVAFLIST_SHOW*
    WORD unused;   // the high word of ORVAFLIST_SETDISPLAY, kept
    ORVAFILECRITERIA criteria;
    // The widest text of each column in pixels, measured by computeColumnWidths for the files read
    // and used by paintColumns to line the columns up.
    SHORT widths[kColumnCount];
};
#pragma pack(pop)

const utility::SuperclassBase& base() {
    return fileListClasses().control;
}

// Measuring and painting both take the font from here. If they used different fonts, the column
// widths would not fit the text drawn.
HFONT parentFontOf(const FileListControl& control) {
    return HFONT(SendMessage(GetParent(control.window), WM_GETFONT, 0, 0));
}

// A null or unusable source leaves the target unchanged. A longer text is cut to fit: 300
// characters sent for the 260-byte directory keep 259 and a zero.
void copyText(LPSTR target, LPARAM source, size_t size) {
    const auto* text = reinterpret_cast<LPCSTR>(source);
    if (text == nullptr || !OMEMISUSABLEPOINTER(text)) return;
    const size_t length = strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// Uses the control's own id and window, so the parent sees one control and needs to know nothing
// of the list box inside.
void notifyParent(const FileListControl& control, WORD code) {
    SendMessage(GetParent(control.window), WM_COMMAND, WPARAM(GetDlgCtrlID(control.window)),
                MAKELPARAM(WORD(control.window), code));
}

// ---- Creation and destruction ------------------------------------------------------------------------

bool create(FileListControl& control) {
    // Without style bits the list has no accumulation list and does not use the shared heap.
    control.list = ORVAFILELISTCREATE(0);
    if (!control.list) return false;
    ORVAFILELISTGETDEFCRITERIA(&control.criteria);
    control.criteria.mask |= kHiddenAndSystem;
    const HINSTANCE library = utility::loadedLibraryInstance();
    control.program = LoadBitmap(library, MAKEINTRESOURCE(kBitmapProgram));
    control.document = LoadBitmap(library, MAKEINTRESOURCE(kBitmapDocument));
    control.documentMask = LoadBitmap(library, MAKEINTRESOURCE(kBitmapDocumentMask));
    if (!control.program || !control.document || !control.documentMask) return false;
    BITMAP size{};
    GetObject(control.program, sizeof size, &size);
    // All three bitmaps are drawn with the program bitmap's size, so the document bitmap and its
    // mask need the same dimensions.
    control.bitmapWidth = SHORT(size.bmWidth);
    control.bitmapHeight = SHORT(size.bmHeight);
    control.display = kAllColumns;
    control.unused = 1;
    std::strcpy(control.specs, "*.*");
    RECT client;
    GetClientRect(control.window, &client);
    // An owner-drawn box without LBS_HASSTRINGS keeps the value given to LB_ADDSTRING as item
    // data, which is how fill stores element indexes, and without LBS_SORT the items keep their
    // order. The box sends WM_MEASUREITEM while it is being created, so the bitmap size and the
    // display flags must be set before this call.
    control.listBox =
        CreateWindow("ORVA2FLISTLB", "",
                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL | LBS_NOTIFY |
                         LBS_NOINTEGRALHEIGHT,
                     0, 0, client.right, client.bottom, control.window, HMENU(GetDlgCtrlID(control.window)),
                     GetWindowWord(control.window, GWW_HINSTANCE), nullptr);
    return control.listBox != 0;
}

// Each handle is cleared once it is freed, so a second call finds nothing to free. The list box
// needs no step here, since Windows destroys a child window with its parent.
void destroy(FileListControl& control) {
    for (HBITMAP* bitmap : {&control.program, &control.document, &control.documentMask}) {
        if (*bitmap) DeleteObject(*bitmap);
        *bitmap = 0;
    }
    control.list = ORVAFILELISTDESTROY(control.list);
}

// ---- The selection and starting files ------------------------------------------------------------------

LRESULT copySelection(const FileListControl& control) {
    // Brings the file list's selected flags in line with the list box. Items that are not selected
    // are written too; otherwise flags set by an earlier call would remain.
    const LRESULT count = SendMessage(control.listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < count; ++item) {
        const LRESULT index = SendMessage(control.listBox, LB_GETITEMDATA, WPARAM(item), 0);
        // LB_GETSEL gives a negative value on an error, which the comparison treats as not
        // selected.
        const bool selected = SendMessage(control.listBox, LB_GETSEL, WPARAM(item), 0) > 0;
        ORVAFILELISTSELECT(control.list, LONG(index), 1, selected);
    }
    return reinterpret_cast<LRESULT>(control.list);
}

// DOS file names are in the OEM character set, while the launch record takes ANSI text. The
// conversion goes byte for byte, so it can run in place after the text has been cut to size.
void copyAnsi(LPSTR target, LPCSTR source, size_t size) {
    const size_t length = strnlen(source, size - 1);
    std::memcpy(target, source, length);
    target[length] = '\0';
    OemToAnsi(target, target);
}

// Starts the file; a document that does not start by itself is given to the program associated with it.
void launchFile(const FileListControl& control, const ORVAFILEINFO& file, SHORT showCommand) {
    TAGORVALAUNCH record{};
    record.size = sizeof record;
    record.showCommand = showCommand;
    char name[20];
    fileNameOf(file, name, sizeof name);
    copyAnsi(record.application, name, sizeof record.application);
    copyAnsi(record.workingDirectory, file.path, sizeof record.workingDirectory);
    // A result above 32 means the start worked. A program that failed is not tried again, because
    // only a document has an associated program to fall back on.
    if (ORVALAUNCH(&record, control.window, nullptr, 0) > 32 || ISAPPLICATION(record.application)) return;
    char path[300];
    fullNameOf(file, path, sizeof path);
    if (!file.extension[0]) std::strcat(path, ".");
    // Starts empty so that the copy below reads valid text even when no association is found.
    char program[260] = "";
    OemToAnsi(path, path);
    FindExecutable(path, nullptr, program);
    record.workingDirectory[0] = '\0';
    copyAnsi(record.application, program, sizeof record.application);
    // The associated program alone would open nothing: the document goes along as its parameter.
    copyAnsi(record.parameters, path, sizeof record.parameters);
    // Errors are reported for this second attempt only, since the first is expected to fail for a
    // document that does not start by itself.
    record.flags |= ORVALF_REPORTERRORS;
    ORVALAUNCH(&record, control.window, nullptr, 0);
}

void launchSelection(const FileListControl& control, SHORT showCommand) {
    // The walk below follows the selected flags in the file list, so the list box's selection has
    // to be copied there first.
    copySelection(control);
    ORVAFILEINFO file;
    for (LONG index = ORVAFILELISTGETFIRSTSELECT(control.list, &file); index != ORVAFILELIST_NONE;
         index = ORVAFILELISTGETNEXTSELECT(control.list, &file))
        launchFile(control, file, showCommand);
}

// The item a double click hit: the one under the mouse.
void launchItemUnderMouse(const FileListControl& control) {
    // Gives the screen position of the mouse for the message last fetched, here the double click.
    // Its words are signed, as a screen position can be negative.
    const DWORD position = GetMessagePos();
    POINT at = {SHORT(LOWORD(position)), SHORT(HIWORD(position))};
    ScreenToClient(control.listBox, &at);
    const LRESULT height = SendMessage(control.listBox, LB_GETITEMHEIGHT, 0, 0);
    // A height of 0 or an error would break the division below, and a position above the box
    // belongs to no item.
    if (height <= 0 || at.y < 0) return;
    // Works because all rows have the same height: with top item 10, height 16 and y 40, the row
    // is 40 / 16 = 2 and the item 12. The next line drops clicks below the last item.
    const LRESULT item = SendMessage(control.listBox, LB_GETTOPINDEX, 0, 0) + at.y / height;
    if (item >= SendMessage(control.listBox, LB_GETCOUNT, 0, 0)) return;
    ORVAFILEINFO file;
    // If the item data cannot be read, the index is -1, which ORVAFILELISTGET refuses, so nothing
    // is started.
    if (ORVAFILELISTGET(control.list, LONG(SendMessage(control.listBox, LB_GETITEMDATA, WPARAM(item), 0)),
                        &file))
        launchFile(control, file, -1);
}

// ---- Filling -------------------------------------------------------------------------------------------

void computeColumnWidths(FileListControl& control) {
    // Starting from 0 lets the columns shrink when the new files have shorter texts. An empty list
    // leaves all widths at 0.
    std::fill(std::begin(control.widths), std::end(control.widths), SHORT(0));
    const win16pp::WindowDC dc(control.window);
    if (!dc) return;
    const win16pp::Selected font(dc.get(), HGDIOBJ(parentFontOf(control)));
    ORVAFILEINFO file;
    for (LONG index = 0; index < ORVAFILELISTGETCOUNT(control.list); ++index) {
        if (!ORVAFILELISTGET(control.list, index, &file)) continue;
        const ColumnTexts texts = columnTextsOf(file);
        // Columns that are switched off are measured as well, so ORVAFLIST_SETDISPLAY can turn one
        // on without reading the directory again.
        for (int column = 0; column < kColumnCount; ++column) {
            const LPCSTR text = texts.text[column];
            const SHORT width = SHORT(LOWORD(GetTextExtent(dc.get(), text, int(std::strlen(text)))));
            control.widths[column] = std::max(control.widths[column], width);
        }
    }
}

void fill(const FileListControl& control, bool keepSelections) {
    // With redrawing off, the box does not repaint for each item added. It has to be turned on
    // again before the InvalidateRect below, which paints the result once.
    SendMessage(control.listBox, WM_SETREDRAW, FALSE, 0);
    SendMessage(control.listBox, LB_RESETCONTENT, 0, 0);
    const LONG count = ORVAFILELISTGETCOUNT(control.list);
    ORVAFILEINFO file;
    for (LONG index = 0; index < count; ++index) {
        // The last argument is not a string but the element's index, which the box keeps as the
        // item's data.
        const LRESULT item = SendMessage(control.listBox, LB_ADDSTRING, 0, LPARAM(index));
        // A negative result means the box has no room left. The items added so far stay, and the
        // steps after the loop still run so that redrawing is turned on again.
        if (item < 0) break;
        // LB_RESETCONTENT has wiped the box's own selection, so it is rebuilt from the selected
        // flags in the file list.
        if (keepSelections && ORVAFILELISTGET(control.list, index, &file) &&
            (file.attributes & ORVAFILELIST_SELECTED))
            SendMessage(control.listBox, LB_SETSEL, TRUE, item);
    }
    SendMessage(control.listBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control.listBox, nullptr, TRUE);
    notifyParent(control, ORVAFLIST_CONTENTSCHANGED);
}

void reread(FileListControl& control) {
    if (control.directory[0]) ORVAFILELISTSETDIRECTORY(control.list, control.directory);
    const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    ORVAFILELISTSETFILESPECS(control.list, control.specs);
    ORVAFILELISTSETCRITERIA(control.list, &control.criteria);
    // The refresh below appends to what is there, so the old elements must go first or they would
    // be listed beside the new ones.
    ORVAFILELISTDELETE(control.list, 0, ORVAFILELISTGETCOUNT(control.list));
    const HORVAHBUFFERLIST elements = ORVAFILELISTACCESS(control.list);
    // Sorting is on while the refresh adds elements and off again afterwards. The items refer to
    // elements by index, so a change of order after this point would need a new fill.
    ORVAHBUFFERLISTSETSORTSTATE(elements, TRUE);
    ORVAFILELISTREFRESH(control.list, ORVAFILELIST_APPEND);
    ORVAHBUFFERLISTSETSORTSTATE(elements, FALSE);
    // Must come before fill, since painting the new items uses these widths.
    computeColumnWidths(control);
    SetCursor(previous);
    fill(control, false);
}

// ---- Painting ------------------------------------------------------------------------------------------

int textHeight(const FileListControl& control) {
    const int height = ORVAGETDCTEXTHEIGHT(GetParent(control.window));
    // A height of 0 would give rows without height, so the height of a horizontal scroll bar
    // stands in.
    return height ? height : GetSystemMetrics(SM_CYHSCROLL);
}

void measure(const FileListControl& control, MEASUREITEMSTRUCT& item) {
    const int text = textHeight(control);
    // Leaves one pixel above and one below the bitmap: a bitmap 16 high needs 18. With text 13
    // high, rows are 18 with icons shown and 13 without.
    const int picture = control.bitmapHeight + 2;
    item.itemHeight = UINT((control.display & ORVAFLIST_SHOWICONS) && picture > text ? picture : text);
}

void drawBitmap(HDC target, HBITMAP bitmap, int x, int y, int width, int height, DWORD operation) {
    const win16pp::OwnedDC source(CreateCompatibleDC(target));
    if (!source) return;
    // Declared after the memory device context so that it is destroyed first, while that context
    // still exists.
    const win16pp::Selected selected(source.get(), HGDIOBJ(bitmap));
    BitBlt(target, x, y, width, height, source.get(), 0, 0, operation);
}

void paintColumns(const FileListControl& control, HDC dc, const ORVAFILEINFO& file, int height) {
    const win16pp::Selected font(dc, HGDIOBJ(parentFontOf(control)));
    int x = 2;
    if (control.display & ORVAFLIST_SHOWICONS) {
        const int top = (height - control.bitmapHeight) / 2;
        char name[20];
        fileNameOf(file, name, sizeof name);
        const int w = control.bitmapWidth, h = control.bitmapHeight;
        if (ISAPPLICATION(name)) {
            drawBitmap(dc, control.program, x, top, w, h, SRCCOPY);
        } else {
            // Draws the document without its surroundings in two steps. The OR turns the item
            // white where the mask is white, and the AND puts the document's colours there while
            // its white parts leave the background alone. In the other order the first step's
            // colours would be lost to white.
            drawBitmap(dc, control.documentMask, x, top, w, h, SRCPAINT);
            drawBitmap(dc, control.document, x, top, w, h, SRCAND);
        }
        x += w + 4;
    }
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const int textTop = (height - metrics.tmHeight) / 2;
    const ColumnTexts texts = columnTextsOf(file);
    const auto draw = [&](int column, int at) {
        TextOut(dc, at, textTop, texts.text[column], int(std::strlen(texts.text[column])));
    };
    draw(kNameColumn, x);
    x += control.widths[kNameColumn];
    const int gap = 2 * metrics.tmAveCharWidth;
    // Indexed by column, so the order must follow the column constants. The name has no flag
    // because it is drawn in every case, and the loop starts after it.
    constexpr WORD kFlags[kColumnCount] = {0, ORVAFLIST_SHOWSIZE, ORVAFLIST_SHOWDATE, ORVAFLIST_SHOWTIME,
                                           ORVAFLIST_SHOWATTRIBUTES};
    for (int column = kSizeColumn; column < kColumnCount; ++column) {
        // A hidden column takes neither gap nor width, so the columns after it move to the left.
        if (!(control.display & kFlags[column])) continue;
        x += gap;
        if (column == kAttributesColumn) {
            draw(column, x);
        } else {
            x += control.widths[column];
            const LPCSTR text = texts.text[column];
            // Right-aligns the text: x is now the column's right edge, so a column from 100 with
            // width 40 and a text 25 wide starts at 140 - 25 = 115.
            draw(column, x - LOWORD(GetTextExtent(dc, text, int(std::strlen(text)))));
        }
    }
}

void drawItem(const FileListControl& control, const DRAWITEMSTRUCT& item) {
    {
        // The inner block ends the canvas's life before the focus rectangle is drawn, so nothing
        // done when the canvas is destroyed can cover the rectangle.
        const ItemCanvas canvas(item.hDC, item.rcItem);
        if (canvas.dc()) {
            paintItemBackground(canvas, item);
            ORVAFILEINFO file;
            // An empty list box that has the focus asks for item -1. It gets a background and a
            // focus rectangle but no columns.
            const LRESULT index = item.itemID == UINT(-1)
                                      ? LB_ERR
                                      : SendMessage(control.listBox, LB_GETITEMDATA, WPARAM(item.itemID), 0);
            if (index != LB_ERR && ORVAFILELISTGET(control.list, LONG(index), &file))
                paintColumns(control, canvas.dc(), file, canvas.height());
        }
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

// ---- Messages ----------------------------------------------------------------------------------------

LRESULT childCommand(FileListControl& control, LPARAM lParam) {
    const WORD code = HIWORD(lParam);
    // Only the inner list box is listened to.
    if (HWND(LOWORD(lParam)) != control.listBox) return 0;
    if (code == LBN_DBLCLK) launchItemUnderMouse(control);
    // Passes on every code of the list box, including the ORVAFLIST_CONTENTSCHANGED sent by its
    // menu. For a double click this comes after the file has been launched.
    notifyParent(control, code);
    return 0;
}

LRESULT WINAPI fileListControlHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    FileListControl& control = *static_cast<FileListControl*>(instance);
    switch (message) {
        case WM_CREATE:
            // The base class goes first, and a -1 from either step makes the creation of the
            // window fail.
            if (utility::passDown(base(), control.window, message, wParam, lParam) == -1) return -1;
            return create(control) ? 0 : -1;
        case WM_DESTROY:
            destroy(control);
            // Leaves the switch instead of returning, so that the base class also gets WM_DESTROY.
            break;
        case WM_SIZE:
            // The test covers messages that arrive before create has made the list box.
            if (control.listBox) MoveWindow(control.listBox, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (control.listBox) SetFocus(control.listBox);
            return 0;
        case WM_SETFONT:
            if (control.listBox) SendMessage(control.listBox, WM_SETFONT, wParam, lParam);
            return 0;
        case WM_GETFONT:
            return control.listBox ? SendMessage(control.listBox, WM_GETFONT, 0, 0) : 0;
        case WM_COMMAND:
            return childCommand(control, lParam);
        case WM_MEASUREITEM:
            measure(control, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return 1;
        case WM_DRAWITEM:
            drawItem(control, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case ORVAFLIST_SETSPECS:
            // Only stores the patterns; the items stay as they are until ORVAFLIST_REREAD.
            copyText(control.specs, lParam, sizeof control.specs);
            return 1;
        case ORVAFLIST_SETDISPLAY:
            control.display = LOWORD(lParam);
            control.unused = HIWORD(lParam);
            return 1;
        case ORVAFLIST_GETSELECTION:
            return copySelection(control);
        case ORVAFLIST_GETSELCOUNT:
            return SendMessage(control.listBox, LB_GETSELCOUNT, 0, 0);
        case ORVAFLIST_LAUNCH:
            launchSelection(control, SHORT(wParam));
            return 1;
        case ORVAFLIST_SETDIRECTORY:
            copyText(control.directory, lParam, sizeof control.directory);
            return 1;
        case ORVAFLIST_GETCOUNT:
            return SendMessage(control.listBox, LB_GETCOUNT, 0, 0);
        case ORVAFLIST_SELECT:
            return SendMessage(control.listBox, LB_SETSEL, wParam, lParam);
        case ORVAFLIST_REREAD:
            reread(control);
            return 1;
        case ORVAFLIST_REFILL:
            // Shows the file list as it stands, without a new search, and takes the selection from
            // its flags.
            fill(control, true);
            return 1;
    }
    return utility::passDown(base(), control.window, message, wParam, lParam);
}

// ---- Registration --------------------------------------------------------------------------------------

constexpr utility::SuperclassDescription kListBoxClass{.name = "ORVA2FLISTLB",
                                                       .baseName = "ORVA2DADLB",
                                                       .procedure = ORVAFLISTLBPROCHANDLER,
                                                       .replaceBackground = true};
// Messages that the handler does not answer itself go on to the STATIC class through passDown.
constexpr utility::SuperclassDescription kControlClass{
    .name = "ORVA2FLIST", .baseName = "STATIC", .procedure = ORVAFLISTPROCHANDLER, .replaceBackground = true};

// The description and the member are template arguments, so each instance is a plain function that
// takes only the library handle, which is the form the table below stores.
template <const utility::SuperclassDescription& Description, utility::SuperclassBase FileListClasses::*Member>
bool registerClass(HINSTANCE library) {
    return utility::registerSuperclass(library, Description, fileListClasses().*Member);
}

template <const utility::SuperclassDescription& Description, utility::SuperclassBase FileListClasses::*Member>
void unregisterClass(HINSTANCE library) {
    utility::unregisterSuperclass(library, Description.name, fileListClasses().*Member);
}

}  // namespace

FileListClasses& fileListClasses() {
    return sessionState<FileListClasses>();
}

// Both classes must be registered before a control window is made, because the control creates an
// ORVA2FLISTLB during its own WM_CREATE.
const utility::ClassStep kFileListControlClasses[2] = {
    {kListBoxClass.name, registerClass<kListBoxClass, &FileListClasses::listBox>,
     unregisterClass<kListBoxClass, &FileListClasses::listBox>},
    {kControlClass.name, registerClass<kControlClass, &FileListClasses::control>,
     unregisterClass<kControlClass, &FileListClasses::control>},
};

}  // namespace orva::filetools

using namespace orva::filetools;

WINAPI_EXPORT LRESULT WINAPI ORVAFLISTPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return orva::utility::layerProc<FileListControl>(fileListClasses().control, fileListControlHandler,
                                                     window, message, wParam, lParam);
}
