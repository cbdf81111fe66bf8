// Random bytes through the script parser: it answers every input without undefined behaviour, and what it
// accepts names lines that exist, in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../apps/orva/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<orva::app::ScriptCommand> commands;
    orva::app::ScriptError error;
    if (!orva::app::parseScript(text, commands, error)) {
        if (error.line < 1 || error.message.empty()) std::abort();
        return 0;
    }
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    int previous = 0;
    for (const orva::app::ScriptCommand& c : commands) {
        if (c.line <= previous || c.line > lines) std::abort();
        previous = c.line;
    }
    return 0;
}
