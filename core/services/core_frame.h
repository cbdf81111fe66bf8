// The core library's frame as its own files see it: the module instance, the core's strings, the steps
// of start and stop (each one replaceable so that tests can make it fail), and the pieces that the start
// hands to the profile and date files.
#ifndef ORVA_CORE_SERVICES_CORE_FRAME_H
#define ORVA_CORE_SERVICES_CORE_FRAME_H

#include <windows.h>

#include <cstdarg>
#include <string>

namespace orva::core {

// The core's module instance in the current session, loading the module into the session first when it
// is not there yet (its LibMain then resets every library-wide state). 0 without a session. Every export
// that reads library-wide state asks it first, so that nothing of an earlier session is seen.
HINSTANCE coreInstance();

// Loads string `id` of the core's table into the buffer; the length, 0 (and an empty buffer) on failure.
int loadCoreString(UINT id, LPSTR buffer, int size);

// Copies `source` into `buffer` when it fits with its NUL (length below size); false leaves it alone.
bool copyIfFits(LPSTR buffer, int size, LPCSTR source);

// The decimal number at the start of `text`: blanks and tabs skipped, an optional sign, digits up to the
// first other character ("  -12abc" is -12). Overflow wraps as 32-bit arithmetic does.
LONG parseDecimal(const char* text);

// ---- Start and stop ---------------------------------------------------------------------------------------

// The library-wide steps of the core's start, in their order. The first client runs all of them; a later
// client runs MemoryClient and HookClient only.
enum class StartStep {
    MemoryLibrary,
    MemoryClient,
    HookClient,
    IniPath,
    DateSettings,
    DialogManager,
};
inline constexpr int kStartStepCount = 6;

// Test support: makes the step fail (when `fail`) every time it is tried until cleared.
void setStartStepFailure(StartStep step, bool fail);
void clearStartStepFailures();
// Test support: the steps done ("+name") and undone ("-name") since the last clear, blank-separated.
const std::string& startTrace();
void clearStartTrace();
// The use count: successful starts not yet matched by a stop.
WORD useCount();

// Steps of other files, called by the frame.
bool startIniPath();  // builds the default INI path (profiles.cpp)
void stopIniPath();
bool startDates();  // clears the [intl] cache and registers the WIN.INI change callback (dates.cpp)
void stopDates();
// The resets of the profile and date files' state (core_parts.cpp runs them at LibMain and WEP).
void resetProfileState();
void resetDateState();

// ---- Hook library ---------------------------------------------------------------------------------------

// The WIN.INI change callback of the hook library: a window and the changed section's name.
typedef void(WINAPI* WININICHANGEPROC)(HWND window, LPCSTR section);
// Registration of a change callback with the hook library; registering one twice leaves one registration.
bool hookAddWinIniCallback(WININICHANGEPROC callback);
void hookRemoveWinIniCallback(WININICHANGEPROC callback);
// Test support: whether the callback is registered now.
bool hookWinIniCallbackRegistered(WININICHANGEPROC callback);

// ---- Message box ----------------------------------------------------------------------------------------

// The text and caption `_ORVAMESSAGEBOX` shows, by its rules for text-or-id arguments, its 256-byte
// strings and its 512-byte formatted text.
struct MessageBoxTexts {
    std::string text;
    std::string caption;
};
MessageBoxTexts messageBoxTexts(HWND window, LPCSTR textOrId, LPCSTR captionOrId, va_list args);

// The platform's message box and its result; the box is also recorded for tests.
int showMessageBox(HWND window, LPCSTR text, LPCSTR caption, UINT type);
// Test support: the last box shown through showMessageBox, and a result to answer it with.
struct ShownMessageBox {
    HWND window = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
    int count = 0;
};
const ShownMessageBox& lastMessageBox();
void resetMessageBoxLog();

}  // namespace orva::core

#endif
