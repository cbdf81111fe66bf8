// Messages: queue capacity, retrieval order, SendMessage across tasks, broadcast, quit, filters, DDE.
#include <gtest/gtest.h>

#include <dde.h>

#include <cstring>

#include "message_loop.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

using Messages = UserTest;

// A task that makes one "Plain" window and runs a message loop; `made` gets the window.
int serverLoop(HWND* made, const char* title) {
    *made = CreateWindow("Plain", title, WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    return runMessageLoop();
}

TEST_F(Messages, FullQueueRefusesThePost) {
    HWND w = overlapped("Q", 0, 0, 50, 50);
    // Draining first matters because the eight places are counted exactly: anything still queued
    // from making the window would use one up.
    ASSERT_TRUE(driver().runUntilIdle());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(PostMessage(w, WM_USER, WPARAM(i), 0)) << i;
    EXPECT_FALSE(PostMessage(w, WM_USER, 8, 0)) << "Win16 queues hold eight messages";
    MSG m;
    // The range WM_USER to WM_USER takes only the posted test messages, and PM_NOYIELD keeps other
    // tasks from running in between.
    ASSERT_TRUE(PeekMessage(&m, w, WM_USER, WM_USER, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.wParam, 0) << "first in, first out";
    EXPECT_TRUE(PostMessage(w, WM_USER, 9, 0)) << "room again after one was taken";
    EXPECT_FALSE(PostMessage(HWND(0x7777), WM_USER, 0, 0));
    // The old queue is full again here, holding 1 to 7 and 9. Twenty posts still fit afterwards,
    // so the new queue must start empty rather than take over those eight.
    EXPECT_TRUE(SetMessageQueue(20));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(PostMessage(w, WM_USER, WPARAM(i), 0)) << i;
    EXPECT_FALSE(PostMessage(w, WM_USER, 20, 0));
}

TEST_F(Messages, RetrievalOrderIsPostedInputPaintTimer) {
    HWND w = overlapped("Order", 0, 0, 100, 100);
    ASSERT_TRUE(driver().runUntilIdle());
    SetTimer(w, 1, 10, nullptr);
    driver().clearLog();
    session().clock().advance(20);
    // The sources are made ready in the reverse of the expected order: the timer is already due
    // (20 ms passed, 10 needed), then paint, key and post. Order of arrival therefore cannot
    // produce the expected result.
    InvalidateRect(w, nullptr, TRUE);
    user::injectKey('A', true);
    PostMessage(w, WM_USER, 0, 0);
    std::vector<UINT> order;
    MSG m;
    while (order.size() < 4 && PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        order.push_back(m.message);
        // WM_PAINT comes back for as long as the window has an invalid area, so it has to be
        // dispatched for the window to be painted. Just removing it would yield WM_PAINT again and
        // the timer would not get its turn.
        DispatchMessage(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
    KillTimer(w, 1);
}

TEST_F(Messages, PeekFiltersAndNoRemove) {
    HWND a = overlapped("A", 0, 0, 50, 50), b = overlapped("B", 0, 0, 50, 50);
    ASSERT_TRUE(driver().runUntilIdle());
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    MSG m;
    // The window filter passes over the message for `a`, though it was posted first, and
    // PM_NOREMOVE leaves b's message for the next call to find.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 2, WM_USER + 5, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    EXPECT_FALSE(PeekMessage(&m, b, 0, 0, PM_REMOVE | PM_NOYIELD));
    // The message for `a` was skipped by each filtered call above, yet it is still queued: a
    // filter hides messages and does not drop them.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(GetMessagePos(), DWORD(MAKELONG(m.pt.x, m.pt.y)));
}

TEST_F(Messages, QuitEndsTheLoopWithItsCode) {
    PostQuitMessage(3);
    MSG m;
    // GetMessage answers FALSE for WM_QUIT but still fills in the message, which is how the exit
    // code 3 reaches wParam.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(Messages, SendAcrossTasksRunsOnTheReceiversTask) {
    HWND server = 0;
    const HTASK serverTask = startTask("server", [&] { return serverLoop(&server, "Server"); });
    // This relies on startTask letting the new task run far enough to create its window before it
    // returns.
    ASSERT_TRUE(server);
    HTASK ranOn = 0;
    BOOL inSend = FALSE;
    // The reaction runs inside the window procedure, so what it stores in `r` becomes the result
    // of SendMessage: 21 gives 42 here, and 5 gives 10 further down.
    reactions()[WM_USER] = [&](HWND, UINT, WPARAM w, LPARAM, LRESULT& r) {
        ranOn = GetCurrentTask();
        inSend = InSendMessage();
        r = w * 2;
        return true;
    };
    EXPECT_EQ(SendMessage(server, WM_USER, 21, 0), 42);
    EXPECT_EQ(ranOn, serverTask);
    EXPECT_TRUE(inSend);
    EXPECT_EQ(GetWindowTask(server), serverTask);

    // Within one task the procedure is called directly and InSendMessage stays FALSE.
    HWND mine = overlapped("Mine", 0, 0, 50, 50);
    EXPECT_EQ(SendMessage(mine, WM_USER, 5, 0), 10);
    EXPECT_EQ(ranOn, GetCurrentTask());
    // The earlier send left this TRUE, so FALSE shows that the reaction ran again and saw a direct
    // call.
    EXPECT_FALSE(inSend);
}

TEST_F(Messages, SenderServesMessagesSentToItWhileItWaits) {
    HWND server = 0;
    startTask("server", [&] { return serverLoop(&server, "Server"); });
    HWND mine = overlapped("Client", 0, 0, 50, 50);
    std::vector<std::string> steps;
    reactions()[WM_USER] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT& r) {
        if (h == server) {
            steps.push_back("server");
            // The server asks the waiting client something before it answers.
            r = SendMessage(mine, WM_USER + 1, 0, 0) + 1;
        }
        return true;
    };
    reactions()[WM_USER + 1] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& r) {
        steps.push_back("client");
        r = 100;
        return true;
    };
    EXPECT_EQ(SendMessage(server, WM_USER, 0, 0), 101);
    EXPECT_EQ(steps, (std::vector<std::string>{"server", "client"}));
}

TEST_F(Messages, ReplyMessageAnswersEarly) {
    HWND server = 0;
    startTask("server", [&] { return serverLoop(&server, "Server"); });
    bool continued = false;
    reactions()[WM_USER] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& r) {
        // This frees the sender with 7 while the procedure is still running; the 8 stored
        // afterwards no longer reaches it.
        ReplyMessage(7);
        continued = true;
        r = 8;
        return true;
    };
    EXPECT_EQ(SendMessage(server, WM_USER, 0, 0), 7);
    // The sender may return before the server has finished its procedure, so the server gets time
    // to run on before `continued` is checked.
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(continued);
}

TEST_F(Messages, BroadcastReachesEveryTopLevelWindowOfEveryTask) {
    HWND s1 = 0, s2 = 0;
    startTask("one", [&] { return serverLoop(&s1, "One"); });
    startTask("two", [&] { return serverLoop(&s2, "Two"); });
    HWND mine = overlapped("Mine", 0, 0, 50, 50);
    HWND kid = child(mine, 1, 0, 0, 10, 10);
    const UINT msg = RegisterWindowMessage("OrvaTestBroadcast");
    EXPECT_GE(msg, 0xC000);
    EXPECT_EQ(RegisterWindowMessage("ORVATESTBROADCAST"), msg) << "names compare without case";
    std::vector<HWND> reached;
    reactions()[msg] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT&) {
        reached.push_back(h);
        return true;
    };
    SendMessage(HWND_BROADCAST, msg, 0, 0);
    // The order in which a broadcast visits windows is not part of the test, so both lists are
    // sorted by handle before they are compared.
    std::sort(reached.begin(), reached.end(), [](HWND a, HWND b) { return a.value < b.value; });
    std::vector<HWND> expected{s1, s2, mine};
    std::sort(expected.begin(), expected.end(), [](HWND a, HWND b) { return a.value < b.value; });
    EXPECT_EQ(reached, expected) << "children are not told";
    (void)kid;
}

TEST_F(Messages, SendToATaskThatEndsReturnsZero) {
    HWND server = 0;
    const HTASK t = startTask("quitter", [&] {
        server = CreateWindow("Plain", "Q", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
        MSG m;
        GetMessage(&m, 0, 0, 0);  // ends at the first message, handling nothing
        return 0;
    });
    ASSERT_TRUE(server);
    // Any message would do: it wakes GetMessage, the body returns and the task ends without
    // dispatching it.
    PostMessage(server, WM_USER, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(scheduler().isTask(t));
    EXPECT_FALSE(IsWindow(server)) << "a task's windows go with it";
    // The handle is stale by now, so the send has to answer zero instead of waiting for a task
    // that is gone.
    EXPECT_EQ(SendMessage(server, WM_USER, 0, 0), 0);
}

TEST_F(Messages, TranslateMakesCharactersFromKeys) {
    HWND w = overlapped("Typing", 0, 0, 100, 100);
    ASSERT_TRUE(driver().runUntilIdle());
    // Keystrokes go to the window with the focus, so without this the characters would not arrive
    // at `w`.
    SetFocus(w);
    std::string typed;
    reactions()[WM_CHAR] = [&](HWND, UINT, WPARAM c, LPARAM, LRESULT&) {
        typed += char(c);
        return true;
    };
    driver().typeText("Hi, 7!");
    EXPECT_EQ(typed, "Hi, 7!");
}

// DDE: two servers answer one broadcast initiate, each acknowledging with the same two atoms.
TEST_F(Messages, DdeInitiateBroadcastAnsweredByTwoWindows) {
    HWND s1 = 0, s2 = 0, s3 = 0;
    startTask("progman", [&] { return serverLoop(&s1, "Server One"); });
    startTask("other", [&] { return serverLoop(&s2, "Server Two"); });
    startTask("stranger", [&] { return serverLoop(&s3, "Not a server"); });
    HWND client = overlapped("Client", 0, 0, 50, 50);
    // Both calls name the same string, so they return the same atom and raise its use count to at
    // least two.
    const ATOM app = GlobalAddAtom("Progman"), topic = GlobalAddAtom("Progman");
    reactions()[WM_DDE_INITIATE] = [&](HWND h, UINT, WPARAM from, LPARAM lp, LRESULT&) {
        // The broadcast also reaches the client that sent it, which must not acknowledge itself.
        if (h == s3 || HWND(from) == h) return true;
        char a[32] = {}, t[32] = {};
        GlobalGetAtomName(LOWORD(lp), a, sizeof a);
        GlobalGetAtomName(HIWORD(lp), t, sizeof t);
        if (lstrcmpi(a, "progman") == 0 && lstrcmpi(t, "PROGMAN") == 0) {
            // The acknowledgement is sent, not posted, so the waiting client takes it at once and
            // `acks` is complete when the broadcast returns. Adding the names again yields the
            // atoms that already exist, which is why they compare equal to `app` and `topic`
            // below.
            SendMessage(HWND(from), WM_DDE_ACK, h, MAKELPARAM(GlobalAddAtom(a), GlobalAddAtom(t)));
        }
        return true;
    };
    std::vector<std::pair<HWND, LPARAM>> acks;
    reactions()[WM_DDE_ACK] = [&](HWND h, UINT, WPARAM from, LPARAM lp, LRESULT&) {
        if (h == client) acks.emplace_back(HWND(from), lp);
        return true;
    };
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELPARAM(app, topic));
    ASSERT_EQ(acks.size(), 2u);
    std::vector<HWND> servers{acks[0].first, acks[1].first};
    std::sort(servers.begin(), servers.end(), [](HWND a, HWND b) { return a.value < b.value; });
    std::vector<HWND> expected{s1, s2};
    std::sort(expected.begin(), expected.end(), [](HWND a, HWND b) { return a.value < b.value; });
    EXPECT_EQ(servers, expected);
    for (const auto& [server, lp] : acks) {
        EXPECT_EQ(LOWORD(lp), app);
        EXPECT_EQ(HIWORD(lp), topic);
    }

    // Data travels in a shared block with the DDE header in front, its handle and item atom in lParam.
    const ATOM item = GlobalAddAtom("Groups");
    // The text needs seven bytes with its terminator, so the 16 added to the header's size are
    // enough.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(DDEDATA) + 16);
    auto* data = static_cast<DDEDATA*>(GlobalLock(block));
    data->fResponse = 1;
    // This hands the block to the receiver, which must free it; the sender does not touch it after
    // posting.
    data->fRelease = 1;
    data->fAckReq = 0;
    data->cfFormat = CF_TEXT;
    std::strcpy(reinterpret_cast<char*>(data->Value), "Main\r\n");
    GlobalUnlock(block);
    std::string received;
    reactions()[WM_DDE_DATA] = [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT&) {
        auto* d = static_cast<DDEDATA*>(GlobalLock(HGLOBAL(LOWORD(lp))));
        if (d && d->fResponse && d->cfFormat == CF_TEXT) received = reinterpret_cast<char*>(d->Value);
        // The flag is copied before the unlock, because `d` must not be used once the block is
        // unlocked or freed.
        const bool release = d && d->fRelease;
        GlobalUnlock(HGLOBAL(LOWORD(lp)));
        if (release) GlobalFree(HGLOBAL(LOWORD(lp)));
        // The receiver gives up the reference to the item atom that was taken for this message.
        GlobalDeleteAtom(HIWORD(lp));
        return true;
    };
    ASSERT_TRUE(PostMessage(client, WM_DDE_DATA, s1, MAKELPARAM(block, item)));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(received, "Main\r\n");
    DDEDATA bits{};
    bits.fAckReq = 1;
    WORD raw;
    // With the other flags zero, the copied word holds a single bit: 1 << 15 is 0x8000.
    std::memcpy(&raw, &bits, sizeof raw);
    EXPECT_EQ(raw, 0x8000) << "fAckReq is the top bit of the flag word";
}

}  // namespace
}  // namespace orva::test
