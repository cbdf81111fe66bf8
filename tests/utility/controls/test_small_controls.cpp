// The small controls: what the integer edit lets through, the description edit's hint, the hot-key box's
// keys and modifiers, the list edit's line breaks and the notifying static's two notifications.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvaomem.h>

#include <string>

#include "../../../platform/user/user_internal.h"
#include "controls_test.h"

namespace {

// Text is typed through the driver as a user would do it, and refusals are recognised by the beeps
// they cause.
class SmallControls : public orva::test::HostedControlsTest {
  protected:
    static std::string textOf(HWND window) {
        char text[256] = "";
        GetWindowText(window, text, sizeof text);
        return text;
    }
    // The count covers the whole run so far, so tests note it beforehand and compare the
    // difference.
    static size_t beeps() { return orva::user::beeps().size(); }
    // The typed characters are handled before returning. Without that the caller could read the
    // text while keys were still waiting.
    void type(HWND window, const std::string& text) {
        SetFocus(window);
        driver().typeText(text);
        driver().runUntilIdle();
    }
};

TEST_F(SmallControls, IntegerEditTakesOnlyNumbersWithinItsRange) {
    struct Case {
        const char* creation;
        const char* typed;
        const char* shown;
        // One beep is expected for each refused character, so typing 1x0 gives one beep and leaves
        // 10.
        size_t beeps;
    };
    const Case cases[] = {
        {"1:9|", "0", "", 1},        // 0 is below the range
        {"1:9|", "7", "7", 0},       //
        {"-5:5|", "-", "-", 0},      // a lone minus is the start of a number
        {"-5:5|", "-7", "-", 1},     // minus seven is not in the range
        {"-5:5|", "-5", "-5", 0},    //
        {"0:100|", "-1", "1", 1},    // no minus when the minimum is not negative
        {"0:100|", "1x0", "10", 1},  // letters are refused
        {"abc", "-123", "-123", 0},  // no ':' and '|': the full range, empty at first
        {"12|5", "", "", 0},         // no ':': empty
        {"1:99|42", "", "42", 0},    // the initial text after the '|'
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.creation) + " <- " + c.typed);
        const HWND edit = makeControl("ORVA2EDITINT", c.creation, WS_BORDER, 10, 10, 100, 24, ++id);
        // Counted after the edit is made, so that the difference belongs to the typing alone.
        const size_t before = beeps();
        type(edit, c.typed);
        EXPECT_EQ(textOf(edit), c.shown);
        EXPECT_EQ(beeps() - before, c.beeps);
        // The edits share one position, so each is removed before the next is made.
        DestroyWindow(edit);
    }
}

TEST_F(SmallControls, IntegerEditRestoresTextAndSelectionOfARefusedCharacter) {
    const HWND edit = makeControl("ORVA2EDITINT", "10:20|15", WS_BORDER, 10, 10, 100, 24);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 2));
    // The 3 would replace the selected 15 and leave 3, which is below 10. It is refused, and both
    // the old text and the selection come back.
    type(edit, "3");
    EXPECT_EQ(textOf(edit), "15");
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 2));
    // The text limit is the longer rendering of the bounds: two characters here, four for -100 to 5.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 2));
    // The minimum goes in the low word and the maximum in the high word. The cast to WORD keeps
    // the sign of -100 from spilling into the high word.
    SendMessage(edit, ORVAEDITINT_SETRANGE, 0, MAKELPARAM(WORD(-100), 5));
    type(edit, "-1000");
    // -100 already fills the four characters, so the last 0 typed is not taken.
    EXPECT_EQ(textOf(edit), "-100");
}

TEST_F(SmallControls, IntegerEditDoesNotCheckPastedText) {
    const HWND edit = makeControl("ORVA2EDITINT", "1:50|", WS_BORDER, 10, 10, 100, 24);
    // 99 is outside 1 to 50, yet setting it from the program is not checked either. The test uses
    // this to get it onto the clipboard by cutting.
    SetWindowText(edit, "99");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 2));
    SendMessage(edit, WM_CUT, 0, 0);
    // The edit must be empty here, or the 99 found at the end might not have come from the paste.
    ASSERT_EQ(textOf(edit), "");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(edit), "99");
}

TEST_F(SmallControls, DescriptionShowsWhileTheEditIsEmpty) {
    // The description is drawn in blue, so counting blue pixels tells whether it is visible.
    const COLORREF blue = RGB(0, 0, 255);
    const HWND edit = makeControl("ORVA2EDITDESC", "Type a name|", WS_BORDER, 10, 10, 200, 24, 1);
    const HWND bare = makeControl("ORVA2EDITDESC", "All description", WS_BORDER, 10, 40, 200, 24, 2);
    const HWND filled = makeControl("ORVA2EDITDESC", "Name|Ann", WS_BORDER, 10, 70, 200, 24, 3);
    saveHost("description_edit.png");
    // The hint is painted and is no part of the window text, so a program reading an empty edit
    // does not get the hint as input.
    EXPECT_EQ(textOf(edit), "");
    EXPECT_GT(pixelsOf(edit, blue), 0);
    EXPECT_EQ(textOf(bare), "") << "a text without '|' is all description";
    EXPECT_GT(pixelsOf(bare, blue), 0);
    EXPECT_EQ(textOf(filled), "Ann");
    EXPECT_EQ(pixelsOf(filled, blue), 0);

    type(edit, "x");
    EXPECT_EQ(pixelsOf(edit, blue), 0) << "typing hides it";
    driver().pressKey(VK_BACK);
    driver().runUntilIdle();
    EXPECT_EQ(textOf(edit), "");
    EXPECT_GT(pixelsOf(edit, blue), 0) << "deleting the text shows it again";
}

TEST_F(SmallControls, HotKeyBoxShowsNamedKeysAndSingleCharacters) {
    const HWND box = makeControl("ORVA2HOTKEY", "", CBS_DROPDOWN | WS_VSCROLL, 10, 10, 150, 200, 1);
    const HWND control = makeControl("BUTTON", "Ctrl", BS_AUTOCHECKBOX, 170, 10, 80, 20, 2);
    const HWND alt = makeControl("BUTTON", "Alt", BS_AUTOCHECKBOX, 170, 35, 80, 20, 3);
    const HWND shift = makeControl("BUTTON", "Shift", BS_AUTOCHECKBOX, 170, 60, 80, 20, 4);
    const HWND dos = makeControl("BUTTON", "DOS", BS_AUTOCHECKBOX, 170, 85, 80, 20, 5);
    EXPECT_EQ(SendMessage(box, CB_GETCOUNT, 0, 0), 40);
    EXPECT_EQ(textOf(box), "None");

    struct Case {
        WORD key, flags;
        const char* shown;
    };
    const Case cases[] = {
        {0x41, ORVAHK_CONTROL | ORVAHK_ALT, "A"},  // no row: the letter itself
        {0x70, ORVAHK_SHIFT | ORVAHK_OPTION, "F1"},
        {0x87, ORVAHK_CONTROL, "F24"},
        {VK_BACK, 0, "Backspace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The record holds key, flags and then the four check boxes in the order Ctrl, Alt, Shift,
        // DOS. Swapping two handles would report the wrong modifier.
        ORVAHOTKEYINFO set{c.key, c.flags, control, alt, shift, dos};
        EXPECT_EQ(SendMessage(box, ORVAHOTKEY_SET, 0, reinterpret_cast<LPARAM>(&set)), 1);
        EXPECT_EQ(textOf(box), c.shown);
        EXPECT_EQ(SendMessage(alt, BM_GETCHECK, 0, 0), (c.flags & ORVAHK_ALT) ? 1 : 0);
        // Key and flags start at 0xFFFF, a value no case expects, so a field the message fails to
        // write is noticed.
        ORVAHOTKEYINFO got{0xFFFF, 0xFFFF, control, alt, shift, dos};
        EXPECT_EQ(SendMessage(box, ORVAHOTKEY_GET, 0, reinterpret_cast<LPARAM>(&got)), 1);
        EXPECT_EQ(got.key, c.key);
        EXPECT_EQ(got.flags, c.flags);
    }

    // A typed letter is read in upper case; "None" gives no key and no modifiers, whatever is checked.
    SetWindowText(box, "q");
    ORVAHOTKEYINFO got{0, 0, control, alt, shift, dos};
    SendMessage(box, ORVAHOTKEY_GET, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.key, 'Q');
    ORVAHOTKEYINFO none{0, 0, 0, 0, 0, 0};
    // Key 0 selects None again. The four window handles are 0 here, so the record names no check
    // boxes.
    SendMessage(box, ORVAHOTKEY_SET, 0, reinterpret_cast<LPARAM>(&none));
    // Ctrl is checked on purpose: the flags below must be 0 because the key is None, not because
    // nothing was checked.
    SendMessage(control, BM_SETCHECK, 1, 0);
    got = {0xFFFF, 0xFFFF, control, alt, shift, dos};
    SendMessage(box, ORVAHOTKEY_GET, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.key, 0);
    EXPECT_EQ(got.flags, 0);
    EXPECT_EQ(SendMessage(box, ORVAHOTKEY_GET, 0, 0), 0) << "no record";
    saveHost("hot_key.png");
}

TEST_F(SmallControls, ListEditBreaksLinesAndRefusesEmptyOnes) {
    const HWND edit =
        makeControl("ORVA2MLELIST", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, 10, 10, 200, 100);
    size_t before = beeps();
    type(edit, "\r");
    EXPECT_EQ(beeps() - before, 1u) << "Enter on an empty line";
    EXPECT_EQ(textOf(edit), "");
    // The space and the Enter each become a line break, which leaves the caret on a new, empty
    // last line.
    type(edit, "one two\r");
    EXPECT_EQ(textOf(edit), "one\r\ntwo\r\n") << "Space breaks the line";
    before = beeps();
    // That last line is empty, so the space, which would break it, is refused with a beep.
    type(edit, " ");
    EXPECT_EQ(beeps() - before, 1u);
    // From here on a space is an ordinary character, so three four stays on one line.
    SendMessage(edit, ORVAMLELIST_SETOPTIONS, 0, ORVAMLELIST_SPACEISCHAR);
    type(edit, "three four");
    EXPECT_EQ(textOf(edit), "one\r\ntwo\r\nthree four");
}

TEST_F(SmallControls, NotifyingStaticTellsBeforeAndAfterAndTakesAReplacement) {
    const HWND label = makeControl("ORVA2STATIC", "first", 0, 10, 10, 200, 20, 7);
    // Drops codes that may have come from creating the control, so the list holds those of the
    // next change alone.
    clearCommands();
    SetWindowText(label, "second");
    EXPECT_EQ(codesFrom(7), (std::vector<WORD>{ORVASTN_TEXTCHANGING, ORVASTN_TEXTCHANGED}));
    EXPECT_EQ(textOf(label), "second");

    // The parent replaces the text while it is told: its text is shown, told of in turn.
    bool replaced = false;
    // The flag is set before the text is replaced, because SetWindowText tells the parent again
    // and calls this function from within itself. Without it the replacing would not end.
    onCommand = [&replaced](WORD, WORD code, HWND control) {
        if (code != ORVASTN_TEXTCHANGING || replaced) return;
        replaced = true;
        SetWindowText(control, "a much longer one");
    };
    clearCommands();
    const DWORD blocks = OmemTestLiveBlocks();
    SetWindowText(label, "third");
    EXPECT_EQ(textOf(label), "a much longer one");
    // The order shows the nesting: third is announced, the handler sets its own text, which is
    // announced and reported as changed, and then the outer call finishes with its own report.
    EXPECT_EQ(codesFrom(7), (std::vector<WORD>{ORVASTN_TEXTCHANGING, ORVASTN_TEXTCHANGING,
                                               ORVASTN_TEXTCHANGED, ORVASTN_TEXTCHANGED}));
    EXPECT_EQ(OmemTestLiveBlocks(), blocks) << "the pending text is freed";
    // The function refers to the local variable replaced, so it is removed before that variable
    // goes out of scope.
    onCommand = nullptr;

    // No memory for the pending text: nothing changes and nobody is told.
    clearCommands();
    // Makes the next allocation fail. SendMessage is used so that the control's answer of 0 can be
    // seen.
    OmemTestFailNth(1, TRUE, OMEM_FAULT_ALL);
    EXPECT_EQ(SendMessage(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("fourth")), 0);
    // The faults are lifted before the checks, so that these run with memory available.
    OmemTestClearFaults();
    EXPECT_EQ(textOf(label), "a much longer one");
    EXPECT_TRUE(codesFrom(7).empty());
}

}  // namespace
