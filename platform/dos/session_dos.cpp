// The DOS file layer of the open session: made from its machine on first use; a task's files are closed
// when the task exits.
#include "../kernel/session.h"
#include "dos_files.h"
#include "interrupts.h"

namespace orva::dos {

DosFiles* sessionDosFiles() {
    kernel::Session* session = kernel::Session::current();
    if (!session) return nullptr;
    DosFiles& files = session->state<DosFiles>();
    if (!files.configured()) {
        files.configure(session->machine(), session->prefix());
        session->scheduler().addExitListener([](HTASK task) {
            if (DosFiles* current = sessionDosFiles()) current->taskExited(task);
        });
        // A started program begins in the drive and directories of the task that started it, as a DOS
        // child process does.
        session->scheduler().addStartListener([](HTASK parent, HTASK child) {
            if (DosFiles* current = sessionDosFiles()) current->inheritTaskState(parent, child);
        });
        // The devices (AUX to the trace log, NUL, CON, PRN) and the interrupts' per-task state come up with
        // the file layer, so OpenFile("AUX") works before any interrupt has been called.
        SessionDos interrupts;
        sessionDos(interrupts);
    }
    return &files;
}

}  // namespace orva::dos
