// Program segment prefixes: each task's 256-byte PSP as DOS lays it out, made when it is first asked for
// and freed when the task exits. Code that reads another task's command tail locks the PSP's selector.
#include <algorithm>
#include <map>
#include <string>

#include "internal.h"
#include "memory.h"
#include "session.h"

namespace orva::kernel {

namespace {

constexpr DWORD kPspBytes = 256;
constexpr size_t kTailOffset = 0x80;
constexpr size_t kTailRoom = 127;  // 0x81..0xFF

struct ProgramSegmentPrefixes {
    std::map<WORD, HGLOBAL> byTask;
};

ProgramSegmentPrefixes* prefixes() {
    Session* session = Session::current();
    return session ? &session->state<ProgramSegmentPrefixes>() : nullptr;
}

// INT 20h at 0, the top of memory, the far call to DOS at 0x50, and the command tail at 0x80: its length
// byte (the tail's real length, up to 255, so that readers see a tail longer than the room) and as much of
// it as fits, ended by a carriage return when there is room.
void fill(BYTE* psp, const std::string& tail) {
    psp[0x00] = 0xCD;
    psp[0x01] = 0x20;
    psp[0x02] = 0x00;  // top of memory: paragraph 0xA000
    psp[0x03] = 0xA0;
    psp[0x50] = 0xCD;
    psp[0x51] = 0x21;
    psp[0x52] = 0xCB;
    for (size_t i = 0x5C; i < 0x80; ++i)
        psp[i] = (i == 0x5C || i == 0x6C) ? 0 : ' ';  // empty FCBs
    psp[kTailOffset] = static_cast<BYTE>(std::min<size_t>(tail.size(), 0xFF));
    const size_t copied = std::min(tail.size(), kTailRoom);
    std::copy(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(copied), psp + kTailOffset + 1);
    if (copied < kTailRoom) psp[kTailOffset + 1 + copied] = 0x0D;
}

}  // namespace

void releaseProgramSegmentPrefixOf(HTASK task) {
    ProgramSegmentPrefixes* p = prefixes();
    if (!p) return;
    auto it = p->byTask.find(task);
    if (it == p->byTask.end()) return;
    GlobalFree(it->second);
    p->byTask.erase(it);
}

}  // namespace orva::kernel

WINAPI_EXPORT HGLOBAL WINAPI GetTaskPDB(HTASK task) {
    orva::kernel::Session* session = orva::kernel::Session::current();
    orva::kernel::ProgramSegmentPrefixes* p = orva::kernel::prefixes();
    if (!session || !p || !session->scheduler().isTask(task)) return {};
    auto it = p->byTask.find(task);
    if (it != p->byTask.end()) return it->second;
    const HGLOBAL block =
        orva::kernel::allocateSystemBlock(GMEM_MOVEABLE | GMEM_ZEROINIT, orva::kernel::kPspBytes);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    if (!bytes) return {};
    orva::kernel::fill(bytes, session->scheduler().commandTailOf(task));
    GlobalUnlock(block);
    p->byTask.emplace(task, block);
    return block;
}

WINAPI_EXPORT HGLOBAL WINAPI GetCurrentPDB(void) {
    return GetTaskPDB(GetCurrentTask());
}
