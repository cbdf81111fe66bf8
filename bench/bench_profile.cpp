// Profile reads: the INI engine (parse the whole file, then look a key up, as every profile call does)
// against a plain line scan that stops at the key, on a WIN.INI-sized file.
#include <benchmark/benchmark.h>

#include <cctype>
#include <sstream>
#include <string>

#include "../platform/kernel/profile_ini.h"

namespace {

// Builds 20 sections of 15 keys with CRLF line ends. The lookups below ask for key14 of section19,
// the last key of the last section (value 19 * 14 = 266), so the line scan gains almost nothing
// from stopping early.
std::string sampleFile() {
    std::string text = "; generated\r\n";
    for (int s = 0; s < 20; ++s) {
        text += "[Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 15; ++k)
            text += "Key" + std::to_string(k) + " = value " + std::to_string(s * k) + "\r\n";
        text += "\r\n";
    }
    return text;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char matter: std::tolower is undefined for negative values other than
    // EOF, which a plain char above 0x7F can become.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string trim(const std::string& s) {
    // getline splits at the line feed only, so the carriage return is still there and is trimmed
    // like a blank. " value 266\r" gives b = 1 and e = 9, hence nine characters.
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The plain alternative: read lines until the key of the section turns up.
std::string plainLookup(const std::string& text, const std::string& section, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (!t.empty() && t[0] == '[') {
            // For "[Section19]" the bracket is at 10, so nine characters are taken. Without a
            // closing bracket the count is huge and substr takes the rest of the line.
            inSection = equalNoCase(trim(t.substr(1, t.find(']') - 1)), section);
        } else if (inSection) {
            // Splitting at the first equals sign leaves later ones in the value.
            size_t eq = t.find('=');
            if (eq != std::string::npos && equalNoCase(trim(t.substr(0, eq)), key))
                return trim(t.substr(eq + 1));
        }
    }
    return {};
}

void BM_ProfileEngineLookup(benchmark::State& state) {
    const std::string text = sampleFile();
    for (auto _ : state) {
        // Constructed inside the loop so that every iteration pays for the parse as well as the
        // lookup.
        orva::kernel::ini::IniText ini(text);
        benchmark::DoNotOptimize(ini.value("section19", "key14"));
    }
}
BENCHMARK(BM_ProfileEngineLookup);

void BM_PlainLineScanLookup(benchmark::State& state) {
    const std::string text = sampleFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLookup(text, "section19", "key14"));
}
BENCHMARK(BM_PlainLineScanLookup);

void BM_ProfileEngineWrite(benchmark::State& state) {
    const std::string text = sampleFile();
    int n = 0;
    for (auto _ : state) {
        // A fresh object each time means set starts from the same text, where Key7 of Section10
        // holds "value 70", and earlier writes do not accumulate.
        orva::kernel::ini::IniText ini(text);
        ini.set("Section10", "Key7", std::to_string(++n));
        benchmark::DoNotOptimize(ini.bytes().data());
    }
}
BENCHMARK(BM_ProfileEngineWrite);

}  // namespace

BENCHMARK_MAIN();
