// The front of the resource compiler: reads a .rc file and the files it includes, runs the preprocessor
// (#include, #define of constants, #undef, #ifdef, #ifndef, #if, #elif, #else, #endif) and cuts the text into
// tokens with macros expanded. Every token keeps the file and line it came from, so that errors can say
// "file:line: message".
#ifndef ORVA_TOOLS_RC_SOURCE_H
#define ORVA_TOOLS_RC_SOURCE_H

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace orva::rc {

struct Location {
    std::string file;
    int line = 0;
};

// An error in the input; what() is "file:line: message".
class RcError : public std::runtime_error {
  public:
    RcError(const Location& where, const std::string& message);
};

// Expressions, and blocks such as menu pop-ups, may nest this deep; deeper input is an error, not a
// stack overflow.
inline constexpr int kMaxNesting = 256;

// Counts one level of a recursive construct for as long as it lives; past kMaxNesting it throws
// "WHAT nested too deeply" at `at`.
class NestingLevel {
  public:
    NestingLevel(int& depth, const Location& at, const char* what);
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel() { --depth_; }

  private:
    int& depth_;
};

struct Token {
    enum class Kind { Name, Number, String, Punct, End };
    Kind kind = Kind::End;
    std::string text;     // a name as written, a string's bytes after escapes, a punctuator
    uint32_t number = 0;  // a number's value
    bool isLong = false;  // a number written with an L suffix
    Location where;

    bool is(Kind k, const char* t) const { return kind == k && text == t; }
    bool isPunct(const char* t) const { return is(Kind::Punct, t); }
};

struct SourceOptions {
    std::vector<std::filesystem::path> includeDirs;  // searched after the including file's folder
};

struct Source {
    std::vector<Token> tokens;                 // ends with a Kind::End token
    std::vector<std::filesystem::path> files;  // every file read, for the build's dependency list
};

// Reads `rcFile` and everything it includes. Throws RcError.
Source readSource(const std::filesystem::path& rcFile, const SourceOptions& options);
// The same from text in memory, reported as `fileName`; includes are searched relative to `baseDir`.
Source readSourceText(const std::string& text, const std::string& fileName,
                      const std::filesystem::path& baseDir, const SourceOptions& options);

// The names and values that every .rc sees without an #include: window, dialog and control styles, virtual
// keys, dialog command ids. An #include of windows.h adds nothing more.
struct BuiltinConstant {
    const char* name;
    uint32_t value;
};
const std::vector<BuiltinConstant>& builtinConstants();

}  // namespace orva::rc

#endif
