// Stand-ins of the other desktop shells: a top-level window of the shell's class ("QuickAccess", or
// "NFMWClass" as configured; "CPS2_DesktopControler"; "NDWMain") that serves the "Progman" DDE conversation,
// with the group list as item "Groups" and each group's items as text, from the group set of its INI file.
// The INI also picks how it misbehaves: refusing groups, answering late, terminating before it answers,
// or not answering at all.
#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "common/program.h"
#include "formats/dde.h"
#include "shell_setup.h"

extern const orva::kernel::ResourceTable orva_resources_qaccess;
extern const orva::kernel::ResourceTable orva_resources_cpsdesk;
extern const orva::kernel::ResourceTable orva_resources_ndwmain;

namespace orva::programs::shells {

namespace {

constexpr char kService[] = "Progman";
constexpr UINT kFirstTimerId = 100;
using formats::kDdeAckRequested;
using formats::kDdeRelease;
using formats::kDdeResponse;
constexpr WORD kAckNegative = formats::packDdeAck({});
constexpr int kGroupCellWidth = 104, kGroupCellHeight = 64;

std::string atomName(ATOM atom) {
    char name[256] = "";
    GlobalGetAtomName(atom, name, sizeof(name));
    return name;
}

bool namesService(ATOM atom) {
    return atom == 0 || lstrcmpi(atomName(atom).c_str(), kService) == 0;
}

struct Conversation {
    bool terminating = false;         // we posted our terminate and wait for the client's
    std::vector<HGLOBAL> keptBlocks;  // data sent without fRelease: ours to free
};

struct PendingAnswer {
    HWND client;
    ATOM item;
};

struct DesktopShell : win16pp::Window {
    ShellSetup setup;
    std::map<WORD, Conversation> conversations;  // by client window
    std::map<UINT, PendingAnswer> late;          // by timer id
    UINT nextTimer = kFirstTimerId;

    void initiate(HWND client, ATOM application, ATOM topic) {
        if (!IsWindow(client) || client == hwnd()) return;
        if (!namesService(application) || !namesService(topic)) return;
        conversations[client] = Conversation{};
        // The acknowledgement carries atoms of our own; the client deletes them.
        SendMessage(client, WM_DDE_ACK, hwnd(), MAKELPARAM(GlobalAddAtom(kService), GlobalAddAtom(kService)));
    }

    void acknowledge(HWND client, WORD status, ATOM item) {
        if (!PostMessage(client, WM_DDE_ACK, hwnd(), MAKELPARAM(status, item))) GlobalDeleteAtom(item);
    }

    void terminateWith(HWND client) {
        auto it = conversations.find(client);
        if (it == conversations.end() || it->second.terminating) return;
        it->second.terminating = true;
        PostMessage(client, WM_DDE_TERMINATE, hwnd(), 0);
    }

    // The text an item asks for, or false when there is none (or it is refused).
    bool textOf(const std::string& item, std::string& text) const {
        if (lstrcmpi(item.c_str(), "Groups") == 0) {
            text = groupListText(setup);
            return true;
        }
        const Group* group = setup.group(item);
        if (!group || setup.refuses(item)) return false;
        text = groupText(*group);
        return true;
    }

    void sendData(HWND client, ATOM item) {
        auto it = conversations.find(client);
        std::string text;
        if (it == conversations.end() || it->second.terminating || !IsWindow(client) ||
            !textOf(atomName(item), text)) {
            if (it != conversations.end() && !it->second.terminating)
                acknowledge(client, kAckNegative, item);
            else
                GlobalDeleteAtom(item);
            return;
        }
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT,
                                          DWORD(formats::kDdeHeaderSize + text.size() + 1));
        BYTE* data = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
        if (!data) {
            if (block) GlobalFree(block);
            acknowledge(client, kAckNegative, item);
            return;
        }
        const WORD flags = WORD(kDdeResponse | (setup.release ? kDdeRelease : 0) |
                                (setup.ackRequested ? kDdeAckRequested : 0));
        const std::vector<uint8_t> packed = formats::packDdeBlock(
            {flags, CF_TEXT},
            formats::Bytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1));
        std::copy(packed.begin(), packed.end(), data);
        GlobalUnlock(block);
        if (!PostMessage(client, WM_DDE_DATA, hwnd(), MAKELPARAM(block, item))) {
            GlobalFree(block);
            GlobalDeleteAtom(item);
            return;
        }
        if (!setup.release) it->second.keptBlocks.push_back(block);
    }

    void request(HWND client, WORD format, ATOM item) {
        auto it = conversations.find(client);
        if (it == conversations.end() || it->second.terminating) {
            GlobalDeleteAtom(item);
            return;
        }
        if (format != CF_TEXT) {
            acknowledge(client, kAckNegative, item);
            return;
        }
        switch (setup.answer) {
            case Answer::Normal:
                sendData(client, item);
                return;
            case Answer::Late: {
                const UINT id = nextTimer++;
                if (!SetTimer(hwnd(), id, setup.delayMs, nullptr)) {
                    sendData(client, item);
                    return;
                }
                late[id] = PendingAnswer{client, item};
                return;
            }
            case Answer::Early:
                GlobalDeleteAtom(item);
                terminateWith(client);
                return;
            case Answer::None:
                GlobalDeleteAtom(item);
                return;
        }
    }

    void timer(UINT id) {
        KillTimer(hwnd(), id);
        auto it = late.find(id);
        if (it == late.end()) return;
        const PendingAnswer answer = it->second;
        late.erase(it);
        sendData(answer.client, answer.item);
    }

    // The client's acknowledgement of data it was asked to acknowledge: the item atom is ours to delete,
    // and so are the blocks sent without fRelease.
    void clientAck(HWND client, ATOM item) {
        GlobalDeleteAtom(item);
        auto it = conversations.find(client);
        if (it == conversations.end()) return;
        for (HGLOBAL block : it->second.keptBlocks)
            GlobalFree(block);
        it->second.keptBlocks.clear();
    }

    void forget(HWND client) {
        auto it = conversations.find(client);
        if (it == conversations.end()) return;
        for (HGLOBAL block : it->second.keptBlocks)
            GlobalFree(block);
        conversations.erase(it);
        for (auto pending = late.begin(); pending != late.end();) {
            if (pending->second.client == client) {
                KillTimer(hwnd(), pending->first);
                GlobalDeleteAtom(pending->second.item);
                pending = late.erase(pending);
            } else {
                ++pending;
            }
        }
    }

    void clientTerminated(HWND client) {
        auto it = conversations.find(client);
        if (it == conversations.end()) return;
        const bool answered = it->second.terminating;
        forget(client);
        if (!answered && IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, hwnd(), 0);
    }

    void closeAll() {
        std::vector<HWND> clients;
        for (const auto& [client, conversation] : conversations)
            if (!conversation.terminating) clients.push_back(HWND(client));
        for (HWND client : clients)
            if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, hwnd(), 0);
        while (!conversations.empty())
            forget(HWND(conversations.begin()->first));
    }

    // The groups as the shell's desktop shows them: a group icon with its name under it, in rows.
    void paint() {
        const win16pp::PaintDC dc(hwnd());
        RECT client;
        GetClientRect(hwnd(), &client);
        const int columns = std::max(1, client.right / kGroupCellWidth);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const win16pp::OwnedBrush black = win16pp::solidBrush(RGB(0, 0, 0));
        const win16pp::OwnedBrush face = win16pp::solidBrush(RGB(192, 192, 192));
        const win16pp::OwnedBrush caption = win16pp::solidBrush(RGB(0, 0, 128));
        const win16pp::OwnedBrush white = win16pp::solidBrush(RGB(255, 255, 255));
        for (size_t i = 0; i < setup.groups.size(); ++i) {
            const int x = int(i % size_t(columns)) * kGroupCellWidth,
                      y = int(i / size_t(columns)) * kGroupCellHeight;
            RECT icon;
            SetRect(&icon, x + kGroupCellWidth / 2 - 14, y + 6, x + kGroupCellWidth / 2 + 14, y + 32);
            FillRect(dc, &icon, face);
            RECT bar = icon;
            bar.bottom = int16_t(bar.top + 5);
            FillRect(dc, &bar, caption);
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 3; ++column) {
                    RECT cell;
                    SetRect(&cell, icon.left + 3 + column * 8, icon.top + 8 + row * 8,
                            icon.left + 9 + column * 8, icon.top + 14 + row * 8);
                    FillRect(dc, &cell, white);
                    FrameRect(dc, &cell, black);
                }
            }
            FrameRect(dc, &icon, black);
            RECT label;
            SetRect(&label, x + 2, y + 34, x + kGroupCellWidth - 2, y + kGroupCellHeight - 2);
            DrawText(dc, setup.groups[i].name.c_str(), -1, &label, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        }
    }

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

LRESULT DesktopShell::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DDE_INITIATE:
            initiate(HWND(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_DDE_REQUEST:
            request(HWND(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_DDE_ACK:
            clientAck(HWND(wParam), HIWORD(lParam));
            return 0;
        case WM_DDE_TERMINATE:
            clientTerminated(HWND(wParam));
            return 0;
        case WM_DDE_EXECUTE:
        case WM_DDE_POKE:
        case WM_DDE_ADVISE:
        case WM_DDE_UNADVISE:
            // Only requests are served; the rest is refused (for execute, the command block goes back).
            if (conversations.count(HWND(wParam)))
                PostMessage(HWND(wParam), WM_DDE_ACK, hwnd(), MAKELPARAM(kAckNegative, HIWORD(lParam)));
            return 0;
        case WM_TIMER:
            timer(wParam);
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_DESTROY:
            closeAll();
            PostQuitMessage(0);
            return 0;
    }
    return defaultProcedure(message, wParam, lParam);
}

// The command line names the INI file; without one the program's own INI in the Windows directory.
int runShell(HINSTANCE instance, LPSTR commandLine, int showCommand, const char* defaultIni,
             const char* defaultClass, const char* defaultTitle) {
    std::string ini = commandLine ? commandLine : "";
    ini.erase(0, ini.find_first_not_of(' '));
    ini.erase(ini.find_last_not_of(' ') + 1);
    if (ini.empty()) ini = defaultIni;
    auto shell = std::make_unique<DesktopShell>();
    shell->setup = readShellSetup(ini, defaultClass, defaultTitle);
    const std::string className = shell->setup.className, title = shell->setup.title;
    WNDCLASS wc = programClass(instance, className.c_str(), &win16pp::procedure<DesktopShell>);
    wc.hIcon = LoadIcon(instance, "SHELLS");
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    if (!registerClassOnce(wc)) return 0;
    const HWND window = win16pp::createWindow(std::move(shell), className.c_str(), title.c_str(),
                                              WS_OVERLAPPEDWINDOW, 40, 40, 420, 300, 0, 0, instance);
    if (!window) return 0;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return runMessageLoop(window, 0);
}

int WINAPI quickAccessMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    return runShell(instance, commandLine, showCommand, "QACCESS.INI", "QuickAccess", "Quick Access");
}

int WINAPI desktopControllerMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    return runShell(instance, commandLine, showCommand, "CPSDESK.INI", "CPS2_DesktopControler", "Desktop");
}

int WINAPI desktopMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    return runShell(instance, commandLine, showCommand, "NDWMAIN.INI", "NDWMain", "Desktop Shell");
}

}  // namespace

ORVA_PROGRAM(kQuickAccessProgram, "QACCESS", "C:\\WINDOWS\\QACCESS.EXE", &orva_resources_qaccess,
             quickAccessMain);
ORVA_PROGRAM(kDesktopControllerProgram, "CPSDESK", "C:\\WINDOWS\\CPSDESK.EXE", &orva_resources_cpsdesk,
             desktopControllerMain);
ORVA_PROGRAM(kDesktopProgram, "NDWMAIN", "C:\\NDW\\NDWMAIN.EXE", &orva_resources_ndwmain, desktopMain);

}  // namespace orva::programs::shells
