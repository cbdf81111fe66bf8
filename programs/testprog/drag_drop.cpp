// The /dragdrop dialog. The utility library is loaded by name and called through GetProcAddress, as a
// program of the platform does with a library it was not linked with.
#include "drag_drop.h"

#include <string>

namespace orva::programs::testprog {

namespace {

constexpr WORD kFruitId = 101, kBasketId = 102, kTargetId = 103;
constexpr UINT kQueryDrop = WM_USER + 10, kDrop = WM_USER + 11;
constexpr WORD kStringFormat = 1;
constexpr WORD kListDrop = 0x2464, kListQueryDrop = 0x2465;  // a list box answering for itself
// In the library's drop record: the pointer-wide data handle at 22, then the format count and formats.
constexpr int kFormatCountAt = 22 + int(sizeof(LPVOID)), kFormatsAt = kFormatCountAt + 2;
constexpr int kMaxFormats = 16;

#pragma pack(push, 2)
struct TargetDescription {
    WORD size;
    WORD reserved1;
    HWND notify;
    WORD reserved2;
    WORD reserved3;
    WORD dropMessage;
    WORD queryMessage;
};
#pragma pack(pop)
static_assert(sizeof(TargetDescription) == 14);

using Initialize = BOOL(WINAPI*)();
using Terminate = void(WINAPI*)();
using RegisterTarget = BOOL(WINAPI*)(HWND, TargetDescription*);
using UnregisterTarget = BOOL(WINAPI*)(HWND);

// What the dialog holds: the library and how many drops its target counted.
struct DragDropState {
    HINSTANCE library = 0;
    int drops = 0;
};

template <class Proc>
Proc entry(HINSTANCE library, const char* name) {
    return reinterpret_cast<Proc>(GetProcAddress(library, name));
}

const char* const kFruit[] = {"Apple", "Banana", "Cherry", "Damson", "Elder", "Fig", "Grape"};

// True when the drop record offers string lists: its format count and formats, read as words.
bool offersStrings(LPARAM record) {
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    if (!bytes) return false;
    const WORD count = WORD(bytes[kFormatCountAt] | bytes[kFormatCountAt + 1] << 8);
    for (int i = 0; i < count && i < kMaxFormats; ++i) {
        const BYTE* format = bytes + kFormatsAt + 2 * i;
        if (WORD(format[0] | format[1] << 8) == kStringFormat) return true;
    }
    return false;
}

BOOL CALLBACK dragDropProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    auto* state = static_cast<DragDropState*>(GetWindowPtr(dialog, DWL_USER));
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<DragDropState*>(lParam);
        SetWindowPtr(dialog, DWL_USER, state);
    }
    if (!state) return FALSE;
    switch (message) {
        case WM_INITDIALOG: {
            const HWND fruit = GetDlgItem(dialog, kFruitId);
            for (const char* name : kFruit)
                SendMessage(fruit, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            DragAcceptFiles(GetDlgItem(dialog, kBasketId), TRUE);
            const auto registerTarget = entry<RegisterTarget>(state->library, "ORVADADREGISTERTARGET");
            // Each list box takes drops itself; drops on the counter or anywhere else on the dialog are
            // counted by the dialog.
            for (WORD id : {kFruitId, kBasketId}) {
                TargetDescription list{
                    sizeof(TargetDescription), 0, GetDlgItem(dialog, id), 0, 0, kListDrop, kListQueryDrop};
                registerTarget(list.notify, &list);
            }
            TargetDescription counter{sizeof(TargetDescription), 0, dialog, 0, 0, kDrop, kQueryDrop};
            registerTarget(dialog, &counter);
            registerTarget(GetDlgItem(dialog, kTargetId), &counter);
            return TRUE;
        }
        case kQueryDrop:
            SetWindowLong(dialog, DWL_MSGRESULT, offersStrings(lParam) ? kStringFormat : 0);
            return TRUE;
        case kDrop: {
            const std::string text = "Dropped " + std::to_string(++state->drops) + " time(s)";
            SetDlgItemText(dialog, kTargetId, text.c_str());
            SetWindowLong(dialog, DWL_MSGRESULT, 1);
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(dialog);
            return TRUE;
        case WM_DESTROY: {
            const auto unregisterTarget = entry<UnregisterTarget>(state->library, "ORVADADUNREGISTERTARGET");
            for (WORD id : {kFruitId, kBasketId, kTargetId})
                unregisterTarget(GetDlgItem(dialog, id));
            unregisterTarget(dialog);
            return TRUE;
        }
        case WM_NCDESTROY:
            SetWindowPtr(dialog, DWL_USER, nullptr);
            entry<Terminate>(state->library, "ORVADLLTERMINATE")();
            FreeLibrary(state->library);
            delete state;
            return TRUE;
    }
    return FALSE;
}

}  // namespace

HWND openDragDropDialog(HINSTANCE instance, HWND owner) {
    const HINSTANCE library = LoadLibrary("ORVA2.DLL");
    if (WORD(library) < 32) return 0;
    const auto initialize = entry<Initialize>(library, "ORVADLLINITIALIZE");
    if (!initialize || !entry<RegisterTarget>(library, "ORVADADREGISTERTARGET") || !initialize()) {
        FreeLibrary(library);
        return 0;
    }
    auto* state = new DragDropState{library, 0};
    const HWND dialog = CreateDialogParam(instance, "DRAGDROP", owner, dragDropProc, LPARAM(state));
    if (dialog) return dialog;
    entry<Terminate>(library, "ORVADLLTERMINATE")();
    FreeLibrary(library);
    delete state;
    return 0;
}

}  // namespace orva::programs::testprog
