// ExtractIcon: the icons of icon files, of NE module files on a drive, and of the modules of the session
// (whose module files may be stubs that name a built-in module). Every byte read comes from the file or the
// module's table and is checked against its size first.
#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/ico.h"
#include "formats/ne.h"
#include "gdi/gdi_internal.h"
#include "kernel/resources_internal.h"

namespace orva::shell {
namespace {

using Bytes = std::span<const BYTE>;

// The index that asks how many icons a file holds.
constexpr UINT kCountIcons = 0xFFFF;

// Icon files and module files larger than this are not read (no icon file or 16-bit module comes close).
constexpr LONG kLargestFile = 16 * 1024 * 1024;

// The whole of a file found as OpenFile finds it, and its full path; nothing when it is missing, unreadable
// or too large.
std::optional<std::vector<BYTE>> readFile(const char* name, std::string& path) {
    OFSTRUCT of{};
    const HFILE file = OpenFile(name, &of, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return std::nullopt;
    char ansi[sizeof(of.szPathName)];
    OemToAnsi(of.szPathName, ansi);
    path = ansi;
    const LONG size = _llseek(file, 0, 2);
    std::optional<std::vector<BYTE>> bytes;
    if (size >= 0 && size <= kLargestFile && _llseek(file, 0, 0) == 0) {
        bytes.emplace(static_cast<size_t>(size));
        DWORD done = 0;
        while (done < DWORD(size)) {
            const UINT chunk = static_cast<UINT>(std::min<DWORD>(DWORD(size) - done, 0x8000));
            const UINT got = _lread(file, bytes->data() + done, chunk);
            if (got == 0 || got == UINT(HFILE_ERROR)) break;
            done += got;
        }
        if (done != DWORD(size)) bytes.reset();
    }
    _lclose(file);
    return bytes;
}

// Where icons come from: the icon groups in order, and the images by id.
struct IconSource {
    std::vector<Bytes> groups;
    std::function<Bytes(WORD id)> image;
};

// An icon file's directory as an icon group (whose entries name images by number, from 1), so one rule
// picks the best image of both. Nothing when the directory or an image lies outside the file.
std::optional<IconSource> iconFileSource(const std::vector<BYTE>& file, std::vector<BYTE>& group) {
    const Bytes bytes(file);
    const formats::IconFileResult read = formats::readIconFile(bytes);
    if (!read.directory) return std::nullopt;
    std::vector<Bytes> images;
    std::vector<formats::IconGroupEntry> entries;
    for (const formats::IconFileEntry& e : read.directory->entries) {
        images.push_back(formats::iconFileImage(bytes, e));
        entries.push_back(
            {e.width, e.height, e.colorCount, e.planes, e.bitCount, e.bytes, WORD(entries.size() + 1)});
    }
    group = formats::writeIconGroup(formats::kIconType, entries);
    IconSource source;
    source.groups.push_back(Bytes(group));
    source.image = [images](WORD id) { return id >= 1 && id <= images.size() ? images[id - 1] : Bytes(); };
    return source;
}

IconSource moduleFileSource(const formats::NeFile& module) {
    IconSource source;
    for (const formats::NeResource& r : module.resources()) {
        if (r.type == formats::NeResourceId{formats::kNeTypeGroupIcon, {}})
            source.groups.push_back(module.bytesOf(r));
    }
    source.image = [&module](WORD id) {
        const formats::NeResource* r = module.find({formats::kNeTypeIcon, {}}, {id, {}});
        return r ? module.bytesOf(*r) : Bytes();
    };
    return source;
}

IconSource moduleTableSource(const kernel::ResourceTable& table) {
    IconSource source;
    for (DWORD i = 0; i < table.count; ++i) {
        const kernel::ResourceEntry& e = table.entries[i];
        if (!e.type.name && e.type.id == formats::kNeTypeGroupIcon)
            source.groups.push_back(Bytes(e.data, e.size));
    }
    source.image = [&table](WORD id) {
        return kernel::resourceBytes(table, MAKEINTRESOURCE(formats::kNeTypeIcon), MAKEINTRESOURCE(id));
    };
    return source;
}

// True when a loaded module's file is the one at `path` (a module of the same name elsewhere is another).
bool isModuleFile(HMODULE module, const std::string& path) {
    char file[128];
    if (GetModuleFileName(module, file, sizeof(file)) == 0) return false;
    return lstrcmpi(file, path.c_str()) == 0;
}

HICON extract(HINSTANCE instance, const IconSource& source, UINT index) {
    if (index == kCountIcons) return HICON(static_cast<UINT>(source.groups.size()));
    if (index >= source.groups.size()) return {};
    const kernel::IconDisplay d = kernel::iconDisplay();
    const WORD id =
        kernel::bestGroupImage(source.groups[index], false, d.iconSize, d.iconSize, d.iconBitCount);
    return id ? gdi::iconFromDib(instance, source.image(id)) : HICON();
}

}  // namespace
}  // namespace orva::shell

using namespace orva::shell;

WINAPI_EXPORT HICON WINAPI ExtractIcon(HINSTANCE instance, LPCSTR file, UINT index) {
    if (!file || !*file) return {};
    std::string path;
    const std::optional<std::vector<BYTE>> bytes = readFile(file, path);
    if (!bytes) return {};
    if (orva::formats::iconFileType(*bytes) == orva::formats::kIconType) {
        std::vector<BYTE> group;
        const std::optional<IconSource> icons = iconFileSource(*bytes, group);
        return icons ? extract(instance, *icons, index) : HICON();
    }
    if (orva::formats::hasNeSignature(*bytes)) {
        const std::optional<orva::formats::NeFile> module = orva::formats::NeFile::parse(*bytes);
        return module ? extract(instance, moduleFileSource(*module), index) : HICON();
    }
    // A module file that names a module of the session carries that module's compiled resources.
    if (const HMODULE module = GetModuleHandle(path.c_str()); module && isModuleFile(module, path)) {
        if (const orva::kernel::ResourceTable* table = orva::kernel::resourceTableOf(module))
            return extract(instance, moduleTableSource(*table), index);
    }
    // A file that is neither an icon file nor a module holds no icons to count; asked for one, it gives
    // Windows' 1 for "not an icon file".
    return index == kCountIcons ? HICON() : HICON(1);
}
