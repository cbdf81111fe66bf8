// KERNEL: string comparison, character sets and formatting.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_STRINGS_H
#define ORVA_WIN16_STRINGS_H

#include <cstdarg>

// ---- Copying and measuring -------------------------------------------------------------------------------
// A null source reads as the empty string; a null destination is left alone and returned.

WINAPI_EXPORT LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src);
// Copies at most count - 1 characters and always terminates (nothing is written when count is 0 or less).
WINAPI_EXPORT LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int count);
WINAPI_EXPORT LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src);
WINAPI_EXPORT int WINAPI lstrlen(LPCSTR str);

// ---- Comparison ------------------------------------------------------------------------------------------
// The Windows collation of the ANSI set (see platform/kernel/README.md): letters alphabetically ignoring case
// and accents first, then accents, then lower case before upper case. Results are -1, 0 or 1; 0 only for
// equal strings (lstrcmpi: equal apart from case). A null string compares as the empty string.

WINAPI_EXPORT int WINAPI lstrcmp(LPCSTR a, LPCSTR b);
WINAPI_EXPORT int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);

// ---- Case and character classes of the ANSI set (code page 1252) -----------------------------------------
// AnsiUpper and AnsiLower convert a string in place and return it; a value below 0x10000 is a character
// in its low byte, and the converted character is returned the same way.

WINAPI_EXPORT LPSTR WINAPI AnsiUpper(LPSTR str);
WINAPI_EXPORT LPSTR WINAPI AnsiLower(LPSTR str);
// Convert length bytes in place (NULs included) and return length. A length of 0 converts nothing.
WINAPI_EXPORT UINT WINAPI AnsiUpperBuff(LPSTR str, UINT length);
WINAPI_EXPORT UINT WINAPI AnsiLowerBuff(LPSTR str, UINT length);
// The next character (the same pointer at the terminating NUL) and the previous one (start at the start).
WINAPI_EXPORT LPSTR WINAPI AnsiNext(LPCSTR current);
WINAPI_EXPORT LPSTR WINAPI AnsiPrev(LPCSTR start, LPCSTR current);

WINAPI_EXPORT BOOL WINAPI IsCharAlpha(char ch);
WINAPI_EXPORT BOOL WINAPI IsCharAlphaNumeric(char ch);
WINAPI_EXPORT BOOL WINAPI IsCharUpper(char ch);
WINAPI_EXPORT BOOL WINAPI IsCharLower(char ch);

// ---- ANSI (code page 1252) and OEM (code page 437) -------------------------------------------------------
// A character without an equivalent becomes the closest one, or '_' (see platform/kernel/README.md).
// Source and destination may be the same buffer. The string forms return -1; the buffer forms convert
// length bytes (0 converts nothing).

WINAPI_EXPORT int WINAPI AnsiToOem(LPCSTR src, LPSTR dest);
WINAPI_EXPORT int WINAPI OemToAnsi(LPCSTR src, LPSTR dest);
WINAPI_EXPORT void WINAPI AnsiToOemBuff(LPCSTR src, LPSTR dest, UINT length);
WINAPI_EXPORT void WINAPI OemToAnsiBuff(LPCSTR src, LPSTR dest, UINT length);

// ---- Formatting ------------------------------------------------------------------------------------------
// printf-like formatting with the Win16 argument widths:
//   %d %i %u %x %X %c  read an int and use its low 16 bits (%d and %i signed);
//   %ld %li %lu %lx %lX read a 32-bit value: pass LONG or DWORD (int32_t, uint32_t);
//   %s %ls             read a string pointer (null prints "(null)");
//   flags '-' (left align), '0' (pad with zeros), '#' (0x or 0X before a non-zero hexadecimal number),
//   a width, and a precision (the most characters of a string, the fewest digits of a number); %% is '%'.
// At most WSPRINTF_MAX characters are written, then a terminating NUL: a buffer of WSPRINTF_MAX + 1 bytes is
// always enough. The result is the number of characters written.

#define WSPRINTF_MAX 1024

WINAPI_EXPORT int WINAPI wsprintf(LPSTR dest, LPCSTR format, ...);
WINAPI_EXPORT int WINAPI wvsprintf(LPSTR dest, LPCSTR format, va_list args);

#endif
