#pragma once
// One DDE conversation of a client: initiated by application and topic, commands executed and items
// requested as text, terminated when the conversation object goes. The client side is a hidden window of
// its own; a call that waits for the server's answer runs the task's messages meanwhile, as a modal loop
// does, and gives up after a timeout on the session clock. Only the partner's messages are taken, and every
// atom and block is freed by whichever side the protocol makes its owner.
#include <dde.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <win16pp/window.h>

namespace win16pp {

namespace detail {

inline constexpr WORD kDdeAckPositive = 0x8000;
inline constexpr UINT kDdeTimeoutTimer = 1;

// The client window: records the answers of the servers and what the partner sends.
class DdeClientWindow : public Window {
  public:
    static constexpr const char* kClassName = "Win16ppDdeClient";

    struct Reply {
        UINT message = 0;
        WORD status = 0;                  // the flags of a WM_DDE_ACK
        std::optional<std::string> text;  // the CF_TEXT data of a WM_DDE_DATA
    };

    bool initiating = false;
    std::vector<HWND> answered;  // servers that acknowledged the initiate, first first
    HWND partner = 0;
    HGLOBAL pendingCommands = 0;  // the block of an execute not yet acknowledged
    std::optional<Reply> reply;
    bool timedOut = false;
    bool partnerTerminated = false;

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        const HWND from = HWND(wParam);
        switch (message) {
            case WM_DDE_ACK:
                if (initiating) {
                    answerToInitiate(from, lParam);
                } else if (from == partner) {
                    acknowledged(LOWORD(lParam), HIWORD(lParam));
                }
                return 0;
            case WM_DDE_DATA:
                if (from == partner) {
                    data(HGLOBAL(LOWORD(lParam)), ATOM(HIWORD(lParam)));
                } else {
                    // Not ours to read: the sender's block and atom go back to the system.
                    GlobalDeleteAtom(ATOM(HIWORD(lParam)));
                }
                return 0;
            case WM_DDE_TERMINATE:
                if (from == partner) partnerTerminated = true;
                return 0;
            case WM_TIMER:
                if (wParam == kDdeTimeoutTimer) timedOut = true;
                return 0;
        }
        return defaultProcedure(message, wParam, lParam);
    }

  private:
    // A server's acknowledgement carries atoms of its own: they are the client's to delete. One partner is
    // enough; any other server is told the conversation ends at once.
    void answerToInitiate(HWND server, LPARAM lParam) {
        GlobalDeleteAtom(ATOM(LOWORD(lParam)));
        GlobalDeleteAtom(ATOM(HIWORD(lParam)));
        if (!IsWindow(server)) return;
        answered.push_back(server);
        if (partner) {
            PostMessage(server, WM_DDE_TERMINATE, WPARAM(hwnd()), 0);
        } else {
            partner = server;
        }
    }

    // An acknowledgement gives back an execute's command block or a request's item atom.
    void acknowledged(WORD status, WORD value) {
        if (pendingCommands && value == WORD(pendingCommands)) {
            GlobalFree(pendingCommands);
            pendingCommands = 0;
        } else {
            GlobalDeleteAtom(ATOM(value));
        }
        reply = Reply{WM_DDE_ACK, status, std::nullopt};
    }

    void data(HGLOBAL block, ATOM item) {
        Reply answer{WM_DDE_DATA, 0, std::nullopt};
        bool release = false;
        bool ackRequested = false;
        const DWORD header = offsetof(DDEDATA, Value);
        const DWORD size = GlobalSize(block);
        if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(block))) {
            if (size >= header) {
                DDEDATA flags;
                std::memcpy(&flags, bytes, header);
                release = flags.fRelease;
                ackRequested = flags.fAckReq;
                if (flags.cfFormat == CF_TEXT) {
                    const char* text = reinterpret_cast<const char*>(bytes + header);
                    answer.text.emplace(text, strnlen(text, size - header));
                }
            }
            GlobalUnlock(block);
        }
        if (ackRequested) {
            if (!PostMessage(partner, WM_DDE_ACK, WPARAM(hwnd()), MAKELPARAM(kDdeAckPositive, item)))
                GlobalDeleteAtom(item);
        } else {
            GlobalDeleteAtom(item);
        }
        if (release) GlobalFree(block);
        reply = std::move(answer);
    }
};

}  // namespace detail

class DdeConversation {
  public:
    static constexpr UINT kDefaultTimeout = 10000;

    // Initiates with `application` and `topic` (null: any) from a hidden window of `instance`.
    DdeConversation(HINSTANCE instance, LPCSTR application, LPCSTR topic) {
        if (!registerClientClass(instance)) return;
        window_ = createWindow(std::make_unique<detail::DdeClientWindow>(),
                               detail::DdeClientWindow::kClassName, "", WS_POPUP, 0, 0, 0, 0, 0, 0, instance);
        detail::DdeClientWindow* c = client();
        if (!c) return;
        const ATOM app = application ? GlobalAddAtom(application) : ATOM(0);
        const ATOM top = topic ? GlobalAddAtom(topic) : ATOM(0);
        c->initiating = true;
        SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(window_), MAKELPARAM(app, top));
        if ((c = client())) c->initiating = false;
        if (app) GlobalDeleteAtom(app);
        if (top) GlobalDeleteAtom(top);
    }

    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;
    ~DdeConversation() { terminate(); }

    bool connected() const {
        const detail::DdeClientWindow* c = client();
        return c && c->partner && !c->partnerTerminated;
    }
    HWND server() const {
        const detail::DdeClientWindow* c = client();
        return c ? c->partner : HWND();
    }
    // Every server that acknowledged the initiate; the conversation is with the first.
    std::vector<HWND> answered() const {
        const detail::DdeClientWindow* c = client();
        return c ? c->answered : std::vector<HWND>();
    }

    // Sends commands with WM_DDE_EXECUTE; true when the server acknowledged them positively.
    bool execute(std::string_view commands, UINT timeout = kDefaultTimeout) {
        if (!connected()) return false;
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(commands.size() + 1));
        if (!block) return false;
        auto* text = static_cast<char*>(GlobalLock(block));
        if (!text) {
            GlobalFree(block);
            return false;
        }
        std::memcpy(text, commands.data(), commands.size());
        text[commands.size()] = '\0';
        GlobalUnlock(block);
        client()->reply.reset();
        if (!PostMessage(server(), WM_DDE_EXECUTE, WPARAM(window_), MAKELPARAM(0, WORD(block)))) {
            GlobalFree(block);
            return false;
        }
        client()->pendingCommands = block;
        const auto reply = waitForReply(timeout);
        return reply && reply->message == WM_DDE_ACK && (reply->status & detail::kDdeAckPositive);
    }

    // Requests an item as text (WM_DDE_REQUEST with CF_TEXT); the text, or nothing when refused or
    // unanswered.
    std::optional<std::string> request(LPCSTR item, UINT timeout = kDefaultTimeout) {
        if (!connected()) return std::nullopt;
        const ATOM atom = GlobalAddAtom(item);
        if (!atom) return std::nullopt;
        client()->reply.reset();
        if (!PostMessage(server(), WM_DDE_REQUEST, WPARAM(window_), MAKELPARAM(CF_TEXT, atom))) {
            GlobalDeleteAtom(atom);
            return std::nullopt;
        }
        const auto reply = waitForReply(timeout);
        return reply ? reply->text : std::nullopt;
    }

    // Ends the conversation: WM_DDE_TERMINATE, then the server's own (or the timeout), and the client
    // window goes.
    void terminate(UINT timeout = kDefaultTimeout) {
        if (!client()) return;
        if (connected() && PostMessage(server(), WM_DDE_TERMINATE, WPARAM(window_), 0)) {
            wait(timeout, [this] { return client()->partnerTerminated; });
        }
        if (client()) DestroyWindow(window_);
        window_ = 0;
    }

  private:
    using Reply = detail::DdeClientWindow::Reply;

    static bool registerClientClass(HINSTANCE instance) {
        WNDCLASS wc{};
        if (GetClassInfo(instance, detail::DdeClientWindow::kClassName, &wc)) return true;
        wc.lpfnWndProc = &procedure<detail::DdeClientWindow>;
        wc.cbWndExtra = kObjectExtraBytes;
        wc.hInstance = instance;
        wc.lpszClassName = detail::DdeClientWindow::kClassName;
        return RegisterClass(&wc) != 0;
    }

    // The client window's object; null once the window is gone (its task ended, or the session).
    detail::DdeClientWindow* client() const { return objectOf<detail::DdeClientWindow>(window_); }

    std::optional<Reply> waitForReply(UINT timeout) {
        wait(timeout, [this] { return client()->reply.has_value() || client()->partnerTerminated; });
        const detail::DdeClientWindow* c = client();
        return c ? c->reply : std::nullopt;
    }

    // Runs the task's messages until `done`, the timeout, or WM_QUIT (posted again for the task's own loop).
    template <class Done>
    void wait(UINT timeout, Done done) {
        client()->timedOut = false;
        SetTimer(window_, detail::kDdeTimeoutTimer, timeout, nullptr);
        while (!done()) {
            MSG msg;
            if (!GetMessage(&msg, 0, 0, 0)) {
                PostQuitMessage(int(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            if (!client() || client()->timedOut) break;
        }
        if (client()) KillTimer(window_, detail::kDdeTimeoutTimer);
    }

    HWND window_ = 0;
};

}  // namespace win16pp
