#pragma once
// Window objects owned by their window. An object is made when its window gets WM_NCCREATE (handed over by
// createWindow, or made by the class's factory) or adopted for a window that already exists; it sits in a
// pointer-wide slot of the window's extra bytes, receives every message from then on, and is freed right
// after its WM_NCDESTROY. Whoever creates the window never frees the object: the window does, whether the
// creation fails, the window is destroyed, or its task ends and the system destroys it.
#include <windows.h>

#include <concepts>
#include <memory>
#include <type_traits>

namespace win16pp {

// The extra bytes a class whose procedure is procedure<T> reserves: the object's slot at offset 0.
inline constexpr int kObjectSlot = 0;
inline constexpr int kObjectExtraBytes = sizeof(void*);

class Window;

namespace detail {

// The object a createWindow call hands to its window. Only the handoff of the call in progress on this
// thread, meant for this procedure, is taken: a CREATESTRUCT from any other caller is never read as one.
struct Handoff {
    std::unique_ptr<Window> object;
    WNDPROC procedure = nullptr;
    Handoff* outer = nullptr;
};

inline thread_local Handoff* pendingHandoff = nullptr;

struct Access;

}  // namespace detail

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    HWND hwnd() const { return hwnd_; }

  protected:
    Window() = default;

    // Every message of the window from WM_NCCREATE (or the adoption) to WM_NCDESTROY.
    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return defaultProcedure(message, wParam, lParam);
    }

    // What the window does without the object: the procedure an adopted window had, else DefWindowProc.
    LRESULT defaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
        return previous_ ? CallWindowProc(previous_, hwnd_, message, wParam, lParam)
                         : DefWindowProc(hwnd_, message, wParam, lParam);
    }

  private:
    friend struct detail::Access;
    HWND hwnd_ = 0;
    WNDPROC previous_ = nullptr;
};

namespace detail {

struct Access {
    static void attach(Window& object, HWND hwnd, WNDPROC previous) {
        object.hwnd_ = hwnd;
        object.previous_ = previous;
    }
    static LRESULT deliver(Window& object, UINT message, WPARAM wParam, LPARAM lParam) {
        return object.onMessage(message, wParam, lParam);
    }
};

// Hands the object to the window in `slot`, and frees it once WM_NCDESTROY has been answered.
template <int Slot>
LRESULT deliver(HWND hwnd, Window& object, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NCDESTROY) return Access::deliver(object, message, wParam, lParam);
    const std::unique_ptr<Window> owned(&object);
    const LRESULT result = Access::deliver(object, message, wParam, lParam);
    SetWindowPtr(hwnd, Slot, nullptr);
    return result;
}

template <class T>
concept HasFactory = requires(const CREATESTRUCT& create) {
    { T::make(create) } -> std::convertible_to<std::unique_ptr<T>>;
};

}  // namespace detail

// The window procedure of a class whose windows own a T: register it with cbWndExtra >= kObjectExtraBytes.
// At WM_NCCREATE the object is the one createWindow handed over, else T::make(createStruct) when T has that
// factory, else a default-constructed T; a window that gets none fails its creation.
template <class T>
LRESULT WINAPI procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static_assert(std::is_base_of_v<Window, T>);
    if (message == WM_NCCREATE) {
        const auto& create = *reinterpret_cast<const CREATESTRUCT*>(lParam);
        std::unique_ptr<Window> object;
        detail::Handoff* handoff = detail::pendingHandoff;
        if (handoff && handoff->procedure == &procedure<T> && create.lpCreateParams == handoff) {
            object = std::move(handoff->object);
        } else if constexpr (detail::HasFactory<T>) {
            object = T::make(create);
        } else if constexpr (std::is_default_constructible_v<T>) {
            object = std::make_unique<T>();
        }
        if (!object) return FALSE;
        detail::Access::attach(*object, hwnd, nullptr);
        SetWindowPtr(hwnd, kObjectSlot, object.get());
        return detail::Access::deliver(*object.release(), message, wParam, lParam);
    }
    auto* object = static_cast<Window*>(GetWindowPtr(hwnd, kObjectSlot));
    if (!object) return DefWindowProc(hwnd, message, wParam, lParam);
    return detail::deliver<kObjectSlot>(hwnd, *object, message, wParam, lParam);
}

// Creates a window of a class registered with procedure<T> and hands it `object`. The object's window
// (0 when creation failed, in which case the object is already gone).
template <class T>
HWND createWindow(std::unique_ptr<T> object, DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                  int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance) {
    detail::Handoff handoff{std::move(object), &procedure<T>, detail::pendingHandoff};
    detail::pendingHandoff = &handoff;
    const HWND hwnd = CreateWindowEx(exStyle, className, title, style, x, y, width, height, parent, menu,
                                     instance, &handoff);
    detail::pendingHandoff = handoff.outer;
    return hwnd;
}

template <class T>
HWND createWindow(std::unique_ptr<T> object, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance) {
    return createWindow(std::move(object), 0, className, title, style, x, y, width, height, parent, menu,
                        instance);
}

// The procedure of windows that adopted an object into `Slot` of their extra bytes (DWL_USER for a dialog).
template <int Slot>
LRESULT WINAPI adoptingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = static_cast<Window*>(GetWindowPtr(hwnd, Slot));
    if (!object) return DefWindowProc(hwnd, message, wParam, lParam);
    return detail::deliver<Slot>(hwnd, *object, message, wParam, lParam);
}

// Gives an existing window an object in the pointer-wide `Slot` of its extra bytes: the window's procedure
// becomes the object's, the one it had is the object's default. The object, or null (and the object freed)
// when the window does not exist or its slot is taken.
template <int Slot, class T>
T* adopt(HWND hwnd, std::unique_ptr<T> object) {
    static_assert(std::is_base_of_v<Window, T>);
    if (!object || !IsWindow(hwnd) || GetWindowPtr(hwnd, Slot)) return nullptr;
    T* adopted = object.get();
    SetWindowPtr(hwnd, Slot, static_cast<Window*>(object.release()));
    detail::Access::attach(*adopted, hwnd, SetWindowProc(hwnd, &adoptingProcedure<Slot>));
    return adopted;
}

// The T a window of procedure<T> owns; null for any other window.
template <class T>
T* objectOf(HWND hwnd) {
    if (!hwnd || GetWindowProc(hwnd) != &procedure<T>) return nullptr;
    return static_cast<T*>(static_cast<Window*>(GetWindowPtr(hwnd, kObjectSlot)));
}

// The T a window adopted into `Slot`; null when it adopted none, or another kind.
template <class T, int Slot>
T* adoptedObjectOf(HWND hwnd) {
    if (!hwnd || GetWindowProc(hwnd) != &adoptingProcedure<Slot>) return nullptr;
    return dynamic_cast<T*>(static_cast<Window*>(GetWindowPtr(hwnd, Slot)));
}

}  // namespace win16pp
