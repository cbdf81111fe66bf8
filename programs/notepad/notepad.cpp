// Notepad: a text editor for small files. Its main window (class "Notepad", titled "Notepad - NAME") is
// filled by a multi-line edit that holds the whole text; the file is read and written byte for byte.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include <win16pp/window.h>

#include "common/intl_time.h"
#include "common/program.h"
#include "dialogs.h"
#include "notepad_ids.h"
#include "print.h"
#include "text_file.h"

extern const orva::kernel::ResourceTable orva_resources_notepad;

namespace orva::programs::notepad {

namespace {

constexpr const char* kClassName = "Notepad";
constexpr int kEditId = 15;

// One Notepad window's document and settings; each copy of Notepad is a task with its own.
struct Notepad : win16pp::Window {
    HINSTANCE instance = 0;
    HWND edit = 0;
    std::string path;  // the full DOS path, empty while untitled
    bool wordWrap = false;
    HWND findDialog = 0;
    FindRequest find;

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

std::string loadText(HINSTANCE instance, UINT id) {
    char buffer[256] = "";
    LoadString(instance, id, buffer, sizeof buffer);
    return buffer;
}

// A string of the table with its "%s" replaced by `argument`.
std::string formatText(HINSTANCE instance, UINT id, const std::string& argument) {
    std::string text = loadText(instance, id);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

int say(const Notepad& n, UINT id, const std::string& argument, UINT style, HWND owner = 0) {
    return MessageBox(owner ? owner : n.hwnd(), formatText(n.instance, id, argument).c_str(),
                      loadText(n.instance, IDS_APPNAME).c_str(), style);
}

std::string documentName(const Notepad& n) {
    return n.path.empty() ? loadText(n.instance, IDS_UNTITLED) : fileNamePart(n.path);
}

void updateTitle(const Notepad& n) {
    SetWindowText(n.hwnd(), formatText(n.instance, IDS_TITLE, documentName(n)).c_str());
}

std::string editText(const Notepad& n) {
    const int length = GetWindowTextLength(n.edit);
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(GetWindowText(n.edit, text.data(), length + 1)));
    return text;
}

// Puts `text` in the edit as an unchanged document with nothing to undo.
void setDocument(Notepad& n, const std::string& path, const std::string& text) {
    n.path = path;
    SetWindowText(n.edit, text.c_str());
    SendMessage(n.edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    SendMessage(n.edit, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessage(n.edit, EM_SETMODIFY, FALSE, 0);
    updateTitle(n);
}

WNDPROC editClassProcedure() {
    WNDCLASS wc{};
    return GetClassInfo(0, "Edit", &wc) ? wc.lpfnWndProc : WNDPROC(nullptr);
}

// The edit as Notepad uses it: the keyboard's way into the menu bar (Alt, Alt with a mnemonic, F10) reaches
// the edit, which has the focus; the frame, which has the menu, gets it.
LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU)
        return SendMessage(GetParent(hwnd), message, wParam, lParam);
    return CallWindowProc(editClassProcedure(), hwnd, message, wParam, lParam);
}

// Creates the edit, wrapping at the window's edge or scrolling sideways with a horizontal bar.
HWND createEdit(const Notepad& n) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL |
                        (n.wordWrap ? 0 : WS_HSCROLL | ES_AUTOHSCROLL);
    RECT client;
    GetClientRect(n.hwnd(), &client);
    const HWND edit = CreateWindow("Edit", "", style, 0, 0, client.right, client.bottom, n.hwnd(),
                                   HMENU(kEditId), n.instance, nullptr);
    if (!edit) return 0;
    SetWindowPtr(edit, GWL_WNDPROC, reinterpret_cast<void*>(editProc));
    SendMessage(edit, EM_LIMITTEXT, WPARAM(kMaxTextLength), 0);
    return edit;
}

bool writeDocument(Notepad& n, const std::string& path) {
    if (!writeTextFile(path, editText(n))) {
        say(n, IDS_CANTWRITE, fileNamePart(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    n.path = path;
    SendMessage(n.edit, EM_SETMODIFY, FALSE, 0);
    updateTitle(n);
    return true;
}

bool saveAs(Notepad& n) {
    std::string name = n.path;
    if (!askSaveFileName(n.hwnd(), name)) return false;
    const std::string path = fullPathOf(name);
    if (path.empty()) {
        say(n, IDS_BADNAME, name, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return writeDocument(n, path);
}

bool save(Notepad& n) {
    return n.path.empty() ? saveAs(n) : writeDocument(n, n.path);
}

// Asks whether to save changed text before it goes. True when the caller may go on (saved, or the user
// chose not to save); false when the user cancelled or saving failed.
bool mayDiscard(Notepad& n) {
    if (!SendMessage(n.edit, EM_GETMODIFY, 0, 0)) return true;
    switch (say(n, IDS_SAVECHANGES, documentName(n), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            return save(n);
        case IDNO:
            return true;
        default:
            return false;
    }
}

// A log file (its text begins with ".LOG") gets the time and date on a line of its own at its end each time
// it is opened, with the caret after it, ready for the next entry.
void appendLogStamp(Notepad& n) {
    const int end = GetWindowTextLength(n.edit);
    SendMessage(n.edit, EM_SETSEL, 0, MAKELPARAM(end, end));
    const std::string stamp = "\r\n" + timeDateStampNow() + "\r\n";
    SendMessage(n.edit, EM_REPLACESEL, 0, LPARAM(stamp.c_str()));
}

// Opens the file `name` names; a missing one may become a new, empty document of that name. False when
// the document stayed as it was.
bool openFile(Notepad& n, const std::string& name) {
    const std::string path = fullPathOf(name);
    if (path.empty()) {
        say(n, IDS_BADNAME, name, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::string text;
    switch (readTextFile(path, text)) {
        case ReadResult::Read:
            // The edit holds text up to a NUL: NULs are shown (and saved) as blanks rather than cutting the
            // text there.
            std::replace(text.begin(), text.end(), '\0', ' ');
            setDocument(n, path, text);
            if (text.rfind(".LOG", 0) == 0) appendLogStamp(n);
            return true;
        case ReadResult::NotFound:
            if (say(n, IDS_CREATEFILE, fileNamePart(path), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
            setDocument(n, path, "");
            return true;
        case ReadResult::TooLarge:
            say(n, IDS_TOOLARGE, fileNamePart(path), MB_OK | MB_ICONEXCLAMATION);
            return false;
        case ReadResult::Failed:
            break;
    }
    say(n, IDS_CANTOPEN, fileNamePart(path), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void toggleWordWrap(Notepad& n) {
    const std::string text = editText(n);
    const LRESULT selection = SendMessage(n.edit, EM_GETSEL, 0, 0);
    const BOOL modified = BOOL(SendMessage(n.edit, EM_GETMODIFY, 0, 0));
    n.wordWrap = !n.wordWrap;
    const HWND edit = createEdit(n);
    if (!edit) {
        n.wordWrap = !n.wordWrap;
        return;
    }
    DestroyWindow(n.edit);
    n.edit = edit;
    SetWindowText(edit, text.c_str());
    SendMessage(edit, EM_SETSEL, 0, selection);
    SendMessage(edit, EM_SETMODIFY, modified, 0);
    CheckMenuItem(GetMenu(n.hwnd()), IDM_WORDWRAP, MF_BYCOMMAND | (n.wordWrap ? MF_CHECKED : MF_UNCHECKED));
    SetFocus(edit);
}

void findNext(Notepad& n) {
    if (n.find.what.empty()) {
        SendMessage(n.hwnd(), WM_COMMAND, IDM_FIND, 0);
        return;
    }
    const LRESULT selection = SendMessage(n.edit, EM_GETSEL, 0, 0);
    // Forwards from the end of the selection, backwards from its start.
    const size_t from = n.find.down ? HIWORD(selection) : LOWORD(selection);
    const size_t at = findIn(editText(n), n.find, from);
    if (at == std::string::npos) {
        // Over the Find dialog when it asked, so that it is active again afterwards.
        const HWND active = GetActiveWindow();
        say(n, IDS_NOTFOUND, n.find.what, MB_OK | MB_ICONASTERISK, active == n.findDialog ? active : HWND(0));
        return;
    }
    SendMessage(n.edit, EM_SETSEL, 0, MAKELPARAM(at, at + n.find.what.size()));
}

void print(Notepad& n) {
    const std::string title = loadText(n.instance, IDS_APPNAME) + " - " + documentName(n);
    if (!printText(title, editText(n))) say(n, IDS_PRINTFAILED, documentName(n), MB_OK | MB_ICONEXCLAMATION);
}

void command(Notepad& n, WPARAM id) {
    switch (id) {
        case IDM_NEW:
            if (mayDiscard(n)) setDocument(n, "", "");
            break;
        case IDM_OPEN: {
            if (!mayDiscard(n)) break;
            std::string name = n.path;
            if (askOpenFileName(n.hwnd(), name)) openFile(n, name);
            break;
        }
        case IDM_SAVE:
            save(n);
            break;
        case IDM_SAVEAS:
            saveAs(n);
            break;
        case IDM_PRINT:
            print(n);
            break;
        case IDM_EXIT:
            SendMessage(n.hwnd(), WM_CLOSE, 0, 0);
            break;
        case IDM_UNDO:
            SendMessage(n.edit, WM_UNDO, 0, 0);
            break;
        case IDM_CUT:
            SendMessage(n.edit, WM_CUT, 0, 0);
            break;
        case IDM_COPY:
            SendMessage(n.edit, WM_COPY, 0, 0);
            break;
        case IDM_PASTE:
            SendMessage(n.edit, WM_PASTE, 0, 0);
            break;
        case IDM_DELETE:
            SendMessage(n.edit, WM_CLEAR, 0, 0);
            break;
        case IDM_SELECTALL:
            SendMessage(n.edit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
            break;
        case IDM_TIMEDATE:
            SendMessage(n.edit, EM_REPLACESEL, 0, LPARAM(timeDateStampNow().c_str()));
            break;
        case IDM_WORDWRAP:
            toggleWordWrap(n);
            break;
        case IDM_FIND:
            if (n.findDialog && IsWindow(n.findDialog)) {
                SetActiveWindow(n.findDialog);
                break;
            }
            n.findDialog = openFindDialog(n.hwnd(), n.find, [&n] { findNext(n); });
            break;
        case IDM_FINDNEXT:
            findNext(n);
            break;
        case IDM_ABOUT:
            showAbout(n.hwnd());
            break;
        default:
            break;
    }
}

// Greys the commands that have nothing to work on.
void initMenu(const Notepad& n, HMENU menu) {
    const LRESULT selection = SendMessage(n.edit, EM_GETSEL, 0, 0);
    const UINT selected = LOWORD(selection) != HIWORD(selection) ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(menu, IDM_CUT, MF_BYCOMMAND | selected);
    EnableMenuItem(menu, IDM_COPY, MF_BYCOMMAND | selected);
    EnableMenuItem(menu, IDM_DELETE, MF_BYCOMMAND | selected);
    EnableMenuItem(menu, IDM_UNDO,
                   MF_BYCOMMAND | (SendMessage(n.edit, EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, IDM_PASTE,
                   MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED));
}

LRESULT Notepad::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            edit = createEdit(*this);
            if (!edit) return -1;
            updateTitle(*this);
            return 0;
        case WM_SIZE:
            if (edit) MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (edit) SetFocus(edit);
            return 0;
        case WM_COMMAND:
            if (wParam == kEditId) {
                if (HIWORD(lParam) == EN_MAXTEXT || HIWORD(lParam) == EN_ERRSPACE)
                    say(*this, IDS_FULL, "", MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            command(*this, wParam);
            return 0;
        case WM_INITMENUPOPUP:
            initMenu(*this, HMENU(wParam));
            return 0;
        case WM_CLOSE:
            if (!mayDiscard(*this)) return 0;
            DestroyWindow(hwnd());
            return 0;
        case WM_QUERYENDSESSION:
            return mayDiscard(*this);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return defaultProcedure(message, wParam, lParam);
}

bool registerFrameClass(HINSTANCE instance) {
    WNDCLASS wc = programClass(instance, kClassName, &win16pp::procedure<Notepad>);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_NOTEPAD));
    return registerClassOnce(wc);
}

// The command line's file name: the line without surrounding blanks.
std::string fileArgument(LPCSTR commandLine) {
    std::string name = commandLine ? commandLine : "";
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.erase(name.begin());
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    return name;
}

int WINAPI notepadMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    if (!registerFrameClass(instance)) return 0;
    auto notepad = std::make_unique<Notepad>();
    notepad->instance = instance;
    // The menu is given here: the window manager does not load a class's menu for its windows.
    const HWND frame = win16pp::createWindow(std::move(notepad), kClassName, "", WS_OVERLAPPEDWINDOW,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                                             LoadMenu(instance, MAKEINTRESOURCE(IDM_NOTEPAD)), instance);
    Notepad* n = win16pp::objectOf<Notepad>(frame);
    if (!n) return 0;
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    const std::string name = fileArgument(commandLine);
    if (!name.empty()) openFile(*n, name);
    return runMessageLoop(frame, LoadAccelerators(instance, MAKEINTRESOURCE(IDA_NOTEPAD)));
}

}  // namespace

ORVA_PROGRAM(kNotepadProgram, "NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE", &orva_resources_notepad, notepadMain);

}  // namespace orva::programs::notepad
