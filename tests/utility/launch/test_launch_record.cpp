// Launch records and stored launch objects: packing, copies sharing their texts, the stored form in
// files, normalisation and records made from running windows.
#include <orvaomem.h>

#include <cstring>
#include <memory>

#include "launch_test.h"

namespace orva::test {

namespace {

struct DeleteItem {
    void operator()(CORVALAUNCH* item) const { delete item; }
};
using Item = std::unique_ptr<CORVALAUNCH, DeleteItem>;

Item newItem() {
    Item item(new CORVALAUNCH);
    EXPECT_TRUE(item);
    return item;
}

TAGORVALAUNCH recordOf(const CORVALAUNCH& item) {
    TAGORVALAUNCH record = makeRecord("");
    EXPECT_EQ(item.GET(record), 1);
    return record;
}

TAGORVALAUNCH fullRecord() {
    TAGORVALAUNCH record = makeRecord("c:\\tools\\edit.exe", "/r", "c:\\tools", "Editor");
    lstrcpy(record.iconApplication, "c:\\tools\\edit.ico");
    setSelections(record, {"one.txt", "two.txt"});
    record.iconIndex = 3;
    record.showCommand = -1;
    record.hotKey = 0x10030045;
    record.password = 0xCAFEF00D;
    record.flags = ORVALF_PROMPT | ORVALF_SWITCHTORUNNING;
    return record;
}

// The stored bytes of an item, as written to a file.
std::string storedBytes(const CORVALAUNCH& item) {
    HORVAFILE file = ORVAFILEOPEN("C:\\ITEM.DAT", OF_CREATE | OF_READWRITE);
    EXPECT_TRUE(file);
    EXPECT_EQ(item.WRITETO(file), 1);
    const LONG length = ORVAFILEGETLENGTH(file);
    std::string bytes(size_t(length), '\0');
    ORVAFILESETPOSITION(file, 0, 0);
    ORVAFILEREAD(file, bytes.data(), WORD(length));
    ORVAFILECLOSE(file, TRUE);
    return bytes;
}

// Reads one item from these bytes into `item`; the result of READFROM.
int readStored(CORVALAUNCH& item, const std::string& bytes) {
    HORVAFILE file = ORVAFILEOPEN("C:\\ITEM.DAT", OF_CREATE | OF_READWRITE);
    EXPECT_TRUE(file);
    ORVAFILEWRITE(file, bytes.data(), WORD(bytes.size()));
    ORVAFILESETPOSITION(file, 0, 0);
    const int result = item.READFROM(file);
    ORVAFILECLOSE(file, TRUE);
    return result;
}

void expectSameRecord(const TAGORVALAUNCH& a, const TAGORVALAUNCH& b) {
    EXPECT_STREQ(a.description, b.description);
    EXPECT_STREQ(a.application, b.application);
    EXPECT_STREQ(a.parameters, b.parameters);
    EXPECT_STREQ(a.workingDirectory, b.workingDirectory);
    EXPECT_STREQ(a.iconApplication, b.iconApplication);
    EXPECT_EQ(selectionsOf(a), selectionsOf(b));
    EXPECT_EQ(a.iconIndex, b.iconIndex);
    EXPECT_EQ(a.showCommand, b.showCommand);
    EXPECT_EQ(a.hotKey, b.hotKey);
    EXPECT_EQ(a.password, b.password);
    EXPECT_EQ(a.flags, b.flags);
}

}  // namespace

using LaunchRecordTest = LaunchTest;

TEST_F(LaunchRecordTest, AnEmptyRecordPacksToFiveLineFeedsAndReadsBackEqual) {
    CORVALAUNCH item;
    const TAGORVALAUNCH empty = makeRecord("");
    ASSERT_EQ(item.SET(empty), 1);
    const std::string bytes = storedBytes(item);
    ASSERT_EQ(bytes.size(), 6u + 22u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\0\0\0\0\x06\0", 6));
    EXPECT_EQ(bytes.substr(6, 6), std::string("\n\n\n\n\n\0", 6));

    CORVALAUNCH read;
    ASSERT_EQ(readStored(read, bytes), 1);
    expectSameRecord(recordOf(read), empty);
}

TEST_F(LaunchRecordTest, AFullRecordSurvivesTheStoredForm) {
    CORVALAUNCH item;
    const TAGORVALAUNCH record = fullRecord();
    ASSERT_EQ(item.SET(record), 1);
    const std::string bytes = storedBytes(item);
    const std::string packed =
        "Editor\nc:\\tools\\edit.exe\n/r\nc:\\tools\nc:\\tools\\edit.ico\none.txt\ntwo.txt\n";
    EXPECT_EQ(bytes.size(), packed.size() + 1 + 22);
    EXPECT_EQ(bytes.substr(6, packed.size() + 1), packed + '\0');

    CORVALAUNCH read;
    ASSERT_EQ(readStored(read, bytes), 1);
    expectSameRecord(recordOf(read), record);
}

TEST_F(LaunchRecordTest, MalformedStoredItemsAreRefusedAndTheObjectKeepsItsContents) {
    CORVALAUNCH written;
    ASSERT_EQ(written.SET(makeRecord("notepad.exe")), 1);
    const std::string good = storedBytes(written);
    const size_t n = good.size() - 22;
    auto patched = [&](size_t at, const std::string& with) {
        std::string bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"flags 0x80", patched(18 + n, std::string("\x80\0\0\0", 4))},
        {"hot-key high word 0x0008", patched(10 + n, std::string("\x41\0\x08\0", 4))},
        {"reserved not 0", patched(0, "\x01")},
        {"length 0", patched(4, std::string("\0\0", 2))},
        {"length above 1580", patched(4, std::string("\x2D\x06", 2))},
        {"NUL inside the texts", patched(7, std::string("\0", 1))},
        {"no NUL at the end", patched(5 + n, "x")},
        {"fewer than five line feeds", patched(6, "x")},
        {"short", good.substr(0, good.size() - 1)},
    };
    const TAGORVALAUNCH before = fullRecord();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CORVALAUNCH item;
        ASSERT_EQ(item.SET(before), 1);
        EXPECT_EQ(readStored(item, c.bytes), 0);
        expectSameRecord(recordOf(item), before);
    }
}

TEST_F(LaunchRecordTest, ACopyKeepsItsTextsWhenTheOriginalIsDestroyed) {
    Item original = newItem();
    ASSERT_EQ(original->SET(fullRecord()), 1);
    Item copy(new CORVALAUNCH(*original));
    Item assigned = newItem();
    *assigned = *original;
    original.reset();
    expectSameRecord(recordOf(*copy), fullRecord());
    copy.reset();
    expectSameRecord(recordOf(*assigned), fullRecord());
}

TEST_F(LaunchRecordTest, ObjectsGiveBackEveryBlock) {
    const DWORD before = OmemTestLiveBlocks();
    {
        Item item = newItem();
        item->SET(fullRecord());
        CORVALAUNCH copy(*item);
        CORVALAUNCH other;
        other = copy;
        other.SET(makeRecord("calc.exe"));
        LPORVALAUNCH record = ORVALAUNCHALLOC(*item);
        ASSERT_TRUE(record);
        expectSameRecord(*record, fullRecord());
        EXPECT_EQ(ORVALAUNCHFREE(record), nullptr);
    }
    EXPECT_EQ(OmemTestLiveBlocks(), before);
}

TEST_F(LaunchRecordTest, SetWithoutMemoryLeavesTheObjectAsItWas) {
    CORVALAUNCH item;
    ASSERT_EQ(item.SET(fullRecord()), 1);
    OmemTestFailNth(1, TRUE, OMEM_FAULT_ALL);
    EXPECT_EQ(item.SET(makeRecord("calc.exe")), 0);
    OmemTestClearFaults();
    expectSameRecord(recordOf(item), fullRecord());
}

TEST_F(LaunchRecordTest, BadRecordsAreRefused) {
    CORVALAUNCH item;
    TAGORVALAUNCH wrongSize = makeRecord("a.exe");
    wrongSize.size = sizeof(TAGORVALAUNCH) - 1;
    TAGORVALAUNCH reserved = makeRecord("a.exe");
    reserved.reserved = 1;
    for (const TAGORVALAUNCH* bad : {&wrongSize, &reserved}) {
        EXPECT_EQ(item.SET(*bad), 0);
        TAGORVALAUNCH copy = *bad;
        EXPECT_EQ(item.GET(copy), 0);
        EXPECT_FALSE(ORVALAUNCHNORMALIZE(bad, &copy));
    }
    TAGORVALAUNCH good = makeRecord("");
    EXPECT_FALSE(ORVALAUNCHNORMALIZE(nullptr, &good));
    EXPECT_FALSE(ORVALAUNCHWINDOWINIT(&wrongSize, GetDesktopWindow()));
    EXPECT_FALSE(ORVALAUNCHWINDOWINIT(&good, HWND(0x7777)));
}

TEST_F(LaunchRecordTest, AllocCopiesTheSourceAndFixesItsHead) {
    TAGORVALAUNCH source = fullRecord();
    source.size = 7;
    LPORVALAUNCH record = ORVALAUNCHALLOC(&source);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size, sizeof(TAGORVALAUNCH));
    EXPECT_STREQ(record->application, source.application);
    ORVALAUNCHFREE(record);
    LPORVALAUNCH empty = ORVALAUNCHALLOC(static_cast<const TAGORVALAUNCH*>(nullptr));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->application[0], '\0');
    ORVALAUNCHFREE(empty);
    EXPECT_EQ(ORVALAUNCHFREE(&source), nullptr);  // not a block: left alone
}

TEST_F(LaunchRecordTest, NormalizingFillsTheDescriptionAndTrimsTheTexts) {
    const struct {
        const char* application;
        const char* directory;
        const char* description;
        const char* expectedApplication;
        const char* expectedDirectory;
    } cases[] = {
        {"c:\\tools\\my.app.exe /x", "", "My.app", "c:\\tools\\my.app.exe /x", ""},
        {"  C:\\WINDOWS\\NOTEPAD.EXE  ", " C:\\DOS\\ ", "Notepad", "C:\\WINDOWS\\NOTEPAD.EXE", "C:\\DOS"},
        {"a:calc", "C:\\", "Calc", "a:calc", "C:\\"},
        {"x.exe", "\\", "X", "x.exe", "\\"},
        {"x.exe", "C:/DOS/", "X", "x.exe", "C:/DOS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.application);
        TAGORVALAUNCH record = makeRecord(c.application, "  /p  ", c.directory);
        ASSERT_TRUE(ORVALAUNCHNORMALIZE(&record, &record));
        EXPECT_STREQ(record.description, c.description);
        EXPECT_STREQ(record.application, c.expectedApplication);
        EXPECT_STREQ(record.workingDirectory, c.expectedDirectory);
        EXPECT_STREQ(record.parameters, "/p");
    }
    TAGORVALAUNCH described = makeRecord("notepad.exe", "", "", " Mine ");
    TAGORVALAUNCH target = makeRecord("");
    ASSERT_TRUE(ORVALAUNCHNORMALIZE(&described, &target));
    EXPECT_STREQ(target.description, " Mine ");
}

TEST_F(LaunchRecordTest, NormalizingFindsAnIconOrFallsBackToTheLibrary) {
    char library[260] = "";
    GetModuleFileName(GetModuleHandle("ORVA2"), library, sizeof(library));
    // The program's own icon.
    TAGORVALAUNCH program = makeRecord("C:\\WINDOWS\\NOTEPAD.EXE");
    ASSERT_TRUE(ORVALAUNCHNORMALIZE(&program, &program));
    EXPECT_STREQ(program.iconApplication, "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_EQ(program.iconIndex, 0);
    // A document shows the program associated with it.
    writeDriveFile("README.TXT", "hello");
    TAGORVALAUNCH document = makeRecord("C:\\README.TXT");
    ASSERT_TRUE(ORVALAUNCHNORMALIZE(&document, &document));
    EXPECT_STREQ(document.iconApplication, "C:\\WINDOWS\\NOTEPAD.EXE");
    // A missing file: the library's document icon.
    TAGORVALAUNCH missing = makeRecord("C:\\NOWHERE\\GONE.EXE");
    lstrcpy(missing.iconApplication, "C:\\NOWHERE\\GONE.EXE");
    ASSERT_TRUE(ORVALAUNCHNORMALIZE(&missing, &missing));
    EXPECT_STREQ(missing.iconApplication, library);
    EXPECT_EQ(missing.iconIndex, 2);
}

TEST_F(LaunchRecordTest, WindowInitReadsAProgramWindow) {
    const HWND window = startAndFindWindow("NOTEPAD.EXE c:\\A.TXT");
    ASSERT_TRUE(window);
    TAGORVALAUNCH record = makeRecord("junk");
    ASSERT_TRUE(ORVALAUNCHWINDOWINIT(&record, window));
    EXPECT_STREQ(record.application, "c:\\windows\\notepad.exe");
    EXPECT_STREQ(record.iconApplication, "c:\\windows\\notepad.exe");
    EXPECT_STREQ(record.parameters, "c:\\a.txt");
    EXPECT_STREQ(record.workingDirectory, "c:\\windows");
    EXPECT_EQ(record.showCommand, SW_SHOWNORMAL);
    char title[260] = "";
    GetWindowText(window, title, sizeof(title));
    EXPECT_STREQ(record.description, title);

    CORVALAUNCH item;
    ASSERT_EQ(item.SET(window), 1);
    EXPECT_STREQ(recordOf(item).application, "c:\\windows\\notepad.exe");
}

TEST_F(LaunchRecordTest, WindowInitOfADosWindowGivesTheDosProgramAndTheLibraryIcon) {
    writeDriveFile("TOOLS\\BUILD.BAT", "@echo off\r\n");
    const HWND window = startAndFindWindow("C:\\TOOLS\\BUILD.BAT  ALL /Q");
    ASSERT_TRUE(window);
    TAGORVALAUNCH record = makeRecord("");
    ASSERT_TRUE(ORVALAUNCHWINDOWINIT(&record, window));
    char library[260] = "";
    GetModuleFileName(GetModuleHandle("ORVA2"), library, sizeof(library));
    EXPECT_STREQ(record.application, "c:\\tools\\build.bat");
    EXPECT_STREQ(record.parameters, "all /q");
    EXPECT_STREQ(record.iconApplication, AnsiLower(library));
    EXPECT_STREQ(record.workingDirectory, "c:\\tools");
}

}  // namespace orva::test
