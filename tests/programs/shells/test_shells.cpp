// The desktop-shell stand-ins: their windows, the "Progman" DDE conversation they serve (the group list
// and a group's items as text) and each way they can misbehave, seen from a DDE client in the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"

namespace {

// What reached the client window.
struct Reply {
    UINT message = 0;
    HWND from = 0;
    // Their meaning depends on the message: in an acknowledged initiate both are atoms
    // (application, topic), in data they are the memory block and the item atom, and in a refused
    // request they are the status and the item atom.
    WORD low = 0, high = 0;
    std::string text;  // of data
    WORD flags = 0;    // of data
    WORD format = 0;
};
// Shared by the window procedure and the helpers below. initiate, request and terminate each clear
// it before sending, so a test must look at the replies to one call before making the next.
std::vector<Reply> g_replies;

// Records DDE messages and leaves the rest to the default procedure. It copies a data block's
// contents but neither frees the block nor deletes atoms; takeData, expectRefused and initiate do
// that later, when a test consumes the reply.
LRESULT WINAPI clientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_DDE_FIRST || message > WM_DDE_LAST) return DefWindowProc(hwnd, message, wParam, lParam);
    Reply reply{message, HWND(wParam), LOWORD(lParam), HIWORD(lParam)};
    if (message == WM_DDE_DATA) {
        const HGLOBAL block = HGLOBAL(reply.low);
        if (const BYTE* data = static_cast<const BYTE*>(GlobalLock(block))) {
            // The block starts with two little-endian words, flags then format, and the text
            // follows at offset 4. Bytes 00 30 give flags 0x3000, which is response (0x1000) plus
            // release (0x2000).
            reply.flags = WORD(data[0] | (data[1] << 8));
            reply.format = WORD(data[2] | (data[3] << 8));
            // Copies up to the first NUL, so the text stays usable after the block is freed.
            reply.text = reinterpret_cast<const char*>(data + 4);
            GlobalUnlock(block);
        }
    }
    g_replies.push_back(reply);
    return 0;
}

class ShellsTest : public orva::test::DesktopTest {
  protected:
    // The client window has to exist before any conversation, since its handle travels as the
    // sender in each message and is where the shell replies.
    void SetUp() override {
        g_replies.clear();
        DesktopTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = clientProc;
        wc.hInstance = HINSTANCE(1);
        wc.lpszClassName = "ShellTestClient";
        RegisterClass(&wc);
        client_ =
            CreateWindow("ShellTestClient", "client", WS_POPUP, 0, 0, 10, 10, 0, 0, HINSTANCE(1), nullptr);
        ASSERT_TRUE(client_);
    }

    // A stand-in with the group set every test uses, plus the [Shell] lines given.
    void writeSetup(const std::string& shellLines) {
        // The given lines land directly under [Shell], so each must end in CRLF or the [Groups]
        // heading would be glued to the last one. Accessories has neither header nor items, to
        // cover a bare group.
        writeDriveFile("SHELLS\\SETUP.INI",
                       "[Shell]\r\n" + shellLines +
                           "[Groups]\r\n1=Main\r\n2=Accessories\r\n3=Games\r\n"
                           "[Group:Main]\r\nHeader=Main,C:\\NDW\\MAIN.QAG,2\r\n"
                           "Item1=File Manager,WINFILE.EXE,C:\\WINDOWS,WINFILE.EXE,8,8,0,0,0\r\n"
                           "Item2=Notes,NOTEPAD.EXE C:\\README.TXT,C:\\,NOTEPAD.EXE,80,8,0,1604,1\r\n"
                           "[Group:Accessories]\r\n"
                           "[Group:Games]\r\nItem1=Cards,CARDS.EXE,,,0,0,0,0,0\r\n");
    }

    // Uses EXPECT rather than ASSERT because it returns a value, so after a failed start the
    // caller goes on with a null window. The lookup is by class alone, so two running shells need
    // different classes to be told apart.
    HWND startShell(const std::string& program, const std::string& className) {
        const std::string line = program + " C:\\SHELLS\\SETUP.INI";
        EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 32u);
        EXPECT_TRUE(driver().runUntilIdle());
        const HWND shell = FindWindow(className.c_str(), nullptr);
        EXPECT_TRUE(shell) << className;
        return shell;
    }

    // Broadcasts the initiate; the acknowledgements arrive while it is being sent. Returns the servers.
    std::vector<HWND> initiate(const char* application, const char* topic) {
        // A null name becomes atom 0, which DDE treats as a wildcard for the application or topic.
        const ATOM a = application ? GlobalAddAtom(application) : 0, t = topic ? GlobalAddAtom(topic) : 0;
        g_replies.clear();
        // SendMessage returns only after the windows have handled the broadcast, so the atoms can
        // be deleted right after it and the acknowledgements are already in g_replies.
        SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client_, MAKELPARAM(a, t));
        if (a) GlobalDeleteAtom(a);
        if (t) GlobalDeleteAtom(t);
        std::vector<HWND> servers;
        for (const Reply& r : g_replies) {
            if (r.message != WM_DDE_ACK) continue;
            char app[32] = "", top[32] = "";
            GlobalGetAtomName(r.low, app, sizeof(app));
            GlobalGetAtomName(r.high, top, sizeof(top));
            EXPECT_EQ(lstrcmpi(app, "Progman"), 0) << app;
            EXPECT_EQ(lstrcmpi(top, "Progman"), 0) << top;
            // The acknowledgement carries atom references of its own, separate from the two
            // deleted above. They are released only after the names were read, as this may be the
            // last reference.
            GlobalDeleteAtom(r.low);
            GlobalDeleteAtom(r.high);
            servers.push_back(r.from);
        }
        g_replies.clear();
        return servers;
    }

    // Posts a request and runs until the session rests; what came back is in g_replies.
    void request(HWND server, const char* item, WORD format = CF_TEXT) {
        g_replies.clear();
        // The item atom's reference goes with the message: the client does not delete it here but
        // gets it back with the reply, or leaves it to the shell when no reply comes.
        ASSERT_TRUE(PostMessage(server, WM_DDE_REQUEST, client_, MAKELPARAM(format, GlobalAddAtom(item))));
        ASSERT_TRUE(driver().runUntilIdle());
    }

    // Takes the data of the one reply as a client must: frees a block marked for release, acknowledges
    // when asked, else deletes the item atom.
    std::string takeData(HWND server) {
        EXPECT_EQ(g_replies.size(), 1u);
        // The marker differs from any expected text, including the empty one, so a missing answer
        // cannot pass for an empty answer.
        if (g_replies.size() != 1 || g_replies[0].message != WM_DDE_DATA) return "(no data)";
        // A copy, because running the session below can append to g_replies and move its elements.
        const Reply r = g_replies[0];
        EXPECT_EQ(r.from, server);
        EXPECT_EQ(r.format, CF_TEXT);
        EXPECT_TRUE(r.flags & 0x1000) << "a response to a request";
        // With the release bit set the client owns the block and frees it; GlobalFree returns 0 on
        // success. Without the bit the block stays the shell's.
        if (r.flags & 0x2000) {
            EXPECT_EQ(GlobalFree(HGLOBAL(r.low)), HGLOBAL(0));
        }
        // Acknowledging hands the item atom back to the shell, so deleting it here as well would
        // release it twice. 0x8000 in the status word marks the acknowledgement as positive.
        if (r.flags & 0x8000)
            PostMessage(server, WM_DDE_ACK, client_, MAKELPARAM(0x8000, r.high));
        else
            GlobalDeleteAtom(r.high);
        // Lets the shell process the acknowledgement before the caller checks that the block and
        // atom are gone.
        EXPECT_TRUE(driver().runUntilIdle());
        return r.text;
    }

    // The negative acknowledgement of an item; its atom is the client's to delete.
    void expectRefused(const char* item) {
        ASSERT_EQ(g_replies.size(), 1u);
        EXPECT_EQ(g_replies[0].message, UINT(WM_DDE_ACK));
        EXPECT_EQ(g_replies[0].low, 0u) << "negative";
        char name[64] = "";
        GlobalGetAtomName(g_replies[0].high, name, sizeof(name));
        EXPECT_STREQ(name, item);
        GlobalDeleteAtom(g_replies[0].high);
    }

    // Leaves the shell's answer in g_replies for the caller: one terminate in an ordinary
    // conversation, nothing if the shell had already ended it.
    void terminate(HWND server) {
        g_replies.clear();
        PostMessage(server, WM_DDE_TERMINATE, client_, 0);
        ASSERT_TRUE(driver().runUntilIdle());
    }

    HWND client_ = 0;
};

const char kGroupList[] = "Main\r\nAccessories\r\nGames\r\n";
// The group's Header value comes first, then the item values without their "Item1=" keys, each
// line ending in CRLF.
const char kMainGroup[] =
    "Main,C:\\NDW\\MAIN.QAG,2\r\n"
    "File Manager,WINFILE.EXE,C:\\WINDOWS,WINFILE.EXE,8,8,0,0,0\r\n"
    "Notes,NOTEPAD.EXE C:\\README.TXT,C:\\,NOTEPAD.EXE,80,8,0,1604,1\r\n";

TEST_F(ShellsTest, EachStandInAnswersTheGroupListAndAGroupsItems) {
    writeSetup("Class=QuickAccess\r\n");
    struct Case {
        const char* program;
        const char* className;
        const char* classLine;
    } cases[] = {
        {"QACCESS.EXE", "QuickAccess", ""},
        {"QACCESS.EXE", "NFMWClass", "Class=NFMWClass\r\n"},
        {"CPSDESK.EXE", "CPS2_DesktopControler", "Class=CPS2_DesktopControler\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // The INI is rewritten before each start. The first case passes no Class line and so
        // checks the class QACCESS.EXE uses by default.
        writeSetup(c.classLine);
        const HWND shell = startShell(c.program, c.className);
        ASSERT_EQ(initiate("Progman", "Progman"), std::vector<HWND>{shell});
        request(shell, "Groups");
        EXPECT_EQ(takeData(shell), kGroupList);
        request(shell, "main");  // group names match without case
        EXPECT_EQ(takeData(shell), kMainGroup);
        request(shell, "Accessories");
        // A group without a Header line answers with just its name.
        EXPECT_EQ(takeData(shell), "Accessories\r\n");
        terminate(shell);
        ASSERT_EQ(g_replies.size(), 1u);
        EXPECT_EQ(g_replies[0].message, UINT(WM_DDE_TERMINATE));
        EXPECT_EQ(g_replies[0].from, shell);
        // Every atom of the conversation is gone again.
        EXPECT_EQ(GlobalFindAtom("Groups"), 0u);
        // Atom names compare without case, so this would also find a leftover "Main".
        EXPECT_EQ(GlobalFindAtom("main"), 0u);
        EXPECT_EQ(GlobalFindAtom("Progman"), 0u);
        // The next pass expects exactly one server to answer its broadcast, so this shell must be
        // gone first.
        PostMessage(shell, WM_CLOSE, 0, 0);
        ASSERT_TRUE(driver().runUntilIdle());
        EXPECT_FALSE(IsWindow(shell));
    }
}

TEST_F(ShellsTest, OnlyTheProgmanServiceIsAcknowledged) {
    writeSetup("");
    const HWND shell = startShell("QACCESS.EXE", "QuickAccess");
    EXPECT_TRUE(initiate("Shell", "AppProperties").empty());
    EXPECT_TRUE(initiate("Progman", "Other").empty());
    EXPECT_EQ(initiate(nullptr, nullptr), std::vector<HWND>{shell}) << "a wildcard initiate";
    EXPECT_EQ(initiate("PROGMAN", nullptr), std::vector<HWND>{shell});
}

TEST_F(ShellsTest, TwoShellsBothAnswerABroadcast) {
    writeSetup("");
    startShell("QACCESS.EXE", "QuickAccess");
    startShell("CPSDESK.EXE", "CPS2_DesktopControler");
    // Both acknowledgements are collected in one broadcast. The test asks only that they differ,
    // not which shell answers first.
    const std::vector<HWND> servers = initiate("Progman", "Progman");
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_NE(servers[0], servers[1]);
    for (HWND server : servers) {
        request(server, "Groups");
        EXPECT_EQ(takeData(server), kGroupList);
    }
}

TEST_F(ShellsTest, UnknownAndRefusedGroupsGetANegativeAcknowledgement) {
    writeSetup("Refuse=Games, Other\r\n");
    const HWND shell = startShell("QACCESS.EXE", "QuickAccess");
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    request(shell, "Games");
    expectRefused("Games");
    request(shell, "No Such Group");
    expectRefused("No Such Group");
    request(shell, "Groups", 2);  // not text
    expectRefused("Groups");
    // The conversation goes on.
    request(shell, "Groups");
    EXPECT_EQ(takeData(shell), kGroupList);
    // Games was requested and refused above; a zero here shows that the refusal left no reference
    // behind on either side.
    EXPECT_EQ(GlobalFindAtom("Games"), 0u);
}

TEST_F(ShellsTest, ALateShellAnswersAfterItsDelayOnTheSessionClock) {
    writeSetup("Answer=late\r\nDelay=3000\r\n");
    const HWND shell = startShell("QACCESS.EXE", "QuickAccess");
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    request(shell, "Main");
    EXPECT_TRUE(g_replies.empty());
    // The delay is 3000, so 2999 must still yield nothing and one more step, 2999 + 1 = 3000,
    // brings the answer.
    ASSERT_TRUE(driver().advance(2999));
    EXPECT_TRUE(g_replies.empty());
    ASSERT_TRUE(driver().advance(1));
    EXPECT_EQ(takeData(shell), kMainGroup);

    // A client that leaves before the answer gets none, and the pending item's atom goes.
    request(shell, "Games");
    terminate(shell);
    // 5000 goes well past the 3000 delay. terminate cleared the replies first, so the single one
    // left is the shell's terminate and no late data followed it.
    ASSERT_TRUE(driver().advance(5000));
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].message, UINT(WM_DDE_TERMINATE));
    EXPECT_EQ(GlobalFindAtom("Games"), 0u);
}

TEST_F(ShellsTest, AnEarlyShellTerminatesInsteadOfAnswering) {
    writeSetup("Answer=early\r\n");
    const HWND shell = startShell("CPSDESK.EXE", "CPS2_DesktopControler");
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    request(shell, "Groups");
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].message, UINT(WM_DDE_TERMINATE));
    EXPECT_EQ(g_replies[0].from, shell);
    EXPECT_EQ(GlobalFindAtom("Groups"), 0u);
    // The client's terminate in reply gets no second one back.
    terminate(shell);
    EXPECT_TRUE(g_replies.empty());
}

TEST_F(ShellsTest, ASilentShellNeverAnswers) {
    writeSetup("Answer=none\r\n");
    const HWND shell = startShell("QACCESS.EXE", "QuickAccess");
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    request(shell, "Groups");
    ASSERT_TRUE(driver().advance(60000));
    EXPECT_TRUE(g_replies.empty());
    // Although nothing was answered, the shell still has to delete the item atom it was sent.
    EXPECT_EQ(GlobalFindAtom("Groups"), 0u);
}

TEST_F(ShellsTest, DataAskingForAnAcknowledgementIsKeptUntilTheClientAcknowledges) {
    writeSetup("Release=0\r\nAckReq=1\r\n");
    const HWND shell = startShell("QACCESS.EXE", "QuickAccess");
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    request(shell, "Groups");
    ASSERT_EQ(g_replies.size(), 1u);
    // 0x9000 is 0x8000 (acknowledge) plus 0x1000 (response); with 0x2000 clear, takeData leaves
    // the block alone and only acknowledges.
    EXPECT_EQ(g_replies[0].flags & 0xF000, 0x9000) << "response and acknowledgement request, no release";
    const HGLOBAL block = HGLOBAL(g_replies[0].low);
    EXPECT_EQ(takeData(shell), kGroupList);  // acknowledges: the shell frees its block and the atom
    // GlobalSize gives 0 for a handle that is no longer valid, which shows the shell freed the
    // block.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFindAtom("Groups"), 0u);
}

TEST_F(ShellsTest, ClosingTheShellEndsItsConversations) {
    writeSetup("");
    const HWND shell = startShell("QACCESS.EXE", "QuickAccess");
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_SHELLS_TEST_OUTPUT) / "quick_access.png"));
    PostMessage(shell, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    // initiate emptied the list, so this one message was caused by the closing itself; the client
    // sent no terminate.
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].message, UINT(WM_DDE_TERMINATE));
}

TEST_F(ShellsTest, WithoutItsIniAShellHasNoGroups) {
    // Started without an INI path, and no setup file is written. The shell still opens its window
    // under the class expected below and acknowledges the conversation.
    ASSERT_GT(WinExec("CPSDESK.EXE", SW_SHOWNORMAL), 32u);
    ASSERT_TRUE(driver().runUntilIdle());
    const HWND shell = FindWindow("CPS2_DesktopControler", nullptr);
    ASSERT_TRUE(shell);
    ASSERT_EQ(initiate("Progman", "Progman").size(), 1u);
    request(shell, "Groups");
    // Empty text rather than "(no data)": the shell sends a data message with nothing in it
    // instead of refusing the item.
    EXPECT_EQ(takeData(shell), "");
}

}  // namespace
