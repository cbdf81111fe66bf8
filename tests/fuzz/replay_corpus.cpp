// Replays the committed seeds of one fuzz target: each file goes once through the target's entry, which
// aborts on a broken invariant, as it does under libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Being weak, the symbol may be left undefined by a target; its address is then null, which the
// test checks before calling it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> seeds() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ORVA_CORPUS_DIR)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting makes every run replay the seeds in the
    // same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With no seeds the replay loop below would run zero times and pass, so an empty corpus has to
// fail here.
TEST(Replay, TheCorpusHasSeeds) {
    EXPECT_FALSE(seeds().empty()) << ORVA_CORPUS_DIR;
}

TEST(Replay, EverySeedPassesTheTarget) {
    // The static makes the target's set-up run once per process and before the first seed.
    static const bool initialised = [] {
        if (!LLVMFuzzerInitialize) return true;
        int argc = 0;
        char** argv = nullptr;
        return LLVMFuzzerInitialize(&argc, &argv) == 0;
    }();
    ASSERT_TRUE(initialised);
    for (const std::filesystem::path& file : seeds()) {
        // Puts the seed's file name into any failure reported for it.
        SCOPED_TRACE(file.filename().string());
        const std::vector<uint8_t> bytes = contents(file);
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}

}  // namespace
