// Handle container streams: the 30-byte header block and its signatures, data beyond 64 KB, lists with
// their size arrays, streams of both families in one file, and readers that refuse damaged, truncated and
// oversized streams or run out of memory without leaking a block.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session_test.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes handle arrays and lists to files on drive C, compares the raw bytes with images built by
// hand, and reads them back whole, altered, cut short or with failing memory. A stream is a
// 22-byte signature, a 30-byte header block and the data. A list puts a second signature and
// header at offset 52 for its array of sizes, so the sizes start at 104 and the list's data
// follows them. The fixture compares live blocks and free global memory before and after, so a
// test must destroy all it creates or reads.
class HandleStreams : public orva::test::SessionTest {
  protected:
    // The counts are taken after the session has started, so its own allocations belong to the
    // baseline.
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        blocksBefore_ = OmemTestLiveBlocks();
        globalFreeBefore_ = GetFreeSpace(0);
    }
    // Faults go first, since a failed ASSERT can leave a test with one armed. Both counts are
    // checked before the session ends, because its shutdown would change them.
    void TearDown() override {
        OmemTestClearFaults();
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory-manager blocks leaked";
        EXPECT_EQ(GetFreeSpace(0), globalFreeBefore_) << "global memory leaked";
        SessionTest::TearDown();
    }

    // A file that cannot be opened gives an empty result, which the size checks in the tests then
    // report.
    Bytes hostBytes(const std::string& name) {
        std::ifstream in(driveC() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Opening truncates, so a shorter image leaves no tail of the one before. The temporary stream
    // closes at the end of the statement, and the file is complete before a reader opens it.
    void putHostBytes(const std::string& name, const Bytes& bytes) {
        std::ofstream(driveC() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    DWORD blocksBefore_ = 0;
    DWORD globalFreeBefore_ = 0;
};

// The text is padded with zeros to 22 bytes. The last two, at offset 20, are the version, which is
// 0 here.
Bytes signature(const char* text) {
    Bytes b(22, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

void put16(Bytes& b, size_t at, WORD v) {
    b[at] = LOBYTE(v);
    b[at + 1] = HIBYTE(v);
}
// Low word first, and low byte first within it: 0xCAFEBABE is stored as BE BA FE CA.
void put32(Bytes& b, size_t at, DWORD v) {
    put16(b, at, LOWORD(v));
    put16(b, at + 2, HIWORD(v));
}
DWORD get32(const Bytes& b, size_t at) {
    // The upper bytes are widened before the shift, as a set top bit would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (DWORD(b[at + 2]) << 16) | (DWORD(b[at + 3]) << 24);
}

// The first 22 bytes of a header block (the two addresses after them are not compared).
Bytes headerFields(WORD flags, WORD step, WORD minSize, DWORD elementSize, DWORD count, DWORD capacity,
                   DWORD userData) {
    // Three words and four double words follow each other without padding: 3 * 2 + 4 * 4 = 22
    // bytes.
    Bytes b(22, 0);
    put16(b, 0, flags);
    put16(b, 2, step);
    put16(b, 4, minSize);
    put32(b, 6, elementSize);
    put32(b, 10, count);
    put32(b, 14, capacity);
    put32(b, 18, userData);
    return b;
}

// The range must lie within the bytes, so callers check the image's size first.
Bytes slice(const Bytes& b, size_t from, size_t n) {
    return Bytes(b.begin() + from, b.begin() + from + n);
}

std::vector<std::string> stringsOf(HORVAHSTRINGLIST list) {
    std::vector<std::string> strings;
    for (LONG i = 0; i < ORVAHSTRINGLISTGETCOUNT(list); ++i) {
        char text[64] = {};
        ORVAHSTRINGLISTGET(list, i, text, sizeof text);
        strings.emplace_back(text);
    }
    return strings;
}

TEST_F(HandleStreams, AnArrayBeyond64KBStreamsItsHeaderAndEveryByte) {
    HORVAHARRAY array = ORVAHARRAYCREATE(100, FALSE);
    // 1000 elements of 100 bytes make 100000 bytes, well past 65536.
    ASSERT_TRUE(ORVAHARRAYSETCOUNT(array, 1000));
    for (LONG i = 0; i < 1000; ++i) {
        // The pattern differs between neighbouring elements, so data shifted by one element would
        // show. Element 655 begins with 655 * 7 = 4585, which is 233 as a byte.
        auto* element = static_cast<BYTE*>(ORVAHARRAYACCESS(array, i));
        for (int j = 0; j < 100; ++j)
            element[j] = BYTE(i * 7 + j);
    }
    ORVAHARRAYSETUSERDATA(array, 0xCAFEBABE);
    ASSERT_TRUE(ORVAHARRAYWRITEFILE(array, "C:\\BIG.DAT", nullptr, 0));

    const Bytes image = hostBytes("BIG.DAT");
    ASSERT_EQ(image.size(), 22u + 30u + 100000u);
    EXPECT_EQ(slice(image, 0, 22), signature("ORVAHARRAY"));
    // How much room the array reserves is up to the library, so the capacity is taken from the
    // image and only has to cover the count.
    const DWORD capacity = get32(image, 22 + 14);
    EXPECT_GE(capacity, 1000u);
    EXPECT_EQ(slice(image, 22, 22), headerFields(2, 10, 0, 100, 1000, capacity, 0xCAFEBABE));
    // The elements lie end to end, so the address of the first serves for all 100000 bytes.
    EXPECT_EQ(std::memcmp(image.data() + 52, ORVAHARRAYACCESS(array, 0), 100000), 0);

    HORVAHARRAY back = ORVAHARRAYREADFILE("C:\\BIG.DAT", nullptr, 0, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ORVAHARRAYGETCOUNT(back), 1000);
    EXPECT_EQ(ORVAHARRAYGETELEMENTSIZE(back), 100);
    EXPECT_EQ(ORVAHARRAYGETUSERDATA(back), 0xCAFEBABEu);
    // No procedure was passed to the reader, which then sets the default one.
    EXPECT_EQ(ORVAHARRAYGETCOMPAREPROC(back), &ORVAHARRAYCOMPAREPROC);
    // Element 655 covers bytes 65500 to 65599: it straddles the first 64 KB boundary.
    BYTE straddling[100];
    ASSERT_TRUE(ORVAHARRAYGET(back, 655, straddling, 1));
    EXPECT_EQ(std::memcmp(straddling, ORVAHARRAYACCESS(array, 655), 100), 0);
    EXPECT_EQ(std::memcmp(ORVAHARRAYACCESS(back, 0), ORVAHARRAYACCESS(array, 0), 100000), 0);
    ORVAHARRAYDESTROY(back);
    ORVAHARRAYDESTROY(array);
}

TEST_F(HandleStreams, ListImagesCarryTheirSizeArrays) {
    HORVAHSTRINGLIST empty = ORVAHSTRINGLISTCREATE(FALSE);
    ASSERT_TRUE(ORVAHSTRINGLISTWRITEFILE(empty, "C:\\EMPTY.DAT", nullptr, 0));
    ORVAHSTRINGLISTDESTROY(empty);
    const Bytes emptyImage = hostBytes("EMPTY.DAT");
    // Even an empty list writes both signatures and both headers, 104 bytes in all.
    ASSERT_EQ(emptyImage.size(), 22u + 30u + 22u + 30u);
    EXPECT_EQ(slice(emptyImage, 0, 22), signature("ORVAHSTRINGLIST"));
    EXPECT_EQ(slice(emptyImage, 22, 22), headerFields(2, 256, 0, 4, 0, 0, 0));
    EXPECT_EQ(slice(emptyImage, 52, 22), signature("ORVAHARRAY"));
    EXPECT_EQ(slice(emptyImage, 74, 22), headerFields(2, 512, 0, 2, 0, 0, 0));

    // A shared sorted list with a minimum size, in the case-insensitive order.
    HORVAHSTRINGLIST list = ORVAHSTRINGLISTCREATE(TRUE);
    ORVAHBUFFERLISTSETMINSIZE(list, 8);
    ASSERT_TRUE(ORVAHSTRINGLISTSETCOMPAREPROC(list, ORVAHSTRINGLISTCOMPAREIPROC));
    ASSERT_TRUE(ORVAHSTRINGLISTSETSORTSTATE(list, TRUE));
    // "A", "b", "c" is the expected order with or without regard to case, so the list is still in
    // order when it is read back with the default procedure.
    for (const char* s : {"b", "A", "c"})
        ASSERT_TRUE(ORVAHSTRINGLISTADD(list, s));
    ASSERT_TRUE(ORVAHSTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
    const Bytes image = hostBytes("LIST.DAT");
    // Three sizes of 2 bytes and three strings of 8 follow the headers: 104 + 6 + 24 = 134 bytes.
    ASSERT_EQ(image.size(), 104u + 3 * 2 + 3 * 8);
    EXPECT_EQ(slice(image, 0, 22), signature("ORVAHSTRINGLIST"));
    EXPECT_EQ(slice(image, 22, 22), headerFields(0x0B, 256, 8, 4, 3, get32(image, 22 + 14), 0));
    // The size array's capacity is its count and one step of 512, that is 515.
    EXPECT_EQ(slice(image, 74, 22), headerFields(0x0A, 512, 0, 2, 3, 3 + 512, 0));
    // Each string is shorter than the minimum of 8, so 8 is the size stored, and the unused bytes
    // are written as zeros.
    EXPECT_EQ(slice(image, 104, 6), (Bytes{8, 0, 8, 0, 8, 0}));
    EXPECT_EQ(slice(image, 110, 8), (Bytes{'A', 0, 0, 0, 0, 0, 0, 0}));
    ORVAHSTRINGLISTDESTROY(list);

    // Read without a procedure: the default order, the rest as written, and still sorted.
    HORVAHSTRINGLIST back = ORVAHSTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(stringsOf(back), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(ORVAHSTRINGLISTGETCOMPAREPROC(back), &ORVAHSTRINGLISTCOMPAREPROC);
    EXPECT_TRUE(ORVAHSTRINGLISTGETSORTSTATE(back));
    EXPECT_TRUE(ORVAHSTRINGLISTGETSHARE(back));
    EXPECT_EQ(ORVAHBUFFERLISTGETSIZE(back, 1), 8);
    LONG at = 0;
    // The duplicate is refused, and the index of the string already there is handed back.
    EXPECT_FALSE(ORVAHSTRINGLISTADDUNIQUE(back, "b", TRUE, &at));
    EXPECT_EQ(at, 1);
    ORVAHSTRINGLISTDESTROY(back);
    // A string list stream is no buffer list stream.
    EXPECT_EQ(ORVAHBUFFERLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr), nullptr);
}

TEST_F(HandleStreams, StreamsOfBothFamiliesShareOneFile) {
    HORVAHARRAY array = ORVAHARRAYCREATE(4, FALSE);
    const DWORD values[] = {3, 1, 2};
    ASSERT_TRUE(ORVAHARRAYADD(array, values, 3));
    HORVASTRINGLIST core = ORVASTRINGLISTCREATE(FALSE);
    ORVASTRINGLISTADD(core, "core");
    HORVAHSTRINGLIST handles = ORVAHSTRINGLISTCREATE(FALSE);
    ORVAHSTRINGLISTADD(handles, "handle");

    // The three streams are written one after another through one open file, with nothing between
    // them.
    HORVAFILE out = ORVAFILEOPEN("C:\\MIXED.DAT", OF_CREATE | OF_WRITE);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(ORVAHARRAYWRITE(array, out));
    EXPECT_TRUE(ORVASTRINGLISTWRITE(core, out));
    EXPECT_TRUE(ORVAHSTRINGLISTWRITE(handles, out));
    EXPECT_EQ(ORVAFILECLOSE(out, FALSE), nullptr);

    HORVAFILE in = ORVAFILEOPEN("C:\\MIXED.DAT", OF_READ);
    ASSERT_NE(in, nullptr);
    // The reads must follow the order of the writes. Each reader has to stop exactly at the end of
    // its stream, or the next would not find its signature.
    HORVAHARRAY arrayBack = ORVAHARRAYREAD(in, nullptr);
    HORVASTRINGLIST coreBack = ORVASTRINGLISTREAD(in, nullptr);
    HORVAHSTRINGLIST handlesBack = ORVAHSTRINGLISTREAD(in, nullptr);
    EXPECT_EQ(ORVAHARRAYREAD(in, nullptr), nullptr) << "the end of the file";
    ORVAFILECLOSE(in, TRUE);
    ASSERT_NE(arrayBack, nullptr);
    DWORD read[3] = {};
    EXPECT_TRUE(ORVAHARRAYGET(arrayBack, 0, read, 3));
    EXPECT_EQ(std::memcmp(read, values, sizeof values), 0);
    char text[16] = {};
    ASSERT_NE(coreBack, nullptr);
    ORVASTRINGLISTGET(coreBack, 0, text, sizeof text);
    EXPECT_STREQ(text, "core");
    EXPECT_EQ(stringsOf(handlesBack), std::vector<std::string>{"handle"});
    ORVAHARRAYDESTROY(array);
    ORVAHARRAYDESTROY(arrayBack);
    ORVAHSTRINGLISTDESTROY(handles);
    ORVAHSTRINGLISTDESTROY(handlesBack);
    ORVASTRINGLISTDESTROY(core);
    ORVASTRINGLISTDESTROY(coreBack);
}

TEST_F(HandleStreams, DamagedAndOversizedHeadersAreRefused) {
    HORVAHBUFFERLIST list = ORVAHBUFFERLISTCREATE(FALSE);
    ORVAHBUFFERLISTADD(list, "xyz", 3);
    ASSERT_TRUE(ORVAHBUFFERLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
    ORVAHBUFFERLISTDESTROY(list);
    const Bytes listImage = hostBytes("LIST.DAT");
    HORVAHARRAY array = ORVAHARRAYCREATE(2, FALSE);
    const WORD words[] = {7, 8};
    ORVAHARRAYADD(array, words, 2);
    ASSERT_TRUE(ORVAHARRAYWRITEFILE(array, "C:\\ARRAY.DAT", nullptr, 0));
    ORVAHARRAYDESTROY(array);
    const Bytes arrayImage = hostBytes("ARRAY.DAT");

    // A case overwrites one field of a good image. Offsets count from the start of the file: 22
    // for the first header, 52 + 22 for the header of the size array.
    struct Case {
        const char* what;
        bool list;
        size_t at;  // offset of the field changed
        int width;  // 2 or 4
        DWORD value;
        bool accepted;
    };
    // The array has 2-byte elements, so a capacity of 0x40000000 means 0x80000000 bytes and is
    // refused, while 0x3FFFFFFF means 0x7FFFFFFE bytes and is still read. The list holds one
    // entry, so a count of 2 no longer agrees with its single size.
    const Case cases[] = {
        {"version -1", false, 20, 2, 0xFFFF, true},
        {"version 1", false, 20, 2, 1, false},
        {"another signature", false, 1, 2, 0, false},  // "O" and zeros
        {"element size 0", false, 22 + 6, 4, 0, false},
        {"negative element size", false, 22 + 6, 4, 0x80000000, false},
        {"count above capacity", false, 22 + 10, 4, 0x1000, false},
        {"data of 0x7FFFFFFF bytes", false, 22 + 14, 4, 0x40000000, false},
        // The memory is never asked for a capacity the data present cannot fill.
        {"capacity the memory cannot give", false, 22 + 14, 4, 0x3FFFFFFF, true},
        {"list of 8-byte elements", true, 22 + 6, 4, 8, false},
        {"list longer than its sizes", true, 22 + 10, 4, 2, false},
        {"size array of 4-byte sizes", true, 52 + 22 + 6, 4, 4, false},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy, so the changes of earlier cases do not add up.
        Bytes bytes = c.list ? listImage : arrayImage;
        if (c.width == 2) {
            put16(bytes, c.at, WORD(c.value));
        } else {
            put32(bytes, c.at, c.value);
        }
        putHostBytes("IN.DAT", bytes);
        HORVAHARRAY back = c.list ? ORVAHBUFFERLISTREADFILE("C:\\IN.DAT", nullptr, 0, nullptr)
                                  : ORVAHARRAYREADFILE("C:\\IN.DAT", nullptr, 0, nullptr);
        EXPECT_EQ(back != nullptr, c.accepted) << c.what;
        if (c.list) {
            ORVAHBUFFERLISTDESTROY(back);
        } else {
            ORVAHARRAYDESTROY(back);
        }
    }
}

// A short stream claiming a vast capacity makes the reader reserve no more than its bytes can fill; the
// elements come back whole, and a capacity the file can fill is kept as written.
TEST_F(HandleStreams, TheReaderReservesOnlyWhatTheDataPresentCanFill) {
    HORVAHARRAY array = ORVAHARRAYCREATE(4, FALSE);
    const DWORD values[] = {1, 2, 3, 4, 5};
    ORVAHARRAYADD(array, values, 5);
    ASSERT_TRUE(ORVAHARRAYWRITEFILE(array, "C:\\ARRAY.DAT", nullptr, 0));
    ORVAHARRAYDESTROY(array);
    const Bytes image = hostBytes("ARRAY.DAT");
    ASSERT_EQ(image.size(), 22u + 30 + 20);
    // Elements are 4 bytes and the data takes 20. With 40 bytes after it, 60 bytes are present,
    // enough for 15 elements: the vast claim is cut to 15, while 12 elements need 48 bytes and are
    // kept. With nothing after the data the limit is 5.
    const struct {
        DWORD capacity;
        size_t trailing;  // bytes after the stream
        DWORD kept;       // the capacity read back
    } cases[] = {
        {5177349, 0, 5},
        {5177349, 40, 15},
        {12, 40, 12},
        {5, 0, 5},
    };
    for (const auto& c : cases) {
        Bytes claimed = image;
        put32(claimed, 22 + 14, c.capacity);
        // The added bytes are zeros beyond the last element; they count as bytes present but must
        // not turn up as elements.
        claimed.resize(claimed.size() + c.trailing);
        putHostBytes("IN.DAT", claimed);
        HORVAHARRAY back = ORVAHARRAYREADFILE("C:\\IN.DAT", nullptr, 0, nullptr);
        ASSERT_NE(back, nullptr) << c.capacity;
        ASSERT_EQ(ORVAHARRAYGETCOUNT(back), 5);
        for (LONG i = 0; i < 5; ++i)
            EXPECT_EQ(*static_cast<DWORD*>(ORVAHARRAYACCESS(back, i)), values[i]);
        // The capacity is observed by writing the array again and reading the field at offset 36.
        ASSERT_TRUE(ORVAHARRAYWRITEFILE(back, "C:\\OUT.DAT", nullptr, 0));
        EXPECT_EQ(get32(hostBytes("OUT.DAT"), 22 + 14), c.kept) << c.capacity << " + " << c.trailing;
        ORVAHARRAYDESTROY(back);
    }
}

TEST_F(HandleStreams, EveryTruncatedStreamIsRefused) {
    HORVAHSTRINGLIST list = ORVAHSTRINGLISTCREATE(FALSE);
    // The empty string in the middle makes sure that an entry without text is not taken for the
    // end.
    for (const char* s : {"first", "", "third one"})
        ORVAHSTRINGLISTADD(list, s);
    ASSERT_TRUE(ORVAHSTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
    ORVAHSTRINGLISTDESTROY(list);
    const Bytes image = hostBytes("LIST.DAT");
    // Runs from an empty file to one byte short, so the cut falls in each part of the stream in
    // turn: signatures, headers, sizes and data.
    for (size_t length = 0; length < image.size(); ++length) {
        putHostBytes("IN.DAT", Bytes(image.begin(), image.begin() + length));
        HORVAHSTRINGLIST back = ORVAHSTRINGLISTREADFILE("C:\\IN.DAT", nullptr, 0, nullptr);
        EXPECT_EQ(back, nullptr) << length;
        ORVAHSTRINGLISTDESTROY(back);
    }
    // The uncut image must still be read, which shows that the refusals came from the cutting.
    putHostBytes("IN.DAT", image);
    HORVAHSTRINGLIST whole = ORVAHSTRINGLISTREADFILE("C:\\IN.DAT", nullptr, 0, nullptr);
    EXPECT_EQ(stringsOf(whole), (std::vector<std::string>{"first", "", "third one"}));
    ORVAHSTRINGLISTDESTROY(whole);
}

TEST_F(HandleStreams, ReadsThatRunOutOfMemoryLeaveNothing) {
    HORVAHSTRINGLIST list = ORVAHSTRINGLISTCREATE(FALSE);
    for (const char* s : {"alpha", "beta", "gamma"})
        ORVAHSTRINGLISTADD(list, s);
    ASSERT_TRUE(ORVAHSTRINGLISTWRITEFILE(list, "C:\\LIST.DAT", nullptr, 0));
    ORVAHSTRINGLISTDESTROY(list);
    // Each memory-manager request of the read fails in turn, until the read needs fewer.
    for (DWORD n = 1;; ++n) {
        // Ends the test if the reads keep reaching the failing request.
        ASSERT_LT(n, 100u);
        // Taken anew in each round, so a leak is reported with the request that caused it.
        const DWORD before = OmemTestLiveBlocks();
        OmemTestFailNth(n, FALSE, OMEM_FAULT_ALL);
        HORVAHSTRINGLIST back = ORVAHSTRINGLISTREADFILE("C:\\LIST.DAT", nullptr, 0, nullptr);
        // Read before the faults are cleared, while the count still belongs to this read.
        const bool failedOne = OmemTestRequestCount() >= n;
        OmemTestClearFaults();
        // A read may survive a failed request, but then its strings must be complete.
        if (back) {
            EXPECT_EQ(stringsOf(back), (std::vector<std::string>{"alpha", "beta", "gamma"})) << n;
        }
        ORVAHSTRINGLISTDESTROY(back);
        EXPECT_EQ(OmemTestLiveBlocks(), before) << n;
        // Fewer than n requests were made, so nothing failed and the read must succeed. A read of
        // six requests would end the loop at n = 7.
        if (!failedOne) {
            EXPECT_NE(back, nullptr);
            break;
        }
    }
}

}  // namespace
