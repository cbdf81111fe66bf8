// Printing a Notepad document on the default printer of WIN.INI [windows] device=.
#ifndef ORVA_PROGRAMS_NOTEPAD_PRINT_H
#define ORVA_PROGRAMS_NOTEPAD_PRINT_H

#include <string>

namespace orva::programs::notepad {

// Prints `text` as pages of lines, titled `title` in the spooler. False when there is no default printer
// or the job failed.
bool printText(const std::string& title, const std::string& text);

}  // namespace orva::programs::notepad

#endif
