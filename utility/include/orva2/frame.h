// The utility library's frame: handle containers, strings and paths, window and message utilities, the
// settings table, start and stop with the default procedures and dialog utilities. Included by orva2.h.
#ifndef ORVA_ORVA2_FRAME_H
#define ORVA_ORVA2_FRAME_H

#include <orvacore.h>
#include <windows.h>

// =========================================================================================================
// Handle containers
//
// The twins of the core's arrays with signed 32-bit indexes and counts (never negative; a range ends below
// 0x7FFFFFFF) and the elements in one locked, moveable block of global memory that may exceed 64 KB.
// Flags, compare procedures and algorithms are the core's, except that a new element goes in front of its
// equals in both orders, a sorted find reports the first of equal elements in both orders and an unsorted
// find always scans upwards. ORVAH_NOINDEX is the "no result" of find and the failure result of the 32-bit
// getters.
// =========================================================================================================

typedef struct tagORVAHARRAY* HORVAHARRAY;  // the address of the container's header
typedef SHORT(WINAPI* ORVAHCOMPAREPROC)(HORVAHARRAY container, LPCVOID element, LPCVOID key);

#define ORVAH_NOINDEX 0x7FFFFFFFu

// ---- Handle arrays --------------------------------------------------------------------------------------

WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYCREATE(LONG elementSize, BOOL shared);  // null for size <= 0
WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYDESTROY(HORVAHARRAY array);             // returns null
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYGET(HORVAHARRAY array, LONG index, LPVOID destination, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSET(HORVAHARRAY array, LONG index, LPCVOID source, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYADD(HORVAHARRAY array, LPCVOID source, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYINSERT(HORVAHARRAY array, LONG index, LPCVOID source, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYDELETE(HORVAHARRAY array, LONG index, LONG n);
WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYCOPY(HORVAHARRAY array, LONG index, LONG n);
WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYCUT(HORVAHARRAY array, LONG index, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSORT(HORVAHARRAY array);
WINAPI_EXPORT LONG WINAPI ORVAHARRAYFIND(HORVAHARRAY array, LPCVOID key);
// Inserts the element where a find places it (sorted: where it belongs; unsorted: in front of its first
// equal, or at the end) unless `unique` is set and an equal exists. *index (when given) is set to
// ORVAH_NOINDEX first, then to the new or the existing element's index. 1 when an element was inserted.
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYADDUNIQUE(HORVAHARRAY array, LPCVOID element, BOOL unique, LPLONG index);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSETARRAY(HORVAHARRAY array, LONG index, HORVAHARRAY source,
                                             LONG sourceIndex, LONG n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYADDARRAY(HORVAHARRAY array, HORVAHARRAY source, LONG sourceIndex, LONG n,
                                             BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYINSERTARRAY(HORVAHARRAY array, LONG index, HORVAHARRAY source,
                                                LONG sourceIndex, LONG n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSETCOUNT(HORVAHARRAY array, LONG count);
// The element at index, growing the array with zeroed elements to index + 1 when needed.
WINAPI_EXPORT LPVOID WINAPI ORVAHARRAYACCESS(HORVAHARRAY array, LONG index);
WINAPI_EXPORT LONG WINAPI ORVAHARRAYGETCOUNT(HORVAHARRAY array);
WINAPI_EXPORT LONG WINAPI ORVAHARRAYGETELEMENTSIZE(HORVAHARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYGETSHARE(HORVAHARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYGETSORTORDER(HORVAHARRAY array);  // 1 ascending, 0 descending
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYGETSORTSTATE(HORVAHARRAY array);  // 1 sorted
WINAPI_EXPORT DWORD WINAPI ORVAHARRAYGETUSERDATA(HORVAHARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSETUSERDATA(HORVAHARRAY array, DWORD userData);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSETSORTORDER(HORVAHARRAY array, BOOL ascending);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSETSORTSTATE(HORVAHARRAY array, BOOL sorted);
WINAPI_EXPORT ORVAHCOMPAREPROC WINAPI ORVAHARRAYGETCOMPAREPROC(HORVAHARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYSETCOMPAREPROC(HORVAHARRAY array,
                                                   ORVAHCOMPAREPROC compare);  // null: default
// The default order: element-size bytes compared as unsigned bytes, the first difference deciding.
WINAPI_EXPORT SHORT WINAPI ORVAHARRAYCOMPAREPROC(HORVAHARRAY array, LPCVOID element, LPCVOID key);

// ---- Handle buffer lists and string lists ---------------------------------------------------------------
// Buffers are memory-manager blocks below 64 KB with 16-bit sizes. GETSIZE, GETMINSIZE and GETLENGTH give
// 0x7FFF for a bad handle or index; GETCOUNT and FIND give ORVAH_NOINDEX.

typedef HORVAHARRAY HORVAHBUFFERLIST;
typedef HORVAHARRAY HORVAHSTRINGLIST;

WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCREATE(BOOL shared);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTDESTROY(HORVAHBUFFERLIST list);  // frees every buffer
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTGET(HORVAHBUFFERLIST list, LONG index, LPVOID destination,
                                             WORD size);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSET(HORVAHBUFFERLIST list, LONG index, LPCVOID source, WORD length);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTADD(HORVAHBUFFERLIST list, LPCVOID source, WORD length);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTINSERT(HORVAHBUFFERLIST list, LONG index, LPCVOID source,
                                                WORD length);
// A new buffer made as for add goes through ORVAHARRAYADDUNIQUE; it is freed when nothing was inserted.
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTADDUNIQUE(HORVAHBUFFERLIST list, LPCVOID source, WORD length,
                                                   BOOL unique, LPLONG index);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTDELETE(HORVAHBUFFERLIST list, LONG index, LONG n);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCUT(HORVAHBUFFERLIST list, LONG index, LONG n);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCOPY(HORVAHBUFFERLIST list, LONG index, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSORT(HORVAHBUFFERLIST list);
WINAPI_EXPORT LONG WINAPI ORVAHBUFFERLISTFIND(HORVAHBUFFERLIST list, LPCVOID buffer);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETLIST(HORVAHBUFFERLIST list, LONG index, HORVAHBUFFERLIST source,
                                                 LONG sourceIndex, LONG n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTADDLIST(HORVAHBUFFERLIST list, HORVAHBUFFERLIST source,
                                                 LONG sourceIndex, LONG n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTINSERTLIST(HORVAHBUFFERLIST list, LONG index,
                                                    HORVAHBUFFERLIST source, LONG sourceIndex, LONG n,
                                                    BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETCOUNT(HORVAHBUFFERLIST list, LONG count);
WINAPI_EXPORT WORD WINAPI ORVAHBUFFERLISTGETSIZE(HORVAHBUFFERLIST list, LONG index);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETSIZE(HORVAHBUFFERLIST list, LONG index, WORD size);
WINAPI_EXPORT WORD WINAPI ORVAHBUFFERLISTGETMINSIZE(HORVAHBUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETMINSIZE(HORVAHBUFFERLIST list, WORD size);
// The slot holding the buffer pointer at index, growing the list with new buffers when needed.
WINAPI_EXPORT LPVOID* WINAPI ORVAHBUFFERLISTACCESS(HORVAHBUFFERLIST list, LONG index);
WINAPI_EXPORT LONG WINAPI ORVAHBUFFERLISTGETCOUNT(HORVAHBUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTGETSHARE(HORVAHBUFFERLIST list);
WINAPI_EXPORT DWORD WINAPI ORVAHBUFFERLISTGETUSERDATA(HORVAHBUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETUSERDATA(HORVAHBUFFERLIST list, DWORD userData);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTGETSORTORDER(HORVAHBUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETSORTORDER(HORVAHBUFFERLIST list, BOOL ascending);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTGETSORTSTATE(HORVAHBUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETSORTSTATE(HORVAHBUFFERLIST list, BOOL sorted);
WINAPI_EXPORT ORVAHCOMPAREPROC WINAPI ORVAHBUFFERLISTGETCOMPAREPROC(HORVAHBUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTSETCOMPAREPROC(HORVAHBUFFERLIST list, ORVAHCOMPAREPROC compare);
// The default order of a buffer list: every buffer compares equal.
WINAPI_EXPORT SHORT WINAPI ORVAHBUFFERLISTCOMPAREPROC(HORVAHBUFFERLIST list, LPCVOID element, LPCVOID key);

WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCREATE(BOOL shared);
WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTDESTROY(HORVAHSTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTGET(HORVAHSTRINGLIST list, LONG index, LPSTR destination, WORD size);
WINAPI_EXPORT WORD WINAPI ORVAHSTRINGLISTGETLENGTH(HORVAHSTRINGLIST list, LONG index);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSET(HORVAHSTRINGLIST list, LONG index, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTADD(HORVAHSTRINGLIST list, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTINSERT(HORVAHSTRINGLIST list, LONG index, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTADDUNIQUE(HORVAHSTRINGLIST list, LPCSTR string, BOOL unique,
                                                   LPLONG index);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTDELETE(HORVAHSTRINGLIST list, LONG index, LONG n);
WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCUT(HORVAHSTRINGLIST list, LONG index, LONG n);
WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCOPY(HORVAHSTRINGLIST list, LONG index, LONG n);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSORT(HORVAHSTRINGLIST list);
WINAPI_EXPORT LONG WINAPI ORVAHSTRINGLISTFIND(HORVAHSTRINGLIST list, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSETLIST(HORVAHSTRINGLIST list, LONG index, HORVAHSTRINGLIST source,
                                                 LONG sourceIndex, LONG n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTADDLIST(HORVAHSTRINGLIST list, HORVAHSTRINGLIST source,
                                                 LONG sourceIndex, LONG n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTINSERTLIST(HORVAHSTRINGLIST list, LONG index,
                                                    HORVAHSTRINGLIST source, LONG sourceIndex, LONG n,
                                                    BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSETCOUNT(HORVAHSTRINGLIST list, LONG count);
WINAPI_EXPORT LPSTR* WINAPI ORVAHSTRINGLISTACCESS(HORVAHSTRINGLIST list, LONG index);
WINAPI_EXPORT LONG WINAPI ORVAHSTRINGLISTGETCOUNT(HORVAHSTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTGETSHARE(HORVAHSTRINGLIST list);
WINAPI_EXPORT DWORD WINAPI ORVAHSTRINGLISTGETUSERDATA(HORVAHSTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSETUSERDATA(HORVAHSTRINGLIST list, DWORD userData);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTGETSORTORDER(HORVAHSTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSETSORTORDER(HORVAHSTRINGLIST list, BOOL ascending);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTGETSORTSTATE(HORVAHSTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSETSORTSTATE(HORVAHSTRINGLIST list, BOOL sorted);
WINAPI_EXPORT ORVAHCOMPAREPROC WINAPI ORVAHSTRINGLISTGETCOMPAREPROC(HORVAHSTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTSETCOMPAREPROC(HORVAHSTRINGLIST list, ORVAHCOMPAREPROC compare);
// The default order of a string list (lstrcmp) and its case-insensitive twin (lstrcmpi).
WINAPI_EXPORT SHORT WINAPI ORVAHSTRINGLISTCOMPAREPROC(HORVAHSTRINGLIST list, LPCVOID element, LPCVOID key);
WINAPI_EXPORT SHORT WINAPI ORVAHSTRINGLISTCOMPAREIPROC(HORVAHSTRINGLIST list, LPCVOID element, LPCVOID key);

// ---- Handle container streams ---------------------------------------------------------------------------
// The core's container streams with the signatures "ORVAHARRAY", "ORVAHBUFFERLIST" and "ORVAHSTRINGLIST"
// and the 30-byte header block of this family (flags 2, growth step 2, minimum buffer size 2, element size
// 4, count 4, capacity 4, user data 4, data and compare addresses 4 each, little-endian); a list stream
// holds an ORVAHARRAY stream of 2-byte buffer sizes. The element data goes through the buffered file's
// huge transfers. A reader allocates capacity x element size bytes of global memory and refuses what the
// core's readers refuse, element sizes above 0x7FFFFFFF, and data of 0x7FFFFFFF bytes or more.
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYWRITE(HORVAHARRAY array, HORVAFILE file);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTWRITE(HORVAHBUFFERLIST list, HORVAFILE file);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTWRITE(HORVAHSTRINGLIST list, HORVAFILE file);
WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYREAD(HORVAFILE file, ORVAHCOMPAREPROC compare);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTREAD(HORVAFILE file, ORVAHCOMPAREPROC compare);
WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTREAD(HORVAFILE file, ORVAHCOMPAREPROC compare);
// The file variants open and close a file of their own (read: style 0x40; write: 0x1041, and a failed write
// leaves no file); the full path of the file goes to fullPath (size bytes) after success.
WINAPI_EXPORT BOOL WINAPI ORVAHARRAYWRITEFILE(HORVAHARRAY array, LPCSTR path, LPSTR fullPath, WORD size);
WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTWRITEFILE(HORVAHBUFFERLIST list, LPCSTR path, LPSTR fullPath,
                                                   WORD size);
WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTWRITEFILE(HORVAHSTRINGLIST list, LPCSTR path, LPSTR fullPath,
                                                   WORD size);
WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                    ORVAHCOMPAREPROC compare);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                              ORVAHCOMPAREPROC compare);
WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                              ORVAHCOMPAREPROC compare);

// =========================================================================================================
// Strings and reference-counted strings
//
// NUL-terminated ANSI strings; case changes use AnsiLower/AnsiUpper. A blank is a space.
// =========================================================================================================

// Copies at most size - 1 characters and terminates; does nothing when either pointer is unusable or size
// is 0. Returns the destination.
WINAPI_EXPORT LPSTR WINAPI ORVASTRINGCOPY(LPSTR destination, WORD size, LPCSTR source);
// Appends the source as ORVASTRINGCOPY with what is left of size, when the destination is terminated
// within size. Returns the destination.
WINAPI_EXPORT LPSTR WINAPI ORVASTRINGAPPEND(LPSTR destination, WORD size, LPCSTR source);
// Copies up to n characters, stopping after a copied zero: the characters before the zero, or n (then
// unterminated). 0 for an unusable pointer.
WINAPI_EXPORT int WINAPI LSTRNCPY(LPSTR destination, LPCSTR source, int n);
// Copies the source without any occurrence of the character. Returns the destination.
WINAPI_EXPORT LPSTR WINAPI LSTRXCPY(LPSTR destination, LPCSTR source, char character);
// Copies the source dropping each single occurrence of the character and turning each doubled one into one
// ("&&" gives "&", a lone "&" vanishes). Returns the destination.
WINAPI_EXPORT LPSTR WINAPI LSTRXECPY(LPSTR destination, LPCSTR source, char character);
// Replaces every old character by the new one in place. Returns the string.
WINAPI_EXPORT LPSTR WINAPI CHRREPL(LPSTR string, char oldCharacter, char newCharacter);
// Removes leading blanks in place. Returns the string.
WINAPI_EXPORT LPSTR WINAPI LEFTJUSTIFY(LPSTR string);
// Removes trailing blanks in place; returns the length before removal.
WINAPI_EXPORT int WINAPI LTRUNCATE(LPSTR string);
// Forces a zero into the last byte of the buffer, then from size - 2 downwards clears blanks (passing over
// zero bytes) until another character. Returns size - 2.
WINAPI_EXPORT int WINAPI LTRUNCATEN(LPSTR buffer, WORD size);
// Copies the digits with a comma between each group of three from the right, for more than three digits
// ("1234567" gives "1,234,567"). The destination holds the digits plus a comma per three. Returns it.
WINAPI_EXPORT LPSTR WINAPI FORMATNUMBER(LPCSTR digits, LPSTR destination);
// Skips leading blanks and one opening double quote, copies the rest, then removes trailing blanks and one
// closing double quote before them. Returns the length copied before that removal; 0 for an empty source.
// Destination and source may be the same string.
WINAPI_EXPORT int WINAPI ORVASTRINGTRIMQUOTES(LPSTR destination, LPCSTR source);
// Skips blanks and commas and returns the start of the next word, or null when none is left. With a
// cursor, ends the word at the next blank or comma with a zero and sets the cursor behind it (or at the
// end of the string).
WINAPI_EXPORT LPSTR WINAPI ORVAPARSESTRINGS(LPSTR string, LPSTR* cursor);
// A new unshared string list of the comma-separated fields (quoted fields may hold commas), or null.
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVACSVTOSTRINGLIST(LPCSTR string);
// The first occurrence of the pattern within the first length bytes of the buffer (which need not be
// terminated), or null; null when length is not positive or below the pattern's length. With ignoreCase
// the pattern and those bytes of the buffer are lower-cased in place first.
WINAPI_EXPORT LPSTR WINAPI LMEMSTR(LPSTR buffer, LPSTR pattern, int length, BOOL ignoreCase);

// A reference string: one memory-manager block holding a signed 16-bit count followed by the text and its
// zero; the handle is the block's address, so the text starts ORVA_STRREF_TEXT bytes after it. A count of 0
// or less is never changed by increment or decrement. Every operation refuses a handle that is not a live
// block with 0 or null.
typedef struct tagORVASTRREF* HORVASTRREF;
#define ORVA_STRREF_TEXT 2

// A new reference string with count 1, or null (unusable text, shared flag above 1, no memory).
WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFCREATE(LPCSTR text, BOOL shared);
// Adds one to a positive count (up to 32767). Returns the handle.
WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFINCCOUNT(HORVASTRREF string);
// Takes one from a positive count; from 1 the string is destroyed and null returned; else the handle.
WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFDECCOUNT(HORVASTRREF string);
// Stores the count; 0 destroys the string and returns null; else the handle.
WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFSETCOUNT(HORVASTRREF string, SHORT count);
WINAPI_EXPORT SHORT WINAPI ORVASTRREFGETCOUNT(HORVASTRREF string);
WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFDESTROY(HORVASTRREF string);  // returns null

// =========================================================================================================
// Paths
//
// DOS path names: 8.3 names, backslash or slash separators, a drive colon. Buffers that take a full path
// without a size (LOCATEFILE, PREPENDMODULEDIRECTORY, ORVAISFILEAPPLICATIONORDATA, ORVALOCATEHELPFILE,
// ORVAMAKEPATH) hold ORVA_PATH_BUFFER bytes; a path that would not fit is refused with 0.
// =========================================================================================================

#define ORVA_PATH_BUFFER 128

// The last dot of the file-name part, or null when it has none (or for a null path).
WINAPI_EXPORT LPSTR WINAPI FINDEXTENSION(LPCSTR path);
WINAPI_EXPORT LPSTR WINAPI ORVALOCATEEXTENSION(LPCSTR path);  // also null for an unusable pointer
// Behind the last backslash, slash or colon, or the path itself.
WINAPI_EXPORT LPSTR WINAPI LOCATEFILENAME(LPCSTR path);
WINAPI_EXPORT LPSTR WINAPI ORVALOCATEFILENAME(LPCSTR path);  // null for a null or unusable path
// With dropName cuts the file-name part; then removes one trailing separator unless it is the only
// character or follows a colon. 1, or 0 for an unusable pointer.
WINAPI_EXPORT BOOL WINAPI ORVATRIMPATH(LPSTR path, BOOL dropName);
// The directory of the path, as ORVATRIMPATH with dropName; 0 when it does not fit in size.
WINAPI_EXPORT BOOL WINAPI ORVACOPYPATH(LPSTR destination, WORD size, LPCSTR path);
// Appends the file-name part of the name, with a backslash between unless the path is empty or ends with a
// separator or colon; 0 (path unchanged) when name part + path + 1 would not be below size.
WINAPI_EXPORT BOOL WINAPI ORVAAPPENDFILENAME(LPSTR path, WORD size, LPCSTR name);
// "D:\" for a drive letter (0 for none), the directory (without its own drive or leading backslash when a
// drive is given), a backslash and the name, and "." and the extension when both name and extension are
// given. Empty or unusable parts are left out. 1, or 0 when the result would not fit ORVA_PATH_BUFFER.
WINAPI_EXPORT BOOL WINAPI ORVAMAKEPATH(LPSTR destination, char drive, LPCSTR directory, LPCSTR name,
                                       LPCSTR extension);
// Creates every directory of the path. When the last one cannot be made (also because it exists), the
// directories this call made are removed again and 0 returned; else 1.
WINAPI_EXPORT BOOL WINAPI ORVACREATEPATH(LPCSTR path);
// 0 for an empty name, a wildcard, more than 8 characters before the dot, an extension (with its dot)
// longer than 4, or more than 8 characters without a dot; else 1. Characters are not checked.
WINAPI_EXPORT BOOL WINAPI ORVAISVALIDFILENAME(LPCSTR name);
WINAPI_EXPORT BOOL WINAPI ISWILD(LPCSTR string);  // 1 if it holds * or ?
// Cuts the command line at its first blank or tab. Returns it.
WINAPI_EXPORT LPSTR WINAPI PARSEFILE(LPSTR commandLine);
// 1 and the full path in the buffer when the file is found by the platform's search, or else in the
// module's directory; 0 otherwise.
WINAPI_EXPORT BOOL WINAPI LOCATEFILE(HINSTANCE module, LPSTR name);
// Replaces the name's directory by the directory of the module's file; 1/0.
WINAPI_EXPORT BOOL WINAPI PREPENDMODULEDIRECTORY(HINSTANCE module, LPSTR name);
// 1 if the extension equals, ignoring case, a word of WIN.INI [windows] "programs".
WINAPI_EXPORT BOOL WINAPI ISAPPLICATION(LPCSTR path);
// With an extension as ISAPPLICATION; without, the path with the first program extension that exists is
// stored in the buffer and 1 returned.
WINAPI_EXPORT BOOL WINAPI ORVAISFILEAPPLICATIONORDATA(LPSTR path);
// The Windows directory with a trailing backslash; its length, or 0 when it does not fit.
WINAPI_EXPORT WORD WINAPI ORVAGETWINDOWSDIRECTORY(LPSTR buffer, WORD size);
// The module's file with the extension "HLP", by that path and then by bare name along the search path;
// 1 and the full path, or 0.
WINAPI_EXPORT BOOL WINAPI ORVALOCATEHELPFILE(HINSTANCE module, LPSTR path);
// The name a copy or rename pattern makes from the source name (at most 12 characters and a zero). Returns
// the output.
WINAPI_EXPORT LPSTR WINAPI WILDCARD(LPSTR output, LPCSTR source, LPCSTR pattern);

// =========================================================================================================
// Window and message utilities
//
// The registered messages by which the product's programs ask each other to refresh or close, and small
// window, cursor, timing and environment functions. Windows that are not windows get 0 and are left alone.
// =========================================================================================================

// Each registers its message once per session and returns the number: "ORVA_TREE_REFRESH",
// "PX_FILES_REFRESH", "PX_KILL_APPS", "ORVA_KILL_TASKMAN_APPS", "ORVA_KILL_DOS_APPS",
// "ORVALAUNCHMENUBUILD"; PXGETCLIPFORMAT1 the clipboard format "PLANIX_FILE_FORMAT1".
WINAPI_EXPORT UINT WINAPI ORVAMSGTREEREFRESH(void);
WINAPI_EXPORT UINT WINAPI ORVAMSGFILEREFRESH(void);
WINAPI_EXPORT UINT WINAPI ORVAMSGKILLAPPS(void);
WINAPI_EXPORT UINT WINAPI ORVAMSGKILLTASKMANAPPS(void);
WINAPI_EXPORT UINT WINAPI ORVAMSGKILLDOSAPPS(void);
WINAPI_EXPORT UINT WINAPI ORVAMSGLAUNCHMENUBUILD(void);
WINAPI_EXPORT UINT WINAPI PXGETCLIPFORMAT1(void);

// The child's window rectangle in the parent's client coordinates; width and height into size[0] and
// size[1] when size is given. 1/0.
WINAPI_EXPORT BOOL WINAPI ORVAGETCHILDRECT(HWND parent, HWND child, LPRECT rect, SHORT FAR* size);
// values[0..3]: left and top in the parent's client coordinates, width and height. 1/0.
WINAPI_EXPORT BOOL WINAPI GETCHILDRECT(HWND parent, HWND child, SHORT FAR* values);
// Moves by (dx, dy) from where the window is (its parent's client coordinates for a child), or grows it by
// (dw, dh); the z-order is kept and the flags are added to SetWindowPos's. SetWindowPos's result.
WINAPI_EXPORT BOOL WINAPI ORVAADJUSTWINDOWPOSITION(HWND window, int dx, int dy, UINT flags);
WINAPI_EXPORT BOOL WINAPI ORVAADJUSTWINDOWSIZE(HWND window, int dw, int dh, UINT flags);
// 1 when the window is visible and some of its client area (its whole rectangle) lies on the screen; the
// client test also needs a part not covered by other windows.
WINAPI_EXPORT BOOL WINAPI ORVAISCLIENTRECTVISIBLE(HWND window);
WINAPI_EXPORT BOOL WINAPI ORVAISWINDOWRECTVISIBLE(HWND window);
// Character height plus external leading of the window's font (WM_GETFONT, else the DC's); 0 without DC.
WINAPI_EXPORT int WINAPI ORVAGETDCTEXTHEIGHT(HWND window);
WINAPI_EXPORT int WINAPI ORVAFILLRECT(HDC dc, int left, int top, int right, int bottom, HBRUSH brush);
// Shows the window without activating it unless it is the topmost window at six points one pixel inside
// its rectangle (clipped to the screen): the corners and the middles of the top and bottom edges.
WINAPI_EXPORT void WINAPI ORVABRINGWINDOWTOTOP(HWND window);
// Dispatches the caller's waiting messages, then posts, dispatching one message after each post that
// found the queue full, until a post succeeds or the window is gone. Always 1. HWND_BROADCAST is posted
// once without retries.
WINAPI_EXPORT BOOL WINAPI ORVAPOSTMESSAGE(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// On: the hourglass, remembering the cursor before it (nothing when already on). Off: that cursor back.
WINAPI_EXPORT void WINAPI WAITCURSOR(BOOL on);
// The window of the class with the title (or else the second title); a visible one is restored when zoomed
// or iconic, focused, shown normally and brought to the top. The window, or 0.
WINAPI_EXPORT HWND WINAPI SHOWPREVINSTANCE(LPCSTR className, LPCSTR title, LPCSTR secondTitle);
// The first top-level window of the instance is shown normally (its outermost owner instead, when that is
// iconic) and brought to the top; its last active pop-up gets the focus. The window, or 0 for none.
WINAPI_EXPORT HWND WINAPI ORVAACTIVATEPREVINSTANCE(HINSTANCE instance);
// The list box's caret item; without one, from the last message's mouse position, the item index under it
// in the low word and the offset within that item in the high word. LB_ERR for a point above the list.
WINAPI_EXPORT DWORD WINAPI ORVAGETLBMOUSESELECTION(HWND listBox);

// 1 when USER's WNetGetCaps (2) reports the multinet and the workgroups bits.
WINAPI_EXPORT BOOL WINAPI ORVAISWFWGINSTALLED(void);
// 1 under the workgroups network; 0 below DOS 3; else 1 unless locking a byte of a temporary file fails
// with DOS error 1 (no such function). The file is deleted again.
WINAPI_EXPORT BOOL WINAPI ORVAISSHAREINSTALLED(void);
// a * b / c over a 64-bit product, truncated; for c above 0x0FFFFFFF the product and c are first divided
// by 16. 0xFFFFFFFF for c = 0.
WINAPI_EXPORT DWORD WINAPI ORVAMULDIV(DWORD a, DWORD b, DWORD c);
// BIOS ticks now; ticks and seconds (ticks * 10 / 182) since such a start, across one midnight.
WINAPI_EXPORT DWORD WINAPI STARTELAPSEDTIME(void);
WINAPI_EXPORT DWORD WINAPI GETELAPSEDTICKS(DWORD start);
WINAPI_EXPORT DWORD WINAPI GETELAPSEDSECONDS(DWORD start);
WINAPI_EXPORT WORD WINAPI ORVAGETVERSION(void);  // 2
// With settings entry 51 ("Ask on Exit") set, asks "This will end your Windows session." (OK and Cancel,
// the owner's title as caption) and returns 0 unless OK was chosen; then ends Windows (ExitWindows (0, 0))
// or restarts it (ExitWindows (0, 0x42)) and returns ExitWindows's result.
WINAPI_EXPORT BOOL WINAPI ORVAEXITWINDOWS(HWND owner);
WINAPI_EXPORT BOOL WINAPI ORVARESTARTWINDOWS(HWND owner);

// =========================================================================================================
// Settings table
//
// The product's preferences as typed entries of its INI file (the core's ORVAINIGETPROFILE), addressed by
// index. Each entry is read from the file the first time any program uses it and cached for all; a write
// goes to the file only when the value changes (or the entry had not been used yet). A bad index (below 0,
// not below the table's count, or one of the unassigned 67 to 69) and an entry of the other kind give 0.
// =========================================================================================================

WINAPI_EXPORT LONG WINAPI ORVAINIGETLONG(int index);
WINAPI_EXPORT int WINAPI ORVAINIGETINT(int index);    // the value as 16 bits, sign-extended
WINAPI_EXPORT BOOL WINAPI ORVAINIGETBOOL(int index);  // 1 for a non-zero value
// Empties the buffer, then copies at most size - 1 characters of a text entry and terminates; the length.
WINAPI_EXPORT int WINAPI ORVAINIGETSTRING(int index, LPSTR buffer, int size);
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITELONG(int index, LONG value);
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITEINT(int index, SHORT value);
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITEBOOL(int index, BOOL flag);  // stored as 0/1, written "Yes"/"No"
// 0 also for a null text or when no memory is left for its copy (nothing changes then).
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITESTRING(int index, LPCSTR text);
// Formats with wvsprintf, cut to 511 characters, and writes the result as ORVAINIWRITESTRING.
WINAPI_EXPORT BOOL WINAPI _ORVAINIWRITEFORMAT(int index, LPCSTR format, ...);

// =========================================================================================================
// Library frame
//
// Start and stop of the library, the default procedures every window of the product falls back to, the
// library's generic window classes ("ORVA2DIALOG", "ORVA2BITMAP", "ORVA2BSEDIT") and small dialog
// utilities. While the optional 3-D control library is loaded, every dialog of this library gets its look.
// =========================================================================================================

// The first client starts the core, the settings table and the window classes (every step undone when a
// later one fails) and binds the 3-D library; every later client starts a core client of its own. 1/0.
WINAPI_EXPORT BOOL WINAPI ORVADLLINITIALIZE(void);
// One client less (its core client stopped); the last one undoes the whole start in reverse. 0 when no
// client was left.
WINAPI_EXPORT BOOL WINAPI ORVADLLTERMINATE(void);

// Command ids the default procedures carry out for every window.
#define ORVA_CMD_PRINTERSETUP 12295
#define ORVA_CMD_CLOSE 12296
#define ORVA_CMD_EXITWINDOWS 12298
#define ORVA_CMD_KILLAPPS 12299
#define ORVA_CMD_CHOOSEDIRECTORY 12304
#define ORVA_CMD_UNDO 12309
#define ORVA_CMD_CUT 12310
#define ORVA_CMD_COPY 12311
#define ORVA_CMD_PASTE 12312
#define ORVA_CMD_DELETE 12313
#define ORVA_CMD_SELECTALL 12315
#define ORVA_CMD_DESELECTALL 12316
#define ORVA_CMD_LAUNCHFIRST 20480
#define ORVA_CMD_LAUNCHLAST 21478

// The common step first (launch menu at WM_CREATE, every WM_COMMAND, the close requests "PX_KILL_APPS"
// and "ORVA_KILL_TASKMAN_APPS", "ORVALAUNCHMENUBUILD"), then DefWindowProc, ORVADIALOGPROC or DefFrameProc.
WINAPI_EXPORT LRESULT WINAPI ORVADEFWINDOWPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVADEFDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVADEFFRAMEPROC(HWND frame, HWND mdiClient, UINT message, WPARAM wParam,
                                              LPARAM lParam);

// ---- "ORVA2DIALOG" ----------------------------------------------------------------------------------------
// A global dialog class (the platform's dialog extra bytes) whose windows keep an ORVADIALOGDATA block in
// the user slot (ORVA_DIALOGDATAINDEX). Its messages:
#define ORVADLG_SETBUSY 0x2401    // wParam 1: the busy cursor while the mouse is over the dialog; 0: off
#define ORVADLG_INIT 0x2402       // sent to itself after WM_INITDIALOG; lParam is the block (late init)
#define ORVADLG_DATA 0x2403       // the caller data block and the user value, by wParam (below)
#define ORVADLG_ATTENTION 0x2405  // beeps; an iconic dialog flashes until it is opened
#define ORVADLGDATA_ALLOCATE 1    // a zeroed block of LOWORD(lParam) bytes: 1, or 0 (one exists, no memory)
#define ORVADLGDATA_SETUSER 2     // lParam becomes the user value: 1
#define ORVADLGDATA_GETUSER 3     // the user value
#define ORVADLGDATA_GETBLOCK 4    // the block's address, 0 when none
#define ORVADLGDATA_EXISTS 5      // 1 when the block exists

#define ORVADIALOGDATA_SIGNATURE 0x0B0B
#pragma pack(push, 2)
typedef struct tagORVADIALOGDATA {
    WORD signature;  // ORVADIALOGDATA_SIGNATURE
    HWND window;
    HINSTANCE module;  // the library's
    HICON icon;        // the dialog's own icon, 0 until set
    WORD reserved;
    char text[260];
    DWORD userValue;
    WORD busyCursor;
    WORD flashing;
    LPVOID callerData;  // ORVADLGDATA_ALLOCATE's block, freed with the dialog
} ORVADIALOGDATA, FAR* LPORVADIALOGDATA;
#pragma pack(pop)
static_assert(sizeof(ORVADIALOGDATA) == Win16RecordSize(282, 1));

WINAPI_EXPORT LRESULT WINAPI PXDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// "ORVA2BITMAP": a button showing the bitmap its window text names (from the creating module); it posts
// WM_COMMAND (its id, its handle) to its parent when released over itself.
WINAPI_EXPORT LRESULT WINAPI PXBITMAPPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
// "ORVA2BSEDIT": an edit field that takes digits and backspace only; any other character beeps.
WINAPI_EXPORT LRESULT WINAPI PXEDITPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialog utilities -------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI DIALOGCENTER(HWND window);  // ORVACENTERWINDOW (window, 1)
// Removes and dispatches every waiting message of the caller (through IsDialogMessage of the dialog when
// it exists). 0.
WINAPI_EXPORT int WINAPI DIALOGYIELD(HWND dialog);
// Enables or disables each direct child except list boxes, statics and the `count` ids of `skip`; a
// disabled child that had the focus gives it to the parent. The number of children visited.
WINAPI_EXPORT int WINAPI ENABLECHILDWINDOWS(HWND parent, BOOL enable, int count, const WORD FAR* skip);
// Sets the path, lower-cased and shortened with "..." to fit the control's width. 0 when no device
// context could be had (nothing set), else 1.
WINAPI_EXPORT BOOL WINAPI SETDLGITEMFILENAME(HWND dialog, int id, LPCSTR path);
// Greys the edit commands of the window's own menu, then enables those the focused edit or list box can
// carry out.
WINAPI_EXPORT void WINAPI INITMENU(HWND window, HMENU menu);
// Carries out an edit command on the focused edit control, or posts it to the dialog for a focused list box.
WINAPI_EXPORT void WINAPI PROCESSCLIPBOARD(HWND dialog, WORD command);
// Forwards the edit commands undo to delete as WM_COMMAND to the parent of a focused edit control that is
// not `window`; 1 when forwarded.
WINAPI_EXPORT BOOL WINAPI PROCESSCLIPBOARDMESSAGE(HWND window, WPARAM wParam, LPARAM lParam);
// "D:\DIR" of the current drive into a buffer of ORVA_PATH_BUFFER bytes; returns the buffer.
WINAPI_EXPORT LPSTR WINAPI LGETCWD(LPSTR buffer);
// Changes the directory (a trailing backslash, unless after a colon, is left out for the call); 0 or
// the DOS error code.
WINAPI_EXPORT int WINAPI LCHDIR(LPCSTR path);
// directory (or none), a backslash unless it ends with one, name, and "." and the extension unless it is
// empty, into `out` (ORVA_PATH_BUFFER bytes; a longer result leaves it empty). Returns `out`.
WINAPI_EXPORT LPSTR WINAPI LPFULLPATH(LPSTR out, LPCSTR directory, LPCSTR name, LPCSTR extension);
// Writes "ERROR: in <text> at <line> ** <a> <b>" to the auxiliary device and, with `show`, shows it in a
// message box titled "ERROR". 0.
WINAPI_EXPORT int WINAPI _ERROR(LPCSTR text, int line, LONG a, LONG b, BOOL show);
// Works out the module's help file (its file with the extension "HLP") and shows no help. 0.
WINAPI_EXPORT int WINAPI INVOKECONTEXTHELP(HINSTANCE module, WORD context, WORD reserved1, WORD reserved2);

#endif
