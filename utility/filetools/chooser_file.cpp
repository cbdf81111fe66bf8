// The file chooser: the common file-open dialog with the library's file types, which doubles as a "Run"
// box that starts the chosen file.
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "../frame/library_module.h"
#include "../frame/three_d_library.h"
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

constexpr UINT kTitle = 307;     // "Select File"
constexpr UINT kRunTitle = 310;  // "Run"

// The types' strings in the order they are offered.
constexpr struct {
    WORD type;
    UINT stringId;
} kFileTypes[] = {
    {ORVASELECTFILE_PROGRAMS, 309},
    {ORVASELECTFILE_BITMAPS, 320},
    {ORVASELECTFILE_ICONS, 322},
    {ORVASELECTFILE_ALL, 308},
};

// The filter of the types asked for: "description|pattern|" pairs with every "|" turned into a NUL; the
// string's own NUL ends the list.
std::string fileTypeFilter(WORD types) {
    std::string filter;
    for (const auto& fileType : kFileTypes)
        if (types & fileType.type) filter += utility::libraryString(fileType.stringId);
    std::replace(filter.begin(), filter.end(), '|', '\0');
    return filter;
}

bool isRunMode(const ORVASELECTFILEREQUEST& request) {
    return (request.options & ORVASELECTFILE_RUN) != 0;
}

void initialise(HWND dialog, const OPENFILENAME& ofn) {
    const auto& request = *reinterpret_cast<const ORVASELECTFILEREQUEST*>(ofn.lCustData);
    storeChooserHelp(dialog, request.helpWindow, request.helpMessage, request.helpParam);
    if (isRunMode(request)) SetWindowText(dialog, utility::libraryString(kRunTitle).c_str());
    utility::subclassDialogThreeD(dialog);
    ORVACENTERWINDOW(dialog, FALSE);
}

// A name without an extension gets a dot, so that it is not looked up with the program extensions.
void appendDotWithoutExtension(char (&file)[260]) {
    const char* name = std::strrchr(file, '\\');
    name = name ? name + 1 : file;
    const size_t length = std::strlen(file);
    if (!std::strchr(name, '.') && length + 1 < sizeof(file)) {
        file[length] = '.';
        file[length + 1] = '\0';
    }
}

}  // namespace

}  // namespace orva::filetools

using namespace orva::filetools;

WINAPI_EXPORT UINT CALLBACK SELECTFILEDIALOGHOOK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            initialise(dialog, *reinterpret_cast<const OPENFILENAME*>(lParam));
            return 1;
        case WM_COMMAND:
            if (wParam != pshHelp) return 0;
            sendChooserHelp(dialog);
            return 1;
        case WM_DESTROY:
            removeChooserProperties(dialog);
            return 0;
        default:
            return 0;
    }
}

WINAPI_EXPORT int WINAPI ORVASELECTFILEDIALOGBOX(LPORVASELECTFILEREQUEST request) {
    if (!isChooserRequest(request)) return 0;
    request->file[sizeof(request->file) - 1] = '\0';
    request->initialDirectory[sizeof(request->initialDirectory) - 1] = '\0';
    const std::string filter = fileTypeFilter(request->types);
    const std::string title = orva::utility::libraryString(kTitle);
    const bool run = isRunMode(*request);
    const HWND owner = IsWindow(request->owner) ? request->owner : HWND(0);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = request->file;
    ofn.nMaxFile = sizeof(request->file);
    ofn.lpstrInitialDir = request->initialDirectory[0] ? request->initialDirectory : nullptr;
    ofn.lpstrTitle = title.c_str();
    ofn.lpfnHook = &SELECTFILEDIALOGHOOK;
    ofn.lCustData = reinterpret_cast<LPARAM>(request);
    ofn.Flags = OFN_SHAREAWARE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    if (request->helpMessage) ofn.Flags |= OFN_SHOWHELP;
    if (!run) ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (request->options & ORVASELECTFILE_NOCHDIR) ofn.Flags |= OFN_NOCHANGEDIR;
    if (!GetOpenFileName(&ofn)) return 0;
    appendDotWithoutExtension(request->file);
    if (run) ORVACOMMANDLINE(owner, request->file, nullptr, FALSE, SW_SHOWNORMAL);
    return 1;
}

WINAPI_EXPORT HWND WINAPI ORVASELECTFILECREATEDIALOG(WORD, WORD) {
    return 0;
}
