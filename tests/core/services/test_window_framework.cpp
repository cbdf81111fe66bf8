// The window framework: instance blocks from WM_NCCREATE to WM_NCDESTROY, the data message, the busy
// count, the deferred close and the modeless lists.
#include <orvaomem.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core_session.h"
#include "user/controls/controls.h"

namespace {

using orva::test::CoreSessionTest;

constexpr const char* kFrameClass = "FrameworkTest";
constexpr int kSlot = 0;
// The four private messages drive the handler: kOuter sends kInner from inside its own call,
// kQuery returns the instance pointer and kDestroyNow destroys the window while the handler is
// running.
constexpr UINT kOuter = WM_USER + 1;
constexpr UINT kInner = WM_USER + 2;
constexpr UINT kQuery = WM_USER + 3;
constexpr UINT kDestroyNow = WM_USER + 4;

// The window handle must come first, because the framework stores it at the start of the instance
// data. With a 2-byte HWND the whole structure takes 2 + 2 + 6 = 10 bytes.
struct TestInstance {
    HWND window;
    WORD value;
    BYTE rest[6];
};

// What the entry point passes on, and what the handler saw; one test at a time sets them.
struct Entry {
    // The defaults describe a creation that succeeds, so a test changes only the field it is
    // about.
    WORD instanceSize = sizeof(TestInstance);
    WORD flags = ORVAWND_PLAIN;
    LRESULT ncCreateResult = 1;
    bool closeDuringNcCreate = false;
};
Entry entry;

// Window procedures get no test object, so the handler and the previous procedure leave their
// findings in this global record for the test to check afterwards.
struct Seen {
    std::vector<LPVOID> instances;
    std::vector<UINT> previousMessages;  // messages the previous procedure got
    WORD busyAtNcCreate = 0;
    WORD busyAtCreate = 0;
    bool zeroedAtNcCreate = false;
    bool aliveAfterInner = false;
    WORD busyAfterInner = 0;
    int handlerCalls = 0;
};
Seen seen;

// Gets the messages the framework does not give to the handler, such as those that arrive while
// the window has no block. It notes each one and then lets the default processing run.
LRESULT WINAPI previousProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.previousMessages.push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The framework passes the instance pointer in place of a window handle, so the handle is read
// from the block. Each case here either records what a test needs or starts the nesting, closing
// or destroying under test.
LRESULT WINAPI handler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    ++seen.handlerCalls;
    auto* data = static_cast<TestInstance*>(instance);
    seen.instances.push_back(instance);
    switch (message) {
        case WM_NCCREATE: {
            seen.busyAtNcCreate = ORVAWNDPROCGETBUSYCOUNT(instance);
            // The check starts behind the window handle, which the framework has already filled
            // in. It ends at the configured size, so with a size of 2 the loop reads nothing
            // beyond the block.
            const BYTE* bytes = static_cast<const BYTE*>(instance) + sizeof(HWND);
            seen.zeroedAtNcCreate = true;
            for (WORD i = sizeof(HWND); i < entry.instanceSize; ++i)
                seen.zeroedAtNcCreate = seen.zeroedAtNcCreate && bytes[i - sizeof(HWND)] == 0;
            if (entry.closeDuringNcCreate) ORVAWNDPROCSETCLOSESTATE(instance, 1);
            // A refused creation skips the default processing and returns 0, which makes
            // CreateWindow fail.
            if (entry.ncCreateResult) DefWindowProc(data->window, message, wParam, lParam);
            return entry.ncCreateResult;
        }
        case WM_CREATE:
            seen.busyAtCreate = ORVAWNDPROCGETBUSYCOUNT(instance);
            return 0;
        case kOuter:
            // During this nested call the busy count is 2, one for each running handler call. The
            // close that kInner asks for must therefore wait, and the block may still be read on
            // the next two lines.
            SendMessage(data->window, kInner, wParam, 0);  // kInner stores wParam as the result
            seen.aliveAfterInner = IsWindow(data->window);
            seen.busyAfterInner = ORVAWNDPROCGETBUSYCOUNT(instance);
            return 7;
        case kInner:
            // The result is stored in the block apart from the return value. A dialog ends with
            // the stored one, while the sender of kInner gets the 0 returned here.
            ORVAWNDPROCSETRESULT(instance, WORD(wParam));
            ORVAWNDPROCSETCLOSESTATE(instance, 1);
            return 0;
        case kQuery:
            return reinterpret_cast<LRESULT>(instance);
        case kDestroyNow:
            // After this line data points to freed memory, so the case returns a constant and does
            // not go on to the flag check below.
            DestroyWindow(data->window);  // frees the block under this very call
            return 5;
    }
    // A dialog needs DefDlgProc for its default processing, and the flags kept in the block tell
    // which kind of window this is.
    if (ORVAWNDPROCGETFLAGS(instance) & ORVAWND_DIALOG)
        return DefDlgProc(data->window, message, wParam, lParam);
    return DefWindowProc(data->window, message, wParam, lParam);
}

// The settings are read from entry again on every message, so a test must set the size and flags
// before it creates the window.
LRESULT WINAPI frameworkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(hwnd, message, wParam, lParam, entry.instanceSize, kSlot, entry.flags, handler,
                              previousProc);
}

class WindowFrameworkTest : public CoreSessionTest {
  protected:
    void SetUp() override {
        CoreSessionTest::SetUp();
        // Both globals outlive a test and are reset before the class is registered, so no window
        // sees the settings of an earlier test.
        entry = Entry{};
        seen = Seen{};
        startCore();
        instance = testInstance();
        registerClass();
    }

    void registerClass() {
        WNDCLASS wc{};
        wc.lpfnWndProc = frameworkProc;
        wc.hInstance = instance;
        // Room for one pointer at offset 0, the slot in which the framework keeps the block.
        // Without these extra bytes there would be nowhere to store it.
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = kFrameClass;
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    HWND create(DWORD style = WS_OVERLAPPEDWINDOW) {
        return CreateWindow(kFrameClass, "Framework", style, 10, 10, 200, 150, 0, 0, instance, nullptr);
    }

    HINSTANCE instance = 0;
};

TEST_F(WindowFrameworkTest, BadInstanceSizeOrFlagsFailTheCreation) {
    struct Case {
        WORD instanceSize;
        WORD flags;
    };
    // Sizes 0 and 1 cannot hold the 2-byte window handle. The other two sizes are large enough, so
    // there the flags cause the refusal: 3 is no accepted value, and the close-pending bit is a
    // state that an entry point may not pass in.
    const Case cases[] = {{0, ORVAWND_PLAIN}, {1, ORVAWND_PLAIN}, {2, 3}, {8, ORVAWND_CLOSEPENDING}};
    const DWORD blocksBefore = OmemTestLiveBlocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.instanceSize << " flags " << c.flags);
        entry.instanceSize = c.instanceSize;
        entry.flags = c.flags;
        seen = Seen{};
        EXPECT_EQ(create(), 0);
        // The refusal comes before the handler is called, so a handler never sees a block that is
        // too small for it.
        EXPECT_EQ(seen.handlerCalls, 0);
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
    }
    entry.instanceSize = 2;
    entry.flags = ORVAWND_MODELESS;
    EXPECT_NE(create(), 0);  // the smallest accepted block: the window field alone
}

TEST_F(WindowFrameworkTest, TheBlockHoldsTheHeaderAndTheZeroedInstanceData) {
    const HWND window = create();
    ASSERT_NE(window, 0);
    ASSERT_FALSE(seen.instances.empty());
    // This local pointer hides the fixture's module handle of the same name.
    LPVOID instance = seen.instances.front();
    EXPECT_EQ(static_cast<TestInstance*>(instance)->window, window);
    EXPECT_TRUE(seen.zeroedAtNcCreate);
    // The slot holds the start of the block, and the handler's pointer lies behind the 6-byte
    // header. With the 10 bytes of TestInstance the block has 16 bytes.
    const BYTE* block = static_cast<const BYTE*>(instance) - 6;
    EXPECT_EQ(GetWindowPtr(window, kSlot), block);
    EXPECT_EQ(OMEMSIZE(block), 6 + sizeof(TestInstance));
    EXPECT_FALSE(OmemTestIsShared(block));
    EXPECT_EQ(seen.busyAtNcCreate, 1);
    // WM_NCCREATE and WM_CREATE arrive one after the other, so each finds only its own call
    // counted. After the creation the count is back to 0.
    EXPECT_EQ(seen.busyAtCreate, 1);
    EXPECT_EQ(ORVAWNDPROCGETBUSYCOUNT(instance), 0);
    EXPECT_EQ(ORVAWNDPROCGETFLAGS(instance), ORVAWND_PLAIN);
    // The block does not move during its life, so a pointer taken from one message stays valid for
    // the next.
    for (LPVOID seenInstance : seen.instances)
        EXPECT_EQ(seenInstance, instance);

    const DWORD blocksBefore = OmemTestLiveBlocks();
    EXPECT_TRUE(DestroyWindow(window));
    // Exactly one block goes with the window: header and instance data are a single allocation.
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore - 1);
}

TEST_F(WindowFrameworkTest, AHandlerRefusingNcCreateLeavesNoBlock) {
    entry.ncCreateResult = 0;
    const DWORD blocksBefore = OmemTestLiveBlocks();
    EXPECT_EQ(create(), 0);
    // The one call is WM_NCCREATE itself. The block is released when the handler returns 0, so the
    // handler gets no WM_NCDESTROY to clean up in and must undo its own work before it refuses.
    EXPECT_EQ(seen.handlerCalls, 1);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
    // The platform's closing WM_NCDESTROY finds no block and goes to the previous procedure.
    ASSERT_FALSE(seen.previousMessages.empty());
    EXPECT_EQ(seen.previousMessages.back(), UINT(WM_NCDESTROY));
}

TEST_F(WindowFrameworkTest, AFailedBlockAllocationFailsTheCreation) {
    OmemTestFailAbove(5);
    EXPECT_EQ(create(), 0);
    // The fault is removed right after the creation, so that it does not touch later allocations,
    // such as those of the tear-down.
    OmemTestClearFaults();
    EXPECT_EQ(seen.handlerCalls, 0);
}

TEST_F(WindowFrameworkTest, MessagesBeforeNcCreateReachThePreviousProcedure) {
    const HWND window = create();
    ASSERT_NE(window, 0);
    ASSERT_FALSE(seen.previousMessages.empty());
    // WM_GETMINMAXINFO is sent to an overlapped window before WM_NCCREATE, when no block exists
    // yet. A handler therefore cannot count on seeing it during the creation.
    EXPECT_EQ(seen.previousMessages.front(), UINT(WM_GETMINMAXINFO));
    for (UINT message : seen.previousMessages)
        EXPECT_NE(message, UINT(WM_NCCREATE));
}

TEST_F(WindowFrameworkTest, TheDataMessageAnswersTheHandlersPointer) {
    // This window does not belong to the framework. It has no instance data, and asking it must
    // give null both before and after the data message is registered.
    const HWND plain = createWindow("Plain", 0, 0, 100, 100);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(ORVAWNDPROCACCESSDATA(plain), nullptr);  // nothing registered yet

    const HWND window = create();
    ASSERT_NE(window, 0);
    // Registering the same text again gives the same number, so the test gets the very message the
    // framework uses. Registered messages start at 0xC000.
    const UINT message = RegisterWindowMessage("ORVAWINDOWDATA");
    EXPECT_GE(message, 0xC000u);
    // The handler's own pointer, passed back as the message result, is the value to compare with.
    const LPVOID handlers = reinterpret_cast<LPVOID>(SendMessage(window, kQuery, 0, 0));
    const int callsBefore = seen.handlerCalls;
    EXPECT_EQ(reinterpret_cast<LPVOID>(SendMessage(window, message, 0, 0)), handlers);
    EXPECT_EQ(seen.handlerCalls, callsBefore);  // answered without the handler
    EXPECT_EQ(ORVAWNDPROCACCESSDATA(window), handlers);
    EXPECT_EQ(ORVAWNDPROCACCESSDATA(plain), nullptr);
    EXPECT_EQ(ORVAWNDPROCACCESSDATA(HWND(0x7FF0)), nullptr);
}

TEST_F(WindowFrameworkTest, ACloseFromANestedMessageWaitsForTheOuterCall) {
    const HWND window = create();
    ASSERT_NE(window, 0);
    // The count goes from 1 to 2 in kInner and back to 1, so the close stays pending. It comes due
    // when kOuter ends, and the sender still gets the 7 that kOuter returned.
    EXPECT_EQ(SendMessage(window, kOuter, 0, 0), 7);
    EXPECT_TRUE(seen.aliveAfterInner);
    EXPECT_EQ(seen.busyAfterInner, 1);
    // The window is gone as soon as SendMessage returns; no further message is needed.
    EXPECT_FALSE(IsWindow(window));
}

// A modal dialog of a private class whose procedure is a framework entry point with flag 1; its block is
// in the dialog's user slot.
constexpr const char* kDialogClass = "FrameworkDialog";
constexpr int kDialogSlot = ORVA_DIALOGDATAINDEX;

// The settings are fixed here, but the handler still reads entry when WM_NCCREATE arrives. A test
// using this class must leave entry at its defaults, whose size is the same.
LRESULT WINAPI dialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(hwnd, message, wParam, lParam, sizeof(TestInstance), kDialogSlot,
                              ORVAWND_DIALOG, handler, DefDlgProc);
}

BOOL CALLBACK postCloseRequest(HWND dialog, UINT message, WPARAM, LPARAM) {
    // The message is posted, so it is handled in the dialog's modal loop after the initialisation
    // has ended. Its wParam of 42 is the result the dialog should end with.
    if (message == WM_INITDIALOG) PostMessage(dialog, kOuter, 42, 0);
    return FALSE;
}

// A Win16 dialog template without items: style, count, x, y, cx, cy, no menu, the class, the caption.
std::vector<BYTE> dialogTemplate(const char* className) {
    std::vector<BYTE> bytes;
    // Words go in byte by byte with the low byte first, so no padding can slip in between the
    // odd-length fields.
    auto word = [&](WORD w) {
        bytes.push_back(BYTE(w));
        bytes.push_back(BYTE(w >> 8));
    };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    word(LOWORD(style));
    word(HIWORD(style));
    // The item count is a single byte in this format, so the four position words that follow start
    // at the odd offset 5.
    bytes.push_back(0);
    for (WORD v : {10, 10, 100, 60})
        word(v);
    // One zero byte stands for no menu.
    bytes.push_back(0);
    for (const char* c = className; *c; ++c)
        bytes.push_back(BYTE(*c));
    bytes.push_back(0);
    for (const char* c = "Framework"; *c; ++c)
        bytes.push_back(BYTE(*c));
    // The caption ends the template, since the style asks for no font. For "FrameworkDialog" the
    // parts add up to 4 + 1 + 8 + 1 + 16 + 10 = 40 bytes.
    bytes.push_back(0);
    return bytes;
}

TEST_F(WindowFrameworkTest, ADeferredCloseEndsADialogWithTheStoredResult) {
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogClassProc;
    wc.hInstance = instance;
    // The dialog manager keeps its own data in these extra bytes, and they also contain the user
    // slot that holds the block.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClass;
    ASSERT_NE(RegisterClass(&wc), 0);
    // The posted kOuter sends kInner, which stores 42 and asks for the close.
    const std::vector<BYTE> bytes = dialogTemplate(kDialogClass);
    const DWORD blocksBefore = OmemTestLiveBlocks();
    // The call returns the stored 42 and not the 7 that kOuter returns, so the deferred close ends
    // the modal loop with the result kept in the block.
    EXPECT_EQ(DialogBoxIndirectParam(instance, bytes.data(), 0, postCloseRequest, 0), 42);
    EXPECT_TRUE(seen.aliveAfterInner);  // the nested request waited for the outer call
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
}

TEST_F(WindowFrameworkTest, AWindowDestroyedUnderItsHandlerIsLeftAlone) {
    const HWND window = create();
    ASSERT_NE(window, 0);
    const DWORD blocksBefore = OmemTestLiveBlocks();
    // The block is freed while the framework is still waiting for the handler. It must see this
    // and pass on the 5 without touching the header, neither to lower the busy count nor to look
    // for a pending close.
    EXPECT_EQ(SendMessage(window, kDestroyNow, 0, 0), 5);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore - 1);
}

TEST_F(WindowFrameworkTest, ANewSessionRegistersTheDataMessageAgain) {
    // This creation makes the framework register its data message in the first session, so there
    // is an earlier number it could wrongly keep.
    ASSERT_NE(create(), 0);
    const UINT earlier = RegisterWindowMessage("ORVAWINDOWDATA");
    reopenSession([](const std::filesystem::path&) {});
    writeDriveFile("WINDOWS\\SYSTEM\\CORETEST.DLL", "MZ");
    startCore();
    // The module handle and the window class belong to the closed session, so both are made again.
    // LoadLibrary reports errors as values below 32.
    instance = LoadLibrary("CORETEST");
    ASSERT_GE(instance, 32);
    registerClass();
    // Another message takes the earlier session's number; it must reach the handler like any other.
    UINT other = 0;
    // Each new text takes another message number, and the loop stops once one of them gets the
    // earlier number. If none of the 256 does, the assertion below ends the test.
    for (int i = 0; i < 256 && other != earlier; ++i)
        other = RegisterWindowMessage(("FILLER " + std::to_string(i)).c_str());
    ASSERT_EQ(other, earlier);
    const HWND window = create();
    ASSERT_NE(window, 0);
    const LPVOID instancePointer = reinterpret_cast<LPVOID>(SendMessage(window, kQuery, 0, 0));
    ASSERT_NE(instancePointer, nullptr);
    const int callsBefore = seen.handlerCalls;
    SendMessage(window, other, 0, 0);
    // If the framework still went by the old number, it would answer this message itself and the
    // handler's count would not change.
    EXPECT_EQ(seen.handlerCalls, callsBefore + 1);
    const UINT dataMessage = RegisterWindowMessage("ORVAWINDOWDATA");
    EXPECT_EQ(reinterpret_cast<LPVOID>(SendMessage(window, dataMessage, 0, 0)), instancePointer);
    EXPECT_EQ(ORVAWNDPROCACCESSDATA(window), instancePointer);
}

TEST_F(WindowFrameworkTest, AClosePendingOutsideAnyCallWaitsForTheNextMessage) {
    const HWND window = create();
    ASSERT_NE(window, 0);
    LPVOID instance = ORVAWNDPROCACCESSDATA(window);
    ASSERT_NE(instance, nullptr);
    // The 1 returned reports that the state could be set and is not the state itself: clearing it
    // below returns 1 too, while a null pointer gives 0.
    EXPECT_EQ(ORVAWNDPROCSETCLOSESTATE(instance, 1), 1);
    EXPECT_EQ(ORVAWNDPROCGETCLOSESTATE(instance), 1);
    // The pending close is kept as a bit in the flags word, so code that compares the flags for
    // equality must allow for it.
    EXPECT_EQ(ORVAWNDPROCGETFLAGS(instance), ORVAWND_CLOSEPENDING);
    EXPECT_EQ(ORVAWNDPROCSETCLOSESTATE(instance, 0), 1);  // cleared again: nothing happens
    // WM_NULL has no effect of its own, but it gives the framework a message at whose end a
    // pending close would be carried out.
    SendMessage(window, WM_NULL, 0, 0);
    EXPECT_TRUE(IsWindow(window));

    // A close asked for during WM_NCCREATE comes due with the next message, still inside the creation.
    entry.closeDuringNcCreate = true;
    // The first window is still open, and its block is part of this number.
    const DWORD blocksBefore = OmemTestLiveBlocks();
    seen = Seen{};
    EXPECT_EQ(create(), 0);
    // More than one call shows that WM_NCCREATE was accepted and that the close came with a later
    // message. CreateWindow still returns 0, because the window was destroyed before the creation
    // ended.
    EXPECT_GT(seen.handlerCalls, 1);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
}

TEST_F(WindowFrameworkTest, AccessorsOfANullPointerGiveZero) {
    EXPECT_EQ(ORVAWNDPROCGETFLAGS(nullptr), 0);
    EXPECT_EQ(ORVAWNDPROCGETBUSYCOUNT(nullptr), 0);
    EXPECT_EQ(ORVAWNDPROCGETRESULT(nullptr), 0);
    EXPECT_EQ(ORVAWNDPROCGETCLOSESTATE(nullptr), 0);
    EXPECT_EQ(ORVAWNDPROCSETRESULT(nullptr, 3), 0);
    // For the setters 0 means failure, as opposed to the 1 they return for a real instance.
    EXPECT_EQ(ORVAWNDPROCSETCLOSESTATE(nullptr, 1), 0);
}

TEST_F(WindowFrameworkTest, DataBlocksLiveInTheWindowsSlot) {
    const HWND plain = createWindow("Plain", 0, 0, 100, 100);  // no extra bytes
    EXPECT_EQ(ORVAWNDDATACREATE(HWND(0x7FF0), 0, 4), nullptr);
    const DWORD blocksBefore = OmemTestLiveBlocks();
    EXPECT_EQ(ORVAWNDDATACREATE(plain, 0, 4), nullptr);  // a slot it does not have keeps nothing
    // The block that could not be stored must be freed again, since the caller gets null and has
    // no pointer to free it with.
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);

    entry.instanceSize = 2;
    const HWND window = create();
    ASSERT_NE(window, 0);
    LPVOID own = GetWindowPtr(window, kSlot);
    // Destroying returns 0 both for a filled and for an empty slot. It also clears the slot, so no
    // pointer to the freed block stays behind.
    EXPECT_EQ(ORVAWNDDATADESTROY(window, kSlot), 0);
    EXPECT_EQ(GetWindowPtr(window, kSlot), nullptr);
    EXPECT_FALSE(OMEMISBLOCK(own));
    EXPECT_EQ(ORVAWNDDATADESTROY(window, kSlot), 0);  // an empty slot stays empty

    auto* block = static_cast<BYTE*>(ORVAWNDDATACREATE(window, kSlot, 12));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetWindowPtr(window, kSlot), block);
    // The size is exactly what was asked for and the slot holds the returned pointer itself. This
    // block has no 6-byte header, unlike one made for a handler.
    EXPECT_EQ(OMEMSIZE(block), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(block[i], 0);
}

TEST_F(WindowFrameworkTest, ModelessWindowsJoinTheTasksListUntilTheyAreDestroyed) {
    // With this flag the framework enters each window in the list by itself; the test makes no
    // call to add one.
    entry.flags = ORVAWND_MODELESS;
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 0);
    const HWND first = create(WS_POPUP);
    const HWND second = create(WS_POPUP);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 2);
    EXPECT_EQ(ORVADIALOGGETWINDOW(0), first);
    EXPECT_EQ(ORVADIALOGGETWINDOW(1), second);
    EXPECT_EQ(ORVADIALOGGETWINDOW(2), 0);
    EXPECT_EQ(ORVAWNDPROCGETFLAGS(ORVAWNDPROCACCESSDATA(first)), ORVAWND_MODELESS);

    const DWORD blocksWithList = OmemTestLiveBlocks();
    DestroyWindow(first);
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 1);
    // Entries move up when an earlier one goes, so an index is only good until the next removal.
    EXPECT_EQ(ORVADIALOGGETWINDOW(0), second);
    DestroyWindow(second);
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 0);
    EXPECT_LT(OmemTestLiveBlocks(), blocksWithList - 2);  // both instance blocks and the list are gone
}

TEST_F(WindowFrameworkTest, TheListIsFreedWithItsLastWindowAndMadeAgain) {
    const HWND a = createWindow("A", 0, 0, 50, 50);
    const HWND b = createWindow("B", 0, 0, 50, 50);
    const DWORD blocksBefore = OmemTestLiveBlocks();
    EXPECT_FALSE(ORVADIALOGADDWINDOW(HWND(0x7FF0)));
    EXPECT_FALSE(ORVADIALOGREMOVEWINDOW(a));  // no list yet
    EXPECT_TRUE(ORVADIALOGADDWINDOW(a));
    // Adding a listed window again succeeds without a second entry, so a single removal is enough
    // to take it out.
    EXPECT_TRUE(ORVADIALOGADDWINDOW(a));  // listed once
    EXPECT_TRUE(ORVADIALOGADDWINDOW(b));
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 2);
    EXPECT_GT(OmemTestLiveBlocks(), blocksBefore);
    EXPECT_TRUE(ORVADIALOGREMOVEWINDOW(a));
    // The list still exists because of b, so this failure is about the missing entry and not about
    // a missing list.
    EXPECT_FALSE(ORVADIALOGREMOVEWINDOW(a));
    EXPECT_TRUE(ORVADIALOGREMOVEWINDOW(b));
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 0);
    // Back at the first count: the list's memory goes with the last entry and not only when the
    // task ends.
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
    EXPECT_TRUE(ORVADIALOGADDWINDOW(b));
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 1);
    EXPECT_EQ(ORVADIALOGGETWINDOW(0), b);
}

TEST_F(WindowFrameworkTest, KeysReachTheModelessDialogHoldingTheFocus) {
    // The edit class has to exist before the loop creates its first edit control.
    orva::user::controls::registerControlClasses();
    entry.flags = ORVAWND_MODELESS;
    HWND dialogs[2], edits[2];
    for (int i = 0; i < 2; ++i) {
        dialogs[i] = create(WS_POPUP | WS_VISIBLE);
        ASSERT_NE(dialogs[i], 0);
        edits[i] = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 100, 20, dialogs[i],
                                HMENU(10), instance, nullptr);
        ASSERT_NE(edits[i], 0);
    }
    ASSERT_EQ(ORVADIALOGGETWINDOW(0), dialogs[0]);  // the first was added first
    // The focus goes to the second dialog on purpose: if the list were simply tried from the
    // front, the first dialog would get the key.
    SetFocus(edits[1]);
    MSG key = {edits[1], WM_CHAR, 'x', 1, 0, {0, 0}};
    // TRUE means that the message has already been delivered, as the "x" in the edit shows. A
    // message loop must not dispatch it again, or the character would arrive twice.
    EXPECT_TRUE(ORVADIALOGISMESSAGE(&key));
    char text[16] = "";
    GetWindowText(edits[1], text, sizeof(text));
    EXPECT_STREQ(text, "x");
    GetWindowText(edits[0], text, sizeof(text));
    EXPECT_STREQ(text, "");
    // The first dialog does not hold the focus: even a message for its own edit is left to the loop.
    MSG toFirst = {edits[0], WM_CHAR, 'z', 1, 0, {0, 0}};
    EXPECT_FALSE(ORVADIALOGISMESSAGE(&toFirst));
    GetWindowText(edits[0], text, sizeof(text));
    EXPECT_STREQ(text, "");

    // An ordinary window outside the list takes the focus, so neither dialog may claim the next
    // key.
    const HWND outside = createWindow("Outside", 0, 0, 50, 50);
    SetFocus(outside);
    MSG elsewhere = {outside, WM_CHAR, 'y', 1, 0, {0, 0}};
    EXPECT_FALSE(ORVADIALOGISMESSAGE(&elsewhere));  // no listed dialog holds the focus
    EXPECT_FALSE(ORVADIALOGISMESSAGE(nullptr));
    // Destroying both dialogs takes them off the list and so frees it, which sets up the last
    // check.
    DestroyWindow(dialogs[0]);
    DestroyWindow(dialogs[1]);
    EXPECT_FALSE(ORVADIALOGISMESSAGE(&key));  // no list any more
}

TEST_F(WindowFrameworkTest, EachTaskHasItsOwnList) {
    const HWND mine = createWindow("Mine", 0, 0, 50, 50);
    ASSERT_TRUE(ORVADIALOGADDWINDOW(mine));
    // Both start with values the test does not expect, so it fails if the other task never runs.
    WORD countInOtherTask = 0xFFFF;
    BOOL removedThere = TRUE;
    startTask("other", [&] {
        countInOtherTask = ORVADIALOGGETCOUNT();
        // The window is listed, but by the first task, so this removal must fail and leave that
        // task's list as it is.
        removedThere = ORVADIALOGREMOVEWINDOW(mine);
        return 0;
    });
    EXPECT_EQ(countInOtherTask, 0);
    EXPECT_FALSE(removedThere);
    EXPECT_EQ(ORVADIALOGGETCOUNT(), 1);
}

}  // namespace
