// Random machine.ini files: the parser either accepts them, with every value in its documented range, or
// refuses them with an error that names the file and a line that exists.
#include <stdlib.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../platform/kernel/machine.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The lambda runs on the first call, so one directory serves the whole run and each input
// overwrites the same file. mkdtemp replaces the X characters inside the string, so the path is
// built from it afterwards.
const std::filesystem::path& scratchFile() {
    static const std::filesystem::path file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orva-fuzz-machine-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr);
        return std::filesystem::path(pattern) / "machine.ini";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& file = scratchFile();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the parser opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    orva::kernel::MachineConfig machine;
    std::string error;
    if (orva::kernel::parseMachineIni(file, machine, error)) {
        check(error.empty());
        check(machine.cpu == 286 || machine.cpu == 386 || machine.cpu == 486);
        check(machine.screenWidth >= 320 && machine.screenWidth <= 4096);
        check(machine.screenHeight >= 200 && machine.screenHeight <= 4096);
        check(machine.globalMemoryKB >= 256 && machine.globalMemoryKB <= 65536);
        for (const orva::kernel::DriveConfig& drive : machine.drives) {
            check(drive.letter >= 'A' && drive.letter <= 'Z');
            check(drive.label.size() <= 11);
            check(drive.biosDiskType >= 0 && drive.biosDiskType <= 4);
            // The lookup must return this very entry, not an equal one. Two entries for 'C' would
            // therefore fail, because the lookup can return the address of just one of them.
            check(machine.drive(drive.letter) == &drive);
        }
        return 0;
    }
    const std::string prefix = file.string() + ":";
    check(error.rfind(prefix, 0) == 0);
    // An error of the form "<path>:12: text" gives 12, as strtol stops at the first character that
    // is no digit. With no number there it gives 0, which the range check below refuses.
    const long line = std::strtol(error.c_str() + prefix.size(), nullptr, 10);
    // One more than the newlines: empty input has 1 line, and "a\n" has 2, so an error reported
    // just after the last newline is accepted.
    const long lines = static_cast<long>(std::count(data, data + size, '\n')) + 1;
    check(line >= 1 && line <= lines);
    return 0;
}
