// The values of the system status dialog: memory and resources, the selected drive's label, type and
// space, and the general facts of the machine. A drive is read only when it is the one selected, so a
// diskette drive is touched only when the user chose it.
#include <orvahook.h>

#include <string>
#include <vector>

#include "system_status.h"

namespace orva::sysinfo::status {

namespace {

// Reads memory, drive and machine facts and writes them as text into the controls of the status
// dialog. fillValues is the way in: it refreshes memory first, then the selected drive, and
// rebuilds the general list only on request. Most wording and the formats come from the library's
// string table, with numbers merged in by wsprintf. Drives are numbered from 0 for A throughout,
// and helpers that need another form convert on the spot. Nothing is kept here between calls, so
// what is shown lives in the controls alone.
constexpr BYTE kLabelAttribute = 0x08;
constexpr UINT kNotAvailableText = 1090, kNoLabelText = 1091, kTypePrefixText = 1092, kDriveSuffixText = 1102;
constexpr UINT kBytesText = 1103;
constexpr UINT kDosVersionText = 1104, kWindowsVersionText = 1105;
constexpr UINT kEnhancedText = 1106, kStandardText = 1107, kRealText = 1108, kModeText = 1109;
constexpr UINT kCpuText = 1110, kCoprocessorText = 1111, kLargeFrameText = 1112, kSmallFrameText = 1113;
constexpr UINT kDisplayWidthText = 1115, kDisplayHeightText = 1116, kNoMouseText = 1117, kMouseText = 1118;
constexpr UINT kKeyboardWatcherText = 312, kResidentText = 313;
constexpr const char* kDescriptionSection = "boot.description";
constexpr const char* kSystemIni = "system.ini";
constexpr int kFormatted = 1024;  // wsprintf's limit, with the NUL

// The library string as a wsprintf format with the arguments.
template <typename... Arguments>
std::string formatted(UINT formatId, Arguments... arguments) {
    char text[kFormatted] = "";
    // The arguments go through C varargs, so their number and types must match the format in the
    // string table; an int where the string expects a long would shift all that follows.
    wsprintf(text, libraryString(formatId).c_str(), arguments...);
    return text;
}

// A count with thousands separators: "1,234,567".
std::string groupedNumber(LONG value) {
    // The longest LONG takes 11 characters and a NUL, and 14 characters with its separators, so
    // both buffers are large enough.
    char digits[16] = "";
    wsprintf(digits, "%ld", value);
    char grouped[24] = "";
    FORMATNUMBER(digits, grouped);
    return grouped;
}

void setText(HWND dialog, int id, const std::string& text) {
    SetDlgItemText(dialog, id, text.c_str());
}

// The string of a drive type word, first match winning.
UINT driveTypeText(WORD type) {
    // Removable is tested before fixed, and the network bit counts only when neither is set. A
    // fixed drive marked both SUBST and RAM gets 1094, because SUBST is tested first. A CD-ROM
    // gives 1097 whether it is marked removable or fixed.
    const bool removable = type & ORVADRIVE_REMOVABLE, fixed = type & ORVADRIVE_FIXED;
    const bool cdRom = type & ORVADRIVE_CDROM;
    if (removable) return cdRom ? 1097 : 1093;
    if (fixed) {
        if (type & ORVADRIVE_SUBST) return 1094;
        if (type & ORVADRIVE_RAM) return 1095;
        if (type & ORVADRIVE_SERVER) return 1096;
        return cdRom ? 1097 : 1098;
    }
    if (type & ORVADRIVE_NETWORK) return 1099;
    if (type & ORVADRIVE_UNKNOWN) return 1100;
    return 1101;
}

// The volume label of the drive (0 = A) without its dots, or "[no label]" for a drive without one, without
// a disk or that cannot be searched.
std::string volumeLabel(int drive) {
    char spec[] = "c:\\*.*";
    // The letter in the pattern is only a placeholder: drive 0 searches a: and drive 3 searches
    // d:.
    spec[0] = char('a' + drive);
    HORVASYSFIND find = ORVASYSFINDCREATE(0);
    ORVAFINDENTRY entry{};
    bool found = false;
    // Each step needs the one before it, and the chain stops at the first failure, which leaves
    // found false and leads to the "no label" text.
    if (find && ORVASYSFINDSETSPEC(find, spec) && ORVASYSFINDSETATTRS(find, kLabelAttribute) &&
        ORVASYSFINDREFRESH(find)) {
        for (BOOL more = ORVASYSFINDGETFIRST(find, &entry); more && !found;
             more = ORVASYSFINDGETNEXT(find, &entry))
            found = (entry.attributes & kLabelAttribute) != 0;
    }
    ORVASYSFINDDESTROY(find);
    if (!found) return libraryString(kNoLabelText);
    char label[sizeof entry.name] = "";
    LSTRXCPY(label, entry.name, '.');
    return label;
}

void fillMemory(HWND dialog) {
    ORVAFREEMEM memory{};
    // The record may come from the cache and be up to half a second old, so two quick refreshes
    // can show the same figures.
    ORVAGETFREEMEM(&memory);
    // Bytes are shown in whole kilobytes, rounded down: 2,097,152 becomes "2,048K".
    setText(dialog, kFreeMemory, groupedNumber(LONG(memory.freeSpace / 1024)) + "K");
    char percent[16] = "";
    wsprintf(percent, "%u%%", UINT(memory.gdiPercent));
    setText(dialog, kGdiPercent, percent);
    wsprintf(percent, "%u%%", UINT(memory.userPercent));
    setText(dialog, kUserPercent, percent);
}

void fillSpace(HWND dialog, int drive) {
    // The fields are emptied first so that a drive that cannot be read does not keep showing the
    // figures of the drive selected before.
    for (int id : {kTotalSpace, kFreeSpace, kFreePercent})
        setText(dialog, id, "");
    ORVADISKFREE space{};
    // This call counts drives from 1, so A, which is 0 here, is passed as 1.
    if (!ORVASYSGETDISKFREE(UINT(drive + 1), &space)) return;
    // The cast makes the product 32 bits wide; 128 sectors of 512 bytes are 65,536, one more than
    // 16 bits can hold.
    const DWORD clusterBytes = DWORD(space.sectorsPerCluster) * space.bytesPerSector;
    const DWORD total = clusterBytes * space.totalClusters;
    const DWORD free = clusterBytes * space.availableClusters;
    const std::string bytes = libraryString(kBytesText);
    setText(dialog, kTotalSpace, groupedNumber(LONG(total)) + bytes);
    setText(dialog, kFreeSpace, groupedNumber(LONG(free)) + bytes);
    // Hundredths of a percent; an empty disk has no share to speak of.
    const LONG hundredths = total == 0 ? 0 : LONG(ORVAMULDIV(free, 10000, total));
    char percent[32] = "";
    // With 25,000,000 of 100,000,000 bytes free, hundredths is 2500 and the text "25.00%". The
    // precision keeps the leading zero, so 705 reads "7.05%" and not "7.5%".
    wsprintf(percent, "%ld.%.2ld%%", LONG(hundredths / 100), LONG(hundredths % 100));
    setText(dialog, kFreePercent, percent);
}

void fillDrive(HWND dialog, int drive) {
    const WORD type = ORVADRIVEGETTYPE(SHORT(drive));
    const char name[] = {char('a' + drive), ':', '\0'};
    setText(dialog, kDriveName, name);
    setText(dialog, kVolumeLabel, volumeLabel(drive));
    setText(dialog, kDriveType,
            libraryString(kTypePrefixText) + libraryString(driveTypeText(type)) +
                libraryString(kDriveSuffixText));
    fillSpace(dialog, drive);
}

std::string systemDescription(const char* key, const std::string& fallback) {
    char value[256] = "";
    // The fallback stands in only for a missing key. A key present with no value gives an empty
    // string, for which generalFacts adds no line.
    GetPrivateProfileString(kDescriptionSection, key, fallback.c_str(), value, sizeof value, kSystemIni);
    return value;
}

// The result is a LONG because 80386 does not fit a 16-bit int, so the CPU string must format a
// long. When none of the flags is set the answer is 8086.
LONG processorNumber(DWORD flags) {
    if (flags & WF_CPU186) return 80186;
    if (flags & WF_CPU286) return 80286;
    if (flags & WF_CPU386) return 80386;
    if (flags & WF_CPU486) return 80486;
    return 8086;
}

std::string windowsMode(DWORD flags) {
    // Real mode is the starting value and stays unless the protected mode flag comes together with
    // the enhanced or standard one.
    UINT mode = kRealText;
    if (flags & WF_PMODE) {
        if (flags & WF_ENHANCED)
            mode = kEnhancedText;
        else if (flags & WF_STANDARD)
            mode = kStandardText;
    }
    return libraryString(mode) + libraryString(kModeText);
}

bool residentComponentPresent() {
    // Only the low byte of the setting counts as the id. Zero means no component is configured,
    // and the check for an installed one is then not made.
    const BYTE id = LOBYTE(ORVAINIGETINT(kSettingTsrFunction));
    return id != 0 && ORVATSRISINSTALLED(id);
}

// The order of the lines here is the order in which they are added to the list. Optional facts add
// no line when absent, so no fact has a fixed row number.
std::vector<std::string> generalFacts() {
    std::vector<std::string> lines;
    char now[128] = "";
    orva::utility::formatCurrentTime(now, sizeof now, "%lD, %T%lp");
    lines.emplace_back(now);
    const WORD dos = ORVAGETDOSVERSION();
    lines.push_back(formatted(kDosVersionText, int(HIBYTE(dos)), int(LOBYTE(dos))));
    const WORD windows = LOWORD(GetVersion());
    // GetVersion keeps the major version in the low byte, so 0x0A03 gives 3 and 10. The DOS word
    // above is passed high byte first.
    lines.push_back(formatted(kWindowsVersionText, int(LOBYTE(windows)), int(HIBYTE(windows))));
    const DWORD flags = GetWinFlags();
    lines.push_back(windowsMode(flags));
    lines.push_back(formatted(kCpuText, processorNumber(flags)));
    if (flags & WF_80x87) lines.push_back(libraryString(kCoprocessorText));
    if (flags & WF_LARGEFRAME)
        lines.push_back(libraryString(kLargeFrameText));
    else if (flags & WF_SMALLFRAME)
        lines.push_back(libraryString(kSmallFrameText));
    const std::string display = systemDescription("display.drv", libraryString(kNotAvailableText));
    if (!display.empty()) lines.push_back(display);
    lines.push_back(formatted(kDisplayWidthText, GetSystemMetrics(SM_CXSCREEN)));
    lines.push_back(formatted(kDisplayHeightText, GetSystemMetrics(SM_CYSCREEN)));
    const std::string mouse = systemDescription("mouse.drv", libraryString(kNoMouseText));
    if (!mouse.empty()) lines.push_back(formatted(kMouseText, mouse.c_str()));
    // The empty fallback means that a machine without a network entry gets no line, unlike display
    // and mouse, which have a text for that case.
    const std::string network = systemDescription("network.drv", "");
    if (!network.empty()) lines.push_back(network);
    ORVAKWINFO watcher{};
    if (ORVAKWGETINFO(&watcher) && watcher.present) lines.push_back(libraryString(kKeyboardWatcherText));
    if (residentComponentPresent()) lines.push_back(libraryString(kResidentText));
    return lines;
}

void fillGeneral(HWND dialog) {
    // Without the reset a second fill would append to the old lines, and the printed report, which
    // reads this list row by row, would repeat them.
    SendDlgItemMessage(dialog, kGeneralList, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : generalFacts())
        SendDlgItemMessage(dialog, kGeneralList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

}  // namespace

void fillValues(HWND dialog, bool general) {
    fillMemory(dialog);
    setText(dialog, kDriveName, "");
    const LRESULT selected = SendDlgItemMessage(dialog, kDriveList, LB_GETCURSEL, 0, 0);
    // With no drive selected only memory has been refreshed and the drive name cleared; the
    // general list is not filled either, whatever the flag says. Leaving before WAITCURSOR keeps
    // its two calls paired.
    if (selected == LB_ERR) return;
    WAITCURSOR(TRUE);
    // The drive number comes from the row's item data, because a row's position need not match its
    // drive letter.
    fillDrive(dialog, int(SendDlgItemMessage(dialog, kDriveList, LB_GETITEMDATA, WPARAM(selected), 0)));
    if (general) fillGeneral(dialog);
    WAITCURSOR(FALSE);
}

}  // namespace orva::sysinfo::status
