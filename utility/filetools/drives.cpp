// Drive classification and drive lists. The type word is worked out afresh on every call from the
// settings, the system's drive type, the BIOS, the CD-ROM extension, the network and the drive's root.
#include <orvaomem.h>

#include <cstring>
#include <vector>

#include "filetools_internal.h"

namespace {

using namespace orva::filetools;

constexpr int kNoFatSetting = 58;  // [ORVA] NoFat: letters of drives never read below DOS
constexpr int kCdRomSetting = 61;  // [ORVA] CDRom: letters of drives taken as CD-ROM drives
constexpr BYTE kDirectoryAttribute = 0x10;
constexpr BYTE kLabelAttribute = 0x08;
constexpr int kFindNameOffset = 30;
constexpr int kDriveCount = 26;

bool listedInSetting(int setting, char letter) {
    char letters[27] = {};
    ORVAINIGETSTRING(setting, letters, sizeof letters);
    if (letters[0] == '\0') return false;
    AnsiUpper(letters);
    return std::strchr(letters, letter) != nullptr;
}

// The name find first gives for the pattern with the attribute, into `name`; false when nothing is found.
bool firstName(const char* spec, BYTE attribute, char (&name)[13]) {
    BYTE buffer[DOS_FIND_BUFFER_SIZE] = {};
    const BorrowedTransferAddress transfer(buffer);
    if (dosFindFirst(spec, attribute, buffer) != 0) return false;
    std::memcpy(name, buffer + kFindNameOffset, sizeof name);
    name[sizeof name - 1] = '\0';
    return true;
}

bool startsWithIgnoringAsciiCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(*text) != upper(*prefix)) return false;
    }
    return true;
}

WORD removableType(BYTE drive) {
    const BYTE bios = biosGetDriveType(drive);
    if (bios >= 1 && bios <= 4) return WORD((ORVADRIVE_BIOS360K << (bios - 1)) | ORVADRIVE_REMOVABLE);
    return ORVADRIVE_REMOVABLE;
}

WORD fixedType(BYTE drive) {
    WORD type = dosIsNetworkServer() ? ORVADRIVE_FIXED | ORVADRIVE_SERVER : ORVADRIVE_FIXED;
    if (dosIsCdRomDrive(drive)) return ORVADRIVE_CDROM | ORVADRIVE_REMOVABLE;
    const char spec[] = {char('A' + drive), ':', '\\', '*', '.', '*', '\0'};
    char name[13];
    // The root of a substituted drive is a directory of another drive, so it lists "." first.
    if (firstName(spec, kDirectoryAttribute, name) && name[0] == '.') type |= ORVADRIVE_SUBST;
    if (!firstName(spec, kLabelAttribute, name)) return type;
    if (startsWithIgnoringAsciiCase(name, "MS-RA") || startsWithIgnoringAsciiCase(name, "VDISK"))
        type |= ORVADRIVE_RAM;
    return type;
}

// True when sector 0 of the drive can be read below DOS: a drive DOS serves without a FAT volume of its
// own (a host directory, a redirected drive) fails here.
bool sectorsReadable(BYTE drive) {
    ORVADISKFREE free{};
    if (!dosGetFreeSpace(BYTE(drive + 1), free) || free.bytesPerSector == 0) return false;
    std::vector<BYTE> sector(free.bytesPerSector);
    if (dosAbsoluteRead(drive, 0, 1, sector.data())) return true;
    DISKIO packet{0, 1, sector.data()};
    return dosAbsoluteReadPacket(drive, &packet);
}

SHORT bitmapOf(BYTE drive, WORD type) {
    // A CD-ROM drive shows as one whatever [Drives] says of diskettes (its default "35" would make it one).
    if ((type & ORVADRIVE_REMOVABLE) && (type & ORVADRIVE_CDROM)) return ORVABMP_DRIVECDROM;
    if (type & ORVADRIVE_REMOVABLE) {
        char ini[260] = {};
        ORVAINIGETPROFILE(ini, sizeof ini);
        const char key[] = {'d', 'r', 'i', 'v', 'e', '(', char('A' + drive), ')', '\0'};
        char value[256] = {};
        GetPrivateProfileString("Drives", key, "35", value, sizeof value, ini);
        if (std::strcmp(value, "525") == 0) return ORVABMP_DRIVE525;
        if (std::strcmp(value, "35") == 0) return ORVABMP_DRIVE35;
        return ORVABMP_DRIVEOTHER;
    }
    if (type & ORVADRIVE_FIXED) {
        if (type & ORVADRIVE_RAM) return ORVABMP_DRIVERAM;
        if (type & ORVADRIVE_CDROM) return ORVABMP_DRIVECDROM;
        if (type & ORVADRIVE_SERVER) return ORVABMP_DRIVENETWORK;
        return ORVABMP_DRIVEFIXED;
    }
    if (type & ORVADRIVE_NETWORK) return (type & ORVADRIVE_CDROM) ? ORVABMP_DRIVECDROM : ORVABMP_DRIVENETWORK;
    return ORVABMP_DRIVEOTHER;
}

// The volume label without the dot DOS shows in labels longer than 8, in the ANSI set.
void readLabel(BYTE drive, char (&label)[256]) {
    const char spec[] = {char('a' + drive), ':', '\\', '*', '.', '*', '\0'};
    char name[13];
    if (!firstName(spec, kLabelAttribute, name)) return;
    size_t length = 0;
    for (const char* c = name; *c; ++c)
        if (*c != '.') label[length++] = *c;
    label[length] = '\0';
    OemToAnsi(label, label);
}

}  // namespace

WINAPI_EXPORT WORD WINAPI ORVADRIVEGETTYPE(SHORT drive) {
    if (drive < 0 || drive >= kDriveCount) return 0;
    const BYTE number = BYTE(drive);
    const char letter = char('A' + number);
    if (listedInSetting(kNoFatSetting, letter)) return ORVADRIVE_UNKNOWN;
    if (listedInSetting(kCdRomSetting, letter)) return ORVADRIVE_CDROM | ORVADRIVE_REMOVABLE;
    switch (GetDriveType(number)) {
        case 0:
            return 0;
        case DRIVE_REMOVABLE:
            return removableType(number);
        case DRIVE_FIXED:
            return fixedType(number);
        case DRIVE_REMOTE:
            return dosIsCdRomDrive(number) ? ORVADRIVE_CDROM | ORVADRIVE_REMOVABLE : ORVADRIVE_NETWORK;
        default:
            return ORVADRIVE_UNKNOWN;
    }
}

WINAPI_EXPORT BOOL WINAPI ISFATREADABLE(WORD drive) {
    const BYTE number = LOBYTE(drive);
    const WORD type = ORVADRIVEGETTYPE(number);
    constexpr WORD kLocal = ORVADRIVE_REMOVABLE | ORVADRIVE_RAM | ORVADRIVE_FIXED;
    constexpr WORD kElsewhere = ORVADRIVE_NETWORK | ORVADRIVE_CDROM | ORVADRIVE_SERVER | ORVADRIVE_SUBST;
    if ((type & kLocal) == 0 || (type & kElsewhere) != 0) return FALSE;
    // A diskette is not spun up to find out; a fixed drive must really have sectors to read.
    return (type & ORVADRIVE_REMOVABLE) || sectorsReadable(number);
}

WINAPI_EXPORT HORVAARRAY WINAPI ORVADRIVEGETDRIVELIST(SHORT, SHORT flags) {
    HORVAARRAY list = ORVAARRAYCREATE(sizeof(ORVADRIVEENTRY), FALSE);
    if (list == nullptr) return nullptr;
    for (BYTE drive = 0; drive < kDriveCount; ++drive) {
        const WORD type = ORVADRIVEGETTYPE(drive);
        if (type == 0) continue;
        ORVADRIVEENTRY entry{};
        entry.drive = drive;
        entry.type = SHORT(type);
        entry.bitmap = bitmapOf(drive, type);
        // Labels of removable drives are never read, so no diskette is spun up.
        if ((flags & 1) && !(type & ORVADRIVE_REMOVABLE)) readLabel(drive, entry.label);
        ORVAARRAYADD(list, &entry, 1);
    }
    return list;
}

WINAPI_EXPORT BOOL WINAPI ORVACHANGEDRIVE(SHORT drive) {
    DOSREGS select{};
    select.setAh(0x0E);
    select.setDl(BYTE(drive - 1));
    DOS3Call(&select);
    return dosGetDrive() == BYTE(drive - 1);
}

WINAPI_EXPORT WORD WINAPI DOSISCDROMDRIVE(SHORT drive) {
    return dosIsCdRomDrive(BYTE(drive));
}
