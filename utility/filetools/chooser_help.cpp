// The help request of a chooser, kept in properties of its common dialog.
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

constexpr char kHelpWindow[] = "hwndowner";
constexpr char kHelpMessage[] = "helpid";
constexpr char kHelpContext[] = "helpcontext";

}  // namespace

void storeChooserHelp(HWND dialog, HWND helpWindow, WORD helpMessage, WORD helpParam) {
    if (!helpWindow) return;
    SetProp(dialog, kHelpWindow, HANDLE(helpWindow));
    if (!helpMessage) return;
    SetProp(dialog, kHelpMessage, HANDLE(helpMessage));
    SetProp(dialog, kHelpContext, HANDLE(helpParam));
}

void sendChooserHelp(HWND dialog) {
    const HWND helpWindow = HWND(WORD(GetProp(dialog, kHelpWindow)));
    const WORD helpMessage = WORD(GetProp(dialog, kHelpMessage));
    if (!helpWindow || !helpMessage) return;
    SendMessage(helpWindow, helpMessage, WPARAM(WORD(GetProp(dialog, kHelpContext))), 0);
}

void removeChooserProperties(HWND dialog) {
    for (const char* name : {kHelpWindow, kHelpMessage, kHelpContext, kChooserBusy})
        RemoveProp(dialog, name);
}

}  // namespace orva::filetools
