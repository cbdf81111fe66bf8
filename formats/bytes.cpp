#include "formats/bytes.h"

#include <algorithm>

namespace orva::formats {

std::uint16_t loadU16(Bytes b, std::uint64_t at) {
    if (!fits(b.size(), at, 2)) return 0;
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t loadU32(Bytes b, std::uint64_t at) {
    if (!fits(b.size(), at, 4)) return 0;
    return loadU16(b, at) | (std::uint32_t{loadU16(b, at + 2)} << 16);
}

bool storeU16(MutableBytes b, std::uint64_t at, std::uint16_t v) {
    if (!fits(b.size(), at, 2)) return false;
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return true;
}

bool storeU32(MutableBytes b, std::uint64_t at, std::uint32_t v) {
    if (!fits(b.size(), at, 4)) return false;
    storeU16(b, at, static_cast<std::uint16_t>(v));
    storeU16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
    return true;
}

std::uint8_t ByteReader::u8At(std::uint64_t offset) {
    if (!has(offset, 1)) {
        fail();
        return 0;
    }
    return bytes_[offset];
}

std::uint16_t ByteReader::u16At(std::uint64_t offset) {
    if (!has(offset, 2)) fail();
    return loadU16(bytes_, offset);
}

std::uint32_t ByteReader::u32At(std::uint64_t offset) {
    if (!has(offset, 4)) fail();
    return loadU32(bytes_, offset);
}

Bytes ByteReader::spanAt(std::uint64_t offset, std::uint64_t count) {
    if (!has(offset, count)) {
        fail();
        return {};
    }
    return bytes_.subspan(offset, count);
}

std::string ByteReader::fixedStringAt(std::uint64_t offset, std::uint64_t length) {
    const Bytes field = spanAt(offset, length);
    return std::string(field.begin(), std::find(field.begin(), field.end(), 0));
}

std::string ByteReader::zeroEndedAt(std::uint64_t offset, std::uint64_t limit) {
    const std::uint64_t end = std::min<std::uint64_t>(limit, bytes_.size());
    if (offset >= end) {
        fail();
        return {};
    }
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto last = bytes_.begin() + static_cast<std::ptrdiff_t>(end);
    const auto nul = std::find(first, last, 0);
    if (nul == last) {
        fail();
        return {};
    }
    return std::string(first, nul);
}

std::string ByteReader::pascalAt(std::uint64_t offset, std::uint64_t limit) {
    const std::uint64_t end = std::min<std::uint64_t>(limit, bytes_.size());
    if (offset >= end || bytes_[offset] > end - offset - 1) {
        fail();
        return {};
    }
    const Bytes text = bytes_.subspan(offset + 1, bytes_[offset]);
    return std::string(text.begin(), text.end());
}

void ByteReader::seek(std::uint64_t offset) {
    if (offset > bytes_.size()) {
        fail();
        return;
    }
    position_ = static_cast<std::size_t>(offset);
}

std::uint8_t ByteReader::u8() {
    const bool had = has(position_, 1);
    const std::uint8_t v = u8At(position_);
    if (had) position_ += 1;
    return v;
}

std::uint16_t ByteReader::u16() {
    const bool had = has(position_, 2);
    const std::uint16_t v = u16At(position_);
    if (had) position_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    const bool had = has(position_, 4);
    const std::uint32_t v = u32At(position_);
    if (had) position_ += 4;
    return v;
}

Bytes ByteReader::span(std::uint64_t count) {
    const bool had = has(position_, count);
    const Bytes v = spanAt(position_, count);
    if (had) position_ += static_cast<std::size_t>(count);
    return v;
}

std::string ByteReader::fixedString(std::uint64_t length) {
    const Bytes field = span(length);
    return std::string(field.begin(), std::find(field.begin(), field.end(), 0));
}

std::string ByteReader::zeroEnded() {
    const bool wasOk = ok_;
    ok_ = true;
    std::string text = zeroEndedAt(position_);
    if (ok_) position_ += text.size() + 1;
    ok_ = ok_ && wasOk;
    return text;
}

void ByteWriter::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
}

bool ByteWriter::patchU8(std::size_t at, std::uint8_t v) {
    if (at >= bytes_.size()) return false;
    bytes_[at] = v;
    return true;
}

bool ByteWriter::patchU16(std::size_t at, std::uint16_t v) {
    return storeU16(bytes_, at, v);
}

bool ByteWriter::patchU32(std::size_t at, std::uint32_t v) {
    return storeU32(bytes_, at, v);
}

}  // namespace orva::formats
