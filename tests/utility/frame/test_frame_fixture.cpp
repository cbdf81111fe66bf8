// The library frame's test sessions and the stand-in 3-D control library (no tests of its own; the folder
// builds every test_*.cpp into its binary).
#include "frame_test.h"

#include <filesystem>

#include "../../../utility/frame/library_module.h"
#include "../../../utility/frame/library_start.h"
#include "kernel/module.h"

namespace orva::test {

std::vector<ThreeDCall>& threeDCalls() {
    static std::vector<ThreeDCall> calls;
    return calls;
}

namespace {

BOOL WINAPI standInRegister(HINSTANCE instance) {
    threeDCalls().push_back({"register", instance, 0, 0});
    return TRUE;
}
BOOL WINAPI standInUnregister(HINSTANCE instance) {
    threeDCalls().push_back({"unregister", instance, 0, 0});
    return TRUE;
}
BOOL WINAPI standInSubclass(HWND dialog, DWORD flags) {
    threeDCalls().push_back({"subclass", 0, dialog, flags});
    return TRUE;
}

// The table carries no count; the entry with a null name ends it.
const kernel::ModuleExport kStandInExports[] = {
    {0, "ORVAXRegister", reinterpret_cast<void*>(&standInRegister)},
    {0, "ORVAXUnregister", reinterpret_cast<void*>(&standInUnregister)},
    {0, "ORVAXSubclassDlgEx", reinterpret_cast<void*>(&standInSubclass)},
    {0, nullptr, nullptr},
};
const kernel::ModuleDescriptor kStandIn = {
    "ORVAX", "C:\\WINDOWS\\SYSTEM\\ORVAX.DLL", true, kStandInExports, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

// Builds the 16-bit template layout: packed, with a one-byte item count and single-byte strings,
// so nothing is aligned and more than 255 items do not fit.
std::vector<BYTE> dialogTemplate(const std::string& className, const std::string& caption, SHORT cx, SHORT cy,
                                 const std::vector<TemplateItem>& items, DWORD style) {
    std::vector<BYTE> bytes;
    auto word = [&](WORD w) {
        bytes.push_back(BYTE(w));
        bytes.push_back(BYTE(w >> 8));
    };
    auto dword = [&](DWORD d) {
        word(LOWORD(d));
        word(HIWORD(d));
    };
    auto text = [&](const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    };
    // A style of 0 selects the default set, so a caller cannot ask for 0 itself.
    dword(style ? style : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME);
    bytes.push_back(BYTE(items.size()));
    for (SHORT v : {SHORT(20), SHORT(20), cx, cy})
        word(WORD(v));
    bytes.push_back(0);  // no menu
    text(className);
    text(caption);
    for (const TemplateItem& item : items) {
        for (SHORT v : {item.x, item.y, item.cx, item.cy})
            word(WORD(v));
        word(item.id);
        // Items become visible children whatever style the caller gives.
        dword(item.style | WS_CHILD | WS_VISIBLE);
        text(item.className);
        text(item.text);
        bytes.push_back(0);  // no creation data
    }
    return bytes;
}

void FrameTest::SetUp() {
    DesktopTest::SetUp();
    threeDCalls().clear();
}

void FrameTest::TearDown() {
    while (clients_-- > 0)
        ORVADLLTERMINATE();
    // The stand-in leaves the catalogue again, so that other tests see the real 3-D library.
    if (standIn_ && realThreeD_) kernel::registerBuiltinModule(realThreeD_);
    DesktopTest::TearDown();
}

// The count goes up only after a successful start, so TearDown makes one terminate call for each.
// Two starts in a test lead to two.
void FrameTest::startLibrary() {
    ASSERT_TRUE(ORVADLLINITIALIZE());
    ++clients_;
    library_ = utility::libraryInstance();
    ASSERT_NE(library_, 0);
}

// Names are compared in upper case, because the host's file may be spelled in either case.
void FrameTest::removeThreeDLibrary() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(driveC(), ignored)) {
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name == "ORVAX.DLL") std::filesystem::remove(entry.path(), ignored);
    }
}

void FrameTest::installThreeDStandIn() {
    if (!standIn_) {
        // Remember the real library's entry, when there is one, to put it back afterwards.
        const HINSTANCE real = LoadLibrary("ORVAX");
        if (WORD(real) > 32) {
            // The descriptor is fetched while the module is still loaded, and the load is then
            // given back.
            realThreeD_ = kernel::moduleDescriptorOf(real);
            FreeLibrary(real);
        }
        kernel::registerBuiltinModule(&kStandIn);
        standIn_ = true;
    }
    writeDriveFile("WINDOWS\\SYSTEM\\ORVAX.DLL", "stand-in");
}

// Needs startLibrary first, which sets the instance passed here.
HWND FrameTest::createFrameDialog(const std::vector<BYTE>& dialogTemplate, DLGPROC proc, LPARAM param) {
    const HWND dialog = CreateDialogIndirectParam(library_, dialogTemplate.data(), 0, proc, param);
    EXPECT_NE(dialog, 0);
    return dialog;
}

}  // namespace orva::test
