// The resident component behind multiplex id 169. It keeps one flag (whether Ctrl+Alt+Del is enabled) and
// reads the time through DOS, so it needs nothing from the platform beyond its public interrupts.
#include <orvatsr.h>

namespace {

int g_presence = -1;
BYTE g_id = ORVATSR_DEFAULT_ID;
bool g_cadEnabled = true;

bool present() {
    return g_presence >= 0 ? g_presence == 1 : DOSIsResidentConfigured("ORVATSR") != FALSE;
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
            g_cadEnabled = regs->bl() != 0;
            regs->ax = ORVATSR_ANSWER;
            break;
        case 3:
            regs->ax = ORVATSR_ANSWER;
            regs->bx = g_cadEnabled ? 1 : 0;
            break;
        default:
            return FALSE;
    }
    regs->setCarry(false);
    return TRUE;
}

const bool kRegistered = [] {
    DOSSetMultiplexHandler(g_id, answer);
    return true;
}();

}  // namespace

WINAPI_EXPORT void WINAPI OrvaTsrConfigure(int presence, BYTE id) {
    DOSSetMultiplexHandler(g_id, nullptr);
    g_presence = presence < 0 ? -1 : (presence ? 1 : 0);
    g_id = id;
    g_cadEnabled = true;
    DOSSetMultiplexHandler(g_id, answer);
}

WINAPI_EXPORT BOOL WINAPI OrvaTsrCadEnabled(void) {
    return g_cadEnabled ? TRUE : FALSE;
}
