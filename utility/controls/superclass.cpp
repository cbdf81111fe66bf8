// The registration of a control class on top of another: the base's registration is copied, its
// procedure and extra-byte count saved, and the class's own slots appended, so every layer of a chain
// keeps its record where no other layer writes.
#include "controls_internal.h"

namespace orva::utility {

bool registerSuperclass(HINSTANCE library, const SuperclassDescription& description, SuperclassBase& base) {
    WNDCLASS wc{};
    if (!GetClassInfo(0, description.baseName, &wc)) return false;
    const SuperclassBase found{wc.lpfnWndProc, wc.cbWndExtra};
    wc.cbWndExtra = found.slot + description.slotsAdded * kInstanceSlotBytes;
    wc.style = description.styleReplaced ? description.styleReplaced : wc.style | description.styleAdded;
    if (description.noClassExtra) wc.cbClsExtra = 0;
    wc.lpfnWndProc = description.procedure;
    wc.hInstance = library;
    if (description.replaceBackground) wc.hbrBackground = description.background;
    if (description.arrowCursor) wc.hCursor = LoadCursor(0, IDC_ARROW);
    if (description.applicationIcon) wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.lpszClassName = description.name;
    // Saved before registering: a window may be made as soon as the class exists.
    const SuperclassBase previous = base;
    base = found;
    if (RegisterClass(&wc)) return true;
    base = previous;
    return false;
}

void unregisterSuperclass(HINSTANCE library, const char* name, SuperclassBase& base) {
    UnregisterClass(name, library);
    base = SuperclassBase{};
}

}  // namespace orva::utility
