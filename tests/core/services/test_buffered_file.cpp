// Buffered files on a probe drive of a session: styles, the transient handle, the buffer, characters and
// strings, positions and length, commit and refresh, close with and without force, path names and delete.
#include <orvacore.h>
#include <orvaomem.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "buffered_file_internal.h"
#include "probe_drive.h"
#include "session_test.h"

namespace {

using orva::services::fileOf;

// Drives the buffered file functions against drive P: and checks each step from up to three sides:
// the returned value, the fields of the internal record reached through fileOf, and the bytes or
// call counts on the disk. The fixture installs the probe drive once the session is up and
// compares the number of live memory blocks at the end, so each test must close what it opens.
// Tests that count disk calls reset the counters after opening, since the open itself is counted.
// The default buffer of 1024 bytes is behind many of the expected numbers.
constexpr DWORD kRead = OF_SHARE_DENY_NONE;
// With the transient flag the focus count starts at 0, so no handle is held between operations.
constexpr DWORD kReadTransient = ORVAFILE_TRANSIENT | OF_SHARE_DENY_NONE;
constexpr DWORD kCreateReadWrite = OF_CREATE | OF_READWRITE | OF_SHARE_DENY_NONE;
constexpr DWORD kCreateWrite = OF_CREATE | OF_WRITE | OF_SHARE_DENY_NONE;

class BufferedFile : public orva::test::SessionTest {
  protected:
    // The session has to exist before the drive can be added to it. The block count is taken last,
    // so whatever the setup itself allocated belongs to the baseline.
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        probe_ = orva::test::installProbeDrive('P', directory());
        blocksBefore_ = OmemTestLiveBlocks();
    }
    // Blocks are compared before the base class ends the session, so a record or buffer that a
    // test left behind is still there to be counted.
    void TearDown() override {
        OmemTestClearFaults();
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory blocks leaked";
        SessionTest::TearDown();
    }

    std::filesystem::path directory() const { return prefix() / "drive_p"; }
    // Writes on the host side, past the probe drive, so no counter moves. The temporary stream is
    // flushed and closed at the end of the statement, and binary mode keeps newlines as given.
    void putFile(const std::string& name, const std::string& bytes) {
        std::ofstream(directory() / name, std::ios::binary) << bytes;
    }
    // Shows only what has reached the disk, not bytes still in a buffer. A file that does not
    // exist also gives an empty string.
    std::string fileBytes(const std::string& name) {
        std::ifstream in(directory() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    orva::test::ProbeCounts& counts() { return probe_->counts; }
    orva::test::ProbeFaults& faults() { return probe_->faults; }
    // Clears the counters inside the shared state, so the drive and its open files go on counting
    // into the same object; faults stay as set.
    void resetCounts() { probe_->counts = {}; }

  private:
    std::shared_ptr<orva::test::ProbeState> probe_;
    DWORD blocksBefore_ = 0;
};

// Each refusal must give null, and the fixture's block count shows that a refused open leaves no
// memory behind.
TEST_F(BufferedFile, OpenRefusesBadStylesAndPaths) {
    putFile("DATA.TXT", "x");
    // 3 + 125 = 128 characters before the terminator. The string must outlive the table, which
    // keeps only a pointer into it.
    const std::string longPath = "P:\\" + std::string(125, 'A');  // 128 characters
    struct Case {
        const char* what;
        const char* path;
        DWORD style;
    } cases[] = {
        {"write with read-write", "P:\\DATA.TXT", 0x0003},
        {"a high bit nobody defined", "P:\\DATA.TXT", 0x100000},
        {"no such sharing mode", "P:\\DATA.TXT", 0x0050},
        {"a platform flag outside the accepted ones", "P:\\DATA.TXT", OF_EXIST},
        {"the delete flag", "P:\\DATA.TXT", OF_DELETE},
        {"a 128-character path", longPath.c_str(), kCreateWrite},
        {"an empty path", "", kRead},
        {"a null path", nullptr, kRead},
        {"a file that is not there", "P:\\MISSING.TXT", kRead},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVAFILEOPEN(c.path, c.style), nullptr) << c.what;
}

TEST_F(BufferedFile, StylesInUseOpen) {
    putFile("DATA.TXT", "x");
    writeDriveFile("WINDOWS\\FOUND.TXT", "y");
    struct Case {
        const char* path;
        DWORD style;
        // Expected focus count right after the open; 0 means that no handle is held.
        int focus;
    } cases[] = {
        {"P:\\DATA.TXT", 0x40, 1},    {"FOUND.TXT", 0x80040, 1},    {"P:\\DATA.TXT", 0x20, 1},
        {"P:\\NEW1.TXT", 0x1041, 1},  {"P:\\NEW2.TXT", 0x1001, 1},  {"P:\\DATA.TXT", 0x10040, 0},
        {"P:\\DATA.TXT", 0x20040, 0}, {"P:\\NEW3.TXT", 0x40041, 1},
    };
    for (const auto& c : cases) {
        HORVAFILE f = ORVAFILEOPEN(c.path, c.style);
        ASSERT_NE(f, nullptr) << c.path << " " << std::hex << c.style;
        EXPECT_EQ(ORVAFILEGETSTYLE(f), c.style);
        EXPECT_EQ(ORVAFILEGETFOCUSCOUNT(f), c.focus);
        // A handle is held exactly when the focus count is above zero.
        EXPECT_EQ(ORVAFILEGETHANDLE(f) != HFILE_ERROR, c.focus > 0);
        EXPECT_EQ(ORVAFILEGETBUFFERSIZE(f), 1024);
        EXPECT_EQ(ORVAFILECLOSE(f, FALSE), nullptr);
    }
    // The searched name was found in the Windows directory; its full path is kept.
    HORVAFILE f = ORVAFILEOPEN("FOUND.TXT", 0x80040);
    char path[128];
    // The count leaves out the terminator: 3 for the root, 8 for the directory with its backslash,
    // 9 for the name.
    EXPECT_EQ(ORVAFILEGETPATHNAME(f, path, sizeof path), 20);
    EXPECT_STREQ(path, "C:\\WINDOWS\\FOUND.TXT");
    ORVAFILECLOSE(f, FALSE);
    // Style 0x40041 lacks the OF_CREATE bit (0x1000), yet opening a name that did not exist has to
    // leave a file behind.
    EXPECT_TRUE(std::filesystem::exists(directory() / "NEW3.TXT"));
}

TEST_F(BufferedFile, TransientHandleIsOpenedOnlyAroundDiskOperations) {
    putFile("DATA.TXT", "0123456789abcdef");
    resetCounts();
    HORVAFILE f = ORVAFILEOPEN("P:\\DATA.TXT", kReadTransient);
    ASSERT_NE(f, nullptr);
    // Opening touches the disk once even for a transient file, but the handle is given back at
    // once.
    EXPECT_EQ(counts().opens, 1);
    EXPECT_EQ(counts().closes, 1);
    resetCounts();
    char bytes[10];
    // Asks for 10 bytes, but the buffer is filled with all 16 of the file, which is why the next 6
    // need no disk at all.
    EXPECT_EQ(ORVAFILEREAD(f, bytes, 10), 10);
    EXPECT_EQ(std::string(bytes, 10), "0123456789");
    EXPECT_EQ(counts().opens, 1);
    EXPECT_EQ(counts().closes, 1);
    EXPECT_EQ(ORVAFILEGETHANDLE(f), HFILE_ERROR);
    // The rest of the file is in the buffer.
    resetCounts();
    EXPECT_EQ(ORVAFILEREAD(f, bytes, 6), 6);
    EXPECT_EQ(counts().total(), 0);
    ORVAFILECLOSE(f, FALSE);

    // Writes that fit the buffer wait for the close, which opens the file once to write them out.
    f = ORVAFILEOPEN("P:\\OUT.TXT", ORVAFILE_TRANSIENT | kCreateWrite);
    // Creating the file counted as an open, so the counters start again here.
    resetCounts();
    EXPECT_EQ(ORVAFILEWRITESTRING(f, "buffered"), 8);
    EXPECT_EQ(counts().total(), 0);
    EXPECT_EQ(ORVAFILECLOSE(f, FALSE), nullptr);
    EXPECT_EQ(counts().opens, 1);
    EXPECT_EQ(counts().writes, 1);
    EXPECT_EQ(counts().closes, 1);
    EXPECT_EQ(fileBytes("OUT.TXT"), "buffered");

    // With focus count 1 the handle stays open: no open or close around the read.
    f = ORVAFILEOPEN("P:\\DATA.TXT", kRead);
    const HFILE handle = ORVAFILEGETHANDLE(f);
    ASSERT_NE(handle, HFILE_ERROR);
    resetCounts();
    // Only opens and closes are checked; the read itself still has to go to the disk to fill the
    // buffer.
    EXPECT_EQ(ORVAFILEREAD(f, bytes, 10), 10);
    EXPECT_EQ(counts().opens, 0);
    EXPECT_EQ(counts().closes, 0);
    EXPECT_EQ(ORVAFILEGETHANDLE(f), handle);
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, FocusCountOpensAndClosesTheHandle) {
    putFile("DATA.TXT", "abc");
    HORVAFILE f = ORVAFILEOPEN("P:\\DATA.TXT", kReadTransient);
    // The new count is returned. Going from 0 to 2 opens the handle, and dropping to 0 closes it
    // again.
    EXPECT_EQ(ORVAFILESETFOCUSCOUNT(f, 2), 2);
    EXPECT_NE(ORVAFILEGETHANDLE(f), HFILE_ERROR);
    EXPECT_EQ(ORVAFILESETFOCUSCOUNT(f, 0), 0);
    EXPECT_EQ(ORVAFILEGETHANDLE(f), HFILE_ERROR);
    ORVAFILECLOSE(f, FALSE);

    // A shared file keeps focus count 0.
    f = ORVAFILEOPEN("P:\\DATA.TXT", ORVAFILE_SHARED | kRead);
    EXPECT_EQ(ORVAFILESETFOCUSCOUNT(f, 1), -1);
    EXPECT_EQ(ORVAFILEGETFOCUSCOUNT(f), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    // Both the record and its buffer have to come from shared memory.
    EXPECT_TRUE(OmemTestIsShared(f));
    EXPECT_TRUE(OmemTestIsShared(fileOf(f)->buffer));
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, ReadBackOfBufferedWritesNeedsNoDisk) {
    HORVAFILE f = ORVAFILEOPEN("P:\\OUT.BIN", kCreateReadWrite);
    ASSERT_NE(f, nullptr);
    resetCounts();
    EXPECT_EQ(ORVAFILEWRITE(f, "12345", 5), 5);
    // Five bytes written put the position at 5, and 3 back from the current position gives 2,
    // still inside the buffer. The read then takes \"345\" from bytes that were never written to
    // the disk.
    EXPECT_EQ(ORVAFILESETPOSITION(f, -3, 1), 2);
    char bytes[3];
    EXPECT_EQ(ORVAFILEREAD(f, bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "345");
    EXPECT_EQ(counts().total(), 0);
    EXPECT_EQ(ORVAFILEGETPOSITION(f), 5);
    EXPECT_EQ(ORVAFILECLOSE(f, FALSE), nullptr);
    EXPECT_EQ(fileBytes("OUT.BIN"), "12345");
}

TEST_F(BufferedFile, LargeReadGoesStraightToTheDestination) {
    std::string content;
    // A repeating alphabet makes bytes that land at the wrong offset show up in the final
    // comparison.
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>('a' + i % 26);
    putFile("BIG.BIN", content);
    HORVAFILE f = ORVAFILEOPEN("P:\\BIG.BIN", kRead);
    std::vector<char> bytes(5000);
    EXPECT_EQ(ORVAFILEREAD(f, bytes.data(), 10), 10);  // fills the buffer with 1024 bytes
    resetCounts();
    EXPECT_EQ(ORVAFILEREAD(f, bytes.data() + 10, 3000), 3000);
    EXPECT_EQ(counts().reads, 1);  // 1014 from the buffer, 1986 in one read into the destination
    const TAGHORVAFILE* r = fileOf(f);
    // The direct read leaves the buffer empty, so cursor and end both sit at its start and
    // bufferPosition alone gives the file position: 10 + 3000 = 3010.
    EXPECT_EQ(r->cursor, r->buffer);
    EXPECT_EQ(r->dataEnd, r->buffer);
    EXPECT_EQ(r->bufferPosition, 3010u);
    // Only 5000 - 3010 = 1990 bytes are left, and the short count sets the end-of-file flag.
    EXPECT_EQ(ORVAFILEREAD(f, bytes.data() + 3010, 2000), 1990);
    EXPECT_EQ(r->endOfFile, 1);
    EXPECT_EQ(std::string(bytes.data(), 5000), content);
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, ReadStringStopsAfterNewlineOrSize) {
    putFile("LINES.TXT", "ab\ncd");
    HORVAFILE f = ORVAFILEOPEN("P:\\LINES.TXT", kRead);
    char line[8];
    // Filling with a visible character lets the next check prove that a terminator was really
    // stored.
    std::memset(line, '#', sizeof line);
    // A size of 5 leaves room for four characters, but the newline ends the string after three and
    // is kept.
    EXPECT_EQ(ORVAFILEREADSTRING(f, line, 5), 3);
    // The explicit length of 4 takes the terminator into the comparison.
    EXPECT_EQ(std::string(line, 4), std::string("ab\n\0", 4));
    // Four characters would fit and only two are left, so the end of the file stops the read and
    // sets the flag.
    EXPECT_EQ(ORVAFILEREADSTRING(f, line, 5), 2);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(fileOf(f)->endOfFile, 1);
    EXPECT_EQ(ORVAFILEREADSTRING(f, line, 5), 0);
    EXPECT_STREQ(line, "");

    ORVAFILESETPOSITION(f, 0, 0);
    EXPECT_EQ(ORVAFILEREADSTRING(f, line, 2), 1);  // room for one character
    EXPECT_STREQ(line, "a");
    // A size of 1 holds just the terminator. That is a valid call giving an empty string, whereas
    // a size of 0 cannot hold even the terminator and sets the error.
    EXPECT_EQ(ORVAFILEREADSTRING(f, line, 1), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(fileOf(f)->error, 0);
    EXPECT_EQ(ORVAFILEREADSTRING(f, line, 0), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, CharactersAndUnget) {
    // The last byte is 0xFF, which must be read as 255 so that it cannot be mistaken for the -1
    // that marks the end.
    putFile("CHARS.TXT", "ab\xff");
    HORVAFILE f = ORVAFILEOPEN("P:\\CHARS.TXT", kRead);
    EXPECT_EQ(ORVAFILEUNGETCHAR(f, 'x'), -1);  // nothing before the start
    EXPECT_EQ(ORVAFILEREADCHAR(f), 'a');
    // The character pushed back may differ from the one read; it replaces it in the buffer only.
    EXPECT_EQ(ORVAFILEUNGETCHAR(f, 'Z'), 'Z');
    EXPECT_EQ(ORVAFILEREADCHAR(f), 'Z');
    EXPECT_EQ(ORVAFILEREADCHAR(f), 'b');
    EXPECT_EQ(ORVAFILEREADCHAR(f), 0xFF);
    EXPECT_EQ(ORVAFILEREADCHAR(f), -1);
    // -1 is the end marker and cannot be pushed back as a character.
    EXPECT_EQ(ORVAFILEUNGETCHAR(f, -1), -1);
    ORVAFILECLOSE(f, FALSE);
    EXPECT_EQ(fileBytes("CHARS.TXT"), "ab\xff");  // an unget changes nothing on the disk

    // After a move outside the buffer the ungot character is the whole buffer.
    f = ORVAFILEOPEN("P:\\CHARS.TXT", kRead);
    // Nothing has been read yet, so position 2 lies outside the buffer. The unget steps back to 1,
    // Q is read from there, and the next read gets the third byte from the disk.
    ORVAFILESETPOSITION(f, 2, 0);
    EXPECT_EQ(ORVAFILEUNGETCHAR(f, 'Q'), 'Q');
    EXPECT_EQ(ORVAFILEREADCHAR(f), 'Q');
    EXPECT_EQ(ORVAFILEREADCHAR(f), 0xFF);
    ORVAFILECLOSE(f, FALSE);

    f = ORVAFILEOPEN("P:\\W.TXT", kCreateWrite);
    // Only the low byte is written and returned: 0x141 becomes 0x41, the letter A.
    EXPECT_EQ(ORVAFILEWRITECHAR(f, 0x141), 0x41);
    EXPECT_EQ(ORVAFILEREADCHAR(f), -1);
    EXPECT_EQ(ORVAFILEUNGETCHAR(f, 'x'), -1);
    // The two failed calls before this one do not stop later writes.
    EXPECT_EQ(ORVAFILEWRITESTRING(f, "bc"), 2);
    ORVAFILECLOSE(f, FALSE);
    EXPECT_EQ(fileBytes("W.TXT"), "Abc");
}

TEST_F(BufferedFile, AccessRulesSetTheStickyError) {
    putFile("DATA.TXT", "abc");
    HORVAFILE f = ORVAFILEOPEN("P:\\DATA.TXT", kRead);
    char c;
    EXPECT_EQ(ORVAFILEWRITE(f, "x", 1), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    EXPECT_EQ(ORVAFILEREAD(f, &c, 1), 1);  // the error stays, and reading goes on
    EXPECT_EQ(fileOf(f)->error, 1);
    // The flag has to be cleared here so that the null read below is shown to set it again.
    EXPECT_EQ(ORVAFILECLEARERROR(f), 0);
    EXPECT_EQ(fileOf(f)->error, 0);
    EXPECT_EQ(ORVAFILEREAD(f, nullptr, 1), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    EXPECT_EQ(ORVAFILESETLENGTH(f, 0), -1);
    ORVAFILECLOSE(f, FALSE);

    f = ORVAFILEOPEN("P:\\OUT.TXT", kCreateWrite);
    ORVAFILEWRITE(f, "abc", 3);
    // Moving to the start does not lose the three buffered bytes, and the refused read does not
    // disturb them either.
    ORVAFILESETPOSITION(f, 0, 0);
    EXPECT_EQ(ORVAFILEREAD(f, &c, 1), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    EXPECT_EQ(ORVAFILECLOSE(f, FALSE), nullptr);  // the error flag alone does not fail the close
    EXPECT_EQ(fileBytes("OUT.TXT"), "abc");
}

TEST_F(BufferedFile, FormattedWrites) {
    HORVAFILE f = ORVAFILEOPEN("P:\\FMT.TXT", kCreateWrite);
    // The format buffer is allocated by the first formatted write, so files that never use one do
    // without it.
    EXPECT_EQ(fileOf(f)->formatBuffer, nullptr);
    EXPECT_EQ(_ORVAFILEWRITEFORMAT(f, "%s=%04u;", "key", 42), 9);
    EXPECT_NE(fileOf(f)->formatBuffer, nullptr);
    // 1023 characters is the longest result accepted; one more is refused as a whole.
    const std::string wide(1023, 'w');
    EXPECT_EQ(_ORVAFILEWRITEFORMAT(f, "%s", wide.c_str()), 1023);
    EXPECT_EQ(fileOf(f)->error, 0);
    EXPECT_EQ(_ORVAFILEWRITEFORMAT(f, "%s!", wide.c_str()), 0);  // 1024 characters
    EXPECT_EQ(fileOf(f)->error, 1);
    ORVAFILECLOSE(f, FALSE);
    // 9 + 1023 characters, with no part of the refused write among them.
    EXPECT_EQ(fileBytes("FMT.TXT"), "key=0042;" + wide);
}

TEST_F(BufferedFile, HugeTransfersCrossPieces) {
    // More than a 16-bit count can express, so the transfer cannot be done in one piece.
    std::vector<BYTE> data(70000);
    // The i / 251 term breaks the 256-byte period of i * 7. Bytes 0 and 65536 would otherwise both
    // be 0; here the second is 261 modulo 256, or 5, so a repeated piece is noticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7 + i / 251);
    HORVAFILE f = ORVAFILEOPEN("P:\\HUGE.BIN", kCreateReadWrite);
    EXPECT_EQ(ORVAFILEWRITEHUGE(f, data.data(), 70000), 70000);
    EXPECT_EQ(ORVAFILEGETLENGTH(f), 70000);
    ORVAFILESETPOSITION(f, 0, 0);
    std::vector<BYTE> back(70000);
    EXPECT_EQ(ORVAFILEREADHUGE(f, back.data(), 80000), 70000);  // the short piece ends it
    EXPECT_EQ(back, data);
    // Reaching the end of the file is a short count, not an error.
    EXPECT_EQ(fileOf(f)->error, 0);
    EXPECT_EQ(ORVAFILEREADHUGE(f, back.data(), -1), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    // Cleared so that the flag checked after the null write comes from that write.
    ORVAFILECLEARERROR(f);
    EXPECT_EQ(ORVAFILEWRITEHUGE(f, nullptr, 5), 0);
    EXPECT_EQ(fileOf(f)->error, 1);
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, PositionsAndLength) {
    putFile("DATA.TXT", "0123456789");
    HORVAFILE f = ORVAFILEOPEN("P:\\DATA.TXT", OF_READWRITE | OF_SHARE_DENY_NONE);
    struct Case {
        LONG offset;
        int origin;
        LONG result;
    } cases[] = {
        {4, 0, 4},
        {2, 1, 6},
        {-1, 2, 9},
        {0, 2, 10},
        {20, 0, 20},
        {-1, 0, -1},
        {-30, 2, -1},
        {0, 3, -1},
        {0x7FFFFFFF - 1024, 0, -1},
        {0x7FFFFFFF - 1025, 0, 0x7FFFFFFF - 1025},
    };
    // The cases run in order on one file, and the second builds on the first: 4, then 2 further,
    // gives 6. Offsets from the end count from length 10, and 20 shows that a position past the
    // end is allowed. The last two straddle the upper limit: 0x7FFFFFFF - 1025 is accepted and one
    // more is refused.
    for (const Case& c : cases) {
        // The flag is sticky, so without this a failed case would spoil the check of the next one.
        ORVAFILECLEARERROR(f);
        EXPECT_EQ(ORVAFILESETPOSITION(f, c.offset, c.origin), c.result) << c.offset << " " << c.origin;
        EXPECT_EQ(fileOf(f)->error, c.result < 0 ? 1 : 0);
    }
    // The buffered end counts towards the length before it reaches the disk.
    ORVAFILESETPOSITION(f, 10, 0);
    ORVAFILEWRITE(f, "abcde", 5);
    EXPECT_EQ(ORVAFILEGETLENGTH(f), 15);
    EXPECT_EQ(fileBytes("DATA.TXT").size(), 10u);
    // The buffered bytes are written out before the cut, so the first two of them, \"ab\", are on
    // the disk afterwards.
    EXPECT_EQ(ORVAFILESETLENGTH(f, 12), 12);
    EXPECT_EQ(fileBytes("DATA.TXT"), "0123456789ab");
    // Growing the file fills the gap with zero bytes.
    EXPECT_EQ(ORVAFILESETLENGTH(f, 14), 14);
    EXPECT_EQ(fileBytes("DATA.TXT"), std::string("0123456789ab\0\0", 14));
    // Setting the length leaves the position alone, even though 15 now lies past the end at 14.
    EXPECT_EQ(ORVAFILEGETPOSITION(f), 15);
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, RefreshDropsAndCommitKeepsUnwrittenBytes) {
    HORVAFILE f = ORVAFILEOPEN("P:\\OUT.TXT", kCreateReadWrite);
    ORVAFILEWRITE(f, "lost", 4);
    // A write of zero bytes succeeds without adding anything to the buffer.
    ORVAFILEWRITE(f, "x", 0);
    // The four bytes never reached the disk, so after the refresh both position and length are
    // back at 0.
    EXPECT_EQ(ORVAFILEREFRESH(f), 0);
    EXPECT_EQ(ORVAFILEGETPOSITION(f), 0);
    EXPECT_EQ(ORVAFILEGETLENGTH(f), 0);
    EXPECT_EQ(fileBytes("OUT.TXT"), "");
    ORVAFILEWRITE(f, "kept", 4);
    EXPECT_EQ(ORVAFILECOMMIT(f), 0);
    EXPECT_EQ(fileBytes("OUT.TXT"), "kept");
    EXPECT_NE(ORVAFILEGETHANDLE(f), HFILE_ERROR);  // re-opened, focus count 1
    EXPECT_EQ(ORVAFILEGETPOSITION(f), 4);
    // After a refresh, whatever the reason for an error, the flags are clear.
    ORVAFILEREAD(f, nullptr, 1);
    EXPECT_EQ(ORVAFILEREFRESH(f), 0);
    EXPECT_EQ(fileOf(f)->error, 0);
    ORVAFILECLOSE(f, FALSE);
}

TEST_F(BufferedFile, CloseWithoutForceKeepsAFileThatCannotBeWritten) {
    HORVAFILE f = ORVAFILEOPEN("P:\\OUT.TXT", ORVAFILE_TRANSIENT | kCreateWrite);
    ORVAFILEWRITE(f, "data", 4);
    // Set only after the write, which went no further than the buffer and so met no fault.
    faults().unwritable = true;
    // Getting the same handle back means the close failed and the file still belongs to the
    // caller.
    EXPECT_EQ(ORVAFILECLOSE(f, FALSE), f);
    EXPECT_EQ(fileOf(f)->error, 1);
    EXPECT_EQ(ORVAFILEGETPOSITION(f), 4);  // still valid, the bytes still buffered
    EXPECT_EQ(ORVAFILECOMMIT(f), -1);
    faults().unwritable = false;
    EXPECT_EQ(ORVAFILECOMMIT(f), 0);  // the buffered bytes were kept for a later try
    EXPECT_EQ(fileBytes("OUT.TXT"), "data");
    ORVAFILEWRITE(f, "more", 4);
    faults().unwritable = true;
    // A forced close gives up the bytes it cannot write, so \"more\" is lost and the disk keeps
    // just the committed data.
    EXPECT_EQ(ORVAFILECLOSE(f, TRUE), nullptr);  // freed anyway; the fixture checks the blocks
    EXPECT_EQ(fileBytes("OUT.TXT"), "data");
}

TEST_F(BufferedFile, ShortWritesOnAFullDiskSetTheError) {
    HORVAFILE f = ORVAFILEOPEN("P:\\OUT.BIN", kCreateWrite);
    faults().bytesUntilFull = 1500;
    std::vector<BYTE> data(3000, 0x5A);
    // The first 1024 bytes fill the buffer and are written out, leaving 476 of the 1500. The other
    // 1976 go straight to the disk and are cut short there.
    EXPECT_EQ(ORVAFILEWRITE(f, data.data(), 3000), 1024 + 476);  // the buffer, then the start of the rest
    EXPECT_EQ(fileOf(f)->error, 1);
    // Nothing is left in the buffer to write, so the close succeeds although the error flag is
    // set.
    EXPECT_EQ(ORVAFILECLOSE(f, FALSE), nullptr);
    EXPECT_EQ(fileBytes("OUT.BIN").size(), 1500u);
}

TEST_F(BufferedFile, BufferSizeHalvesUntilABlockCanBeHad) {
    putFile("DATA.TXT", "0123456789");
    HORVAFILE f = ORVAFILEOPEN("P:\\DATA.TXT", kRead);
    char c;
    // Fills the old buffer and moves to position 1, so the change of buffer has something to
    // preserve.
    ORVAFILEREAD(f, &c, 1);
    OmemTestFailAbove(300);
    // Each block is one byte larger than the buffer size. Blocks of 1001 and 501 exceed the limit
    // of 300, and 251 fits, so the size ends at 250.
    EXPECT_EQ(ORVAFILESETBUFFERSIZE(f, 1000), 250);
    EXPECT_EQ(OMEMSIZE(fileOf(f)->buffer), 251);
    EXPECT_EQ(ORVAFILEGETPOSITION(f), 1);  // the position survives the new buffer
    EXPECT_EQ(ORVAFILEREAD(f, &c, 1), 1);
    EXPECT_EQ(c, '1');
    EXPECT_EQ(ORVAFILESETBUFFERSIZE(f, 0xFFFF), 255);  // 0xFFFE halved down to 255 (a 256-byte block)
    EXPECT_EQ(ORVAFILESETBUFFERSIZE(f, 0), -1);
    // Now even a buffer of one byte, needing a block of two, cannot be had, so halving 16 runs out
    // and the call fails.
    OmemTestFailAbove(1);
    EXPECT_EQ(ORVAFILESETBUFFERSIZE(f, 16), -1);
    EXPECT_EQ(ORVAFILEGETBUFFERSIZE(f), 255);  // the old buffer stays
    OmemTestClearFaults();
    ORVAFILECLOSE(f, FALSE);

    // When no block can be had at all, the open fails and frees the record.
    OmemTestFailAbove(1);
    EXPECT_EQ(ORVAFILEOPEN("P:\\DATA.TXT", kRead), nullptr);
}

TEST_F(BufferedFile, PathNameAndDelete) {
    putFile("DATA.TXT", "x");
    // The name is given in lower case and reported in upper case below.
    HORVAFILE f = ORVAFILEOPEN("p:\\data.txt", kRead);
    char path[16];
    std::memset(path, '#', sizeof path);
    // The size includes the terminator, so 8 leaves room for 7 characters of the path. The mark at
    // index 8 shows that nothing is stored beyond it.
    EXPECT_EQ(ORVAFILEGETPATHNAME(f, path, 8), 7);
    EXPECT_STREQ(path, "P:\\DATA");
    EXPECT_EQ(path[8], '#');
    EXPECT_EQ(ORVAFILEGETPATHNAME(f, path, sizeof path), 11);
    EXPECT_STREQ(path, "P:\\DATA.TXT");
    EXPECT_EQ(ORVAFILEGETPATHNAME(f, path, 0), -1);
    EXPECT_EQ(fileOf(f)->error, 1);
    EXPECT_EQ(ORVAFILEGETPATHNAME(f, nullptr, 5), -1);
    ORVAFILECLOSE(f, FALSE);

    const std::string longPath = "P:\\" + std::string(125, 'A');
    EXPECT_EQ(ORVAFILEDELETE(longPath.c_str()), -1);
    EXPECT_EQ(ORVAFILEDELETE(nullptr), -1);
    EXPECT_EQ(ORVAFILEDELETE("P:\\DATA.TXT"), 0);
    EXPECT_FALSE(std::filesystem::exists(directory() / "DATA.TXT"));
    // The file is gone by now, so a second delete fails.
    EXPECT_EQ(ORVAFILEDELETE("P:\\DATA.TXT"), -1);
}

TEST_F(BufferedFile, NullAndForeignHandlesGetTheFailureValue) {
    // A live block from the same allocator that is not a file record: not null, yet still to be
    // rejected by every call below.
    LPVOID foreign = OMEMALLOC(12, FALSE, TRUE);
    for (HORVAFILE f : {static_cast<HORVAFILE>(nullptr), static_cast<HORVAFILE>(foreign)}) {
        char b[4];
        // Null is also what a successful close returns, so the check on the foreign block after
        // the loop is what shows that it was not freed.
        EXPECT_EQ(ORVAFILECLOSE(f, TRUE), nullptr);
        EXPECT_EQ(ORVAFILEREAD(f, b, 4), 0);
        EXPECT_EQ(ORVAFILEWRITE(f, b, 4), 0);
        EXPECT_EQ(ORVAFILEREADHUGE(f, b, 4), 0);
        EXPECT_EQ(ORVAFILEWRITEHUGE(f, b, 4), 0);
        EXPECT_EQ(ORVAFILEREADCHAR(f), -1);
        EXPECT_EQ(ORVAFILEUNGETCHAR(f, 'a'), -1);
        EXPECT_EQ(ORVAFILEREADSTRING(f, b, 4), 0);
        EXPECT_EQ(ORVAFILEWRITECHAR(f, 'a'), -1);
        EXPECT_EQ(ORVAFILEWRITESTRING(f, "a"), 0);
        EXPECT_EQ(_ORVAFILEWRITEFORMAT(f, "%d", 1), 0);
        EXPECT_EQ(ORVAFILEGETPOSITION(f), -1);
        EXPECT_EQ(ORVAFILESETPOSITION(f, 0, 0), -1);
        EXPECT_EQ(ORVAFILEGETLENGTH(f), -1);
        EXPECT_EQ(ORVAFILESETLENGTH(f, 0), -1);
        EXPECT_EQ(ORVAFILECOMMIT(f), -1);
        EXPECT_EQ(ORVAFILEREFRESH(f), -1);
        EXPECT_EQ(ORVAFILEGETBUFFERSIZE(f), -1);
        EXPECT_EQ(ORVAFILESETBUFFERSIZE(f, 100), -1);
        EXPECT_EQ(ORVAFILEGETFOCUSCOUNT(f), -1);
        EXPECT_EQ(ORVAFILESETFOCUSCOUNT(f, 1), -1);
        EXPECT_EQ(ORVAFILEGETPATHNAME(f, b, 4), -1);
        EXPECT_EQ(ORVAFILEGETSTYLE(f), 0xFFFFu);
        EXPECT_EQ(ORVAFILEGETHANDLE(f), HFILE_ERROR);
        EXPECT_EQ(ORVAFILECLEARERROR(f), -1);
    }
    EXPECT_EQ(OMEMSIZE(foreign), 12);  // untouched
    // Freed here because the fixture would otherwise count it as a leak.
    OMEMFREE(foreign);
}

TEST_F(BufferedFile, TransientFileServesAnotherTask) {
    putFile("DATA.TXT", "shared bytes");
    HORVAFILE f = ORVAFILEOPEN("P:\\DATA.TXT", kReadTransient);
    std::string seen;
    // With focus count 0 no handle is carried over from the task that opened the file; the read
    // opens one in the reading task. The lambda uses locals by reference, and the check after it
    // relies on the task having run by then.
    startTask("reader", [&] {
        char bytes[6] = {};
        // The read runs while the arguments are evaluated, so the bytes are in place before assign
        // copies them. The returned count gives the length, as the six characters have no
        // terminator.
        seen.assign(bytes, ORVAFILEREAD(f, bytes, 6));
        return 0;
    });
    EXPECT_EQ(seen, "shared");
    ORVAFILECLOSE(f, FALSE);
}

}  // namespace
