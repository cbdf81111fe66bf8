// What the launch properties dialog's files share: the dialog's instance data and the field rules that
// keep the description and the icon in step with the application.
#ifndef ORVA_UTILITY_LAUNCH_LAUNCH_DIALOG_H
#define ORVA_UTILITY_LAUNCH_LAUNCH_DIALOG_H

#include <orva2.h>

#include <string>

#include "launch_internal.h"

namespace orva::utility {

// The window framework's instance data follows its 6-byte header: 2-byte alignment. The framework hands
// over zeroed bytes, so the texts are plain character arrays.
#pragma pack(push, 2)
struct LaunchDialogInstance {
    HWND window;
    LPORVALAUNCHREQUEST request;
    LPORVALAUNCH record;
    HICON icon;  // shown on the icon button; the dialog's own
    char acceptedApplication[ORVALAUNCH_TEXT];
    char acceptedDirectory[ORVALAUNCH_TEXT];
    char iconFile[ORVALAUNCH_TEXT];
    SHORT iconIndex;
    WORD iconIsFallback;
};
#pragma pack(pop)

// A control's text, at most ORVALAUNCH_TEXT - 1 characters.
std::string itemText(HWND dialog, int id);
// The application field trimmed, and the directory field trimmed and without trailing separator.
std::string applicationField(HWND dialog);
std::string directoryField(HWND dialog);

// Shows the icon (none when it cannot be extracted) and makes it the dialog's icon.
void showIcon(LaunchDialogInstance& state, const Icon& icon);
void releaseIcon(LaunchDialogInstance& state);
// The description and the icon follow the application unless the user chose his own.
void keepDescriptionInStep(LaunchDialogInstance& state);
void keepIconInStep(LaunchDialogInstance& state);
// A field that lost the focus, or was filled by a chooser: taken when it changed.
void acceptApplication(LaunchDialogInstance& state);
void acceptDirectory(LaunchDialogInstance& state);
// OK is enabled by a non-empty application, unless the request allows an empty one.
void updateOk(LaunchDialogInstance& state);

// The fields, the state and the icon from the record; and everything emptied.
void resetFromRecord(LaunchDialogInstance& state);
void clearFields(LaunchDialogInstance& state);

}  // namespace orva::utility

#endif
