// Edits: typing and its limit, selection, the line messages, undo, the clipboard, notifications, dialog
// codes, wrapping, and a superclass made from GetClassInfo's procedure with extra bytes of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "control_test_util.h"

namespace orva::test {
namespace {

// Exercises the edit control through messages, simulated typing and mouse input, then compares its
// text, selection, line data and notifications with worked values. edit() prepares a focused
// control with an empty notification record, so codesFrom() reports only what the test itself
// causes. The superclass test places its own procedure before the system one; registerSuperclass()
// has to fill the shared static members before such a window is created. EditTabs adds font
// measurements and caret positions, so that tab stops can be checked in pixels against plain
// arithmetic.
class Edits : public ControlTest {
  protected:
    // The focus is needed for typed keys to arrive, and the record is cleared last to drop what
    // creation and focusing sent. A second call in one test makes another window with the same id
    // 30 and takes the focus, so the two are told apart by handle.
    HWND edit(DWORD style = ES_AUTOHSCROLL, LPCSTR text = "", int cx = 200, int cy = 24) {
        HWND e = control("Edit", text, WS_BORDER | style, 30, 10, 10, cx, cy);
        SetFocus(e);
        driver().runUntilIdle();
        clearNotifications();
        return e;
    }
    // Text beyond 511 characters would be cut, as the buffer also has to hold the terminating NUL.
    static std::string textOf(HWND hwnd) {
        char buffer[512];
        const int n = GetWindowText(hwnd, buffer, sizeof buffer);
        return std::string(buffer, size_t(n));
    }
    static std::pair<int, int> selection(HWND hwnd) {
        const LRESULT r = SendMessage(hwnd, EM_GETSEL, 0, 0);
        return {LOWORD(r), HIWORD(r)};
    }
};

TEST_F(Edits, CreationSucceedsWithNonZeroAndTakesTheInitialText) {
    HWND e = edit(ES_AUTOHSCROLL, "hello");
    EXPECT_EQ(textOf(e), "hello");
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(Edits, LimitStopsTypingButNotSetText) {
    HWND e = edit();
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    // "abc" is accepted with one EN_CHANGE per character. Then "d", "e" and "f" are each refused
    // with an EN_MAXTEXT, giving three of both.
    driver().typeText("abcdef");
    EXPECT_EQ(textOf(e), "abc");
    const std::vector<WORD> codes = codesFrom(e);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 3);
    // The 17 characters go in whole although the limit is still 3.
    SetWindowText(e, "longer than three");
    EXPECT_EQ(textOf(e), "longer than three");
    // Replacing a selection by typing fits again.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
    // The whole text is selected, so "x" replaces it and leaves length 1, "y" makes 2, and "z" is
    // refused.
    SendMessage(e, EM_LIMITTEXT, 2, 0);
    driver().typeText("xyz");
    EXPECT_EQ(textOf(e), "xy");
}

TEST_F(Edits, TypingSendsUpdateBeforeChangeAndMarksTheText) {
    HWND e = edit();
    driver().typeText("a");
    // EN_UPDATE comes before the new text is drawn and EN_CHANGE after, so the order matters to a
    // parent and is compared exactly.
    EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    SendMessage(e, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(Edits, SelectionByMessageAndKeyboard) {
    HWND e = edit(ES_AUTOHSCROLL, "abcdef");
    struct Case {
        int start, end;
        std::pair<int, int> expected;
    };
    // An end of -1 means the end of the text, here 6. Reversed ends are put in order, an end of
    // 100 is cut to 6, and equal ends leave just a caret.
    const Case cases[] = {{0, -1, {0, 6}}, {2, 4, {2, 4}}, {4, 2, {2, 4}}, {3, 100, {3, 6}}, {5, 5, {5, 5}}};
    for (const Case& c : cases) {
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.start, c.end));
        EXPECT_EQ(selection(e), c.expected) << c.start << "," << c.end;
    }
    // The caret at 1 becomes the anchor. Shift+Right twice extends to 3 and Shift+End to 6, while
    // End's counterpart Home, pressed without Shift, collapses the selection to 0.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 1));
    driver().pressKey(VK_RIGHT, Shift);
    driver().pressKey(VK_RIGHT, Shift);
    EXPECT_EQ(selection(e), std::make_pair(1, 3));
    driver().pressKey(VK_END, Shift);
    EXPECT_EQ(selection(e), std::make_pair(1, 6));
    driver().pressKey(VK_HOME);
    EXPECT_EQ(selection(e), std::make_pair(0, 0));
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 3));
    driver().typeText("Z");
    EXPECT_EQ(textOf(e), "aZdef");
}

TEST_F(Edits, BackspaceAndDeleteRemoveACharacterOrTheSelection) {
    HWND e = edit(ES_MULTILINE, "ab\r\ncd");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(4, 4));  // start of "cd"
    driver().pressKey(VK_BACK);
    EXPECT_EQ(textOf(e), "abcd") << "a line break goes as one";
    // The caret now stands at 2, where the break was, so Delete takes the "c" after it.
    driver().pressKey(VK_DELETE);
    EXPECT_EQ(textOf(e), "abd");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 2));
    driver().pressKey(VK_BACK);
    EXPECT_EQ(textOf(e), "d");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
    driver().pressKey(VK_BACK);
    EXPECT_EQ(textOf(e), "d") << "nothing before the start";
}

TEST_F(Edits, EnterBreaksMultiLineEditsOnly) {
    HWND single = edit(ES_AUTOHSCROLL, "ab");
    // WM_CHAR is sent straight to the edit, so the result is its own answer to Enter, with no key
    // translation in between.
    SendMessage(single, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(textOf(single), "ab");
    HWND multi = edit(ES_MULTILINE, "ab");
    SendMessage(multi, EM_SETSEL, 0, MAKELPARAM(1, 1));
    SendMessage(multi, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(textOf(multi), "a\r\nb");
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(Edits, LineMessagesOfAMultiLineEdit) {
    HWND e = edit(ES_MULTILINE | ES_AUTOHSCROLL, "first\r\nsecond line\r\n\r\nlast", 300, 100);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
    struct Line {
        int index, start, length;
        const char* text;
    };
    // Starts count both characters of each break: 5 + 2 = 7, then 7 + 11 + 2 = 20, and the empty
    // line adds only its break, 20 + 0 + 2 = 22.
    const Line lines[] = {{0, 0, 5, "first"}, {1, 7, 11, "second line"}, {2, 20, 0, ""}, {3, 22, 4, "last"}};
    for (const Line& l : lines) {
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(l.index), 0), l.start) << l.index;
        // EM_LINELENGTH takes a character index, not a line number, so the line's start is passed.
        EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(l.start), 0), l.length) << l.index;
        EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(l.start), 0), l.index) << l.index;
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        const WORD max = sizeof buffer;
        // EM_GETLINE reads the buffer's size from its first word, so the size must be written
        // after the fill and before each call.
        std::memcpy(buffer, &max, sizeof max);
        const LRESULT n = SendMessage(e, EM_GETLINE, WPARAM(l.index), reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(std::string(buffer, size_t(n)), l.text) << l.index;
        // For the empty line buffer[0] still holds part of the size word rather than the fill, so
        // the test needs a line that overwrites both bytes.
        if (l.length >= 2) {
            EXPECT_EQ(buffer[n], '#') << "no NUL is added";
        }
    }
    // Lines are numbered 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
    // A short buffer gets what fits.
    char small[4] = {};
    const WORD max = 3;
    std::memcpy(small, &max, sizeof max);
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_EQ(std::string(small, 3), "sec");
    // -1: the caret line; with a selection, its unselected characters.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(9, 9));
    // Character 9 lies in the second line, which starts at 7 and has 11 characters.
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(-1), 0), 7);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(-1), 0), 11);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(2, 9));
    // The selection from 2 to 9 leaves 2 characters before it on the first line and 18 - 9 = 9
    // after it on the second.
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(-1), 0), 2 + 9);
}

TEST_F(Edits, LongTextWrapsWithoutAutoHorizontalScroll) {
    HWND wrapped = edit(ES_MULTILINE, "one two three four five six seven eight nine ten", 80, 120);
    HWND unwrapped =
        edit(ES_MULTILINE | ES_AUTOHSCROLL, "one two three four five six seven eight nine ten", 80, 120);
    EXPECT_GT(SendMessage(wrapped, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(unwrapped, EM_GETLINECOUNT, 0, 0), 1);
    // Wrapping loses no character.
    std::string joined;
    // joined holds only blanks and serves as a running length. Each line extends it to that line's
    // end, and the blank at a wrap may lie between one end and the next start. No start may fall
    // short of the length so far, or two lines would overlap.
    const int count = int(SendMessage(wrapped, EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int start = int(SendMessage(wrapped, EM_LINEINDEX, WPARAM(i), 0));
        EXPECT_GE(start, int(joined.size()));
        joined.resize(size_t(start + SendMessage(wrapped, EM_LINELENGTH, WPARAM(start), 0)), ' ');
    }
    EXPECT_EQ(joined.size(), textOf(wrapped).size());
}

TEST_F(Edits, UndoSwapsWithTheLastChangeAndRedoes) {
    HWND e = edit(ES_AUTOHSCROLL, "base");
    // The text given at creation does not count as a change to undo.
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(4, 4));
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("ball"));
    EXPECT_EQ(textOf(e), "baseball");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(textOf(e), "base");
    // There is one level of undo and undoing is itself a change, so a second undo brings
    // "baseball" back. WM_UNDO and EM_UNDO work on the same state.
    EXPECT_TRUE(SendMessage(e, WM_UNDO, 0, 0));
    EXPECT_EQ(textOf(e), "baseball");
    SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
}

TEST_F(Edits, CutCopyPasteAndClearGoThroughTheClipboard) {
    HWND e = edit(ES_AUTOHSCROLL, "hello world");
    // The six characters include the blank, which is why the later paste ends in one.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 6));
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(textOf(e), "world");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(5, 5));
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(e), "worldhello ");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 5));
    SendMessage(e, WM_COPY, 0, 0);
    // WM_CLEAR deletes without touching the clipboard, so "world" from the copy is still there for
    // the last paste.
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(textOf(e), "hello ");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
    // The text has 6 characters, so a limit of 8 leaves room for 2 of the 5 pasted: "wo".
    SendMessage(e, EM_LIMITTEXT, 8, 0);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(e), "wohello ") << "a paste is cut at the typing limit";
}

TEST_F(Edits, ReadOnlyEditRefusesTypingAndBeeps) {
    HWND e = edit(ES_AUTOHSCROLL, "fixed");
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
    // The list of beeps may already hold earlier ones, so only its growth is tested.
    const size_t beepsBefore = user::beeps().size();
    driver().typeText("x");
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(textOf(e), "fixed");
    EXPECT_GT(user::beeps().size(), beepsBefore);
    SendMessage(e, EM_SETREADONLY, FALSE, 0);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(5, 5));
    driver().typeText("!");
    EXPECT_EQ(textOf(e), "fixed!");
}

TEST_F(Edits, FocusNotificationsAndCaret) {
    HWND a = control("Edit", "a", WS_BORDER, 31, 10, 10, 100, 24);
    HWND b = control("Edit", "b", WS_BORDER, 32, 10, 40, 100, 24);
    SetFocus(a);
    // Cleared after the first edit has the focus, so its own EN_SETFOCUS does not count and one
    // code is left for each edit.
    clearNotifications();
    SetFocus(b);
    EXPECT_EQ(codesFrom(a), std::vector<WORD>{EN_KILLFOCUS});
    EXPECT_EQ(codesFrom(b), std::vector<WORD>{EN_SETFOCUS});
}

TEST_F(Edits, DialogCodeOfAMultiLineEditKeepsEnterOnlyWithWantReturn) {
    struct Case {
        DWORD style;
        UINT key;
        bool wantsAll;
    };
    // The answer depends on the key in the MSG passed along. DLGC_WANTALLKEYS keeps that key from
    // the dialog: Down stays with a multi-line edit to move the caret, whereas Tab and Escape are
    // left to the dialog.
    const Case cases[] = {
        {ES_AUTOHSCROLL, VK_RETURN, false},
        {ES_MULTILINE, VK_RETURN, false},
        {ES_MULTILINE | ES_WANTRETURN, VK_RETURN, true},
        {ES_MULTILINE, VK_TAB, false},
        {ES_MULTILINE, VK_ESCAPE, false},
        {ES_MULTILINE, VK_DOWN, true},
    };
    for (const Case& c : cases) {
        HWND e = edit(c.style);
        MSG msg{};
        msg.hwnd = e;
        msg.message = WM_KEYDOWN;
        msg.wParam = WPARAM(c.key);
        const LRESULT code = SendMessage(e, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&msg));
        EXPECT_TRUE(code & DLGC_WANTCHARS);
        EXPECT_TRUE(code & DLGC_HASSETSEL);
        EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, c.wantsAll) << "style " << c.style << " key " << c.key;
        DestroyWindow(e);
    }
}

TEST_F(Edits, ClickPlacesTheCaretAndDragSelects) {
    HWND e = edit(ES_AUTOHSCROLL, "abcdefgh", 200, 24);
    driver().clickAt(e, 1, 5);
    EXPECT_EQ(selection(e), std::make_pair(0, 0));
    // The drag ends near the right edge of the 200 pixel wide edit, so it takes in all 8
    // characters. Releasing the button must also give up the mouse capture.
    driver().drag(driver().screenPoint(e, 1, 5), driver().screenPoint(e, 190, 5));
    EXPECT_EQ(selection(e), std::make_pair(0, 8));
    EXPECT_EQ(GetCapture(), HWND(0));
}

// A superclass as the product's controls make them: the base procedure from GetClassInfo, its own data in
// extra bytes appended after the base class's.
struct Superclass {
    // Static because a window procedure has no object to work from. They serve one superclass at a
    // time: registering another replaces the procedure and offset that existing windows still use.
    static inline WNDPROC base = nullptr;
    static inline int baseExtra = 0;
    static inline std::vector<UINT> seen;
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        seen.push_back(message);
        // baseExtra is the offset of the first byte after the base class's own data, so this write
        // leaves that data alone.
        if (message == WM_CREATE) SetWindowLong(hwnd, baseExtra, 0x12345678);
        // The base's result has to be handed back, as creation depends on the answer to WM_CREATE.
        return CallWindowProc(base, hwnd, message, wParam, lParam);
    }
};

void registerSuperclass(LPCSTR baseName, LPCSTR name) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, baseName, &wc));
    Superclass::base = wc.lpfnWndProc;
    // The old size must be saved before it grows, since it becomes the offset of the new data.
    // With 8 base bytes, for example, the value would go at offset 8 and the total would be 12.
    Superclass::baseExtra = wc.cbWndExtra;
    Superclass::seen.clear();
    wc.lpfnWndProc = Superclass::proc;
    wc.cbWndExtra = int16_t(wc.cbWndExtra + 4);
    wc.hInstance = 0;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0);
}

TEST_F(Edits, SuperclassReceivesEveryMessageAndTheBaseStillWorks) {
    registerSuperclass("Edit", "SuperEdit");
    HWND e = control("SuperEdit", "text", WS_BORDER, 40, 10, 10, 120, 24);
    ASSERT_TRUE(IsWindow(e)) << "the base's WM_CREATE answer lets creation go on";
    EXPECT_EQ(GetWindowLong(e, Superclass::baseExtra), 0x12345678);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(4, 4));
    driver().typeText("!");
    char buffer[16];
    GetWindowText(e, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "text!");
    const std::vector<UINT> logged = driver().messageNumbers(e);
    // seen does not record the window, so the lists can match only while a single window of this
    // class exists.
    EXPECT_EQ(logged, Superclass::seen) << "every message reached the superclass first";
    for (UINT m : {UINT(WM_NCCREATE), UINT(WM_CREATE), UINT(EM_SETSEL), UINT(WM_CHAR), UINT(WM_SETFOCUS)})
        EXPECT_NE(std::find(Superclass::seen.begin(), Superclass::seen.end(), m), Superclass::seen.end())
            << m;
}

// Tabs in a multi-line edit: the text after a tab starts at the next stop (every 32 dialog units, eight
// average characters, or those EM_SETTABSTOPS gives), for drawing, the caret and the mouse alike.
class EditTabs : public Edits {
  protected:
    // Width of text without tabs, the average character and the line, in the edit's font.
    struct Measure {
        int text = 0;
        int average = 0;
        int height = 0;
    };
    // Measures with the edit's own font, because a fresh device context need not have it selected.
    // WM_GETFONT answers 0 for the system font, and the old font goes back before the context is
    // released.
    static Measure measure(HWND e, const char* text) {
        HDC dc = GetDC(e);
        HFONT font = HFONT(SendMessage(e, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        const Measure m{LOWORD(GetTextExtent(dc, text, int(std::strlen(text)))), tm.tmAveCharWidth,
                        tm.tmHeight};
        SelectObject(dc, old);
        ReleaseDC(e, dc);
        return m;
    }
    // Gives the first stop strictly beyond x: with a step of 64, 50 gives 64, but 64 itself gives
    // 128. x must not be negative and step must not be 0.
    static int stopAfter(int x, int step) { return (x / step + 1) * step; }
    // Moves the selection to index as a side effect. GetCaretPos reports the current caret, so the
    // edit must have the focus.
    static POINT caretAt(HWND e, int index) {
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(index, index));
        POINT p{};
        GetCaretPos(&p);
        return p;
    }
};

TEST_F(EditTabs, TextAfterATabStartsAtTheNextStop) {
    HWND e = edit(WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, "Thank you.\tYours", 300, 40);
    const Measure m = measure(e, "Thank you.");
    // The caret at index 0 gives the left margin, which is subtracted so that positions compare
    // with plain text widths.
    const int left = caretAt(e, 0).x;
    const int stop = stopAfter(m.text, 8 * m.average);
    EXPECT_EQ(caretAt(e, 10).x - left, m.text);
    EXPECT_EQ(caretAt(e, 11).x - left, stop) << "the caret after the tab stands at the stop";

    // A click in the tab's gap goes to whichever side of the tab is nearer.
    driver().clickAt(e, left + stop - 2, 5);
    EXPECT_EQ(selection(e), std::make_pair(11, 11));
    driver().clickAt(e, left + m.text + 2, 5);
    EXPECT_EQ(selection(e), std::make_pair(10, 10));

    // With the caret at the start, neither it nor a selection can lie in the gap when the pixels
    // are read.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
    driver().runUntilIdle();
    ASSERT_TRUE(driver().saveWindow(parent(), std::filesystem::current_path() / "controls_edit_tabs.png"));
    // The gap holds no ink; "Yours" is drawn from the stop on.
    HDC dc = GetDC(e);
    const auto inkIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < m.height; ++y)
                if (GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT)) return true;
        return false;
    };
    EXPECT_FALSE(inkIn(left + m.text + 1, left + stop - 1));
    EXPECT_TRUE(inkIn(left + stop, left + stop + measure(e, "Yours").text));
    ReleaseDC(e, dc);
}

TEST_F(EditTabs, SetTabStopsTakesOneStepOrAClimbingList) {
    HWND e = edit(WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, "a\tb\tc\td", 300, 40);
    const Measure m = measure(e, "a");
    const int left = caretAt(e, 0).x;
    // Stops are given in quarters of the average character width, so 20 means five characters; at
    // an average of 8 pixels the step is 40.
    const int16_t step[] = {20};
    ASSERT_TRUE(SendMessage(e, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(step)));
    EXPECT_EQ(caretAt(e, 2).x - left, stopAfter(m.text, 20 * m.average / 4));
    const int16_t list[] = {10, 50};
    ASSERT_TRUE(SendMessage(e, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(list)));
    const int first = 10 * m.average / 4, second = 50 * m.average / 4;
    ASSERT_GT(first, m.text) << "the fixture's first stop lies beyond 'a'";
    EXPECT_EQ(caretAt(e, 2).x - left, first);
    EXPECT_EQ(caretAt(e, 4).x - left, second);
    // With an average of 8 the stops are 20 and 100. The "c" begins at 100 and ends a little
    // later, so the third tab goes to the next multiple of 100, which is 200.
    EXPECT_EQ(caretAt(e, 6).x - left, stopAfter(second + measure(e, "c").text, second))
        << "past the list, the last stop repeats";

    const int16_t falling[] = {40, 30};
    EXPECT_FALSE(SendMessage(e, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(falling)));
    EXPECT_EQ(caretAt(e, 2).x - left, first) << "a refused list keeps the old stops";
    ASSERT_TRUE(SendMessage(e, EM_SETTABSTOPS, 0, 0));
    EXPECT_EQ(caretAt(e, 2).x - left, stopAfter(m.text, 8 * m.average)) << "none: back to every 32";
    // A single-line edit refuses tab stops, even a list that the multi-line edit accepted.
    HWND single = edit(ES_AUTOHSCROLL, "x");
    EXPECT_FALSE(SendMessage(single, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(step)));
}

}  // namespace
}  // namespace orva::test
