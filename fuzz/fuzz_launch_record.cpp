// Random bytes read as stored launch items: whatever the bytes, an item is read whole or refused with the
// object unchanged, every block goes back, and an item that was read writes as many bytes as it took.
#include <orva2.h>
#include <orvaomem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_session.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

orva::fuzz::FuzzSession g_fuzz;
bool g_started = false;

TAGORVALAUNCH recordOf(const CORVALAUNCH& item) {
    TAGORVALAUNCH record;
    std::memset(&record, 0, sizeof(record));
    record.size = sizeof(record);
    check(item.GET(record) == 1);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzz.open("launch-record", "FUZZ.DAT");
    g_started = g_fuzz.isOpen() && ORVADLLINITIALIZE();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_started) return 0;
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const DWORD blocksBefore = OmemTestLiveBlocks();
    {
        HORVAFILE file = ORVAFILEOPEN("C:\\FUZZ.DAT", OF_SHARE_DENY_NONE);
        check(file != nullptr);
        for (int items = 0; items < 4; ++items) {
            const LONG start = ORVAFILEGETPOSITION(file);
            CORVALAUNCH item;
            const TAGORVALAUNCH before = recordOf(item);
            if (!item.READFROM(file)) {
                const TAGORVALAUNCH after = recordOf(item);
                check(std::memcmp(&before, &after, sizeof(before)) == 0);
                break;
            }
            const LONG end = ORVAFILEGETPOSITION(file);
            HORVAFILE out = ORVAFILEOPEN("C:\\ROUND.DAT", OF_CREATE | OF_READWRITE);
            check(out != nullptr && item.WRITETO(out) == 1);
            check(ORVAFILEGETLENGTH(out) == end - start);
            ORVAFILECLOSE(out, TRUE);
            CORVALAUNCH copy;
            check(copy.SET(recordOf(item)) == 1);
        }
        ORVAFILECLOSE(file, TRUE);
    }
    check(OmemTestLiveBlocks() == blocksBefore);
    return 0;
}
