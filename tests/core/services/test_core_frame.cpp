// The core's frame: start and stop with the use count and the undo order, versions, the clock, strings
// from text-or-id arguments, window titles, the previous instance's window and the message box texts.
#include <orvaomem.h>

#include <cstring>
#include <string>

#include "core_session.h"
#include "msgbox_driver.h"

namespace {

using namespace orva::core;
using orva::test::kCaptionId;
using orva::test::kClassId;
using orva::test::kFormatId;
using orva::test::kMissingId;
using orva::test::kSectionId;

// The message boxes these tests open are answered with their default button.
class CoreFrameTest : public orva::test::CoreSessionTest {
  protected:
    void SetUp() override {
        CoreSessionTest::SetUp();
        boxes.listen();
    }
    orva::test::MessageBoxDriver boxes;
};

// Holds no button choice. It is passed as the box type and expected back unchanged in the log.
constexpr UINT kExclamation = 0x30;

// A trace lists completed steps, separated by spaces: "+" for a step done and "-" for one undone.
// The order matters, as the tests compare whole strings; the stop is the start read backwards.
const char* const kLibraryStart = "+memorylibrary +memoryclient +hookclient +inipath +dates +dialogs";
const char* const kLibraryStop = "-dialogs -dates -inipath -hookclient -memoryclient -memorylibrary";

// Probes whether the core holds its INI path at the moment: the call succeeds between the
// "+inipath" and "-inipath" steps and fails outside them. The path itself is not looked at.
bool iniPathPresent() {
    char path[260];
    return ORVAINIGETPROFILE(path, sizeof(path)) != 0;
}

// The first client runs all six steps. A later one adds only what belongs to a client, its memory
// client and its hook client, so library-wide steps must run once and be undone only when the use
// count falls to 0.
TEST_F(CoreFrameTest, TwoClientsShareTheLibraryUntilTheLastStops) {
    startCore();
    ASSERT_TRUE(ORVACOREDLLINITIALIZE());
    // SetUp cleared the trace before startCore, so it holds both starts in a row: the six steps of
    // the first client and the two of the second.
    EXPECT_EQ(startTrace(), std::string(kLibraryStart) + " +memoryclient +hookclient");
    EXPECT_EQ(useCount(), 2);
    EXPECT_EQ(OmemTestClientCount(), 2);

    // The trace only grows, so it is cleared here to let the next comparison see the stop alone.
    clearStartTrace();
    ORVACOREDLLTERMINATE();  // the first client stops: only its registrations go
    EXPECT_EQ(startTrace(), "-hookclient -memoryclient");
    EXPECT_TRUE(iniPathPresent());
    EXPECT_TRUE(hookWinIniCallbackRegistered(&ORVADATEWININICHANGECALLBACK));
    EXPECT_TRUE(OmemTestIsStarted());
    EXPECT_EQ(OmemTestClientCount(), 1);

    clearStartTrace();
    ORVACOREDLLTERMINATE();  // made by startCore; the fixture must not stop it again
    EXPECT_EQ(startTrace(), kLibraryStop);
    EXPECT_FALSE(iniPathPresent());
    EXPECT_FALSE(hookWinIniCallbackRegistered(&ORVADATEWININICHANGECALLBACK));
    EXPECT_FALSE(OmemTestIsStarted());
    EXPECT_EQ(OmemTestClientCount(), 0);
    EXPECT_EQ(useCount(), 0);
    startCore();  // keeps the fixture's count of clients right
}

// Uses no startCore, so the core has no client at all. The count must stay at 0 rather than go
// below it, or the next start would not be seen as the first.
TEST_F(CoreFrameTest, AStopWithoutAStartDoesNothing) {
    ORVACOREDLLTERMINATE();
    EXPECT_EQ(startTrace(), "");
    EXPECT_EQ(useCount(), 0);
}

// Each library step is made to fail in turn. The steps already done must be undone in reverse
// order, and the failing step itself must leave no entry, neither "+" nor "-".
TEST_F(CoreFrameTest, AFailedLibraryStepUndoesTheStepsBeforeItAndTheNextStartSucceeds) {
    struct Case {
        StartStep step;
        const char* trace;
    };
    // When HookClient fails, for example, two steps are complete, so the trace is those two
    // followed by their undoing, last one first. MemoryLibrary is the first step, so nothing
    // precedes it and the trace is empty.
    const Case cases[] = {
        {StartStep::MemoryLibrary, ""},
        {StartStep::MemoryClient, "+memorylibrary -memorylibrary"},
        {StartStep::HookClient, "+memorylibrary +memoryclient -memoryclient -memorylibrary"},
        {StartStep::IniPath,
         "+memorylibrary +memoryclient +hookclient -hookclient -memoryclient -memorylibrary"},
        {StartStep::DateSettings,
         "+memorylibrary +memoryclient +hookclient +inipath -inipath -hookclient -memoryclient "
         "-memorylibrary"},
        {StartStep::DialogManager,
         "+memorylibrary +memoryclient +hookclient +inipath +dates -dates -inipath "
         "-hookclient -memoryclient -memorylibrary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        clearStartTrace();
        // The failure stays set until it is switched off below, so each pass has only its own step
        // failing.
        setStartStepFailure(c.step, true);
        EXPECT_FALSE(ORVACOREDLLINITIALIZE());
        EXPECT_EQ(startTrace(), c.trace);
        // From here to the callback check, the state must be the same as if no start had been
        // tried.
        EXPECT_EQ(useCount(), 0);
        EXPECT_FALSE(OmemTestIsStarted());
        EXPECT_EQ(OmemTestClientCount(), 0);
        EXPECT_FALSE(iniPathPresent());
        EXPECT_FALSE(hookWinIniCallbackRegistered(&ORVADATEWININICHANGECALLBACK));

        setStartStepFailure(c.step, false);
        clearStartTrace();
        // Calls the core directly instead of through startCore, so the fixture does not count this
        // client. The stop at the end of the pass brings the use count back to 0, which the next
        // case relies on to be a first start again.
        ASSERT_TRUE(ORVACOREDLLINITIALIZE());
        EXPECT_EQ(startTrace(), kLibraryStart);
        ORVACOREDLLTERMINATE();
    }
}

TEST_F(CoreFrameTest, TheMemoryManagersRealStartFailingIsUndoneToo) {
    // The memory manager's own allocation for the INI path fails: the path step fails for real.
    OmemTestFailNth(1, TRUE, OMEM_FAULT_ALL);
    EXPECT_FALSE(ORVACOREDLLINITIALIZE());
    // Cleared before anything else allocates; the start at the end of the test needs its
    // allocations to succeed.
    OmemTestClearFaults();
    EXPECT_EQ(startTrace(),
              "+memorylibrary +memoryclient +hookclient -hookclient -memoryclient -memorylibrary");
    // The undo must give back what the earlier steps allocated, not only reverse the trace.
    EXPECT_EQ(OmemTestLiveBlocks(), 0u);
    startCore();
}

// With one client running, a failed second start may undo only its own memory client. Undoing the
// library-wide steps would take the INI path and the settings away from the client that is still
// using them.
TEST_F(CoreFrameTest, ALaterClientWhoseHookRegistrationFailsReleasesItsMemoryClient) {
    startCore();
    clearStartTrace();
    setStartStepFailure(StartStep::HookClient, true);
    EXPECT_FALSE(ORVACOREDLLINITIALIZE());
    EXPECT_EQ(startTrace(), "+memoryclient -memoryclient");
    EXPECT_EQ(useCount(), 1);
    EXPECT_EQ(OmemTestClientCount(), 1);
    EXPECT_TRUE(iniPathPresent());
}

TEST_F(CoreFrameTest, TestSupportSetInOneSessionIsGoneInTheNext) {
    setStartStepFailure(StartStep::IniPath, true);
    EXPECT_FALSE(ORVACOREDLLINITIALIZE());
    _ORVAMESSAGEBOX(0, "text", "caption", 0);
    ASSERT_EQ(lastMessageBox().count, 1);

    reopenSession([](const std::filesystem::path&) {});
    boxes.listen();
    EXPECT_EQ(startTrace(), "");
    EXPECT_EQ(lastMessageBox().count, 0);
    startCore();  // no step fails any more
    EXPECT_EQ(startTrace(), kLibraryStart);
}

TEST_F(CoreFrameTest, ANewSessionGetsAFreshCoreEvenWhenTheLastOneWasNotStopped) {
    // Not made through startCore, so the fixture does not count a client that is gone once the
    // session closes. Only the start at the end of the test is left for TearDown to stop.
    ASSERT_TRUE(ORVACOREDLLINITIALIZE());  // never stopped in this session
    WriteProfileString("intl", "sShortDate", "yy.MM.dd");
    char mask[20];
    // Reading the mask here fills the date cache of the first session, so a cache that outlived
    // the session would show up in the comparison further down.
    ORVADATEGETMASK(0, mask, sizeof(mask));
    ASSERT_STREQ(mask, "yy.MM.dd");
    // The major version is in the high byte and the minor in the low one: 3.10 gives 0x03 and
    // 0x0A. Version 3.00 gives 0x0300 below.
    ASSERT_EQ(ORVAGETWINVERSION(), 0x030A);
    setMachineValue("system", "Windows", "3.00");  // closes the session and opens a new one

    EXPECT_EQ(ORVAGETWINVERSION(), 0x0300);
    EXPECT_EQ(useCount(), 0);
    EXPECT_FALSE(iniPathPresent());  // the old session's block is not used
    EXPECT_FALSE(hookWinIniCallbackRegistered(&ORVADATEWININICHANGECALLBACK));
    // A picture different from the first session's, so that a stale mask cannot pass for a fresh
    // one.
    WriteProfileString("intl", "sShortDate", "dd/MM/yy");
    ORVADATEGETMASK(0, mask, sizeof(mask));
    EXPECT_STREQ(mask, "dd/MM/yy");  // read afresh, not the old session's cache
    startCore();
    EXPECT_TRUE(iniPathPresent());
}

TEST_F(CoreFrameTest, VersionsAndTheClock) {
    EXPECT_EQ(ORVAGETCOREVERSION(), 1);
    EXPECT_EQ(ORVAGETWINVERSION(), 0x030A);
    // GetVersion's high word carries the DOS version with the major number in the high byte too.
    EXPECT_EQ(ORVAGETDOSVERSION(), HIWORD(GetVersion()));
    EXPECT_GE(HIBYTE(ORVAGETDOSVERSION()), 3);

    const DWORD before = ORVAGETCLOCK();
    advanceClock(10000);  // ten seconds are 182 ticks of the BIOS clock
    const DWORD after = ORVAGETCLOCK();
    // One tick of slack on either side, since both readings are whole ticks and the interval may
    // begin and end anywhere within one.
    EXPECT_GE(after - before, 181u);
    EXPECT_LE(after - before, 183u);
}

TEST_F(CoreFrameTest, LoadStringLeavesAnEmptyStringOrNothing) {
    const HINSTANCE instance = testInstance();
    char buffer[32];

    // The filler tells a buffer that was emptied from one that was never written.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(ORVALOADSTRING(instance, kSectionId, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');  // size 0 writes nothing
    EXPECT_EQ(ORVALOADSTRING(instance, kSectionId, nullptr, 10), 0);

    struct Case {
        HINSTANCE instance;
        UINT id;
        int size;
        const char* text;
    };
    // A size of 5 leaves room for four characters and the terminator, so "Main Window" is cut to
    // "Main" and the length is 4. The last three cases, with no instance, an id of 0 and an
    // unknown id, must still leave an empty string behind.
    const Case cases[] = {
        {instance, kSectionId, 32, "Main Window"},
        {instance, kSectionId, 5, "Main"},
        {0, kSectionId, 32, ""},
        {instance, 0, 32, ""},
        {instance, kMissingId, 32, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(buffer, 'x', sizeof(buffer));
        const int length = ORVALOADSTRING(c.instance, c.id, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
        // For a failed load only a result not above 0 is required, so 0 and negative values both
        // pass.
        if (c.text[0] != '\0')
            EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
        else
            EXPECT_LE(length, 0);
    }
}

// A text argument is copied whole or refused, while a loaded string is cut to fit. The module to
// load from is found through the window, so an id without an existing window has no source.
TEST_F(CoreFrameTest, MakeStringResourceCopiesTextsAndLoadsIdsOfTheWindowsModule) {
    const HWND window = createWindow("Title", 10, 10, 100, 100);
    char buffer[8];
    struct Case {
        HWND window;
        LPCSTR textOrId;
        int result;
        const char* text;
    };
    // With 8 bytes, seven characters and the terminator just fit. The text of eight is refused
    // with result 0, but "From Module", loaded by id, is cut to the seven characters "From Mo".
    const Case cases[] = {
        {window, "short", 5, "short"},
        {window, "1234567", 7, "1234567"},
        {window, "12345678", 0, ""},  // its length is not below the size
        {window, MAKEINTRESOURCE(kCaptionId), 7, "From Mo"},
        {0, MAKEINTRESOURCE(kCaptionId), 0, ""},
        {window, MakeSpecialTextOrId(1039), 0, ""},
        {HWND(0x7777), MAKEINTRESOURCE(kCaptionId), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Refilled for each case, so the empty text expected of a refusal proves that the function
        // wrote the terminator itself.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(ORVAMAKESTRINGRESOURCE(c.window, c.textOrId, buffer, sizeof(buffer)), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
    // A null text (an id of 0 is one) and a size of 0 leave the buffer alone.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(ORVAMAKESTRINGRESOURCE(window, nullptr, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(ORVAMAKESTRINGRESOURCE(window, "a", buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(CoreFrameTest, MessageBoxCaptionsFollowTheirTextOrIdRules) {
    startCore();
    const HWND window = createWindow("Window Title", 10, 10, 100, 100);
    // At 256 characters this is too long to be used as a caption and makes the fallback apply.
    const std::string longCaption(256, 'c');
    struct Case {
        HWND window;
        LPCSTR caption;
        const char* expected;
    };
    // An unusable text caption falls back to the window's title, and to "Error!" when there is no
    // window. Ids differ: one that cannot be loaded for lack of a window gives "Error!", and so
    // does a special id even when the window exists. An id of 0 asks for the window's title.
    const Case cases[] = {
        {window, MAKEINTRESOURCE(0), "Window Title"},
        {window, MAKEINTRESOURCE(kCaptionId), "From Module"},
        {0, MAKEINTRESOURCE(kCaptionId), "Error!"},
        {0, MAKEINTRESOURCE(0), "Error!"},
        {window, MakeSpecialTextOrId(kCaptionId), "Error!"},
        {window, "Plain", "Plain"},
        {window, longCaption.c_str(), "Window Title"},
        {0, longCaption.c_str(), "Error!"},
        {HWND(0x7777), MAKEINTRESOURCE(0), "Error!"},  // a window that does not exist counts as none
        {window, reinterpret_cast<LPCSTR>(uintptr_t(0x7F0000001000)), "Window Title"},  // unreadable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        _ORVAMESSAGEBOX(c.window, "text", c.caption, 0);
        EXPECT_EQ(lastMessageBox().caption, c.expected);
        EXPECT_EQ(lastMessageBox().text, "text");
    }
}

TEST_F(CoreFrameTest, MessageBoxTextIsFormattedAndTooLongATextShowsError) {
    startCore();
    const HWND window = createWindow("Window Title", 10, 10, 100, 100);
    // The text is given as an id, so the format "Count %d" is loaded from the window's module
    // first and then filled with 42.
    _ORVAMESSAGEBOX(window, MAKEINTRESOURCE(kFormatId), "Cap", kExclamation, 42);
    EXPECT_EQ(lastMessageBox().text, "Count 42");
    EXPECT_EQ(lastMessageBox().caption, "Cap");
    EXPECT_EQ(lastMessageBox().type, static_cast<UINT>(kExclamation));
    EXPECT_EQ(lastMessageBox().window, window);

    // Pieces of 255 characters and single letters place the total on either side of the limit: 255
    // + 255 + 1 = 511 is shown, and one letter more replaces the whole text with "Error!" instead
    // of cutting it.
    const std::string part(255, 'a');
    _ORVAMESSAGEBOX(0, "%s%s", "Cap", 0, part.c_str(), "b");  // 256 characters
    EXPECT_EQ(lastMessageBox().text, part + "b");
    _ORVAMESSAGEBOX(0, "%s%s%s", "Cap", 0, part.c_str(), part.c_str(), "b");  // 511 characters
    EXPECT_EQ(lastMessageBox().text.size(), 511u);
    _ORVAMESSAGEBOX(0, "%s%s%s%s", "Cap", 0, part.c_str(), part.c_str(), "b", "c");  // 512 characters
    EXPECT_EQ(lastMessageBox().text, "Error!");
    // Five pieces make 5 * 255 = 1275 characters.
    _ORVAMESSAGEBOX(0, "%s%s%s%s%s", "Cap", 0, part.c_str(), part.c_str(), part.c_str(), part.c_str(),
                    part.c_str());
    EXPECT_EQ(lastMessageBox().text, "Error!");  // beyond the formatter's 1024 characters
}

TEST_F(CoreFrameTest, SetWindowTextTakesTextsAndBothKindsOfIds) {
    startCore();
    const HWND window = createWindow("Before", 10, 10, 100, 100);
    const std::string longTitle(256, 't');
    struct Case {
        LPCSTR textOrId;
        const char* title;
    };
    // A text of 256 characters empties the title; it is neither cut nor ignored. An id of 0
    // empties it too, while a special id shows "Error!".
    const Case cases[] = {
        {"Plain", "Plain"},
        {longTitle.c_str(), ""},
        {MakeSpecialTextOrId(1039), "Error!"},
        {MAKEINTRESOURCE(kCaptionId), "From Module"},
        {MAKEINTRESOURCE(0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Set again before each case, so a call that left the title alone would be caught, also
        // where the expected title is empty.
        SetWindowText(window, "Before");
        ORVASETWINDOWTEXT(window, c.textOrId);
        // Larger than the 256 characters of the long title, so the buffer cannot be what shortens
        // it.
        char title[300] = "";
        GetWindowText(window, title, sizeof(title));
        EXPECT_STREQ(title, c.title);
    }
    ORVASETWINDOWTEXT(HWND(0x7777), "ignored");  // no window: nothing happens
}

TEST_F(CoreFrameTest, ShowPrevClassRaisesTheRunningCopysWindow) {
    // testInstance registers the class on its first call, so here the class exists but has no
    // window.
    EXPECT_EQ(ORVASHOWPREVCLASS(testInstance(), kClassId), 0);  // no window of the class yet
    // The style has no WS_VISIBLE, so the window starts hidden and its becoming visible can only
    // come from the call below.
    const HWND window = createWindow("Running", 10, 10, 100, 100, WS_OVERLAPPEDWINDOW);
    ASSERT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(ORVASHOWPREVCLASS(testInstance(), kClassId), window);
    EXPECT_TRUE(IsWindowVisible(window));
    // The window still exists here. An unknown id or a missing instance must give 0 all the same.
    EXPECT_EQ(ORVASHOWPREVCLASS(testInstance(), kMissingId), 0);
    EXPECT_EQ(ORVASHOWPREVCLASS(0, kClassId), 0);
}

}  // namespace
