// The "Shell"/"AppProperties" conversation offered to a started program: a hidden window per launch that
// tells that program (and no other) the description, working directory and icon it was started with.
// It waits 10 seconds for its program after creation and after each answer, then goes unless a
// conversation is still open; the program's terminate ends it at once.
#include <formats/bytes.h>
#include <formats/dde.h>
#include <orvahook.h>

#include <cstring>
#include <vector>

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

std::vector<std::uint8_t> textData(const std::string& text) {
    return {text.begin(), text.end() + 1};  // with its NUL
}

// The icon the program was started with: extracted from the record's icon file, else the library's
// first default icon (resource 101). Its size and format, the offsets of its planes from the start of the DDE
// block (which has a 4-byte head), then the mask and the image.
std::optional<std::vector<std::uint8_t>> iconData(const TAGORVALAUNCH& record) {
    ORVAICONMETRICS m{};
    if (!ORVAGETICONMETRICS(&m)) return std::nullopt;
    const HINSTANCE library = loadedLibraryInstance();
    // Index -1 would ask for the number of icons.
    HICON icon = record.iconIndex >= 0 ? ExtractIcon(library, record.iconApplication, UINT(record.iconIndex))
                                       : HICON();
    if (WORD(icon) <= 1)
        icon = ORVACOPYDEFAULTICON(library, ORVADEFAULTICON_DOS);  // 1: no module or icon file
    std::vector<std::uint8_t> planes(size_t(m.maskSize) + m.imageSize);
    const bool copied = icon && ORVAGETICONBITS(icon, planes.data(), planes.data() + m.maskSize);
    if (icon) DestroyIcon(icon);
    if (!copied) return std::nullopt;
    constexpr WORD kMaskOffset = formats::kDdeHeaderSize + 14;
    formats::ByteWriter data;
    data.u16(m.width);
    data.u16(m.height);
    data.u8(BYTE(m.planes));
    data.u8(BYTE(m.bitsPerPixel));
    data.u16(kMaskOffset);
    data.u16(0);
    data.u16(WORD(kMaskOffset + m.maskSize));
    data.u16(0);
    data.raw(planes);
    return std::vector<std::uint8_t>(data.bytes().begin(), data.bytes().end());
}

// The data an item asks for, or nullopt for an item this conversation does not answer.
std::optional<std::vector<std::uint8_t>> itemData(const ShellPropertiesInstance& properties,
                                                  const std::string& item) {
    if (lstrcmpi(item.c_str(), "GetDescription") == 0)
        return textData(withoutAmpersands(fieldText(properties.record.description)));
    if (lstrcmpi(item.c_str(), "GetWorkingDir") == 0)
        return textData(fieldText(properties.record.workingDirectory));
    if (lstrcmpi(item.c_str(), "GetIcon") == 0) return iconData(properties.record);
    return std::nullopt;
}

// A DDE data block: response and release set, format 0, then the data.
HGLOBAL dataBlock(formats::Bytes data) {
    const formats::DdeBlockHeader header{formats::kDdeResponse | formats::kDdeRelease, 0};
    const std::vector<std::uint8_t> bytes = formats::packDdeBlock(header, data);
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
    const std::optional<std::vector<std::uint8_t>> data =
        served ? itemData(properties, atomName(item, kNameChars)) : std::nullopt;
    const HGLOBAL block = data ? dataBlock(*data) : HGLOBAL(0);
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
