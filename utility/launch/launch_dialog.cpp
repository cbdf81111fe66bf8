// The launch properties dialog: opening and laying it out, its choosers and buttons, and OK writing the
// edited item into the caller's record.
#include <orvaomem.h>

#include <cstring>
#include <memory>

#include "../frame/three_d_library.h"
#include "launch_dialog.h"

namespace orva::utility {

namespace {

constexpr UINT kDialogClassName = 303;  // "ORVALAUNCHDIALOG"
constexpr UINT kCaptionText = 305;      // "ORVA Launch"
constexpr UINT kUnableToLaunchText = 324;
constexpr int kSeparator = 1926;
constexpr int kDescriptionLimit = ORVALAUNCH_TEXT - 2;
constexpr int kTextLimit = ORVALAUNCH_TEXT - 1;
// The nested dialogs' help numbers, added to the request's help context.
constexpr WORD kApplicationHelp = 1;
constexpr WORD kParametersHelp = 2;
constexpr WORD kDirectoryHelp = 3;
constexpr WORD kIconHelp = 4;
// The dialog's result when no working copy could be made at OK (a dialog result is one word).
constexpr WORD kNoMemoryResult = 0xFFFF;

struct RecordDeleter {
    void operator()(LPORVALAUNCH record) const { ORVALAUNCHFREE(record); }
};
using RecordCopy = std::unique_ptr<TAGORVALAUNCH, RecordDeleter>;

// A child's rectangle in the dialog's client coordinates.
RECT childRect(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void moveChild(HWND dialog, int id, int dx, int dy, int width, int height) {
    const RECT rect = childRect(dialog, id);
    MoveWindow(GetDlgItem(dialog, id), rect.left + dx, rect.top + dy, width, height, FALSE);
}

void moveChildBy(HWND dialog, int id, int dx, int dy) {
    const RECT rect = childRect(dialog, id);
    moveChild(dialog, id, dx, dy, rect.right - rect.left, rect.bottom - rect.top);
}

// The icon button fits the system's icon; it and its label end at the "HotKey" group's right edge, the
// selection modes take the room gained, and the buttons below make way when the icon reaches them.
void layOut(HWND dialog) {
    const int iconWidth = GetSystemMetrics(SM_CXICON) + 4;
    const int iconHeight = GetSystemMetrics(SM_CYICON) + 4;
    const RECT group = childRect(dialog, ORVALAUNCHDLG_HOTKEYGROUP);
    const RECT iconButton = childRect(dialog, ORVALAUNCHDLG_ICON);
    const int dx = group.right - (iconButton.left + iconWidth);
    moveChild(dialog, ORVALAUNCHDLG_ICON, dx, 0, iconWidth, iconHeight);
    moveChildBy(dialog, ORVALAUNCHDLG_ICONLABEL, dx, 0);

    const RECT modes = childRect(dialog, ORVALAUNCHDLG_FILEMANAGER);
    const RECT label = childRect(dialog, ORVALAUNCHDLG_FILEMANAGERLABEL);
    const int closedHeight = modes.bottom - modes.top;
    const int dropHeight = closedHeight + (label.bottom - label.top) * 7 / 2;
    moveChild(dialog, ORVALAUNCHDLG_FILEMANAGER, 0, 0, modes.right - modes.left + dx, dropHeight);

    const int gap = GetSystemMetrics(SM_CYBORDER) * 4;
    const int dy = iconButton.top + iconHeight + gap - childRect(dialog, kSeparator).top;
    if (dy <= 0) return;
    for (const int id :
         {kSeparator, IDOK, IDCANCEL, ORVALAUNCHDLG_CLEAR, ORVALAUNCHDLG_RESET, ORVALAUNCHDLG_HELP})
        moveChildBy(dialog, id, 0, dy);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top + dy, FALSE);
}

void setCaption(HWND dialog, const ORVALAUNCHREQUEST& request) {
    char caption[ORVALAUNCH_TEXT] = "";
    if (request.captionInstance && request.captionId)
        LoadString(request.captionInstance, request.captionId, caption, sizeof(caption));
    else
        setField(caption, libraryString(kCaptionText));
    SetWindowText(dialog, caption);
}

void initialise(LaunchDialogInstance& state, LPARAM lParam) {
    state.request = reinterpret_cast<LPORVALAUNCHREQUEST>(lParam);
    state.record = state.request->record;
    const HWND dialog = state.window;
    setCaption(dialog, *state.request);
    SendDlgItemMessage(dialog, ORVALAUNCHDLG_DESCRIPTION, EM_LIMITTEXT, kDescriptionLimit, 0);
    for (const int id : {ORVALAUNCHDLG_APPLICATION, ORVALAUNCHDLG_PARAMETERS, ORVALAUNCHDLG_DIRECTORY})
        SendDlgItemMessage(dialog, id, EM_LIMITTEXT, kTextLimit, 0);
    if (state.request->options & ORVALAUNCHDLG_NOFILEMANAGER) {
        ShowWindow(GetDlgItem(dialog, ORVALAUNCHDLG_FILEMANAGERLABEL), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, ORVALAUNCHDLG_FILEMANAGER), SW_HIDE);
    }
    if (state.request->helpMessage == 0) ShowWindow(GetDlgItem(dialog, ORVALAUNCHDLG_HELP), SW_HIDE);
    layOut(dialog);
    subclassDialogThreeD(dialog);
    ORVACENTERWINDOW(dialog, FALSE);
    resetFromRecord(state);
}

// Where the choosers start: the working directory, else the application's.
std::string chooserDirectory(HWND dialog) {
    const std::string directory = directoryField(dialog);
    return directory.empty() ? directoryPart(firstWord(applicationField(dialog))) : directory;
}

// The file chooser's result lower-cased and trimmed, or nullopt when it was cancelled.
std::optional<std::string> chooseFile(LaunchDialogInstance& state, const std::string& name,
                                      const std::string& directory, WORD types, WORD helpNumber) {
    ORVASELECTFILEREQUEST request{};
    request.size = sizeof(request);
    setField(request.file, name);
    setField(request.initialDirectory, directory);
    request.options = ORVASELECTFILE_NOCHDIR;
    request.types = types;
    request.owner = state.window;
    request.helpWindow = state.window;
    request.helpMessage = state.request->helpMessage ? WORD(kNestedHelpRequest) : 0;
    request.helpParam = helpNumber;
    if (ORVASELECTFILEDIALOGBOX(&request) != 1) return std::nullopt;
    return trimBlanks(lowerCase(fieldText(request.file)));
}

void browseApplication(LaunchDialogInstance& state) {
    const std::string name = fileNamePart(firstWord(applicationField(state.window)));
    const auto chosen = chooseFile(state, name, chooserDirectory(state.window),
                                   ORVASELECTFILE_PROGRAMS | ORVASELECTFILE_ALL, kApplicationHelp);
    if (!chosen) return;
    SetDlgItemText(state.window, ORVALAUNCHDLG_APPLICATION, chosen->c_str());
    acceptApplication(state);
}

void browseParameters(LaunchDialogInstance& state) {
    const auto chosen =
        chooseFile(state, "", chooserDirectory(state.window), ORVASELECTFILE_ALL, kParametersHelp);
    if (chosen) SetDlgItemText(state.window, ORVALAUNCHDLG_PARAMETERS, chosen->c_str());
}

void browseDirectory(LaunchDialogInstance& state) {
    ORVASELECTDIRREQUEST request{};
    request.size = sizeof(request);
    setField(request.directory, chooserDirectory(state.window));
    request.owner = state.window;
    request.helpWindow = state.window;
    request.helpMessage = state.request->helpMessage ? WORD(kNestedHelpRequest) : 0;
    request.helpParam = kDirectoryHelp;
    if (ORVASELECTDIRDIALOGBOX(&request) != 1) return;
    const std::string chosen = withoutTrailingSeparator(trimBlanks(lowerCase(fieldText(request.directory))));
    SetDlgItemText(state.window, ORVALAUNCHDLG_DIRECTORY, chosen.c_str());
    acceptDirectory(state);
}

// An icon file chosen with the file chooser; its first icon, or one of the library's when it has none.
void changeIcon(LaunchDialogInstance& state) {
    const std::string current = state.iconFile;
    const auto chosen = chooseFile(state, fileNamePart(current), directoryPart(current),
                                   ORVASELECTFILE_ICONS | ORVASELECTFILE_ALL, kIconHelp);
    if (chosen) showIcon(state, usableIcon(*chosen, 0));
}

SHORT chosenShowCommand(HWND dialog) {
    if (IsDlgButtonChecked(dialog, ORVALAUNCHDLG_MINIMIZED)) return SW_SHOWMINNOACTIVE;
    if (IsDlgButtonChecked(dialog, ORVALAUNCHDLG_MAXIMIZED)) return SW_SHOWMAXIMIZED;
    if (IsDlgButtonChecked(dialog, ORVALAUNCHDLG_HIDDEN)) return SW_HIDE;
    return SW_SHOWNORMAL;
}

DWORD chosenFlags(HWND dialog) {
    DWORD flags = 0;
    if (IsDlgButtonChecked(dialog, ORVALAUNCHDLG_DOS)) flags |= ORVALF_DOS;
    if (IsDlgButtonChecked(dialog, ORVALAUNCHDLG_PROMPT)) flags |= ORVALF_PROMPT;
    const LRESULT mode = SendDlgItemMessage(dialog, ORVALAUNCHDLG_FILEMANAGER, CB_GETCURSEL, 0, 0);
    if (mode == 1 || mode == 2) flags |= ORVALF_USESELECTIONS;
    if (mode == 2) flags |= ORVALF_EACHSELECTION;
    return flags;
}

DWORD chosenHotKey(HWND dialog) {
    ORVAHOTKEYINFO info{0,
                        0,
                        GetDlgItem(dialog, ORVALAUNCHDLG_CONTROL),
                        GetDlgItem(dialog, ORVALAUNCHDLG_ALT),
                        GetDlgItem(dialog, ORVALAUNCHDLG_SHIFT),
                        GetDlgItem(dialog, ORVALAUNCHDLG_DOS)};
    SendDlgItemMessage(dialog, ORVALAUNCHDLG_HOTKEY, ORVAHOTKEY_GET, 0, reinterpret_cast<LPARAM>(&info));
    return info.key ? MAKELONG(info.key, info.flags) : 0;
}

// Asks whether to keep an application that no program opens; false returns to the dialog with the
// application selected.
bool applicationAccepted(HWND dialog, const std::string& application, const std::string& directory) {
    const std::string program = firstWord(application);
    const std::string searched = directory.empty() ? directoryPart(program) : directory;
    char executable[ORVALAUNCH_TEXT] = "";
    if (UINT(WORD(FindExecutable(program.c_str(), searched.c_str(), executable))) > 32) return true;
    const std::string format = libraryString(kUnableToLaunchText);
    if (_ORVAMESSAGEBOX(dialog, format.c_str(), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION,
                        application.c_str()) == IDOK)
        return true;
    const HWND field = GetDlgItem(dialog, ORVALAUNCHDLG_APPLICATION);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
    return false;
}

void accept(LaunchDialogInstance& state) {
    const HWND dialog = state.window;
    const RecordCopy copy(ORVALAUNCHALLOC(state.record));
    if (!copy) {
        closeFrameworkDialog(&state, kNoMemoryResult);
        return;
    }
    keepDescriptionInStep(state);
    keepIconInStep(state);
    const std::string application = applicationField(dialog);
    const std::string directory = directoryField(dialog);
    if (application.empty()) {
        clearRecord(*state.record);
        closeFrameworkDialog(&state, 1);
        return;
    }
    if (!applicationAccepted(dialog, application, directory)) return;

    setField(copy->description, itemText(dialog, ORVALAUNCHDLG_DESCRIPTION));
    setField(copy->application, application);
    setField(copy->parameters, trimBlanks(itemText(dialog, ORVALAUNCHDLG_PARAMETERS)));
    setField(copy->workingDirectory, directory);
    setField(copy->iconApplication, state.iconFile);
    copy->iconIndex = state.iconIndex;
    copy->showCommand = chosenShowCommand(dialog);
    copy->flags = chosenFlags(dialog);
    copy->hotKey = chosenHotKey(dialog);
    std::memset(copy->selections, 0, sizeof(copy->selections));
    std::memcpy(state.record, copy.get(), sizeof(TAGORVALAUNCH));
    closeFrameworkDialog(&state, 1);
}

LRESULT command(LaunchDialogInstance& state, WPARAM id, WORD code) {
    switch (id) {
        case IDOK:
            accept(state);
            return 1;
        case IDCANCEL:
            closeFrameworkDialog(&state, 0);
            return 1;
        case ORVALAUNCHDLG_APPLICATION:
            if (code == EN_KILLFOCUS) acceptApplication(state);
            if (code == EN_CHANGE) updateOk(state);
            return 1;
        case ORVALAUNCHDLG_DIRECTORY:
            if (code == EN_KILLFOCUS) acceptDirectory(state);
            return 1;
        case ORVALAUNCHDLG_BROWSEAPPLICATION:
            browseApplication(state);
            return 1;
        case ORVALAUNCHDLG_BROWSEPARAMETERS:
            browseParameters(state);
            return 1;
        case ORVALAUNCHDLG_BROWSEDIRECTORY:
            if (code == BN_CLICKED) browseDirectory(state);
            return 1;
        case ORVALAUNCHDLG_ICON:
            if (code == ORVABN_CLICKED) changeIcon(state);
            return 1;
        case ORVALAUNCHDLG_CLEAR:
            clearFields(state);
            return 1;
        case ORVALAUNCHDLG_RESET:
            resetFromRecord(state);
            return 1;
        case ORVALAUNCHDLG_HELP:
            sendDialogHelp<ORVALAUNCHDIALOGHELP>(state.window, state.request, 0);
            return 1;
        default:
            return 0;
    }
}

LRESULT WINAPI dialogHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& state = *static_cast<LaunchDialogInstance*>(instance);
    switch (message) {
        case WM_INITDIALOG:
            initialise(state, lParam);
            return 1;
        case WM_COMMAND:
            if (command(state, wParam, HIWORD(lParam))) return 1;
            break;
        case WM_CLOSE:
            closeFrameworkDialog(&state, 0);
            return 0;
        case WM_DESTROY:
            releaseIcon(state);
            break;
        case kNestedHelpRequest:
            if (wParam >= kApplicationHelp && wParam <= kIconHelp)
                sendDialogHelp<ORVALAUNCHDIALOGHELP>(state.window, state.request, WORD(wParam));
            return 0;
        default:
            break;
    }
    return ORVADEFDIALOGPROC(state.window, message, wParam, lParam);
}

bool isValidRequest(LPORVALAUNCHREQUEST request) {
    return request && OMEMISUSABLEPOINTER(request) && request->size == sizeof(ORVALAUNCHREQUEST) &&
           request->reserved == 0 && (request->options & ~ORVALAUNCHDLG_VALID) == 0 &&
           isValidRecord(request->record);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVALAUNCHDIALOGPROCHANDLER(HWND dialog, UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
    return ORVAWNDPROCHANDLER(dialog, message, wParam, lParam, WORD(sizeof(LaunchDialogInstance)),
                              ORVA_DIALOGDATAINDEX, ORVAWND_DIALOG, &dialogHandler, &ORVADEFDIALOGPROC);
}

WINAPI_EXPORT int WINAPI ORVALAUNCHDIALOGBOX(LPORVALAUNCHREQUEST request) {
    if (!isValidRequest(request)) return -1;
    if (!IsWindow(request->owner)) request->owner = 0;
    if (!IsWindow(request->helpWindow)) request->helpWindow = 0;
    const bool ownTemplate = request->templateInstance && request->templateId;
    const HINSTANCE instance = ownTemplate ? request->templateInstance : libraryInstance();
    const UINT templateId = ownTemplate ? request->templateId : kDialogClassName;
    const int result = ORVADIALOGBOX(instance, templateId, 0, &ORVALAUNCHDIALOGPROCHANDLER, request->owner,
                                     reinterpret_cast<LPARAM>(request));
    return result < 0 || result == kNoMemoryResult ? -1 : result;
}
