/*
 * Each test works on a prefix inside its own temporary directory: SetUp creates the directory and
 * opens a session on it, and TearDown releases the session before the directory. Edits to
 * machine.ini go through reopenSession, which closes the session, runs the edit and opens a new
 * one on the same prefix. The task helpers pass through startTask to the session's scheduler, and
 * the memory helpers use up space with blocks they never free.
 */
#include "session_test.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "message_loop.h"

namespace orva::test {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orva-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy. If it
    // fails, path_ stays empty and the destructor removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        ADD_FAILURE() << "cannot make a temporary directory";
        return;
    }
    path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void SessionTest::SetUp() {
    directory_ = std::make_unique<TempDirectory>();
    prefix_ = directory_->path() / "prefix";
    open();
}

void SessionTest::TearDown() {
    session_.reset();
    directory_.reset();
}

void SessionTest::open() {
    kernel::SessionOptions options;
    options.prefix = prefix_;
    options.clockMode = kernel::ClockMode::Virtual;
    std::string error;
    session_ = kernel::Session::open(options, error);
    // A fatal assertion returns only from open(). GoogleTest then skips the test body after SetUp,
    // but a caller of reopenSession carries on with a null session_.
    ASSERT_TRUE(session_) << error;
}

void SessionTest::reopenSession(const std::function<void(const std::filesystem::path&)>& edit) {
    session_.reset();
    edit(prefix_);
    open();
}

void SessionTest::setMachineValue(const std::string& section, const std::string& key,
                                  const std::string& value) {
    reopenSession([&](const std::filesystem::path& prefix) {
        std::ifstream in(prefix / "machine.ini");
        std::string line;
        std::string current;
        std::ostringstream out;
        bool done = false;
        auto lower = [](std::string s) {
            for (char& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        // Called with the section that is ending, so a missing key lands after that section's last
        // line.
        auto flushInto = [&](const std::string& sectionName) {
            if (!done && lower(sectionName) == lower(section)) {
                out << key << " = " << value << "\n";
                done = true;
            }
        };
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                flushInto(current);
                // For "[boot]" the bracket is at 5, and substr(1, 4) gives "boot".
                current = line.substr(1, line.find(']') - 1);
                out << line << "\n";
                continue;
            }
            const size_t eq = line.find('=');
            if (!done && eq != std::string::npos && lower(current) == lower(section)) {
                std::string name = line.substr(0, eq);
                name.erase(name.find_last_not_of(" \t") + 1);
                if (lower(name) == lower(key)) {
                    out << key << " = " << value << "\n";
                    done = true;
                    continue;
                }
            }
            out << line << "\n";
        }
        flushInto(current);
        if (!done) out << "[" << section << "]\n" << key << " = " << value << "\n";
        in.close();
        // The temporary stream is flushed and closed at the end of this statement, before
        // reopenSession opens the new session.
        std::ofstream(prefix / "machine.ini", std::ios::trunc) << out.str();
    });
}

HTASK SessionTest::startTask(const std::string& name, std::function<int()> body) {
    kernel::TaskStart start;
    start.name = name;
    start.body = std::move(body);
    return scheduler().start(std::move(start));
}

HTASK SessionTest::startProgramTask(const std::string& name, std::function<void()> beforeLoop) {
    // The task can outlive this call, so the lambda owns beforeLoop.
    return startTask(name, [beforeLoop = std::move(beforeLoop)] {
        beforeLoop();
        return runMessageLoop();
    });
}

bool SessionTest::leaveGlobalMemoryFree(DWORD bytes) {
    // Free memory is a whole number of 32-byte units, and so is what a block takes.
    const DWORD free = GetFreeSpace(0);
    // For 100 bytes the target is 96; with 4096 free, the filler block is 4000.
    const DWORD target = bytes / 32 * 32;
    if (free < target) return false;
    return free == target || GlobalAlloc(GMEM_FIXED, free - target) != 0;
}

bool SessionTest::leaveSystemHeapFree(kernel::SystemHeap heap, DWORD bytes) {
    // A block takes its size rounded up to 4 plus a 4-byte header, and is at most 0xFFFF bytes.
    const DWORD target = bytes / 4 * 4;
    for (;;) {
        const DWORD free = kernel::systemHeapFreeBytes(heap);
        if (free < target) return false;
        if (free == target) return true;
        // The 4 taken off pays for the header: from 1000 free to 200, it asks for 796. Larger gaps
        // take several rounds.
        const DWORD size = std::min<DWORD>(free - target - 4, 0xFFF0);
        if (kernel::systemHeapAlloc(heap, static_cast<WORD>(size)) == 0) return false;
    }
}

void SessionTest::writeDriveFile(const std::string& dosPath, const std::string& contents) {
    std::string relative = dosPath;
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    // A dosPath with a leading backslash would become absolute here and replace driveC().
    const std::filesystem::path file = driveC() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

}  // namespace orva::test
