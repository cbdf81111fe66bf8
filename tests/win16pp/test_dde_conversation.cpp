// The DDE conversation helper against Program Manager's "Progman" server and against small servers of the
// test's own that answer the initiate but not what follows.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <win16pp/dde_conversation.h>
#include <win16pp/window.h>

#include "driver.h"

namespace {

constexpr const char* kSilentApplication = "W16Silent";

// Returns a string object so that the comparison in onMessage is of text and not of pointers.
std::string atomName(ATOM atom) {
    char buffer[64] = "";
    GlobalGetAtomName(atom, buffer, sizeof buffer);
    return buffer;
}

// Acknowledges an initiate for its application, then takes requests and commands without an answer
// (freeing what they carry) and answers WM_DDE_TERMINATE.
class SilentServer : public win16pp::Window {
  public:
    int terminatesReceived = 0;

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Holds a window only in the DDE messages, where wParam is the sender; for other messages
        // the value has no meaning and is not used.
        const HWND client = HWND(wParam);
        switch (message) {
            case WM_DDE_INITIATE:
                if (atomName(ATOM(LOWORD(lParam))) == kSilentApplication) {
                    // An initiate is answered by a sent message, since the client collects its
                    // answers before its own send returns. The two atoms are new references that
                    // the receiver has to delete. The topic is "System" whatever topic was asked
                    // for.
                    SendMessage(client, WM_DDE_ACK, WPARAM(hwnd()),
                                MAKELPARAM(GlobalAddAtom(kSilentApplication), GlobalAddAtom("System")));
                }
                return 0;
            case WM_DDE_REQUEST:
                // A reply would carry the item atom back to the client. As none is sent, the
                // reference is dropped here, or the name would stay in the global atom table.
                GlobalDeleteAtom(ATOM(HIWORD(lParam)));
                return 0;
            case WM_DDE_EXECUTE:
                GlobalFree(HGLOBAL(HIWORD(lParam)));
                return 0;
            case WM_DDE_TERMINATE:
                ++terminatesReceived;
                // Posted, as the protocol wants for everything after the initiate. The client can
                // wait for this answer before it destroys its window.
                PostMessage(client, WM_DDE_TERMINATE, WPARAM(hwnd()), 0);
                return 0;
        }
        return defaultProcedure(message, wParam, lParam);
    }
};

class DdeConversations : public orva::test::DesktopTest {
  protected:
    // The test task's windows go before the session does, so that their objects are freed.
    void TearDown() override {
        // Destroying a window also frees the SilentServer it owns, so pointers from
        // startSilentServer are invalid from here on.
        for (const HWND server : driver().windowsOfClass("W16SilentServer"))
            DestroyWindow(server);
        DesktopTest::TearDown();
    }

    HWND startProgman() {
        // The checks here are EXPECT because ASSERT cannot be used in a function that returns a
        // value. A failed start reaches the caller as a null window, which it asserts on.
        EXPECT_GT(WinExec("PROGMAN.EXE", SW_SHOWNORMAL), 32u);
        // Program Manager has to run until it has created its main window, or FindWindow would
        // come too early.
        EXPECT_TRUE(driver().runUntilIdle());
        return FindWindow("Progman", nullptr);
    }

    SilentServer* startSilentServer() {
        WNDCLASS wc{};
        // The class is registered once per session; a second server in the same test finds it and
        // goes straight to creating its window.
        if (!GetClassInfo(0, "W16SilentServer", &wc)) {
            wc.lpfnWndProc = &win16pp::procedure<SilentServer>;
            wc.cbWndExtra = win16pp::kObjectExtraBytes;
            wc.lpszClassName = "W16SilentServer";
            EXPECT_TRUE(RegisterClass(&wc));
        }
        // The window takes ownership of the object, and the pointer returned below merely borrows
        // it. A popup without a parent is a top-level window, which a broadcast initiate can
        // reach; a child window would not get it.
        const HWND hwnd = win16pp::createWindow(std::make_unique<SilentServer>(), "W16SilentServer", "",
                                                WS_POPUP, 0, 0, 0, 0, 0, 0, 0);
        return win16pp::objectOf<SilentServer>(hwnd);
    }
};

TEST_F(DdeConversations, TalksToProgramManager) {
    const HWND progman = startProgman();
    ASSERT_TRUE(progman);
    {
        // The inner block ends the conversation before the checks on leftover atoms and on the
        // client window, which could not hold while it lives.
        win16pp::DdeConversation conversation(0, "Progman", "Progman");
        ASSERT_TRUE(conversation.connected());
        EXPECT_EQ(conversation.server(), progman);

        const auto groups = conversation.request("Groups");
        ASSERT_TRUE(groups);
        EXPECT_NE(groups->find("Main\r\n"), std::string::npos) << *groups;
        // A refusal ends only this request: the conversation goes on, and the commands after it
        // still reach the server.
        EXPECT_FALSE(conversation.request("NoSuchGroup")) << "refused with a negative acknowledgement";

        EXPECT_TRUE(conversation.execute("[CreateGroup(Tools)]"));
        EXPECT_TRUE(driver().findWindow("PMGroup", "Tools"));
        EXPECT_FALSE(conversation.execute("[NoSuchCommand()]"));
        const auto withTools = conversation.request("Groups");
        ASSERT_TRUE(withTools);
        EXPECT_NE(withTools->find("Tools\r\n"), std::string::npos);
        EXPECT_TRUE(IsWindow(progman));
    }
    ASSERT_TRUE(driver().runUntilIdle());
    // Global atoms are counted, so the name is found as long as one reference is left from either
    // "Groups" request.
    EXPECT_EQ(GlobalFindAtom("Groups"), ATOM(0)) << "every item atom went back";
    EXPECT_TRUE(driver().windowsOfClass("Win16ppDdeClient").empty()) << "the client window is gone";
}

TEST_F(DdeConversations, NobodyAnswersAnUnknownApplication) {
    // Program Manager runs so that there is a DDE server which could answer by mistake. The group
    // "Never" must not appear, which shows that a command on an unconnected conversation goes
    // nowhere.
    ASSERT_TRUE(startProgman());
    win16pp::DdeConversation conversation(0, "W16NoSuchServer", nullptr);
    EXPECT_FALSE(conversation.connected());
    EXPECT_TRUE(conversation.answered().empty());
    EXPECT_FALSE(conversation.execute("[CreateGroup(Never)]"));
    EXPECT_FALSE(conversation.request("Groups"));
    EXPECT_FALSE(driver().findWindow("PMGroup", "Never"));
}

TEST_F(DdeConversations, TheFirstServerIsThePartnerAndTheOthersAreLetGo) {
    SilentServer* first = startSilentServer();
    SilentServer* second = startSilentServer();
    ASSERT_TRUE(first && second);
    {
        win16pp::DdeConversation conversation(0, kSilentApplication, nullptr);
        ASSERT_TRUE(conversation.connected());
        ASSERT_EQ(conversation.answered().size(), 2u);
        const HWND partner = conversation.server();
        // Which window answers first is not fixed, so the partner is asked for and the other one
        // derived from it.
        SilentServer* other = partner == first->hwnd() ? second : first;
        ASSERT_TRUE(driver().runUntilIdle());
        // The surplus server is let go while the conversation is still open, and the partner has
        // had no terminate yet.
        EXPECT_EQ(other->terminatesReceived, 1);
        EXPECT_EQ(win16pp::objectOf<SilentServer>(partner)->terminatesReceived, 0);
    }
    // Checked before messages are run again: the partner's terminate must have been handled by the
    // time the destructor returns. One each also shows that the surplus server was not ended
    // twice.
    EXPECT_EQ(first->terminatesReceived, 1);
    EXPECT_EQ(second->terminatesReceived, 1);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(GlobalFindAtom(kSilentApplication), ATOM(0)) << "the acknowledgements' atoms were deleted";
}

TEST_F(DdeConversations, AnUnansweredCallGivesUpAfterItsTimeout) {
    ASSERT_TRUE(startSilentServer());
    win16pp::DdeConversation conversation(0, kSilentApplication, "System");
    ASSERT_TRUE(conversation.connected());
    const DWORD start = GetTickCount();
    EXPECT_FALSE(conversation.request("Status", 500));
    // The unsigned difference stays right even if the tick count wraps to zero in between.
    EXPECT_GE(GetTickCount() - start, 500u);
    EXPECT_FALSE(conversation.execute("[Anything]", 500));
    EXPECT_TRUE(conversation.connected()) << "a silent server is still the partner";
    // The silent server deleted the item atom when it took the request, so a reference kept by the
    // client after its timeout would show here.
    EXPECT_EQ(GlobalFindAtom("Status"), ATOM(0));
}

}  // namespace
