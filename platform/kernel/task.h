// Tasks and the scheduler. Windows 3.1 is cooperative: one task runs at a time and gives the processor away
// only at the platform's yield points. Each task is a host thread; a single baton decides which one runs.
#ifndef ORVA_KERNEL_TASK_H
#define ORVA_KERNEL_TASK_H

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orva::kernel {

// Per-task data that other parts of the platform and the outside components attach to a task. Each slot
// holds one object, destroyed when the task exits (after the exit listeners have run).
enum class TaskSlot { User, Gdi, Dos, Shell, Hook, Count };

struct TaskStart {
    HMODULE module;             // module the task runs (0: none, for the test body or viewer)
    HINSTANCE instance;         // 0: the kernel makes a new instance of the module
    std::string commandTail;    // as in the program segment prefix, without the length byte
    WORD showCommand = 1;       // SW_SHOWNORMAL
    std::string name;           // for traces
    std::function<int()> body;  // the task's code (its WinMain); its result is the exit code
};

class Scheduler {
  public:
    virtual ~Scheduler() = default;

    // Creates a task, runs it until its first yield and returns its handle (0 on failure).
    virtual HTASK start(TaskStart start) = 0;
    // The task that holds the baton.
    virtual HTASK current() const = 0;
    // Gives the baton to the next task with work, round-robin; returns when it comes back. Returns at once
    // when no other task has work.
    virtual void yield() = 0;
    // Blocks the current task until it is woken and then gets the baton (GetMessage with an empty queue).
    // While every task waits, the idle handlers run (timers due on a virtual clock, scripted input).
    virtual void waitForWork() = 0;
    // Like yield, but `task` runs next when it has work (DirectedYield; a SendMessage to another task).
    virtual void directedYield(HTASK task) = 0;
    // Like waitForWork, but `task` gets the baton first when it has work (a sender waiting for the reply
    // of the receiver it has just woken).
    virtual void waitForWorkHandingTo(HTASK task) = 0;
    // Marks a task as having work (a message was posted or sent to it, input arrived).
    virtual void wake(HTASK task) = 0;
    // Ends the calling task: exit listeners run, its slots and what it owned are freed, the baton passes on.
    // The task's stack unwinds (destructors run); the session's first task cannot exit.
    [[noreturn]] virtual void exitCurrent(int exitCode) = 0;
    // Ends every task but the first, newest first, each unwinding on its own thread from the yield point it
    // waits in. Called by the first task when the session closes; no task can start afterwards.
    virtual void endOtherTasks() = 0;

    // Idle handlers run when no task has work; one that produced work returns true.
    virtual void addIdleHandler(std::function<bool()> handler) = 0;
    // Exit listeners run on the exiting task before its slots are destroyed, the latest registered first.
    // While they run the task's yield points return at once.
    virtual void addExitListener(std::function<void(HTASK)> listener) = 0;
    // Start listeners run on the starting task, after the new task exists and before its code runs, so a
    // layer can hand the new task what it inherits (the DOS layer: current drive and directories).
    virtual void addStartListener(std::function<void(HTASK parent, HTASK child)> listener) = 0;

    virtual bool isTask(HTASK task) const = 0;
    // Tasks in creation order.
    virtual std::vector<HTASK> tasks() const = 0;
    virtual HMODULE moduleOf(HTASK task) const = 0;
    virtual HINSTANCE instanceOf(HTASK task) const = 0;
    virtual const std::string& commandTailOf(HTASK task) const = 0;
    virtual WORD showCommandOf(HTASK task) const = 0;

    // The slot object of a task, or null. setSlot takes ownership (with its deleter).
    virtual void* slot(HTASK task, TaskSlot slot) const = 0;
    virtual void setSlot(HTASK task, TaskSlot slot, std::shared_ptr<void> value) = 0;
};

// The current session's scheduler's current task, or 0 outside a session.
HTASK currentTask();

// Makes the scheduler of a new session. The calling thread becomes its first task, named `firstTaskName`,
// and holds the baton. The first task cannot exit; destroying the scheduler ends every other task.
std::unique_ptr<Scheduler> createScheduler(const std::string& firstTaskName);

}  // namespace orva::kernel

#endif
