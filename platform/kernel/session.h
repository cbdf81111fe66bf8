// The session: the running Windows of one process, made from a prefix directory. It owns the machine's
// settings, the clock, the scheduler and the per-session state of every part of the platform.
#ifndef ORVA_KERNEL_SESSION_H
#define ORVA_KERNEL_SESSION_H

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "clock.h"
#include "machine.h"
#include "task.h"

namespace orva::kernel {

struct SessionOptions {
    // Empty: $ORVA_PREFIX, else ~/.local/share/orva.
    std::filesystem::path prefix;
    // Overrides the clock mode of machine.ini (tests force Virtual).
    std::optional<ClockMode> clockMode;
};

class Session {
  public:
    // Opens the session of a prefix, creating the prefix from the template first when it does not exist.
    // The calling thread becomes the session's first task and holds the baton. Only one session exists at a
    // time. On failure returns null and sets `error` to a message that names the file and line at fault.
    static std::unique_ptr<Session> open(const SessionOptions& options, std::string& error);
    // The open session, or null.
    static Session* current();

    // Ends every task, frees every module (running its end routine), destroys the per-session state in the
    // reverse order of its creation.
    ~Session();

    const std::filesystem::path& prefix() const { return prefix_; }
    const MachineConfig& machine() const { return machine_; }
    SessionClock& clock() { return *clock_; }
    Scheduler& scheduler() { return *scheduler_; }

    // Per-session state of a part of the platform (window tables, GDI objects, atom tables, drives...):
    // one object of each type, made on first use and destroyed with the session.
    template <class T>
    T& state() {
        return *static_cast<T*>(stateSlot(
            typeid(T), []() -> void* { return new T(); },
            [](void* state) { delete static_cast<T*>(state); }));
    }
    // The untyped form of state<T>(): the object of `type`, made by `make` on first use.
    void* stateSlot(const std::type_info& type, void* (*make)(), void (*destroy)(void*));
    // The object of `type` when it was made and is not destroyed yet, else null.
    void* existingStateSlot(const std::type_info& type) const;

  private:
    Session() = default;

    std::filesystem::path prefix_;
    MachineConfig machine_;
    std::unique_ptr<SessionClock> clock_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unordered_map<std::type_index, void*> states_;
    std::vector<std::shared_ptr<void>> stateOrder_;
};

}  // namespace orva::kernel

#endif
