// The Windows configuration dialog: what it shows, the checks of OK, and what it writes to WIN.INI and
// SYSTEM.INI on Windows 3.1 and on Windows 3.0.
#include <memory>

#include "dialog_driver.h"
#include "msgbox_driver.h"
#include "sysinfo_test.h"

namespace orva::test {
namespace {

// Runs the modal dialog behind ORVAWINDOWSPREFDIALOGBOX from scripts and compares what it showed,
// returned and stored. The fixture seeds the two INI files and the program files, then makes the
// drivers. A test queues its steps with onDialog before it calls run(), because run() returns once
// the dialog has closed. The result is -1 for a refused request, 0 after Cancel and 1 after an
// accepted OK, and the INI files are read back afterwards.
constexpr int kLoad = 1301, kRun = 1302, kPrograms = 1303, kShell = 1304, kTaskmanLabel = 1305,
              kTaskman = 1306, kHelp = 1307;
constexpr const char* kCaption = "Windows Configuration";

class WindowsConfigTest : public SysinfoTest {
  protected:
    void SetUp() override {
        SysinfoTest::SetUp();
        // Both programs must exist on the drive: OK looks up the shell and Taskman names and
        // refuses a file it cannot locate, so a test that leaves these fields alone still gets
        // through.
        writeDriveFile("WINDOWS\\SHELLX.EXE", "MZ");
        writeDriveFile("WINDOWS\\TASKX.EXE", "MZ");
        WritePrivateProfileString("Boot", "Shell", "shellx.exe", "system.ini");
        WritePrivateProfileString("Boot", "Taskman.exe", "taskx.exe", "system.ini");
        WriteProfileString("Windows", "Load", "clock.exe");
        WriteProfileString("Windows", "Run", "");
        watchDialogs();
    }
    void TearDown() override {
        // The drivers hook windows of the session, so they go before the base class takes the
        // session down.
        dialogs_.reset();
        boxes_.reset();
        SysinfoTest::TearDown();
    }
    // The drivers hook the session's windows: made once the session the test runs in is open.
    void watchDialogs() {
        dialogs_ = std::make_unique<DialogDriver>();
        boxes_ = std::make_unique<MessageBoxDriver>();
    }
    int run(ORVAWINDOWSPREFREQUEST request = {sizeof(ORVAWINDOWSPREFREQUEST), 0, 0, 0, 0, 0, 0, 0}) {
        // The copy in a member gives the request an address that outlives the call, which the help
        // test compares with the pointer its window received.
        request_ = request;
        return ORVAWINDOWSPREFDIALOGBOX(&request_);
    }
    std::string systemIni(const std::string& key) { return privateIni("system.ini", "Boot", key); }

    std::unique_ptr<DialogDriver> dialogs_;
    std::unique_ptr<MessageBoxDriver> boxes_;
    ORVAWINDOWSPREFREQUEST request_{};
};

TEST_F(WindowsConfigTest, RefusesBadRequests) {
    EXPECT_EQ(ORVAWINDOWSPREFDIALOGBOX(nullptr), -1);
    struct Case {
        WORD size, reserved, reserved2;
    };
    // Each case breaks one rule: a size one below or one above 16, then the right size with one of
    // the two reserved words set.
    for (const Case c : {Case{15, 0, 0}, Case{17, 0, 0}, Case{16, 1, 0}, Case{16, 0, 1}}) {
        ORVAWINDOWSPREFREQUEST request{c.size, c.reserved, c.reserved2, 0, 0, 0, 0, 0};
        EXPECT_EQ(ORVAWINDOWSPREFDIALOGBOX(&request), -1)
            << c.size << " " << c.reserved << " " << c.reserved2;
    }
    EXPECT_TRUE(dialogs_->seen().empty());
}

TEST_F(WindowsConfigTest, ShowsTheEntriesAndCancelWritesNothing) {
    // A null value deletes the key, so the dialog has to supply its own default for Programs.
    WriteProfileString("Windows", "Programs", nullptr);
    std::string shown[5];
    // Starts as true so that the check for a hidden Help button fails if the inspect step does not
    // run.
    bool helpVisible = true;
    dialogs_->onDialog(kCaption)
        .inspect([&](HWND dialog) {
            // The order of the ids fixes the meaning of shown[0] to shown[4] in the checks below.
            const int ids[] = {kLoad, kRun, kPrograms, kShell, kTaskman};
            char text[300];
            for (int i = 0; i < 5; ++i) {
                GetDlgItemText(dialog, ids[i], text, sizeof text);
                shown[i] = text;
            }
            helpVisible = IsWindowVisible(GetDlgItem(dialog, kHelp));
            saveWindow(dialog, "windows_configuration");
        })
        .setText(kLoad, "other.exe")
        .pressButton(IDCANCEL);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown[0], "clock.exe");
    EXPECT_EQ(shown[1], "");
    EXPECT_EQ(shown[2], "com exe bat pif");  // the default of a missing Programs
    EXPECT_EQ(shown[3], "shellx.exe");
    EXPECT_EQ(shown[4], "taskx.exe");
    EXPECT_FALSE(helpVisible);  // no help message in the request
    EXPECT_EQ(winIni("Windows", "Load"), "clock.exe");
    // The default was displayed but not stored: after Cancel the key is still missing.
    EXPECT_EQ(winIni("Windows", "Programs"), "<none>");
    EXPECT_TRUE(dialogs_->failures().empty());
}

TEST_F(WindowsConfigTest, OkWritesTheEditsWithTheShellInFullAndDefaultPrograms) {
    // The shell field is left out of this script, so the full path checked below comes from OK
    // itself and not from an edit. Load and Programs show the two treatments of text: one is
    // stored as typed, the other is replaced by its default when emptied.
    dialogs_->onDialog(kCaption)
        .setText(kLoad, "a.exe b.exe")
        .setText(kRun, "")
        .setText(kPrograms, "")
        .setText(kTaskman, "")
        .pressButton(IDOK);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(winIni("Windows", "Load"), "a.exe b.exe");
    EXPECT_EQ(winIni("Windows", "Run"), "");  // an empty value stays a value
    EXPECT_EQ(winIni("Windows", "Programs"), "com exe bat pif");
    EXPECT_EQ(systemIni("Shell"), "C:\\WINDOWS\\SHELLX.EXE");  // the bare name found on the path
    EXPECT_EQ(systemIni("Taskman.exe"), "<none>");             // an empty Taskman removes the key
    EXPECT_TRUE(boxes_->shown().empty());
    EXPECT_TRUE(dialogs_->failures().empty());
}

// Each failed check names its text, keeps the dialog open with the focus on the edit at fault, and writes
// nothing; the next OK with a good value goes through.
TEST_F(WindowsConfigTest, ChecksKeepTheDialogOpenOnTheEditAtFault) {
    // One failing value for one edit, with the message box it must raise. The caption is the
    // dialog's own for an empty shell, but the typed file name when a file cannot be located.
    struct Case {
        int edit;
        std::string value;
        std::string message, caption;
    };
    const Case cases[] = {
        {kShell, "", "Please enter a filename for the shell!", kCaption},
        {kShell, "noshell.exe", "Unable to locate the shell file!", "noshell.exe"},
        {kTaskman, "notask.exe", "Unable to locate the Taskman file!", "notask.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        int focused = 0;
        std::string good = c.edit == kShell ? "shellx.exe" : "taskx.exe";
        // The script spans two OKs: the first fails on the bad value, the focus is read while the
        // dialog is still open, and the second OK follows the corrected value.
        dialogs_->onDialog(kCaption)
            .setText(kLoad, "changed.exe")
            .setText(c.edit, c.value)
            .pressButton(IDOK)
            .inspect([&](HWND) { focused = GetDlgCtrlID(GetFocus()); })
            .setText(c.edit, good)
            .pressButton(IDOK);
        // The answer to the message box is queued ahead, since the box opens in the middle of
        // run() and would otherwise wait for a button.
        boxes_->pressButton(IDOK);
        // The list of boxes grows over the whole loop, so each case counts from where the previous
        // one stopped.
        const size_t before = boxes_->shown().size();
        EXPECT_EQ(run(), 1);
        ASSERT_EQ(boxes_->shown().size(), before + 1);
        EXPECT_EQ(boxes_->shown().back().text, c.message);
        EXPECT_EQ(boxes_->shown().back().caption, c.caption);
        EXPECT_EQ(focused, c.edit);
        EXPECT_EQ(winIni("Windows", "Load"), "changed.exe");
        // Puts the seeded value back, so that "changed.exe" in the next case must come from that
        // case's own OK.
        WriteProfileString("Windows", "Load", "clock.exe");
    }
    EXPECT_TRUE(dialogs_->failures().empty());
}

TEST_F(WindowsConfigTest, OmniBookSettingAcceptsAShellThatCannotBeFound) {
    // With this setting on, a name like the one refused in the checks test passes without a
    // message box.
    ASSERT_TRUE(ORVAINIWRITEBOOL(80, 1));
    dialogs_->onDialog(kCaption).setText(kShell, "nowhere.exe").pressButton(IDOK);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(systemIni("Shell"), "nowhere.exe");  // unchanged: it was not found
    EXPECT_TRUE(boxes_->shown().empty());
}

TEST_F(WindowsConfigTest, HelpSendsTheRequestToTheHelpWindow) {
    struct Seen {
        WPARAM context = 0;
        HWND dialog = 0;
        const void* request = nullptr;
        int count = 0;
    };
    // A lambda used as a window procedure cannot capture, so what it records must have static
    // storage. The reset on the next line clears the results of an earlier run in the same
    // process.
    static Seen seen;
    seen = {};
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_USER + 7) {
            const auto* block = reinterpret_cast<const ORVAHELPBLOCK*>(lParam);
            // The new value is built in full before it is assigned, so seen.count + 1 still reads
            // the old count.
            seen = {wParam, block->dialog, block->request, seen.count + 1};
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "HelpWatcher";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND helper = CreateWindow("HelpWatcher", "", WS_POPUP, 0, 0, 10, 10, 0, 0, wc.hInstance, nullptr);
    HWND dialogSeen = 0;
    // Help leaves the dialog open, which is why the script needs Cancel to end it and run()
    // returns 0.
    dialogs_->onDialog(kCaption)
        .inspect([&](HWND dialog) { dialogSeen = dialog; })
        .pressButton(kHelp)
        .pressButton(IDCANCEL);
    EXPECT_EQ(run({sizeof(ORVAWINDOWSPREFREQUEST), 0, 0, 0, 0, helper, WM_USER + 7, 33}), 0);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.context, 33u);
    EXPECT_EQ(seen.dialog, dialogSeen);
    EXPECT_EQ(seen.request, &request_);
    DestroyWindow(helper);
}

class WindowsConfig30Test : public WindowsConfigTest {
  protected:
    void SetUp() override {
        // Calls the base of the parent fixture and skips the parent's own SetUp: the version must
        // be set and the library restarted before the drivers are made. TASKX.EXE is not created
        // here, so an OK that succeeds also shows that Taskman was not looked up.
        SysinfoTest::SetUp();
        setMachineValue("system", "Windows", "3.00");
        restartLibrary();
        writeDriveFile("WINDOWS\\SHELLX.EXE", "MZ");
        WritePrivateProfileString("Boot", "Shell", "shellx.exe", "system.ini");
        WritePrivateProfileString("Boot", "Taskman.exe", "taskx.exe", "system.ini");
        watchDialogs();
    }
};

TEST_F(WindowsConfig30Test, TaskmanIsHiddenAndNeverTouchedAndTheShellKeptAsTyped) {
    // These start values are the opposite of what is expected, so a skipped inspect step cannot
    // pass as a hidden field or an empty text.
    bool labelVisible = true, editVisible = true;
    std::string taskmanText = "?";
    dialogs_->onDialog(kCaption)
        .inspect([&](HWND dialog) {
            labelVisible = IsWindowVisible(GetDlgItem(dialog, kTaskmanLabel));
            editVisible = IsWindowVisible(GetDlgItem(dialog, kTaskman));
            char text[64];
            GetDlgItemText(dialog, kTaskman, text, sizeof text);
            taskmanText = text;
        })
        .pressButton(IDOK);
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(labelVisible);
    EXPECT_FALSE(editVisible);
    EXPECT_EQ(taskmanText, "");  // not read
    EXPECT_EQ(systemIni("Taskman.exe"), "taskx.exe");
    EXPECT_EQ(systemIni("Shell"), "shellx.exe");  // found, but written back as typed before 3.10
}

}  // namespace
}  // namespace orva::test
