// What the control classes share: the superclass registration every control class of the library uses,
// the slots of the drag-and-drop list box, and the drop-target registry's start and end.
#ifndef ORVA_UTILITY_CONTROLS_CONTROLS_INTERNAL_H
#define ORVA_UTILITY_CONTROLS_CONTROLS_INTERNAL_H

#include <orva2.h>

namespace orva::utility {

// Each layer of a control keeps the address of its instance record in a pointer-wide slot of the window's
// extra bytes, appended after the slots of the class it is built on.
constexpr int kInstanceSlotBytes = sizeof(LPVOID);

// What a superclass keeps of its base: the procedure unhandled messages go to, and the offset of its own
// slot (the base's extra-byte count when it was registered).
struct SuperclassBase {
    WNDPROC procedure = nullptr;
    int slot = 0;
};

// How a class differs from its base. Null names and zero values keep the base's setting.
struct SuperclassDescription {
    const char* name;
    const char* baseName;
    WNDPROC procedure;
    int slotsAdded = 1;  // instance slots appended to the base's extra bytes
    UINT styleAdded = CS_GLOBALCLASS;
    UINT styleReplaced = 0;  // non-zero: the class style, whatever the base's
    bool replaceBackground = false;
    HBRUSH background = 0;  // used when replaceBackground
    bool arrowCursor = false;
    bool applicationIcon = false;
    bool noClassExtra = false;
};

// Registers the class as a global class of the library built on its base, which GetClassInfo must find
// without an instance (a system class, or a library class registered before). False, with `base` left as
// it was, when the base is missing or RegisterClass fails.
bool registerSuperclass(HINSTANCE library, const SuperclassDescription& description, SuperclassBase& base);
// Unregisters the class and forgets its base.
void unregisterSuperclass(HINSTANCE library, const char* name, SuperclassBase& base);

// What each of the other control classes registered: the procedure below it and its slot.
struct ControlClasses {
    SuperclassBase notifyStatic, button, editInt, editDesc, infoLine, timeLine, dateLine, freeMemoryLine,
        freeResourcesLine, listEdit, hotKey;
};
ControlClasses& controlClasses();

// A window procedure of a class built on `base`: the framework makes the layer's record of `Record` in the
// class's slot and hands the message to `handler`; before the record exists, the base answers.
template <class Record>
LRESULT layerProc(const SuperclassBase& base, ORVAWNDHANDLER handler, HWND window, UINT message,
                  WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(Record), base.slot, ORVAWND_PLAIN,
                              handler, base.procedure);
}

// Hands a message a layer does not answer to the class below it.
inline LRESULT passDown(const SuperclassBase& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(base.procedure, window, message, wParam, lParam);
}

// The procedures of the two classes whose procedures are not exported.
LRESULT WINAPI descriptionEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI hotKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The font a control draws its text in: its parent's (WM_GETFONT), 0 when the parent has none.
HFONT parentFont(HWND window);

// ---- The drag-and-drop list box ---------------------------------------------------------------------------

// The two layers of "ORVA2DADLB" and what they registered: the engine's slot (the list box's extra-byte
// count) and the list box layer's framework slot after it.
struct DragListBoxClass {
    SuperclassBase listBox;  // slot: the engine's record
    int layerSlot() const { return listBox.slot + kInstanceSlotBytes; }
};
DragListBoxClass& dragListBoxClass();
// The library instance whose cursors the drag shows.
HINSTANCE controlsLibrary();

// The engine's window procedure: the drag itself, between the list box layer and the system list box.
LRESULT WINAPI dragEngineProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);

// The registry of drop targets, with the desktop as its first target. False, with nothing made, when it
// cannot be.
HORVABUFFERLIST& dropTargetRegistry();
bool startDropTargets();
void endDropTargets();

}  // namespace orva::utility

#endif
