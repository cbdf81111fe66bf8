// Notepad's dialogs: the file dialogs of Open and Save As, the modeless Find dialog, About.
#ifndef ORVA_PROGRAMS_NOTEPAD_DIALOGS_H
#define ORVA_PROGRAMS_NOTEPAD_DIALOGS_H

#include <windows.h>

#include <functional>
#include <string>

namespace orva::programs::notepad {

// Asks for a file to open (it must exist) or to save as (an existing one is replaced only when the user
// agrees), starting in the directory of `path` with its name; `path` gets the choice. False when cancelled.
bool askOpenFileName(HWND owner, std::string& path);
bool askSaveFileName(HWND owner, std::string& path);

// What Find searches for; the dialog edits it in place.
struct FindRequest {
    std::string what;
    bool matchCase = false;
    bool down = true;
};

// Opens the modeless Find dialog over `owner`: Find Next calls `findNext` with the request filled in. The
// dialog ends itself on Cancel; the caller only keeps its handle to send the dialog keys to it.
HWND openFindDialog(HWND owner, FindRequest& request, std::function<void()> findNext);

void showAbout(HWND owner);

// Where `request` next occurs in `text` from `from` (forwards: at or after it; backwards: ending at or
// before it); std::string::npos when it does not.
size_t findIn(const std::string& text, const FindRequest& request, size_t from);

}  // namespace orva::programs::notepad

#endif
