// The superclass pattern: what a class keeps of its base, how it differs from it, that a class built on a
// library class needs that class first, and how a message travels down a chain with one record per layer.
#include <gtest/gtest.h>
#include <orva2.h>

#include <vector>

#include "../../../utility/controls/controls_internal.h"
#include "../../../utility/frame/class_table.h"
#include "controls_test.h"

namespace {

using orva::utility::kInstanceSlotBytes;
using orva::utility::registerSuperclass;
using orva::utility::SuperclassBase;
using orva::utility::SuperclassDescription;
using orva::utility::unregisterSuperclass;

// The base fixture starts the library before the body of a test, so the library's classes are
// registered when it begins. Tests that need them absent call stopLibrary() first and, where they
// need the library again, start and end it themselves.
class ControlClasses : public orva::test::ControlsTest {};

// A class's registration, copied out of the packed WNDCLASS so that its fields can be compared.
struct ClassFacts {
    WNDPROC lpfnWndProc;
    int cbWndExtra;
    UINT style;
    HINSTANCE hInstance;
    HBRUSH hbrBackground;
    HCURSOR hCursor;
    HICON hIcon;
};

// Looks the class up without an instance. The function returns a value, so it can't use ASSERT: a
// class that isn't found is reported with its name and the caller goes on to its comparisons.
ClassFacts classInfo(const char* name) {
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(0, name, &wc)) << name;
    return {wc.lpfnWndProc, wc.cbWndExtra, wc.style, wc.hInstance, wc.hbrBackground, wc.hCursor, wc.hIcon};
}

// The library appends its slots behind the extra bytes of the base, so the first slot begins
// exactly at the base's cbWndExtra. The lower-case name is deliberate: class names match whatever
// their case.
TEST_F(ControlClasses, DragListBoxIsAGlobalListBoxWithTwoSlotsMore) {
    const ClassFacts listBox = classInfo("ListBox");
    const ClassFacts drag = classInfo("orva2dadlb");
    EXPECT_EQ(drag.lpfnWndProc, &ORVADADLISTBOXPROCHANDLER);
    EXPECT_EQ(drag.cbWndExtra, listBox.cbWndExtra + 2 * kInstanceSlotBytes);
    EXPECT_EQ(drag.style, listBox.style | CS_GLOBALCLASS);
    EXPECT_EQ(drag.hInstance, library());
    EXPECT_EQ(drag.hbrBackground, listBox.hbrBackground);
    EXPECT_EQ(drag.hCursor, listBox.hCursor);
    EXPECT_EQ(drag.hIcon, listBox.hIcon);
    EXPECT_EQ(orva::utility::dragListBoxClass().listBox.procedure, listBox.lpfnWndProc);
    EXPECT_EQ(orva::utility::dragListBoxClass().listBox.slot, listBox.cbWndExtra);

    // Ending the library must take the class away too, so the same lookup now has to fail.
    stopLibrary();
    WNDCLASS gone{};
    EXPECT_FALSE(GetClassInfo(0, "ORVA2DADLB", &gone));
}

TEST_F(ControlClasses, RegistrationAndUnregistrationFollowTheClassOrder) {
    // Clearing first drops what SetUp registered. The trace then holds the "-" entries of
    // stopLibrary() followed by the "+" entries of the new start, in that order.
    orva::utility::clearClassTrace();
    stopLibrary();
    ASSERT_TRUE(ORVADLLINITIALIZE());
    // Taken before the library is ended again, so the "-" entries found below are those of
    // stopLibrary().
    const std::string trace = orva::utility::classTrace();
    ORVADLLTERMINATE();
    // The drag list box comes before the frame's dialog class and is undone after it.
    const size_t registered = trace.find("+ORVA2DADLB"), dialog = trace.find("+ORVA2DIALOG");
    const size_t unregistered = trace.find("-ORVA2DADLB"), dialogGone = trace.find("-ORVA2DIALOG");
    ASSERT_NE(registered, std::string::npos) << trace;
    ASSERT_NE(unregistered, std::string::npos) << trace;
    EXPECT_LT(registered, dialog) << trace;
    EXPECT_GT(unregistered, dialogGone) << trace;
}

// The tests compare just the address of this procedure; no window of a class that uses it is
// created.
LRESULT WINAPI ownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ControlClasses, ASuperclassKeepsItsBaseAndChangesWhatItsRowSays) {
    struct Case {
        SuperclassDescription description;
        // Spelled in another case than the description's own baseName, so the lookup by either
        // spelling has to find the same class.
        const char* baseName;
    };
    const Case cases[] = {
        // A static with the window background, the arrow and the application icon.
        {{.name = "TestStatic",
          .baseName = "STATIC",
          .procedure = ownProc,
          .replaceBackground = true,
          .background = HBRUSH(COLOR_WINDOW + 1),
          .arrowCursor = true,
          .applicationIcon = true},
         "Static"},
        // An edit with double clicks and no background, the base's cursor and icon kept.
        {{.name = "TestEdit",
          .baseName = "edit",
          .procedure = ownProc,
          .styleAdded = CS_GLOBALCLASS | CS_DBLCLKS,
          .replaceBackground = true},
         "EDIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.name);
        const ClassFacts base = classInfo(c.baseName);
        SuperclassBase saved;
        ASSERT_TRUE(registerSuperclass(library(), c.description, saved));
        const ClassFacts made = classInfo(c.description.name);
        EXPECT_EQ(saved.procedure, base.lpfnWndProc);
        EXPECT_EQ(saved.slot, base.cbWndExtra);
        // One superclass layer costs one slot. The saved slot is the old cbWndExtra, so the
        // layer's pointer lies right behind the base's bytes and never over them.
        EXPECT_EQ(made.cbWndExtra, base.cbWndExtra + kInstanceSlotBytes);
        // The added bits are joined to the base's, so a base style can't be lost. A row that adds
        // a bit the base already has still passes.
        EXPECT_EQ(made.style, base.style | c.description.styleAdded);
        EXPECT_EQ(made.lpfnWndProc, &ownProc);
        EXPECT_EQ(made.hInstance, library());
        // Can be compared without a condition because both rows replace the background. A row that
        // keeps it would have to be compared with base.hbrBackground.
        EXPECT_EQ(made.hbrBackground, c.description.background);
        if (c.description.arrowCursor)
            EXPECT_EQ(made.hCursor, LoadCursor(0, IDC_ARROW));
        else
            EXPECT_EQ(made.hCursor, base.hCursor);
        if (c.description.applicationIcon) {
            // Checked first because two null handles would also compare equal in the next line.
            EXPECT_NE(made.hIcon, HICON(0));
            EXPECT_EQ(made.hIcon, LoadIcon(0, IDI_APPLICATION));
        } else {
            EXPECT_EQ(made.hIcon, base.hIcon);
        }
        // The same class twice for the same instance is refused and the saved base stays.
        SuperclassBase again{&ownProc, 77};
        // The record is filled beforehand with a procedure and the slot 77, so a refused
        // registration that still wrote to it would show.
        EXPECT_FALSE(registerSuperclass(library(), c.description, again));
        EXPECT_EQ(again.slot, 77);
        unregisterSuperclass(library(), c.description.name, saved);
        // Unregistering clears the saved base through the reference, so a stale procedure can't be
        // called by way of it.
        EXPECT_EQ(saved.procedure, nullptr);
        WNDCLASS gone{};
        EXPECT_FALSE(GetClassInfo(0, c.description.name, &gone));
    }
}

// ---- A class built on the drag list box ----------------------------------------------------------------

// What the outer layer of a derived window saw of the layers below it.
struct Observed {
    bool outerFirst = false;       // at WM_NCCREATE the lower layers had no record yet
    bool allAtDestroy = false;     // at WM_NCDESTROY every layer's record was still there, each its own
    bool lowerFreedAfter = false;  // and once the message went down, the lower records were gone
};

// The framework's records are 2-byte aligned, as the platform's were.
struct DerivedRecord {
    // Must stay the first member. The handler reads it without ever setting it: the window's
    // handle is already at the start of the record when the handler is called.
    HWND window;
    // Written at WM_NCCREATE and compared at WM_NCDESTROY, to show that the same record lasted for
    // the window's whole life.
    WORD marker;
};

// Shared by the tests and the class's procedure, which reads slot and procedure from it at every
// message. It must therefore be filled by registerSuperclass() before a window of the class is
// created.
SuperclassBase& derivedBase() {
    static SuperclassBase base;
    return base;
}

Observed& observed() {
    static Observed seen;
    return seen;
}

int engineSlot() {
    return orva::utility::dragListBoxClass().listBox.slot;
}

int layerSlot() {
    return orva::utility::dragListBoxClass().layerSlot();
}

// Runs as the outermost of the layers, so it sees a message before the lower ones do. What it
// looks at before CallWindowProc is their state before the message, and what it looks at
// afterwards is their state once they have handled it.
LRESULT WINAPI derivedHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* record = static_cast<DerivedRecord*>(instance);
    const HWND window = record->window;
    if (message == WM_NCCREATE) {
        record->marker = 0x5A5A;
        // The message hasn't been passed down yet, so both lower slots must still be null although
        // this layer already has its record.
        observed().outerFirst = !GetWindowPtr(window, engineSlot()) && !GetWindowPtr(window, layerSlot());
    }
    if (message == WM_NCDESTROY) {
        const void* engine = GetWindowPtr(window, engineSlot());
        const void* layer = GetWindowPtr(window, layerSlot());
        const void* own = GetWindowPtr(window, derivedBase().slot);
        // Three non-null pointers aren't enough, since one record might be shared by two layers;
        // hence the comparisons. ORVAWNDPROCACCESSDATA must give the record of the outermost
        // layer, the one this handler was called with.
        observed().allAtDestroy = engine && layer && own && engine != layer && layer != own &&
                                  ORVAWNDPROCACCESSDATA(window) == instance && record->marker == 0x5A5A;
        const LRESULT result = CallWindowProc(derivedBase().procedure, window, message, wParam, lParam);
        // Has to be read here, after the lower layers have returned and while the window's extra
        // bytes can still be reached. After DestroyWindow the test could no longer ask.
        observed().lowerFreedAfter =
            !GetWindowPtr(window, engineSlot()) && !GetWindowPtr(window, layerSlot());
        return result;
    }
    return CallWindowProc(derivedBase().procedure, window, message, wParam, lParam);
}

// Names this layer to the library: the size of its record, the slot that holds the pointer to it,
// the handler, and the procedure below.
LRESULT WINAPI derivedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(DerivedRecord), derivedBase().slot,
                              ORVAWND_PLAIN, derivedHandler, derivedBase().procedure);
}

const SuperclassDescription kDerived{
    .name = "TestDerivedDadlb", .baseName = "ORVA2DADLB", .procedure = derivedProc};

TEST_F(ControlClasses, AClassOnTheDragListBoxRegistersOnlyAfterIt) {
    stopLibrary();
    // The base is a static that another test fills too, so it is reset; otherwise the null check
    // after the refused registration could see an old value.
    derivedBase() = SuperclassBase{};
    EXPECT_FALSE(registerSuperclass(0, kDerived, derivedBase()));
    EXPECT_EQ(derivedBase().procedure, nullptr);
    WNDCLASS none{};
    EXPECT_FALSE(GetClassInfo(0, kDerived.name, &none));

    // stopLibrary() has made TearDown leave the library alone, so this start needs its own
    // ORVADLLTERMINATE at the end of the test.
    ASSERT_TRUE(ORVADLLINITIALIZE());
    ASSERT_TRUE(registerSuperclass(0, kDerived, derivedBase()));
    EXPECT_EQ(derivedBase().procedure, &ORVADADLISTBOXPROCHANDLER);
    // The drag list box already has two slots behind the system list box's bytes, so the derived
    // layer's slot is the third.
    EXPECT_EQ(derivedBase().slot, classInfo("ORVA2DADLB").cbWndExtra);
    // The derived class goes first, while the library class it is built on still exists.
    unregisterSuperclass(0, kDerived.name, derivedBase());
    ORVADLLTERMINATE();
}

TEST_F(ControlClasses, EachLayerOfADerivedWindowKeepsItsRecordUntilNcDestroy) {
    derivedBase() = SuperclassBase{};
    observed() = Observed{};
    ASSERT_TRUE(registerSuperclass(0, kDerived, derivedBase()));
    const HWND window = CreateWindow(kDerived.name, "", WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10, 120, 100,
                                     0, 0, 0, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(observed().outerFirst);
    // Through three layers to the system list box and back.
    SendMessage(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("through"));
    char text[16] = "";
    // LB_GETTEXT returns the length without the terminating null: "through" has 7 characters.
    EXPECT_EQ(SendMessage(window, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_STREQ(text, "through");
    // The window has no LBS_EXTENDEDSEL style, so it can't hold a multiple selection and the
    // answer is 0.
    EXPECT_EQ(SendMessage(window, ORVADAD_QUERYMULTIPLE, 0, 0), 0);
    DestroyWindow(window);
    EXPECT_TRUE(observed().allAtDestroy);
    EXPECT_TRUE(observed().lowerFreedAfter);
    // Comes after DestroyWindow because a class can't be unregistered while a window of it exists.
    unregisterSuperclass(0, kDerived.name, derivedBase());
}

// ---- A message no layer handles ------------------------------------------------------------------------

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received>& received() {
    static std::vector<Received> log;
    return log;
}

// WM_USER is 0x400, so this is message 0x1634, in the range left to private messages.
constexpr UINT kNobodysMessage = WM_USER + 0x1234;

LRESULT WINAPI recordingBaseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNobodysMessage) {
        received().push_back({message, wParam, lParam});
        // DefWindowProc returns 0 for a message it doesn't know, so this value in the sender's
        // hands proves that the answer came from here and travelled back up unchanged.
        return 0x600D;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

SuperclassBase& passingBase() {
    static SuperclassBase base;
    return base;
}

// This layer's record is nothing but the window's handle, which the library has put at its start.
LRESULT WINAPI passingHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = *static_cast<HWND*>(instance);
    return CallWindowProc(passingBase().procedure, window, message, wParam, lParam);
}

LRESULT WINAPI passingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(HWND), passingBase().slot,
                              ORVAWND_PLAIN, passingHandler, passingBase().procedure);
}

TEST_F(ControlClasses, AMessageNoLayerHandlesReachesTheBaseUnchanged) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = recordingBaseProc;
    // An odd-looking size on purpose: the layer's slot then begins at offset 6, which isn't a
    // multiple of 4, so the pointer must be stored and read correctly without alignment.
    wc.cbWndExtra = 6;
    wc.lpszClassName = "RecordingBase";
    ASSERT_TRUE(RegisterClass(&wc));
    passingBase() = SuperclassBase{};
    const SuperclassDescription passing{
        .name = "PassingSuper", .baseName = "RecordingBase", .procedure = passingProc};
    ASSERT_TRUE(registerSuperclass(0, passing, passingBase()));
    EXPECT_EQ(passingBase().slot, 6);
    const HWND window = CreateWindow("PassingSuper", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(window);
    // Shows that the layer has its record; without it the message below could reach the base
    // without having passed through the layer.
    ASSERT_TRUE(ORVAWNDPROCACCESSDATA(window));
    received().clear();
    // Wider than 32 bits, so a layer that cut the value would deliver 0x12345678 and fail the
    // comparison.
    const LPARAM far = LPARAM(intptr_t(0x7FFF12345678));
    EXPECT_EQ(SendMessage(window, kNobodysMessage, 0xBEEF, far), 0x600D);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].wParam, 0xBEEF);
    EXPECT_EQ(received()[0].lParam, far);
    DestroyWindow(window);
    // The superclass is undone before the class it was made from, the reverse of the order of
    // registration.
    unregisterSuperclass(0, "PassingSuper", passingBase());
    UnregisterClass("RecordingBase", 0);
}

}  // namespace
