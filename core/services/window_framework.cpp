// The window framework: an instance block per window from WM_NCCREATE to WM_NCDESTROY, handlers called
// with it, a busy count of nested calls and the deferred close that waits for the outermost call.
#include <orvacore.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include "window_framework.h"

namespace orva::core {

namespace {

// The header in front of the caller's instance data; the instance pointer points at `window`.
#pragma pack(push, 2)
struct InstanceBlock {
    // Holds the window kind given at creation together with the pending-close bit.
    WORD flags;
    // Handler calls now running for this window, nested ones included.
    WORD busyCount;
    WORD result;
    WORD window;  // the first field of the caller's data
};
#pragma pack(pop)
// The instance pointer lies 6 bytes into the block, so a change to the header's layout changes the
// distance every accessor steps back.
static_assert(sizeof(InstanceBlock) == 8);

constexpr WORD kHeaderSize = offsetof(InstanceBlock, window);
// Shares the flags word with the two kind bits, so it must not overlap them.
constexpr WORD kClosePending = 4;
constexpr WORD kDialogFlag = 1;
constexpr WORD kModelessFlag = 2;
constexpr WORD kMinimumInstanceSize = 2;  // the window field

// The framework's own state: the data message, 0 until it is registered in this session.
struct WindowFrameworkState {
    UINT dataMessage = 0;
};

UINT& dataMessage() {
    return orva::sessionState<WindowFrameworkState>().dataMessage;
}

InstanceBlock* blockOf(HWND window, int extraIndex) {
    return static_cast<InstanceBlock*>(GetWindowPtr(window, extraIndex));
}

InstanceBlock* blockOfInstance(LPVOID instance) {
    // Valid only for a pointer made by instanceOf; callers test for null first, because the
    // subtraction would turn null into a wild address.
    return reinterpret_cast<InstanceBlock*>(static_cast<BYTE*>(instance) - kHeaderSize);
}

LPVOID instanceOf(InstanceBlock* block) {
    return &block->window;
}

bool registerDataMessage() {
    if (dataMessage() == 0) dataMessage() = RegisterWindowMessage("ORVAWINDOWDATA");
    return dataMessage() != 0;
}

LRESULT createInstance(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD instanceSize,
                       int extraIndex, WORD flags, ORVAWNDHANDLER handler) {
    if (!registerDataMessage()) return 0;
    // Admits flags 0, 1 and 2 only: a window cannot be both dialog and modeless, nor start with a
    // close pending.
    if (instanceSize < kMinimumInstanceSize || flags > kModelessFlag) return 0;
    // The total must fit a WORD: the largest instance is 65529 bytes, which with the header makes
    // 65535.
    if (instanceSize > 0xFFFF - kHeaderSize) return 0;
    auto* block =
        static_cast<InstanceBlock*>(ORVAWNDDATACREATE(window, extraIndex, instanceSize + kHeaderSize));
    if (!block) return 0;
    block->flags = flags;
    // Starting at 1 keeps messages nested inside creation from bringing the count to 0, so a close
    // requested meanwhile cannot destroy a half-made window.
    block->busyCount = 1;
    block->result = 0;
    block->window = window;
    // A zero answer refuses the window: the block is freed and the 0 returned for WM_NCCREATE
    // makes the creation fail.
    if (handler(instanceOf(block), message, wParam, lParam) == 0) {
        ORVAWNDDATADESTROY(window, extraIndex);
        return 0;
    }
    // The handler may have replaced or dropped the block while it ran.
    block = blockOf(window, extraIndex);
    if (!block) return 0;
    // A close requested during creation stays pending and is carried out after the next handled
    // message.
    block->busyCount = 0;
    if (flags == kModelessFlag) ORVADIALOGADDWINDOW(window);
    return 1;
}

void closeNow(HWND window, InstanceBlock* block) {
    // Cleared first, because destroying the window sends it further messages; each would bring the
    // count back to 0 and start the close again.
    block->flags &= WORD(~kClosePending);
    if (block->flags & kDialogFlag)
        endDialogWindow(window, SHORT(block->result));
    else
        DestroyWindow(window);
}

}  // namespace

void endDialogWindow(HWND window, int result) {
    EndDialog(window, result);
}

void resetWindowFrameworkState() {
    orva::resetSessionState<WindowFrameworkState>();
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT LRESULT WINAPI ORVAWNDPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                WORD instanceSize, int extraIndex, WORD flags,
                                                ORVAWNDHANDLER handler, WNDPROC previous) {
    InstanceBlock* block = blockOf(window, extraIndex);
    if (!block) {
        if (message == WM_NCCREATE && handler)
            return createInstance(window, message, wParam, lParam, instanceSize, extraIndex, flags, handler);
        if (message == WM_NCCREATE) return 0;
        return previous ? CallWindowProc(previous, window, message, wParam, lParam)
                        : DefWindowProc(window, message, wParam, lParam);
    }
    if (message == dataMessage() && dataMessage() != 0) return reinterpret_cast<LRESULT>(instanceOf(block));
    if (!handler) return 0;

    ++block->busyCount;
    const LRESULT result = handler(instanceOf(block), message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        block = blockOf(window, extraIndex);
        if (block && (block->flags & kModelessFlag)) ORVADIALOGREMOVEWINDOW(window);
        ORVAWNDDATADESTROY(window, extraIndex);
        return result;
    }
    if (!IsWindow(window)) return result;
    block = blockOf(window, extraIndex);
    if (!block) return result;
    if (block->busyCount > 0) --block->busyCount;
    if (block->busyCount == 0 && (block->flags & kClosePending)) closeNow(window, block);
    return result;
}

WINAPI_EXPORT LPVOID WINAPI ORVAWNDDATACREATE(HWND window, int extraIndex, WORD size) {
    if (!IsWindow(window)) return nullptr;
    LPVOID block = OMEMALLOC(size, FALSE, TRUE);
    if (!block) return nullptr;
    SetWindowPtr(window, extraIndex, block);
    // A slot outside the window's extra bytes keeps nothing: the block would be lost.
    if (GetWindowPtr(window, extraIndex) != block) return OMEMFREE(block);
    return block;
}

WINAPI_EXPORT WORD WINAPI ORVAWNDDATADESTROY(HWND window, int extraIndex) {
    if (LPVOID block = GetWindowPtr(window, extraIndex)) {
        // The slot is emptied before the memory is freed, so a later lookup finds no block instead
        // of a stale one.
        SetWindowPtr(window, extraIndex, nullptr);
        OMEMFREE(block);
    }
    return 0;
}

WINAPI_EXPORT LPVOID WINAPI ORVAWNDPROCACCESSDATA(HWND window) {
    if (dataMessage() == 0 || !IsWindow(window)) return nullptr;
    return reinterpret_cast<LPVOID>(SendMessage(window, dataMessage(), 0, 0));
}

WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETFLAGS(LPVOID instance) {
    // Includes the pending-close bit: a modeless window about to close reads 6, not 2.
    return instance ? blockOfInstance(instance)->flags : 0;
}

WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETBUSYCOUNT(LPVOID instance) {
    return instance ? blockOfInstance(instance)->busyCount : 0;
}

WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETRESULT(LPVOID instance) {
    return instance ? blockOfInstance(instance)->result : 0;
}

WINAPI_EXPORT WORD WINAPI ORVAWNDPROCGETCLOSESTATE(LPVOID instance) {
    return instance && (blockOfInstance(instance)->flags & kClosePending) ? 1 : 0;
}

WINAPI_EXPORT WORD WINAPI ORVAWNDPROCSETRESULT(LPVOID instance, WORD result) {
    if (!instance) return 0;
    blockOfInstance(instance)->result = result;
    return 1;
}

// Only marks or cancels the close. ORVAWNDPROCHANDLER carries it out when the outermost handler
// call returns, so a mark set outside any handler waits for the next message.
WINAPI_EXPORT WORD WINAPI ORVAWNDPROCSETCLOSESTATE(LPVOID instance, WORD pending) {
    if (!instance) return 0;
    InstanceBlock* block = blockOfInstance(instance);
    if (pending)
        block->flags |= kClosePending;
    else
        block->flags &= WORD(~kClosePending);
    return 1;
}
