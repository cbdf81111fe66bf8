// _ERROR: the development trace. Lines go to the auxiliary device, which is opened on first use and kept
// open; a DOS handle belongs to the task that opened it, so another task opens the device for itself.
#include "trace.h"

#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

namespace orva::utility {

namespace {

constexpr int kLineSize = 150;

struct AuxDevice {
    HTASK owner = 0;
    HFILE file = HFILE_ERROR;
};
AuxDevice aux;

HFILE auxFile() {
    const HTASK task = GetCurrentTask();
    if (aux.file == HFILE_ERROR || aux.owner != task) {
        aux.file = _lopen("aux.", OF_WRITE);
        aux.owner = task;
    }
    return aux.file;
}

}  // namespace

void resetTrace() {
    aux = AuxDevice{};
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT int WINAPI _ERROR(LPCSTR text, int line, LONG a, LONG b, BOOL show) {
    if (!OMEMISUSABLEPOINTER(text)) text = "";
    // The formatter writes at most 1024 characters; the trace line keeps what fits its 150 bytes.
    char formatted[1025] = "";
    wsprintf(formatted, "ERROR: in %s at %d ** %ld %ld \r\n", text, line, a, b);
    char buffer[kLineSize];
    const size_t length = std::min(std::strlen(formatted), size_t(kLineSize - 1));
    std::memcpy(buffer, formatted, length);
    buffer[length] = '\0';
    const HFILE file = auxFile();
    if (file != HFILE_ERROR) _lwrite(file, buffer, UINT(length));
    if (show) MessageBox(0, buffer, "ERROR", MB_OK);
    return 0;
}
