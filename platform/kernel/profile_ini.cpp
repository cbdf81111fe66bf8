/*
 * Edits INI text in place while keeping everything it does not touch, such as comments, blank
 * lines and order. IniText holds the raw bytes and a list of lines whose positions are offsets
 * into them; lookups search that list, and edits splice the bytes and then parse them again, so
 * the two agree. The free functions at the end turn results into the buffers and 16-bit integers
 * that the profile calls return.
 */
#include "profile_ini.h"

#include <algorithm>
#include <cstring>

#include "charset.h"

namespace orva::kernel::ini {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Removes one matching pair of quotes at most; a lone quote character is shorter than two bytes
// and stays.
std::string_view stripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// The result is a view into the same memory, which lets parse turn it back into an offset.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

IniText::IniText(std::string bytes) : bytes_(std::move(bytes)) {
    parse();
}

void IniText::parse() {
    lines_.clear();
    std::string_view all(bytes_);
    size_t pos = 0;
    while (pos < all.size()) {
        Line line;
        // end stops before the line break and next goes past it. In "a=1\r\nb=2" the first line
        // has end 3 and next 5; the second has no break, so both are 8.
        line.begin = pos;
        size_t nl = all.find('\n', pos);
        if (nl == std::string_view::npos) {
            line.end = all.size();
            line.next = all.size();
        } else {
            // The nl > pos test keeps an empty line from looking at the byte before it, which may
            // not exist.
            line.end = nl > pos && all[nl - 1] == '\r' ? nl - 1 : nl;
            line.next = nl + 1;
        }
        auto offsetOf = [&](std::string_view part) { return static_cast<size_t>(part.data() - all.data()); };
        std::string_view text = trimBlanks(all.substr(line.begin, line.end - line.begin));
        if (!text.empty() && text.front() == '[') {
            std::string_view name = text.substr(1);
            size_t close = name.find(']');
            // Without a closing bracket the rest of the line is the name, and text after a bracket
            // is ignored.
            if (close != std::string_view::npos) name = name.substr(0, close);
            name = trimBlanks(name);
            line.kind = Kind::Section;
            line.nameBegin = offsetOf(name);
            line.nameSize = name.size();
        } else if (!text.empty() && text.front() != ';') {
            size_t eq = text.find('=');
            // A line without an equals sign, or with nothing before it, is not a key. The first
            // equals sign splits the line, so "a=b=c" has the value "b=c".
            std::string_view name = trimBlanks(text.substr(0, eq == std::string_view::npos ? 0 : eq));
            if (eq != std::string_view::npos && !name.empty()) {
                // Blanks are trimmed before the quotes come off, so blanks inside the quotes
                // remain part of the value.
                std::string_view value = stripQuotes(trimBlanks(text.substr(eq + 1)));
                line.kind = Kind::Key;
                line.nameBegin = offsetOf(name);
                line.nameSize = name.size();
                line.valueBegin = value.empty() ? line.end : offsetOf(value);
                line.valueSize = value.size();
            }
        }
        lines_.push_back(line);
        pos = line.next;
    }
}

// The first section with the name wins; a later one of the same name is never searched. The range
// runs from the header up to, but not including, the next header or the end of the list.
std::optional<IniText::SectionRange> IniText::findSection(std::string_view section) const {
    section = trimBlanks(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || !charset::equalsIgnoreCase(nameOf(lines_[i]), section))
            continue;
        size_t end = i + 1;
        while (end < lines_.size() && lines_[end].kind != Kind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> IniText::findKey(const SectionRange& range, std::string_view key) const {
    key = trimBlanks(key);
    for (size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key && charset::equalsIgnoreCase(nameOf(lines_[i]), key)) return i;
    }
    return std::nullopt;
}

// A missing key gives nullopt, while "key=" gives an empty string, so callers can apply their
// default to the first case alone.
std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
    auto range = findSection(section);
    if (!range) return std::nullopt;
    auto line = findKey(*range, key);
    if (!line) return std::nullopt;
    return std::string(valueOf(lines_[*line]));
}

bool IniText::hasSection(std::string_view section) const {
    return findSection(section).has_value();
}

std::vector<std::string> IniText::keys(std::string_view section) const {
    std::vector<std::string> out;
    auto range = findSection(section);
    if (!range) return out;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        if (lines_[i].kind == Kind::Key) out.emplace_back(nameOf(lines_[i]));
    }
    return out;
}

std::vector<std::string> IniText::sections() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) out.emplace_back(nameOf(line));
    }
    return out;
}

// The first line break decides the style for added lines; text without any gets "\r\n".
std::string_view IniText::lineEnd() const {
    size_t nl = bytes_.find('\n');
    if (nl != std::string::npos && (nl == 0 || bytes_[nl - 1] != '\r')) return "\n";
    return "\r\n";
}

// Parsing again rebuilds lines_, so line references, indexes and ranges from before the call are
// stale; the callers here return without using them again.
void IniText::replace(size_t begin, size_t end, std::string_view text) {
    bytes_.replace(begin, end - begin, text);
    parse();
}

// Writes names and values as given, so the isWritable checks must come first; otherwise the text
// could parse back differently.
void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    std::string eol(lineEnd());
    auto range = findSection(section);
    if (!range) {
        std::string text;
        // Ends an unfinished last line, then adds an empty line to set the new section apart.
        if (!bytes_.empty()) {
            if (bytes_.back() != '\n') text += eol;
            text += eol;
        }
        text += "[" + std::string(section) + "]" + eol + std::string(key) + "=" + std::string(value) + eol;
        replace(bytes_.size(), bytes_.size(), text);
        return;
    }
    if (auto line = findKey(*range, key)) {
        const Line& l = lines_[*line];
        // Keeps the key's spelling from the file but drops indentation, blanks around the equals
        // sign and old quotes. The line break lies past l.end and survives.
        std::string text = std::string(nameOf(l)) + "=" + std::string(value);
        replace(l.begin, l.end, text);
        return;
    }
    // After the last key of the section, or after its header when it has none.
    size_t after = range->header;
    // Inserting after the last key leaves trailing blank lines and comments below the new one.
    for (size_t i = range->header + 1; i < range->end; ++i) {
        if (lines_[i].kind == Kind::Key) after = i;
    }
    const Line& l = lines_[after];
    std::string text;
    if (l.next == l.end) text += eol;  // the last line of the file had no line end
    text += std::string(key) + "=" + std::string(value) + eol;
    replace(l.next, l.next, text);
}

bool IniText::removeKey(std::string_view section, std::string_view key) {
    auto range = findSection(section);
    if (!range) return false;
    auto line = findKey(*range, key);
    if (!line) return false;
    // Cuts through next, not end, so no empty line stays behind. If the key is repeated, the
    // following one becomes visible to lookups.
    replace(lines_[*line].begin, lines_[*line].next, "");
    return true;
}

bool IniText::removeSection(std::string_view section) {
    auto range = findSection(section);
    if (!range) return false;
    size_t begin = lines_[range->header].begin;
    // Everything up to the next header goes, including comments placed just above that header.
    size_t end = range->end < lines_.size() ? lines_[range->end].begin : bytes_.size();
    replace(begin, end, "");
    return true;
}

// A closing bracket would cut the name short when parsed, and a line break would split the header.
bool IniText::isWritableSection(std::string_view section) {
    return !trimBlanks(section).empty() && !hasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

bool IniText::isWritableKey(std::string_view key) {
    std::string_view k = trimBlanks(key);
    // These characters would make the line parse as a section, a comment or a shorter key.
    return !k.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos && k.front() != '[' &&
           k.front() != ';';
}

bool IniText::isWritableValue(std::string_view value) {
    return !hasLineBreak(value);
}

// Returns the length without the closing null: "hello" in a 4-byte buffer becomes "hel" and gives
// 3.
int copyToBuffer(std::string_view text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    if (n) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int copyListToBuffer(const std::vector<std::string>& names, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string joined;
    for (const std::string& name : names) {
        joined += name;
        joined += '\0';
    }
    if (joined.size() + 1 <= static_cast<size_t>(size)) {
        if (!joined.empty()) std::memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        // An empty list still gets two nulls when there is room, since callers look for a double
        // null as the end.
        if (joined.empty() && size > 1) buffer[1] = '\0';
        return static_cast<int>(joined.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // Cuts the list to leave room for two nulls: "ab" and "cd" need 7 bytes, so a size of 6 stores
    // "ab", a null and "c", then the two nulls, and returns 4.
    size_t n = static_cast<size_t>(size - 2);
    std::memcpy(buffer, joined.data(), n);
    buffer[n] = '\0';
    buffer[n + 1] = '\0';
    return static_cast<int>(n);
}

// Reads leading digits and ignores the rest, so "12abc" gives 12 and "abc" gives 0. Unsigned
// arithmetic wraps without undefined behaviour and the low 16 bits are kept: "-1" gives 65535 and
// "70000" gives 4464.
uint16_t parseProfileInt(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    uint32_t v = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        v = v * 10u + uint32_t(value[i] - '0');
    if (negative) v = 0u - v;
    return static_cast<uint16_t>(v & 0xFFFF);
}

}  // namespace orva::kernel::ini
