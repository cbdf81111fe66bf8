// Buffered files: one buffer in front of a platform file, a logical position, sticky error and end-of-file
// flags, and a handle that is only held between operations while the focus count is above 0.
#include <orvaomem.h>
#include <stdarg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "buffered_file_internal.h"

namespace orva::services {
namespace {

using File = TAGHORVAFILE;

// These four options lie above the low word. Masking with kLowBits strips them, so OpenFile
// receives the access, share and create bits plus the OF_REOPEN that the code adds.
constexpr DWORD kStyleTransient = 0x10000;
constexpr DWORD kStyleShared = 0x20000;
constexpr DWORD kStyleRetryCreate = 0x40000;
constexpr DWORD kStyleSearch = 0x80000;
constexpr DWORD kStyleHighBits = kStyleTransient | kStyleShared | kStyleRetryCreate | kStyleSearch;
constexpr DWORD kAccessBits = 0x0003;
constexpr DWORD kShareBits = 0x0070;
constexpr DWORD kLowBits = kAccessBits | kShareBits | OF_CREATE;

constexpr WORD kInitialBufferSize = 1024;
// wvsprintf writes up to WSPRINTF_MAX characters and a NUL; a result of that length is refused.
constexpr WORD kFormatBufferSize = WSPRINTF_MAX + 1;
constexpr size_t kPathLimit = sizeof(OFSTRUCT{}.szPathName);  // paths are shorter than this
// Must fit a WORD, because the huge calls pass pieces of this size to the WORD-counted ones. A
// transfer of 100000 bytes goes as three pieces of 32768 and one of 1696.
constexpr LONG kHugePiece = 32768;

bool isShared(const File* f) {
    return (f->style & kStyleShared) != 0;
}
WORD access(const File* f) {
    return f->reopenStyle & kAccessBits;
}
bool canRead(const File* f) {
    return access(f) != OF_WRITE;
}
bool canWrite(const File* f) {
    return access(f) != OF_READ;
}

// Refuses unknown bits, both access bits set together, and share values above OF_SHARE_DENY_NONE
// (0x40), so 0x50 to 0x70 fail.
bool validStyle(DWORD style) {
    if (style & ~(kLowBits | kStyleHighBits)) return false;
    if ((style & kAccessBits) == (OF_WRITE | OF_READWRITE)) return false;
    return (style & kShareBits) <= OF_SHARE_DENY_NONE;
}

// Length of an outside string below `limit`, or `limit` when it is longer (or the pointer is unusable).
size_t boundedLength(LPCSTR s, size_t limit) {
    if (!s || !OMEMISUSABLEPOINTER(s)) return limit;
    return strnlen(s, limit);
}

// A buffer of `requested` bytes (0xFFFF counts as 0xFFFE) or the largest half of it that can be had, one
// byte larger and zero-filled. Returns the usable size, 0 when no size down to 1 works.
WORD allocateBuffer(bool shared, WORD requested, BYTE*& block) {
    // The block is one byte larger than its size, and 0xFFFF + 1 would wrap to 0 in a WORD.
    WORD size = requested == 0xFFFF ? 0xFFFE : requested;
    // When 1024 cannot be had, 512 is tried, then 256 and so on down to 1. The halving after 1
    // gives 0 and ends the loop, and a request of 0 does not enter it.
    for (; size > 0; size /= 2) {
        block = static_cast<BYTE*>(OMEMALLOC(static_cast<WORD>(size + 1), shared, TRUE));
        if (block) return size;
    }
    block = nullptr;
    return 0;
}

// Leaves bufferPosition and dirty alone. On a file already in use the old buffer must therefore be
// flushed first, as ORVAFILESETBUFFERSIZE does.
void installBuffer(File* f, BYTE* block, WORD size) {
    f->buffer = block;
    f->bufferSize = size;
    f->bufferLimit = block + size;
    f->cursor = f->dataEnd = block;
}

// Writes advance cursor without moving dataEnd, so the end of the held bytes is whichever lies
// further. Ten bytes written into an empty buffer give a span of 10 although dataEnd still equals
// buffer.
DWORD bufferedSpan(const File* f) {
    return static_cast<DWORD>(std::max(f->cursor, f->dataEnd) - f->buffer);
}

// An already closed file counts as success. When the platform refuses the close, the handle is
// kept so that a later call can try again.
bool closeHandle(File* f) {
    if (f->handle == HFILE_ERROR) return true;
    if (_lclose(f->handle) == HFILE_ERROR) {
        f->error = 1;
        return false;
    }
    f->handle = HFILE_ERROR;
    return true;
}

// Uses reopenStyle, which lacks OF_CREATE: re-opening with that bit would truncate the file each
// time its handle had been released.
bool reopen(File* f) {
    if (f->handle != HFILE_ERROR) return true;
    f->handle = OpenFile(f->openFile.szPathName, &f->openFile, f->reopenStyle);
    if (f->handle == HFILE_ERROR) {
        f->error = 1;
        return false;
    }
    return true;
}

// The platform handle for one operation: the open one, or the file re-opened by its path and closed again
// when the operation ends.
class DiskAccess {
  public:
    // opened_ is taken from the handle before reopen changes it. The destructor thus closes a
    // handle that this object opened and leaves one that was already open.
    explicit DiskAccess(File* f) : file_(f), opened_(f->handle == HFILE_ERROR) { ok_ = reopen(f); }
    ~DiskAccess() {
        if (ok_ && opened_) closeHandle(file_);
    }
    DiskAccess(const DiskAccess&) = delete;
    DiskAccess& operator=(const DiskAccess&) = delete;
    bool ok() const { return ok_; }
    HFILE handle() const { return file_->handle; }

  private:
    File* file_;
    bool opened_;
    bool ok_ = false;
};

// _llseek returns the new offset, so a single comparison catches both its error value and a
// landing at another place.
bool seekTo(File* f, HFILE h, DWORD position) {
    if (_llseek(h, static_cast<LONG>(position), 0) != static_cast<LONG>(position)) {
        f->error = 1;
        return false;
    }
    return true;
}

// Writes the dirty bytes at the buffer position, then moves the buffer position to the logical position
// and empties the buffer. A failed write keeps the buffer as it was.
bool writeOut(File* f, HFILE h) {
    if (f->dirty) {
        const DWORD span = bufferedSpan(f);
        // A platform write of no bytes would set the file's length to the current position, as
        // ORVAFILESETLENGTH does on purpose, so an empty span must not reach _lwrite.
        if (span > 0) {
            if (!seekTo(f, h, f->bufferPosition)) return false;
            if (_lwrite(h, f->buffer, span) != span) {
                f->error = 1;
                return false;
            }
        }
    }
    // Must come before the cursor is reset, as the distance from buffer to cursor is what carries
    // the logical position over. With bufferPosition 2048 and the cursor 100 bytes in, the emptied
    // buffer starts at 2148.
    f->bufferPosition += static_cast<DWORD>(f->cursor - f->buffer);
    f->cursor = f->dataEnd = f->buffer;
    f->dirty = 0;
    return true;
}

// A clean buffer needs no disk access: writeOut then just moves the position and empties the
// buffer, without using the handle it is given.
bool flush(File* f) {
    if (!f->dirty) return writeOut(f, HFILE_ERROR);
    DiskAccess disk(f);
    return disk.ok() && writeOut(f, disk.handle());
}

// Serves what the buffer holds, then goes to disk for the rest. With bufferPosition 0, 1024 valid
// bytes and the cursor at 1000, a read of 100 takes 24 bytes, refills from offset 1024 and
// delivers 76 more, leaving the position at 1100.
WORD readBytes(File* f, BYTE* destination, WORD count) {
    const WORD buffered = static_cast<WORD>(std::clamp<ptrdiff_t>(f->dataEnd - f->cursor, 0, count));
    std::memcpy(destination, f->cursor, buffered);
    f->cursor += buffered;
    const WORD rest = count - buffered;
    if (rest == 0) return count;

    DiskAccess disk(f);
    // Needed for a clean buffer too, since writeOut moves bufferPosition past the consumed bytes.
    // The explicit seek follows because the platform's own file pointer is not relied on between
    // operations.
    if (!disk.ok() || !writeOut(f, disk.handle()) || !seekTo(f, disk.handle(), f->bufferPosition))
        return buffered;
    // A rest smaller than the buffer is read through it, so the surplus serves later reads. A
    // larger rest goes straight to the caller's memory and leaves the buffer empty.
    if (rest < f->bufferSize) {
        const UINT got = _lread(disk.handle(), f->buffer, f->bufferSize);
        if (got == static_cast<UINT>(HFILE_ERROR) || got > f->bufferSize) {
            f->error = 1;
            return buffered;
        }
        const WORD delivered = static_cast<WORD>(std::min<UINT>(got, rest));
        std::memcpy(destination + buffered, f->buffer, delivered);
        f->cursor = f->buffer + delivered;
        f->dataEnd = f->buffer + got;
        if (delivered < rest) f->endOfFile = 1;
        return buffered + delivered;
    }
    const UINT got = _lread(disk.handle(), destination + buffered, rest);
    if (got == static_cast<UINT>(HFILE_ERROR) || got > rest) {
        f->error = 1;
        return buffered;
    }
    f->bufferPosition += got;
    if (got < rest) f->endOfFile = 1;
    return static_cast<WORD>(buffered + got);
}

// Fills the buffer and writes it out when bytes are left over. With a 1024-byte buffer and the
// cursor at 1000, a write of 100 stores 24, writes the buffer out and keeps the other 76 at its
// start. The count returned includes bytes that are still only buffered.
WORD writeBytes(File* f, const BYTE* source, WORD count) {
    f->dirty = 1;
    const WORD fits = static_cast<WORD>(std::clamp<ptrdiff_t>(f->bufferLimit - f->cursor, 0, count));
    std::memcpy(f->cursor, source, fits);
    f->cursor += fits;
    const WORD rest = count - fits;
    if (rest == 0) return count;

    DiskAccess disk(f);
    if (!disk.ok() || !writeOut(f, disk.handle()) || !seekTo(f, disk.handle(), f->bufferPosition))
        return fits;
    // As in readBytes, a rest that would fill the buffer or more bypasses it. That direct write
    // moves bufferPosition itself, because no cursor movement accounts for those bytes.
    if (rest < f->bufferSize) {
        std::memcpy(f->buffer, source + fits, rest);
        f->dirty = 1;
        f->cursor = f->dataEnd = f->buffer + rest;
        return count;
    }
    UINT written = _lwrite(disk.handle(), source + fits, rest);
    if (written == static_cast<UINT>(HFILE_ERROR) || written > rest) written = 0;
    f->bufferPosition += written;
    if (written < rest) f->error = 1;
    return static_cast<WORD>(fits + written);
}

// The byte comes back as 0 to 255, so a 0xFF in the file stays distinct from the -1 for end of
// file or error. The first test avoids a disk access while valid bytes remain.
int readChar(File* f) {
    if (f->cursor < f->dataEnd) return *f->cursor++;
    BYTE c = 0;
    return readBytes(f, &c, 1) == 1 ? c : -1;
}

int writeChar(File* f, int character) {
    const BYTE c = static_cast<BYTE>(character);
    if (f->cursor < f->bufferLimit) {
        *f->cursor++ = c;
        f->dirty = 1;
        return c;
    }
    return writeBytes(f, &c, 1) == 1 ? c : -1;
}

// Takes the larger of the size on disk and the end of the buffered bytes, as these may not be
// written yet. With 1000 bytes on disk and 24 buffered from offset 990, the result is 1014.
LONG length(File* f) {
    DiskAccess disk(f);
    if (!disk.ok()) return -1;
    const LONG onDisk = _llseek(disk.handle(), 0, 2);
    if (onDisk < 0) {
        f->error = 1;
        return -1;
    }
    return std::max<LONG>(onDisk, static_cast<LONG>(f->bufferPosition + bufferedSpan(f)));
}

LONG position(const File* f) {
    return static_cast<LONG>(f->bufferPosition + static_cast<DWORD>(f->cursor - f->buffer));
}

// Moves within the buffer when the target lies in it or at the end of its valid bytes. Otherwise
// it empties the buffer and records the new offset, leaving the platform seek to the next
// transfer.
LONG setPosition(File* f, LONG offset, int origin) {
    int64_t target = offset;
    if (origin == 1) {
        target += position(f);
    } else if (origin == 2) {
        const LONG end = length(f);
        if (end < 0) return -1;
        target += end;
    } else if (origin != 0) {
        f->error = 1;
        return -1;
    }
    // Keeps the end of a full buffer at this position within a LONG. With a 1024-byte buffer the
    // highest accepted target is 2147482622. The sum is done in 64 bits so that it cannot overflow
    // before this test.
    if (target < 0 || target >= int64_t{0x7FFFFFFF} - f->bufferSize) {
        f->error = 1;
        return -1;
    }
    // Bytes written past dataEnd are tracked by the cursor alone. Moving it back without raising
    // dataEnd first would shrink the span and lose them.
    if (f->dataEnd < f->cursor) f->dataEnd = f->cursor;
    const int64_t start = f->bufferPosition;
    if (target >= start && target <= start + (f->dataEnd - f->buffer)) {
        f->cursor = f->buffer + (target - start);
    } else {
        // flush leaves bufferPosition at the old logical position, so the target is stored after
        // it. If the flush fails, the position stays as it was.
        if (!flush(f)) return -1;
        f->bufferPosition = static_cast<DWORD>(target);
    }
    f->endOfFile = 0;
    return static_cast<LONG>(target);
}

void freeFile(File* f) {
    OMEMFREE(f->formatBuffer);
    OMEMFREE(f->buffer);
    OMEMFREE(f);
}

}  // namespace

// OMEMSIZE is asked only after OMEMISBLOCK has accepted the handle. The size must equal the one
// ORVAFILEOPEN allocates, so a record allocated with extra room would be refused by the exported
// calls.
TAGHORVAFILE* fileOf(HORVAFILE handle) {
    if (!handle || !OMEMISBLOCK(handle) || OMEMSIZE(handle) != sizeof(File)) return nullptr;
    return handle;
}

}  // namespace orva::services

using orva::services::fileOf;
using namespace orva::services;

// Returns null on failure, after freeing whatever was allocated. The record and its buffer come
// from the same kind of memory, shared or not, as the style asks.
WINAPI_EXPORT HORVAFILE WINAPI ORVAFILEOPEN(LPCSTR path, DWORD style) {
    const size_t pathLength = boundedLength(path, kPathLimit);
    if (pathLength == 0 || pathLength >= kPathLimit || !validStyle(style)) return nullptr;
    const bool shared = (style & kStyleShared) != 0;
    auto* f = static_cast<File*>(OMEMALLOC(sizeof(File), shared, TRUE));
    if (!f) return nullptr;
    BYTE* block = nullptr;
    const WORD size = allocateBuffer(shared, kInitialBufferSize, block);
    if (size == 0) {
        OMEMFREE(f);
        return nullptr;
    }
    installBuffer(f, block, size);
    f->style = style;
    // Later opens must find the existing file by the path in the record and must not create it
    // afresh, hence OF_CREATE goes and OF_REOPEN comes in.
    f->reopenStyle = static_cast<WORD>(((style & kLowBits) & ~OF_CREATE) | OF_REOPEN);

    WORD openStyle = static_cast<WORD>(style & kLowBits);
    LPCSTR name = path;
    // Without the search option the path is put into the record and opened with OF_REOPEN, which
    // makes OpenFile use that path instead of looking through its search directories.
    if (!(style & kStyleSearch)) {
        std::memcpy(f->openFile.szPathName, path, pathLength + 1);
        openStyle |= OF_REOPEN;
        name = f->openFile.szPathName;
    }
    f->handle = OpenFile(name, &f->openFile, openStyle);
    if (f->handle == HFILE_ERROR && (style & kStyleRetryCreate)) {
        // The failed call was given this record to fill in, so the path is put back before the
        // second try, where name still points at it.
        if (!(style & kStyleSearch)) std::memcpy(f->openFile.szPathName, path, pathLength + 1);
        f->handle = OpenFile(name, &f->openFile, openStyle | OF_CREATE);
    }
    if (f->handle == HFILE_ERROR) {
        freeFile(f);
        return nullptr;
    }
    // Transient and shared files begin without a held handle. The open above has still proved that
    // the file can be had and filled the record used to re-open it.
    f->focusCount = (style & (kStyleTransient | kStyleShared)) ? 0 : 1;
    if (f->focusCount == 0) closeHandle(f);
    return f;
}

// A null result means there is nothing left to close. When flushing or closing fails and force is
// not set, the same handle comes back with its record alive, so the caller can try again; with
// force the unwritten bytes are lost.
WINAPI_EXPORT HORVAFILE WINAPI ORVAFILECLOSE(HORVAFILE file, BOOL force) {
    File* f = fileOf(file);
    if (!f) return nullptr;
    bool ok = flush(f);
    // closeHandle stands first so that it runs even after a failed flush.
    ok = closeHandle(f) && ok;
    if (!ok && !force) return file;
    freeFile(f);
    return nullptr;
}

WINAPI_EXPORT WORD WINAPI ORVAFILEREAD(HORVAFILE file, LPVOID destination, WORD count) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (!canRead(f) || !destination || !OMEMISUSABLEPOINTER(destination)) {
        f->error = 1;
        return 0;
    }
    return count ? readBytes(f, static_cast<BYTE*>(destination), count) : 0;
}

WINAPI_EXPORT WORD WINAPI ORVAFILEWRITE(HORVAFILE file, LPCVOID source, WORD count) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (!canWrite(f) || !source || !OMEMISUSABLEPOINTER(source)) {
        f->error = 1;
        return 0;
    }
    // A zero count stops here because writeBytes marks the buffer dirty before it looks at the
    // count.
    return count ? writeBytes(f, static_cast<const BYTE*>(source), count) : 0;
}

// Each piece goes through ORVAFILEREAD, which checks access and the pointer at that piece's start.
// A short piece ends the loop, and the total covers the bytes delivered so far.
WINAPI_EXPORT LONG WINAPI ORVAFILEREADHUGE(HORVAFILE file, LPVOID destination, LONG count) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (count < 0 || !destination) {
        f->error = 1;
        return 0;
    }
    auto* p = static_cast<BYTE*>(destination);
    LONG total = 0;
    while (total < count) {
        const WORD piece = static_cast<WORD>(std::min(count - total, kHugePiece));
        const WORD got = ORVAFILEREAD(file, p + total, piece);
        total += got;
        if (got < piece) break;
    }
    return total;
}

WINAPI_EXPORT LONG WINAPI ORVAFILEWRITEHUGE(HORVAFILE file, LPCVOID source, LONG count) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (count < 0 || !source) {
        f->error = 1;
        return 0;
    }
    const auto* p = static_cast<const BYTE*>(source);
    LONG total = 0;
    while (total < count) {
        const WORD piece = static_cast<WORD>(std::min(count - total, kHugePiece));
        const WORD done = ORVAFILEWRITE(file, p + total, piece);
        total += done;
        if (done < piece) break;
    }
    return total;
}

WINAPI_EXPORT int WINAPI ORVAFILEREADCHAR(HORVAFILE file) {
    File* f = fileOf(file);
    if (!f) return -1;
    if (!canRead(f)) {
        f->error = 1;
        return -1;
    }
    return readChar(f);
}

// Steps back one byte and overwrites it in the buffer without setting dirty. At position 0 the
// target is -1, which setPosition refuses with the error flag.
WINAPI_EXPORT int WINAPI ORVAFILEUNGETCHAR(HORVAFILE file, int character) {
    File* f = fileOf(file);
    if (!f || character == -1) return -1;
    if (!canRead(f)) {
        f->error = 1;
        return -1;
    }
    if (setPosition(f, position(f) - 1, 0) < 0) return -1;
    // Stepping back out of the buffer leaves it empty, so dataEnd is raised to make the returned
    // character a valid byte.
    if (f->cursor == f->dataEnd) ++f->dataEnd;
    *f->cursor = static_cast<BYTE>(character);
    return character;
}

// Stops after a newline, which is kept, or when size - 1 characters are stored. Reading "ab\ncd"
// with size 10 stores "ab\n" and returns 3.
WINAPI_EXPORT WORD WINAPI ORVAFILEREADSTRING(HORVAFILE file, LPSTR destination, WORD size) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (size == 0 || !destination || !OMEMISUSABLEPOINTER(destination) || !canRead(f)) {
        f->error = 1;
        return 0;
    }
    WORD stored = 0;
    while (stored < size - 1) {
        const int c = readChar(f);
        if (c < 0) break;
        destination[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    destination[stored] = '\0';
    return stored;
}

WINAPI_EXPORT int WINAPI ORVAFILEWRITECHAR(HORVAFILE file, int character) {
    File* f = fileOf(file);
    if (!f) return -1;
    if (!canWrite(f)) {
        f->error = 1;
        return -1;
    }
    return writeChar(f, character);
}

// The result counts characters without the closing NUL, which is not written, and stops at 65535,
// the most a WORD can hold.
WINAPI_EXPORT WORD WINAPI ORVAFILEWRITESTRING(HORVAFILE file, LPCSTR string) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (!string || !OMEMISUSABLEPOINTER(string) || !canWrite(f)) {
        f->error = 1;
        return 0;
    }
    WORD written = 0;
    for (; string[written] != '\0' && written < 0xFFFF; ++written)
        if (writeChar(f, static_cast<BYTE>(string[written])) < 0) break;
    return written;
}

WINAPI_EXPORT WORD WINAPI _ORVAFILEWRITEFORMAT(HORVAFILE file, LPCSTR format, ...) {
    File* f = fileOf(file);
    if (!f) return 0;
    if (!format || !OMEMISUSABLEPOINTER(format) || !canWrite(f)) {
        f->error = 1;
        return 0;
    }
    // Allocated at the first formatted write and kept for later ones until freeFile releases it.
    if (!f->formatBuffer) {
        f->formatBuffer = static_cast<char*>(OMEMALLOC(kFormatBufferSize, isShared(f), TRUE));
        if (!f->formatBuffer) {
            f->error = 1;
            return 0;
        }
    }
    va_list args;
    va_start(args, format);
    const int produced = wvsprintf(f->formatBuffer, format, args);
    va_end(args);
    if (produced < 0 || produced >= WSPRINTF_MAX) {
        f->error = 1;
        return 0;
    }
    WORD written = 0;
    for (; written < produced; ++written)
        if (writeChar(f, static_cast<BYTE>(f->formatBuffer[written])) < 0) break;
    return written;
}

WINAPI_EXPORT LONG WINAPI ORVAFILEGETPOSITION(HORVAFILE file) {
    const File* f = fileOf(file);
    return f ? position(f) : -1;
}

WINAPI_EXPORT LONG WINAPI ORVAFILESETPOSITION(HORVAFILE file, LONG offset, int origin) {
    File* f = fileOf(file);
    return f ? setPosition(f, offset, origin) : -1;
}

WINAPI_EXPORT LONG WINAPI ORVAFILEGETLENGTH(HORVAFILE file) {
    File* f = fileOf(file);
    return f ? length(f) : -1;
}

// The logical position is not moved: cutting a file to 100 bytes while at 500 leaves the position
// at 500.
WINAPI_EXPORT LONG WINAPI ORVAFILESETLENGTH(HORVAFILE file, LONG newLength) {
    File* f = fileOf(file);
    if (!f) return -1;
    if (!canWrite(f) || newLength < 0) {
        f->error = 1;
        return -1;
    }
    DiskAccess disk(f);
    // Pending bytes go out before the length changes, as writing them afterwards could extend the
    // file again. This also drops read-ahead that may lie beyond the new end.
    if (!disk.ok() || !writeOut(f, disk.handle())) return -1;
    const HFILE h = disk.handle();
    // A write of no bytes sets the file's length to the position, cutting or extending it.
    if (_llseek(h, newLength, 0) != newLength || _lwrite(h, "", 0) != 0 || _llseek(h, 0, 2) != newLength) {
        f->error = 1;
        return -1;
    }
    f->endOfFile = 0;
    return newLength;
}

WINAPI_EXPORT int WINAPI ORVAFILECOMMIT(HORVAFILE file) {
    File* f = fileOf(file);
    if (!f) return -1;
    if (!flush(f) || !closeHandle(f)) return -1;
    if (f->focusCount > 0 && !reopen(f)) return -1;
    return 0;
}

// Throws away the buffer, unwritten bytes included, and starts again at position 0 with the flags
// cleared.
WINAPI_EXPORT int WINAPI ORVAFILEREFRESH(HORVAFILE file) {
    File* f = fileOf(file);
    if (!f) return -1;
    const bool closed = closeHandle(f);
    f->cursor = f->dataEnd = f->buffer;
    f->dirty = f->endOfFile = f->error = 0;
    f->bufferPosition = 0;
    if (!closed) {
        // closeHandle's own error flag was wiped by the reset above, so the failure is recorded
        // again.
        f->error = 1;
        return -1;
    }
    return (f->focusCount > 0 && !reopen(f)) ? -1 : 0;
}

WINAPI_EXPORT int WINAPI ORVAFILEGETBUFFERSIZE(HORVAFILE file) {
    const File* f = fileOf(file);
    return f ? f->bufferSize : -1;
}

// Flushing first empties the old buffer and keeps the logical position. The new block is obtained
// before the old one is freed, so a failure leaves the file usable with its former size. The
// result can be smaller than asked.
WINAPI_EXPORT int WINAPI ORVAFILESETBUFFERSIZE(HORVAFILE file, WORD size) {
    File* f = fileOf(file);
    if (!f || !flush(f)) return -1;
    BYTE* block = nullptr;
    const WORD obtained = allocateBuffer(isShared(f), size, block);
    if (obtained == 0) return -1;
    OMEMFREE(f->buffer);
    installBuffer(f, block, obtained);
    return obtained;
}

WINAPI_EXPORT int WINAPI ORVAFILEGETFOCUSCOUNT(HORVAFILE file) {
    const File* f = fileOf(file);
    return f ? f->focusCount : -1;
}

WINAPI_EXPORT int WINAPI ORVAFILESETFOCUSCOUNT(HORVAFILE file, int count) {
    File* f = fileOf(file);
    if (!f) return -1;
    if (isShared(f) || count < -0x8000 || count > 0x7FFF) {
        f->error = 1;
        return -1;
    }
    // The count is stored only once the handle matches it: closed for 0 or less, open above 0.
    // Buffered bytes stay in place, since a later flush can re-open the file.
    if (count <= 0 ? !closeHandle(f) : !reopen(f)) return -1;
    f->focusCount = static_cast<SHORT>(count);
    return count;
}

// A longer path is cut to fit: "C:\DATA\A.TXT" with size 8 gives "C:\DATA" and 7.
WINAPI_EXPORT int WINAPI ORVAFILEGETPATHNAME(HORVAFILE file, LPSTR buffer, WORD size) {
    File* f = fileOf(file);
    if (!f) return -1;
    if (!buffer || size == 0 || !OMEMISUSABLEPOINTER(buffer)) {
        f->error = 1;
        return -1;
    }
    const size_t path = strnlen(f->openFile.szPathName, kPathLimit - 1);
    const size_t copied = std::min<size_t>(path, size - 1u);
    std::memcpy(buffer, f->openFile.szPathName, copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

// 0xFFFF cannot be the style of an open file, because validStyle refuses both access bits
// together.
WINAPI_EXPORT DWORD WINAPI ORVAFILEGETSTYLE(HORVAFILE file) {
    const File* f = fileOf(file);
    return f ? f->style : 0xFFFF;
}

// HFILE_ERROR is also the answer for a good file whose handle is currently released, not just for
// a bad record.
WINAPI_EXPORT HFILE WINAPI ORVAFILEGETHANDLE(HORVAFILE file) {
    const File* f = fileOf(file);
    return f ? f->handle : HFILE_ERROR;
}

WINAPI_EXPORT int WINAPI ORVAFILECLEARERROR(HORVAFILE file) {
    File* f = fileOf(file);
    if (!f) return -1;
    f->error = f->endOfFile = 0;
    return 0;
}

WINAPI_EXPORT int WINAPI ORVAFILEDELETE(LPCSTR path) {
    const size_t pathLength = boundedLength(path, kPathLimit);
    if (pathLength == 0 || pathLength >= kPathLimit) return -1;
    OFSTRUCT record{};
    std::memcpy(record.szPathName, path, pathLength + 1);
    // OF_REOPEN ties the deletion to the path in the record, so a file of the same name elsewhere
    // on the search path is not picked.
    return OpenFile(record.szPathName, &record, OF_DELETE | OF_REOPEN) == HFILE_ERROR ? -1 : 0;
}
