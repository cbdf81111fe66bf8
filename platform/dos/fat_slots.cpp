/*
 * Recognizes the dot entries of a subdirectory and turns the blank-padded 11-byte name field of a
 * directory slot into the text DOS shows.
 */
#include "fat_slots.h"

#include <cstring>

namespace orva::dos {

bool isDotEntry(const BYTE* slot, const char* dots) {
    char name[11];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, dots, std::strlen(dots));
    return std::memcmp(slot, name, sizeof name) == 0 && (slot[11] & DOSATTR_DIRECTORY);
}

std::string entryName(const BYTE* slot) {
    std::string raw(reinterpret_cast<const char*>(slot), 11);
    if (BYTE(raw[0]) == formats::kDeletedStandIn) raw[0] = char(formats::kDeletedEntry);
    auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    if (isLabel(slot)) return trim(raw);
    const std::string base = trim(raw.substr(0, 8)), ext = trim(raw.substr(8));
    return ext.empty() ? base : base + "." + ext;
}

}  // namespace orva::dos
