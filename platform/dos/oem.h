// Host names are UTF-8; DOS names are bytes of the OEM code page 437. These conversions are done where a
// name crosses from the host to DOS and back, and nowhere else.
#ifndef ORVA_DOS_OEM_H
#define ORVA_DOS_OEM_H

#include <string>
#include <string_view>

namespace orva::dos {

// Converts UTF-8 to code page 437. Returns false when the text is not valid UTF-8 or holds a character the
// code page lacks; `out` then has '_' in place of each such character.
bool utf8ToOem(std::string_view utf8, std::string& out);

// Converts code page 437 to UTF-8; every byte has a character.
std::string oemToUtf8(std::string_view oem);

// Upper-cases as the DOS country table of code page 437 does: ASCII letters, and accented letters to their
// capital form or, where the code page has none, to the plain capital letter.
unsigned char oemUpperChar(unsigned char c);
std::string oemUpper(std::string_view oem);

}  // namespace orva::dos

#endif
