// The printer driver as a module of the session: LoadLibrary finds it by its name or its file
// (C:\WINDOWS\SYSTEM\ORVAPRN.DRV), and its DEVICEMODE export stands for the driver's setup dialog.
#include "../kernel/module.h"
#include "../kernel/session.h"
#include "printer.h"

// The driver's resources, compiled from resources/orvaprn.rc with its module file.
extern const orva::kernel::ResourceTable orva_resources_orvaprn;

namespace orva::gdi {

namespace {

struct DeviceModeLog {
    std::vector<DeviceModeCall> calls;
};

int WINAPI deviceMode(HWND owner, HMODULE, LPSTR device, LPSTR port) {
    // The setup dialog is not shown: the call is recorded for the caller's tests and answered with OK.
    if (kernel::Session* s = kernel::Session::current())
        s->state<DeviceModeLog>().calls.push_back({owner, device ? device : "", port ? port : ""});
    return 1;  // IDOK
}

const kernel::ModuleExport kExports[] = {
    {13, "DEVICEMODE", reinterpret_cast<void*>(&deviceMode)},
    {0, nullptr, nullptr},
};

const kernel::ModuleDescriptor kPrinterDriver = {
    kPrinterDriverName,
    "C:\\WINDOWS\\SYSTEM\\ORVAPRN.DRV",
    true,
    kExports,
    &orva_resources_orvaprn,
    nullptr,
    nullptr,
    nullptr,
};
ORVA_BUILTIN_MODULE(kPrinterDriver);

}  // namespace

std::vector<DeviceModeCall> deviceModeCalls() {
    kernel::Session* s = kernel::Session::current();
    return s ? s->state<DeviceModeLog>().calls : std::vector<DeviceModeCall>{};
}

HMODULE loadPrinterDriver() {
    WORD error = 0;
    return kernel::loadModule(kPrinterDriverName, error);
}

void freePrinterDriver(HMODULE module) {
    if (module) kernel::freeModule(module);
}

}  // namespace orva::gdi
