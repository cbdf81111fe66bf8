// Messages: per-task queues of Win16 capacity, SendMessage within and across tasks, the retrieval order
// (sent, posted, input, paint, timer), dispatching and translation.
#include <algorithm>

#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

// Keeps a queue set per task and moves messages through it, from sending and posting to retrieval,
// translation and dispatch. A send within the task calls the window procedure directly; a send to
// another task hangs a stack-held record in that task's queue and blocks until it is answered or
// the receiver's queue is gone. GetMessage, PeekMessage and WaitMessage share one retrieval
// attempt, which serves waiting sends before looking for a message. The retrieved message is
// remembered for the position and time queries, and removed input updates the key state that later
// translation reads.
kernel::Scheduler& scheduler() {
    return orva::kernel::Session::current()->scheduler();
}

// Blocks the calling task until it is woken; a task that blocks has left any polling loop it was in.
void waitForMessages() {
    queueOf(currentTask()).polling = false;
    scheduler().waitForWork();
}

bool inRange(UINT message, UINT first, UINT last) {
    // A range of 0 to 0 means no filter, as in WaitMessage, which passes zeros for window and
    // range.
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool hwndMatches(HWND filter, HWND hwnd) {
    if (filter == 0) return true;
    return hwnd == filter || IsChild(filter, hwnd);
}

// Handles every message other tasks sent to the current one, innermost first.
void serveSentMessages(TaskQueue& q) {
    while (!q.sent.empty()) {
        // Taken from the front, so sends are served in arrival order. The record moves to
        // receiving before the procedure runs, which is what lets InSendMessage and ReplyMessage
        // see it; a nested send served meanwhile is pushed and popped above it.
        SentMessage* m = q.sent.front();
        q.sent.pop_front();
        q.receiving.push_back(m);
        // The window can be gone by the time the send is served; the sender is then answered with
        // 0 rather than left waiting.
        Window* w = find(m->hwnd);
        const LRESULT result = w ? callWindowProcedure(*w, m->message, m->wParam, m->lParam) : 0;
        SentMessage* still = q.receiving.back();
        q.receiving.pop_back();
        // ReplyMessage or the sender's end may have answered it already (the entry is then null).
        if (still) {
            still->result = result;
            still->replied = true;
            wakeTask(still->sender);
        }
    }
}

// A send waiting for its reply: the sender counts as having work once the reply is there (so whoever waits
// for the tasks to rest lets it run on). Unhooks the send from the receiver when the sender's stack unwinds
// unanswered (the session closing).
struct PendingSend {
    SentMessage& message;
    HTASK receiver;
    PendingSend(SentMessage& m, HTASK to) : message(m), receiver(to) {
        queueOf(message.sender).awaiting.push_back(&message);
    }
    // The record lives on the sender's stack, so no queue may still point at it once this has run.
    // Without an answer it is either still in sent, where it is erased, or already in receiving,
    // where the slot is nulled instead: serveSentMessages pops one slot after the procedure
    // returns, so the number of slots must stay the same.
    ~PendingSend() {
        UserState& s = state();
        if (auto mine = s.queues.find(message.sender); mine != s.queues.end())
            std::erase(mine->second.awaiting, &message);
        // An answered record has already left the receiver's lists: it was popped from receiving
        // or its slot was nulled by ReplyMessage.
        if (message.replied) return;
        auto it = s.queues.find(receiver);
        if (it == s.queues.end()) return;
        std::erase(it->second.sent, &message);
        for (SentMessage*& r : it->second.receiving) {
            if (r == &message) r = nullptr;
        }
    }
};

LRESULT sendAcrossTasks(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    const HTASK me = currentTask();
    if (me == state().exitingTask) return 0;  // an ending task waits for no one
    SentMessage m;
    m.hwnd = w.handle;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.sender = me;
    const HTASK receiver = w.task;
    queueOf(receiver).sent.push_back(&m);
    wakeTask(receiver);
    // Declared after the record, so it is destroyed first and can still read it.
    PendingSend pending{m, receiver};
    while (!m.replied) {
        // Sends to this task are served while it waits. If task A sends to B and B's procedure
        // sends back to A, A answers here; without this both would wait for each other.
        serveSentMessages(queueOf(me));
        if (m.replied) break;
        if (!state().queues.count(receiver)) break;  // the receiver ended
        waitForMessages();
    }
    return m.replied ? m.result : 0;
}

// Time and cursor position are stamped when the message is made: at posting for posted messages,
// at retrieval for paint and quit messages.
MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = orva::kernel::Session::current()->clock().ticksMs();
    m.pt = state().cursorPos;
    return m;
}

// The key state the application sees follows the input messages it has retrieved.
void noteRetrievedInput(const MSG& m) {
    UserState& s = state();
    auto setKey = [&](BYTE vk, bool down) {
        if (down) {
            // The low bit flips on the press itself and not on auto-repeat, when the high bit is
            // already set. From 0x00 a press gives 0x81, a repeat leaves 0x81, the release gives
            // 0x01, and the next press gives 0x80.
            if (!(s.keyState[vk] & 0x80)) s.keyState[vk] ^= 0x01;
            s.keyState[vk] |= 0x80;
        } else {
            s.keyState[vk] &= BYTE(~0x80);
        }
    };
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            setKey(BYTE(m.wParam), true);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            setKey(BYTE(m.wParam), false);
            break;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK:
            setKey(VK_LBUTTON, true);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            setKey(VK_LBUTTON, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            setKey(VK_RBUTTON, true);
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            setKey(VK_RBUTTON, false);
            break;
        default:
            break;
    }
}

bool isKeyMessage(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// The first window of a task, parents before children and in Z order, that needs painting.
Window* windowToPaint(Window& root, HTASK task, HWND filter) {
    for (HWND h : root.children) {
        Window* w = find(h);
        // A hidden window is skipped with its whole subtree. A window that merely fails the filter
        // or has nothing to paint is still searched for children that do.
        if (!w || !(w->style & WS_VISIBLE)) continue;
        if ((w->task == task || w->task == 0) && paintPending(*w) && hwndMatches(filter, h)) return w;
        if (w->style & WS_MINIMIZE) continue;  // its children are not on the screen
        if (Window* inner = windowToPaint(*w, task, filter)) return inner;
    }
    return nullptr;
}

}  // namespace

void setExitingTask(HTASK task) {
    state().exitingTask = task;
}

// Calls the procedure on the caller's stack when the window has no task, belongs to the caller, or
// its task is unknown to the scheduler; otherwise the calling task blocks for the reply. A missing
// window gives 0.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    const HTASK me = currentTask();
    if (w->task == 0 || w->task == me || !scheduler().isTask(w->task)) {
        TaskQueue& q = queueOf(me);
        q.sendDepthSameTask++;
        const LRESULT r = callWindowProcedure(*w, message, wParam, lParam);
        q.sendDepthSameTask--;
        return r;
    }
    return sendAcrossTasks(*w, message, wParam, lParam);
}

bool post(HTASK task, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (task == 0 || !scheduler().isTask(task)) return false;
    TaskQueue& q = queueOf(task);
    // The capacity limits posted messages alone; sends and input are not counted. After
    // SetMessageQueue(8), a ninth post with eight still unread returns false.
    if (q.posted.size() >= q.capacity) return false;
    q.posted.push_back(makeMessage(hwnd, message, wParam, lParam));
    wakeTask(task);
    return true;
}

void postInput(HTASK task, const MSG& msg) {
    if (task == 0) return;
    queueOf(task).input.push_back(msg);
    wakeTask(task);
}

// One retrieval attempt in the Win16 order. `remove` takes the message out of its queue.
bool peekOnce(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    UserState& s = state();
    const HTASK me = currentTask();
    // Served before the scan, so whatever those window procedures post is already found by this
    // attempt.
    serveSentMessages(queueOf(me));
    TaskQueue& q = queueOf(me);

    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!hwndMatches(filter, it->hwnd) || !inRange(it->message, first, last)) continue;
        *out = *it;
        if (remove) q.posted.erase(it);
        // Recorded for a mere peek as well, so GetMessagePos and GetMessageTime describe the
        // message last seen, removed or not.
        q.last = *out;
        return true;
    }
    // Quit is a flag looked at after the posted messages, so matching posts made before or after
    // PostQuitMessage are delivered first. Neither the window filter nor the range applies to it.
    if (q.quit) {
        *out = makeMessage(0, WM_QUIT, WPARAM(q.quitCode), 0);
        if (remove) q.quit = false;
        q.last = *out;
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end();) {
        if (!hwndMatches(filter, it->hwnd) || !inRange(it->message, first, last)) {
            ++it;
            continue;
        }
        // Copied because the message is still needed after its queue entry is erased.
        const MSG m = *it;
        if (isKeyMessage(m.message) && hasHook(WH_KEYBOARD)) {
            bool called = false;
            const LRESULT eaten =
                callHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam, called);
            // A nonzero hook result swallows the key: it leaves the queue even on a peek, and the
            // scan goes on with the next input message.
            if (called && eaten) {
                it = q.input.erase(it);
                continue;
            }
        }
        *out = m;
        // The key state changes on removal alone, so peeking at a key and then getting it flips
        // its toggle bit once.
        if (remove) {
            q.input.erase(it);
            noteRetrievedInput(m);
        }
        q.last = *out;
        return true;
    }
    // Paint messages are made on demand and sit in no queue, so remove has no effect here: the
    // same window is reported again until paintPending no longer holds for it.
    if (inRange(WM_PAINT, first, last) || inRange(WM_PAINTICON, first, last)) {
        if (Window* desk = find(s.desktop)) {
            // The desktop is tested separately because windowToPaint looks at the children of its
            // root, not at the root itself.
            Window* w = (paintPending(*desk) && (filter == 0 || filter == desk->handle)) ? desk : nullptr;
            if (!w) w = windowToPaint(*desk, me, filter);
            if (w) {
                const bool icon = (w->style & WS_MINIMIZE) && w->cls->icon != 0;
                *out = makeMessage(w->handle, icon ? WM_PAINTICON : WM_PAINT, icon ? TRUE : 0, 0);
                q.last = *out;
                return true;
            }
        }
    }
    if (inRange(WM_TIMER, first, last) && dueTimer(me, filter, *out, remove)) {
        q.last = *out;
        return true;
    }
    return false;
}

// Tells without consuming anything whether the task would find something to do. No filter is
// applied, and a task in a PeekMessage loop counts as busy until it blocks.
bool taskHasWork(HTASK task) {
    UserState& s = state();
    auto it = s.queues.find(task);
    if (it != s.queues.end()) {
        const TaskQueue& q = it->second;
        if (!q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit || q.polling) return true;
        // The last entry is the innermost send. Outer ones sit deeper on the same stack and cannot
        // return before it, so their replies do not count yet.
        if (!q.awaiting.empty() && q.awaiting.back()->replied) return true;
    }
    // The desktop belongs to no task: whichever task looks first paints it.
    for (auto& [h, w] : s.windows) {
        if ((w->task == task || w->task == 0) && onScreen(*w) && paintPending(*w)) return true;
    }
    const DWORD now = orva::kernel::Session::current()->clock().ticksMs();
    for (const Timer& t : s.timers) {
        // The unsigned difference survives the clock wrapping round. With due 0xFFFFFFF0 and now 5
        // it is 21, so the timer is due; with due 150 and now 100 it is 0xFFFFFFCE, so it is not.
        if (t.task == task && DWORD(now - t.due) < 0x80000000u) return true;
    }
    return false;
}

bool otherTaskHasWork(HTASK except) {
    for (HTASK t : scheduler().tasks()) {
        if (t != except && taskHasWork(t)) return true;
    }
    return false;
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (outsideSession()) return {};
    UserState& s = state();
    if (hwnd == HWND_BROADCAST) {
        // A copy, because the window procedures may create or destroy top-level windows during the
        // loop. A handle destroyed meanwhile is not found by send and yields 0.
        std::vector<HWND> tops = find(s.desktop)->children;
        for (HWND h : tops)
            send(h, message, wParam, lParam);
        return 0;
    }
    return send(hwnd, message, wParam, lParam);
}

WINAPI_EXPORT BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (outsideSession()) return {};
    UserState& s = state();
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops = find(s.desktop)->children;
        for (HWND h : tops) {
            // Results of the single posts are not reported: a full queue or a window without a
            // task is passed over, and the broadcast still returns TRUE.
            if (Window* w = find(h)) post(w->task, h, message, wParam, lParam);
        }
        return TRUE;
    }
    if (hwnd == 0) return post(currentTask(), 0, message, wParam, lParam);
    Window* w = find(hwnd);
    if (!w) return FALSE;
    // A window that belongs to no task gets its message through the caller's queue.
    return post(w->task ? w->task : currentTask(), hwnd, message, wParam, lParam);
}

WINAPI_EXPORT BOOL WINAPI PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam) {
    return post(task, 0, message, wParam, lParam);
}

WINAPI_EXPORT void WINAPI PostQuitMessage(int exitCode) {
    if (outsideSession()) return;
    TaskQueue& q = queueOf(currentTask());
    // Needs no room in the posted queue, so it works even when that is full. The exit code travels
    // as wParam of the WM_QUIT that peekOnce makes.
    q.quit = true;
    q.quitCode = exitCode;
}

namespace {

void callGetMessageHook(MSG* msg) {
    if (!hasHook(WH_GETMESSAGE)) return;
    bool called = false;
    callHooks(WH_GETMESSAGE, HC_ACTION, 0, reinterpret_cast<LPARAM>(msg), called);
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    MSG local{};
    MSG* out = msg ? msg : &local;
    while (!peekOnce(out, hwnd, first, last, true))
        waitForMessages();
    callGetMessageHook(out);
    // Read after the hook, which was given the address of this message, so a change it makes to
    // the message number decides the result.
    return out->message != WM_QUIT;
}

WINAPI_EXPORT BOOL WINAPI PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    MSG local{};
    MSG* out = msg ? msg : &local;
    const bool take = (remove & PM_REMOVE) != 0;
    bool found = peekOnce(out, hwnd, first, last, take);
    if (!found && !(remove & PM_NOYIELD)) {
        // The task gives others a turn but does not block, so it is marked as polling to keep
        // counting as having work. The mark stays until waitForMessages clears it.
        queueOf(currentTask()).polling = true;
        scheduler().yield();
        // A second and last attempt, for what arrived while other tasks ran.
        found = peekOnce(out, hwnd, first, last, take);
    }
    if (found) callGetMessageHook(out);
    return found;
}

WINAPI_EXPORT void WINAPI WaitMessage(void) {
    MSG m;
    // Peeks without removing, so the message stays for the caller's next retrieval. Sends from
    // other tasks are served inside the loop but do not end the wait by themselves.
    while (!peekOnce(&m, 0, 0, 0, false))
        waitForMessages();
}

namespace {

// Characters of the US keyboard layout: unshifted and shifted, by virtual key.
struct KeyChar {
    BYTE vk;
    char plain;
    char shifted;
};
constexpr KeyChar kKeyChars[] = {
    {VK_SPACE, ' ', ' '},  {'0', '0', ')'},      {'1', '1', '!'},     {'2', '2', '@'},
    {'3', '3', '#'},       {'4', '4', '$'},      {'5', '5', '%'},     {'6', '6', '^'},
    {'7', '7', '&'},       {'8', '8', '*'},      {'9', '9', '('},     {0xBA, ';', ':'},
    {0xBB, '=', '+'},      {0xBC, ',', '<'},     {0xBD, '-', '_'},    {0xBE, '.', '>'},
    {0xBF, '/', '?'},      {0xC0, '`', '~'},     {0xDB, '[', '{'},    {0xDC, '\\', '|'},
    {0xDD, ']', '}'},      {0xDE, '\'', '"'},    {0x6A, '*', '*'},    {0x6B, '+', '+'},
    {0x6D, '-', '-'},      {0x6E, '.', '.'},     {0x6F, '/', '/'},    {VK_RETURN, '\r', '\r'},
    {VK_BACK, '\b', '\b'}, {VK_TAB, '\t', '\t'}, {VK_ESCAPE, 27, 27},
};

// The character a key makes with the current key state, or 0.
int charForKey(BYTE vk, const std::array<BYTE, 256>& keys) {
    const bool shift = keys[VK_SHIFT] & 0x80;
    const bool control = keys[VK_CONTROL] & 0x80;
    const bool caps = keys[VK_CAPITAL] & 0x01;
    if (vk >= 'A' && vk <= 'Z') {
        // Control wins over shift and caps lock: Ctrl+C gives 67 - 65 + 1 = 3.
        if (control) return vk - 'A' + 1;
        // Shift and caps lock cancel each other. For key 'A', either one alone gives 'A'; both or
        // neither give 65 - 65 + 97 = 'a'.
        return (shift != caps) ? vk : vk - 'A' + 'a';
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
    for (const KeyChar& k : kKeyChars) {
        if (k.vk == vk) return BYTE(shift ? k.shifted : k.plain);
    }
    return 0;
}

}  // namespace

namespace orva::user {

// The reverse of charForKey for the US layout. Caps lock is not considered, and vk and shift are
// left untouched when false is returned.
bool keyForChar(BYTE ch, BYTE& vk, bool& shift) {
    if (ch >= 'a' && ch <= 'z') {
        vk = BYTE(ch - 'a' + 'A');
        shift = false;
        return true;
    }
    if (ch >= 'A' && ch <= 'Z') {
        vk = ch;
        shift = true;
        return true;
    }
    if (ch == '\n') ch = '\r';
    for (const KeyChar& k : kKeyChars) {
        // Skips the keypad entries, so '*' comes out as shift with '8' rather than as key 0x6A.
        if (k.vk >= VK_NUMPAD0 && k.vk <= 0x6F) continue;  // the main keyboard's keys come first
        if (BYTE(k.plain) == ch) {
            vk = k.vk;
            shift = false;
            return true;
        }
        if (BYTE(k.shifted) == ch) {
            vk = k.vk;
            shift = true;
            return true;
        }
    }
    return false;
}

}  // namespace orva::user

WINAPI_EXPORT BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (outsideSession()) return {};
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    UserState& s = state();
    const int ch = charForKey(BYTE(msg->wParam), s.keyState);
    if (ch == 0) return FALSE;
    MSG c = *msg;
    c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    c.wParam = WPARAM(ch);
    // Put at the front, so the character is retrieved before keys typed after it. It is a copy of
    // the key message and keeps its window, time and position.
    queueOf(currentTask()).input.push_front(c);
    return TRUE;
}

WINAPI_EXPORT LONG WINAPI DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // A nonzero lParam is the timer's callback address. It is called directly, with no window
    // lookup, so it also works for timers without a window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, orva::kernel::Session::current()->clock().ticksMs());
        return 0;
    }
    Window* w = find(msg->hwnd);
    if (!w) return 0;
    const LRESULT r = callWindowProcedure(*w, msg->message, msg->wParam, msg->lParam, false);
    // Looked up again because the procedure may have destroyed the window.
    if ((msg->message == WM_PAINT || msg->message == WM_PAINTICON) && (w = find(msg->hwnd))) {
        w->internalPaint = false;
    }
    return LONG(r);
}

WINAPI_EXPORT UINT WINAPI RegisterWindowMessage(LPCSTR name) {
    if (name == nullptr || TextOrIdIsId(name) || *name == 0) return 0;
    // Global atoms are shared, so tasks registering the same name get the same message number.
    return GlobalAddAtom(name);
}

WINAPI_EXPORT DWORD WINAPI GetMessagePos(void) {
    if (outsideSession()) return {};
    const MSG& m = queueOf(currentTask()).last;
    return DWORD(MAKELONG(m.pt.x, m.pt.y));
}

WINAPI_EXPORT LONG WINAPI GetMessageTime(void) {
    if (outsideSession()) return {};
    return LONG(queueOf(currentTask()).last.time);
}

WINAPI_EXPORT BOOL WINAPI InSendMessage(void) {
    if (outsideSession()) return {};
    // Stays true after ReplyMessage, since the answered slot is nulled and not removed. A send
    // within the same task does not count.
    return !queueOf(currentTask()).receiving.empty();
}

WINAPI_EXPORT void WINAPI ReplyMessage(LRESULT result) {
    if (outsideSession()) return;
    TaskQueue& q = queueOf(currentTask());
    if (q.receiving.empty() || q.receiving.back() == nullptr) return;
    SentMessage* m = q.receiving.back();
    // Nulling the slot makes a second call do nothing and makes serveSentMessages drop the
    // procedure's own return value. The record belongs to the sender's stack and must not be used
    // once the sender has run on.
    q.receiving.back() = nullptr;
    m->result = result;
    m->replied = true;
    wakeTask(m->sender);
}

WINAPI_EXPORT BOOL WINAPI SetMessageQueue(int size) {
    if (outsideSession()) return {};
    if (size < 1 || size > 120) return FALSE;
    TaskQueue& q = queueOf(currentTask());
    // Resizing discards the posted messages still unread; sends, input and a pending quit are
    // kept.
    q.posted.clear();
    q.capacity = size_t(size);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI GetInputState(void) {
    if (outsideSession()) return {};
    // Characters added by TranslateMessage count too, since they go into the same input queue.
    return !queueOf(currentTask()).input.empty();
}
