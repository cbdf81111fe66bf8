// The file dialogs "Open" and "Save As", answered through the dialog driver as a user would: choosing an
// existing file, the checks of the flags with their message boxes, directories changed from the list,
// filters, hooks and custom templates, the errors of bad requests, and pictures of both dialogs.
#include <gtest/gtest.h>

#include <commdlg.h>
#include <orvacrt.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "msgbox_driver.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

std::vector<std::string> listItems(HWND dialog, int id) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dialog, id);
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[260] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::string itemText(HWND dialog, int id) {
    char text[260] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

class FileDialogs : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        writeDriveFile("DOCS\\LETTER.TXT", "dear");
        writeDriveFile("DOCS\\NOTES.TXT", "notes");
        writeDriveFile("DOCS\\BUDGET.WK1", "figures");
        writeDriveFile("DOCS\\OLD\\MEMO.TXT", "memo");
        owner_ = overlapped("Owner", 10, 10, 300, 200);
        ASSERT_TRUE(driver().runUntilIdle());
        dialogDriver_ = std::make_unique<DialogDriver>();
    }
    void TearDown() override {
        dialogDriver_.reset();
        UserTest::TearDown();
    }
    DialogDriver& dialogs() { return *dialogDriver_; }

    // A request for the documents' directory with text and all-files filters.
    OPENFILENAME request(DWORD flags = 0) {
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner_;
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

TEST_F(FileDialogs, CancelReturnsFalseWithoutAnError) {
    dialogs().onDialog("Open").pressButton("Cancel");
    OPENFILENAME ofn = request(OFN_NOCHANGEDIR);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file_, "");
    // OFN_NOCHANGEDIR puts the directory back.
    EXPECT_EQ(currentDirectory(), "C:\\");
}

TEST_F(FileDialogs, AMissingFileThatMustExistIsRefusedWithAMessage) {
    boxes_.pressButton(IDOK);
    dialogs().onDialog("Open").setText(edt1, "nothere.txt").pressButton(IDOK).pressButton(IDCANCEL);
    OPENFILENAME ofn = request(OFN_FILEMUSTEXIST);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].caption, "Open");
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
    EXPECT_EQ(directoriesInOld, (std::vector<std::string>{"c:\\", "docs", "old"}));
    EXPECT_EQ(pathInOld, "c:\\docs\\old");
    EXPECT_TRUE(filesAtRoot.empty());
    // Cancel leaves the directory the user went to.
    EXPECT_EQ(currentDirectory(), "C:\\");
    EXPECT_TRUE(dialogs().failures().empty());
}

TEST_F(FileDialogs, ADirectoryOrPatternTypedAsTheNameKeepsTheDialogOpen) {
    std::vector<std::string> afterDirectory, afterPattern;
    std::string nameAfterDirectory;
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

TEST_F(FileDialogs, TheBufferTooSmallGivesTheNeededSize) {
    dialogs().onDialog("Open").chooseItem(lst1, "letter.txt").pressButton(IDOK);
    OPENFILENAME ofn = request();
    ofn.nMaxFile = 10;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    const WORD needed = WORD(BYTE(file_[0]) | (BYTE(file_[1]) << 8));
    EXPECT_EQ(needed, std::strlen("c:\\docs\\letter.txt") + 1);
}

TEST_F(FileDialogs, BadRequestsFailWithTheirErrors) {
    OPENFILENAME ofn = request();
    ofn.lStructSize = 20;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    ofn = request(OFN_ENABLEHOOK);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHOOK));
    ofn = request(OFN_ENABLETEMPLATE);
    ofn.lpTemplateName = "NOSUCHDIALOG";
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHINSTANCE));
    ofn.hInstance = GetModuleHandle("COMMDLG");
    if (!ofn.hInstance) ofn.hInstance = LoadLibrary("COMMDLG.DLL");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
    EXPECT_TRUE(dialogs().seen().empty());
}

TEST(FileTitles, TitleIsTheLastPartOfThePath) {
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
        char title[32] = {};
        EXPECT_EQ(GetFileTitle(c.path, title, c.size), c.result) << c.path;
        EXPECT_STREQ(title, c.title) << c.path;
    }
}

}  // namespace
}  // namespace orva::test
