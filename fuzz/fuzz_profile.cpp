// Random INI files through the profile reader and its edits (lookups agree with the key lists, buffers are
// filled within their size, an edit changes only the section it concerns), and then through the profile
// functions of a session, as a file of its Windows directory.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../platform/kernel/charset.h"
#include "../platform/kernel/profile_ini.h"
#include "fuzz_session.h"

using orva::kernel::ini::IniText;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

using SectionContent = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The values stay optional, so a key without a value compares differently from one whose value is
// empty.
SectionContent contentOf(const IniText& ini, const std::string& section) {
    SectionContent out;
    for (const std::string& k : ini.keys(section))
        out.emplace_back(k, ini.value(section, k));
    return out;
}

// Whatever the reader finds in every section other than `edited` is the same in both texts.
void checkOthersUnchanged(const IniText& a, const IniText& b, const std::string& edited) {
    for (const std::string& s : a.sections()) {
        // Names are compared trimmed and without regard to case, so " Foo " is skipped when "foo"
        // was edited. The loop walks the sections of `a`; a section found in `b` alone is not
        // noticed here.
        if (orva::kernel::charset::equalsIgnoreCase(orva::kernel::ini::trimBlanks(s),
                                                    orva::kernel::ini::trimBlanks(edited)))
            continue;
        check(contentOf(a, s) == contentOf(b, s));
    }
}

void checkBuffer(const std::vector<std::string>& names, const std::string& text, int size) {
    // The extra byte lies just past the size the copy functions are told, so a write one byte too
    // far changes the '#'.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    int n = orva::kernel::ini::copyListToBuffer(names, buffer.data(), size);
    check(buffer[static_cast<size_t>(size)] == '#');
    check(n >= 0 && (size == 0 || n < size));
    n = orva::kernel::ini::copyToBuffer(text, buffer.data(), size);
    check(buffer[static_cast<size_t>(size)] == '#');
    // The count leaves out the terminator, which must stand right at index n: with size 8, n is at
    // most 7. With size 0 there is no room for a terminator, so just the guard and the sign of n
    // are tested.
    check(n >= 0 && (size == 0 || (n < size && buffer[static_cast<size_t>(n)] == '\0')));
}

// One session for the whole run.
orva::fuzz::FuzzSession g_fuzz;

// A buffer with a guard byte after `size` bytes.
struct GuardedBuffer {
    // Both initializers use the parameter `size`, not the member, so it does not matter that
    // `bytes` is declared and built first.
    explicit GuardedBuffer(int size) : bytes(static_cast<size_t>(size) + 1, '#'), size(size) {}
    char* data() { return bytes.data(); }
    bool intact() const { return bytes[static_cast<size_t>(size)] == '#'; }
    std::vector<char> bytes;
    int size;
};

void throughProfileFunctions(const std::string& bytes, const std::vector<std::string>& sections) {
    if (!g_fuzz.isOpen()) return;
    g_fuzz.writeInput(bytes);
    // The buffer size follows from the input length and runs from 0 to 39, so that empty and very
    // short buffers come up often: 85 bytes of input give 5.
    int size = static_cast<int>(bytes.size() % 40);
    GuardedBuffer list(size);
    // A null section asks for the section names, and the null key further down for the key names
    // of one section. Both return lists that may have to be cut to fit.
    int n = GetPrivateProfileString(nullptr, nullptr, "", list.data(), size, "FUZZ.INI");
    check(list.intact() && n >= 0 && (size == 0 || n < size));
    const char* section = sections.empty() ? "fuzz" : sections[0].c_str();
    GuardedBuffer keys(size);
    n = GetPrivateProfileString(section, nullptr, "", keys.data(), size, "FUZZ.INI");
    check(keys.intact() && n >= 0 && (size == 0 || n < size));
    GuardedBuffer value(size);
    n = GetPrivateProfileString(section, "a", "default", value.data(), size, "FUZZ.INI");
    check(value.intact() && n >= 0 && (size == 0 || n < size));
    GetPrivateProfileInt(section, "a", 7, "FUZZ.INI");
    // The write may be refused, for instance for a section name taken from random bytes, and then
    // nothing is expected. Once it succeeds the value must read back whole; its 9 characters and
    // terminator fit in `back`.
    if (WritePrivateProfileString(section, "fuzzkey", "fuzzvalue", "FUZZ.INI")) {
        char back[16];
        GetPrivateProfileString(section, "fuzzkey", "", back, sizeof back, "FUZZ.INI");
        check(std::string(back) == "fuzzvalue");
    }
    // A null key removes the whole section, including the key just written.
    WritePrivateProfileString(section, nullptr, nullptr, "FUZZ.INI");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzz.open("profile", "WINDOWS/FUZZ.INI");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    IniText ini(bytes);
    // The text must be kept byte for byte, not tidied on loading.
    check(ini.bytes() == bytes);

    std::vector<std::string> sections = ini.sections();
    for (const std::string& s : sections) {
        check(ini.hasSection(s));
        for (const std::string& k : ini.keys(s))
            check(ini.value(s, k).has_value());
    }
    // Input without sections or keys falls back to fixed names, so the edits below also run on a
    // section or key that does not exist yet.
    std::string section = sections.empty() ? std::string("fuzz") : sections[0];
    std::vector<std::string> keys = ini.keys(section);
    std::string key = keys.empty() ? std::string("key") : keys[0];
    checkBuffer(sections, ini.value(section, key).value_or(""), static_cast<int>(size % 64));
    orva::kernel::ini::parseProfileInt(bytes);
    // This works on the session's file, apart from `ini`, and comes before the early return below
    // so that names that cannot be written still reach the profile functions.
    throughProfileFunctions(bytes, sections);

    // The reader can find names that an edit could not write back; for those the edit checks are
    // skipped.
    if (!IniText::isWritableSection(section) || !IniText::isWritableKey(key)) return 0;

    // Each edit starts from a fresh copy, so `ini` remains the unedited text that the results are
    // compared with.
    IniText edited = ini;
    edited.set(section, key, "value");
    check(edited.value(section, key) == "value");
    checkOthersUnchanged(ini, edited, section);

    if (!keys.empty()) {
        IniText lessKey = ini;
        check(lessKey.removeKey(section, key));
        // Exactly one listed key must go, so 3 keys become 2. Adding 1 on the left avoids
        // subtracting from an unsigned size.
        check(lessKey.keys(section).size() + 1 == keys.size());
        checkOthersUnchanged(ini, lessKey, section);
    }

    IniText lessSection = ini;
    // With no sections at all the name is the fallback one, and the removal must report that it
    // found nothing.
    check(lessSection.removeSection(section) == !sections.empty());
    if (!sections.empty()) check(lessSection.sections().size() + 1 == sections.size());
    checkOthersUnchanged(ini, lessSection, section);
    return 0;
}
