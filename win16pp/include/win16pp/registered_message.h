#pragma once
// A registered message name, registered on first use and cached at its use site. Registered numbers are
// global atoms of the session, so a number cached in an earlier session of the process may name nothing, or
// another name, now: the cache is trusted only while the atom still carries the name.
#include <windows.h>

namespace win16pp {

class RegisteredMessage {
  public:
    explicit constexpr RegisteredMessage(LPCSTR name) : name_(name) {}

    // The message number of the name in this session; 0 when it cannot be registered.
    UINT id() {
        if (!stillNamed(cached_)) cached_ = RegisterWindowMessage(name_);
        return cached_;
    }

    LPCSTR name() const { return name_; }

  private:
    bool stillNamed(UINT number) const {
        if (number < 0xC000) return false;
        char buffer[256] = "";
        return GlobalGetAtomName(ATOM(number), buffer, sizeof buffer) > 0 && lstrcmpi(buffer, name_) == 0;
    }

    LPCSTR name_;
    UINT cached_ = 0;
};

}  // namespace win16pp
