// The DOS character devices a program can open by name: NUL, CON, AUX (and COM1-COM4), PRN (and LPT1-LPT3),
// CLOCK$. None of them ever blocks: input devices read as at their end, output is kept or dropped.
#ifndef ORVA_DOS_DEVICES_H
#define ORVA_DOS_DEVICES_H

#include <functional>
#include <memory>
#include <string>

#include "drive.h"

namespace orva::dos {

// Where a device's output goes: `line` gets what a program wrote to AUX or COMn, as written.
using DeviceTrace = std::function<void(const std::string& device, const std::string& bytes)>;

// Opens a device by its upper-case name (as DOS finds it in a path); DOSERR_FILE_NOT_FOUND for other names.
DosError openDevice(const std::string& device, int access, const DeviceTrace& trace,
                    std::unique_ptr<DriveFile>& file);

}  // namespace orva::dos

#endif
