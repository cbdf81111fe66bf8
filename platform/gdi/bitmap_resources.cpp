// LoadBitmap: device bitmaps made from the DIBs that bitmap resources hold (a .bmp file without its file
// header), and the same conversion for the images of cursors.
#include <cstring>
#include <vector>

#include "formats/dib.h"
#include "gdi_internal.h"
#include "gdi_state.h"
#include "kernel/resources_internal.h"

namespace orva::gdi {

namespace {

// What a packed DIB's header says, checked against its bytes: an uncompressed bitmap of 1, 4, 8 or 24 bits
// whose colour table lies inside it.
struct PackedDib {
    formats::DibHeader header;
    int width = 0, height = 0;
    bool topDown = false;
    size_t bitsAt = 0;  // the header and the colour table
    size_t stride = 0;
};

bool readHeader(std::span<const BYTE> dib, PackedDib& out) {
    const std::optional<formats::DibHeader> header = formats::readDibHeader(dib);
    if (!header || header->compression != formats::kDibUncompressed) return false;
    out.header = *header;
    out.width = int(header->width);
    out.topDown = header->height < 0;
    out.height = out.topDown ? -int(header->height) : int(header->height);
    if (out.width <= 0 || out.height <= 0 || !formats::isDibBitCount(header->bitCount)) return false;
    // The table of a 24-bit DIB is optional and never larger than the bytes that follow the header.
    if (header->colorCount() > dib.size() / header->colorEntrySize()) return false;
    out.bitsAt = header->bitsOffset();
    out.stride = formats::dibStride(uint32_t(out.width), header->bitCount);
    return out.bitsAt <= dib.size();
}

}  // namespace

HBITMAP bitmapFromPackedDib(std::span<const BYTE> dib, int rows, bool monochrome) {
    PackedDib f;
    if (!readHeader(dib, f)) return {};
    if (rows <= 0) rows = f.height;
    if (rows > f.height || f.stride * size_t(rows) > dib.size() - f.bitsAt) return {};
    // The header and colours are copied to aligned memory, with the height of the rows taken.
    std::vector<uint32_t> info((f.bitsAt + 3) / 4);
    std::memcpy(info.data(), dib.data(), f.bitsAt);
    auto* bytes = reinterpret_cast<BYTE*>(info.data());
    formats::storeDibHeight(std::span(bytes, f.bitsAt), f.header, f.topDown ? -rows : rows);
    GdiState* gdi = gdiState();
    if (!gdi) return {};
    const PixelFormat format =
        monochrome || f.header.bitCount == 1 ? PixelFormat{1, 1} : gdi->screenDevice().format;
    const HBITMAP bitmap = CreateBitmap(f.width, rows, format.planes, format.bitsPerPixel, nullptr);
    if (!bitmap) return {};
    if (SetDIBits(0, bitmap, 0, UINT(rows), dib.data() + f.bitsAt, reinterpret_cast<const BITMAPINFO*>(bytes),
                  DIB_RGB_COLORS) != rows) {
        DeleteObject(bitmap);
        return {};
    }
    return bitmap;
}

}  // namespace orva::gdi

// The system's own bitmaps (a null instance) are not drawn: they give 0, as a missing bitmap does.
WINAPI_EXPORT HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (instance == 0 || name == nullptr) return {};
    const orva::kernel::ResourceTable* table = orva::kernel::resourceTableOf(instance);
    if (!table) return {};
    return orva::gdi::bitmapFromPackedDib(orva::kernel::bitmapResource(*table, name));
}
