// Notepad's files: the whole text of a file read or written byte for byte through the task's DOS files,
// within the size Notepad can hold.
#ifndef ORVA_PROGRAMS_NOTEPAD_TEXT_FILE_H
#define ORVA_PROGRAMS_NOTEPAD_TEXT_FILE_H

#include <string>

namespace orva::programs::notepad {

// The most text Notepad holds: a file larger than this is refused, typing stops there.
inline constexpr size_t kMaxTextLength = 50000;

enum class ReadResult { Read, NotFound, TooLarge, Failed };

// Reads the file at the full DOS path into `text` (left alone unless the result is Read).
ReadResult readTextFile(const std::string& path, std::string& text);

// Writes `text` as the whole file, replacing it. False when the file cannot be made or not every byte
// reached it (a full disk): the caller keeps its text unsaved then.
bool writeTextFile(const std::string& path, const std::string& text);

// The full DOS path of a name typed by the user, relative to the current drive and directory; empty when
// the name cannot be a file name.
std::string fullPathOf(const std::string& name);

// The file-name part of a path, for titles and messages ("C:\DOCS\A.TXT" gives "A.TXT").
std::string fileNamePart(const std::string& path);

}  // namespace orva::programs::notepad

#endif
