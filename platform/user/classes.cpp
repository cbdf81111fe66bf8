// Window classes: local classes of a module (shared by its instances), global classes of any module, the
// system classes last.
#include <cstring>

#include "kernel/module.h"
#include "kernel/session.h"
#include "kernel/system_heaps.h"
#include "user_state.h"

namespace orva::user {

namespace {

// Keeps the session's window classes in one list, UserState::classes, and answers the class calls
// from it. RegisterClass goes through registerClass, which refuses duplicates and adds a record;
// findClass picks the record a name means for an instance; UnregisterClass takes a record out
// again. These three sweep out the classes of departed modules before they search, and an exit
// listener runs the same sweep when a task ends. The Get and Set calls at the end work on the
// record a window points to, so a value set through one window shows in the other windows of that
// class.
constexpr WORD kClassHeapBytes = 40;

// A class name: a string compared without case, or an integer atom (MAKEINTATOM).
bool nameMatches(const WindowClass& c, LPCSTR name) {
    // A class registered under a string can be found by its atom too, because registerClass stores
    // an atom in both cases. The nonzero test keeps an integer name of 0 from matching a class
    // whose GlobalAddAtom call gave 0.
    if (TextOrIdIsId(name)) return c.atom != 0 && c.atom == TextOrIdId(name);
    return lstrcmpi(c.name.c_str(), name) == 0;
}

// Instance 0 gives null without a lookup, so a class registered with no instance belongs to no
// module and is matched by its instance alone.
const kernel::ModuleDescriptor* moduleOf(HINSTANCE instance) {
    return instance != 0 ? kernel::moduleDescriptorOf(instance) : nullptr;
}

// A local class serves every instance of its module; one of no module serves its own instance only.
bool ownedBy(const WindowClass& c, HINSTANCE instance) {
    // Instances of one program share a descriptor, so comparing the pointers is enough to let a
    // second copy use what the first one registered.
    if (c.module != nullptr) return moduleOf(instance) == c.module;
    return c.instance == instance;
}

void releaseClassRecord(UserState& s, const std::shared_ptr<WindowClass>& c);

// A running instance of `module` other than the one of `leaving`, or 0.
HINSTANCE otherInstanceOf(const kernel::ModuleDescriptor* module, HTASK leaving) {
    kernel::Scheduler& scheduler = kernel::Session::current()->scheduler();
    for (HTASK t : scheduler.tasks()) {
        // The ending task can still be in the scheduler's list, and its instance must not inherit
        // a class.
        if (t == leaving) continue;
        const HINSTANCE instance = scheduler.instanceOf(t);
        if (moduleOf(instance) == module) return instance;
    }
    return 0;
}

// Local classes of modules that went away (a library freed) are unregistered. When `leaving` ends, the
// classes of its program go with it unless another instance of the program runs, which then holds them.
void dropClassesOfGoneModules(UserState& s, HTASK leaving) {
    // With `leaving` 0, as in the sweeps before a search, the instance is 0 and the module null.
    // No class that gets past the module test below equals either, so only a registrar that has
    // really gone counts.
    const HINSTANCE leavingInstance =
        leaving ? kernel::Session::current()->scheduler().instanceOf(leaving) : HINSTANCE();
    const kernel::ModuleDescriptor* leavingModule = moduleOf(leavingInstance);
    // releaseClassRecord erases from s.classes, so the loop walks a copy. The copied pointers also
    // keep each record alive while it is being released.
    const auto snapshot = s.classes;
    for (const auto& c : snapshot) {
        if (c->scope != ClassScope::Local || c->module == nullptr) continue;
        // Example: copies A and B of a program run and A registered the class. If B ends, this is
        // true but the registrar remains and A is found as heir, so nothing changes. If A ends,
        // the class passes to B. When the last copy ends there is no heir and the record is
        // released.
        const bool programEnding = c->module == leavingModule && !c->module->isLibrary;
        // The registrar is gone when its instance no longer leads to the class's module, or when
        // it is the instance ending now, which may still resolve at this point.
        const bool registrarGone = moduleOf(c->instance) != c->module || c->instance == leavingInstance;
        if (!programEnding && !registrarGone) continue;
        // A library's class has no heir: once its registrar is gone the record is released,
        // whatever programs are still running.
        const HINSTANCE heir = c->module->isLibrary ? HINSTANCE() : otherInstanceOf(c->module, leaving);
        if (heir == 0) {
            releaseClassRecord(s, c);
        } else if (registrarGone) {
            // The class now hangs on the heir's instance. Without this the next sweep would find
            // the registrar gone again.
            c->instance = heir;
        }
    }
}

// Watches the ends of tasks for the session, so that a program's classes go with its last instance.
struct ClassLifetimeWatch {
    // The listener is added by the constructor, so one watch object for the session means one
    // listener, however many classes are registered.
    ClassLifetimeWatch() {
        kernel::Session::current()->scheduler().addExitListener(
            [](HTASK task) { dropClassesOfGoneModules(state(), task); });
    }
};

}  // namespace

// Finds the class a name means for `instance`, or null. The three passes set the precedence: a
// module's local class hides a global one of the same name, and a global class hides a system one.
// One pass over the list would let registration order decide instead.
std::shared_ptr<WindowClass> findClass(LPCSTR name, HINSTANCE instance) {
    if (name == nullptr) return nullptr;
    UserState& s = state();
    dropClassesOfGoneModules(s, 0);
    for (auto& c : s.classes) {
        if (c->scope == ClassScope::Local && ownedBy(*c, instance) && nameMatches(*c, name)) return c;
    }
    for (auto& c : s.classes) {
        if (c->scope == ClassScope::Global && nameMatches(*c, name)) return c;
    }
    for (auto& c : s.classes) {
        if (c->scope == ClassScope::System && nameMatches(*c, name)) return c;
    }
    return nullptr;
}

// Adds a class and returns its atom, or 0 when it is refused. The checks run before anything is
// allocated, so up to the heap call a refusal has nothing to undo.
ATOM registerClass(const WNDCLASS* wc, ClassScope scope) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0) return 0;
    if (TextOrIdIsText(wc->lpszClassName) && std::strlen(wc->lpszClassName) == 0) return 0;
    UserState& s = state();
    if (TextOrIdIsText(wc->lpszClassName)) {
        // Names given to failRegisterClass are refused here, compared without case like class
        // names. Classes named by an integer are not affected.
        for (const std::string& failing : s.failingClasses) {
            if (lstrcmpi(failing.c_str(), wc->lpszClassName) == 0) return 0;
        }
    }
    // CS_GLOBALCLASS turns a local registration into a global one. A system class keeps its scope
    // even with that style.
    if (scope != ClassScope::System && (wc->style & CS_GLOBALCLASS)) scope = ClassScope::Global;
    // The sweep comes before the duplicate test; otherwise a class left by a freed library could
    // block its own registration when the library is loaded again.
    dropClassesOfGoneModules(s, 0);
    // A second class of the same name for the same module (or instance of no module), or a second global
    // class, is refused.
    for (auto& c : s.classes) {
        if (!nameMatches(*c, wc->lpszClassName)) continue;
        // Only the same scope conflicts, so a program may register a local class under the name of
        // a global or system class, and findClass then prefers the local one.
        if (c->scope == scope && (scope != ClassScope::Local || ownedBy(*c, wc->hInstance))) return 0;
    }
    auto c = std::make_shared<WindowClass>();
    if (TextOrIdIsId(wc->lpszClassName)) {
        c->atom = TextOrIdId(wc->lpszClassName);
        // An integer name gets a printable form for GetClassName: MAKEINTATOM(100) is stored as
        // "#100". No atom is added for it.
        c->name = "#" + std::to_string(c->atom);
    } else {
        c->name = wc->lpszClassName;
        c->atom = GlobalAddAtom(wc->lpszClassName);
    }
    c->scope = scope;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    // Only local classes record a module. Without one, a class is skipped by the sweep.
    if (scope == ClassScope::Local) c->module = moduleOf(wc->hInstance);
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // A menu name given as text is copied into the record, so the caller's buffer may go away
    // after registration; an integer resource id is kept as it came. fillClassInfo picks the text
    // whenever it is not empty.
    if (wc->lpszMenuName && TextOrIdIsText(wc->lpszMenuName)) {
        c->menuNameText = wc->lpszMenuName;
        c->menuName = nullptr;
    } else {
        c->menuName = wc->lpszMenuName;
    }
    c->extra.assign(size_t(wc->cbClsExtra), 0);
    // The block charges the class to USER's heap; the extra bytes that programs read and write
    // live in c->extra. A class with 4 extra bytes takes 40 + 4 = 44 bytes.
    c->heapBlock = kernel::systemHeapAlloc(kernel::SystemHeap::User, WORD(kClassHeapBytes + wc->cbClsExtra));
    if (c->heapBlock == 0) {
        // Only a string name added an atom above, so only then is one given back.
        if (TextOrIdIsText(wc->lpszClassName)) GlobalDeleteAtom(c->atom);
        return 0;
    }
    // Called for its effect: asking for the session state creates the watch and thereby its exit
    // listener. Classes without a module do not need it.
    if (c->module != nullptr) kernel::Session::current()->state<ClassLifetimeWatch>();
    s.classes.push_back(c);
    // 0 would tell the caller that registration failed, so a class that got no atom reports 1.
    return c->atom ? c->atom : ATOM(1);
}

// Makes later registrations of `className` fail; names add up until an empty string clears the
// list. Classes already registered stay.
void failRegisterClass(const std::string& className) {
    auto& failing = state().failingClasses;
    if (className.empty())
        failing.clear();
    else
        failing.push_back(className);
}

namespace {

// Gives back the heap block and the atom, then takes the record off the list. The caller must pass
// a pointer of its own, not a reference to the list's element, because std::erase compares with
// `c` while it moves elements.
void releaseClassRecord(UserState& s, const std::shared_ptr<WindowClass>& c) {
    kernel::systemHeapRelease(kernel::SystemHeap::User, c->heapBlock);
    c->heapBlock = 0;
    // String atoms start at 0xC000; an integer name below that added nothing to the atom table.
    if (c->atom >= 0xC000) GlobalDeleteAtom(c->atom);
    std::erase(s.classes, c);
}

}  // namespace

// The name pointers in the result point into the class record, so they hold only as long as the
// record does and must not be freed by the caller.
static void fillClassInfo(const WindowClass& c, WNDCLASS* wc) {
    wc->style = c.style;
    wc->lpfnWndProc = c.proc;
    wc->cbClsExtra = int16_t(c.clsExtra);
    wc->cbWndExtra = int16_t(c.wndExtra);
    wc->hInstance = c.instance;
    wc->hIcon = c.icon;
    wc->hCursor = c.cursor;
    wc->hbrBackground = c.background;
    wc->lpszMenuName = c.menuNameText.empty() ? c.menuName : c.menuNameText.c_str();
    wc->lpszClassName = c.name.c_str();
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT ATOM WINAPI RegisterClass(const WNDCLASS* wc) {
    if (outsideSession()) return {};
    return registerClass(wc, ClassScope::Local);
}

// Removes the first class of that name which `instance` may remove. System classes are passed
// over, and a class with windows stays and gives FALSE.
WINAPI_EXPORT BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) {
    if (outsideSession()) return {};
    UserState& s = state();
    dropClassesOfGoneModules(s, 0);
    std::shared_ptr<WindowClass> c;
    for (auto& candidate : s.classes) {
        if (candidate->scope == ClassScope::System || !nameMatches(*candidate, className)) continue;
        // A local class can be removed by any instance of its module, a global one by the exact
        // instance that registered it, or by a caller passing instance 0.
        const bool mine = candidate->scope == ClassScope::Local ? ownedBy(*candidate, instance)
                                                                : candidate->instance == instance;
        if (mine || (instance == 0 && candidate->scope == ClassScope::Global)) {
            c = candidate;
            break;
        }
    }
    if (!c || c->windows > 0) return FALSE;
    releaseClassRecord(s, c);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
    if (wc == nullptr) return FALSE;
    auto c = findClass(className, instance);
    if (!c) return FALSE;
    fillClassInfo(*c, wc);
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = find(hwnd);
    if (!w || buffer == nullptr || size <= 0) return 0;
    // One byte is kept for the terminator: with size 4, "Button" comes back as "But" and the
    // result is 3.
    const size_t n = std::min(w->cls->name.size(), size_t(size - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return int(n);
}

WINAPI_EXPORT WORD WINAPI GetClassWord(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    const WindowClass& c = *w->cls;
    if (index >= 0) {
        // Both bytes must lie inside the extra bytes: with 4 of them, index 2 is the last that
        // works and 3 gives 0.
        if (size_t(index) + 2 > c.extra.size()) return 0;
        return WORD(c.extra[size_t(index)] | (c.extra[size_t(index) + 1] << 8));
    }
    switch (index) {
        case GCW_HBRBACKGROUND:
            return c.background;
        case GCW_HCURSOR:
            return c.cursor;
        case GCW_HICON:
            return c.icon;
        case GCW_HMODULE:
            // The class keeps the instance it was registered with; a program's copies share one module.
            return orva::kernel::moduleHandleOf(c.instance);
        case GCW_CBWNDEXTRA:
            return WORD(c.wndExtra);
        case GCW_CBCLSEXTRA:
            return WORD(c.clsExtra);
        case GCW_STYLE:
            return c.style;
        case GCW_ATOM:
            return c.atom;
        default:
            return 0;
    }
}

WINAPI_EXPORT WORD WINAPI SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    // The old value is read before the switch changes it, with the same index rules as
    // GetClassWord.
    const WORD old = GetClassWord(hwnd, index);
    if (index >= 0) {
        if (size_t(index) + 2 > c.extra.size()) return 0;
        c.extra[size_t(index)] = BYTE(value);
        c.extra[size_t(index) + 1] = BYTE(value >> 8);
        return old;
    }
    switch (index) {
        case GCW_HBRBACKGROUND:
            c.background = value;
            break;
        case GCW_HCURSOR:
            c.cursor = value;
            break;
        case GCW_HICON:
            c.icon = value;
            break;
        case GCW_STYLE:
            c.style = value;
            break;
        // The module, the size fields and the atom cannot be changed here; they give 0 and stay.
        default:
            return 0;
    }
    return old;
}

WINAPI_EXPORT LONG WINAPI GetClassLong(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    const WindowClass& c = *w->cls;
    if (index >= 0) {
        if (size_t(index) + 4 > c.extra.size()) return 0;
        DWORD v = 0;
        // Builds the value from the highest byte down, so bytes 78 56 34 12 (hex) read as
        // 0x12345678.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | c.extra[size_t(index + i)];
        return LONG(v);
    }
    if (index == GCL_WNDPROC) return LONG(reinterpret_cast<uintptr_t>(c.proc));
    if (index == GCL_MENUNAME) return LONG(reinterpret_cast<uintptr_t>(c.menuName));
    return GetClassWord(hwnd, index);
}

WINAPI_EXPORT LONG WINAPI SetClassLong(HWND hwnd, int index, LONG value) {
    Window* w = find(hwnd);
    if (!w || index < 0) return 0;
    WindowClass& c = *w->cls;
    if (size_t(index) + 4 > c.extra.size()) return 0;
    const LONG old = GetClassLong(hwnd, index);
    // Stores the lowest byte first, the order in which GetClassLong and GetClassWord read it back.
    for (int i = 0; i < 4; ++i)
        c.extra[size_t(index + i)] = BYTE(DWORD(value) >> (8 * i));
    return old;
}

WINAPI_EXPORT WNDPROC WINAPI GetClassWndProc(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->cls->proc : nullptr;
}
