// The core library's frame: the module of the session, start and stop with the use count, the version
// and clock queries, strings from text-or-id arguments, window titles and the message box.
#include <orvacore.h>
#include <orvahook.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <orvamodule.h>
#include "core_frame.h"
#include "core_parts.h"
#include "window_framework.h"

// Counts the clients of the core library and starts or stops its shared services as that count
// leaves or returns to zero. Loading the module runs libMain, which clears the shared frame and
// stores the instance that coreInstance hands out, so code that needs core strings goes through
// coreInstance first. Initialize and terminate run tables of start steps forwards and backwards.
// The rest turns text-or-id arguments into strings for message boxes and window titles, with the
// core's own error string as the fallback for captions and overlong message text.
extern const orva::kernel::ResourceTable orva_resources_orvacore;

namespace orva::core {

namespace {

constexpr int kStringBufferSize = 256;
constexpr int kFormattedTextSize = 512;
constexpr UINT kErrorString = 1039;  // "Error!"

// The frame's library-wide state, reset by LibMain and WEP through the table of the core's parts.
struct FrameState {
    // Set by libMain at load and back to 0 by wep at unload.
    HINSTANCE instance = 0;
    WORD useCount = 0;
    // Major number in the high byte, minor in the low; 0 means not asked yet, as with dosVersion.
    WORD windowsVersion = 0;
    WORD dosVersion = 0;
};

FrameState& frame() {
    return orva::sessionState<FrameState>();
}

// Test support: failing steps, the trace of done and undone steps and the last message box. A test sets
// them before the library starts, so the library's resets leave them; they go with the session.
struct FrameTestHooks {
    bool failingSteps[kStartStepCount] = {};
    std::string trace;
    ShownMessageBox shownBox;
};

FrameTestHooks& hooks() {
    return orva::sessionState<FrameTestHooks>();
}

BOOL libMain(HINSTANCE instance) {
    resetCoreParts();
    frame().instance = instance;
    return TRUE;
}

int wep(int) {
    resetCoreParts();
    return 1;
}

// The name has to match the one coreInstance looks up and loads, because that load is what fills
// the frame through libMain.
const kernel::ModuleDescriptor kCoreModule = {
    "ORVACORE", "C:\\WINDOWS\\SYSTEM\\ORVACORE.DLL", true, nullptr, &orva_resources_orvacore, &libMain, &wep,
    nullptr,
};
ORVA_BUILTIN_MODULE(kCoreModule);

// ---- Steps --------------------------------------------------------------------------------------------

const char* const kStepNames[kStartStepCount] = {"memorylibrary", "memoryclient", "hookclient",
                                                 "inipath",       "dates",        "dialogs"};

bool hookClientRegister() {
    return ORVAHOOKCLIENTREGISTER() != 0;
}
void hookClientRelease() {
    ORVAHOOKCLIENTRELEASE();
}

bool dialogManagerStart() {
    // The dialog manager keeps no library-wide resources yet; its start joins here.
    return true;
}
void dialogManagerStop() {}

// Adds "+name" (done) or "-name" (undone) to the trace.
void traceStep(char mark, StartStep step) {
    std::string& trace = hooks().trace;
    if (!trace.empty()) trace += ' ';
    trace += mark;
    trace += kStepNames[static_cast<int>(step)];
}

bool doStep(StartStep step) {
    const int index = static_cast<int>(step);
    if (hooks().failingSteps[index]) return false;
    bool done = false;
    switch (step) {
        case StartStep::MemoryLibrary:
            done = OMEMLIBSTART() != 0;
            break;
        case StartStep::MemoryClient:
            done = OMEMCLIENTREGISTER() != 0;
            break;
        case StartStep::HookClient:
            done = hookClientRegister();
            break;
        case StartStep::IniPath:
            done = startIniPath();
            break;
        case StartStep::DateSettings:
            done = startDates();
            break;
        case StartStep::DialogManager:
            done = dialogManagerStart();
            break;
    }
    if (done) traceStep('+', step);
    return done;
}

void undoStep(StartStep step) {
    switch (step) {
        case StartStep::MemoryLibrary:
            OMEMLIBSTOP();
            break;
        case StartStep::MemoryClient:
            OMEMCLIENTRELEASE();
            break;
        case StartStep::HookClient:
            hookClientRelease();
            break;
        case StartStep::IniPath:
            stopIniPath();
            break;
        case StartStep::DateSettings:
            stopDates();
            break;
        case StartStep::DialogManager:
            dialogManagerStop();
            break;
    }
    traceStep('-', step);
}

// Runs the steps in order; on a failure undoes the ones done, newest first.
bool runSteps(const StartStep* steps, int count) {
    for (int i = 0; i < count; ++i) {
        if (doStep(steps[i])) continue;
        // The decrement skips the failed step itself: if step 2 fails, i becomes 1 and then 0, so
        // only steps 1 and 0 are undone.
        while (i-- > 0)
            undoStep(steps[i]);
        return false;
    }
    return true;
}

// Newest first, so the INI path block goes back to the memory manager before that manager is
// stopped.
void undoSteps(const StartStep* steps, int count) {
    for (int i = count; i-- > 0;)
        undoStep(steps[i]);
}

// The memory steps must precede IniPath, because startIniPath allocates its block from the memory
// manager.
constexpr StartStep kLibrarySteps[] = {StartStep::MemoryLibrary, StartStep::MemoryClient,
                                       StartStep::HookClient,    StartStep::IniPath,
                                       StartStep::DateSettings,  StartStep::DialogManager};
// The registrations each client after the first makes for itself, and the ones its terminate call
// gives back.
constexpr StartStep kClientSteps[] = {StartStep::MemoryClient, StartStep::HookClient};
constexpr int kLibraryStepCount = sizeof(kLibrarySteps) / sizeof(kLibrarySteps[0]);
constexpr int kClientStepCount = sizeof(kClientSteps) / sizeof(kClientSteps[0]);

// ---- Strings ------------------------------------------------------------------------------------------

HINSTANCE windowInstance(HWND window) {
    // A null or destroyed window gives 0, which callers take as having no module to load strings
    // from.
    if (!window || !IsWindow(window)) return 0;
    return static_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
}

std::string windowTitle(HWND window) {
    char title[kStringBufferSize] = "";
    GetWindowText(window, title, sizeof(title));
    return title;
}

std::string coreString(UINT id) {
    char text[kStringBufferSize] = "";
    loadCoreString(id, text, sizeof(text));
    return text;
}

}  // namespace

HINSTANCE coreInstance() {
    if (GetModuleHandle("ORVACORE") == 0 && LoadLibrary("ORVACORE") < 32) return 0;
    return frame().instance;
}

// Every failure past the buffer check leaves an empty string and returns 0, which lets coreString
// ignore the result.
int loadCoreString(UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    const HINSTANCE instance = coreInstance();
    if (!instance) return 0;
    const int length = LoadString(instance, id, buffer, size);
    if (length <= 0) buffer[0] = '\0';
    return length > 0 ? length : 0;
}

// Copies all or nothing: with size 256 a text of 255 characters fits with its NUL, while one of
// 256 is refused and the buffer stays as it was.
bool copyIfFits(LPSTR buffer, int size, LPCSTR source) {
    if (!buffer || !source || size <= 0) return false;
    const size_t length = std::strlen(source);
    if (length >= static_cast<size_t>(size)) return false;
    std::memcpy(buffer, source, length + 1);
    return true;
}

bool hookAddWinIniCallback(WININICHANGEPROC callback) {
    return ORVAWININICHANGEADDCALLBACK(callback) != 0;
}

void hookRemoveWinIniCallback(WININICHANGEPROC callback) {
    ORVAWININICHANGEREMOVECALLBACK(callback);
}

bool hookWinIniCallbackRegistered(WININICHANGEPROC callback) {
    return HookTestIsWinIniCallback(callback) != 0;
}

void setStartStepFailure(StartStep step, bool fail) {
    hooks().failingSteps[static_cast<int>(step)] = fail;
}
void clearStartStepFailures() {
    for (bool& failing : hooks().failingSteps)
        failing = false;
}
const std::string& startTrace() {
    return hooks().trace;
}
void clearStartTrace() {
    hooks().trace.clear();
}
WORD useCount() {
    return frame().useCount;
}

MessageBoxTexts messageBoxTexts(HWND window, LPCSTR textOrId, LPCSTR captionOrId, va_list args) {
    // The handle is a copy, so dropping a dead window here leaves the caller's own handle
    // unchanged.
    if (window && !IsWindow(window)) window = 0;
    MessageBoxTexts result;

    // Stays empty when the text cannot be resolved; the formatted length is then 0 and the box
    // gets an empty text, not the error string.
    char format[kStringBufferSize] = "";
    ORVAMAKESTRINGRESOURCE(window, textOrId, format, sizeof(format));

    // Ids are sorted out before the argument is read as a pointer, because an id is only a small
    // number in pointer form and strlen must not touch it.
    if (TextOrIdIsSpecialId(captionOrId)) {
        result.caption = coreString(kErrorString);
    } else if (TextOrIdIsId(captionOrId)) {
        const WORD id = TextOrIdId(captionOrId);
        // Id 0 selects the window's own title, and any other id a string in the window's module.
        // Without a live window neither can be found, so the error string stands in.
        if (id == 0 && window) {
            result.caption = windowTitle(window);
        } else if (id != 0 && windowInstance(window)) {
            char caption[kStringBufferSize] = "";
            LoadString(windowInstance(window), id, caption, sizeof(caption));
            result.caption = caption;
        } else {
            result.caption = coreString(kErrorString);
        }
    } else if (OMEMISUSABLEPOINTER(captionOrId) && std::strlen(captionOrId) < kStringBufferSize) {
        result.caption = captionOrId;
    } else {
        // Reached for an unusable pointer and for caption text of 256 characters or more, which is
        // replaced as a whole instead of being cut.
        result.caption = window ? windowTitle(window) : coreString(kErrorString);
    }

    // wsprintf writes at most 1024 characters and a NUL; anything from 512 on is refused.
    char formatted[1025] = "";
    const int length = wvsprintf(formatted, format, args);
    result.text =
        length >= 0 && length < kFormattedTextSize ? std::string(formatted) : coreString(kErrorString);
    return result;
}

int showMessageBox(HWND window, LPCSTR text, LPCSTR caption, UINT type) {
    ShownMessageBox& shown = hooks().shownBox;
    shown.window = window;
    shown.text = text ? text : "";
    shown.caption = caption ? caption : "";
    shown.type = type;
    ++shown.count;
    return MessageBox(window, text, caption, type);
}

const ShownMessageBox& lastMessageBox() {
    return hooks().shownBox;
}
void resetMessageBoxLog() {
    hooks().shownBox = ShownMessageBox{};
}

void resetFrameState() {
    orva::resetSessionState<FrameState>();
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT BOOL WINAPI ORVACOREDLLINITIALIZE(void) {
    if (!coreInstance()) return FALSE;
    if (frame().useCount == 0) {
        // The first client's own registrations are the library-wide memory and hook client steps.
        if (!runSteps(kLibrarySteps, kLibraryStepCount)) return FALSE;
    } else if (!runSteps(kClientSteps, kClientStepCount)) {
        return FALSE;
    }
    ++frame().useCount;
    return TRUE;
}

WINAPI_EXPORT void WINAPI ORVACOREDLLTERMINATE(void) {
    if (!coreInstance() || frame().useCount == 0) return;
    if (--frame().useCount > 0)
        undoSteps(kClientSteps, kClientStepCount);
    else
        undoSteps(kLibrarySteps, kLibraryStepCount);
}

WINAPI_EXPORT WORD WINAPI ORVAGETCOREVERSION(void) {
    return 1;
}

WINAPI_EXPORT WORD WINAPI ORVAGETWINVERSION(void) {
    if (!coreInstance()) return 0;
    if (frame().windowsVersion == 0) {
        const WORD version = LOWORD(GetVersion());
        frame().windowsVersion = static_cast<WORD>((LOBYTE(version) << 8) | HIBYTE(version));
    }
    return frame().windowsVersion;
}

WINAPI_EXPORT WORD WINAPI ORVAGETDOSVERSION(void) {
    if (!coreInstance()) return 0;
    if (frame().dosVersion == 0) {
        DOSREGS regs{};
        regs.setAh(0x30);
        DOS3Call(&regs);
        // Function 30h answers with the major number in AL and the minor in AH.
        frame().dosVersion = static_cast<WORD>((regs.al() << 8) | regs.ah());
    }
    return frame().dosVersion;
}

WINAPI_EXPORT DWORD WINAPI ORVAGETCLOCK(void) {
    DOSREGS regs{};
    regs.setAh(0x00);
    BIOSClockInterrupt(&regs);
    // The tick count since midnight, about 18.2 a second, has its high word in CX: CX 1 and DX 2
    // give 65538. It restarts at midnight, so differences across midnight need care.
    return MAKELONG(regs.dx, regs.cx);
}

WINAPI_EXPORT int WINAPI ORVALOADSTRING(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0 || !OMEMISUSABLEPOINTER(buffer)) return 0;
    // Cleared before the instance and id are checked, so a refused or missing string reads as
    // empty.
    buffer[0] = '\0';
    if (instance == 0 || id == 0) return 0;
    const int length = LoadString(instance, id, buffer, size);
    if (length <= 0) buffer[0] = '\0';
    return length;
}

// Returns the length of the string put in the buffer, or 0. A null textOrId returns before the
// buffer is cleared, so callers that ignore the result must start with an empty buffer, as
// messageBoxTexts does.
WINAPI_EXPORT int WINAPI ORVAMAKESTRINGRESOURCE(HWND window, LPCSTR textOrId, LPSTR buffer, int size) {
    if (!textOrId || !buffer || size <= 0 || !OMEMISUSABLEPOINTER(buffer)) return 0;
    buffer[0] = '\0';
    if (TextOrIdIsText(textOrId)) {
        if (!OMEMISUSABLEPOINTER(textOrId)) return 0;
        return copyIfFits(buffer, size, textOrId) ? lstrlen(buffer) : 0;
    }
    // An id means something only within a module, and that module is taken from the window;
    // without a live window the result is 0.
    if (TextOrIdIsId(textOrId) && window && IsWindow(window) && TextOrIdId(textOrId) != 0)
        return ORVALOADSTRING(windowInstance(window), TextOrIdId(textOrId), buffer, size) > 0
                   ? lstrlen(buffer)
                   : 0;
    return 0;
}

WINAPI_EXPORT int WINAPI _ORVAMESSAGEBOX(HWND window, LPCSTR textOrId, LPCSTR captionOrId, unsigned type,
                                         ...) {
    va_list args;
    // va_start needs a last named parameter whose type the default promotions leave alone, which
    // holds for unsigned.
    va_start(args, type);
    const MessageBoxTexts texts = messageBoxTexts(window, textOrId, captionOrId, args);
    va_end(args);
    // Repeated here because messageBoxTexts dropped a dead window only in its own copy.
    if (window && !IsWindow(window)) window = 0;
    return showMessageBox(window, texts.text.c_str(), texts.caption.c_str(), static_cast<UINT>(type));
}

WINAPI_EXPORT void WINAPI ORVASETWINDOWTEXT(HWND window, LPCSTR textOrId) {
    const HINSTANCE instance = windowInstance(window);
    if (!instance) return;
    // Whatever cannot be resolved, including text of 256 characters or more, leaves this empty and
    // so clears the window's title.
    char title[kStringBufferSize] = "";
    if (TextOrIdIsSpecialId(textOrId)) {
        loadCoreString(TextOrIdId(textOrId), title, sizeof(title));
    } else if (TextOrIdIsId(textOrId)) {
        if (TextOrIdId(textOrId) != 0) ORVALOADSTRING(instance, TextOrIdId(textOrId), title, sizeof(title));
    } else if (OMEMISUSABLEPOINTER(textOrId)) {
        copyIfFits(title, sizeof(title), textOrId);
    }
    SetWindowText(window, title);
}

WINAPI_EXPORT HWND WINAPI ORVASHOWPREVCLASS(HINSTANCE instance, UINT id) {
    char className[kStringBufferSize] = "";
    if (ORVALOADSTRING(instance, id, className, sizeof(className)) <= 0) return 0;
    const HWND window = FindWindow(className, nullptr);
    if (!window) return 0;
    // SW_SHOWNORMAL also restores a minimized window, which raising it alone would not do.
    ShowWindow(window, SW_SHOWNORMAL);
    BringWindowToTop(window);
    return window;
}
