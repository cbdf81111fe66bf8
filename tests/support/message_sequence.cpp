/*
 * Records the messages reaching chosen windows and the CBT hook calls in one list, and compares
 * that list with a table. Window procedures and hooks get no context argument, so the static
 * callbacks find their recorder through `current`, which the constructor sets and the destructor
 * clears. Both window procedures note a message before handling it, so whatever the handling sends
 * is listed after its cause. matches() gives the whole list, or one window's share, to
 * matchSequence, which stops at the first difference.
 */
#include "message_sequence.h"

#include <sstream>

#include "user/user_internal.h"

namespace orva::test {

namespace {

// Null while no recorder lives; windows that outlast theirs then get plain DefWindowProc handling.
MessageRecorder* current = nullptr;

const char* hookName(UINT code) {
    switch (code) {
        case HCBT_MOVESIZE:
            return "HCBT_MOVESIZE";
        case HCBT_MINMAX:
            return "HCBT_MINMAX";
        case HCBT_QS:
            return "HCBT_QS";
        case HCBT_CREATEWND:
            return "HCBT_CREATEWND";
        case HCBT_DESTROYWND:
            return "HCBT_DESTROYWND";
        case HCBT_ACTIVATE:
            return "HCBT_ACTIVATE";
        case HCBT_CLICKSKIPPED:
            return "HCBT_CLICKSKIPPED";
        case HCBT_KEYSKIPPED:
            return "HCBT_KEYSKIPPED";
        case HCBT_SYSCOMMAND:
            return "HCBT_SYSCOMMAND";
        case HCBT_SETFOCUS:
            return "HCBT_SETFOCUS";
        default:
            return "HCBT_?";
    }
}

// Names come out in the table's order: sent|wparam|defwinproc reads "sent|defwinproc|wparam".
// `hook` is left out because describeEntry shows it through the HCBT_ name.
std::string flagText(unsigned flags) {
    static const std::pair<unsigned, const char*> names[] = {
        {sent, "sent"},     {posted, "posted"}, {optional, "optional"},     {defwinproc, "defwinproc"},
        {wparam, "wparam"}, {lparam, "lparam"}, {beginpaint, "beginpaint"},
    };
    std::string out;
    for (const auto& [bit, name] : names) {
        if (!(flags & bit)) continue;
        if (!out.empty()) out += '|';
        out += name;
    }
    return out;
}

std::string describeEntry(HWND hwnd, UINT message, unsigned flags, WPARAM wParam, LPARAM lParam) {
    std::ostringstream out;
    // Hook codes and message numbers overlap, so the flag picks the name table: 5 is HCBT_ACTIVATE
    // for a hook call but WM_SIZE for a message.
    out << ((flags & hook) ? hookName(message) : user::messageName(message)) << ' ' << flagText(flags)
        << " wParam=0x" << std::hex << wParam << " lParam=0x" << lParam;
    if (hwnd) out << " window=0x" << hwnd.value;
    return out.str();
}

// Whether a recorded entry is the one a table entry describes. The marks that say where a message came
// from (sent, posted, defwinproc, beginpaint, hook) must agree exactly; the values only where asked.
bool same(const ExpectedMessage& e, const SeenMessage& s) {
    // The other flags are instructions to the matcher and do not appear in a recording. Expected
    // sent|wparam agrees with seen sent, but not with seen sent|defwinproc.
    constexpr unsigned origin = sent | posted | defwinproc | beginpaint | hook;
    if (e.message != s.message || (e.flags & origin) != (s.flags & origin)) return false;
    if ((e.flags & wparam) && e.wParam != s.wParam) return false;
    if ((e.flags & lparam) && e.lParam != s.lParam) return false;
    return e.window == 0 || e.window == s.hwnd;
}

std::string describeSeen(const SeenMessage& m) {
    return describeEntry(m.hwnd, m.message, m.flags, m.wParam, m.lParam);
}

std::string describeExpected(const ExpectedMessage& m) {
    return describeEntry(m.window, m.message, m.flags, m.wParam, m.lParam);
}

std::string listing(const std::vector<SeenMessage>& seen) {
    std::string out = "seen:\n";
    for (const SeenMessage& s : seen)
        out += "  " + describeSeen(s) + "\n";
    return out;
}

// Walks the table and the recording together: a table entry marked optional may be skipped, anything
// else that differs is the divergence reported.
::testing::AssertionResult matchSequence(const std::vector<ExpectedMessage>& expected,
                                         const std::vector<SeenMessage>& seen) {
    // Table A, optional B, C against seen A, C: B is skipped at step 1 and C then matches. There
    // is no backtracking: an optional X placed before a required X uses up a lone X, and the
    // required one is reported missing.
    size_t e = 0, s = 0;
    while (e < expected.size() && s < seen.size()) {
        if (same(expected[e], seen[s])) {
            ++e;
            ++s;
        } else if (expected[e].flags & optional) {
            ++e;
        } else {
            return ::testing::AssertionFailure()
                   << "step " << s << ": expected " << describeExpected(expected[e]) << ", got "
                   << describeSeen(seen[s]) << "\n"
                   << listing(seen);
        }
    }
    // The recording ran out first, so what remains of the table must be optional.
    for (; e < expected.size(); ++e) {
        if (!(expected[e].flags & optional))
            return ::testing::AssertionFailure() << "missing " << describeExpected(expected[e]) << "\n"
                                                 << listing(seen);
    }
    if (s < seen.size())
        return ::testing::AssertionFailure()
               << "step " << s << ": unexpected " << describeSeen(seen[s]) << "\n"
               << listing(seen);
    return ::testing::AssertionSuccess();
}

}  // namespace

MessageRecorder::MessageRecorder() {
    current = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    WNDCLASS existing{};
    // The destructor leaves the class registered, so a later recorder finds it and must not
    // register it again.
    if (!GetClassInfo(0, className, &existing)) RegisterClass(&wc);
    hook_ = SetWindowsHookEx(WH_CBT, cbtHook, 0, 0);
}

MessageRecorder::~MessageRecorder() {
    if (hook_) UnhookWindowsHookEx(hook_);
    for (const auto& [hwnd, proc] : subclassed_) {
        // The test may have destroyed the window since; only a living one gets its procedure back.
        if (IsWindow(hwnd)) SetWindowPtr(hwnd, GWL_WNDPROC, reinterpret_cast<void*>(proc));
    }
    current = nullptr;
}

// Call this once per window. A second call would save subclassProc as the original, and it would
// then call itself without end.
void MessageRecorder::subclass(HWND hwnd) {
    auto original = reinterpret_cast<WNDPROC>(GetWindowPtr(hwnd, GWL_WNDPROC));
    // Saved before the procedure is swapped, so that the first message to arrive already finds
    // where to go.
    subclassed_.emplace_back(hwnd, original);
    SetWindowPtr(hwnd, GWL_WNDPROC, reinterpret_cast<void*>(&subclassProc));
}

std::vector<SeenMessage> MessageRecorder::seenBy(HWND hwnd) const {
    std::vector<SeenMessage> out;
    for (const SeenMessage& s : seen_) {
        if (s.hwnd == hwnd) out.push_back(s);
    }
    return out;
}

::testing::AssertionResult MessageRecorder::matches(const std::vector<ExpectedMessage>& expected) const {
    return matchSequence(expected, seen_);
}

::testing::AssertionResult MessageRecorder::matches(const std::vector<ExpectedMessage>& expected,
                                                    HWND only) const {
    return matchSequence(expected, seenBy(only));
}

void MessageRecorder::record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The session logs each delivery just before the procedure runs, so its last entry is this one.
    bool wasSent = true;
    const std::vector<user::LoggedMessage>& log = user::messageLog();
    // If the last log entry is not this message, it counts as sent.
    if (!log.empty() && log.back().hwnd == hwnd && log.back().message == message) wasSent = log.back().sent;
    unsigned flags = wasSent ? sent : posted;
    // Both counters belong to the recorder, not to a window: a subclassed control's message is
    // marked too if it arrives while a "Recorded" window is inside DefWindowProc.
    if (inDefWindowProc_ > 0) flags |= defwinproc;
    if (inPaint_ > 0) flags |= beginpaint;
    WPARAM shown = wParam;
    if ((message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) && lParam)
        shown = WPARAM(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
    // Stored before `watch` runs, so the SWP_ flags are those that arrived, and messages caused by
    // `watch` come later in the list. `watch` gets the real wParam, not `shown`.
    seen_.push_back({hwnd, message, flags, shown, lParam});
    if (watch) watch(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MessageRecorder::recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageRecorder* self = current;
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    self->record(hwnd, message, wParam, lParam);
    // Raised after record(), so a message is not marked by its own handling. They are counts
    // because DefWindowProc can send messages back into this procedure. A WM_ERASEBKGND sent
    // during painting is noted as sent|defwinproc|beginpaint.
    if (message == WM_PAINT) ++self->inPaint_;
    ++self->inDefWindowProc_;
    const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
    --self->inDefWindowProc_;
    if (message == WM_PAINT) --self->inPaint_;
    return result;
}

LRESULT CALLBACK MessageRecorder::subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageRecorder* self = current;
    WNDPROC original = nullptr;
    if (self) {
        for (const auto& [h, proc] : self->subclassed_) {
            if (h == hwnd) original = proc;
        }
        self->record(hwnd, message, wParam, lParam);
    }
    return original ? CallWindowProc(original, hwnd, message, wParam, lParam)
                    : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MessageRecorder::cbtHook(int code, WPARAM wParam, LPARAM lParam) {
    MessageRecorder* self = current;
    // wParam is stored as the window for every code, though for some, such as HCBT_SYSCOMMAND, it
    // is another value. The flags are `hook` alone, so a table entry must not add `sent`.
    if (self) self->seen_.push_back({HWND(wParam), UINT(code), hook, wParam, lParam});
    return self ? CallNextHookEx(self->hook_, code, wParam, lParam) : 0;
}

}  // namespace orva::test
