// The launch properties dialog: the description and icon following the application, what OK writes into
// the record, the unresolved application, Clear and Reset, and the requests it refuses.
#include <cstring>
#include <filesystem>

#include "dialog_driver.h"
#include "launch_test.h"
#include "msgbox_driver.h"

#include <commdlg.h>

namespace orva::test {

namespace {

// Drives the modal launch dialog with scripts and then checks the record it was given. A script is
// queued with DialogDriver before ORVALAUNCHDIALOGBOX is called, because that call does not return
// until the dialog closes; drivers find their dialog by its caption. The steps run inside the call
// and leave what they saw in local variables, and failed steps are collected in failures() for a
// check afterwards. The call gives 1 when OK was accepted, 0 on Cancel and -1 for a request it
// refuses.
constexpr const char* kCaption = "ORVA Launch";
constexpr const char* kNotepad = "c:\\windows\\notepad.exe";
constexpr const char* kClock = "c:\\windows\\clock.exe";

// The request keeps the address of the caller's record, into which OK writes, so the record must
// outlive the request. Fields not set here stay zero, including the help window.
ORVALAUNCHREQUEST requestFor(TAGORVALAUNCH& record, DWORD options = 0) {
    ORVALAUNCHREQUEST request{};
    request.size = sizeof(request);
    request.options = options;
    request.record = &record;
    return request;
}

// Text beyond the buffer would be cut off, so the buffer has the size used for the record's own
// texts.
std::string textOf(HWND dialog, int id) {
    char text[ORVALAUNCH_TEXT] = "";
    GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

bool hasIcon(HWND dialog) {
    return SendDlgItemMessage(dialog, ORVALAUNCHDLG_ICON, ORVABM_GETIMAGE, 0, 0) != 0;
}

// Types the application and moves on, so the field loses the focus as a user's Tab would make it.
DialogScript& typeApplication(DialogScript& script, const std::string& application) {
    // Setting the parameters moves the focus but also empties them, so this is not for tests that
    // check parameters.
    return script.setText(ORVALAUNCHDLG_APPLICATION, application).setText(ORVALAUNCHDLG_PARAMETERS, "");
}

// A window that keeps the context of each help message it gets.
struct HelpRecorder {
    static constexpr UINT kMessage = WM_USER + 78;
    // Static because the window procedure has no object to reach, and therefore shared by all
    // windows of this class.
    static inline std::vector<WPARAM> received;
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kMessage) received.push_back(wParam);
        return DefWindowProc(window, message, wParam, lParam);
    }
    static HWND create() {
        // Drops messages kept from an earlier window, so a test sees just its own.
        received.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &proc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "LAUNCHHELP";
        RegisterClass(&wc);
        return CreateWindow("LAUNCHHELP", "help", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, wc.hInstance, nullptr);
    }
};

}  // namespace

using LaunchDialogTest = LaunchTest;

TEST_F(LaunchDialogTest, DescriptionAndIconFollowTheApplicationUntilTheUserTypesHisOwn) {
    DialogDriver dialogs;
    std::vector<std::string> descriptions;
    HANDLE notepadIcon = 0;
    // Run at three points of the script; the descriptions it gathers show the order of changes.
    const auto look = [&](HWND dialog) {
        descriptions.push_back(textOf(dialog, ORVALAUNCHDLG_DESCRIPTION));
        EXPECT_TRUE(hasIcon(dialog));
    };
    // The reference is kept so that further steps can be added in separate statements, all before
    // the dialog opens.
    DialogScript& script = dialogs.onDialog(kCaption);
    typeApplication(script, kNotepad).inspect(look).inspect([&](HWND dialog) {
        notepadIcon = HANDLE(SendDlgItemMessage(dialog, ORVALAUNCHDLG_ICON, ORVABM_GETIMAGE, 0, 0));
        EXPECT_TRUE(
            driver().saveScreen(std::filesystem::path(ORVA_LAUNCH_TEST_OUTPUT) / "launch_dialog.png"));
    });
    typeApplication(script, kClock).inspect(look).inspect([&](HWND dialog) {
        // A different handle shows that the icon was replaced, not merely present.
        EXPECT_NE(HANDLE(SendDlgItemMessage(dialog, ORVALAUNCHDLG_ICON, ORVABM_GETIMAGE, 0, 0)), notepadIcon);
    });
    // From here the description is the user's, so the next change of application must leave it
    // alone.
    script.setText(ORVALAUNCHDLG_DESCRIPTION, "My clock");
    typeApplication(script, kNotepad).inspect(look).pressButton(IDOK);

    TAGORVALAUNCH record = makeRecord("");
    ORVALAUNCHREQUEST request = requestFor(record);
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 1);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    // The third look comes after notepad was typed again: the description no longer follows,
    // though the application does.
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Notepad", "Clock", "My clock"}));
    EXPECT_STREQ(record.description, "My clock");
    EXPECT_STREQ(record.application, kNotepad);
    // The icon followed the application back, since the user never chose one.
    EXPECT_EQ(lstrcmpi(record.iconApplication, kNotepad), 0) << record.iconApplication;
    EXPECT_EQ(record.iconIndex, 0);
}

TEST_F(LaunchDialogTest, TheAcceleratorOptionMarksDerivedDescriptions) {
    const struct {
        const char* application;
        DWORD options;
        const char* description;
    } cases[] = {
        {kNotepad, 0, "Notepad"},
        {kNotepad, ORVALAUNCHDLG_ACCELERATOR, "&Notepad"},
        {"  C:\\WINDOWS\\CLOCK.EXE /x", ORVALAUNCHDLG_ACCELERATOR, "&Clock"},
        {"c:\\tools\\r&d.exe", ORVALAUNCHDLG_ACCELERATOR, "R&d"},
    };
    DialogDriver dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.application);
        std::string description;
        // Cancel is enough, since the derived text is read from the control while the dialog is
        // open.
        typeApplication(dialogs.onDialog(kCaption), c.application)
            .inspect([&](HWND dialog) { description = textOf(dialog, ORVALAUNCHDLG_DESCRIPTION); })
            .pressButton(IDCANCEL);
        TAGORVALAUNCH record = makeRecord("");
        ORVALAUNCHREQUEST request = requestFor(record, c.options);
        EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 0);
        EXPECT_EQ(description, c.description);
    }
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
}

TEST_F(LaunchDialogTest, OkRebuildsTheNumbersFromTheControls) {
    const struct {
        SHORT shown;
        int radio;
        SHORT saved;
    } cases[] = {
        {SW_HIDE, ORVALAUNCHDLG_HIDDEN, SW_HIDE},
        {SW_SHOWMINIMIZED, ORVALAUNCHDLG_MINIMIZED, SW_SHOWMINNOACTIVE},
        {SW_SHOWMINNOACTIVE, ORVALAUNCHDLG_MINIMIZED, SW_SHOWMINNOACTIVE},
        {SW_SHOWMAXIMIZED, ORVALAUNCHDLG_MAXIMIZED, SW_SHOWMAXIMIZED},
        {-1, ORVALAUNCHDLG_NORMAL, SW_SHOWNORMAL},
    };
    DialogDriver dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Stays 0 when no button is checked, which matches none of the expected ones.
        int checked = 0;
        dialogs.onDialog(kCaption)
            .inspect([&](HWND dialog) {
                // Relies on the four button ids being consecutive, from normal to hidden.
                for (int id = ORVALAUNCHDLG_NORMAL; id <= ORVALAUNCHDLG_HIDDEN; ++id)
                    if (IsDlgButtonChecked(dialog, id)) checked = id;
                EXPECT_TRUE(IsDlgButtonChecked(dialog, ORVALAUNCHDLG_PROMPT));
                EXPECT_TRUE(IsDlgButtonChecked(dialog, ORVALAUNCHDLG_DOS));
                EXPECT_TRUE(IsDlgButtonChecked(dialog, ORVALAUNCHDLG_CONTROL));
                // Item 2 stands for the two selection flags set together in the record below.
                EXPECT_EQ(SendDlgItemMessage(dialog, ORVALAUNCHDLG_FILEMANAGER, CB_GETCURSEL, 0, 0), 2);
            })
            .check(ORVALAUNCHDLG_PROMPT, false)
            .chooseItem(ORVALAUNCHDLG_FILEMANAGER, "Launch with all selections")
            .pressButton(IDOK);
        TAGORVALAUNCH record = makeRecord(kNotepad, "/p", "c:\\windows\\", "Editor");
        record.showCommand = c.shown;
        // Sets more flags than the result may hold, to show which of them OK drops.
        record.flags = ORVALF_PROMPT | ORVALF_DOS | ORVALF_REPORTERRORS | ORVALF_USESELECTIONS |
                       ORVALF_EACHSELECTION | ORVALF_SWITCHTORUNNING;
        // The key is in the low word and its modifiers in the high word; DOS is one of the
        // modifiers, and its check box is tested above.
        record.hotKey = MAKELONG('E', ORVAHK_CONTROL | ORVAHK_DOS);
        record.password = 0x12345678;
        setSelections(record, {"a.txt", "b.txt"});
        ORVALAUNCHREQUEST request = requestFor(record);
        EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 1);
        EXPECT_EQ(checked, c.radio);
        EXPECT_EQ(record.showCommand, c.saved);
        // The script switched off PROMPT, and choosing all selections removed EACHSELECTION.
        // REPORTERRORS and SWITCHTORUNNING are gone although the script did not touch them,
        // because the flags are built anew and not merged with the old ones.
        EXPECT_EQ(record.flags, DWORD(ORVALF_DOS | ORVALF_USESELECTIONS));
        EXPECT_EQ(record.hotKey, DWORD(MAKELONG('E', ORVAHK_CONTROL | ORVAHK_DOS)));
        // The password has to pass through unchanged, unlike the selections, which OK empties.
        EXPECT_EQ(record.password, 0x12345678u);
        EXPECT_TRUE(selectionsOf(record).empty());
        // The closing backslash of the folder is removed.
        EXPECT_STREQ(record.workingDirectory, "c:\\windows");
        EXPECT_STREQ(record.parameters, "/p");
        EXPECT_STREQ(record.description, "Editor");
    }
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
}

TEST_F(LaunchDialogTest, AnApplicationNoProgramOpensIsKeptOnlyWhenTheUserSaysSo) {
    const char* unknown = "c:\\nowhere\\gone.zzz";
    DialogDriver dialogs;
    MessageBoxDriver boxes;
    // Answers are used in order: the first OK in the dialog meets Cancel in the message box, the
    // second meets OK.
    boxes.pressButton("Cancel");
    boxes.pressButton("OK");
    bool selectedAfterCancel = false;
    typeApplication(dialogs.onDialog(kCaption), unknown)
        .pressButton(IDOK)
        .inspect([&](HWND dialog) {
            const HWND field = GetDlgItem(dialog, ORVALAUNCHDLG_APPLICATION);
            // EM_GETSEL packs the start of the selection in the low word and its end in the high
            // word. The whole text must be selected and the field focused, so that typing replaces
            // the name.
            const DWORD selection = DWORD(SendMessage(field, EM_GETSEL, 0, 0));
            selectedAfterCancel =
                GetFocus() == field && LOWORD(selection) == 0 && HIWORD(selection) == std::strlen(unknown);
        })
        .pressButton(IDOK);
    TAGORVALAUNCH record = makeRecord("");
    ORVALAUNCHREQUEST request = requestFor(record);
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 1);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    // One box for each press of OK; Cancel in the box returned to the dialog without closing it.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().front().text, std::string("Unable to launch ") + unknown + ".");
    EXPECT_TRUE(selectedAfterCancel);
    EXPECT_STREQ(record.application, unknown);
}

TEST_F(LaunchDialogTest, ClearEmptiesEverythingAndOkThenClearsTheRecord) {
    DialogDriver dialogs;
    // Starts as true, so the check below fails if the inspection did not run.
    bool okEnabledAfterClear = true;
    dialogs.onDialog(kCaption)
        .pressButton(ORVALAUNCHDLG_CLEAR)
        .inspect([&](HWND dialog) {
            for (const int id : {ORVALAUNCHDLG_DESCRIPTION, ORVALAUNCHDLG_APPLICATION,
                                 ORVALAUNCHDLG_PARAMETERS, ORVALAUNCHDLG_DIRECTORY})
                EXPECT_EQ(textOf(dialog, id), "");
            EXPECT_FALSE(hasIcon(dialog));
            EXPECT_TRUE(IsDlgButtonChecked(dialog, ORVALAUNCHDLG_NORMAL));
            EXPECT_FALSE(IsDlgButtonChecked(dialog, ORVALAUNCHDLG_CONTROL));
            EXPECT_FALSE(IsDlgButtonChecked(dialog, ORVALAUNCHDLG_DOS));
            okEnabledAfterClear = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        })
        .pressButton(IDCANCEL);
    // With an empty application allowed, OK clears the caller's record.
    dialogs.onDialog(kCaption).pressButton(ORVALAUNCHDLG_CLEAR).pressButton(IDOK);

    TAGORVALAUNCH record = makeRecord(kNotepad, "/p", "c:\\windows", "Editor");
    record.hotKey = MAKELONG('E', ORVAHK_CONTROL);
    record.flags = ORVALF_DOS;
    record.password = 7;
    // A full copy, so the comparison after Cancel covers all bytes of the record and not just the
    // fields set here.
    const TAGORVALAUNCH original = record;
    ORVALAUNCHREQUEST request = requestFor(record);
    // Uses the first script. Clear changes just the controls, so Cancel leaves the record as it
    // was.
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 0);
    EXPECT_FALSE(okEnabledAfterClear);
    EXPECT_EQ(std::memcmp(&record, &original, sizeof(record)), 0);

    ORVALAUNCHREQUEST allowEmpty = requestFor(record, ORVALAUNCHDLG_ALLOWEMPTY);
    // Uses the second script on the same record; the option lets OK through with an empty
    // application.
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&allowEmpty), 1);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    const TAGORVALAUNCH cleared = makeRecord("");
    // The cleared record equals a fresh one byte for byte: hot key, flags and password are gone,
    // but the size field is still valid.
    EXPECT_EQ(std::memcmp(&record, &cleared, sizeof(record)), 0);
}

TEST_F(LaunchDialogTest, ResetBringsBackTheRecordAfterEdits) {
    DialogDriver dialogs;
    std::string description, application;
    dialogs.onDialog(kCaption)
        .setText(ORVALAUNCHDLG_DESCRIPTION, "Other")
        .setText(ORVALAUNCHDLG_APPLICATION, kClock)
        .pressButton(ORVALAUNCHDLG_RESET)
        .inspect([&](HWND dialog) {
            // Read after Reset, when both fields had been overwritten by the script.
            description = textOf(dialog, ORVALAUNCHDLG_DESCRIPTION);
            application = textOf(dialog, ORVALAUNCHDLG_APPLICATION);
        })
        .pressButton(IDCANCEL);
    TAGORVALAUNCH record = makeRecord("  c:\\windows\\notepad.exe  ", "", "", "Editor");
    ORVALAUNCHREQUEST request = requestFor(record);
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 0);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    EXPECT_EQ(description, "Editor");
    // Reset shows the record's application without the blanks around it, though the record itself
    // has them.
    EXPECT_EQ(application, kNotepad);
}

TEST_F(LaunchDialogTest, OptionsHideTheFileManagerModesAndTheHelpButton) {
    DialogDriver dialogs;
    // Both start as true, so that a skipped inspection cannot pass for hidden controls.
    bool modesShown = true, helpShown = true;
    dialogs.onDialog(kCaption)
        .inspect([&](HWND dialog) {
            modesShown = IsWindowVisible(GetDlgItem(dialog, ORVALAUNCHDLG_FILEMANAGER)) ||
                         IsWindowVisible(GetDlgItem(dialog, ORVALAUNCHDLG_FILEMANAGERLABEL));
            // The request names no help window, and the button is expected to be hidden.
            helpShown = IsWindowVisible(GetDlgItem(dialog, ORVALAUNCHDLG_HELP));
        })
        .pressButton(IDCANCEL);
    TAGORVALAUNCH record = makeRecord(kNotepad);
    ORVALAUNCHREQUEST request = requestFor(record, ORVALAUNCHDLG_NOFILEMANAGER);
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 0);
    EXPECT_FALSE(modesShown);
    EXPECT_FALSE(helpShown);
}

TEST_F(LaunchDialogTest, TheChoosersFillTheFieldsAndTheirHelpIsForwarded) {
    const HWND helpWindow = HelpRecorder::create();
    ASSERT_TRUE(helpWindow);
    DialogDriver dialogs;
    std::string offeredName;
    std::string description;
    // The two browse steps open dialogs of their own, served by the scripts queued below while
    // this one waits.
    dialogs.onDialog(kCaption)
        .pressButton(ORVALAUNCHDLG_BROWSEAPPLICATION)
        .pressButton(ORVALAUNCHDLG_BROWSEDIRECTORY)
        .inspect([&](HWND dialog) { description = textOf(dialog, ORVALAUNCHDLG_DESCRIPTION); })
        .pressButton(ORVALAUNCHDLG_HELP)
        .pressButton(IDOK);
    // The chooser's Help is pressed before a name is entered, and the dialog must stay open for
    // the steps after it.
    dialogs.onDialog("Select File")
        .inspect([&](HWND chooser) { offeredName = textOf(chooser, edt1); })
        .pressButton("&Help")
        .setText(edt1, "C:\\WINDOWS\\CLOCK.EXE")
        .pressButton("OK");
    dialogs.onDialog("ORVA Select Directory").pressButton("&Help").pressButton("&Select");

    TAGORVALAUNCH record = makeRecord(kNotepad);
    ORVALAUNCHREQUEST request = requestFor(record);
    request.helpWindow = helpWindow;
    // Must be the number HelpRecorder listens for, or its procedure would pass the message on
    // without keeping it.
    request.helpMessage = HelpRecorder::kMessage;
    request.helpContext = 40;
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(&request), 1);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    // The chooser starts with the file name of the current application, without its folder.
    EXPECT_EQ(offeredName, "notepad.exe");
    // A choice made in the chooser updates the description just as typing does.
    EXPECT_EQ(description, "Clock");
    // The chooser was given the path in capitals, and the record gets it in lower case.
    EXPECT_STREQ(record.application, kClock);
    EXPECT_STREQ(record.workingDirectory, "c:\\windows");
    // In the order of the presses: the file chooser sends the base context 40 plus 1, the folder
    // chooser 40 plus 3, and the dialog itself 40.
    EXPECT_EQ(HelpRecorder::received, (std::vector<WPARAM>{41, 43, 40}));
    DestroyWindow(helpWindow);
}

// Each request differs from a valid one in a single field, so that field alone causes the refusal.
// No script is queued, because the call must return before a dialog appears.
TEST_F(LaunchDialogTest, BadRequestsAreRefused) {
    TAGORVALAUNCH record = makeRecord(kNotepad);
    ORVALAUNCHREQUEST wrongSize = requestFor(record);
    wrongSize.size = 31;
    ORVALAUNCHREQUEST reserved = requestFor(record);
    reserved.reserved = 1;
    ORVALAUNCHREQUEST unknownOption = requestFor(record, 0x8);
    // Damaged in a copy, since the other requests point at the original, which has to stay valid.
    TAGORVALAUNCH badRecord = record;
    badRecord.size = 1579;
    ORVALAUNCHREQUEST badItem = requestFor(badRecord);
    for (ORVALAUNCHREQUEST* bad : {&wrongSize, &reserved, &unknownOption, &badItem})
        EXPECT_EQ(ORVALAUNCHDIALOGBOX(bad), -1);
    // A null request gives -1 too, which a caller can tell from the 0 of Cancel.
    EXPECT_EQ(ORVALAUNCHDIALOGBOX(nullptr), -1);
}

}  // namespace orva::test
