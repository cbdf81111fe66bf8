// What the parts of SHELL share: the resolver and the start routine behind WinExec, LoadModule and
// ShellExecute, and the DOS window module that DOS programs run in.
#ifndef ORVA_SHELL_PROGRAM_START_H
#define ORVA_SHELL_PROGRAM_START_H

#include <windows.h>

#include <string>

namespace orva::shell {

// The module file of the DOS window task; its command tail is the parameters, a NUL and the program path.
inline constexpr const char* kDosWindowModuleFile = "C:\\WINDOWS\\SYSTEM\\WINOA386.MOD";

struct Resolved {
    std::string path;  // full DOS path, upper case, when found
    UINT error = 0;    // 2 file not found, 3 path not found, 5 access denied
};

// Finds a file: in `directory` first (when given and the name has no directory of its own), then as OpenFile
// searches (current, Windows and system directories, the caller's module directory, PATH).
Resolved resolveFile(const std::string& file, const std::string& directory);

// Starts a resolved program file with a command tail: a DOS program in a DOS window, else the built-in
// program its module file names. An instance above 32, or the cause of the failure.
HINSTANCE startProgramFile(const std::string& path, const std::string& tail, UINT show);

// Starts "PROGRAM tail": the program found with `directory` first, ".EXE" added when it has no extension.
HINSTANCE startCommandLine(const std::string& line, const std::string& directory, UINT show);

}  // namespace orva::shell

#endif
