// The session: finds or makes the prefix, reads machine.ini, starts the clock and the scheduler.
#include "session.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "internal.h"
#include "orvacrt.h"

namespace orva::kernel {

namespace {

Session* g_current = nullptr;

std::filesystem::path defaultPrefix() {
    if (const char* env = std::getenv("ORVA_PREFIX"); env && *env) return env;
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share/orva";
    }
    return {};
}

// The template sits beside the platform library: <libdir>/../share/orva/prefix, in the build tree and when
// installed (a multi-arch libdir is one level deeper).
std::filesystem::path templateDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&templateDirectory), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return {};
    for (const char* up : {"..", "../.."}) {
        const std::filesystem::path candidate = library.parent_path() / up / "share/orva/prefix";
        if (std::filesystem::is_regular_file(candidate / "machine.ini", ec))
            return candidate.lexically_normal();
    }
    return {};
}

bool isEmptyDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec);
}

// A prefix that does not exist yet, or an empty directory, gets a copy of the template.
bool ensurePrefix(const std::filesystem::path& prefix, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(prefix / "machine.ini", ec)) return true;
    if (std::filesystem::exists(prefix, ec) && !isEmptyDirectory(prefix)) {
        error =
            (prefix / "machine.ini").string() + ": missing (the directory is not empty, so it is not made)";
        return false;
    }
    const std::filesystem::path source = templateDirectory();
    if (source.empty()) {
        error = "the prefix template (share/orva/prefix beside the platform library) was not found";
        return false;
    }
    std::filesystem::create_directories(prefix, ec);
    if (!ec) {
        std::filesystem::copy(source, prefix, std::filesystem::copy_options::recursive, ec);
    }
    if (ec) {
        error = prefix.string() + ": cannot be made from the template: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

void installKernelTaskCleanup(Session& session) {
    session.scheduler().addExitListener([](HTASK task) {
        releaseLocalHeapOf(task);
        releaseAtomsOf(task);
        releaseGlobalBlocksOf(task);
        releaseProgramSegmentPrefixOf(task);
        const HINSTANCE instance = Session::current()->scheduler().instanceOf(task);
        if (instance != 0) releaseProgramInstance(instance);
    });
}

std::unique_ptr<Session> Session::open(const SessionOptions& options, std::string& error) {
    if (g_current) {
        error = "a session is already open";
        return nullptr;
    }
    std::filesystem::path prefix = options.prefix.empty() ? defaultPrefix() : options.prefix;
    if (prefix.empty()) {
        error = "no prefix: set ORVA_PREFIX or HOME";
        return nullptr;
    }
    prefix = std::filesystem::absolute(prefix).lexically_normal();
    if (!ensurePrefix(prefix, error)) return nullptr;

    std::unique_ptr<Session> session(new Session());
    session->prefix_ = prefix;
    if (!parseMachineIni(prefix / "machine.ini", session->machine_, error)) return nullptr;
    if (options.clockMode) session->machine_.clockMode = *options.clockMode;

    const bool isVirtual = session->machine_.clockMode == ClockMode::Virtual;
    int64_t startUtcMs = 0;
    if (isVirtual) {
        startUtcMs =
            localTimeToUtcMs(session->machine_.timeZone, session->machine_.virtualClockStart).value_or(0);
    }
    session->clock_ = std::make_unique<SessionClock>(isVirtual, startUtcMs);
    session->scheduler_ = createScheduler("session");
    g_current = session.get();
    installKernelTaskCleanup(*session);
    crt::tzset();  // the runtime's exported zone variables describe this session's zone from the start
    return session;
}

Session* Session::current() {
    return g_current;
}

void* Session::stateSlot(const std::type_info& type, void* (*make)(), void (*destroy)(void*)) {
    auto it = states_.find(std::type_index(type));
    if (it != states_.end()) return it->second;
    std::shared_ptr<void> owned(make(), destroy);
    void* raw = owned.get();
    stateOrder_.push_back(std::move(owned));
    states_.emplace(std::type_index(type), raw);
    return raw;
}

void* Session::existingStateSlot(const std::type_info& type) const {
    auto it = states_.find(std::type_index(type));
    return it == states_.end() ? nullptr : it->second;
}

void* existingSessionStateSlot(const std::type_info& type) {
    Session* session = Session::current();
    return session ? session->existingStateSlot(type) : nullptr;
}

void* sessionStateSlot(const std::type_info& type, void* (*make)(), void (*destroy)(void*)) {
    Session* session = Session::current();
    if (!session) {
        std::fprintf(stderr, "orva: module state of %s asked for outside a session\n", type.name());
        std::abort();
    }
    return session->stateSlot(type, make, destroy);
}

bool sessionIsOpen() {
    return Session::current() != nullptr;
}

void addTaskExitListener(void (*listener)(HTASK task)) {
    if (Session* session = Session::current()) session->scheduler().addExitListener(listener);
}

HMODULE moduleOfTask(HTASK task) {
    Session* session = Session::current();
    if (!session || !session->scheduler().isTask(task)) return 0;
    return session->scheduler().moduleOf(task);
}

bool machineHasDosWindowKeyboardWatcher() {
    Session* session = Session::current();
    return session && session->machine().dosWindowKeyboardWatcher;
}

Session::~Session() {
    // Tasks end first (their exit listeners still see every part of the session), then the libraries run
    // their end routines, then the parts of the platform go in the reverse order of their creation.
    if (!scheduler_) return;  // an open that failed before the session was complete
    scheduler_->endOtherTasks();
    unloadAllModules(*this);
    // Each part leaves the table before it is destroyed, so a destructor that reaches a part already gone
    // gets a fresh one (destroyed in turn) rather than a dangling one.
    while (!stateOrder_.empty()) {
        std::shared_ptr<void> last = std::move(stateOrder_.back());
        stateOrder_.pop_back();
        std::erase_if(states_, [&](const auto& entry) { return entry.second == last.get(); });
        last.reset();
    }
    states_.clear();
    scheduler_.reset();
    g_current = nullptr;
}

HTASK currentTask() {
    Session* session = Session::current();
    return session ? session->scheduler().current() : HTASK();
}

}  // namespace orva::kernel
