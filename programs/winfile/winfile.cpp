// File Manager: a frame of class "WFS_Frame" with the drive bar, the directory tree of the drive and the
// files of the directory selected in it. A double click opens a file through the shell or a directory in
// place; files dropped on the window are copied into the directory shown; the extensions of WINFILE.INI
// [AddOns] get their pop-ups in the menu bar and the answers to their questions.
#include <wfext.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "common/program.h"
#include "directory.h"
#include "extensions.h"
#include "file_drag.h"
#include "orvacrt.h"
#include "winfile_ids.h"

extern const orva::kernel::ResourceTable orva_resources_winfile;

namespace orva::programs::winfile {

namespace {

constexpr char kFrameClass[] = "WFS_Frame";
constexpr char kIniFile[] = "WINFILE.INI";
constexpr int kDriveBarHeight = 26;
constexpr int kStatusHeight = 20;
constexpr int kItemHeight = 18;
constexpr int kIndent = 14;
constexpr int kDriveBoxWidth = 38;

std::string loadText(HINSTANCE instance, UINT id) {
    char text[256] = "";
    LoadString(instance, id, text, sizeof(text));
    return text;
}

std::string withText(HINSTANCE instance, UINT id, const std::string& argument) {
    char text[512] = "";
    wsprintf(text, loadText(instance, id).c_str(), argument.c_str());
    return text;
}

// 1234567 -> "1,234,567"
std::string grouped(DWORD value) {
    std::string digits = std::to_string(value);
    // Commas go in from right to left, so an insertion does not shift the positions still to come.
    // For 1234567, i is 4, then 1, then -2, which ends the loop; for 123 it starts at 0 and no
    // leading comma appears.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ",");
    return digits;
}

// The comparison is exact and in upper case, and a name without a dot has an empty extension and
// is no program. The result picks the glyph in drawItem; opening a file does not depend on it.
bool isProgram(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    return extension == "EXE" || extension == "COM" || extension == "BAT" || extension == "PIF";
}

// Holds the frame's state and answers its messages. Row i of the tree list stands for nodes[i] and
// row i of the files list for entries[i], so a vector and its list must be refilled together, as
// fillTree and fillFiles do. Changes of place end in showDirectory, which brings directory, drive,
// both lists, the title and the extensions into step. Painting and the extension queries read this
// state and change nothing.
struct FileManager : win16pp::Window {
    HINSTANCE instance{};
    HWND tree{}, files{};
    WNDPROC systemListProc = nullptr;  // the lists' own procedure, under the Tab handling
    std::string drives;                // letters of the session's drives
    char drive = 'C';
    // Kept in the form normalisedDirectory gives, because it is compared as plain text with the
    // paths in nodes.
    std::string directory = "C:\\";
    std::vector<TreeNode> nodes;
    std::vector<DirectoryEntry> entries;
    // The part of the window that counts as active, which can be the drive bar although that has
    // no window of its own. It decides what the extensions are told is selected, whether Open
    // acts, and which list gets the keyboard focus back.
    int focus = FMFOCUS_DIR;
    // Null until winFileMain has shown the first directory, and null again from WM_DESTROY on, so
    // its users test it first.
    std::unique_ptr<Extensions> extensions;
    std::unique_ptr<FileDrag> fileDrag;  // the directory window's files dragged to other programs

    // Boxes are 38 wide with gaps of 4: index 0 spans x 6 to 44, index 1 spans 48 to 86. An index
    // equal to the number of drives is allowed too; paint uses it to find the free space after the
    // last box.
    RECT driveBox(size_t index) const {
        RECT box;
        SetRect(&box, 6 + int(index) * (kDriveBoxWidth + 4), 4,
                6 + int(index) * (kDriveBoxWidth + 4) + kDriveBoxWidth, kDriveBarHeight - 4);
        return box;
    }

    void layout() {
        RECT client;
        GetClientRect(hwnd(), &client);
        const int top = kDriveBarHeight, bottom = std::max<int>(top, client.bottom - kStatusHeight);
        // The tree takes two fifths of the width and a strip of 3 pixels stays free beside it: a
        // client width of 600 gives a tree of 240 and files from 243 on, 357 wide. paint computes
        // the same split to fill the strip, so the two must change together.
        const int split = client.right * 2 / 5;
        MoveWindow(tree, 0, top, split, bottom - top, TRUE);
        MoveWindow(files, split + 3, top, std::max(0, client.right - split - 3), bottom - top, TRUE);
    }

    void updateTitle() {
        const std::string title = loadText(instance, IDS_CAPTION) + " - [" + joinPath(directory, "*.*") + "]";
        SetWindowText(hwnd(), title.c_str());
    }

    void invalidateStatus() {
        RECT client;
        GetClientRect(hwnd(), &client);
        RECT status = client;
        status.top = int16_t(std::max<int>(0, client.bottom - kStatusHeight));
        InvalidateRect(hwnd(), &status, TRUE);
        // The drive bar is invalidated as well, since the frame round the current drive and the
        // volume label change along with the directory.
        RECT bar = client;
        bar.bottom = kDriveBarHeight;
        InvalidateRect(hwnd(), &bar, TRUE);
    }

    // The tree of a drive, its root shown.
    void showDrive(char letter) {
        // Set before fillTree, which reads the tree of this drive. It also keeps showDirectory
        // from filling the tree a second time, as the letters then agree.
        drive = letter;
        fillTree();
        // A drive whose tree could not be read still gets its root shown, with the path built from
        // the letter.
        showDirectory(nodes.empty() ? std::string(1, letter) + ":\\" : nodes.front().path);
    }

    // The files of a directory, and the directory selected in the tree.
    void showDirectory(const std::string& path) {
        directory = normalisedDirectory(path);
        // A path on another drive changes the drive first: with C current, D:\WORK sets D and
        // rebuilds the tree before the row is looked up.
        if (!directory.empty() && directory[0] != drive) {
            drive = directory[0];
            fillTree();
        }
        // LB_SETCURSEL sends no LBN_SELCHANGE, so selecting the row does not lead back here
        // through command(). A directory without a row in the tree is still shown; the tree's
        // selection is then left as it is.
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].path == directory) {
                if (SendMessage(tree, LB_GETCURSEL, 0, 0) != LRESULT(i))
                    SendMessage(tree, LB_SETCURSEL, WPARAM(i), 0);
                break;
            }
        }
        fillFiles();
        updateTitle();
        // Comes last because an extension may ask for the selection while it handles the event and
        // must then find the new entries.
        if (extensions) extensions->broadcast(FMEVENT_SELCHANGE);
    }

    // Rebuilds the tree rows for the current drive. This clears the list's selection, so callers
    // go on to showDirectory, which selects a row again.
    void fillTree() {
        nodes = readTree(drive);
        // Redrawing is off while the rows are replaced, to avoid a repaint for each added string;
        // the whole list is invalidated once at the end.
        SendMessage(tree, WM_SETREDRAW, FALSE, 0);
        SendMessage(tree, LB_RESETCONTENT, 0, 0);
        for (const TreeNode& node : nodes) {
            // The root row carries its full path and the others just their last part. drawItem
            // builds the same text from nodes, so both places need the same rule.
            const std::string name = node.depth == 0 ? node.path : fileNamePart(node.path);
            SendMessage(tree, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        SendMessage(tree, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(tree, nullptr, TRUE);
    }

    // Rereads the current directory and replaces the rows. The selection is lost with the old
    // rows, which is why the status line is invalidated too.
    void fillFiles() {
        entries = listDirectory(directory);
        SendMessage(files, WM_SETREDRAW, FALSE, 0);
        SendMessage(files, LB_RESETCONTENT, 0, 0);
        for (const DirectoryEntry& entry : entries)
            SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        SendMessage(files, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(files, nullptr, TRUE);
        invalidateStatus();
    }

    void refresh() {
        // A copy, since showDirectory assigns to directory. If the rebuilt tree no longer holds
        // the path, because it was deleted for example, the root of the drive is shown instead.
        const std::string shown = directory;
        fillTree();
        const bool stillThere =
            std::any_of(nodes.begin(), nodes.end(), [&](const TreeNode& n) { return n.path == shown; });
        showDirectory(stillThere ? shown : std::string(1, drive) + ":\\");
    }

    // The selected entries of the directory window, or the directory of the tree when it has the focus.
    std::vector<int> selection() const {
        // The indexes come from the files list whatever has the focus; callers for which the tree
        // matters test focus themselves. An error is negative and gives an empty result, like no
        // selection.
        const LRESULT count = SendMessage(files, LB_GETSELCOUNT, 0, 0);
        if (count <= 0) return {};
        // The list box of this platform fills an array of 16-bit indexes, hence WORD and not int.
        // Indexes beyond entries are dropped below, so callers may use the result on entries
        // without another check.
        std::vector<WORD> items(static_cast<size_t>(count));
        const LRESULT got =
            SendMessage(files, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(items.data()));
        std::vector<int> result;
        for (LRESULT i = 0; i < got; ++i)
            if (items[size_t(i)] < entries.size()) result.push_back(items[size_t(i)]);
        return result;
    }

    // With the tree active the answer is 1, the current directory itself, which matches
    // fileSelection accepting only index 0 in that case.
    LRESULT selectionCount() const {
        if (focus == FMFOCUS_TREE) return 1;
        return LRESULT(selection().size());
    }

    // The index counts within the selection and not within the list: with rows 2 and 5 selected,
    // index 1 describes entries[5]. A null record or an index past the selection gives 0.
    LRESULT fileSelection(WPARAM index, FMS_GETFILESEL* record) const {
        if (!record) return 0;
        // Clearing the record first leaves time, date and size at zero for a directory of the
        // tree, which sets just its attribute and name.
        std::memset(record, 0, sizeof(*record));
        if (focus == FMFOCUS_TREE) {
            if (index != 0) return 0;
            record->bAttr = _A_SUBDIR;
            std::snprintf(record->szName, sizeof(record->szName), "%s", directory.c_str());
            return 1;
        }
        const std::vector<int> selected = selection();
        if (index >= selected.size()) return 0;
        const DirectoryEntry& entry = entries[size_t(selected[index])];
        record->wTime = entry.time;
        record->wDate = entry.date;
        record->dwSize = entry.size;
        record->bAttr = entry.attributes;
        std::snprintf(record->szName, sizeof(record->szName), "%s", joinPath(directory, entry.name).c_str());
        return 1;
    }

    LRESULT driveInfo(FMS_GETDRIVEINFO* record) const {
        if (!record) return 0;
        std::memset(record, 0, sizeof(*record));
        DriveFacts facts;
        // When the drive cannot be read, the sizes and the volume name stay zero, but the path is
        // still filled in and the call still succeeds.
        if (driveFacts(drive, facts)) {
            record->dwTotalSpace = facts.totalBytes;
            record->dwFreeSpace = facts.freeBytes;
            std::snprintf(record->szVolume, sizeof(record->szVolume), "%s", facts.label.c_str());
        }
        std::snprintf(record->szPath, sizeof(record->szPath), "%s", directory.c_str());
        return 1;
    }

    void openSelected() {
        if (focus == FMFOCUS_TREE) return;
        const std::vector<int> selected = selection();
        if (selected.empty()) return;
        // Only the first selected entry is opened. It is copied because showDirectory replaces
        // entries, which would leave a reference dangling.
        const DirectoryEntry entry = entries[size_t(selected.front())];
        if (entry.isDirectory()) {
            showDirectory(joinPath(directory, entry.name));
            return;
        }
        const HINSTANCE result =
            ShellExecute(hwnd(), nullptr, entry.name.c_str(), "", directory.c_str(), SW_SHOWNORMAL);
        // ShellExecute reports failure with values up to 32; higher ones are the instance of the
        // started program.
        if (result <= 32)
            MessageBox(hwnd(), withText(instance, IDS_CANNOT_OPEN, entry.name).c_str(),
                       loadText(instance, IDS_ERROR_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }

    // Dropped files are copied into the directory shown; a file of the same name there is replaced only
    // when the user says so, and a file dropped on its own directory is left alone.
    void dropped(HDROP drop) {
        // The index 0xFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        bool copied = false;
        for (UINT i = 0; i < count; ++i) {
            char source[260] = "";
            DragQueryFile(drop, i, source, sizeof(source));
            const std::string name = fileNamePart(source);
            if (name.empty()) continue;
            const std::string target = joinPath(directory, name);
            // Both paths go through the same normalisation, so different spellings of one path
            // compare equal.
            if (normalisedDirectory(source) == normalisedDirectory(target)) continue;
            if (fileExists(target)) {
                const int answer = MessageBox(hwnd(), withText(instance, IDS_REPLACE, target).c_str(),
                                              loadText(instance, IDS_REPLACE_CAPTION).c_str(),
                                              MB_YESNOCANCEL | MB_ICONQUESTION);
                // Cancel ends the whole drop but keeps what is already copied. It leaves the loop
                // and not the method, so that the handle is still released and the list refilled;
                // No skips just this file.
                if (answer == IDCANCEL) break;
                if (answer != IDYES) continue;
            }
            // SameFile passes without a message; other failures are reported and the loop goes on
            // with the next file.
            const CopyResult result = copyFile(source, target);
            if (result == CopyResult::Copied) {
                copied = true;
            } else if (result != CopyResult::SameFile) {
                MessageBox(hwnd(), withText(instance, IDS_CANNOT_COPY, source).c_str(),
                           loadText(instance, IDS_ERROR_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
            }
        }
        // The receiver of WM_DROPFILES owns the handle and must free it, also when nothing was
        // copied.
        DragFinish(drop);
        if (copied) fillFiles();
    }

    void paint() {
        const win16pp::PaintDC dc(hwnd());
        RECT client;
        GetClientRect(hwnd(), &client);
        const win16pp::OwnedBrush face = win16pp::solidBrush(GetSysColor(COLOR_BTNFACE));
        RECT bar = client;
        // Just the drive bar, the status line and the strip between the lists are filled; the rest
        // of the client area belongs to the two list windows, which draw themselves.
        bar.bottom = kDriveBarHeight;
        FillRect(dc, &bar, face);
        RECT status = client;
        status.top = int16_t(std::max<int>(0, client.bottom - kStatusHeight));
        FillRect(dc, &status, face);
        RECT split = client;
        split.top = kDriveBarHeight;
        split.bottom = status.top;
        split.left = int16_t(client.right * 2 / 5);
        split.right = int16_t(split.left + 3);
        FillRect(dc, &split, face);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        for (size_t i = 0; i < drives.size(); ++i)
            paintDrive(dc, i);
        DriveFacts facts;
        const bool known = driveFacts(drive, facts);
        const std::string volume = std::string(1, drive) + ": [" + facts.label + "]";
        RECT label = bar;
        // The label starts 8 pixels after the place of the next box: with three drives at 6 + 3 *
        // 42 + 8 = 140.
        label.left = driveBox(drives.size()).left + 8;
        DrawText(dc, volume.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        // Status: the drive's space on the left, the selection or the whole directory on the right.
        RECT left = status, right = status;
        left.left += 6;
        // The status line is divided at three fifths of the width, with 4 pixels between the texts
        // so that they do not touch: at 600 the left one ends at 360 and the right one starts at
        // 364.
        left.right = int16_t(client.right * 3 / 5);
        right.left = int16_t(client.right * 3 / 5 + 4);
        right.right -= 6;
        if (known) {
            const std::string space = std::string(1, drive) + ": " + grouped(facts.freeBytes / 1024) +
                                      "KB free,  " + grouped(facts.totalBytes / 1024) + "KB total";
            DrawText(dc, space.c_str(), -1, &left, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
        DrawText(dc, selectionSummary().c_str(), -1, &right, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }

    std::string selectionSummary() const {
        const std::vector<int> selected = selection();
        DWORD bytes = 0;
        size_t count = 0;
        // A selection counts its directories as well, while the total for the whole directory
        // leaves them out, so selecting all rows can give a higher number than the total.
        if (!selected.empty()) {
            for (int i : selected)
                bytes += entries[size_t(i)].size, ++count;
            return "Selected " + std::to_string(count) + " file(s) (" + grouped(bytes) + " bytes)";
        }
        for (const DirectoryEntry& entry : entries)
            if (!entry.isDirectory()) bytes += entry.size, ++count;
        return "Total " + std::to_string(count) + " file(s) (" + grouped(bytes) + " bytes)";
    }

    // A drive of the bar: a small drive body with its slot, and its letter beside it; the current drive
    // framed.
    void paintDrive(HDC dc, size_t index) const {
        const RECT box = driveBox(index);
        const char letter = drives[index];
        if (letter == drive) FrameRect(dc, &box, win16pp::solidBrush(RGB(0, 0, 0)));
        RECT body;
        SetRect(&body, box.left + 3, box.top + 4, box.left + 21, box.bottom - 4);
        const win16pp::OwnedBrush grey = win16pp::solidBrush(RGB(192, 192, 192));
        const win16pp::OwnedBrush dark = win16pp::solidBrush(RGB(0, 0, 0));
        FillRect(dc, &body, grey);
        FrameRect(dc, &body, dark);
        RECT slot;
        // GetDriveType takes a number here, 0 for A and 2 for C. A removable drive gets a wide
        // slot near its top, the others a small mark at the lower right.
        const bool removable = GetDriveType(letter - 'A') == DRIVE_REMOVABLE;
        if (removable)
            SetRect(&slot, body.left + 4, body.top + 3, body.right - 4, body.top + 5);
        else
            SetRect(&slot, body.right - 6, body.bottom - 4, body.right - 3, body.bottom - 2);
        FillRect(dc, &slot, dark);
        // The subtraction relies on upper case letters in drives: C is drawn as c.
        const char text[2] = {char(letter - 'A' + 'a'), '\0'};
        RECT name = box;
        name.left = int16_t(body.right + 3);
        DrawText(dc, text, 1, &name, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }

    void clickDriveBar(POINT at) {
        for (size_t i = 0; i < drives.size(); ++i) {
            const RECT box = driveBox(i);
            if (PtInRect(&box, at)) {
                // The bar has no window that could report a focus change, so the click records it.
                // The value holds until one of the lists sends LBN_SETFOCUS.
                focus = FMFOCUS_DRIVES;
                // A click on the current drive does not read it again, but still needs the repaint
                // below. Clicks in the gaps between boxes do nothing.
                if (drives[i] != drive) showDrive(drives[i]);
                invalidateStatus();
                return;
            }
        }
    }

    // A folder, a program or a document glyph at (x, y), 16 x 14.
    static void drawGlyph(HDC dc, int x, int y, bool folder, bool program) {
        const win16pp::OwnedBrush black = win16pp::solidBrush(RGB(0, 0, 0));
        RECT outer;
        if (folder) {
            const win16pp::OwnedBrush yellow = win16pp::solidBrush(RGB(255, 255, 0));
            RECT tab;
            SetRect(&tab, x + 1, y + 1, x + 7, y + 4);
            FillRect(dc, &tab, yellow);
            FrameRect(dc, &tab, black);
            SetRect(&outer, x, y + 3, x + 16, y + 14);
            FillRect(dc, &outer, yellow);
            FrameRect(dc, &outer, black);
        } else if (program) {
            const win16pp::OwnedBrush white = win16pp::solidBrush(RGB(255, 255, 255));
            const win16pp::OwnedBrush blue = win16pp::solidBrush(RGB(0, 0, 128));
            SetRect(&outer, x, y + 1, x + 16, y + 13);
            FillRect(dc, &outer, white);
            RECT title = outer;
            title.bottom = int16_t(title.top + 4);
            FillRect(dc, &title, blue);
            // The frame is drawn last because the blue title band covers the edges of the box.
            FrameRect(dc, &outer, black);
        } else {
            const win16pp::OwnedBrush white = win16pp::solidBrush(RGB(255, 255, 255));
            SetRect(&outer, x + 2, y, x + 13, y + 14);
            FillRect(dc, &outer, white);
            FrameRect(dc, &outer, black);
            // Draws three text lines, at y + 3, y + 6 and y + 9; y + 12 is already excluded.
            for (int line = y + 3; line < y + 12; line += 3) {
                RECT text;
                SetRect(&text, x + 4, line, x + 11, line + 1);
                FillRect(dc, &text, black);
            }
        }
    }

    void drawItem(const DRAWITEMSTRUCT& item) const {
        // An empty list that has the focus asks for a row with this index, which has no entry
        // behind it.
        if (item.itemID == 0xFFFF) return;
        const bool isTree = item.CtlID == IDC_TREE;
        // A row can be drawn only while its vector has an element for it, so the index is checked
        // against the vector the list belongs to.
        if (isTree ? item.itemID >= nodes.size() : item.itemID >= entries.size()) return;
        const bool selected = item.itemState & ODS_SELECTED;
        RECT box = item.rcItem;
        int x = box.left + 2;
        std::string name;
        bool folder = true, program = false;
        if (isTree) {
            const TreeNode& node = nodes[item.itemID];
            // Each level moves glyph and text 14 pixels to the right, so depth 2 starts 28 pixels
            // in.
            x += node.depth * kIndent;
            name = node.depth == 0 ? node.path : fileNamePart(node.path);
        } else {
            const DirectoryEntry& entry = entries[item.itemID];
            name = entry.name;
            folder = entry.isDirectory();
            program = !folder && isProgram(entry.name);
        }
        // The whole row is cleared first, which removes an earlier highlight and focus frame;
        // DrawFocusRect inverts pixels and would otherwise erase its own frame when drawn again.
        FillRect(item.hDC, &box, win16pp::solidBrush(GetSysColor(COLOR_WINDOW)));
        drawGlyph(item.hDC, x, box.top + 2, folder, program);
        RECT text = box;
        text.left = int16_t(x + 20);
        SIZE extent{};
        GetTextExtentPoint(item.hDC, name.c_str(), int(name.size()), &extent);
        // The highlight is as wide as the name plus 2 pixels on each side, but ends at the row's
        // edge for long names.
        text.right = int16_t(std::min<int>(box.right, text.left + extent.cx + 4));
        if (selected) FillRect(item.hDC, &text, win16pp::solidBrush(GetSysColor(COLOR_HIGHLIGHT)));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT inner = text;
        inner.left += 2;
        // DT_NOPREFIX keeps an ampersand in a file name visible instead of turning it into an
        // underline.
        DrawText(item.hDC, name.c_str(), -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &text);
    }

    void command(UINT id, WORD notification, HWND control) {
        // Notifications of the lists are told apart by window handle before the identifier is
        // looked at; what remains comes from the menu or the accelerators.
        if (control == tree) {
            if (notification == LBN_SETFOCUS) focus = FMFOCUS_TREE;
            if (notification == LBN_SELCHANGE) {
                const LRESULT index = SendMessage(tree, LB_GETCURSEL, 0, 0);
                // The test for a different path avoids reading the directory again when the
                // selected row is the one already shown.
                if (index >= 0 && size_t(index) < nodes.size() && nodes[size_t(index)].path != directory)
                    showDirectory(nodes[size_t(index)].path);
            }
            return;
        }
        if (control == files) {
            if (notification == LBN_SETFOCUS) focus = FMFOCUS_DIR;
            if (notification == LBN_SELCHANGE) {
                invalidateStatus();
                if (extensions) extensions->broadcast(FMEVENT_SELCHANGE);
            }
            // Double clicks get this far because FileDrag leaves WM_LBUTTONDBLCLK to the list's
            // own procedure.
            if (notification == LBN_DBLCLK) openSelected();
            return;
        }
        switch (id) {
            case IDM_OPEN:
                openSelected();
                return;
            case IDM_EXIT:
                // Posted, so that this command is finished before the window begins to close.
                PostMessage(hwnd(), WM_CLOSE, 0, 0);
                return;
            case IDM_REFRESH:
                refresh();
                // Sent after the refresh, so extensions that query the window in reply see the new
                // contents.
                if (extensions) extensions->broadcast(FMEVENT_USER_REFRESH);
                return;
            case IDM_ABOUT:
                MessageBox(hwnd(), loadText(instance, IDS_ABOUT).c_str(),
                           loadText(instance, IDS_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
                return;
            default:
                // Identifiers the frame does not know are offered to the extensions, whose menu
                // items share the same menu bar.
                if (extensions) extensions->command(id);
        }
    }

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The two lists pass the focus to each other with Tab.
LRESULT WINAPI listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    FileManager* fm = win16pp::objectOf<FileManager>(GetParent(hwnd));
    // Without the object or the saved procedure there is nothing to forward to, so the message
    // gets the default handling.
    if (!fm || !fm->systemListProc) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        SetFocus(hwnd == fm->tree ? fm->files : fm->tree);
        return 0;
    }
    // Only the files list starts drags. A message that FileDrag takes must not reach the list as
    // well, since passClick has already given it the click it needs.
    if (hwnd == fm->files && fm->fileDrag && fm->fileDrag->onMessage(hwnd, message, wParam, lParam)) return 0;
    return CallWindowProc(fm->systemListProc, hwnd, message, wParam, lParam);
}

LRESULT FileManager::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // LBS_SORT is left out on purpose of the index rule: rows stay in the order they are
            // added and so match nodes and entries. LBS_NOTIFY is what makes the lists send the
            // notifications handled in command().
            const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
            tree = CreateWindow("ListBox", "", listStyle, 0, 0, 0, 0, hwnd(), HMENU(IDC_TREE), instance,
                                nullptr);
            files = CreateWindow("ListBox", "", listStyle | LBS_EXTENDEDSEL, 0, 0, 0, 0, hwnd(),
                                 HMENU(IDC_FILES), instance, nullptr);
            // Returning -1 makes the creation of the frame fail, and winFileMain then finds no
            // object and ends.
            if (!tree || !files) return -1;
            // Both lists are of the same class, so the one procedure saved here serves for both.
            // It is stored before the second list is switched over.
            systemListProc = SetWindowProc(tree, listProc);
            SetWindowProc(files, listProc);
            // The paths are gathered when the drop happens, not when the drag is set up, so they
            // reflect the selection and directory of that moment. FileDrag is a member, so the
            // captured pointer stays valid while it is used.
            fileDrag = std::make_unique<FileDrag>(systemListProc, [this] {
                std::vector<std::string> paths;
                for (int i : selection())
                    paths.push_back(joinPath(directory, entries[size_t(i)].name));
                return paths;
            });
            drives = driveLetters();
            DragAcceptFiles(hwnd(), TRUE);
            return 0;
        }
        case WM_MEASUREITEM:
            // Sent while the lists are still being created, so this cannot rely on tree or files.
            // The height of 18 leaves 2 pixels above and below the glyph of 14.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kItemHeight;
            return TRUE;
        case WM_DRAWITEM:
            drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_SIZE:
            layout();
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_SETFOCUS:
            // The frame passes the keyboard on to a list; with the drive bar active, that is the
            // files list.
            SetFocus(focus == FMFOCUS_TREE ? tree : files);
            return 0;
        case WM_LBUTTONDOWN:
            clickDriveBar(POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
            return 0;
        case WM_COMMAND:
            // The 16-bit form of the message: the identifier in wParam, the control in the low
            // word of lParam and the notification in the high word.
            command(wParam, HIWORD(lParam), HWND(LOWORD(lParam)));
            return 0;
        case WM_INITMENUPOPUP:
            // A high word other than zero marks the system menu, which is none of the extensions'
            // business.
            if (extensions && !HIWORD(lParam)) extensions->initMenu(HMENU(wParam));
            return 0;
        case WM_DROPFILES:
            dropped(HDROP(wParam));
            return 0;
        case FM_GETFOCUS:
            return focus;
        case FM_GETDRIVEINFO:
            return driveInfo(reinterpret_cast<FMS_GETDRIVEINFO*>(lParam));
        case FM_GETSELCOUNT:
        case FM_GETSELCOUNTLFN:
            return selectionCount();
        case FM_GETFILESEL:
        case FM_GETFILESELLFN:
            return fileSelection(wParam, reinterpret_cast<FMS_GETFILESEL*>(lParam));
        case FM_REFRESH_WINDOWS:
            refresh();
            return 0;
        case FM_RELOAD_EXTENSIONS:
            if (extensions) {
                // The old extensions go first, so that none is loaded twice when WINFILE.INI is
                // read again.
                extensions->unloadAll();
                extensions->loadAll(kIniFile);
            }
            return 0;
        case WM_DESTROY:
            extensions.reset();  // FMEVENT_UNLOAD while the window still answers
            DragAcceptFiles(hwnd(), FALSE);
            PostQuitMessage(0);
            return 0;
    }
    return defaultProcedure(message, wParam, lParam);
}

int WINAPI winFileMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    // WINFILE.INI [Settings] WindowClass names another class for the frame (the file manager of another
    // desktop, "NFMWClass", as its extensions see it).
    char frameClass[64] = "";
    GetPrivateProfileString("Settings", "WindowClass", kFrameClass, frameClass, sizeof(frameClass), kIniFile);
    // The default above covers a missing entry; an entry that is present but empty leaves an empty
    // name, which is replaced here.
    if (!frameClass[0]) lstrcpy(frameClass, kFrameClass);
    WNDCLASS wc = programClass(instance, frameClass, &win16pp::procedure<FileManager>);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hIcon = LoadIcon(instance, "WINFILE");
    wc.lpszMenuName = "WINFILE";
    if (!registerClassOnce(wc)) return 0;
    auto made = std::make_unique<FileManager>();
    // Must be set before the window is created, since WM_CREATE already uses it for the two lists.
    made->instance = instance;
    // The frame gets the class's menu "WINFILE".
    const HWND frame = win16pp::createWindow(std::move(made), frameClass, "File Manager", WS_OVERLAPPEDWINDOW,
                                             16, 16, 600, 420, 0, 0, instance);
    // Ownership went to createWindow with the move, so the object is looked up again through the
    // window; null means the creation failed.
    FileManager* fm = win16pp::objectOf<FileManager>(frame);
    if (!fm) return 0;
    // The directory the command line names, else the current one.
    std::string start = commandLine ? commandLine : "";
    // Spaces are cut at both ends. A line of nothing but spaces becomes empty, as erasing up to
    // npos removes everything, and the current directory is used.
    start.erase(0, start.find_first_not_of(' '));
    start.erase(start.find_last_not_of(' ') + 1);
    char current[260] = "C:\\";
    if (start.empty() && crt::_getcwd(current, sizeof(current))) start = current;
    char full[260] = "";
    start = crt::_fullpath(full, start.c_str(), sizeof(full)) ? normalisedDirectory(full) : "C:\\";
    if (start.size() > 3 && (crt::_access(start.c_str(), 0) != 0 || fileExists(start)))
        start = std::string(1, start[0]) + ":\\";
    fm->drive = start[0];
    // Fills the tree and shows the root; the start directory follows only if it is a different
    // one.
    fm->showDrive(fm->drive);
    if (start != fm->directory) fm->showDirectory(start);
    fm->layout();
    // Extensions are loaded once the lists are filled, so their questions already find a drive and
    // a directory, and before the window appears, so their menus are there from the start.
    fm->extensions = std::make_unique<Extensions>(frame, "&Window");
    fm->extensions->loadAll(kIniFile);
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    SetFocus(fm->files);
    return runMessageLoop(frame, LoadAccelerators(instance, "WINFILE"));
}

}  // namespace

ORVA_PROGRAM(kWinFileProgram, "WINFILE", "C:\\WINDOWS\\WINFILE.EXE", &orva_resources_winfile, winFileMain);

}  // namespace orva::programs::winfile
