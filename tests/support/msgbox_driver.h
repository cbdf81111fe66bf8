// Answers message boxes from a script and records what each box said. A box runs its own modal loop inside
// the call that opened it, so the answer is queued before that call: when the box opens, the driver reads
// it and presses the next scripted answer with the keyboard, as a user would.
#ifndef ORVA_TEST_MSGBOX_DRIVER_H
#define ORVA_TEST_MSGBOX_DRIVER_H

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "user/msgbox.h"

namespace orva::test {

class MessageBoxDriver {
  public:
    MessageBoxDriver();
    ~MessageBoxDriver();
    MessageBoxDriver(const MessageBoxDriver&) = delete;
    MessageBoxDriver& operator=(const MessageBoxDriver&) = delete;

    // Watches the boxes of the open session. The observer belongs to the session, so a driver made before
    // its session opens (a fixture's member) calls this once it is open; the constructor does it otherwise.
    void listen();

    // The next box is answered by pressing its button with this id, or with this label ("&" optional), or
    // by this key (VK_ESCAPE, VK_RETURN). A box with no scripted answer left, or whose scripted button does
    // not exist, gets Enter (its default button), so a test never hangs on it; unanswered() counts those.
    void pressButton(int id);
    void pressButton(const std::string& label);
    void pressKey(BYTE virtualKey);

    // Every box opened since the driver was made, in order.
    const std::vector<user::MessageBoxShown>& shown() const { return shown_; }
    int unanswered() const { return unanswered_; }
    // Called with each box once it is laid out, before it is answered (for screenshots of it, say).
    std::function<void(HWND)> onShow;

  private:
    struct Answer {
        int id = 0;
        std::string label;
        BYTE key = 0;
    };
    void answer(const user::MessageBoxShown& box);

    std::deque<Answer> script_;
    std::vector<user::MessageBoxShown> shown_;
    int unanswered_ = 0;
};

}  // namespace orva::test

#endif
