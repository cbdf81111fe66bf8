// Icon files of one image, as the display shows the icon: the image as a device-independent bitmap with
// the default palette's colours, then the mask, both bottom row first, under a directory of one entry.
#include <formats/dib.h>
#include <formats/ico.h>

#include <algorithm>

#include "icons_internal.h"

namespace orva::utility {

namespace {

constexpr DWORD kImageOffset = formats::kIconHeaderSize + formats::kIconFileEntrySize;

// The mask's rows in reverse order. Rows are the mask bitmap's own (4 bytes for 32 pixels), so icons of
// other widths keep their rows whole.
std::vector<uint8_t> bottomUpMask(HBITMAP mask, const ORVAICONMETRICS& m) {
    std::vector<uint8_t> bits(m.maskSize);
    if (GetBitmapBits(mask, m.maskSize, bits.data()) != m.maskSize) return {};
    const size_t row = bits.size() / m.height;
    std::vector<uint8_t> reversed;
    reversed.reserve(bits.size());
    for (size_t y = m.height; y-- > 0;)
        reversed.insert(reversed.end(), bits.begin() + std::ptrdiff_t(y * row),
                        bits.begin() + std::ptrdiff_t((y + 1) * row));
    return reversed;
}

// The three parts of the file: the directory, the image's header with its colours and bits, the mask.
struct IconFileParts {
    std::vector<uint8_t> directory, image, mask;
};

std::optional<IconFileParts> iconFileParts(HICON icon) {
    const std::optional<ORVAICONMETRICS> m = iconMetrics();
    if (!m) return std::nullopt;
    const std::optional<IconPlanes> planes = splitIcon(icon, *m);
    if (!planes) return std::nullopt;
    const std::optional<DibImage> dib =
        readDib(planes->image, m->width, m->height, dibBitCountFor(m->planes * m->bitsPerPixel));
    IconFileParts parts;
    parts.mask = bottomUpMask(planes->mask, *m);
    if (!dib || parts.mask.empty()) return std::nullopt;

    formats::ByteWriter image;
    // The header of an icon image counts both planes in its height and its size.
    formats::writeDibInfoHeader(image, m->width, 2 * m->height, dib->bitCount, dib->imageSize + m->maskSize);
    for (const RGBQUAD& c : dib->colours) {
        image.u8(c.rgbBlue);
        image.u8(c.rgbGreen);
        image.u8(c.rgbRed);
        image.u8(0);
    }
    image.raw(dib->bits);
    parts.image = image.take();
    if (!fitsInWord(parts.image.size()) || !fitsInWord(parts.mask.size())) return std::nullopt;

    formats::IconFileEntry entry;
    entry.width = uint8_t(m->width);
    entry.height = uint8_t(m->height);
    entry.colorCount = m->planes > 1 || m->bitsPerPixel > 1 ? 16 : 2;
    entry.planes = m->planes;
    entry.bitCount = m->bitsPerPixel;
    entry.bytes = DWORD(parts.image.size() + parts.mask.size());
    entry.offset = kImageOffset;
    formats::ByteWriter directory;
    formats::writeIconFileDirectory(directory, {formats::kIconType, {entry}});
    parts.directory = directory.take();
    return parts;
}

bool writeAll(HORVAFILE file, const std::vector<uint8_t>& bytes) {
    return ORVAFILEWRITE(file, bytes.data(), WORD(bytes.size())) == bytes.size();
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVAWRITEICON(HICON icon, HORVAFILE file) {
    if (!icon || !file) return FALSE;
    const std::optional<IconFileParts> parts = iconFileParts(icon);
    return parts && writeAll(file, parts->directory) && writeAll(file, parts->image) &&
           writeAll(file, parts->mask);
}

WINAPI_EXPORT BOOL WINAPI ORVAWRITEICONFILE(HICON icon, LPCSTR path) {
    return writeIconToNewFile(icon, path, ORVAWRITEICON);
}
