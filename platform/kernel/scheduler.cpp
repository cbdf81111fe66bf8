// The cooperative scheduler: one host thread per task and a single baton. The thread whose task holds the
// baton runs; every other task thread sleeps on its own condition variable. The baton only changes hands in
// handOff(), so the scheduler's tables are touched by one thread at a time; the mutex there gives the
// hand-over its memory ordering.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "internal.h"
#include "task.h"

namespace orva::kernel {

namespace {

// Thrown through a task's own stack to end it (ExitTask, or the session closing); caught at the bottom of
// the task's thread so that every destructor on the way runs.
struct TaskTermination {};

constexpr WORD kFirstTaskHandle = 0x0F00;
constexpr WORD kTaskHandleStep = 8;

struct Task {
    HTASK handle;
    TaskStart start;
    std::thread thread;  // empty for the first task, which runs on the thread that opened the session
    std::condition_variable resume;
    bool waiting = false;      // inside waitForWork and not yet woken
    bool pendingWake = false;  // woken while it was not waiting: its next waitForWork returns at once
    bool exiting = false;      // exit listeners are running: yield points return at once
    bool terminate = false;    // the session is closing: unwind at the next resumption
    HTASK returnTo;            // the task that started it gets the baton at its first yield
    std::array<std::shared_ptr<void>, static_cast<size_t>(TaskSlot::Count)> slots;
};

class CooperativeScheduler final : public Scheduler {
  public:
    explicit CooperativeScheduler(const std::string& firstTaskName) {
        auto first = std::make_unique<Task>();
        first->handle = allocateHandle();
        first->start.name = firstTaskName;
        running_ = first->handle;
        tasks_.push_back(std::move(first));
    }

    ~CooperativeScheduler() override { endOtherTasks(); }

    void endOtherTasks() override {
        Task* first = tasks_.front().get();
        if (find(running_) != first) {
            fatal("the session was closed by a task other than the one that opened it");
        }
        shuttingDown_ = true;
        // The newest task ends first, each one unwinding on its own thread and handing the baton back.
        while (tasks_.size() > 1) {
            Task* victim = tasks_.back().get();
            victim->terminate = true;
            victim->waiting = false;
            handOff(first, victim);
        }
        joinFinished();
    }

    HTASK start(TaskStart start) override {
        Task* self = find(running_);
        if (self->exiting || shuttingDown_ || !start.body) return {};
        joinFinished();
        const HTASK handle = allocateHandle();
        if (handle == 0) return {};
        if (start.instance == 0 && start.module != 0) {
            start.instance = newProgramInstance(start.module);
            if (start.instance == 0) return {};
        }
        auto task = std::make_unique<Task>();
        Task* raw = task.get();
        raw->handle = handle;
        raw->start = std::move(start);
        raw->returnTo = self->handle;
        tasks_.push_back(std::move(task));
        const std::vector<std::function<void(HTASK, HTASK)>> listeners = startListeners_;
        for (const auto& listener : listeners)
            listener(self->handle, handle);
        raw->thread = std::thread([this, raw] { runTask(raw); });
        handOff(self, raw);
        return handle;
    }

    HTASK current() const override { return running_; }

    void yield() override {
        Task* self = find(running_);
        if (!canSwitch(self)) return;
        Task* next = pickNext(self, /*includeSelf=*/false);
        if (next) handOff(self, next);
    }

    void directedYield(HTASK handle) override {
        Task* self = find(running_);
        if (!canSwitch(self)) return;
        Task* target = find(handle);
        if (target && target != self && runnable(target)) {
            self->returnTo = {};
            handOff(self, target);
            return;
        }
        yield();
    }

    void waitForWork() override { waitForWorkHandingTo({}); }

    void waitForWorkHandingTo(HTASK handle) override {
        Task* self = find(running_);
        if (!canSwitch(self)) return;
        if (self->pendingWake) {
            self->pendingWake = false;
            return;
        }
        self->waiting = true;
        Task* preferred = find(handle);
        Task* next = nullptr;
        if (preferred && preferred != self && runnable(preferred)) {
            self->returnTo = {};
            next = preferred;
        } else {
            next = pickNext(self, /*includeSelf=*/true);
        }
        while (!next) {
            const bool produced = runIdleHandlers();
            next = pickNext(self, /*includeSelf=*/true);
            if (!next && !produced) deadlock();
        }
        if (next != self) handOff(self, next);
    }

    void wake(HTASK handle) override {
        Task* task = find(handle);
        if (!task) return;
        if (task->waiting) {
            task->waiting = false;
        } else {
            task->pendingWake = true;
        }
    }

    [[noreturn]] void exitCurrent(int exitCode) override {
        if (find(running_) == tasks_.front().get()) fatal("the session's first task cannot exit");
        (void)exitCode;  // Win16 keeps no exit codes for other tasks to read
        throw TaskTermination{};
    }

    void addIdleHandler(std::function<bool()> handler) override {
        idleHandlers_.push_back(std::move(handler));
    }
    void addStartListener(std::function<void(HTASK, HTASK)> listener) override {
        startListeners_.push_back(std::move(listener));
    }

    void addExitListener(std::function<void(HTASK)> listener) override {
        exitListeners_.push_back(std::move(listener));
    }

    bool isTask(HTASK handle) const override { return handle != 0 && find(handle) != nullptr; }

    std::vector<HTASK> tasks() const override {
        std::vector<HTASK> handles;
        for (const auto& task : tasks_)
            handles.push_back(task->handle);
        return handles;
    }

    HMODULE moduleOf(HTASK handle) const override {
        const Task* task = find(handle);
        return task ? task->start.module : HMODULE();
    }
    HINSTANCE instanceOf(HTASK handle) const override {
        const Task* task = find(handle);
        return task ? task->start.instance : HINSTANCE();
    }
    const std::string& commandTailOf(HTASK handle) const override {
        const Task* task = find(handle);
        return task ? task->start.commandTail : noCommandTail_;
    }
    WORD showCommandOf(HTASK handle) const override {
        const Task* task = find(handle);
        return task ? task->start.showCommand : 0;
    }

    void* slot(HTASK handle, TaskSlot which) const override {
        const Task* task = find(handle);
        return task ? task->slots[static_cast<size_t>(which)].get() : nullptr;
    }
    void setSlot(HTASK handle, TaskSlot which, std::shared_ptr<void> value) override {
        Task* task = find(handle);
        if (task && which != TaskSlot::Count) task->slots[static_cast<size_t>(which)] = std::move(value);
    }

  private:
    [[noreturn]] static void fatal(const std::string& what) {
        std::fprintf(stderr, "orva: scheduler: %s\n", what.c_str());
        std::fflush(stderr);
        std::abort();
    }

    [[noreturn]] void deadlock() const {
        std::string names;
        for (const auto& task : tasks_) {
            if (!task->waiting) continue;
            if (!names.empty()) names += ", ";
            char handle[8];
            std::snprintf(handle, sizeof handle, "%04X", static_cast<unsigned>(task->handle.value));
            names += "\"" + task->start.name + "\" (" + handle + ")";
        }
        fatal("every task waits for work and no idle handler makes any: " + names);
    }

    Task* find(HTASK handle) const {
        for (const auto& task : tasks_) {
            if (task->handle == handle) return task.get();
        }
        return nullptr;
    }

    // Handles climb through the 16-bit range and wrap, skipping live ones, so a handle is not reused soon.
    HTASK allocateHandle() {
        for (int tries = 0; tries < 0x10000 / kTaskHandleStep; ++tries) {
            const WORD candidate = nextHandle_;
            nextHandle_ = static_cast<WORD>(nextHandle_ + kTaskHandleStep);
            if (nextHandle_ < kFirstTaskHandle) nextHandle_ = kFirstTaskHandle;
            if (!find(candidate)) return candidate;
        }
        return {};
    }

    static bool runnable(const Task* task) { return !task->waiting && !task->exiting; }

    // A task that is exiting, or unwinding because the session closes, gives the baton away no more: its
    // destructors and exit listeners may still reach yield points, which then return at once.
    static bool canSwitch(const Task* task) { return !task->exiting && !task->terminate; }

    // The next task with work after `self` in creation order, wrapping round; `self` itself comes last when
    // asked for. A task that has just been started hands back to its starter at its first yield.
    Task* pickNext(Task* self, bool includeSelf) {
        if (Task* starter = takeStarter(self)) return starter;
        size_t at = 0;
        while (at < tasks_.size() && tasks_[at].get() != self)
            ++at;
        return pickFrom(at + 1, includeSelf ? nullptr : self);
    }

    Task* takeStarter(Task* self) {
        if (self->returnTo == 0) return nullptr;
        Task* starter = find(self->returnTo);
        self->returnTo = {};
        return starter && runnable(starter) ? starter : nullptr;
    }

    // The first task with work from position `at` on, wrapping round.
    Task* pickFrom(size_t at, const Task* skip) const {
        for (size_t step = 0; step < tasks_.size(); ++step) {
            Task* candidate = tasks_[(at + step) % tasks_.size()].get();
            if (candidate != skip && runnable(candidate)) return candidate;
        }
        return nullptr;
    }

    bool runIdleHandlers() {
        bool produced = false;
        for (size_t i = 0; i < idleHandlers_.size(); ++i) {
            if (idleHandlers_[i]()) produced = true;
        }
        return produced;
    }

    // Gives the baton from `self` to `next`. Unless `self` has finished, sleeps until the baton comes back,
    // and unwinds when it comes back only to end the task.
    void handOff(Task* self, Task* next, bool selfFinished = false) {
        std::unique_lock<std::mutex> lock(baton_);
        running_ = next->handle;
        next->resume.notify_one();
        if (selfFinished) return;
        self->resume.wait(lock, [&] { return running_ == self->handle; });
        lock.unlock();
        // Only one unwinding at a time: a task already unwinding (ExitTask) just goes on to its end.
        if (self->terminate && !self->exiting && std::uncaught_exceptions() == 0) throw TaskTermination{};
    }

    void runTask(Task* task) {
        {
            std::unique_lock<std::mutex> lock(baton_);
            task->resume.wait(lock, [&] { return running_ == task->handle; });
        }
        if (!task->terminate) {
            try {
                task->start.body();
            } catch (const TaskTermination&) {
                // ExitTask or the session closing: the stack has unwound.
            }
        }
        finishTask(task);
    }

    // Runs on the exiting task's thread while it holds the baton.
    void finishTask(Task* task) {
        task->exiting = true;
        task->waiting = false;
        // The latest registered listener runs first, so higher layers let go of their objects before the
        // kernel frees the memory and atoms beneath them. A listener may register another one (a layer
        // made on first use), so the list is walked as it stood when the task began to exit.
        const std::vector<std::function<void(HTASK)>> listeners = exitListeners_;
        for (size_t i = listeners.size(); i-- > 0;)
            listeners[i](task->handle);
        for (size_t i = task->slots.size(); i-- > 0;)
            task->slots[i].reset();

        // Out of the table before the next task is chosen: from here on the task no longer exists.
        Task* starter = takeStarter(task);
        size_t at = 0;
        while (tasks_[at].get() != task)
            ++at;
        finished_.push_back(std::move(tasks_[at]));
        tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(at));

        Task* next = shuttingDown_ ? tasks_.front().get() : starter;
        if (!next) next = pickFrom(at, nullptr);
        while (!next) {
            const bool produced = runIdleHandlers();
            next = pickFrom(at, nullptr);
            if (!next && !produced) deadlock();
        }
        handOff(task, next, /*selfFinished=*/true);
    }

    // Threads of finished tasks have handed the baton on and are about to return; wait for them.
    void joinFinished() {
        for (auto& task : finished_) {
            if (task->thread.joinable()) task->thread.join();
        }
        finished_.clear();
    }

    std::mutex baton_;
    HTASK running_;
    std::vector<std::unique_ptr<Task>> tasks_;     // live tasks in creation order; the first is the session's
    std::vector<std::unique_ptr<Task>> finished_;  // ended tasks whose threads are still to be joined
    std::vector<std::function<bool()>> idleHandlers_;
    std::vector<std::function<void(HTASK)>> exitListeners_;
    std::vector<std::function<void(HTASK, HTASK)>> startListeners_;
    WORD nextHandle_ = kFirstTaskHandle;
    bool shuttingDown_ = false;
    const std::string noCommandTail_;  // the command tail of a handle that is no task
};

}  // namespace

std::unique_ptr<Scheduler> createScheduler(const std::string& firstTaskName) {
    return std::make_unique<CooperativeScheduler>(firstTaskName);
}

}  // namespace orva::kernel
