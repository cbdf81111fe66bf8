// Container streams through buffered files of a session: byte images, round trips, several streams in one
// file, damaged and truncated streams, memory failures while reading, and writes to a full disk.
#include <orvacore.h>
#include <orvaomem.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "array_internal.h"
#include "probe_drive.h"
#include "session_test.h"

namespace {

using Bytes = std::vector<BYTE>;

// Tests write containers through the session's drive C and look at the same files through the
// host's file system, so they can compare, change or cut the stored bytes and hand them back to
// the readers.
class Streams : public orva::test::SessionTest {
  protected:
    // The count is taken after the session has started, so blocks the session itself made by then
    // are not reported as leaks.
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        blocksBefore_ = OmemTestLiveBlocks();
    }
    // The comparison comes before the session is torn down, while the blocks a test left behind
    // can still be counted.
    void TearDown() override {
        OmemTestClearFaults();
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory blocks leaked";
        SessionTest::TearDown();
    }

    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty vector.
    Bytes hostBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a reader opens it. An existing file is replaced.
    void putHostBytes(const std::filesystem::path& file, const Bytes& bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The file stays on the drive afterwards; several tests read C:\LIST.DAT back after calling
    // this.
    Bytes streamOfStringList(HORVASTRINGLIST list) {
        EXPECT_TRUE(ORVASTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
        return hostBytes(driveC() / "LIST.DAT");
    }
    // Returns null when the reader refuses the bytes; otherwise the caller must destroy the list.
    HORVASTRINGLIST readStringListBytes(const Bytes& bytes) {
        putHostBytes(driveC() / "IN.DAT", bytes);
        return ORVASTRINGLISTREADFILE("C:\\IN.DAT", nullptr, 0, nullptr);
    }

  private:
    DWORD blocksBefore_ = 0;
};

// The signature block of a stream.
Bytes signature(const char* text) {
    // The text is padded with zeros through byte 19; bytes 20 and 21 are the version word, left at
    // 0 here.
    Bytes b(22, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

// The first 14 bytes of a header block; the two addresses after them are not compared.
Bytes headerFields(BYTE flags, BYTE step, WORD minSize, WORD elementSize, WORD count, WORD capacity,
                   DWORD userData) {
    // Words are stored low byte first, so user data 0x12345678 becomes 78 56 34 12.
    return {flags,
            step,
            LOBYTE(minSize),
            HIBYTE(minSize),
            LOBYTE(elementSize),
            HIBYTE(elementSize),
            LOBYTE(count),
            HIBYTE(count),
            LOBYTE(capacity),
            HIBYTE(capacity),
            LOBYTE(LOWORD(userData)),
            HIBYTE(LOWORD(userData)),
            LOBYTE(HIWORD(userData)),
            HIBYTE(HIWORD(userData))};
}

// Checks the blocks of `actual` from `offset` against a signature and the header fields.
void expectBlocks(const Bytes& actual, size_t offset, const Bytes& sig, const Bytes& fields) {
    // A signature block and a header block take 22 bytes each, 44 together. This check must come
    // first, because the ranges below would otherwise run past the end of a short image.
    ASSERT_GE(actual.size(), offset + 44);
    EXPECT_EQ(Bytes(actual.begin() + offset, actual.begin() + offset + 22), sig);
    EXPECT_EQ(Bytes(actual.begin() + offset + 22, actual.begin() + offset + 36), fields);
}

std::vector<std::string> stringsOf(HORVASTRINGLIST list) {
    std::vector<std::string> out;
    for (WORD i = 0; i < ORVASTRINGLISTGETCOUNT(list); ++i) {
        char s[256] = {};
        ORVASTRINGLISTGET(list, i, s, sizeof s);
        out.emplace_back(s);
    }
    return out;
}

TEST_F(Streams, EmptyStringListImage) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    const Bytes image = streamOfStringList(list);
    // A list is stored as two pairs of blocks, its own and those of the array holding its buffer
    // sizes: 2 * 44 = 88 bytes, even with nothing in it.
    ASSERT_EQ(image.size(), 88u);
    // The list's element size is written as 4 whatever the size of a pointer in memory. The size
    // array has 2-byte elements and a step of 32.
    expectBlocks(image, 0, signature("ORVASTRINGLIST"), headerFields(2, 16, 0, 4, 0, 0, 0));
    expectBlocks(image, 44, signature("ORVAARRAY"), headerFields(2, 32, 0, 2, 0, 0, 0));
    ORVASTRINGLISTDESTROY(list);

    HORVASTRINGLIST back = ORVASTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ORVASTRINGLISTGETCOUNT(back), 0);
    ORVASTRINGLISTDESTROY(back);
}

TEST_F(Streams, StringListImagesWithAndWithoutMinimumSize) {
    // Without a minimum size "ab" is stored as its 3 bytes with the terminator; with a minimum of
    // 8 it is filled up with zeros to 8 bytes.
    struct Case {
        WORD minSize;
        Bytes buffer;
    } cases[] = {
        {0, {'a', 'b', 0}},
        {8, {'a', 'b', 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HORVASTRINGLIST list = ORVASTRINGLISTCREATE(TRUE);
        ORVABUFFERLISTSETMINSIZE(list, c.minSize);
        ORVASTRINGLISTSETUSERDATA(list, 0x12345678);
        ASSERT_TRUE(ORVASTRINGLISTADD(list, "ab"));
        const WORD capacity = orva::containers::headerOf(list)->capacity;
        const Bytes image = streamOfStringList(list);
        // After the 88 bytes of blocks come one 2-byte size and then the buffer: 93 bytes in the
        // first case, 98 in the second.
        ASSERT_EQ(image.size(), 88u + 2 + c.buffer.size()) << c.minSize;
        expectBlocks(image, 0, signature("ORVASTRINGLIST"),
                     headerFields(10, 16, c.minSize, 4, 1, capacity, 0x12345678));
        // The size array got its first element with a step of 32, hence the capacity 1 + 32 = 33.
        // Flags are 10 in both headers here, against 2 for the unshared empty list.
        expectBlocks(image, 44, signature("ORVAARRAY"), headerFields(10, 32, 0, 2, 1, 33, 0));
        EXPECT_EQ(Bytes(image.begin() + 88, image.begin() + 90), (Bytes{LOBYTE(c.buffer.size()), 0}));
        EXPECT_EQ(Bytes(image.begin() + 90, image.end()), c.buffer);
        ORVASTRINGLISTDESTROY(list);

        HORVASTRINGLIST back = ORVASTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(stringsOf(back), std::vector<std::string>{"ab"});
        // The padding counts as part of the buffer, so the size read back is 8 in the second case
        // although the text is still "ab".
        EXPECT_EQ(ORVABUFFERLISTGETSIZE(back, 0), c.buffer.size());
        EXPECT_EQ(ORVABUFFERLISTGETMINSIZE(back), c.minSize);
        EXPECT_EQ(ORVASTRINGLISTGETUSERDATA(back), 0x12345678u);
        EXPECT_TRUE(ORVASTRINGLISTGETSHARE(back));
        // Beyond the flag, the memory itself must be shared: first the list's block, then the
        // buffer its first element points to.
        EXPECT_TRUE(OmemTestIsShared(back));
        EXPECT_TRUE(OmemTestIsShared(*ORVASTRINGLISTACCESS(back, 0)));
        ORVASTRINGLISTDESTROY(back);
    }
}

TEST_F(Streams, VersionAboveZeroIsRefused) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    ORVASTRINGLISTADD(list, "x");
    Bytes image = streamOfStringList(list);
    ORVASTRINGLISTDESTROY(list);
    // The version is judged as a signed number: 0xFFFF is -1 and 0x8000 is -32768, so both pass,
    // while 1 and 0x7FFF are above zero and are refused.
    struct Case {
        WORD version;
        bool accepted;
    } cases[] = {{0, true}, {0xFFFF, true}, {0x8000, true}, {1, false}, {0x7FFF, false}};
    for (const Case& c : cases) {
        // Only one signature is changed at a time, so each of the two must be enough to refuse the
        // stream.
        for (size_t block : {size_t{0}, size_t{44}}) {  // the list's signature and the size array's
            Bytes changed = image;
            changed[block + 20] = LOBYTE(c.version);
            changed[block + 21] = HIBYTE(c.version);
            HORVASTRINGLIST back = readStringListBytes(changed);
            EXPECT_EQ(back != nullptr, c.accepted) << std::hex << c.version << " at " << block;
            ORVASTRINGLISTDESTROY(back);
        }
    }
}

TEST_F(Streams, ReaderGivesTheDefaultOrTheCallersCompareProcedure) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    // The procedure and the sort state are set while the list is empty, so each add goes to its
    // sorted place: b, A, c ends as A, b, c.
    ORVASTRINGLISTSETCOMPAREPROC(list, ORVASTRINGLISTCOMPAREIPROC);
    ORVASTRINGLISTSETSORTSTATE(list, TRUE);
    for (const char* s : {"b", "A", "c"})
        ORVASTRINGLISTADD(list, s);
    ASSERT_TRUE(ORVASTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
    ORVASTRINGLISTDESTROY(list);

    HORVASTRINGLIST back = ORVASTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
    ASSERT_NE(back, nullptr);
    // The writer's procedure does not come back with the stream. A null argument gives the default
    // of this kind of container, and the caller's own procedure, passed further down, is installed
    // instead of it.
    EXPECT_EQ(ORVASTRINGLISTGETCOMPAREPROC(back), ORVASTRINGLISTCOMPAREPROC);
    EXPECT_TRUE(ORVASTRINGLISTGETSORTSTATE(back));  // taken as written, not re-sorted
    EXPECT_EQ(stringsOf(back), (std::vector<std::string>{"A", "b", "c"}));
    ORVASTRINGLISTDESTROY(back);

    back = ORVASTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, ORVASTRINGLISTCOMPAREIPROC);
    EXPECT_EQ(ORVASTRINGLISTGETCOMPAREPROC(back), ORVASTRINGLISTCOMPAREIPROC);
    ORVASTRINGLISTDESTROY(back);
    back = ORVABUFFERLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);  // another kind's signature
    EXPECT_EQ(back, nullptr);
}

TEST_F(Streams, SeveralStreamsShareOneFile) {
    // Elements of 6 bytes: the twelve letters added next are two elements.
    HORVAARRAY array = ORVAARRAYCREATE(6, FALSE);
    ORVAARRAYADD(array, "abcdefghijkl", 2);
    ORVAARRAYSETUSERDATA(array, 77);
    HORVABUFFERLIST buffers = ORVABUFFERLISTCREATE(FALSE);
    // A zero inside the buffer and an empty buffer after it: only the stored sizes can tell where
    // each one ends.
    ORVABUFFERLISTADD(buffers, "\x01\x00\x02", 3);
    ORVABUFFERLISTADD(buffers, "", 0);
    HORVASTRINGLIST strings = ORVASTRINGLISTCREATE(FALSE);
    ORVASTRINGLISTADD(strings, "one");
    ORVASTRINGLISTADD(strings, "");

    HORVAFILE f = ORVAFILEOPEN("C:\\MIXED.DAT", OF_CREATE | OF_WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ORVAARRAYWRITE(array, f));
    // A plain record between two streams shows that a reader takes exactly its own bytes and
    // leaves the file position at the next thing written.
    EXPECT_EQ(ORVAFILEWRITE(f, "REC!", 4), 4);
    EXPECT_TRUE(ORVABUFFERLISTWRITE(buffers, f));
    EXPECT_TRUE(ORVASTRINGLISTWRITE(strings, f));
    EXPECT_EQ(ORVAFILECLOSE(f, FALSE), nullptr);
    // The array takes 44 + 12 = 56 bytes and the record 4. The buffer list takes 88 + two sizes +
    // 3 = 95, and the string list 88 + two sizes + 4 for "one" + 1 for "" = 97. Together that is
    // 252.
    EXPECT_EQ(hostBytes(driveC() / "MIXED.DAT").size(), (44u + 12) + 4 + (88u + 4 + 3) + (88u + 4 + 4 + 1));

    // The reads must follow the order of the writes, since the file position alone says where a
    // stream begins.
    f = ORVAFILEOPEN("C:\\MIXED.DAT", OF_SHARE_DENY_NONE);
    HORVAARRAY a = ORVAARRAYREAD(f, nullptr);
    char record[4];
    EXPECT_EQ(ORVAFILEREAD(f, record, 4), 4);
    HORVABUFFERLIST b = ORVABUFFERLISTREAD(f, nullptr);
    HORVASTRINGLIST s = ORVASTRINGLISTREAD(f, nullptr);
    EXPECT_EQ(ORVAFILEREADCHAR(f), -1);  // nothing after the last stream
    ORVAFILECLOSE(f, TRUE);

    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(s, nullptr);
    char elements[12];
    // The twelve bytes have no terminator, so the string below is built with an explicit length.
    EXPECT_TRUE(ORVAARRAYGET(a, 0, elements, 2));
    EXPECT_EQ(std::string(elements, 12), "abcdefghijkl");
    EXPECT_EQ(ORVAARRAYGETUSERDATA(a), 77u);
    EXPECT_EQ(ORVAARRAYGETCOMPAREPROC(a), ORVAARRAYCOMPAREPROC);
    EXPECT_EQ(std::string(record, 4), "REC!");
    EXPECT_EQ(ORVABUFFERLISTGETCOUNT(b), 2);
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(b, 0), 3);
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(b, 1), 0);
    EXPECT_EQ(std::memcmp(*ORVABUFFERLISTACCESS(b, 0), "\x01\x00\x02", 3), 0);
    EXPECT_EQ(ORVABUFFERLISTGETCOMPAREPROC(b), ORVABUFFERLISTCOMPAREPROC);
    EXPECT_EQ(stringsOf(s), (std::vector<std::string>{"one", ""}));
    // The containers read back work like any other.
    EXPECT_TRUE(ORVASTRINGLISTADD(s, "three"));
    EXPECT_TRUE(ORVAARRAYADD(a, "mnopqr", 1));
    // Containers read back are separate from the ones written, so both sets must be destroyed for
    // the leak check to pass.
    for (HORVAARRAY h : {array, a})
        ORVAARRAYDESTROY(h);
    for (HORVABUFFERLIST h : {buffers, b})
        ORVABUFFERLISTDESTROY(h);
    for (HORVASTRINGLIST h : {strings, s})
        ORVASTRINGLISTDESTROY(h);
}

TEST_F(Streams, DamagedHeadersAreRejected) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    ORVASTRINGLISTADD(list, "ab");
    ORVASTRINGLISTADD(list, "cd");
    const Bytes image = streamOfStringList(list);
    ORVASTRINGLISTDESTROY(list);
    auto put16 = [](Bytes& b, size_t at, WORD v) {
        b[at] = LOBYTE(v);
        b[at + 1] = HIBYTE(v);
    };
    // Offsets: list header at 22, size-array header at 66; fields: 4 element size, 6 count, 8 capacity.
    struct Case {
        // Each case breaks one rule. The size array's count of 2 goes above its capacity because
        // the capacity is lowered to 1; 0x8000 sizes of 2 bytes make exactly 64 KB. The first
        // signature case changes only the first letter to lower case, so the comparison must
        // respect case; the second turns ORVAARRAY into ORVAABRAY.
        const char* what;
        size_t at;
        WORD value;
    } cases[] = {
        {"list count above capacity", 22 + 6, 60},
        {"list element size 0", 22 + 4, 0},
        {"list element size of native pointers", 22 + 4, 8},
        {"size array with fewer sizes than the list", 66 + 6, 1},
        {"size array of 1-byte elements", 66 + 4, 1},
        {"size array of 0-byte elements", 66 + 4, 0},
        {"size array count above capacity", 66 + 8, 1},
        {"size array data reaching 64 KB", 66 + 8, 0x8000},
        {"a wrong signature", 0, 'o' | ('R' << 8)},
        {"the size array's signature", 44 + 4, 'A' | ('B' << 8)},
    };
    for (const Case& c : cases) {
        Bytes changed = image;
        put16(changed, c.at, c.value);
        EXPECT_EQ(readStringListBytes(changed), nullptr) << c.what;
    }
    // A list whose capacity is beyond what native pointers allow gets the largest capacity that fits (the
    // file goes on long enough for the bytes left to fill it).
    Bytes wide = image;
    // 16000 elements of 4 bytes fit in 64 KB, but 16000 pointers of 8 bytes do not. The reader
    // lowers the capacity to 65535 / 8 - 1 = 8190 and keeps both strings.
    put16(wide, 22 + 8, 16000);
    wide.resize(wide.size() + 0x10000);
    HORVASTRINGLIST back = readStringListBytes(wide);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(orva::containers::headerOf(back)->capacity, 0xFFFF / sizeof(LPVOID) - 1);
    EXPECT_EQ(stringsOf(back), (std::vector<std::string>{"ab", "cd"}));
    ORVASTRINGLISTDESTROY(back);
    // Signature text with no zero in its 20 bytes is compared within them.
    Bytes unterminated = image;
    std::memset(unterminated.data(), 'X', 22);
    EXPECT_EQ(readStringListBytes(unterminated), nullptr);
}

TEST_F(Streams, ArrayHeadersOutsideTheRulesAreRejected) {
    HORVAARRAY array = ORVAARRAYCREATE(4, FALSE);
    ORVAARRAYADD(array, "aaaabbbb", 2);
    ASSERT_TRUE(ORVAARRAYWRITEFILE(array, "C:\\A.DAT", nullptr, 0));
    ORVAARRAYDESTROY(array);
    const Bytes image = hostBytes(driveC() / "A.DAT");
    ASSERT_EQ(image.size(), 44u + 8);
    struct Case {
        // The limit is on the capacity in bytes: 5 * 13107 = 65535 is refused, 2 * 32767 = 65534
        // is accepted. The count must also be covered by the file: 3 elements of 4 bytes need 12
        // bytes where only 8 follow the header.
        const char* what;
        WORD elementSize, count, capacity;
        bool accepted;
    } cases[] = {
        {"as written", 4, 2, 0, true},
        {"count equal to capacity", 4, 2, 2, true},
        {"count above capacity", 4, 2, 1, false},
        {"element size 0", 0, 2, 17, false},
        {"data of 65535 bytes", 5, 2, 13107, false},
        {"data just below 65535 bytes", 2, 4, 32767, true},
        {"more elements than the data holds", 4, 3, 17, false},
    };
    for (const Case& c : cases) {
        Bytes changed = image;
        // Element size 4 with capacity 0 marks the case that leaves the image alone. In the others
        // the three words at 26, 28 and 30 of the header are replaced.
        if (c.elementSize != 4 || c.capacity != 0) {
            changed[26] = LOBYTE(c.elementSize), changed[27] = HIBYTE(c.elementSize);
            changed[28] = LOBYTE(c.count), changed[29] = HIBYTE(c.count);
            changed[30] = LOBYTE(c.capacity), changed[31] = HIBYTE(c.capacity);
        }
        putHostBytes(driveC() / "IN.DAT", changed);
        HORVAARRAY back = ORVAARRAYREADFILE("C:\\IN.DAT", nullptr, 0, nullptr);
        EXPECT_EQ(back != nullptr, c.accepted) << c.what;
        ORVAARRAYDESTROY(back);
    }
}

TEST_F(Streams, EveryTruncatedStreamIsRefusedWithoutLeaks) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    // The empty string in the middle still takes a size and one byte. The image is 88 + 6 + 6 + 1
    // + 10 = 111 bytes, so the cuts fall in every block, in the sizes and in each buffer.
    for (const char* s : {"first", "", "third one"})
        ORVASTRINGLISTADD(list, s);
    const Bytes image = streamOfStringList(list);
    ORVASTRINGLISTDESTROY(list);
    for (size_t length = 0; length < image.size(); ++length) {
        HORVASTRINGLIST back = readStringListBytes(Bytes(image.begin(), image.begin() + length));
        EXPECT_EQ(back, nullptr) << length;
        ORVASTRINGLISTDESTROY(back);
    }
    // The uncut image must be accepted, which shows that the refusals above came from the missing
    // bytes.
    HORVASTRINGLIST whole = readStringListBytes(image);
    EXPECT_EQ(stringsOf(whole), (std::vector<std::string>{"first", "", "third one"}));
    ORVASTRINGLISTDESTROY(whole);
}

TEST_F(Streams, MemoryFailuresWhileReadingLeaveNothing) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    for (const char* s : {"alpha", "beta", "gamma"})
        ORVASTRINGLISTADD(list, s);
    ASSERT_TRUE(ORVASTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
    ORVASTRINGLISTDESTROY(list);
    // Fail each request of the read in turn, until a read needs no more than the plan lets through.
    for (DWORD n = 1;; ++n) {
        // Ends the loop with a failure if the read keeps needing more requests or never gets
        // through.
        ASSERT_LT(n, 100u);
        const DWORD before = OmemTestLiveBlocks();
        OmemTestFailNth(n, FALSE, OMEM_FAULT_ALL);
        HORVASTRINGLIST back = ORVASTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
        // A count below n means the planned failure was never reached, so this read had all the
        // memory it asked for and is the last round.
        const bool failedOne = OmemTestRequestCount() >= n;
        // The plan must be cleared before the checks, or their own requests could be the ones that
        // fail.
        OmemTestClearFaults();
        // A read may get over a failed request, but then the list must be complete.
        if (back) {
            EXPECT_EQ(stringsOf(back), (std::vector<std::string>{"alpha", "beta", "gamma"})) << n;
            ORVASTRINGLISTDESTROY(back);
        }
        // Counting in every round names the request whose failure leaked, which the check at the
        // end of the test could not.
        EXPECT_EQ(OmemTestLiveBlocks(), before) << n;
        if (!failedOne) {
            EXPECT_NE(back, nullptr);
            break;
        }
    }
}

TEST_F(Streams, MemoryFailuresWhileWritingLeaveNoFile) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    for (const char* s : {"alpha", "beta"})
        ORVASTRINGLISTADD(list, s);
    const std::filesystem::path file = driveC() / "LIST.DAT";
    for (DWORD n = 1;; ++n) {
        ASSERT_LT(n, 100u);
        // Removes the file of the round before, so that its existence below tells about this write
        // alone.
        std::filesystem::remove(file);
        OmemTestFailNth(n, FALSE, OMEM_FAULT_ALL);
        const BOOL written = ORVASTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0);
        const bool failedOne = OmemTestRequestCount() >= n;
        OmemTestClearFaults();
        // The file must exist exactly when the write reports success; a failed one may not leave a
        // partial file.
        EXPECT_EQ(std::filesystem::exists(file), written != FALSE) << n;
        if (written) {
            HORVASTRINGLIST back = ORVASTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
            EXPECT_EQ(stringsOf(back), (std::vector<std::string>{"alpha", "beta"})) << n;
            ORVASTRINGLISTDESTROY(back);
        }
        if (!failedOne) {
            EXPECT_TRUE(written);
            break;
        }
    }
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(Streams, FileVariantsReportTheFullPath) {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(FALSE);
    ORVABUFFERLISTADD(list, "zz", 2);
    char path[64];
    // Filling the buffer first means the comparison below also proves that a terminator was
    // written.
    std::memset(path, '#', sizeof path);
    ASSERT_TRUE(ORVABUFFERLISTWRITEFILE(list, "c:\\windows\\list.dat", path, sizeof path));
    EXPECT_STREQ(path, "C:\\WINDOWS\\LIST.DAT");
    char small[8];
    // A buffer of 8 bytes receives the first 7 characters of the path and a terminator, and the
    // read itself still succeeds.
    HORVABUFFERLIST back = ORVABUFFERLISTREADFILE("C:\\WINDOWS\\LIST.DAT", small, sizeof small, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(small, "C:\\WIND");
    ORVABUFFERLISTDESTROY(back);
    EXPECT_EQ(ORVABUFFERLISTREADFILE("C:\\MISSING.DAT", nullptr, 0, nullptr), nullptr);
    // Null containers and files write and read nothing.
    EXPECT_FALSE(ORVABUFFERLISTWRITEFILE(nullptr, "C:\\NULL.DAT", nullptr, 0));
    EXPECT_FALSE(std::filesystem::exists(driveC() / "NULL.DAT"));
    EXPECT_FALSE(ORVAARRAYWRITE(list, nullptr));
    EXPECT_EQ(ORVAARRAYREAD(nullptr, nullptr), nullptr);
    EXPECT_EQ(ORVASTRINGLISTREAD(nullptr, nullptr), nullptr);
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(Streams, WriteToAFullDiskLeavesNoFile) {
    auto probe = orva::test::installProbeDrive('P', prefix() / "drive_p");
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    // Each string takes 42 bytes with its terminator, so the stream has 88 + 800 + 16800 = 17688
    // bytes. Room for 50 ends inside the size array's signature, room for 9000 among the strings.
    for (int i = 0; i < 400; ++i)
        ORVASTRINGLISTADD(list, "a string of the list that takes some room");
    // Full at once, full in the middle of the buffers, and a disk that refuses every write.
    for (uint64_t room : {uint64_t{0}, uint64_t{50}, uint64_t{9000}}) {
        probe->faults = {};
        probe->faults.bytesUntilFull = room;
        char path[64] = "untouched";
        EXPECT_FALSE(ORVASTRINGLISTWRITEFILE(list, "P:\\LIST.DAT", path, sizeof path)) << room;
        EXPECT_FALSE(std::filesystem::exists(prefix() / "drive_p" / "LIST.DAT")) << room;
        // The path is reported only on success; a failed write leaves the caller's buffer as it
        // was.
        EXPECT_STREQ(path, "untouched");
    }
    probe->faults = {};
    probe->faults.unwritable = true;
    EXPECT_FALSE(ORVASTRINGLISTWRITEFILE(list, "P:\\LIST.DAT", nullptr, 0));
    EXPECT_FALSE(std::filesystem::exists(prefix() / "drive_p" / "LIST.DAT"));
    // With the faults gone the same list goes to the same drive, so the failures above came from
    // the faults and did no harm to the list.
    probe->faults = {};
    EXPECT_TRUE(ORVASTRINGLISTWRITEFILE(list, "P:\\LIST.DAT", nullptr, 0));
    EXPECT_TRUE(std::filesystem::exists(prefix() / "drive_p" / "LIST.DAT"));
    ORVASTRINGLISTDESTROY(list);
}

}  // namespace
