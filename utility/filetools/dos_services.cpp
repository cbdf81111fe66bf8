// The DOS and BIOS services of the file tools, each one interrupt call in registers.
#include <cstring>

#include "filetools_internal.h"

namespace orva::filetools {

namespace {

DOSREGS call(DOSREGS regs) {
    DOS3Call(&regs);
    return regs;
}

DOSREGS withAh(BYTE ah) {
    DOSREGS regs{};
    regs.setAh(ah);
    return regs;
}

void setTransferAddress(LPVOID buffer) {
    DOSREGS regs = withAh(0x1A);
    regs.dsdx = buffer;
    call(regs);
}

}  // namespace

BorrowedTransferAddress::BorrowedTransferAddress(LPVOID buffer) : previous_(call(withAh(0x2F)).esbx) {
    setTransferAddress(buffer);
}

BorrowedTransferAddress::~BorrowedTransferAddress() {
    setTransferAddress(previous_);
}

WORD dosFindFirst(LPCSTR spec, BYTE attributes, BYTE (&buffer)[DOS_FIND_BUFFER_SIZE]) {
    setTransferAddress(buffer);
    DOSREGS regs = withAh(0x4E);
    regs.cx = attributes;
    regs.dsdx = const_cast<LPSTR>(spec);
    regs = call(regs);
    return regs.carry() ? regs.ax : 0;
}

WORD dosFindNext(BYTE (&buffer)[DOS_FIND_BUFFER_SIZE]) {
    setTransferAddress(buffer);
    const DOSREGS regs = call(withAh(0x4F));
    return regs.carry() ? regs.ax : 0;
}

BYTE dosGetDrive() {
    return call(withAh(0x19)).al();
}

bool dosAbsoluteRead(BYTE drive, WORD firstSector, WORD sectors, LPVOID buffer) {
    DOSREGS regs{};
    regs.setAl(drive);
    regs.cx = sectors;
    regs.dx = firstSector;
    regs.dsbx = buffer;
    DOSAbsoluteRead(&regs);
    return !regs.carry();
}

bool dosAbsoluteReadPacket(BYTE drive, DISKIO* packet) {
    DOSREGS regs{};
    regs.setAl(drive);
    regs.cx = 0xFFFF;
    regs.dsbx = packet;
    DOSAbsoluteRead(&regs);
    return !regs.carry();
}

bool dosGetFreeSpace(BYTE drive, ORVADISKFREE& free) {
    DOSREGS regs = withAh(0x36);
    regs.setDl(drive);
    regs = call(regs);
    if (regs.ax == 0xFFFF) return false;
    free.bytesPerSector = regs.cx;
    free.sectorsPerCluster = regs.ax;
    free.availableClusters = regs.bx;
    free.totalClusters = regs.dx;
    return true;
}

WORD dosIsCdRomDrive(BYTE drive) {
    DOSREGS regs{0x150B};
    regs.cx = drive;
    DOSMultiplex(&regs);
    return regs.bx == 0xADAD ? regs.ax : 0;
}

bool dosIsNetworkServer() {
    DOSREGS network{};
    DOSNetworkInterrupt(&network);
    if (network.ah() == 0) return false;
    DOSREGS multiplex{0xB800};
    DOSMultiplex(&multiplex);
    return multiplex.al() != 0 && (multiplex.bl() & 0x40) != 0;
}

BYTE biosGetDriveType(BYTE drive) {
    DOSREGS regs = withAh(0x08);
    regs.setDl(drive);
    BIOSDiskInterrupt(&regs);
    return regs.carry() ? 0 : regs.bl();
}

}  // namespace orva::filetools
