// The items of file lists as they are shown: the column texts of a file, the owner-draw routines of a
// plain file list and the text line of an undelete listing's entry.
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <algorithm>
#include <cstring>

#include "../caltime/abstime.h"
#include "file_list_control.h"

namespace orva::filetools {

namespace {

// The element behind a list box item (its item data), filled into `file`.
bool fileOfItem(HORVAFILELIST list, HWND listBox, int item, ORVAFILEINFO& file) {
    // A negative item, such as the -1 of an empty list box, fails here, so callers need no check
    // of their own. The item data is an index into `list`, which is how the box's items map to the
    // files they show.
    if (item < 0) return false;
    const LRESULT index = SendMessage(listBox, LB_GETITEMDATA, WPARAM(item), 0);
    return index != LB_ERR && ORVAFILELISTGET(list, LONG(index), &file);
}

// Leaves the buffer empty when the date can't be converted, so a file with an unusable date shows
// a blank column. The conversion works on a copy because it takes a non-const pointer.
void formatDate(const ORVADATE& date, LPCSTR format, LPSTR buffer, int size) {
    ORVADATE copy = date;
    ABSTIME time{};
    buffer[0] = '\0';
    if (ORVADATETOABSTIME(&copy, &time)) utility::formatAbsTime(buffer, size, format, time);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Folds only a to z. Other OEM characters keep their byte, so an accented letter matches only the
// same letter in the same case.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

}  // namespace

// The precisions bound the result whatever the fields hold: at most 12 + 1 + 3 characters and the
// terminator, 17 bytes. Callers must offer at least that much, as the arrays of 20 and 32 in this
// file do.
void fileNameOf(const ORVAFILEINFO& file, LPSTR buffer, int size) {
    if (file.extension[0])
        wsprintf(buffer, "%.12s.%.3s", file.name, file.extension);
    else
        wsprintf(buffer, "%.12s", file.name);
    buffer[size - 1] = '\0';
}

void fullNameOf(const ORVAFILEINFO& file, LPSTR buffer, int size) {
    char name[20];
    fileNameOf(file, name, sizeof name);
    // The path may fill its array without a terminator, hence the bounded length here and the
    // memcpy below.
    const int directory = int(strnlen(file.path, sizeof file.path));
    // A name that doesn't fit gives an empty text, never a cut one that could denote another file.
    // A directory of 6 characters and a name of 8 make 15, so a size of 15 is refused and 16 is
    // enough for the terminator.
    if (directory + 1 + int(std::strlen(name)) >= size) {
        buffer[0] = '\0';
        return;
    }
    std::memcpy(buffer, file.path, size_t(directory));
    buffer[directory] = '\\';
    std::strcpy(buffer + directory + 1, name);
}

ColumnTexts columnTextsOf(const ORVAFILEINFO& file) {
    ColumnTexts texts{};
    fileNameOf(file, texts.text[kNameColumn], sizeof texts.text[kNameColumn]);
    // The conversion comes before the lowering because AnsiLower expects the Windows character
    // set; on OEM bytes it would change the wrong accented characters.
    OemToAnsi(texts.text[kNameColumn], texts.text[kNameColumn]);
    AnsiLower(texts.text[kNameColumn]);
    wsprintf(texts.text[kSizeColumn], "%lu", DWORD(file.size));
    formatDate(file.date, "%D", texts.text[kDateColumn], sizeof texts.text[kDateColumn]);
    formatDate(file.date, "%T%lp", texts.text[kTimeColumn], sizeof texts.text[kTimeColumn]);
    // One fixed position for each attribute, in the order read-only, archive, system, hidden, with
    // a dot for an absent one: 0x23 gives "ra.h".
    const WORD a = file.attributes;
    wsprintf(texts.text[kAttributesColumn], "%c%c%c%c", (a & 0x01) ? 'r' : '.', (a & 0x20) ? 'a' : '.',
             (a & 0x04) ? 's' : '.', (a & 0x02) ? 'h' : '.');
    return texts;
}

// The bitmap's size comes from width() and height(), which read item_, so item_ must stay declared
// before bitmap_. An empty rectangle still asks for a bitmap of 1 by 1.
ItemCanvas::ItemCanvas(HDC target, const RECT& item)
    : target_(target),
      item_(item),
      dc_(CreateCompatibleDC(target)),
      bitmap_(ORVAGETDESKTOPBITMAP(std::max(1, width()), std::max(1, height()))) {
    if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
}

ItemCanvas::~ItemCanvas() {
    // previous_ is set only when both DC and bitmap were had, so a failed canvas copies nothing to
    // the target. The old bitmap goes back first, since ours must not be selected in a DC when it
    // is released.
    if (previous_) {
        BitBlt(target_, item_.left, item_.top, width(), height(), dc_, 0, 0, SRCCOPY);
        SelectObject(dc_, previous_);
    }
    if (bitmap_) ORVARELEASEDESKTOPBITMAP(bitmap_);
    if (dc_) DeleteDC(dc_);
}

bool paintItemBackground(const ItemCanvas& canvas, const DRAWITEMSTRUCT& draw) {
    // An itemID of -1 means an empty list box that only shows the focus; it is painted in the
    // window colours even if its state says selected.
    const bool selected = (draw.itemState & ODS_SELECTED) && draw.itemID != UINT(-1);
    const win16pp::OwnedBrush brush(CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
    const RECT all = {0, 0, SHORT(canvas.width()), SHORT(canvas.height())};
    FillRect(canvas.dc(), &all, brush.get());
    SetTextColor(canvas.dc(), GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // Without this, TextOut would fill the cells behind the text with the DC's own background
    // colour, which is not set here.
    SetBkMode(canvas.dc(), TRANSPARENT);
    return selected;
}

}  // namespace orva::filetools

using namespace orva::filetools;

WINAPI_EXPORT void WINAPI ORVAODFILELISTMEASUREITEM(HWND window, MEASUREITEMSTRUCT FAR* measure) {
    if (measure == nullptr || !OMEMISUSABLEPOINTER(measure)) return;
    const int height = ORVAGETDCTEXTHEIGHT(window);
    // A text height of 0 would make the items invisible, so the height of a horizontal scroll bar
    // stands in.
    measure->itemHeight = UINT(height ? height : GetSystemMetrics(SM_CYHSCROLL));
}

WINAPI_EXPORT void WINAPI ORVAODFILELISTDRAWITEM(HWND listBox, HORVAFILELIST list,
                                                 const DRAWITEMSTRUCT FAR* draw) {
    if (draw == nullptr || !OMEMISUSABLEPOINTER(draw) || !IsWindow(listBox)) return;
    {
        // The inner block ends the canvas's life before the focus rectangle is drawn. Its
        // destructor copies the bitmap to the screen and would otherwise paint over the rectangle.
        const ItemCanvas canvas(draw->hDC, draw->rcItem);
        if (canvas.dc()) {
            paintItemBackground(canvas, *draw);
            ORVAFILEINFO file;
            if (fileOfItem(list, listBox, int(draw->itemID), file)) {
                char text[300];
                fullNameOf(file, text, sizeof text);
                OemToAnsi(text, text);
                AnsiLower(text);
                // Declared after the canvas and in a deeper block, so the old font is back in the
                // DC before the canvas deletes it.
                const win16pp::Selected font(canvas.dc(), HGDIOBJ(SendMessage(listBox, WM_GETFONT, 0, 0)));
                TextOut(canvas.dc(), 2, 0, text, int(std::strlen(text)));
            }
        }
    }
    if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &draw->rcItem);
}

// Answers WM_CHARTOITEM: an index selects that item, and -2 tells the list box to do nothing more.
WINAPI_EXPORT int WINAPI ORVAODFILELISTCHARTOITEM(HWND, HORVAFILELIST list, WORD character, HWND listBox,
                                                  int current) {
    const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    if (list == nullptr || count <= 0) return -2;
    char typed[2] = {char(character), '\0'};
    // The names are in the OEM character set, so the typed character must be converted before the
    // two are compared.
    AnsiToOem(typed, typed);
    const char wanted = upperAscii(typed[0]);
    // Starts behind the current item and ends on it, so repeated typing of a letter walks through
    // its files. With 5 items and item 3 current the order is 4, 0, 1, 2, 3; a current of -1
    // starts at item 0.
    for (int step = 1; step <= int(count); ++step) {
        const int item = int((current + step) % count + count) % int(count);
        ORVAFILEINFO file;
        if (!fileOfItem(list, listBox, item, file)) continue;
        char name[20];
        fileNameOf(file, name, sizeof name);
        const char* first = name;
        while (isBlank(*first))
            ++first;
        if (*first && upperAscii(*first) == wanted) return item;
    }
    return -2;
}

// Returns the length of the line, or 0 for an unusable pointer. No size is passed, so the caller
// must provide the room: 43 characters and the terminator with a separator of one character, more
// with a longer separator or a size of over eight digits.
WINAPI_EXPORT int WINAPI NFILEDETAILLINE(LPSTR buffer, const ORVAUNDELETEENTRY FAR* entry) {
    if (buffer == nullptr || entry == nullptr || !OMEMISUSABLEPOINTER(buffer) || !OMEMISUSABLEPOINTER(entry))
        return 0;
    char name[16];
    wsprintf(name, "%.8s.%.3s", entry->name, entry->extension);
    // The positions of month, day and year in the printed date, preset to month first in case the
    // call leaves them alone. With day 0, month 1 and year 2, 7 March 1995 becomes " 7/03/95".
    WORD monthAt = 0, dayAt = 1, yearAt = 2;
    ORVADATEGETORDER(&monthAt, &dayAt, &yearAt);
    UINT numbers[3] = {0, 0, 0};
    // The limit of 2 keeps an odd position from writing outside the array.
    numbers[std::min<WORD>(monthAt, 2)] = entry->month;
    numbers[std::min<WORD>(dayAt, 2)] = entry->day;
    numbers[std::min<WORD>(yearAt, 2)] = UINT(entry->year % 100);
    // A separator of more than three characters would only push the line past its width.
    char separator[4] = "/";
    if (!ORVADATEGETSEPARATOR(separator, sizeof separator)) std::strcpy(separator, "/");
    separator[sizeof separator - 1] = '\0';
    const BYTE a = entry->attributes;
    return wsprintf(buffer, "  %-12s %8lu %2u%s%02u%s%02u %2u:%02u %c%c%c%c", name, DWORD(entry->size),
                    numbers[0], separator, numbers[1], separator, numbers[2], UINT(entry->hours),
                    UINT(entry->minutes), (a & 0x01) ? 'r' : '.', (a & 0x20) ? 'a' : '.',
                    (a & 0x04) ? 's' : '.', (a & 0x02) ? 'h' : '.');
}
