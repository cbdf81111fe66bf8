// The fixture of the core's frame, profile, date and system call tests (see core_session.h); it sits among
// the test sources so that the folder's test binary picks it up.
#include "core_session.h"

#include <orvaomem.h>

#include <orvamodule.h>

namespace orva::test {

namespace {

// One Win16 string block: ids 16 to 31, each a length byte and its characters.
std::string stringBlock() {
    // Only the first four of the sixteen entries are set. The others are null and become a single
    // zero length byte, which keeps the block at sixteen strings. "Main Window" has id 16 and is
    // stored as the byte 11 and its 11 characters.
    const char* strings[16] = {"Main Window", "CoreTestClass", "From Module", "Count %d"};
    std::string block;
    for (const char* s : strings) {
        const std::string text = s ? s : "";
        block += static_cast<char>(text.size());
        block += text;
    }
    return block;
}

// Must stay above kEntries and unchanged: the entry keeps a pointer to these characters, and
// objects in one source file are initialised in the order they are defined.
const std::string kBlock = stringBlock();
// Type 6 is a string table. Block 2 begins at id (2 - 1) * 16 = 16.
const kernel::ResourceEntry kEntries[] = {
    {{6, nullptr},
     {2, nullptr},
     reinterpret_cast<const BYTE*>(kBlock.data()),
     static_cast<DWORD>(kBlock.size()),
     0x1030},
};
const kernel::ResourceTable kResources = {kEntries, 1};
const kernel::ModuleDescriptor kTestModule = {
    "CORETEST", "C:\\WINDOWS\\SYSTEM\\CORETEST.DLL", true, nullptr, &kResources, nullptr, nullptr, nullptr,
};
ORVA_BUILTIN_MODULE(kTestModule);

LRESULT WINAPI testWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void CoreSessionTest::SetUp() {
    SessionTest::SetUp();
    writeDriveFile("WINDOWS\\SYSTEM\\CORETEST.DLL", "MZ");
}

void CoreSessionTest::TearDown() {
    while (clients_-- > 0)
        ORVACOREDLLTERMINATE();
    SessionTest::TearDown();
}

// A failed assertion leaves only this function: the client is not counted, and the calling test
// runs on.
void CoreSessionTest::startCore() {
    ASSERT_TRUE(ORVACOREDLLINITIALIZE());
    ++clients_;
}

// Loads the module and registers the class on the first call and reuses the handle after that.
// LoadLibrary reports errors as values below 32.
HINSTANCE CoreSessionTest::testInstance() {
    if (testInstance_ == 0) {
        testInstance_ = LoadLibrary("CORETEST");
        EXPECT_GE(testInstance_, 32);
        WNDCLASS wc{};
        wc.lpfnWndProc = testWindowProc;
        wc.hInstance = testInstance_;
        wc.lpszClassName = kTestClass;
        EXPECT_NE(RegisterClass(&wc), 0);
    }
    return testInstance_;
}

HWND CoreSessionTest::createWindow(const char* title, int x, int y, int width, int height, DWORD style) {
    // Has to come before CreateWindow, because it registers the class.
    const HINSTANCE instance = testInstance();
    const HWND window = CreateWindow(kTestClass, title, style, x, y, width, height, 0, 0, instance, nullptr);
    EXPECT_NE(window, 0);
    return window;
}

// A missing key and an empty value both read as "".
std::string CoreSessionTest::privateValue(const char* section, const char* key, const char* file) {
    char value[256] = "";
    GetPrivateProfileString(section, key, "", value, sizeof(value), file);
    return value;
}

}  // namespace orva::test
