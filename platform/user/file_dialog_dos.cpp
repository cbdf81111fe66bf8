// The file dialogs' work on the session's drives: the calling task's current drive and directory, full
// paths, what a path names, and the lists of files, directories and drives. DOS speaks OEM upper case; the
// dialogs show and return the Windows character set in lower case, as Windows 3.1's dialogs do.
#include <algorithm>

#include "dos/dos_files.h"
#include "file_dialog.h"

namespace orva::user::filedialog {

namespace {

// A length of 0 means 64K to the Buff conversion calls, so an empty string must not reach them.
std::string toOem(const std::string& ansi) {
    std::string oem = ansi;
    if (!oem.empty()) AnsiToOemBuff(oem.data(), oem.data(), UINT(oem.size()));
    return oem;
}

// Lowering comes after the conversion because AnsiLowerBuff reads its bytes in the Windows
// character set; on OEM bytes it would mistake accented letters.
std::string toShown(const std::string& oem) {
    std::string ansi = oem;
    if (!ansi.empty()) {
        OemToAnsiBuff(ansi.data(), ansi.data(), UINT(ansi.size()));
        AnsiLowerBuff(ansi.data(), UINT(ansi.size()));
    }
    return ansi;
}

// The result can be null, and each caller here tests for that before using it.
dos::DosFiles* files() {
    return dos::sessionDosFiles();
}

// The entries of the current directory that match a pattern with the attributes asked for.
std::vector<dos::DirEntry> find(const std::string& pattern, BYTE attributes) {
    std::vector<dos::DirEntry> found;
    dos::DosFiles* f = files();
    if (!f) return found;
    dos::FindState state;
    dos::DirEntry entry;
    // findFirst and findNext work on the same state. Any error ends the loop, running out of
    // matches included, so a failure midway still returns the entries found until then.
    for (dos::DosError e = f->findFirst(GetCurrentTask(), toOem(pattern), attributes, state, entry);
         e == dos::DOSERR_NONE; e = f->findNext(state, entry))
        found.push_back(entry);
    return found;
}

// std::unique drops only neighbouring duplicates, so the sort must come first. A file that matches
// two patterns, as a.txt does with "*.txt;a*.*", is then listed once.
std::vector<std::string> sortedUnique(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::string currentDirectory() {
    dos::DosFiles* f = files();
    if (!f) return {};
    std::string directory;
    if (f->currentDirectory(GetCurrentTask(), 0, directory) != dos::DOSERR_NONE) return {};
    // The directory is joined without a separator of its own: drive C with "WINDOWS\SYSTEM"
    // becomes "c:\windows\system", and an empty directory gives the root "c:\". The directory list
    // counts on names starting at position 3.
    return toShown(std::string(1, f->currentDrive(GetCurrentTask())) + ":\\" + directory);
}

bool changeDirectory(const std::string& path) {
    dos::DosFiles* f = files();
    if (!f || path.empty()) return false;
    const HTASK task = GetCurrentTask();
    dos::DosPath resolved;
    if (f->resolve(task, toOem(path), false, resolved) != dos::DOSERR_NONE) return false;
    dos::Drive* drive = f->drive(resolved.drive);
    // The disk is tested before anything is changed, so an empty drive leaves the task where it
    // was.
    if (!drive || !drive->hasDisk()) return false;
    // "d:" alone selects the drive at its own current directory.
    const bool driveOnly = path.size() == 2 && path[1] == ':';
    if (!driveOnly && f->changeDirectory(task, resolved.full()) != dos::DOSERR_NONE) return false;
    std::string check;
    // Drives are numbered from 1 here, so 'C' - 'A' + 1 is 3. The directory read is thrown away;
    // the call only proves that the drive can be read before it becomes current.
    if (driveOnly && f->currentDirectory(task, resolved.drive - 'A' + 1, check) != dos::DOSERR_NONE)
        return false;
    // In DOS, changing the directory of another drive does not select that drive, so the drive is
    // set as a second step, after everything that can refuse the path.
    return f->setCurrentDrive(task, resolved.drive);
}

std::string dosPlace() {
    dos::DosFiles* f = files();
    if (!f) return {};
    std::string directory;
    if (f->currentDirectory(GetCurrentTask(), 0, directory) != dos::DOSERR_NONE) return {};
    return std::string(1, f->currentDrive(GetCurrentTask())) + ":\\" + directory;
}

void returnToDosPlace(const std::string& place) {
    dos::DosFiles* f = files();
    // The shortest place is a root such as "C:\", three characters; the empty string dosPlace
    // gives on failure is ignored here.
    if (!f || place.size() < 3) return;
    if (f->changeDirectory(GetCurrentTask(), place) == dos::DOSERR_NONE)
        f->setCurrentDrive(GetCurrentTask(), place[0]);
}

bool fullPath(const std::string& name, std::string& full) {
    dos::DosFiles* f = files();
    if (!f) return false;
    std::string oem;
    if (f->fullPath(GetCurrentTask(), toOem(name), oem) != dos::DOSERR_NONE) return false;
    // The caller's string is written only on success, so a refused name leaves it as it was.
    full = toShown(oem);
    return true;
}

PathKind pathKind(const std::string& full) {
    dos::DosFiles* f = files();
    if (!f) return PathKind::BadPath;
    const HTASK task = GetCurrentTask();
    dos::DosPath resolved;
    if (f->resolve(task, toOem(full), false, resolved) != dos::DOSERR_NONE) return PathKind::BadPath;
    dos::Drive* drive = f->drive(resolved.drive);
    if (!drive || !drive->hasDisk()) return PathKind::BadPath;
    // A root has no directory entry to read attributes from, so it is answered before they are
    // asked for.
    if (resolved.path == "\\") return PathKind::Directory;
    BYTE attributes = 0;
    if (drive->getAttributes(resolved.path, attributes) == dos::DOSERR_NONE)
        return (attributes & dos::DOSATTR_DIRECTORY) ? PathKind::Directory : PathKind::File;
    // The name itself was not found, so its parent decides: for "c:\dos\new.txt" the answer is
    // Missing when "\dos" is a directory and BadPath when it is absent or a file.
    const std::string parent = resolved.directory();
    if (parent == "\\") return PathKind::Missing;
    if (drive->getAttributes(parent, attributes) != dos::DOSERR_NONE ||
        !(attributes & dos::DOSATTR_DIRECTORY))
        return PathKind::BadPath;
    return PathKind::Missing;
}

bool isReadOnly(const std::string& full) {
    dos::DosFiles* f = files();
    BYTE attributes = 0;
    // A file whose attributes cannot be read counts as not read-only.
    return f && f->getAttributes(GetCurrentTask(), toOem(full), attributes) == dos::DOSERR_NONE &&
           (attributes & dos::DOSATTR_READONLY);
}

bool sharingViolation(const std::string& full) {
    dos::DosFiles* f = files();
    if (!f) return false;
    const HTASK task = GetCurrentTask();
    HFILE handle = HFILE_ERROR;
    constexpr BYTE kReadDenyNone = 0x40;
    // The test is a real open for reading, closed again at once. Other errors, such as a missing
    // file, are not sharing violations and give false.
    const dos::DosError e = f->open(task, toOem(full), kReadDenyNone, handle);
    if (e == dos::DOSERR_NONE) f->close(task, handle);
    return e == dos::DOSERR_SHARING_VIOLATION;
}

std::vector<std::string> listFiles(const std::string& patterns) {
    std::vector<std::string> names;
    size_t start = 0;
    // The last pattern sets start to one past the size, which ends the loop. "*.txt;*.doc" has 11
    // characters, so start goes 0, 6, 12.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        // A pattern of blanks only is erased whole here, since npos removes everything, and is
        // then skipped as empty.
        one.erase(0, one.find_first_not_of(' '));
        one.erase(one.find_last_not_of(' ') + 1);
        if (!one.empty()) {
            for (const dos::DirEntry& e : find(one, dos::DOSATTR_READONLY | dos::DOSATTR_ARCHIVE))
                if (!(e.attributes & (dos::DOSATTR_DIRECTORY | dos::DOSATTR_HIDDEN | dos::DOSATTR_SYSTEM)))
                    names.push_back(toShown(e.name));
        }
        start = end + 1;
    }
    return sortedUnique(std::move(names));
}

std::vector<std::string> listDirectories() {
    std::vector<std::string> names;
    for (const dos::DirEntry& e : find("*.*", dos::DOSATTR_DIRECTORY)) {
        // A DOS search for directories returns ordinary files as well, so the attribute has to be
        // tested on each entry.
        if (!(e.attributes & dos::DOSATTR_DIRECTORY) || e.name == "." || e.name == "..") continue;
        if (e.attributes & (dos::DOSATTR_HIDDEN | dos::DOSATTR_SYSTEM)) continue;
        names.push_back(toShown(e.name));
    }
    return sortedUnique(std::move(names));
}

std::vector<std::pair<char, std::string>> listDrives() {
    std::vector<std::pair<char, std::string>> drives;
    dos::DosFiles* f = files();
    if (!f) return drives;
    for (char letter : f->driveLetters()) {
        const char lower = char(letter - 'A' + 'a');
        std::string shown = std::string(1, lower) + ":";
        dos::Drive* drive = f->drive(letter);
        // A diskette drive is not asked for its label: that would need the disk.
        if (drive && drive->hasDisk() && !drive->config().removable) {
            // A fixed drive with the label SYSTEM is shown as "c: system"; without a label only
            // "c:" is shown.
            const std::string label = drive->volumeLabel();
            if (!label.empty()) shown += " " + toShown(label);
        }
        drives.emplace_back(lower, shown);
    }
    return drives;
}

}  // namespace orva::user::filedialog
