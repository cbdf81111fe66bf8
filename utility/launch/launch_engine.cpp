// The launch engine: the command built from a record, the parameter prompt, a running copy brought
// forward instead of a new start, and the start through the shell with its error reported when the item
// asks for it. The working copy and the prompt's request live in one memory-manager block per launch.
#include <orvaomem.h>

#include <cstring>
#include <memory>

#include "../frame/library_module.h"
#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr size_t kMaxCommandLength = 254;  // application and parameters together stay below this
constexpr UINT kTooLongText = 318;
constexpr int kDisplayLaunchSetting = 81;

struct LaunchWork {
    TAGORVALAUNCH copy;
    ORVALAUNCHINPUTREQUEST request;
};

struct FreeWork {
    void operator()(LaunchWork* work) const { OMEMFREE(work); }
};

// The parameters never grow beyond what a record field holds.
void appendParameter(std::string& parameters, const std::string& text) {
    if (!parameters.empty() && !text.empty()) parameters += ' ';
    parameters += text;
    if (parameters.size() > ORVALAUNCH_TEXT - 1) parameters.resize(ORVALAUNCH_TEXT - 1);
}

SHORT showCommandAtLaunch(SHORT asked) {
    if (asked != -1) return asked;
    if (GetKeyState(VK_SHIFT) < 0) return SW_SHOWMINNOACTIVE;
    if (GetKeyState(VK_CONTROL) < 0) return SW_SHOWMAXIMIZED;
    return SW_SHOWNORMAL;
}

std::string fullPathIfExists(const std::string& path) {
    return existingFile(path).value_or(path);
}

// The root window of a task that runs the same program on the same document, or 0.
HWND runningCopy(const std::string& file, const std::string& parameters, const std::string& directory) {
    char found[ORVALAUNCH_TEXT] = "";
    if (UINT(WORD(FindExecutable(file.c_str(), directory.c_str(), found))) <= 32) return 0;
    const std::string program = fullPathIfExists(found);
    const std::optional<std::string> fileItself = existingFile(file);
    const std::string document = fileItself && lstrcmpi(fileItself->c_str(), program.c_str()) != 0
                                     ? *fileItself
                                     : fullPathIfExists(parameters);
    const HORVAARRAY tasks = ORVATASKLISTGETLIST(0, ORVATL_SORTREVERSE);
    HWND match = 0;
    for (WORD i = 0; tasks && i < ORVAARRAYGETCOUNT(tasks) && !match; ++i) {
        ORVATASKENTRY entry{};
        char runningProgram[ORVALAUNCH_TEXT] = "";
        char runningParameters[ORVALAUNCH_TEXT] = "";
        if (!ORVAARRAYGET(tasks, i, &entry, 1) ||
            !ORVAGETWINDOWCOMMAND(entry.root, runningProgram, sizeof(runningProgram), runningParameters,
                                  sizeof(runningParameters)))
            continue;
        if (lstrcmpi(fullPathIfExists(runningProgram).c_str(), program.c_str()) != 0) continue;
        if (document.empty() || lstrcmpi(fullPathIfExists(runningParameters).c_str(), document.c_str()) == 0)
            match = entry.root;
    }
    ORVAARRAYDESTROY(tasks);
    return match;
}

// Runs the prompt on the working copy; false when the user cancelled. The chosen parameters (and the
// selections) go back to the caller's record.
bool promptForParameters(LaunchWork& work, LPORVALAUNCH record, HWND owner, std::string& parameters) {
    // The prompt decides afresh whether parameters were chosen; an earlier launch's mark does not count.
    work.copy.flags &= ~DWORD(ORVALF_PROMPTED);
    work.request = ORVALAUNCHINPUTREQUEST{};
    work.request.size = sizeof(ORVALAUNCHINPUTREQUEST);
    work.request.owner = owner;
    work.request.record = &work.copy;
    if (ORVALAUNCHINPUTDIALOGBOX(&work.request) != 1) return false;
    if (work.copy.flags & ORVALF_PROMPTED) {
        appendParameter(parameters, work.copy.selections);
        std::memcpy(record->selections, work.copy.selections, sizeof(record->selections));
        record->flags |= ORVALF_PROMPTED;
    }
    return true;
}

}  // namespace

UINT launchRecord(LPORVALAUNCH record, HWND owner, LPCSTR verb, const std::string& extraParameters) {
    if (!isValidRecord(record) || (record->flags & ~DWORD(ORVALF_VALID)) != 0) return 0;
    if (!IsWindow(owner)) owner = 0;
    const bool reportErrors = (record->flags & ORVALF_REPORTERRORS) != 0;
    if (fieldText(record->application).size() + fieldText(record->parameters).size() >= kMaxCommandLength) {
        if (reportErrors)
            _ORVAMESSAGEBOX(owner, "%s", nullptr, MB_ICONEXCLAMATION, libraryString(kTooLongText).c_str());
        return 0;
    }
    const std::unique_ptr<LaunchWork, FreeWork> work(
        static_cast<LaunchWork*>(OMEMALLOC(WORD(sizeof(LaunchWork)), TRUE, TRUE)));
    if (!work) return 0;
    work->copy = *record;
    const int show = showCommandAtLaunch(record->showCommand);

    const std::string application = trimBlanks(fieldText(record->application));
    const std::string file = firstWord(application);
    std::string parameters =
        trimBlanks(restAfterFirstWord(application) + " " + trimBlanks(fieldText(record->parameters)));
    if (parameters.size() > ORVALAUNCH_TEXT - 1) parameters.resize(ORVALAUNCH_TEXT - 1);
    const std::string directory = withoutTrailingSeparator(trimBlanks(fieldText(record->workingDirectory)));

    if ((record->flags & ORVALF_PROMPT) && !promptForParameters(*work, record, owner, parameters)) return 0;
    if (!extraParameters.empty()) appendParameter(parameters, extraParameters);

    if (record->flags & ORVALF_SWITCHTORUNNING) {
        if (const HWND running = runningCopy(file, parameters, directory)) {
            ORVASWITCHTO(running);
            return UINT(GetWindowWord(running, GWW_HINSTANCE));
        }
    }

    SetCursor(LoadCursor(0, IDC_WAIT));
    const HINSTANCE caller = owner ? HINSTANCE(GetWindowWord(owner, GWW_HINSTANCE)) : HINSTANCE();
    setField(work->copy.application, file);
    setField(work->copy.parameters, parameters);
    setField(work->copy.workingDirectory, directory);
    if (ORVAINIGETBOOL(kDisplayLaunchSetting))
        _ORVAMESSAGEBOX(owner, "%s", directory.c_str(), MB_OK, (file + " " + parameters).c_str());

    const LPCSTR shellVerb = verb && OMEMISUSABLEPOINTER(verb) ? verb : nullptr;
    // The started program may ask its launcher for its description, directory and icon; the window that
    // answers it learns the program's instance once the shell has given it.
    const HWND properties = createShellProperties(work->copy);
    const UINT result =
        UINT(WORD(ShellExecute(owner, shellVerb, file.c_str(), parameters.c_str(), directory.c_str(), show)));
    if (properties) setShellPropertiesInstance(properties, result);
    const HWND focus = GetFocus();
    if (!focus || HINSTANCE(GetWindowWord(focus, GWW_HINSTANCE)) == caller)
        SetCursor(LoadCursor(0, IDC_ARROW));
    if (result <= 32 && reportErrors) ORVALAUNCHDISPLAYERROR(result, file.c_str());
    return result;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT UINT WINAPI ORVALAUNCH(const TAGORVALAUNCH FAR* record, HWND owner, LPCSTR verb, UINT) {
    return launchRecord(const_cast<LPORVALAUNCH>(record), owner, verb, {});
}
