// Private dialog classes made from the platform's dialog class, and a modal dialog of one run through
// DIALOGPROC, a framework class procedure and the deferred close.
#include <orvaomem.h>

#include <filesystem>
#include <string>
#include <vector>

#include <orvamodule.h>
#include "core_session.h"
#include "driver.h"
#include "msgbox_driver.h"

namespace {

using orva::test::CoreSessionTest;

// At 13 characters this name fits the length byte in stringBlock(), and the same constant goes
// into the dialog template, so the class that is registered and the class the template asks for
// cannot drift apart.
constexpr const char* kPrivateClass = "PrivateDialog";
constexpr UINT kCloseRequest = WM_USER + 10;
// The framework's block lives in the dialog's user slot.
constexpr int kSlot = ORVA_DIALOGDATAINDEX;

// One block per dialog, sized by the sizeof passed to ORVAWNDPROCHANDLER. Nothing here assigns
// window, so the handlers rely on the framework having filled it in by the time WM_INITDIALOG
// arrives.
struct DialogInstance {
    HWND window;
    WORD initCount;
};

// The handler answers the close request itself and passes everything else on to ORVADIALOGPROC.
// Once the dialog is initialised it asks for its own close, so a modal run ends without input.
LRESULT WINAPI handler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = static_cast<DialogInstance*>(instance);
    switch (message) {
        case WM_INITDIALOG:
            ++data->initCount;
            // Posted, not sent: the request waits in the queue until the dialog's own loop fetches
            // it, after WM_INITDIALOG has been dealt with.
            PostMessage(data->window, kCloseRequest, 0, 0);
            return ORVADIALOGPROC(data->window, message, wParam, lParam);
        case kCloseRequest:
            // The 42 becomes the return value of the modal call, which is how the tests know the
            // run ended through this branch. The close state only marks the dialog; it is taken
            // down after the handler has returned.
            ORVAWNDPROCSETRESULT(instance, 42);
            ORVAWNDPROCSETCLOSESTATE(instance, 1);
            return 0;
    }
    return ORVADIALOGPROC(data->window, message, wParam, lParam);
}

// Binds the instance size, the window slot and the handler together. Windows messages come in
// here, and the framework turns the window into the instance pointer that the handler receives.
LRESULT WINAPI classProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(hwnd, message, wParam, lParam, sizeof(DialogInstance), kSlot, ORVAWND_DIALOG,
                              handler, ORVADIALOGPROC);
}

// A dialog that asks, from inside its handler, whether to close: the close is requested while the message
// box runs its own loop, and happens only once the handler that opened the box has returned.
struct NestedClose {
    // Saved by askingHandler before it opens the box, because the callback that runs while the box
    // is up has no other way to name the instance it wants closed.
    LPVOID instance = nullptr;
    bool openWhileAsking = false;
    bool openAfterTheBox = false;
} nested;

// Unlike handler, this one never sets the close state. The test does that from the message box
// callback, while this function is still waiting for the answer.
LRESULT WINAPI askingHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = static_cast<DialogInstance*>(instance);
    if (message == WM_INITDIALOG) PostMessage(data->window, kCloseRequest, 0, 0);
    if (message == kCloseRequest) {
        nested.instance = instance;
        const int answer = _ORVAMESSAGEBOX(data->window, "Close the dialog?", "Nested", MB_YESNO);
        // Sampled after the box has gone but before this handler returns, the last moment at which
        // the dialog must still exist.
        nested.openAfterTheBox = IsWindow(data->window);
        ORVAWNDPROCSETRESULT(instance, answer);
        return 0;
    }
    return ORVADIALOGPROC(data->window, message, wParam, lParam);
}

LRESULT WINAPI askingClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(hwnd, message, wParam, lParam, sizeof(DialogInstance), kSlot, ORVAWND_DIALOG,
                              askingHandler, ORVADIALOGPROC);
}

// Behaves as a dialog procedure but has an address different from classProc, so a second
// registration that replaced the first would show in the class record.
LRESULT WINAPI otherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// A Win16 dialog template without items: style, count, x, y, cx, cy, no menu, the class, the caption.
std::vector<BYTE> dialogTemplate(const char* className) {
    std::vector<BYTE> bytes;
    // Stores the low byte first, as the template format wants: 100 becomes 0x64, 0x00.
    auto word = [&](WORD w) {
        bytes.push_back(BYTE(w));
        bytes.push_back(BYTE(w >> 8));
    };
    auto text = [&](const char* s) {
        while (*s)
            bytes.push_back(BYTE(*s++));
        bytes.push_back(0);
    };
    // DS_SETFONT is not among these bits, so the template ends after the caption with no font size
    // or face name.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    word(LOWORD(style));
    word(HIWORD(style));
    bytes.push_back(0);
    for (WORD v : {10, 10, 100, 60})
        word(v);
    bytes.push_back(0);
    text(className);
    text("Private");
    return bytes;
}

// DLGTEST: string 16 names the private class, and a dialog template of the same name uses it.
constexpr UINT kClassNameId = 16;
// Falls in the same block of sixteen as string 16 but has length zero there, so the block is found
// and the name in it is empty.
constexpr UINT kMissingNameId = 20;

// A string resource holds sixteen strings, each a length byte followed by its text. String 16 is
// the first of block 16 / 16 + 1 = 2, the id used in kEntries. The block takes 1 + 13 + 15 = 29
// bytes.
std::string stringBlock() {
    std::string block;
    block += char(13);
    block += kPrivateClass;
    block.append(15, '\0');  // ids 17 to 31 are empty
    return block;
}
// This and kTemplate must stand before kEntries: objects in one source file are initialised in
// order, and the entries keep raw pointers into both buffers.
const std::string kStrings = stringBlock();
const std::vector<BYTE> kTemplate = dialogTemplate(kPrivateClass);
const orva::kernel::ResourceEntry kEntries[] = {
    {{6, nullptr},
     {2, nullptr},
     reinterpret_cast<const BYTE*>(kStrings.data()),
     DWORD(kStrings.size()),
     0x1030},
    {{5, nullptr}, {0, "PRIVATEDIALOG"}, kTemplate.data(), DWORD(kTemplate.size()), 0x1030},
};
// The 2 matches the number of entries above and has to change with them.
const orva::kernel::ResourceTable kResources = {kEntries, 2};
// The path is the one the tests write a small file to before they call LoadLibrary("DLGTEST").
const orva::kernel::ModuleDescriptor kDialogModule = {
    "DLGTEST", "C:\\WINDOWS\\SYSTEM\\DLGTEST.DLL", true, nullptr, &kResources, nullptr, nullptr, nullptr,
};
ORVA_BUILTIN_MODULE(kDialogModule);

class DialogClassTest : public CoreSessionTest {
  protected:
    void SetUp() override {
        CoreSessionTest::SetUp();
        startCore();
        instance = testInstance();
    }
    HINSTANCE instance = 0;
};

TEST_F(DialogClassTest, APrivateClassCopiesTheDialogClass) {
    WNDCLASS system{};
    // 0x8002 is 32770, the atom of the system's dialog class. Its cbWndExtra is the yardstick for
    // the private class below.
    ASSERT_TRUE(GetClassInfo(0, MAKEINTATOM(0x8002), &system));
    const HICON icon = HICON(7);  // copied as given
    ASSERT_TRUE(ORVADIALOGREGISTERCLASS(instance, kPrivateClass, classProc, icon, FALSE));
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(instance, kPrivateClass, &wc));
    EXPECT_EQ(WNDPROC(wc.lpfnWndProc), classProc);  // copied: the record is packed
    EXPECT_EQ(HINSTANCE(wc.hInstance), instance);
    EXPECT_EQ(HICON(wc.hIcon), icon);
    EXPECT_EQ(int(wc.cbWndExtra), int(system.cbWndExtra));
    EXPECT_EQ(wc.style & CS_GLOBALCLASS, 0u);
    EXPECT_EQ(LPCSTR(wc.lpszMenuName), nullptr);
    // Registered already for the instance: 1, and the first registration stays.
    EXPECT_TRUE(ORVADIALOGREGISTERCLASS(instance, kPrivateClass, otherProc, 0, FALSE));
    ASSERT_TRUE(GetClassInfo(instance, kPrivateClass, &wc));
    EXPECT_EQ(WNDPROC(wc.lpfnWndProc), classProc);  // copied: the record is packed
    EXPECT_TRUE(ORVADIALOGUNREGISTERCLASS(instance, kPrivateClass));
    EXPECT_FALSE(ORVADIALOGUNREGISTERCLASS(instance, kPrivateClass));

    // The last argument decides the class style: TRUE sets CS_GLOBALCLASS, FALSE left it clear
    // above.
    ASSERT_TRUE(ORVADIALOGREGISTERCLASS(instance, "GlobalDialog", classProc, 0, TRUE));
    ASSERT_TRUE(GetClassInfo(instance, "GlobalDialog", &wc));
    EXPECT_EQ(wc.style & CS_GLOBALCLASS, UINT(CS_GLOBALCLASS));
}

TEST_F(DialogClassTest, NullArgumentsAreRefused) {
    EXPECT_FALSE(ORVADIALOGREGISTERCLASS(0, kPrivateClass, classProc, 0, FALSE));
    EXPECT_FALSE(ORVADIALOGREGISTERCLASS(instance, nullptr, classProc, 0, FALSE));
    EXPECT_FALSE(ORVADIALOGREGISTERCLASS(instance, kPrivateClass, nullptr, 0, FALSE));
    EXPECT_FALSE(ORVADIALOGUNREGISTERCLASS(0, kPrivateClass));
    EXPECT_FALSE(ORVADIALOGUNREGISTERCLASS(instance, nullptr));
    EXPECT_EQ(ORVADIALOGGETCALLBACK(), &DIALOGPROC);
}

TEST_F(DialogClassTest, AModalDialogRunsThroughTheClassProcedureAndClosesDeferred) {
    ASSERT_TRUE(ORVADIALOGREGISTERCLASS(instance, kPrivateClass, classProc, 0, FALSE));
    const std::vector<BYTE> bytes = dialogTemplate(kPrivateClass);
    // Counted before and after the run, so an instance block that outlived its dialog would show
    // as a difference.
    const DWORD blocksBefore = OmemTestLiveBlocks();
    EXPECT_EQ(DialogBoxIndirectParam(instance, bytes.data(), 0, ORVADIALOGGETCALLBACK(), 0), 42);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
    // DIALOGPROC answers only WM_INITDIALOG; every other message is the class procedure's.
    EXPECT_EQ(DIALOGPROC(0, WM_COMMAND, IDOK, 0), FALSE);
}

TEST_F(DialogClassTest, ACloseRequestedFromANestedMessageBoxWaitsForTheOuterHandler) {
    ASSERT_TRUE(ORVADIALOGREGISTERCLASS(instance, kPrivateClass, askingClassProc, 0, FALSE));
    const std::vector<BYTE> bytes = dialogTemplate(kPrivateClass);
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDYES);
    HWND dialog = 0;
    // Runs while askingHandler is still inside _ORVAMESSAGEBOX. The box's parent is the dialog,
    // and its handle is kept so the test can check at the end that the window is gone.
    boxes.onShow = [&](HWND box) {
        dialog = GetParent(box);
        ORVAWNDPROCSETCLOSESTATE(nested.instance, 1);
        nested.openWhileAsking = IsWindow(dialog);
    };
    // nested is shared by the whole file, so it is cleared before the dialog starts to fill it.
    nested = NestedClose{};
    // The handler stores the answer after the close was requested, and that later result is still
    // the one the modal call returns.
    EXPECT_EQ(DialogBoxIndirectParam(instance, bytes.data(), 0, ORVADIALOGGETCALLBACK(), 0), IDYES);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Close the dialog?");
    EXPECT_TRUE(nested.openWhileAsking);
    EXPECT_TRUE(nested.openAfterTheBox) << "the close waits until the handler that asked returns";
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogClassTest, DialogsRunFromTheClassNameStringOfTheModule) {
    writeDriveFile("WINDOWS\\SYSTEM\\DLGTEST.DLL", "MZ");
    const HINSTANCE module = LoadLibrary("DLGTEST");
    // LoadLibrary reports failure with a value below 32.
    ASSERT_GE(module, 32);
    // Id 0, an empty string and a missing procedure for an unregistered class are refused alike:
    // the modal call gives -1, the modeless one 0.
    EXPECT_EQ(ORVADIALOGBOX(module, 0, 0, classProc, 0, 0), -1);
    EXPECT_EQ(ORVADIALOGBOX(module, kMissingNameId, 0, classProc, 0, 0), -1);
    EXPECT_EQ(ORVADIALOGBOX(module, kClassNameId, 0, nullptr, 0, 0), -1);  // no procedure and no class
    EXPECT_EQ(ORVADIALOGCREATE(module, 0, 0, classProc, 0, 0), 0);

    WNDCLASS wc{};
    // The second pass shows that the first one left no class behind and that the name can be
    // registered again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_FALSE(GetClassInfo(module, kPrivateClass, &wc));
        EXPECT_EQ(ORVADIALOGBOX(module, kClassNameId, 0, classProc, HWND(0x7FF0), 0), 42);
        EXPECT_FALSE(GetClassInfo(module, kPrivateClass, &wc));  // unregistered after the run
    }

    const HWND modeless = ORVADIALOGCREATE(module, kClassNameId, 0, classProc, 0, 0);
    ASSERT_NE(modeless, 0);
    EXPECT_TRUE(GetClassInfo(module, kPrivateClass, &wc));  // a modeless dialog keeps its class
    DestroyWindow(modeless);
}

TEST_F(DialogClassTest, ScreenshotOfThePrivateDialogCentredOverItsParent) {
    writeDriveFile("WINDOWS\\SYSTEM\\DLGTEST.DLL", "MZ");
    const HINSTANCE module = LoadLibrary("DLGTEST");
    ASSERT_GE(module, 32);
    // A parent that erases its background, so the dialog's first place leaves no trace once it moves.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "DialogParent";
    ASSERT_NE(RegisterClass(&wc), 0);
    const HWND parent = CreateWindow("DialogParent", "Parent Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                                     40, 460, 320, 0, 0, instance, nullptr);
    ASSERT_NE(parent, 0);
    const HWND dialog = ORVADIALOGCREATE(module, kClassNameId, 0, classProc, parent, 0);
    ASSERT_NE(dialog, 0);
    ASSERT_TRUE(ORVACENTERWINDOW(dialog, TRUE));
    orva::test::Driver driver(session());
    driver.runUntilIdle();
    ASSERT_TRUE(driver.saveScreen(std::filesystem::current_path() / "core_private_dialog_centred.png"));
    RECT client, box;
    GetClientRect(parent, &client);
    GetWindowRect(dialog, &box);
    POINT origin = {0, 0};
    ClientToScreen(parent, &origin);
    // Each half is truncated on its own, as in the position tests: a client width of 301 and a box
    // width of 101 give 150 - 50 = 100.
    EXPECT_EQ(box.left, origin.x + client.right / 2 + (box.left - box.right) / 2);
    EXPECT_EQ(box.top, origin.y + client.bottom / 2 + (box.top - box.bottom) / 2);
}

}  // namespace
