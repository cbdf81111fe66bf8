// The other interrupts: INT 25h (absolute disk read), INT 2Fh (multiplex: the CD-ROM extension, the network,
// and resident components registered by multiplex id), INT 2Ah (network), INT 13h (diskette type) and
// INT 1Ah (BIOS ticks). Each runs on explicit inputs so tests can drive it without a session; the exported
// entry points of win16/dos.h run them on the current session.
#ifndef ORVA_DOS_INTERRUPTS_H
#define ORVA_DOS_INTERRUPTS_H

#include <windows.h>

#include <functional>

#include "../kernel/machine.h"
#include "dos_files.h"
#include "int21.h"

namespace orva::dos {

// A resident component's answer to INT 2Fh with AH = its multiplex id: returns false to leave the call
// unanswered (registers unchanged, carry as the caller set it).
using MultiplexHandler = std::function<bool(DOSREGS& regs)>;
// Registers the handler of a multiplex id in the open session; an empty handler removes it. Outside a
// session (a component's static initialiser) it installs the handler every session starts with.
void registerMultiplexHandler(BYTE id, MultiplexHandler handler);

// The BIOS clock's midnight flag: set when the local date changed since the last read of the ticks.
struct BiosClockState {
    bool started = false;
    WORD lastDate = 0;
};

// Number of BIOS ticks in a day: the BIOS counts 1573040 (18.2065 a second) and wraps to 0 at midnight.
inline constexpr DWORD kBiosTicksPerDay = 1573040;

void runInt25(DosFiles& dos, WORD dosVersion, DOSREGS& regs);
void runInt2F(DosFiles& dos, const kernel::MachineConfig& machine, DOSREGS& regs);
void runInt2A(DosFiles& dos, const kernel::MachineConfig& machine, DOSREGS& regs);
void runInt13(const kernel::MachineConfig& machine, DOSREGS& regs);
void runInt1A(const DosMachineFacts& facts, BiosClockState& clock, DOSREGS& regs);

// The DOS layer of the current session, made from its machine on first use, with the devices installed
// and AUX output kept; null outside a session.
struct SessionDos {
    DosFiles* files = nullptr;
    Int21State* int21 = nullptr;
    BiosClockState* clock = nullptr;
    DosMachineFacts facts;
    const kernel::MachineConfig* machine = nullptr;
};
bool sessionDos(SessionDos& out);
// The last bytes programs of the current session wrote to AUX and COMn, and what the DOS layer itself
// reported (also in trace.log of the prefix, bounded as aux_trace.h says).
std::string sessionAuxOutput();
// Adds a report of the DOS layer (`source`: the letter of a drive) to the current session's trace; nothing
// outside a session.
void sessionTrace(const std::string& source, const std::string& text);

}  // namespace orva::dos

#endif
