// KERNEL: profiles, the INI files of Windows and of programs.
// Included by windows.h; include windows.h rather than this file.
//
// The Get and Write functions without "Private" work on WIN.INI. A file name without a drive or directory
// is in the Windows directory. Section and key names match without regard to case, the first match wins,
// names and values are read without surrounding blanks (and without a pair of enclosing quotes). Every call
// reads the file afresh, so a file changed on disk is seen at once. A write changes only the line it
// concerns, creates the file (and the section) when needed and does not broadcast WM_WININICHANGE.
#ifndef ORVA_WIN16_PROFILES_H
#define ORVA_WIN16_PROFILES_H

// Copies the value, or the default (null reads as ""), into the buffer: at most size - 1 characters and a
// NUL; returns the characters copied. A null key gives the names of the section's keys, a null section the
// names of the sections, each NUL-terminated and the list ended by one more NUL; a list that does not fit
// is cut at size - 2 bytes, ended by two NULs, and size - 2 returned. 0 for a null buffer or a size of 0.
WINAPI_EXPORT int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                          int size);
WINAPI_EXPORT int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                                 LPSTR buffer, int size, LPCSTR file);

// The number at the start of the value (blanks, a sign, digits up to the first other character: "  -12abc"
// is -12, as the word 0xFFF4); the low 16 bits of it when it is larger. A value without digits gives 0, a
// missing key the default.
WINAPI_EXPORT UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
WINAPI_EXPORT UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);

// Sets the key's value; a null value deletes the key, a null key the whole section. A name or value that
// would break the file's lines (a line break, '=' in a key, ']' in a section name, an empty name) is
// refused, as is a write to a file that exists but cannot be read. TRUE on success.
WINAPI_EXPORT BOOL WINAPI WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
WINAPI_EXPORT BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

#endif
