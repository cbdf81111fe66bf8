// What the icons area's files share: the display's metrics, an icon split into its two planes, device
// bitmaps read as device-independent ones, and the blocks of the memory manager the exports work in.
#ifndef ORVA_UTILITY_ICONS_ICONS_INTERNAL_H
#define ORVA_UTILITY_ICONS_ICONS_INTERNAL_H

#include <orva2.h>
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orva::utility {

// The display's icon metrics, measured at the first use after the library's load; nothing when they
// cannot be measured (no screen).
std::optional<ORVAICONMETRICS> iconMetrics();

// An icon's planes, each a bitmap of the icon size: the mask monochrome, the image in the screen's format.
struct IconPlanes {
    win16pp::OwnedBitmap mask;
    win16pp::OwnedBitmap image;
};
// Draws the icon over white and over black and derives both planes; nothing for a bad icon or when a
// bitmap cannot be made (what was made is released).
std::optional<IconPlanes> splitIcon(HICON icon, const ORVAICONMETRICS& metrics);

// The bit count of the device-independent form of a bitmap of `planesTimesBits` bits per pixel.
WORD dibBitCountFor(int planesTimesBits);

// A bitmap as a device-independent bitmap, bottom row first, its colour table from the default palette.
struct DibImage {
    WORD bitCount = 0;
    std::vector<RGBQUAD> colours;  // 2, 16 or 256 entries; none for 24 bits
    std::vector<uint8_t> bits;
    DWORD imageSize = 0;  // bytes of `bits`
};
std::optional<DibImage> readDib(HBITMAP bitmap, int width, int height, WORD bitCount);

// A bitmap of the size and colour format converted to a one-plane, one-bit bitmap through its
// device-independent form.
win16pp::OwnedBitmap monochromeOf(HBITMAP bitmap, int width, int height, int planesTimesBits);

// A zero-filled shared block of the memory manager, freed at the end of the scope.
class SharedBlock {
  public:
    explicit SharedBlock(WORD size)
        : data_(static_cast<uint8_t*>(OMEMALLOC(size, TRUE, TRUE))), size_(size) {}
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock() {
        if (data_) OMEMFREE(data_);
    }
    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* data() const { return data_; }
    std::span<uint8_t> bytes() const { return {data_, data_ ? size_ : 0u}; }

  private:
    uint8_t* data_;
    WORD size_;
};

// Creates the file at `path`, lets `write` write the icon at its start and closes it: true when every byte
// reached the disk (a failed flush still closes the file, and is a failure).
inline bool writeIconToNewFile(HICON icon, LPCSTR path, BOOL(WINAPI* write)(HICON, HORVAFILE)) {
    if (!icon || !OMEMISUSABLEPOINTER(path)) return false;
    HORVAFILE file = ORVAFILEOPEN(path, OF_CREATE | OF_WRITE);
    if (!file) return false;
    const bool written = write(icon, file);
    if (HORVAFILE left = ORVAFILECLOSE(file, FALSE)) {
        ORVAFILECLOSE(left, TRUE);
        return false;
    }
    return written;
}

// The record's and the file image's size checks: they travel in 16-bit fields and through 16-bit writes.
inline bool fitsInWord(std::size_t size) {
    return size <= 0xFFFF;
}

}  // namespace orva::utility

#endif
