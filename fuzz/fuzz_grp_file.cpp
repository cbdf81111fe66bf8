// Random bytes through the group file reader, as they are and with their checksum made right
// (so that the fuzzer gets past it to the offsets): whatever it accepts, written out again, reads back with
// the same items.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <formats/grp.h>

using namespace orva::formats;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameItems(const Group& a, const Group& b) {
    if (a.name != b.name || a.slots.size() != b.slots.size()) return false;
    for (size_t i = 0; i < a.slots.size(); ++i) {
        if (a.slots[i].has_value() != b.slots[i].has_value()) return false;
        if (!a.slots[i]) continue;
        const GroupItem &x = *a.slots[i], &y = *b.slots[i];
        if (x.name != y.name || x.iconPath != y.iconPath || x.iconIndex != y.iconIndex || x.x != y.x ||
            x.y != y.y || x.andMask != y.andMask || x.xorImage != y.xorImage || x.hotKey != y.hotKey ||
            x.minimized != y.minimized)
            return false;
    }
    return true;
}

void readAndWriteBack(const uint8_t* data, size_t size) {
    Group group;
    if (parseGroupFile(data, size, group) != GroupFileError::None) return;
    const std::vector<uint8_t> again = buildGroupFile(group);
    if (again.empty()) return;  // a file padded to the limit may not fit once its tags are rewritten
    Group back;
    check(parseGroupFile(again.data(), again.size(), back) == GroupFileError::None);
    check(sameItems(group, back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAndWriteBack(data, size);
    if (size < kGroupHeaderSize) return 0;
    // The same bytes, exactly as long, with the checksum over the group data they claim.
    std::vector<uint8_t> fixed(data, data + size);
    const size_t groupSize = std::min<size_t>(size, size_t(fixed[6] | (fixed[7] << 8)));
    const uint16_t sum = groupChecksum(fixed.data(), groupSize);
    fixed[4] = uint8_t(sum);
    fixed[5] = uint8_t(sum >> 8);
    readAndWriteBack(fixed.data(), fixed.size());
    return 0;
}
