// Helpers of the resource compiler's tests: files, little-endian byte building, and a decoder of dialog
// templates that reads them the way a dialog manager does.
#ifndef ORVA_TESTS_TOOLS_RC_UTIL_H
#define ORVA_TESTS_TOOLS_RC_UTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orva::rc::test {

// Moves whole files in and out as raw bytes, puts together and takes apart little-endian numbers,
// and decodes a dialog template into plain structs. decodeDialog walks the bytes front to back
// through a TemplateReader, which holds the position and an error flag. Once a read would pass the
// end the flag stays false and later reads give 0 or an empty string, so the decoder can read on
// and check once after the last item. word and dword check no bounds themselves; the reader does
// so before it calls them.
inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Low byte first: 34 12 gives 0x1234. Both b[at] and b[at + 1] must exist.
inline uint16_t word(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// The cast comes before the shift because word() would be promoted to a signed int, which a high
// word of 0x8000 or more overflows.
inline uint32_t dword(std::span<const uint8_t> b, size_t at) {
    return word(b, at) | (static_cast<uint32_t>(word(b, at + 2)) << 16);
}

// Builds expected bytes: b.w(1).s("text").bytes
struct ByteBuilder {
    std::vector<uint8_t> bytes;
    ByteBuilder& b(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // w(0x1234) appends 34 12, and d appends its low word first, so the bytes match what word and
    // dword read.
    ByteBuilder& w(uint16_t v) { return b(static_cast<uint8_t>(v)).b(static_cast<uint8_t>(v >> 8)); }
    ByteBuilder& d(uint32_t v) { return w(static_cast<uint16_t>(v)).w(static_cast<uint16_t>(v >> 16)); }
    ByteBuilder& s(const std::string& text) {  // with its NUL
        bytes.insert(bytes.end(), text.begin(), text.end());
        return b(0);
    }
};

// A dialog template decoded field by field; any read past the end fails the test and yields nothing.
struct DecodedItem {
    int16_t x, y, cx, cy;
    uint16_t id;
    uint32_t style;
    std::string className;  // "#128" .. "#133" for the predefined classes
    std::string text;       // "#n" for an ordinal
};
struct DecodedDialog {
    uint32_t style;
    int16_t x, y, cx, cy;
    std::string menu, className, caption, face;
    uint16_t pointSize = 0;
    std::vector<DecodedItem> items;
};

class TemplateReader {
  public:
    explicit TemplateReader(std::span<const uint8_t> b) : b_(b) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == b_.size(); }
    uint8_t u8() { return need(1) ? b_[at_++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        at_ += 2;
        return word(b_, at_ - 2);
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        at_ += 4;
        return dword(b_, at_ - 4);
    }
    std::string str() {
        std::string s;
        while (need(1) && b_[at_] != 0)
            s += static_cast<char>(b_[at_++]);
        // Steps over the NUL; when the loop ran out of bytes instead, the flag is already false
        // and the position stays.
        u8();
        return s;
    }
    // 0xFF announces a 16-bit number, so FF 63 00 gives "#99"; other first bytes start a NUL-ended
    // string.
    std::string nameOrOrdinal() {
        if (need(1) && b_[at_] == 0xFF) {
            ++at_;
            return "#" + std::to_string(u16());
        }
        return str();
    }

  private:
    bool need(size_t n) {
        if (at_ + n > b_.size()) ok_ = false;
        return ok_;
    }
    std::span<const uint8_t> b_;
    size_t at_ = 0;
    bool ok_ = true;
};

inline std::optional<DecodedDialog> decodeDialog(std::span<const uint8_t> bytes) {
    TemplateReader r(bytes);
    DecodedDialog d;
    d.style = r.u32();
    const uint8_t count = r.u8();
    d.x = static_cast<int16_t>(r.u16());
    d.y = static_cast<int16_t>(r.u16());
    d.cx = static_cast<int16_t>(r.u16());
    d.cy = static_cast<int16_t>(r.u16());
    d.menu = r.nameOrOrdinal();
    d.className = r.str();
    d.caption = r.str();
    // Point size and face are stored only with DS_SETFONT (0x40); reading them without it would
    // eat into the first control.
    if (d.style & 0x40) {
        d.pointSize = r.u16();
        d.face = r.str();
    }
    for (uint8_t i = 0; i < count && r.ok(); ++i) {
        DecodedItem item;
        item.x = static_cast<int16_t>(r.u16());
        item.y = static_cast<int16_t>(r.u16());
        item.cx = static_cast<int16_t>(r.u16());
        item.cy = static_cast<int16_t>(r.u16());
        item.id = r.u16();
        item.style = r.u32();
        const uint8_t classByte = r.u8();
        if (classByte & 0x80) {
            item.className = "#" + std::to_string(classByte);
        } else if (classByte != 0) {
            // The byte already read is the first letter of the name, so it goes back in front.
            item.className = std::string(1, static_cast<char>(classByte)) + r.str();
        }
        item.text = r.nameOrOrdinal();
        const uint8_t extra = r.u8();
        for (uint8_t e = 0; e < extra; ++e)
            r.u8();
        d.items.push_back(item);
    }
    EXPECT_TRUE(r.ok()) << "template truncated";
    // Leftover bytes fail the test, yet the decoded dialog is still returned; only a truncated one
    // gives nullopt.
    EXPECT_TRUE(r.atEnd()) << "bytes after the last item";
    if (!r.ok()) return std::nullopt;
    return d;
}

}  // namespace orva::rc::test

#endif
