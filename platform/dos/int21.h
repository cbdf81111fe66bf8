// INT 21h: DOS functions in registers, served by the DOS file layer. DOS3Call runs it for the current task
// of the session; tests run it on a DosFiles of their own with a clock of their own.
#ifndef ORVA_DOS_INT21_H
#define ORVA_DOS_INT21_H

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "../kernel/clock.h"
#include "dos_files.h"

namespace orva::dos {

// A byte range locked by function 5Ch through one open file.
struct RecordLock {
    std::weak_ptr<OpenFile> file;
    char drive = 0;
    std::string path;
    DWORD offset = 0, length = 0;
};

// The INT 21h state of one task: its disk transfer address and the error function 59h reports.
struct TaskInt21 {
    std::array<BYTE, 128> defaultTransferArea{};  // the task's own, as at offset 80h of its program prefix
    void* transferArea = nullptr;                 // null: the default one
    WORD lastError = 0;
};

// The INT 21h state of a session.
struct Int21State {
    std::unordered_map<WORD, TaskInt21> tasks;
    std::vector<RecordLock> locks;
    WORD tempNames = 0;  // the counter behind names of function 5Ah

    TaskInt21& task(HTASK task) { return tasks[task.value]; }
    void taskExited(HTASK task);
};

// What the machine says that INT 21h answers with.
struct DosMachineFacts {
    WORD dosVersion = 0x0005;  // AL major, AH minor
    std::string timeZone = "PST8PDT";
    kernel::SessionClock* clock = nullptr;  // dates and times; without one they read as 1980-01-01 00:00
};

// Runs the function in AH (with AL) for `task`; on failure sets carry and AX to the DOS error code.
void runInt21(DosFiles& dos, Int21State& state, const DosMachineFacts& facts, HTASK task, DOSREGS& regs);

}  // namespace orva::dos

#endif
