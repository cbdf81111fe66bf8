// The machine a session emulates, as machine.ini describes it.
#ifndef ORVA_KERNEL_MACHINE_H
#define ORVA_KERNEL_MACHINE_H

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orva::kernel {

enum class DriveKind { Directory, Image, CdRom, Network, Substituted, RamDisk };

struct DriveConfig {
    char letter = 'C';  // upper case
    DriveKind kind = DriveKind::Directory;
    std::filesystem::path hostPath;  // directory or image file, absolute (relative ones are under the prefix)
    std::string label;               // volume label, OEM, up to 11 characters
    bool removable = false;          // diskette drives; may be without a disk
    int biosDiskType = 0;            // INT 13h 08h BL: 1 = 360K, 2 = 1.2M, 3 = 720K, 4 = 1.44M
    std::string substitutedFor;      // for DriveKind::Substituted: the DOS path it stands for
    DWORD partitionOffset = 0;       // for DriveKind::Image: byte offset of the volume inside the file
};

enum class ClockMode { Virtual, Real };

// The built-in printer's page: its size in dots, its resolution, and the font it prints text in by
// default (an empty face: the system font at its point size).
struct PrinterConfig {
    int width = 1275;  // 8.5 x 11 inches at 150 dots per inch
    int height = 1650;
    int dpi = 150;
    std::string fontFace;
    int fontPoints = 10;
};

struct MachineConfig {
    // [screen]
    int screenWidth = 640;
    int screenHeight = 480;
    int screenColors = 16;
    int iconSize = 32;    // SM_CXICON and SM_CYICON: 32 or 64
    int cursorSize = 32;  // SM_CXCURSOR and SM_CYCURSOR: 32 or 64
    // [memory]
    DWORD globalMemoryKB = 8192;  // emulated global memory size
    // [system]
    WORD windowsVersion = 0x0A03;  // GetVersion's low word: major in the low byte, minor in the high byte
    WORD dosVersion = 0x0005;      // DOS function 30h AX: major in AL, minor in AH
    bool enhancedMode = true;
    int cpu = 486;  // 286, 386, 486
    bool coprocessor = true;
    bool networkServer = false;
    std::vector<std::string> residentComponents;  // names of resident components present, e.g. "ORVATSR"
    bool dosWindowKeyboardWatcher = true;
    std::string timeZone = "PST8PDT";  // TZ, Microsoft C rules
    ClockMode clockMode = ClockMode::Virtual;
    std::string virtualClockStart = "1994-06-15 09:00:00";  // local time the virtual clock starts at
    // [system] EMS: the expanded memory page frame Windows reports (GetWinFlags)
    enum class EmsFrame { None, Small, Large } emsFrame = EmsFrame::None;
    // [printer]
    PrinterConfig printer;
    // [drives]
    std::vector<DriveConfig> drives;
    // The file it came from, for messages.
    std::filesystem::path source;

    const DriveConfig* drive(char letter) const;
};

// Reads machine.ini. On a bad line, returns false and sets `error` to "FILE:LINE: what is wrong".
bool parseMachineIni(const std::filesystem::path& file, MachineConfig& out, std::string& error);

}  // namespace orva::kernel

#endif
