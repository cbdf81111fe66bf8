// The library's start and stop: use counts that mirror the core's, the classes registered in their order
// and unregistered in reverse (also when a step fails), and the optional 3-D control library.
#include <gtest/gtest.h>
#include <orva2.h>

#include <string>

#include "../../../core/services/core_frame.h"
#include "../../../utility/frame/class_table.h"
#include "../../../utility/frame/library_start.h"
#include "../../../utility/frame/settings.h"
#include "../../../utility/frame/three_d_library.h"
#include "frame_test.h"
#include "user/user_internal.h"

namespace {

using orva::test::threeDCalls;
using orva::utility::classTrace;
using orva::utility::libraryUseCount;

// Starts and stops the library and compares its trace of registered and unregistered classes with
// texts built from this table. The order of the names is the order the library must keep, and the
// tests also use their positions, so a class added in the middle shifts the numbers further down.
// Failures are injected into the class steps, the window system or the core's start, and the use
// counts of library and core are then checked together, because a start that fails halfway must
// undo both.
constexpr const char* kAllClasses[] = {
    "ORVA2STATIC",  "ORVA2ACTIVITYMONITOR", "ORVA2SCREENSAVER", "ORVA2BUTTON",     "ORVA2DADLB",
    "ORVA2DIALOG",  "ORVA2BITMAP",          "ORVA2BSEDIT",      "ORVA2EDITINT",    "ORVA2EDITDESC",
    "ORVA2DIL",     "ORVA2DILTIME",         "ORVA2DILDATE",     "ORVA2DILFREEMEM", "ORVA2DILFREERES",
    "ORVA2MLELIST", "ORVA2HOTKEY",          "ORVA2TASKLB",      "ORVA2TASKLIST",   "ORVA2GROUPLB",
    "ORVA2GROUP",   "ORVA2ICONLISTLB",      "ORVA2ICONLIST",    "ORVA2FLISTLB",    "ORVA2FLIST"};

// "+A +B ..." for the classes from `first` up to before `end`, or "-" in reverse.
std::string steps(char sign, int first, int end) {
    std::string text;
    auto add = [&](int i) {
        if (!text.empty()) text += ' ';
        // The name is made a std::string first; a char added to a plain character pointer would
        // move the pointer instead of joining text.
        text += sign + std::string(kAllClasses[i]);
    };
    // The range leaves out `end`: from 5 to 7 gives "+ORVA2DIALOG +ORVA2BITMAP", and in reverse
    // "-ORVA2BITMAP -ORVA2DIALOG".
    if (sign == '+') {
        for (int i = first; i < end; ++i)
            add(i);
    } else {
        // The test looks at i before lowering it, so the body sees end - 1 down to first, and an
        // empty range adds nothing.
        for (int i = end; i-- > first;)
            add(i);
    }
    return text;
}
constexpr int kClassCount = int(std::size(kAllClasses));
// The index of ORVA2HOTKEY in the table, which is also the number of classes registered before it.
constexpr int kHotKeyStep = 16;

bool classExists(const char* name) {
    WNDCLASS wc{};
    return GetClassInfo(0, name, &wc) != 0;
}

class LibraryStart : public orva::test::FrameTest {};

TEST_F(LibraryStart, ASecondProgramRaisesBothUseCounts) {
    startLibrary();
    EXPECT_EQ(libraryUseCount(), 1);
    EXPECT_EQ(orva::core::useCount(), 1);
    EXPECT_EQ(classTrace(), steps('+', 0, kClassCount)) << "every class in its order, once";
    for (const char* name : {"ORVA2DIALOG", "ORVA2BITMAP", "ORVA2BSEDIT"})
        EXPECT_TRUE(classExists(name)) << name;

    bool secondStarted = false;
    bool classSeen = false;
    // The second program passes its results out through the captured flags, which are checked once
    // startTask has returned.
    startTask("SECOND", [&] {
        secondStarted = ORVADLLINITIALIZE() != 0;
        classSeen = classExists("ORVA2DIALOG");
        return 0;
    });
    EXPECT_TRUE(secondStarted);
    EXPECT_TRUE(classSeen) << "global classes serve every program";
    EXPECT_EQ(libraryUseCount(), 2);
    EXPECT_EQ(orva::core::useCount(), 2);
    EXPECT_EQ(classTrace(), steps('+', 0, kClassCount)) << "a later client registers nothing";

    // The second program's stop lowers both and leaves the classes.
    EXPECT_TRUE(ORVADLLTERMINATE());
    EXPECT_EQ(libraryUseCount(), 1);
    EXPECT_EQ(orva::core::useCount(), 1);
    EXPECT_TRUE(classExists("ORVA2DIALOG"));

    // Emptied so that the steps of the last stop stand alone in the trace.
    orva::utility::clearClassTrace();
    EXPECT_TRUE(ORVADLLTERMINATE());
    EXPECT_EQ(libraryUseCount(), 0);
    EXPECT_EQ(orva::core::useCount(), 0);
    EXPECT_EQ(classTrace(), steps('-', 0, kClassCount)) << "the last stop unregisters in reverse";
    for (const char* name : {"ORVA2DIALOG", "ORVA2BITMAP", "ORVA2BSEDIT"})
        EXPECT_FALSE(classExists(name)) << name;
    // A stop too many is refused, and the core's count stays at 0 instead of going below it.
    EXPECT_FALSE(ORVADLLTERMINATE()) << "no client is left to stop";
    EXPECT_EQ(orva::core::useCount(), 0);
}

TEST_F(LibraryStart, AFailedClassUnregistersEveryClassBeforeItAndStopsTheCore) {
    orva::utility::failClassStep("ORVA2HOTKEY");
    EXPECT_FALSE(ORVADLLINITIALIZE());
    EXPECT_EQ(libraryUseCount(), 0);
    EXPECT_EQ(orva::core::useCount(), 0) << "the core's start is undone too";
    // Steps 0 to 15 are registered and then taken back from 15 to 0. The failed class appears in
    // neither half.
    EXPECT_EQ(classTrace(), steps('+', 0, kHotKeyStep) + " " + steps('-', 0, kHotKeyStep));
    for (const char* name : {"ORVA2DIALOG", "ORVA2BITMAP", "ORVA2BSEDIT"})
        EXPECT_FALSE(classExists(name)) << name;

    // Once the cause is gone the library starts as if nothing had happened.
    orva::utility::failClassStep("");
    // Without this the steps of the failed start would stand before those of the new one.
    orva::utility::clearClassTrace();
    startLibrary();
    EXPECT_EQ(classTrace(), steps('+', 0, kClassCount));
    EXPECT_EQ(orva::core::useCount(), 1);
}

TEST_F(LibraryStart, ARealRegistrationFailureUnwindsLikeAnInjectedOne) {
    // The failure comes from the window system's registration and not from the library's own step,
    // yet must lead to the same unwinding.
    orva::user::failRegisterClass("ORVA2BSEDIT");
    EXPECT_FALSE(ORVADLLINITIALIZE());
    orva::user::failRegisterClass("");
    // ORVA2BSEDIT has index 7, so the seven classes from ORVA2STATIC to ORVA2BITMAP are registered
    // and removed.
    EXPECT_EQ(classTrace(), steps('+', 0, 7) + " " + steps('-', 0, 7));
    EXPECT_FALSE(classExists("ORVA2BITMAP"));
    EXPECT_EQ(orva::core::useCount(), 0);
}

TEST_F(LibraryStart, TheDialogClassFailingOnlyBeeps) {
    orva::user::failRegisterClass("ORVA2DIALOG");
    // The beeps so far are the baseline, so that exactly one more can be expected.
    const size_t beeps = orva::user::beeps().size();
    startLibrary();
    orva::user::failRegisterClass("");
    EXPECT_FALSE(classExists("ORVA2DIALOG"));
    // This class comes after the dialog class in the order, so its presence shows that
    // registration went on past the failure.
    EXPECT_TRUE(classExists("ORVA2BSEDIT"));
    ASSERT_EQ(orva::user::beeps().size(), beeps + 1);
    EXPECT_EQ(orva::user::beeps().back(), 0u);
}

TEST_F(LibraryStart, AFailedCoreStartRegistersNothing) {
    // The core starts before the first class is registered, so a failure there leaves the trace
    // empty.
    orva::core::setStartStepFailure(orva::core::StartStep::DateSettings, true);
    EXPECT_FALSE(ORVADLLINITIALIZE());
    orva::core::clearStartStepFailures();
    EXPECT_EQ(classTrace(), "");
    EXPECT_EQ(libraryUseCount(), 0);
    EXPECT_EQ(orva::core::useCount(), 0);
}

TEST_F(LibraryStart, ALaterClientWhoseCoreStartFailsIsNotCounted) {
    startLibrary();
    orva::core::setStartStepFailure(orva::core::StartStep::HookClient, true);
    EXPECT_FALSE(ORVADLLINITIALIZE());
    orva::core::clearStartStepFailures();
    // The failed client changes neither count, and the first one keeps its library running.
    EXPECT_EQ(libraryUseCount(), 1);
    EXPECT_EQ(orva::core::useCount(), 1);
}

TEST_F(LibraryStart, StartsWithoutTheThreeDLibrary) {
    // Removed before the start, since that is when the library looks for it.
    removeThreeDLibrary();
    startLibrary();
    EXPECT_EQ(orva::utility::threeDLibrary(), 0);
    EXPECT_EQ(GetModuleHandle("ORVAX"), 0);
    EXPECT_TRUE(ORVADLLTERMINATE());
}

TEST_F(LibraryStart, BindsTheThreeDLibraryByItsExports) {
    installThreeDStandIn();
    startLibrary();
    ASSERT_NE(orva::utility::threeDLibrary(), 0);
    EXPECT_NE(GetModuleHandle("ORVAX"), 0);
    // Asserted before the first entry is read, which would not exist if no call had been recorded.
    ASSERT_EQ(threeDCalls().size(), 1u);
    EXPECT_EQ(threeDCalls()[0].what, "register");
    EXPECT_EQ(threeDCalls()[0].instance, library());

    // A later client binds nothing more; the last stop unregisters and frees it.
    ASSERT_TRUE(ORVADLLINITIALIZE());
    // This stop still leaves one client, so the number of recorded calls stays at 1; the next stop
    // is the last and adds the second.
    EXPECT_TRUE(ORVADLLTERMINATE());
    EXPECT_EQ(threeDCalls().size(), 1u);
    EXPECT_TRUE(ORVADLLTERMINATE());
    ASSERT_EQ(threeDCalls().size(), 2u);
    EXPECT_EQ(threeDCalls()[1].what, "unregister");
    EXPECT_EQ(threeDCalls()[1].instance, library());
    EXPECT_EQ(orva::utility::threeDLibrary(), 0);
    EXPECT_EQ(GetModuleHandle("ORVAX"), 0);
}

TEST_F(LibraryStart, SettingsStartWithTheLibraryAndTheirCallbackEndsWithIt) {
    startLibrary();
    EXPECT_TRUE(orva::core::hookWinIniCallbackRegistered(&orva::utility::settingsWinIniChange));
    EXPECT_EQ(ORVAINIGETLONG(46), 30);
    EXPECT_TRUE(ORVADLLTERMINATE());
    // The callback must leave the core's list with the last stop, or a later change notice would
    // reach settings that have ended.
    EXPECT_FALSE(orva::core::hookWinIniCallbackRegistered(&orva::utility::settingsWinIniChange));
}

}  // namespace
