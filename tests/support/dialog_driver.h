// Answers modal dialogs from a script. A modal dialog runs its own loop inside the call that opened it, so
// the test queues a script first: which dialog it is for (its caption, or the template it was made from)
// and the steps a user would take in it. When a dialog opens, the first queued script that matches it is
// bound to it; its steps then run one at a time whenever the dialog's loop has nothing else to do (a timer
// of the dialog's task), each as the input or messages a user would cause, so the dialog procedure sees
// the real notifications. A dialog covered by a message box of its own waits until the box is gone (answer
// boxes with MessageBoxDriver).
#ifndef ORVA_TEST_DIALOG_DRIVER_H
#define ORVA_TEST_DIALOG_DRIVER_H

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orva::test {

class DialogScript {
  public:
    // Types the text into an edit (or the edit of a combo box) over what it held.
    DialogScript& setText(int id, const std::string& text);
    // Clicks a check box or radio button unless it is already in that state.
    DialogScript& check(int id, bool checked = true);
    // Clicks the item of a list box with this text, scrolling it into view first; in a combo box, moves the
    // selection there with the arrow keys.
    DialogScript& chooseItem(int id, const std::string& text);
    // Clicks a list box item with Ctrl held: adds it to (or takes it from) a multiple selection.
    DialogScript& addItem(int id, const std::string& text);
    DialogScript& doubleClickItem(int id, const std::string& text);
    // Clicks a push button, by id or by its label ("&" optional).
    DialogScript& pressButton(int id);
    DialogScript& pressButton(const std::string& label);
    // A key pressed and released at the focus.
    DialogScript& pressKey(BYTE virtualKey);
    // Runs a look at the dialog at this point (a screenshot, a check of its state).
    DialogScript& inspect(std::function<void(HWND)> look);

  private:
    friend class DialogDriver;
    enum class Kind { SetText, Check, Choose, Add, DoubleClick, PressId, PressLabel, Key, Inspect };
    struct Step {
        Kind kind;
        int id = 0;
        std::string text;
        bool flag = false;
        BYTE key = 0;
        std::function<void(HWND)> look;
    };
    std::string caption_;
    std::string templateCaption_;
    std::set<int> templateIds_;
    bool byTemplate_ = false;
    std::deque<Step> steps_;
};

struct DialogSeen {
    HWND dialog = 0;
    std::string caption;  // as it was when the script was bound (or the dialog was noticed)
    bool scripted = false;
};

class DialogDriver {
  public:
    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // A script for the next dialog with this caption.
    DialogScript& onDialog(const std::string& caption);
    // A script for the next dialog made from this template of a module (its caption and control ids).
    DialogScript& onTemplate(HINSTANCE instance, LPCSTR templateName);

    // Every dialog opened while the driver lives (message boxes aside), in order.
    const std::vector<DialogSeen>& seen() const { return seen_; }
    // What went wrong: a step whose control is missing or hidden, a dialog still open after its script
    // (the driver then closes it, so the test does not hang), a template that could not be read.
    const std::vector<std::string>& failures() const { return failures_; }
    // Scripts never bound to a dialog.
    size_t pending() const { return scripts_.size(); }

  private:
    struct Binding {
        HWND dialog = 0;
        std::string initialCaption;
        std::unique_ptr<DialogScript> script;  // null until a script matches
        UINT timer = 0;
        bool finished = false;
    };
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK tick(HWND, UINT, UINT timer, DWORD);
    void noticed(HWND dialog);
    void step(Binding& binding);
    bool run(HWND dialog, const DialogScript::Step& step);

    HHOOK hook_ = 0;
    std::deque<std::unique_ptr<DialogScript>> scripts_;
    std::deque<Binding> bindings_;
    std::vector<DialogSeen> seen_;
    std::vector<std::string> failures_;
};

}  // namespace orva::test

#endif
