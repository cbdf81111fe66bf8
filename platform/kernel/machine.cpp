// machine.ini: an INI-style file of our own. Sections and keys are case-insensitive; every value is checked,
// and the first bad line stops the parse with "FILE:LINE: what is wrong".
#include "machine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace orva::kernel {

// The stored letters are upper case, so folding the argument makes the lookup work for either
// case. The result points into `drives` and stays valid only until that vector changes; a letter
// that is not listed gives null. `parseDrive` also uses this to detect a letter listed twice.
const DriveConfig* MachineConfig::drive(char letter) const {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const DriveConfig& d : drives) {
        if (d.letter == upper) return &d;
    }
    return nullptr;
}

namespace {

// Text of nothing but white space makes the two indexes meet and comes back empty. The casts to
// unsigned char matter because `std::isspace` is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string trim(const std::string& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits at any one of the separator characters and trims each part. Empty parts are kept so that
// positions hold: "a,,b" gives "a", "" and "b", and an empty string gives one empty part. Callers
// decide whether an empty part is an error.
std::vector<std::string> splitList(const std::string& s, const char* separators) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : s) {
        if (std::string_view(separators).find(c) != std::string_view::npos) {
            parts.push_back(trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(trim(current));
    return parts;
}

// Accepts a decimal number only when it takes up the whole string, so "12x", "+5" and an empty
// string fail. Overflow is reported through `ec`, and `out` is written only on success, so a
// failed parse leaves the caller's value as it was.
bool parseInt(const std::string& s, long min, long max, long& out) {
    long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < min || value > max) return false;
    out = value;
    return true;
}

bool parseBool(const std::string& s, bool& out) {
    const std::string v = lower(s);
    if (v == "yes" || v == "true" || v == "on" || v == "1") {
        out = true;
        return true;
    }
    if (v == "no" || v == "false" || v == "off" || v == "0") {
        out = false;
        return true;
    }
    return false;
}

// "3.10" or "3.1" (read as 3.10), "6.22": the major in the low byte, the minor in the high byte.
bool parseVersion(const std::string& s, WORD& out) {
    const size_t dot = s.find('.');
    if (dot == std::string::npos) return false;
    long major = 0;
    long minor = 0;
    const std::string minorText = s.substr(dot + 1);
    // The major must be 1 to 99 and the minor one or two digits, so both fit in a byte. The length
    // is tested separately because "3.005" would otherwise pass as 5.
    if (!parseInt(s.substr(0, dot), 1, 99, major) || minorText.empty() || minorText.size() > 2 ||
        !parseInt(minorText, 0, 99, minor)) {
        return false;
    }
    // A single digit counts as tenths: "3.1" becomes minor 10 and packs to 0x0A03, the same as
    // "3.10". "6.22" packs to 0x1606, and "3.01" keeps its minor of 1.
    if (minorText.size() == 1) minor *= 10;
    out = static_cast<WORD>(major | (minor << 8));
    return true;
}

// "YYYY-MM-DD HH:MM:SS", checked field by field; the day is checked against the month.
bool parseLocalDateTime(const std::string& s) {
    int y, mo, d, h, mi, sec;
    // The seventh conversion catches trailing text: a well-formed value converts exactly six
    // items, while one more character after the seconds makes it seven and is rejected.
    char tail = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 6)
        return false;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be in range before it indexes `kDays` below. The lower bounds of the time
    // fields are tested at the end, since `%2d` also accepts a minus sign.
    if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The table holds the leap-year length of February, so only a common year needs the exception.
    // 1994-02-29 is refused because 1994 is not a leap year, while 2000-02-29 passes through the
    // rule for multiples of 400.
    const int days = (mo == 2 && !leap) ? 28 : kDays[mo - 1];
    return d <= days && h >= 0 && mi >= 0 && sec >= 0;
}

bool parseDriveKind(const std::string& s, DriveKind& out) {
    static constexpr std::pair<std::string_view, DriveKind> kKinds[] = {
        {"directory", DriveKind::Directory},
        {"image", DriveKind::Image},
        {"cdrom", DriveKind::CdRom},
        {"network", DriveKind::Network},
        {"substituted", DriveKind::Substituted},
        {"ram", DriveKind::RamDisk},
    };
    const std::string name = lower(s);
    const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [&](const auto& kind) { return kind.first == name; });
    if (it == std::end(kKinds)) return false;
    out = it->second;
    return true;
}

// Reads the file line by line into the given configuration, keeping the current section between
// lines. The parse methods return false through `fail`, which stores the reason, and `run` adds
// the file and line number. Settings read before a bad line have already been written to `out_`,
// so the caller passes a scratch object.
class Parser {
  public:
    Parser(const std::filesystem::path& file, MachineConfig& out) : file_(file), out_(out) {}

    bool run(std::string& error) {
        std::ifstream in(file_, std::ios::binary);
        if (!in) {
            error = file_.string() + ": cannot be read";
            return false;
        }
        std::string line;
        while (std::getline(in, line)) {
            // Blank lines and comments count too, so the number in a message matches what a text
            // editor shows.
            ++lineNumber_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!parseLine(trim(line))) {
                error = file_.string() + ":" + std::to_string(lineNumber_) + ": " + message_;
                return false;
            }
        }
        return true;
    }

  private:
    // Returns false in all cases, so that callers can write `return fail(...)` or `parse(...) ||
    // fail(...)`.
    bool fail(std::string message) {
        message_ = std::move(message);
        return false;
    }

    bool parseLine(const std::string& line) {
        // A comment has to start the line; a ';' or '#' after a value is part of that value.
        if (line.empty() || line[0] == ';' || line[0] == '#') return true;
        if (line[0] == '[') {
            if (line.back() != ']') return fail("a section header must end with ']'");
            // The name stays in force until the next header. It is stored in lower case because
            // the section list and the "section.key" names in `parseSetting` are compared exactly.
            section_ = lower(trim(line.substr(1, line.size() - 2)));
            static constexpr std::string_view kSections[] = {"system", "clock",   "screen",
                                                             "memory", "printer", "drives"};
            if (std::find(std::begin(kSections), std::end(kSections), section_) == std::end(kSections))
                return fail("unknown section [" + section_ + "]");
            return true;
        }
        // The first '=' separates key and value, so later ones stay in the value. Drive lines
        // depend on this for options such as label=DRIVE_C.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("expected 'key = value'");
        if (section_.empty()) return fail("setting outside a section");
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string value = trim(line.substr(eq + 1));
        if (key.empty()) return fail("missing key before '='");
        if (section_ == "drives") return parseDrive(key, value);
        return parseSetting(key, value);
    }

    // Matches the joined "section.key" name, so a key is accepted only under its own section:
    // "width" is known in [screen] and [printer] but refused in [memory]. A setting given twice
    // takes the later value.
    bool parseSetting(const std::string& key, const std::string& value) {
        const std::string name = section_ + "." + key;
        // The range is checked on a long before the cast to the field's own type, so one helper
        // serves both int and DWORD fields.
        auto number = [&](long min, long max, auto& field) {
            long v = 0;
            if (!parseInt(value, min, max, v)) {
                return fail(key + " must be a number from " + std::to_string(min) + " to " +
                            std::to_string(max));
            }
            field = static_cast<std::remove_reference_t<decltype(field)>>(v);
            return true;
        };
        auto flag = [&](bool& field) { return parseBool(value, field) || fail(key + " must be yes or no"); };
        if (name == "system.windows") {
            return parseVersion(value, out_.windowsVersion) || fail("windows must be a version such as 3.10");
        }
        if (name == "system.dos") {
            return parseVersion(value, out_.dosVersion) || fail("dos must be a version such as 5.00");
        }
        if (name == "system.mode") {
            const std::string v = lower(value);
            if (v != "enhanced" && v != "standard") return fail("mode must be enhanced or standard");
            out_.enhancedMode = v == "enhanced";
            return true;
        }
        if (name == "system.cpu") {
            long cpu = 0;
            if (!parseInt(value, 0, 999, cpu) || (cpu != 286 && cpu != 386 && cpu != 486)) {
                return fail("cpu must be 286, 386 or 486");
            }
            out_.cpu = static_cast<int>(cpu);
            return true;
        }
        if (name == "system.coprocessor") return flag(out_.coprocessor);
        if (name == "system.networkserver") return flag(out_.networkServer);
        if (name == "system.doswindowkeyboardwatcher") return flag(out_.dosWindowKeyboardWatcher);
        if (name == "system.resident") {
            // Clearing first makes a second `resident` line replace the list instead of adding to
            // it.
            out_.residentComponents.clear();
            for (std::string& part : splitList(value, ", ")) {
                // Comma and space both separate, so "A, B" splits into "A", "" and "B"; the empty
                // part between them is dropped.
                if (part.empty()) continue;
                std::transform(part.begin(), part.end(), part.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                out_.residentComponents.push_back(part);
            }
            return true;
        }
        if (name == "system.tz") {
            // Only a rough check: "PST8" is long enough, "PST" is not. The text is stored as
            // written, with its case kept.
            if (value.size() < 4 || !std::isalpha(static_cast<unsigned char>(value[0]))) {
                return fail("tz must be a zone such as PST8PDT");
            }
            out_.timeZone = value;
            return true;
        }
        if (name == "clock.mode") {
            const std::string v = lower(value);
            if (v != "virtual" && v != "real") return fail("mode must be virtual or real");
            out_.clockMode = v == "virtual" ? ClockMode::Virtual : ClockMode::Real;
            return true;
        }
        if (name == "clock.start") {
            if (!parseLocalDateTime(value)) return fail("start must be a local time YYYY-MM-DD HH:MM:SS");
            out_.virtualClockStart = value;
            return true;
        }
        if (name == "screen.width") return number(320, 4096, out_.screenWidth);
        if (name == "screen.height") return number(200, 4096, out_.screenHeight);
        if (name == "screen.colors") {
            long colors = 0;
            if (!parseInt(value, 0, 256, colors) || (colors != 2 && colors != 16 && colors != 256)) {
                return fail("colors must be 2, 16 or 256");
            }
            out_.screenColors = static_cast<int>(colors);
            return true;
        }
        // Icons and cursors keep whole 32-pixel rows, so their device bits are the same in every layout.
        if (name == "screen.iconsize" || name == "screen.cursorsize") {
            long size = 0;
            // Within 32 to 64 the only multiples of 32 are the two ends; 48 leaves a remainder of
            // 16 and is refused.
            if (!parseInt(value, 32, 64, size) || size % 32 != 0) return fail(key + " must be 32 or 64");
            (name == "screen.iconsize" ? out_.iconSize : out_.cursorSize) = static_cast<int>(size);
            return true;
        }
        if (name == "memory.globalkb") return number(256, 65536, out_.globalMemoryKB);
        if (name == "system.ems") {
            const std::string v = lower(value);
            if (v != "none" && v != "small" && v != "large") return fail("ems must be none, small or large");
            out_.emsFrame = v == "large"   ? MachineConfig::EmsFrame::Large
                            : v == "small" ? MachineConfig::EmsFrame::Small
                                           : MachineConfig::EmsFrame::None;
            return true;
        }
        if (name == "printer.width") return number(100, 10000, out_.printer.width);
        if (name == "printer.height") return number(100, 10000, out_.printer.height);
        if (name == "printer.dpi") return number(72, 1200, out_.printer.dpi);
        if (name == "printer.font") {
            // `LF_FACESIZE` counts the terminating zero, so a name must be shorter than it. An
            // empty value is accepted and selects the system font.
            if (value.size() >= LF_FACESIZE) return fail("font must be a face name of at most 31 characters");
            out_.printer.fontFace = value;
            return true;
        }
        if (name == "printer.fontsize") return number(4, 72, out_.printer.fontPoints);
        return fail("unknown setting " + key + " in [" + section_ + "]");
    }

    // "C = directory, drive_c, label=DRIVE_C, bios=4, removable, for=C:\DIR, offset=32256"
    bool parseDrive(const std::string& key, const std::string& value) {
        // `parseLine` has already lowered the key, so testing 'a' to 'z' covers both cases.
        if (key.size() != 1 || key[0] < 'a' || key[0] > 'z')
            return fail("a drive is named by one letter A to Z");
        DriveConfig drive;
        drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        if (out_.drive(drive.letter)) return fail(std::string("drive ") + drive.letter + ": is listed twice");
        const std::vector<std::string> fields = splitList(value, ",");
        if (fields.size() < 2 || fields[1].empty()) return fail("a drive needs a kind and a host path");
        if (!parseDriveKind(fields[0], drive.kind)) {
            return fail("unknown drive kind '" + fields[0] +
                        "' (directory, image, cdrom, network, substituted, ram)");
        }
        drive.hostPath = fields[1];
        // A relative path starts at the directory of the ini file, not at the process's working
        // directory. The normalisation that follows works on the text alone and does not look at
        // the disk.
        if (drive.hostPath.is_relative()) drive.hostPath = file_.parent_path() / drive.hostPath;
        drive.hostPath = drive.hostPath.lexically_normal();
        // By default, image drives A and B are removable. This has to come before the options, so
        // that `removable` or `fixed` can override it.
        drive.removable = drive.kind == DriveKind::Image && drive.letter <= 'B';
        for (size_t i = 2; i < fields.size(); ++i) {
            if (!parseDriveOption(fields[i], drive)) return false;
        }
        // Tested after the loop because `for=` may stand anywhere among the options.
        if (drive.kind == DriveKind::Substituted && drive.substitutedFor.empty()) {
            return fail("a substituted drive needs for=DOS path");
        }
        out_.drives.push_back(std::move(drive));
        return true;
    }

    bool parseDriveOption(const std::string& field, DriveConfig& drive) {
        const size_t eq = field.find('=');
        // Without an '=', `eq` is npos and the whole field becomes the name.
        const std::string name = lower(trim(field.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : trim(field.substr(eq + 1));
        // `removable` and `fixed` are bare words; "removable=yes" falls through to the unknown
        // option message.
        if (name == "removable" && eq == std::string::npos) {
            drive.removable = true;
            return true;
        }
        if (name == "fixed" && eq == std::string::npos) {
            drive.removable = false;
            return true;
        }
        if (name == "label") {
            if (value.size() > 11) return fail("a volume label has at most 11 characters");
            drive.label = value;
            return true;
        }
        if (name == "bios") {
            long type = 0;
            if (!parseInt(value, 0, 4, type)) return fail("bios must be a diskette type from 0 to 4");
            drive.biosDiskType = static_cast<int>(type);
            return true;
        }
        if (name == "for") {
            if (value.size() < 3 || value[1] != ':' || value[2] != '\\') {
                return fail("for must be a full DOS path such as C:\\WINDOWS");
            }
            drive.substitutedFor = value;
            return true;
        }
        if (name == "offset") {
            long offset = 0;
            // The upper limit is the largest value a 32-bit signed long can hold, so the range is
            // the same whatever the width of long.
            if (!parseInt(value, 0, 0x7FFFFFFF, offset)) return fail("offset must be a byte count");
            drive.partitionOffset = static_cast<DWORD>(offset);
            return true;
        }
        return fail("unknown drive option '" + field + "'");
    }

    std::filesystem::path file_;
    // Held by reference, so the configuration must outlive the parser.
    MachineConfig& out_;
    std::string section_;
    std::string message_;
    int lineNumber_ = 0;
};

}  // namespace

bool parseMachineIni(const std::filesystem::path& file, MachineConfig& out, std::string& error) {
    // Parsing goes into a fresh object, so a failure leaves `out` untouched, and on success
    // settings the file omits have their defaults rather than whatever `out` held before.
    MachineConfig config;
    config.source = file;
    if (!Parser(file, config).run(error)) return false;
    out = std::move(config);
    return true;
}

}  // namespace orva::kernel
