// ORVATSR, the product's DOS resident component, as the platform runs it: it answers INT 2Fh on its
// multiplex id (169 unless configured otherwise) with AL = function:
//   0  installed check: carry cleared, AX = ORVATSR_ANSWER
//   1  time: carry cleared, DX:AX = hundredths of a second since midnight, local time of the session
//   2  enable Ctrl+Alt+Del: BX = flag (BL = BL or BH); carry cleared, AX = ORVATSR_ANSWER
//   3  Ctrl+Alt+Del state: carry cleared, AX = ORVATSR_ANSWER, BX = 1 when enabled, else 0
// It is present when the session's machine.ini lists it among the resident components, unless a test says
// otherwise; absent, it leaves every call unanswered.
#ifndef ORVA_ORVATSR_H
#define ORVA_ORVATSR_H

#include <windows.h>

// The value the installed check answers with, known to the product libraries and the resident component.
#define ORVATSR_ANSWER 0x5254
#define ORVATSR_DEFAULT_ID 169

// presence: 1 present, 0 absent, -1 as the machine says. id: the multiplex id it answers on. Both hold for
// the open session only: every session starts with the machine's word and id 169.
WINAPI_EXPORT void WINAPI OrvaTsrConfigure(int presence, BYTE id);
// The Ctrl+Alt+Del flag functions 2 and 3 set and report (resets with OrvaTsrConfigure).
WINAPI_EXPORT BOOL WINAPI OrvaTsrCadEnabled(void);

#endif
