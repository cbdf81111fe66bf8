// System information and printing as an area of the library: nothing to start or register; what it keeps
// between calls (the free memory cache, the print job's flags, the printer last chosen) goes back to
// empty with each new session.
#include "../frame/library_area.h"
#include "sysinfo_internal.h"

namespace orva::utility {

extern const LibraryArea kSysinfoArea = {"sysinfo", nullptr, nullptr, nullptr, nullptr, {}};

}  // namespace orva::utility
