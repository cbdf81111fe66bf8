// Random bytes as a DIB: whatever header is accepted lies inside the bytes, its colour table and rows are
// reached only through the bounds-checked reader, and a height stored back reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include <formats/bytes.h>
#include <formats/dib.h>

using namespace orva::formats;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Walks the rows the header claims, as a painter would, stopping at the first one the bytes do not hold.
void readRows(Bytes dib, const DibHeader& header) {
    if (!isDibBitCount(header.bitCount) || header.width <= 0 || header.height == 0) return;
    const std::size_t stride = dibStride(std::uint32_t(header.width), header.bitCount);
    const std::uint64_t rows = header.height < 0 ? -std::int64_t(header.height) : header.height;
    ByteReader in(dib);
    for (std::uint64_t row = 0; row < rows; ++row) {
        const Bytes bits = in.spanAt(header.bitsOffset() + row * stride, stride);
        if (!in.ok()) {
            check(bits.empty());
            return;
        }
        check(bits.size() == stride && bits.data() >= dib.data() &&
              bits.data() + stride <= dib.data() + dib.size());
    }
}

void storeHeightBack(Bytes dib, const DibHeader& header) {
    std::vector<std::uint8_t> copy(dib.begin(), dib.end());
    const std::int32_t height = header.core ? std::int16_t(-header.height) : -header.height;
    check(storeDibHeight(copy, header, height));
    const std::optional<DibHeader> again = readDibHeader(copy);
    check(again && again->height == height && again->width == header.width && again->core == header.core);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes dib(data, size);
    const std::optional<DibHeader> header = readDibHeader(dib);
    if (!header) return 0;
    check(header->headerSize <= size);
    check(header->core ? header->headerSize == kDibCoreHeaderSize : header->headerSize >= kDibInfoHeaderSize);
    check(header->bitsOffset() >= header->headerSize);
    ByteReader in(dib);
    const Bytes table = in.spanAt(header->headerSize, header->colorCount() * header->colorEntrySize());
    check(in.ok() == (header->bitsOffset() <= size));
    check(in.ok() || table.empty());
    readRows(dib, *header);
    if (header->height != INT32_MIN) storeHeightBack(dib, *header);
    return 0;
}
