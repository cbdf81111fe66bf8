// The plain launch record: allocation, the check every function makes, initialising a record from a
// running window and normalising a record before it is shown or stored.
#include <orvaomem.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "../frame/library_module.h"
#include "../tasks/tasks_internal.h"
#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr SHORT kNoIcon = -1;
constexpr SHORT kLibraryProgramIcon = 0;
constexpr SHORT kLibraryDocumentIcon = 2;

std::string libraryFile() {
    char path[ORVALAUNCH_TEXT] = "";
    const int length = GetModuleFileName(libraryInstance(), path, sizeof(path));
    return std::string(path, size_t(length > 0 ? length : 0));
}

// True when the system can extract that icon (the probe's icon is released at once).
bool iconCanBeExtracted(const std::string& file, SHORT index) {
    if (file.empty() || index == kNoIcon) return false;
    const HICON icon = ExtractIcon(libraryInstance(), file.c_str(), UINT(WORD(index)));
    if (WORD(icon) < 2) return false;
    DestroyIcon(icon);
    return true;
}

}  // namespace

Icon usableIcon(const std::string& file, SHORT index) {
    if (iconCanBeExtracted(file, index)) return {file, index, false};
    const bool document = !existingFile(file) || lowerCase(file).find(".dll") != std::string::npos;
    return {libraryFile(), document ? kLibraryDocumentIcon : kLibraryProgramIcon, true};
}

Icon derivedIcon(const std::string& application, const std::string& workingDirectory) {
    const std::string program = firstWord(application);
    const std::optional<std::string> found = existingFile(program);
    if (found && lowerCase(*found).find(".ico") != std::string::npos) return usableIcon(*found, 0);
    const std::string directory = workingDirectory.empty() ? directoryPart(program) : workingDirectory;
    char executable[ORVALAUNCH_TEXT] = "";
    const UINT result = UINT(WORD(FindExecutable(program.c_str(), directory.c_str(), executable)));
    return usableIcon(result > 32 ? std::string(executable) : program, 0);
}

std::string descriptionFrom(const std::string& application) {
    std::string name = fileNamePart(firstWord(application));
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) name[i] = char(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name.substr(0, name.find_last_of('.'));
}

bool isValidRecord(const TAGORVALAUNCH* record) {
    return record && OMEMISUSABLEPOINTER(record) && record->size == sizeof(TAGORVALAUNCH) &&
           record->reserved == 0;
}

void clearRecord(TAGORVALAUNCH& record) {
    std::memset(&record, 0, sizeof(record));
    record.size = sizeof(TAGORVALAUNCH);
}

std::string fieldText(const char (&field)[ORVALAUNCH_TEXT]) {
    return std::string(field, strnlen(field, ORVALAUNCH_TEXT - 1));
}

void setField(char (&field)[ORVALAUNCH_TEXT], const std::string& text) {
    const size_t length = std::min(text.size(), size_t(ORVALAUNCH_TEXT - 1));
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LPORVALAUNCH WINAPI ORVALAUNCHALLOC(const TAGORVALAUNCH FAR* source) {
    auto* record = static_cast<LPORVALAUNCH>(OMEMALLOC(WORD(sizeof(TAGORVALAUNCH)), TRUE, TRUE));
    if (!record) return nullptr;
    if (source && OMEMISUSABLEPOINTER(source)) std::memcpy(record, source, sizeof(TAGORVALAUNCH));
    record->size = sizeof(TAGORVALAUNCH);
    record->reserved = 0;
    return record;
}

WINAPI_EXPORT LPORVALAUNCH WINAPI ORVALAUNCHFREE(LPORVALAUNCH record) {
    if (record && OMEMISBLOCK(record)) OMEMFREE(record);
    return nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHWINDOWINIT(LPORVALAUNCH record, HWND window) {
    if (!isValidRecord(record) || !IsWindow(window)) return FALSE;
    const std::string modulePath = modulePathOf(window);
    if (modulePath.empty()) return FALSE;
    clearRecord(*record);
    std::string application = modulePath;
    std::string iconApplication = modulePath;
    const std::string tail = commandTailOf(window);
    const size_t nul = tail.find('\0');
    if (nul != std::string::npos) {
        // A DOS window: "parameters NUL program"; DOS items show the library's icon.
        const std::string program = tail.substr(nul + 1);
        application = program.substr(0, program.find('\0'));
        iconApplication = libraryFile();
    }
    const std::string parameters = tail.substr(0, nul);
    setField(record->application, lowerCase(application));
    setField(record->parameters,
             lowerCase(parameters.substr(std::min(parameters.find_first_not_of(' '), parameters.size()))));
    setField(record->iconApplication, lowerCase(iconApplication));
    GetWindowText(window, record->description, ORVALAUNCH_TEXT);
    setField(record->workingDirectory, trimBlanks(directoryPart(firstWord(fieldText(record->application)))));
    record->showCommand = SW_SHOWNORMAL;
    if (record->application[0] == '\0') clearRecord(*record);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHNORMALIZE(const TAGORVALAUNCH FAR* source, LPORVALAUNCH target) {
    if (!isValidRecord(source) || !isValidRecord(target)) return FALSE;
    std::string description = fieldText(source->description);
    const std::string application = trimBlanks(fieldText(source->application));
    const std::string parameters = trimBlanks(fieldText(source->parameters));
    const std::string directory = withoutTrailingSeparator(trimBlanks(fieldText(source->workingDirectory)));
    const std::string iconApplication = trimBlanks(fieldText(source->iconApplication));

    Icon icon = usableIcon(iconApplication, source->iconIndex);
    if (description.empty()) description = descriptionFrom(application);
    if (iconApplication.empty() || icon.fellBack) icon = derivedIcon(application, directory);

    if (target != source) std::memcpy(target, source, sizeof(TAGORVALAUNCH));
    setField(target->description, description);
    setField(target->application, application);
    setField(target->parameters, parameters);
    setField(target->workingDirectory, directory);
    setField(target->iconApplication, icon.file);
    target->iconIndex = icon.index;
    return TRUE;
}
