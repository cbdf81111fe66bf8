// The file list object and the steps its operations share. Elements are 30-byte records, each in its own
// buffer of a handle buffer list kept sorted by the list's compare procedure; every element holds one
// reference to its directory's text. Invariant: the selected count is the number of main elements with
// the selected flag, and with an accumulation list every selected element has an equal copy there.
#ifndef ORVA_UTILITY_FILETOOLS_FILE_LIST_H
#define ORVA_UTILITY_FILETOOLS_FILE_LIST_H

#include <orva2.h>

#include <string>
#include <vector>

struct tagORVAFILELIST {
    SHORT style;
    SHORT sortStyle;
    LONG cursor;
    LONG selected;
    LONG userData;
    LPSTR directory;
    LPSTR specs;
    ORVAFILECRITERIA criteria;
    ORVAHCOMPAREPROC compare;
    ORVAFILELISTFILTERPROC filter;
    ORVAFILELISTABORTPROC abort;
    HORVAHBUFFERLIST elements;
    HORVAHBUFFERLIST accumulation;
    DWORD number;  // the buffer lists' user data
};

namespace orva::filetools {

inline constexpr BYTE kSelectedFlag = 0x40;
inline constexpr BYTE kDirectoryAttribute = 0x10;

// The list behind a handle, or null for anything that is not a live file list.
tagORVAFILELIST* fileListOf(HORVAFILELIST handle);
inline BOOL sharedFlag(const tagORVAFILELIST& list) {
    return (list.style & ORVAFILELIST_SHARED) ? TRUE : FALSE;
}

// Sets the memory manager's heap mode of the list's heap to 1 and puts the previous mode back.
class HeapModeScope {
  public:
    explicit HeapModeScope(const tagORVAFILELIST& list);
    ~HeapModeScope();
    HeapModeScope(const HeapModeScope&) = delete;
    HeapModeScope& operator=(const HeapModeScope&) = delete;

  private:
    BOOL shared_;
    WORD previous_;
};

// The element at an index known to be in range.
LPORVAFILELISTELEMENT elementAt(HORVAHBUFFERLIST elements, LONG index);
inline LPCSTR directoryText(const ORVAFILELISTELEMENT& element) {
    return reinterpret_cast<LPCSTR>(element.directory) + ORVA_STRREF_TEXT;
}
void fillInfo(const ORVAFILELISTELEMENT& element, ORVAFILEINFO& info);

// Drops the references of the range and removes it (cut to the end of the list); for the main list the
// selected count goes down by the selected elements removed.
bool removeRange(tagORVAFILELIST& list, HORVAHBUFFERLIST elements, LONG first, LONG count);
bool selectRange(tagORVAFILELIST& list, LONG first, LONG count, bool select);
// Sets the selected flag of every main element that has a copy in the accumulation list.
bool remarkSelections(tagORVAFILELIST& list);
// Searches every pattern into the main list; false when aborted or a search failed.
bool enumerate(tagORVAFILELIST& list, const std::vector<std::string>& specs);

// The patterns of the list as full, normalised search patterns ("C:\DIR\NAME.EXT").
std::vector<std::string> searchSpecifications(const tagORVAFILELIST& list);
// A file name pattern cut to DOS's 8.3 form ('verylongname.text' is 'VERYLONG.TEX', '.txt' '*.TXT').
std::string normalisedPattern(std::string name);
// The engine's wildcard match of a DOS name ("NAME.EXT") against a normalised pattern.
bool matchesPattern(const char* name, const char* pattern);

}  // namespace orva::filetools

#endif
