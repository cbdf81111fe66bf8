// Random volumes fed to the undelete area's reader: the boot sector's checks, the table window, chains,
// directory images and the recoverability walk, on sectors held in memory (the input, grown with zeros to
// the size its boot sector claims when that is small). Nothing may read outside the volume or the reader's
// buffers, and every walk ends.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../utility/undelete/undelete_internal.h"

namespace {

using namespace orva::undelete;

class InputSectors final : public SectorSource {
  public:
    InputSectors(std::vector<std::uint8_t> bytes, WORD bytesPerSector)
        : bytes_(std::move(bytes)), bytesPerSector_(bytesPerSector) {}
    bool read(std::uint32_t first, WORD count, std::span<BYTE> destination) override {
        const std::uint64_t at = std::uint64_t(first) * bytesPerSector_,
                            length = std::uint64_t(count) * bytesPerSector_;
        if (at + length > bytes_.size() || destination.size() < length) return false;
        std::memcpy(destination.data(), bytes_.data() + at, length);
        return true;
    }

  private:
    std::vector<std::uint8_t> bytes_;
    WORD bytesPerSector_;
};

void walk(InputSectors& disk, const VolumeFacts& facts, FatReader& fat, WORD cluster, int depth) {
    DirectoryImage image;
    if (depth > 3 || readDirectory(disk, facts, fat, cluster, image) != Failure::None) return;
    for (const auto& slot : image) {
        if (isLongNamePart(slot)) continue;
        const FileDetail detail = detailOf(slot);
        BYTE recoverability = 0;
        if (recoverabilityOf(fat, facts, detail, recoverability) != Failure::None) return;
        const bool dots = detail.name[0] == '.';
        if (!detail.deleted && !dots && (detail.attributes & 0x10) && detail.firstCluster != 0)
            walk(disk, facts, fat, detail.firstCluster, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 512 || size > (1u << 20)) return 0;
    std::vector<std::uint8_t> volume(data, data + size);
    const std::optional<VolumeFacts> facts = readBootSector(0, std::span<const BYTE>(volume.data(), 512));
    if (!facts) return 0;
    // A short input stands for a volume whose later sectors are zero, up to 8 MB.
    const std::uint64_t claimed = std::uint64_t(facts->totalSectors) * facts->bytesPerSector;
    if (claimed > volume.size() && claimed <= (8u << 20)) volume.resize(claimed, 0);
    InputSectors disk(std::move(volume), facts->bytesPerSector);
    FatReader fat(disk, *facts);
    walk(disk, *facts, fat, 0, 0);
    return 0;
}
