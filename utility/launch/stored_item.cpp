// The stored form of a launch item: the texts packed into one string with a line feed after each, and the
// item's bytes in files. Bytes from files are read through the bounds-checked reader, so no length they
// claim reaches past what was read.
#include <formats/bytes.h>

#include <algorithm>
#include <cstring>

#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr char kLineFeed = '\n';
constexpr size_t kTextFields = 5;
constexpr DWORD kHotKeyModifierMask = DWORD(ORVAHK_VALID) << 16 | 0xFFFF;

// A line feed inside a text would end it early and shift every later text, so it is stored as a blank.
void appendPackedText(std::string& packed, std::string text) {
    std::replace(text.begin(), text.end(), kLineFeed, ' ');
    packed += text;
    packed += kLineFeed;
}

}  // namespace

std::vector<std::string> selectionList(const TAGORVALAUNCH& record) {
    std::vector<std::string> list;
    for (size_t at = 0; at < ORVALAUNCH_TEXT && record.selections[at] != '\0';) {
        const size_t length = strnlen(record.selections + at, ORVALAUNCH_TEXT - at);
        if (at + length == ORVALAUNCH_TEXT) break;  // unterminated: not a selection
        list.emplace_back(record.selections + at, length);
        at += length + 1;
    }
    return list;
}

std::string packTexts(const TAGORVALAUNCH& record) {
    std::string packed;
    for (const auto* field : {&record.description, &record.application, &record.parameters,
                              &record.workingDirectory, &record.iconApplication})
        appendPackedText(packed, fieldText(*field));
    for (const std::string& selection : selectionList(record))
        appendPackedText(packed, selection);
    return packed;
}

void unpackTexts(const char* packed, TAGORVALAUNCH& record) {
    char(*fields[kTextFields])[ORVALAUNCH_TEXT] = {&record.description, &record.application,
                                                   &record.parameters, &record.workingDirectory,
                                                   &record.iconApplication};
    const std::string text = packed ? packed : "";
    size_t at = 0;
    auto nextPiece = [&]() {
        const size_t end = std::min(text.find(kLineFeed, at), text.size());
        std::string piece = text.substr(std::min(at, text.size()), end - std::min(at, text.size()));
        at = end + 1;
        return piece;
    };
    for (auto* field : fields)
        setField(*field, at <= text.size() ? nextPiece() : std::string());
    std::memset(record.selections, 0, sizeof(record.selections));
    // Each selection with its NUL, and the empty string that ends the list, inside the area.
    for (size_t used = 0; at < text.size();) {
        const std::string selection = nextPiece();
        if (selection.empty() || used + selection.size() + 2 > ORVALAUNCH_TEXT) break;
        std::memcpy(record.selections + used, selection.data(), selection.size());
        used += selection.size() + 1;
    }
}

std::optional<size_t> storedPackedLength(std::span<const std::uint8_t> head) {
    formats::ByteReader reader(head);
    const std::uint32_t reserved = reader.u32();
    const std::uint16_t length = reader.u16();
    if (!reader.ok() || reserved != 0 || length < 1 || length > kMaxPackedBytes) return std::nullopt;
    return length;
}

std::optional<StoredItem> parseStoredItem(std::span<const std::uint8_t> bytes) {
    const std::optional<size_t> length =
        storedPackedLength(bytes.first(std::min(bytes.size(), kStoredHeadBytes)));
    if (!length) return std::nullopt;
    formats::ByteReader reader(bytes, kStoredHeadBytes);
    const formats::Bytes packed = reader.span(*length);
    StoredItem item;
    item.iconIndex = reader.i16();
    item.showCommand = reader.i16();
    item.hotKey = reader.u32();
    item.password = reader.u32();
    item.flags = reader.u32();
    if (!reader.ok()) return std::nullopt;
    item.packed.assign(packed.begin(), packed.end());
    // One NUL, at the end; at least the five texts' line feeds.
    if (item.packed.find('\0') != *length - 1) return std::nullopt;
    if (size_t(std::count(item.packed.begin(), item.packed.end(), kLineFeed)) < kTextFields)
        return std::nullopt;
    if ((item.hotKey & ~kHotKeyModifierMask) != 0 || (item.flags & ~DWORD(ORVALF_VALID)) != 0)
        return std::nullopt;
    return item;
}

std::string storedItemBytes(const StoredItem& item) {
    formats::ByteWriter writer;
    writer.u32(0);
    writer.u16(std::uint16_t(item.packed.size()));
    writer.text(item.packed);
    writer.i16(item.iconIndex);
    writer.i16(item.showCommand);
    writer.u32(item.hotKey);
    writer.u32(item.password);
    writer.u32(item.flags);
    const std::vector<std::uint8_t> bytes = writer.take();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace orva::utility
