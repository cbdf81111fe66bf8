/*
 * Gives each task its DOS view of the file system: a current drive, a current directory per drive
 * and a table of handles. A path from a program goes through resolve, which turns it into an
 * absolute DosPath; driveFor then finds the Drive that does the work, while device names go to the
 * device opener. Opens and creates meet in openResolved, which checks sharing against openByPath_
 * and puts a shared OpenFile in the task's table; release closes it when its last slot lets go.
 * Drives must be added, by configure or addDrive, before paths on them resolve.
 */
#include "dos_files.h"

#include <algorithm>
#include <cctype>

#include "host_drive.h"
#include "names.h"
#include "oem.h"
#include "subst_drive.h"

namespace orva::dos {

namespace {

// The longest directory DOS keeps: "C:\" and 63 characters, the 64-byte current directory of function 47h.
constexpr size_t kMaxDirectoryPath = 66;
// Whole-file reads are for configuration files; anything larger is refused rather than loaded.
constexpr DWORD kMaxWholeFile = 16 * 1024 * 1024;
// How many searches keepSearch holds at once; keeping a 65th drops the oldest.
constexpr size_t kMaxSearches = 64;

// The values are those of the sharing bits in a DOS open mode. open takes them straight from the
// mode byte and rejects what is above kShareDenyNone, so they cannot be renumbered.
enum : int {
    kShareCompat = 0,
    kShareExclusive = 1,
    kShareDenyWrite = 2,
    kShareDenyRead = 3,
    kShareDenyNone = 4
};
// Bits rather than the DOS access codes 0, 1 and 2, so that what one open denies can be ANDed with
// what another one does.
enum : int { kRead = 1, kWrite = 2 };

// Turns a DOS access code into those bits: 0 gives 1, 1 gives 2, and 2 gives 3. Other codes would
// count as read-write too, but open has refused them by then.
int accessMask(int access) {
    return access == 0 ? kRead : access == 1 ? kWrite : kRead | kWrite;
}

// What an open denies to others. A compatibility open reads as deny-write when it only reads and as
// exclusive otherwise, except between compatibility opens of one task.
int denyMask(int share, int access) {
    switch (share) {
        case kShareCompat:
            // Two compatibility opens for reading can therefore coexist across tasks, since each
            // denies writing and neither writes. Once one of them can write it denies both bits,
            // which collides with every access.
            return access == 0 ? kWrite : kRead | kWrite;
        case kShareExclusive:
            return kRead | kWrite;
        case kShareDenyWrite:
            return kWrite;
        case kShareDenyRead:
            return kRead;
        default:
            return 0;
    }
}

// Built on first use, so registerDriveFactory can be called at any time, even before configure,
// and finds the built-in kinds already there to replace.
std::map<kernel::DriveKind, DriveFactory>& factories() {
    static std::map<kernel::DriveKind, DriveFactory> table = [] {
        std::map<kernel::DriveKind, DriveFactory> t;
        // Makes the factory for every kind backed by a host directory. The inner lambda copies
        // readOnly, because it outlives this call and the building of the table.
        auto host = [](bool readOnly) {
            return [readOnly](const kernel::DriveConfig& config,
                              const DriveContext& context) -> std::unique_ptr<Drive> {
                HostDirectoryDrive::Options options;
                options.timeZone = context.timeZone;
                options.readOnlyMedium = readOnly;
                // The attribute store lives in the prefix, beside the drives, never inside one.
                if (!context.prefix.empty())
                    options.attributeFile =
                        context.prefix / "dos" / (std::string("attributes-") + config.letter + ".txt");
                return std::make_unique<HostDirectoryDrive>(config, std::move(options));
            };
        };
        t[kernel::DriveKind::Directory] = host(false);
        t[kernel::DriveKind::Network] = host(false);
        // A RAM disk carries the label its driver gives it unless machine.ini names another, so that
        // programs which recognise RAM disks by their label see one.
        t[kernel::DriveKind::RamDisk] = [directory = host(false)](const kernel::DriveConfig& config,
                                                                  const DriveContext& context) {
            // The configuration belongs to the caller and is const, so the default label goes into
            // a copy.
            kernel::DriveConfig labelled = config;
            if (labelled.label.empty()) labelled.label = "MS-RAMDRIVE";
            return directory(labelled, context);
        };
        t[kernel::DriveKind::CdRom] = host(true);
        t[kernel::DriveKind::Substituted] = [](const kernel::DriveConfig& config,
                                               const DriveContext& context) -> std::unique_ptr<Drive> {
            const std::string& target = config.substitutedFor;
            // The target must start with a drive letter and a colon. A factory refuses by
            // returning nullptr, and configure then leaves the letter without a drive.
            if (target.size() < 2 || target[1] != ':' || !context.driveOf) return nullptr;
            // Looks only at drives added so far, so a substitution for another substituted drive
            // works only if that one comes earlier in the machine's list.
            Drive* drive = context.driveOf(target[0]);
            if (!drive) return nullptr;
            std::string path;
            size_t start = 2;
            // Rebuilds the target in normal form. "C:\A\\B" yields the parts "", "A", "" and "B",
            // of which the empty ones are skipped, and ends as "\A\B". A trailing separator makes
            // no difference.
            while (start < target.size()) {
                size_t end = target.find_first_of("\\/", start);
                if (end == std::string::npos) end = target.size();
                std::string part;
                if (end > start) {
                    // "." and ".." are refused rather than followed, as there is no current
                    // directory here to take them from; wildcards are not allowed either.
                    if (!parseComponent(target.substr(start, end - start), false, part) || part == "." ||
                        part == "..")
                        return nullptr;
                    path += "\\" + part;
                }
                start = end + 1;
            }
            // "C:" and "C:\" both leave the path empty, which stands for the root.
            return std::make_unique<SubstitutedDrive>(config, *drive, path.empty() ? "\\" : path);
        };
        return t;
    }();
    return table;
}

// Accepts both separators and drops empty parts, so "\A\\B/" gives A and B. A leading separator
// leaves no trace in the result; a caller that has to tell absolute from relative must look at the
// string first.
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

bool hasWildcards(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// A volume label as find first shows it: "MS-RAMDR.IVE" for one longer than 8 characters.
std::string labelAsName(const std::string& label) {
    return label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
}

// Applies the DOS search rule: ordinary files match whatever is asked, while hidden, system and
// directory entries match only if each such bit they carry is in the search byte. A hidden
// directory is thus skipped when only DOSATTR_DIRECTORY is given, because its hidden bit is left
// over.
bool wantedByAttributes(const DirEntry& entry, BYTE search) {
    // Read-only and archive bits are masked out, so a search for label plus archive still counts
    // as one for the label alone.
    const BYTE significant = search & (DOSATTR_HIDDEN | DOSATTR_SYSTEM | DOSATTR_DIRECTORY | DOSATTR_VOLUME);
    if (entry.attributes & DOSATTR_VOLUME) return search & DOSATTR_VOLUME;
    if (significant == DOSATTR_VOLUME) return false;  // the label alone was asked for
    const BYTE special = entry.attributes & (DOSATTR_HIDDEN | DOSATTR_SYSTEM | DOSATTR_DIRECTORY);
    return (special & ~search) == 0;
}

}  // namespace

// Replaces the factory for the kind in the whole process. Drives already made stay as they are;
// the new factory serves later calls of configure.
void registerDriveFactory(kernel::DriveKind kind, DriveFactory factory) {
    factories()[kind] = std::move(factory);
}

// "\A\B" gives "\A" and "\A" gives "\". The root gives itself, so the result is never empty.
std::string DosPath::directory() const {
    const size_t slash = path.rfind('\\');
    return slash == 0 || slash == std::string::npos ? "\\" : path.substr(0, slash);
}

// The root has no name and gives an empty string.
std::string DosPath::name() const {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- drives ---------------------------------------------------------------------------------------------

DosFiles::~DosFiles() {
    // This runs before the members are destroyed, so release can still close files and take their
    // entries out of openByPath_ while the drives exist.
    for (auto& [id, state] : tasks_)
        for (auto& slot : state.handles)
            release(slot, nullptr);
}

// Makes the drives of a machine and sets the standard directories and environment. A kind without
// a factory, or a factory that returns nullptr, simply leaves that drive out; nothing is reported
// to the caller.
void DosFiles::configure(const kernel::MachineConfig& machine, const std::filesystem::path& prefix) {
    configured_ = true;
    DriveContext context;
    context.prefix = prefix;
    context.timeZone = machine.timeZone;
    context.driveOf = [this](char letter) { return drive(letter); };
    // Substituted drives come last: they stand for a directory of a drive made before them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const kernel::DriveConfig& config : machine.drives) {
            // Pass 0 skips the substituted drives and pass 1 skips all others.
            if ((config.kind == kernel::DriveKind::Substituted) != (pass == 1)) continue;
            kernel::DriveConfig resolved = config;
            // A relative host path is taken from the prefix. An empty one stays empty, since
            // joining it would turn it into the prefix directory itself.
            if (!resolved.hostPath.empty() && resolved.hostPath.is_relative())
                resolved.hostPath = prefix / resolved.hostPath;
            auto it = factories().find(config.kind);
            if (it == factories().end()) continue;
            if (auto made = it->second(resolved, context)) addDrive(std::move(made));
        }
    }
    windowsDirectory = "C:\\WINDOWS";
    systemDirectory = "C:\\WINDOWS\\SYSTEM";
    environment["TEMP"] = "C:\\TEMP";
    environment["PATH"] = "C:\\WINDOWS;C:\\WINDOWS\\SYSTEM";
}

// Takes ownership of the drive, which must not be null. A letter outside A to Z discards it. A
// drive already at that letter is destroyed, so pointers obtained from drive() before must not be
// used afterwards.
void DosFiles::addDrive(std::unique_ptr<Drive> drive) {
    const char letter = char(std::toupper(static_cast<unsigned char>(drive->config().letter)));
    if (letter < 'A' || letter > 'Z') return;
    drives_[letter - 'A'] = std::move(drive);
}

// Takes either case. Characters that are not letters fall outside 0 to 25 and give nullptr, so
// callers can pass a letter on unchecked.
Drive* DosFiles::drive(char letter) const {
    const int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    return index >= 0 && index < 26 ? drives_[index].get() : nullptr;
}

std::string DosFiles::driveLetters() const {
    std::string letters;
    for (int i = 0; i < 26; ++i)
        if (drives_[i]) letters += char('A' + i);
    return letters;
}

// Keeps two failures apart: a letter without a drive is a path not found, while a drive with no
// disk in it is not ready.
DosError DosFiles::driveFor(const DosPath& path, Drive*& drive) const {
    drive = this->drive(path.drive);
    if (!drive) return DOSERR_PATH_NOT_FOUND;
    if (!drive->hasDisk()) return DOSERR_NOT_READY;
    return DOSERR_NONE;
}

// ---- tasks ----------------------------------------------------------------------------------------------

TaskDosState& DosFiles::task(HTASK task) {
    // A task's state is made the first time it is asked for, so no call is needed to announce a
    // new task.
    auto it = tasks_.find(task.value);
    if (it != tasks_.end()) return it->second;
    TaskDosState state;
    const std::string letters = driveLetters();
    // Starts on C when it exists or when there are no drives at all, otherwise on the lowest
    // letter: with A and D the task starts on A.
    state.currentDrive = letters.find('C') != std::string::npos || letters.empty() ? 'C' : letters[0];
    state.handles.resize(kDefaultHandleCount);
    return tasks_.emplace(task.value, std::move(state)).first->second;
}

// Copies the current drive and directories but no handles. The copies are independent, so a later
// change in one task does not show in the other.
void DosFiles::inheritTaskState(HTASK parent, HTASK child) {
    const TaskDosState& from = task(parent);
    // This call may insert into tasks_ while from is held, so tasks_ must be a container whose
    // elements stay in place on insertion.
    TaskDosState& to = task(child);
    to.currentDrive = from.currentDrive;
    to.currentDirectory = from.currentDirectory;
}

// Gives back the task's handles before its state goes. A file that also sits in another slot stays
// open until that one is released.
void DosFiles::taskExited(HTASK task) {
    auto it = tasks_.find(task.value);
    if (it == tasks_.end()) return;
    for (auto& slot : it->second.handles)
        release(slot, nullptr);
    tasks_.erase(it);
}

// The table only grows, because cutting it could drop open files. A request for fewer handles than
// it has changes nothing, and the return value is the size actually in force.
int DosFiles::setHandleCount(HTASK task, int count) {
    TaskDosState& state = this->task(task);
    const size_t wanted = size_t(std::clamp(count, kDefaultHandleCount, kMaxHandleCount));
    if (wanted > state.handles.size()) state.handles.resize(wanted);
    return int(state.handles.size());
}

// ---- paths ----------------------------------------------------------------------------------------------

DosError DosFiles::resolve(HTASK task, std::string_view input, bool allowWildcards, DosPath& out) {
    // Works on names alone and does not check that anything exists. With \A\B current, "..\X.TXT"
    // starts from the parts A and B, drops B, adds X.TXT and becomes "\A\X.TXT". The result is to
    // be used only when DOSERR_NONE is returned.
    out = DosPath{};
    if (input.empty()) return DOSERR_PATH_NOT_FOUND;
    TaskDosState& state = this->task(task);
    char letter = state.currentDrive;
    std::string_view rest = input;
    // A drive letter does not make a path absolute: "D:X.TXT" is taken from the task's current
    // directory on D.
    if (rest.size() >= 2 && rest[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(rest[0]))) return DOSERR_PATH_NOT_FOUND;
        letter = char(std::toupper(static_cast<unsigned char>(rest[0])));
        rest.remove_prefix(2);
    }
    if (!drive(letter)) return DOSERR_PATH_NOT_FOUND;

    std::vector<std::string> parts;
    // Without a leading separator the path continues from the current directory of that drive. A
    // drive with no entry is at its root.
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
        auto cwd = state.currentDirectory.find(letter);
        if (cwd != state.currentDirectory.end()) parts = splitPath(cwd->second);
    }
    const std::vector<std::string> given = splitPath(rest);
    for (size_t i = 0; i < given.size(); ++i) {
        const bool last = i + 1 == given.size();
        std::string part;
        // Wildcards may stand only in the last part. The error depends on the place: a bad last
        // part is a missing file, an earlier one a missing path. findFirst and create translate
        // the first of these.
        if (!parseComponent(given[i], allowWildcards && last, part))
            return last ? DOSERR_FILE_NOT_FOUND : DOSERR_PATH_NOT_FOUND;
        if (part == ".") continue;
        if (part == "..") {
            // ".." at the root stays at the root: a path never leaves its drive.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    out.drive = letter;
    for (const std::string& part : parts)
        out.path += "\\" + part;
    if (out.path.empty()) out.path = "\\";
    // Only the last part decides, whatever directory is in front of it, and anything from the dot
    // on is cut from the device name. Names with wildcards stay ordinary patterns.
    if (!parts.empty() && isDeviceName(parts.back()) && !hasWildcards(parts.back()))
        out.device = parts.back().substr(0, parts.back().find('.'));
    // The 2 stands for the drive letter and colon. Only the directory is measured, so a file name
    // may go beyond the limit; changeDirectory and makeDirectory measure the whole path, since
    // there all of it is a directory.
    if (2 + out.directory().size() > kMaxDirectoryPath) return DOSERR_PATH_NOT_FOUND;
    return DOSERR_NONE;
}

// Wildcards are allowed in the last part, so a search pattern can be expanded as well. On failure
// out is left alone.
DosError DosFiles::fullPath(HTASK task, std::string_view path, std::string& out) {
    DosPath resolved;
    if (DosError e = resolve(task, path, true, resolved); e != DOSERR_NONE) return e;
    out = resolved.full();
    return DOSERR_NONE;
}

// ---- drives and directories -----------------------------------------------------------------------------

char DosFiles::currentDrive(HTASK task) {
    return this->task(task).currentDrive;
}

bool DosFiles::setCurrentDrive(HTASK task, char letter) {
    if (!drive(letter)) return false;
    // Stored in upper case because resolve looks up current directories by this letter as it
    // stands.
    this->task(task).currentDrive = char(std::toupper(static_cast<unsigned char>(letter)));
    return true;
}

DosError DosFiles::currentDirectory(HTASK task, int driveNumber, std::string& out) {
    TaskDosState& state = this->task(task);
    // Drive numbers follow DOS: 0 is the current drive, 1 is A and 26 is Z.
    const char letter = driveNumber == 0 ? state.currentDrive : char('A' + driveNumber - 1);
    if (driveNumber < 0 || driveNumber > 26 || !drive(letter)) return DOSERR_INVALID_DRIVE;
    auto it = state.currentDirectory.find(letter);
    // The result has no leading backslash: "\WINDOWS" is returned as "WINDOWS" and the root as an
    // empty string.
    out = it == state.currentDirectory.end() ? std::string() : it->second.substr(1);
    return DOSERR_NONE;
}

// Sets the current directory of the drive named in the path but leaves the current drive as it is.
// Each way in which resolve can fail is reported as a path not found.
DosError DosFiles::changeDirectory(HTASK task, std::string_view path) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return DOSERR_PATH_NOT_FOUND;
    if (!resolved.device.empty() || resolved.full().size() > kMaxDirectoryPath) return DOSERR_PATH_NOT_FOUND;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    // The root needs no lookup; anything else must exist and be a directory.
    if (resolved.path != "\\") {
        BYTE attributes = 0;
        if (drive->getAttributes(resolved.path, attributes) != DOSERR_NONE ||
            !(attributes & DOSATTR_DIRECTORY))
            return DOSERR_PATH_NOT_FOUND;
    }
    TaskDosState& state = this->task(task);
    // The root is kept as a missing entry, never as "\". Stored paths thus have at least one name
    // after the backslash, and currentDirectory can cut that off.
    if (resolved.path == "\\")
        state.currentDirectory.erase(resolved.drive);
    else
        state.currentDirectory[resolved.drive] = resolved.path;
    return DOSERR_NONE;
}

DosError DosFiles::makeDirectory(HTASK task, std::string_view path) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return DOSERR_PATH_NOT_FOUND;
    if (resolved.full().size() > kMaxDirectoryPath) return DOSERR_PATH_NOT_FOUND;
    if (!resolved.device.empty()) return DOSERR_ACCESS_DENIED;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    return drive->makeDirectory(resolved.path);
}

DosError DosFiles::removeDirectory(HTASK task, std::string_view path) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return DOSERR_PATH_NOT_FOUND;
    if (!resolved.device.empty()) return DOSERR_PATH_NOT_FOUND;
    if (resolved.path == "\\") return DOSERR_ACCESS_DENIED;
    // A directory that is current on this drive for any task is refused, not just for the caller,
    // as that task would be left in a place that is gone.
    for (const auto& [id, state] : tasks_) {
        auto it = state.currentDirectory.find(resolved.drive);
        if (it != state.currentDirectory.end() && it->second == resolved.path)
            return DOSERR_CURRENT_DIRECTORY;
    }
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    return drive->removeDirectory(resolved.path);
}

// Numbers drives as currentDirectory does, and tells an empty drive apart from one that does not
// exist.
DosError DosFiles::diskFree(HTASK task, int driveNumber, DiskFree& free) {
    const char letter = driveNumber == 0 ? currentDrive(task) : char('A' + driveNumber - 1);
    if (driveNumber < 0 || driveNumber > 26) return DOSERR_INVALID_DRIVE;
    Drive* d = drive(letter);
    if (!d) return DOSERR_INVALID_DRIVE;
    if (!d->hasDisk()) return DOSERR_NOT_READY;
    return d->diskFree(free);
}

// ---- files by name --------------------------------------------------------------------------------------

DosError DosFiles::getAttributes(HTASK task, std::string_view path, BYTE& attributes) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return e;
    // Devices have no directory entry: asking for attributes finds no file, while setAttributes,
    // remove and rename deny access.
    if (!resolved.device.empty()) return DOSERR_FILE_NOT_FOUND;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    return drive->getAttributes(resolved.path, attributes);
}

DosError DosFiles::setAttributes(HTASK task, std::string_view path, BYTE attributes) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return e;
    if (!resolved.device.empty()) return DOSERR_ACCESS_DENIED;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    return drive->setAttributes(resolved.path, attributes);
}

DosError DosFiles::remove(HTASK task, std::string_view path) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return e;
    if (!resolved.device.empty()) return DOSERR_ACCESS_DENIED;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    if (isOpen(resolved)) return DOSERR_ACCESS_DENIED;  // as SHARE refuses to delete an open file
    const DosError e = drive->remove(resolved.path);
    if (e == DOSERR_NONE) changed(resolved.full());
    return e;
}

DosError DosFiles::rename(HTASK task, std::string_view from, std::string_view to) {
    DosPath source, target;
    if (DosError e = resolve(task, from, false, source); e != DOSERR_NONE) return e;
    if (DosError e = resolve(task, to, false, target); e != DOSERR_NONE) return e;
    if (!source.device.empty() || !target.device.empty()) return DOSERR_ACCESS_DENIED;
    // Drive::rename works with two paths on one drive, so a move to another drive is left to the
    // program.
    if (source.drive != target.drive) return DOSERR_NOT_SAME_DEVICE;
    Drive* drive = nullptr;
    if (DosError e = driveFor(source, drive); e != DOSERR_NONE) return e;
    if (isOpen(source)) return DOSERR_ACCESS_DENIED;
    const DosError e = drive->rename(source.path, target.path);
    if (e == DOSERR_NONE) {
        // Both names count as changed, as a watcher of the old one loses its file and a watcher of
        // the new one gains it.
        changed(source.full());
        changed(target.full());
    }
    return e;
}

// Lists the directory once and keeps the matches in a vector that copies of the FindState share.
// Files made or deleted between two calls of findNext therefore do not disturb a running search.
DosError DosFiles::findFirst(HTASK task, std::string_view spec, BYTE attributes, FindState& state,
                             DirEntry& entry) {
    DosPath resolved;
    // A last part that is no valid name can match nothing, so the search ends empty instead of
    // failing on a missing file.
    if (DosError e = resolve(task, spec, true, resolved); e != DOSERR_NONE)
        return e == DOSERR_FILE_NOT_FOUND ? DOSERR_NO_MORE_FILES : e;
    if (resolved.path == "\\" || !resolved.device.empty()) return DOSERR_NO_MORE_FILES;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    std::vector<DirEntry> all;
    if (DosError e = drive->list(resolved.directory(), all); e != DOSERR_NONE) return e;

    const std::string name = resolved.name();
    // The fixed-width form has the name and extension in separate fields without the dot. The
    // label comparison below reads its first 11 characters.
    const std::string pattern = toFcbForm(name);
    auto matches = std::make_shared<std::vector<DirEntry>>();
    for (DirEntry& candidate : all) {
        if (!wantedByAttributes(candidate, attributes)) continue;
        if (candidate.attributes & DOSATTR_VOLUME) {
            // A label is matched on its 11 characters as they stand.
            std::string padded = candidate.name.substr(0, 11);
            padded.resize(11, ' ');
            bool ok = true;
            for (size_t i = 0; i < 11 && ok; ++i)
                ok = pattern[i] == '?' || pattern[i] == padded[i];
            if (!ok) continue;
            // Done after the match, since the dot would shift the last characters against the
            // pattern.
            candidate.name = labelAsName(candidate.name);
        } else if (!matchesPattern(pattern, candidate.name)) {
            continue;
        }
        matches->push_back(std::move(candidate));
    }
    state = FindState{resolved.drive, pattern, attributes, 0, std::move(matches)};
    // The first match is fetched like all later ones, so the state already stands at the second
    // entry when this returns.
    const DosError e = findNext(state, entry);
    // Without wildcards, DOS reports a name that is not there as a missing file.
    if (e == DOSERR_NO_MORE_FILES && !hasWildcards(name)) return DOSERR_FILE_NOT_FOUND;
    return e;
}

// A state with no entries, or one that has run out, gives DOSERR_NO_MORE_FILES however often it is
// asked. Each copy of a state has its own position in the shared matches.
DosError DosFiles::findNext(FindState& state, DirEntry& entry) {
    if (!state.entries || state.next >= state.entries->size()) return DOSERR_NO_MORE_FILES;
    entry = (*state.entries)[state.next++];
    return DOSERR_NONE;
}

WORD DosFiles::keepSearch(const FindState& state) {
    // The oldest search goes even if its program has not finished it; search then returns nullptr
    // for its id.
    if (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
    const WORD id = nextSearchId_;
    // Ids wrap from 0xFFFF to 1, passing over 0.
    nextSearchId_ = WORD(nextSearchId_ == 0xFFFF ? 1 : nextSearchId_ + 1);
    searches_.emplace_back(id, state);
    return id;
}

// The pointer leads into searches_ and should not be held across keepSearch, which erases and adds
// elements.
FindState* DosFiles::search(WORD id) {
    for (auto& [key, state] : searches_)
        if (key == id) return &state;
    return nullptr;
}

// ---- files by handle ------------------------------------------------------------------------------------

bool DosFiles::isOpen(const DosPath& path) const {
    // openByPath_ holds weak references, so an entry can outlast its file and has to be tested.
    // Strong ones would raise the count by which release recognises the last owner.
    auto [first, last] = openByPath_.equal_range(path.full());
    for (auto it = first; it != last; ++it)
        if (!it->second.expired()) return true;
    return false;
}

// Checks the new open against each live open of the same path, in both directions. If a file is
// open for reading with deny write, mode 0x42 (read-write, deny none) fails at the first test,
// because 2 & 3 is not 0. The second test catches a new open that denies what an earlier one
// already does.
bool DosFiles::shareAllows(const DosPath& path, HTASK task, int access, int share) const {
    auto [first, last] = openByPath_.equal_range(path.full());
    for (auto it = first; it != last; ++it) {
        const auto other = it->second.lock();
        if (!other) continue;
        if (other->share == kShareCompat && share == kShareCompat && other->owner == task) continue;
        if (denyMask(other->share, other->access) & accessMask(access)) return false;
        if (denyMask(share, access) & accessMask(other->access)) return false;
    }
    return true;
}

DosError DosFiles::installHandle(HTASK task, std::shared_ptr<OpenFile> file, HFILE& handle, int at) {
    TaskDosState& state = this->task(task);
    // A given position must lie in the table and be free; nothing is closed to make room.
    // Otherwise the first free slot from kFirstFileHandle up is taken, and the slots below it are
    // left alone.
    if (at >= 0) {
        if (size_t(at) >= state.handles.size() || state.handles[at]) return DOSERR_INVALID_HANDLE;
        state.handles[at] = std::move(file);
        handle = HFILE(at);
        return DOSERR_NONE;
    }
    for (size_t i = kFirstFileHandle; i < state.handles.size(); ++i) {
        if (!state.handles[i]) {
            state.handles[i] = std::move(file);
            handle = HFILE(i);
            return DOSERR_NONE;
        }
    }
    return DOSERR_TOO_MANY_OPEN_FILES;
}

// Returns a reference of its own, which counts as an owner. Closing the handle while that
// reference is held would empty the slot without closing the file. An unknown task gives nullptr
// and gets no state.
std::shared_ptr<OpenFile> DosFiles::handleFile(HTASK task, HFILE handle) {
    auto it = tasks_.find(task.value);
    if (it == tasks_.end() || handle < 0 || size_t(handle) >= it->second.handles.size()) return nullptr;
    return it->second.handles[handle];
}

DosError DosFiles::openResolved(HTASK task, const DosPath& path, int access, int share, bool create,
                                BYTE attributes, bool mustNotExist, HFILE& handle) {
    TaskDosState& state = this->task(task);
    // Tested before the drive is touched, so that a full table cannot leave a file created or
    // emptied without a handle to it. installHandle below relies on the slot found here.
    const bool freeHandle = std::any_of(state.handles.begin() + kFirstFileHandle, state.handles.end(),
                                        [](const auto& slot) { return !slot; });
    if (!freeHandle) return DOSERR_TOO_MANY_OPEN_FILES;

    auto file = std::make_shared<OpenFile>();
    file->drive = path.drive;
    file->access = access;
    file->share = share;
    file->owner = task;
    // Devices skip the sharing check and are not entered in openByPath_, so several tasks can have
    // the same one open.
    if (!path.device.empty()) {
        if (!deviceOpener_) return DOSERR_FILE_NOT_FOUND;
        if (DosError e = deviceOpener_(path.device, access, file->file); e != DOSERR_NONE) return e;
        file->path = path.device;
        file->isDevice = true;
        return installHandle(task, std::move(file), handle);
    }
    Drive* drive = nullptr;
    if (DosError e = driveFor(path, drive); e != DOSERR_NONE) return e;
    // Comes before the drive is asked, because a create may overwrite a file that another open
    // still protects.
    if (!shareAllows(path, task, access, share)) return DOSERR_SHARING_VIOLATION;
    const DosError e = create ? drive->create(path.path, attributes, mustNotExist, file->file)
                              : drive->open(path.path, access, file->file);
    if (e != DOSERR_NONE) return e;
    if (create) changed(path.full());
    file->path = path.path;
    // write and release rebuild this key from the drive letter, a colon and the path. It must come
    // out the same as path.full(), or entries are not found again.
    openByPath_.emplace(path.full(), file);
    return installHandle(task, std::move(file), handle);
}

DosError DosFiles::open(HTASK task, std::string_view path, BYTE mode, HFILE& handle) {
    // The low three bits are the access and bits 4 to 6 the sharing: 0x42 gives access 2 and share
    // 4, kShareDenyNone. Bits 3 and 7 are ignored.
    const int access = mode & 0x07, share = (mode >> 4) & 0x07;
    if (access > 2 || share > kShareDenyNone) return DOSERR_INVALID_ACCESS;
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return e;
    return openResolved(task, resolved, access, share, false, 0, false, handle);
}

DosError DosFiles::create(HTASK task, std::string_view path, BYTE attributes, bool mustNotExist,
                          HFILE& handle) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE)
        return e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e;
    // A created file is open for reading and writing in compatibility mode, which shuts out other
    // tasks until it is closed.
    return openResolved(task, resolved, 2, kShareCompat, true, attributes, mustNotExist, handle);
}

DosError DosFiles::read(HTASK task, HFILE handle, void* buffer, DWORD count, DWORD& done) {
    // Cleared first, so that a failed call does not leave an old count with the caller.
    done = 0;
    auto file = handleFile(task, handle);
    if (!file) return DOSERR_INVALID_HANDLE;
    if (file->access == 1) return DOSERR_ACCESS_DENIED;
    return file->file->read(buffer, count, done);
}

DosError DosFiles::write(HTASK task, HFILE handle, const void* buffer, DWORD count, DWORD& done) {
    done = 0;
    auto file = handleFile(task, handle);
    if (!file) return DOSERR_INVALID_HANDLE;
    if (file->access == 0) return DOSERR_ACCESS_DENIED;
    // Counted before the write is tried, so a failed or empty write counts as well. A watcher may
    // look at a file once too often.
    if (!file->isDevice) changed(std::string(1, file->drive) + ":" + file->path);
    return file->file->write(buffer, count, done);
}

DosError DosFiles::seek(HTASK task, HFILE handle, LONG offset, int origin, DWORD& position) {
    auto file = handleFile(task, handle);
    if (!file) return DOSERR_INVALID_HANDLE;
    return file->file->seek(offset, origin, position);
}

DosError DosFiles::getFileTime(HTASK task, HFILE handle, WORD& time, WORD& date) {
    auto file = handleFile(task, handle);
    if (!file) return DOSERR_INVALID_HANDLE;
    return file->file->getTime(time, date);
}

// Does not go through changed, so a new time alone leaves changesOf as it was.
DosError DosFiles::setFileTime(HTASK task, HFILE handle, WORD time, WORD date) {
    auto file = handleFile(task, handle);
    if (!file) return DOSERR_INVALID_HANDLE;
    return file->file->setTime(time, date);
}

// Empties a slot and closes the file if no other slot holds it. The result is written only when a
// close really happens, so the caller must set it beforehand, as close does.
void DosFiles::release(std::shared_ptr<OpenFile>& slot, DosError* result) {
    if (!slot) return;
    // The weak references in openByPath_ are not counted, so 1 means that this slot is the last
    // owner.
    if (slot.use_count() == 1) {
        const DosError e = slot->file ? slot->file->close() : DOSERR_NONE;
        if (result) *result = e;
        if (!slot->isDevice) {
            auto [first, last] = openByPath_.equal_range(std::string(1, slot->drive) + ":" + slot->path);
            for (auto it = first; it != last;) {
                auto open = it->second.lock();
                // Takes out this file's own entry and any expired ones under the same path. Other
                // live opens of that path keep theirs, because shareAllows still needs them.
                it = !open || open == slot ? openByPath_.erase(it) : std::next(it);
            }
        }
    }
    slot.reset();
}

DosError DosFiles::close(HTASK task, HFILE handle) {
    // The slot is looked up here and not through handleFile, whose extra reference would keep
    // release from closing the file.
    auto it = tasks_.find(task.value);
    if (it == tasks_.end() || handle < 0 || size_t(handle) >= it->second.handles.size() ||
        !it->second.handles[handle])
        return DOSERR_INVALID_HANDLE;
    DosError result = DOSERR_NONE;
    release(it->second.handles[handle], &result);
    return result;
}

// ---- whole files ----------------------------------------------------------------------------------------

DosError DosFiles::readWholeFile(HTASK task, std::string_view path, std::string& data) {
    data.clear();
    HFILE handle = HFILE_ERROR;
    if (DosError e = open(task, path, 0x20, handle); e != DOSERR_NONE) return e;  // read, deny write
    // No reference to the open file is kept, so that the close below is the last and forgets its path.
    const DWORD size = handleFile(task, handle)->file->size();
    // A file of exactly 16 MB is still read; one byte more is refused before any memory is taken
    // for it.
    DosError e = size > kMaxWholeFile ? DOSERR_INSUFFICIENT_MEMORY : DOSERR_NONE;
    if (e == DOSERR_NONE) {
        data.resize(size);
        DWORD done = 0;
        e = read(task, handle, data.data(), size, done);
        // The file may give fewer bytes than its size promised, so the data is cut to what
        // arrived.
        data.resize(done);
    }
    const DosError closed = close(task, handle);
    if (e != DOSERR_NONE) data.clear();
    // An error from reading comes before one from closing. If only the close fails, the data read
    // is kept.
    return e != DOSERR_NONE ? e : closed;
}

DosError DosFiles::writeWholeFile(HTASK task, std::string_view path, std::string_view data) {
    // An existing file is overwritten in place and cut to length afterwards, so that a disk that fills up
    // part way can be given the old contents back: they fit in the clusters the file already holds.
    std::string old;
    const bool existed = readWholeFile(task, path, old) == DOSERR_NONE;
    HFILE handle = HFILE_ERROR;
    if (existed) {
        // 0x12 splits into access 2 and share 1, so no other open gets at the file while its
        // contents are half replaced.
        if (DosError e = open(task, path, 0x12 /* read-write, deny write */, handle); e != DOSERR_NONE)
            return e;
    } else if (DosError e = create(task, path, DOSATTR_ARCHIVE, false, handle); e != DOSERR_NONE) {
        return e;
    }
    DWORD done = 0;
    DosError e = write(task, handle, data.data(), DWORD(data.size()), done);
    // DOS reports a full disk as a short count without an error, so the count has to be compared.
    if (e == DOSERR_NONE && done < data.size()) e = DOSERR_DISK_FULL;
    DWORD position = 0;
    // If 40 bytes replace 100, the first write ends at position 40 and this empty one cuts the old
    // tail off there.
    if (e == DOSERR_NONE) e = write(task, handle, data.data(), 0, done);  // sets the length to the position
    // Results are ignored while the old contents go back, as the caller should get the error that
    // started this.
    if (e != DOSERR_NONE && existed) {
        seek(task, handle, 0, 0, position);
        write(task, handle, old.data(), DWORD(old.size()), done);
        write(task, handle, old.data(), 0, done);
    }
    const DosError closed = close(task, handle);
    // A new file that could not be completed is deleted. This has to follow the close, since
    // remove refuses a file that is open.
    if (e != DOSERR_NONE && !existed) remove(task, path);
    return e != DOSERR_NONE ? e : closed;
}

DosError DosFiles::fileStamp(HTASK task, std::string_view path, FileStamp& stamp) {
    DosPath resolved;
    if (DosError e = resolve(task, path, false, resolved); e != DOSERR_NONE) return e;
    if (!resolved.device.empty()) return DOSERR_FILE_NOT_FOUND;
    Drive* drive = nullptr;
    if (DosError e = driveFor(resolved, drive); e != DOSERR_NONE) return e;
    return drive->stamp(resolved.path, stamp);
}

// ---- change counts --------------------------------------------------------------------------------------

void DosFiles::watch(std::string_view fullPath) {
    // Names are kept in upper case, so watchers and writers need not agree on case. Watching a
    // path again keeps its count.
    watched_.try_emplace(oemUpper(fullPath), 0);
}

// Watches are not counted: one call ends the watch for everyone, and a later watch starts again
// from 0.
void DosFiles::unwatch(std::string_view fullPath) {
    watched_.erase(oemUpper(fullPath));
}

// An unwatched path and an unchanged one both give 0, so a caller should watch first and then
// compare with a count taken earlier.
uint64_t DosFiles::changesOf(std::string_view fullPath) const {
    auto it = watched_.find(oemUpper(fullPath));
    return it == watched_.end() ? 0 : it->second;
}

void DosFiles::changed(const std::string& fullPath) {
    // Every write comes through here, so the upper-casing is spared while nothing is watched.
    if (watched_.empty()) return;
    if (auto it = watched_.find(oemUpper(fullPath)); it != watched_.end()) ++it->second;
}

}  // namespace orva::dos
