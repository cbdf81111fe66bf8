// The platform's public interface: Windows 3.1 names and values on a native 64-bit build.
//
// Handles are 16-bit values from platform tables, WPARAM is 16 bits, LPARAM and LRESULT are pointer-wide.
// Public records use 2-byte packing; records without pointers keep their Win16 sizes.
#ifndef ORVA_WINDOWS_H
#define ORVA_WINDOWS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

// ---------------------------------------------------------------------------------------------------------
// Calling conventions and linkage
// ---------------------------------------------------------------------------------------------------------

#define FAR
#define NEAR
#define PASCAL
#define CDECL
#define WINAPI
#define CALLBACK
#define EXPORT
#define _export

// Functions of the platform and of the product libraries are exported with C linkage.
#define WINAPI_EXPORT extern "C" __attribute__((visibility("default")))

// ---------------------------------------------------------------------------------------------------------
// Fixed-width base types
// ---------------------------------------------------------------------------------------------------------

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t UINT;  // 16 bits, as on the platform
typedef int16_t BOOL;   // 16 bits, as on the platform
typedef char CHAR;
typedef unsigned char UCHAR;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* PSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef BOOL* LPBOOL;

typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef uint16_t ATOM;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// ---------------------------------------------------------------------------------------------------------
// Handles: 16-bit values. Each kind is its own type; a kind converts implicitly to the kinds it refines
// (HPEN to HGDIOBJ, anything to HANDLE) and to and from a plain 16-bit word, as Win16 code expects.
// ---------------------------------------------------------------------------------------------------------

namespace orva::handle_tags {
struct Any {};
struct Window : Any {};
struct Menu : Any {};
struct Instance : Any {};
struct Task : Any {};
struct Dc : Any {};
struct GdiObject : Any {};
struct Pen : GdiObject {};
struct Brush : GdiObject {};
struct Font : GdiObject {};
struct Bitmap : GdiObject {};
struct Region : GdiObject {};
struct Palette : GdiObject {};
struct Icon : Any {};
struct Resource : Any {};
struct Accelerators : Any {};
struct Hook : Any {};
struct Drop : Any {};
struct File : Any {};
}  // namespace orva::handle_tags

template <class Tag>
struct Win16Handle {
    uint16_t value = 0;

    constexpr Win16Handle() = default;
    // Any integer converts (truncated to the word), and 0 is an integer rather than a null pointer here.
    template <class Integer>
    requires std::is_integral_v<Integer>
    constexpr Win16Handle(Integer v) : value(static_cast<uint16_t>(v)) {}
    constexpr Win16Handle(std::nullptr_t) {}
    // Casts between other kinds, as in (HPEN)SelectObject(...), must be written out.
    template <class Other>
    requires(!std::is_base_of_v<Tag, Other>) explicit constexpr Win16Handle(Win16Handle<Other> other)
        : value(other.value) {}
    template <class Other>
    requires std::is_base_of_v<Tag, Other> &&
        (!std::is_same_v<Tag, Other>)constexpr Win16Handle(Win16Handle<Other> other)
        : value(other.value) {}

    constexpr operator uint16_t() const { return value; }
};

typedef Win16Handle<orva::handle_tags::Any> HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef Win16Handle<orva::handle_tags::Window> HWND;
typedef Win16Handle<orva::handle_tags::Menu> HMENU;
typedef Win16Handle<orva::handle_tags::Instance> HINSTANCE;
typedef HINSTANCE HMODULE;
typedef Win16Handle<orva::handle_tags::Task> HTASK;
typedef Win16Handle<orva::handle_tags::Dc> HDC;
typedef Win16Handle<orva::handle_tags::GdiObject> HGDIOBJ;
typedef Win16Handle<orva::handle_tags::Pen> HPEN;
typedef Win16Handle<orva::handle_tags::Brush> HBRUSH;
typedef Win16Handle<orva::handle_tags::Font> HFONT;
typedef Win16Handle<orva::handle_tags::Bitmap> HBITMAP;
typedef Win16Handle<orva::handle_tags::Region> HRGN;
typedef Win16Handle<orva::handle_tags::Palette> HPALETTE;
typedef Win16Handle<orva::handle_tags::Icon> HICON;
typedef HICON HCURSOR;
typedef Win16Handle<orva::handle_tags::Resource> HRSRC;
typedef Win16Handle<orva::handle_tags::Accelerators> HACCEL;
typedef Win16Handle<orva::handle_tags::Hook> HHOOK;
typedef Win16Handle<orva::handle_tags::Drop> HDROP;
typedef int16_t HFILE;  // DOS file handle; HFILE_ERROR is -1

#define HFILE_ERROR ((HFILE)-1)

template <class Tag>
struct std::hash<Win16Handle<Tag>> {
    size_t operator()(Win16Handle<Tag> h) const noexcept { return h.value; }
};

// ---------------------------------------------------------------------------------------------------------
// Word and long macros. They work on the low 32 bits of an LPARAM or LRESULT.
// ---------------------------------------------------------------------------------------------------------

#define MAKELONG(low, high) ((LONG)(((DWORD)(WORD)(low)) | (((DWORD)(WORD)(high)) << 16)))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define MAKELRESULT(low, high) ((LRESULT)(DWORD)MAKELONG(low, high))
#define LOWORD(l) ((WORD)((uintptr_t)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)(BYTE)(high)) << 8)))
#define MAKEPOINT(l) (*((POINT*)&(l)))

// ---------------------------------------------------------------------------------------------------------
// Text-or-id values: a far value that is a string pointer or, below 0x10000, a resource id in the low word.
// A high word of 0xFFFF marks a special id (a value in 0xFFFF0000..0xFFFFFFFF).
// ---------------------------------------------------------------------------------------------------------

#define MAKEINTRESOURCE(id) ((LPSTR)(uintptr_t)(WORD)(id))
#define MAKEINTATOM(atom) ((LPCSTR)(uintptr_t)(WORD)(atom))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

inline constexpr uintptr_t kTextOrIdSpecialHigh = 0xFFFF;

// The id carried by a text-or-id value (its low word); meaningful when the value is an id.
inline WORD TextOrIdId(const void* p) {
    return LOWORD(reinterpret_cast<uintptr_t>(p));
}
// True when the value is an id with a high word of 0 (or null).
inline bool TextOrIdIsId(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}
// True when the value carries the special high word 0xFFFF.
inline bool TextOrIdIsSpecialId(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) >> 16) == kTextOrIdSpecialHigh;
}
// True when the value is a string pointer: neither kind of id.
inline bool TextOrIdIsText(const void* p) {
    return !TextOrIdIsId(p) && !TextOrIdIsSpecialId(p);
}
// Makes the special-id form of an id: high word 0xFFFF, the id in the low word.
inline LPCSTR MakeSpecialTextOrId(WORD id) {
    return reinterpret_cast<LPCSTR>((kTextOrIdSpecialHigh << 16) | id);
}

// ---------------------------------------------------------------------------------------------------------
// Public records: 2-byte packing, Win16 field order and widths.
// ---------------------------------------------------------------------------------------------------------

#pragma pack(push, 2)

typedef struct tagPOINT {
    int16_t x;
    int16_t y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    int16_t cx;
    int16_t cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagRECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

#pragma pack(pop)

static_assert(sizeof(POINT) == 4);
static_assert(sizeof(SIZE) == 4);
static_assert(sizeof(RECT) == 8);
static_assert(sizeof(HWND) == 2 && sizeof(HANDLE) == 2 && sizeof(WPARAM) == 2);
static_assert(std::is_trivially_copyable_v<HWND>);

// The size a record that holds pointers has in this build: its Win16 size plus 4 bytes per far pointer.
inline constexpr size_t Win16RecordSize(size_t win16Size, size_t pointers) {
    return win16Size + pointers * (sizeof(void*) - 4);
}

// The platform's interface, one header per area.
#include "win16/dos.h"
#include "win16/files.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/profiles.h"
#include "win16/resources.h"
#include "win16/shell.h"
#include "win16/strings.h"
#include "win16/user.h"

#endif  // ORVA_WINDOWS_H
