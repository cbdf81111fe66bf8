// The system status dialog: what it shows of memory, drives and the machine on several machines, the
// drive chosen being read only then, the Edit buttons starting the editor, and Print sending the report.
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "dialog_driver.h"
#include "fat_test_support.h"
#include "gdi/gdi_internal.h"
#include "msgbox_driver.h"
#include "probe_drive.h"
#include "sysinfo_test.h"

namespace orva::test {
namespace {

// Opens the status dialog on differently configured machines and compares the text of its controls
// with expected strings. A test prepares the machine, queues its steps and calls open(), which
// runs the modal dialog, copies the controls into a Shown just before closing and returns that
// copy, because the windows are gone afterwards. The dialog and message box drivers are dropped
// before a session is reopened and made again once the library has restarted; a test that changes
// the machine by itself has to keep that order.
constexpr int kFreeMemory = 801, kGdiPercent = 802, kUserPercent = 803, kDriveList = 804, kTotalSpace = 805,
              kFreeSpace = 806, kFreePercent = 807, kGeneralList = 808, kPrint = 809, kHelp = 810,
              kVolumeLabel = 812, kDriveType = 820, kDriveName = 821, kWinIni = 822, kThirdFile = 824,
              kAutoexec = 825;
constexpr const char* kCaption = "ORVA System Status";

// What the dialog showed, read in the dialog before it closed.
struct Shown {
    // read() fills these nine strings by position, so a field added or moved here has to be added
    // or moved there as well.
    std::string freeMemory, gdiPercent, userPercent, driveName, label, type, total, free, percent;
    int selected = LB_ERR;
    std::vector<std::string> general;
    bool helpVisible = false, thirdFileVisible = false;
    std::string thirdFileLabel;
};

// Gives an empty string for a control without text, and at most 255 characters otherwise.
std::string text(HWND dialog, int id) {
    char buffer[256] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Has to run while the dialog is open, from one of its steps.
Shown read(HWND dialog) {
    Shown s{text(dialog, kFreeMemory), text(dialog, kGdiPercent),  text(dialog, kUserPercent),
            text(dialog, kDriveName),  text(dialog, kVolumeLabel), text(dialog, kDriveType),
            text(dialog, kTotalSpace), text(dialog, kFreeSpace),   text(dialog, kFreePercent)};
    s.selected = int(SendDlgItemMessage(dialog, kDriveList, LB_GETCURSEL, 0, 0));
    const int lines = int(SendDlgItemMessage(dialog, kGeneralList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < lines; ++i) {
        char line[256] = "";
        SendDlgItemMessage(dialog, kGeneralList, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
        s.general.emplace_back(line);
    }
    s.helpVisible = IsWindowVisible(GetDlgItem(dialog, kHelp));
    s.thirdFileVisible = IsWindowVisible(GetDlgItem(dialog, kThirdFile));
    s.thirdFileLabel = text(dialog, kThirdFile);
    return s;
}

// Compares whole lines, not parts of them, and ignores where in the list the line stands.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SystemStatusTest : public SysinfoTest {
  protected:
    void SetUp() override {
        SysinfoTest::SetUp();
        watchDialogs();
    }
    void TearDown() override {
        stopWatching();
        SysinfoTest::TearDown();
    }
    void watchDialogs() {
        dialogs_ = std::make_unique<DialogDriver>();
        boxes_ = std::make_unique<MessageBoxDriver>();
    }
    void stopWatching() {
        dialogs_.reset();
        boxes_.reset();
    }
    // Reopens the session on a changed machine with the library started again.
    void changeMachine(const std::string& section, const std::string& key, const std::string& value) {
        stopWatching();
        setMachineValue(section, key, value);
        restartLibrary();
        watchDialogs();
    }
    // Adds drive lines to machine.ini, with 1.44 MB FAT12 images (path below the prefix, label) made first.
    void addDrives(const std::string& lines, const std::vector<std::pair<std::string, std::string>>& images) {
        stopWatching();
        // The files are changed inside the callback, where the prefix directory is known.
        reopenSession([&](const std::filesystem::path& prefix) {
            for (const auto& [path, label] : images) {
                std::filesystem::remove(prefix / path);  // the template's a.img gives way to the test's
                dos::test::makeImage(prefix / path, 1440, "-F 12 -n " + label);
            }
            // Appending puts the lines into whichever section stands last in machine.ini, so that
            // has to be the one that lists the drives.
            std::ofstream(prefix / "machine.ini", std::ios::app) << lines << "\n";
        });
        restartLibrary();
        watchDialogs();
    }
    // Opens the dialog, lets `script` act in it, reads what it shows at the end and closes it.
    // Close posts WM_CLOSE instead of clicking Close, for a dialog that a program it started covers.
    enum class Close { Button, Message };
    Shown open(const std::function<void(DialogScript&)>& script = {}, WORD options = 0,
               Close close = Close::Button) {
        Shown shown;
        // This only queues steps. Nothing in the script runs before the dialog box call further
        // down.
        DialogScript& steps = dialogs_->onDialog(kCaption);
        if (script) script(steps);
        // Queued behind the script's own steps, so the values show what those steps did to the
        // dialog.
        steps.inspect([&](HWND dialog) {
            shown = read(dialog);
            // Posted rather than sent, so the close is handled after this step has returned, with
            // the values already copied.
            if (close == Close::Message) PostMessage(dialog, WM_CLOSE, 0, 0);
        });
        if (close == Close::Button) steps.pressButton(IDOK);
        // The whole request is written anew for each call, so the options of one opening do not
        // carry over to the next.
        request_ = {sizeof(ORVASYSTEMSTATUSREQUEST), 0, options, 0, 0, 0, 0, 0};
        EXPECT_EQ(ORVASYSTEMSTATUSDIALOGBOX(&request_), 0);
        // The text after << is evaluated only when the expectation fails, that is when the list
        // has an entry, so front() is not taken of an empty list.
        EXPECT_TRUE(dialogs_->failures().empty()) << dialogs_->failures().front();
        return shown;
    }

    std::unique_ptr<DialogDriver> dialogs_;
    std::unique_ptr<MessageBoxDriver> boxes_;
    ORVASYSTEMSTATUSREQUEST request_{};
};

TEST_F(SystemStatusTest, RefusesBadRequests) {
    EXPECT_EQ(ORVASYSTEMSTATUSDIALOGBOX(nullptr), -1);
    // Sizes one below and one above 16 are both refused, so the size has to match exactly and a
    // larger record is no better than a smaller one. The last pair has a nonzero reserved word
    // instead.
    for (const auto& [size, reserved] : {std::pair<WORD, WORD>{15, 0}, {17, 0}, {16, 1}}) {
        ORVASYSTEMSTATUSREQUEST request{size, reserved, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(ORVASYSTEMSTATUSDIALOGBOX(&request), -1) << size << " " << reserved;
    }
    EXPECT_TRUE(dialogs_->seen().empty());
}

// The default machine: Windows 3.10 in enhanced mode on an 80486 with a coprocessor, C: a fixed disk.
TEST_F(SystemStatusTest, ShowsMemoryTheCurrentDriveAndTheGeneralFacts) {
    // Measured before the dialog opens, to have the two heap percentages that it must show.
    ORVAFREEMEM memory{};
    ASSERT_TRUE(ORVAGETFREEMEM(&memory));
    const Shown shown = open([&](DialogScript& steps) {
        steps.inspect([&](HWND dialog) { saveWindow(dialog, "system_status"); });
    });
    // The amount itself is not compared, only its form: grouped digits with a K at the end. The
    // assertion comes first because back() needs a text that is not empty.
    ASSERT_FALSE(shown.freeMemory.empty());
    EXPECT_EQ(shown.freeMemory.back(), 'K');
    EXPECT_NE(shown.freeMemory.find(','), std::string::npos) << shown.freeMemory;  // thousands grouped
    EXPECT_EQ(shown.gdiPercent, std::to_string(memory.gdiPercent) + "%");
    EXPECT_EQ(shown.userPercent, std::to_string(memory.userPercent) + "%");

    EXPECT_EQ(shown.selected, 1);  // C:, after the diskette drive A:
    EXPECT_EQ(shown.driveName, "c:");
    EXPECT_EQ(shown.label, "ORVA");
    EXPECT_EQ(shown.type, "Type : Fixed Drive");
    // The sizes are those of the host's disk and differ between machines, so only the unit, the
    // decimal point and the percent sign are checked.
    EXPECT_NE(shown.total.find(" bytes"), std::string::npos) << shown.total;
    EXPECT_NE(shown.free.find(" bytes"), std::string::npos) << shown.free;
    EXPECT_NE(shown.percent.find('.'), std::string::npos) << shown.percent;
    EXPECT_EQ(shown.percent.back(), '%');

    // Guards the access to the first line and the copy that starts at the second.
    ASSERT_GE(shown.general.size(), 11u);
    EXPECT_NE(shown.general[0].find("1994"), std::string::npos) << shown.general[0];
    EXPECT_NE(shown.general[0].find("9:00"), std::string::npos) << shown.general[0];
    // The first line holds the date and time and was checked by its parts. The other eleven are
    // compared as a whole, so their order counts and an extra line fails the test.
    const std::vector<std::string> rest(shown.general.begin() + 1, shown.general.end());
    const std::vector<std::string> expected = {"DOS version 5.0",
                                               "Windows version 3.10",
                                               "386 Enhanced Mode",
                                               "CPU : 80486",
                                               "Math co-processor present",
                                               "VGA",
                                               "Display width  : 640 pixels",
                                               "Display height : 480 pixels",
                                               "Mouse : PS/2 or serial mouse",
                                               "No Network Installed",
                                               "ORVAKW is present"};
    EXPECT_EQ(rest, expected);
    EXPECT_FALSE(shown.helpVisible);  // no help message in the request
    EXPECT_TRUE(shown.thirdFileVisible);
    EXPECT_EQ(shown.thirdFileLabel, "&Orva.ini");
}

TEST_F(SystemStatusTest, TheMachineDecidesTheModeProcessorAndExpandedMemoryLines) {
    struct Case {
        std::string windows, mode, cpu, coprocessor, ems;
        std::vector<std::string> present, absent;
    };
    // The version is not always shown as it is configured: "3.00" becomes "3.0", while "3.10"
    // keeps both digits. The absent lines matter as much as the present ones, since a dialog that
    // listed both EMS frame sizes would otherwise pass.
    const Case cases[] = {
        {"3.00",
         "standard",
         "286",
         "no",
         "large",
         {"Windows version 3.0", "Standard Mode", "CPU : 80286", "Large frame EMS"},
         {"Math co-processor present", "Small frame EMS"}},
        {"3.10",
         "standard",
         "386",
         "no",
         "small",
         {"Windows version 3.10", "Standard Mode", "CPU : 80386", "Small frame EMS"},
         {"Math co-processor present", "Large frame EMS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows + " " + c.mode + " " + c.cpu);
        // Done by hand instead of through changeMachine, because five values change: the drivers
        // stay away during all of them, and the library starts once, after the last.
        stopWatching();
        setMachineValue("system", "Windows", c.windows);
        setMachineValue("system", "Mode", c.mode);
        setMachineValue("system", "CPU", c.cpu);
        setMachineValue("system", "Coprocessor", c.coprocessor);
        setMachineValue("system", "EMS", c.ems);
        restartLibrary();
        watchDialogs();
        const Shown shown = open();
        for (const std::string& line : c.present)
            EXPECT_TRUE(has(shown.general, line)) << line;
        for (const std::string& line : c.absent)
            EXPECT_FALSE(has(shown.general, line)) << line;
    }
}

TEST_F(SystemStatusTest, TheResidentComponentIsAskedForOnlyWhenItsSettingHasALowByte) {
    changeMachine("system", "Resident", "ORVATSR");
    EXPECT_TRUE(has(open().general, "ORVATSR is present"));  // the default id 169
    // 0x0100 is 256, not zero as a whole, but its low byte is 0. The component is still resident,
    // so the line goes away because of the setting alone.
    ASSERT_TRUE(ORVAINIWRITEINT(59, 0x0100));
    EXPECT_FALSE(has(open().general, "ORVATSR is present"));
    // With the id back at 169, the line can now be missing only because the machine has no
    // resident component.
    ASSERT_TRUE(ORVAINIWRITEINT(59, 169));
    changeMachine("system", "Resident", "");
    EXPECT_FALSE(has(open().general, "ORVATSR is present"));
}

// The task's current drive is one the machine does not have (a drive gone since it was chosen): nothing is
// selected and only the memory figures are filled.
TEST_F(SystemStatusTest, ACurrentDriveMissingFromTheListLeavesTheDriveFieldsAndGeneralFactsEmpty) {
    // Written straight into the task's DOS record, so no call that selects a drive gets the chance
    // to refuse the letter.
    dos::sessionDosFiles()->task(GetCurrentTask()).currentDrive = 'Q';
    const Shown shown = open();
    EXPECT_FALSE(shown.freeMemory.empty());
    EXPECT_EQ(shown.selected, LB_ERR);
    // Pointers let one loop check the six drive fields without copying the strings.
    for (const std::string* field :
         {&shown.driveName, &shown.label, &shown.type, &shown.total, &shown.free, &shown.percent})
        EXPECT_EQ(*field, "");
    EXPECT_TRUE(shown.general.empty());
}

// The list is made without touching diskettes; choosing one (by typing its letter) reads it.
TEST_F(SystemStatusTest, ADisketteChosenIsReadForItsLabelAndSpace) {
    if (!dos::test::toolAvailable("mkfs.fat")) GTEST_SKIP() << "dosfstools missing";
    // A: is the default machine's diskette drive; its image is the test's.
    addDrives("B = image, missing.img, bios=2\n", {{"a.img", "DISKETTE"}});
    struct Case {
        BYTE key;
        std::string name, label, type, total, free, percent;
    };
    // A 1.44 MB diskette has 2880 sectors of 512 bytes. The boot sector, two FATs of 9 sectors and
    // a root directory of 14 take 33, which leaves 2847 * 512 = 1,457,664 bytes, all free on a new
    // image. B: names an image that is not made, so its figures stay blank. The blanks of C: are
    // not expectations, as the loop skips them.
    const Case cases[] = {
        {'A', "a:", "DISKETTE", "Type : Removable Drive", "1,457,664 bytes", "1,457,664 bytes", "100.00%"},
        {'B', "b:", "[no label]", "Type : Removable Drive", "", "", ""},  // no disk in the drive
        {'C', "c:", "ORVA", "Type : Fixed Drive", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key is typed in a dialog opened anew for each case, so no drive read in an earlier
        // case is still on show.
        const Shown shown = open([&](DialogScript& steps) { steps.pressKey(c.key); });
        EXPECT_EQ(shown.driveName, c.name);
        EXPECT_EQ(shown.label, c.label);
        EXPECT_EQ(shown.type, c.type);
        if (c.name == "c:") continue;  // the host disk's figures vary
        EXPECT_EQ(shown.total, c.total);
        EXPECT_EQ(shown.free, c.free);
        EXPECT_EQ(shown.percent, c.percent);
    }
}

TEST_F(SystemStatusTest, FreeSpaceIsShownInBytesAndHundredthsOfAPercent) {
    const auto probe = installProbeDrive('P', prefix() / "probe");
    struct Case {
        WORD total, free;
        std::string totalText, freeText, percent;
    };
    // A cluster is 4 * 512 = 2048 bytes, so 5000 clusters are 10,240,000 bytes and 1234 are
    // 2,527,232; 1234 / 5000 is 24.68%. With 7 free of 10000 the share is 7 hundredths of a
    // percent, which checks the zero after the point in "0.07%".
    const Case cases[] = {
        {0, 0, "0 bytes", "0 bytes", "0.00%"},  // an empty total is no division
        {5000, 1234, "10,240,000 bytes", "2,527,232 bytes", "24.68%"},
        {10000, 7, "20,480,000 bytes", "14,336 bytes", "0.07%"},
        {3, 3, "6,144 bytes", "6,144 bytes", "100.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Set before the dialog opens, so the figures are in place when P is chosen. The record
        // takes the free clusters before the total, the reverse of the order in Case.
        probe->faults.diskFree = dos::DiskFree{4, 512, c.free, c.total};
        const Shown shown = open([](DialogScript& steps) { steps.pressKey('P'); });
        EXPECT_EQ(shown.driveName, "p:");
        EXPECT_EQ(shown.total, c.totalText);
        EXPECT_EQ(shown.free, c.freeText);
        EXPECT_EQ(shown.percent, c.percent);
    }
}

TEST_F(SystemStatusTest, EditButtonsOpenTheFilesInNotepadMaximized) {
    struct Case {
        int button;
        WORD options;
        std::string parameters;
    };
    const Case cases[] = {
        {kWinIni, 0, "C:\\WINDOWS\\WIN.INI"},
        {kThirdFile, 0, "C:\\WINDOWS\\ORVA.INI"},
        {kThirdFile, 0x0001, "C:\\ORVAPHO.INI"},  // not there: named on the first fixed drive
        {kAutoexec, 0, "C:\\AUTOEXEC.BAT"},       // a program itself: opened where WIN.INI is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        // The Notepad windows of earlier cases stay open, so the new one is found as the window
        // that was not in this list.
        const std::vector<HWND> before = driver().windowsOfClass("Notepad");
        open([&](DialogScript& steps) { steps.pressButton(c.button); }, c.options, Close::Message);
        // Gives the started program the time to make its window before the windows are listed
        // again.
        driver().runUntilIdle();
        std::vector<HWND> started;
        for (HWND window : driver().windowsOfClass("Notepad"))
            if (std::find(before.begin(), before.end(), window) == before.end()) started.push_back(window);
        // Also guards started[0] below, and fails if one press started the editor twice.
        ASSERT_EQ(started.size(), 1u);
        char program[260] = "", parameters[260] = "";
        // Reads back the command line of the window's program, which shows the file that the
        // button passed on.
        ORVAGETWINDOWCOMMAND(started[0], program, sizeof program, parameters, sizeof parameters);
        EXPECT_STREQ(program, "C:\\WINDOWS\\NOTEPAD.EXE");
        EXPECT_EQ(parameters, c.parameters);
        EXPECT_TRUE(IsZoomed(started[0]));
    }
}

TEST_F(SystemStatusTest, TheThirdEditButtonFollowsTheOptions) {
    // Option 0x0001 gives the third button another file, and its label follows the file's name;
    // the ampersand marks the access key. Option 0x0002 hides the button.
    Shown shown = open({}, 0x0001);
    EXPECT_TRUE(shown.thirdFileVisible);
    EXPECT_EQ(shown.thirdFileLabel, "&Orvapho.ini");
    shown = open({}, 0x0002);
    EXPECT_FALSE(shown.thirdFileVisible);
}

// The lines of the printed report, as the driver's text journal holds them.
std::vector<std::string> printedLines(const gdi::PrintedDocument& document) {
    // Page breaks are lost here: the lines of all pages follow one another in the order they were
    // printed.
    std::vector<std::string> lines;
    for (const auto& page : document.pages)
        for (const auto& text : page)
            lines.push_back(text.text);
    return lines;
}

TEST_F(SystemStatusTest, PrintSendsTheReportToThePrinterAndDeletesItsFile) {
    changeMachine("printer", "Width", "6000");  // room for every line unwrapped
    Shown shown;
    open([&](DialogScript& steps) {
        // Read before Print is pressed, so that the report can be compared with what the dialog
        // showed at that moment.
        steps.inspect([&](HWND dialog) { shown = read(dialog); }).pressButton(kPrint);
    });
    const auto documents = gdi::printedDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].title, "System Status");
    EXPECT_TRUE(documents[0].ended);
    const std::vector<std::string> lines = printedLines(documents[0]);
    // One full tab stop of 8 columns. In the memory line the label starts at column 8 and is 19
    // characters long, so it ends at 27; five spaces lead to the stop at 32 and eight more to the
    // one at 40, where the figure begins.
    const std::string tab = "        ";
    const std::vector<std::string> head = {
        tab + tab + tab + tab + "ORVA System Status",
        "",
        "",
        "Memory :",
        tab + "Total Free Memory :" + "     " + tab + shown.freeMemory,
    };
    // Keeps the loop below inside the list when the report is shorter than its heading.
    ASSERT_GE(lines.size(), head.size());
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(lines[i], head[i]) << i;
    // The report takes over the dialog's label as it is, with its ampersand.
    EXPECT_TRUE(has(lines, "&Drive :"));
    EXPECT_TRUE(has(lines, tab + "c: ORVA"));
    EXPECT_TRUE(has(lines, tab + "(" + shown.percent + ")"));
    EXPECT_TRUE(has(lines, tab + "Windows version 3.10"));
    EXPECT_TRUE(has(lines, tab + "CPU : 80486"));
    // The report goes through a file in TEMP. The directory has to be empty afterwards, so a file
    // of any name left there fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(driveC() / "TEMP"))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(SystemStatusTest, AFullDiskStopsTheReportAndNothingIsPrinted) {
    const auto probe = installProbeDrive('T', prefix() / "temp");
    // The drive takes 40 bytes and then reports that it is full, which is less than the report
    // needs, so writing breaks off partway.
    probe->faults.bytesUntilFull = 40;
    // Sends the report's file to the probe drive instead of C:.
    dos::sessionDosFiles()->environment["TEMP"] = "T:\\";
    // The answer is queued before the dialog opens, because the box appears while open() is still
    // running.
    boxes_->pressButton(IDOK);
    open([](DialogScript& steps) { steps.pressButton(kPrint); });
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown()[0].text, "Insufficient disk space!");
    EXPECT_EQ(boxes_->shown()[0].caption, "Print System Info");
    EXPECT_TRUE(gdi::printedDocuments().empty());
    // The part that was written before the disk filled up has to be deleted too.
    EXPECT_TRUE(std::filesystem::is_empty(prefix() / "temp"));
}

}  // namespace
}  // namespace orva::test
