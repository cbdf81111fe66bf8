// Random bytes through the reader of NE module files: whatever it accepts lies inside the file, and writing
// the accepted resources out again reads back the same.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <formats/ne.h>

using namespace orva::formats;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Lookups ignore the case of names, so the rewritten file keeps one resource of each such key.
bool sameKey(const NeWriteResource& w, const NeResource& r) {
    return w.type.id == r.type.id && upper(w.type.name) == upper(r.type.name) && w.name.id == r.name.id &&
           upper(w.name.name) == upper(r.name.name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = NeFile::parse(std::vector<uint8_t>(data, data + size));
    if (!file) return 0;

    NeModuleContents contents;
    contents.moduleName = file->moduleName().empty() ? "M" : file->moduleName();
    contents.isLibrary = file->isLibrary();
    unsigned sum = 0;
    for (const NeResource& r : file->resources()) {
        check(uint64_t{r.offset} + r.length <= size);
        const auto bytes = file->bytesOf(r);
        for (uint8_t b : bytes)
            sum += b;  // every byte is readable
        check(file->find(r.type, r.name) != nullptr);
        if ((r.type.isNumber() && (r.type.id == 0 || r.type.id >= 0x8000)) || r.name.name.size() > 255)
            continue;
        if (std::any_of(contents.resources.begin(), contents.resources.end(),
                        [&](const NeWriteResource& w) { return sameKey(w, r); }))
            continue;
        contents.resources.push_back(
            {r.type, r.name, r.flags, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    (void)sum;

    const auto rewritten = writeNeFile(contents);
    if (!rewritten) return 0;  // too large for the format once padded, or a name the writer refuses
    const auto again = NeFile::parse(*rewritten);
    check(again.has_value());
    check(again->moduleName() == contents.moduleName);
    check(again->resources().size() == contents.resources.size());
    for (const NeWriteResource& w : contents.resources) {
        const NeResource* r = again->find(w.type, w.name);
        check(r != nullptr);
        const auto bytes = again->bytesOf(*r);
        check(bytes.size() >= w.data.size());
        for (size_t i = 0; i < w.data.size(); ++i)
            check(bytes[i] == w.data[i]);
    }
    return 0;
}
