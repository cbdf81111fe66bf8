// System calls: the file-system calls of DOS and the C runtime with their string arguments copied into
// the library's work buffers, disk free space, the disk transfer address, the DOS clock, millisecond
// timing from the BIOS tick count, program start with readable errors, and the resident component.
#include <orvacore.h>
#include <orvacrt.h>
#include <orvamodule.h>
#include <orvaomem.h>
#include <orvatsr.h>

#include <cstring>

#include "core_frame.h"

namespace orva::core {

namespace {

// Sizes both path buffers below, and also caps the size a caller may claim for a current-directory
// or full-path result.
constexpr int kWorkBufferSize = 1024;
constexpr int kStringBufferSize = 256;
// A tick lasts slightly under 55 ms, so times built from it are multiples of 55 and run a little
// long: 182 ticks, about ten seconds, give 10010.
constexpr DWORD kMillisecondsPerTick = 55;
// A day of BIOS ticks as the timing has always counted it (18.2 x 86400), not the BIOS's own 1573040.
constexpr DWORD kTicksPerDay = 1572480;
constexpr UINT kExclamationIcon = 0x30;

// The library's own path buffers, shared by every caller of the session; no call using them yields.
struct WorkBuffers {
    char first[kWorkBufferSize] = {};
    char second[kWorkBufferSize] = {};
};

char* firstWorkBuffer() {
    return orva::sessionState<WorkBuffers>().first;
}
char* secondWorkBuffer() {
    return orva::sessionState<WorkBuffers>().second;
}

// Copies an outside string into a work buffer; false for an unusable pointer or one that does not fit.
bool toWorkBuffer(LPCSTR text, char* workBuffer) {
    // The order matters: the pointer is tested before the copy reads through it.
    return text && OMEMISUSABLEPOINTER(text) && copyIfFits(workBuffer, kWorkBufferSize, text);
}

struct ErrorText {
    UINT result;
    UINT stringId;
};
// Searched from the start by result, so order is free but a result must appear only once. Results
// 0 and 8 share one string.
constexpr ErrorText kErrorTexts[] = {
    {0, 1024},  {8, 1024},  {2, 1025},  {3, 1026},  {5, 1027},  {6, 1028},  {10, 1029},
    {11, 1030}, {12, 1031}, {13, 1032}, {14, 1033}, {15, 1034}, {16, 1035}, {17, 1036},
    {18, 1037}, {19, 1043}, {20, 1044}, {21, 1045}, {31, 1042},
};
constexpr UINT kUnknownErrorString = 1038;  // "Unable to load application!"

// Turns a failed start's result into a string id: 2 gives 1025, while 7 is not in the table and
// gives 1038.
UINT errorStringId(UINT result) {
    for (const ErrorText& entry : kErrorTexts)
        if (entry.result == result) return entry.stringId;
    return kUnknownErrorString;
}

// INT 2Fh on the resident component's id; true when it answered by clearing carry.
bool callResident(BYTE id, BYTE function, DOSREGS& regs) {
    // Carry is set before the interrupt, so a call that nobody handles comes back with it still
    // set and counts as no answer. Other registers the caller filled, such as BX, travel along,
    // and the reply is left in regs.
    regs.setAh(id);
    regs.setAl(function);
    regs.setCarry(true);
    DOSMultiplex(&regs);
    return !regs.carry();
}

// Stricter than carry alone: AX must also hold the answer value. A function that returns data in
// AX has to use callResident instead.
bool residentAnswers(BYTE id, BYTE function, DOSREGS& regs) {
    return callResident(id, function, regs) && regs.ax == ORVATSR_ANSWER;
}

}  // namespace

// Needs a non-null, terminated string. Reading stops at the first character that is not a digit,
// so " -12x" gives -12 and text without digits gives 0.
LONG parseDecimal(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    // Takes one sign at most; in "--5" the second sign ends the number and the result is 0.
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    // The sum and the negation are unsigned, so an overlong number wraps modulo 2^32 instead of
    // overflowing a signed type.
    return static_cast<LONG>(negative ? 0u - value : value);
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT int WINAPI ORVASYSCHDIR(LPCSTR path) {
    return toWorkBuffer(path, firstWorkBuffer()) ? crt::_chdir(firstWorkBuffer()) : -1;
}
WINAPI_EXPORT int WINAPI ORVASYSMKDIR(LPCSTR path) {
    return toWorkBuffer(path, firstWorkBuffer()) ? crt::_mkdir(firstWorkBuffer()) : -1;
}
WINAPI_EXPORT int WINAPI ORVASYSRMDIR(LPCSTR path) {
    return toWorkBuffer(path, firstWorkBuffer()) ? crt::_rmdir(firstWorkBuffer()) : -1;
}
WINAPI_EXPORT int WINAPI ORVASYSUNLINK(LPCSTR path) {
    return toWorkBuffer(path, firstWorkBuffer()) ? crt::_unlink(firstWorkBuffer()) : -1;
}
WINAPI_EXPORT int WINAPI ORVASYSRENAME(LPCSTR oldPath, LPCSTR newPath) {
    if (!toWorkBuffer(oldPath, firstWorkBuffer()) || !toWorkBuffer(newPath, secondWorkBuffer())) return -1;
    return crt::rename(firstWorkBuffer(), secondWorkBuffer());
}
WINAPI_EXPORT int WINAPI ORVASYSACCESS(LPCSTR path, int mode) {
    return toWorkBuffer(path, firstWorkBuffer()) ? crt::_access(firstWorkBuffer(), mode) : -1;
}
WINAPI_EXPORT int WINAPI ORVASYSCHDRIVE(int drive) {
    return crt::_chdrive(drive);
}
WINAPI_EXPORT int WINAPI ORVASYSGETDRIVE(void) {
    return crt::_getdrive();
}

WINAPI_EXPORT LPSTR WINAPI ORVASYSGETCWD(LPSTR buffer, int size) {
    if (!buffer || size <= 0 || !OMEMISUSABLEPOINTER(buffer)) return nullptr;
    // A claimed size of 5000 is passed on as 1024; smaller sizes pass unchanged.
    return crt::_getcwd(buffer, size < kWorkBufferSize ? size : kWorkBufferSize);
}
WINAPI_EXPORT LPSTR WINAPI ORVASYSGETDCWD(int drive, LPSTR buffer, int size) {
    if (!buffer || size <= 0 || !OMEMISUSABLEPOINTER(buffer)) return nullptr;
    return crt::_getdcwd(drive, buffer, size < kWorkBufferSize ? size : kWorkBufferSize);
}

WINAPI_EXPORT BOOL WINAPI ORVASYSGETFULLPATH(LPCSTR path, LPSTR buffer, int size) {
    if (!buffer || size <= 0 || !OMEMISUSABLEPOINTER(buffer) || !toWorkBuffer(path, firstWorkBuffer()))
        return FALSE;
    // The path and the result share one work buffer: the result gets what the path leaves of it.
    const int used = static_cast<int>(std::strlen(firstWorkBuffer())) + 1;
    if (used >= kWorkBufferSize) return FALSE;
    const int room = kWorkBufferSize - used;
    return crt::_fullpath(buffer, firstWorkBuffer(), static_cast<size_t>(size < room ? size : room)) ? TRUE
                                                                                                     : FALSE;
}

WINAPI_EXPORT UINT WINAPI ORVASYSDOSGETFILEATTR(LPCSTR path, UINT* attributes) {
    if (!attributes || !toWorkBuffer(path, firstWorkBuffer())) return 2;  // file not found
    DOSREGS regs{};
    regs.ax = 0x4300;
    regs.dsdx = firstWorkBuffer();
    DOS3Call(&regs);
    if (regs.carry()) return regs.ax;
    *attributes = regs.cx;
    return 0;
}
WINAPI_EXPORT UINT WINAPI ORVASYSDOSSETFILEATTR(LPCSTR path, UINT attributes) {
    if (!toWorkBuffer(path, firstWorkBuffer())) return 2;
    DOSREGS regs{};
    regs.ax = 0x4301;
    regs.cx = static_cast<WORD>(attributes);
    regs.dsdx = firstWorkBuffer();
    DOS3Call(&regs);
    return regs.carry() ? regs.ax : 0;
}
WINAPI_EXPORT UINT WINAPI ORVASYSDOSGETFTIME(int handle, UINT* date, UINT* time) {
    DOSREGS regs{};
    regs.ax = 0x5700;
    regs.bx = static_cast<WORD>(handle);
    DOS3Call(&regs);
    if (regs.carry()) return regs.ax;
    if (date) *date = regs.dx;
    if (time) *time = regs.cx;
    return 0;
}
WINAPI_EXPORT UINT WINAPI ORVASYSDOSSETFTIME(int handle, UINT date, UINT time) {
    DOSREGS regs{};
    regs.ax = 0x5701;
    regs.bx = static_cast<WORD>(handle);
    regs.cx = static_cast<WORD>(time);
    regs.dx = static_cast<WORD>(date);
    DOS3Call(&regs);
    return regs.carry() ? regs.ax : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSGETDISKFREE(UINT drive, LPORVADISKFREE diskFree) {
    if (!diskFree || !OMEMISUSABLEPOINTER(diskFree)) return FALSE;
    DOSREGS regs{};
    regs.setAh(0x36);
    regs.setDl(static_cast<BYTE>(drive));
    DOS3Call(&regs);
    // This function reports a bad drive by AX = FFFFh, not by carry.
    if (regs.ax == 0xFFFF) return FALSE;
    diskFree->bytesPerSector = regs.cx;
    diskFree->sectorsPerCluster = regs.ax;
    diskFree->availableClusters = regs.bx;
    diskFree->totalClusters = regs.dx;
    return TRUE;
}
WINAPI_EXPORT DWORD WINAPI ORVASYSGETCLUSTERSIZE(UINT drive) {
    ORVADISKFREE diskFree{};
    if (!ORVASYSGETDISKFREE(drive, &diskFree)) return 0;
    // The cast widens the product: 128 sectors of 512 bytes make 65536, which 16 bits cannot hold.
    return static_cast<DWORD>(diskFree.sectorsPerCluster) * diskFree.bytesPerSector;
}

WINAPI_EXPORT void WINAPI ORVASYSSETDISKTRANSFERADDRESS(LPVOID buffer) {
    DOSREGS regs{};
    regs.setAh(0x1A);
    // DOS keeps this address and writes later find results there, so the buffer must stay valid
    // until another address is set.
    regs.dsdx = buffer;
    DOS3Call(&regs);
}
WINAPI_EXPORT LPVOID WINAPI ORVASYSGETDISKTRANSFERADDRESS(void) {
    DOSREGS regs{};
    regs.setAh(0x2F);
    DOS3Call(&regs);
    return regs.esbx;
}

WINAPI_EXPORT int WINAPI ORVASYSATOI(LPCSTR string) {
    if (!string || !OMEMISUSABLEPOINTER(string)) return 0;
    // Keeps the low 16 bits as a signed value: "40000" gives -25536.
    return static_cast<SHORT>(parseDecimal(string));
}

WINAPI_EXPORT DWORD WINAPI ORVASYSGETMILLISEC(void) {
    DOSREGS regs{};
    regs.setAh(0x2C);
    DOS3Call(&regs);
    // DL holds hundredths of the current second, so the result runs from 0 to 990 in steps of 10
    // and starts again each second.
    return static_cast<DWORD>(regs.dl()) * 10;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSSETTIME(LPORVADATE date) {
    if (!date || !OMEMISUSABLEPOINTER(date)) return FALSE;
    DOSREGS regs{};
    regs.setAh(0x2D);
    regs.setCh(static_cast<BYTE>(date->hour));
    regs.setCl(static_cast<BYTE>(date->minute));
    regs.setDh(static_cast<BYTE>(date->second));
    regs.setDl(static_cast<BYTE>(((date->millisecond + 70) % 1000) / 10));
    DOS3Call(&regs);
    // DOS returns 0 in AL when it accepts the time and FFh when a field is out of range.
    return regs.al() == 0 ? TRUE : FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSSETDATE(LPORVADATE date, WORD dayOfWeek) {
    if (!date || !OMEMISUSABLEPOINTER(date)) return FALSE;
    DOSREGS regs{};
    regs.setAh(0x2B);
    regs.setAl(static_cast<BYTE>(dayOfWeek - 1));
    regs.cx = static_cast<WORD>(date->year);
    regs.setDh(static_cast<BYTE>(date->month));
    regs.setDl(static_cast<BYTE>(date->day));
    DOS3Call(&regs);
    // AL carried the weekday in and now carries the status out, 0 meaning the date was accepted.
    return regs.al() == 0 ? TRUE : FALSE;
}

WINAPI_EXPORT DWORD WINAPI ORVAGETCURRENTMILLISECONDS(void) {
    return ORVAGETCLOCK() * kMillisecondsPerTick;
}

WINAPI_EXPORT DWORD WINAPI ORVAGETELAPSEDMILLISECONDS(DWORD startTicks) {
    DWORD now = ORVAGETCLOCK();
    // A smaller count means midnight has passed. From 1572400 to 100, now becomes 1572580, which
    // gives 180 ticks or 9900 ms. Only one midnight is allowed for, so spans must stay under a
    // day.
    if (now < startTicks) now += kTicksPerDay;
    return (now - startTicks) * kMillisecondsPerTick;
}

WINAPI_EXPORT UINT WINAPI ORVAEXTENDEDWINEXEC(LPCSTR commandLine, UINT showCommand) {
    // An unusable pointer becomes null, so neither the start nor the error box reads through it.
    if (!commandLine || !OMEMISUSABLEPOINTER(commandLine)) commandLine = nullptr;
    const UINT result = commandLine ? WinExec(commandLine, showCommand) : 2;  // no command: file not found
    ORVALAUNCHDISPLAYERROR(result, commandLine);
    return result;
}

WINAPI_EXPORT void WINAPI ORVALAUNCHDISPLAYERROR(UINT result, LPCSTR caption) {
    // WinExec results below 32 are errors; returning here lets callers pass every result without
    // testing it first.
    if (result >= 32) return;
    // A caption may be an id instead of a pointer, so the pointer test applies only to values that
    // are neither kind of id.
    if (caption && !TextOrIdIsId(caption) && !TextOrIdIsSpecialId(caption) && !OMEMISUSABLEPOINTER(caption))
        caption = nullptr;
    char text[kStringBufferSize] = "";
    loadCoreString(errorStringId(result), text, sizeof(text));
    _ORVAMESSAGEBOX(0, text, caption, kExclamationIcon);
}

WINAPI_EXPORT BOOL WINAPI ORVATSRISINSTALLED(BYTE id) {
    DOSREGS regs{};
    return residentAnswers(id, 0, regs) ? TRUE : FALSE;
}

WINAPI_EXPORT DWORD WINAPI ORVATSRGETTIME(BYTE id) {
    DOSREGS regs{};
    // The time fills AX and DX, so only carry can tell an answer here; 0 also stands for no
    // answer.
    return callResident(id, 1, regs) ? MAKELONG(regs.ax, regs.dx) : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVATSRENABLECAD(BYTE id, WORD flag) {
    DOSREGS regs{};
    regs.bx = flag;
    // Folds the high byte into BL, so a flag such as 0100h still arrives there as non-zero.
    regs.setBl(static_cast<BYTE>(regs.bl() | regs.bh()));
    return residentAnswers(id, 2, regs) ? TRUE : FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVATSRISCADENABLED(BYTE id) {
    DOSREGS regs{};
    // The resident answers with the state in BX; an answer alone would report an installed component
    // as enabled whatever its state.
    return residentAnswers(id, 3, regs) && regs.bx != 0 ? TRUE : FALSE;
}
