// The icons of group items: made from the bits a Program Manager group file stores when they were made
// for this display, else extracted from the item's icon file; and the icon bits records of product group
// files, taken whole so that a group written again carries them unchanged.
#include <formats/bytes.h>
#include <win16pp/gdi.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "groups_internal.h"

namespace orva::utility {

namespace {

constexpr size_t kIconBitsHeaderSize = 30;
constexpr char kIconBitsSignature[14] = "ORVAICONBITS";

// Bytes of `planes` planes of a device bitmap, rows word-aligned as GetBitmapBits gives them.
size_t deviceBitsSize(int width, int height, int planes, int bitsPerPixel) {
    return size_t(height) * size_t(planes) * size_t((width * bitsPerPixel + 15) / 16) * 2;
}

HINSTANCE instanceOf(HWND window) {
    return HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
}

}  // namespace

HICON storedProgramManagerIcon(HWND window, WORD width, WORD height, BYTE bitsPerPixel, BYTE planes,
                               std::span<const std::uint8_t> andMask,
                               std::span<const std::uint8_t> xorImage) {
    if (!bitsPerPixel || !planes || andMask.empty() || xorImage.empty()) return HICON();
    if (width != GetSystemMetrics(SM_CXICON) || height != GetSystemMetrics(SM_CYICON)) return 0;
    if (xorImage.size() != andMask.size() * bitsPerPixel * planes) return 0;
    {
        const win16pp::WindowDC dc(window);
        if (!dc || GetDeviceCaps(dc, BITSPIXEL) != bitsPerPixel || GetDeviceCaps(dc, PLANES) != planes)
            return 0;
    }
    // The sizes the file states must also cover what the icon is made from.
    if (andMask.size() < deviceBitsSize(width, height, 1, 1) ||
        xorImage.size() < deviceBitsSize(width, height, planes, bitsPerPixel))
        return 0;
    return CreateIcon(instanceOf(window), width, height, planes, bitsPerPixel, andMask.data(),
                      xorImage.data());
}

HICON moduleIcon(HWND window, LPCSTR file, SHORT index) {
    if (!file[0] || index < 0) return HICON();  // index -1 would ask for the number of icons
    const HICON icon = ExtractIcon(instanceOf(window), file, UINT(index));
    return WORD(icon) > 1 ? icon : HICON();  // 1: the file is no module or icon file
}

bool readIconBitsRecord(HORVAFILE file, std::vector<std::uint8_t>& bits) {
    bits.assign(kIconBitsHeaderSize, 0);
    if (ORVAFILEREAD(file, bits.data(), WORD(bits.size())) != bits.size()) return false;
    formats::ByteReader header(bits);
    const formats::Bytes signature = header.span(sizeof(kIconBitsSignature));
    const std::uint16_t reserved = header.u16(), total = header.u16();
    header.skip(8);  // width, height, planes, bits per pixel
    const std::uint16_t maskSize = header.u16(), imageSize = header.u16();
    if (!header.ok() || !std::equal(signature.begin(), signature.end(), kIconBitsSignature) ||
        reserved != 0 || size_t(total) != kIconBitsHeaderSize + maskSize + imageSize)
        return false;
    bits.resize(total);
    const WORD rest = WORD(total - kIconBitsHeaderSize);
    return ORVAFILEREAD(file, bits.data() + kIconBitsHeaderSize, rest) == rest;
}

}  // namespace orva::utility
