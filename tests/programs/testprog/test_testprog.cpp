// The configurable test program: title, class, styles, refusing to close, an owned pop-up, several
// instances, options from an INI, and the "Shell"/"AppProperties" questions it asks its launcher, answered
// here by a properties window of the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"

namespace {

// Reads one key from the section named after the program's instance number, so several running
// copies keep separate answers. An absent key yields "(missing)", which tells "not logged yet"
// apart from an empty value.
std::string logValue(UINT instance, const char* key) {
    char value[256] = "";
    GetPrivateProfileString(std::to_string(instance).c_str(), key, "(missing)", value, sizeof(value),
                            "TESTPROG.LOG");
    return value;
}

std::string titleOf(HWND hwnd) {
    char title[128] = "";
    GetWindowText(hwnd, title, sizeof(title));
    return title;
}

// A launcher's properties window: it answers "Shell"/"AppProperties" with the client's own atoms, and a
// request only when its format word is the started program's instance.
struct PropertiesServer {
    HWND window = 0;
    // The started program's instance, which start() must store before the program's requests are
    // read. While it holds another value, even known items are refused.
    WORD startedInstance = 0;
    // The window now in conversation, or 0 when there is none. While it is set, a further
    // WM_DDE_INITIATE goes unanswered.
    HWND client = 0;
    // Item names in the order asked, refused ones included, since a name is added before the
    // answer is chosen.
    std::vector<std::string> requests;
    std::vector<UINT> received;
};
// Global because the window procedure gets no pointer to the fixture. SetUp replaces it, so
// nothing carries over from one test to the next.
PropertiesServer g_server;

// Builds a WM_DDE_DATA block: four header bytes, then the payload. "Notes Editor" with its
// terminator is 13 bytes, so the block asks for 17. GMEM_ZEROINIT leaves the rest of the header
// zero, including the format word.
HGLOBAL dataBlock(const std::string& bytes) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, DWORD(4 + bytes.size()));
    BYTE* data = static_cast<BYTE*>(GlobalLock(block));
    // High byte of the little-endian flag word. With the release flag the receiver frees the
    // block, so the server must not touch it after posting. The acknowledge-request bit stays
    // clear, so no WM_DDE_ACK is asked for.
    data[1] = 0x30;  // response and release
    std::copy(bytes.begin(), bytes.end(), data + 4);
    GlobalUnlock(block);
    return block;
}

// Payload for a 32x32 icon of 4 bits per pixel: 14 header bytes, a mask of 32*32/8 = 128 bytes and
// colours of 32*32*4/8 = 512 bytes.
std::string iconData() {
    std::string bytes(14 + 128 + 512, '\0');
    // Offsets count from the start of the whole DDE block, whose first 4 bytes dataBlock adds
    // later; hence the subtraction. The low byte goes first: put(14, 146) writes 0x92 to bytes[10]
    // and 0 to bytes[11].
    auto put = [&](size_t at, WORD value) {
        bytes[at - 4] = char(value & 0xFF);
        bytes[at - 3] = char(value >> 8);
    };
    put(4, 32);
    put(6, 32);
    bytes[8 - 4] = 1;  // planes
    bytes[9 - 4] = 4;  // bits per pixel
    // The mask starts right after the headers, at 4 + 14 = 18, and the colours at 18 + 128 = 146.
    // They end at 146 + 512 = 658, the full size of the block.
    put(10, 18);
    put(14, 18 + 128);
    return bytes;
}

LRESULT WINAPI serverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the switch, so messages the server ignores are kept too, and a test can
    // check which one came last.
    if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST) g_server.received.push_back(message);
    switch (message) {
        case WM_DDE_INITIATE: {
            char application[16] = "", topic[32] = "";
            GlobalGetAtomName(LOWORD(lParam), application, sizeof(application));
            GlobalGetAtomName(HIWORD(lParam), topic, sizeof(topic));
            if (g_server.client || lstrcmpi(application, "Shell") != 0 ||
                lstrcmpi(topic, "AppProperties") != 0)
                return 0;
            g_server.client = HWND(wParam);
            // The answer to WM_DDE_INITIATE is sent, not posted, because the client expects it
            // before its own SendMessage returns. The client is stored first, so the conversation
            // already counts as open during this call.
            SendMessage(HWND(wParam), WM_DDE_ACK, hwnd, lParam);  // the same two atoms
            return 0;
        }
        case WM_DDE_REQUEST: {
            const ATOM item = HIWORD(lParam);
            char name[32] = "";
            GlobalGetAtomName(item, name, sizeof(name));
            g_server.requests.push_back(name);
            std::string bytes;
            // With a wrong format word, or a name not listed here, bytes stays empty and the
            // request is refused below.
            if (LOWORD(lParam) == g_server.startedInstance) {
                // The appended '\0' counts in size(), so the terminator is copied into the block
                // along with the text.
                if (lstrcmpi(name, "GetDescription") == 0) bytes = std::string("Notes Editor") + '\0';
                if (lstrcmpi(name, "GetWorkingDir") == 0) bytes = std::string("C:\\WORK") + '\0';
                if (lstrcmpi(name, "GetIcon") == 0) bytes = iconData();
            }
            // A zero status word makes the acknowledgement negative. Both replies hand back the
            // item atom that came with the request, so the server neither adds nor deletes one
            // here.
            if (bytes.empty())
                PostMessage(HWND(wParam), WM_DDE_ACK, hwnd, MAKELPARAM(0, item));
            else
                PostMessage(HWND(wParam), WM_DDE_DATA, hwnd, MAKELPARAM(dataBlock(bytes), item));
            return 0;
        }
        case WM_DDE_TERMINATE:
            // Each side ends a conversation with its own WM_DDE_TERMINATE. Clearing the client
            // afterwards lets the next started program connect; otherwise its WM_DDE_INITIATE
            // would be ignored.
            PostMessage(HWND(wParam), WM_DDE_TERMINATE, hwnd, 0);
            g_server.client = 0;
            return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class TestProgramTest : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        g_server = PropertiesServer{};
        DesktopTest::SetUp();
    }

    // Runs until the session rests: a task whose message to the test's task was answered counts as having
    // work, so the program's conversation runs to its end.
    void settle() { ASSERT_TRUE(driver().runUntilIdle()); }

    UINT start(const std::string& tail) {
        const std::string line = "TESTPROG.EXE " + tail;
        const UINT instance = WinExec(line.c_str(), SW_SHOWNORMAL);
        EXPECT_GT(instance, 32u) << line;
        // Must come before settle(), during which the program asks its questions. It is cut to 16
        // bits because the server compares it with a format word.
        g_server.startedInstance = WORD(instance);
        settle();
        return instance;
    }

    // The handle comes from the log, so it can still be read after the window is gone and then be
    // tested with IsWindow. std::stoi throws on "(missing)", so the program must have logged its
    // window first.
    HWND windowOf(UINT instance) { return HWND(std::stoi(logValue(instance, "Window"))); }

    // Call this before starting a program that asks. The window is never shown, but without a
    // parent it is top-level and so is reached by a broadcast WM_DDE_INITIATE.
    void openPropertiesWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = serverProc;
        wc.hInstance = HINSTANCE(1);
        wc.lpszClassName = "TestPropertiesServer";
        RegisterClass(&wc);
        g_server.window =
            CreateWindow("TestPropertiesServer", "", WS_POPUP, 0, 0, 1, 1, 0, 0, HINSTANCE(1), nullptr);
        ASSERT_TRUE(g_server.window);
    }
};

TEST_F(TestProgramTest, TitleClassStyleAndSeveralInstances) {
    const UINT tool = start("\"/title=My Tool\" /class=MyToolClass /style=0x00C80000");
    const HWND window = FindWindow("MyToolClass", "My Tool");
    ASSERT_TRUE(window);
    EXPECT_EQ(windowOf(tool), window);
    // The mask keeps the caption, system menu, sizing border and minimize and maximize box bits,
    // and drops others such as WS_VISIBLE, which say nothing about the option.
    EXPECT_EQ(DWORD(GetWindowLong(window, GWL_STYLE)) & 0x00CF0000u, 0x00C80000u)
        << "caption and system menu only";
    EXPECT_EQ(logValue(tool, "Show"), std::to_string(SW_SHOWNORMAL));

    const UINT first = start("C:\\DOCS\\A.TXT"), second = start("C:\\DOCS\\B.TXT");
    EXPECT_NE(first, second);
    EXPECT_EQ(titleOf(windowOf(first)), "Test Program - C:\\DOCS\\A.TXT");
    EXPECT_EQ(titleOf(windowOf(second)), "Test Program - C:\\DOCS\\B.TXT");
    EXPECT_EQ(logValue(second, "CommandLine"), "C:\\DOCS\\B.TXT");
    // Two, not three: the first program was started with a class of its own.
    EXPECT_EQ(driver().windowsOfClass("TestProg").size(), 2u);
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_TESTPROG_TEST_OUTPUT) / "testprog.png"));
}

TEST_F(TestProgramTest, RefusingToCloseAndClosing) {
    const UINT stubborn = start("/refuseclose"), plain = start("");
    PostMessage(windowOf(stubborn), WM_CLOSE, 0, 0);
    PostMessage(windowOf(plain), WM_CLOSE, 0, 0);
    settle();
    EXPECT_TRUE(IsWindow(windowOf(stubborn)));
    EXPECT_EQ(logValue(stubborn, "CloseRequests"), "1");
    EXPECT_FALSE(IsWindow(windowOf(plain)));
    EXPECT_EQ(logValue(plain, "CloseRequests"), "1");
}

TEST_F(TestProgramTest, AnOwnedPopup) {
    const UINT instance = start("/popup \"/title=Owner\"");
    const HWND popup = HWND(std::stoi(logValue(instance, "Popup")));
    ASSERT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), windowOf(instance));
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(titleOf(popup), "Owner Popup");
    EXPECT_EQ(GetParent(popup), windowOf(instance)) << "an owned pop-up's parent is its owner";
}

std::string itemText(HWND listBox, int index) {
    char text[64] = "";
    // LB_GETTEXT takes no buffer size, so item texts must fit in 63 characters and the terminator.
    SendMessage(listBox, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(TestProgramTest, TheDragDropDialogMovesItemsAndCountsDrops) {
    const UINT instance = start("/dragdrop");
    const HWND dialog = HWND(std::stoi(logValue(instance, "DragDrop")));
    ASSERT_TRUE(IsWindow(dialog));
    const HWND fruit = GetDlgItem(dialog, 101), basket = GetDlgItem(dialog, 102),
               counter = GetDlgItem(dialog, 103);
    ASSERT_EQ(SendMessage(fruit, LB_GETCOUNT, 0, 0), 7);
    // Centre of a list item, or of the whole client area when index is -1, in the screen
    // coordinates that click and drag take.
    auto centre = [&](HWND window, int index) {
        RECT r{};
        if (index >= 0)
            SendMessage(window, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        else
            GetClientRect(window, &r);
        return driver().screenPoint(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // Banana into the basket, then Cherry onto the counter: both are moves, as onto any other window.
    driver().click(centre(fruit, 1));
    ASSERT_TRUE(driver().advance(1000));  // past the double-click time
    driver().drag(centre(fruit, 1), centre(basket, -1), 6);
    EXPECT_EQ(SendMessage(basket, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(itemText(basket, 0), "Banana");
    EXPECT_EQ(SendMessage(fruit, LB_GETCOUNT, 0, 0), 6);
    ASSERT_TRUE(driver().advance(1000));
    // Index 1 again, but with Banana gone it is now Cherry. Once that has left too, Damson moves
    // up to the same place.
    driver().click(centre(fruit, 1));
    ASSERT_TRUE(driver().advance(1000));
    driver().drag(centre(fruit, 1), centre(counter, -1), 6);
    EXPECT_EQ(titleOf(counter), "Dropped 1 time(s)");
    EXPECT_EQ(itemText(fruit, 1), "Damson");
    EXPECT_EQ(SendMessage(fruit, LB_GETCOUNT, 0, 0), 5);
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_TESTPROG_TEST_OUTPUT) / "dragdrop.png"));
    PostMessage(dialog, WM_CLOSE, 0, 0);
    settle();
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(TestProgramTest, OptionsFromAnIniAndTheCommandLineOverIt) {
    writeDriveFile("TP.INI", "[TestProg]\r\nTitle=From Ini\r\nRefuseClose=1\r\nClass=IniClass\r\n");
    const UINT instance = start("/ini=C:\\TP.INI \"/title=From Line\"");
    const HWND window = FindWindow("IniClass", "From Line");
    ASSERT_TRUE(window);
    PostMessage(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    // The command line set just the title; that the window survives WM_CLOSE shows RefuseClose
    // still came from the INI.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(windowOf(instance), window);
}

TEST_F(TestProgramTest, AsksItsLauncherForDescriptionWorkingDirectoryAndIcon) {
    openPropertiesWindow();
    const UINT instance = start("/ask");
    EXPECT_EQ(logValue(instance, "Server"), std::to_string(WORD(g_server.window)));
    EXPECT_EQ(g_server.requests, (std::vector<std::string>{"GetDescription", "GetWorkingDir", "GetIcon"}));
    EXPECT_EQ(logValue(instance, "GetDescription"), "Notes Editor");
    EXPECT_EQ(logValue(instance, "GetWorkingDir"), "C:\\WORK");
    EXPECT_EQ(logValue(instance, "GetIcon"), "32x32 planes 1 bpp 4 and 128 xor 512");
    EXPECT_EQ(logValue(instance, "Done"), "1");
    EXPECT_EQ(g_server.received.back(), UINT(WM_DDE_TERMINATE));
    EXPECT_EQ(g_server.client, HWND(0));
    // The program deleted the atoms it added; the server gave its own back.
    EXPECT_EQ(GlobalFindAtom("Shell"), 0u);
    // Global atoms are reference counted, so a lookup gives 0 only after each add has been matched
    // by a delete, on either side of the conversation.
    EXPECT_EQ(GlobalFindAtom("GetIcon"), 0u);
}

TEST_F(TestProgramTest, AskingVariants) {
    openPropertiesWindow();
    // Another format word than its instance, and an item the launcher does not know: refused.
    const UINT wrong = start("/ask /format=7 /items=GetDescription");
    // The program's instance is above 32, as start() checks, so format word 7 cannot match it and
    // even a known item is refused.
    EXPECT_EQ(logValue(wrong, "GetDescription"), "NACK");
    EXPECT_EQ(logValue(wrong, "Done"), "1");
    const UINT other = start("/ask /items=GetDescription,GetColour");
    EXPECT_EQ(logValue(other, "GetDescription"), "Notes Editor");
    EXPECT_EQ(logValue(other, "GetColour"), "NACK");

    // Asking later: nothing before the delay on the session clock.
    const size_t before = g_server.requests.size();
    const UINT late = start("/askdelay=12000 /items=GetWorkingDir");
    EXPECT_EQ(logValue(late, "Server"), "(missing)");
    // One millisecond short of the delay: 11999 + 1 = 12000, so the next advance is the one that
    // triggers the question.
    ASSERT_TRUE(driver().advance(11999));
    settle();
    EXPECT_EQ(g_server.requests.size(), before);
    ASSERT_TRUE(driver().advance(1));
    settle();
    EXPECT_EQ(logValue(late, "GetWorkingDir"), "C:\\WORK");

    // Asked before its first yield, while the launcher is still starting it: the questions are read once
    // the launcher knows the instance.
    g_server.startedInstance = 0;
    const UINT early = WinExec("TESTPROG.EXE /askatstart /items=GetDescription", SW_SHOWNORMAL);
    ASSERT_GT(early, 32u);
    // Set before settle() lets the test's window read its posted requests; a request read while
    // this was still 0 would be refused.
    g_server.startedInstance = WORD(early);
    settle();
    EXPECT_EQ(logValue(early, "GetDescription"), "Notes Editor");

    // Nobody to ask.
    DestroyWindow(g_server.window);
    const UINT alone = start("/ask");
    // "none" means the program looked for a launcher and got no answer, unlike "(missing)" above,
    // where it had not looked yet.
    EXPECT_EQ(logValue(alone, "Server"), "none");
}

}  // namespace
