// The display's icon metrics: the icon size of USER, the screen's planes and bits per pixel of GDI, and
// the plane sizes the row rule gives. Measured once per load of the library.
#include <orvamodule.h>

#include <formats/icon_bits.h>

#include "icons_internal.h"
#include "icons_state.h"

namespace orva::utility {

namespace {

std::optional<ORVAICONMETRICS> measure() {
    const win16pp::WindowDC screen(0);
    if (!screen) return std::nullopt;
    const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
    const int planes = GetDeviceCaps(screen, PLANES), bits = GetDeviceCaps(screen, BITSPIXEL);
    if (width <= 0 || height <= 0 || planes <= 0 || bits <= 0) return std::nullopt;
    const formats::IconBitsFormat f =
        formats::iconBitsFormat(WORD(width), WORD(height), WORD(planes), WORD(bits));
    return ORVAICONMETRICS{f.width, f.height, f.planes, f.bitsPerPixel, f.maskSize, f.imageSize};
}

}  // namespace

std::optional<ORVAICONMETRICS> iconMetrics() {
    IconsState& state = sessionState<IconsState>();
    if (!state.metrics) state.metrics = measure();
    return state.metrics;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVAGETICONMETRICS(LPORVAICONMETRICS metrics) {
    if (!OMEMISUSABLEPOINTER(metrics)) return FALSE;
    const std::optional<ORVAICONMETRICS> measured = iconMetrics();
    if (!measured) return FALSE;
    *metrics = *measured;
    return TRUE;
}
