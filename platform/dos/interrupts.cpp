// INT 25h, 2Fh, 2Ah, 13h and 1Ah, and the exported entry points of every interrupt on the current session.
#include "interrupts.h"

#include <strings.h>

#include <map>
#include <optional>

#include "../kernel/session.h"
#include "aux_trace.h"
#include "devices.h"
#include "dos_time.h"
#include "fat_drive.h"

namespace orva::dos {

namespace {

// The resident components built into the process install their handlers as it loads, outside any session:
// like the module catalogue, this table is process-wide by design and only ever filled then.
std::map<BYTE, MultiplexHandler>& residentAtLoad() {
    // Being a local static, the table is built on the first call, so a component's static
    // initialiser can register before this file's own statics would have been set up.
    static std::map<BYTE, MultiplexHandler> handlers;
    return handlers;
}

// The INT 2Fh handlers of the session, by multiplex id: those installed at load, then what the session
// changes (a component moved to another id, removed, or installed by a program).
struct MultiplexHandlers {
    // This is a copy, so whatever a session installs or removes leaves the table for later
    // sessions as it was.
    std::map<BYTE, MultiplexHandler> byId = residentAtLoad();
};

std::map<BYTE, MultiplexHandler>& multiplexHandlers() {
    kernel::Session* session = kernel::Session::current();
    return session ? session->state<MultiplexHandlers>().byId : residentAtLoad();
}

// INT 25h reports the driver's status in AH and DOS's critical-error code in AL.
WORD absoluteReadError(DosError e) {
    switch (e) {
        case DOSERR_INVALID_DRIVE:
            return 0x0201;  // unknown unit
        case DOSERR_NOT_READY:
            return 0x8002;  // time-out, drive not ready
        case DOSERR_WRITE_PROTECT:
            return 0x0300;
        case DOSERR_CRC:
            return 0x1004;
        case DOSERR_SEEK:
            return 0x4006;
        case DOSERR_SECTOR_NOT_FOUND:
            return 0x0408;
        case DOSERR_READ_FAULT:
            return 0x020B;
        default:
            return 0x020C;  // general failure
    }
}

constexpr WORD kUnknownMedia = 0x0207;

// Sets AX and carry together; since it returns nothing, the void handlers below can leave with
// "return fail(...)".
void fail(DOSREGS& r, WORD ax) {
    r.ax = ax;
    r.setCarry(true);
}

// Every letter from driveLetters() is taken to have a drive behind it: the pointer is used
// unchecked.
bool hasKind(DosFiles& dos, kernel::DriveKind kind) {
    for (char letter : dos.driveLetters())
        if (dos.drive(letter)->config().kind == kind) return true;
    return false;
}

// A network counts as present when the machine is configured as a server or when at least one
// network drive exists, so INT 2Fh and INT 2Ah give the same answer.
bool networkInstalled(DosFiles& dos, const kernel::MachineConfig& machine) {
    return machine.networkServer || hasKind(dos, kernel::DriveKind::Network);
}

}  // namespace

// A second handler for the same id replaces the first, and removing an id that has none does
// nothing.
void registerMultiplexHandler(BYTE id, MultiplexHandler handler) {
    if (handler)
        multiplexHandlers()[id] = std::move(handler);
    else
        multiplexHandlers().erase(id);
}

void runInt25(DosFiles& dos, WORD dosVersion, DOSREGS& r) {
    // AL is the drive number from 0, so 2 is C; numbers from 26 up are refused before they could
    // become a character past Z.
    Drive* drive = r.al() < 26 ? dos.drive(char('A' + r.al())) : nullptr;
    if (!drive) return fail(r, absoluteReadError(DOSERR_INVALID_DRIVE));
    if (!drive->hasDisk()) return fail(r, absoluteReadError(DOSERR_NOT_READY));
    // The major version is the low byte: 0005h gives 5 and takes the DOS 4 rules, while 0A03h
    // gives 3 and does not.
    const bool dos4 = (dosVersion & 0xFF) >= 4;
    DWORD first = 0, count = 0;
    void* buffer = nullptr;
    if (r.cx == 0xFFFF) {
        // The request packet of large volumes exists from DOS 4 on; before, FFFFh is a sector count.
        if (!dos4 || !r.dsbx) return fail(r, kUnknownMedia);
        const auto* packet = static_cast<const DISKIO*>(r.dsbx);
        first = packet->dwStartSector;
        count = packet->wSectors;
        buffer = packet->lpBuffer;
    } else {
        // From DOS 4 on, the classic form refuses a volume of more than 65535 sectors.
        if (FatDrive* fat = fatDriveOf(drive); fat && dos4 && fat->volume().layout().totalSectors > 0xFFFF)
            return fail(r, kUnknownMedia);
        first = r.dx;
        count = r.cx;
        buffer = r.dsbx;
    }
    // A null buffer matters only when there is something to transfer; a request for zero sectors
    // passes here and succeeds just below without reaching the drive.
    if (count && !buffer) return fail(r, absoluteReadError(DOSERR_GENERAL_FAILURE));
    if (count == 0) {
        r.setCarry(false);
        return;
    }
    // A read that runs past the volume fails whole; it is never shortened.
    if (DosError e = drive->readSectors(first, WORD(count), buffer); e != DOSERR_NONE)
        return fail(r, absoluteReadError(e));
    r.setCarry(false);
}

// Answers the CD-ROM and network functions itself, by the whole of AX, and hands everything else
// to the handler registered for AH. Another function with AH = 15h or B8h therefore still reaches
// that table, and an id without a handler leaves the registers untouched, which is how a caller
// learns that nobody is there.
void runInt2F(DosFiles& dos, const kernel::MachineConfig& machine, DOSREGS& r) {
    if (r.ax == 0x1500 || r.ax == 0x150B) {
        if (!hasKind(dos, kernel::DriveKind::CdRom)) return;  // no CD-ROM extension: nothing answers
        if (r.ax == 0x1500) {
            WORD count = 0, firstDrive = 0;
            // The count is tested before it grows, so only the first CD-ROM sets the starting
            // drive: with D and E, in that order, BX is 2 and CX is 3.
            for (char letter : dos.driveLetters())
                if (dos.drive(letter)->config().kind == kernel::DriveKind::CdRom)
                    if (count++ == 0) firstDrive = WORD(letter - 'A');
            r.bx = count;
            r.cx = firstDrive;
            return;
        }
        // For AX = 150Bh, CX names the drive to check. BX gets its signature even when the drive
        // is not a CD-ROM, because it says that the extension is present, while AX answers for the
        // drive.
        Drive* drive = r.cx < 26 ? dos.drive(char('A' + r.cx)) : nullptr;
        r.ax = drive && drive->config().kind == kernel::DriveKind::CdRom ? 0x5AD8 : 0;
        r.bx = 0xADAD;
        return;
    }
    if (r.ax == 0xB800) {
        if (!networkInstalled(dos, machine)) {
            r.setAl(0);
            return;
        }
        r.setAl(1);
        // A server gives 0008h | 0040h = 0048h; a machine that only has network drives gives
        // 0088h.
        r.bx =
            WORD(0x0008 | (machine.networkServer ? 0x0040 : 0x0080));  // redirector, and server or receiver
        return;
    }
    // The handler's result is not looked at, so one that declines the call must itself leave the
    // registers as it found them.
    auto it = multiplexHandlers().find(r.ah());
    if (it != multiplexHandlers().end()) it->second(r);
}

void runInt2A(DosFiles& dos, const kernel::MachineConfig& machine, DOSREGS& r) {
    if (r.ah() != 0x00) return;
    r.setAh(networkInstalled(dos, machine) ? 0x01 : 0x00);
}

void runInt13(const kernel::MachineConfig& machine, DOSREGS& r) {
    if (r.ah() != 0x08) return fail(r, 0x0100);  // invalid function
    // DL returns how many diskette drives A and B amount to, whichever of them was asked about; a
    // drive without a BIOS type is not counted.
    int units = 0;
    for (char letter : {'A', 'B'})
        if (const kernel::DriveConfig* d = machine.drive(letter); d && d->removable && d->biosDiskType)
            ++units;
    const kernel::DriveConfig* d = r.dl() < 2 ? machine.drive(char('A' + r.dl())) : nullptr;
    // The range check also keeps the table index below within its four entries.
    if (!d || !d->removable || d->biosDiskType < 1 || d->biosDiskType > 4) return fail(r, 0x0700);
    struct Geometry {
        BYTE tracks, sectors;
    };
    // These are the highest track and sector numbers, as the BIOS reports them, not counts. Tracks
    // start at 0 and sectors at 1, so {79, 18} means 80 tracks of 18 sectors.
    static const Geometry kGeometry[] = {{39, 9}, {79, 15}, {79, 9}, {79, 18}};  // 360K, 1.2M, 720K, 1.44M
    const Geometry g = kGeometry[d->biosDiskType - 1];
    r.ax = 0;
    r.bx = WORD(d->biosDiskType);
    r.setCh(g.tracks);
    // CL also carries the two top bits of the track number in bits 6 and 7; with no track above 79
    // they stay zero.
    r.setCl(g.sectors);
    // The highest head number, so two sides.
    r.setDh(1);
    r.setDl(BYTE(units));
    r.setCarry(false);
}

void runInt1A(const DosMachineFacts& facts, BiosClockState& clock, DOSREGS& r) {
    if (r.ah() != 0x00) return;
    // Without a clock the time is 1980-01-01 00:00 UTC in milliseconds, the first day a DOS date
    // can express.
    const int64_t ms = facts.clock ? facts.clock->utcMs() : 315532800000LL;
    WORD date = 0, time = 0;
    packDosTime(ms / 1000, facts.timeZone, date, time);
    // Hours and minutes come from the packed local time, but seconds come from the clock, since
    // DOS time counts them in steps of two. This relies on the zone being a whole number of
    // minutes from UTC.
    const int64_t sinceMidnight =
        (int64_t(time >> 11) * 3600 + int64_t((time >> 5) & 63) * 60 + (ms / 1000) % 60) * 1000 + ms % 1000;
    // The product needs 64 bits. At 12:00:01.500 there are 43201500 ms since midnight, which makes
    // 786547 ticks: CX = 12 and DX = 115.
    const DWORD ticks = DWORD(sinceMidnight * kBiosTicksPerDay / 86400000);
    r.cx = WORD(ticks >> 16);
    r.dx = WORD(ticks);
    // The first read only records the date and returns 0. Later, any number of midnights between
    // two reads still gives a single 1.
    r.setAl(clock.started && date != clock.lastDate ? 1 : 0);  // read once, then cleared
    clock.started = true;
    clock.lastDate = date;
}

namespace {

struct DosSessionState {
    Int21State int21;
    BiosClockState clock;
    std::optional<AuxTrace> aux;  // made on first use, which may come before the devices are installed
    bool ready = false;
};

AuxTrace& sessionTraceOf(kernel::Session& session) {
    std::optional<AuxTrace>& aux = session.state<DosSessionState>().aux;
    if (!aux) aux.emplace(session.prefix() / "trace.log");
    return *aux;
}

}  // namespace

// Fills `out` with pointers into the session, so they must not be kept beyond it. The first call
// also connects the devices and the task exit listener.
bool sessionDos(SessionDos& out) {
    kernel::Session* session = kernel::Session::current();
    if (!session) return false;
    DosFiles* shared = sessionDosFiles();
    if (!shared) return false;
    DosFiles& files = *shared;
    DosSessionState& state = session->state<DosSessionState>();
    // The flag keeps the exit listener from being added again on every interrupt.
    if (!state.ready) {
        state.ready = true;
        // The lambda holds a reference to the trace inside the session's state, which works
        // because the trace is never replaced once made.
        DeviceTrace trace = [&aux = sessionTraceOf(*session)](const std::string& device,
                                                              const std::string& bytes) {
            aux.append(device, bytes);
        };
        files.setDeviceOpener(
            [trace](const std::string& device, int access, std::unique_ptr<DriveFile>& file) {
                return openDevice(device, access, trace, file);
            });
        session->scheduler().addExitListener([&state](HTASK task) { state.int21.taskExited(task); });
    }
    out.files = &files;
    out.int21 = &state.int21;
    out.clock = &state.clock;
    out.machine = &session->machine();
    out.facts.dosVersion = session->machine().dosVersion;
    out.facts.timeZone = session->machine().timeZone;
    out.facts.clock = &session->clock();
    return true;
}

std::string sessionAuxOutput() {
    kernel::Session* session = kernel::Session::current();
    return session ? sessionTraceOf(*session).tail() : std::string();
}

void sessionTrace(const std::string& source, const std::string& text) {
    if (kernel::Session* session = kernel::Session::current()) sessionTraceOf(*session).append(source, text);
}

}  // namespace orva::dos

using namespace orva::dos;

WINAPI_EXPORT void WINAPI DOS3Call(LPDOSREGS regs) {
    if (!regs) return;
    SessionDos s;
    if (!sessionDos(s)) {
        regs->ax = DOSERR_INVALID_FUNCTION;
        regs->setCarry(true);
        return;
    }
    runInt21(*s.files, *s.int21, s.facts, orva::kernel::currentTask(), *regs);
}

WINAPI_EXPORT void WINAPI DOSAbsoluteRead(LPDOSREGS regs) {
    if (!regs) return;
    SessionDos s;
    if (!sessionDos(s)) {
        regs->ax = 0x0201;
        regs->setCarry(true);
        return;
    }
    runInt25(*s.files, s.facts.dosVersion, *regs);
}

// Without a session the registers stay as they were, which to a multiplex caller means that
// nothing is installed.
WINAPI_EXPORT void WINAPI DOSMultiplex(LPDOSREGS regs) {
    SessionDos s;
    if (regs && sessionDos(s)) runInt2F(*s.files, *s.machine, *regs);
}

WINAPI_EXPORT void WINAPI DOSNetworkInterrupt(LPDOSREGS regs) {
    SessionDos s;
    if (regs && sessionDos(s)) runInt2A(*s.files, *s.machine, *regs);
}

WINAPI_EXPORT void WINAPI BIOSDiskInterrupt(LPDOSREGS regs) {
    SessionDos s;
    if (regs && sessionDos(s)) runInt13(*s.machine, *regs);
}

WINAPI_EXPORT void WINAPI BIOSClockInterrupt(LPDOSREGS regs) {
    SessionDos s;
    if (regs && sessionDos(s)) runInt1A(s.facts, *s.clock, *regs);
}

// A null procedure becomes an empty handler, which removes the id.
WINAPI_EXPORT void WINAPI DOSSetMultiplexHandler(BYTE id, MULTIPLEXPROC proc) {
    registerMultiplexHandler(
        id, proc ? MultiplexHandler([proc](DOSREGS& r) { return proc(&r) != FALSE; }) : MultiplexHandler());
}

// Looks only at the machine's configuration, ignoring case; it does not tell whether a handler is
// registered.
WINAPI_EXPORT BOOL WINAPI DOSIsResidentConfigured(LPCSTR name) {
    orva::kernel::Session* session = orva::kernel::Session::current();
    if (!session || !name) return FALSE;
    for (const std::string& component : session->machine().residentComponents)
        if (strcasecmp(component.c_str(), name) == 0) return TRUE;
    return FALSE;
}
