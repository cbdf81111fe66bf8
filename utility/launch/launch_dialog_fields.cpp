// The launch properties dialog's fields: filling them from the record or emptying them, and keeping the
// description and the icon in step with the application while the user has not chosen his own.
#include "launch_dialog.h"

namespace orva::utility {

namespace {

constexpr UINT kFirstSelectionModeText = 1172;  // "Do not use selections", then all, then each
constexpr int kSelectionModes = 3;

bool sameFile(const std::string& first, const std::string& second) {
    return lstrcmpi(first.c_str(), second.c_str()) == 0;
}

bool sameIcon(const LaunchDialogInstance& state, const Icon& icon) {
    return sameFile(state.iconFile, icon.file) && state.iconIndex == icon.index;
}

// The description made from an application, with the accelerator the request may ask for.
std::string derivedDescription(const LaunchDialogInstance& state, const std::string& application) {
    std::string description = descriptionFrom(trimBlanks(application));
    const bool accelerator = state.request->options & ORVALAUNCHDLG_ACCELERATOR;
    if (accelerator && !description.empty() && description.find('&') == std::string::npos)
        description.insert(0, "&");
    return description;
}

bool isIconFile(const std::string& file) {
    const std::optional<std::string> found = existingFile(file);
    return found && lowerCase(*found).find(".ico") != std::string::npos;
}

int radioFor(SHORT showCommand) {
    switch (showCommand) {
        case SW_HIDE:
            return ORVALAUNCHDLG_HIDDEN;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            return ORVALAUNCHDLG_MINIMIZED;
        case SW_SHOWMAXIMIZED:
            return ORVALAUNCHDLG_MAXIMIZED;
        default:
            return ORVALAUNCHDLG_NORMAL;
    }
}

int selectionModeOf(DWORD flags) {
    if (!(flags & ORVALF_USESELECTIONS)) return 0;
    return flags & ORVALF_EACHSELECTION ? 2 : 1;
}

void setHotKey(HWND dialog, DWORD hotKey) {
    ORVAHOTKEYINFO info{LOWORD(hotKey),
                        HIWORD(hotKey),
                        GetDlgItem(dialog, ORVALAUNCHDLG_CONTROL),
                        GetDlgItem(dialog, ORVALAUNCHDLG_ALT),
                        GetDlgItem(dialog, ORVALAUNCHDLG_SHIFT),
                        GetDlgItem(dialog, ORVALAUNCHDLG_DOS)};
    SendDlgItemMessage(dialog, ORVALAUNCHDLG_HOTKEY, ORVAHOTKEY_SET, 0, reinterpret_cast<LPARAM>(&info));
}

void fillSelectionModes(HWND dialog, int chosen) {
    const HWND modes = GetDlgItem(dialog, ORVALAUNCHDLG_FILEMANAGER);
    SendMessage(modes, CB_RESETCONTENT, 0, 0);
    for (int mode = 0; mode < kSelectionModes; ++mode) {
        const std::string text = libraryString(kFirstSelectionModeText + UINT(mode));
        SendMessage(modes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(modes, CB_SETCURSEL, WPARAM(chosen), 0);
}

}  // namespace

std::string itemText(HWND dialog, int id) {
    char text[ORVALAUNCH_TEXT] = "";
    GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

std::string applicationField(HWND dialog) {
    return trimBlanks(itemText(dialog, ORVALAUNCHDLG_APPLICATION));
}

std::string directoryField(HWND dialog) {
    return withoutTrailingSeparator(trimBlanks(itemText(dialog, ORVALAUNCHDLG_DIRECTORY)));
}

void releaseIcon(LaunchDialogInstance& state) {
    SendDlgItemMessage(state.window, ORVALAUNCHDLG_ICON, ORVABM_SETIMAGE, 0, MAKELONG(0, TRUE));
    if (state.icon) DestroyIcon(state.icon);
    state.icon = 0;
}

void showIcon(LaunchDialogInstance& state, const Icon& icon) {
    releaseIcon(state);
    setField(state.iconFile, icon.file);
    state.iconIndex = icon.index;
    state.iconIsFallback = icon.fellBack;
    const HICON extracted = ExtractIcon(libraryInstance(), icon.file.c_str(), UINT(WORD(icon.index)));
    if (WORD(extracted) < 2) return;
    state.icon = extracted;
    SendDlgItemMessage(state.window, ORVALAUNCHDLG_ICON, ORVABM_SETIMAGE, 0, MAKELONG(WORD(extracted), TRUE));
}

void keepDescriptionInStep(LaunchDialogInstance& state) {
    const std::string description = itemText(state.window, ORVALAUNCHDLG_DESCRIPTION);
    if (!description.empty() && description != derivedDescription(state, state.acceptedApplication)) return;
    SetDlgItemText(state.window, ORVALAUNCHDLG_DESCRIPTION,
                   derivedDescription(state, itemText(state.window, ORVALAUNCHDLG_APPLICATION)).c_str());
}

void keepIconInStep(LaunchDialogInstance& state) {
    if (isIconFile(state.iconFile)) return;
    // An empty icon file (a cleared dialog) was never chosen either.
    const bool chosen = !state.iconIsFallback && state.iconFile[0] != '\0';
    if (chosen && !sameIcon(state, derivedIcon(state.acceptedApplication, state.acceptedDirectory))) return;
    const Icon derived = derivedIcon(applicationField(state.window), directoryField(state.window));
    if (!sameIcon(state, derived)) showIcon(state, derived);
}

void acceptApplication(LaunchDialogInstance& state) {
    const std::string application = applicationField(state.window);
    if (application == state.acceptedApplication) return;
    SetDlgItemText(state.window, ORVALAUNCHDLG_APPLICATION, application.c_str());
    keepDescriptionInStep(state);
    keepIconInStep(state);
    setField(state.acceptedApplication, application);
}

void acceptDirectory(LaunchDialogInstance& state) {
    const std::string directory = directoryField(state.window);
    if (directory == state.acceptedDirectory) return;
    SetDlgItemText(state.window, ORVALAUNCHDLG_DIRECTORY, directory.c_str());
    keepIconInStep(state);
    setField(state.acceptedDirectory, directory);
}

void updateOk(LaunchDialogInstance& state) {
    if (state.request->options & ORVALAUNCHDLG_ALLOWEMPTY) return;
    EnableWindow(GetDlgItem(state.window, IDOK), !applicationField(state.window).empty());
}

void resetFromRecord(LaunchDialogInstance& state) {
    const HWND dialog = state.window;
    const TAGORVALAUNCH& record = *state.record;
    const std::string application = trimBlanks(fieldText(record.application));
    const std::string directory = withoutTrailingSeparator(trimBlanks(fieldText(record.workingDirectory)));
    SetDlgItemText(dialog, ORVALAUNCHDLG_DESCRIPTION, fieldText(record.description).c_str());
    SetDlgItemText(dialog, ORVALAUNCHDLG_APPLICATION, application.c_str());
    SetDlgItemText(dialog, ORVALAUNCHDLG_PARAMETERS, trimBlanks(fieldText(record.parameters)).c_str());
    SetDlgItemText(dialog, ORVALAUNCHDLG_DIRECTORY, directory.c_str());
    setField(state.acceptedApplication, application);
    setField(state.acceptedDirectory, directory);
    showIcon(state, usableIcon(trimBlanks(fieldText(record.iconApplication)), record.iconIndex));

    const int radio = application.empty() ? ORVALAUNCHDLG_NORMAL : radioFor(record.showCommand);
    CheckRadioButton(dialog, ORVALAUNCHDLG_NORMAL, ORVALAUNCHDLG_HIDDEN, radio);
    setHotKey(dialog, record.hotKey);
    CheckDlgButton(dialog, ORVALAUNCHDLG_DOS, record.flags & ORVALF_DOS ? 1 : 0);
    CheckDlgButton(dialog, ORVALAUNCHDLG_PROMPT, record.flags & ORVALF_PROMPT ? 1 : 0);
    fillSelectionModes(dialog, selectionModeOf(record.flags));
    keepDescriptionInStep(state);
    keepIconInStep(state);
    updateOk(state);
}

void clearFields(LaunchDialogInstance& state) {
    const HWND dialog = state.window;
    for (const int id : {ORVALAUNCHDLG_DESCRIPTION, ORVALAUNCHDLG_APPLICATION, ORVALAUNCHDLG_PARAMETERS,
                         ORVALAUNCHDLG_DIRECTORY})
        SetDlgItemText(dialog, id, "");
    releaseIcon(state);
    state.acceptedApplication[0] = '\0';
    state.acceptedDirectory[0] = '\0';
    state.iconFile[0] = '\0';
    state.iconIndex = 0;
    state.iconIsFallback = 0;
    CheckRadioButton(dialog, ORVALAUNCHDLG_NORMAL, ORVALAUNCHDLG_HIDDEN, ORVALAUNCHDLG_NORMAL);
    setHotKey(dialog, 0);
    CheckDlgButton(dialog, ORVALAUNCHDLG_PROMPT, 0);
    SendDlgItemMessage(dialog, ORVALAUNCHDLG_FILEMANAGER, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, ORVALAUNCHDLG_DOS, 0);
    updateOk(state);
}

}  // namespace orva::utility
