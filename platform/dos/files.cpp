// OpenFile, the _l functions and the directory and drive queries of KERNEL, on the DOS file layer of the
// session. Names come in the Windows character set and go to DOS in the OEM set.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../kernel/session.h"
#include "dos_files.h"

namespace {

using orva::dos::DosError;
using orva::dos::DosFiles;

// The size includes the closing zero, so the longest path a record can hold is one character
// shorter.
constexpr size_t kMaxPathName = sizeof(OFSTRUCT::szPathName);

// Null when there is no DOS file layer to use, so every exported function tests it before its
// first DOS call.
DosFiles* dosFiles() {
    return orva::dos::sessionDosFiles();
}
HTASK task() {
    return orva::kernel::currentTask();
}

// A name as the caller gave it, in the OEM set. False for a null or overlong name.
bool toOem(LPCSTR name, std::string& out) {
    if (!name) return false;
    // At most kMaxPathName bytes are looked at. Reaching that count means that no closing zero was
    // found in time, and the name is refused, not cut.
    const size_t length = strnlen(name, kMaxPathName);
    if (length >= kMaxPathName) return false;
    out.assign(length, '\0');
    AnsiToOemBuff(name, out.data(), UINT(length));
    return true;
}

// A colon counts as a path too, so "A:FILE.TXT" is not searched for unless OF_SEARCH asks for it.
bool hasPath(const std::string& name) {
    return name.find_first_of(":\\/") != std::string::npos;
}

std::string lastPart(const std::string& name) {
    const size_t cut = name.find_last_of(":\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The directory part of a DOS path ("C:\\WINDOWS" of "C:\\WINDOWS\\NOTEPAD.EXE").
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return {};
    // A backslash at index 2 belongs to the root and stays: "C:\\X.EXE" gives "C:\\", since "C:"
    // alone would mean the current directory of that drive.
    return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

std::string join(const std::string& directory, const std::string& name) {
    // An empty directory gives the bare name, which DOS then looks for in the current directory.
    if (directory.empty()) return name;
    return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

// Where OpenFile looks for a name without a path: the current directory, the Windows directory, the system
// directory, the directory of the task's module, then each directory of PATH.
std::vector<std::string> searchOrder(DosFiles& dos, const std::string& name) {
    // The name on its own stands for the current directory, the first place to look.
    std::vector<std::string> candidates{name};
    candidates.push_back(join(dos.windowsDirectory, name));
    candidates.push_back(join(dos.systemDirectory, name));
    if (orva::kernel::Session* session = orva::kernel::Session::current()) {
        const HMODULE module = session->scheduler().moduleOf(task());
        char moduleFile[260];
        if (module && GetModuleFileName(module, moduleFile, sizeof moduleFile) > 0)
            candidates.push_back(join(directoryOf(moduleFile), name));
    }
    if (auto path = dos.environment.find("PATH"); path != dos.environment.end()) {
        size_t start = 0;
        const std::string& list = path->second;
        // Empty entries are skipped: "C:\\DOS;;D:\\BIN" gives two candidates. The last entry has
        // no semicolon, so it ends at the end of the list, and start then passes the size and
        // stops the loop.
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) candidates.push_back(join(list.substr(start, end - start), name));
            start = end + 1;
        }
    }
    return candidates;
}

void fillRecord(OFSTRUCT& record, DosFiles& dos, const std::string& fullPath, WORD error) {
    record.cBytes = sizeof(OFSTRUCT);
    record.nErrCode = error;
    // The drive comes from the first letter of the full path. An empty path or an unknown drive is
    // recorded as not fixed.
    const orva::dos::Drive* drive = fullPath.empty() ? nullptr : dos.drive(fullPath[0]);
    record.fFixedDisk = drive && !drive->config().removable ? 1 : 0;
    std::memset(record.szPathName, 0, sizeof record.szPathName);
    // One byte less than the field is copied at most, so the zeros set above always close the
    // path. It stays in the OEM set, as OF_REOPEN expects.
    std::memcpy(record.szPathName, fullPath.data(), std::min(fullPath.size(), kMaxPathName - 1));
}

HFILE failWith(OFSTRUCT& record, DosFiles& dos, const std::string& fullPath, DosError error) {
    fillRecord(record, dos, fullPath, error);
    return HFILE_ERROR;
}

// Date and time start at zero in case the query does not set them. The four bytes are date low,
// date high, time low, time high, and OF_VERIFY compares them in this form.
void storeTime(OFSTRUCT& record, DosFiles& dos, HFILE handle) {
    WORD time = 0, date = 0;
    dos.getFileTime(task(), handle, time, date);
    record.reserved[0] = LOBYTE(date), record.reserved[1] = HIBYTE(date);
    record.reserved[2] = LOBYTE(time), record.reserved[3] = HIBYTE(time);
}

}  // namespace

// The name becomes a full path, a search may replace that path, and then the file is deleted,
// created or opened. OF_PARSE and OF_DELETE leave early without a handle. Once the record and the
// session are known to exist, each way out fills the record, and failures put the DOS error in
// nErrCode.
WINAPI_EXPORT HFILE WINAPI OpenFile(LPCSTR fileName, OFSTRUCT* record, UINT style) {
    DosFiles* dos = dosFiles();
    if (!record || !dos) return HFILE_ERROR;
    const bool reopen = style & OF_REOPEN;
    std::string name;
    if (reopen) {
        // The record's path is already OEM, as an earlier OpenFile left it.
        name.assign(record->szPathName, strnlen(record->szPathName, kMaxPathName));
        // A full-length result means that the record's path has no closing zero, so it is not a
        // usable path.
        if (name.size() >= kMaxPathName) return failWith(*record, *dos, {}, orva::dos::DOSERR_PATH_NOT_FOUND);
    } else if (!toOem(fileName, name)) {
        return failWith(*record, *dos, {}, orva::dos::DOSERR_PATH_NOT_FOUND);
    }

    std::string full;
    if (DosError e = dos->fullPath(task(), name, full); e != orva::dos::DOSERR_NONE)
        return failWith(*record, *dos, {}, e);
    // OF_PARSE ends before any search or file access, so success says nothing about whether the
    // file exists.
    if (style & OF_PARSE) {
        fillRecord(*record, *dos, full, 0);
        return 0;
    }

    // Find the file: a bare name (or any name with OF_SEARCH) along the search order, unless it is made.
    // A device name (AUX, NUL, ...) is a device wherever it is looked for, so it needs no search.
    orva::dos::DosPath resolved;
    const bool device =
        dos->resolve(task(), full, false, resolved) == orva::dos::DOSERR_NONE && !resolved.device.empty();
    // A reopened file is taken from exactly the path in the record; a search could find another
    // file of the same name.
    const bool search = !reopen && !device && !(style & OF_CREATE) && (!hasPath(name) || (style & OF_SEARCH));
    if (search) {
        bool found = false;
        // Only the last part of the name is searched for, so with OF_SEARCH the directory the
        // caller gave is dropped.
        for (const std::string& candidate : searchOrder(*dos, lastPart(name))) {
            BYTE attributes = 0;
            std::string candidateFull;
            // A directory of the same name does not end the search, since it cannot be opened as a
            // file.
            if (dos->getAttributes(task(), candidate, attributes) == orva::dos::DOSERR_NONE &&
                !(attributes & orva::dos::DOSATTR_DIRECTORY) &&
                dos->fullPath(task(), candidate, candidateFull) == orva::dos::DOSERR_NONE) {
                full = candidateFull;
                found = true;
                break;
            }
        }
        if (!found) return failWith(*record, *dos, full, orva::dos::DOSERR_FILE_NOT_FOUND);
    }

    if (style & OF_DELETE) {
        if (DosError e = dos->remove(task(), full); e != orva::dos::DOSERR_NONE)
            return failWith(*record, *dos, full, e);
        fillRecord(*record, *dos, full, 0);
        // No file is open after a delete, so the result is just a value other than HFILE_ERROR.
        return 1;
    }

    // Keeps the access bits (0 and 1) and the sharing bits (4 to 6) and drops the OF_ action
    // flags. OF_CREATE, OF_SHARE_EXCLUSIVE and OF_READWRITE together are 0x1012, which leaves
    // 0x12.
    const BYTE mode = BYTE(style & 0x73);
    HFILE handle = HFILE_ERROR;
    if (style & OF_CREATE) {
        if (DosError e = dos->create(task(), full, 0, false, handle); e != orva::dos::DOSERR_NONE)
            return failWith(*record, *dos, full, e);
        // Sharing bits count here as well, so read-write access with a sharing mode also takes the
        // second open.
        if (mode != OF_READWRITE) {
            // The file is made read-write; open it again with the access and sharing asked for.
            dos->close(task(), handle);
            if (DosError e = dos->open(task(), full, mode, handle); e != orva::dos::DOSERR_NONE)
                return failWith(*record, *dos, full, e);
        }
    } else {
        if (DosError e = dos->open(task(), full, mode, handle); e != orva::dos::DOSERR_NONE)
            return failWith(*record, *dos, full, e);
    }

    // storeTime overwrites these bytes, so the stamp of the earlier open is saved first for the
    // OF_VERIFY comparison.
    const BYTE previous[4] = {record->reserved[0], record->reserved[1], record->reserved[2],
                              record->reserved[3]};
    fillRecord(*record, *dos, full, 0);
    storeTime(*record, *dos, handle);
    // A different stamp means that the file changed since the record was filled. It is reported as
    // not found, and the handle just opened is closed so that it does not leak.
    if (reopen && (style & OF_VERIFY) && std::memcmp(previous, record->reserved, 4) != 0) {
        dos->close(task(), handle);
        record->nErrCode = orva::dos::DOSERR_FILE_NOT_FOUND;
        return HFILE_ERROR;
    }
    // With OF_EXIST the number returned is already closed; it only tells the caller that the open
    // worked.
    if (style & OF_EXIST) dos->close(task(), handle);
    return handle;
}

WINAPI_EXPORT HFILE WINAPI _lopen(LPCSTR pathName, int readWrite) {
    DosFiles* dos = dosFiles();
    std::string name;
    // The range is checked before the value is narrowed to a byte, so 0x100 is refused and does
    // not turn into mode 0.
    if (!dos || !toOem(pathName, name) || readWrite < 0 || readWrite > 0xFF) return HFILE_ERROR;
    HFILE handle = HFILE_ERROR;
    return dos->open(task(), name, BYTE(readWrite & 0x73), handle) == orva::dos::DOSERR_NONE ? handle
                                                                                             : HFILE_ERROR;
}

WINAPI_EXPORT HFILE WINAPI _lcreat(LPCSTR pathName, int attribute) {
    DosFiles* dos = dosFiles();
    std::string name;
    if (!dos || !toOem(pathName, name)) return HFILE_ERROR;
    static constexpr BYTE kAttributes[] = {0, orva::dos::DOSATTR_READONLY, orva::dos::DOSATTR_HIDDEN,
                                           orva::dos::DOSATTR_SYSTEM};
    // 0 to 3 are codes, not attribute bits: 3 means system, not read-only plus hidden. Other
    // values are taken as bits, of which read-only, hidden, system and archive stay, so 0x21 gives
    // read-only and archive.
    const BYTE attributes =
        attribute >= 0 && attribute <= 3 ? kAttributes[attribute] : BYTE(attribute & 0x27);
    HFILE handle = HFILE_ERROR;
    return dos->create(task(), name, attributes, false, handle) == orva::dos::DOSERR_NONE ? handle
                                                                                          : HFILE_ERROR;
}

WINAPI_EXPORT LONG WINAPI _hread(HFILE file, void* buffer, LONG count) {
    DosFiles* dos = dosFiles();
    // A null buffer is accepted only for a count of 0. Counts are never negative, so the -1 of
    // HFILE_ERROR cannot be mistaken for one.
    if (!dos || count < 0 || (!buffer && count > 0)) return HFILE_ERROR;
    DWORD done = 0;
    return dos->read(task(), file, buffer, DWORD(count), done) == orva::dos::DOSERR_NONE ? LONG(done)
                                                                                         : HFILE_ERROR;
}

WINAPI_EXPORT LONG WINAPI _hwrite(HFILE file, const void* buffer, LONG count) {
    DosFiles* dos = dosFiles();
    // A count of 0 is passed on, not answered here, because in DOS a write of no bytes sets the
    // file's length to the current position.
    if (!dos || count < 0 || (!buffer && count > 0)) return HFILE_ERROR;
    DWORD done = 0;
    return dos->write(task(), file, buffer, DWORD(count), done) == orva::dos::DOSERR_NONE ? LONG(done)
                                                                                          : HFILE_ERROR;
}

WINAPI_EXPORT UINT WINAPI _lread(HFILE file, void* buffer, UINT count) {
    // A count too large for a LONG turns negative and _hread refuses it. The -1 of a failure
    // becomes the largest UINT.
    return UINT(_hread(file, buffer, LONG(count)));
}

WINAPI_EXPORT UINT WINAPI _lwrite(HFILE file, const void* buffer, UINT count) {
    return UINT(_hwrite(file, buffer, LONG(count)));
}

WINAPI_EXPORT LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
    DosFiles* dos = dosFiles();
    DWORD position = 0;
    if (!dos || dos->seek(task(), file, offset, origin, position) != orva::dos::DOSERR_NONE)
        return HFILE_ERROR;
    // Positions past 2 GB do not fit the result, whose -1 means failure.
    return position > 0x7FFFFFFF ? HFILE_ERROR : LONG(position);
}

WINAPI_EXPORT HFILE WINAPI _lclose(HFILE file) {
    DosFiles* dos = dosFiles();
    // Success is 0, not the handle.
    return dos && dos->close(task(), file) == orva::dos::DOSERR_NONE ? 0 : HFILE_ERROR;
}

WINAPI_EXPORT UINT WINAPI SetHandleCount(UINT count) {
    DosFiles* dos = dosFiles();
    return dos ? UINT(dos->setHandleCount(task(), count)) : 0;
}

namespace {

// The result has two meanings. "C:\\WINDOWS" has 10 characters: a size of 11 copies it and returns
// 10, while a size of 10 leaves the buffer alone and returns 11, the size needed with the closing
// zero.
UINT copyDirectory(const std::string& directory, LPSTR buffer, UINT size) {
    if (!buffer || size <= directory.size()) return UINT(directory.size() + 1);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return UINT(directory.size());
}

// The directory temporary files go to: TEMP when it names a directory that exists, else the root of the
// first hard disk.
std::string temporaryDirectory(DosFiles& dos) {
    if (auto temp = dos.environment.find("TEMP"); temp != dos.environment.end() && !temp->second.empty()) {
        std::string full;
        BYTE attributes = 0;
        std::string directory = temp->second;
        // Trailing slashes are cut so that the attributes of the directory can be asked for, but a
        // root such as "C:\\" keeps its own.
        while (directory.size() > 3 && (directory.back() == '\\' || directory.back() == '/'))
            directory.pop_back();
        // A root has no directory entry of its own, so a full path of three characters is accepted
        // without asking for attributes.
        if (dos.fullPath(task(), directory, full) == orva::dos::DOSERR_NONE &&
            (full.size() == 3 || (dos.getAttributes(task(), full, attributes) == orva::dos::DOSERR_NONE &&
                                  (attributes & orva::dos::DOSATTR_DIRECTORY))))
            return full;
    }
    // A and B are passed over even when they are not removable. "C:\\" is the last resort when no
    // drive fits.
    for (char letter : dos.driveLetters())
        if (letter >= 'C' && !dos.drive(letter)->config().removable) return std::string(1, letter) + ":\\";
    return "C:\\";
}

}  // namespace

// The drive asked for is ignored; the answer is the letter of the temporary directory.
WINAPI_EXPORT BYTE WINAPI GetTempDrive(char) {
    DosFiles* dos = dosFiles();
    return dos ? BYTE(temporaryDirectory(*dos)[0]) : BYTE('C');
}

// With a `unique` other than 0 this only builds the name and does not look whether the file
// exists. With 0 it creates an empty file to claim the name. The result is the number used, or 0
// on failure.
WINAPI_EXPORT UINT WINAPI GetTempFileName(BYTE driveLetter, LPCSTR prefixString, UINT unique,
                                          LPSTR tempFileName) {
    DosFiles* dos = dosFiles();
    if (!dos || !tempFileName) return 0;
    std::string directory;
    if (driveLetter & TF_FORCEDRIVE) {
        const char letter = char(driveLetter & ~TF_FORCEDRIVE);
        std::string cwd;
        // DOS counts drives from 1 for A here, so 'c' and 'C' both give 3, and the path below gets
        // the capital letter back from the number.
        const int number = letter >= 'a' ? letter - 'a' + 1 : letter - 'A' + 1;
        if (dos->currentDirectory(task(), number, cwd) != orva::dos::DOSERR_NONE) return 0;
        directory = std::string(1, char('A' + number - 1)) + ":\\" + cwd;
    } else {
        directory = temporaryDirectory(*dos);
    }
    std::string prefix;
    // No more than three characters of the prefix are read, so it need not end in a zero after
    // them. With "~" and four digits the base name stays within the 8 characters of DOS.
    if (prefixString) toOem(std::string(prefixString, strnlen(prefixString, 3)).c_str(), prefix);
    for (char& ch : prefix)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // Prefix "abc" and number 0x1A2B give "~ABC1A2B.TMP". The mask keeps the number to the four
    // digits the buffer has room for.
    auto nameOf = [&](UINT number) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", number & 0xFFFF);
        return join(directory, "~" + prefix + hex + ".TMP");
    };
    std::string path;
    if (unique != 0) {
        path = nameOf(unique);
    } else {
        // Start from the clock, as Windows does, and take the first number whose file can be made new.
        orva::kernel::Session* session = orva::kernel::Session::current();
        UINT number = UINT(session ? session->clock().ticksMs() : 1);
        bool made = false;
        for (int attempt = 0; attempt < 0x10000 && !made; ++attempt, ++number) {
            // 0 is the failure result, so it cannot be handed out as a number. The loop otherwise
            // covers each 16-bit value once.
            if ((number & 0xFFFF) == 0) continue;
            HFILE handle = HFILE_ERROR;
            // Asking DOS to fail on an existing file makes the test and the creation one call, so
            // a name in use is not overwritten.
            const DosError e = dos->create(task(), nameOf(number), 0, true, handle);
            if (e == orva::dos::DOSERR_NONE) {
                dos->close(task(), handle);
                unique = number & 0xFFFF;
                path = nameOf(number);
                made = true;
            } else if (e != orva::dos::DOSERR_FILE_EXISTS) {
                return 0;
            }
        }
        if (!made) return 0;
    }
    // The caller's buffer holds 144 bytes, as Windows asks.
    const size_t length = std::min<size_t>(path.size(), 143);
    std::string ansi(length, '\0');
    OemToAnsiBuff(path.c_str(), ansi.data(), UINT(length));
    // The extra byte is the closing zero of the string, which OemToAnsiBuff does not write.
    std::memcpy(tempFileName, ansi.c_str(), length + 1);
    return unique;
}

WINAPI_EXPORT UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size) {
    DosFiles* dos = dosFiles();
    // Without a session the usual directory is reported, so the caller still gets a usable path.
    return copyDirectory(dos ? dos->windowsDirectory : "C:\\WINDOWS", buffer, size);
}

WINAPI_EXPORT UINT WINAPI GetSystemDirectory(LPSTR buffer, UINT size) {
    DosFiles* dos = dosFiles();
    return copyDirectory(dos ? dos->systemDirectory : "C:\\WINDOWS\\SYSTEM", buffer, size);
}

WINAPI_EXPORT UINT WINAPI GetDriveType(int drive) {
    DosFiles* dos = dosFiles();
    // Drives are counted from 0 for A to 25 for Z, and 0 as a result means that there is no such
    // drive.
    if (!dos || drive < 0 || drive > 25) return 0;
    const orva::dos::Drive* d = dos->drive(char('A' + drive));
    if (!d) return 0;
    const orva::kernel::DriveConfig& config = d->config();
    // Removable is tested first, so it wins over the kind of the drive. A CD-ROM otherwise counts
    // as remote, because DOS sees CD-ROM drives through the network redirector.
    if (config.removable) return DRIVE_REMOVABLE;
    if (config.kind == orva::kernel::DriveKind::CdRom || config.kind == orva::kernel::DriveKind::Network)
        return DRIVE_REMOTE;
    return DRIVE_FIXED;
}
