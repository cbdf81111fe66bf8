// The C runtime of the platform, with Microsoft C rules, on the session's clock and drives. Its functions
// live in namespace crt so that they never replace the host's C library in this process.
#ifndef ORVA_ORVACRT_H
#define ORVA_ORVACRT_H

#include <windows.h>

namespace crt {

// ---- Time and random numbers ----------------------------------------------------------------------------
// Microsoft C rules: time_t is 32-bit signed seconds since 1970-01-01 00:00 UTC, and only 0..2^31-1 is
// representable. The time zone comes from TZ ("PST8PDT" when unset): a standard name, hours west of
// Greenwich ([+|-]hh[:mm[:ss]]) and, when a daylight name follows, US daylight saving time (from 1987 the
// first Sunday in April to the last Sunday in October, 2 AM; before 1987 from the last Sunday in April).
// The current time is the session's clock. localtime, gmtime, asctime and ctime return static buffers.

typedef int32_t time_t;

struct tm {
    int tm_sec;    // 0-59
    int tm_min;    // 0-59
    int tm_hour;   // 0-23
    int tm_mday;   // 1-31
    int tm_mon;    // 0-11
    int tm_year;   // years since 1900
    int tm_wday;   // 0 = Sunday
    int tm_yday;   // 0-365
    int tm_isdst;  // > 0 in daylight saving time
};

// The current time (also stored through timer when not null); -1 without a session.
time_t time(time_t* timer);
// Null for a null pointer, a negative time or one whose local time is not representable.
tm* localtime(const time_t* timer);
tm* gmtime(const time_t* timer);
// Reads the fields as local time, carrying out-of-range fields over (31 April is 1 May), normalises them
// and fills tm_wday, tm_yday and tm_isdst. tm_isdst > 0 means the fields are daylight time, 0 standard
// time, < 0 that the rules decide. Returns -1, leaving the record alone, outside the representable range.
time_t mktime(tm* t);
// "Wed Jan 02 02:03:55 1980\n"; ctime(t) is asctime(localtime(t)), null where localtime is.
char* asctime(const tm* t);
char* ctime(const time_t* timer);

// Reads TZ from the session's machine settings into _timezone, _daylight and _tzname. The time functions
// call it on their first use in a session.
void tzset();
extern int32_t _timezone;  // seconds west of UTC
extern int _daylight;      // non-zero when the zone has daylight saving time
extern char* _tzname[2];   // standard and daylight names

// The Microsoft C generator: seed = seed * 214013 + 2531011, result bits 16..30 of the seed (0..0x7FFF, not
// the host's RAND_MAX). The seed is 1 when a session starts.
int rand();
void srand(unsigned seed);

// ---- Files and directories ------------------------------------------------------------------------------
// On the session's drives, for the calling task, with DOS names. A failure returns -1 (or null) and sets the
// task's errno to the value Microsoft C gives: ENOENT 2, EBADF 9, ENOMEM 12, EACCES 13, EEXIST 17, EXDEV 18,
// EINVAL 22, EMFILE 24, ERANGE 34 (the numbers <errno.h> of this host has for these names), and _doserrno
// to the DOS error.

// errno and _doserrno of the calling task (errno is *_errno()).
int* _errno();
int* __doserrno();

int _chdir(const char* path);
int _mkdir(const char* path);
int _rmdir(const char* path);
int _unlink(const char* path);
int rename(const char* oldName, const char* newName);
// mode 0 existence, 2 write, 4 read, 6 read and write; 0 when allowed. A directory allows all.
int _access(const char* path, int mode);
// "C:\DIR"; a null buffer is allocated with malloc (at least `size` bytes) for the caller to free.
char* _getcwd(char* buffer, int size);
// drive 0 = current, 1 = A.
char* _getdcwd(int drive, char* buffer, int size);
// The full path of `path` (the current directory for a null or empty one), without looking it up; a null
// buffer is allocated with malloc (260 bytes).
char* _fullpath(char* buffer, const char* path, size_t size);
int _chdrive(int drive);  // 1 = A
int _getdrive();          // 1 = A

#pragma pack(push, 1)
// The find buffer: the search state, then the entry found.
struct _find_t {
    char reserved[21];
    char attrib;
    WORD wr_time;
    WORD wr_date;
    DWORD size;
    char name[13];
};
#pragma pack(pop)
static_assert(sizeof(_find_t) == 43);

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

// 0 or the DOS error (18 at the end of the entries).
unsigned _dos_findfirst(const char* spec, unsigned attributes, _find_t* buffer);
unsigned _dos_findnext(_find_t* buffer);

}  // namespace crt

#endif
