// What the system information dialogs share: the request check, the help call, the library's strings
// and the settings they read.
#ifndef ORVA_UTILITY_SYSINFO_SYSINFO_INTERNAL_H
#define ORVA_UTILITY_SYSINFO_SYSINFO_INTERNAL_H

#include <orva2.h>
#include <orvaomem.h>

#include <string>

namespace orva::sysinfo {

// Settings table entries read here.
inline constexpr int kSettingTsrFunction = 59;  // [ORVA] TSR Function: the resident component's id
inline constexpr int kSettingOmniBook = 80;     // [ORVA] OmniBook: accept a shell that cannot be found

// A request record as the dialogs take it: usable, of the record's own size, with a zero reserved word.
// An owner or help window that is not a window is set to 0 in place.
template <typename Request>
bool acceptRequest(Request* request) {
    if (!OMEMISUSABLEPOINTER(request) || request->size != sizeof(Request) || request->reserved != 0)
        return false;
    if (request->owner && !IsWindow(request->owner)) request->owner = 0;
    if (request->helpWindow && !IsWindow(request->helpWindow)) request->helpWindow = 0;
    return true;
}

// Sends the request's help message to its help window, when it has both.
void sendHelp(HWND dialog, HWND helpWindow, WORD helpMessage, WORD helpContext, LPCVOID request);

// A string of the library's table; empty when it is missing.
std::string libraryString(UINT id);

// The dialog's look shared by every dialog of the area: the 3-D controls when that library is loaded.
void giveThreeDLook(HWND dialog);

}  // namespace orva::sysinfo

#endif
