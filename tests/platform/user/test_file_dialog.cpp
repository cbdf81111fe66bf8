// The file dialogs "Open" and "Save As", answered through the dialog driver as a user would: choosing an
// existing file, the checks of the flags with their message boxes, directories changed from the list,
// filters, hooks and custom templates, the errors of bad requests, and pictures of both dialogs.
#include <gtest/gtest.h>

#include <commdlg.h>
#include <orvacrt.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "dos/dos_files.h"
#include "driver.h"
#include "kernel/module.h"
#include "msgbox_driver.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// The texts of a list or combo box item by item, asked with the control's count and text messages.
std::vector<std::string> itemsOf(HWND dialog, int id, UINT countMessage, UINT textMessage) {
    std::vector<std::string> items;
    HWND control = GetDlgItem(dialog, id);
    // The count is signed, so an error answer of -1 from either count message makes the loop run
    // no times and the result is empty.
    const LRESULT count = SendMessage(control, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The buffer is cleared for each item, so a message that writes nothing gives an empty
        // string and not the item before. Neither LB_GETTEXT nor CB_GETLBTEXT is told the buffer's
        // size: an item must fit in 259 characters and its terminator.
        char text[260] = {};
        SendMessage(control, textMessage, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::vector<std::string> listItems(HWND dialog, int id) {
    return itemsOf(dialog, id, LB_GETCOUNT, LB_GETTEXT);
}

// Reads a control of any class through its window text. Text longer than 259 characters comes back
// cut, since GetDlgItemText is given the size.
std::string itemText(HWND dialog, int id) {
    char text[260] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// A Win16 dialog template built in memory: the controls the file dialog needs and one of the caller's own.
std::vector<BYTE> customTemplate() {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Each row is position, size, id, style, class and text. The class codes are those of Windows
    // dialog templates: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box. LBS_HASSTRINGS on the
    // owner-drawn lst2 matters to the tests: without it LB_GETTEXT would give item data and not
    // names. Control 1201 is the caller's own, and there is no cmb1 or cmb2 here, so scripts run
    // on this template cannot use the type or drive box.
    return dialogTemplate(
        "Pick a Letter", 10, 10, 256, 110,
        {
            {6, 6, 90, 12, edt1, child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0x81, ""},
            {6, 22, 90, 60, lst1,
             child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS, 0x83, ""},
            {104, 6, 90, 9, stc1, child | SS_NOPREFIX, 0x82, ""},
            {104, 22, 90, 60, lst2,
             child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
             0x83, ""},
            {6, 88, 90, 12, 1201, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0x80, "&Shared"},
            {200, 6, 50, 14, IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK"},
            {200, 24, 50, 14, IDCANCEL, child | WS_TABSTOP, 0x80, "Cancel"},
            {200, 42, 50, 14, pshHelp, child | WS_TABSTOP, 0x80, "&Help"},
            {200, 60, 50, 12, chx1, child | WS_TABSTOP | BS_CHECKBOX, 0x80, "&Read Only"},
        });
}

// Built on the first call and kept until the program ends. The resource entry below stores the
// address of these bytes during static initialisation, so they must exist by then and never move.
const std::vector<BYTE>& customTemplateBytes() {
    static const std::vector<BYTE> bytes = customTemplate();
    return bytes;
}

// A library of the test's own whose resources hold the custom template.
const kernel::ResourceEntry kCustomResources[] = {
    {{5, nullptr}, {0, "CUSTOMOPEN"}, customTemplateBytes().data(), DWORD(customTemplateBytes().size()), 0},
};
// The number is the count of entries in kCustomResources and has to grow with it.
const kernel::ResourceTable kCustomTable = {kCustomResources, 1};
// The path must be the one where the template test writes its file, C:\WINDOWS\SYSTEM\FDTEST.DLL,
// and FDTEST the name that test loads. The resources come from kCustomTable, not from the bytes of
// that file.
const kernel::ModuleDescriptor kCustomModule = {
    "FDTEST", "C:\\WINDOWS\\SYSTEM\\FDTEST.DLL", true, nullptr, &kCustomTable, nullptr, nullptr, nullptr,
};
ORVA_BUILTIN_MODULE(kCustomModule);

// What the test hook saw; the hook finds it through the request's custom data.
struct HookLog {
    // The address that came with WM_INITDIALOG. A test compares it with its own record to show
    // that the hook is handed the caller's record itself and not a copy.
    OPENFILENAME* initParam = nullptr;
    int refuseNames = 0;     // FileNameOK refusals still to give
    int swallowCancels = 0;  // IDCANCEL commands still to keep from the dialog
    std::vector<std::string> namesOffered;
    // The lParam of each selection message from lst1: the item's index in the low word and the CD_
    // code in the high word, so the second item chosen alone is MAKELPARAM(1, CD_LBSELCHANGE).
    std::vector<LPARAM> selectionChanges;
    // The state of control 1201 when a name was last offered. It has to be noted then, because the
    // control is gone once the call returns.
    bool sharedChecked = false;
};

// Finds its log at WM_INITDIALOG and writes to it at every later message of interest. TRUE keeps a
// message from the dialog, or refuses the name for FILEOKSTRING; FALSE lets the dialog go on as
// usual.
UINT CALLBACK testHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_INITDIALOG brings the request here, so the pointer is kept between calls. There is
    // one for the whole program: two dialogs with this hook must not be open at the same time.
    static HookLog* log = nullptr;
    if (message == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAME*>(lParam);
        log = reinterpret_cast<HookLog*>(ofn->lCustData);
        log->initParam = ofn;
        return TRUE;
    }
    // Messages can come before WM_INITDIALOG and after WM_DESTROY, when there is no log to write
    // to.
    if (!log) return FALSE;
    // The number of a registered message is given out at run time, so it is compared here and
    // cannot be a case label.
    if (message == RegisterWindowMessage(FILEOKSTRING)) {
        const auto* ofn = reinterpret_cast<const OPENFILENAME*>(lParam);
        // The name is noted before the decision, so a refused name is in the list as well as the
        // accepted one.
        log->namesOffered.push_back(ofn->lpstrFile);
        log->sharedChecked = IsDlgButtonChecked(dialog, 1201);
        // With refuseNames at 1, the first name is refused and brings the count to 0, and the
        // second name goes through.
        if (log->refuseNames > 0) {
            --log->refuseNames;
            return TRUE;
        }
        return FALSE;
    }
    if (message == RegisterWindowMessage(LBSELCHSTRING) && wParam == lst1)
        log->selectionChanges.push_back(lParam);
    // The count falls only when a cancel really arrives here, so a test that finds 0 afterwards
    // knows that its Cancel reached the hook and was kept back.
    if (message == WM_COMMAND && wParam == IDCANCEL && log->swallowCancels > 0) {
        --log->swallowCancels;
        return TRUE;
    }
    // The log lives on the stack of a test. Forgetting it with the dialog keeps a later message or
    // dialog from writing into a frame that is gone.
    if (message == WM_DESTROY) log = nullptr;
    return FALSE;
}

// The file dialogs are modal, so a test first queues its steps with dialogs().onDialog() and its
// message box answers with boxes_.pressButton(), and then makes the call. The steps run inside
// that call. The lambdas fill locals of the test by reference, and what they saw is checked after
// the call returns, when the dialog no longer exists.
class FileDialogs : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        // Two files match the text filter, BUDGET.WK1 shows only under the all-files filter, and
        // OLD gives the directory list something to go down into. The expected lists in the tests
        // depend on exactly this set.
        writeDriveFile("DOCS\\LETTER.TXT", "dear");
        writeDriveFile("DOCS\\NOTES.TXT", "notes");
        writeDriveFile("DOCS\\BUDGET.WK1", "figures");
        writeDriveFile("DOCS\\OLD\\MEMO.TXT", "memo");
        owner_ = overlapped("Owner", 10, 10, 300, 200);
        ASSERT_TRUE(driver().runUntilIdle());
        dialogDriver_ = std::make_unique<DialogDriver>();
        boxes_.listen();
    }
    void TearDown() override {
        // The driver goes before the base class tears down. As a plain member it would outlive
        // TearDown, which is why it is held by pointer and made in SetUp.
        dialogDriver_.reset();
        UserTest::TearDown();
    }
    DialogDriver& dialogs() { return *dialogDriver_; }

    // A request for the documents' directory with text and all-files filters.
    OPENFILENAME request(DWORD flags = 0) {
        // The record points at file_ and title_, which it does not clear. A second request in the
        // same test therefore starts with the name the first one left there, and a test that wants
        // a starting name writes it into file_.
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner_;
        // Pairs of description and pattern, each ended by a zero. The literal's own terminator
        // adds the second zero that ends the list. Indexes count pairs from 1: 1 is *.txt, 2 is
        // *.*.
        ofn.lpstrFilter = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file_;
        ofn.nMaxFile = sizeof file_;
        ofn.lpstrFileTitle = title_;
        ofn.nMaxFileTitle = sizeof title_;
        ofn.lpstrInitialDir = "c:\\docs";
        ofn.Flags = flags;
        return ofn;
    }
    // Gives an empty string if the directory cannot be read, so a failure shows up as a mismatch
    // in the comparison. The result is in upper case, while the dialog shows its paths in lower
    // case.
    std::string currentDirectory() {
        char cwd[128] = {};
        return crt::_getcwd(cwd, sizeof cwd) ? cwd : "";
    }

    HWND owner_ = 0;
    char file_[260] = {};
    char title_[32] = {};
    MessageBoxDriver boxes_;
    std::unique_ptr<DialogDriver> dialogDriver_;
};

TEST_F(FileDialogs, OpensAnExistingFileAndFillsTheRecord) {
    std::vector<std::string> files, directories;
    std::string path;
    // The first step looks at the dialog as it opened, before the choice changes anything.
    dialogs()
        .onDialog("Open")
        .inspect([&](HWND dialog) {
            files = listItems(dialog, lst1);
            directories = listItems(dialog, lst2);
            path = itemText(dialog, stc1);
        })
        .chooseItem(lst1, "notes.txt")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    ASSERT_TRUE(GetOpenFileName(&ofn)) << CommDlgExtendedError();
    EXPECT_TRUE(dialogs().failures().empty());
    // BUDGET.WK1 is missing because the first filter lists only *.txt.
    EXPECT_EQ(files, (std::vector<std::string>{"letter.txt", "notes.txt"}));
    EXPECT_EQ(directories, (std::vector<std::string>{"c:\\", "docs", "old"}));
    EXPECT_EQ(path, "c:\\docs");
    EXPECT_STREQ(file_, "c:\\docs\\notes.txt");
    EXPECT_STREQ(title_, "notes.txt");
    EXPECT_EQ(ofn.nFileOffset, 8);
    EXPECT_EQ(ofn.nFileExtension, 14);
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Navigation changed the task's directory, and the caller did not ask to keep it.
    EXPECT_EQ(currentDirectory(), "C:\\DOCS");
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(FileDialogs, NoChangeDirPutsTheDirectoryBack) {
    dialogs().onDialog("Open").pressButton("Cancel");
    OPENFILENAME ofn = request(OFN_NOCHANGEDIR);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // A cancelled dialog also returns FALSE. The error 0 is what tells it from a request that
    // failed.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file_, "");
    // OFN_NOCHANGEDIR puts the directory back.
    EXPECT_EQ(currentDirectory(), "C:\\");
    // Also after a file chosen elsewhere, when the task started in a directory below the root.
    ASSERT_EQ(crt::_chdir("c:\\docs\\old"), 0);
    // The double click goes from OLD to the root, so docs\letter.txt has to be taken from there.
    // Taken from the starting directory it would mean c:\docs\old\docs\letter.txt, which does not
    // exist.
    dialogs()
        .onDialog("Open")
        .doubleClickItem(lst2, "c:\\")
        .setText(edt1, "docs\\letter.txt")
        .pressButton(IDOK);
    ofn = request(OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST);
    // Without an initial directory the dialog starts in the task's own, C:\DOCS\OLD, and that is
    // also the one it must put back.
    ofn.lpstrInitialDir = nullptr;
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file_, "c:\\docs\\letter.txt");
    EXPECT_EQ(currentDirectory(), "C:\\DOCS\\OLD");
}

TEST_F(FileDialogs, AMissingFileThatMustExistIsRefusedWithAMessage) {
    // The answer is queued ahead because the message box opens while GetOpenFileName is still
    // running.
    boxes_.pressButton(IDOK);
    // The refusal leaves the dialog open, so the script needs a Cancel of its own to end the call.
    dialogs().onDialog("Open").setText(edt1, "nothere.txt").pressButton(IDOK).pressButton(IDCANCEL);
    OPENFILENAME ofn = request(OFN_FILEMUSTEXIST);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].caption, "Open");
    // Only nothere.txt was typed; the message names the full path made from it and the current
    // directory.
    EXPECT_NE(boxes_.shown()[0].text.find("c:\\docs\\nothere.txt"), std::string::npos);
    EXPECT_NE(boxes_.shown()[0].text.find("File not found"), std::string::npos);
    EXPECT_TRUE(dialogs().failures().empty());
}

TEST_F(FileDialogs, ADoubleClickInTheDirectoryListChangesDirectory) {
    std::vector<std::string> filesInOld, directoriesInOld, filesAtRoot;
    std::string pathInOld;
    dialogs()
        .onDialog("Open")
        .doubleClickItem(lst2, "old")
        .inspect([&](HWND dialog) {
            filesInOld = listItems(dialog, lst1);
            directoriesInOld = listItems(dialog, lst2);
            pathInOld = itemText(dialog, stc1);
        })
        .doubleClickItem(lst2, "c:\\")
        .inspect([&](HWND dialog) { filesAtRoot = listItems(dialog, lst1); })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(filesInOld, (std::vector<std::string>{"memo.txt"}));
    // These are the same three texts as in DOCS, where old is a subdirectory and not the current
    // one. The path text below is what proves that the directory changed.
    EXPECT_EQ(directoriesInOld, (std::vector<std::string>{"c:\\", "docs", "old"}));
    EXPECT_EQ(pathInOld, "c:\\docs\\old");
    // The root has no *.txt file, only directories, so an empty list is the right answer here.
    EXPECT_TRUE(filesAtRoot.empty());
    // Cancel leaves the directory the user went to.
    EXPECT_EQ(currentDirectory(), "C:\\");
    EXPECT_TRUE(dialogs().failures().empty());
}

TEST_F(FileDialogs, ADirectoryOrPatternTypedAsTheNameKeepsTheDialogOpen) {
    std::vector<std::string> afterDirectory, afterPattern;
    std::string nameAfterDirectory;
    // The first OK names a directory: the dialog goes into it and shows the filter's pattern
    // again. The second names a pattern with a path, so the dialog goes back to DOCS and lists by
    // *.wk1, which is in none of the request's filters. Only the third OK names a file and ends
    // the dialog.
    dialogs()
        .onDialog("Open")
        .setText(edt1, "old")
        .pressButton(IDOK)
        .inspect([&](HWND dialog) {
            afterDirectory = listItems(dialog, lst1);
            nameAfterDirectory = itemText(dialog, edt1);
        })
        .setText(edt1, "c:\\docs\\*.wk1")
        .pressButton(IDOK)
        .inspect([&](HWND dialog) { afterPattern = listItems(dialog, lst1); })
        .chooseItem(lst1, "budget.wk1")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(afterDirectory, (std::vector<std::string>{"memo.txt"}));
    EXPECT_EQ(nameAfterDirectory, "*.txt");
    EXPECT_EQ(afterPattern, (std::vector<std::string>{"budget.wk1"}));
    EXPECT_STREQ(file_, "c:\\docs\\budget.wk1");
}

TEST_F(FileDialogs, TheHookSeesTheRequestAndCanRefuseTheName) {
    HookLog log;
    // The counts match the script: the first OK is refused, then the one Cancel is kept back, and
    // the second OK finds the count used up and succeeds.
    log.refuseNames = 1;
    log.swallowCancels = 1;
    dialogs()
        .onDialog("Open")
        .chooseItem(lst1, "letter.txt")
        .pressButton(IDOK)      // refused by the hook
        .pressButton(IDCANCEL)  // kept from the dialog by the hook
        .chooseItem(lst1, "notes.txt")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_ENABLEHOOK | OFN_FILEMUSTEXIST);
    ofn.lpfnHook = testHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&log);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(log.initParam, &ofn);
    EXPECT_EQ(log.namesOffered, (std::vector<std::string>{"c:\\docs\\letter.txt", "c:\\docs\\notes.txt"}));
    // The indexes are places in the sorted list: letter.txt is 0 and notes.txt is 1.
    EXPECT_EQ(log.selectionChanges,
              (std::vector<LPARAM>{MAKELPARAM(0, CD_LBSELCHANGE), MAKELPARAM(1, CD_LBSELCHANGE)}));
    EXPECT_EQ(log.swallowCancels, 0);
    EXPECT_STREQ(file_, "c:\\docs\\notes.txt");
    EXPECT_TRUE(dialogs().failures().empty());
}

TEST_F(FileDialogs, ACustomTemplateFromAModuleBringsItsOwnControl) {
    // The file has to be on the drive before LoadLibrary looks for it. Two bytes are enough, as
    // the module's resources are those of kCustomModule.
    writeDriveFile("WINDOWS\\SYSTEM\\FDTEST.DLL", "MZ");
    const HINSTANCE library = LoadLibrary("FDTEST.DLL");
    // In Win16 a result below 32 is an error code and not a handle.
    ASSERT_GE(library.value, 32);
    HookLog log;
    std::string caption;
    // This script is bound to the library and template name and not to a caption; the caption is
    // read inside to show that the template's own title is used.
    dialogs()
        .onTemplate(library, "CUSTOMOPEN")
        .inspect([&](HWND dialog) {
            char text[64] = {};
            GetWindowText(dialog, text, sizeof text);
            caption = text;
        })
        .check(1201)
        .chooseItem(lst1, "letter.txt")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_ENABLETEMPLATE | OFN_ENABLEHOOK);
    // With OFN_ENABLETEMPLATE hInstance is the module that holds the template named in
    // lpTemplateName.
    ofn.hInstance = library;
    ofn.lpTemplateName = "CUSTOMOPEN";
    ofn.lpfnHook = testHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&log);
    ASSERT_TRUE(GetOpenFileName(&ofn)) << CommDlgExtendedError();
    EXPECT_EQ(caption, "Pick a Letter");
    EXPECT_TRUE(log.sharedChecked);
    EXPECT_STREQ(file_, "c:\\docs\\letter.txt");
    EXPECT_TRUE(dialogs().failures().empty());
    FreeLibrary(library);
}

TEST_F(FileDialogs, ATemplateInAMemoryBlock) {
    const std::vector<BYTE>& bytes = customTemplateBytes();
    // A moveable block has no fixed address: it is locked for the copy and unlocked again before
    // the dialog is given the handle. The block stays the test's own and is freed after the call.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    bool hasOwnControl = false;
    dialogs()
        .onDialog("Pick a Letter")
        .inspect([&](HWND dialog) { hasOwnControl = GetDlgItem(dialog, 1201) != 0; })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request(OFN_ENABLETEMPLATEHANDLE);
    // With OFN_ENABLETEMPLATEHANDLE the same field carries the handle of the memory block, and
    // lpTemplateName is not needed.
    ofn.hInstance = HINSTANCE(block.value);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(hasOwnControl);
    ASSERT_EQ(dialogs().seen().size(), 1u);
    EXPECT_TRUE(dialogs().seen()[0].scripted);
    GlobalFree(block);
}

TEST_F(FileDialogs, SaveAsAsksBeforeReplacingAFile) {
    // Answers are used in order. The first OK brings the question and gets No, so the dialog stays
    // with the name still in its field; the second OK brings it again and gets Yes.
    boxes_.pressButton(IDNO);
    boxes_.pressButton(IDYES);
    dialogs()
        .onDialog("Save As")
        .setText(edt1, "letter.txt")
        .pressButton(IDOK)  // No: the dialog stays
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_OVERWRITEPROMPT);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    ASSERT_EQ(boxes_.shown().size(), 2u);
    EXPECT_EQ(boxes_.shown()[0].caption, "Save As");
    EXPECT_NE(boxes_.shown()[0].text.find("c:\\docs\\letter.txt already exists"), std::string::npos);
    // The low four bits of a message box type hold its set of buttons. The mask drops the icon and
    // default button bits, which are not under test.
    EXPECT_EQ(boxes_.shown()[0].type & 0x0F, UINT(MB_YESNO));
    EXPECT_STREQ(file_, "c:\\docs\\letter.txt");
}

TEST_F(FileDialogs, AReadOnlyFileIsRefusedWhenTheCallerWillWriteIt) {
    // The attribute is set before the dialog opens, directly through the session's DOS files, and
    // the test stops here if that fails.
    ASSERT_EQ(dos::sessionDosFiles()->setAttributes(GetCurrentTask(), "C:\\DOCS\\LETTER.TXT",
                                                    dos::DOSATTR_READONLY),
              dos::DOSERR_NONE);
    boxes_.pressButton(IDOK);
    dialogs()
        .onDialog("Save As")
        .setText(edt1, "letter.txt")
        .pressButton(IDOK)
        .setText(edt1, "notes.txt")
        .pressButton(IDOK);
    // OFN_OVERWRITEPROMPT is left out on purpose for the count below: notes.txt exists too, and a
    // question about replacing it would be a second box.
    OPENFILENAME ofn = request(OFN_NOREADONLYRETURN);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ(file_, "c:\\docs\\notes.txt");
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_NE(boxes_.shown()[0].text.find("Read Only"), std::string::npos);
}

TEST_F(FileDialogs, SaveAsAddsTheDefaultExtensionAndCanAskToCreate) {
    // This Yes answers the question whether to create report.doc, which is not on the drive yet.
    // The overwrite prompt does not come up for it.
    boxes_.pressButton(IDYES);
    dialogs().onDialog("Keep It").setText(edt1, "report").pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT);
    ofn.lpstrDefExt = "doc";
    ofn.lpstrTitle = "Keep It";
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ(file_, "c:\\docs\\report.doc");
    EXPECT_EQ(ofn.nFileExtension, 15);
    EXPECT_FALSE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_NE(boxes_.shown()[0].text.find("does not exist"), std::string::npos);
    // A name with an extension of its own keeps it, and the record says it differs.
    dialogs().onDialog("Keep It").setText(edt1, "letter.txt").pressButton(IDOK);
    // This Yes answers the other question: letter.txt exists, so the overwrite prompt comes up and
    // the create prompt does not.
    boxes_.pressButton(IDYES);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ(file_, "c:\\docs\\letter.txt");
    EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(FileDialogs, SeveralFilesChosenInTheListAreNamedInTheField) {
    HookLog log;
    std::string names;
    // The second addItem on letter.txt takes it out of the selection again. The field is read
    // before that, while both files are chosen; at OK only notes.txt is left.
    dialogs()
        .onDialog("Open")
        .chooseItem(lst1, "letter.txt")
        .addItem(lst1, "notes.txt")
        .inspect([&](HWND dialog) { names = itemText(dialog, edt1); })
        .addItem(lst1, "letter.txt")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK);
    ofn.lpfnHook = testHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&log);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(names, "letter.txt notes.txt");
    // With one file left the result is an ordinary full path, even though several were allowed.
    EXPECT_STREQ(file_, "c:\\docs\\notes.txt");
    // Adding sends CD_LBSELADD with the item's index and removing sends CD_LBSELSUB. With
    // OFN_ALLOWMULTISELECT the first choice is an add as well, not CD_LBSELCHANGE.
    EXPECT_EQ(log.selectionChanges,
              (std::vector<LPARAM>{MAKELPARAM(0, CD_LBSELADD), MAKELPARAM(1, CD_LBSELADD),
                                   MAKELPARAM(0, CD_LBSELSUB)}));
    EXPECT_TRUE(dialogs().failures().empty());
}

TEST_F(FileDialogs, SeveralFilesComeBackAsTheDirectoryAndTheirNames) {
    boxes_.pressButton(IDOK);
    dialogs()
        .onDialog("Open")
        .setText(edt1, "letter.txt old\\memo.txt")  // not one directory: refused
        .pressButton(IDOK)
        .setText(edt1, "letter.txt notes.txt")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file_, "c:\\docs letter.txt notes.txt");
    // "c:\docs" takes 7 characters and the blank after it one, so the first name starts at 8. The
    // offset is the same as for a single file, where a backslash stands in that place.
    EXPECT_EQ(ofn.nFileOffset, 8);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_NE(boxes_.shown()[0].text.find("old\\memo.txt\nThe filename is not valid."), std::string::npos);
}

TEST_F(FileDialogs, TheFilterIndexChoosesWhatIsListed) {
    std::vector<std::string> files;
    std::string name;
    dialogs()
        .onDialog("Open")
        .inspect([&](HWND dialog) {
            files = listItems(dialog, lst1);
            name = itemText(dialog, edt1);
        })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request();
    // The index chooses both the files listed and the pattern that stands in the name field at the
    // start.
    ofn.nFilterIndex = 2;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(files, (std::vector<std::string>{"budget.wk1", "letter.txt", "notes.txt"}));
    EXPECT_EQ(name, "*.*");
}

TEST_F(FileDialogs, HelpGoesToTheOwnerAndReadOnlyIsReported) {
    const UINT helpMessage = RegisterWindowMessage(HELPMSGSTRING);
    int helpSeen = 0;
    // The reaction is keyed by the registered message number and counts each arrival, so pressing
    // Help once must give exactly 1.
    reactions()[helpMessage] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
        ++helpSeen;
        result = 0;
        return true;
    };
    dialogs()
        .onDialog("Open")
        .pressButton("Help")
        .check(chx1)
        .chooseItem(lst1, "letter.txt")
        .pressButton(IDOK);
    OPENFILENAME ofn = request(OFN_SHOWHELP);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(helpSeen, 1);
    EXPECT_TRUE(ofn.Flags & OFN_READONLY);
    EXPECT_TRUE(dialogs().failures().empty());
    // Hidden, the check box cannot be pressed, and the driver says so.
    dialogs().onDialog("Open").check(chx1).pressButton(IDCANCEL);
    ofn = request(OFN_HIDEREADONLY);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // The failures add up over the test. The list was empty above, so this one is the refused
    // check, and the Cancel after it still worked.
    EXPECT_EQ(dialogs().failures().size(), 1u);
}

// The directory chooser of the product's file tools runs the open dialog on a template of its own with a
// hook, no file buffer, and OK ("Change") typed with a directory name: the dialog changes into it and stays;
// Cancel ("Select") ends it with the directory current.
UINT CALLBACK directoryChooserHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    // The two controls are hidden, not removed. The dialog can still find stc1 and set its text,
    // and the test below reads the path from it.
    if (message == WM_INITDIALOG) {
        ShowWindow(GetDlgItem(dialog, lst1), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, stc1), SW_HIDE);
        return TRUE;
    }
    return FALSE;
}

TEST_F(FileDialogs, ADirectoryChooserWithoutAFileBuffer) {
    const std::vector<BYTE>& bytes = customTemplateBytes();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    size_t pathTextsSet = 0;
    std::string pathText;
    std::vector<std::string> directories;
    std::string name;
    // The log is cleared once the dialog is up, so that only messages caused by the typed
    // directory are counted. The path text must be set exactly once for that change.
    dialogs()
        .onDialog("Pick a Letter")
        .inspect([&](HWND) { driver().clearLog(); })
        .setText(edt1, "c:\\docs\\old")
        .pressButton(IDOK)
        .inspect([&](HWND dialog) {
            pathTextsSet = driver().messageNumbers(GetDlgItem(dialog, stc1), {WM_SETTEXT}).size();
            pathText = itemText(dialog, stc1);
            directories = listItems(dialog, lst2);
            name = itemText(dialog, edt1);
        })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK |
                               OFN_ENABLETEMPLATEHANDLE);
    ofn.hInstance = HINSTANCE(block.value);
    ofn.lpfnHook = directoryChooserHook;
    // There is no buffer to return a name in, and the dialog must not treat that as an error. The
    // run ends with Cancel, so the result is the current directory and not a name.
    ofn.lpstrFile = nullptr;
    ofn.nMaxFile = 0;
    ofn.lpstrFilter = nullptr;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pathTextsSet, 1u);
    EXPECT_EQ(pathText, "c:\\docs\\old");
    EXPECT_EQ(directories, (std::vector<std::string>{"c:\\", "docs", "old"}));
    // The request has no filter, so the pattern put back into the name field is *.*.
    EXPECT_EQ(name, "*.*");
    EXPECT_EQ(currentDirectory(), "C:\\DOCS\\OLD");
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_TRUE(dialogs().failures().empty());
    GlobalFree(block);
}

// The way the product's directory chooser works the dialog: on OK it changes directory itself with
// DlgDirList (blanks removed, "\\*.*" added), puts the current directory into the name field and lets the
// dialog go on; whenever the name field is changed while it does not have the focus, it puts the current
// directory back there.
UINT CALLBACK changingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Writes the current directory into the name field, in lower case as the dialog shows it.
    // Setting the text sends EN_UPDATE, which can lead straight back here; the comparison stops
    // that, because the second time the field already holds the directory.
    auto showCurrent = [dialog] {
        char cwd[128] = {};
        if (!crt::_getcwd(cwd, sizeof cwd)) return;
        AnsiLower(cwd);
        char shown[128] = {};
        GetDlgItemText(dialog, edt1, shown, sizeof shown);
        if (std::strcmp(shown, cwd) != 0) SetDlgItemText(dialog, edt1, cwd);
    };
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    // In Win16 WM_COMMAND has the control's id in wParam and the notification code in the high
    // word of lParam. The focus test leaves the field alone while the user is typing in it.
    if (wParam == edt1 && HIWORD(lParam) == EN_UPDATE && GetFocus() != GetDlgItem(dialog, edt1))
        showCurrent();
    if (wParam == IDOK) {
        char typed[128] = {};
        GetDlgItemText(dialog, edt1, typed, sizeof typed);
        std::string spec;
        // For example "c:\docs\o ld" becomes c:\docs\old, then gets a backslash, and ends as
        // c:\docs\old\*.*. A bare "c:" gets no backslash and becomes c:*.*, the current directory
        // of that drive. An empty field gives *.*, which stays where it is.
        for (const char* c = typed; *c; ++c)
            if (*c != ' ') spec += *c;
        if (!spec.empty() && spec.back() != '\\' && spec.back() != ':') spec += '\\';
        spec += "*.*";
        // With both control ids 0 nothing is filled; the call is made for its side effect of
        // changing to the directory in the text. It needs a writable string, because it cuts the
        // path off the text it is given.
        DlgDirList(dialog, spec.data(), 0, 0, 0);
        showCurrent();
    }
    // FALSE lets the dialog handle OK itself, and by now the field holds the directory that the
    // hook put there.
    return FALSE;
}

// The blank in "o ld" shows the hook at work: only its cleaned text names an existing directory.
// The field must end up showing the directory and not the pattern, and no message box may complain
// about the name.
TEST_F(FileDialogs, AHookThatChangesDirectoryItselfOnOk) {
    std::string field;
    dialogs()
        .onDialog("Open")
        .setText(edt1, "c:\\docs\\o ld")
        .pressButton(IDOK)
        .inspect([&](HWND dialog) { field = itemText(dialog, edt1); })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK);
    ofn.lpfnHook = changingHook;
    ofn.lpstrFile = nullptr;
    ofn.nMaxFile = 0;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(field, "c:\\docs\\old");
    EXPECT_EQ(currentDirectory(), "C:\\DOCS\\OLD");
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_TRUE(dialogs().failures().empty());
}

// Lets a file open elsewhere through, and counts the times it was asked.
int shareQuestions = 0;
// The message brings the full path in lParam. OFN_SHAREFALLTHROUGH accepts the name in spite of
// the violation, and OFN_SHAREWARN asks for the usual message. Only the one expected path is let
// through, so a wrong path would show up as a box.
UINT CALLBACK shareHook(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != RegisterWindowMessage(SHAREVISTRING)) return FALSE;
    ++shareQuestions;
    return std::string(reinterpret_cast<const char*>(lParam)) == "c:\\docs\\letter.txt" ? OFN_SHAREFALLTHROUGH
                                                                                        : OFN_SHAREWARN;
}

TEST_F(FileDialogs, AFileOpenElsewhereIsRefusedUnlessTheCallerIsShareAware) {
    // The file is held open through all three runs, so each meets the same violation, and is
    // closed only at the end.
    const HFILE held = _lopen("c:\\docs\\letter.txt", OF_READ | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(held, HFILE_ERROR);
    // One answer is enough, as only the first run may show a box. The count of boxes runs on over
    // the test, so the later checks for 1 mean that the second and third runs added none.
    boxes_.pressButton(IDOK);
    dialogs().onDialog("Open").chooseItem(lst1, "letter.txt").pressButton(IDOK).pressButton(IDCANCEL);
    OPENFILENAME ofn = request(OFN_FILEMUSTEXIST);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_NE(boxes_.shown()[0].text.find("already in use"), std::string::npos);

    dialogs().onDialog("Open").chooseItem(lst1, "letter.txt").pressButton(IDOK);
    ofn = request(OFN_FILEMUSTEXIST | OFN_SHAREAWARE);
    EXPECT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file_, "c:\\docs\\letter.txt");
    EXPECT_EQ(boxes_.shown().size(), 1u);

    // A hook asked about the violation can let the file through.
    shareQuestions = 0;
    dialogs().onDialog("Open").chooseItem(lst1, "letter.txt").pressButton(IDOK);
    ofn = request(OFN_FILEMUSTEXIST | OFN_ENABLEHOOK);
    ofn.lpfnHook = shareHook;
    EXPECT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(shareQuestions, 1);
    EXPECT_EQ(boxes_.shown().size(), 1u);
    _lclose(held);
}

TEST_F(FileDialogs, TheTypeBoxChangesTheListedFiles) {
    std::vector<std::string> files;
    std::string name;
    dialogs()
        .onDialog("Open")
        .chooseItem(cmb1, "All Files (*.*)")
        .inspect([&](HWND dialog) {
            files = listItems(dialog, lst1);
            name = itemText(dialog, edt1);
        })
        .chooseItem(lst1, "budget.wk1")
        .pressButton(IDOK);
    OPENFILENAME ofn = request();
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(files, (std::vector<std::string>{"budget.wk1", "letter.txt", "notes.txt"}));
    EXPECT_EQ(name, "*.*");
    // The request asked for filter 1. The 2 that comes back is the one the user chose in the type
    // box.
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_TRUE(dialogs().failures().empty());
}

// A machine with a second fixed drive and a diskette drive without a disk.
class FileDialogDrives : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The directory is made before drive D is mapped to it, and both drives are set up before
        // the dialog opens and asks for them.
        std::filesystem::create_directories(prefix() / "drive_d");
        std::ofstream(prefix() / "drive_d" / "README.TXT") << "read me";
        setMachineValue("drives", "A", "image, no-disk.img, bios=4");  // a diskette drive without a disk
        setMachineValue("drives", "D", "directory, drive_d, label=DATA");
        writeDriveFile("DOCS\\LETTER.TXT", "dear");
        dialogs_ = std::make_unique<DialogDriver>();
        boxes_.listen();
    }
    void TearDown() override {
        dialogs_.reset();
        SessionTest::TearDown();
    }
    std::unique_ptr<DialogDriver> dialogs_;
    MessageBoxDriver boxes_;
};

std::vector<std::string> comboItems(HWND dialog, int id) {
    return itemsOf(dialog, id, CB_GETCOUNT, CB_GETLBTEXT);
}

TEST_F(FileDialogDrives, TheDriveBoxChangesDriveAndUnreadablePlacesAreReported) {
    std::vector<std::string> drives, filesOnD;
    std::string pathOnD, pathAfterDiskette;
    // The picture takes in the whole screen, not just the dialog, because the opened list of a
    // combo box is a window of its own.
    Driver screen(session());
    const std::filesystem::path picture = std::filesystem::current_path() / "file_dialog_drives.png";
    bool saved = false;
    // The drive list is opened, photographed and closed again before a drive is chosen. D can be
    // read, so its files are listed. A cannot, whether chosen in the box or typed, and gives a
    // message each time. The path in c:\nodir gives the third, and Cancel ends the call.
    dialogs_->onDialog("Save As")
        .inspect([&](HWND dialog) {
            drives = comboItems(dialog, cmb2);
            SendDlgItemMessage(dialog, cmb2, CB_SHOWDROPDOWN, TRUE, 0);
        })
        .inspect([&](HWND) { saved = screen.saveScreen(picture); })
        .inspect([&](HWND dialog) { SendDlgItemMessage(dialog, cmb2, CB_SHOWDROPDOWN, FALSE, 0); })
        .chooseItem(cmb2, "d: data")
        .inspect([&](HWND dialog) {
            filesOnD = listItems(dialog, lst1);
            pathOnD = itemText(dialog, stc1);
        })
        .chooseItem(cmb2, "a:")
        .inspect([&](HWND dialog) { pathAfterDiskette = itemText(dialog, stc1); })
        .setText(edt1, "a:")
        .pressButton(IDOK)
        .setText(edt1, "c:\\nodir\\new.txt")
        .pressButton(IDOK)
        .pressButton(IDCANCEL);
    char file[260] = {};
    OPENFILENAME ofn{};
    // Neither an owner nor a filter is given, so every file is listed: README.TXT shows up on D
    // without a choice of type.
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "c:\\docs";
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // A drive's label follows its letter in lower case, as DATA does for D. The diskette drive has
    // no disk to read a label from and stands as its letter alone.
    EXPECT_EQ(drives, (std::vector<std::string>{"a:", "c: orva", "d: data"}));
    EXPECT_TRUE(saved) << picture;
    EXPECT_EQ(filesOnD, (std::vector<std::string>{"readme.txt"}));
    EXPECT_EQ(pathOnD, "d:\\");
    // The diskette drive from the box and typed as the name, then a file in a directory that is not there.
    ASSERT_EQ(boxes_.shown().size(), 3u);
    EXPECT_EQ(boxes_.shown()[0].text, "Cannot read drive a:.");
    EXPECT_EQ(boxes_.shown()[1].text, "Cannot read drive a:.");
    EXPECT_NE(boxes_.shown()[2].text.find("Path does not exist"), std::string::npos);
    // The diskette drive could not be read: the dialog stays on a drive it can show.
    EXPECT_NE(pathAfterDiskette, "a:\\");
    EXPECT_FALSE(pathAfterDiskette.empty());
    EXPECT_TRUE(dialogs_->failures().empty());
}

TEST_F(FileDialogs, AnInitialPatternAndTheCustomFilter) {
    std::vector<std::string> files;
    std::string name;
    dialogs()
        .onDialog("Open")
        .inspect([&](HWND dialog) {
            files = listItems(dialog, lst1);
            name = itemText(dialog, edt1);
        })
        .setText(edt1, "*.txt")
        .pressButton(IDOK)
        .doubleClickItem(lst1, "letter.txt");
    // The custom filter is one pair in a buffer that the dialog writes back to. "Sheets" and its
    // zero take 7 characters, so the pattern starts at custom + 7, and the 32 characters leave
    // room for a longer one.
    char custom[32] = "Sheets\0*.xls\0";
    OPENFILENAME ofn = request();
    ofn.lpstrCustomFilter = custom;
    ofn.nMaxCustFilter = sizeof custom;
    // Index 0 chooses the custom filter and not one of the list, which counts from 1.
    ofn.nFilterIndex = 0;
    // request() only stored the address of file_, so the starting pattern can still be written
    // now. It wins over the *.xls of the custom filter for the first listing. Later *.txt is
    // typed, and a double click on a file accepts it as OK would.
    std::strcpy(file_, "*.wk1");
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(files, (std::vector<std::string>{"budget.wk1"}));
    EXPECT_EQ(name, "*.wk1");
    EXPECT_STREQ(file_, "c:\\docs\\letter.txt");
    // The custom filter keeps its description and takes the last pattern used.
    EXPECT_STREQ(custom, "Sheets");
    EXPECT_STREQ(custom + 7, "*.txt");
    EXPECT_EQ(ofn.nFilterIndex, 0u);
}

TEST_F(FileDialogs, HiddenFilesAndDirectoriesAreNotListed) {
    writeDriveFile("DOCS\\SECRET\\X.TXT", "x");
    dos::DosFiles* files = dos::sessionDosFiles();
    // One file gets the hidden attribute and the other the system attribute, so each is shown to
    // be enough by itself to keep a file off the list.
    ASSERT_EQ(files->setAttributes(GetCurrentTask(), "C:\\DOCS\\NOTES.TXT", dos::DOSATTR_HIDDEN),
              dos::DOSERR_NONE);
    ASSERT_EQ(files->setAttributes(GetCurrentTask(), "C:\\DOCS\\BUDGET.WK1", dos::DOSATTR_SYSTEM),
              dos::DOSERR_NONE);
    std::vector<std::string> listed, directories;
    dialogs()
        .onDialog("Open")
        .inspect([&](HWND dialog) {
            listed = listItems(dialog, lst1);
            directories = listItems(dialog, lst2);
        })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request();
    // The all-files filter matters: with *.txt the pattern alone would leave out BUDGET.WK1 and
    // prove nothing about its attribute.
    ofn.nFilterIndex = 2;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(listed, (std::vector<std::string>{"letter.txt"}));
    EXPECT_EQ(directories, (std::vector<std::string>{"c:\\", "docs", "old", "secret"}));
}

TEST_F(FileDialogs, AMissingInitialDirectoryLeavesTheCurrentOne) {
    std::string path;
    dialogs()
        .onDialog("Open")
        .inspect([&](HWND dialog) { path = itemText(dialog, stc1); })
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request();
    // The directory does not exist. The dialog opens all the same, in the root where the task
    // already was.
    ofn.lpstrInitialDir = "c:\\nowhere";
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(path, "c:\\");
}

TEST_F(FileDialogs, MnemonicsReachTheirControls) {
    std::vector<int> focused;
    auto focus = [&](HWND) { focused.push_back(GetDlgCtrlID(GetFocus())); };
    // Each key goes in during one step and the focus is read in the next, which lets the dialog
    // take the key in between. Tab leads from the name field to the files; then D, N and T with
    // Alt lead to the directories, the name and the type box.
    dialogs()
        .onDialog("Open")
        .pressKey(VK_TAB)
        .inspect(focus)
        .inspect([](HWND) { user::injectKeyStroke('D', false, false, true); })
        .inspect(focus)
        .inspect([](HWND) { user::injectKeyStroke('N', false, false, true); })
        .inspect(focus)
        .inspect([](HWND) { user::injectKeyStroke('T', false, false, true); })
        .inspect(focus)
        .pressButton(IDCANCEL);
    OPENFILENAME ofn = request();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(focused, (std::vector<int>{lst1, lst2, edt1, cmb1}));
}

TEST_F(FileDialogs, TheBufferTooSmallGivesTheNeededSize) {
    dialogs().onDialog("Open").chooseItem(lst1, "letter.txt").pressButton(IDOK);
    OPENFILENAME ofn = request();
    // Only the stated size is small; file_ really has 260 characters. The path needs 19, so it
    // cannot be returned.
    ofn.nMaxFile = 10;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    // The needed size comes back as a word in the first two bytes, low byte first:
    // c:\docs\letter.txt has 18 characters and a terminator, so 19 is stored as 0x13, 0x00. The
    // BYTE casts keep a char above 127 from being widened as a negative number.
    const WORD needed = WORD(BYTE(file_[0]) | (BYTE(file_[1]) << 8));
    EXPECT_EQ(needed, std::strlen("c:\\docs\\letter.txt") + 1);
}

TEST_F(FileDialogs, BadRequestsFailWithTheirErrors) {
    OPENFILENAME ofn = request();
    // Any size other than the record's own must be refused before the other fields are looked at.
    ofn.lStructSize = 20;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    // The flag promises a hook, but lpfnHook is still null.
    ofn = request(OFN_ENABLEHOOK);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHOOK));
    ofn = request(OFN_ENABLETEMPLATE);
    ofn.lpTemplateName = "NOSUCHDIALOG";
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHINSTANCE));
    // The same request now names a real module, so the missing instance is no longer the reason to
    // fail. COMMDLG has no template of this name, and the search for it is what fails.
    ofn.hInstance = GetModuleHandle("COMMDLG");
    if (!ofn.hInstance) ofn.hInstance = LoadLibrary("COMMDLG.DLL");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
    // None of the four requests so far got as far as showing a dialog.
    EXPECT_TRUE(dialogs().seen().empty());
    // A starting name DOS refuses ends the dialog before anyone sees it.
    ofn = request();
    // The bar is not allowed in a DOS name. It is written after request(), as the record reads the
    // starting name from file_.
    std::strcpy(file_, "c:\\do|cs\\letter.txt");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_INVALIDFILENAME));
}

TEST_F(FileDialogs, PicturesOfOpenAndSaveAs) {
    for (const bool save : {false, true}) {
        const std::filesystem::path file =
            std::filesystem::current_path() / (save ? "file_dialog_save_as.png" : "file_dialog_open.png");
        bool saved = false;
        // A file is chosen first so that the picture shows a filled name field. Both runs end with
        // Cancel, which leaves file_ empty, so the second dialog starts like the first and nothing
        // is asked about replacing a file.
        dialogs()
            .onDialog(save ? "Save As" : "Open")
            .chooseItem(lst1, "letter.txt")
            .inspect([&](HWND dialog) { saved = driver().saveWindow(dialog, file); })
            .pressButton(IDCANCEL);
        OPENFILENAME ofn = request(save ? OFN_OVERWRITEPROMPT : OFN_SHOWHELP);
        EXPECT_FALSE(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn));
        EXPECT_TRUE(saved) << file;
    }
    EXPECT_TRUE(dialogs().failures().empty());
}

TEST_F(FileDialogs, TheCommonDialogLibraryIsAModuleWithItsFile) {
    const HINSTANCE library = LoadLibrary("COMMDLG.DLL");
    ASSERT_GE(library.value, 32);
    // The library must export the very functions the program calls directly, by name and also by
    // ordinal; MAKEINTRESOURCE(2) passes the ordinal 2 in place of a name.
    EXPECT_EQ(GetProcAddress(library, "GETOPENFILENAME"), reinterpret_cast<FARPROC>(&GetOpenFileName));
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(2)), reinterpret_cast<FARPROC>(&GetSaveFileName));
    char path[128] = {};
    GetModuleFileName(library, path, sizeof path);
    EXPECT_STREQ(path, "C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL");
    EXPECT_TRUE(FindResource(library, MAKEINTRESOURCE(FILEOPENORD), RT_DIALOG));
    EXPECT_TRUE(FindResource(library, MAKEINTRESOURCE(MULTIFILEOPENORD), RT_DIALOG));
    FreeLibrary(library);
}

// Needs no session or window, since GetFileTitle works on the text of the path alone, so this is a
// plain TEST without a fixture.
TEST(FileTitles, TitleIsTheLastPartOfThePath) {
    // The result is 0 for success, negative for a path without a usable file name, and otherwise
    // the buffer size needed. With size 5, letter.txt does not fit: 10 characters and the
    // terminator give 11. A path that ends in a backslash or holds a wildcard gives -1, and a
    // drive's colon ends the directory part as a backslash does.
    struct Case {
        const char* path;
        UINT size;
        int result;
        const char* title;
    };
    const Case cases[] = {
        {"c:\\docs\\letter.txt", 32, 0, "letter.txt"},
        {"letter.txt", 32, 0, "letter.txt"},
        {"a:readme", 32, 0, "readme"},
        {"c:\\docs\\letter.txt", 5, 11, ""},
        {"c:\\docs\\", 32, -1, ""},
        {"c:\\docs\\*.txt", 32, -1, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a title left by the case before cannot pass for the result of
        // this one.
        char title[32] = {};
        EXPECT_EQ(GetFileTitle(c.path, title, c.size), c.result) << c.path;
        EXPECT_STREQ(title, c.title) << c.path;
    }
}

}  // namespace
}  // namespace orva::test
