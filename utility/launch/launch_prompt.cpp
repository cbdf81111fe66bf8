// The parameter prompt: the item's description, its earlier choices in a combo box (most recent first),
// and a file chooser; the chosen text goes first into the item's selections.
#include <commdlg.h>
#include <orvaomem.h>

#include <cstring>
#include <string>
#include <vector>

#include "../frame/library_module.h"
#include "../frame/three_d_library.h"
#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr UINT kPromptClassName = 319;  // "ORVALAUNCHINPUTDIALOG"
constexpr size_t kChoiceLimit = ORVALAUNCH_TEXT - 1;
// The strings of the selections area with their NULs, leaving a byte for the empty string that ends it.
constexpr size_t kSelectionBytes = ORVALAUNCH_TEXT - 1;

// The window framework's instance data follows its 6-byte header: 2-byte alignment.
#pragma pack(push, 2)
struct PromptInstance {
    HWND window;
    LPORVALAUNCHINPUTREQUEST request;
};
#pragma pack(pop)

// The chosen text first, then the earlier choices that differ from it, while they fit.
void rememberChoice(TAGORVALAUNCH& record, std::string chosen) {
    std::vector<std::string> list = selectionList(record);
    if (chosen.size() + 1 > kSelectionBytes) chosen.resize(kSelectionBytes - 1);
    std::memset(record.selections, 0, sizeof(record.selections));
    std::memcpy(record.selections, chosen.data(), chosen.size());
    size_t used = chosen.size() + 1;
    for (const std::string& earlier : list) {
        if (lstrcmpi(earlier.c_str(), chosen.c_str()) == 0) continue;
        if (used + earlier.size() + 1 > kSelectionBytes) break;
        std::memcpy(record.selections + used, earlier.data(), earlier.size());
        used += earlier.size() + 1;
    }
    record.flags |= ORVALF_PROMPTED;
}

std::string choiceText(HWND dialog) {
    char text[ORVALAUNCH_TEXT] = "";
    GetDlgItemText(dialog, ORVALAUNCHINPUT_CHOICES, text, sizeof(text));
    return text;
}

void initialise(PromptInstance& prompt, LPARAM lParam) {
    prompt.request = reinterpret_cast<LPORVALAUNCHINPUTREQUEST>(lParam);
    const HWND dialog = prompt.window;
    const TAGORVALAUNCH& record = *prompt.request->record;
    SetDlgItemText(dialog, ORVALAUNCHINPUT_DESCRIPTION, fieldText(record.description).c_str());
    const HWND choices = GetDlgItem(dialog, ORVALAUNCHINPUT_CHOICES);
    SendMessage(choices, CB_LIMITTEXT, WPARAM(kChoiceLimit), 0);
    for (const std::string& selection : selectionList(record))
        SendMessage(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(selection.c_str()));
    SendMessage(choices, CB_SETCURSEL, 0, 0);
    if (prompt.request->helpMessage == 0) ShowWindow(GetDlgItem(dialog, ORVALAUNCHINPUT_HELP), SW_HIDE);
    subclassDialogThreeD(dialog);
    ORVACENTERWINDOW(dialog, FALSE);
}

// A file chosen in the item's working directory becomes the choice, and the prompt is accepted.
void browse(PromptInstance& prompt) {
    const std::string directory = fieldText(prompt.request->record->workingDirectory);
    char file[ORVALAUNCH_TEXT] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = prompt.window;
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (!GetOpenFileName(&ofn)) return;
    SetDlgItemText(prompt.window, ORVALAUNCHINPUT_CHOICES, lowerCase(file).c_str());
    SendMessage(prompt.window, WM_COMMAND, IDOK, 0);
}

LRESULT command(PromptInstance& prompt, WPARAM id) {
    switch (id) {
        case IDOK:
            if (const std::string chosen = choiceText(prompt.window); !chosen.empty())
                rememberChoice(*prompt.request->record, chosen);
            closeFrameworkDialog(&prompt, 1);
            return 1;
        case ORVALAUNCHINPUT_IGNORE:
            SetDlgItemText(prompt.window, ORVALAUNCHINPUT_CHOICES, "");
            SendMessage(prompt.window, WM_COMMAND, IDOK, 0);
            return 1;
        case IDCANCEL:
            closeFrameworkDialog(&prompt, 0);
            return 1;
        case ORVALAUNCHINPUT_BROWSE:
            browse(prompt);
            return 1;
        case ORVALAUNCHINPUT_HELP:
            sendDialogHelp<ORVALAUNCHHELP>(prompt.window, prompt.request, 0);
            return 1;
        default:
            return 0;
    }
}

LRESULT WINAPI promptHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& prompt = *static_cast<PromptInstance*>(instance);
    switch (message) {
        case WM_INITDIALOG:
            initialise(prompt, lParam);
            return 1;
        case WM_COMMAND:
            if (command(prompt, wParam)) return 1;
            break;
        case WM_CLOSE:
            closeFrameworkDialog(&prompt, 0);
            return 0;
        case kNestedHelpRequest:
            if (wParam == 1) sendDialogHelp<ORVALAUNCHHELP>(prompt.window, prompt.request, 1);
            return 0;
        default:
            break;
    }
    return ORVADEFDIALOGPROC(prompt.window, message, wParam, lParam);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVALAUNCHINPUTDIALOGPROCHANDLER(HWND dialog, UINT message, WPARAM wParam,
                                                              LPARAM lParam) {
    return ORVAWNDPROCHANDLER(dialog, message, wParam, lParam, WORD(sizeof(PromptInstance)),
                              ORVA_DIALOGDATAINDEX, ORVAWND_DIALOG, &promptHandler, &ORVADEFDIALOGPROC);
}

WINAPI_EXPORT int WINAPI ORVALAUNCHINPUTDIALOGBOX(LPORVALAUNCHINPUTREQUEST request) {
    if (!request || !OMEMISUSABLEPOINTER(request) || request->size != sizeof(ORVALAUNCHINPUTREQUEST) ||
        request->reserved != 0 || request->reserved2 != 0 || !isValidRecord(request->record))
        return -1;
    if (!IsWindow(request->owner)) request->owner = 0;
    if (!IsWindow(request->helpWindow)) request->helpWindow = 0;
    const int result =
        ORVADIALOGBOX(libraryInstance(), kPromptClassName, 0, &ORVALAUNCHINPUTDIALOGPROCHANDLER,
                      request->owner, reinterpret_cast<LPARAM>(request));
    return result < 0 ? -1 : result;
}
