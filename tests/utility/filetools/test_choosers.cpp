// The directory and file choosers: the directory typed and created, the directory kept or put back, the
// file types offered, Run mode's trailing dot, the help request, and the refused requests.
#include <commdlg.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "dialog_driver.h"
#include "driver.h"
#include "filetools_test.h"
#include "msgbox_driver.h"

namespace orva::test {

namespace {

constexpr char kDirectoryCaption[] = "ORVA Select Directory";

// The braces zero the request, so version and the help members start as 0. The size must be filled
// in, as a request with a wrong size is refused. The start directory has to fit the member,
// because strcpy does not check.
ORVASELECTDIRREQUEST directoryRequest(const char* start, WORD options = 0) {
    ORVASELECTDIRREQUEST request{};
    request.size = sizeof(request);
    std::strcpy(request.directory, start);
    request.options = options;
    return request;
}

ORVASELECTFILEREQUEST fileRequest(WORD types, WORD options = 0) {
    ORVASELECTFILEREQUEST request{};
    request.size = sizeof(request);
    request.types = types;
    request.options = options;
    return request;
}

// The buffer starts as an empty string, so a call that writes nothing fails the comparison with
// readable text.
std::string currentDirectory() {
    char path[260] = "";
    ORVASYSGETCWD(path, sizeof(path));
    return path;
}

// Has to be called from an inspect step, while the dialog still exists. Text beyond 259 characters
// is cut.
std::string itemText(HWND dialog, int id) {
    char text[260] = "";
    GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

// A window that records the help requests it is sent.
struct HelpRecorder {
    static constexpr UINT kMessage = WM_USER + 77;
    // Static because a window procedure is given no object of ours. It outlives a test, so
    // makeHelpWindow empties it.
    static inline std::vector<WPARAM> received;
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The request's helpParam arrives as wParam. The message still goes on to DefWindowProc
        // with the others, which creating a window relies on.
        if (message == kMessage) received.push_back(wParam);
        return DefWindowProc(window, message, wParam, lParam);
    }
};

}  // namespace

class ChooserTest : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        // Comes before startLibrary and the drivers because addDrives reopens the session, and
        // Driver is built on session().
        prepareMachine();
        startLibrary();
        driver_ = std::make_unique<Driver>(session());
        boxes_ = std::make_unique<MessageBoxDriver>();
        ORVASYSCHDIR("C:\\");
    }
    // Changes the machine before the library starts.
    virtual void prepareMachine() {}
    void TearDown() override {
        // Reverse order of creation, and before the base class, so that neither driver outlasts
        // the session Driver was built on.
        boxes_.reset();
        driver_.reset();
        FiletoolsTest::TearDown();
    }
    void saveScreen(const char* name) {
        // Checks that the picture could be written, not what it shows.
        EXPECT_TRUE(driver_->saveScreen(std::filesystem::path(ORVA_FILETOOLS_TEST_OUTPUT) / name));
    }
    HWND makeHelpWindow() {
        HelpRecorder::received.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &HelpRecorder::proc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "CHOOSERHELP";
        // The result is left aside: a second registration in one process returns 0, and
        // CreateWindow needs just the name. The window is never shown, and the caller destroys it.
        RegisterClass(&wc);
        return CreateWindow("CHOOSERHELP", "help", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, wc.hInstance, nullptr);
    }

    std::unique_ptr<Driver> driver_;
    std::unique_ptr<MessageBoxDriver> boxes_;
};

TEST_F(ChooserTest, TypedDirectoryLosesItsBlanksAndIsCreatedOnRequest) {
    DialogDriver dialogs;
    std::string shownAfterChange;
    bool fileControlsHidden = false;
    dialogs.onDialog(kDirectoryCaption)
        .inspect([&](HWND dialog) {
            // IsWindowVisible gives FALSE for a null handle, so a control missing from the dialog
            // counts as hidden too. The help button is among them because this request names no
            // help window.
            fileControlsHidden =
                !IsWindowVisible(GetDlgItem(dialog, lst1)) && !IsWindowVisible(GetDlgItem(dialog, cmb1)) &&
                !IsWindowVisible(GetDlgItem(dialog, stc1)) && !IsWindowVisible(GetDlgItem(dialog, pshHelp));
            EXPECT_EQ(itemText(dialog, edt1), "c:\\windows");
            saveScreen("directory_chooser.png");
        })
        .setText(edt1, "c:\\new dir")
        .pressButton("&Change")
        .inspect([&](HWND dialog) { shownAfterChange = itemText(dialog, edt1); })
        .pressButton("&Select");
    // Queued before the call, since the question comes up while the &Change step runs.
    boxes_->pressButton(IDYES);
    ORVASELECTDIRREQUEST request = directoryRequest("C:\\WINDOWS", ORVASELECTDIR_KEEP);
    EXPECT_EQ(ORVASELECTDIRDIALOGBOX(&request), 1);
    // The part behind << is evaluated only when the check fails, that is when the list has an
    // element, so front() is not reached on an empty list.
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown()[0].text, "Unable to select 'c:\\newdir'.  Do you want to create it?");
    EXPECT_TRUE(fileControlsHidden);
    EXPECT_EQ(shownAfterChange, "c:\\newdir");
    EXPECT_STREQ(request.directory, "C:\\NEWDIR");
    EXPECT_EQ(currentDirectory(), "C:\\NEWDIR");
}

TEST_F(ChooserTest, RefusingToCreateKeepsTheDialogWhereItWas) {
    DialogDriver dialogs;
    std::string shownAfterChange;
    dialogs.onDialog(kDirectoryCaption)
        .setText(edt1, "c:\\nosuch")
        .pressButton("&Change")
        .inspect([&](HWND dialog) { shownAfterChange = itemText(dialog, edt1); })
        .pressButton("&Select");
    boxes_->pressButton(IDNO);
    ORVASELECTDIRREQUEST request = directoryRequest("C:\\WINDOWS");
    EXPECT_EQ(ORVASELECTDIRDIALOGBOX(&request), 1);
    EXPECT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(shownAfterChange, "c:\\nosuch");
    // The edit control keeps the refused "c:\nosuch", but &Select returns the directory the dialog
    // is really in.
    EXPECT_STREQ(request.directory, "C:\\WINDOWS");
    // Asks the host's file system, so the answer does not depend on the library.
    EXPECT_FALSE(std::filesystem::exists(driveC() / "NOSUCH"));
}

class DisketteChooserTest : public ChooserTest {
  protected:
    // A host directory stands in for the diskette, marked removable, so no image is needed.
    void prepareMachine() override { addDrives("B = directory, drive_d, removable"); }
};

TEST_F(DisketteChooserTest, TheChoiceStaysCurrentOnlyWhenAskedAndNeverOnADiskette) {
    const struct {
        const char* start;
        WORD options;
        const char* chosen;
        const char* currentAfter;
    } cases[] = {
        {"C:\\WINDOWS", ORVASELECTDIR_KEEP, "C:\\WINDOWS", "C:\\WINDOWS"},
        {"C:\\WINDOWS", 0, "C:\\WINDOWS", "C:\\"},
        {"B:\\", ORVASELECTDIR_KEEP, "B:\\", "C:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Drives count from 1 here, so 3 is C:. Needed in each round because the first case leaves
        // C:\WINDOWS current.
        ORVASYSCHDRIVE(3);
        ORVASYSCHDIR("C:\\");
        DialogDriver dialogs;
        dialogs.onDialog(kDirectoryCaption).pressButton("&Select");
        ORVASELECTDIRREQUEST request = directoryRequest(c.start, c.options);
        EXPECT_EQ(ORVASELECTDIRDIALOGBOX(&request), 1);
        EXPECT_STREQ(request.directory, c.chosen);
        EXPECT_EQ(currentDirectory(), c.currentAfter);
    }
}

TEST_F(ChooserTest, HelpGoesToTheHelpWindowWithItsParameter) {
    const HWND helpWindow = makeHelpWindow();
    ASSERT_TRUE(helpWindow);
    DialogDriver dialogs;
    // &Help leaves the dialog open, so a second button has to end it. The two scripts are told
    // apart by their captions.
    dialogs.onDialog(kDirectoryCaption).pressButton("&Help").pressButton("&Select");
    dialogs.onDialog("Select File").pressButton("&Help").pressButton("Cancel");
    ORVASELECTDIRREQUEST directory = directoryRequest("C:\\");
    directory.helpWindow = helpWindow;
    directory.helpMessage = HelpRecorder::kMessage;
    directory.helpParam = 3;
    EXPECT_EQ(ORVASELECTDIRDIALOGBOX(&directory), 1);
    ORVASELECTFILEREQUEST file = fileRequest(ORVASELECTFILE_ALL);
    file.helpWindow = helpWindow;
    file.helpMessage = HelpRecorder::kMessage;
    file.helpParam = 9;
    EXPECT_EQ(ORVASELECTFILEDIALOGBOX(&file), 0);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    EXPECT_EQ(HelpRecorder::received, (std::vector<WPARAM>{3, 9}));
    DestroyWindow(helpWindow);
}

TEST_F(ChooserTest, FileTypesAreOfferedInTheirFixedOrder) {
    // ORVASELECTFILE_ALL comes first in the masks, yet its line is offered last.
    const struct {
        WORD types;
        std::vector<std::string> shown;
    } cases[] = {
        {ORVASELECTFILE_ALL | ORVASELECTFILE_PROGRAMS, {"Programs", "All Files (*.*)"}},
        {ORVASELECTFILE_ALL | ORVASELECTFILE_BITMAPS, {"Bitmaps (*.bmp)", "All Files (*.*)"}},
        {ORVASELECTFILE_ICONS, {"Icon Files", "Programs (*.exe)", "Libraries (*.dll)", "Icons (*.ico)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        DialogDriver dialogs;
        std::vector<std::string> shown;
        dialogs.onDialog("Select File")
            .inspect([&](HWND dialog) {
                const HWND types = GetDlgItem(dialog, cmb1);
                for (int i = 0; i < int(SendMessage(types, CB_GETCOUNT, 0, 0)); ++i) {
                    char text[128] = "";
                    // CB_GETLBTEXT takes no buffer size, so text must be larger than the longest
                    // line.
                    SendMessage(types, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                    shown.push_back(text);
                }
                if (c.types == (ORVASELECTFILE_ALL | ORVASELECTFILE_PROGRAMS)) saveScreen("file_chooser.png");
            })
            .pressButton("Cancel");
        ORVASELECTFILEREQUEST request = fileRequest(c.types);
        EXPECT_EQ(ORVASELECTFILEDIALOGBOX(&request), 0);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ChooserTest, ChosenFileWithoutExtensionGetsADot) {
    makeFile("C:\\WINDOWS\\README", 10);
    DialogDriver dialogs;
    dialogs.onDialog("Select File").setText(edt1, "readme").pressButton("OK");
    ORVASELECTFILEREQUEST request = fileRequest(ORVASELECTFILE_ALL, ORVASELECTFILE_NOCHDIR);
    std::strcpy(request.initialDirectory, "C:\\WINDOWS");
    EXPECT_EQ(ORVASELECTFILEDIALOGBOX(&request), 1);
    // The path comes back in lower case although the initial directory was given in upper case,
    // and the dot marks the missing extension.
    EXPECT_STREQ(request.file, "c:\\windows\\readme.");
    EXPECT_EQ(currentDirectory(), "C:\\");
}

TEST_F(ChooserTest, RunModeNamesTheBoxRunAndStartsTheNameWithATrailingDot) {
    DialogDriver dialogs;
    std::string caption;
    dialogs.onDialog("Run")
        .inspect([&](HWND dialog) {
            char text[64] = "";
            GetWindowText(dialog, text, sizeof(text));
            caption = text;
        })
        .setText(edt1, "c:\\windows\\nothere")
        .pressButton("OK");
    // Starting the missing program brings up a box that has to be answered before the call can
    // return.
    boxes_->pressButton(IDOK);
    ORVASELECTFILEREQUEST request = fileRequest(ORVASELECTFILE_PROGRAMS, ORVASELECTFILE_RUN);
    // 1 means that a name was chosen, even though the start failed.
    EXPECT_EQ(ORVASELECTFILEDIALOGBOX(&request), 1);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    EXPECT_EQ(caption, "Run");
    EXPECT_STREQ(request.file, "c:\\windows\\nothere.");
    // The missing program is reported by the start itself.
    EXPECT_FALSE(boxes_->shown().empty());
}

TEST_F(ChooserTest, WrongRequestsAreRefusedWithoutADialog) {
    ORVASELECTDIRREQUEST directory = directoryRequest("C:\\");
    directory.size = sizeof(directory) + 1;
    ORVASELECTDIRREQUEST versioned = directoryRequest("C:\\");
    versioned.version = 1;
    ORVASELECTFILEREQUEST file = fileRequest(ORVASELECTFILE_ALL);
    file.version = 2;
    // Has no script: it is there to notice a dialog that opens in spite of the refusal.
    DialogDriver dialogs;
    EXPECT_EQ(ORVASELECTDIRDIALOGBOX(&directory), 0);
    EXPECT_EQ(ORVASELECTDIRDIALOGBOX(&versioned), 0);
    EXPECT_EQ(ORVASELECTDIRDIALOGBOX(nullptr), 0);
    EXPECT_EQ(ORVASELECTFILEDIALOGBOX(&file), 0);
    EXPECT_EQ(ORVASELECTFILEDIALOGBOX(nullptr), 0);
    EXPECT_EQ(ORVASELECTDIRCREATEDIALOG(0, 0), HWND(0));
    EXPECT_EQ(ORVASELECTFILECREATEDIALOG(0, 0), HWND(0));
    EXPECT_TRUE(dialogs.seen().empty());
}

}  // namespace orva::test
