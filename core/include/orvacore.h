// ORVACORE: the core library of the product, liborvacore.so.
//
// One section per area; each section lists the exports of its area with their arguments and results.
// Every export accepts a null or invalid handle and then returns its failure value.
#ifndef ORVA_ORVACORE_H
#define ORVA_ORVACORE_H

#include <windows.h>

// =========================================================================================================
// Containers: arrays, buffer lists and string lists
//
// An array is a growable block of fixed-size elements with a 16-bit index, optionally kept sorted by a
// compare procedure. A buffer list is an array of pointers to buffers it owns; a string list is a buffer
// list of NUL-terminated strings. All three share one handle, one header and its flags.
//
// Indexes, counts, sizes and element numbers (n) are unsigned 16-bit. An n of ORVA_TOEND (0xFFFF) means
// "to the end" where a range is clamped; ORVA_NOINDEX (0xFFFF, the 16-bit -1) is the "no index" result
// of find and the failure result of the 16-bit getters. At most 65534 elements, a data block below 64 KB.
// The elements of a list are far pointers, sizeof(LPVOID) bytes each.
// =========================================================================================================

typedef struct tagORVAARRAY* HORVAARRAY;  // the address of the container's header
typedef HORVAARRAY HORVABUFFERLIST;
typedef HORVAARRAY HORVASTRINGLIST;

// Order of an element against a key: below, equal to or above 0 as the element sorts before, with or
// after the key. Lists pass the addresses of the buffer pointers as element and key.
typedef SHORT(WINAPI* ORVACOMPAREPROC)(HORVAARRAY container, LPCVOID element, LPCVOID key);

#define ORVA_NOINDEX ((WORD)0xFFFF)
#define ORVA_TOEND ((WORD)0xFFFF)

// ---- Arrays ---------------------------------------------------------------------------------------------

WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYCREATE(WORD elementSize, BOOL shared);  // null for size 0
WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYDESTROY(HORVAARRAY array);              // returns null
WINAPI_EXPORT BOOL WINAPI ORVAARRAYGET(HORVAARRAY array, WORD index, LPVOID destination, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSET(HORVAARRAY array, WORD index, LPCVOID source, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYADD(HORVAARRAY array, LPCVOID source, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYINSERT(HORVAARRAY array, WORD index, LPCVOID source, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYDELETE(HORVAARRAY array, WORD index, WORD n);
WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYCOPY(HORVAARRAY array, WORD index, WORD n);
WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYCUT(HORVAARRAY array, WORD index, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSORT(HORVAARRAY array);
WINAPI_EXPORT WORD WINAPI ORVAARRAYFIND(HORVAARRAY array, LPCVOID key);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSETARRAY(HORVAARRAY array, WORD index, HORVAARRAY source, WORD sourceIndex,
                                            WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYADDARRAY(HORVAARRAY array, HORVAARRAY source, WORD sourceIndex, WORD n,
                                            BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYINSERTARRAY(HORVAARRAY array, WORD index, HORVAARRAY source,
                                               WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSETCOUNT(HORVAARRAY array, WORD count);
// The element at index, growing the array with zeroed elements to index + 1 when needed.
WINAPI_EXPORT LPVOID WINAPI ORVAARRAYACCESS(HORVAARRAY array, WORD index);
WINAPI_EXPORT WORD WINAPI ORVAARRAYGETCOUNT(HORVAARRAY array);
WINAPI_EXPORT WORD WINAPI ORVAARRAYGETELEMENTSIZE(HORVAARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYGETSHARE(HORVAARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYGETSORTORDER(HORVAARRAY array);  // 1 ascending, 0 descending
WINAPI_EXPORT BOOL WINAPI ORVAARRAYGETSORTSTATE(HORVAARRAY array);  // 1 sorted
WINAPI_EXPORT DWORD WINAPI ORVAARRAYGETUSERDATA(HORVAARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSETUSERDATA(HORVAARRAY array, DWORD userData);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSETSORTORDER(HORVAARRAY array, BOOL ascending);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSETSORTSTATE(HORVAARRAY array, BOOL sorted);
WINAPI_EXPORT ORVACOMPAREPROC WINAPI ORVAARRAYGETCOMPAREPROC(HORVAARRAY array);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYSETCOMPAREPROC(HORVAARRAY array,
                                                  ORVACOMPAREPROC compare);  // null: default
// The default order: element-size bytes compared as unsigned bytes, the first difference deciding.
WINAPI_EXPORT SHORT WINAPI ORVAARRAYCOMPAREPROC(HORVAARRAY array, LPCVOID element, LPCVOID key);

// ---- Buffer lists ---------------------------------------------------------------------------------------

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTCREATE(BOOL shared);
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTDESTROY(HORVABUFFERLIST list);  // frees every buffer
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTGET(HORVABUFFERLIST list, WORD index, LPVOID destination, WORD size);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSET(HORVABUFFERLIST list, WORD index, LPCVOID source, WORD length);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTADD(HORVABUFFERLIST list, LPCVOID source, WORD length);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTINSERT(HORVABUFFERLIST list, WORD index, LPCVOID source, WORD length);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTDELETE(HORVABUFFERLIST list, WORD index, WORD n);
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTCUT(HORVABUFFERLIST list, WORD index, WORD n);
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTCOPY(HORVABUFFERLIST list, WORD index, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSORT(HORVABUFFERLIST list);
WINAPI_EXPORT WORD WINAPI ORVABUFFERLISTFIND(HORVABUFFERLIST list, LPCVOID buffer);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETLIST(HORVABUFFERLIST list, WORD index, HORVABUFFERLIST source,
                                                WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTADDLIST(HORVABUFFERLIST list, HORVABUFFERLIST source,
                                                WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTINSERTLIST(HORVABUFFERLIST list, WORD index, HORVABUFFERLIST source,
                                                   WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETCOUNT(HORVABUFFERLIST list, WORD count);
WINAPI_EXPORT WORD WINAPI ORVABUFFERLISTGETSIZE(HORVABUFFERLIST list, WORD index);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETSIZE(HORVABUFFERLIST list, WORD index, WORD size);
WINAPI_EXPORT WORD WINAPI ORVABUFFERLISTGETMINSIZE(HORVABUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETMINSIZE(HORVABUFFERLIST list, WORD size);
// The slot holding the buffer pointer at index, growing the list with new buffers when needed.
WINAPI_EXPORT LPVOID* WINAPI ORVABUFFERLISTACCESS(HORVABUFFERLIST list, WORD index);
WINAPI_EXPORT WORD WINAPI ORVABUFFERLISTGETCOUNT(HORVABUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTGETSHARE(HORVABUFFERLIST list);
WINAPI_EXPORT DWORD WINAPI ORVABUFFERLISTGETUSERDATA(HORVABUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETUSERDATA(HORVABUFFERLIST list, DWORD userData);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTGETSORTORDER(HORVABUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETSORTORDER(HORVABUFFERLIST list, BOOL ascending);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTGETSORTSTATE(HORVABUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETSORTSTATE(HORVABUFFERLIST list, BOOL sorted);
WINAPI_EXPORT ORVACOMPAREPROC WINAPI ORVABUFFERLISTGETCOMPAREPROC(HORVABUFFERLIST list);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTSETCOMPAREPROC(HORVABUFFERLIST list, ORVACOMPAREPROC compare);
// The default order of a buffer list: every buffer compares equal.
WINAPI_EXPORT SHORT WINAPI ORVABUFFERLISTCOMPAREPROC(HORVABUFFERLIST list, LPCVOID element, LPCVOID key);

// ---- String lists ---------------------------------------------------------------------------------------

WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTCREATE(BOOL shared);
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTDESTROY(HORVASTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTGET(HORVASTRINGLIST list, WORD index, LPSTR destination, WORD size);
WINAPI_EXPORT WORD WINAPI ORVASTRINGLISTGETLENGTH(HORVASTRINGLIST list, WORD index);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSET(HORVASTRINGLIST list, WORD index, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTADD(HORVASTRINGLIST list, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTINSERT(HORVASTRINGLIST list, WORD index, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTDELETE(HORVASTRINGLIST list, WORD index, WORD n);
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTCUT(HORVASTRINGLIST list, WORD index, WORD n);
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTCOPY(HORVASTRINGLIST list, WORD index, WORD n);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSORT(HORVASTRINGLIST list);
WINAPI_EXPORT WORD WINAPI ORVASTRINGLISTFIND(HORVASTRINGLIST list, LPCSTR string);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSETLIST(HORVASTRINGLIST list, WORD index, HORVASTRINGLIST source,
                                                WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTADDLIST(HORVASTRINGLIST list, HORVASTRINGLIST source,
                                                WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTINSERTLIST(HORVASTRINGLIST list, WORD index, HORVASTRINGLIST source,
                                                   WORD sourceIndex, WORD n, BOOL move);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSETCOUNT(HORVASTRINGLIST list, WORD count);
WINAPI_EXPORT LPSTR* WINAPI ORVASTRINGLISTACCESS(HORVASTRINGLIST list, WORD index);
WINAPI_EXPORT WORD WINAPI ORVASTRINGLISTGETCOUNT(HORVASTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTGETSHARE(HORVASTRINGLIST list);
WINAPI_EXPORT DWORD WINAPI ORVASTRINGLISTGETUSERDATA(HORVASTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSETUSERDATA(HORVASTRINGLIST list, DWORD userData);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTGETSORTORDER(HORVASTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSETSORTORDER(HORVASTRINGLIST list, BOOL ascending);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTGETSORTSTATE(HORVASTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSETSORTSTATE(HORVASTRINGLIST list, BOOL sorted);
WINAPI_EXPORT ORVACOMPAREPROC WINAPI ORVASTRINGLISTGETCOMPAREPROC(HORVASTRINGLIST list);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTSETCOMPAREPROC(HORVASTRINGLIST list, ORVACOMPAREPROC compare);
// The default order of a string list (lstrcmp) and its case-insensitive twin (lstrcmpi).
WINAPI_EXPORT SHORT WINAPI ORVASTRINGLISTCOMPAREPROC(HORVASTRINGLIST list, LPCVOID element, LPCVOID key);
WINAPI_EXPORT SHORT WINAPI ORVASTRINGLISTCOMPAREIPROC(HORVASTRINGLIST list, LPCVOID element, LPCVOID key);

// ---- End of containers ----------------------------------------------------------------------------------

// =========================================================================================================
// Buffered files
//
// A buffered file is an open file with one read/write buffer, a logical position and sticky error and
// end-of-file flags. With a focus count of 0 the platform handle is closed between operations and the file
// is re-opened by its full path for each operation that needs the disk.
// =========================================================================================================

typedef struct TAGHORVAFILE* HORVAFILE;

// Open styles: the low word holds OF_WRITE or OF_READWRITE, one OF_SHARE_ mode and OF_CREATE; the bits
// above it are these.
#define ORVAFILE_TRANSIENT 0x10000L  // focus count starts at 0
#define ORVAFILE_SHARED 0x20000L     // shared memory; focus count 0 for good
#define ORVAFILE_CREATE 0x40000L     // when the open fails, try once more with OF_CREATE
#define ORVAFILE_SEARCH 0x80000L     // look for the name along the file search path

WINAPI_EXPORT HORVAFILE WINAPI ORVAFILEOPEN(LPCSTR path, DWORD style);
// Null when closed; the file itself when flushing or closing failed and force was 0 (it stays valid).
WINAPI_EXPORT HORVAFILE WINAPI ORVAFILECLOSE(HORVAFILE file, BOOL force);
WINAPI_EXPORT WORD WINAPI ORVAFILEREAD(HORVAFILE file, LPVOID destination, WORD count);
WINAPI_EXPORT WORD WINAPI ORVAFILEWRITE(HORVAFILE file, LPCVOID source, WORD count);
// Moved in pieces of 32768 bytes; a negative count or null pointer fails with 0.
WINAPI_EXPORT LONG WINAPI ORVAFILEREADHUGE(HORVAFILE file, LPVOID destination, LONG count);
WINAPI_EXPORT LONG WINAPI ORVAFILEWRITEHUGE(HORVAFILE file, LPCVOID source, LONG count);
WINAPI_EXPORT int WINAPI ORVAFILEREADCHAR(HORVAFILE file);  // 0-255, or -1
WINAPI_EXPORT int WINAPI ORVAFILEUNGETCHAR(HORVAFILE file, int character);
// Stores a line with its newline, at most size - 1 characters, and a zero; returns the characters stored.
WINAPI_EXPORT WORD WINAPI ORVAFILEREADSTRING(HORVAFILE file, LPSTR destination, WORD size);
WINAPI_EXPORT int WINAPI ORVAFILEWRITECHAR(HORVAFILE file, int character);
WINAPI_EXPORT WORD WINAPI ORVAFILEWRITESTRING(HORVAFILE file, LPCSTR string);
// wsprintf's formats; a result of 1024 characters or more is an error and writes nothing.
WINAPI_EXPORT WORD WINAPI _ORVAFILEWRITEFORMAT(HORVAFILE file, LPCSTR format, ...);
WINAPI_EXPORT LONG WINAPI ORVAFILEGETPOSITION(HORVAFILE file);
WINAPI_EXPORT LONG WINAPI ORVAFILESETPOSITION(HORVAFILE file, LONG offset, int origin);  // 0, 1, 2
WINAPI_EXPORT LONG WINAPI ORVAFILEGETLENGTH(HORVAFILE file);
WINAPI_EXPORT LONG WINAPI ORVAFILESETLENGTH(HORVAFILE file, LONG length);
WINAPI_EXPORT int WINAPI ORVAFILECOMMIT(HORVAFILE file);   // 0 or -1
WINAPI_EXPORT int WINAPI ORVAFILEREFRESH(HORVAFILE file);  // 0 or -1; unwritten bytes are dropped
WINAPI_EXPORT int WINAPI ORVAFILEGETBUFFERSIZE(HORVAFILE file);
WINAPI_EXPORT int WINAPI ORVAFILESETBUFFERSIZE(HORVAFILE file, WORD size);  // the size obtained, or -1
WINAPI_EXPORT int WINAPI ORVAFILEGETFOCUSCOUNT(HORVAFILE file);
WINAPI_EXPORT int WINAPI ORVAFILESETFOCUSCOUNT(HORVAFILE file, int count);
WINAPI_EXPORT int WINAPI ORVAFILEGETPATHNAME(HORVAFILE file, LPSTR buffer, WORD size);
WINAPI_EXPORT DWORD WINAPI ORVAFILEGETSTYLE(HORVAFILE file);  // 0xFFFF for null
WINAPI_EXPORT HFILE WINAPI ORVAFILEGETHANDLE(HORVAFILE file);
WINAPI_EXPORT int WINAPI ORVAFILECLEARERROR(HORVAFILE file);
WINAPI_EXPORT int WINAPI ORVAFILEDELETE(LPCSTR path);  // 0 or -1

// ---- End of buffered files ------------------------------------------------------------------------------

// =========================================================================================================
// Container streams
//
// Arrays, buffer lists and string lists written to and read from a buffered file, one self-delimiting
// stream each. A reader returns a complete new container or null. The file variants open, stream and close
// a file of their own and copy its full path to `fullPath` (when not null) after a successful stream; a
// failed write leaves no file behind.
// =========================================================================================================

WINAPI_EXPORT BOOL WINAPI ORVAARRAYWRITE(HORVAARRAY array, HORVAFILE file);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTWRITE(HORVABUFFERLIST list, HORVAFILE file);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTWRITE(HORVASTRINGLIST list, HORVAFILE file);
// A null compare procedure gives the kind's default.
WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYREAD(HORVAFILE file, ORVACOMPAREPROC compare);
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTREAD(HORVAFILE file, ORVACOMPAREPROC compare);
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTREAD(HORVAFILE file, ORVACOMPAREPROC compare);
WINAPI_EXPORT BOOL WINAPI ORVAARRAYWRITEFILE(HORVAARRAY array, LPCSTR path, LPSTR fullPath, WORD size);
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTWRITEFILE(HORVABUFFERLIST list, LPCSTR path, LPSTR fullPath,
                                                  WORD size);
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTWRITEFILE(HORVASTRINGLIST list, LPCSTR path, LPSTR fullPath,
                                                  WORD size);
WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                  ORVACOMPAREPROC compare);
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                            ORVACOMPAREPROC compare);
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                            ORVACOMPAREPROC compare);

// ---- End of container streams ---------------------------------------------------------------------------

// =========================================================================================================
// Frame: start and stop, versions, clock, strings and the message box
//
// Each client program calls ORVACOREDLLINITIALIZE once at its start and ORVACOREDLLTERMINATE once at its
// end. Text-or-id arguments are a string pointer, an id of the window's module (high word 0) or, where
// stated, an id of the core's own string table (high word 0xFFFF, MakeSpecialTextOrId).
// =========================================================================================================

WINAPI_EXPORT BOOL WINAPI ORVACOREDLLINITIALIZE(void);  // 1, or 0 with every step undone
WINAPI_EXPORT void WINAPI ORVACOREDLLTERMINATE(void);
WINAPI_EXPORT WORD WINAPI ORVAGETCOREVERSION(void);  // 1
WINAPI_EXPORT WORD WINAPI ORVAGETWINVERSION(void);   // major in the high byte: 0x030A for 3.10
WINAPI_EXPORT WORD WINAPI ORVAGETDOSVERSION(void);   // major in the high byte
WINAPI_EXPORT DWORD WINAPI ORVAGETCLOCK(void);       // BIOS ticks since midnight
// The length loaded; 0 (and an empty buffer when there is one) for instance or id 0 or a failed load.
WINAPI_EXPORT int WINAPI ORVALOADSTRING(HINSTANCE instance, UINT id, LPSTR buffer, int size);
// A string copied when it fits, an id loaded from the window's module; the length of the result.
WINAPI_EXPORT int WINAPI ORVAMAKESTRINGRESOURCE(HWND window, LPCSTR textOrId, LPSTR buffer, int size);
// The text is a wsprintf format; a result of 512 characters or more shows "Error!" instead. The type takes
// the message box's UINT values; it is a full unsigned int because the variable arguments follow it.
WINAPI_EXPORT int WINAPI _ORVAMESSAGEBOX(HWND window, LPCSTR textOrId, LPCSTR captionOrId, unsigned type,
                                         ...);
WINAPI_EXPORT void WINAPI ORVASETWINDOWTEXT(HWND window, LPCSTR textOrId);
// Shows and raises the top-level window of the class named by string `id` of the instance.
WINAPI_EXPORT HWND WINAPI ORVASHOWPREVCLASS(HINSTANCE instance, UINT id);

// ---- End of frame ---------------------------------------------------------------------------------------

// =========================================================================================================
// Profiles
//
// Typed values in WIN.INI and in named INI files, the product's INI file "ORVA.INI" in the Windows
// directory, window positions and whole sections as string lists. A null section, key or file reads the
// default and writes nothing.
// =========================================================================================================

// No stored window position (the platform's default-position value).
#define ORVA_NOPOSITION (-32768)

WINAPI_EXPORT LONG WINAPI ORVAGETPROFILELONG(LPCSTR section, LPCSTR key, LONG defaultValue);
WINAPI_EXPORT LONG WINAPI ORVAGETPRIVATEPROFILELONG(LPCSTR section, LPCSTR key, LONG defaultValue,
                                                    LPCSTR file);
// True for values beginning with Y, T or 1, or with "on", without regard to case.
WINAPI_EXPORT BOOL WINAPI ORVAGETPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL defaultValue);
WINAPI_EXPORT BOOL WINAPI ORVAGETPRIVATEPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL defaultValue,
                                                    LPCSTR file);
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPROFILEINT(LPCSTR section, LPCSTR key, SHORT value);
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPRIVATEPROFILEINT(LPCSTR section, LPCSTR key, SHORT value, LPCSTR file);
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPROFILELONG(LPCSTR section, LPCSTR key, LONG value);
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPRIVATEPROFILELONG(LPCSTR section, LPCSTR key, LONG value, LPCSTR file);
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL flag);  // "Yes" or "No"
WINAPI_EXPORT BOOL WINAPI ORVAWRITEPRIVATEPROFILEBOOL(LPCSTR section, LPCSTR key, BOOL flag, LPCSTR file);
// wsprintf's formats; a value of 512 characters or more is not written.
WINAPI_EXPORT BOOL WINAPI _ORVAWRITEPROFILEFORMAT(LPCSTR section, LPCSTR key, LPCSTR format, ...);
WINAPI_EXPORT BOOL WINAPI _ORVAWRITEPRIVATEPROFILEFORMAT(LPCSTR section, LPCSTR key, LPCSTR format,
                                                         LPCSTR file, ...);
// The full path of "ORVA.INI", copied when its length is below size.
WINAPI_EXPORT BOOL WINAPI ORVAINIGETPROFILE(LPSTR buffer, WORD size);
// The stored left or top edge of the window whose section name is string `sectionId` of the instance, or
// ORVA_NOPOSITION when none is stored or it lies off the screen.
WINAPI_EXPORT int WINAPI ORVAINIGETLEFTWINDOWPOS(HINSTANCE instance, UINT sectionId);
WINAPI_EXPORT int WINAPI ORVAINIGETTOPWINDOWPOS(HINSTANCE instance, UINT sectionId);
// Stores the window's edge; 0 and nothing written for an iconic or maximized window.
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITELEFTWINDOWPOS(HWND window, UINT sectionId);
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITETOPWINDOWPOS(HWND window, UINT sectionId);
// The non-empty values of the section's keys in file order; an empty list when every value is empty,
// null for a missing section.
WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVAINIGETSTRINGLIST(LPCSTR section, LPCSTR file);
// Replaces the section by the list's strings under the keys prefix0, prefix1, ...
WINAPI_EXPORT BOOL WINAPI ORVAINIWRITESTRINGLIST(LPCSTR section, LPCSTR prefix, HORVASTRINGLIST list,
                                                 LPCSTR file);

// ---- End of profiles ------------------------------------------------------------------------------------

// =========================================================================================================
// Dates
//
// A broken-down local date and time, its normalisation, differences, days of the week and the year,
// setting the system clock, and formatting by pictures in the style of WIN.INI's [intl] settings, which are
// read once and cached until the [intl] section changes.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVADATE {
    SHORT year;   // e.g. 1993
    SHORT month;  // 1-12
    SHORT day;    // 1-31
    SHORT hour;   // 0-23
    SHORT minute;
    SHORT second;
    SHORT millisecond;
    SHORT timeZone;  // hours west of UTC
    SHORT reserved;  // 0
} ORVADATE, FAR* LPORVADATE;
#pragma pack(pop)
static_assert(sizeof(ORVADATE) == 18, "ORVADATE: nine 16-bit fields");

// Picture selectors, accepted wherever a picture string is.
#define ORVADATE_SHORTDATE ((LPCSTR)(intptr_t)0)
#define ORVADATE_LONGDATE ((LPCSTR)(intptr_t)-1)
#define ORVADATE_LONGTIME ((LPCSTR)(intptr_t)-2)
#define ORVADATE_SHORTTIME ((LPCSTR)(intptr_t)-3)

// Units of ORVADATECOMPARE; any other value means seconds.
#define ORVADATE_MILLISECONDS 16
#define ORVADATE_SECONDS 32
#define ORVADATE_MINUTES 64
#define ORVADATE_HOURS 128
#define ORVADATE_DAYS 256
#define ORVADATE_MONTHS 512
#define ORVADATE_YEARS 1024

WINAPI_EXPORT BOOL WINAPI ORVADATEGET(LPORVADATE date);
// Carries out-of-range fields into the next unit; 0 when the result is not a representable local time.
WINAPI_EXPORT BOOL WINAPI ORVADATENORMALIZE(LPORVADATE date);
// first - second in the unit (both normalised in place); -1 when either cannot be normalised.
WINAPI_EXPORT LONG WINAPI ORVADATECOMPARE(LPORVADATE first, LPORVADATE second, WORD unit);
WINAPI_EXPORT WORD WINAPI ORVADATEGETDAYOFYEAR(LPORVADATE date);  // 1-366, 0 on failure
WINAPI_EXPORT WORD WINAPI ORVADATEGETDAYOFWEEK(LPORVADATE date);  // 1 Sunday to 7 Saturday, 0 on failure
WINAPI_EXPORT BOOL WINAPI ORVADATESET(LPORVADATE date);           // sets the DOS date and time
// The date (null: now) by the picture or selector; the length, or 0 when it does not fit in size - 1.
WINAPI_EXPORT WORD WINAPI ORVADATEFORMAT(LPORVADATE date, LPCSTR picture, LPSTR buffer, WORD size,
                                         WORD reserved);
// The picture of a selector; the characters copied, or size when it did not fit (then not terminated).
WINAPI_EXPORT WORD WINAPI ORVADATEGETMASK(LONG selector, LPSTR buffer, WORD size);
WINAPI_EXPORT LPSTR WINAPI ORVADATEGETSEPARATOR(LPSTR buffer, WORD size);
// The positions (0-2) of month, day and year in the short date picture.
WINAPI_EXPORT void WINAPI ORVADATEGETORDER(LPWORD month, LPWORD day, LPWORD year);
// Places the three values in the slots of their positions; returns the year value.
WINAPI_EXPORT WORD WINAPI ORVADATESETORDER(WORD month, WORD day, WORD year, LPWORD first, LPWORD second,
                                           LPWORD third);
WINAPI_EXPORT BOOL WINAPI ORVADATEINIT(void);  // clears the cached settings; 1
// The WIN.INI change callback: re-initialises for [intl] or an unreadable section name.
WINAPI_EXPORT void WINAPI ORVADATEWININICHANGECALLBACK(HWND window, LPCSTR section);

// ---- End of dates ---------------------------------------------------------------------------------------

// =========================================================================================================
// System calls, timing and program start
//
// String arguments are tested with the memory manager's usable-pointer check and copied into the
// library's 1024-byte work buffers before the call; an unusable one gives the failure value.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVADISKFREE {
    WORD bytesPerSector;
    WORD sectorsPerCluster;
    WORD availableClusters;
    WORD totalClusters;
} ORVADISKFREE, FAR* LPORVADISKFREE;
#pragma pack(pop)
static_assert(sizeof(ORVADISKFREE) == 8, "ORVADISKFREE: four words");

WINAPI_EXPORT int WINAPI ORVASYSCHDIR(LPCSTR path);  // 0, or -1
WINAPI_EXPORT int WINAPI ORVASYSMKDIR(LPCSTR path);
WINAPI_EXPORT int WINAPI ORVASYSRMDIR(LPCSTR path);
WINAPI_EXPORT int WINAPI ORVASYSUNLINK(LPCSTR path);
WINAPI_EXPORT int WINAPI ORVASYSRENAME(LPCSTR oldPath, LPCSTR newPath);
WINAPI_EXPORT int WINAPI ORVASYSACCESS(LPCSTR path, int mode);
WINAPI_EXPORT int WINAPI ORVASYSCHDRIVE(int drive);  // 1 = A
WINAPI_EXPORT int WINAPI ORVASYSGETDRIVE(void);
WINAPI_EXPORT LPSTR WINAPI ORVASYSGETCWD(LPSTR buffer, int size);              // size capped at 1024
WINAPI_EXPORT LPSTR WINAPI ORVASYSGETDCWD(int drive, LPSTR buffer, int size);  // 0 = current drive
WINAPI_EXPORT BOOL WINAPI ORVASYSGETFULLPATH(LPCSTR path, LPSTR buffer, int size);
WINAPI_EXPORT UINT WINAPI ORVASYSDOSGETFILEATTR(LPCSTR path, UINT* attributes);  // DOS result, 0 on success
WINAPI_EXPORT UINT WINAPI ORVASYSDOSSETFILEATTR(LPCSTR path, UINT attributes);
WINAPI_EXPORT UINT WINAPI ORVASYSDOSGETFTIME(int handle, UINT* date, UINT* time);
WINAPI_EXPORT UINT WINAPI ORVASYSDOSSETFTIME(int handle, UINT date, UINT time);
WINAPI_EXPORT BOOL WINAPI ORVASYSGETDISKFREE(UINT drive, LPORVADISKFREE diskFree);  // 0 = current drive
WINAPI_EXPORT DWORD WINAPI ORVASYSGETCLUSTERSIZE(UINT drive);                       // bytes, 0 on failure
WINAPI_EXPORT void WINAPI ORVASYSSETDISKTRANSFERADDRESS(LPVOID buffer);
WINAPI_EXPORT LPVOID WINAPI ORVASYSGETDISKTRANSFERADDRESS(void);
WINAPI_EXPORT int WINAPI ORVASYSATOI(LPCSTR string);
WINAPI_EXPORT DWORD WINAPI ORVASYSGETMILLISEC(void);  // the DOS clock's hundredths x 10
WINAPI_EXPORT BOOL WINAPI ORVASYSSETTIME(LPORVADATE date);
WINAPI_EXPORT BOOL WINAPI ORVASYSSETDATE(LPORVADATE date, WORD dayOfWeek);  // 1 = Sunday

// BIOS ticks x 55; the elapsed time counts one midnight roll-over of 1572480 ticks.
WINAPI_EXPORT DWORD WINAPI ORVAGETCURRENTMILLISECONDS(void);
WINAPI_EXPORT DWORD WINAPI ORVAGETELAPSEDMILLISECONDS(DWORD startTicks);

// Starts a program; a result below 32 is shown with its text, captioned with the command line.
WINAPI_EXPORT UINT WINAPI ORVAEXTENDEDWINEXEC(LPCSTR commandLine, UINT showCommand);
WINAPI_EXPORT void WINAPI ORVALAUNCHDISPLAYERROR(UINT result, LPCSTR caption);

// The resident component, on its multiplex id.
WINAPI_EXPORT BOOL WINAPI ORVATSRISINSTALLED(BYTE id);
WINAPI_EXPORT DWORD WINAPI ORVATSRGETTIME(BYTE id);
WINAPI_EXPORT BOOL WINAPI ORVATSRENABLECAD(BYTE id, WORD flag);
WINAPI_EXPORT BOOL WINAPI ORVATSRISCADENABLED(BYTE id);

// ---- End of system calls --------------------------------------------------------------------------------

// =========================================================================================================
// Window framework and window positioning
//
// A framework window procedure forwards every message to ORVAWNDPROCHANDLER with its own constants. The
// window then owns an instance block from WM_NCCREATE to WM_NCDESTROY: a 6-byte header (flags, busy
// count, result) and the caller's instance data, whose first field is the window handle. Handlers get the
// address of that field, the instance pointer. The block's address is kept in the pointer-wide extra slot
// at the given index (ORVA_DIALOGDATAINDEX for dialogs, 0 for top-level windows of private classes).
//
// A handler closes its own window by storing the result and setting close pending; the outermost call
// of the handler then ends the dialog (flag 1) or destroys the window.
// =========================================================================================================

#define ORVAWND_PLAIN 0     // controls and plain windows
#define ORVAWND_DIALOG 1    // a deferred close ends the dialog with the stored result
#define ORVAWND_MODELESS 2  // a modeless dialog in its task's list from creation to WM_NCDESTROY
#define ORVAWND_CLOSEPENDING 4
#define ORVA_DIALOGDATAINDEX DWL_USER  // the dialog's user slot

typedef LRESULT(WINAPI* ORVAWNDHANDLER)(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam);

// Instance size below 2 or other flags fail WM_NCCREATE; "ORVAWINDOWDATA" answers the instance pointer.
WINAPI_EXPORT LRESULT WINAPI ORVAWNDPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                WORD instanceSize, int extraIndex, WORD flags,
                                                ORVAWNDHANDLER handler, WNDPROC previous);
// A zeroed block of `size` bytes in the window's slot; null for no window or a slot it does not have.
WINAPI_EXPORT LPVOID WINAPI ORVAWNDDATACREATE(HWND window, int extraIndex, WORD size);
// Frees the block in the slot, if any, and clears the slot; returns 0.
WINAPI_EXPORT WORD WINAPI ORVAWNDDATADESTROY(HWND window, int extraIndex);
// The window's instance pointer; null for no window or before any framework window was made.
WINAPI_EXPORT LPVOID WINAPI ORVAWNDPROCACCESSDATA(HWND window);
// Accessors on an instance pointer; 0 for a null pointer.
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETFLAGS(LPVOID instance);
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETBUSYCOUNT(LPVOID instance);
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETRESULT(LPVOID instance);
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETCLOSESTATE(LPVOID instance);  // 1 when close is pending
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCSETRESULT(LPVOID instance, WORD result);
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCSETCLOSESTATE(LPVOID instance, WORD pending);

// ---- Private dialog classes -------------------------------------------------------------------------------

// A copy of the platform's dialog class with the caller's procedure, instance, icon and name and no menu;
// local unless `global`. 1 also when the instance has the class already; 0 for a null argument.
WINAPI_EXPORT BOOL WINAPI ORVADIALOGREGISTERCLASS(HINSTANCE instance, LPCSTR className, WNDPROC proc,
                                                  HICON icon, BOOL global);
WINAPI_EXPORT BOOL WINAPI ORVADIALOGUNREGISTERCLASS(HINSTANCE instance, LPCSTR className);
// The dialog procedure of private dialogs: WM_INITDIALOG goes to the window's procedure, the rest is 0.
WINAPI_EXPORT BOOL WINAPI DIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT DLGPROC WINAPI ORVADIALOGGETCALLBACK(void);
// Default processing of a dialog class procedure: 1 for WM_INITDIALOG, else the platform's dialog procedure.
WINAPI_EXPORT LRESULT WINAPI ORVADIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A dialog of the class named by string `classId` of the module (0: the parent's, else the core's), from
// the template of that name, with DIALOGPROC. With a procedure the class is registered first (and, for a
// modal dialog, unregistered after it); without one it must exist. -1 (modal) or 0 when it cannot run.
WINAPI_EXPORT int WINAPI ORVADIALOGBOX(HINSTANCE instance, UINT classId, UINT iconId, WNDPROC proc,
                                       HWND parent, LPARAM init);
WINAPI_EXPORT HWND WINAPI ORVADIALOGCREATE(HINSTANCE instance, UINT classId, UINT iconId, WNDPROC proc,
                                           HWND parent, LPARAM init);

// ---- Modeless dialogs of the calling task, in order of addition -------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVADIALOGADDWINDOW(HWND window);     // 1 also when already listed
WINAPI_EXPORT BOOL WINAPI ORVADIALOGREMOVEWINDOW(HWND window);  // 1 when it was listed
WINAPI_EXPORT WORD WINAPI ORVADIALOGGETCOUNT(void);
WINAPI_EXPORT HWND WINAPI ORVADIALOGGETWINDOW(WORD index);  // 0 past the end
// 1 when a listed dialog holding the focus took the message (IsDialogMessage); a loop then skips it.
WINAPI_EXPORT BOOL WINAPI ORVADIALOGISMESSAGE(MSG* message);

// ---- Positioning ------------------------------------------------------------------------------------------

// The distance on each side between the window rectangle and the client rectangle.
typedef struct tagORVANCSIZES {
    SHORT left;
    SHORT top;
    SHORT right;
    SHORT bottom;
} ORVANCSIZES, *LPORVANCSIZES;

// Centres the window over its visible parent's client area (kept on the screen) or on the screen. A
// window that would start left of or above the screen stays where it is and the result is 0.
WINAPI_EXPORT BOOL WINAPI ORVACENTERWINDOW(HWND window, BOOL overParent);
// Moves the child so its client area starts at the parent's client origin and sizes the parent's client
// area to the child's.
WINAPI_EXPORT void WINAPI ORVAPOSITIONDIALOGINPARENT(HWND parent, HWND child);
// Nothing written for a null pointer or a window that does not exist.
WINAPI_EXPORT void WINAPI ORVAGETWINDOWNCSIZES(HWND window, LPORVANCSIZES sizes);

// ---- End of window framework ------------------------------------------------------------------------------

#endif  // ORVA_ORVACORE_H
