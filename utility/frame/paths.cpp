// The path functions: taking DOS path names apart and putting them together, creating directories, and
// finding files by the platform's search or beside a module.
#include <orva2.h>
#include <orvacrt.h>
#include <orvaomem.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Cuts, joins and searches for DOS path names in buffers the caller owns. One scan, fileNameOf,
// decides where the directory ends and the name begins, and the functions that trim, append or
// look beside a module build on it. Longer results are put together in a std::string and reach the
// caller through store, so one that does not fit leaves the buffer as it was. File lookups go
// through findFile, with moduleDirectory giving the second place to look. Nothing is kept between
// calls.
bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The colon counts here but not in isSeparator: in "C:EDIT.COM" it ends the drive part, yet it is
// no separator that could be trimmed away.
bool endsPathPart(char c) {
    return isSeparator(c) || c == ':';
}

// The file-name part: behind the last backslash, slash or colon.
LPCSTR fileNameOf(LPCSTR path) {
    LPCSTR name = path;
    for (LPCSTR p = path; *p != '\0'; ++p) {
        if (endsPathPart(*p)) name = p + 1;
    }
    return name;
}

// The length of the path once ORVATRIMPATH has removed a trailing separator from its first `length`
// characters.
size_t withoutTrailingSeparator(LPCSTR path, size_t length) {
    // "C:\DOS\" shrinks from 7 to 6 characters. "C:\" keeps its backslash, because "C:" would mean
    // the drive's current directory, and a lone "\" stays because of the length test.
    if (length > 1 && isSeparator(path[length - 1]) && path[length - 2] != ':') return length - 1;
    return length;
}

// Copies text into a buffer of `size` bytes; false (buffer untouched) when it does not fit with its zero.
bool store(LPSTR buffer, size_t size, const std::string& text) {
    if (text.size() >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The full path of a file found by the platform's search (or by exact path for a name with a directory).
bool findFile(const std::string& name, std::string& fullPath) {
    // Names that would not fit OFSTRUCT's path field are turned down before the platform sees
    // them.
    if (name.empty() || name.size() >= sizeof(OFSTRUCT::szPathName)) return false;
    OFSTRUCT record{};
    // OF_EXIST opens the file and closes it again, so no handle is left to release; the record
    // still receives the full path.
    if (OpenFile(name.c_str(), &record, OF_EXIST) == HFILE_ERROR) return false;
    fullPath = record.szPathName;
    return true;
}

// The directory of the module's file with its trailing backslash, or "" when it has none.
std::string moduleDirectory(HINSTANCE module) {
    char file[ORVA_PATH_BUFFER] = {};
    const int length = GetModuleFileName(module, file, sizeof file);
    if (length <= 0) return {};
    return std::string(file, fileNameOf(file) - file);
}

// The words of WIN.INI [windows] "programs".
std::vector<std::string> programExtensions() {
    char value[256] = {};
    GetProfileString("windows", "programs", "com exe bat pif", value, sizeof value);
    std::vector<std::string> words;
    // Each call ends a word with a zero inside value and moves cursor behind it, so the words are
    // copied out before the local buffer goes away.
    for (LPSTR word = value, cursor = nullptr; (word = ORVAPARSESTRINGS(word, &cursor)) != nullptr;
         word = cursor) {
        words.emplace_back(word);
    }
    return words;
}

// The part of a copy or rename name for one of base (8) or extension (3): the pattern's characters, with
// the source's character at each ?, nothing for a ? beyond the source, and ? everywhere from a *.
std::string wildcardPart(const std::string& source, const std::string& pattern, size_t width) {
    std::string out;
    for (size_t i = 0; i < width; ++i) {
        const char p = i < pattern.size() ? pattern[i] : '\0';
        if (p == '*') {
            // The star takes the source from the same position, not from its start: source
            // "REPORT" with pattern "NEW*" gives "NEW" and then "ORT".
            for (size_t j = i; j < width && j < source.size(); ++j)
                out += source[j];
            break;
        }
        if (p == '\0') break;
        if (p != '?') {
            out += p;
        } else if (i < source.size()) {
            out += source[i];
        }
    }
    return out;
}

// Splits a name at its first dot into a base of at most 8 and an extension of at most 3 characters.
void splitName(LPCSTR name, std::string& base, std::string& extension) {
    const std::string text = usable(name) ? name : "";
    const size_t dot = text.find('.');
    // Without a dot, find returns npos and the first substr takes the whole text, so the extension
    // is empty.
    base = text.substr(0, dot).substr(0, 8);
    extension = dot == std::string::npos ? "" : text.substr(dot + 1, 3);
}

}  // namespace

// Returns a pointer to the dot inside the caller's string, or null. The search starts at the file
// name, so the dot in "C:\V1.0\READ" is not taken for an extension.
WINAPI_EXPORT LPSTR WINAPI FINDEXTENSION(LPCSTR path) {
    if (path == nullptr) return nullptr;
    LPCSTR dot = std::strrchr(fileNameOf(path), '.');
    return const_cast<LPSTR>(dot);
}

// Differs from FINDEXTENSION in testing the pointer with the memory manager, where that one only
// tests for null.
WINAPI_EXPORT LPSTR WINAPI ORVALOCATEEXTENSION(LPCSTR path) {
    return usable(path) ? FINDEXTENSION(path) : nullptr;
}

WINAPI_EXPORT LPSTR WINAPI LOCATEFILENAME(LPCSTR path) {
    return path == nullptr ? nullptr : const_cast<LPSTR>(fileNameOf(path));
}

WINAPI_EXPORT LPSTR WINAPI ORVALOCATEFILENAME(LPCSTR path) {
    return usable(path) ? LOCATEFILENAME(path) : nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVATRIMPATH(LPSTR path, BOOL dropName) {
    if (!usable(path)) return FALSE;
    // With dropName the cut falls where the name starts: "C:\DOS\EDIT.COM" gives 7, and the
    // separator trim then leaves "C:\DOS".
    size_t length = dropName ? static_cast<size_t>(fileNameOf(path) - path) : std::strlen(path);
    path[withoutTrailingSeparator(path, length)] = '\0';
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVACOPYPATH(LPSTR destination, WORD size, LPCSTR path) {
    if (!usable(destination) || !usable(path)) return FALSE;
    // Copies only the directory part; a path without one gives an empty string, which still needs
    // one byte for its zero.
    const size_t length = withoutTrailingSeparator(path, fileNameOf(path) - path);
    return store(destination, size, std::string(path, length));
}

WINAPI_EXPORT BOOL WINAPI ORVAAPPENDFILENAME(LPSTR path, WORD size, LPCSTR name) {
    if (!usable(path) || !usable(name)) return FALSE;
    // The bounded length equals size when the buffer holds no zero, and the test below then
    // refuses it.
    const size_t pathLength = strnlen(path, size);
    LPCSTR part = fileNameOf(name);
    const size_t partLength = std::strlen(part);
    // Room for a separator is demanded even when none gets added: 6 characters plus 8 need a size
    // of at least 16, counting the separator and the zero.
    if (pathLength >= size || partLength + pathLength + 1 >= size) return FALSE;
    LPSTR out = path + pathLength;
    if (pathLength > 0 && !endsPathPart(path[pathLength - 1])) *out++ = '\\';
    std::memcpy(out, part, partLength + 1);
    return TRUE;
}

// The destination must hold ORVA_PATH_BUFFER bytes, as no size is passed. The extension comes
// without its dot and is ignored when there is no name.
WINAPI_EXPORT BOOL WINAPI ORVAMAKEPATH(LPSTR destination, char drive, LPCSTR directory, LPCSTR name,
                                       LPCSTR extension) {
    if (!usable(destination)) return FALSE;
    std::string out;
    if (drive != '\0') out = std::string(1, drive) + ":\\";
    if (usable(directory)) {
        LPCSTR dir = directory;
        if (drive != '\0') {
            // The drive argument wins over one in the directory: 'C' with "D:\DOS" drops "D:" and
            // then the backslash, since "C:\" is already in place, and gives "C:\DOS".
            if (dir[0] != '\0' && dir[1] == ':') dir += 2;
            if (isSeparator(*dir)) ++dir;
        }
        out += dir;
    }
    const bool hasName = usable(name) && *name != '\0';
    if (hasName) {
        if (!out.empty() && !endsPathPart(out.back())) out += '\\';
        out += name;
        if (usable(extension) && *extension != '\0') out += std::string(".") + extension;
    }
    return store(destination, ORVA_PATH_BUFFER, out);
}

WINAPI_EXPORT BOOL WINAPI ORVACREATEPATH(LPCSTR path) {
    if (!usable(path)) return FALSE;
    std::string whole = path;
    if (!whole.empty() && whole.back() == '\\') whole.pop_back();
    if (whole.empty()) return FALSE;
    // The directories this call made, so that a failure can take them away again.
    std::vector<std::string> made;
    // Starting at 1 keeps a leading backslash from giving an empty prefix. For "C:\A\B" the loop
    // tries "C:" and "C:\A"; failures are passed over because a prefix may already exist, and the
    // last call decides the result.
    for (size_t i = 1; i < whole.size(); ++i) {
        if (whole[i] != '\\') continue;
        const std::string prefix = whole.substr(0, i);
        if (crt::_mkdir(prefix.c_str()) == 0) made.push_back(prefix);
    }
    if (crt::_mkdir(whole.c_str()) == 0) return TRUE;
    // Deepest first, because a directory can only be removed once it is empty.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        crt::_rmdir(it->c_str());
    return FALSE;
}

// Accepts a bare 8.3 name. The second length includes the dot, hence 4 for an extension of 3, as
// in "README.TXT".
WINAPI_EXPORT BOOL WINAPI ORVAISVALIDFILENAME(LPCSTR name) {
    if (!usable(name) || *name == '\0' || ISWILD(name)) return FALSE;
    LPCSTR dot = std::strchr(name, '.');
    if (dot == nullptr) return std::strlen(name) <= 8;
    return dot - name <= 8 && std::strlen(dot) <= 4;
}

WINAPI_EXPORT BOOL WINAPI ISWILD(LPCSTR string) {
    return usable(string) && std::strpbrk(string, "*?") != nullptr;
}

WINAPI_EXPORT LPSTR WINAPI PARSEFILE(LPSTR commandLine) {
    // strcspn gives the full length when there is no blank or tab, so the zero then lands on the
    // existing one.
    if (usable(commandLine)) commandLine[std::strcspn(commandLine, " \t")] = '\0';
    return commandLine;
}

// Tries the name as given first, then its bare file name in the module's directory. On success the
// full path replaces the name, so that buffer must hold ORVA_PATH_BUFFER bytes.
WINAPI_EXPORT BOOL WINAPI LOCATEFILE(HINSTANCE module, LPSTR name) {
    if (!usable(name)) return FALSE;
    const std::string wanted(name, strnlen(name, ORVA_PATH_BUFFER));
    std::string found;
    if (!findFile(wanted, found)) {
        const std::string directory = moduleDirectory(module);
        if (directory.empty() || !findFile(directory + fileNameOf(wanted.c_str()), found)) return FALSE;
    }
    return store(name, ORVA_PATH_BUFFER, found);
}

// A directory already in the name is replaced, not kept, and the file need not exist.
WINAPI_EXPORT BOOL WINAPI PREPENDMODULEDIRECTORY(HINSTANCE module, LPSTR name) {
    if (!usable(name)) return FALSE;
    const std::string directory = moduleDirectory(module);
    if (directory.empty()) return FALSE;
    const std::string wanted(name, strnlen(name, ORVA_PATH_BUFFER));
    return store(name, ORVA_PATH_BUFFER, directory + fileNameOf(wanted.c_str()));
}

WINAPI_EXPORT BOOL WINAPI ISAPPLICATION(LPCSTR path) {
    LPCSTR dot = ORVALOCATEEXTENSION(path);
    if (dot == nullptr) return FALSE;
    for (const std::string& word : programExtensions()) {
        // The list's words have no dot, so the comparison starts behind it; case does not matter.
        if (lstrcmpi(word.c_str(), dot + 1) == 0) return TRUE;
    }
    return FALSE;
}

// A path with an extension is judged by the list alone, without looking for the file. Otherwise
// the extensions are tried in list order, and the first file found has its extension added to the
// path, which must have room for ORVA_PATH_BUFFER bytes.
WINAPI_EXPORT BOOL WINAPI ORVAISFILEAPPLICATIONORDATA(LPSTR path) {
    if (!usable(path)) return FALSE;
    if (FINDEXTENSION(path) != nullptr) return ISAPPLICATION(path);
    const std::string base(path, strnlen(path, ORVA_PATH_BUFFER));
    for (const std::string& word : programExtensions()) {
        const std::string candidate = base + "." + word;
        std::string found;
        if (findFile(candidate, found)) return store(path, ORVA_PATH_BUFFER, candidate);
    }
    return FALSE;
}

// Returns the length with the added backslash but without the zero, so "C:\WINDOWS" gives 11; 0
// means failure or a buffer that is too small.
WINAPI_EXPORT WORD WINAPI ORVAGETWINDOWSDIRECTORY(LPSTR buffer, WORD size) {
    if (!usable(buffer)) return 0;
    char directory[ORVA_PATH_BUFFER] = {};
    const UINT length = GetWindowsDirectory(directory, sizeof directory);
    if (length == 0 || length >= sizeof directory) return 0;
    std::string text(directory, length);
    if (!isSeparator(text.back())) text += '\\';
    return store(buffer, size, text) ? static_cast<WORD>(text.size()) : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVALOCATEHELPFILE(HINSTANCE module, LPSTR path) {
    if (!usable(path)) return FALSE;
    char file[ORVA_PATH_BUFFER] = {};
    if (GetModuleFileName(module, file, sizeof file) <= 0) return FALSE;
    std::string help = file;
    // The module's extension is cut first, so "C:\APPS\CALC.EXE" becomes "C:\APPS\CALC.HLP".
    if (LPCSTR dot = FINDEXTENSION(file)) help.resize(dot - file);
    help += ".HLP";
    std::string found;
    // The module's directory comes first; only then is the bare name left to the platform's
    // search.
    if (!findFile(help, found) && !findFile(fileNameOf(help.c_str()), found)) return FALSE;
    return store(path, ORVA_PATH_BUFFER, found);
}

// Base and extension are merged separately: "REPORT.TXT" with "*.BAK" gives "REPORT.BAK". A
// pattern without a dot drops the extension. The output needs up to 13 bytes: 8, the dot, 3 and
// the zero.
WINAPI_EXPORT LPSTR WINAPI WILDCARD(LPSTR output, LPCSTR source, LPCSTR pattern) {
    if (!usable(output)) return output;
    std::string sourceBase, sourceExtension, patternBase, patternExtension;
    splitName(source, sourceBase, sourceExtension);
    splitName(pattern, patternBase, patternExtension);
    std::string name = wildcardPart(sourceBase, patternBase, 8);
    const std::string extension = wildcardPart(sourceExtension, patternExtension, 3);
    if (!extension.empty()) name += "." + extension;
    std::memcpy(output, name.c_str(), name.size() + 1);
    return output;
}
