// Message sequences: a recording window procedure and a CBT hook note every message and hook call in the
// order they happen, and a table of expected messages is matched against them. Each expected entry is
// marked sent or posted, optional, and whether it comes from inside DefWindowProc; a mismatch names the
// first divergence and lists what was seen.
#ifndef ORVA_TEST_MESSAGE_SEQUENCE_H
#define ORVA_TEST_MESSAGE_SEQUENCE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orva::test {

enum SequenceFlag : unsigned {
    sent = 1,          // sent to the procedure (SendMessage or the system)
    posted = 2,        // dispatched from the queue
    optional = 4,      // may be missing
    defwinproc = 8,    // sent while the window's DefWindowProc was running
    wparam = 16,       // wParam must match
    lparam = 32,       // lParam must match
    hook = 64,         // a WH_CBT call: `message` is the HCBT_ code, wParam the hook's wParam
    beginpaint = 128,  // sent while a WM_PAINT was being handled
};

struct ExpectedMessage {
    UINT message = 0;
    unsigned flags = sent;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND window = 0;  // 0: any window
};

struct SeenMessage {
    HWND hwnd = 0;
    UINT message = 0;
    unsigned flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Records while it lives; one at a time. Windows of the "Recorded" class it registers, and windows it
// subclasses, are recorded; the CBT hook records every call for every window. For WM_WINDOWPOSCHANGING
// and WM_WINDOWPOSCHANGED the recorded wParam is the record's SWP_ flags, so a table can check them.
class MessageRecorder {
  public:
    static constexpr const char* className = "Recorded";

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Records the messages of an existing window (a control) before its own procedure gets them.
    void subclass(HWND hwnd);
    void clear() { seen_.clear(); }
    // Called with each message of a recorded window before it is handled (it may change the record
    // lParam points to, as a program answering WM_GETMINMAXINFO does).
    std::function<void(HWND, UINT, WPARAM, LPARAM)> watch;
    const std::vector<SeenMessage>& seen() const { return seen_; }
    // Only what one window received (hook calls about it included).
    std::vector<SeenMessage> seenBy(HWND hwnd) const;

    // Matches the table against what was seen; on failure the first divergence and the whole recording.
    ::testing::AssertionResult matches(const std::vector<ExpectedMessage>& expected) const;
    ::testing::AssertionResult matches(const std::vector<ExpectedMessage>& expected, HWND only) const;

  private:
    static LRESULT CALLBACK recordingProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK subclassProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam);
    void record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<SeenMessage> seen_;
    std::vector<std::pair<HWND, WNDPROC>> subclassed_;
    HHOOK hook_ = 0;
    int inDefWindowProc_ = 0;
    int inPaint_ = 0;
};

}  // namespace orva::test

#endif
