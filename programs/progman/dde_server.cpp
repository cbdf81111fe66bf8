// The "Progman" conversation, served by the frame window. A client initiates with application and topic
// "Progman" (or either left out), requests "Groups" or a group's name as text, and executes commands that
// make and change groups. Blocks and atoms change hands as the protocol says: a request's item atom comes
// back with the data (or the refusal), the data block is the client's to free (its release bit is set), an
// execute's command block comes back in the acknowledgement; whatever cannot be posted is freed here.
#include <dde.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dde_commands.h"
#include "formats/dde.h"
#include "program_manager.h"

namespace orva::progman {

namespace {

constexpr const char* kService = "Progman";
constexpr WORD kAckPositive = formats::packDdeAck({.ack = true});

bool atomIs(ATOM atom, const char* name) {
    char buffer[256] = {};
    return atom && GlobalGetAtomName(atom, buffer, sizeof(buffer)) && lstrcmpi(buffer, name) == 0;
}

std::string atomName(ATOM atom) {
    char buffer[256] = {};
    GlobalGetAtomName(atom, buffer, sizeof(buffer));
    return buffer;
}

bool connected(const ProgramManager& pm, HWND client) {
    return std::find(pm.ddeClients.begin(), pm.ddeClients.end(), client) != pm.ddeClients.end();
}

void postAck(HWND server, HWND client, WORD status, WORD value) {
    if (!PostMessage(client, WM_DDE_ACK, WPARAM(server), MAKELPARAM(status, value)))
        GlobalDeleteAtom(ATOM(value));
}

std::string groupListText(const ProgramManager& pm) {
    std::string text;
    for (const auto& group : pm.groups())
        text += group->data.name + "\r\n";
    return text;
}

std::string groupText(const ShownGroup& group) {
    std::string text = groupTextHeader(group.data, group.path) + "\r\n";
    for (const auto& slot : group.data.slots) {
        if (slot) text += groupTextItem(*slot) + "\r\n";
    }
    return text;
}

// A CF_TEXT data block: the DDEDATA flags (a response, the client releases it), the format, the text.
HGLOBAL dataBlock(const std::string& text) {
    const DWORD header = offsetof(DDEDATA, Value);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, header + DWORD(text.size()) + 1);
    if (!block) return 0;
    auto* data = static_cast<DDEDATA*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return 0;
    }
    std::memset(data, 0, header);
    data->fResponse = 1;
    data->fRelease = 1;
    data->cfFormat = CF_TEXT;
    std::memcpy(data->Value, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

void request(ProgramManager& pm, HWND server, HWND client, WORD format, ATOM item) {
    const std::string name = atomName(item);
    std::string text;
    bool known = false;
    if (format == CF_TEXT) {
        if (lstrcmpi(name.c_str(), "Groups") == 0) {
            text = groupListText(pm);
            known = true;
        } else if (const ShownGroup* group = pm.find(name)) {
            text = groupText(*group);
            known = true;
        }
    }
    HGLOBAL block = known ? dataBlock(text) : HGLOBAL(0);
    if (!block) {
        postAck(server, client, 0, item);
        return;
    }
    if (!PostMessage(client, WM_DDE_DATA, WPARAM(server), MAKELPARAM(WORD(block), item))) {
        GlobalFree(block);
        GlobalDeleteAtom(item);
    }
}

int number(const std::vector<std::string>& arguments, size_t index, int fallback) {
    if (index >= arguments.size() || arguments[index].empty()) return fallback;
    return std::atoi(arguments[index].c_str());
}

std::string argument(const std::vector<std::string>& arguments, size_t index) {
    return index < arguments.size() ? arguments[index] : std::string();
}

// The group commands go to: the one a client last made or showed, else the active one.
ShownGroup* targetGroup(ProgramManager& pm) {
    if (pm.ddeGroup) {
        for (const auto& g : pm.groups()) {
            if (g.get() == pm.ddeGroup) return pm.ddeGroup;
        }
        pm.ddeGroup = nullptr;
    }
    return pm.active();
}

bool isTheShell() {
    char shell[144] = {};
    GetPrivateProfileString("boot", "shell", "", shell, sizeof(shell), "SYSTEM.INI");
    std::string name = shell;
    const size_t cut = name.find_last_of("\\:");
    if (cut != std::string::npos) name.erase(0, cut + 1);
    return lstrcmpi(name.c_str(), "PROGMAN.EXE") == 0 || lstrcmpi(name.c_str(), "PROGMAN") == 0;
}

// Runs one command; false when it cannot be done.
bool execute(ProgramManager& pm, const DdeCommand& command) {
    const auto& args = command.arguments;
    const auto is = [&](const char* name) { return lstrcmpi(command.name.c_str(), name) == 0; };
    if (is("CreateGroup")) {
        if (args.empty() || args[0].empty()) return false;
        ShownGroup* group = pm.find(args[0]);
        if (group) {
            pm.show(*group, SW_SHOWNORMAL);
        } else {
            group = pm.createGroup(args[0], argument(args, 1), false);
            if (!group) return false;
        }
        pm.ddeGroup = group;
        pm.ddeReplaceSlot = -1;
        return true;
    }
    if (is("ShowGroup")) {
        ShownGroup* group = args.size() >= 2 ? pm.find(args[0]) : nullptr;
        const int how = number(args, 1, -1);
        if (!group || how < 0 || how > SW_RESTORE) return false;
        pm.show(*group, how);
        pm.ddeGroup = group;
        return true;
    }
    if (is("AddItem")) {
        ShownGroup* group = targetGroup(pm);
        if (!group || args.empty() || args[0].empty()) return false;
        GroupItem item;
        item.command = args[0];
        item.name = argument(args, 1);
        if (item.name.empty()) item.name = itemNameFor(item.command);
        item.iconPath = argument(args, 2);
        item.iconIndex = uint16_t(number(args, 3, 0));
        item.x = int16_t(number(args, 4, -1));
        item.y = int16_t(number(args, 5, -1));
        item.directory = argument(args, 6);
        item.hotKey = uint16_t(number(args, 7, 0));
        item.minimized = number(args, 8, 0) != 0;
        const int slot = pm.ddeReplaceSlot;
        pm.ddeReplaceSlot = -1;
        return slot >= 0 ? pm.replaceItem(*group, slot, std::move(item))
                         : pm.addItem(*group, std::move(item));
    }
    if (is("DeleteGroup")) {
        ShownGroup* group = args.empty() ? nullptr : pm.find(args[0]);
        return group && pm.deleteGroup(*group);
    }
    if (is("DeleteItem") || is("ReplaceItem")) {
        ShownGroup* group = targetGroup(pm);
        if (!group || args.empty()) return false;
        for (size_t slot = 0; slot < group->data.slots.size(); ++slot) {
            const auto& it = group->data.slots[slot];
            if (!it || lstrcmpi(it->name.c_str(), args[0].c_str()) != 0) continue;
            if (is("ReplaceItem")) {
                // The item stays until the AddItem that replaces it, which takes its place.
                pm.ddeReplaceSlot = int(slot);
                return true;
            }
            return pm.deleteItem(*group, int(slot));
        }
        return false;
    }
    if (is("ExitProgman")) {
        // The shell of the session stays; another Program Manager closes, saving its settings when asked.
        if (isTheShell()) return false;
        pm.saveOnExit = number(args, 0, 0) != 0 || lstrcmpi(argument(args, 0).c_str(), "true") == 0;
        PostMessage(pm.frame(), kCloseProgman, 0, 0);
        return true;
    }
    return false;
}

void executeBlock(ProgramManager& pm, HWND server, HWND client, HGLOBAL commands) {
    WORD status = 0;
    const DWORD size = GlobalSize(commands);
    if (const char* text = static_cast<const char*>(GlobalLock(commands))) {
        const std::string line(text, std::find(text, text + size, '\0'));
        GlobalUnlock(commands);
        std::vector<DdeCommand> parsed;
        if (parseDdeCommands(line, parsed)) {
            status = kAckPositive;
            for (const DdeCommand& command : parsed) {
                if (!execute(pm, command)) {
                    status = 0;
                    break;
                }
            }
        }
    }
    if (!PostMessage(client, WM_DDE_ACK, WPARAM(server), MAKELPARAM(status, WORD(commands))))
        GlobalFree(commands);
}

}  // namespace

LRESULT serveDde(ProgramManager& pm, HWND server, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND client = HWND(wParam);
    switch (message) {
        case WM_DDE_INITIATE: {
            const ATOM application = LOWORD(lParam), topic = HIWORD(lParam);
            if (client == server || !IsWindow(client)) return 0;
            if ((application && !atomIs(application, kService)) || (topic && !atomIs(topic, kService)))
                return 0;
            // The acknowledgement carries atoms of our own; the client deletes them.
            const ATOM ackApplication = GlobalAddAtom(kService), ackTopic = GlobalAddAtom(kService);
            if (!connected(pm, client)) pm.ddeClients.push_back(client);
            SendMessage(client, WM_DDE_ACK, WPARAM(server), MAKELPARAM(ackApplication, ackTopic));
            return 0;
        }
        case WM_DDE_REQUEST:
            if (!connected(pm, client)) {
                GlobalDeleteAtom(HIWORD(lParam));
                return 0;
            }
            request(pm, server, client, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_DDE_EXECUTE: {
            const HGLOBAL commands = HGLOBAL(HIWORD(lParam));
            if (!connected(pm, client)) return 0;  // not ours to answer or free
            executeBlock(pm, server, client, commands);
            return 0;
        }
        case WM_DDE_POKE:
        case WM_DDE_ADVISE:
        case WM_DDE_UNADVISE:
            // Not served: refused, the item comes back and the client keeps its block.
            if (connected(pm, client))
                postAck(server, client, 0, HIWORD(lParam));
            else
                GlobalDeleteAtom(HIWORD(lParam));
            return 0;
        case WM_DDE_ACK:
            // Only data with the acknowledgement bit would be acknowledged, and we send none: drop the item.
            GlobalDeleteAtom(HIWORD(lParam));
            return 0;
        case WM_DDE_TERMINATE:
            if (connected(pm, client)) {
                pm.ddeClients.erase(std::remove(pm.ddeClients.begin(), pm.ddeClients.end(), client),
                                    pm.ddeClients.end());
                PostMessage(client, WM_DDE_TERMINATE, WPARAM(server), 0);
            }
            return 0;
        default:
            return 0;
    }
}

void endDdeConversations(ProgramManager& pm, HWND server) {
    for (HWND client : pm.ddeClients) {
        if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, WPARAM(server), 0);
    }
    pm.ddeClients.clear();
}

}  // namespace orva::progman
