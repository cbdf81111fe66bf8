// Icon bits records on buffered files. A record is only read back on a display with the metrics it was
// written for; one of another display is passed over whole, and bytes that are no record are left where
// they are, so a reader of a file of several records never stops in the middle of one.
#include <formats/icon_bits.h>

#include "icons_internal.h"

namespace orva::utility {

namespace {

formats::IconBitsFormat formatOf(const ORVAICONMETRICS& m) {
    return {m.width, m.height, m.planes, m.bitsPerPixel, m.maskSize, m.imageSize};
}

// The icon of the record at the file position (the position after it), or 0 with what the header said.
HICON readRecord(HINSTANCE instance, HORVAFILE file, const ORVAICONMETRICS& m,
                 std::optional<formats::IconBitsHeader>& header) {
    uint8_t bytes[formats::kIconBitsHeaderSize];
    if (ORVAFILEREAD(file, bytes, sizeof bytes) != sizeof bytes) return 0;
    header = formats::readIconBitsHeader(bytes);
    const formats::IconBitsFormat display = formatOf(m);
    if (!header || header->reserved != 0 || header->totalSize != display.recordSize() ||
        header->format != display)
        return 0;
    SharedBlock planes(WORD(display.recordSize() - formats::kIconBitsHeaderSize));
    const WORD size = WORD(m.maskSize + m.imageSize);
    if (!planes || ORVAFILEREAD(file, planes.data(), size) != size) return 0;
    return CreateIcon(instance, m.width, m.height, BYTE(m.planes), BYTE(m.bitsPerPixel), planes.data(),
                      planes.data() + m.maskSize);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;
namespace formats = orva::formats;

WINAPI_EXPORT BOOL WINAPI ORVAWRITEICONBITS(HICON icon, HORVAFILE file) {
    if (!icon || !file) return FALSE;
    const std::optional<ORVAICONMETRICS> m = iconMetrics();
    if (!m || !fitsInWord(formatOf(*m).recordSize())) return FALSE;
    const WORD total = WORD(formatOf(*m).recordSize());
    SharedBlock record(total);
    if (!record) return FALSE;
    uint8_t* planes = record.data() + formats::kIconBitsHeaderSize;
    if (!ORVAGETICONBITS(icon, planes, planes + m->maskSize)) return FALSE;
    formats::ByteWriter header;
    formats::writeIconBitsHeader(header, formatOf(*m));
    std::copy(header.bytes().begin(), header.bytes().end(), record.data());
    return ORVAFILEWRITE(file, record.data(), total) == total;
}

WINAPI_EXPORT HICON WINAPI ORVAREADICONBITS(HINSTANCE instance, HORVAFILE file) {
    if (!file) return 0;
    const std::optional<ORVAICONMETRICS> m = iconMetrics();
    if (!m || !fitsInWord(formatOf(*m).recordSize())) return 0;
    const LONG start = ORVAFILEGETPOSITION(file);
    if (start < 0) return 0;
    std::optional<formats::IconBitsHeader> header;
    if (const HICON icon = readRecord(instance, file, *m, header)) return icon;
    // A total below the header's own size would "skip" backwards into the record: such bytes are no record.
    const bool skip = header && header->totalSize >= formats::kIconBitsHeaderSize;
    ORVAFILESETPOSITION(file, start + (skip ? LONG(header->totalSize) : 0), 0);
    return 0;
}

WINAPI_EXPORT BOOL WINAPI ORVAWRITEICONBITSFILE(HICON icon, LPCSTR path) {
    return writeIconToNewFile(icon, path, ORVAWRITEICONBITS);
}

WINAPI_EXPORT HICON WINAPI ORVAREADICONBITSFILE(HINSTANCE instance, LPCSTR path) {
    if (!OMEMISUSABLEPOINTER(path)) return 0;
    HORVAFILE file = ORVAFILEOPEN(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (!file) return 0;
    const HICON icon = ORVAREADICONBITS(instance, file);
    ORVAFILECLOSE(file, TRUE);
    return icon;
}
