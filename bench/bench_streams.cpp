// Writing and reading back 10,000 strings through the string-list streams of buffered files, side by side
// with the same bytes written and read with plain fwrite and fread on a host file. A string list holds at
// most 8,190 strings (its pointer block stays below 64 KB), so both sides use two lists of 5,000 in one
// file.
#include <orvacore.h>
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"

namespace {

// Must stay divisible by kLists: the read-back check expects exactly kStrings / kLists = 5,000
// strings in each list.
constexpr int kStrings = 10000;
constexpr int kLists = 2;

const std::vector<std::string>& strings() {
    // Built once, on the first call, and const afterwards, so the pointers that the plain
    // benchmark keeps into it stay valid. Both benchmarks make that first call while filling their
    // lists, outside the timed loop.
    static const std::vector<std::string> s = [] {
        std::vector<std::string> out;
        // The multiplier scatters the numbers so the strings do not arrive in order, and the tail
        // varies the length by 0 to 22 characters. For i = 13, 102947 % 100003 = 2944, giving
        // "string 2944" and 13 x's. The largest product, 9999 * 7919, still fits an int.
        for (int i = 0; i < kStrings; ++i)
            out.push_back("string " + std::to_string(i * 7919 % 100003) + std::string(i % 23, 'x'));
        return out;
    }();
    return s;
}

// The session of the whole run, and the host path of a file on its drive C:.
struct BenchSession {
    TemporarySession temporary{"streams"};
    std::filesystem::path hostFile(const char* name) const { return temporary.prefix() / "drive_c" / name; }
};

BenchSession& benchSession() {
    // One session serves the whole process: it opens on the first call and is closed, with its
    // directory removed, at exit.
    static BenchSession s;
    return s;
}

void BM_StringListStreams(benchmark::State& state) {
    if (!benchSession().temporary.ok()) {
        state.SkipWithError("no session");
        return;
    }
    HORVASTRINGLIST lists[kLists];
    for (int l = 0; l < kLists; ++l) {
        lists[l] = ORVASTRINGLISTCREATE(FALSE);
        for (int i = l; i < kStrings; i += kLists)
            ORVASTRINGLISTADD(lists[l], strings()[static_cast<size_t>(i)].c_str());
    }
    for (auto _ : state) {
        HORVAFILE out = ORVAFILEOPEN("C:\\BENCH.DAT", OF_CREATE | OF_WRITE);
        ORVAFILESETBUFFERSIZE(out, 8192);
        for (HORVASTRINGLIST list : lists)
            ORVASTRINGLISTWRITE(list, out);
        ORVAFILECLOSE(out, FALSE);
        HORVAFILE in = ORVAFILEOPEN("C:\\BENCH.DAT", OF_SHARE_DENY_NONE);
        ORVAFILESETBUFFERSIZE(in, 8192);
        for (int l = 0; l < kLists; ++l) {
            HORVASTRINGLIST back = ORVASTRINGLISTREAD(in, nullptr);
            if (ORVASTRINGLISTGETCOUNT(back) != kStrings / kLists) state.SkipWithError("short read");
            ORVASTRINGLISTDESTROY(back);
        }
        ORVAFILECLOSE(in, TRUE);
    }
    for (HORVASTRINGLIST list : lists)
        ORVASTRINGLISTDESTROY(list);
}
BENCHMARK(BM_StringListStreams)->Unit(benchmark::kMillisecond);

// The same bytes: per list the 88-byte blocks, the 2-byte sizes and the strings with their zeros, written
// with fwrite and read back with fread into strings.
void BM_PlainFwriteFread(benchmark::State& state) {
    const std::filesystem::path file = benchSession().hostFile("PLAIN.DAT");
    std::vector<std::vector<const std::string*>> lists(kLists);
    for (int i = 0; i < kStrings; ++i)
        lists[static_cast<size_t>(i % kLists)].push_back(&strings()[static_cast<size_t>(i)]);
    // Only the number of bytes counts here; the reader skips over their contents.
    const char blocks[88] = {};
    for (auto _ : state) {
        FILE* out = std::fopen(file.c_str(), "wb");
        for (const auto& list : lists) {
            std::fwrite(blocks, 1, sizeof blocks, out);
            // The sizes go out ahead of the strings, so the reader knows each length before it
            // reaches the text.
            for (const std::string* s : list) {
                // Counts the terminating zero. The longest possible string needs 7 + 6 + 22 + 1 =
                // 36 bytes, far within an unsigned short.
                const unsigned short size = static_cast<unsigned short>(s->size() + 1);
                std::fwrite(&size, sizeof size, 1, out);
            }
            for (const std::string* s : list)
                std::fwrite(s->c_str(), 1, s->size() + 1, out);
        }
        std::fclose(out);
        FILE* in = std::fopen(file.c_str(), "rb");
        for (const auto& list : lists) {
            char header[88];
            if (std::fread(header, 1, sizeof header, in) != sizeof header) state.SkipWithError("short read");
            // The number of sizes comes from the list in memory, not from the header just read.
            std::vector<unsigned short> sizes(list.size());
            if (std::fread(sizes.data(), sizeof(unsigned short), sizes.size(), in) != sizes.size())
                state.SkipWithError("short read");
            std::vector<std::string> back;
            back.reserve(sizes.size());
            for (unsigned short size : sizes) {
                // The size includes the zero, so each string read back keeps it as its last
                // character and is one longer than its original.
                std::string s(size, '\0');
                if (std::fread(s.data(), 1, size, in) != size) state.SkipWithError("short read");
                back.push_back(std::move(s));
            }
            benchmark::DoNotOptimize(back.data());
        }
        std::fclose(in);
    }
}
BENCHMARK(BM_PlainFwriteFread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
