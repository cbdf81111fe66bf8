// DOS and BIOS services: the register record and the interrupts.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_DOS_H
#define ORVA_WIN16_DOS_H

// The register record of a software interrupt. Registers are the 16-bit ones DOS uses; a far pointer that a
// call takes or returns in a segment:offset pair is a native pointer in the field named after the pair, and
// the segment registers are not kept. DS:DX is `dsdx`, DS:SI `dssi`, ES:DI `esdi`, DS:BX `dsbx` (the buffer
// or packet of INT 25h), and ES:BX `esbx` (the disk transfer address returned by function 2Fh).
// The carry flag is bit 0 of `flags`: set on return when the call failed, with the error code in AX.
typedef struct tagDOSREGS {
    WORD ax;
    WORD bx;
    WORD cx;
    WORD dx;
    WORD si;
    WORD di;
    WORD flags;
    LPVOID dsdx;
    LPVOID dssi;
    LPVOID esdi;
    LPVOID dsbx;
    LPVOID esbx;

    BYTE ah() const { return BYTE(ax >> 8); }
    BYTE al() const { return BYTE(ax); }
    BYTE bh() const { return BYTE(bx >> 8); }
    BYTE bl() const { return BYTE(bx); }
    BYTE ch() const { return BYTE(cx >> 8); }
    BYTE cl() const { return BYTE(cx); }
    BYTE dh() const { return BYTE(dx >> 8); }
    BYTE dl() const { return BYTE(dx); }
    void setAh(BYTE v) { ax = WORD((ax & 0x00FF) | (v << 8)); }
    void setAl(BYTE v) { ax = WORD((ax & 0xFF00) | v); }
    void setBh(BYTE v) { bx = WORD((bx & 0x00FF) | (v << 8)); }
    void setBl(BYTE v) { bx = WORD((bx & 0xFF00) | v); }
    void setCh(BYTE v) { cx = WORD((cx & 0x00FF) | (v << 8)); }
    void setCl(BYTE v) { cx = WORD((cx & 0xFF00) | v); }
    void setDh(BYTE v) { dx = WORD((dx & 0x00FF) | (v << 8)); }
    void setDl(BYTE v) { dx = WORD((dx & 0xFF00) | v); }
    bool carry() const { return flags & 1; }
    void setCarry(bool on) { flags = WORD(on ? (flags | 1) : (flags & ~1)); }
} DOSREGS, FAR* LPDOSREGS;

#pragma pack(push, 2)
// The request packet of INT 25h with CX = FFFFh: first sector, sector count, buffer.
typedef struct tagDISKIO {
    DWORD dwStartSector;
    WORD wSectors;
    LPVOID lpBuffer;
} DISKIO, FAR* LPDISKIO;
#pragma pack(pop)
static_assert(sizeof(DISKIO) == 10 + 4 * 1, "DISKIO: 10 bytes and a pointer");

// The size of the find buffer functions 4Eh and 4Fh fill at the disk transfer address.
#define DOS_FIND_BUFFER_SIZE 43

// INT 21h: the DOS functions.
WINAPI_EXPORT void WINAPI DOS3Call(LPDOSREGS regs);
// INT 25h: absolute disk read; AL = drive (0 = A), CX = sectors, DX = first sector, DS:BX = buffer, or
// CX = FFFFh and DS:BX = a DISKIO packet. On failure, carry set and AX = the driver's error (AH) and DOS's
// critical-error code (AL).
WINAPI_EXPORT void WINAPI DOSAbsoluteRead(LPDOSREGS regs);
// INT 2Fh: the multiplex interrupt.
WINAPI_EXPORT void WINAPI DOSMultiplex(LPDOSREGS regs);
// INT 2Ah: the network interrupt.
WINAPI_EXPORT void WINAPI DOSNetworkInterrupt(LPDOSREGS regs);
// INT 13h: the BIOS disk services.
WINAPI_EXPORT void WINAPI BIOSDiskInterrupt(LPDOSREGS regs);
// INT 1Ah: the BIOS clock.
WINAPI_EXPORT void WINAPI BIOSClockInterrupt(LPDOSREGS regs);

// Resident components answer INT 2Fh on their multiplex id: the procedure returns FALSE to leave a call
// unanswered. A null procedure removes the id's handler.
typedef BOOL(WINAPI* MULTIPLEXPROC)(LPDOSREGS regs);
WINAPI_EXPORT void WINAPI DOSSetMultiplexHandler(BYTE id, MULTIPLEXPROC proc);
// TRUE when the session's machine lists the resident component `name` as present.
WINAPI_EXPORT BOOL WINAPI DOSIsResidentConfigured(LPCSTR name);

#endif
