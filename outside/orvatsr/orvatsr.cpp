// The resident component behind multiplex id 169. It keeps one flag (whether Ctrl+Alt+Del is enabled) and
// reads the time through DOS, so it needs nothing from the platform beyond its public interrupts.
#include <orvamodule.h>
#include <orvatsr.h>

namespace {

// What a test's OrvaTsrConfigure and the callers of function 2 change, for one session.
struct TsrState {
    int presence = -1;  // 1 present, 0 absent, -1 as the machine says
    BYTE id = ORVATSR_DEFAULT_ID;
    bool cadEnabled = true;
};

TsrState& tsr() {
    return orva::sessionState<TsrState>();
}

bool present() {
    if (!orva::kernel::sessionIsOpen()) return false;
    const int presence = tsr().presence;
    return presence >= 0 ? presence == 1 : DOSIsResidentConfigured("ORVATSR") != FALSE;
}

BOOL WINAPI answer(LPDOSREGS regs) {
    if (!present()) return FALSE;
    switch (regs->al()) {
        case 0:
            regs->ax = ORVATSR_ANSWER;
            break;
        case 1: {
            DOSREGS time{};
            time.setAh(0x2C);
            DOS3Call(&time);
            const DWORD hundredths =
                ((DWORD(time.ch()) * 60 + time.cl()) * 60 + time.dh()) * 100 + DWORD(time.dl());
            regs->ax = WORD(hundredths);
            regs->dx = WORD(hundredths >> 16);
            break;
        }
        case 2:
            tsr().cadEnabled = regs->bl() != 0;
            regs->ax = ORVATSR_ANSWER;
            break;
        case 3:
            regs->ax = ORVATSR_ANSWER;
            regs->bx = tsr().cadEnabled ? 1 : 0;
            break;
        default:
            return FALSE;
    }
    regs->setCarry(false);
    return TRUE;
}

// Installed on the default id in every session, as the component is loaded before Windows starts.
const bool kRegistered = [] {
    DOSSetMultiplexHandler(ORVATSR_DEFAULT_ID, answer);
    return true;
}();

}  // namespace

WINAPI_EXPORT void WINAPI OrvaTsrConfigure(int presence, BYTE id) {
    if (!orva::kernel::sessionIsOpen()) return;
    TsrState& state = tsr();
    DOSSetMultiplexHandler(state.id, nullptr);
    state = TsrState{presence < 0 ? -1 : (presence ? 1 : 0), id, true};
    DOSSetMultiplexHandler(state.id, answer);
}

WINAPI_EXPORT BOOL WINAPI OrvaTsrCadEnabled(void) {
    return orva::kernel::sessionIsOpen() && tsr().cadEnabled ? TRUE : FALSE;
}
