// The "Shell"/"AppProperties" conversation offered to a started program: a hidden window per launch that
// tells that program (and no other) the description, working directory and icon it was started with.
// It waits 10 seconds for its program after creation and after each answer, then goes unless a
// conversation is still open; the program's terminate ends it at once.
#include <formats/dde.h>
#include <orvahook.h>

#include <cstring>

#include "../frame/library_module.h"
#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr const char* kClassName = "ORVA2SHELLPROPERTIES";
constexpr const char* kApplication = "Shell";
constexpr const char* kTopic = "AppProperties";
constexpr int kApplicationChars = 9;
constexpr int kNameChars = 19;
constexpr UINT kIdleTimer = 1;
constexpr DWORD kIdleMilliseconds = 10000;

// The window's instance data; the record is the working copy the launch engine started.
struct ShellPropertiesInstance {
    HWND window;
    TAGORVALAUNCH record;
    HINSTANCE started;  // 0 until the shell has given it
    HWND client;        // 0: no conversation
};

std::string atomName(ATOM atom, int characters) {
    char name[32] = "";
    const UINT length = GlobalGetAtomName(atom, name, characters + 1);
    return std::string(name, length);
}

void restartIdleTimer(const ShellPropertiesInstance& properties) {
    ORVASETTIMER(properties.window, kIdleTimer, kIdleMilliseconds, nullptr);
}

// A handler closes its window through the framework, which destroys it once the handler has returned.
void close(ShellPropertiesInstance& properties) {
    ORVAWNDPROCSETCLOSESTATE(&properties, 1);
}

std::string withoutAmpersands(std::string text) {
    std::erase(text, '&');
    return text;
}

// The text an item asks for, or nullopt for an item this conversation does not answer.
std::optional<std::string> itemText(const ShellPropertiesInstance& properties, const std::string& item) {
    if (lstrcmpi(item.c_str(), "GetDescription") == 0)
        return withoutAmpersands(fieldText(properties.record.description));
    if (lstrcmpi(item.c_str(), "GetWorkingDir") == 0) return fieldText(properties.record.workingDirectory);
    return std::nullopt;  // "GetIcon" waits for the icon bits of the icons area
}

// A DDE data block: response and release set, format 0, the text and its NUL.
HGLOBAL dataBlock(const std::string& text) {
    const formats::DdeBlockHeader header{formats::kDdeResponse | formats::kDdeRelease, 0};
    const std::vector<std::uint8_t> bytes = formats::packDdeBlock(
        header, formats::Bytes(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1));
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, DWORD(bytes.size()));
    void* target = block ? GlobalLock(block) : nullptr;
    if (!target) {
        if (block) GlobalFree(block);
        return 0;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

void initiate(ShellPropertiesInstance& properties, HWND initiator, ATOM application, ATOM topic) {
    if (properties.client || !IsWindow(initiator) || application == 0 || topic == 0) return;
    if (properties.started && HINSTANCE(GetWindowWord(initiator, GWW_HINSTANCE)) != properties.started)
        return;
    if (lstrcmpi(atomName(application, kApplicationChars).c_str(), kApplication) != 0 ||
        lstrcmpi(atomName(topic, kNameChars).c_str(), kTopic) != 0)
        return;
    properties.client = initiator;
    SendMessage(initiator, WM_DDE_ACK, WPARAM(properties.window), MAKELONG(application, topic));
    restartIdleTimer(properties);
    DIALOGYIELD(properties.window);
}

void request(ShellPropertiesInstance& properties, HWND requester, WORD format, ATOM item) {
    if (!IsWindow(requester)) return;
    const bool served = properties.client && format == WORD(properties.started);
    const std::optional<std::string> text =
        served ? itemText(properties, atomName(item, kNameChars)) : std::nullopt;
    const HGLOBAL block = text ? dataBlock(*text) : HGLOBAL(0);
    if (block) {
        if (PostMessage(requester, WM_DDE_DATA, WPARAM(properties.window), MAKELONG(WORD(block), item))) {
            restartIdleTimer(properties);
            return;
        }
        GlobalFree(block);
    }
    PostMessage(requester, WM_DDE_ACK, WPARAM(properties.window), MAKELONG(0, item));
}

void terminate(ShellPropertiesInstance& properties, HWND sender) {
    if (IsWindow(sender)) PostMessage(sender, WM_DDE_TERMINATE, WPARAM(properties.window), 0);
    properties.client = 0;
    close(properties);
}

LRESULT WINAPI shellPropertiesHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& properties = *static_cast<ShellPropertiesInstance*>(instance);
    switch (message) {
        case WM_CREATE: {
            const auto& create = *reinterpret_cast<const CREATESTRUCT*>(lParam);
            properties.record = *static_cast<const TAGORVALAUNCH*>(create.lpCreateParams);
            return ORVASETTIMER(properties.window, kIdleTimer, kIdleMilliseconds, nullptr) ? 0 : -1;
        }
        case WM_DDE_INITIATE:
            initiate(properties, HWND(wParam), ATOM(LOWORD(lParam)), ATOM(HIWORD(lParam)));
            return 0;
        case WM_DDE_REQUEST:
            request(properties, HWND(wParam), LOWORD(lParam), ATOM(HIWORD(lParam)));
            return 0;
        case WM_DDE_TERMINATE:
            terminate(properties, HWND(wParam));
            return 0;
        case WM_TIMER:
            if (wParam != kIdleTimer) break;
            ORVAKILLTIMER(properties.window, kIdleTimer);
            if (!properties.client) close(properties);
            return 0;
        case WM_DESTROY:
            ORVAKILLTIMER(properties.window, kIdleTimer);
            if (properties.client && IsWindow(properties.client))
                PostMessage(properties.client, WM_DDE_TERMINATE, WPARAM(properties.window), 0);
            properties.client = 0;
            return 0;
        default:
            break;
    }
    return DefWindowProc(properties.window, message, wParam, lParam);
}

LRESULT WINAPI shellPropertiesProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, WORD(sizeof(ShellPropertiesInstance)), 0,
                              ORVAWND_PLAIN, &shellPropertiesHandler, &DefWindowProc);
}

// The class is registered by the first launch that needs it.
bool classRegistered(HINSTANCE library) {
    WNDCLASS existing{};
    if (GetClassInfo(library, kClassName, &existing)) return true;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &shellPropertiesProcedure;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = library;
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
}

}  // namespace

HWND createShellProperties(const TAGORVALAUNCH& record) {
    const HINSTANCE library = libraryInstance();
    if (!library || !classRegistered(library)) return 0;
    return CreateWindow(kClassName, "", WS_POPUP, 0, 0, 0, 0, 0, 0, library,
                        const_cast<TAGORVALAUNCH*>(&record));
}

void setShellPropertiesInstance(HWND window, UINT shellResult) {
    auto* properties = static_cast<ShellPropertiesInstance*>(ORVAWNDPROCACCESSDATA(window));
    if (!properties) return;
    // A program that did not start never asks.
    if (shellResult <= 32) {
        DestroyWindow(window);
        return;
    }
    properties->started = HINSTANCE(WORD(shellResult));
}

void releaseShellProperties(HTASK task) {
    std::vector<HWND> windows;
    char name[32] = "";
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowTask(w) == task && GetClassName(w, name, sizeof(name)) &&
            lstrcmpi(name, kClassName) == 0)
            windows.push_back(w);
    }
    for (HWND w : windows)
        DestroyWindow(w);
}

void stopShellProperties(HINSTANCE library) {
    if (library) UnregisterClass(kClassName, library);
}

}  // namespace orva::utility
