// KERNEL: resources.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_RESOURCES_H
#define ORVA_WIN16_RESOURCES_H

// Resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Finds a resource of a module (an instance or module handle) by name and type: each a text-or-id value or a
// "#number" string; names compare without regard to case. 0 when the module has no such resource.
WINAPI_EXPORT HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// Loads a found resource into a global block; loading it again gives the same handle and counts one more
// use. 0 on failure.
WINAPI_EXPORT HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource);
// The bytes of a loaded resource (a lock on its block), or null.
WINAPI_EXPORT void FAR* WINAPI LockResource(HGLOBAL resource);
// Releases one lock of LockResource; TRUE while locks remain.
WINAPI_EXPORT BOOL WINAPI UnlockResource(HGLOBAL resource);
// Opens the module's file read-only, positioned at the resource's bytes there; HFILE_ERROR on failure.
WINAPI_EXPORT HFILE WINAPI AccessResource(HINSTANCE instance, HRSRC resource);
// The size of a found resource in bytes, 0 for a bad handle.
WINAPI_EXPORT DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource);
// Counts one use less; the block is freed with the last one. 0 on success, as on Win16.
WINAPI_EXPORT BOOL WINAPI FreeResource(HGLOBAL resource);
// Copies string `id` of a module into `buffer`: at most size - 1 characters and a NUL. Returns the number of
// characters copied, 0 for a missing id or a bad module.
WINAPI_EXPORT int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

#endif
