// Program Manager: the frame of class "Progman", its client area holding the group windows (and the icons
// of minimized groups), the groups' item icons, the menus and dialogs, and WinMain.
#include <commdlg.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "common/program.h"
#include "group_window.h"
#include "progman_ids.h"
#include "program_manager.h"

// Runs the Program Manager session: progmanMain creates the one ProgramManager, publishes it
// through `current`, opens the frame and enters the message loop. The window procedures take
// input, find the group it concerns and call the manager, which holds the groups and does the work
// on them; dialogs edit a copy of an item that is handed over after OK. Menu choices arrive at
// command(), while shortcut keys are caught by a keyboard hook and posted to the frame. `current`
// must be set before the frame is created and cleared before the manager goes away, since the
// procedures reach the manager through it.
extern const orva::kernel::ResourceTable orva_resources_progman;

namespace orva::progman {

namespace {

// The running Program Manager of the session (for the dialogs, the hook and the group windows).
struct ProgmanSession {
    ProgramManager* current = nullptr;
};

ProgramManager*& current() {
    return orva::sessionState<ProgmanSession>().current;
}

std::string text(HINSTANCE instance, UINT id) {
    char buffer[256] = {};
    LoadString(instance, id, buffer, sizeof(buffer));
    return buffer;
}

std::string loadText(UINT id) {
    return text(current() ? current()->instance() : HINSTANCE(0), id);
}

std::string dialogText(HWND dialog, int id) {
    char buffer[256] = {};
    GetDlgItemText(dialog, id, buffer, sizeof(buffer));
    return buffer;
}

// Strips spaces at both ends, so a field holding nothing but spaces counts as empty in the checks
// the dialogs make on OK.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// ---- Painting ------------------------------------------------------------------------------------------

void paintClient(ProgramManager& pm, HWND hwnd) {
    const win16pp::PaintDC dc(hwnd);
    const win16pp::Selected font(dc, GetStockObject(ANSI_VAR_FONT));
    HICON groupIcon = LoadIcon(pm.instance(), MAKEINTRESOURCE(IDI_GROUP));
    int index = 0;
    for (const auto& group : pm.groups()) {
        if (!group->iconic) continue;
        const RECT icon = pm.groupIconRect(index++);
        DrawIcon(dc, icon.left, icon.top, groupIcon);
        GroupItem asItem;
        asItem.name = group->data.name;
        asItem.x = icon.left;
        asItem.y = icon.top;
        drawTitle(dc, pm.titleRect(dc, asItem), pm.titleWrapRect(asItem), group->data.name,
                  group.get() == pm.active());
    }
}

// ---- Dialogs -------------------------------------------------------------------------------------------

// Browse...: a program chosen in the Open dialog replaces the command line in the edit `id`.
void browseForProgram(HWND dialog, int id) {
    std::string filter = loadText(IDS_BROWSEFILTER);
    // The dialog wants its filter parts separated by NULs, which the resource text writes as '|'.
    // The string keeps its embedded NULs, and both it and the title are named variables because
    // the structure only points at them during the call.
    std::replace(filter.begin(), filter.end(), '|', '\0');
    char file[144] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    const std::string title = loadText(IDS_BROWSETITLE);
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // Cancel or an error leaves the edit field as it was.
    if (!GetOpenFileName(&ofn)) return;
    SetDlgItemText(dialog, id, file);
    SetFocus(GetDlgItem(dialog, id));
}

// The copy of an item that the properties dialog works on. Its address travels as the dialog's
// lParam, so the caller's variable must outlive the dialog; nothing reaches the group unless the
// caller stores it after IDOK.
struct ItemDialog {
    GroupItem item;
};

// ---- The shortcut key field: a key pressed in it becomes the item's shortcut, shown by its name ----------

// The shortcut field's own edit procedure, replaced by shortcutFieldProc.
struct ShortcutField {
    WNDPROC editProc = nullptr;
};

WNDPROC& editProc() {
    return orva::sessionState<ShortcutField>().editProc;
}

// The low byte is the key and the high byte the modifiers: 0x064E is the key 'N' (0x4E) with
// Control (2) and Alt (4), shown as "Ctrl+Alt+N". "Ctrl+" is written without testing its bit, as
// the shortcut field sets Control in every shortcut it makes.
std::string shortcutText(uint16_t hotKey) {
    if (!hotKey) return "None";
    const unsigned modifiers = hotKey >> 8, key = hotKey & 0xFF;
    std::string text = "Ctrl+";
    if (modifiers & kHotKeyShift) text += "Shift+";
    if (modifiers & kHotKeyAlt) text += "Alt+";
    if (key >= VK_F1 && key <= VK_F12) return text + "F" + std::to_string(key - VK_F1 + 1);
    return text + char(key);
}

LRESULT CALLBACK shortcutFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* job = static_cast<ItemDialog*>(GetWindowPtr(GetParent(hwnd), DWL_USER));
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const UINT key = UINT(wParam);
            const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
            if (!job ||
                !(letterOrDigit || (key >= VK_F1 && key <= VK_F12) || key == VK_BACK || key == VK_DELETE))
                break;
            if (key == VK_BACK || key == VK_DELETE) {
                job->item.hotKey = 0;
            } else {
                // Ctrl+Alt unless Ctrl+Shift was held; Shift with Alt gives all three.
                const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
                           alt = GetKeyState(VK_MENU) < 0;
                const unsigned modifiers = ctrl && shift && !alt
                                               ? (kHotKeyControl | kHotKeyShift)
                                               : (kHotKeyControl | kHotKeyAlt | (shift ? kHotKeyShift : 0));
                job->item.hotKey = uint16_t(key | (modifiers << 8));
            }
            SetWindowText(hwnd, shortcutText(job->item.hotKey).c_str());
            return 0;
        }
        case WM_CHAR:
        case WM_SYSCHAR:
            if (wParam != VK_TAB && wParam != VK_RETURN && wParam != VK_ESCAPE)
                return 0;  // nothing is typed here
            break;
        default:
            break;
    }
    return CallWindowProc(editProc(), hwnd, message, wParam, lParam);
}

// Asks for a group or an item. A nonzero lParam preselects the item, and the result is the id of
// the chosen button or 0 for Cancel, which command() uses to pick the next dialog.
BOOL CALLBACK newProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(dialog, IDC_NEWGROUP, IDC_NEWITEM, lParam ? IDC_NEWITEM : IDC_NEWGROUP);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK)
                EndDialog(dialog, IsDlgButtonChecked(dialog, IDC_NEWITEM) ? IDC_NEWITEM : IDC_NEWGROUP);
            if (wParam == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CALLBACK runProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessage(dialog, IDC_COMMAND, EM_LIMITTEXT, 127, 0);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                const std::string command = trimmed(dialogText(dialog, IDC_COMMAND));
                if (command.empty()) return TRUE;
                if (current()->run(command, IsDlgButtonChecked(dialog, IDC_MINIMIZED) != 0))
                    EndDialog(dialog, IDOK);
            } else if (wParam == IDC_BROWSE) {
                browseForProgram(dialog, IDC_COMMAND);
            } else if (wParam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CALLBACK groupPropertiesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowPtr(dialog, DWL_USER, reinterpret_cast<void*>(lParam));
            const auto* group = reinterpret_cast<const ShownGroup*>(lParam);
            if (group) {
                SetDlgItemText(dialog, IDC_DESCRIPTION, group->data.name.c_str());
                SetDlgItemText(dialog, IDC_GROUPFILE, group->path.c_str());
                EnableWindow(GetDlgItem(dialog, IDC_GROUPFILE), FALSE);
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                auto* group = static_cast<ShownGroup*>(GetWindowPtr(dialog, DWL_USER));
                const std::string name = trimmed(dialogText(dialog, IDC_DESCRIPTION));
                if (name.empty()) return TRUE;
                if (group) {
                    group->data.name = name;
                    SetWindowText(group->window, name.c_str());
                    current()->save(*group, true);
                    current()->refreshWindowMenu();
                    InvalidateRect(current()->client(), nullptr, TRUE);
                } else {
                    current()->createGroup(name, trimmed(dialogText(dialog, IDC_GROUPFILE)), true);
                }
                EndDialog(dialog, IDOK);
            } else if (wParam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CALLBACK itemPropertiesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowPtr(dialog, DWL_USER, reinterpret_cast<void*>(lParam));
            const GroupItem& item = reinterpret_cast<ItemDialog*>(lParam)->item;
            SetDlgItemText(dialog, IDC_DESCRIPTION, item.name.c_str());
            SetDlgItemText(dialog, IDC_COMMAND, item.command.c_str());
            SetDlgItemText(dialog, IDC_DIRECTORY, item.directory.c_str());
            SetDlgItemText(dialog, IDC_SHORTCUT, shortcutText(item.hotKey).c_str());
            editProc() = SetWindowProc(GetDlgItem(dialog, IDC_SHORTCUT), shortcutFieldProc);
            CheckDlgButton(dialog, IDC_MINIMIZED, item.minimized ? 1 : 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                GroupItem& item = static_cast<ItemDialog*>(GetWindowPtr(dialog, DWL_USER))->item;
                item.command = trimmed(dialogText(dialog, IDC_COMMAND));
                if (item.command.empty()) return TRUE;
                item.name = trimmed(dialogText(dialog, IDC_DESCRIPTION));
                if (item.name.empty()) item.name = itemNameFor(item.command);
                item.directory = trimmed(dialogText(dialog, IDC_DIRECTORY));
                item.minimized = IsDlgButtonChecked(dialog, IDC_MINIMIZED) != 0;
                EndDialog(dialog, IDOK);
            } else if (wParam == IDC_BROWSE) {
                browseForProgram(dialog, IDC_COMMAND);
            } else if (wParam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// Carries the request into the dialog and the answer out. `to` stays null until OK is pressed with
// a group chosen.
struct MoveCopy {
    bool copy = false;
    ShownGroup* from = nullptr;
    ShownGroup* to = nullptr;
};

BOOL CALLBACK moveCopyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowPtr(dialog, DWL_USER, reinterpret_cast<void*>(lParam));
            auto* job = reinterpret_cast<MoveCopy*>(lParam);
            SetWindowText(dialog, loadText(job->copy ? IDS_COPYTITLE : IDS_MOVETITLE).c_str());
            const GroupItem& item = *job->from->data.slots[size_t(job->from->selected)];
            SetDlgItemText(dialog, IDC_ITEMNAME,
                           ((job->copy ? "Copy Program Item: " : "Move Program Item: ") + item.name).c_str());
            SetDlgItemText(dialog, IDC_FROMGROUP, ("From Program Group: " + job->from->data.name).c_str());
            for (const auto& group : current()->groups())
                SendDlgItemMessage(dialog, IDC_TOGROUP, CB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(group->data.name.c_str()));
            SendDlgItemMessage(dialog, IDC_TOGROUP, CB_SETCURSEL, 0, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                auto* job = static_cast<MoveCopy*>(GetWindowPtr(dialog, DWL_USER));
                const LRESULT chosen = SendDlgItemMessage(dialog, IDC_TOGROUP, CB_GETCURSEL, 0, 0);
                if (chosen >= 0 && size_t(chosen) < current()->groups().size())
                    job->to = current()->groups()[size_t(chosen)].get();
                EndDialog(dialog, job->to ? IDOK : IDCANCEL);
            } else if (wParam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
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

// ---- Commands ------------------------------------------------------------------------------------------

ShownGroup* openActive(ProgramManager& pm) {
    ShownGroup* group = pm.active();
    return group && !group->iconic ? group : nullptr;
}

void newItem(ProgramManager& pm) {
    ShownGroup* group = openActive(pm);
    if (!group) {
        MessageBox(pm.frame(), loadText(IDS_NOGROUP).c_str(), loadText(IDS_APPTITLE).c_str(),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    ItemDialog job;
    if (DialogBoxParam(pm.instance(), MAKEINTRESOURCE(IDD_ITEMPROPS), pm.frame(), itemPropertiesProc,
                       reinterpret_cast<LPARAM>(&job)) == IDOK)
        pm.addItem(*group, job.item);
}

void properties(ProgramManager& pm) {
    ShownGroup* group = pm.active();
    if (!group) return;
    // A minimized group, or an open one with nothing selected, gets the group dialog; otherwise
    // the selected item is meant. deleteSelection and initMenu draw the same line.
    if (group->iconic || group->selected < 0) {
        DialogBoxParam(pm.instance(), MAKEINTRESOURCE(IDD_GROUPPROPS), pm.frame(), groupPropertiesProc,
                       reinterpret_cast<LPARAM>(group));
        return;
    }
    ItemDialog job{*group->data.slots[size_t(group->selected)]};
    if (DialogBoxParam(pm.instance(), MAKEINTRESOURCE(IDD_ITEMPROPS), pm.frame(), itemPropertiesProc,
                       reinterpret_cast<LPARAM>(&job)) == IDOK)
        pm.replaceItem(*group, group->selected, job.item);
}

void deleteSelection(ProgramManager& pm) {
    ShownGroup* group = pm.active();
    if (!group) return;
    // Decides once whether an item or the whole group is meant, so that the question asked and the
    // deletion that follows cannot disagree.
    const bool item = !group->iconic && group->selected >= 0;
    std::string question = loadText(item ? IDS_DELETEITEM : IDS_DELETEGROUP);
    const std::string name = item ? group->data.slots[size_t(group->selected)]->name : group->data.name;
    // Puts the name in place of the "%s" in the resource text; both question texts must contain
    // it.
    question.replace(question.find("%s"), 2, name);
    if (MessageBox(pm.frame(), question.c_str(), loadText(IDS_DELETECAPTION).c_str(),
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (item)
        pm.deleteItem(*group, group->selected);
    else
        pm.deleteGroup(*group);
}

void moveOrCopy(ProgramManager& pm, bool copy) {
    ShownGroup* group = openActive(pm);
    if (!group || group->selected < 0) return;
    MoveCopy job{copy, group, nullptr};
    if (DialogBoxParam(pm.instance(), MAKEINTRESOURCE(IDD_MOVECOPY), pm.frame(), moveCopyProc,
                       reinterpret_cast<LPARAM>(&job)) != IDOK ||
        (job.to == group && !copy))
        return;
    GroupItem item = *group->data.slots[size_t(group->selected)];
    // The old coordinates mean nothing in another group; zero asks for the next free place, as in
    // dropItem.
    item.x = item.y = 0;
    // Adds before it deletes, so an item that the target cannot take stays where it was.
    if (!pm.addItem(*job.to, item)) return;
    if (!copy) pm.deleteItem(*group, group->selected);
}

void exitWindows(ProgramManager& pm) {
    if (MessageBox(pm.frame(), loadText(IDS_EXITWINDOWS).c_str(), loadText(IDS_EXITCAPTION).c_str(),
                   MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    // Every program is asked first; one that refuses keeps the session (and Program Manager) going.
    if (ExitWindows(0, 0)) DestroyWindow(pm.frame());
}

// Carries out a menu command by its id. The three option commands just flip a flag of the manager;
// their check marks are set by initMenu the next time a menu opens.
void command(ProgramManager& pm, UINT id) {
    switch (id) {
        case IDM_NEW: {
            const int kind = DialogBoxParam(pm.instance(), MAKEINTRESOURCE(IDD_NEW), pm.frame(), newProc,
                                            openActive(pm) ? 1 : 0);
            if (kind == IDC_NEWGROUP)
                DialogBoxParam(pm.instance(), MAKEINTRESOURCE(IDD_GROUPPROPS), pm.frame(),
                               groupPropertiesProc, 0);
            else if (kind == IDC_NEWITEM)
                newItem(pm);
            break;
        }
        case IDM_OPEN:
            if (ShownGroup* group = pm.active()) {
                if (group->iconic)
                    pm.show(*group, SW_RESTORE);
                else
                    pm.start(*group, group->selected);
            }
            break;
        case IDM_MOVE:
        case IDM_COPY:
            moveOrCopy(pm, id == IDM_COPY);
            break;
        case IDM_DELETE:
            deleteSelection(pm);
            break;
        case IDM_PROPERTIES:
            properties(pm);
            break;
        case IDM_RUN:
            DialogBox(pm.instance(), MAKEINTRESOURCE(IDD_RUN), pm.frame(), runProc);
            break;
        case IDM_EXIT:
            exitWindows(pm);
            break;
        case IDM_AUTOARRANGE:
            pm.autoArrange = !pm.autoArrange;
            // Turning the option on arranges the groups at once; turning it off leaves the items
            // where they are.
            if (pm.autoArrange) {
                for (const auto& group : pm.groups())
                    pm.arrange(*group);
            }
            break;
        case IDM_MINONRUN:
            pm.minimizeOnRun = !pm.minimizeOnRun;
            break;
        case IDM_SAVESETTINGS:
            pm.saveOnExit = !pm.saveOnExit;
            break;
        case IDM_CASCADE:
            pm.cascade();
            break;
        case IDM_TILE:
            pm.tile();
            break;
        case IDM_ARRANGE:
            pm.arrangeIcons();
            break;
        case IDM_NEXTGROUP:
            pm.activateNext();
            break;
        case IDM_CLOSEGROUP:
            if (ShownGroup* group = openActive(pm)) pm.show(*group, SW_MINIMIZE);
            break;
        case IDM_HELPCONTENTS:
        case IDM_HELPSEARCH:
        case IDM_HELPHELP:
            MessageBox(pm.frame(), loadText(IDS_NOHELP).c_str(), loadText(IDS_APPTITLE).c_str(),
                       MB_OK | MB_ICONINFORMATION);
            break;
        case IDM_ABOUT:
            DialogBox(pm.instance(), MAKEINTRESOURCE(IDD_ABOUT), pm.frame(), aboutProc);
            break;
        default:
            // Ids from IDM_FIRSTGROUP on stand for the groups in order, so the third group has
            // IDM_FIRSTGROUP + 2. The upper bound keeps other ids from indexing past the list.
            if (id >= IDM_FIRSTGROUP && id < IDM_FIRSTGROUP + pm.groups().size())
                pm.show(*pm.groups()[id - IDM_FIRSTGROUP], SW_RESTORE);
            break;
    }
}

// Brings the menu in line with the state just before it is shown, so no other code has to update
// it when the selection changes. Move and Copy need a selected item, while Open, Delete and
// Properties also work on a group.
void initMenu(ProgramManager& pm, HMENU menu) {
    ShownGroup* group = pm.active();
    const bool item = group && !group->iconic && group->selected >= 0;
    const auto enable = [&](UINT id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_OPEN, group != nullptr);
    enable(IDM_MOVE, item);
    enable(IDM_COPY, item);
    enable(IDM_DELETE, group != nullptr);
    enable(IDM_PROPERTIES, group != nullptr);
    CheckMenuItem(menu, IDM_AUTOARRANGE, MF_BYCOMMAND | (pm.autoArrange ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_MINONRUN, MF_BYCOMMAND | (pm.minimizeOnRun ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_SAVESETTINGS, MF_BYCOMMAND | (pm.saveOnExit ? MF_CHECKED : MF_UNCHECKED));
}

// ---- Shortcut keys -------------------------------------------------------------------------------------

// The shortcut key hook, set while Program Manager runs.
struct ShortcutHook {
    HHOOK hook = 0;
};

HHOOK& keyboardHook() {
    return orva::sessionState<ShortcutHook>().hook;
}

// An item's shortcut key (Ctrl with Alt or Shift, and a key) starts it from whatever program has the
// keyboard: the key is taken from that program and Program Manager is asked to start the item.
LRESULT CALLBACK shortcutKeys(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && current()) {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0,
                   shift = GetKeyState(VK_SHIFT) < 0;
        const unsigned modifiers =
            (shift ? kHotKeyShift : 0) | (ctrl ? kHotKeyControl : 0) | (alt ? kHotKeyAlt : 0);
        const auto& groups = current()->groups();
        for (size_t g = 0; ctrl && (alt || shift) && g < groups.size(); ++g) {
            const auto& slots = groups[g]->data.slots;
            for (size_t slot = 0; slot < slots.size(); ++slot) {
                if (!slots[slot] || !slots[slot]->hotKey) continue;
                const uint16_t key = slots[slot]->hotKey;
                if ((key & 0xFF) != (wParam & 0xFF) || ((key >> 8) & 7) != modifiers) continue;
                // The press starts it; its release is taken too, so the program with the keyboard sees
                // neither.
                if (!(lParam & 0x80000000L))
                    PostMessage(current()->frame(), kStartItem, WPARAM(g), LPARAM(slot));
                return 1;
            }
        }
    }
    return CallNextHookEx(keyboardHook(), code, wParam, lParam);
}

// ---- Window procedures ---------------------------------------------------------------------------------

// The client area: the icons of minimized groups, with the group windows as its children.
class ClientArea final : public win16pp::Window {
  public:
    explicit ClientArea(ProgramManager& manager) : pm_(manager) {}

  private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    ProgramManager& pm_;
};

LRESULT ClientArea::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = this->hwnd();
    switch (message) {
        case WM_PAINT:
            paintClient(pm_, hwnd);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            ShownGroup* group = pm_.groupIconAt(POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
            if (!group) return 0;
            pm_.activate(group);
            SetFocus(hwnd);
            if (message == WM_LBUTTONDBLCLK) pm_.show(*group, SW_RESTORE);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN && pm_.active() && pm_.active()->iconic)
                pm_.show(*pm_.active(), SW_RESTORE);
            return 0;
        default:
            return defaultProcedure(message, wParam, lParam);
    }
}

// The frame owns the manager: the group windows, its grandchildren, are destroyed before it, so no window
// of Program Manager outlives the state it shows, however its task ends.
class Frame final : public win16pp::Window {
  public:
    explicit Frame(std::unique_ptr<ProgramManager> manager) : pm_(std::move(manager)) {
        current() = pm_.get();
    }
    ~Frame() override { current() = nullptr; }

    ProgramManager& manager() const { return *pm_; }

  private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<ProgramManager> pm_;
};

LRESULT Frame::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    ProgramManager& pm = *pm_;
    const HWND hwnd = this->hwnd();
    if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST) return serveDde(pm, hwnd, message, wParam, lParam);
    switch (message) {
        case WM_CREATE: {
            const HWND client = win16pp::createWindow(std::make_unique<ClientArea>(pm), kClientClass, nullptr,
                                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                                      hwnd, 0, pm.instance());
            if (!client) return -1;
            pm.setWindows(hwnd, client);
            return 0;
        }
        case WM_SIZE:
            if (pm.client()) MoveWindow(pm.client(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_ACTIVATE:
            // The focus goes to the active group once the activation is over: taking it here would ask the
            // window that had it (another program's, perhaps going away) while that program waits for us.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam)) {
                PostMessage(hwnd, kFocusActiveGroup, 0, 0);
                return 0;
            }
            return defaultProcedure(message, wParam, lParam);
        case WM_NCACTIVATE:
            // The active group's caption is drawn active only while the frame is.
            if (pm.active() && !pm.active()->iconic)
                DefWindowProc(pm.active()->window, WM_NCACTIVATE, wParam, 0);
            return defaultProcedure(message, wParam, lParam);
        case kFocusActiveGroup:
            if (GetActiveWindow() == hwnd) SetFocus(hwnd);
            return 0;
        case WM_SETFOCUS:
            if (pm.active() && !pm.active()->iconic)
                SetFocus(pm.active()->window);
            else if (pm.client())
                SetFocus(pm.client());
            return 0;
        case WM_INITMENUPOPUP:
            if (!HIWORD(lParam)) initMenu(pm, HMENU(wParam));
            return 0;
        case WM_COMMAND:
            command(pm, UINT(wParam));
            return 0;
        case WM_CLOSE:
            exitWindows(pm);
            return 0;
        case kCloseProgman:
            DestroyWindow(hwnd);
            return 0;
        case kStartItem:
            if (wParam < pm.groups().size()) pm.start(*pm.groups()[wParam], int(lParam));
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) pm.saveSettings();
            return 0;
        case WM_DESTROY:
            if (keyboardHook()) UnhookWindowsHookEx(keyboardHook());
            keyboardHook() = 0;
            endDdeConversations(pm, hwnd);
            pm.saveSettings();
            PostQuitMessage(0);
            return 0;
        default:
            return defaultProcedure(message, wParam, lParam);
    }
}

bool registerClasses(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &win16pp::procedure<Frame>;
    wc.cbWndExtra = win16pp::kObjectExtraBytes;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_PROGMAN));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kFrameClass;
    if (!RegisterClass(&wc)) return false;

    wc.lpfnWndProc = &win16pp::procedure<ClientArea>;
    wc.hIcon = 0;
    wc.lpszClassName = kClientClass;
    if (!RegisterClass(&wc)) return false;

    wc.lpfnWndProc = &win16pp::procedure<GroupWindow>;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_GROUP));
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kGroupClass;
    return RegisterClass(&wc) != 0;
}

// The frame's rectangle from [Settings] Window= "left top right bottom show", show 3 for maximized.
void frameRect(int& x, int& y, int& cx, int& cy, bool& maximized) {
    char value[64] = {};
    GetPrivateProfileString("Settings", "Window", "", value, sizeof(value), "PROGMAN.INI");
    int l = 0, t = 0, r = 0, b = 0, m = 0;
    // The defaults leave placing the frame to the system and stand unless at least four usable
    // numbers are read.
    x = y = int(CW_USEDEFAULT);
    cx = cy = int(CW_USEDEFAULT);
    maximized = false;
    const std::string text = value;
    size_t at = 0;
    int* fields[] = {&l, &t, &r, &b, &m};
    int got = 0;
    for (int* field : fields) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size()) break;
        const bool negative = text[at] == '-';
        if (negative) ++at;
        int n = 0;
        bool digits = false;
        // Stops taking digits once the number has reached 10000, so it cannot exceed 99999 and
        // overflow.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && n < 10000) {
            n = n * 10 + (text[at++] - '0');
            digits = true;
        }
        // The first field that is not a number ends the reading; `got` tells how many came before
        // it.
        if (!digits) break;
        *field = negative ? -n : n;
        ++got;
    }
    const int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
    // A rectangle that would not show on this screen is not used.
    if (got >= 4 && r - l >= 100 && b - t >= 80 && l < screenX - 20 && t < screenY - 20 && r > 20 && b > 20) {
        x = l;
        y = t;
        cx = r - l;
        cy = b - t;
        maximized = got == 5 && m == SW_SHOWMAXIMIZED;
    }
}

int WINAPI progmanMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // One Program Manager a session: a second start brings the first forward.
    if (HWND running = FindWindow(kFrameClass, nullptr)) {
        ShowWindow(running, IsIconic(running) ? SW_RESTORE : SW_SHOW);
        SetActiveWindow(running);
        return 0;
    }
    if (!registerClasses(instance)) return 1;
    auto made = std::make_unique<ProgramManager>(instance);
    made->readSettings();
    int x, y, cx, cy;
    bool maximized;
    frameRect(x, y, cx, cy, maximized);
    const std::string title = text(instance, IDS_APPTITLE);
    const HWND frame =
        win16pp::createWindow(std::make_unique<Frame>(std::move(made)), kFrameClass, title.c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, cx, cy, 0,
                              LoadMenu(instance, MAKEINTRESOURCE(IDM_PROGMAN)), instance);
    if (!frame) return 1;
    ProgramManager& manager = win16pp::objectOf<Frame>(frame)->manager();
    ShowWindow(frame, maximized && (showCommand == SW_SHOWNORMAL || showCommand == SW_SHOW) ? SW_SHOWMAXIMIZED
                                                                                            : showCommand);
    UpdateWindow(frame);
    manager.loadGroups();
    keyboardHook() = SetWindowsHookEx(WH_KEYBOARD, shortcutKeys, instance, 0);
    if (ShownGroup* top = manager.active()) SetFocus(top->window);
    manager.runStartupPrograms();
    return programs::runMessageLoop(frame, LoadAccelerators(instance, MAKEINTRESOURCE(IDA_PROGMAN)));
}

}  // namespace

ProgramManager* programManager() {
    return current();
}

}  // namespace orva::progman

ORVA_PROGRAM(kProgmanProgram, "PROGMAN", "C:\\WINDOWS\\PROGMAN.EXE", &orva_resources_progman,
             orva::progman::progmanMain);
