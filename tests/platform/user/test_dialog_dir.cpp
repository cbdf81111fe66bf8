// Directory lists: LB_DIR and CB_DIR with each kind of entry a drive holds (files, directories, hidden,
// system and read-only files, drives), and DlgDirList and DlgDirSelect changing directories and reading
// choices back, in list boxes and combo boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// DlgDirList and DlgDirSelect are given a parent and these ids, not window handles, so each child
// needs an id of its own.
constexpr int kListId = 10;
constexpr int kPathId = 11;
constexpr int kComboId = 12;

class DirectoryLists : public UserTest {
  protected:
    // Builds one directory with a plain file, one without an extension, a hidden system file, a
    // read-only file and a subdirectory. The names are written in capitals, while the lists are
    // expected in lower case. Attributes are set after the files exist.
    void SetUp() override {
        UserTest::SetUp();
        writeDriveFile("DIRTEST\\ALPHA.TXT", "a");
        writeDriveFile("DIRTEST\\BETA.DOC", "b");
        writeDriveFile("DIRTEST\\HIDDEN.SYS", "h");
        writeDriveFile("DIRTEST\\READONLY.TXT", "r");
        writeDriveFile("DIRTEST\\NOEXT", "n");
        writeDriveFile("DIRTEST\\SUB\\INNER.TXT", "i");
        files_ = dos::sessionDosFiles();
        ASSERT_NE(files_, nullptr);
        const HTASK task = GetCurrentTask();
        ASSERT_EQ(
            files_->setAttributes(task, "C:\\DIRTEST\\HIDDEN.SYS", dos::DOSATTR_HIDDEN | dos::DOSATTR_SYSTEM),
            dos::DOSERR_NONE);
        ASSERT_EQ(files_->setAttributes(task, "C:\\DIRTEST\\READONLY.TXT", dos::DOSATTR_READONLY),
                  dos::DOSERR_NONE);

        // An ordinary overlapped window stands in for a dialog: the DlgDir functions need just a
        // parent whose children have ids.
        dialog_ = overlapped("Files", 10, 10, 400, 300);
        // There is no LBS_SORT, so items stay in the order the listing adds them and the tests can
        // compare whole lists.
        list_ = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 40, 150, 200, dialog_,
                             HMENU(kListId), 0, nullptr);
        path_ = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 20, dialog_, HMENU(kPathId), 0,
                             nullptr);
        combo_ = CreateWindow("ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 200, 40, 150, 150,
                              dialog_, HMENU(kComboId), 0, nullptr);
        ASSERT_TRUE(IsWindow(list_) && IsWindow(path_) && IsWindow(combo_));
    }

    // Reads a list back through its messages; combo picks the combo box's message numbers. An
    // error count is negative, so the loop is skipped and the result is empty. Items must fit in
    // 64 bytes with their terminator, as the text messages take no length.
    static std::vector<std::string> items(HWND hwnd, bool combo = false) {
        std::vector<std::string> out;
        const LRESULT n = SendMessage(hwnd, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char buffer[64] = {};
            SendMessage(hwnd, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(buffer);
        }
        return out;
    }
    // Builds the form a list shows for each drive of the session, so C gives [-c-]. The tests thus
    // do not depend on which drives exist. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    std::vector<std::string> drives() const {
        std::vector<std::string> out;
        for (char letter : files_->driveLetters())
            out.push_back(std::string("[-") + char(std::tolower(static_cast<unsigned char>(letter))) + "-]");
        return out;
    }
    std::string currentDirectory() const {
        std::string directory;
        files_->currentDirectory(GetCurrentTask(), 0, directory);
        return std::string(1, files_->currentDrive(GetCurrentTask())) + ":\\" + directory;
    }
    static std::string text(HWND hwnd) {
        char buffer[128] = {};
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    // The index -1 starts the search at the top of the list. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    void selectItem(HWND hwnd, const std::string& item, bool combo = false) {
        const LRESULT index = SendMessage(hwnd, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                                          reinterpret_cast<LPARAM>(item.c_str()));
        ASSERT_GE(index, 0) << item;
        SendMessage(hwnd, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(index), 0);
    }

    dos::DosFiles* files_ = nullptr;
    HWND dialog_ = 0, list_ = 0, path_ = 0, combo_ = 0;
};

using Items = std::vector<std::string>;

TEST_F(DirectoryLists, EachKindOfEntryByAttributes) {
    struct Case {
        UINT attributes;
        LPCSTR spec;
        Items expected;
    };
    // Plain and read-only files are listed unless DDL_EXCLUSIVE is given; hidden and system files
    // and directories have to be asked for. A spec that ends in a backslash lists the whole
    // directory.
    const Case cases[] = {
        {DDL_READWRITE, "C:\\DIRTEST\\*.*", {"alpha.txt", "beta.doc", "noext", "readonly.txt"}},
        {DDL_DIRECTORY,
         "c:\\dirtest\\*.*",
         {"[..]", "alpha.txt", "beta.doc", "noext", "readonly.txt", "[sub]"}},
        {DDL_HIDDEN | DDL_SYSTEM,
         "c:\\dirtest\\*.*",
         {"alpha.txt", "beta.doc", "hidden.sys", "noext", "readonly.txt"}},
        {DDL_EXCLUSIVE | DDL_READONLY, "c:\\dirtest\\*.*", {"readonly.txt"}},
        // DOS finds a file that is both hidden and system only when both are asked for.
        {DDL_EXCLUSIVE | DDL_HIDDEN | DDL_SYSTEM, "c:\\dirtest\\*.*", {"hidden.sys"}},
        {DDL_EXCLUSIVE | DDL_DIRECTORY, "c:\\dirtest\\*.*", {"[..]", "[sub]"}},
        {DDL_READWRITE, "c:\\dirtest\\*.txt", {"alpha.txt", "readonly.txt"}},
        {DDL_READWRITE, "c:\\dirtest\\", {"alpha.txt", "beta.doc", "noext", "readonly.txt"}},
        {DDL_READWRITE, "c:\\dirtest\\*.xyz", {}},
    };
    for (const Case& c : cases) {
        // LB_DIR adds to what the list holds, so each case starts from an empty one.
        SendMessage(list_, LB_RESETCONTENT, 0, 0);
        const LRESULT last =
            SendMessage(list_, LB_DIR, WPARAM(c.attributes), reinterpret_cast<LPARAM>(c.spec));
        EXPECT_EQ(items(list_), c.expected) << c.spec << " " << c.attributes;
        // The message returns the index of the last item added: four names give 3, and no match
        // gives LB_ERR.
        EXPECT_EQ(last, c.expected.empty() ? LB_ERR : LRESULT(c.expected.size() - 1)) << c.spec;
    }

    // Drives come after the directory's entries.
    SendMessage(list_, LB_RESETCONTENT, 0, 0);
    // DDL_EXCLUSIVE keeps the files out, which leaves the directories and the drives.
    SendMessage(list_, LB_DIR, DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES,
                reinterpret_cast<LPARAM>("c:\\dirtest\\*.*"));
    Items expected = {"[..]", "[sub]"};
    for (const std::string& drive : drives())
        expected.push_back(drive);
    EXPECT_EQ(items(list_), expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "[-c-]"), expected.end());

    // A directory that is not there lists nothing.
    EXPECT_EQ(SendMessage(list_, LB_DIR, DDL_DRIVES, reinterpret_cast<LPARAM>("c:\\nothere\\*.*")), LB_ERR);
}

TEST_F(DirectoryLists, SortedListsAndComboBoxes) {
    HWND sorted = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_SORT, 10, 40, 150, 200, dialog_,
                               HMENU(20), 0, nullptr);
    // In a sorted list the last file added may land anywhere, so the returned index is checked
    // just for being within the six items: four files, [..] and [sub].
    const LRESULT last =
        SendMessage(sorted, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("c:\\dirtest\\*.*"));
    const Items shown = items(sorted);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_GE(last, 0);
    EXPECT_LT(last, 6);
    // Comparing each neighbouring pair is enough to show that the whole list is in order, here
    // without regard to case.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(lstrcmpi(shown[i - 1].c_str(), shown[i].c_str()), 0) << shown[i - 1] << " " << shown[i];

    // Two names match, so the index of the last one is 1.
    EXPECT_EQ(SendMessage(combo_, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>("c:\\dirtest\\*.txt")), 1);
    EXPECT_EQ(items(combo_, true), (Items{"alpha.txt", "readonly.txt"}));
}

TEST_F(DirectoryLists, DlgDirListChangesDirectoryAndShowsThePath) {
    // DlgDirList writes the remaining pattern back into this buffer, so it must be an array and
    // not a literal.
    char spec[64] = "C:\\DIRTEST\\*.TXT";
    EXPECT_EQ(DlgDirList(dialog_, spec, kListId, kPathId, DDL_DIRECTORY), 1);
    EXPECT_STREQ(spec, "*.TXT") << "only the file part is left";
    EXPECT_EQ(currentDirectory(), "C:\\DIRTEST");
    EXPECT_EQ(text(path_), "c:\\dirtest");
    // Directories were asked for, but the pattern applies to them as well: neither .. nor SUB
    // matches *.TXT.
    EXPECT_EQ(items(list_), (Items{"alpha.txt", "readonly.txt"}));

    // A directory named without a pattern is entered and listed whole; ".." goes up.
    char sub[64] = "sub";
    // The name is relative, so this step depends on the call above having made DIRTEST current.
    EXPECT_EQ(DlgDirList(dialog_, sub, kListId, kPathId, DDL_DIRECTORY), 1);
    EXPECT_STREQ(sub, "*.*");
    EXPECT_EQ(text(path_), "c:\\dirtest\\sub");
    EXPECT_EQ(items(list_), (Items{"[..]", "inner.txt"}));
    char up[64] = "..\\*.doc";
    // Both the step up and the pattern are in one spec: the directory changes to DIRTEST first,
    // then *.doc is listed there.
    EXPECT_EQ(DlgDirList(dialog_, up, kListId, kPathId, DDL_READWRITE), 1);
    EXPECT_EQ(text(path_), "c:\\dirtest");
    EXPECT_EQ(items(list_), (Items{"beta.doc"}));

    // A path that names no directory changes nothing: not the directory, list, path or text.
    for (const char* bad : {"c:\\nothere\\*.*", "q:\\*.*", "c:\\dirtest\\alpha.txt\\*.*"}) {
        // Each case gets its own writable copy, so that any change to the text would show against
        // the original. The cases are a missing directory, a missing drive and a file used as a
        // directory.
        char copy[64];
        std::strcpy(copy, bad);
        EXPECT_EQ(DlgDirList(dialog_, copy, kListId, kPathId, DDL_DIRECTORY), 0) << bad;
        EXPECT_STREQ(copy, bad);
        EXPECT_EQ(currentDirectory(), "C:\\DIRTEST");
        EXPECT_EQ(text(path_), "c:\\dirtest");
        // beta.doc is left from the last call that worked, so the list was not even emptied.
        EXPECT_EQ(items(list_), (Items{"beta.doc"}));
    }

    // Without a list only the directory changes; a path shorter than its pattern stays whole.
    char root[8] = "c:\\";
    EXPECT_EQ(DlgDirList(dialog_, root, 0, 0, DDL_READWRITE), 1);
    EXPECT_EQ(currentDirectory(), "C:\\");
    // The three characters of the root path leave just enough room for *.* in their place.
    EXPECT_STREQ(root, "*.*");
    char drive[8] = "c:";
    EXPECT_EQ(DlgDirList(dialog_, drive, 0, kPathId, DDL_READWRITE), 1);
    // Two characters cannot hold the three of *.*, so the text is left alone. The drive's current
    // directory is the root set just above, which is what the path then shows.
    EXPECT_STREQ(drive, "c:");
    EXPECT_EQ(text(path_), "c:\\");
}

TEST_F(DirectoryLists, PostedListingsArriveLater) {
    char spec[64] = "c:\\dirtest\\*.doc";
    // The old item serves as a marker: it must survive the call itself and go once the posted
    // messages are handled.
    SendMessage(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));
    EXPECT_EQ(DlgDirList(dialog_, spec, kListId, 0, DDL_POSTMSGS), 1);
    EXPECT_EQ(items(list_), (Items{"old"}));
    // Lets the queued messages run. They both empty the list and fill it, since old is gone
    // afterwards.
    driver().runUntilIdle();
    EXPECT_EQ(items(list_), (Items{"beta.doc"}));
}

TEST_F(DirectoryLists, DlgDirSelectRoundTrip) {
    char spec[64] = "c:\\dirtest\\*.*";
    ASSERT_EQ(DlgDirList(dialog_, spec, kListId, kPathId, DDL_DIRECTORY | DDL_DRIVES), 1);
    char out[128] = "unchanged";
    // FALSE is also the answer for an ordinary file, so the untouched buffer is what shows that
    // nothing was selected.
    EXPECT_FALSE(DlgDirSelect(dialog_, out, kListId)) << "nothing is selected";
    EXPECT_STREQ(out, "unchanged");
    struct Case {
        std::string item;
        BOOL special;
        LPCSTR result;
    };
    // TRUE means a directory or a drive. Brackets and dashes are stripped, and the backslash or
    // colon at the end lets a pattern be added directly. A file name without an extension gains a
    // dot, so noext becomes noext. with the dot included.
    const Case cases[] = {
        {"[sub]", TRUE, "sub\\"},          {"[..]", TRUE, "..\\"},     {"[-c-]", TRUE, "c:"},
        {"alpha.txt", FALSE, "alpha.txt"}, {"noext", FALSE, "noext."},
    };
    for (const Case& c : cases) {
        selectItem(list_, c.item);
        EXPECT_EQ(DlgDirSelect(dialog_, out, kListId), c.special) << c.item;
        EXPECT_STREQ(out, c.result) << c.item;
    }

    // What DlgDirSelect gives, with the pattern after it, is what DlgDirList goes to.
    selectItem(list_, "[sub]");
    ASSERT_TRUE(DlgDirSelect(dialog_, out, kListId));
    // The first DlgDirList cut spec down to *.*, so out becomes sub\*.*, a path relative to the
    // directory then current.
    std::strcat(out, spec);
    EXPECT_EQ(DlgDirList(dialog_, out, kListId, kPathId, DDL_DIRECTORY | DDL_DRIVES), 1);
    EXPECT_EQ(text(path_), "c:\\dirtest\\sub");
    EXPECT_EQ(items(list_).front(), "[..]");

    // The combo box forms: a drive list.
    char drives[64] = "*.*";
    ASSERT_EQ(DlgDirListComboBox(dialog_, drives, kComboId, 0, DDL_DRIVES | DDL_EXCLUSIVE), 1);
    // The local array has the same name as the method and hides it, hence this->.
    EXPECT_EQ(items(combo_, true), this->drives());
    selectItem(combo_, "[-c-]", true);
    EXPECT_TRUE(DlgDirSelectComboBox(dialog_, out, kComboId));
    EXPECT_STREQ(out, "c:");
    // The id 99 belongs to no child of the dialog, and the call reports failure.
    EXPECT_EQ(DlgDirListComboBox(dialog_, drives, 99, 0, DDL_DRIVES), 0) << "no such control";
}

}  // namespace
}  // namespace orva::test
