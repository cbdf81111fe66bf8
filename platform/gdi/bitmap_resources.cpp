// LoadBitmap: device bitmaps made from the DIBs that bitmap resources hold (a .bmp file without its file
// header), and the same conversion for the images of cursors.
#include <cstring>
#include <vector>

#include "gdi_internal.h"
#include "gdi_state.h"
#include "kernel/resources_internal.h"

namespace orva::gdi {

namespace {

WORD word(std::span<const BYTE> b, size_t at) {
    return WORD(b[at] | b[at + 1] << 8);
}
DWORD dword(std::span<const BYTE> b, size_t at) {
    return word(b, at) | DWORD(word(b, at + 2)) << 16;
}

// What a packed DIB's header says, checked against its bytes.
struct PackedDib {
    size_t headerSize = 0;
    int width = 0, height = 0, bitCount = 0;
    bool topDown = false;
    size_t bitsAt = 0;  // the header and the colour table
    size_t stride = 0;
};

bool readHeader(std::span<const BYTE> dib, PackedDib& out) {
    if (dib.size() < sizeof(BITMAPCOREHEADER)) return false;
    out.headerSize = dword(dib, 0);
    DWORD used = 0;
    size_t entrySize = 0;
    if (out.headerSize == sizeof(BITMAPCOREHEADER)) {
        out.width = int16_t(word(dib, 4));
        out.height = int16_t(word(dib, 6));
        out.bitCount = word(dib, 10);
        entrySize = sizeof(RGBTRIPLE);
    } else if (out.headerSize >= sizeof(BITMAPINFOHEADER) && out.headerSize <= dib.size()) {
        out.width = int(LONG(dword(dib, 4)));
        out.height = int(LONG(dword(dib, 8)));
        out.bitCount = word(dib, 14);
        if (dword(dib, 16) != BI_RGB) return false;
        used = dword(dib, 32);
        entrySize = sizeof(RGBQUAD);
    } else {
        return false;
    }
    out.topDown = out.height < 0;
    if (out.topDown) out.height = -out.height;
    if (out.width <= 0 || out.height <= 0) return false;
    if (out.bitCount != 1 && out.bitCount != 4 && out.bitCount != 8 && out.bitCount != 24) return false;
    const size_t full = out.bitCount <= 8 ? size_t(1) << out.bitCount : 0;
    const size_t colours = used != 0 && (full == 0 || used < full) ? used : full;
    // The table of a 24-bit DIB is optional and never larger than the bytes that follow the header.
    if (colours > dib.size() / entrySize) return false;
    out.bitsAt = out.headerSize + colours * entrySize;
    out.stride = ((size_t(out.width) * size_t(out.bitCount) + 31) / 32) * 4;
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
    if (f.headerSize == sizeof(BITMAPCOREHEADER)) {
        const auto height = int16_t(f.topDown ? -rows : rows);
        std::memcpy(bytes + 6, &height, sizeof height);
    } else {
        const auto height = LONG(f.topDown ? -rows : rows);
        std::memcpy(bytes + 8, &height, sizeof height);
    }
    GdiState* gdi = gdiState();
    if (!gdi) return {};
    const PixelFormat format = monochrome || f.bitCount == 1 ? PixelFormat{1, 1} : gdi->screenDevice().format;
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
