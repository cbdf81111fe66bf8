// The raster engine against plain alternatives, side by side in one run:
// - BitBlt of the whole screen into a compatible bitmap against memcpy of the same pixel bytes, in one call
//   and row by row (one large memcpy may take the C library's uncached path for big blocks), and with
//   SRCINVERT against a plain XOR loop;
// - TextOut of 10,000 short strings against rendering the same glyphs with FreeType directly.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdlib.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"

namespace {

TemporarySession& session() {
    static TemporarySession s("gdi");
    return s;
}

const char* const kWords[] = {"File", "Edit", "Search", "Help", "Open...", "Save As", "Cancel", "OK"};
constexpr int kStrings = 10000;

// The whole screen blitted into a compatible bitmap with the raster operation given as the argument.
void BitBltFullScreen(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    const auto rop = DWORD(state.range(0));
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const int w = GetDeviceCaps(screen, HORZRES), h = GetDeviceCaps(screen, VERTRES);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(memory, 0, 0, w, h, screen, 0, 0, rop));
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(screen);
}
BENCHMARK(BitBltFullScreen)->Arg(SRCCOPY)->Arg(SRCINVERT)->Arg(SRCAND)->Arg(PATCOPY)->Arg(DSTINVERT);

// The same pixels (one byte each) combined with a plain XOR loop, the peer of SRCINVERT.
void XorFullScreen(benchmark::State& state) {
    const size_t bytes = 640 * 480;
    std::vector<uint8_t> from(bytes, 7), to(bytes, 3);
    for (auto _ : state) {
        for (size_t i = 0; i < bytes; ++i)
            to[i] ^= from[i];
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(XorFullScreen);

// The same pixels (one byte each) copied with memcpy.
void MemcpyFullScreen(benchmark::State& state) {
    const size_t bytes = 640 * 480;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(MemcpyFullScreen);

// The same bytes copied one screen row at a time, as the blit's plain-copy path does.
void MemcpyFullScreenByRows(benchmark::State& state) {
    const size_t width = 640, height = 480;
    std::vector<uint8_t> from(width * height, 7), to(width * height);
    for (auto _ : state) {
        for (size_t y = 0; y < height; ++y)
            std::memcpy(to.data() + y * width, from.data() + y * width, width);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(width * height));
}
BENCHMARK(MemcpyFullScreenByRows);

void TextOutShortStrings(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(screen, font);
    SetBkMode(screen, TRANSPARENT);
    for (auto _ : state) {
        for (int i = 0; i < kStrings; ++i) {
            const char* s = kWords[i % 8];
            TextOut(screen, (i * 37) % 560, (i * 13) % 460, s, int(std::strlen(s)));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kStrings);
    SelectObject(screen, old);
    DeleteObject(font);
    DeleteDC(screen);
}
BENCHMARK(TextOutShortStrings)->Unit(benchmark::kMillisecond);

// The same glyphs rendered by FreeType at the same size, monochrome and hinted, copied into a byte buffer.
void FreeTypeShortStrings(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face))
        return state.SkipWithError("FreeType or the font is missing");
    FT_Set_Pixel_Sizes(face, 0, 11);
    std::vector<uint8_t> screen(640 * 480, 15);
    for (auto _ : state) {
        for (int i = 0; i < kStrings; ++i) {
            const char* s = kWords[i % 8];
            int x = (i * 37) % 560;
            const int baseline = (i * 13) % 460 + 11;
            for (const char* p = s; *p; ++p) {
                if (FT_Load_Char(face, FT_ULong(uint8_t(*p)),
                                 FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
                    continue;
                const FT_Bitmap& b = face->glyph->bitmap;
                for (unsigned row = 0; row < b.rows; ++row) {
                    const int y = baseline - face->glyph->bitmap_top + int(row);
                    if (y < 0 || y >= 480) continue;
                    for (unsigned col = 0; col < b.width; ++col) {
                        const int px = x + face->glyph->bitmap_left + int(col);
                        if (px >= 0 && px < 640 &&
                            ((b.buffer[row * unsigned(b.pitch) + col / 8] >> (7 - col % 8)) & 1))
                            screen[size_t(y) * 640 + size_t(px)] = 0;
                    }
                }
                x += int(face->glyph->advance.x >> 6);
            }
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kStrings);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(FreeTypeShortStrings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
