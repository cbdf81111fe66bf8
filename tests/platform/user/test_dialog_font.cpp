// Dialogs with a font of their own (DS_SETFONT) and a menu named in the template: the font is made from the
// face and point size and handed to every control, dialog units follow it (MapDialogRect) while
// GetDialogBaseUnits stays the system font's, the dialog answers WM_GETFONT and deletes the font when it
// goes; the template's menu is loaded from the template's module and set on the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/module.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// A Win16 DIALOG template, with the optional menu and font.
class Template {
  public:
    // Size is in dialog units, not pixels. The setters that follow return the object itself, so a
    // template can be built in one chained expression and copied to make a variant.
    Template(DWORD style, int cx, int cy, const std::string& caption) : style_(style), cx_(cx), cy_(cy) {
        caption_ = caption;
    }
    // Clearing the id matters because bytes() prefers an id over a name. A name set after an id
    // would otherwise have no effect.
    Template& menuName(const std::string& name) {
        menu_ = name;
        menuId_ = 0;
        return *this;
    }
    Template& menuId(WORD id) {
        menuId_ = id;
        return *this;
    }
    // The face decides whether there is a font at all: with an empty face, bytes() leaves out the
    // point size too.
    Template& font(int points, const std::string& face) {
        points_ = points;
        face_ = face;
        return *this;
    }
    // An item of a predefined class (0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox, 0x84 ScrollBar) or
    // of a class by name.
    Template& item(const std::string& className, const std::string& text, WORD id, DWORD style, int x, int y,
                   int cx, int cy) {
        items_.push_back({className, text, id, style, x, y, cx, cy});
        return *this;
    }
    // Writes the fields one after another with no padding, words low byte first and strings ending
    // in a zero. The reader has no offsets to go by, so the order must stay: style, item count,
    // rectangle, menu, class, caption, optional font, then the items.
    std::vector<BYTE> bytes() const {
        std::vector<BYTE> b;
        const auto byte = [&](BYTE v) { b.push_back(v); };
        const auto word = [&](WORD v) {
            byte(BYTE(v));
            byte(BYTE(v >> 8));
        };
        const auto text = [&](const std::string& s) {
            b.insert(b.end(), s.begin(), s.end());
            byte(0);
        };
        // The flag comes from the same test that later writes the point size and face. If the two
        // disagreed, the reader would take font bytes for the first item, or the reverse.
        const DWORD style = style_ | (face_.empty() ? 0 : DS_SETFONT);
        word(WORD(style));
        word(WORD(style >> 16));
        // The count has a single byte, so a template can hold at most 255 items.
        byte(BYTE(items_.size()));
        for (int v : {20, 40, cx_, cy_})
            word(WORD(v));
        // A menu is either 0xFF with a number or a string. With neither set, the empty string
        // leaves a single zero, which means no menu.
        if (menuId_) {
            byte(0xFF);
            word(menuId_);
        } else {
            text(menu_);
        }
        byte(0);  // the dialog class
        text(caption_);
        if (!face_.empty()) {
            word(WORD(points_));
            text(face_);
        }
        for (const Item& i : items_) {
            for (int v : {i.x, i.y, i.cx, i.cy})
                word(WORD(v));
            word(i.id);
            // Each item is made a visible child here, so callers pass just the styles that differ.
            const DWORD s = i.style | WS_CHILD | WS_VISIBLE;
            word(WORD(s));
            word(WORD(s >> 16));
            // A predefined class is one byte of 0x80 or more without a terminator; a class name is
            // a zero-terminated string. The cast to BYTE is needed because char may be signed, and
            // 0x80 would then be negative and fail the comparison.
            if (i.className.size() == 1 && BYTE(i.className[0]) >= 0x80) {
                byte(BYTE(i.className[0]));
            } else {
                text(i.className);
            }
            text(i.text);
            // The length of the item's extra data, which is none. Each item needs this byte, or
            // the next one would be read from the wrong place.
            byte(0);
        }
        return b;
    }

  private:
    struct Item {
        std::string className, text;
        WORD id;
        DWORD style;
        int x, y, cx, cy;
    };
    DWORD style_;
    int cx_, cy_;
    std::string menu_, caption_, face_;
    WORD menuId_ = 0;
    int points_ = 0;
    std::vector<Item> items_;
};

const std::string kButton(1, char(0x80)), kEdit(1, char(0x81)), kStatic(1, char(0x82)),
    kListBox(1, char(0x83)), kScrollBar(1, char(0x84));

// A library whose only resources are a menu, by name and by id: a "&File" pop-up with "&Open" (100).
const BYTE kMenuTemplate[] = {0, 0,    0, 0,   0x90, 0,   '&', 'F', 'i', 'l', 'e',
                              0, 0x80, 0, 100, 0,    '&', 'O', 'p', 'e', 'n', 0};
// Type 4 is a menu. The same bytes are listed under a name and under the id 7, so the tests can
// reach one menu both ways. The count in the table below must match.
const kernel::ResourceEntry kMenuEntries[] = {
    {{4, nullptr}, {0, "DLGMENU"}, kMenuTemplate, sizeof kMenuTemplate, 0x1030},
    {{4, nullptr}, {7, nullptr}, kMenuTemplate, sizeof kMenuTemplate, 0x1030},
};
const kernel::ResourceTable kMenuResources{kMenuEntries, 2};
BOOL menuLibraryMain(HINSTANCE) {
    return TRUE;
}
const kernel::ModuleDescriptor kMenuLibrary{
    "DLGMENU", "C:\\WINDOWS\\SYSTEM\\DLGMENU.DLL", true, nullptr, &kMenuResources, menuLibraryMain, nullptr,
    nullptr};
ORVA_BUILTIN_MODULE(kMenuLibrary);

BOOL CALLBACK recordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM);

// The dialog procedure is a plain function without access to the fixture, so what it hears is kept
// in static storage. SetUp clears it, or messages from an earlier test would be counted.
struct Seen {
    static inline std::vector<std::pair<UINT, WPARAM>> dialogMessages;
};

// Records two messages, in the order they come, so a test can compare their sequence. FALSE leaves
// the message to the default handling, which still has to take note of the font.
BOOL CALLBACK recordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SETFONT || message == WM_INITDIALOG) Seen::dialogMessages.push_back({message, wParam});
    return FALSE;
}

class DialogFonts : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        Seen::dialogMessages.clear();
        // Collects the font messages that reach the test's own window class. Predefined controls
        // such as the edit do not show up here.
        reactions()[WM_SETFONT] = [this](HWND hwnd, UINT, WPARAM wParam, LPARAM lParam, LRESULT&) {
            fontsSet.push_back({hwnd, wParam, lParam});
            return true;
        };
    }
    // The template bytes last just for this call, so the dialog has to take what it needs from
    // them while it is made. Without an instance there is no module to load a menu from.
    HWND create(const Template& t, HINSTANCE instance = 0) {
        const std::vector<BYTE> bytes = t.bytes();
        return CreateDialogIndirectParam(instance, bytes.data(), 0, recordingDialogProc, 0);
    }
    // Takes the rectangle by value and returns it in pixels, so callers can pass dialog units in
    // braces and keep their own copy.
    static RECT mapped(HWND dialog, RECT r) {
        MapDialogRect(dialog, &r);
        return r;
    }
    static RECT clientOf(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        return r;
    }
    // Base units measured independently: the rounded average width of the letters, and the height.
    static POINT lettersUnits(HFONT font) {
        // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
        // rounds it. A width of 338 gives 13, then 14 / 2 = 7, for an average of 6.5. The old font
        // goes back into the DC before the release, so the measured one can still be deleted.
        HDC dc = GetDC(0);
        HGDIOBJ old = SelectObject(dc, font);
        const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        const int width = LOWORD(GetTextExtent(dc, letters, 52));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(0, dc);
        return {int16_t((width / 26 + 1) / 2), int16_t(tm.tmHeight)};
    }
    struct FontSet {
        HWND hwnd;
        WPARAM font;
        LPARAM redraw;
    };
    std::vector<FontSet> fontsSet;
};

TEST_F(DialogFonts, DialogUnitsFollowTheTemplateFontAndTheSystemFontOtherwise) {
    // Taken before any dialog exists, so the later comparison shows that a dialog's own font does
    // not change it.
    const LONG system = GetDialogBaseUnits();
    const Template plain =
        Template(WS_POPUP | WS_CAPTION, 160, 80, "System").item(kEdit, "", 101, WS_BORDER, 10, 20, 60, 12);
    HWND a = create(plain);
    ASSERT_TRUE(IsWindow(a));
    EXPECT_EQ(SendMessage(a, WM_GETFONT, 0, 0), 0) << "the system font answers as none";
    // A base unit is 4 horizontal and 8 vertical dialog units, so this rectangle maps to exactly
    // the base width and height.
    RECT r = mapped(a, {0, 0, 4, 8});
    EXPECT_EQ(r.right, LOWORD(system));
    EXPECT_EQ(r.bottom, HIWORD(system));

    // Works on a copy, so plain stays without a font and the two dialogs differ in nothing else.
    HWND b = create(Template(plain).font(8, "MS Sans Serif"));
    ASSERT_TRUE(IsWindow(b));
    const HFONT font = HFONT(WORD(SendMessage(b, WM_GETFONT, 0, 0)));
    ASSERT_NE(font, 0);
    const POINT units = lettersUnits(font);
    r = mapped(b, {0, 0, 4, 8});
    EXPECT_EQ(r.right, units.x);
    EXPECT_EQ(r.bottom, units.y);
    EXPECT_LT(units.x, LOWORD(system)) << "8-point MS Sans Serif is narrower than the system font";
    EXPECT_EQ(GetDialogBaseUnits(), system) << "GetDialogBaseUnits stays the system font's";

    // The dialog's client area and its items are laid out in the units of its own font.
    for (HWND d : {a, b}) {
        const RECT size = mapped(d, {0, 0, 160, 80});
        EXPECT_EQ(clientOf(d).right, size.right);
        EXPECT_EQ(clientOf(d).bottom, size.bottom);
        RECT item;
        GetWindowRect(GetDlgItem(d, 101), &item);
        // A RECT is two points in a row, so one call turns both corners from screen to client
        // coordinates.
        MapWindowPoints(0, d, reinterpret_cast<POINT*>(&item), 2);
        // The edit was placed at 10, 20 with size 60 x 12. MapDialogRect works on edges, so the
        // right and bottom are 70 and 32.
        const RECT expected = mapped(d, {10, 20, 70, 32});
        EXPECT_EQ(item.left, expected.left);
        EXPECT_EQ(item.top, expected.top);
        EXPECT_EQ(item.right, expected.right);
        EXPECT_EQ(item.bottom, expected.bottom);
    }
    // Another window has the system font's units.
    HWND w = overlapped("Other", 0, 0, 100, 100);
    // Eight horizontal units are two base widths.
    EXPECT_EQ(mapped(w, {0, 0, 8, 16}).right, 2 * LOWORD(system));
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(DialogFonts, TheFontIsMadeFromTheTemplateGivenToEveryControlAndDeletedWithTheDialog) {
    const Template t = Template(WS_POPUP | WS_CAPTION, 160, 80, "Font")
                           .font(8, "MS Sans Serif")
                           .item("Plain", "", 201, 0, 5, 5, 30, 10)
                           .item("Plain", "", 202, 0, 5, 20, 30, 10)
                           .item(kEdit, "text", 203, WS_BORDER, 5, 35, 60, 12);
    HWND d = create(t);
    ASSERT_TRUE(IsWindow(d));
    const HFONT font = HFONT(WORD(SendMessage(d, WM_GETFONT, 0, 0)));
    ASSERT_NE(font, 0);
    LOGFONT lf{};
    ASSERT_EQ(GetObject(font, sizeof lf, &lf), int(sizeof lf));
    // 8 x 96 / 72 is 10.67, rounded to 11. The minus sign asks for the height of the characters
    // without the internal leading.
    EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 dots per inch";
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");

    // The dialog hears of its font before its controls are made and before WM_INITDIALOG.
    ASSERT_EQ(Seen::dialogMessages.size(), 2u);
    EXPECT_EQ(Seen::dialogMessages[0], (std::pair<UINT, WPARAM>{WM_SETFONT, font.value}));
    EXPECT_EQ(Seen::dialogMessages[1].first, UINT(WM_INITDIALOG));
    // The template has three controls, but the edit's message is not recorded. Its font is checked
    // through WM_GETFONT below.
    ASSERT_EQ(fontsSet.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The records follow the order of the items in the template, so ids 201 and 202 match
        // positions 0 and 1.
        EXPECT_EQ(fontsSet[i].hwnd, GetDlgItem(d, int(201 + i)));
        EXPECT_EQ(fontsSet[i].font, font.value);
        EXPECT_EQ(fontsSet[i].redraw, FALSE);
    }
    EXPECT_EQ(SendDlgItemMessage(d, 203, WM_GETFONT, 0, 0), font.value) << "the edit keeps it";

    DestroyWindow(d);
    // GetObject returns 0 for a handle that no longer names an object, which shows that the font
    // was deleted.
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), 0) << "the dialog's font goes with it";
}

TEST_F(DialogFonts, TheFacesOfDialogTemplatesMapToInstalledFonts) {
    const struct {
        const char* face;
        bool fixedPitch;
    } cases[] = {{"System", false}, {"MS Sans Serif", false}, {"Helv", false}, {"Courier", true}};
    for (const auto& c : cases) {
        HWND d = create(Template(WS_POPUP, 100, 50, c.face).font(10, c.face));
        ASSERT_TRUE(IsWindow(d)) << c.face;
        const HFONT font = HFONT(WORD(SendMessage(d, WM_GETFONT, 0, 0)));
        ASSERT_NE(font, 0) << c.face;
        HDC dc = GetDC(0);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // The narrowest and widest letters take the same room just in a fixed-pitch font, so
        // comparing the two tells which kind was chosen.
        const int narrow = LOWORD(GetTextExtent(dc, "iiii", 4)), wide = LOWORD(GetTextExtent(dc, "WWWW", 4));
        // The font belongs to the dialog and is deleted with it, so it must be out of the DC
        // before DestroyWindow below.
        SelectObject(dc, old);
        ReleaseDC(0, dc);
        EXPECT_EQ(narrow == wide, c.fixedPitch) << c.face;
        EXPECT_EQ(tm.tmWeight, FW_BOLD) << c.face;
        // A fixed-pitch face's letters average its character width.
        if (c.fixedPitch) {
            // Four horizontal units give the base width, the average over the letters. When all
            // characters are equally wide, that equals the font's own average.
            EXPECT_EQ(mapped(d, {0, 0, 4, 8}).right, tm.tmAveCharWidth) << c.face;
        }
        DestroyWindow(d);
    }
}

TEST_F(DialogFonts, TemplateMenuComesFromTheTemplatesModule) {
    // The file must be on the drive before LoadLibrary looks for it.
    writeDriveFile("WINDOWS\\SYSTEM\\DLGMENU.DLL", "module");
    const HINSTANCE library = LoadLibrary("DLGMENU.DLL");
    ASSERT_GT(library, 32);
    // One dialog names the menu in mixed case, although the resource is in capitals, and the other
    // uses the id. Both must end up with the same pop-up.
    for (const Template& t : {Template(WS_POPUP | WS_CAPTION, 120, 60, "Named").menuName("DlgMenu"),
                              Template(WS_POPUP | WS_CAPTION, 120, 60, "By id").menuId(7)}) {
        HWND d = create(t, library);
        ASSERT_TRUE(IsWindow(d));
        HMENU bar = GetMenu(d);
        ASSERT_NE(bar, 0);
        char text[32] = {};
        GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "&File");
        EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 0), 100u);
        const RECT size = mapped(d, {0, 0, 120, 60});
        // The full 60 units must be left below the bar, so the window has to be made taller by the
        // bar's height.
        EXPECT_EQ(clientOf(d).bottom, size.bottom) << "the bar is outside the template's client area";
        DestroyWindow(d);
        EXPECT_FALSE(IsMenu(bar)) << "the menu goes with the dialog";
    }
    // A missing menu is a failure of the whole dialog and not a dialog without a bar.
    EXPECT_EQ(create(Template(WS_POPUP, 120, 60, "Missing").menuName("NOSUCHMENU"), library), HWND(0))
        << "a menu the module lacks makes no dialog";
    // The id 7 exists in the library, but no instance is passed, so the menu is not found.
    EXPECT_EQ(create(Template(WS_POPUP, 120, 60, "No module").menuId(7)), HWND(0));
    FreeLibrary(library);
}

TEST_F(DialogFonts, Screenshot) {
    writeDriveFile("WINDOWS\\SYSTEM\\DLGMENU.DLL", "module");
    const HINSTANCE library = LoadLibrary("DLGMENU.DLL");
    ASSERT_GT(library, 32);
    // Puts the menu, the small font and the predefined controls into one dialog, so the picture
    // shows how they are laid out together.
    const Template t = Template(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 200, 110, "Font Sample")
                           .menuId(7)
                           .font(8, "MS Sans Serif")
                           .item(kStatic, "&Name:", 100, SS_LEFT, 6, 8, 30, 8)
                           .item(kEdit, "Sample text", 101, WS_BORDER | WS_TABSTOP, 40, 6, 100, 12)
                           .item(kButton, "&Check box", 102, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 24, 70, 10)
                           .item(kListBox, "", 103, WS_BORDER | WS_VSCROLL, 6, 38, 70, 46)
                           .item(kScrollBar, "", 104, SBS_VERT, 84, 38, 10, 46)
                           .item(kScrollBar, "", 105, SBS_HORZ, 100, 72, 90, 10)
                           .item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 6, 44, 14)
                           .item(kButton, "Cancel", IDCANCEL, WS_TABSTOP, 150, 24, 44, 14);
    HWND d = create(t, library);
    ASSERT_TRUE(IsWindow(d));
    for (const char* line : {"First line", "Second line", "Third line", "Fourth line", "Fifth line"})
        SendDlgItemMessage(d, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    // The range goes first, because a position is limited to the range in force. Redrawing is off,
    // as the dialog is not shown yet.
    SetScrollRange(GetDlgItem(d, 104), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(d, 104), SB_CTL, 3, FALSE);
    SetScrollRange(GetDlgItem(d, 105), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(d, 105), SB_CTL, 7, FALSE);
    ShowWindow(d, SW_SHOW);
    // Painting happens through messages, so they have to be worked off before the window is saved.
    ASSERT_TRUE(driver().runUntilIdle());
    const std::filesystem::path file = std::filesystem::current_path() / "dialog_ms_sans_serif_8.png";
    // The picture is not compared with anything; the test checks that it could be written to the
    // current directory.
    EXPECT_TRUE(driver().saveWindow(d, file));
    DestroyWindow(d);
    FreeLibrary(library);
}

}  // namespace
}  // namespace orva::test
