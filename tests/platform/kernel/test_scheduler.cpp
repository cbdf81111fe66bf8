// The scheduler: round-robin among tasks with work, deterministic order, the first yield of a new task,
// waiting and waking, idle handlers, exit and what an exiting task leaves behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/atoms.h"
#include "kernel/memory.h"
#include "session_test.h"

namespace {

using orva::kernel::currentTask;

class SchedulerTest : public orva::test::SessionTest {};

// A queue of our own per task: a "post" appends to the receiver's queue and wakes it.
struct Mailboxes {
    std::vector<std::vector<int>> queues;
    std::vector<HTASK> tasks;
};

// Two tasks that post to each other and wait: each step is recorded in one trace, which must come out the
// same on every run.
std::vector<std::string> runPingPong(orva::kernel::Scheduler& scheduler) {
    std::vector<std::string> trace;
    Mailboxes mail;
    mail.queues.resize(2);
    mail.tasks.resize(2);
    auto body = [&](int self) {
        return [&, self]() {
            const int other = 1 - self;
            for (int round = 0; round < 4; ++round) {
                mail.queues[other].push_back(round * 10 + self);
                trace.push_back("t" + std::to_string(self) + " posts " + std::to_string(round * 10 + self));
                scheduler.wake(mail.tasks[other]);
                scheduler.yield();
                while (mail.queues[self].empty())
                    scheduler.waitForWork();
                trace.push_back("t" + std::to_string(self) + " gets " +
                                std::to_string(mail.queues[self].front()));
                mail.queues[self].erase(mail.queues[self].begin());
            }
            return 0;
        };
    };
    for (int i = 0; i < 2; ++i) {
        orva::kernel::TaskStart start;
        start.name = "ping" + std::to_string(i);
        start.body = body(i);
        // The handle is known before the task's first post needs it: tasks[i] is set by the time the other
        // task reads it, because task i only yields after posting.
        mail.tasks[i] = scheduler.start(std::move(start));
        EXPECT_NE(mail.tasks[i], 0);
    }
    while (scheduler.tasks().size() > 1)
        scheduler.yield();
    return trace;
}

TEST_F(SchedulerTest, TwoTasksPostingToEachOtherRunInTheSameOrderEveryTime) {
    const std::vector<std::string> first = runPingPong(scheduler());
    ASSERT_EQ(first.size(), 16u);
    // Each task gets the other's posts, in the order they were posted.
    std::vector<std::string> byZero, byOne;
    for (const std::string& step : first) {
        if (step.rfind("t0 gets", 0) == 0) byZero.push_back(step.substr(8));
        if (step.rfind("t1 gets", 0) == 0) byOne.push_back(step.substr(8));
    }
    EXPECT_EQ(byZero, (std::vector<std::string>{"1", "11", "21", "31"}));
    EXPECT_EQ(byOne, (std::vector<std::string>{"0", "10", "20", "30"}));
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(runPingPong(scheduler()), first) << "run " << run;
}

TEST_F(SchedulerTest, NewTaskRunsUntilItsFirstYieldThenTheStarterContinues) {
    std::vector<std::string> trace;
    const HTASK starter = currentTask();
    HTASK child = startTask("child", [&] {
        trace.push_back("child starts");
        EXPECT_EQ(GetCurrentTask(), currentTask());
        scheduler().yield();
        trace.push_back("child resumes");
        return 0;
    });
    trace.push_back("starter continues");
    EXPECT_EQ(currentTask(), starter);
    EXPECT_TRUE(IsTask(child));
    EXPECT_EQ(GetNumTasks(), 2);
    scheduler().yield();
    EXPECT_EQ(trace, (std::vector<std::string>{"child starts", "starter continues", "child resumes"}));
    EXPECT_FALSE(IsTask(child));
    EXPECT_EQ(GetNumTasks(), 1);
}

TEST_F(SchedulerTest, RoundRobinVisitsTasksInCreationOrderAndSkipsWaitingOnes) {
    std::vector<std::string> trace;
    bool stop = false;
    auto spinner = [&](const std::string& name) {
        return [&, name] {
            while (!stop) {
                trace.push_back(name);
                scheduler().yield();
            }
            return 0;
        };
    };
    startTask("a", spinner("a"));
    const HTASK sleeper = startTask("sleeper", [&] {
        trace.push_back("sleeper waits");
        scheduler().waitForWork();
        trace.push_back("sleeper woken");
        return 0;
    });
    startTask("b", spinner("b"));
    trace.clear();
    scheduler().yield();  // a, b, back to us: the sleeper has no work
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    trace.clear();
    scheduler().wake(sleeper);
    scheduler().yield();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "sleeper woken", "b"}));
    stop = true;
    scheduler().yield();
    EXPECT_EQ(GetNumTasks(), 1);
}

TEST_F(SchedulerTest, DirectedYieldAndHandingOverWhileWaitingPickTheTaskThatRunsNext) {
    std::vector<std::string> trace;
    bool stop = false;
    auto spinner = [&](const std::string& name) {
        return [&, name] {
            while (!stop) {
                trace.push_back(name);
                scheduler().yield();
            }
            return 0;
        };
    };
    startTask("a", spinner("a"));
    startTask("b", spinner("b"));
    const HTASK c = startTask("c", spinner("c"));
    trace.clear();
    DirectedYield(c);  // c first, then round-robin from c: back to us
    EXPECT_EQ(trace, (std::vector<std::string>{"c"}));
    trace.clear();
    // A sender that woke its receiver waits for the reply, and the receiver runs first.
    const HTASK sender = currentTask();
    const HTASK receiver = startTask("receiver", [&] {
        while (!stop) {
            scheduler().waitForWork();
            trace.push_back("receiver replies");
            scheduler().wake(sender);
        }
        return 0;
    });
    trace.clear();
    scheduler().wake(receiver);
    scheduler().waitForWorkHandingTo(receiver);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "receiver replies");
    trace.clear();
    DirectedYield(currentTask());  // to itself: an ordinary yield
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    stop = true;
    scheduler().wake(receiver);
    scheduler().yield();
    EXPECT_EQ(GetNumTasks(), 1);
}

TEST_F(SchedulerTest, WakingARunningTaskMakesItsNextWaitReturnAtOnce) {
    int waits = 0;
    startTask("self-waker", [&] {
        scheduler().wake(currentTask());
        scheduler().waitForWork();  // returns: the wake came first
        ++waits;
        return 0;
    });
    EXPECT_EQ(waits, 1);
}

TEST_F(SchedulerTest, IdleHandlersRunWhenEveryTaskWaits) {
    const HTASK first = currentTask();
    HTASK sleeper;
    int idleCalls = 0;
    // Stands for the timers: while everybody waits, time moves to the next due timer, which wakes a task.
    scheduler().addIdleHandler([&] {
        ++idleCalls;
        if (GetTickCount() < 100) {
            advanceClock(50);
        } else {
            scheduler().wake(IsTask(sleeper) ? sleeper : first);
        }
        return true;
    });
    DWORD wokeAt = 0;
    sleeper = startTask("sleeper", [&] {
        scheduler().waitForWork();
        wokeAt = GetTickCount();
        return 0;
    });
    scheduler().waitForWork();
    EXPECT_EQ(wokeAt, 100u);
    EXPECT_FALSE(IsTask(sleeper));
    EXPECT_EQ(idleCalls, 4);  // two advances, the sleeper's wake, then ours after the sleeper exited
}

TEST_F(SchedulerTest, ExitListenersAndSlotsRunOnTheExitingTask) {
    std::vector<std::string> trace;
    scheduler().addExitListener([&](HTASK task) {
        trace.push_back("first listener, own task: " + std::to_string(task == currentTask()));
    });
    scheduler().addExitListener([&](HTASK) { trace.push_back("second listener"); });
    struct SlotProbe {
        std::vector<std::string>* trace;
        ~SlotProbe() { trace->push_back("slot destroyed"); }
    };
    startTask("owner", [&] {
        auto probe = std::make_shared<SlotProbe>();
        probe->trace = &trace;
        scheduler().setSlot(currentTask(), orva::kernel::TaskSlot::User, probe);
        EXPECT_NE(scheduler().slot(currentTask(), orva::kernel::TaskSlot::User), nullptr);
        EXPECT_EQ(scheduler().slot(currentTask(), orva::kernel::TaskSlot::Gdi), nullptr);
        return 0;
    });
    // The latest listener first, then the slots.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"second listener", "first listener, own task: 1", "slot destroyed"}));
}

// A layer made on first use registers its listener from inside another listener: safe, and the new one
// runs from the next exit on.
TEST_F(SchedulerTest, AListenerAddedWhileATaskExitsRunsFromTheNextExit) {
    int lateCalls = 0;
    for (int i = 0; i < 8; ++i) {  // enough registrations to make the list grow while it is walked
        scheduler().addExitListener([&, i](HTASK) {
            if (i == 0) scheduler().addExitListener([&](HTASK) { ++lateCalls; });
        });
    }
    startTask("first", [] { return 0; });
    EXPECT_EQ(lateCalls, 0);
    startTask("second", [] { return 0; });
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(SchedulerTest, ATaskUnwindingFromExitKeepsRunningItsDestructorsWhenTheSessionCloses) {
    bool finished = false;
    startTask("slow to exit", [&] {
        struct WaitsInItsDestructor {
            orva::kernel::Scheduler* scheduler;
            bool* finished;
            ~WaitsInItsDestructor() {
                scheduler->waitForWork();  // the session closes while we wait here
                *finished = true;
            }
        } guard{&scheduler(), &finished};
        scheduler().exitCurrent(0);
        return 0;
    });
    EXPECT_FALSE(finished);
    reopenSession([](const std::filesystem::path&) {});
    EXPECT_TRUE(finished);
}

TEST_F(SchedulerTest, ExitCurrentUnwindsTheTaskStack) {
    bool destructorRan = false;
    bool returnedFromExit = false;
    const HTASK task = startTask("quitter", [&] {
        struct Guard {
            bool* ran;
            ~Guard() { *ran = true; }
        } guard{&destructorRan};
        scheduler().exitCurrent(3);
        returnedFromExit = true;
        return 0;
    });
    EXPECT_TRUE(destructorRan);
    EXPECT_FALSE(returnedFromExit);
    EXPECT_FALSE(IsTask(task));
}

TEST_F(SchedulerTest, TaskThatExitsLeavesNoBlocksOrAtomsBehind) {
    const size_t blocksBefore = orva::kernel::globalBlockCount();
    const size_t atomsBefore = orva::kernel::globalAtomCount();
    const DWORD freeBefore = GetFreeSpace(0);
    HGLOBAL shared;
    const ATOM kept = GlobalAddAtom("Kept by the session");
    startTask("owner", [&] {
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 1000 + i), 0);
        EXPECT_NE(GlobalLock(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 70000)), nullptr);  // locked, too
        shared = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 64);
        EXPECT_NE(GlobalAddAtom("Owner's atom"), 0);
        EXPECT_NE(GlobalAddAtom("Owner's atom"), 0);  // two references
        EXPECT_EQ(GlobalAddAtom("kept BY THE SESSION"), kept);
        EXPECT_NE(AddAtom("local atom"), 0);
        EXPECT_GT(orva::kernel::globalBlockCountOf(currentTask()), 5u);
        return 0;
    });
    // A shared block outlives its allocator (a DDE peer may hold it); nothing else does.
    EXPECT_EQ(orva::kernel::globalBlockCount(), blocksBefore + 1);
    EXPECT_NE(GlobalSize(shared), 0u);
    EXPECT_EQ(GlobalFree(shared), 0);
    EXPECT_EQ(GetFreeSpace(0), freeBefore);
    EXPECT_EQ(GlobalFindAtom("Owner's atom"), 0);
    EXPECT_EQ(GlobalFindAtom("Kept by the session"), kept);  // the session's own reference stays
    EXPECT_EQ(orva::kernel::globalAtomCount(), atomsBefore + 1);
    EXPECT_EQ(GlobalDeleteAtom(kept), 0);
    EXPECT_EQ(GlobalFindAtom("Kept by the session"), 0);
}

TEST_F(SchedulerTest, AtomDeletedByAPeerIsNotReleasedAgainWhenItsAdderExits) {
    ATOM handedOver = 0;
    startTask("sender", [&] {
        handedOver = GlobalAddAtom("Progman");  // handed to us with a message
        scheduler().yield();
        return 0;
    });
    ASSERT_NE(handedOver, 0);
    EXPECT_EQ(GlobalDeleteAtom(handedOver), 0);  // the receiver deletes what it was given
    EXPECT_EQ(GlobalFindAtom("Progman"), 0);
    const ATOM ours = GlobalAddAtom("PROGMAN");  // and adds the name again, for itself
    scheduler().yield();                         // the sender exits
    EXPECT_EQ(GlobalFindAtom("progman"), ours);
    char name[16];
    EXPECT_EQ(GlobalGetAtomName(ours, name, sizeof name), 7);
    EXPECT_STREQ(name, "PROGMAN");
}

TEST_F(SchedulerTest, TaskHandlesAreNotReusedSoon) {
    std::vector<HTASK> seen;
    for (int i = 0; i < 20; ++i) {
        const HTASK task = startTask("short", [] { return 0; });
        ASSERT_NE(task, 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), task), 0);
        seen.push_back(task);
        EXPECT_FALSE(IsTask(task));
    }
}

TEST_F(SchedulerTest, ClosingTheSessionEndsTasksBlockedInWaitOrYield) {
    int unwound = 0;
    struct Counter {
        int* count;
        ~Counter() { ++*count; }
    };
    auto make = [&](bool waits) {
        return [&, waits] {
            Counter counter{&unwound};
            for (;;) {
                if (waits) {
                    scheduler().waitForWork();
                } else {
                    scheduler().yield();
                }
            }
            return 0;
        };
    };
    startTask("waiter", make(true));
    startTask("yielder", make(false));
    const HTASK nested = startTask("starter of another", [&] {
        startTask("grandchild", make(true));
        Counter counter{&unwound};
        scheduler().waitForWork();
        return 0;
    });
    // A destructor that reaches yield points while its task unwinds: they return at once.
    startTask("polite", [&] {
        struct Polite {
            orva::kernel::Scheduler* scheduler;
            int* count;
            ~Polite() {
                scheduler->yield();
                scheduler->waitForWork();
                ++*count;
            }
        } polite{&scheduler(), &unwound};
        scheduler().waitForWork();
        return 0;
    });
    EXPECT_TRUE(IsTask(nested));
    EXPECT_EQ(GetNumTasks(), 6);
    reopenSession([](const std::filesystem::path&) {});
    EXPECT_EQ(unwound, 5);
    EXPECT_EQ(GetNumTasks(), 1);
}

TEST_F(SchedulerTest, EveryTaskWaitingWithNothingToWakeThemAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            startTask("stuck", [&] {
                scheduler().waitForWork();
                return 0;
            });
            scheduler().waitForWork();
        },
        "every task waits.*\"session\".*\"stuck\"");
}

}  // namespace

namespace {

class ProgramSegmentPrefixTest : public orva::test::SessionTest {};

TEST_F(ProgramSegmentPrefixTest, CommandTailIsReadableFromAnotherTask) {
    struct Case {
        std::string tail;
        BYTE lengthByte;
        size_t stored;
    };
    const std::string dosWindow("edit.com /h\0C:\\DOS\\EDIT.COM", 27);
    const Case cases[] = {
        {"", 0, 0},
        {"one.txt", 7, 7},
        {dosWindow, 27, 27},
        {std::string(127, 'x'), 127, 127},
        {std::string(200, 'y'), 200, 127},  // longer than the room: the length says so, 127 are kept
        {std::string(300, 'z'), 255, 127},
    };
    for (const Case& c : cases) {
        orva::kernel::TaskStart start;
        start.name = "with a tail";
        start.commandTail = c.tail;
        start.body = [this] {
            scheduler().waitForWork();
            return 0;
        };
        const HTASK task = scheduler().start(std::move(start));
        const HGLOBAL pdb = GetTaskPDB(task);
        ASSERT_NE(pdb, 0);
        EXPECT_EQ(GetTaskPDB(task), pdb);
        EXPECT_EQ(GlobalSize(pdb), 256u);
        const auto* psp = static_cast<const BYTE*>(GlobalLock(pdb));
        EXPECT_EQ(psp[0], 0xCD);
        EXPECT_EQ(psp[1], 0x20);
        EXPECT_EQ(psp[0x80], c.lengthByte);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(psp + 0x81), c.stored),
                  c.tail.substr(0, c.stored));
        if (c.stored < 127) {
            EXPECT_EQ(psp[0x81 + c.stored], 0x0D);
        }
        GlobalUnlock(pdb);
        scheduler().wake(task);
        scheduler().yield();
        EXPECT_FALSE(IsTask(task));
        EXPECT_EQ(GlobalSize(pdb), 0u);  // freed with its task
        EXPECT_EQ(GetTaskPDB(task), 0);
    }
    const HGLOBAL own = GetCurrentPDB();
    ASSERT_NE(own, 0);
    EXPECT_EQ(static_cast<const BYTE*>(GlobalLock(own))[0x80], 0);
    GlobalUnlock(own);
}

}  // namespace
