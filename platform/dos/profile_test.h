// For tests: how often the profile functions read and wrote each file in the current session.
#ifndef ORVA_KERNEL_PROFILE_TEST_H
#define ORVA_KERNEL_PROFILE_TEST_H

#include <string_view>

namespace orva::kernel::profile_test {

struct ProfileCounts {
    int reads = 0;       // calls of the Get functions on the file
    int writes = 0;      // calls of the Write functions on the file
    int fileWrites = 0;  // times a Write call changed the file's bytes on disk
};

// By the file's full DOS path in any case ("C:\\WINDOWS\\ORVA.INI"); zeros for a file never used or
// without a session.
ProfileCounts profileCounts(std::string_view dosPath);
void resetProfileCounts();

}  // namespace orva::kernel::profile_test

#endif
