// Bitmap files loaded into device bitmaps of the screen. The file's own sizes and offset of the bits are
// not trusted: the bits follow the colour table, and a file whose rows are shorter than its header says
// is refused rather than read past its end.
#include <formats/dib.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "icons_internal.h"

namespace orva::utility {

namespace {

// Files are read whole into memory; no bitmap the screen can show comes near this.
constexpr LONG kLargestFile = 16L * 1024 * 1024;
constexpr UINT kReadPiece = 32767;
constexpr WORD kPaletteVersion = 0x300;
constexpr size_t kLargestPalette = 256;

// An open file handle, closed at the end of the scope.
class OpenedFile {
  public:
    explicit OpenedFile(LPCSTR path) : file_(_lopen(path, OF_READ | OF_SHARE_DENY_WRITE)) {}
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile() {
        if (file_ != HFILE_ERROR) _lclose(file_);
    }
    HFILE get() const { return file_; }
    explicit operator bool() const { return file_ != HFILE_ERROR; }

  private:
    HFILE file_;
};

// What follows the 14-byte file header, read in pieces; nothing when a piece comes short.
std::optional<std::vector<uint8_t>> readPackedDib(HFILE file, LONG length) {
    uint8_t fileHeader[formats::kDibFileHeaderSize];
    if (_lread(file, fileHeader, sizeof fileHeader) != sizeof fileHeader ||
        formats::readDibFileType(fileHeader) != formats::kDibFileType)
        return std::nullopt;
    std::vector<uint8_t> dib(size_t(length) - sizeof fileHeader);
    for (size_t done = 0; done < dib.size();) {
        const UINT piece = UINT(std::min<size_t>(dib.size() - done, kReadPiece));
        if (_lread(file, dib.data() + done, piece) != piece) return std::nullopt;
        done += piece;
    }
    return dib;
}

// The header of a DIB whose colour table and rows all lie inside it, in a form the screen can take.
std::optional<formats::DibHeader> checkedHeader(const std::vector<uint8_t>& dib) {
    const std::optional<formats::DibHeader> h = formats::readDibHeader(dib);
    if (!h || h->width <= 0 || h->height == 0 || h->planes != 1 || !formats::isDibBitCount(h->bitCount) ||
        h->compression != formats::kDibUncompressed)
        return std::nullopt;
    if (h->colorCount() > kLargestPalette || !formats::fits(dib.size(), h->bitsOffset(), h->pixelBytes()))
        return std::nullopt;
    return h;
}

// A logical palette of the table's colours; none for a bitmap without a colour table.
win16pp::Owned<HPALETTE> paletteOf(const std::vector<uint8_t>& dib, const formats::DibHeader& h) {
    const size_t count = h.colorCount();
    if (count == 0) return {};
    // LOGPALETTE declares one entry; the others follow it in the same block.
    std::vector<uint8_t> block(offsetof(LOGPALETTE, palPalEntry) + count * sizeof(PALETTEENTRY));
    const LOGPALETTE head{kPaletteVersion, WORD(count), {}};
    std::memcpy(block.data(), &head, offsetof(LOGPALETTE, palPalEntry));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* colour = dib.data() + h.headerSize + i * h.colorEntrySize();  // blue, green, red
        const PALETTEENTRY entry{colour[2], colour[1], colour[0], 0};
        std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry) + i * sizeof entry, &entry,
                    sizeof entry);
    }
    return win16pp::Owned<HPALETTE>(CreatePalette(reinterpret_cast<const LOGPALETTE*>(block.data())));
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;
namespace formats = orva::formats;

WINAPI_EXPORT HBITMAP WINAPI READDIB(HWND, LPCSTR path) {
    if (!OMEMISUSABLEPOINTER(path)) return 0;
    const OpenedFile file(path);
    if (!file) return 0;
    const LONG length = _llseek(file.get(), 0, 2);
    if (length < LONG(formats::kDibFileHeaderSize) || length > kLargestFile || _llseek(file.get(), 0, 0) != 0)
        return 0;
    const std::optional<std::vector<uint8_t>> dib = readPackedDib(file.get(), length);
    if (!dib) return 0;
    const std::optional<formats::DibHeader> header = checkedHeader(*dib);
    if (!header) return 0;
    const win16pp::Owned<HPALETTE> palette = paletteOf(*dib, *header);
    const win16pp::WindowDC screen(0);
    if (!screen) return 0;
    HPALETTE previous = 0;
    if (palette) {
        previous = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib->data());
    const HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                          dib->data() + header->bitsOffset(), info, DIB_RGB_COLORS);
    if (previous) SelectPalette(screen, previous, FALSE);
    return bitmap;
}
