// Helpers of the GDI tests: a memory DC with its own bitmap, pixel reading, and PNG snapshots.
#ifndef ORVA_TEST_GDI_SUPPORT_H
#define ORVA_TEST_GDI_SUPPORT_H

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "gdi/gdi_internal.h"
#include "session_test.h"

namespace orva::test {

// A memory DC holding a bitmap of the screen's format (or monochrome), filled white.
class Canvas {
  public:
    Canvas(int width, int height, bool monochrome = false) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = monochrome ? CreateBitmap(width, height, 1, 1, nullptr) : screenCompatible(width, height);
        previous_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, width, height, WHITENESS);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
    // Saves the bitmap under the test output folder (ORVA_TEST_OUTPUT or the temp directory) for viewing.
    std::filesystem::path save(const std::string& name) const {
        const char* env = std::getenv("ORVA_TEST_OUTPUT");
        const std::filesystem::path dir =
            env ? env : std::filesystem::temp_directory_path() / "orva-gdi-tests";
        std::filesystem::create_directories(dir);
        const auto file = dir / (name + ".png");
        std::string error;
        EXPECT_TRUE(gdi::saveBitmapPng(bitmap_, file, error)) << error;
        return file;
    }

  private:
    static HBITMAP screenCompatible(int width, int height) {
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HBITMAP b = CreateCompatibleBitmap(screen, width, height);
        DeleteDC(screen);
        return b;
    }
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace orva::test

#endif
