/*
 * Answers dialogs for a test with injected keys and mouse clicks, following scripts the test
 * queues beforehand. A window hook notices WM_INITDIALOG and starts a timer for that dialog; the
 * first tick that finds it enabled binds the first script that fits, and each tick then runs one
 * step, so the dialog can handle the input in between. Scripts must therefore be queued before the
 * dialog opens. Steps that cannot be carried out, and dialogs left open, are collected as failures
 * while the run goes on.
 */
#include "dialog_driver.h"

#include <cstring>

#include "user/user_internal.h"

namespace orva::test {
namespace {

// The hook and timer callbacks carry no pointer to their object, so they find the driver here.
// This allows one driver at a time.
DialogDriver* active = nullptr;
HHOOK activeHook = 0;

// Drops each '&', so "&Save" becomes "Save". Labels from scripts and from controls both pass
// through here, so a script may write the mnemonic or leave it out.
std::string withoutMnemonic(const std::string& label) {
    std::string plain;
    for (char c : label)
        if (c != '&') plain += c;
    return plain;
}

std::string captionOf(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

bool sameText(const std::string& a, const std::string& b) {
    return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

void tap(BYTE key) {
    user::injectKey(key, true);
    user::injectKey(key, false);
}

// A character with a key on the keyboard is sent as a keystroke, with Shift where needed; others
// go in directly as characters. The BYTE cast keeps codes above 127 from turning negative.
void typeText(const std::string& text) {
    for (char c : text) {
        BYTE key = 0;
        bool shift = false;
        if (user::keyForChar(BYTE(c), key, shift))
            user::injectKeyStroke(key, shift, false, false);
        else
            user::injectChar(BYTE(c));
    }
}

POINT centre(HWND hwnd, const RECT& r) {
    POINT p{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    ClientToScreen(hwnd, &p);
    return p;
}

// The pointer is moved first, so it is already over the target when the button goes down. The
// coordinates are screen coordinates, as centre() returns them.
void click(POINT p) {
    user::injectMouseMove(p.x, p.y);
    user::injectMouseButton(user::MouseButton::Left, true, p.x, p.y);
    user::injectMouseButton(user::MouseButton::Left, false, p.x, p.y);
}

void clickWindow(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    click(centre(hwnd, r));
}

// Stops at the first visible child whose label matches. A hidden control with the same label is
// passed over. The label must already be free of its '&'.
struct FindByLabel {
    std::string label;
    HWND found = 0;
    static BOOL CALLBACK visit(HWND child, LPARAM self) {
        auto* f = reinterpret_cast<FindByLabel*>(self);
        if (withoutMnemonic(captionOf(child)) == f->label && IsWindowVisible(child)) {
            f->found = child;
            return FALSE;
        }
        return TRUE;
    }
};

// A subset test: the dialog may have more controls than the template lists, such as ones added
// while initialising.
bool childIdsInclude(HWND dialog, const std::set<int>& ids) {
    for (int id : ids)
        if (!GetDlgItem(dialog, id)) return false;
    return true;
}

// The caption and control ids of a Win16 dialog template, read within its bytes.
bool readTemplate(const BYTE* data, size_t size, std::string& caption, std::set<int>& ids) {
    size_t pos = 0;
    bool ok = true;
    // Once a read would pass the end, ok stays false: later reads give 0, strings end and the
    // control loop stops. The caller gets false and no byte outside the template is touched.
    auto need = [&](size_t n) {
        if (pos + n > size) ok = false;
        return ok;
    };
    auto byte = [&]() -> BYTE { return need(1) ? data[pos++] : 0; };
    // Low byte first: 34 12 reads as 0x1234. The low byte has its own statement because the order
    // of two reads in one expression is not fixed.
    auto word = [&]() -> WORD {
        const WORD low = byte();
        return WORD(low | (byte() << 8));
    };
    auto string = [&]() {
        std::string s;
        for (char c; ok && (c = char(byte())) != 0;)
            s.push_back(c);
        return s;
    };
    // A leading 0xFF means a 16-bit number follows; otherwise it is text up to a zero byte. An
    // absent name is just that zero byte.
    auto nameOrId = [&]() {
        if (need(1) && data[pos] == 0xFF) {
            ++pos;
            word();
            return;
        }
        string();
    };
    const DWORD style = word() | (DWORD(word()) << 16);
    const int count = byte();
    for (int i = 0; i < 4; ++i)
        word();
    nameOrId();  // menu
    nameOrId();  // class
    caption = string();
    // The point size and face name are present only with this style. Reading them without it, or
    // not reading them with it, would shift everything after.
    if (style & 0x40L) {  // DS_SETFONT
        word();
        string();
    }
    for (int i = 0; i < count && ok; ++i) {
        for (int j = 0; j < 4; ++j)
            word();
        // Read as signed so that 0xFFFF becomes -1, the id shared by controls that need none.
        // Those are left out below, since they do not identify a control.
        const int id = int16_t(word());
        word();
        word();
        // A byte of 0x80 or more is a predefined class and stands alone. A lower one is the first
        // letter of a class name, whose rest is read here.
        if (byte() < 0x80) string();
        nameOrId();
        const BYTE extra = byte();
        if (need(extra)) pos += extra;
        if (id != -1) ids.insert(id);
    }
    return ok;
}

}  // namespace

// This and the methods below only queue a step and return the script for chaining. Nothing touches
// a dialog until the driver's timer runs.
DialogScript& DialogScript::setText(int id, const std::string& text) {
    steps_.push_back({Kind::SetText, id, text});
    return *this;
}
DialogScript& DialogScript::check(int id, bool checked) {
    steps_.push_back({Kind::Check, id, "", checked});
    return *this;
}
DialogScript& DialogScript::chooseItem(int id, const std::string& text) {
    steps_.push_back({Kind::Choose, id, text});
    return *this;
}
DialogScript& DialogScript::addItem(int id, const std::string& text) {
    steps_.push_back({Kind::Add, id, text});
    return *this;
}
DialogScript& DialogScript::doubleClickItem(int id, const std::string& text) {
    steps_.push_back({Kind::DoubleClick, id, text});
    return *this;
}
DialogScript& DialogScript::pressButton(int id) {
    steps_.push_back({Kind::PressId, id});
    return *this;
}
DialogScript& DialogScript::pressButton(const std::string& label) {
    steps_.push_back({Kind::PressLabel, 0, label});
    return *this;
}
DialogScript& DialogScript::pressKey(BYTE virtualKey) {
    Step s{Kind::Key};
    s.key = virtualKey;
    steps_.push_back(std::move(s));
    return *this;
}
// Runs on a tick of its own, after the input of earlier steps was queued, and gets the dialog's
// handle to look at.
DialogScript& DialogScript::inspect(std::function<void(HWND)> look) {
    Step s{Kind::Inspect};
    s.look = std::move(look);
    steps_.push_back(std::move(s));
    return *this;
}

DialogDriver::DialogDriver() {
    active = this;
    hook_ = SetWindowsHookEx(WH_CALLWNDPROC, watch, 0, 0);
    activeHook = hook_;
}

// The timers go first, so none is left to fire for a driver that no longer exists. A timer of 0
// was already stopped.
DialogDriver::~DialogDriver() {
    for (Binding& b : bindings_)
        if (b.timer) KillTimer(0, b.timer);
    UnhookWindowsHookEx(hook_);
    active = nullptr;
    activeHook = 0;
}

// The script is held by pointer, so the returned reference stays good when more scripts are added
// or this one moves to a dialog.
DialogScript& DialogDriver::onDialog(const std::string& caption) {
    scripts_.push_back(std::make_unique<DialogScript>());
    scripts_.back()->caption_ = caption;
    return *scripts_.back();
}

// Finds the dialog by its template's caption and control ids, so the test need not spell out the
// caption. A template that cannot be read is recorded as a failure, and the script is still
// returned so that chaining works.
DialogScript& DialogDriver::onTemplate(HINSTANCE instance, LPCSTR templateName) {
    scripts_.push_back(std::make_unique<DialogScript>());
    DialogScript& s = *scripts_.back();
    s.byTemplate_ = true;
    HRSRC found = FindResource(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : HGLOBAL(0);
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes || !readTemplate(bytes, SizeofResource(instance, found), s.templateCaption_, s.templateIds_))
        failures_.push_back("the dialog template of a script could not be read");
    if (bytes) UnlockResource(loaded);
    if (loaded) FreeResource(loaded);
    return s;
}

// Sees WM_INITDIALOG reach any window: a dialog is opening. Message boxes (made with no controls at that
// point: they add theirs while initialising) are left to the message box driver.
LRESULT CALLBACK DialogDriver::watch(int code, WPARAM wParam, LPARAM lParam) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (active && code >= 0 && cwp->message == WM_INITDIALOG && GetWindow(cwp->hwnd, GW_CHILD))
        active->noticed(cwp->hwnd);
    return CallNextHookEx(activeHook, code, wParam, lParam);
}

void DialogDriver::noticed(HWND dialog) {
    // WM_INITDIALOG sent again to a dialog already being answered changes nothing.
    for (const Binding& known : bindings_)
        if (known.dialog == dialog && known.timer) return;
    Binding b;
    b.dialog = dialog;
    // Kept because the dialog may change its caption while initialising. step() compares scripts
    // with this one as well as the later one.
    b.initialCaption = captionOf(dialog);
    // The timer has no window and is known by its id alone. Waiting for it lets WM_INITDIALOG
    // finish before the first step.
    b.timer = SetTimer(0, 0, 1, tick);
    bindings_.push_back(std::move(b));
}

// All dialogs share this callback, and the timer id picks the binding. Nested dialogs therefore
// each follow their own script.
void CALLBACK DialogDriver::tick(HWND, UINT, UINT timer, DWORD) {
    if (!active) return;
    for (Binding& b : active->bindings_)
        if (b.timer == timer) {
            active->step(b);
            return;
        }
}

void DialogDriver::step(Binding& b) {
    if (!IsWindow(b.dialog) || b.finished) {
        KillTimer(0, b.timer);
        b.timer = 0;
        return;
    }
    // A box or dialog of its own is in front: wait for it to go.
    if (!IsWindowEnabled(b.dialog)) return;
    if (!b.script) {
        // The first tick: the dialog is initialised and its loop runs; bind the first script that fits.
        const std::string caption = captionOf(b.dialog);
        for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
            const DialogScript& s = **it;
            const bool fits = s.byTemplate_
                                  ? sameText(s.templateCaption_, b.initialCaption) &&
                                        childIdsInclude(b.dialog, s.templateIds_)
                                  : sameText(s.caption_, caption) || sameText(s.caption_, b.initialCaption);
            if (fits) {
                // A script serves one dialog and leaves the queue. A dialog that opens twice needs
                // two scripts, used in the order they were added.
                b.script = std::move(*it);
                scripts_.erase(it);
                break;
            }
        }
        seen_.push_back({b.dialog, caption, b.script != nullptr});
        if (!b.script) {
            // Nobody scripted this one: the test drives it, or it belongs to someone else.
            b.finished = true;
            KillTimer(0, b.timer);
            b.timer = 0;
            return;
        }
    }
    // The last step has to close the dialog. With setText() and pressButton(), the first tick
    // binds and types, the second presses, and a third that still finds the dialog enabled reports
    // it. The finished flag makes the next tick just stop the timer, so the report comes once.
    if (b.script->steps_.empty()) {
        failures_.push_back("\"" + captionOf(b.dialog) + "\" stayed open after its script; closed");
        b.finished = true;
        PostMessage(b.dialog, WM_CLOSE, 0, 0);
        return;
    }
    // Taken off the queue before it runs, so a tick that arrives during the step goes on to the
    // next one and does not repeat it.
    const DialogScript::Step next = std::move(b.script->steps_.front());
    b.script->steps_.pop_front();
    if (!run(b.dialog, next)) {
        failures_.push_back("\"" + captionOf(b.dialog) + "\": a step found no usable control " +
                            (next.text.empty() ? std::to_string(next.id) : "\"" + next.text + "\""));
    }
}

bool DialogDriver::run(HWND dialog, const DialogScript::Step& s) {
    using Kind = DialogScript::Kind;
    if (s.kind == Kind::Inspect) {
        s.look(dialog);
        return true;
    }
    if (s.kind == Kind::Key) {
        tap(s.key);
        return true;
    }
    HWND control = 0;
    if (s.kind == Kind::PressLabel) {
        FindByLabel finder{withoutMnemonic(s.text)};
        EnumChildWindows(dialog, FindByLabel::visit, LPARAM(&finder));
        control = finder.found;
    } else {
        control = GetDlgItem(dialog, s.id);
    }
    // A control the user could not see or use fails the step; input sent to it would be lost
    // without a trace.
    if (!control || !IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
    const bool combo = sameText(classOf(control), "ComboBox");
    switch (s.kind) {
        case Kind::SetText: {
            HWND edit = combo ? GetWindow(control, GW_CHILD) : control;
            if (!edit) return false;
            SetFocus(edit);
            // Home and then Shift+End select the old text, so typing replaces it. Empty text types
            // nothing, hence the Delete.
            tap(VK_HOME);
            user::injectKeyStroke(VK_END, true, false, false);
            if (s.text.empty())
                tap(VK_DELETE);
            else
                typeText(s.text);
            return true;
        }
        case Kind::Check:
            // A click toggles, so it is sent only when the state differs from the one wanted. Any
            // nonzero state counts as checked.
            if ((IsDlgButtonChecked(dialog, s.id) != 0) != s.flag) clickWindow(control);
            return true;
        case Kind::Choose:
        case Kind::Add:
        case Kind::DoubleClick: {
            if (combo && s.kind != Kind::Add) {
                const int target = int(SendMessage(control, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                   reinterpret_cast<LPARAM>(s.text.c_str())));
                if (target < 0) return false;
                int at = int(SendMessage(control, CB_GETCURSEL, 0, 0));
                SetFocus(control);
                if (at < 0) {
                    // Home selects the first item of a drop-down list; where an edit has the keys, Home
                    // moves its caret and the first Down selects the first item.
                    if ((GetWindowLong(control, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) {
                        tap(VK_HOME);
                        at = 0;
                    }
                }
                // One key for each item between: from 1 to 3 is two Downs. With no selection in a
                // combo box with an edit, at is -1 and reaching 2 takes three, the first of which
                // selects item 0.
                for (; at < target; ++at)
                    tap(VK_DOWN);
                for (; at > target; --at)
                    tap(VK_UP);
                return true;
            }
            const int index = int(SendMessage(control, LB_FINDSTRINGEXACT, WPARAM(-1),
                                              reinterpret_cast<LPARAM>(s.text.c_str())));
            if (index < 0) return false;
            RECT client, item;
            GetClientRect(control, &client);
            SendMessage(control, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
            // An item not fully in view is scrolled to the top first. Its rectangle changes with
            // that and has to be asked for again, or the click would land on another item.
            if (item.top < client.top || item.bottom > client.bottom) {
                SendMessage(control, LB_SETTOPINDEX, WPARAM(index), 0);
                SendMessage(control, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
            }
            const POINT p = centre(control, item);
            // With Ctrl down the click adds to the selection and does not replace it. The key is
            // released right after the click.
            if (s.kind == Kind::Add) user::injectKey(VK_CONTROL, true);
            click(p);
            if (s.kind == Kind::Add) user::injectKey(VK_CONTROL, false);
            // The second click at the same point, straight after the first, makes the double
            // click.
            if (s.kind == Kind::DoubleClick) click(p);
            return true;
        }
        case Kind::PressId:
        case Kind::PressLabel:
            clickWindow(control);
            return true;
        default:
            return false;
    }
}

}  // namespace orva::test
