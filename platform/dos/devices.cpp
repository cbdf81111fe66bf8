// Devices. A read from CON returns end of file rather than waiting for a keyboard that a session's DOS
// programs do not have; writes to PRN and LPTn are accepted and dropped (printing goes through GDI).
#include "devices.h"

namespace orva::dos {

namespace {

class DeviceFile final : public DriveFile {
  public:
    DeviceFile(std::string name, DeviceTrace trace) : name_(std::move(name)), trace_(std::move(trace)) {}
    DosError read(void*, DWORD, DWORD& done) override {
        done = 0;
        return DOSERR_NONE;
    }
    DosError write(const void* buffer, DWORD count, DWORD& done) override {
        done = count;
        if (count && buffer && trace_ && (name_ == "AUX" || name_.rfind("COM", 0) == 0))
            trace_(name_, std::string(static_cast<const char*>(buffer), count));
        return DOSERR_NONE;
    }
    DosError seek(LONG, int origin, DWORD& position) override {
        if (origin < 0 || origin > 2) return DOSERR_INVALID_FUNCTION;
        position = 0;
        return DOSERR_NONE;
    }
    DWORD size() const override { return 0; }
    DosError getTime(WORD& time, WORD& date) override {
        time = 0;
        date = (1 << 5) | 1;
        return DOSERR_NONE;
    }
    DosError setTime(WORD, WORD) override { return DOSERR_NONE; }
    DosError close() override { return DOSERR_NONE; }

  private:
    std::string name_;
    DeviceTrace trace_;
};

bool known(const std::string& name) {
    static const char* const kDevices[] = {"NUL",  "CON",  "AUX",  "PRN",  "COM1", "COM2",
                                           "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    for (const char* device : kDevices)
        if (name == device) return true;
    return false;
}

}  // namespace

DosError openDevice(const std::string& device, int access, const DeviceTrace& trace,
                    std::unique_ptr<DriveFile>& file) {
    if (!known(device)) return DOSERR_FILE_NOT_FOUND;
    if (access < 0 || access > 2) return DOSERR_INVALID_ACCESS;
    file = std::make_unique<DeviceFile>(device, trace);
    return DOSERR_NONE;
}

}  // namespace orva::dos
