// Random bytes as icon bits records and as icon files: the record reader either makes an icon and moves
// past the record, or leaves the position at the start or just past a skipped record; the icon file
// reader's images lie inside the file.
#include <formats/ico.h>
#include <formats/icon_bits.h>
#include <orva2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_session.h"

using namespace orva::formats;

namespace {

orva::fuzz::FuzzSession g_fuzz;

void check(bool ok) {
    if (!ok) std::abort();
}

void readIconFileBytes(Bytes bytes) {
    const IconFileResult read = readIconFile(bytes);
    if (!read.directory) return;
    for (const IconFileEntry& e : read.directory->entries)
        check(iconFileImage(bytes, e).size() == e.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readIconFileBytes(Bytes(data, size));
    if (!g_fuzz.isOpen() && !g_fuzz.open("iconbits", "FUZZ.BIN")) return 0;
    if (!ORVADLLINITIALIZE()) return 0;
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    HORVAFILE file = ORVAFILEOPEN("C:\\FUZZ.BIN", OF_READ);
    if (file) {
        const HICON icon = ORVAREADICONBITS(0, file);
        const LONG position = ORVAFILEGETPOSITION(file);
        const std::optional<IconBitsHeader> header = readIconBitsHeader(Bytes(data, size));
        if (icon) {
            check(header && position == header->totalSize);
            DestroyIcon(icon);
        } else {
            check(position == 0 || (header && position == header->totalSize));
        }
        ORVAFILECLOSE(file, TRUE);
    }
    ORVADLLTERMINATE();
    return 0;
}
