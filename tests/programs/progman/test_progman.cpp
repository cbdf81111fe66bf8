// Program Manager on a desktop: the default groups, the "Progman" conversation with a client window of
// the test's task, group files written and read back, a damaged group file, starting an item.
#include <dde.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <orvamodule.h>
#include "driver.h"
#include "msgbox_driver.h"
#include "orvacrt.h"
#include "progman/grp_file.h"
#include "progman/progman_ids.h"
#include "shell/drop.h"

namespace {

using orva::progman::Group;
using orva::progman::GroupFileError;

// A program for the items to start: it records its command tail and the directory it starts in.
struct Started {
    int count = 0;
    std::string tail;
    std::string directory;
};
Started started;

int WINAPI testProgramMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    ++started.count;
    started.tail = commandLine ? commandLine : "";
    char directory[144] = {};
    crt::_getcwd(directory, sizeof(directory));
    started.directory = directory;
    return 0;
}

const orva::kernel::ModuleDescriptor testProgram = {
    "PMTEST", "C:\\WINDOWS\\PMTEST.EXE", false, nullptr, nullptr, nullptr, nullptr, &testProgramMain,
};
ORVA_BUILTIN_MODULE(testProgram);

// What the client window of the conversation received.
struct Received {
    UINT message = 0;
    HWND from = 0;
    WORD low = 0, high = 0;
    std::string text;  // the data of WM_DDE_DATA
    bool response = false, release = false, ackRequested = false;
    int format = 0;
};
std::vector<Received> received;

LRESULT CALLBACK clientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // DDE messages, and WM_USER that fills the queue in one test.
    if (message != WM_USER && (message < WM_DDE_FIRST || message > WM_DDE_LAST))
        return DefWindowProc(hwnd, message, wParam, lParam);
    Received r;
    r.message = message;
    r.from = HWND(wParam);
    r.low = LOWORD(lParam);
    r.high = HIWORD(lParam);
    if (message == WM_DDE_DATA) {
        const HGLOBAL block = HGLOBAL(r.low);
        if (const auto* data = static_cast<const DDEDATA*>(GlobalLock(block))) {
            r.response = data->fResponse;
            r.release = data->fRelease;
            r.ackRequested = data->fAckReq;
            r.format = data->cfFormat;
            r.text = reinterpret_cast<const char*>(data->Value);
            GlobalUnlock(block);
        }
        // The block is ours to free when the release bit says so; the item atom too, with no ack asked.
        if (r.release) GlobalFree(block);
        if (!r.ackRequested) GlobalDeleteAtom(ATOM(r.high));
    } else if (message == WM_DDE_ACK && InSendMessage() == FALSE) {
        // An acknowledgement of a request gives the item back; one of an execute, the command block.
        if (GlobalSize(HGLOBAL(r.high)))
            GlobalFree(HGLOBAL(r.high));
        else
            GlobalDeleteAtom(ATOM(r.high));
    }
    received.push_back(r);
    return 0;
}

class ProgmanTest : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        started = Started{};
        received.clear();
        writeDriveFile("WINDOWS\\PMTEST.EXE", "MZ");
    }

    std::filesystem::path picture(const std::string& name) const {
        return std::filesystem::current_path() / name;
    }

    HWND startProgman() {
        EXPECT_GT(WinExec("PROGMAN.EXE", SW_SHOWNORMAL), 32u);
        EXPECT_TRUE(driver().runUntilIdle());
        HWND frame = FindWindow("Progman", nullptr);
        EXPECT_TRUE(frame);
        return frame;
    }

    // A group window by its title.
    HWND groupWindow(const std::string& name) { return driver().findWindow("PMGroup", name); }

    // The client window of the conversation, in the test's own task.
    HWND makeClient() {
        registerClientClass();
        HWND client = CreateWindow("PMTestClient", "client", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
        EXPECT_TRUE(client);
        return client;
    }

    static void registerClientClass() {
        WNDCLASS wc{};
        wc.style = CS_GLOBALCLASS;  // the client task of one test uses it too
        wc.lpfnWndProc = clientProc;
        wc.lpszClassName = "PMTestClient";
        RegisterClass(&wc);
    }

    // Initiates with the names given (null for either: any); the server, or 0 when none answered.
    HWND initiate(HWND client, const char* application, const char* topic) {
        const ATOM a = application ? GlobalAddAtom(application) : ATOM(0);
        const ATOM t = topic ? GlobalAddAtom(topic) : ATOM(0);
        received.clear();
        SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(client), MAKELPARAM(a, t));
        if (a) GlobalDeleteAtom(a);
        if (t) GlobalDeleteAtom(t);
        HWND server = 0;
        for (const Received& r : received) {
            if (r.message != WM_DDE_ACK) continue;
            char app[64] = {}, top[64] = {};
            GlobalGetAtomName(r.low, app, sizeof(app));
            GlobalGetAtomName(r.high, top, sizeof(top));
            EXPECT_STREQ(app, "Progman");
            EXPECT_STREQ(top, "Progman");
            GlobalDeleteAtom(r.low);
            GlobalDeleteAtom(r.high);
            if (!server) server = r.from;
        }
        received.clear();
        return server;
    }

    // Requests an item as text and returns what came back (one message).
    Received request(HWND client, HWND server, const char* item, int format = CF_TEXT) {
        received.clear();
        const ATOM atom = GlobalAddAtom(item);
        EXPECT_TRUE(PostMessage(server, WM_DDE_REQUEST, WPARAM(client), MAKELPARAM(format, atom)));
        EXPECT_TRUE(driver().runUntilIdle());
        EXPECT_EQ(received.size(), 1u) << item;
        return received.empty() ? Received{} : received.front();
    }

    // Executes commands; the acknowledgement's status.
    WORD execute(HWND client, HWND server, const std::string& commands) {
        received.clear();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(commands.size() + 1));
        char* text = static_cast<char*>(GlobalLock(block));
        std::copy(commands.c_str(), commands.c_str() + commands.size() + 1, text);
        GlobalUnlock(block);
        EXPECT_TRUE(PostMessage(server, WM_DDE_EXECUTE, WPARAM(client), MAKELPARAM(0, WORD(block))));
        EXPECT_TRUE(driver().runUntilIdle());
        EXPECT_EQ(received.size(), 1u) << commands;
        if (received.empty()) return 0xFFFF;
        EXPECT_EQ(received[0].message, UINT(WM_DDE_ACK));
        EXPECT_EQ(received[0].high, WORD(block)) << "the command block comes back";
        return received[0].low;
    }

    Group readGroupFromDrive(const std::string& file) {
        std::ifstream in(driveC() / "WINDOWS" / file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        Group g;
        EXPECT_EQ(orva::progman::parseGroupFile(bytes.data(), bytes.size(), g), GroupFileError::None) << file;
        return g;
    }
};

TEST_F(ProgmanTest, ShowsTheDefaultGroups) {
    HWND frame = startProgman();
    char title[64] = {};
    GetWindowText(frame, title, sizeof(title));
    EXPECT_STREQ(title, "Program Manager");
    HWND main = groupWindow("Main");
    HWND accessories = groupWindow("Accessories");
    ASSERT_TRUE(main && accessories);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(accessories)) << "Accessories starts as an icon in the client area";
    EXPECT_TRUE(driver().saveScreen(picture("progman_default.png")));

    // Double clicking the group icon opens it.
    HWND client = driver().findWindow("PMClient");
    RECT area;
    GetClientRect(client, &area);
    driver().doubleClickAt(client, 37, area.bottom - 72 + 24);
    EXPECT_TRUE(IsWindowVisible(accessories));
    EXPECT_TRUE(driver().saveScreen(picture("progman_accessories.png")));
}

// The active group's caption is drawn active only while Program Manager is the active window.
TEST_F(ProgmanTest, TheActiveGroupsCaptionFollowsTheFrame) {
    HWND frame = startProgman();
    HWND main = groupWindow("Main");
    ASSERT_TRUE(frame && main);
    auto captionColour = [&](HWND hwnd) { return driver().captionColour(hwnd); };
    HDC dc = GetDC(0);
    const COLORREF active = GetNearestColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    const COLORREF inactive = GetNearestColor(dc, GetSysColor(COLOR_INACTIVECAPTION));
    ReleaseDC(0, dc);
    EXPECT_EQ(captionColour(main), active);

    HWND other = CreateWindow("Static", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 200, 150, 0, 0,
                              0, nullptr);
    ASSERT_TRUE(other);
    SetActiveWindow(other);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().saveScreen(picture("progman_inactive_frame.png")));
    EXPECT_EQ(captionColour(main), inactive);

    SetActiveWindow(frame);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(captionColour(main), active);
    DestroyWindow(other);
}

TEST_F(ProgmanTest, AnswersTheGroupListAndAGroupsItems) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_EQ(server, FindWindow("Progman", nullptr));
    EXPECT_EQ(initiate(client, nullptr, nullptr), server) << "any application and topic";
    EXPECT_EQ(initiate(client, "Progman", "Other"), HWND(0));

    const Received groups = request(client, server, "Groups");
    EXPECT_EQ(groups.message, UINT(WM_DDE_DATA));
    EXPECT_EQ(groups.from, server);
    EXPECT_TRUE(groups.response);
    EXPECT_TRUE(groups.release);
    EXPECT_EQ(groups.format, CF_TEXT);
    EXPECT_EQ(groups.text, "Accessories\r\nMain\r\n");

    const Received main = request(client, server, "main");
    EXPECT_EQ(main.message, UINT(WM_DDE_DATA));
    EXPECT_EQ(main.text,
              "\"Main\",C:\\WINDOWS\\MAIN.GRP,4,1\r\n"
              "\"File Manager\",\"WINFILE.EXE\",,C:\\WINDOWS\\WINFILE.EXE,21,6,0,0,0\r\n"
              "\"Control Panel\",\"CONTROL.EXE\",,C:\\WINDOWS\\CONTROL.EXE,96,6,0,0,0\r\n"
              "\"DOS Prompt\",\"DOSPRMPT.PIF\",,C:\\WINDOWS\\PROGMAN.EXE,171,6,3,0,0\r\n"
              "\"Task Manager\",\"ORVATASK.EXE\",,C:\\WINDOWS\\ORVATASK.EXE,246,6,0,0,0\r\n");

    // An unknown group, or another format, is refused with the item given back.
    for (const auto& [item, format] : {std::pair<const char*, int>{"Games", CF_TEXT}, {"Groups", 2}}) {
        const Received refused = request(client, server, item, format);
        EXPECT_EQ(refused.message, UINT(WM_DDE_ACK)) << item;
        EXPECT_EQ(refused.low, 0) << item;
    }

    received.clear();
    PostMessage(server, WM_DDE_TERMINATE, WPARAM(client), 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, UINT(WM_DDE_TERMINATE));
    // Every atom of the conversation was deleted by whoever held it last. "Progman" is also the frame's class
    // name, which keeps its own reference: the acknowledgements added references of their own for the
    // client to delete.
    for (const char* name : {"Groups", "main", "Games"})
        EXPECT_EQ(GlobalFindAtom(name), ATOM(0)) << name;
    EXPECT_NE(GlobalFindAtom("Progman"), ATOM(0));
    // After the terminate the server answers no more.
    const ATOM atom = GlobalAddAtom("Groups");
    received.clear();
    PostMessage(server, WM_DDE_REQUEST, WPARAM(client), MAKELPARAM(CF_TEXT, atom));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(GlobalFindAtom("Groups"), ATOM(0));
}

// A client of its own task, as another program would be: it initiates, asks for the group list, and
// terminates, all from its own message loop.
TEST_F(ProgmanTest, AClientTaskGetsTheGroupList) {
    startProgman();
    struct Outcome {
        HWND server = 0;
        std::string groups;
        bool terminated = false;
    };
    static Outcome outcome;
    outcome = Outcome{};
    // The test's task has no window, so that the broadcast reaches Program Manager and the client only.
    registerClientClass();
    static int exitCode = -1;
    startTask("DDECLIENT", [] {
        exitCode = [] {
            HWND client =
                CreateWindow("PMTestClient", "task client", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
            if (!client) return 2;
            const ATOM progman = GlobalAddAtom("Progman");
            SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(client), MAKELPARAM(progman, progman));
            GlobalDeleteAtom(progman);
            for (const Received& r : received) {
                if (r.message != WM_DDE_ACK) continue;
                outcome.server = r.from;
                GlobalDeleteAtom(r.low);
                GlobalDeleteAtom(r.high);
            }
            const size_t got = received.size();
            received.clear();
            if (!outcome.server) return 10 + int(got);
            PostMessage(outcome.server, WM_DDE_REQUEST, WPARAM(client),
                        MAKELPARAM(CF_TEXT, GlobalAddAtom("Groups")));
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) {
                DispatchMessage(&msg);
                if (received.empty()) continue;
                const Received r = received.back();
                received.clear();
                if (r.message == WM_DDE_DATA) {
                    outcome.groups = r.text;
                    PostMessage(outcome.server, WM_DDE_TERMINATE, WPARAM(client), 0);
                } else if (r.message == WM_DDE_TERMINATE) {
                    outcome.terminated = true;
                    break;
                }
            }
            DestroyWindow(client);
            return 0;
        }();
        return exitCode;
    });
    // A task whose send was answered is runnable without having messages, which the driver's idle test
    // does not see; yielding lets such tasks go on until none is left.
    for (int round = 0; round < 10 && exitCode < 0; ++round) {
        Yield();
        ASSERT_TRUE(driver().runUntilIdle());
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(outcome.server, FindWindow("Progman", nullptr));
    EXPECT_EQ(outcome.groups, "Accessories\r\nMain\r\n");
    EXPECT_TRUE(outcome.terminated);
    EXPECT_EQ(GlobalFindAtom("Groups"), ATOM(0));
}

// When the answer cannot be posted (the client's queue is full), the data block and the item atom are
// freed by Program Manager, which still holds them.
TEST_F(ProgmanTest, AnAnswerThatCannotBePostedLeavesNothingBehind) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_TRUE(server);
    int queued = 0;
    while (PostMessage(client, WM_USER, 0, 0))
        ++queued;
    ASSERT_GT(queued, 0);
    PostMessage(server, WM_DDE_REQUEST, WPARAM(client), MAKELPARAM(CF_TEXT, GlobalAddAtom("Groups")));
    Yield();  // Program Manager answers while the queue is still full
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(received.size(), size_t(queued)) << "only the messages queued before";
    for (const Received& r : received)
        EXPECT_EQ(r.message, UINT(WM_USER));
    EXPECT_EQ(GlobalFindAtom("Groups"), ATOM(0));
}

TEST_F(ProgmanTest, CreateGroupAndAddItemWriteAGroupThatReadsBackEqual) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_TRUE(server);
    EXPECT_EQ(
        execute(
            client, server,
            "[CreateGroup(Games)][AddItem(PMTEST.EXE one two,\"Test, the program\",PROGMAN.EXE,1,,,C:\\TEMP,"
            "1623,1)][AddItem(NOTEPAD.EXE C:\\README.TXT,Read Me)]"),
        0x8000);
    EXPECT_TRUE(driver().saveScreen(picture("progman_dde_group.png")));

    const Group games = readGroupFromDrive("GAMES.GRP");
    EXPECT_EQ(games.name, "Games");
    ASSERT_EQ(games.itemCount(), 2u);
    const auto& test = *games.slots[0];
    EXPECT_EQ(test.name, "Test, the program");
    EXPECT_EQ(test.command, "PMTEST.EXE one two");
    EXPECT_EQ(test.directory, "C:\\TEMP");
    EXPECT_EQ(test.iconPath, "PROGMAN.EXE");
    EXPECT_EQ(test.iconIndex, 1);
    EXPECT_EQ(test.hotKey, 1623);
    EXPECT_TRUE(test.minimized);
    EXPECT_EQ(games.slots[1]->command, "NOTEPAD.EXE C:\\README.TXT");
    char listed[144] = {};
    GetPrivateProfileString("Groups", "Group3", "", listed, sizeof(listed), "PROGMAN.INI");
    EXPECT_STREQ(listed, "C:\\WINDOWS\\GAMES.GRP");
    const std::string before = request(client, server, "Games").text;

    // A new session reads the file back: the same group, item for item.
    reopenSession([](const std::filesystem::path&) {});
    received.clear();
    startProgman();
    HWND client2 = makeClient();
    HWND server2 = initiate(client2, "Progman", "Progman");
    ASSERT_TRUE(server2);
    EXPECT_EQ(request(client2, server2, "Games").text, before);
    EXPECT_NE(before.find("\"Test, the program\",\"PMTEST.EXE one two\",C:\\TEMP,PROGMAN.EXE,"),
              std::string::npos)
        << before;

    // Changes: an item replaced, one deleted, a group shown and deleted with its file.
    EXPECT_EQ(
        execute(client2, server2, "[ShowGroup(Games,1)][ReplaceItem(Read Me)][AddItem(PMTEST.EXE,Again)]"),
        0x8000);
    EXPECT_EQ(readGroupFromDrive("GAMES.GRP").slots[1]->name, "Again");
    EXPECT_EQ(execute(client2, server2, "[DeleteItem(Again)]"), 0x8000);
    EXPECT_EQ(readGroupFromDrive("GAMES.GRP").itemCount(), 1u);
    EXPECT_EQ(execute(client2, server2, "[DeleteItem(Nothing such)]"), 0);
    EXPECT_EQ(execute(client2, server2, "[Bogus(1)]"), 0);
    EXPECT_EQ(execute(client2, server2, "not a command"), 0);
    EXPECT_EQ(execute(client2, server2, "[ShowGroup(Games,2)]"), 0x8000);
    EXPECT_FALSE(IsWindowVisible(groupWindow("Games"))) << "shown as an icon";
    EXPECT_EQ(execute(client2, server2, "[ShowGroup(Games,1)]"), 0x8000);
    EXPECT_TRUE(IsWindowVisible(groupWindow("Games")));
    EXPECT_EQ(execute(client2, server2, "[ShowGroup(Nowhere,1)]"), 0);
    EXPECT_EQ(execute(client2, server2, "[DeleteGroup(Games)]"), 0x8000);
    EXPECT_FALSE(std::filesystem::exists(driveC() / "WINDOWS" / "GAMES.GRP"));
    EXPECT_FALSE(groupWindow("Games"));
    // Program Manager as the session's shell does not leave on a client's word.
    EXPECT_EQ(execute(client2, server2, "[ExitProgman(1)]"), 0);
    EXPECT_TRUE(FindWindow("Progman", nullptr));
}

TEST_F(ProgmanTest, ItemsKeepTheirIconsInTheGroupFile) {
    // An icon file of our own, drawn as a user's program's icon would be.
    std::ifstream ico(std::filesystem::path(ORVA_PROGMAN_TEST_DATA) / "test.ico", std::ios::binary);
    const std::string icon{std::istreambuf_iterator<char>(ico), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(icon.empty());
    writeDriveFile("ICONS\\MINE.ICO", icon);
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_EQ(execute(client, server, "[CreateGroup(Mine)][AddItem(PMTEST.EXE,Mine,C:\\ICONS\\MINE.ICO)]"),
              0x8000);
    const Group mine = readGroupFromDrive("MINE.GRP");
    ASSERT_EQ(mine.itemCount(), 1u);
    EXPECT_EQ(mine.slots[0]->andMask.size(), 128u);
    EXPECT_EQ(mine.slots[0]->xorImage.size(), 128u * mine.planes * mine.bitsPerPixel);
    const std::filesystem::path before = picture("progman_icon_extracted.png");
    ASSERT_TRUE(driver().saveWindow(groupWindow("Mine"), before));

    // Without the icon file, the next session shows the same picture from the group file.
    reopenSession([](const std::filesystem::path& prefix) {
        std::filesystem::remove(prefix / "drive_c" / "ICONS" / "MINE.ICO");
    });
    startProgman();
    HWND again = groupWindow("Mine");
    ASSERT_TRUE(again);
    ShowWindow(again, SW_SHOWNORMAL);
    ASSERT_TRUE(driver().runUntilIdle());
    const std::filesystem::path after = picture("progman_icon_stored.png");
    ASSERT_TRUE(driver().saveWindow(again, after));
    std::ifstream a(before, std::ios::binary), b(after, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

TEST_F(ProgmanTest, ADamagedGroupFileIsSkippedWithAMessage) {
    writeDriveFile("WINDOWS\\BROKEN.GRP", "PMCC but nothing a group file holds");
    WritePrivateProfileString("Groups", "Group3", "C:\\WINDOWS\\BROKEN.GRP", "PROGMAN.INI");
    WritePrivateProfileString("Groups", "Group4", "C:\\WINDOWS\\GONE.GRP", "PROGMAN.INI");
    orva::test::MessageBoxDriver boxes;
    bool saved = false;
    boxes.onShow = [&](HWND box) {
        if (saved) return;
        saved = true;
        UpdateWindow(GetDesktopWindow());
        UpdateWindow(FindWindow("Progman", nullptr));
        UpdateWindow(box);
        driver().saveScreen(picture("progman_damaged_group.png"));
    };
    startProgman();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "The group file C:\\WINDOWS\\BROKEN.GRP is invalid or damaged.");
    EXPECT_EQ(boxes.shown()[1].text, "Cannot find the group file C:\\WINDOWS\\GONE.GRP.");
    EXPECT_EQ(boxes.shown()[0].caption, "Program Manager");
    EXPECT_TRUE(groupWindow("Main"));
    EXPECT_TRUE(groupWindow("Accessories"));
    // The entries stay, so nothing the user had is lost.
    char listed[144] = {};
    GetPrivateProfileString("Groups", "Group3", "", listed, sizeof(listed), "PROGMAN.INI");
    EXPECT_STREQ(listed, "C:\\WINDOWS\\BROKEN.GRP");
}

TEST_F(ProgmanTest, StartsAnItemInItsDirectory) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_EQ(execute(client, server, "[CreateGroup(Tests)][AddItem(PMTEST.EXE a b,Tester,,,,,C:\\TEMP)]"),
              0x8000);
    HWND tests = groupWindow("Tests");
    ASSERT_TRUE(tests && IsWindowVisible(tests));
    // The only item sits in the first cell; its icon is where a user double clicks.
    driver().doubleClickAt(tests, 37, 22);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(started.tail, "a b");
    EXPECT_EQ(started.directory, "C:\\TEMP");

    // Enter on the selected item starts it again.
    driver().pressKey(VK_RETURN);
    EXPECT_EQ(started.count, 2);

    // A missing program is reported, and nothing starts.
    ASSERT_EQ(execute(client, server, "[AddItem(NOSUCH.EXE,Missing)]"), 0x8000);
    orva::test::MessageBoxDriver boxes;
    driver().pressKey(VK_RIGHT);
    driver().pressKey(VK_RETURN);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("Cannot find file NOSUCH.EXE"), std::string::npos)
        << boxes.shown()[0].text;
    EXPECT_EQ(started.count, 2);
}

// What a user does with the menus and dialogs: a new group, a new item in it, its properties changed, the
// item deleted, a program run by its command line.
TEST_F(ProgmanTest, GroupsAndItemsThroughTheMenusAndDialogs) {
    HWND frame = startProgman();
    const auto choose = [&](UINT id) {
        PostMessage(frame, WM_COMMAND, id, 0);
        ASSERT_TRUE(driver().runUntilIdle());
    };
    choose(IDM_NEW);
    HWND dialog = driver().findWindow("#32770", "New Program Object");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_NEWITEM)) << "an item, with a group open";
    EXPECT_TRUE(driver().saveScreen(picture("progman_new.png")));
    driver().pressKey('G', orva::test::Alt);
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_NEWGROUP));
    driver().pressKey(VK_RETURN);
    ASSERT_TRUE(driver().findWindow("#32770", "Program Group Properties"));
    driver().typeText("Work");
    driver().pressKey(VK_RETURN);
    HWND work = groupWindow("Work");
    ASSERT_TRUE(work && IsWindowVisible(work));
    EXPECT_EQ(readGroupFromDrive("WORK.GRP").name, "Work");

    choose(IDM_NEW);
    driver().pressKey(VK_RETURN);  // Program Item is chosen, Work being open
    dialog = driver().findWindow("#32770", "Program Item Properties");
    ASSERT_TRUE(dialog);
    driver().typeText("Tester");
    driver().pressKey(VK_TAB);
    driver().typeText("PMTEST.EXE from the menu");
    driver().pressKey(VK_TAB);
    driver().typeText("C:\\TEMP");
    EXPECT_TRUE(driver().saveScreen(picture("progman_item_properties.png")));
    driver().pressKey(VK_RETURN);
    Group saved = readGroupFromDrive("WORK.GRP");
    ASSERT_EQ(saved.itemCount(), 1u);
    EXPECT_EQ(saved.slots[0]->name, "Tester");
    EXPECT_EQ(saved.slots[0]->command, "PMTEST.EXE from the menu");
    EXPECT_EQ(saved.slots[0]->directory, "C:\\TEMP");

    // Properties of the selected item: its fields filled in, a new description and a shortcut key taken.
    choose(IDM_PROPERTIES);
    dialog = driver().findWindow("#32770", "Program Item Properties");
    ASSERT_TRUE(dialog);
    char command[128] = {};
    GetDlgItemText(dialog, IDC_COMMAND, command, sizeof(command));
    EXPECT_STREQ(command, "PMTEST.EXE from the menu");
    char shortcut[32] = {};
    GetDlgItemText(dialog, IDC_SHORTCUT, shortcut, sizeof(shortcut));
    EXPECT_STREQ(shortcut, "None");
    SendDlgItemMessage(dialog, IDC_DESCRIPTION, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    driver().typeText("Renamed");
    // A key pressed in the shortcut field is the item's shortcut, with Ctrl+Alt.
    for (int field = 0; field < 3; ++field)
        driver().pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SHORTCUT)) << GetDlgCtrlID(GetFocus());
    driver().pressKey('K');
    GetDlgItemText(dialog, IDC_SHORTCUT, shortcut, sizeof(shortcut));
    EXPECT_STREQ(shortcut, "Ctrl+Alt+K");
    driver().pressKey('J', orva::test::Control | orva::test::Shift);
    GetDlgItemText(dialog, IDC_SHORTCUT, shortcut, sizeof(shortcut));
    EXPECT_STREQ(shortcut, "Ctrl+Shift+J");
    EXPECT_TRUE(driver().saveScreen(picture("progman_shortcut.png")));
    driver().pressKey(VK_RETURN);
    saved = readGroupFromDrive("WORK.GRP");
    ASSERT_EQ(saved.itemCount(), 1u);
    EXPECT_EQ(saved.slots[0]->name, "Renamed");
    EXPECT_EQ(saved.slots[0]->directory, "C:\\TEMP");
    EXPECT_EQ(saved.slots[0]->hotKey,
              'J' | ((orva::progman::kHotKeyControl | orva::progman::kHotKeyShift) << 8));

    // Delete asks first; No keeps the item, Yes deletes it.
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDNO);
    boxes.pressButton(IDYES);
    driver().pressKey(VK_DELETE);
    EXPECT_EQ(readGroupFromDrive("WORK.GRP").itemCount(), 1u);
    driver().pressKey(VK_DELETE);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Are you sure you want to delete the item 'Renamed'?");
    EXPECT_EQ(boxes.shown()[0].caption, "Delete");
    EXPECT_EQ(readGroupFromDrive("WORK.GRP").itemCount(), 0u);

    // Run starts a command line; Browse puts a chosen program into it.
    choose(IDM_RUN);
    dialog = driver().findWindow("#32770", "Run");
    ASSERT_TRUE(dialog);
    RECT button;
    GetClientRect(GetDlgItem(dialog, IDC_BROWSE), &button);
    driver().clickAt(GetDlgItem(dialog, IDC_BROWSE), button.right / 2, button.bottom / 2);
    ASSERT_TRUE(driver().findWindow("#32770", "Browse"));
    EXPECT_TRUE(driver().saveScreen(picture("progman_browse.png")));
    driver().typeText("C:\\WINDOWS\\PMTEST.EXE");
    driver().pressKey(VK_RETURN);
    EXPECT_FALSE(driver().findWindow("#32770", "Browse"));
    GetDlgItemText(dialog, IDC_COMMAND, command, sizeof(command));
    EXPECT_STREQ(command, "c:\\windows\\pmtest.exe");
    SendDlgItemMessage(dialog, IDC_COMMAND, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    driver().typeText("PMTEST.EXE ran");
    driver().pressKey(VK_RETURN);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(started.tail, "ran");
    EXPECT_FALSE(driver().findWindow("#32770", "Run"));
}

TEST_F(ProgmanTest, AGroupIsRenamedInItsProperties) {
    HWND frame = startProgman();
    HWND main = groupWindow("Main");
    SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the active group, now an icon
    ASSERT_TRUE(driver().runUntilIdle());
    PostMessage(frame, WM_COMMAND, IDM_PROPERTIES, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    HWND dialog = driver().findWindow("#32770", "Program Group Properties");
    ASSERT_TRUE(dialog);
    char file[144] = {};
    GetDlgItemText(dialog, IDC_GROUPFILE, file, sizeof(file));
    EXPECT_STREQ(file, "C:\\WINDOWS\\MAIN.GRP");
    SendDlgItemMessage(dialog, IDC_DESCRIPTION, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    driver().typeText("System");
    driver().pressKey(VK_RETURN);
    EXPECT_EQ(readGroupFromDrive("MAIN.GRP").name, "System");
    EXPECT_EQ(groupWindow("System"), main);
    char label[64] = {};
    GetMenuString(GetSubMenu(GetMenu(frame), 2), IDM_FIRSTGROUP + 1, label, sizeof(label), MF_BYCOMMAND);
    EXPECT_STREQ(label, "&2 System");
}

TEST_F(ProgmanTest, MoveAndCopyPutTheItemInAnotherGroup) {
    HWND frame = startProgman();
    const auto choose = [&](UINT id) {
        PostMessage(frame, WM_COMMAND, id, 0);
        ASSERT_TRUE(driver().runUntilIdle());
    };
    // File Manager, Main's first item, is selected; copy it to Accessories (the first in the list).
    choose(IDM_COPY);
    HWND dialog = driver().findWindow("#32770", "Copy Program Item");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(driver().saveScreen(picture("progman_copy.png")));
    driver().pressKey(VK_RETURN);
    EXPECT_EQ(readGroupFromDrive("ACCESSOR.GRP").itemCount(), 3u);
    EXPECT_EQ(readGroupFromDrive("ACCESSOR.GRP").slots[2]->name, "File Manager");
    EXPECT_EQ(readGroupFromDrive("MAIN.GRP").itemCount(), 4u);

    // Move the next one (Control Panel) there too: it leaves Main.
    SetFocus(groupWindow("Main"));
    driver().pressKey(VK_RIGHT);
    choose(IDM_MOVE);
    ASSERT_TRUE(driver().findWindow("#32770", "Move Program Item"));
    driver().pressKey(VK_RETURN);
    const Group main = readGroupFromDrive("MAIN.GRP");
    EXPECT_EQ(main.itemCount(), 3u);
    for (const auto& slot : main.slots) {
        if (slot) {
            EXPECT_NE(slot->name, "Control Panel");
        }
    }
    EXPECT_EQ(readGroupFromDrive("ACCESSOR.GRP").slots[3]->name, "Control Panel");
}

TEST_F(ProgmanTest, TheWindowMenuListsTheGroups) {
    HWND frame = startProgman();
    HMENU window = GetSubMenu(GetMenu(frame), 2);
    ASSERT_TRUE(window);
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(window); ++i) {
        char text[64] = {};
        GetMenuString(window, UINT(i), text, sizeof(text), MF_BYPOSITION);
        items.push_back(text);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"&Cascade\tShift+F5", "&Tile\tShift+F4", "&Arrange Icons", "",
                                               "&1 Accessories", "&2 Main"}));
    EXPECT_TRUE(GetMenuState(window, IDM_FIRSTGROUP + 1, MF_BYCOMMAND) & MF_CHECKED) << "Main is active";
    PostMessage(frame, WM_COMMAND, IDM_FIRSTGROUP, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(IsWindowVisible(groupWindow("Accessories")));
    EXPECT_TRUE(GetMenuState(window, IDM_FIRSTGROUP, MF_BYCOMMAND) & MF_CHECKED);
    PostMessage(frame, WM_COMMAND, IDM_TILE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    RECT a, m;
    GetWindowRect(groupWindow("Accessories"), &a);
    GetWindowRect(groupWindow("Main"), &m);
    EXPECT_EQ(a.left, m.left);
    EXPECT_NE(a.top, m.top);
    EXPECT_TRUE(driver().saveScreen(picture("progman_tiled.png")));
}

// An item that would make the group file too large cannot be written: the client is refused, the user is
// told, and the group (window and file) stays as it was.
TEST_F(ProgmanTest, AnItemThatCannotBeWrittenIsNotKept) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_EQ(execute(client, server, "[CreateGroup(Big)][AddItem(PMTEST.EXE,Small)]"), 0x8000);
    const std::string before = request(client, server, "Big").text;
    orva::test::MessageBoxDriver boxes;
    EXPECT_EQ(execute(client, server, "[AddItem(PMTEST.EXE " + std::string(70000, 'x') + ",Huge)]"), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Cannot write the group file C:\\WINDOWS\\BIG.GRP. The changes to this group will be lost when "
              "Windows ends.");
    EXPECT_EQ(request(client, server, "Big").text, before);
    EXPECT_EQ(readGroupFromDrive("BIG.GRP").itemCount(), 1u);
}

TEST_F(ProgmanTest, ANewGroupNeverWritesOverAFileThatIsNoGroup) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    const std::filesystem::path winIni = driveC() / "WINDOWS" / "WIN.INI";
    std::ifstream in(winIni, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(execute(client, server, "[CreateGroup(Settings,C:\\WINDOWS\\WIN.INI)]"), 0);
    std::ifstream again(winIni, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    EXPECT_FALSE(groupWindow("Settings"));
    // An existing group file given by its path joins under its own name.
    EXPECT_EQ(execute(client, server, "[CreateGroup(Other name,C:\\WINDOWS\\MAIN.GRP)]"), 0x8000);
    EXPECT_EQ(driver().windowsOfClass("PMGroup").size(), 3u);
}

TEST_F(ProgmanTest, TheShellStartsLoadRunAndTheStartUpGroup) {
    Group startup;
    startup.name = "StartUp";
    orva::progman::GroupItem item;
    item.name = "Tester";
    item.command = "PMTEST.EXE from startup";
    startup.slots = {item};
    const std::vector<uint8_t> bytes = orva::progman::buildGroupFile(startup);
    writeDriveFile("WINDOWS\\STARTUP.GRP", std::string(bytes.begin(), bytes.end()));
    WritePrivateProfileString("Groups", "Group3", "C:\\WINDOWS\\STARTUP.GRP", "PROGMAN.INI");
    WriteProfileString("windows", "run", "PMTEST.EXE");
    startProgman();
    EXPECT_EQ(started.count, 2);
    EXPECT_EQ(started.tail, "from startup");
}

TEST_F(ProgmanTest, HoldingShiftSkipsTheStartUpPrograms) {
    WriteProfileString("windows", "load", "PMTEST.EXE,PMTEST.EXE");
    driver().keyDown(VK_SHIFT);
    startProgman();
    driver().keyUp(VK_SHIFT);
    EXPECT_EQ(started.count, 0);
}

TEST_F(ProgmanTest, CtrlF6GoesToTheNextGroupAndCtrlF4ClosesOne) {
    startProgman();
    HWND main = groupWindow("Main");
    ASSERT_EQ(GetFocus(), main);
    driver().pressKey(VK_F6, orva::test::Control);  // Main was last: the first, Accessories, an icon
    EXPECT_NE(GetFocus(), main);
    driver().pressKey(VK_RETURN);  // an active icon opens with Enter
    HWND accessories = groupWindow("Accessories");
    EXPECT_TRUE(IsWindowVisible(accessories));
    EXPECT_EQ(GetFocus(), accessories);
    driver().pressKey(VK_F4, orva::test::Control);
    EXPECT_FALSE(IsWindowVisible(accessories));
    driver().pressKey(VK_TAB, orva::test::Control);
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(ProgmanTest, ItemsAreDraggedToAnotherGroupOrCopiedWithCtrl) {
    HWND frame = startProgman();
    PostMessage(frame, WM_COMMAND, IDM_TILE, 0);
    PostMessage(frame, WM_COMMAND, IDM_FIRSTGROUP, 0);  // Accessories opens
    ASSERT_TRUE(driver().runUntilIdle());
    PostMessage(frame, WM_COMMAND, IDM_TILE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    HWND accessories = groupWindow("Accessories"), main = groupWindow("Main");
    ASSERT_TRUE(IsWindowVisible(accessories) && IsWindowVisible(main));
    // Notepad (Accessories' first item) goes to Main.
    driver().drag(driver().screenPoint(accessories, 37, 22), driver().screenPoint(main, 250, 30));
    EXPECT_EQ(readGroupFromDrive("ACCESSOR.GRP").itemCount(), 1u);
    Group saved = readGroupFromDrive("MAIN.GRP");
    ASSERT_EQ(saved.itemCount(), 5u);
    EXPECT_EQ(saved.slots[4]->name, "Notepad");
    EXPECT_TRUE(driver().saveScreen(picture("progman_dragged.png")));
    // Clock is copied with Ctrl held: it stays in Accessories too. (Time passes first, or the press would
    // make a double click with the last one.)
    ASSERT_TRUE(driver().advance(1000));
    driver().keyDown(VK_CONTROL);
    driver().drag(driver().screenPoint(accessories, 37, 22), driver().screenPoint(main, 250, 30));
    driver().keyUp(VK_CONTROL);
    EXPECT_EQ(readGroupFromDrive("ACCESSOR.GRP").itemCount(), 1u);
    saved = readGroupFromDrive("MAIN.GRP");
    ASSERT_EQ(saved.itemCount(), 6u);
    EXPECT_EQ(saved.slots[5]->name, "Clock");
    // A short press that hardly moves is a click, not a drag.
    ASSERT_TRUE(driver().advance(1000));
    driver().drag(driver().screenPoint(accessories, 37, 22), driver().screenPoint(accessories, 38, 23));
    EXPECT_EQ(readGroupFromDrive("ACCESSOR.GRP").itemCount(), 1u);
}

TEST_F(ProgmanTest, FilesDroppedOnAGroupBecomeItsItems) {
    startProgman();
    HWND main = groupWindow("Main");
    ASSERT_TRUE(orva::shell::dropFiles(main, {"C:\\WINDOWS\\PMTEST.EXE", "C:\\WINDOWS\\WIN.INI"},
                                       POINT{40, 100}, false));
    ASSERT_TRUE(driver().runUntilIdle());
    const Group saved = readGroupFromDrive("MAIN.GRP");
    ASSERT_EQ(saved.itemCount(), 6u);
    EXPECT_EQ(saved.slots[4]->name, "Pmtest");
    EXPECT_EQ(saved.slots[4]->command, "C:\\WINDOWS\\PMTEST.EXE");
    EXPECT_EQ(saved.slots[5]->name, "Win");
    EXPECT_EQ(saved.slots[5]->command, "C:\\WINDOWS\\WIN.INI");
    EXPECT_TRUE(driver().saveScreen(picture("progman_dropped.png")));

    // The second row does not fit: a scroll bar shows it, and the selection moved to it scrolls it in.
    int low = 0, high = 0;
    GetScrollRange(main, SB_VERT, &low, &high);
    EXPECT_GT(high, 0);
    SetFocus(main);
    driver().pressKey(VK_END);
    EXPECT_EQ(GetScrollPos(main, SB_VERT), high);
    EXPECT_TRUE(driver().saveScreen(picture("progman_scrolled.png")));
    // Clicks find the items where they are shown: the second row is Task Manager, then the dropped program.
    const Group arranged = readGroupFromDrive("MAIN.GRP");
    ASSERT_GT(arranged.slots[3]->y, arranged.slots[0]->y) << "the bar narrowed the window to three a row";
    ASSERT_EQ(arranged.slots[4]->y, arranged.slots[3]->y);
    driver().doubleClickAt(main, arranged.slots[4]->x + 16,
                           arranged.slots[4]->y + 16 - GetScrollPos(main, SB_VERT));
    EXPECT_EQ(started.count, 1);
}

TEST_F(ProgmanTest, AMaximizedGroupFillsTheClientArea) {
    startProgman();
    HWND main = groupWindow("Main");
    SendMessage(main, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_TRUE(driver().saveScreen(picture("progman_maximized.png")));
}

TEST_F(ProgmanTest, SettingsAreSavedWhenTheSessionEnds) {
    HWND frame = startProgman();
    SendMessage(groupWindow("Main"), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().saveScreen(picture("progman_all_icons.png")));
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDOK);
    PostMessage(frame, WM_COMMAND, IDM_EXIT, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(readGroupFromDrive("MAIN.GRP").showCommand, SW_SHOWMINIMIZED);
    char value[64] = {};
    GetPrivateProfileString("Settings", "Window", "", value, sizeof(value), "PROGMAN.INI");
    EXPECT_STREQ(value, "60 28 565 388 1");
    GetPrivateProfileString("Settings", "Order", "", value, sizeof(value), "PROGMAN.INI");
    EXPECT_STREQ(value, "2 1");
}

// 0x650: P with Ctrl (2) and Alt (4).
TEST_F(ProgmanTest, AnItemsShortcutKeyStartsItFromAnyProgram) {
    startProgman();
    HWND client = makeClient();
    HWND server = initiate(client, "Progman", "Progman");
    ASSERT_EQ(execute(client, server, "[CreateGroup(Keys)][AddItem(PMTEST.EXE by key,Keyed,,,,,,1616)]"),
              0x8000);
    ASSERT_GT(WinExec("NOTEPAD.EXE", SW_SHOWNORMAL), 32u);
    ASSERT_TRUE(driver().runUntilIdle());
    HWND notepad = FindWindow("Notepad", nullptr);
    ASSERT_TRUE(notepad);
    ASSERT_EQ(GetActiveWindow(), notepad);
    driver().pressKey('P', orva::test::Control | orva::test::Alt);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(started.tail, "by key");
    driver().pressKey('P', orva::test::Control);  // other modifiers: an ordinary key for Notepad
    driver().pressKey('Q', orva::test::Control | orva::test::Alt);
    EXPECT_EQ(started.count, 1);
}

TEST_F(ProgmanTest, ClosingAsksAndEndsTheSession) {
    HWND frame = startProgman();
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDCANCEL);
    PostMessage(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "This will end your Windows session.");
    EXPECT_EQ(boxes.shown()[0].caption, "Exit Windows");
    EXPECT_TRUE(IsWindow(frame)) << "Cancel keeps the session";
    EXPECT_TRUE(orva::user::exitWindowsCalls().empty());

    boxes.pressButton(IDOK);
    PostMessage(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(orva::user::exitWindowsCalls().size(), 1u);
    EXPECT_FALSE(IsWindow(frame));
}

}  // namespace
