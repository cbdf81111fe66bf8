#pragma once
// Device contexts, paint structures, selections and GDI objects held for a scope: each gives back what it
// took (ReleaseDC, DeleteDC, EndPaint, the previous selection, DeleteObject) when it goes, whatever path
// leaves the scope. The holders are move-only; a moved-from holder gives back nothing.
#include <windows.h>

#include <utility>

namespace win16pp {

// A window's DC (GetDC; 0 for the screen), released at the end.
class WindowDC {
  public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    WindowDC(WindowDC&& other) noexcept : hwnd_(other.hwnd_), dc_(std::exchange(other.dc_, HDC())) {}
    WindowDC& operator=(WindowDC&&) = delete;
    ~WindowDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }

    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }
    explicit operator bool() const { return dc_ != 0; }

  private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint for the scope, EndPaint at its end.
class PaintDC {
  public:
    explicit PaintDC(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() { EndPaint(hwnd_, &ps_); }

    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }
    const PAINTSTRUCT& paint() const { return ps_; }
    // The part of the client area to paint.
    const RECT& area() const { return ps_.rcPaint; }

  private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// The one owner of a handle that `Delete` frees at the end (DeleteDC, DeleteObject).
template <class Handle, auto Delete>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, Handle()));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    void reset(Handle handle = Handle()) {
        if (handle_) Delete(handle_);
        handle_ = handle;
    }
    // Gives the handle up; the caller frees it.
    Handle release() { return std::exchange(handle_, Handle()); }

    Handle get() const { return handle_; }
    operator Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

  private:
    Handle handle_ = 0;
};

// A DC this code made (CreateCompatibleDC, CreateDC, CreateIC).
using OwnedDC = UniqueHandle<HDC, &DeleteDC>;

// A pen, brush, font, bitmap or region. Delete an object only when no DC has it selected: declare the owner
// before the Selected guard that selects it.
template <class Handle>
using Owned = UniqueHandle<Handle, &DeleteObject>;

// A memory DC compatible with `dc` (0: the screen).
inline OwnedDC memoryDC(HDC dc) {
    return OwnedDC(CreateCompatibleDC(dc));
}

using OwnedPen = Owned<HPEN>;
using OwnedBrush = Owned<HBRUSH>;
using OwnedFont = Owned<HFONT>;
using OwnedBitmap = Owned<HBITMAP>;
using OwnedRegion = Owned<HRGN>;

inline OwnedBrush solidBrush(COLORREF colour) {
    return OwnedBrush(CreateSolidBrush(colour));
}

inline OwnedPen solidPen(int width, COLORREF colour) {
    return OwnedPen(CreatePen(PS_SOLID, width, colour));
}

// An object selected into a DC for the scope; the one it replaced is selected back at the end.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    template <class Handle>
    Selected(HDC dc, const Owned<Handle>& object) : Selected(dc, HGDIOBJ(object.get())) {}
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ~Selected() {
        if (previous_) SelectObject(dc_, previous_);
    }

    HGDIOBJ previous() const { return previous_; }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace win16pp
