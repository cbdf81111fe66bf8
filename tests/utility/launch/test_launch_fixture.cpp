// The launch area's test sessions (no tests of their own).
#include <cstring>

#include "launch_test.h"

namespace orva::test {

void LaunchTest::SetUp() {
    DesktopTest::SetUp();
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
}

void LaunchTest::TearDown() {
    if (started_) ORVADLLTERMINATE();
    DesktopTest::TearDown();
}

void LaunchTest::settle() {
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(driver().runUntilIdle());
        Yield();
    }
    ASSERT_TRUE(driver().runUntilIdle());
}

std::vector<HWND> LaunchTest::windowsOfInstance(HINSTANCE instance) {
    std::vector<HWND> windows;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (HINSTANCE(GetWindowWord(w, GWW_HINSTANCE)) == instance) windows.push_back(w);
    }
    return windows;
}

HWND LaunchTest::startAndFindWindow(const std::string& commandLine) {
    const UINT instance = WinExec(commandLine.c_str(), SW_SHOWNORMAL);
    EXPECT_GT(instance, 32u) << commandLine;
    settle();
    const std::vector<HWND> windows = windowsOfInstance(HINSTANCE(instance));
    return windows.empty() ? HWND(0) : windows.front();
}

TAGORVALAUNCH makeRecord(const std::string& application, const std::string& parameters,
                         const std::string& workingDirectory, const std::string& description) {
    TAGORVALAUNCH record;
    std::memset(&record, 0, sizeof(record));
    record.size = sizeof(record);
    lstrcpyn(record.application, application.c_str(), ORVALAUNCH_TEXT);
    lstrcpyn(record.parameters, parameters.c_str(), ORVALAUNCH_TEXT);
    lstrcpyn(record.workingDirectory, workingDirectory.c_str(), ORVALAUNCH_TEXT);
    lstrcpyn(record.description, description.c_str(), ORVALAUNCH_TEXT);
    return record;
}

std::vector<std::string> selectionsOf(const TAGORVALAUNCH& record) {
    std::vector<std::string> list;
    for (size_t at = 0; at < ORVALAUNCH_TEXT && record.selections[at];
         at += std::strlen(record.selections + at) + 1)
        list.emplace_back(record.selections + at);
    return list;
}

void setSelections(TAGORVALAUNCH& record, const std::vector<std::string>& selections) {
    std::memset(record.selections, 0, sizeof(record.selections));
    size_t at = 0;
    for (const std::string& s : selections) {
        std::memcpy(record.selections + at, s.data(), s.size());
        at += s.size() + 1;
    }
}

}  // namespace orva::test
