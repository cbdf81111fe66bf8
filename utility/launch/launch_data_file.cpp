// The launch data file. The current form is the buffer-list stream of the menu's 8-byte elements (type,
// level, 4 bytes without meaning) followed by one stored item per element; the two older forms hold
// whole 1584-byte elements with a plain launch record, which are read byte by byte through the bounds-
// checked reader, never copied over a record.
#include <formats/bytes.h>
#include <orvaomem.h>

#include <cstring>
#include <memory>

#include "launch_internal.h"

namespace orva::utility {

namespace {

// Reads launch menus from three file forms and writes only the current one. readLaunchData takes
// the element list and then the items from one open file, so writeItems must write them in that
// same order. The older forms are read by path into plain records, from which the caller builds a
// menu. Each reader tests the element size and user data first and gives up the whole file when
// one element does not fit, so a partial menu is never returned. A failed write deletes the file.
constexpr WORD kFileElementSize = 8;
constexpr WORD kVersion1MinimumCount = 3;  // more than 2 elements
constexpr WORD kVersion0MinimumCount = 4;  // more than 3 elements
constexpr DWORD kVersion0UserData = 0;
constexpr const char* kDataFileName = "orvalnch.dat";

// TRUE forces the close, so an early return leaves no file open even if the data cannot be
// flushed.
struct CloseFile {
    void operator()(TAGHORVAFILE* file) const { ORVAFILECLOSE(file, TRUE); }
};
using OwnedFile = std::unique_ptr<TAGHORVAFILE, CloseFile>;

// Buffer lists and arrays share one handle type but have different destroy calls, so the deleter
// has to be chosen by how the handle was made.
struct DestroyList {
    void operator()(tagORVAARRAY* list) const { ORVABUFFERLISTDESTROY(list); }
};
using OwnedList = std::unique_ptr<tagORVAARRAY, DestroyList>;

struct DestroyArray {
    void operator()(tagORVAARRAY* array) const { ORVAARRAYDESTROY(array); }
};

// The last byte of the stored text is dropped, so the field is terminated even when the file's
// text is not. A span cut short by the end of the data leaves the field empty.
void readText(formats::ByteReader& reader, char (&field)[ORVALAUNCH_TEXT]) {
    const formats::Bytes bytes = reader.span(ORVALAUNCH_TEXT);
    std::memset(field, 0, sizeof(field));
    if (bytes.size() == sizeof(field)) std::memcpy(field, bytes.data(), sizeof(field) - 1);
}

// A plain launch record as the older files lay it out; its size and reserved word are set, not read.
TAGORVALAUNCH recordFrom(formats::ByteReader& reader) {
    // The order of the reads is the file's layout. A read past the end is not tested here: both
    // callers check reader.ok() afterwards and discard the item.
    TAGORVALAUNCH record;
    clearRecord(record);
    reader.skip(4);
    readText(reader, record.description);
    readText(reader, record.application);
    readText(reader, record.parameters);
    readText(reader, record.workingDirectory);
    readText(reader, record.iconApplication);
    readText(reader, record.selections);
    record.iconIndex = reader.i16();
    record.showCommand = reader.i16();
    record.hotKey = reader.u32();
    record.password = reader.u32();
    record.flags = reader.u32();
    return record;
}

// The element at index of a list as bytes, when it has exactly `size` of them.
std::optional<std::vector<std::uint8_t>> listElement(HORVABUFFERLIST list, WORD index, WORD size) {
    // The size must match exactly before the buffer is made, so the copy fits and callers can
    // decode without a length of their own.
    if (ORVABUFFERLISTGETSIZE(list, index) != size) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    if (!ORVABUFFERLISTGET(list, index, bytes.data(), size)) return std::nullopt;
    return bytes;
}

std::optional<std::vector<ORVALAUNCHMENUITEM>> readVersion1(const std::string& path) {
    // Element size, user data and count together identify the form. A mismatch is no error: the
    // empty result lets readOlderLaunchData try the version 0 reader.
    const OwnedList list(ORVABUFFERLISTREADFILE(path.c_str(), nullptr, 0, nullptr));
    if (!list || ORVABUFFERLISTGETMINSIZE(list.get()) != kPlainElementBytes ||
        ORVABUFFERLISTGETUSERDATA(list.get()) != kVersion1UserData ||
        ORVABUFFERLISTGETCOUNT(list.get()) < kVersion1MinimumCount)
        return std::nullopt;
    std::vector<ORVALAUNCHMENUITEM> items;
    for (WORD i = 0; i < ORVABUFFERLISTGETCOUNT(list.get()); ++i) {
        const auto bytes = listElement(list.get(), i, WORD(kPlainElementBytes));
        const auto item = bytes ? version1Element(*bytes) : std::nullopt;
        if (!item) return std::nullopt;
        items.push_back(*item);
    }
    return items;
}

std::optional<std::vector<ORVALAUNCHMENUITEM>> readVersion0(const std::string& path) {
    const std::unique_ptr<tagORVAARRAY, DestroyArray> array(
        ORVAARRAYREADFILE(path.c_str(), nullptr, 0, nullptr));
    // The same tests on a plain array. Three elements are enough for version 1 but are refused
    // here, where four are needed.
    if (!array || ORVAARRAYGETELEMENTSIZE(array.get()) != kPlainElementBytes ||
        ORVAARRAYGETUSERDATA(array.get()) != kVersion0UserData ||
        ORVAARRAYGETCOUNT(array.get()) < kVersion0MinimumCount)
        return std::nullopt;
    std::vector<ORVALAUNCHMENUITEM> items;
    // One buffer serves all elements; it fits because the array's element size was just compared
    // with the same constant.
    std::vector<std::uint8_t> bytes(kPlainElementBytes);
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(array.get()); ++i) {
        const auto item =
            ORVAARRAYGET(array.get(), i, bytes.data(), 1) ? version0Element(bytes) : std::nullopt;
        if (!item) return std::nullopt;
        items.push_back(*item);
    }
    return items;
}

// The 8-byte element of the file: type, level and 4 bytes that readers ignore.
std::vector<std::uint8_t> fileElement(const MenuElement& element) {
    formats::ByteWriter writer;
    writer.u16(element.type);
    writer.u16(element.level);
    // In memory a pointer to the item follows type and level. It would mean nothing to a later
    // reader, so zeros take its place.
    writer.u32(0);
    return writer.take();
}

bool writeItems(HORVALAUNCHMENU menu, HORVAFILE file) {
    const WORD count = ORVABUFFERLISTGETCOUNT(menu);
    // The menu cannot be written directly because its elements hold pointers. A second list with
    // the file's element size and user data is built; readLaunchData tests both.
    const OwnedList elements(ORVABUFFERLISTCREATE(TRUE));
    if (!elements || !ORVABUFFERLISTSETMINSIZE(elements.get(), kFileElementSize) ||
        !ORVABUFFERLISTSETUSERDATA(elements.get(), kLaunchMenuUserData))
        return false;
    for (WORD i = 0; i < count; ++i) {
        const MenuElement* element = menuElement(menu, i);
        // This pass proves that every index has an element, which is why the second loop uses
        // menuElement's result without a test.
        if (!element) return false;
        const std::vector<std::uint8_t> bytes = fileElement(*element);
        if (!ORVABUFFERLISTADD(elements.get(), bytes.data(), WORD(bytes.size()))) return false;
    }
    if (!ORVABUFFERLISTWRITE(elements.get(), file)) return false;
    TAGORVALAUNCH record;
    clearRecord(record);
    for (WORD i = 0; i < count; ++i) {
        CORVALAUNCH& item = *menuElement(menu, i)->item;
        // A prompt's mark belongs to one launch, not to the stored item.
        if (item.GET(record) && (record.flags & ORVALF_PROMPTED)) {
            // The item is a reference into the menu, so clearing the mark and storing the record
            // changes the menu in memory as well as the file.
            record.flags &= ~DWORD(ORVALF_PROMPTED);
            item.SET(record);
        }
        if (!item.WRITETO(file)) return false;
    }
    return true;
}

}  // namespace

std::optional<ORVALAUNCHMENUITEM> version1Element(std::span<const std::uint8_t> bytes) {
    formats::ByteReader reader(bytes);
    ORVALAUNCHMENUITEM item;
    item.type = reader.u16();
    item.level = reader.u16();
    item.record = recordFrom(reader);
    // The reader's state catches input that is too short, the size comparison input that is too
    // long.
    if (!reader.ok() || bytes.size() != kPlainElementBytes) return std::nullopt;
    return item;
}

std::optional<ORVALAUNCHMENUITEM> version0Element(std::span<const std::uint8_t> bytes) {
    formats::ByteReader reader(bytes);
    ORVALAUNCHMENUITEM item;
    // Here the type is a single byte after one that is ignored, where version 1 has a 16-bit type.
    // Both headers take 4 bytes, so the record starts at the same offset.
    reader.skip(1);
    item.type = reader.u8();
    item.level = reader.u16();
    item.record = recordFrom(reader);
    if (!reader.ok() || bytes.size() != kPlainElementBytes) return std::nullopt;
    // Only version 0 items are changed this way; a version 1 item keeps its -1.
    if (item.record.showCommand == -1) item.record.showCommand = SW_SHOWNORMAL;
    return item;
}

std::string launchDataPath() {
    char directory[ORVALAUNCH_TEXT] = "";
    const WORD length = ORVAGETWINDOWSDIRECTORY(directory, sizeof(directory));
    // A length that does not fit the buffer counts as no directory, and the result is then the
    // bare file name. "C:\WINDOWS" gives "C:\WINDOWS\orvalnch.dat", while a root such as "C:\"
    // gets no second backslash.
    std::string path(directory, length < sizeof(directory) ? length : 0);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + kDataFileName;
}

HORVALAUNCHMENU readLaunchData(const std::string& path) {
    const OwnedFile file(ORVAFILEOPEN(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE));
    if (!file) return nullptr;
    // Reading the list leaves the file positioned at the first stored item, so the file stays open
    // for the loop below.
    const OwnedList elements(ORVABUFFERLISTREAD(file.get(), nullptr));
    if (!elements || ORVABUFFERLISTGETMINSIZE(elements.get()) != kFileElementSize ||
        ORVABUFFERLISTGETUSERDATA(elements.get()) != kLaunchMenuUserData)
        return nullptr;
    HORVALAUNCHMENU menu = ORVALAUNCHMENUCREATE(FALSE);
    if (!menu) return nullptr;
    for (WORD i = 0; i < ORVABUFFERLISTGETCOUNT(elements.get()); ++i) {
        const auto bytes = listElement(elements.get(), i, kFileElementSize);
        // A missing or wrongly sized element becomes an empty reader; its reads fail, no object is
        // made and the load ends in the failure branch below.
        formats::ByteReader reader(bytes ? formats::Bytes(*bytes) : formats::Bytes());
        const WORD type = reader.u16();
        const WORD level = reader.u16();
        CORVALAUNCH* object = reader.ok() ? new CORVALAUNCH : nullptr;
        const MenuElement element{type, level, object};
        if (!object || !object->READFROM(file.get()) || !ORVABUFFERLISTADD(menu, &element, sizeof(element))) {
            // Until the add succeeds the object belongs to this function and must be deleted here;
            // those added earlier are left to the menu's destruction. Deleting null does nothing.
            delete object;
            return ORVALAUNCHMENUDESTROY(menu);
        }
    }
    return menu;
}

std::optional<std::vector<ORVALAUNCHMENUITEM>> readOlderLaunchData(const std::string& path) {
    // Version 1 goes first; version 0 is tried only when the file fails one of its tests.
    if (auto items = readVersion1(path)) return items;
    return readVersion0(path);
}

bool writeLaunchData(HORVALAUNCHMENU menu, const std::string& path) {
    // Checked before the open, because OF_CREATE empties an existing file and a bad handle would
    // cost the stored menu.
    if (!isLaunchMenu(menu)) return false;
    OwnedFile file(ORVAFILEOPEN(path.c_str(), OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE));
    if (!file) return false;
    // The result is kept rather than returned at once, since the file must be closed either way
    // before it can be judged or deleted.
    const bool written = writeItems(menu, file.get());
    // A close that cannot flush keeps the file open; it is closed by force and counts as failed.
    const HORVAFILE unflushed = ORVAFILECLOSE(file.release(), FALSE);
    if (unflushed) ORVAFILECLOSE(unflushed, TRUE);
    const bool closed = unflushed == nullptr;
    if (written && closed) return true;
    // An incomplete file is removed so that the next start does not find it and read it as a menu.
    ORVAFILEDELETE(path.c_str());
    return false;
}

}  // namespace orva::utility
