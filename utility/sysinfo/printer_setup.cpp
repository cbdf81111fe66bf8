// ORVAPRINTERSETUPDIALOGBOX: the default printer chosen from WIN.INI [devices], one entry per printer and
// port ("device On port"), written to [windows] device; Setup hands the entry to its driver's DEVICEMODE.
#include <orvamodule.h>

#include <cstring>
#include <vector>

#include "../frame/library_module.h"
#include "sysinfo_internal.h"

namespace orva::sysinfo {

namespace {

// Fills a list from the [devices] section of WIN.INI, one row per device and port, and turns the
// selected row back into device, driver and port. These three live in the session's PrinterChoice,
// which the list code and the buttons share. Opening fills the list first and then looks for the
// current choice in it; the index found is kept for Cancel. OK writes the selected row as the
// default printer, while Setup only updates the session's choice before it calls the driver.
constexpr int kPrinterList = 901, kSetupButton = 902;
constexpr size_t kChoiceLength = 119;  // what the choice keeps of each of its fields
constexpr const char* kOn = " On ";

typedef int(WINAPI* DeviceModeProc)(HWND owner, HMODULE driver, LPSTR device, LPSTR port);

// The words of a [devices] value: separated by commas and blanks.
std::vector<std::string> tokens(const std::string& value) {
    // Runs of separators count as one, so no word is empty: "HPPCL,LPT1:, LPT2:" gives HPPCL,
    // LPT1: and LPT2:. After the last word start becomes npos, and the next search from there ends
    // the loop.
    std::vector<std::string> out;
    size_t start = 0;
    while ((start = value.find_first_not_of(", ", start)) != std::string::npos) {
        const size_t end = value.find_first_of(", ", start);
        out.push_back(value.substr(start, end - start));
        start = end;
    }
    return out;
}

std::string devicesValue(const std::string& device) {
    char value[120] = "";
    GetProfileString("devices", device.c_str(), "", value, sizeof value);
    return value;
}

void fillList(HWND list) {
    std::vector<char> keys(4096, '\0');
    // A null key asks for the names of all keys in the section, one after another, each ended by a
    // NUL.
    const int length = GetProfileString("devices", nullptr, "", keys.data(), WORD(keys.size()));
    for (size_t at = 0; at < size_t(length) && keys[at];) {
        const std::string device(&keys[at], strnlen(&keys[at], size_t(length) - at));
        at += device.size() + 1;
        // A longer name would be cut by applyEntry and then no longer match its own key in
        // [devices].
        if (device.size() > kChoiceLength) continue;
        const std::vector<std::string> words = tokens(devicesValue(device));
        // Word 0 is the driver and the ports follow, so "HPPCL,LPT1:,LPT2:" adds two rows and a
        // value without a port adds none.
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string entry = device + kOn + words[i];
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
    }
}

void fillChoiceFromWinIni() {
    PrinterChoice& choice = printerChoice();
    // A choice already made in this session wins over the default printer in WIN.INI.
    if (!choice.device.empty()) return;
    char entry[120] = "";
    GetProfileString("windows", "device", "", entry, sizeof entry);
    const std::string text = entry;
    const size_t first = text.find(',');
    // "PCL,HPPCL,LPT1:" splits into device PCL, driver HPPCL and port LPT1:. Without a comma the
    // whole text is the device, and without a second one the rest is the driver and the port is
    // left as it was.
    choice.device = text.substr(0, first);
    if (first == std::string::npos) return;
    const size_t second = text.find(',', first + 1);
    choice.driver = text.substr(first + 1, second - first - 1);
    if (second != std::string::npos) choice.port = text.substr(second + 1);
}

std::string itemText(HWND list, int index) {
    // The length excludes the NUL that LB_GETTEXT also writes, hence the extra byte, which is
    // trimmed again below. An invalid index gives a negative length and an empty text.
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return {};
    std::string text(size_t(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

// The entry of the list becomes the choice (the driver as [devices] names it); with `write` also the
// default printer, announced to every window.
void applyEntry(const std::string& entry, bool write) {
    const size_t on = entry.find(kOn);
    if (on == std::string::npos) return;
    PrinterChoice& choice = printerChoice();
    choice.device = entry.substr(0, on).substr(0, kChoiceLength);
    const std::string rest = entry.substr(on + std::strlen(kOn));
    // The port ends at the first blank, if there is one.
    choice.port = rest.substr(0, rest.find(' ')).substr(0, kChoiceLength);
    // The row does not carry the driver, so it is looked up again under the device name; a device
    // no longer listed gets an empty driver.
    const std::vector<std::string> words = tokens(devicesValue(choice.device));
    choice.driver = words.empty() ? "" : words[0].substr(0, kChoiceLength);
    if (!write) return;
    const std::string value = choice.device + "," + choice.driver + "," + choice.port;
    WriteProfileString("windows", "device", value.c_str());
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
}

bool endsWithNone(const std::string& text) {
    return text.size() >= 4 && lstrcmpi(text.c_str() + text.size() - 4, "NONE") == 0;
}

void updateButtons(HWND dialog) {
    const HWND list = GetDlgItem(dialog, kPrinterList);
    const int selected = int(SendMessage(list, LB_GETCURSEL, 0, 0));
    const std::string text = selected >= 0 ? itemText(list, selected) : "";
    EnableWindow(GetDlgItem(dialog, kSetupButton), selected >= 0);
    // A row whose port is NONE can still be set up but cannot become the default. With nothing
    // selected the text is empty, which disables OK as well.
    EnableWindow(GetDlgItem(dialog, IDOK), text.size() >= 5 && !endsWithNone(text));
}

void setUp(HWND dialog) {
    const HWND list = GetDlgItem(dialog, kPrinterList);
    const int selected = int(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (selected < 0) return;
    // This happens before the driver is loaded, so the session's choice follows the selected row
    // even when loading fails.
    applyEntry(itemText(list, selected), false);
    // The driver gets writable pointers, so it is handed a copy and its changes do not reach the
    // session's choice.
    PrinterChoice choice = printerChoice();
    const std::string driverFile = choice.driver + ".DRV";
    const HINSTANCE driver = LoadLibrary(driverFile.c_str());
    // Handles below 32 are error codes of LoadLibrary, and there is then nothing to free.
    if (driver < HINSTANCE(32)) return;
    if (auto deviceMode = reinterpret_cast<DeviceModeProc>(GetProcAddress(driver, "DEVICEMODE")))
        deviceMode(dialog, driver, choice.device.data(), choice.port.data());
    FreeLibrary(driver);
}

// The list's index of the entry chosen when the dialog opened, kept in the dialog's user slot (+1, so
// that 0 means none).
int initialSelection(HWND dialog) {
    return int(GetWindowLong(dialog, DWL_USER)) - 1;
}

void initialise(HWND dialog) {
    DIALOGCENTER(dialog);
    const HWND list = GetDlgItem(dialog, kPrinterList);
    fillList(list);
    fillChoiceFromWinIni();
    const PrinterChoice& choice = printerChoice();
    const std::string current = choice.device + kOn + choice.port;
    const LRESULT found =
        SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(current.c_str()));
    // Row 3 is stored as 4 and a missing printer as 0, which initialSelection turns back into 3
    // and -1.
    SetWindowLong(dialog, DWL_USER, found >= 0 ? LONG(found) + 1 : 0);
    SendMessage(list, LB_SETCURSEL, found >= 0 ? WPARAM(found) : 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons are set here. In an empty list nothing
    // gets selected and both go grey.
    updateButtons(dialog);
    SetFocus(list);
}

}  // namespace

// The reference leads to the stored record itself, so assignments through it are seen by later
// callers in the session.
PrinterChoice& printerChoice() {
    return sessionState<PrinterChoice>();
}

}  // namespace orva::sysinfo

using namespace orva::sysinfo;

WINAPI_EXPORT BOOL WINAPI PRINTERDEVICEWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            initialise(dialog);
            return FALSE;  // the focus is set
        case WM_SETFOCUS:
            SetFocus(GetDlgItem(dialog, kPrinterList));
            return TRUE;
        case WM_SYSCOMMAND:
            // The posted IDCANCEL comes back as WM_COMMAND, so closing from the system menu runs
            // the same restoring code as the Cancel button.
            return closeAsCancel(dialog, wParam);
        case WM_COMMAND: {
            const HWND list = GetDlgItem(dialog, kPrinterList);
            switch (wParam) {
                case kPrinterList:
                    // wParam is the bare control id here; the notification code is in the high
                    // word of lParam.
                    if (HIWORD(lParam) == LBN_SELCHANGE) updateButtons(dialog);
                    if (HIWORD(lParam) == LBN_DBLCLK) setUp(dialog);
                    return TRUE;
                case kSetupButton:
                    setUp(dialog);
                    return TRUE;
                case IDOK: {
                    const int selected = int(SendMessage(list, LB_GETCURSEL, 0, 0));
                    if (selected >= 0) applyEntry(itemText(list, selected), true);
                    EndDialog(dialog, 1);
                    return TRUE;
                }
                case IDCANCEL: {
                    const int initial = initialSelection(dialog);
                    // If the selection has moved, the row found at opening is written back as the
                    // default, since Setup may have made another row the session's choice. When no
                    // row was found at opening, nothing is restored.
                    if (initial >= 0 && int(SendMessage(list, LB_GETCURSEL, 0, 0)) != initial)
                        applyEntry(itemText(list, initial), true);
                    EndDialog(dialog, 0);
                    return TRUE;
                }
            }
            return FALSE;
        }
    }
    return FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVAPRINTERSETUPDIALOGBOX(LPORVAPRINTERSETUPREQUEST request) {
    if (!OMEMISUSABLEPOINTER(request) || request->size != sizeof(ORVAPRINTERSETUPREQUEST) ||
        request->reserved)
        return FALSE;
    // An owner that is not a window is replaced by none, and the caller's record stays unchanged.
    const HWND owner = IsWindow(request->owner) ? request->owner : HWND{};
    DialogBoxParam(orva::utility::libraryInstance(), "DEVMODE", owner, PRINTERDEVICEWNDPROC, 0);
    // TRUE means the request was accepted; it does not tell whether OK or Cancel closed the
    // dialog.
    return TRUE;
}
