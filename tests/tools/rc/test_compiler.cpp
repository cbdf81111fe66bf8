// The compiler driven from sources in memory: the preprocessor, expressions, the grammar's corners, and
// errors that name the file and line at fault.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "compiler.h"
#include "rc_test_util.h"
#include "source.h"

namespace {

using namespace orva::rc;
using orva::rc::test::writeFile;

// Gives each test a directory of its own and compiles text as though it were test.rc in that
// directory. The file itself is never written, but its path appears in error messages, and files
// the text names are looked up in dir_.
class CompilerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate processes out of each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("orva-rc-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string rcPath() const { return (dir_ / "test.rc").string(); }
    Compiled compileText(const std::string& text) {
        return compile(readSourceText(text, rcPath(), dir_, SourceOptions{}));
    }
    // The error message a source gives, or "" when it compiles.
    std::string errorOf(const std::string& text) {
        // Only RcError is turned into text. Another exception type would escape to GoogleTest and
        // fail the test, so a crash in the compiler's own logic is not mistaken for a reported
        // error.
        try {
            compileText(text);
        } catch (const RcError& e) {
            return e.what();
        }
        return "";
    }
    std::vector<uint8_t> rcdata(const std::string& items) {
        const Compiled c = compileText("1 RCDATA BEGIN " + items + " END\n");
        // A non-fatal check is needed because ASSERT macros cannot be used in a function that
        // returns a value. The next line therefore guards the index itself.
        EXPECT_EQ(c.resources.size(), 1u);
        return c.resources.empty() ? std::vector<uint8_t>{} : c.resources[0].data;
    }

    std::filesystem::path dir_;
};

TEST_F(CompilerTest, ExpressionsInData) {
    // A number is stored as a little-endian word, or as four bytes once a part of the expression
    // has the L suffix, so 1L | 2 gives 3, 0, 0, 0. NOT clears bits from what stands before it:
    // 0xFF | NOT 0x0F is 0xF0. In strings a doubled quote stands for one, \101 is octal for 'A',
    // \x42 is hexadecimal for 'B', and no terminating zero is added.
    const struct {
        const char* items;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"1 | 2", {3, 0}},
        {"(2 + 3) * 4", {20, 0}},
        {"0x10 - 1", {15, 0}},
        {"~0 & 0xF0", {0xF0, 0}},
        {"-1", {0xFF, 0xFF}},
        {"7 / 2", {3, 0}},
        {"0x12345678L", {0x78, 0x56, 0x34, 0x12}},
        {"1L | 2", {3, 0, 0, 0}},
        {"0xFF | NOT 0x0F", {0xF0, 0}},
        {"\"ab\", 1", {'a', 'b', 1, 0}},
        {"\"q\"\"\\101\\x42\\t\"", {'q', '"', 'A', 'B', '\t'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rcdata(c.items), c.bytes) << c.items;
    }
    // WS_CHILD is 0x40000000 and WS_VISIBLE 0x10000000, so with 5 the value is 0x50000005, stored
    // low byte first. The names resolve without an #include.
    EXPECT_EQ(rcdata("WS_CHILD | WS_VISIBLE | 5L"), (std::vector<uint8_t>{5, 0, 0, 0x50}));
}

TEST_F(CompilerTest, PreprocessorConditionsAndDefines) {
    // The #elif 1 branch is true but must be skipped because #ifdef FLAG was already taken, and an
    // #error in a skipped branch must not fire. PICKED goes through NEXT to (BASE + 1), so it
    // yields 11.
    const Compiled c = compileText(R"(
#define BASE 10
#define NEXT (BASE + 1)
#define FLAG
#ifdef FLAG
  #if defined(BASE) && BASE > 5 && !defined(MISSING)
    #define PICKED NEXT
  #else
    #define PICKED 0
  #endif
#elif 1
  #error not this branch
#endif
#ifndef FLAG
  #error not this one either
#endif
#undef FLAG
#ifdef FLAG
  #error FLAG was undefined
#endif
1 RCDATA BEGIN PICKED, BASE END
)");
    ASSERT_EQ(c.resources.size(), 1u);
    EXPECT_EQ(c.resources[0].data, (std::vector<uint8_t>{11, 0, 10, 0}));
}

TEST_F(CompilerTest, HeadersContributeOnlyTheirDirectives) {
    // A C header may hold declarations; only its #defines count.
    writeFile(dir_ / "ids.h", "#pragma once\nint function(void);\n#define IDD_MAIN 42 /* main */\n// end\n");
    const Compiled c = compileText("#include \"ids.h\"\n#include <windows.h>\nIDD_MAIN RCDATA { 1 }\n");
    ASSERT_EQ(c.resources.size(), 1u);
    EXPECT_EQ(c.resources[0].name, (orva::formats::NeResourceId{42, {}}));
    // The <windows.h> include leaves no entry in the list either, although no such file exists in
    // dir_.
    EXPECT_EQ(c.files.size(), 1u);  // ids.h; the source in memory is not a file
}

TEST_F(CompilerTest, IncludesAreSearchedBesideTheIncluderThenInTheIncludeDirectories) {
    std::filesystem::create_directories(dir_ / "shared");
    std::filesystem::create_directories(dir_ / "more");
    // COMMON is stored as text and expanded where it is used, so it becomes 5 + 1 = 6 with the
    // deep.h from shared. The one in more would give 101.
    writeFile(dir_ / "shared" / "common.h", "#include \"deep.h\"\n#define COMMON DEEP + 1\n");
    writeFile(dir_ / "shared" / "deep.h", "#define DEEP 5\n");  // beside common.h: this one
    writeFile(dir_ / "more" / "deep.h", "#define DEEP 100\n");
    // Only the second include directory holds other.h, so finding it shows that the search goes on
    // past the first.
    writeFile(dir_ / "more" / "other.h", "#define OTHER 7\n");
    SourceOptions options;
    options.includeDirs = {dir_ / "shared", dir_ / "more"};
    const Compiled c =
        compile(readSourceText("#include \"common.h\"\n#include \"other.h\"\n1 RCDATA { COMMON, OTHER }\n",
                               rcPath(), dir_, options));
    ASSERT_EQ(c.resources.size(), 1u);
    EXPECT_EQ(c.resources[0].data, (std::vector<uint8_t>{6, 0, 7, 0}));
}

TEST_F(CompilerTest, PredefinedClassNamesBecomeTheirBytesInAnyCase) {
    // A byte of 0 marks a name that is not predefined and must be kept as text. "EditPlus" begins
    // with a predefined name, so a match on the prefix alone would fail here.
    const struct {
        const char* name;
        uint8_t byte;
    } cases[] = {{"Button", 0x80},    {"edit", 0x81},     {"STATIC", 0x82}, {"\"ListBox\"", 0x83},
                 {"scrollbar", 0x84}, {"ComboBox", 0x85}, {"MyClass", 0},   {"\"EditPlus\"", 0}};
    for (const auto& c : cases) {
        const Compiled compiled = compileText(std::string("1 DIALOG 0, 0, 10, 10 BEGIN CONTROL \"t\", 1, ") +
                                              c.name + ", 0, 1, 2, 3, 4 END\n");
        const auto d = orva::rc::test::decodeDialog(compiled.resources.at(0).data);
        ASSERT_TRUE(d) << c.name;
        ASSERT_EQ(d->items.size(), 1u);
        if (c.byte) {
            // The decoder writes a class byte as '#' and a decimal number, so 0x80 reads "#128".
            EXPECT_EQ(d->items[0].className, "#" + std::to_string(c.byte)) << c.name;
        } else {
            std::string bare = c.name;
            // Quotes belong to the source syntax, not to the class name, so they are removed
            // before comparing.
            std::erase(bare, '"');
            EXPECT_EQ(d->items[0].className, bare);
        }
        EXPECT_EQ(d->items[0].style, 0x50000000u) << c.name;  // CONTROL adds WS_CHILD | WS_VISIBLE
    }
}

TEST_F(CompilerTest, StringTablesMergeAcrossStatementsIntoBlocks) {
    // The ids come out of order, over two statements, with and without a comma after the id. Id n
    // belongs to block n / 16 + 1, so 16 and 17 share block 2 and 0 goes to block 1, which comes
    // first in the result although it was written last.
    const Compiled c =
        compileText("STRINGTABLE BEGIN 17, \"b\" END\nSTRINGTABLE BEGIN 16 \"a\"\n 0 \"zero\" END\n");
    ASSERT_EQ(c.resources.size(), 2u);
    EXPECT_EQ(c.resources[0].name.id, 1);  // ids 0..15
    EXPECT_EQ(c.resources[1].name.id, 2);  // ids 16..31
    // A block holds 16 strings, each with a length byte in front. Ids 16 and 17 take two bytes
    // each and the 14 absent ones a single zero length, which makes 18 bytes.
    std::vector<uint8_t> second{1, 'a', 1, 'b'};
    second.resize(2 + 2 + 14, 0);
    EXPECT_EQ(c.resources[1].data, second);
}

TEST_F(CompilerTest, ErrorsNameTheFileAndLine) {
    // The header announces one image but no directory entry follows. The explicit length 6 is
    // needed because the literal contains zero bytes, at which a plain C string would end.
    writeFile(dir_ / "bad.ico", std::string("\0\0\1\0\1\0", 6));  // directory cut short
    writeFile(dir_ / "empty.ico", std::string("\0\0\1\0\0\0", 6));
    std::filesystem::copy_file(std::filesystem::path(ORVA_RC_TEST_DATA) / "test.cur", dir_ / "cursor.cur");
    // The line is that of the construct at fault, not the place where reading stopped: an open #if
    // is reported at the #if, and a duplicate at its second appearance. Each source has a single
    // fault, since the first error ends the compilation.
    const struct {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"1 RCDATA BEGIN\n\"open\nEND\n", 2, "unterminated string"},
        {"1 RCDATA BEGIN\n 1,\n UNKNOWN_ID\nEND\n", 3, "unknown name 'UNKNOWN_ID'"},
        {"1 RCDATA BEGIN 1\n", 1, "missing END"},
        {"STRINGTABLE BEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", 3, "duplicate string id 1"},
        {"STRINGTABLE BEGIN\n 1, missing\nEND\n", 2, "expected a string but found 'missing'"},
        {"1 RCDATA { 1 }\n\n1 RCDATA { 2 }\n", 3, "duplicate resource 1 of type 10"},
        {"\nA ICON \"nothere.ico\"\n", 2, "cannot read file nothere.ico"},
        {"A ICON \"bad.ico\"\n", 1, "icon file directory truncated"},
        {"A ICON empty.ico\n", 1, "icon file without images"},
        {"A ICON cursor.cur\n", 1, "a cursor file where an icon file belongs"},
        {"A CURSOR \"bad.ico\"\n", 1, "icon file directory truncated"},
        {"A BITMAP \"bad.ico\"\n", 1, "not a bitmap file"},
        {"#if 1\n1 RCDATA { 1 }\n", 1, "#if without #endif"},
        {"#endif\n", 1, "#endif without #if"},
        {"\n#include \"absent.h\"\n", 2, "cannot find include file absent.h"},
        {"#define F(x) x\n1 RCDATA { F(1) }\n", 2, "macro with arguments not supported: F"},
        {"#frobnicate\n", 1, "unknown directive #frobnicate"},
        {"M MENU BEGIN\n POPUP \"x\" BEGIN END\nEND\n", 2, "POPUP without items"},
        {"M MENU BEGIN END\n", 1, "MENU without items"},
        {"M MENU BEGIN\n MENUITEM \"a\", 1, BOLD\nEND\n", 2, "unknown menu option 'BOLD'"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n CONTROL \"t\" 1, \"c\", 0, 1, 2, 3, 4\nEND\n", 3,
         "expected ',' but found '1'"},
        {"D DIALOG 0, 0, 10, 10\nBOGUS 1\nBEGIN END\n", 2, "unknown dialog option 'BOGUS'"},
        {"D DIALOG 0, 0, 70000, 10 BEGIN END\n", 1, "coordinate does not fit in 16 bits"},
        {"1 RCDATA { 0x12345 }\n", 1, "value does not fit in a word; write it with an L suffix"},
        {"0 RCDATA { 1 }\n", 1, "resource name 0 out of range 1 to 32767"},
        {"K ACCELERATORS BEGIN\n \"^C\", 1, VIRTKEY\nEND\n", 2, "a ^ key cannot be VIRTKEY"},
        {"1 RCDATA { 1 / 0 }\n", 1, "division by zero"},
        {"1 RCDATA { 12abc }\n", 1, "bad number: 12a"},
        {"1 RCDATA { 1 @ }\n", 1, "unexpected character '@'"},
        {"\n\nX\n", 3, "expected a resource type after X"},
    };
    for (const auto& c : cases) {
        // The whole text is compared, so both the "path:line: " prefix and the wording are fixed
        // by this table. Changing a message in the compiler means changing it here too.
        EXPECT_EQ(errorOf(c.source), rcPath() + ":" + std::to_string(c.line) + ": " + c.message) << c.source;
    }
    // One character more than the string's length byte can count.
    const std::string longString = "STRINGTABLE BEGIN 1 \"" + std::string(256, 'x') + "\" END\n";
    EXPECT_EQ(errorOf(longString), rcPath() + ":1: string 1 longer than 255 characters");
    std::string manyControls = "D DIALOG 0, 0, 10, 10\nBEGIN\n";
    for (int i = 0; i < 256; ++i)
        manyControls += "LTEXT \"x\", 1, 0, 0, 1, 1\n";
    EXPECT_EQ(errorOf(manyControls + "END\n"), rcPath() + ":258: a dialog holds at most 255 controls");
}

TEST_F(CompilerTest, ConditionArithmeticIsCheckedAndEveryFaultNamesTheLine) {
    // The limits are those of signed 64-bit arithmetic. -65536*65536*2147483648 is -2^63, which
    // just fits, but dividing it by -1 or negating it gives 2^63, which does not. Dividing by -2
    // gives 2^62, equal to 1073741824*65536*65536, and 4294967295*2147483647 stays just below
    // 2^63, so these two must be accepted.
    const struct {
        const char* condition;
        const char* message;  // nullptr: the condition holds
    } cases[] = {
        {"-65536*65536*2147483648/-1", "overflow in #if expression"},
        {"4294967295*4294967295*4294967295", "overflow in #if expression"},
        {"0-4294967295*4294967295*4294967295-4294967295*4294967295*4294967295", "overflow in #if expression"},
        {"-(-65536*65536*2147483648)", "overflow in #if expression"},
        {"1/(2-2)", "division by zero in #if expression"},
        {"-65536*65536*2147483648/-2 == 1073741824*65536*65536", nullptr},
        {"4294967295*2147483647 > 0", nullptr},
    };
    for (const auto& c : cases) {
        const std::string source = "\n#if " + std::string(c.condition) + "\n1 RCDATA { 1 }\n#endif\n";
        EXPECT_EQ(errorOf(source), c.message ? rcPath() + ":2: " + c.message : std::string()) << c.condition;
    }
}

TEST_F(CompilerTest, DeepNestingIsAnErrorNotAStackOverflow) {
    auto repeated = [](const std::string& part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += part;
        return out;
    };
    // The cases cover parentheses and unary operators, in both #if and data expressions, and
    // nested menus. The depths are far beyond what recursion could be expected to survive, so the
    // limit has to act while descending. The POPUP chain has no END at all, yet the depth must be
    // reported before the missing END.
    const struct {
        std::string source;
        const char* message;
    } cases[] = {
        {"#if " + repeated("(", 20000) + "1" + repeated(")", 20000) + "\n#endif\n",
         "#if expression nested too deeply"},
        {"#if " + repeated("!", 100000) + "1\n#endif\n", "#if expression nested too deeply"},
        {"1 RCDATA { " + repeated("(", 20000) + "1" + repeated(")", 20000) + " }\n",
         "expression nested too deeply"},
        {"1 RCDATA { " + repeated("-", 100000) + "1 }\n", "expression nested too deeply"},
        {"M MENU" + repeated(" BEGIN POPUP \"p\"", 100000) + "\n", "POPUP nested too deeply"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.source), rcPath() + ":1: " + c.message);
    // Nesting well inside the limit still compiles.
    EXPECT_EQ(errorOf("#if " + repeated("(", 100) + "1" + repeated(")", 100) + "\n#endif\n"), "");
    std::string menu = "M MENU BEGIN";
    for (int i = 0; i < 100; ++i)
        menu += " POPUP \"p\" BEGIN";
    // One END for each of the 100 popups and one for the menu itself make 101.
    menu += " MENUITEM \"x\", 1" + repeated(" END", 101) + "\n";
    EXPECT_EQ(errorOf(menu), "");
}

TEST_F(CompilerTest, AnIncludeNameTheFileSystemRefusesNamesTheLine) {
    // With ".h" the name has 302 characters, over the usual limit of 255 for one path component.
    // The expected ending is the system's own error text, which keeps this case apart from a file
    // that is simply not found.
    const std::string longName(300, 'n');
    EXPECT_EQ(errorOf("\n#include \"" + longName + ".h\"\n"),
              rcPath() + ":2: cannot open include file " + longName + ".h: File name too long");
}

TEST_F(CompilerTest, ErrorsInAnIncludedFileNameThatFile) {
    writeFile(dir_ / "ids.h", "#define A 1\n#if 1\n#bogus\n#endif\n");
    EXPECT_EQ(errorOf("#include \"ids.h\"\n"), (dir_ / "ids.h").string() + ":3: unknown directive #bogus");
    // A file that includes itself ends only at the depth limit. Just the wording is searched for,
    // so the test does not depend on which level is named.
    writeFile(dir_ / "self.rc", "#include \"self.rc\"\n");
    EXPECT_NE(errorOf("#include \"self.rc\"\n").find("includes nested too deeply"), std::string::npos);
}

TEST_F(CompilerTest, TheToolStopsWithTheErrorAndWritesNothing) {
    writeFile(dir_ / "bad.rc", "STRINGTABLE\nBEGIN\n  1, \"fine\"\n  2, oops\nEND\n");
    const auto out = dir_ / "out.cpp", log = dir_ / "log.txt";
    // Both kinds of output are requested, so the checks below show that neither is left behind
    // after an error. Standard error goes to a file so that its text can be compared.
    const std::string command = std::string(ORVA_RC_TOOL) + " --cpp " + out.string() + " --symbol x --ne " +
                                (dir_ / "X.DLL").string() + " --module X " + (dir_ / "bad.rc").string() +
                                " 2> " + log.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code must be extracted. Exit code 1
    // tells a reported error apart from a crash or a tool that could not be started.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto message = orva::rc::test::readFile(log);
    EXPECT_EQ(std::string(message.begin(), message.end()),
              (dir_ / "bad.rc").string() + ":4: expected a string but found 'oops'\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "X.DLL"));

    // The same output path is used again; it was just shown not to exist, so what is read back
    // comes from this run.
    writeFile(dir_ / "good.rc", "1 RCDATA { 1 }\n");
    const std::string good = std::string(ORVA_RC_TOOL) + " --cpp " + out.string() + " --symbol x_table " +
                             (dir_ / "good.rc").string();
    EXPECT_EQ(std::system(good.c_str()), 0);
    const auto source = orva::rc::test::readFile(out);
    // The 1 is the number of entries, matching the single resource in good.rc.
    EXPECT_NE(
        std::string(source.begin(), source.end()).find("orva::kernel::ResourceTable x_table{kEntries, 1}"),
        std::string::npos);
    EXPECT_NE(std::system((std::string(ORVA_RC_TOOL) + " --cpp 2>/dev/null").c_str()), 0);
}

}  // namespace
