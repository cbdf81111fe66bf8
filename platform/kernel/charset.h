// The character sets of the platform: case, classes and collation of the ANSI set (code page 1252), and
// the conversion between it and the OEM set (code page 437). Pure functions over bytes, used by the string
// functions and by every part of the platform that compares names without regard to case.
#ifndef ORVA_KERNEL_CHARSET_H
#define ORVA_KERNEL_CHARSET_H

#include <cstddef>
#include <string_view>

namespace orva::kernel::charset {

unsigned char toUpper(unsigned char ch);
unsigned char toLower(unsigned char ch);
bool isAlpha(unsigned char ch);
bool isUpper(unsigned char ch);
bool isLower(unsigned char ch);
bool isDigit(unsigned char ch);

// Collation: -1, 0 or 1. With ignoreCase, strings that differ only in case are equal.
int collate(std::string_view a, std::string_view b, bool ignoreCase);
// Equality without regard to case (code page 1252 case pairs), without the cost of collation.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

unsigned char ansiToOem(unsigned char ch);
unsigned char oemToAnsi(unsigned char ch);

// The Unicode code point of a byte of the ANSI set (code page 1252) or of the OEM set (code page 437), for
// host names and for drawing glyphs.
char32_t unicodeOfAnsi(unsigned char ch);
char32_t unicodeOfOem(unsigned char ch);

}  // namespace orva::kernel::charset

#endif
