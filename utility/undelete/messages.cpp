// The undelete area's messages: library strings formatted with their arguments. A string that cannot be
// loaded falls back to "Out of memory!" in the system-modal box, as the load itself failing means the
// system is short of memory.
#include <cstdarg>

#include "../frame/library_module.h"
#include "undelete_internal.h"

namespace orva::undelete {

namespace {

constexpr UINT kCaption = 1031;
constexpr UINT kBadClusterText = 1043;
constexpr UINT kDirectoryTooBigText = 1044;
constexpr UINT kOutOfMemoryText = 1051;
constexpr UINT kUnableToReadText = 1065;
constexpr UINT kSystemErrorCaption = 1066;

bool loadText(UINT id, char (&buffer)[512]) {
    return ORVALOADSTRING(utility::libraryInstance(), id, buffer, sizeof(buffer)) > 0;
}

int showFormatted(UINT textId, UINT captionId, UINT type, va_list args) {
    char format[512], caption[512];
    if (!loadText(textId, format) || !loadText(captionId, caption)) {
        char outOfMemory[512] = "Out of memory!";
        loadText(kOutOfMemoryText, outOfMemory);
        return MessageBox(0, outOfMemory, nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    }
    char text[1025];
    wvsprintf(text, format, args);
    MessageBeep(0);
    return MessageBox(0, text, caption, type);
}

int showBox(UINT textId, UINT captionId, UINT type, ...) {
    va_list args;
    va_start(args, type);
    const int answer = showFormatted(textId, captionId, type, args);
    va_end(args);
    return answer;
}

}  // namespace

void showMessage(UINT id, ...) {
    va_list args;
    va_start(args, id);
    showFormatted(id, kCaption, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL, args);
    va_end(args);
}

void showFailure(Failure failure, BYTE drive) {
    const int letter = 'A' + drive;
    if (failure == Failure::BadCluster) showMessage(kBadClusterText, letter, letter);
    if (failure == Failure::DirectoryTooBig) showMessage(kDirectoryTooBigText);
}

bool askRetryOutOfMemory() {
    return showBox(kOutOfMemoryText, kCaption, MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDRETRY;
}

bool askRetryRead(BYTE drive) {
    return showBox(kUnableToReadText, kSystemErrorCaption, MB_RETRYCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL,
                   'A' + drive) == IDRETRY;
}

}  // namespace orva::undelete
