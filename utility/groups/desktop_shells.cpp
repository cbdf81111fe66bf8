// The desktop shells the product recognises by the classes of their top-level windows, so that it can talk
// to them and never closes them. The file-manager desktop's two class names are settings.
#include "groups_internal.h"

namespace orva::utility {

namespace {

HWND findTopLevelOfSetting(int classSetting) {
    char className[ORVALAUNCH_TEXT] = "";
    if (ORVAINIGETSTRING(classSetting, className, sizeof(className)) <= 0) return 0;
    return FindWindow(className, nullptr);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HWND WINAPI ORVAFINDNORTONDESKTOP(void) {
    const HWND desktop = findTopLevelOfSetting(kNortonClassSetting);
    return desktop ? desktop : findTopLevelOfSetting(kNortonFileManagerClassSetting);
}

WINAPI_EXPORT HWND WINAPI ORVAFINDPCTOOLSDESKTOP(void) {
    return FindWindow("CPS2_DesktopControler", nullptr);
}

WINAPI_EXPORT HWND WINAPI ORVAFINDPROGRAMMANAGER(void) {
    return FindWindow("Progman", nullptr);
}
