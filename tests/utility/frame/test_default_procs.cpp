// The default window, dialog and frame procedures: the commands and close requests every window of the
// product answers, and what they leave to the platform's defaults (DefFrameProc among them).
#include <gtest/gtest.h>
#include <orva2.h>

#include "frame_test.h"
#include "msgbox_driver.h"
#include "user/user_internal.h"

namespace {

// Sends commands and requests to windows that use the library's default procedures and checks
// which of them close, stay or pass the message on. SetUp starts the library and registers three
// classes: one on the default window procedure, one on the frame procedure through frameProc, and
// a plain one on DefWindowProc for comparison. This handle is shared state: the frame test sets it
// once the client exists, frameProc reads it on each message, and SetUp clears it so that no
// window of an earlier test is passed on.
HWND frameClient = 0;

// Already runs while the frame is being created, when frameClient is still 0, so the procedure
// under test also has to cope with a frame that has no client yet.
LRESULT WINAPI frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVADEFFRAMEPROC(frame, frameClient, message, wParam, lParam);
}

class DefaultProcs : public orva::test::FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Has to come before the classes, because library() supplies the instance they are
        // registered with.
        startLibrary();
        frameClient = 0;
        WNDCLASS wc{};
        wc.style = CS_GLOBALCLASS;  // other programs' windows too
        wc.lpfnWndProc = ORVADEFWINDOWPROC;
        wc.hInstance = library();
        wc.lpszClassName = "FrameTestWindow";
        ASSERT_TRUE(RegisterClass(&wc));
        // The same structure is used again, so whatever is not assigned here, such as the
        // instance, carries over from the class before.
        wc.style = 0;
        wc.lpfnWndProc = frameProc;
        wc.lpszClassName = "FrameTestFrame";
        ASSERT_TRUE(RegisterClass(&wc));
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "FrameTestPlain";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    // The parent decides the kind of window: without one it is a top-level window, which the kill
    // requests look for, and with one a borderless visible child.
    HWND window(const char* className = "FrameTestWindow", HWND parent = 0) {
        const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        return CreateWindow(className, "Test", style, 10, 10, 200, 120, parent, 0, library(), nullptr);
    }
};

TEST_F(DefaultProcs, TheCloseCommandAndTheCloseRequestsEndTheWindow) {
    const HWND closed = window();
    ASSERT_NE(closed, 0);
    EXPECT_EQ(SendMessage(closed, WM_COMMAND, ORVA_CMD_CLOSE, 0), 0);
    EXPECT_FALSE(IsWindow(closed)) << "WM_CLOSE reached DefWindowProc";

    for (UINT request : {ORVAMSGKILLAPPS(), ORVAMSGKILLTASKMANAPPS()}) {
        const HWND asked = window();
        EXPECT_EQ(SendMessage(asked, request, 0, 0), 0);
        // Unlike the close command above, which has destroyed the window by the time SendMessage
        // returns, these requests take effect only when the queue is run.
        EXPECT_TRUE(IsWindow(asked)) << "the close is posted";
        ASSERT_TRUE(driver().runUntilIdle());
        EXPECT_FALSE(IsWindow(asked));
    }
}

TEST_F(DefaultProcs, KillAppsAsksEveryTopLevelWindow) {
    const HWND first = window();
    const HWND plain = window("FrameTestPlain");
    // Another program's window, served by its own message loop.
    HWND second = 0;
    startTask("OTHER", [&] {
        second = window();
        MSG msg;
        // The loop watches the window itself, so the task ends once its window is destroyed and
        // does not depend on a WM_QUIT.
        while (IsWindow(second) && GetMessage(&msg, 0, 0, 0))
            DispatchMessage(&msg);
        return 0;
    });
    ASSERT_TRUE(driver().runUntilIdle());  // its activation asks the test's windows
    ASSERT_NE(second, 0);
    SendMessage(first, WM_COMMAND, ORVA_CMD_KILLAPPS, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(driver().messageNumbers(second, {ORVAMSGKILLAPPS()}).size(), 1u) << "sent across tasks";
    EXPECT_EQ(driver().messageNumbers(second, {WM_CLOSE}).size(), 1u)
        << "and asked to close by its own queue";
    EXPECT_TRUE(IsWindow(plain)) << "a window without the default procedure ignores the request";
    DestroyWindow(plain);
}

TEST_F(DefaultProcs, EveryCommandIsConsumed) {
    const HWND w = window();
    EXPECT_EQ(SendMessage(w, WM_COMMAND, 999, 0), 0);
    EXPECT_EQ(SendMessage(w, WM_COMMAND, ORVA_CMD_LAUNCHFIRST, 0), 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(SendMessage(w, ORVAMSGLAUNCHMENUBUILD(), 0, 0), 0);
    // The point is the screen's corner, while the window starts at 10, 10, so it lies outside.
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(0, 0)), HTNOWHERE) << "the rest is DefWindowProc's";
    DestroyWindow(w);
}

TEST_F(DefaultProcs, ExitWindowsAsksFirst) {
    const HWND w = window();
    orva::test::MessageBoxDriver boxes;
    // The answer is set up beforehand because the message box is modal: SendMessage does not
    // return until the box is closed.
    boxes.pressButton(IDCANCEL);
    SendMessage(w, WM_COMMAND, ORVA_CMD_EXITWINDOWS, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "This will end your Windows session.");
    EXPECT_TRUE(orva::user::exitWindowsCalls().empty()) << "cancelled";
    DestroyWindow(w);
}

TEST_F(DefaultProcs, TheDialogProcedureFallsBackToTheDialogManager) {
    const HWND w = window();
    EXPECT_EQ(ORVADEFDIALOGPROC(w, WM_INITDIALOG, 0, 0), 1);
    EXPECT_EQ(ORVADEFDIALOGPROC(w, WM_COMMAND, IDOK, 0), 0);
    DestroyWindow(w);
}

TEST_F(DefaultProcs, TheFrameKeepsItsClientFillingIt) {
    const HWND frame = window("FrameTestFrame");
    ASSERT_NE(frame, 0);
    frameClient = window("FrameTestPlain", frame);
    // Only the message is sent; the frame keeps its real size. The client, created at 200 x 120,
    // can become 150 x 90 only from the numbers in lParam.
    SendMessage(frame, WM_SIZE, SIZE_RESTORED, MAKELONG(150, 90));
    RECT client;
    GetWindowRect(frameClient, &client);
    EXPECT_EQ(client.right - client.left, 150);
    EXPECT_EQ(client.bottom - client.top, 90);
    EXPECT_EQ(SendMessage(frame, WM_COMMAND, ORVA_CMD_CLOSE, 0), 0);
    EXPECT_FALSE(IsWindow(frame)) << "the common commands come before the frame's";
}

TEST_F(DefaultProcs, DefFrameProcPassesCommandsToTheActiveChild) {
    const HWND frame = window("FrameTestPlain");
    const HWND client = window("FrameTestPlain", frame);
    const HWND lower = window("FrameTestPlain", client);
    const HWND top = window("FrameTestPlain", client);
    // The client is a plain window with no record of an active child, so the top of the Z order
    // stands for it. Raising the window makes the result independent of the order of creation.
    BringWindowToTop(top);
    driver().clearLog();
    DefFrameProc(frame, client, WM_COMMAND, 42, 0);
    EXPECT_EQ(driver().messageNumbers(top, {WM_COMMAND}).size(), 1u);
    EXPECT_TRUE(driver().messageNumbers(lower, {WM_COMMAND}).empty());

    DefFrameProc(frame, client, WM_SIZE, SIZE_RESTORED, MAKELONG(120, 60));
    RECT r;
    GetClientRect(client, &r);
    EXPECT_EQ(r.right, 120);
    EXPECT_EQ(r.bottom, 60);
    DestroyWindow(frame);
}

}  // namespace
