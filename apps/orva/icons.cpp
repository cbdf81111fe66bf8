// `orva icons FILE [--png DIR]`. The file's bytes are read on the host and taken apart by the formats
// library: an icon file's images in directory order, a module file's icon groups in resource table order
// (the order icon indexes count in) with the images each group names. Pictures are drawn by the platform
// the way the desktop shows an icon, over the window colour, so they need a session; listing does not.
#include "icons.h"

#include <formats/dib.h>
#include <formats/ico.h>
#include <formats/ne.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desk.h"
#include "gdi/gdi_internal.h"

namespace orva::app {

namespace {

namespace fs = std::filesystem;
namespace fmt = orva::formats;

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // larger than any icon or Windows 3.x module file

struct IconImage {
    std::vector<uint8_t> dib;  // header, colours, XOR image, AND mask
    int width = 0, height = 0;
    int bitCount = 0;
};

int help() {
    std::fputs(
        "usage: orva icons FILE [--png DIR]\n"
        "  lists the icons of an icon file (.ico) or a module file (.exe, .dll): index, size, colours\n"
        "  --png DIR    also writes each icon as DIR/INDEX.png, drawn over the window colour\n",
        stdout);
    return 0;
}

int badUsage(const std::string& message) {
    std::fprintf(stderr, "orva: %s\nTry 'orva icons --help'.\n", message.c_str());
    return 2;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "orva: %s\n", message.c_str());
    return 1;
}

// The bytes of a regular file of at most kMaxFileBytes; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readFile(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > kMaxFileBytes || error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The image with its size and colours from its own header; nothing for a damaged one.
std::optional<IconImage> imageOf(std::span<const uint8_t> dib) {
    const std::optional<fmt::DibHeader> header = fmt::readDibHeader(dib);
    if (!header || header->width < 1 || header->height < 2) return std::nullopt;
    return IconImage{std::vector<uint8_t>(dib.begin(), dib.end()), header->width, header->height / 2,
                     header->bitCount};
}

std::vector<IconImage> iconFileImages(const std::vector<uint8_t>& bytes) {
    std::vector<IconImage> images;
    const fmt::IconFileResult result = fmt::readIconFile(bytes);
    if (!result.directory || result.directory->type != fmt::kIconType) return images;
    for (const fmt::IconFileEntry& entry : result.directory->entries)
        if (auto image = imageOf(fmt::iconFileImage(bytes, entry))) images.push_back(std::move(*image));
    return images;
}

std::vector<IconImage> moduleImages(std::vector<uint8_t> bytes) {
    std::vector<IconImage> images;
    const std::optional<fmt::NeFile> module = fmt::NeFile::parse(std::move(bytes));
    if (!module) return images;
    for (const fmt::NeResource& group : module->resources()) {
        if (group.type != fmt::NeResourceId{fmt::kNeTypeGroupIcon, {}}) continue;
        const auto entries = fmt::readIconGroup(module->bytesOf(group), fmt::kIconType);
        if (!entries) continue;
        for (const fmt::IconGroupEntry& entry : *entries) {
            const fmt::NeResource* icon = module->find({fmt::kNeTypeIcon, {}}, {entry.id, {}});
            if (!icon) continue;
            if (auto image = imageOf(module->bytesOf(*icon))) images.push_back(std::move(*image));
        }
    }
    return images;
}

std::string colours(int bitCount) {
    if (bitCount >= 24) return "true colour";
    return std::to_string(1 << bitCount) + " colours";
}

// Draws the image as an icon over the window colour and saves it; false with `error` set.
bool writePng(const IconImage& image, const fs::path& file, std::string& error) {
    const HICON icon = gdi::iconFromDib(0, image.dib);
    if (!icon) {
        error = "the icon cannot be drawn";
        return false;
    }
    gdi::IconInfo size;
    gdi::iconInfo(icon, size);
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width, size.height);
    ReleaseDC(0, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all = {0, 0, SHORT(size.width), SHORT(size.height)};
    const HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &all, background);
    DeleteObject(background);
    DrawIcon(dc, 0, 0, icon);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DestroyIcon(icon);
    const bool saved = gdi::saveBitmapPng(bitmap, file, error);
    DeleteObject(bitmap);
    return saved;
}

int writePngs(const std::vector<IconImage>& images, const fs::path& directory) {
    std::error_code made;
    fs::create_directories(directory, made);
    if (made || !fs::is_directory(directory))
        return failure("cannot make the directory " + directory.string());
    std::string error;
    std::unique_ptr<Desk> desk = Desk::open({}, kernel::ClockMode::Virtual, error);
    if (!desk) return failure(error);
    for (size_t i = 0; i < images.size(); ++i) {
        const fs::path file = directory / (std::to_string(i) + ".png");
        if (!writePng(images[i], file, error)) return failure(file.string() + ": " + error);
    }
    return 0;
}

}  // namespace

int iconsCommand(int argc, char** argv) {
    std::optional<fs::path> file, pngDirectory;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return help();
        if (arg == "--png") {
            if (i + 1 >= argc) return badUsage("option '--png' needs a value");
            pngDirectory = fs::path(argv[++i]);
        } else if (arg.starts_with("--")) {
            return badUsage("unknown option '" + std::string(arg) + "' for 'icons'");
        } else if (file) {
            return badUsage("icons takes one FILE");
        } else {
            file = fs::path(arg);
        }
    }
    if (!file) return badUsage("icons takes one FILE");
    std::optional<std::vector<uint8_t>> bytes = readFile(*file);
    if (!bytes) return failure("cannot read " + file->string());
    const std::vector<IconImage> images =
        fmt::hasNeSignature(*bytes) ? moduleImages(std::move(*bytes)) : iconFileImages(*bytes);
    if (images.empty()) return failure(file->string() + " holds no icons");
    for (size_t i = 0; i < images.size(); ++i)
        std::printf("%zu  %dx%d  %s\n", i, images[i].width, images[i].height,
                    colours(images[i].bitCount).c_str());
    return pngDirectory ? writePngs(images, *pngDirectory) : 0;
}

}  // namespace orva::app
