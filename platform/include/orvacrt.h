// The C runtime of the platform, with Microsoft C rules, on the session's clock and drives. Its functions
// live in namespace crt so that they never replace the host's C library in this process.
#ifndef ORVA_ORVACRT_H
#define ORVA_ORVACRT_H

#include <windows.h>

namespace crt {

// ---- Time and random numbers ----------------------------------------------------------------------------

// ---- Files and directories ------------------------------------------------------------------------------

}  // namespace crt

#endif
