// Search path lists: the text parsed into the entry table (invalid entries warned of once, equal ones
// kept once, the maximum kept), written back to an edit, and names qualified against a module.
#include <cstring>
#include <memory>

#include "driver.h"
#include "filetools_test.h"
#include "msgbox_driver.h"

namespace orva::test {

namespace {

// Search path text goes through one shared request: the parser fills its table and count,
// entries() reads them back, and the edit builder turns them into text again. Set-up gives the
// request a table with room for a single entry, makes C:\DOS a valid directory and goes to C:\. A
// message box driver records warnings so that tests can check them. The later tests cover
// neighbouring helpers that return control text, list selections and qualified file names.
class SearchPathListTest : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        startLibrary();
        driver_ = std::make_unique<Driver>(session());
        boxes_ = std::make_unique<MessageBoxDriver>();
        makeDirectory("C:\\DOS");
        ORVASYSCHDIR("C:\\");
        request_.maxEntries = 10;
        request_.table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ORVAPATH_ENTRY);
    }
    void TearDown() override {
        // Freed through the request and not a saved copy of the handle, since the parser works on
        // this field when the table has to grow.
        if (request_.table) GlobalFree(request_.table);
        boxes_.reset();
        driver_.reset();
        FiletoolsTest::TearDown();
    }

    // The table is a row of fixed slots, entry i starting at i * ORVAPATH_ENTRY. The strings are
    // copied before the unlock, after which the pointer may no longer be used.
    std::vector<std::string> entries() {
        std::vector<std::string> list;
        const auto* table = static_cast<const char*>(GlobalLock(request_.table));
        for (WORD i = 0; i < request_.count; ++i)
            list.emplace_back(table + size_t(i) * ORVAPATH_ENTRY);
        GlobalUnlock(request_.table);
        return list;
    }

    ORVAPATHOPTIONSREQUEST request_{};
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<MessageBoxDriver> boxes_;
};

}  // namespace

TEST_F(SearchPathListTest, InvalidEntriesAreWarnedOfOnceAndEqualOnesKeptOnce) {
    EXPECT_TRUE(SELDRVPARSEEDIT("c:\\ c:\\dos, C:\\DOS;nosuchdir\tc:\\dos\\", &request_));
    EXPECT_EQ(entries(), (std::vector<std::string>{"c:\\", "c:\\dos"}));
    EXPECT_EQ(request_.entries, nullptr);
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown().front().text,
              "The Search Path(s) :\n\n  nosuchdir\n  \nare invalid and will not be searched!");
    EXPECT_EQ(boxes_->shown().front().caption, "Warning");
    // The current directory must be the same after the parse as set-up left it.
    char current[ORVAPATH_ENTRY] = "";
    ORVASYSGETCWD(current, sizeof(current));
    EXPECT_STREQ(current, "C:\\");
}

TEST_F(SearchPathListTest, TheTableGrowsUpToTheMaximumAndIsWrittenBack) {
    request_.maxEntries = 2;
    // With two entries stored the table is at its maximum, so the third token makes the parse
    // return FALSE, even though it repeats the first. The two stored entries stay, and no warning
    // appears.
    EXPECT_FALSE(SELDRVPARSEEDIT("c:\\dos c:\\ c:\\dos", &request_));
    EXPECT_EQ(entries(), (std::vector<std::string>{"c:\\dos", "c:\\"}));
    EXPECT_TRUE(boxes_->shown().empty());
    const HWND edit =
        CreateWindow("EDIT", "old", WS_POPUP, 0, 0, 100, 20, 0, 0, GetModuleHandle(nullptr), nullptr);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(SELDRVBUILDEDITLIST(edit, &request_));
    char text[ORVAPATH_ENTRY] = "";
    GetWindowText(edit, text, sizeof(text));
    // Each entry is followed by a space, the last one too, and the old text is replaced.
    EXPECT_STREQ(text, "c:\\dos c:\\ ");
    DestroyWindow(edit);
}

TEST_F(SearchPathListTest, RequestsWithoutATableAreRefused) {
    ORVAPATHOPTIONSREQUEST empty{};
    EXPECT_FALSE(SELDRVPARSEEDIT("c:\\", &empty));
    EXPECT_FALSE(SELDRVPARSEEDIT("c:\\", nullptr));
    EXPECT_FALSE(SELDRVBUILDEDITLIST(0, &empty));
    // A refused request keeps its count at 0.
    EXPECT_EQ(empty.count, 0);
}

TEST_F(SearchPathListTest, AControlsTextAndAListsSelectionComeInLocalBlocks) {
    const HINSTANCE instance = GetModuleHandle(nullptr);
    const HWND parent = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 200, 200, 0, 0, instance, nullptr);
    ASSERT_TRUE(parent);
    CreateWindow("EDIT", "c:\\dos c:\\", WS_CHILD, 0, 0, 100, 20, parent, HMENU(5), instance, nullptr);
    const HWND list = CreateWindow("LISTBOX", "", WS_CHILD | LBS_MULTIPLESEL, 0, 30, 100, 100, parent,
                                   HMENU(6), instance, nullptr);
    for (const char* item : {"a", "b", "c", "d"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));

    HLOCAL stored = 0;
    const HLOCAL text = GETDLGITEMTEXTBUFFER(parent, 5, &stored);
    ASSERT_TRUE(text);
    EXPECT_EQ(stored, text);
    // The block is the text length plus 10: "c:\dos c:\" has 10 characters, so 20 bytes. The same
    // handle comes back as the result and through the pointer, so it is freed once, by the caller.
    EXPECT_EQ(LocalSize(text), std::strlen("c:\\dos c:\\") + 10);
    EXPECT_STREQ(static_cast<const char*>(LocalLock(text)), "c:\\dos c:\\");
    LocalUnlock(text);
    LocalFree(text);
    EXPECT_FALSE(GETDLGITEMTEXTBUFFER(parent, 99, &stored));

    // Starts at -1 so that the 0 below must have been written by the call, even with nothing
    // selected and no block returned.
    int count = -1;
    EXPECT_EQ(LPWLOADSELECTLIST(list, &count), 0u);
    EXPECT_EQ(count, 0);
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 3);
    // The local handle sits in the low word of the result. The block holds one WORD per selected
    // item, in ascending order, and the caller frees it.
    const HLOCAL selection = HLOCAL(WORD(LPWLOADSELECTLIST(list, &count)));
    ASSERT_TRUE(selection);
    ASSERT_EQ(count, 2);
    const auto* indexes = reinterpret_cast<const WORD*>(LocalLock(selection));
    EXPECT_EQ(indexes[0], 1);
    EXPECT_EQ(indexes[1], 3);
    LocalUnlock(selection);
    LocalFree(selection);
    DestroyWindow(parent);
}

TEST_F(SearchPathListTest, NamesFollowTheModulesDirectory) {
    const HINSTANCE library = GetModuleHandle("ORVA2");
    char modulePath[ORVAPATH_ENTRY] = "";
    ASSERT_GT(GetModuleFileName(library, modulePath, sizeof(modulePath)), 0);
    const std::string path = modulePath;
    // Keeps the trailing backslash so a file name can follow directly; base stops before the
    // module's extension.
    const std::string directory = path.substr(0, path.find_last_of('\\') + 1);
    const std::string base = path.substr(0, path.find_last_of('.'));
    // A path in the given name is dropped in favour of the module's directory. A name that is just
    // an extension takes the module's own base name.
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"ORVA.INI", directory + "ORVA.INI"},
        {"d:\\elsewhere\\ORVA.INI", directory + "ORVA.INI"},
        {".HLP", base + ".HLP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char result[ORVAPATH_ENTRY] = "";
        EXPECT_TRUE(PREPENDSTARTUP(library, c.name, result));
        EXPECT_EQ(std::string(result), c.expected);
    }
    // The name is rewritten in place, so the buffer is sized for a full path and not for "dos".
    char name[ORVAPATH_ENTRY] = "dos";
    EXPECT_TRUE(QUALIFYFILE(library, name, TRUE));
    EXPECT_STREQ(name, "C:\\DOS");
}

}  // namespace orva::test
