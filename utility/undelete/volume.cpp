// The volume: its boot sector's parameters and sectors read by absolute disk reads. Every read goes through
// a transfer buffer in conventional memory, since the interrupt can only fill memory DOS addresses.
#include <formats/bytes.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "undelete_internal.h"

namespace orva::undelete {

namespace {

// Opens a FAT volume for sector reads and derives its layout from the boot sector.
// DiskVolume::open probes sector 0 with two forms of DOS absolute read and keeps the one that
// worked. readBootSector then turns the raw fields into VolumeFacts or rejects them. The facts fix
// the size of the transfer buffer, so it can be allocated only after the boot sector is parsed.
// DiskVolume::read later splits a request into chunks that fit this buffer and copies each one
// out.
constexpr int kAttempts = 3;
// The sector size is unknown until sector 0 has been read, so this buffer holds the largest sector
// accepted.
constexpr DWORD kBootBufferBytes = 4096;
constexpr WORD kLargestSector = 4096;
constexpr WORD kFat12Limit = 4087;      // fewer clusters than this: 12-bit entries
constexpr WORD kMostClusters = 0xFFF4;  // the highest cluster stays below the reserved values
constexpr WORD kExtendedFieldsVersion = 400;
constexpr BYTE kLabelAttribute = 0x08;

// Four 512-byte sectors, or one larger sector, per interrupt; never more than a cluster.
WORD sectorsPerTransferOf(const VolumeFacts& facts) {
    return std::min<WORD>(facts.sectorsPerCluster, facts.bytesPerSector == 512 ? 4 : 1);
}

bool isPowerOfTwo(unsigned value) {
    // Subtracting 1 and masking clears the lowest set bit: 8 & 7 is 0, but 6 & 5 leaves 4. Zero
    // needs its own test, as it would pass the mask.
    return value != 0 && (value & (value - 1)) == 0;
}

// Conventional memory for one volume: released with the object.
class DosBlock {
  public:
    // GlobalDosAlloc returns the real-mode segment in the high word and the selector in the low
    // word, or 0 on failure. bytes() then stays null, which callers test.
    explicit DosBlock(DWORD bytes) : selector_(LOWORD(GlobalDosAlloc(bytes))) {
        if (selector_) bytes_ = static_cast<BYTE*>(GlobalLock(selector_));
    }
    ~DosBlock() {
        // After release() the selector is 0, so a block handed on is not freed here.
        if (selector_) GlobalDosFree(selector_);
    }
    DosBlock(const DosBlock&) = delete;
    DosBlock& operator=(const DosBlock&) = delete;
    BYTE* bytes() const { return bytes_; }
    // Hands the block to a new owner, who frees it with GlobalDosFree.
    WORD release() { return std::exchange(selector_, WORD(0)); }

  private:
    WORD selector_;
    BYTE* bytes_ = nullptr;
};

// The starting sector travels in a 16-bit register, so this form reaches sectors 0 to 65535. DOS
// reports failure in the carry flag.
bool classicRead(BYTE drive, WORD first, WORD count, BYTE* buffer) {
    DOSREGS regs{};
    regs.setAl(drive);
    regs.cx = count;
    regs.dx = first;
    regs.dsbx = buffer;
    DOSAbsoluteRead(&regs);
    return !regs.carry();
}

bool packetRead(BYTE drive, std::uint32_t first, WORD count, BYTE* buffer) {
    DISKIO packet{first, count, buffer};
    DOSREGS regs{};
    regs.setAl(drive);
    // A count of 0xFFFF tells DOS that DS:BX points to a packet, not to the buffer. The packet
    // holds a 32-bit sector number and the real count.
    regs.cx = 0xFFFF;
    regs.dsbx = &packet;
    DOSAbsoluteRead(&regs);
    return !regs.carry();
}

template <typename Read>
bool tryThreeTimes(Read read) {
    for (int attempt = 0; attempt < kAttempts; ++attempt)
        if (read()) return true;
    return false;
}

bool driveAnswers(BYTE drive) {
    char directory[260];
    // Drives count from 0 here but from 1 in this call: drive 2 is asked for as 3.
    return ORVASYSGETDCWD(drive + 1, directory, sizeof(directory)) != nullptr;
}

}  // namespace

// Gathers digits, skipping other characters, until the number has three digits, then pads with
// zeros. "MSDOS5.0" gives 5, then 50, then 500; a name without digits gives 0.
WORD dosVersionOfOemName(std::string_view oemName) {
    WORD version = 0;
    for (char c : oemName) {
        if (version >= 100) break;
        if (c >= '0' && c <= '9') version = WORD(version * 10 + (c - '0'));
    }
    while (version != 0 && version < 100)
        version = WORD(version * 10);
    return version;
}

std::optional<VolumeFacts> readBootSector(BYTE drive, std::span<const BYTE> sector) {
    formats::ByteReader boot(formats::Bytes(sector.data(), sector.size()));
    VolumeFacts v;
    v.drive = drive;
    const std::string oem = boot.fixedStringAt(3, 8);
    std::memcpy(v.oemName, oem.data(), oem.size());
    v.bytesPerSector = boot.u16At(11);
    v.sectorsPerCluster = boot.u8At(13);
    v.reservedSectors = boot.u16At(14);
    v.fatCount = boot.u8At(16);
    v.rootEntries = boot.u16At(17);
    v.totalSectors = boot.u16At(19);
    // A zero 16-bit total means that the count is in the 32-bit field at offset 32.
    if (v.totalSectors == 0) v.totalSectors = boot.u32At(32);
    v.media = boot.u8At(21);
    v.sectorsPerFat = boot.u16At(22);
    v.sectorsPerTrack = boot.u16At(24);
    v.heads = boot.u16At(26);
    v.hiddenSectors = boot.u16At(28);
    if (!boot.ok()) return std::nullopt;
    // Both sizes are divisors below, so zero must be rejected before the layout is computed.
    if (v.bytesPerSector < 512 || v.bytesPerSector > kLargestSector || !isPowerOfTwo(v.bytesPerSector) ||
        !isPowerOfTwo(v.sectorsPerCluster) || v.reservedSectors == 0 || v.fatCount == 0 ||
        v.sectorsPerFat == 0)
        return std::nullopt;

    v.dosVersion = dosVersionOfOemName(std::string_view(v.oemName, std::strlen(v.oemName)));
    v.totalBytes = std::uint32_t(std::uint64_t(v.bytesPerSector) * v.totalSectors);
    v.firstFatSector = v.reservedSectors;
    // The areas follow one another: reserved sectors, tables, root directory, data. With 1
    // reserved sector, 2 tables of 9, and 224 root entries of 32 bytes in 512-byte sectors, the
    // data starts at 1 + 18 + 14 = 33.
    const std::uint32_t fatArea = std::uint32_t(v.fatCount) * v.sectorsPerFat;
    const std::uint32_t rootSectors = std::uint32_t(v.rootEntries) * 32 / v.bytesPerSector;
    const std::uint32_t firstData = v.reservedSectors + fatArea + rootSectors;
    // The sector numbers of the system area are words; the data must hold at least one cluster.
    if (firstData > 0xFFFF || firstData + v.sectorsPerCluster > v.totalSectors) return std::nullopt;
    // These narrowing casts lose nothing: each value is at most firstData, which was just checked
    // against 0xFFFF.
    v.fatAreaSectors = WORD(fatArea);
    v.firstRootSector = WORD(v.reservedSectors + fatArea);
    v.rootSectors = WORD(rootSectors);
    v.firstDataSector = WORD(firstData);
    v.dataSectors = v.totalSectors - firstData;
    const std::uint32_t clusters = v.dataSectors / v.sectorsPerCluster;
    // Must come before the cast to WORD, which would wrap a larger count into a plausible small
    // one.
    if (clusters > kMostClusters) return std::nullopt;
    v.clusterCount = WORD(clusters);
    v.fatType = v.clusterCount < kFat12Limit ? 12 : 16;
    // Every cluster's entry lies inside the first table.
    const std::uint32_t entries = std::uint32_t(v.highestCluster()) + 1;
    // Two 12-bit entries share three bytes, and an odd count rounds up: 2849 entries need (8547 +
    // 1) / 2 = 4274 bytes.
    const std::uint32_t tableBytes = v.fatType == 12 ? (entries * 3 + 1) / 2 : entries * 2;
    if (tableBytes > std::uint32_t(v.sectorsPerFat) * v.bytesPerSector) return std::nullopt;

    if (v.dosVersion >= kExtendedFieldsVersion) {
        v.physicalDrive = boot.u8At(36);
        v.extendedSignature = boot.u8At(38);
        v.serialNumber = boot.u32At(39);
        const std::string label = boot.fixedStringAt(43, 11);
        std::memcpy(v.label, label.data(), label.size());
    }
    // Checks the reader again, since the extended fields were read after the first check.
    return boot.ok() ? std::optional(v) : std::nullopt;
}

std::unique_ptr<DiskVolume> DiskVolume::open(BYTE drive) {
    if (!driveAnswers(drive)) return nullptr;
    std::optional<VolumeFacts> facts;
    ReadMethod method = ReadMethod::Classic;
    {
        DosBlock boot(kBootBufferBytes);
        if (!boot.bytes()) return nullptr;
        const bool fixed = GetDriveType(drive) == DRIVE_FIXED;
        // Each round tries the classic form, then the packet form on fixed disks, and asks the
        // user only when both have failed.
        for (;;) {
            if (tryThreeTimes([&] { return classicRead(drive, 0, 1, boot.bytes()); })) {
                method = ReadMethod::Classic;
                break;
            }
            if (fixed && tryThreeTimes([&] { return packetRead(drive, 0, 1, boot.bytes()); })) {
                method = ReadMethod::Packet;
                break;
            }
            if (!askRetryRead(drive)) return nullptr;
        }
        facts = readBootSector(drive, std::span<const BYTE>(boot.bytes(), kBootBufferBytes));
    }
    if (!facts) return nullptr;
    const WORD sectorsPerTransfer = sectorsPerTransferOf(*facts);
    // DOS counts a larger sector as several of 512 bytes, and may fill that many.
    const DWORD scale = facts->bytesPerSector > 512 ? facts->bytesPerSector / 512u : 1u;
    // One 2048-byte sector has scale 4 and gets 8192 bytes, matching the count of 4 that readChunk
    // passes to DOS.
    DosBlock transfer(DWORD(sectorsPerTransfer) * facts->bytesPerSector * scale);
    if (!transfer.bytes()) return nullptr;
    BYTE* bytes = transfer.bytes();
    // The new object takes over the selector, so the local block's destructor frees nothing.
    return std::unique_ptr<DiskVolume>(new DiskVolume(*facts, method, transfer.release(), bytes));
}

DiskVolume::DiskVolume(const VolumeFacts& facts, ReadMethod method, WORD selector, BYTE* transfer)
    : facts_(facts),
      method_(method),
      sectorsPerTransfer_(sectorsPerTransferOf(facts)),
      selector_(selector),
      transfer_(transfer) {}

DiskVolume::~DiskVolume() {
    GlobalDosFree(selector_);
}

bool DiskVolume::readChunk(std::uint32_t first, WORD count) {
    const WORD dosCount = WORD(facts_.bytesPerSector > 512 ? count * (facts_.bytesPerSector / 512) : count);
    if (method_ == ReadMethod::Classic) return classicRead(facts_.drive, WORD(first), dosCount, transfer_);
    return packetRead(facts_.drive, first, dosCount, transfer_);
}

// The destination is checked before any read. A false return later can leave earlier chunks
// already copied there.
bool DiskVolume::read(std::uint32_t first, WORD count, std::span<BYTE> destination) {
    if (destination.size() < std::size_t(count) * facts_.bytesPerSector) return false;
    BYTE* out = destination.data();
    while (count > 0) {
        // Ten sectors with four per transfer go as 4, 4 and 2.
        const WORD chunk = std::min(count, sectorsPerTransfer_);
        while (!tryThreeTimes([&] { return readChunk(first, chunk); }))
            if (!askRetryRead(facts_.drive)) return false;
        const std::size_t bytes = std::size_t(chunk) * facts_.bytesPerSector;
        std::memcpy(out, transfer_, bytes);
        out += bytes;
        first += chunk;
        count = WORD(count - chunk);
    }
    return true;
}

}  // namespace orva::undelete
