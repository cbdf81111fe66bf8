// The configurable test program: a main window with the title, class and styles it is told, optionally
// refusing to close and owning a pop-up; optionally it asks the "Shell"/"AppProperties" conversation of
// the program that launched it for its description, working directory and icon. It writes what happened
// into its log (an INI file), section [<instance>], so a test can read it back.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "common/program.h"
#include "drag_drop.h"
#include "formats/bytes.h"
#include "formats/dde.h"
#include "options.h"

extern const orva::kernel::ResourceTable orva_resources_testprog;

namespace orva::programs::testprog {

namespace {

constexpr UINT kAskTimer = 1;
constexpr UINT kAskNow = WM_USER + 1;
constexpr WORD kAckPositive = formats::packDdeAck({.ack = true});

std::string atomName(ATOM atom) {
    char name[256] = "";
    GlobalGetAtomName(atom, name, sizeof(name));
    return name;
}

// The main window's object: the options, the log and the conversation with the launcher.
struct TestProgram : win16pp::Window {
    HINSTANCE instance{};
    HWND popup{};
    Options options;
    std::string section;  // of the log: the instance number
    int closeRequests = 0;

    // The conversation with the launcher's properties window.
    enum class Ask { Idle, Initiating, Asking, Terminating, Done } ask = Ask::Idle;
    ATOM sentApplication = 0, sentTopic = 0;
    HWND server{};
    size_t pending = 0;
    std::vector<std::string> lines;  // what the window shows

    void record(const std::string& key, const std::string& value) {
        WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), options.log.c_str());
        lines.push_back(key + ": " + value);
        if (hwnd()) InvalidateRect(hwnd(), nullptr, TRUE);
    }

    void startAsking() {
        if (ask != Ask::Idle) return;
        ask = Ask::Initiating;
        sentApplication = GlobalAddAtom("Shell");
        sentTopic = GlobalAddAtom("AppProperties");
        SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, hwnd(), MAKELPARAM(sentApplication, sentTopic));
        GlobalDeleteAtom(sentApplication);
        GlobalDeleteAtom(sentTopic);
        if (!server) {
            record("Server", "none");
            ask = Ask::Done;
            return;
        }
        record("Server", std::to_string(WORD(server)));
        ask = Ask::Asking;
        const WORD format = options.formatGiven ? options.format : WORD(instance);
        for (const std::string& item : options.items) {
            const ATOM atom = GlobalAddAtom(item.c_str());
            if (PostMessage(server, WM_DDE_REQUEST, hwnd(), MAKELPARAM(format, atom))) {
                ++pending;
            } else {
                GlobalDeleteAtom(atom);
                record(item, "not sent");
            }
        }
        if (pending == 0) finishAsking();
    }

    // During the broadcast the first "Shell"/"AppProperties" acknowledgement is the server; any later one
    // is told goodbye. Atoms that are not the very ones sent belong to the acknowledger's reply: ours to
    // delete.
    void initiateAck(HWND from, ATOM application, ATOM topic) {
        const bool ours = application == sentApplication && topic == sentTopic;
        const bool named = lstrcmpi(atomName(application).c_str(), "Shell") == 0 &&
                           lstrcmpi(atomName(topic).c_str(), "AppProperties") == 0;
        if (!ours) {
            GlobalDeleteAtom(application);
            GlobalDeleteAtom(topic);
        }
        if (!server && named && IsWindow(from)) {
            server = from;
        } else if (IsWindow(from)) {
            PostMessage(from, WM_DDE_TERMINATE, hwnd(), 0);
        }
    }

    void data(HWND from, HGLOBAL block, ATOM item) {
        if (from != server || ask != Ask::Asking) {
            GlobalDeleteAtom(item);
            return;
        }
        const std::string name = atomName(item);
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
        const formats::Bytes data = bytes ? formats::Bytes(bytes, GlobalSize(block)) : formats::Bytes();
        const std::optional<formats::DdeBlockHeader> header = formats::unpackDdeHeader(data);
        const WORD flags = header ? header->flags : 0;
        if (!header)
            record(name, "empty data");
        else if (lstrcmpi(name.c_str(), "GetIcon") == 0)
            record(name, iconSummary(data));
        else
            record(name, formats::ddeBlockText(data));
        if (bytes) GlobalUnlock(block);
        if (flags & formats::kDdeRelease) GlobalFree(block);
        if (flags & formats::kDdeAckRequested) {
            if (!PostMessage(server, WM_DDE_ACK, hwnd(), MAKELPARAM(kAckPositive, item)))
                GlobalDeleteAtom(item);
        } else {
            GlobalDeleteAtom(item);
        }
        answered();
    }

    // "32x32 planes 4 bpp 1 and 128 xor 512": the icon header of the block, and its mask sizes as the
    // offsets give them (checked against the block).
    static std::string iconSummary(formats::Bytes block) {
        if (block.size() < 18) return "short icon data";
        formats::ByteReader in(block);
        const WORD width = in.u16At(4), height = in.u16At(6), andOffset = in.u16At(10),
                   xorOffset = in.u16At(14);
        if (andOffset > xorOffset || xorOffset > block.size()) return "bad icon offsets";
        char text[96];
        std::snprintf(text, sizeof(text), "%ux%u planes %u bpp %u and %u xor %lu", width, height, in.u8At(8),
                      in.u8At(9), unsigned(xorOffset - andOffset),
                      static_cast<unsigned long>(block.size() - xorOffset));
        return text;
    }

    void ack(HWND from, WORD status, ATOM item) {
        if (ask == Ask::Initiating) return;  // handled by initiateAck
        if (from != server || ask != Ask::Asking) {
            GlobalDeleteAtom(item);
            return;
        }
        record(atomName(item), (status & kAckPositive) ? "ACK" : "NACK");
        GlobalDeleteAtom(item);
        answered();
    }

    void answered() {
        if (pending > 0 && --pending == 0) finishAsking();
    }

    void finishAsking() {
        ask = Ask::Terminating;
        PostMessage(server, WM_DDE_TERMINATE, hwnd(), 0);
    }

    void terminated(HWND from) {
        if (from != server) return;
        if (ask == Ask::Asking) {
            record("Terminated", "by the server");
            PostMessage(server, WM_DDE_TERMINATE, hwnd(), 0);
        }
        ask = Ask::Done;
        server = 0;
        record("Done", "1");
    }

    void paint() {
        const win16pp::PaintDC dc(hwnd());
        SetBkMode(dc, TRANSPARENT);
        int y = 4;
        for (const std::string& line : lines) {
            TextOut(dc, 6, y, line.c_str(), int(line.size()));
            y += 16;
        }
    }

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

LRESULT TestProgram::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DDE_ACK:
            if (ask == Ask::Initiating)
                initiateAck(HWND(wParam), LOWORD(lParam), HIWORD(lParam));
            else
                ack(HWND(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_DDE_DATA:
            data(HWND(wParam), HGLOBAL(LOWORD(lParam)), HIWORD(lParam));
            return 0;
        case WM_DDE_TERMINATE:
            terminated(HWND(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == kAskTimer) {
                KillTimer(hwnd(), kAskTimer);
                startAsking();
            }
            return 0;
        case kAskNow:
            startAsking();
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_CLOSE:
            ++closeRequests;
            record("CloseRequests", std::to_string(closeRequests));
            if (options.refuseClose) return 0;
            DestroyWindow(hwnd());
            return 0;
        case WM_DESTROY:
            if (server && IsWindow(server)) PostMessage(server, WM_DDE_TERMINATE, hwnd(), 0);
            PostQuitMessage(0);
            return 0;
    }
    return defaultProcedure(message, wParam, lParam);
}

bool registerClass(HINSTANCE instance, const std::string& className, WNDPROC proc, int extraBytes) {
    WNDCLASS wc = programClass(instance, className.c_str(), proc);
    wc.cbWndExtra = extraBytes;
    wc.hIcon = LoadIcon(instance, "TESTPROG");
    return registerClassOnce(wc);
}

int WINAPI testProgramMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    const Options options = parseOptions(commandLine ? commandLine : "");
    const std::string section = std::to_string(WORD(instance));
    auto log = [&](const char* key, const std::string& value) {
        WritePrivateProfileString(section.c_str(), key, value.c_str(), options.log.c_str());
    };
    // A log from an earlier run of an instance with the same number is not this run's.
    WritePrivateProfileString(section.c_str(), nullptr, nullptr, options.log.c_str());
    log("CommandLine", commandLine ? commandLine : "");
    log("Show", std::to_string(showCommand));
    log("Previous", std::to_string(WORD(previous)));
    const std::string popupClass = options.className + "Popup";
    if (!registerClass(instance, options.className, &win16pp::procedure<TestProgram>,
                       win16pp::kObjectExtraBytes) ||
        (options.popup && !registerClass(instance, popupClass, DefWindowProc, 0))) {
        log("Error", "class");
        return 0;
    }
    auto made = std::make_unique<TestProgram>();
    made->instance = instance;
    made->options = options;
    made->section = section;
    const DWORD style = options.style ? options.style : WS_OVERLAPPEDWINDOW;
    const HWND window =
        win16pp::createWindow(std::move(made), options.className.c_str(), options.title.c_str(), style,
                              CW_USEDEFAULT, CW_USEDEFAULT, 360, 200, 0, 0, instance);
    TestProgram* program = win16pp::objectOf<TestProgram>(window);
    if (!program) {
        log("Error", "window");
        return 0;
    }
    program->record("Window", std::to_string(WORD(window)));
    if (options.popup) {
        const std::string title = options.title + " Popup";
        RECT frame;
        GetWindowRect(window, &frame);
        program->popup =
            CreateWindow(popupClass.c_str(), title.c_str(), WS_POPUP | WS_CAPTION | WS_BORDER,
                         frame.left + 40, frame.top + 60, 200, 100, window, 0, instance, nullptr);
        program->record("Popup", std::to_string(WORD(program->popup)));
    }
    ShowWindow(window, showCommand);
    if (program->popup) ShowWindow(program->popup, SW_SHOWNOACTIVATE);
    if (options.dragDrop)
        program->record("DragDrop", std::to_string(WORD(openDragDropDialog(instance, window))));
    UpdateWindow(window);
    // The questions are asked from the message loop, once the launcher has its answer from the start,
    // unless they are to reach it while it is still starting the program.
    if (options.askAtStart) {
        program->startAsking();
    } else if (options.ask) {
        if (options.askDelayMs == 0 || !SetTimer(window, kAskTimer, options.askDelayMs, nullptr))
            PostMessage(window, kAskNow, 0, 0);
    }
    return runMessageLoop(window, 0);
}

}  // namespace

ORVA_PROGRAM(kTestProgram, "TESTPROG", "C:\\WINDOWS\\TESTPROG.EXE", &orva_resources_testprog,
             testProgramMain);

}  // namespace orva::programs::testprog
