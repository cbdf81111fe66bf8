// Random bytes as the launch data file: whatever the file holds, the library's first use of the launch
// menu gives a menu (the file's, a converted one or the default), that menu writes in the current form
// and reads back with the same items, and the library's stop leaves no block behind.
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

struct Items {
    WORD count = 0;
    std::string texts;  // every item's type, level and record texts, in order
};

Items itemsOf(HORVALAUNCHMENU menu) {
    Items items;
    items.count = ORVALAUNCHMENUGETCOUNT(menu);
    LPORVALAUNCHMENUITEM item = ORVALAUNCHMENUALLOC(nullptr, 0);
    check(item != nullptr);
    for (WORD i = 0; i < items.count; ++i) {
        check(ORVALAUNCHMENUGET(menu, i, item) == TRUE);
        items.texts += std::to_string(item->type) + "," + std::to_string(item->level) + ":" +
                       item->record.description + "|" + item->record.application + "|" +
                       item->record.selections + "\n";
    }
    ORVALAUNCHMENUFREE(item);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzz.open("launch-data", "WINDOWS/ORVALNCH.DAT");
    // The first start of the session's libraries keeps a few blocks for good; later starts add none.
    if (g_fuzz.isOpen() && ORVADLLINITIALIZE()) ORVADLLTERMINATE();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_fuzz.isOpen()) return 0;
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const DWORD blocksBefore = OmemTestLiveBlocks();
    check(ORVADLLINITIALIZE() == TRUE);
    const HORVALAUNCHMENU first = ORVALAUNCHMENUCOPY(nullptr);
    check(first != nullptr);
    const Items read = itemsOf(first);
    check(ORVALAUNCHMENUWRITE(first) == TRUE);
    ORVALAUNCHMENUDESTROY(first);
    ORVADLLTERMINATE();

    // The file now holds the current form, which reads back as the same items.
    check(ORVADLLINITIALIZE() == TRUE);
    const HORVALAUNCHMENU again = ORVALAUNCHMENUCOPY(nullptr);
    check(again != nullptr);
    const Items reread = itemsOf(again);
    check(reread.count == read.count && reread.texts == read.texts);
    ORVALAUNCHMENUDESTROY(again);
    ORVADLLTERMINATE();
    check(OmemTestLiveBlocks() == blocksBefore);
    return 0;
}
