// The INT 21h functions the platform offers, in DOS's registers, on top of the DOS file layer. Strings in and
// out are ASCIIZ OEM text at the pointer fields; every string read stops at its terminator or at DOS's own
// limit for that call, so a missing terminator cannot run away.
#include "int21.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos_time.h"

namespace orva::dos {

namespace {

// The terminator counts towards the 128, so pathAt reads at most 127 characters, while putString
// in function 60h is given the full 128 as room.
constexpr size_t kMaxPath = 128;  // longest ASCIIZ path DOS takes, terminator included

// A null pointer gives an empty string, which is passed on for the file layer to judge. A string
// with no terminator in its first 127 bytes is cut there, not refused, and nothing past those
// bytes is read.
std::string pathAt(const void* p) {
    if (!p) return {};
    const char* s = static_cast<const char*>(p);
    return std::string(s, strnlen(s, kMaxPath - 1));
}

// The room includes the terminator: with room 13 at most 12 characters are copied and the zero
// follows them. Longer text is cut silently, and a null pointer or zero room writes nothing.
void putString(void* p, const std::string& s, size_t room) {
    if (!p || room == 0) return;
    const size_t n = std::min(s.size(), room - 1);
    std::memcpy(p, s.data(), n);
    static_cast<char*>(p)[n] = '\0';
}

void ok(DOSREGS& r) {
    r.setCarry(false);
}

// Local time of the session as DOS fields.
struct LocalTime {
    WORD date = 0, time = 0;
    int second = 0, hundredths = 0;
};

// The DOS time field counts seconds in twos, so the exact second and the hundredths are taken from
// the millisecond clock separately. Without a clock the time stands still at the start of 1980
// UTC, shown in the configured zone.
LocalTime localNow(const DosMachineFacts& facts) {
    LocalTime t;
    const int64_t ms = facts.clock ? facts.clock->utcMs() : 315532800000LL;  // 1980-01-01 as UTC
    packDosTime(ms / 1000, facts.timeZone, t.date, t.time);
    t.second = int((ms / 1000) % 60);  // zones are whole minutes away from UTC
    t.hundredths = int((ms % 1000) / 10);
    return t;
}

// The month must be 1 to 12, as it indexes the table unchecked; function 2Bh tests the month
// before it calls here. Century years are leap only when divisible by 400, so 2000 has a 29
// February.
int daysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// 0 = Sunday; 1980-01-01 was a Tuesday.
int weekday(int year, int month, int day) {
    // Counts the days since 1980-01-01 and adds 2, as that day was a Tuesday. For 1980-03-01 that
    // is 31 + 29 = 60 days, and 62 % 7 = 6, a Saturday. Years before 1980 would not be counted, so
    // callers must pass 1980 or later.
    long days = 0;
    for (int y = 1980; y < year; ++y)
        days += (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += daysInMonth(year, m);
    days += day - 1;
    return int((days + 2) % 7);
}

// Puts back what the packed time loses. For second 37 and 50 hundredths the time field holds 18,
// which unpacks to 36; second % 2 adds the missing 1, and the hundredths add 500 ms. Without a
// clock the call does nothing, yet functions 2Bh and 2Dh still report success.
void setLocal(const DosMachineFacts& facts, WORD date, WORD time, int second, int hundredths) {
    if (!facts.clock) return;
    const int64_t utc = unpackDosTime(date, time, facts.timeZone);  // two-second resolution
    facts.clock->setUtcMs((utc + second % 2) * 1000 + hundredths * 10);
}

// The extended error of function 59h: class in BH, suggested action in BL, locus in CH.
void describeError(WORD error, DOSREGS& r) {
    // An error not listed below keeps these three values, so function 59h answers for every code.
    BYTE errorClass = 13, action = 4, locus = 1;  // unknown, abort, unknown
    switch (error) {
        case DOSERR_FILE_NOT_FOUND:
        case DOSERR_PATH_NOT_FOUND:
        case DOSERR_INVALID_DRIVE:
        case DOSERR_NO_MORE_FILES:
            errorClass = 8, action = 3, locus = 2;  // not found, ask the user, block device
            break;
        case DOSERR_TOO_MANY_OPEN_FILES:
        case DOSERR_INSUFFICIENT_MEMORY:
        case DOSERR_DISK_FULL:
        case DOSERR_CANNOT_MAKE:
            // Running out of memory reports locus 5, because no disk is involved; the other errors
            // of this group report the block device.
            errorClass = 1, action = 4,
            locus = error == DOSERR_INSUFFICIENT_MEMORY ? 5 : 2;  // out of resource
            break;
        case DOSERR_ACCESS_DENIED:
            errorClass = 3, action = 3, locus = 2;  // authorisation
            break;
        case DOSERR_INVALID_HANDLE:
        case DOSERR_INVALID_FUNCTION:
        case DOSERR_INVALID_ACCESS:
        case DOSERR_INVALID_DATA:
            errorClass = 7, action = 4, locus = 1;  // application error
            break;
        case DOSERR_WRITE_PROTECT:
        case DOSERR_NOT_READY:
        case DOSERR_WRONG_DISK:
            errorClass = 11, action = 7, locus = 2;  // media, retry after the user acts
            break;
        case DOSERR_CRC:
        case DOSERR_SEEK:
        case DOSERR_SECTOR_NOT_FOUND:
        case DOSERR_WRITE_FAULT:
        case DOSERR_READ_FAULT:
        case DOSERR_GENERAL_FAILURE:
            errorClass = 11, action = 1, locus = 2;  // media, retry
            break;
        case DOSERR_SHARING_VIOLATION:
        case DOSERR_LOCK_VIOLATION:
            errorClass = 10, action = 2, locus = 2;  // locked, retry after a pause
            break;
        case DOSERR_FILE_EXISTS:
            errorClass = 12, action = 3, locus = 2;  // already exists
            break;
        default:
            break;
    }
    r.setBh(errorClass);
    r.setBl(action);
    r.setCh(locus);
}

// The find buffer: byte 0 drive (1 = A), 1-11 the pattern, 12 the attributes, 13-14 the search, 15-16 the
// next entry; then the entry found.
void fillFindBuffer(BYTE* dta, const FindState& state, WORD id, const DirEntry& entry) {
    // The whole buffer is cleared first, so bytes 17 to 20, which nothing here sets, and the tail
    // of a short pattern or name read as zero. Numbers are stored byte by byte, low byte first,
    // because the fields lie at odd offsets and must not depend on the host's byte order.
    std::memset(dta, 0, DOS_FIND_BUFFER_SIZE);
    dta[0] = BYTE(state.drive - 'A' + 1);
    std::memcpy(dta + 1, state.pattern.data(), std::min<size_t>(11, state.pattern.size()));
    dta[12] = state.attributes;
    dta[13] = BYTE(id), dta[14] = BYTE(id >> 8);
    dta[15] = BYTE(state.next), dta[16] = BYTE(state.next >> 8);
    dta[21] = entry.attributes;
    dta[22] = BYTE(entry.time), dta[23] = BYTE(entry.time >> 8);
    dta[24] = BYTE(entry.date), dta[25] = BYTE(entry.date >> 8);
    for (int i = 0; i < 4; ++i)
        dta[26 + i] = BYTE(entry.size >> (8 * i));
    // A name in 8.3 form takes 12 characters at most, 8 + 1 + 3, so 13 bytes hold it with its
    // terminator.
    putString(dta + 30, entry.name, 13);
}

// Ranges include their start and exclude their end: a lock at 100 of length 50 covers 100 to 149,
// and a read at 150 passes. The ends are computed in 64 bits, since a range such as FFFFFFF0h with
// length 20h would wrap in 32 bits and seem to end before it starts.
bool overlaps(const RecordLock& lock, DWORD offset, DWORD length) {
    const uint64_t a = lock.offset, b = uint64_t(lock.offset) + lock.length;
    const uint64_t c = offset, d = uint64_t(offset) + length;
    return a < d && c < b;
}

// A read or write of another handle's locked range fails as SHARE fails it.
bool lockedAgainst(Int21State& state, const std::shared_ptr<OpenFile>& file, DWORD offset, DWORD length) {
    // Ownership goes by the OpenFile object, so handles that share one do not block each other,
    // while a second open of the same path is held off. A lock whose file is already gone is
    // skipped even when dropDeadLocks has not yet run.
    for (const RecordLock& lock : state.locks) {
        auto owner = lock.file.lock();
        if (!owner || owner == file) continue;
        if (lock.drive == file->drive && lock.path == file->path && overlaps(lock, offset, length))
            return true;
    }
    return false;
}

// Locks hold their file weakly, so they do not keep it open. Once the last owner of an OpenFile
// lets go, its locks have expired and are removed here.
void dropDeadLocks(Int21State& state) {
    state.locks.erase(std::remove_if(state.locks.begin(), state.locks.end(),
                                     [](const RecordLock& l) { return l.file.expired(); }),
                      state.locks.end());
}

// Function 5Ch: AL 0 locks and AL 1 unlocks, with the offset in CX:DX and the length in SI:DI.
// Devices have no ranges to lock and are refused as invalid handles.
DosError recordLock(DosFiles& dos, Int21State& state, HTASK task, DOSREGS& r) {
    auto file = dos.handleFile(task, HFILE(r.bx));
    if (!file || file->isDevice) return DOSERR_INVALID_HANDLE;
    const DWORD offset = (DWORD(r.cx) << 16) | r.dx, length = (DWORD(r.si) << 16) | r.di;
    dropDeadLocks(state);
    if (r.al() == 0) {
        // Unlike lockedAgainst, this check does not exempt the handle's own locks: after locking 0
        // to 99, a handle that asks for 50 to 149 gets a lock violation too.
        for (const RecordLock& lock : state.locks)
            if (lock.drive == file->drive && lock.path == file->path && overlaps(lock, offset, length))
                return DOSERR_LOCK_VIOLATION;
        // The drive and path are copied into the lock so that other opens of the same file can be
        // matched against it.
        state.locks.push_back({file, file->drive, file->path, offset, length});
        return DOSERR_NONE;
    }
    if (r.al() == 1) {
        // Only the exact range locked through this handle unlocks.
        for (auto it = state.locks.begin(); it != state.locks.end(); ++it)
            if (it->file.lock() == file && it->offset == offset && it->length == length) {
                // Erasing invalidates the iterator, so the loop must be left at once. One call
                // removes one lock.
                state.locks.erase(it);
                return DOSERR_NONE;
            }
        return DOSERR_LOCK_VIOLATION;
    }
    return DOSERR_INVALID_FUNCTION;
}

// Drive numbers in these calls use 0 for the task's current drive and 1 for A, so a task on C:
// that passes 0 gets 3.
int driveNumberOf(DosFiles& dos, HTASK task, BYTE number) {
    return number == 0 ? dos.currentDrive(task) - 'A' + 1 : number;
}

// Serves subfunctions 08h (is the medium removable) and 09h (is the drive remote or substituted).
// The number is checked against 1 to 26 before it becomes a letter, because BL can hold anything
// up to 255.
DosError ioctl(DosFiles& dos, HTASK task, DOSREGS& r) {
    const BYTE function = r.al();
    if (function != 0x08 && function != 0x09) return DOSERR_INVALID_FUNCTION;
    const int number = driveNumberOf(dos, task, r.bl());
    Drive* drive = number >= 1 && number <= 26 ? dos.drive(char('A' + number - 1)) : nullptr;
    if (!drive) return DOSERR_INVALID_DRIVE;
    const kernel::DriveConfig& config = drive->config();
    if (function == 0x08) {
        // Remote drives do not answer this one.
        if (config.kind == kernel::DriveKind::Network || config.kind == kernel::DriveKind::CdRom)
            return DOSERR_INVALID_FUNCTION;
        // The answer is inverted against the config flag: AX is 0 for a removable medium and 1 for
        // a fixed one.
        r.ax = config.removable ? 0 : 1;
        return DOSERR_NONE;
    }
    WORD attributes = 0;
    // CD-ROM drives count as remote here just as network drives do, which matches their refusal of
    // subfunction 08h above.
    if (config.kind == kernel::DriveKind::Network || config.kind == kernel::DriveKind::CdRom)
        attributes |= 0x1000;
    if (config.kind == kernel::DriveKind::Substituted) attributes |= 0x8000;
    r.dx = attributes;
    return DOSERR_NONE;
}

// A returned error reaches the caller through runInt21, which sets carry and AX. Functions that
// report failure in a register of their own, such as 2Bh, 2Dh and 36h, return DOSERR_NONE, so
// carry stays clear and the task's last error is left alone.
DosError run(DosFiles& dos, Int21State& state, const DosMachineFacts& facts, HTASK task, DOSREGS& r) {
    TaskInt21& mine = state.task(task);
    // A task that has set no transfer area, or has set a null one, uses the default area kept in
    // its own record.
    BYTE* dta = static_cast<BYTE*>(mine.transferArea ? mine.transferArea : mine.defaultTransferArea.data());
    switch (r.ah()) {
        case 0x0E: {
            const BYTE drive = r.dl();
            // DL counts from 0 = A here, unlike the calls where 0 means the current drive. A
            // number of 26 or more changes nothing, but the drive count is still returned.
            if (drive < 26) dos.setCurrentDrive(task, char('A' + drive));
            const std::string letters = dos.driveLetters();
            // The count reaches up to the last drive letter and is at least 5: with G: as the last
            // letter it is 7, with C: it is 5.
            r.setAl(BYTE(std::max<int>(5, letters.empty() ? 0 : letters.back() - 'A' + 1)));
            return DOSERR_NONE;
        }
        case 0x19:
            r.setAl(BYTE(dos.currentDrive(task) - 'A'));
            return DOSERR_NONE;
        case 0x1A:
            mine.transferArea = r.dsdx;
            return DOSERR_NONE;
        case 0x2F:
            r.esbx = dta;
            return DOSERR_NONE;
        case 0x2A: {
            const LocalTime t = localNow(facts);
            // The packed date has the years since 1980 in the top 7 bits, then 4 bits of month and
            // 5 of day.
            const int year = 1980 + (t.date >> 9), month = (t.date >> 5) & 15, day = t.date & 31;
            r.cx = WORD(year);
            r.setDh(BYTE(month));
            r.setDl(BYTE(day));
            r.setAl(BYTE(weekday(year, month, day)));
            return DOSERR_NONE;
        }
        case 0x2B: {
            const int year = r.cx, month = r.dh(), day = r.dl();
            // The order of these tests matters: the month is known to be 1 to 12 by the time
            // daysInMonth uses it. The upper limit of 2099 also keeps the year offset at 119 or
            // less, which fits the date's 7 bits.
            if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
                day > daysInMonth(year, month)) {
                r.setAl(0xFF);
                return DOSERR_NONE;
            }
            // The current time is read first, so that setting the date keeps the time of day down
            // to the hundredth. Function 2Dh does the same the other way round and keeps the date.
            const LocalTime t = localNow(facts);
            setLocal(facts, WORD(((year - 1980) << 9) | (month << 5) | day), t.time, t.second, t.hundredths);
            r.setAl(0);
            return DOSERR_NONE;
        }
        case 0x2C: {
            const LocalTime t = localNow(facts);
            r.setCh(BYTE(t.time >> 11));
            r.setCl(BYTE((t.time >> 5) & 63));
            r.setDh(BYTE(t.second));
            r.setDl(BYTE(t.hundredths));
            return DOSERR_NONE;
        }
        case 0x2D: {
            const int hour = r.ch(), minute = r.cl(), second = r.dh(), hundredths = r.dl();
            if (hour > 23 || minute > 59 || second > 59 || hundredths > 99) {
                r.setAl(0xFF);
                return DOSERR_NONE;
            }
            const LocalTime t = localNow(facts);
            // The time field takes half the seconds, and the full second goes along so that
            // setLocal can restore an odd one.
            setLocal(facts, t.date, WORD((hour << 11) | (minute << 5) | (second / 2)), second, hundredths);
            r.setAl(0);
            return DOSERR_NONE;
        }
        case 0x30:
            r.ax = facts.dosVersion;
            r.bx = 0xFF00;  // OEM FFh, no version flags
            r.cx = 0;
            return DOSERR_NONE;
        case 0x36: {
            DiskFree free;
            if (dos.diskFree(task, r.dl(), free) != DOSERR_NONE) {
                r.ax = 0xFFFF;  // no carry: the caller tests AX
                return DOSERR_NONE;
            }
            r.ax = free.sectorsPerCluster;
            r.bx = free.freeClusters;
            r.cx = free.bytesPerSector;
            r.dx = free.totalClusters;
            return DOSERR_NONE;
        }
        case 0x39:
            return dos.makeDirectory(task, pathAt(r.dsdx));
        case 0x3A:
            return dos.removeDirectory(task, pathAt(r.dsdx));
        case 0x3B:
            return dos.changeDirectory(task, pathAt(r.dsdx));
        case 0x3C:
        // Both calls create a file. 5Bh fails when the name exists, which the fourth argument asks
        // for. Only the low byte of CX is used as attributes.
        case 0x5B: {
            HFILE h = HFILE_ERROR;
            if (DosError e = dos.create(task, pathAt(r.dsdx), BYTE(r.cx), r.ah() == 0x5B, h);
                e != DOSERR_NONE)
                return e;
            r.ax = WORD(h);
            return DOSERR_NONE;
        }
        case 0x3D: {
            HFILE h = HFILE_ERROR;
            if (DosError e = dos.open(task, pathAt(r.dsdx), r.al(), h); e != DOSERR_NONE) return e;
            r.ax = WORD(h);
            return DOSERR_NONE;
        }
        case 0x3E: {
            const DosError e = dos.close(task, HFILE(r.bx));
            dropDeadLocks(state);  // the locks of a file go with its last handle
            return e;
        }
        case 0x3F:
        case 0x40: {
            auto file = dos.handleFile(task, HFILE(r.bx));
            if (!file) return DOSERR_INVALID_HANDLE;
            // A null buffer is accepted only with a count of zero; such a call still goes on to
            // the file layer.
            if (r.cx && !r.dsdx) return DOSERR_INVALID_DATA;
            // The locked range is tested before any data moves. Seeking by 0 from the current
            // position reads the position without changing it, and CX bytes from there form the
            // range. Devices are left out, as recordLock takes no locks on them.
            if (!file->isDevice && !state.locks.empty()) {
                DWORD position = 0;
                if (file->file->seek(0, 1, position) == DOSERR_NONE &&
                    lockedAgainst(state, file, position, r.cx))
                    return DOSERR_LOCK_VIOLATION;
            }
            DWORD done = 0;
            const DosError e = r.ah() == 0x3F ? dos.read(task, HFILE(r.bx), r.dsdx, r.cx, done)
                                              : dos.write(task, HFILE(r.bx), r.dsdx, r.cx, done);
            if (e != DOSERR_NONE) return e;
            // The count asked for came from the 16-bit CX, so the count done fits AX.
            r.ax = WORD(done);
            return DOSERR_NONE;
        }
        case 0x41:
            return dos.remove(task, pathAt(r.dsdx));
        case 0x42: {
            if (r.al() > 2) return DOSERR_INVALID_FUNCTION;
            DWORD position = 0;
            // CX:DX forms a signed offset, which lets origins 1 and 2 move backwards: FFFFh:FFF0h
            // is -16. The new position goes back in DX:AX.
            const LONG offset = LONG((DWORD(r.cx) << 16) | r.dx);
            if (DosError e = dos.seek(task, HFILE(r.bx), offset, r.al(), position); e != DOSERR_NONE)
                return e;
            r.ax = WORD(position);
            r.dx = WORD(position >> 16);
            return DOSERR_NONE;
        }
        case 0x43: {
            if (r.al() == 0) {
                BYTE attributes = 0;
                if (DosError e = dos.getAttributes(task, pathAt(r.dsdx), attributes); e != DOSERR_NONE)
                    return e;
                r.cx = attributes;
                r.ax = attributes;
                return DOSERR_NONE;
            }
            if (r.al() == 1) return dos.setAttributes(task, pathAt(r.dsdx), BYTE(r.cx));
            return DOSERR_INVALID_FUNCTION;
        }
        case 0x44:
            return ioctl(dos, task, r);
        case 0x47: {
            std::string directory;
            if (DosError e = dos.currentDirectory(task, r.dl(), directory); e != DOSERR_NONE) return e;
            putString(r.dssi, directory, 64);
            r.ax = 0x0100;
            return DOSERR_NONE;
        }
        case 0x4E: {
            FindState search;
            DirEntry entry;
            if (DosError e = dos.findFirst(task, pathAt(r.dsdx), BYTE(r.cx), search, entry); e != DOSERR_NONE)
                return e;
            // The buffer is filled only after a match, so a failed search leaves its old contents.
            // The id from keepSearch goes into bytes 13 and 14, where function 4Fh looks for it.
            fillFindBuffer(dta, search, dos.keepSearch(search), entry);
            return DOSERR_NONE;
        }
        case 0x4F: {
            // The search goes on from what the find buffer says, as DOS keeps its state there.
            const WORD id = WORD(dta[13] | (dta[14] << 8));
            FindState* search = dos.search(id);
            if (!search) return DOSERR_NO_MORE_FILES;
            // The position comes from the buffer and not from the kept search, so a program that
            // saves a copy of its buffer and puts it back resumes from that copy's entry. After
            // the match the buffer receives the advanced position for the next call.
            search->next = WORD(dta[15] | (dta[16] << 8));
            DirEntry entry;
            if (DosError e = dos.findNext(*search, entry); e != DOSERR_NONE) return e;
            fillFindBuffer(dta, *search, id, entry);
            return DOSERR_NONE;
        }
        case 0x56:
            return dos.rename(task, pathAt(r.dsdx), pathAt(r.esdi));
        case 0x57: {
            if (r.al() == 0) {
                WORD time = 0, date = 0;
                if (DosError e = dos.getFileTime(task, HFILE(r.bx), time, date); e != DOSERR_NONE) return e;
                r.cx = time;
                r.dx = date;
                return DOSERR_NONE;
            }
            // Setting takes the same registers that reading fills: the time in CX and the date in
            // DX.
            if (r.al() == 1) return dos.setFileTime(task, HFILE(r.bx), r.cx, r.dx);
            return DOSERR_INVALID_FUNCTION;
        }
        case 0x59:
            r.ax = mine.lastError;
            describeError(mine.lastError, r);
            return DOSERR_NONE;
        case 0x5A: {
            // The directory given ends in a backslash (or not); DOS appends a name of its own and the
            // caller's buffer has room for it, as the call requires.
            std::string directory = pathAt(r.dsdx);
            // A separator is added only where one is needed. An empty path and a bare drive such
            // as C: stay as they are, so the name lands in the current directory and not in the
            // root.
            if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
            // The counter lives in the session state and rises with every try, so later calls do
            // not start again at names already used. The first value of 1 gives 0A7E0001. Only an
            // existing file leads to another try; any other error ends the call at once.
            for (int attempt = 0; attempt < 1000; ++attempt) {
                char name[9];
                std::snprintf(name, sizeof name, "%08X", unsigned(0x0A7E0000u + ++state.tempNames));
                HFILE h = HFILE_ERROR;
                const DosError e = dos.create(task, directory + name, BYTE(r.cx), true, h);
                if (e == DOSERR_FILE_EXISTS) continue;
                if (e != DOSERR_NONE) return e;
                // The room is the directory, with any backslash added, plus 8 characters of name
                // and the terminator.
                putString(r.dsdx, directory + name, directory.size() + 9);
                r.ax = WORD(h);
                return DOSERR_NONE;
            }
            return DOSERR_CANNOT_MAKE;
        }
        case 0x5C:
            return recordLock(dos, state, task, r);
        case 0x60: {
            std::string full;
            if (DosError e = dos.fullPath(task, pathAt(r.dssi), full); e != DOSERR_NONE) return e;
            putString(r.esdi, full, kMaxPath);
            return DOSERR_NONE;
        }
        default:
            return DOSERR_INVALID_FUNCTION;
    }
}

}  // namespace

// Drops the task's transfer area and last error. Record locks are not touched here; they expire
// with the files that hold them.
void Int21State::taskExited(HTASK task) {
    tasks.erase(task.value);
}

// Success clears carry but keeps the last error, so function 59h can still report an earlier
// failure after other calls have succeeded.
void runInt21(DosFiles& dos, Int21State& state, const DosMachineFacts& facts, HTASK task, DOSREGS& regs) {
    const DosError e = run(dos, state, facts, task, regs);
    if (e == DOSERR_NONE) {
        ok(regs);
        return;
    }
    // This has to come before AX takes the error code, since the function number is read from AH,
    // the upper half of AX.
    if (regs.ah() != 0x59) state.task(task).lastError = e;
    regs.ax = e;
    regs.setCarry(true);
}

}  // namespace orva::dos
