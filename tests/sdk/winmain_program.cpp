// A Win16 program built against the installed SDK with its entry point: a window with a button that ends
// the program.
#include <windows.h>

namespace {

// The button is created with this value as its child id, and frameProc compares it with wParam of
// WM_COMMAND, which in Win16 holds the id alone.
constexpr int kDoneId = 1;

LRESULT CALLBACK frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (wParam == kDoneId) DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int showCommand) {
    // Win16 instances of a program share its window classes, so only the first instance, which
    // gets a null previous, registers the class.
    if (!previous) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = frameProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        // A system colour stands in for a brush as its index plus one, so that no colour is
        // mistaken for a null brush.
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "SdkFrame";
        if (!RegisterClass(&wc)) return 1;
    }
    HWND frame = CreateWindow("SdkFrame", "SDK Program", WS_OVERLAPPEDWINDOW, 40, 40, 320, 200, 0, 0,
                              instance, nullptr);
    CreateWindow("BUTTON", "Done", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 110, 60, 90, 30, frame,
                 HMENU(kDoneId), instance, nullptr);
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    MSG msg;
    // GetMessage returns zero on the WM_QUIT that PostQuitMessage(0) causes, leaving the exit code
    // 0 in msg.wParam.
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}
