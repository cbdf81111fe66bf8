// Little-endian reading and writing over byte spans. A reader never touches a byte outside its span: a read
// that does not fit returns zero (or an empty string or span) and sets a failure flag that stays set, so a
// parser reads its fields first and checks ok() once. A writer appends to its own buffer and patches bytes it
// already holds; a patch outside them changes nothing and fails.
#ifndef ORVA_FORMATS_BYTES_H
#define ORVA_FORMATS_BYTES_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orva::formats {

using Bytes = std::span<const std::uint8_t>;
using MutableBytes = std::span<std::uint8_t>;

// True when `count` bytes from `offset` lie inside a span of `size` bytes (no overflow for any inputs).
constexpr bool fits(std::uint64_t size, std::uint64_t offset, std::uint64_t count) {
    return offset <= size && count <= size - offset;
}

class ByteReader {
  public:
    explicit ByteReader(Bytes bytes, std::size_t position = 0) : bytes_(bytes), position_(position) {
        if (position > bytes.size()) fail();
    }

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    Bytes bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool has(std::uint64_t offset, std::uint64_t count) const { return fits(bytes_.size(), offset, count); }

    // Reads at an offset; the position does not move.
    std::uint8_t u8At(std::uint64_t offset);
    std::uint16_t u16At(std::uint64_t offset);
    std::uint32_t u32At(std::uint64_t offset);
    std::int16_t i16At(std::uint64_t offset) { return static_cast<std::int16_t>(u16At(offset)); }
    std::int32_t i32At(std::uint64_t offset) { return static_cast<std::int32_t>(u32At(offset)); }
    Bytes spanAt(std::uint64_t offset, std::uint64_t count);
    // `length` bytes as text, cut at the first NUL.
    std::string fixedStringAt(std::uint64_t offset, std::uint64_t length);
    // The text up to a NUL that must come before `limit` (and before the end).
    std::string zeroEndedAt(std::uint64_t offset, std::uint64_t limit = UINT64_MAX);
    // A length byte and that many characters, all before `limit` (and before the end).
    std::string pascalAt(std::uint64_t offset, std::uint64_t limit = UINT64_MAX);

    // Sequential reads from the position, which moves past what was read (and stays put on a failure).
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    void seek(std::uint64_t offset);
    void skip(std::uint64_t count) { seek(std::uint64_t{position_} + count); }
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    Bytes span(std::uint64_t count);
    std::string fixedString(std::uint64_t length);
    std::string zeroEnded();

  private:
    Bytes bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    ByteWriter() = default;
    explicit ByteWriter(std::vector<std::uint8_t> start) : bytes_(std::move(start)) {}

    std::size_t size() const { return bytes_.size(); }
    Bytes bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void raw(Bytes data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void text(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    void zeroEnded(const std::string& s) {
        text(s);
        u8(0);
    }
    // A length byte and the characters; the caller keeps `s` under 256 characters.
    void pascal(const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        text(s);
    }
    void zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }
    void padTo(std::size_t alignment) { zeros((alignment - bytes_.size() % alignment) % alignment); }

    // Overwrites bytes already written; false (and nothing changed) when they are not all there.
    bool patchU8(std::size_t at, std::uint8_t v);
    bool patchU16(std::size_t at, std::uint16_t v);
    bool patchU32(std::size_t at, std::uint32_t v);

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads and stores in place on a span the caller owns; out-of-range calls read 0 or store nothing.
std::uint16_t loadU16(Bytes bytes, std::uint64_t at);
std::uint32_t loadU32(Bytes bytes, std::uint64_t at);
bool storeU16(MutableBytes bytes, std::uint64_t at, std::uint16_t v);
bool storeU32(MutableBytes bytes, std::uint64_t at, std::uint32_t v);

}  // namespace orva::formats

#endif
