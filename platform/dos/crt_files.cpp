// The C runtime's file and directory calls, with Microsoft C's results and errno values, on the DOS file
// layer of the session.
#include <orvacrt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../kernel/session.h"
#include "dos_files.h"

namespace {

using orva::dos::DosError;
using orva::dos::DosFiles;

// Microsoft C's numbers, which these names also have on this host.
static_assert(ENOENT == 2 && EBADF == 9 && ENOMEM == 12 && EACCES == 13 && EEXIST == 17 && EXDEV == 18 &&
              EINVAL == 22 && EMFILE == 24 && ERANGE == 34);

constexpr size_t kMaxPath = 260;  // _MAX_PATH

// The error numbers of a caller outside any session (no task, no drives): nothing of a session is kept here.
int outsideErrno = 0, outsideDosErrno = 0;

DosFiles* dosFiles() {
    return orva::dos::sessionDosFiles();
}
HTASK task() {
    return orva::kernel::currentTask();
}

// Returns a reference so that fail can assign through it and _errno can hand out its address. The
// slot belongs to the task current at this call, so a pointer kept across a task switch still
// names the earlier task's number.
int& errnoOfTask() {
    DosFiles* dos = dosFiles();
    return dos ? dos->task(task()).crtErrno : outsideErrno;
}

int& dosErrnoOfTask() {
    DosFiles* dos = dosFiles();
    return dos ? dos->task(task()).crtDosErrno : outsideDosErrno;
}

// The errno of a DOS error, as the runtime maps them.
int errnoOf(DosError error) {
    switch (error) {
        case orva::dos::DOSERR_FILE_NOT_FOUND:
        case orva::dos::DOSERR_PATH_NOT_FOUND:
        case orva::dos::DOSERR_INVALID_DRIVE:
        case orva::dos::DOSERR_NO_MORE_FILES:
            return ENOENT;
        case orva::dos::DOSERR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case orva::dos::DOSERR_INVALID_HANDLE:
            return EBADF;
        case orva::dos::DOSERR_INSUFFICIENT_MEMORY:
            return ENOMEM;
        case orva::dos::DOSERR_NOT_SAME_DEVICE:
            return EXDEV;
        case orva::dos::DOSERR_FILE_EXISTS:
            return EEXIST;
        case orva::dos::DOSERR_INVALID_FUNCTION:
        case orva::dos::DOSERR_INVALID_ACCESS:
        case orva::dos::DOSERR_INVALID_DATA:
            return EINVAL;
        // A DOS error without a case above still ends as a nonzero errno.
        default:
            return EACCES;
    }
}

// Sets errno alone; the DOS error number keeps its earlier value. Functions that return a pointer
// drop the -1 and return null themselves.
int fail(int error) {
    errnoOfTask() = error;
    return -1;
}

// Keeps both numbers: DOSERR_PATH_NOT_FOUND is stored as it is for __doserrno and as ENOENT for
// _errno.
int failDos(DosError error) {
    dosErrnoOfTask() = error;
    return fail(errnoOf(error));
}

// Runs a DOS call; 0 on success, -1 with errno set otherwise.
template <class Call>
int run(const char* path, Call call) {
    // The session is tested before the path, so a null path outside a session gives EACCES, not
    // EINVAL. Past both tests the call may use the path freely.
    DosFiles* dos = dosFiles();
    if (!dos) return fail(EACCES);
    if (!path) return fail(EINVAL);
    const DosError e = call(*dos);
    return e == orva::dos::DOSERR_NONE ? 0 : failDos(e);
}

// Copies a result into the caller's buffer, or into one made with malloc for a null buffer.
char* deliver(const std::string& text, char* buffer, size_t size, size_t allocate) {
    if (!buffer) {
        // `allocate` is a minimum: "C:\WINDOWS" needs 11 bytes with its terminator, so 260 gives
        // 260 bytes and 0 gives 11. The caller owns the block.
        const size_t length = std::max(allocate, text.size() + 1);
        buffer = static_cast<char*>(std::malloc(length));
        if (!buffer) {
            fail(ENOMEM);
            return nullptr;
        }
        size = length;
    }
    // The terminator counts: ten characters do not fit a size of 10, and the buffer is then left
    // untouched.
    if (text.size() + 1 > size) {
        fail(ERANGE);
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

void fillFind(const orva::dos::FindState& state, WORD id, const orva::dos::DirEntry& entry,
              crt::_find_t& out) {
    std::memset(&out, 0, sizeof out);
    // The search state: the drive letter and the search's number in the session's table.
    out.reserved[0] = state.drive;
    out.reserved[1] = char(LOBYTE(id));
    out.reserved[2] = char(HIBYTE(id));
    out.attrib = char(entry.attributes);
    out.wr_time = entry.time;
    out.wr_date = entry.date;
    out.size = entry.size;
    // A longer name is cut; the last byte stays zero from the memset and ends the string.
    std::memcpy(out.name, entry.name.c_str(), std::min<size_t>(entry.name.size(), sizeof out.name - 1));
}

}  // namespace

namespace crt {

int* _errno() {
    return &errnoOfTask();
}
int* __doserrno() {
    return &dosErrnoOfTask();
}

int _chdir(const char* path) {
    return run(path, [&](DosFiles& dos) { return dos.changeDirectory(task(), path); });
}

int _mkdir(const char* path) {
    return run(path, [&](DosFiles& dos) { return dos.makeDirectory(task(), path); });
}

int _rmdir(const char* path) {
    return run(path, [&](DosFiles& dos) { return dos.removeDirectory(task(), path); });
}

int _unlink(const char* path) {
    return run(path, [&](DosFiles& dos) { return dos.remove(task(), path); });
}

int rename(const char* oldName, const char* newName) {
    // run checks only the path it is given, so the second name is tested here.
    if (!newName) return fail(EINVAL);
    return run(oldName, [&](DosFiles& dos) { return dos.rename(task(), oldName, newName); });
}

int _access(const char* path, int mode) {
    // Only bits 2 (write) and 4 (read) are accepted; a mode of 1 or 8 is EINVAL.
    if (mode & ~6) return fail(EINVAL);
    BYTE attributes = 0;
    if (int r = run(path, [&](DosFiles& dos) { return dos.getAttributes(task(), path, attributes); });
        r != 0) {
        // The root of a drive has no entry but is there.
        DosFiles* dos = dosFiles();
        orva::dos::DosPath resolved;
        // run may have failed for want of a session or a path, so both are tested again before
        // resolve uses them.
        if (!dos || !path || dos->resolve(task(), path, false, resolved) != orva::dos::DOSERR_NONE ||
            resolved.path != "\\" || !dos->drive(resolved.drive))
            return r;
        // The failed attribute lookup has already set errno, which must not remain on a success.
        errnoOfTask() = 0;
        return 0;
    }
    // The read-only attribute refuses writing for files only; a directory that carries it still
    // passes.
    if ((mode & 2) && !(attributes & orva::dos::DOSATTR_DIRECTORY) &&
        (attributes & orva::dos::DOSATTR_READONLY))
        return fail(EACCES);
    return 0;
}

char* _getdcwd(int drive, char* buffer, int size) {
    DosFiles* dos = dosFiles();
    if (!dos) {
        fail(EACCES);
        return nullptr;
    }
    // The size matters only with a buffer; a negative one would turn into a huge size_t below and
    // defeat the length check.
    if (buffer && size <= 0) {
        fail(EINVAL);
        return nullptr;
    }
    std::string directory;
    if (DosError e = dos->currentDirectory(task(), drive, directory); e != orva::dos::DOSERR_NONE) {
        // failDos is not used here because it would map DOSERR_INVALID_DRIVE to ENOENT.
        dosErrnoOfTask() = e;
        fail(EACCES);  // an invalid drive
        return nullptr;
    }
    // Drive 0 is the current one, 1 is A: with drive 3 and directory "WINDOWS" the result is
    // "C:\WINDOWS".
    const char letter = drive == 0 ? dos->currentDrive(task()) : char('A' + drive - 1);
    return deliver(std::string(1, letter) + ":\\" + directory, buffer, buffer ? size_t(size) : 0,
                   size > 0 ? size_t(size) : 0);
}

char* _getcwd(char* buffer, int size) {
    return _getdcwd(0, buffer, size);
}

char* _fullpath(char* buffer, const char* path, size_t size) {
    // A null or empty path means the current directory. The size is capped so that it stays
    // positive as an int.
    if (!path || !*path) return _getcwd(buffer, buffer ? int(std::min<size_t>(size, 0x7FFF)) : 0);
    DosFiles* dos = dosFiles();
    if (!dos) {
        fail(EACCES);
        return nullptr;
    }
    std::string full;
    if (DosError e = dos->fullPath(task(), path, full); e != orva::dos::DOSERR_NONE) {
        failDos(e);
        return nullptr;
    }
    return deliver(full, buffer, buffer ? size : 0, kMaxPath);
}

int _chdrive(int drive) {
    DosFiles* dos = dosFiles();
    // The range test comes first, so setCurrentDrive sees only letters from A to Z.
    if (!dos || drive < 1 || drive > 26 || !dos->setCurrentDrive(task(), char('A' + drive - 1)))
        return fail(EACCES);
    return 0;
}

int _getdrive() {
    DosFiles* dos = dosFiles();
    return dos ? dos->currentDrive(task()) - 'A' + 1 : 0;
}

// Returns the DOS error itself, not -1, and 0 on success.
unsigned _dos_findfirst(const char* spec, unsigned attributes, _find_t* buffer) {
    DosFiles* dos = dosFiles();
    if (!dos || !spec || !buffer) {
        fail(EINVAL);
        return orva::dos::DOSERR_INVALID_FUNCTION;
    }
    orva::dos::FindState state;
    orva::dos::DirEntry entry;
    if (DosError e = dos->findFirst(task(), spec, BYTE(attributes), state, entry);
        e != orva::dos::DOSERR_NONE) {
        failDos(e);
        return e;
    }
    // The search is kept in the session only once a first entry is found; the buffer carries just
    // its number.
    fillFind(state, dos->keepSearch(state), entry, *buffer);
    return 0;
}

unsigned _dos_findnext(_find_t* buffer) {
    DosFiles* dos = dosFiles();
    if (!dos || !buffer) {
        fail(EINVAL);
        return orva::dos::DOSERR_INVALID_FUNCTION;
    }
    // The number was split over two chars, 0x01F0 as 0xF0 and 0x01; the BYTE casts stop a signed
    // char from extending its sign when they are joined.
    const WORD id = MAKEWORD(BYTE(buffer->reserved[1]), BYTE(buffer->reserved[2]));
    orva::dos::FindState* state = dos->search(id);
    orva::dos::DirEntry entry;
    // A number the session doesn't know ends like a finished search, with ENOENT.
    const DosError e = state ? dos->findNext(*state, entry) : orva::dos::DOSERR_NO_MORE_FILES;
    if (e != orva::dos::DOSERR_NONE) {
        failDos(e);
        return e;
    }
    // fillFind clears the whole buffer, so the number is written again for the next call.
    fillFind(*state, id, entry, *buffer);
    return 0;
}

}  // namespace crt
