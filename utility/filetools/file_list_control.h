// What the file list controls share: the two classes' registration, the control's instance record, the
// column texts of a file, and the off-screen canvas their items are painted on.
#ifndef ORVA_UTILITY_FILETOOLS_FILE_LIST_CONTROL_H
#define ORVA_UTILITY_FILETOOLS_FILE_LIST_CONTROL_H

#include <orva2.h>

#include "../controls/controls_internal.h"
#include "../frame/library_area.h"

namespace orva::filetools {

// "ORVA2FLISTLB" on "ORVA2DADLB", then "ORVA2FLIST" on "STATIC".
extern const utility::ClassStep kFileListControlClasses[2];

struct FileListClasses {
    utility::SuperclassBase listBox, control;
};
FileListClasses& fileListClasses();

enum Column { kNameColumn, kSizeColumn, kDateColumn, kTimeColumn, kAttributesColumn, kColumnCount };

// The texts a file shows in the five columns, in the Windows character set.
struct ColumnTexts {
    char text[kColumnCount][32];
};
ColumnTexts columnTextsOf(const ORVAFILEINFO& file);

// The file's directory, a backslash, its name and, with an extension, a dot and the extension (OEM).
void fullNameOf(const ORVAFILEINFO& file, LPSTR buffer, int size);
// Name and, with an extension, a dot and the extension (OEM).
void fileNameOf(const ORVAFILEINFO& file, LPSTR buffer, int size);

// A scratch bitmap of the item's size selected into a memory DC, copied to the item when the painting is
// done. dc() is 0 when either could not be had.
class ItemCanvas {
  public:
    ItemCanvas(HDC target, const RECT& item);
    ~ItemCanvas();
    ItemCanvas(const ItemCanvas&) = delete;
    ItemCanvas& operator=(const ItemCanvas&) = delete;
    HDC dc() const { return previous_ ? dc_ : HDC(); }
    int width() const { return item_.right - item_.left; }
    int height() const { return item_.bottom - item_.top; }

  private:
    HDC target_;
    RECT item_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_ = 0;
};

// Fills the canvas in the window colours, or the highlight colours for a selected item, and sets the text
// colour to match; true when the item is drawn selected.
bool paintItemBackground(const ItemCanvas& canvas, const DRAWITEMSTRUCT& draw);

}  // namespace orva::filetools

#endif
