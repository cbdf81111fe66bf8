// DOS 8.3 names: which characters a name may hold, device names, the parsing of a path component, the
// NAME~N.EXT aliases of host names that do not fit, and DOS wildcard matching. Names here are OEM bytes.
#ifndef ORVA_DOS_NAMES_H
#define ORVA_DOS_NAMES_H

#include <functional>
#include <string>
#include <string_view>

namespace orva::dos {

// True for a byte DOS accepts in a file name (letters, digits, bytes from 80h, and ! # $ % & ' ( ) - @ ^ _ `
// { } ~). Blanks, control codes, the dot and " * + , / : ; < = > ? [ \ ] | are not.
bool isNameChar(unsigned char c);

// True when the part of `name` before its first dot is a DOS device (AUX, CON, PRN, NUL, COM1-COM4,
// LPT1-LPT3, CLOCK$), whatever the case: DOS opens the device for "aux.c".
bool isDeviceName(std::string_view name);

// Parses one path component as DOS does: upper-cases it, cuts the name to 8 and the extension to 3
// characters ("verylongname.text" is "VERYLONG.TEX"). Fails on an empty name, a character DOS refuses, a
// second dot, or a wildcard when `allowWildcards` is false. "." and ".." come back unchanged.
bool parseComponent(std::string_view component, bool allowWildcards, std::string& out);

// True when `name` already is a DOS 8.3 name in any case, with nothing to cut: no leading, trailing or
// second dot, no character DOS refuses, not a device name. `canonical` gets its upper-case form.
bool fitsEightThree(std::string_view name, std::string& canonical);

// The alias of a host name that does not fit (already converted to OEM, '_' for what the code page lacks):
// the first valid characters of the name before its last dot and of the extension after it, as
// "BASE~N.EXT" with the lowest N for which `taken` says no (the base shortens as N grows).
std::string makeAlias(std::string_view name, const std::function<bool(const std::string&)>& taken);

// A name or pattern in the 11-byte form of a directory entry: name padded to 8, extension to 3, with '*'
// spread as '?' to the end of its field ("*.TXT" is "????????TXT").
std::string toFcbForm(std::string_view name);

// DOS wildcard matching on the 11-byte forms: '?' matches any byte or the padding, so "*" matches only
// names without an extension and "*.*" every name.
bool matchesPattern(std::string_view fcbPattern, std::string_view name);

}  // namespace orva::dos

#endif
