// The test program's options, from its command line and an optional INI file.
#ifndef ORVA_PROGRAMS_TESTPROG_OPTIONS_H
#define ORVA_PROGRAMS_TESTPROG_OPTIONS_H

#include <windows.h>

#include <string>
#include <vector>

namespace orva::programs::testprog {

struct Options {
    std::string title;  // default: "Test Program", with " - <document>" when a document is given
    std::string className = "TestProg";
    DWORD style = 0;  // 0: WS_OVERLAPPEDWINDOW
    bool refuseClose = false;
    bool popup = false;       // an owned pop-up beside the main window
    bool dragDrop = false;    // the drag-and-drop dialog of the utility library's list boxes
    bool ask = false;         // ask the launcher's "Shell"/"AppProperties" conversation
    UINT askDelayMs = 0;      // ask after this long on the session clock (0: from the message loop at once)
    bool askAtStart = false;  // ask before the first yield, while the launcher is still starting it
    bool formatGiven = false;
    WORD format = 0;  // the format word of the requests (default: the program's own instance)
    std::vector<std::string> items{"GetDescription", "GetWorkingDir", "GetIcon"};
    std::string log = "TESTPROG.LOG";  // an INI file: [<instance>] key=value of what happened
    std::string document;              // the words of the command line that are not options
};

// Reads "/name=value" and "/flag" words (a word may be quoted to hold blanks: "/title=My Program"). An
// "/ini=FILE" word reads the keys of FILE's [TestProg] section first (Title, Class, Style, RefuseClose,
// Popup, Ask, AskDelay, AskAtStart, Format, Items, Log); the other words of the command line come after it
// and win. Unknown options are ignored.
Options parseOptions(const std::string& commandLine);

}  // namespace orva::programs::testprog

#endif
