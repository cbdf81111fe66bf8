/*
 * Runs the editor's file, Find and About dialogs and does the text search behind Find. Both file
 * dialogs share one routine, which changes the caller's path only after the user confirms. Find is
 * modeless: its heap state reaches the dialog procedure as the creation parameter, stays in the
 * window's DWL_USER slot and is deleted with the window. That state points at the caller's
 * request, which must therefore outlive the dialog.
 */
#include "dialogs.h"

#include <commdlg.h>

#include <algorithm>

#include "notepad_ids.h"

namespace orva::programs::notepad {

namespace {

HINSTANCE instanceOf(HWND window) {
    return HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
}

// Moves a dialog placed by its template back onto the screen where it would stick out.
void keepOnScreen(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The outer max wins: with a 640 pixel screen, a 300 wide dialog at 500 moves to 340, while a
    // 700 wide one gets 0 rather than -60, keeping its left edge visible.
    const int x = std::max(0, std::min<int>(r.left, GetSystemMetrics(SM_CXSCREEN) - width));
    const int y = std::max(0, std::min<int>(r.top, GetSystemMetrics(SM_CYSCREEN) - height));
    if (x != r.left || y != r.top) MoveWindow(dialog, x, y, width, height, FALSE);
}

std::string itemText(HWND dialog, int id) {
    char buffer[260] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

struct FindState {
    FindRequest* request;
    std::function<void()> findNext;
};

BOOL CALLBACK findProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = static_cast<FindState*>(GetWindowPtr(dialog, DWL_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<FindState*>(lParam);
            SetWindowPtr(dialog, DWL_USER, state);
            keepOnScreen(dialog);
            SetDlgItemText(dialog, IDC_FINDTEXT, state->request->what.c_str());
            CheckDlgButton(dialog, IDC_MATCHCASE, state->request->matchCase);
            CheckRadioButton(dialog, IDC_UP, IDC_DOWN, state->request->down ? IDC_DOWN : IDC_UP);
            EnableWindow(GetDlgItem(dialog, IDOK), !state->request->what.empty());
            return TRUE;
        }
        case WM_COMMAND:
            // The slot is null until WM_INITDIALOG has stored the state.
            if (!state) return FALSE;
            if (wParam == IDC_FINDTEXT && HIWORD(lParam) == EN_CHANGE) {
                EnableWindow(GetDlgItem(dialog, IDOK),
                             GetWindowTextLength(GetDlgItem(dialog, IDC_FINDTEXT)) > 0);
                return TRUE;
            }
            if (wParam == IDOK) {
                state->request->what = itemText(dialog, IDC_FINDTEXT);
                state->request->matchCase = IsDlgButtonChecked(dialog, IDC_MATCHCASE) != 0;
                state->request->down = IsDlgButtonChecked(dialog, IDC_UP) == 0;
                // The dialog stays open after a search, so the button can be pressed again for the
                // next match.
                if (!state->request->what.empty()) state->findNext();
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                // A modeless dialog is ended with DestroyWindow; EndDialog is for modal ones.
                DestroyWindow(dialog);
                return TRUE;
            }
            return FALSE;
        case WM_NCDESTROY:
            delete state;
            SetWindowPtr(dialog, DWL_USER, nullptr);
            return FALSE;
        default:
            return FALSE;
    }
}

BOOL CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

std::string lowered(std::string text) {
    // Win16 takes a length of 0 as 65,536 bytes, hence the test for empty text. Lowering in place
    // keeps the length, so offsets found in the result also fit the original.
    if (!text.empty()) AnsiLowerBuff(text.data(), UINT(text.size()));
    return text;
}

// Fills the record both file dialogs share: text files first, the directory and name of `path`.
bool askFile(HWND owner, std::string& path, bool save) {
    char file[260] = "";
    std::string directory;
    const size_t separator = path.find_last_of('\\');
    if (separator != std::string::npos) {
        // A root keeps its backslash: "C:\A.TXT" gives "C:\", since "C:" alone would mean the
        // drive's current directory. "C:\DOCS\A.TXT" gives "C:\DOCS".
        directory = path.substr(0, separator == 2 ? 3 : separator);
        if (save) lstrcpyn(file, path.c_str() + separator + 1, sizeof file);
    }
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = instanceOf(owner);
    // Pairs of label and pattern; the literal's own final NUL makes the double NUL that ends the
    // list.
    ofn.lpstrFilter = "Text Files (*.TXT)\0*.txt\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    ofn.lpstrDefExt = "txt";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn))) return false;
    path = file;
    return true;
}

}  // namespace

bool askOpenFileName(HWND owner, std::string& path) {
    return askFile(owner, path, false);
}

bool askSaveFileName(HWND owner, std::string& path) {
    return askFile(owner, path, true);
}

HWND openFindDialog(HWND owner, FindRequest& request, std::function<void()> findNext) {
    auto* state = new FindState{&request, std::move(findNext)};
    const HWND dialog =
        CreateDialogParam(instanceOf(owner), MAKEINTRESOURCE(IDD_FIND), owner, findProc, LPARAM(state));
    // Without a window to take ownership, the state has to be freed here.
    if (!dialog) delete state;
    return dialog;
}

void showAbout(HWND owner) {
    DialogBox(instanceOf(owner), MAKEINTRESOURCE(IDD_ABOUT), owner, aboutProc);
}

size_t findIn(const std::string& text, const FindRequest& request, size_t from) {
    const size_t n = request.what.size();
    if (n == 0 || n > text.size()) return std::string::npos;
    const std::string haystack = request.matchCase ? text : lowered(text);
    const std::string needle = request.matchCase ? request.what : lowered(request.what);
    from = std::min(from, text.size());
    // No wrapping round: the search ends at the end of the text.
    if (request.down) return haystack.find(needle, from);
    // Backwards: the match must end at or before `from`.
    return from < n ? std::string::npos : haystack.rfind(needle, from - n);
}

}  // namespace orva::programs::notepad
