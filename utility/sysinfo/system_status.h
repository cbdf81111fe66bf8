// What the system status dialog's parts share: its control ids, its instance record, and the three jobs
// its procedure hands out (filling the values, opening a configuration file, printing the report).
#ifndef ORVA_UTILITY_SYSINFO_SYSTEM_STATUS_H
#define ORVA_UTILITY_SYSINFO_SYSTEM_STATUS_H

#include "sysinfo_internal.h"

namespace orva::sysinfo::status {

// The memory group: group box, labels and values.
inline constexpr int kMemoryGroup = 811;
inline constexpr int kFreeMemoryLabel = 813, kFreeMemory = 801;
inline constexpr int kGdiLabel = 814, kGdiPercent = 802;
inline constexpr int kUserLabel = 815, kUserPercent = 803;
// The drive group.
inline constexpr int kDriveGroup = 816;
inline constexpr int kDriveList = 804;
inline constexpr int kDriveName = 821;  // "x:" of the drive shown, outside the visible area
inline constexpr int kVolumeLabel = 812;
inline constexpr int kDriveType = 820;
inline constexpr int kTotalLabel = 817, kTotalSpace = 805;
inline constexpr int kFreeLabel = 818, kFreeSpace = 806;
inline constexpr int kFreePercent = 807;
// The general facts.
inline constexpr int kGeneralLabel = 819, kGeneralList = 808;
// Buttons.
inline constexpr int kPrintButton = 809, kHelpButton = 810;
inline constexpr int kFirstEditButton = 822, kThirdFileButton = 824, kLastEditButton = 826;

// The framework places instance data after its 6-byte header: 2-byte packing keeps the fields reachable.
#pragma pack(push, 2)
struct StatusInstance {
    HWND window;
    HORVAARRAY drives;  // the drive list the list box's items index
    LPORVASYSTEMSTATUSREQUEST request;
};
#pragma pack(pop)

// The memory figures and, when a drive is selected, that drive's label, type and space; with `general`
// also the general facts (only at the start, as they do not change while the dialog is open).
void fillValues(HWND dialog, bool general);

// Opens the file of Edit button `button` in the program associated with it, maximized. Nothing happens
// when no program is associated.
void editConfigurationFile(const StatusInstance& status, int button);

// Writes the report to a temporary file and prints it as text; a short write stops it with a message and
// nothing is printed. The temporary file is deleted afterwards.
void printReport(HWND dialog);

}  // namespace orva::sysinfo::status

#endif
