// Drives the WinMain program in place of a person: clicks its button through the host interface and
// checks that the program has ended.
#include <orvahost.h>
#include <orvaprogram.h>
#include <windows.h>

#include <cstdio>

int WINAPI OrvaProgramDrive(HTASK program) {
    HWND frame = FindWindow("SdkFrame", nullptr);
    HWND button = frame ? GetWindow(frame, GW_CHILD) : HWND();
    if (!IsTask(program) || !IsWindowVisible(frame) || !button) {
        std::fprintf(stderr, "winmain driver: the program shows no window with a button\n");
        return 1;
    }
    RECT r;
    GetWindowRect(button, &r);
    if (!OrvaHostClick((r.left + r.right) / 2, (r.top + r.bottom) / 2)) {
        std::fprintf(stderr, "winmain driver: %s\n", OrvaHostLastError());
        return 1;
    }
    if (IsTask(program) || IsWindow(frame)) {
        std::fprintf(stderr, "winmain driver: the program did not end on the click\n");
        return 1;
    }
    std::printf("winmain program ran and ended\n");
    return 0;
}
