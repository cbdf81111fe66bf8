// Command lines typed by a user, and the program that opens a file: the shell's association, WIN.INI
// [Extensions] and the "Default Application" setting as the last resort.
#include <orvaomem.h>

#include <cstring>

#include "../frame/library_module.h"
#include "launch_internal.h"

namespace orva::utility {

namespace {

// Starts a typed command line and finds the program for a file, both with a configured default
// program as the last resort. ORVACOMMANDLINE splits the text into its first word and the rest and
// launches that; when the result is 32 or less, a second launch hands the text to a fallback
// program with error reporting on. ORVAGETASSOCIATEDAPP only looks the program up, and the PLANIX
// lookups read one key of the caller's INI file. Result buffers come without a size, so they must
// hold ORVALAUNCH_TEXT bytes.
constexpr int kDefaultApplicationSetting = 52;
constexpr int kOmniBookSetting = 80;
constexpr UINT kApplicationNotFoundText = 1085;
constexpr UINT kFileNotFoundText = 1047;

bool usable(LPCSTR pointer) {
    return pointer && OMEMISUSABLEPOINTER(pointer);
}

std::string defaultApplication() {
    char application[ORVALAUNCH_TEXT] = "";
    ORVAINIGETSTRING(kDefaultApplicationSetting, application, sizeof(application));
    return application;
}

void showNotFound(HWND owner, UINT textId, const std::string& file) {
    char text[256] = "";
    LoadString(libraryInstance(), textId, text, sizeof(text));
    _ORVAMESSAGEBOX(owner, "%s", file.c_str(), MB_ICONEXCLAMATION, text);
}

// The length is measured in the result after the copy, so it describes what the caller received,
// not the source text.
int copyResult(const std::string& text, LPSTR result) {
    ORVASTRINGCOPY(result, ORVALAUNCH_TEXT, text.c_str());
    return int(strnlen(result, ORVALAUNCH_TEXT - 1));
}

// Returns 0 and leaves the result alone when a pointer is unusable. A missing key yields the
// default name, so a non-zero length does not prove that the key exists.
int profileKey(LPSTR result, LPCSTR section, LPCSTR iniFile, LPCSTR key) {
    if (!usable(result) || !usable(section) || !usable(iniFile)) return 0;
    return GetPrivateProfileString(section, key, "PXVIEW.EXE", result, ORVALAUNCH_TEXT, iniFile);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT UINT WINAPI ORVACOMMANDLINE(HWND owner, LPCSTR commandLine, LPCSTR fallbackApplication,
                                          BOOL useProgramDirectory, int showCommand) {
    if (!usable(commandLine)) return 0;
    const std::string line(commandLine, strnlen(commandLine, 0xFFFF));
    // A line of blanks only makes the search return npos, which substr would reject with an
    // exception; the minimum turns it into the line's end and so into empty words.
    const size_t start = std::min(line.find_first_not_of(' '), line.size());
    const std::string typed = firstWord(line.substr(start));
    const std::string rest = restAfterFirstWord(line.substr(start));
    const bool omniBook = ORVAINIGETBOOL(kOmniBookSetting) != 0;

    TAGORVALAUNCH record;
    clearRecord(record);
    std::string program = typed;
    bool documentWithoutExtension = false;
    std::optional<std::string> found;
    // With this setting on, the lookup is skipped: the typed word goes to launchRecord as it
    // stands, and no working directory is set.
    if (!omniBook) {
        char name[ORVA_PATH_BUFFER] = "";
        ORVASTRINGCOPY(name, sizeof(name), typed.c_str());
        const bool isProgram = ORVAISFILEAPPLICATIONORDATA(name) != 0;
        // Read back from the buffer, so whatever the check left there is what is looked up,
        // reported and launched.
        program = name;
        found = existingFile(program);
        if (!found) {
            showNotFound(owner, isProgram ? kApplicationNotFoundText : kFileNotFoundText, program);
            return 0;
        }
        documentWithoutExtension = !isProgram && FINDEXTENSION(program.c_str()) == nullptr;
        // Only a word typed with a path or drive sets the working directory; a bare name found by
        // the search leaves it unset.
        if (useProgramDirectory && typed.find_first_of("\\/:") != std::string::npos) {
            const std::string directory = directoryPart(*found);
            setField(record.workingDirectory, directory.back() == '\\' ? directory : directory + "\\");
        }
    }
    setField(record.application, program);
    setField(record.parameters, rest);
    // 0 is passed on as -1, so a caller's SW_HIDE, which is 0, does not reach the launch as such.
    record.showCommand = SHORT(showCommand != 0 ? showCommand : -1);
    const UINT result = launchRecord(&record, owner, nullptr, {});
    if (result > 32) return result;

    // Through the fallback program; a document without extension gets a period so that the program does
    // not add its own default extension to the name.
    const std::string parameters = documentWithoutExtension ? typed + ". " + rest : line;
    const std::string fallback = usable(fallbackApplication) ? fallbackApplication : defaultApplication();
    // Only the application, the parameters and the flags are replaced; the other fields enter the
    // second launch as the first one left them.
    setField(record.application, fallback);
    setField(record.parameters, parameters);
    record.flags = ORVALF_REPORTERRORS;
    return launchRecord(&record, owner, nullptr, {});
}

WINAPI_EXPORT int WINAPI ORVAGETASSOCIATEDAPP(LPCSTR file, LPSTR result) {
    if (!usable(file) || !usable(result)) return 0;
    char program[ORVALAUNCH_TEXT] = "";
    // FindExecutable reports errors as values up to 32, so only a larger low word means that
    // program was filled in.
    if (UINT(WORD(FindExecutable(file, nullptr, program))) > 32) return copyResult(program, result);
    std::string application = defaultApplication();
    // A name such as "NOTES." has an extension of just the period; it has no key to look up and
    // keeps the default program.
    if (LPCSTR extension = FINDEXTENSION(file); extension && extension[1] != '\0') {
        char value[ORVALAUNCH_TEXT] = "";
        GetProfileString("Extensions", extension + 1, "", value, sizeof(value));
        // Only the program is kept: "notepad.exe ^.txt" is cut at the blank to "notepad.exe". A
        // value that is empty or starts with a blank leaves the default in place.
        const std::string associated(value, strcspn(value, " \t"));
        if (!associated.empty()) application = associated;
    }
    return copyResult(application, result);
}

WINAPI_EXPORT int WINAPI PLANIXGETDEFRUNAPP(LPSTR result, LPCSTR section, LPCSTR iniFile) {
    return profileKey(result, section, iniFile, "defapp");
}

WINAPI_EXPORT int WINAPI PLANIXGETDEFPIPEAPP(LPSTR result, LPCSTR section, LPCSTR iniFile) {
    return profileKey(result, section, iniFile, "pipe");
}

WINAPI_EXPORT int WINAPI PLANIXGETDEFVIEWERAPP(LPSTR result, LPCSTR section, LPCSTR iniFile) {
    return profileKey(result, section, iniFile, "viewer");
}
