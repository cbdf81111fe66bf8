// What the launch area's files share: the launch objects' pool and shared empty string, the record check,
// the path rules of launch items, and the packed texts of the stored form.
#ifndef ORVA_UTILITY_LAUNCH_LAUNCH_INTERNAL_H
#define ORVA_UTILITY_LAUNCH_LAUNCH_INTERNAL_H

#include <orva2.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../frame/library_module.h"

namespace orva::utility {

// ---- Area state ------------------------------------------------------------------------------------------

// The pool every CORVALAUNCH comes from and the shared empty string of empty objects, from the library's
// start to its stop (0 and null otherwise).
WORD launchPool();
HORVASTRREF launchEmptyString();

// ---- Records
// -----------------------------------------------------------------------------------------------

// A usable pointer to a record of the right size with reserved 0.
bool isValidRecord(const TAGORVALAUNCH* record);
// Clears the record and sets its size and reserved word.
void clearRecord(TAGORVALAUNCH& record);
// A record's text field up to its NUL (at most ORVALAUNCH_TEXT - 1 characters, terminated or not).
std::string fieldText(const char (&field)[ORVALAUNCH_TEXT]);
// Stores the text, cut to fit, terminated.
void setField(char (&field)[ORVALAUNCH_TEXT], const std::string& text);

// An item's icon: its file and index, and whether it is one of the library's own standing in for it.
struct Icon {
    std::string file;
    SHORT index = 0;
    bool fellBack = false;
};
// The icon itself when it can be extracted, else one of the library's own.
Icon usableIcon(const std::string& file, SHORT index);
// The icon an application shows: an icon file itself, else the program Windows associates with it
// (looked for in the working directory, else the application's), else the application.
Icon derivedIcon(const std::string& application, const std::string& workingDirectory);
// The description made from an application: "C:\WINDOWS\NOTEPAD.EXE /x" gives "Notepad".
std::string descriptionFrom(const std::string& application);

// ---- Path rules -------------------------------------------------------------------------------------------

std::string trimBlanks(const std::string& text);
// The text up to the first blank, and the text from the first blank on ("" when there is none).
std::string firstWord(const std::string& text);
std::string restAfterFirstWord(const std::string& text);
// Everything before the last backslash or slash, without trailing separator except for a root ("C:\").
std::string directoryPart(const std::string& path);
// A directory without its trailing backslash or slash, unless it is one character long or a drive root.
std::string withoutTrailingSeparator(const std::string& directory);
// After the last backslash or slash, or after a drive colon when no separator follows it.
std::string fileNamePart(const std::string& path);
std::string lowerCase(std::string text);
// 1 and the full path when OpenFile finds the file (share-deny-none existence test).
std::optional<std::string> existingFile(const std::string& path);

// ---- Packed texts -----------------------------------------------------------------------------------------

// The record's selections in order, up to the empty string that ends them or the end of the area.
std::vector<std::string> selectionList(const TAGORVALAUNCH& record);

// The five texts and the selections of a record, each followed by a line feed, then a NUL.
std::string packTexts(const TAGORVALAUNCH& record);
// The texts of a packed string into the record's text fields: a text is cut at 259 characters and
// selections that would overrun the selections area are left out.
void unpackTexts(const char* packed, TAGORVALAUNCH& record);

// One stored item as read from bytes: its packed texts (with their NUL) and its numbers.
struct StoredItem {
    std::string packed;
    SHORT iconIndex = 0;
    SHORT showCommand = 0;
    DWORD hotKey = 0;
    DWORD password = 0;
    DWORD flags = 0;
};
constexpr size_t kStoredHeadBytes = 6;   // reserved and length
constexpr size_t kStoredTailBytes = 16;  // the numbers after the packed texts
constexpr size_t kMaxPackedBytes = sizeof(TAGORVALAUNCH);
// The length of the packed texts a stored item's head announces, or nullopt for a head READ refuses.
std::optional<size_t> storedPackedLength(std::span<const std::uint8_t> head);
// The whole item (head, packed texts, numbers), or nullopt when any check fails.
std::optional<StoredItem> parseStoredItem(std::span<const std::uint8_t> bytes);
std::string storedItemBytes(const StoredItem& item);

// ---- Launching
// ----------------------------------------------------------------------------------------------

// ORVALAUNCH with a text appended to the parameters after the prompt (empty: none).
UINT launchRecord(LPORVALAUNCH record, HWND owner, LPCSTR verb, const std::string& extraParameters);

// ---- Dialogs of the framework -------------------------------------------------------------------------

// Help requests of the choosers a dialog opens, forwarded with their number (wParam) added to the context.
constexpr UINT kNestedHelpRequest = 0x242F;

// Ends a framework dialog with the result once its handler returns.
inline void closeFrameworkDialog(LPVOID instance, WORD result) {
    ORVAWNDPROCSETRESULT(instance, result);
    ORVAWNDPROCSETCLOSESTATE(instance, 1);
}

// Sends the request's help message to its help window: wParam the context plus the offset, lParam a
// block {dialog, request}. Nothing when the request names no help.
template <class HelpBlock, class Request>
void sendDialogHelp(HWND dialog, Request* request, WORD contextOffset) {
    if (!request->helpWindow || !request->helpMessage) return;
    HelpBlock help{dialog, request};
    SendMessage(request->helpWindow, request->helpMessage, WPARAM(request->helpContext + contextOffset),
                reinterpret_cast<LPARAM>(&help));
}

// ---- Launch menus --------------------------------------------------------------------------------------

// Strings of the library's table that the menus use.
constexpr UINT kLaunchTitleText = 314;    // "&Launch"
constexpr UINT kCustomizeText = 315;      // "&Customize..."
constexpr UINT kEditorProgramText = 316;  // the launch menu editor's program
constexpr UINT kHelpMenuText = 317;       // "&Help"
constexpr UINT kColumnBreakText = 321;    // the description of a column-break item
constexpr int kInstalledSetting = 66;     // "Launch Install", "Installed": the editor's directory
constexpr DWORD kLaunchMenuUserData = 2;  // marks a list as a launch menu
constexpr DWORD kVersion1UserData = 1;    // the version-1 data file's list

// One item of a menu in memory; the menu owns the object.
#pragma pack(push, 2)
struct MenuElement {
    WORD type;
    WORD level;
    CORVALAUNCH* item;
};
#pragma pack(pop)

// A live launch menu of this library.
bool isLaunchMenu(HORVALAUNCHMENU menu);
// The element at index, or null for a bad menu or index.
MenuElement* menuElement(HORVALAUNCHMENU menu, WORD index);
// Items in the plain form, as the older data files and the tool lists hold them, appended to the menu
// (each record's size set first); false when one cannot be stored.
bool appendPlainItems(HORVALAUNCHMENU menu, const std::vector<ORVALAUNCHMENUITEM>& items);
// A plain item of the given type and level whose record holds only the description.
ORVALAUNCHMENUITEM plainItem(WORD type, WORD level, const std::string& description);
// The three items of a new menu: title, top marker and end, each described "&Launch".
std::vector<ORVALAUNCHMENUITEM> defaultItems();

// The current menu, read from the launch data file on first use (0 only without memory); `menu` itself
// when it is not 0.
HORVALAUNCHMENU menuOrCurrent(HORVALAUNCHMENU menu);
bool isCurrentMenu(HORVALAUNCHMENU menu);
// The launch menus' part of the area: the current menu and its hot keys, the File Manager windows.
void stopLaunchMenus();

// The launch data file's path: Windows directory + "orvalnch.dat".
std::string launchDataPath();
// A menu read from a launch data file of the current form, or 0.
HORVALAUNCHMENU readLaunchData(const std::string& path);
// The items of a version-1 or version-0 launch data file (record sizes set, version-0 show commands of
// -1 made 1), or nullopt when the file is neither.
std::optional<std::vector<ORVALAUNCHMENUITEM>> readOlderLaunchData(const std::string& path);
// Writes the menu in the current form (the items lose ORVALF_PROMPTED first); a failed file is deleted.
bool writeLaunchData(HORVALAUNCHMENU menu, const std::string& path);

// The parsing of the older data files' elements, on bytes.
std::optional<ORVALAUNCHMENUITEM> version1Element(std::span<const std::uint8_t> bytes);
std::optional<ORVALAUNCHMENUITEM> version0Element(std::span<const std::uint8_t> bytes);
constexpr size_t kPlainElementBytes = sizeof(ORVALAUNCHMENUITEM);

// The items of "planix.tls", else "taskman.tls", on the search path, after the default items; nullopt
// when neither exists.
std::optional<std::vector<ORVALAUNCHMENUITEM>> importToolList();
// The same from a tool list's characters.
std::vector<ORVALAUNCHMENUITEM> toolListItems(const std::string& text);

// Builds the pop-up; submenus are left out (their items go into the enclosing menu) when not allowed.
HMENU buildLaunchPopup(HORVALAUNCHMENU menu, WORD firstId, WORD lastId, bool allowSubmenus);

// Launches the menu's index-th item; with a File Manager window its selected files are passed. Sets
// `changed` when the prompt changed the item (the copy is then stored back).
bool launchMenuItem(HORVALAUNCHMENU menu, WORD index, HWND window, bool switchToRunning, bool& changed);
// Registers and removes the hot keys of the current menu's items.
void registerHotKeys(HORVALAUNCHMENU menu);
void removeHotKeys();

// File Manager windows that loaded the extension: is the window one of the calling task's, and the
// File Manager reload request posted to each.
bool isFileManagerOfTask(HWND window);
void reloadFileManagers();
void clearFileManagers();

// ---- Shell properties ------------------------------------------------------------------------------------

// The hidden window that answers the started program's "Shell"/"AppProperties" conversation, made just
// before the shell starts the record; 0 on failure.
HWND createShellProperties(const TAGORVALAUNCH& record);
// The shell's result: the started program's instance, or an error, which ends the window at once.
void setShellPropertiesInstance(HWND window, UINT shellResult);
// Every properties window of the task goes.
void releaseShellProperties(HTASK task);
// The library's last stop: the window class goes (registered by the first launch).
void stopShellProperties(HINSTANCE library);

}  // namespace orva::utility

#endif
