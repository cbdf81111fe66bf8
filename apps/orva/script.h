// Scripts for demos and end-to-end runs: one command a line, parsed whole before anything runs, then run
// against a session. The language is described in this folder's README.md.
#ifndef ORVA_APPS_ORVA_SCRIPT_H
#define ORVA_APPS_ORVA_SCRIPT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "desk.h"
#include "keys.h"

namespace orva::app {

enum class CommandKind {
    Start,
    Wait,
    Idle,
    Click,
    ClickWindow,
    DoubleClick,
    DoubleClickWindow,
    Type,
    Key,
    Screenshot,
    ExpectWindow,
    Menu
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Idle;
    int line = 0;
    std::string name;       // program, window class or title, text to type, screenshot file
    std::string arguments;  // start: the command tail
    bool hasPoint = false;  // click-window: a client position was given
    int x = 0, y = 0;
    int64_t ms = 0;
    KeyChord chord;
    std::vector<std::string> menuPath;  // menu: item texts, outer first
};

// A line the parser refused: its number (from 1) and what is wrong with it.
struct ScriptError {
    int line = 0;
    std::string message;
};

// A script is a regular file of at most kMaxScriptBytes, each line at most kMaxScriptLine characters.
inline constexpr size_t kMaxScriptBytes = 1024 * 1024;
inline constexpr size_t kMaxScriptLine = 4096;

// Reads a script file whole. False, with `problem` set, for what is not a regular file (a directory, a
// device, a FIFO), for a file larger than kMaxScriptBytes and for one that cannot be read.
bool readScriptFile(const std::string& path, std::string& text, std::string& problem);

// Parses a whole script. False with `error` set at the first bad line (one
// longer than kMaxScriptLine among them).
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, ScriptError& error);

// Runs parsed commands in order. Returns 0 when all ran, 1 at the first that failed (a program that does
// not start, a missing window, a screenshot that cannot be written), with "SCRIPT:LINE: message" on stderr.
int runScript(Desk& desk, const std::vector<ScriptCommand>& commands, const std::string& scriptName);

}  // namespace orva::app

#endif
