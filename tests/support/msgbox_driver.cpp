/*
 * Observes the session's message boxes and, as each is shown, records it and answers it with
 * injected keys. The press functions only append to a queue; answer() takes one entry from its
 * front per box, so answers must be queued in the order the boxes will open.
 */
#include "msgbox_driver.h"

#include "user/user_internal.h"

namespace orva::test {
namespace {

std::string withoutMnemonic(const std::string& label) {
    std::string plain;
    for (char c : label)
        if (c != '&') plain += c;
    return plain;
}

struct FindByLabel {
    std::string label;
    HWND found = 0;
    static BOOL CALLBACK visit(HWND child, LPARAM self) {
        auto* f = reinterpret_cast<FindByLabel*>(self);
        char text[64] = {};
        GetWindowText(child, text, sizeof text);
        // "&Yes" on the button matches "Yes" in the script; FALSE ends the enumeration at the
        // first match.
        if (withoutMnemonic(text) == f->label) {
            f->found = child;
            return FALSE;
        }
        return TRUE;
    }
};

void tap(BYTE key) {
    user::injectKey(key, true);
    user::injectKey(key, false);
}

}  // namespace

MessageBoxDriver::MessageBoxDriver() {
    listen();
}

void MessageBoxDriver::listen() {
    user::setMessageBoxObserver([this](const user::MessageBoxShown& box) { answer(box); });
}

MessageBoxDriver::~MessageBoxDriver() {
    // The observer holds `this`, so it must go before the driver does.
    user::setMessageBoxObserver({});
}

void MessageBoxDriver::pressButton(int id) {
    script_.push_back({id, "", 0});
}
void MessageBoxDriver::pressButton(const std::string& label) {
    script_.push_back({0, label, 0});
}
void MessageBoxDriver::pressKey(BYTE virtualKey) {
    script_.push_back({0, "", virtualKey});
}

void MessageBoxDriver::answer(const user::MessageBoxShown& box) {
    shown_.push_back(box);
    // Runs before the script is looked at, so onShow can still queue this box's answer.
    if (onShow) onShow(box.box);
    if (script_.empty()) {
        ++unanswered_;
        tap(VK_RETURN);
        return;
    }
    const Answer next = script_.front();
    script_.pop_front();
    // A key takes precedence over an id, and an id over a label.
    if (next.key) {
        tap(next.key);
        return;
    }
    HWND button = 0;
    if (next.id) {
        button = GetDlgItem(box.box, next.id);
    } else {
        FindByLabel finder{withoutMnemonic(next.label)};
        EnumChildWindows(box.box, FindByLabel::visit, LPARAM(&finder));
        button = finder.found;
    }
    if (!button) {
        // No such button: the test's script is wrong; close the box so the test can report it.
        ++unanswered_;
        tap(VK_RETURN);
        return;
    }
    // The user tabs to the button and presses Space.
    SetFocus(button);
    tap(VK_SPACE);
}

}  // namespace orva::test
