// Random bytes as an icon or cursor file and as the group resource of each: every image of an accepted
// directory lies inside the file, and an accepted group written again reads back entry for entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <formats/ico.h>

using namespace orva::formats;

namespace {

// Aborting ends the process even in builds that define NDEBUG, where an assert would vanish, so
// the fuzzer records the input as a crash.
void check(bool ok) {
    if (!ok) std::abort();
}

void readFile(Bytes file) {
    const IconFileResult result = readIconFile(file);
    // Holds both ways: a refusal must carry an error, and a success must not.
    check(result.directory.has_value() == (result.error == IconFileError::None));
    if (!result.directory) return;
    check(iconFileType(file) == result.directory->type);
    for (const IconFileEntry& entry : result.directory->entries) {
        const Bytes image = iconFileImage(file, entry);
        check(image.size() == entry.bytes);
        // An empty image is exempt because its data pointer need not point into the file; the size
        // check above means entry.bytes is 0 in that case.
        check(image.empty() ||
              (image.data() >= file.data() && image.data() + image.size() <= file.data() + file.size()));
    }
}

// Entries are compared by position, so the same entries in another order count as different.
bool sameEntries(const std::vector<IconGroupEntry>& a, const std::vector<IconGroupEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const IconGroupEntry &x = a[i], &y = b[i];
        if (x.width != y.width || x.height != y.height || x.colorCount != y.colorCount ||
            x.planes != y.planes || x.bitCount != y.bitCount || x.bytes != y.bytes || x.id != y.id)
            return false;
    }
    return true;
}

void readGroup(Bytes group, std::uint16_t type) {
    const std::optional<std::vector<IconGroupEntry>> entries = readIconGroup(group, type);
    if (!entries) return;
    // Bytes may follow the last entry of the input, hence the upper bound here; the writer's
    // output must match the same sum exactly.
    check(kIconHeaderSize + entries->size() * kIconGroupEntrySize <= group.size());
    const std::vector<std::uint8_t> written = writeIconGroup(type, *entries);
    check(written.size() == kIconHeaderSize + entries->size() * kIconGroupEntrySize);
    const std::optional<std::vector<IconGroupEntry>> again = readIconGroup(written, type);
    check(again && sameEntries(*entries, *again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes bytes(data, size);
    readFile(bytes);
    // A refused group just returns, so the cursor pass runs whatever the icon pass made of the
    // same bytes.
    readGroup(bytes, kIconType);
    readGroup(bytes, kCursorType);
    return 0;
}
