// The memory manager against the C heap it sits on: the cost of keeping sizes and flags beside blocks.
#include <orvaomem.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

static void OmemAllocFree(benchmark::State& state) {
    // The size is narrowed to 16 bits, so an argument has to stay below 65,536; 16 and 1024 do.
    const WORD size = static_cast<WORD>(state.range(0));
    for (auto _ : state) {
        LPVOID block = OMEMALLOC(size, FALSE, FALSE);
        benchmark::DoNotOptimize(block);
        OMEMFREE(block);
    }
}
BENCHMARK(OmemAllocFree)->Arg(16)->Arg(1024);

static void MallocFree(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(MallocFree)->Arg(16)->Arg(1024);

static void OmemGrowByStep(benchmark::State& state) {
    for (auto _ : state) {
        LPVOID block = OMEMALLOC(0, FALSE, FALSE);
        // Grows by 68 bytes at a time up to 59,976, which makes 882 reallocations. The last
        // increment gives 60,044, still within a WORD, so the counter does not wrap and the loop
        // ends.
        for (WORD size = 68; size < 60000; size += 68)
            OMEMREALLOC(&block, size, FALSE);
        OMEMFREE(block);
    }
}
BENCHMARK(OmemGrowByStep);

static void ReallocGrowByStep(benchmark::State& state) {
    for (auto _ : state) {
        // One byte instead of none, since malloc(0) may return null. The 882 growth steps are the
        // same as in OmemGrowByStep.
        void* block = std::malloc(1);
        for (size_t size = 68; size < 60000; size += 68)
            block = std::realloc(block, size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(ReallocGrowByStep);

BENCHMARK_MAIN();
