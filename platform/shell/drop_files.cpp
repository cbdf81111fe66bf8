// Dropped files: the drop block, WM_DROPFILES, and the Drag functions that read the block. The block's
// bytes may have been written by anyone, so every read stays inside its GlobalSize.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "drop.h"

namespace orva::shell {
namespace {

// Packs file names and a drop point into one global memory block, posts it to a window and reads
// it back for the receiver. dropFiles builds the block with makeDropBlock and passes its handle in
// WM_DROPFILES. DragQueryFile and DragQueryPoint open a DropView for the length of one call, which
// checks the header and keeps the block locked. DragFinish frees the block, so queries must come
// before it.
constexpr WORD kNamesOffset = 8;

// A locked drop block; the names start at `names` and the block ends at `end`.
class DropView {
  public:
    explicit DropView(HDROP drop) : block_(HGLOBAL(drop)) {
        const DWORD size = block_ ? GlobalSize(block_) : 0;
        // Eight bytes hold the four header words, so word(0) to word(6) stay in bounds for a valid
        // view.
        if (size < kNamesOffset) return;
        bytes_ = static_cast<const BYTE*>(GlobalLock(block_));
        if (!bytes_) return;
        size_ = size;
        const WORD offset = word(0);
        // An offset equal to the size is accepted and gives an empty list. A bad one clears size_
        // but not bytes_, so the destructor still unlocks.
        if (offset < kNamesOffset || offset > size_) size_ = 0;
    }
    ~DropView() {
        if (bytes_) GlobalUnlock(block_);
    }
    DropView(const DropView&) = delete;
    DropView& operator=(const DropView&) = delete;

    bool valid() const { return size_ != 0; }
    WORD word(DWORD at) const { return WORD(bytes_[at] | bytes_[at + 1] << 8); }

    // The names in order; a name not ended by a NUL inside the block is not counted.
    std::vector<std::string_view> names() const {
        std::vector<std::string_view> result;
        DWORD at = word(0);
        while (at < size_ && bytes_[at] != 0) {
            const char* start = reinterpret_cast<const char*>(bytes_ + at);
            const size_t length = strnlen(start, size_ - at);
            // Reaching the block's end means strnlen found no NUL.
            if (at + length >= size_) break;
            result.emplace_back(start, length);
            at += static_cast<DWORD>(length) + 1;
        }
        return result;
    }

  private:
    HGLOBAL block_;
    const BYTE* bytes_ = nullptr;
    DWORD size_ = 0;
};

}  // namespace

HDROP makeDropBlock(const std::vector<std::string>& files, POINT point, bool inNonClientArea) {
    // The extra byte is the list's final NUL, supplied by GMEM_ZEROINIT; A.TXT alone makes 8 + 1 +
    // 6 = 15 bytes.
    DWORD size = kNamesOffset + 1;
    for (const std::string& file : files)
        size += static_cast<DWORD>(file.size()) + 1;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size);
    if (!block) return {};
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    auto putWord = [bytes](size_t at, WORD value) {
        bytes[at] = BYTE(value);
        bytes[at + 1] = BYTE(value >> 8);
    };
    putWord(0, kNamesOffset);
    putWord(2, WORD(point.x));
    putWord(4, WORD(point.y));
    putWord(6, inNonClientArea ? 1 : 0);
    size_t at = kNamesOffset;
    for (const std::string& file : files) {
        std::memcpy(bytes + at, file.c_str(), file.size() + 1);
        at += file.size() + 1;
    }
    GlobalUnlock(block);
    return HDROP(block);
}

BOOL dropFiles(HWND target, const std::vector<std::string>& files, POINT point, bool inNonClientArea) {
    if (!IsWindow(target) || !(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return FALSE;
    const HDROP drop = makeDropBlock(files, point, inNonClientArea);
    if (!drop) return FALSE;
    if (!PostMessage(target, WM_DROPFILES, WPARAM(drop), 0)) {
        // With no message posted, no receiver will call DragFinish, so the block is still owned
        // here.
        GlobalFree(HGLOBAL(drop));
        return FALSE;
    }
    return TRUE;
}

}  // namespace orva::shell

WINAPI_EXPORT void WINAPI DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd)) return;
    const LONG style = GetWindowLong(hwnd, GWL_EXSTYLE);
    SetWindowLong(hwnd, GWL_EXSTYLE, accept ? style | WS_EX_ACCEPTFILES : style & ~WS_EX_ACCEPTFILES);
}

WINAPI_EXPORT UINT WINAPI DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    const orva::shell::DropView view(drop);
    if (!view.valid()) return 0;
    // These views point into the locked block and must not outlive `view`.
    const std::vector<std::string_view> names = view.names();
    if (index == 0xFFFF) return static_cast<UINT>(names.size());
    if (index >= names.size()) return 0;
    const std::string_view name = names[index];
    if (!buffer) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    // Size 0 has already returned, so size - 1 cannot wrap; a 12-character name with size 8 copies
    // 7 characters and returns 7.
    const size_t copied = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

WINAPI_EXPORT BOOL WINAPI DragQueryPoint(HDROP drop, POINT FAR* point) {
    const orva::shell::DropView view(drop);
    if (!view.valid() || !point) return FALSE;
    // Coordinates are signed 16-bit values: 0xFFF6 becomes -10. They are filled in even when the
    // result is FALSE for a non-client drop.
    point->x = int16_t(view.word(2));
    point->y = int16_t(view.word(4));
    return view.word(6) == 0;
}

WINAPI_EXPORT void WINAPI DragFinish(HDROP drop) {
    if (drop) GlobalFree(HGLOBAL(drop));
}

WINAPI_EXPORT HDROP WINAPI DragCreateFiles(LPCSTR files, const POINT FAR* point, BOOL inNonClientArea) {
    std::vector<std::string> names;
    for (const char* name = files; name && *name; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return orva::shell::makeDropBlock(names, point ? *point : POINT{}, inNonClientArea != FALSE);
}
