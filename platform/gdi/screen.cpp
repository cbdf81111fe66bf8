// The screen surface and PNG snapshots for USER, the viewer and tests.
#include "gdi_internal.h"
#include "gdi_state.h"

namespace orva::gdi {

// Returns null while no session is open. The pointer is borrowed from the session's screen, so
// callers must not delete it.
const Surface* screenSurface() {
    GdiState* gdi = gdiState();
    return gdi ? gdi->screen().get() : nullptr;
}

bool saveScreenPng(const std::filesystem::path& file, std::string& error) {
    const Surface* s = screenSurface();
    if (!s) {
        error = "no session is open";
        return false;
    }
    return savePng(*s, file, error);
}

// The area is in screen pixels and is clipped by savePng, so one lying wholly outside the screen
// fails there with its own message.
bool saveScreenPng(const IRect& area, const std::filesystem::path& file, std::string& error) {
    const Surface* s = screenSurface();
    if (!s) {
        error = "no session is open";
        return false;
    }
    return savePng(*s, area, file, error);
}

bool saveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file, std::string& error) {
    GdiState* gdi = gdiState();
    // Having no session and having a handle that is not a bitmap both end as null here and share
    // one error.
    BitmapData* bm = gdi ? gdi->get<BitmapData>(bitmap) : nullptr;
    if (!bm) {
        error = "not a bitmap handle";
        return false;
    }
    return savePng(*bm->surface, file, error);
}

}  // namespace orva::gdi
