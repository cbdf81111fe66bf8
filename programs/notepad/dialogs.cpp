/*
 * Runs Notepad's dialogs and does its text search. The file dialogs share one routine, which
 * changes the caller's path only when a file is chosen. The Find dialog is modeless: it is created
 * first, then given an object that handles its messages, and only then filled from the caller's
 * request. Find Next writes the controls back into that request and calls the caller's function,
 * which does the searching, so the request must outlive the dialog.
 */
#include "dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <memory>

#include <win16pp/window.h>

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
    // The outer max wins, so a dialog larger than the screen keeps its left edge visible. On a
    // 640-wide screen a dialog 300 wide at 400 moves to 340; one 700 wide goes to 0, not -60.
    const int x = std::max(0, std::min<int>(r.left, GetSystemMetrics(SM_CXSCREEN) - width));
    const int y = std::max(0, std::min<int>(r.top, GetSystemMetrics(SM_CYSCREEN) - height));
    if (x != r.left || y != r.top) MoveWindow(dialog, x, y, width, height, FALSE);
}

// Text beyond 259 characters is cut; an empty field gives "".
std::string itemText(HWND dialog, int id) {
    char buffer[260] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// The Find dialog's object, adopted by the dialog once it exists and freed with it.
class FindDialog final : public win16pp::Window {
  public:
    FindDialog(FindRequest& request, std::function<void()> findNext)
        : request_(request), findNext_(std::move(findNext)) {}

    // Places the dialog and shows the request in its controls.
    void show() const {
        const HWND dialog = hwnd();
        keepOnScreen(dialog);
        SetDlgItemText(dialog, IDC_FINDTEXT, request_.what.c_str());
        CheckDlgButton(dialog, IDC_MATCHCASE, request_.matchCase);
        CheckRadioButton(dialog, IDC_UP, IDC_DOWN, request_.down ? IDC_DOWN : IDC_UP);
        // Find Next starts disabled when there is nothing to search for; the EN_CHANGE case below
        // keeps it in step with the typing.
        EnableWindow(GetDlgItem(dialog, IDOK), !request_.what.empty());
    }

  private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && command(wParam, lParam)) return 0;
        return defaultProcedure(message, wParam, lParam);
    }

    bool command(WPARAM id, LPARAM lParam) {
        const HWND dialog = hwnd();
        // In Win16 the control's id is in wParam and its notification code in the high word of
        // lParam.
        if (id == IDC_FINDTEXT && HIWORD(lParam) == EN_CHANGE) {
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLength(GetDlgItem(dialog, IDC_FINDTEXT)) > 0);
            return true;
        }
        if (id == IDOK) {
            request_.what = itemText(dialog, IDC_FINDTEXT);
            request_.matchCase = IsDlgButtonChecked(dialog, IDC_MATCHCASE) != 0;
            // Read from the Up button, so the search goes down unless Up is checked.
            request_.down = IsDlgButtonChecked(dialog, IDC_UP) == 0;
            // The request is complete before the call, as the callback takes no arguments. The
            // dialog stays open for the next search.
            if (!request_.what.empty()) findNext_();
            return true;
        }
        if (id == IDCANCEL) {
            // A modeless dialog is ended with DestroyWindow, not EndDialog. This object goes with
            // it, so no member may be used after this call.
            DestroyWindow(dialog);
            return true;
        }
        return false;
    }

    FindRequest& request_;
    std::function<void()> findNext_;
};

// The dialog procedure the Find dialog is made with: the focus to its first control, the rest is its
// object's.
BOOL CALLBACK findProc(HWND, UINT message, WPARAM, LPARAM) {
    // TRUE for WM_INITDIALOG lets the dialog manager set the focus; FALSE leaves the other
    // messages to its default handling.
    return message == WM_INITDIALOG;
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
    // Lowers the bytes in place, so positions found in the result also hold for the original text.
    // A length of 0 means 65,536 bytes to this call, hence the test.
    if (!text.empty()) AnsiLowerBuff(text.data(), UINT(text.size()));
    return text;
}

// Fills the record both file dialogs share: text files first, the directory and name of `path`.
bool askFile(HWND owner, std::string& path, bool save) {
    char file[260] = "";
    std::string directory;
    const size_t separator = path.find_last_of('\\');
    if (separator != std::string::npos) {
        // The root keeps its backslash: "C:\A.TXT" has it at 2 and gives "C:\", while
        // "C:\DOCS\A.TXT" has it at 7 and gives "C:\DOCS".
        directory = path.substr(0, separator == 2 ? 3 : separator);
        // Only saving offers the present name; for opening, the name field starts empty.
        if (save) lstrcpyn(file, path.c_str() + separator + 1, sizeof file);
    }
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = instanceOf(owner);
    // Pairs of label and pattern, each ended by a NUL; the literal's own final NUL makes the
    // double one that ends the list.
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
    auto object = std::make_unique<FindDialog>(request, std::move(findNext));
    const HWND dialog = CreateDialog(instanceOf(owner), MAKEINTRESOURCE(IDD_FIND), owner, findProc);
    if (!dialog) return 0;
    // If the object cannot be attached, the dialog would be left without its behaviour, so it is
    // destroyed and the caller gets 0.
    FindDialog* find = win16pp::adopt<DWL_USER>(dialog, std::move(object));
    if (!find) {
        DestroyWindow(dialog);
        return 0;
    }
    find->show();
    return dialog;
}

void showAbout(HWND owner) {
    DialogBox(instanceOf(owner), MAKEINTRESOURCE(IDD_ABOUT), owner, aboutProc);
}

// Backwards, a match may start no later than from - n. For "ab" in "abcab", from 5 finds 3, from 3
// finds 0, and from 0 finds nothing; the test of from < n also keeps the unsigned subtraction from
// wrapping.
size_t findIn(const std::string& text, const FindRequest& request, size_t from) {
    const size_t n = request.what.size();
    if (n == 0 || n > text.size()) return std::string::npos;
    const std::string haystack = request.matchCase ? text : lowered(text);
    const std::string needle = request.matchCase ? request.what : lowered(request.what);
    from = std::min(from, text.size());
    if (request.down) return haystack.find(needle, from);
    // Backwards: the match must end at or before `from`.
    return from < n ? std::string::npos : haystack.rfind(needle, from - n);
}

}  // namespace orva::programs::notepad
