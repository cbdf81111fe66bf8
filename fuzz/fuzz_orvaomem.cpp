// Random sequences of allocate, resize and free, checked against a model of each block's bytes.
#include <orvaomem.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The length of `bytes` is also the size the block must report.
struct Tracked {
    LPVOID block;
    std::vector<uint8_t> bytes;
};

[[noreturn]] void fail() {
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Tracked> live;
    const DWORD blocksBefore = OmemTestLiveBlocks();
    // Each operation takes three bytes; one or two left over at the end are ignored.
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const uint8_t op = data[i] % 4;
        // The low byte comes first and the result is 0 to 4095: bytes 0x01, 0x12 give 0x1201,
        // which becomes 0x201, or 513.
        const WORD amount = static_cast<WORD>(data[i + 1] | (data[i + 2] << 8)) % 4096;
        // With nothing live the operation becomes an allocation whatever its code, which also
        // keeps the modulo by live.size() below from dividing by zero.
        if (op == 0 || live.empty()) {
            const bool zero = data[i] & 0x10;
            LPVOID b = OMEMALLOC(amount, FALSE, zero);
            if (b == nullptr) fail();
            std::vector<uint8_t> model(amount, 0);
            if (!zero) std::memset(b, 0, amount);
            const uint8_t fill = data[i + 1];
            // Just the first half is filled, 2 bytes of 5 for example. The rest stays zero in the
            // model, so a later compare also tests that a zeroed allocation really was zeroed.
            if (amount > 0) std::memset(b, fill, amount / 2), std::memset(model.data(), fill, amount / 2);
            live.push_back({b, std::move(model)});
        } else {
            Tracked& t = live[amount % live.size()];
            if (op == 1) {
                const WORD newSize = static_cast<WORD>(data[i + 2] * 16);
                const size_t old = t.bytes.size();
                if (!OMEMREALLOC(&t.block, newSize, TRUE)) fail();
                t.bytes.resize(newSize, 0);
                // Growing must add zeros: from 10 to 32 bytes, bytes 10 to 31 are compared. The
                // older bytes are left to the compare operation.
                if (newSize > old && std::memcmp(static_cast<uint8_t*>(t.block) + old, t.bytes.data() + old,
                                                 newSize - old) != 0) {
                    fail();
                }
            } else if (op == 2) {
                if (OMEMSIZE(t.block) != t.bytes.size()) fail();
                if (!t.bytes.empty() && std::memcmp(t.block, t.bytes.data(), t.bytes.size()) != 0) fail();
            } else {
                if (OMEMFREE(t.block) != nullptr || OMEMISBLOCK(t.block)) fail();
                // The last entry takes the freed one's place, so the freed pointer leaves the list
                // and is not released again at the end.
                t = std::move(live.back());
                live.pop_back();
            }
        }
    }
    for (Tracked& t : live)
        OMEMFREE(t.block);
    if (OmemTestLiveBlocks() != blocksBefore) fail();
    return 0;
}
