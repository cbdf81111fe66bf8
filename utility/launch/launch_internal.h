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

}  // namespace orva::utility

#endif
