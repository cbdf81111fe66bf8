// _ERROR: the development trace, one line to the auxiliary device per call. The device is opened for each
// line and closed again: a DOS handle belongs to the task that opened it, and a handle kept from one task
// would, in another, name whatever file that task has under the same number.
#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLineSize = 150;

}  // namespace

WINAPI_EXPORT int WINAPI _ERROR(LPCSTR text, int line, LONG a, LONG b, BOOL show) {
    if (!OMEMISUSABLEPOINTER(text)) text = "";
    // The formatter writes at most 1024 characters; the trace line keeps what fits its 150 bytes.
    char formatted[1025] = "";
    wsprintf(formatted, "ERROR: in %s at %d ** %ld %ld \r\n", text, line, a, b);
    char buffer[kLineSize];
    const size_t length = std::min(std::strlen(formatted), size_t(kLineSize - 1));
    std::memcpy(buffer, formatted, length);
    buffer[length] = '\0';
    const HFILE aux = _lopen("aux.", OF_WRITE);
    if (aux != HFILE_ERROR) {
        _lwrite(aux, buffer, UINT(length));
        _lclose(aux);
    }
    if (show) MessageBox(0, buffer, "ERROR", MB_OK);
    return 0;
}
