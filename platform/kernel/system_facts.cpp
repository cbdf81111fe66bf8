// System facts and the task functions of the public interface, from the session's machine.ini and its
// scheduler.
#include "session.h"

namespace {

orva::kernel::Session* session() {
    return orva::kernel::Session::current();
}

}  // namespace

WINAPI_EXPORT DWORD WINAPI GetVersion(void) {
    orva::kernel::Session* s = session();
    if (!s) return 0;
    const orva::kernel::MachineConfig& m = s->machine();
    // machine.ini keeps the DOS version as function 30h returns it (major in the low byte); GetVersion
    // has the major in the high byte.
    const WORD dos = static_cast<WORD>((LOBYTE(m.dosVersion) << 8) | HIBYTE(m.dosVersion));
    return static_cast<DWORD>(MAKELONG(m.windowsVersion, dos));
}

WINAPI_EXPORT DWORD WINAPI GetWinFlags(void) {
    orva::kernel::Session* s = session();
    if (!s) return 0;
    const orva::kernel::MachineConfig& m = s->machine();
    DWORD flags = WF_PMODE;
    flags |= m.enhancedMode ? WF_ENHANCED : WF_STANDARD;
    if (m.cpu == 286) flags |= WF_CPU286;
    if (m.cpu == 386) flags |= WF_CPU386;
    if (m.cpu == 486) flags |= WF_CPU486;
    if (m.coprocessor) flags |= WF_80x87;
    if (m.emsFrame == orva::kernel::MachineConfig::EmsFrame::Large) flags |= WF_LARGEFRAME;
    if (m.emsFrame == orva::kernel::MachineConfig::EmsFrame::Small) flags |= WF_SMALLFRAME;
    return flags;
}

WINAPI_EXPORT HTASK WINAPI GetCurrentTask(void) {
    return orva::kernel::currentTask();
}

WINAPI_EXPORT UINT WINAPI GetNumTasks(void) {
    orva::kernel::Session* s = session();
    return s ? static_cast<UINT>(s->scheduler().tasks().size()) : 0;
}

WINAPI_EXPORT BOOL WINAPI IsTask(HTASK task) {
    orva::kernel::Session* s = session();
    return s && s->scheduler().isTask(task);
}

WINAPI_EXPORT void WINAPI Yield(void) {
    if (orva::kernel::Session* s = session()) s->scheduler().yield();
}

WINAPI_EXPORT void WINAPI DirectedYield(HTASK task) {
    if (orva::kernel::Session* s = session()) s->scheduler().directedYield(task);
}

WINAPI_EXPORT DWORD WINAPI GetTickCount(void) {
    orva::kernel::Session* s = session();
    return s ? s->clock().ticksMs() : 0;
}

WINAPI_EXPORT DWORD WINAPI GetCurrentTime(void) {
    return GetTickCount();
}
