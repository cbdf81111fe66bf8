// Sorted arrays against a std::vector kept sorted by the same algorithm class: binary search for the place,
// a move of the tail, binary search for the key. 20,000 random 4-byte keys go into two arrays of 10,000,
// since an array of 4-byte elements holds at most 16,382 (its block stays below 64 KB); the vectors are split
// the same way.
#include <orvacore.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Key i goes to container i % kContainers, so even indexes fill the first and odd ones the second,
// 10,000 each.
constexpr int kKeys = 20000;
constexpr int kContainers = 2;

// Built on the first call and shared by all four benchmarks. The fixed seed gives the same keys in
// every run; duplicates are not filtered out.
const std::vector<DWORD>& randomKeys() {
    static const std::vector<DWORD> keys = [] {
        std::mt19937 generator(20000);
        std::vector<DWORD> k(kKeys);
        for (DWORD& key : k)
            key = static_cast<DWORD>(generator());
        return k;
    }();
    return keys;
}

// Owns its array handles and must not be copied: the copy's destructor would destroy the same
// handles again.
struct SortedArrays {
    HORVAARRAY arrays[kContainers];
    SortedArrays() {
        for (HORVAARRAY& a : arrays) {
            // Sorting is switched on while the array is still empty, before any key goes in.
            a = ORVAARRAYCREATE(sizeof(DWORD), FALSE);
            ORVAARRAYSETSORTSTATE(a, TRUE);
        }
    }
    ~SortedArrays() {
        for (HORVAARRAY a : arrays)
            ORVAARRAYDESTROY(a);
    }
    void addAll() {
        const std::vector<DWORD>& keys = randomKeys();
        for (int i = 0; i < kKeys; ++i)
            ORVAARRAYADD(arrays[i % kContainers], &keys[i], 1);
    }
};

struct SortedVectors {
    std::vector<DWORD> vectors[kContainers];
    void addAll() {
        const std::vector<DWORD>& keys = randomKeys();
        for (int i = 0; i < kKeys; ++i) {
            std::vector<DWORD>& v = vectors[i % kContainers];
            // A key goes after its equals: 5 into {3, 5, 9} lands at index 2, and the insert moves
            // the 9 up.
            v.insert(std::upper_bound(v.begin(), v.end(), keys[i]), keys[i]);
        }
    }
};

void ArraySortedAdd(benchmark::State& state) {
    // Creating and destroying the arrays falls inside the timed loop, as it does for the vectors
    // in VectorSortedAdd.
    for (auto _ : state) {
        SortedArrays arrays;
        arrays.addAll();
        benchmark::DoNotOptimize(arrays.arrays[0]);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(ArraySortedAdd)->Unit(benchmark::kMillisecond);

void VectorSortedAdd(benchmark::State& state) {
    for (auto _ : state) {
        SortedVectors vectors;
        vectors.addAll();
        benchmark::DoNotOptimize(vectors.vectors[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(VectorSortedAdd)->Unit(benchmark::kMillisecond);

void ArrayFind(benchmark::State& state) {
    SortedArrays arrays;
    // Filled before the loop, so lookups alone are timed. Finding a key depends on the same i %
    // kContainers split that addAll uses.
    arrays.addAll();
    const std::vector<DWORD>& keys = randomKeys();
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            benchmark::DoNotOptimize(ORVAARRAYFIND(arrays.arrays[i % kContainers], &keys[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(ArrayFind)->Unit(benchmark::kMicrosecond);

void VectorFind(benchmark::State& state) {
    SortedVectors vectors;
    vectors.addAll();
    const std::vector<DWORD>& keys = randomKeys();
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            const std::vector<DWORD>& v = vectors.vectors[i % kContainers];
            const auto at = std::lower_bound(v.begin(), v.end(), keys[i]);
            // lower_bound stops at the first element not less than the key, so equality needs its
            // own test. In {3, 5, 9}, 5 gives index 1, while 6 stops at the 9 and gives -1.
            benchmark::DoNotOptimize(at != v.end() && *at == keys[i] ? at - v.begin() : -1);
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(VectorFind)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
