// The INI engine of the profile functions: the text of one profile file and the reads and edits they make,
// as pure code over bytes. Edits change only the lines they concern; every other byte of the file (comments,
// blank lines, order, line ends, text the reader does not understand) stays as it was.
//
// Rules: a section starts at a line whose first non-blank character is '[' (its name runs to ']' or the
// end of the line); a key line has a '=' after a non-empty name; lines starting with ';' are comments;
// names and values are trimmed of blanks and tabs, a value enclosed in a pair of matching quotes loses
// them; names match without regard to case (code page 1252); the first matching section and, within it,
// the first matching key win.
#ifndef ORVA_KERNEL_PROFILE_INI_H
#define ORVA_KERNEL_PROFILE_INI_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orva::kernel::ini {

class IniText {
  public:
    IniText() = default;
    explicit IniText(std::string bytes);

    const std::string& bytes() const { return bytes_; }

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // Key names of the first matching section in file order, as the file spells them.
    std::vector<std::string> keys(std::string_view section) const;
    // Section names in file order.
    std::vector<std::string> sections() const;

    // Replaces the value of the key, or adds the key at the end of its section, or the section at the end
    // of the file. New lines end as the file's lines do (CR LF for a new file).
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Each returns whether something was removed.
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    // Whether a name or value can be written without changing the file's structure: no line breaks, no
    // '=' in a key, no ']' in a section name, and a name is not empty after trimming.
    static bool isWritableSection(std::string_view section);
    static bool isWritableKey(std::string_view key);
    static bool isWritableValue(std::string_view value);

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        size_t begin = 0;  // first byte of the line
        size_t end = 0;    // end of its text, before the line end
        size_t next = 0;   // first byte of the next line
        Kind kind = Kind::Other;
        // Offsets into the bytes (not views, so that copies and moves of the text stay valid).
        size_t nameBegin = 0, nameSize = 0;    // section or key name, trimmed
        size_t valueBegin = 0, valueSize = 0;  // key value, trimmed, quotes removed
    };
    struct SectionRange {
        size_t header = 0;  // index of the header line
        size_t end = 0;     // index of the next header line, or the line count
    };

    void parse();
    std::string_view nameOf(const Line& line) const {
        return std::string_view(bytes_).substr(line.nameBegin, line.nameSize);
    }
    std::string_view valueOf(const Line& line) const {
        return std::string_view(bytes_).substr(line.valueBegin, line.valueSize);
    }
    std::optional<SectionRange> findSection(std::string_view section) const;
    std::optional<size_t> findKey(const SectionRange& range, std::string_view key) const;
    std::string_view lineEnd() const;
    void replace(size_t begin, size_t end, std::string_view text);

    std::string bytes_;
    std::vector<Line> lines_;
};

// Trims blanks and tabs from both ends.
std::string_view trimBlanks(std::string_view s);

// What the profile functions hand back to their callers.
// A text into a buffer of `size` bytes: at most size - 1 characters and a NUL; returns the characters copied.
int copyToBuffer(std::string_view text, char* buffer, int size);
// Names as a list of NUL-terminated strings ended by one more NUL. A list that does not fit is cut at
// size - 2 bytes and ended by two NULs, and size - 2 is returned; otherwise the length without the last NUL.
int copyListToBuffer(const std::vector<std::string>& names, char* buffer, int size);
// The number at the start of a value: blanks and tabs, an optional sign, decimal digits up to the first
// other character ("  -12abc" is -12; no digits is 0). The result is the low 16 bits of the value
// computed with 32-bit wrap-around, so "70000" reads as 4464 and "65535" as 0xFFFF (-1 as a signed word).
uint16_t parseProfileInt(std::string_view value);

}  // namespace orva::kernel::ini

#endif
