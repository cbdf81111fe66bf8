// Sorting names with the platform's collation (lstrcmp, lstrcmpi) against plain byte order (strcmp) and
// the host's case-folding compare (strcasecmp), as the string lists of the libraries sort.
#include <benchmark/benchmark.h>
#include <strings.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names() {
    // The fixed seed gives every benchmark of the program the same names, so their times compare
    // like with like.
    std::mt19937 rng(7);
    // The d is written as \x64 because a hex escape takes in every hex digit that follows, and a
    // plain d would be read as part of \xC9.
    const char* stems[] = {"Program", "program", "\xC9\x64iteur", "Accessories",
                           "Games",   "games",   "Main",          "Startup"};
    std::vector<std::string> out;
    for (int i = 0; i < 2000; ++i)
        out.push_back(std::string(stems[rng() % 8]) + std::to_string(rng() % 500));
    return out;
}

template <class Less>
void sortNames(benchmark::State& state, Less less) {
    const std::vector<std::string> input = names();
    // Holds pointers into input, so the sort swaps pointers rather than strings and input must
    // outlive it.
    std::vector<const char*> v;
    for (auto _ : state) {
        // The previous pass left v sorted, so it is refilled in the original order with the clock
        // stopped.
        state.PauseTiming();
        v.clear();
        for (const std::string& s : input)
            v.push_back(s.c_str());
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), less);
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_SortLstrcmp(benchmark::State& state) {
    // The test must be strictly below 0: std::sort requires that equal names, which can occur
    // here, compare false both ways.
    sortNames(state, [](const char* a, const char* b) { return lstrcmp(a, b) < 0; });
}
BENCHMARK(BM_SortLstrcmp);

void BM_SortLstrcmpi(benchmark::State& state) {
    sortNames(state, [](const char* a, const char* b) { return lstrcmpi(a, b) < 0; });
}
BENCHMARK(BM_SortLstrcmpi);

void BM_SortStrcmp(benchmark::State& state) {
    sortNames(state, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}
BENCHMARK(BM_SortStrcmp);

void BM_SortStrcasecmp(benchmark::State& state) {
    sortNames(state, [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
}
BENCHMARK(BM_SortStrcasecmp);

}  // namespace

BENCHMARK_MAIN();
