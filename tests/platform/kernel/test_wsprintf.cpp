/*
 * Checks printf-style formatting into a buffer limited to WSPRINTF_MAX characters and a
 * terminator. Results that fit go through fmt, which passes its arguments to wvsprintf, while the
 * limit and null cases call wsprintf on buffers of their own. The expected text also fixes how
 * wide an integer each conversion reads.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string fmt(const char* format, ...) {
    char buf[WSPRINTF_MAX + 1];
    va_list args;
    va_start(args, format);
    int n = wvsprintf(buf, format, args);
    va_end(args);
    // The returned count must equal the length of the text without its terminator.
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size()));
    return buf;
}

TEST(Wsprintf, ConversionsAndFlags) {
    EXPECT_EQ(fmt("%d|%i|%u", -5, 42, 7u), "-5|42|7");
    EXPECT_EQ(fmt("%02d:%02d", 3, 12), "03:12");
    EXPECT_EQ(fmt("[%2d][%-3d][%03u]", 5, 5, 7), "[ 5][5  ][007]");
    EXPECT_EQ(fmt("%04u", 1993), "1993");
    EXPECT_EQ(fmt("%x %X %#x %#X %#x", 0xbeef, 0xbeef, 255, 255, 0), "beef BEEF 0xff 0XFF 0");
    EXPECT_EQ(fmt("%c%c%c", 'r', '.', 'h'), "r.h");
    EXPECT_EQ(fmt("%s and %ls", "this", "that"), "this and that");
    EXPECT_EQ(fmt("[%5s][%-5s][%.2s]", "ab", "ab", "abcdef"), "[   ab][ab   ][ab]");
    EXPECT_EQ(fmt("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(fmt("%u%%", 50), "50%");
    EXPECT_EQ(fmt("%ld.%.2ld%%", LONG(12), LONG(5)), "12.05%");
    // Precision adds zeros first, then width adds blanks: 7 becomes 007 and then fills five
    // places.
    EXPECT_EQ(fmt("%5.3d|%-6.3x|", 7, 10), "  007|00a   |");
    EXPECT_EQ(fmt("%08ld", LONG(-42)), "-0000042");
    EXPECT_EQ(fmt("abc%"), "abc%");
}

TEST(Wsprintf, ShortFormsReadSixteenBitsLongFormsThirtyTwo) {
    // Only the low 16 bits count: 0x18000 leaves 0x8000, which is -32768 when signed.
    EXPECT_EQ(fmt("%d", 0x18000), "-32768");
    EXPECT_EQ(fmt("%d", 65535), "-1");
    EXPECT_EQ(fmt("%u", -1), "65535");
    EXPECT_EQ(fmt("%x", 0x12345), "2345");
    EXPECT_EQ(fmt("%ld", LONG(70000)), "70000");
    EXPECT_EQ(fmt("%ld", LONG(INT32_MIN)), "-2147483648");
    EXPECT_EQ(fmt("%lu", DWORD(4000000000u)), "4000000000");
    EXPECT_EQ(fmt("%lx", DWORD(0xDEADBEEF)), "deadbeef");
    EXPECT_EQ(fmt("%ldK", LONG(640)), "640K");
    EXPECT_EQ(fmt("%c", 0x141), "A");
    // Arguments after a short form are still in step.
    EXPECT_EQ(fmt("%d %ld %s", 1, LONG(2), "three"), "1 2 three");
}

TEST(Wsprintf, StopsAtTheLimitAndReportsWhatItWrote) {
    std::string big(2000, 'x');
    // The spare bytes beyond the limit and terminator reveal a write that goes too far.
    char buf[WSPRINTF_MAX + 8];
    std::fill(std::begin(buf), std::end(buf), '#');
    EXPECT_EQ(wsprintf(buf, "%s!", big.c_str()), WSPRINTF_MAX);
    EXPECT_EQ(buf[WSPRINTF_MAX], '\0');
    EXPECT_EQ(buf[WSPRINTF_MAX + 1], '#');
    EXPECT_EQ(wsprintf(buf, "%-2000d", 1), WSPRINTF_MAX);
    EXPECT_EQ(buf[0], '1');
    EXPECT_EQ(buf[WSPRINTF_MAX - 1], ' ');
    // One character below the limit must pass through whole, with its true length reported.
    std::string exact(WSPRINTF_MAX - 1, 'y');
    EXPECT_EQ(wsprintf(buf, "%s", exact.c_str()), WSPRINTF_MAX - 1);
}

TEST(Wsprintf, NullFormatAndDestination) {
    char buf[4] = "zz";
    EXPECT_EQ(wsprintf(buf, nullptr), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(wsprintf(nullptr, "%d", 1), 0);
}

}  // namespace
