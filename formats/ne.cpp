/*
 * Reads NE module files into a module name and resource list, and writes resource-only modules in
 * the same layout. Parsing copies nothing but names: the file's bytes move into the NeFile, and
 * each resource is an offset and length into them, checked before it joins the list so that later
 * lookups need no checks. Writing goes front to back through one buffer, leaving zeros where an
 * offset is not yet known and patching them once names, tables and data have their places. Both
 * directions share the rule that a set high bit marks an id as a number, while a clear one makes
 * it an offset from the start of the resource table.
 */
#include "formats/ne.h"

#include <algorithm>
#include <cctype>

#include "formats/bytes.h"

namespace orva::formats {
namespace {

constexpr size_t kDosHeaderSize = 0x40;
constexpr size_t kNeHeaderSize = 0x40;
constexpr unsigned kAlignShift = 4;  // resources start on 16-byte boundaries
// Because this bit separates numbers from name offsets, numeric ids and offsets of names in the
// table must both stay below 0x8000. Type 14, for example, is stored as 0x800E.
constexpr uint16_t kIntegerIdFlag = 0x8000;

// Returns nullopt_t so that one return statement serves functions with different optional results;
// `error` may be null.
std::nullopt_t refuse(std::string* error, const char* message) {
    if (error) *error = message;
    return std::nullopt;
}

// The four-iterator std::equal also makes strings of different lengths unequal. The casts matter
// because toupper is undefined for negative char values.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// A number never matches a string, even one that spells the same digits.
bool sameId(const NeResourceId& a, const NeResourceId& b) {
    if (a.isNumber() != b.isNumber()) return false;
    return a.isNumber() ? a.id == b.id : equalIgnoringCase(a.name, b.name);
}

// The real-mode stub: prints its message with DOS function 9 and exits with code 1.
constexpr uint8_t kStubCode[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                                 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
// DOS function 9 prints up to the dollar sign, so the writer leaves the closing NUL out of the
// file.
constexpr char kStubMessage[] = "This module needs Windows.\r\n$";

}  // namespace

bool hasNeSignature(std::span<const uint8_t> file) {
    if (file.size() < kDosHeaderSize || file[0] != 'M' || file[1] != 'Z') return false;
    // The size check above keeps `file.size() - 2` from wrapping below zero. Only the two
    // signature bytes are required here; parse also wants the whole 64-byte header.
    const uint32_t at = loadU32(file, 0x3C);
    return at <= file.size() - 2 && file[at] == 'N' && file[at + 1] == 'E';
}

std::optional<NeFile> NeFile::parse(std::vector<uint8_t> bytes, std::string* error) {
    NeFile file;
    file.bytes_ = std::move(bytes);
    // Made after the move, so the reader looks at the buffer the NeFile owns.
    ByteReader in(file.bytes_);
    const uint64_t size = file.bytes_.size();
    // A length-prefixed string that ends before `limit`.
    const auto pascal = [&file](uint64_t offset, uint64_t limit) -> std::optional<std::string> {
        // A reader of its own for each string, so that ok() speaks for this string alone.
        ByteReader names(file.bytes_);
        std::string text = names.pascalAt(offset, limit);
        if (!names.ok()) return std::nullopt;
        return text;
    };

    if (!in.has(0, kDosHeaderSize) || file.bytes_[0] != 'M' || file.bytes_[1] != 'Z') {
        return refuse(error, "not an executable file");
    }
    // Offsets are held in 64 bits from here on, so sums of file values cannot wrap around and slip
    // past a bounds check.
    const uint64_t ne = in.u32At(0x3C);
    if (!in.has(ne, kNeHeaderSize) || file.bytes_[ne] != 'N' || file.bytes_[ne + 1] != 'E') {
        return refuse(error, "no NE header");
    }
    file.moduleFlags_ = in.u16At(ne + 0x0C);
    const uint64_t resourceTable = ne + in.u16At(ne + 0x24);
    const uint64_t residentNames = ne + in.u16At(ne + 0x26);

    // Read even when there are no resources. Success also shows that the resident name table
    // starts inside the file, which lets its offset serve as the end of the resource table below.
    const auto name = pascal(residentNames, size);
    if (!name) {
        return refuse(error, "resident name table outside the file");
    }
    file.moduleName_ = *name;

    if (resourceTable == residentNames) return file;  // no resources
    // The resource table, with the names it refers to, ends where the resident name table begins.
    const uint64_t tableEnd = residentNames > resourceTable ? residentNames : size;
    if (!in.has(resourceTable, 2) || resourceTable + 2 > tableEnd) {
        return refuse(error, "resource table outside the file");
    }
    const unsigned shift = in.u16At(resourceTable);
    // With a shift of at most 15, the largest offset is 0xFFFF << 15, so the later casts to 32
    // bits lose nothing.
    if (shift > 15) {
        return refuse(error, "resource alignment out of range");
    }
    const auto readId = [&](uint16_t raw) -> std::optional<NeResourceId> {
        if (raw & kIntegerIdFlag) return NeResourceId{static_cast<uint16_t>(raw & ~kIntegerIdFlag), {}};
        auto text = pascal(resourceTable + raw, tableEnd);
        // An empty string is refused because NeResourceId treats an empty name as a number.
        if (!text || text->empty()) return std::nullopt;
        return NeResourceId{0, std::move(*text)};
    };

    uint64_t at = resourceTable + 2;
    for (;;) {
        if (at + 2 > tableEnd) {
            return refuse(error, "resource table is not terminated");
        }
        const uint16_t rawType = in.u16At(at);
        if (rawType == 0) break;
        // A type record is 8 bytes (type, count, four bytes skipped here), followed by 12 bytes
        // for each resource. Both parts are checked before they are read.
        if (at + 8 > tableEnd) {
            return refuse(error, "resource table truncated");
        }
        const uint16_t count = in.u16At(at + 2);
        const auto type = readId(rawType);
        if (!type) {
            return refuse(error, "resource type name outside the table");
        }
        at += 8;
        if (at + uint64_t{count} * 12 > tableEnd) {
            return refuse(error, "resource table truncated");
        }
        for (uint16_t i = 0; i < count; ++i, at += 12) {
            const auto resourceName = readId(in.u16At(at + 6));
            if (!resourceName) {
                return refuse(error, "resource name outside the table");
            }
            const uint64_t offset = uint64_t{in.u16At(at)} << shift;
            uint64_t length = uint64_t{in.u16At(at + 2)} << shift;
            // Must come before the subtraction below, which would wrap for an offset past the end.
            if (offset > size) {
                return refuse(error, "resource outside the file");
            }
            // A linker may leave the padding of the last resource out of the file; more than that is damage.
            if (length > size - offset) {
                // With shift 4, a 1000-byte file and a resource at 992 of length 16, 8 bytes are
                // missing: less than one unit, so the length becomes 8. A whole missing unit is
                // refused.
                if (length - (size - offset) >= (uint64_t{1} << shift)) {
                    return refuse(error, "resource outside the file");
                }
                length = size - offset;
            }
            file.resources_.push_back(NeResource{*type, *resourceName, in.u16At(at + 4),
                                                 static_cast<uint32_t>(offset),
                                                 static_cast<uint32_t>(length)});
        }
    }
    return file;
}

// The pointer leads into resources_, so it is good only as long as that list is.
const NeResource* NeFile::find(const NeResourceId& type, const NeResourceId& name) const {
    for (const NeResource& r : resources_) {
        if (sameId(r.type, type) && sameId(r.name, name)) return &r;
    }
    return nullptr;
}

// subspan checks nothing, so the resource must come from this object's own list. The span is a
// view of bytes_, not a copy.
std::span<const uint8_t> NeFile::bytesOf(const NeResource& resource) const {
    return std::span<const uint8_t>(bytes_).subspan(resource.offset, resource.length);
}

size_t NeFile::countOf(const NeResourceId& type) const {
    return static_cast<size_t>(std::count_if(resources_.begin(), resources_.end(),
                                             [&](const NeResource& r) { return sameId(r.type, type); }));
}

std::optional<std::vector<uint8_t>> writeNeFile(const NeModuleContents& contents, std::string* error) {
    if (contents.moduleName.empty() || contents.moduleName.size() > 255 ||
        contents.description.size() > 255) {
        return refuse(error, "module name or description too long");
    }

    // Resources grouped by type, types in order of first appearance.
    std::vector<std::vector<const NeWriteResource*>> groups;
    for (const NeWriteResource& r : contents.resources) {
        // Ids from 0x8000 up would collide with the number flag, and names are limited by their
        // one-byte length prefix. Type 0 is refused, but a resource name may be the number 0.
        if ((r.type.isNumber() && (r.type.id == 0 || r.type.id >= kIntegerIdFlag)) ||
            (r.name.isNumber() && r.name.id >= kIntegerIdFlag) || r.type.name.size() > 255 ||
            r.name.name.size() > 255) {
            return refuse(error, "resource type or name out of range");
        }
        // Types are compared exactly here, case included, unlike in find. A group is created with
        // its first resource, so g[0] exists.
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g[0]->type == r.type; });
        if (group == groups.end()) {
            groups.push_back({&r});
        } else {
            group->push_back(&r);
        }
    }

    ByteWriter out;
    // DOS header and stub.
    const size_t stubEnd = kDosHeaderSize + sizeof kStubCode + sizeof kStubMessage - 1;
    const size_t ne = (stubEnd + 15) / 16 * 16;
    out.u8('M');
    out.u8('Z');
    out.u16(static_cast<uint16_t>(stubEnd % 512));  // bytes on the last page
    out.u16(static_cast<uint16_t>((stubEnd + 511) / 512));
    out.u16(0);                    // relocations
    out.u16(kDosHeaderSize / 16);  // header paragraphs
    out.u16(0);                    // minimum extra paragraphs
    out.u16(0xFFFF);               // maximum extra paragraphs
    out.u16(0);                    // SS
    out.u16(0xB8);                 // SP
    out.u16(0);                    // checksum
    out.u16(0);                    // IP
    out.u16(0);                    // CS
    out.u16(kDosHeaderSize);       // relocation table: 0x40 marks a new-format file
    while (out.size() < 0x3C)
        out.u8(0);
    out.u32(static_cast<uint32_t>(ne));
    out.raw(kStubCode);
    out.raw(std::span(reinterpret_cast<const uint8_t*>(kStubMessage), sizeof kStubMessage - 1));
    out.padTo(16);

    // NE header; its table offsets are filled in once the tables are laid out.
    out.u8('N');
    out.u8('E');
    out.u8(5);  // linker version and revision
    out.u8(10);
    while (out.size() < ne + kNeHeaderSize)
        out.u8(0);
    out.patchU16(ne + 0x0C, contents.isLibrary ? 0x8000 : 0x0302);  // library, or a Windows program
    out.patchU16(ne + 0x32, kAlignShift);
    out.patchU8(ne + 0x36, 2);  // target: Windows
    out.patchU16(ne + 0x3E, 0x030A);
    // The cast may cut off high bits while the tables are being laid out; the size check after the
    // last table refuses any module where that could have happened.
    const auto relative = [&](size_t at) { return static_cast<uint16_t>(at - ne); };

    // Segment table (empty) and resource table.
    out.patchU16(ne + 0x22, relative(out.size()));
    const size_t resourceTable = out.size();
    out.patchU16(ne + 0x24, relative(resourceTable));
    out.u16(kAlignShift);
    // One type entry per group and one name and one data entry per resource, in the order the
    // records are written. The later loops must walk the groups in that same order for `next` to
    // match.
    std::vector<size_t> typeNameFixups, nameFixups, dataFixups;  // where names and data offsets go
    for (const auto& group : groups) {
        typeNameFixups.push_back(out.size());
        out.u16(group[0]->type.isNumber() ? static_cast<uint16_t>(kIntegerIdFlag | group[0]->type.id) : 0);
        // A count too large for this word would need far more than 64 KB of records, so such a
        // module is refused further down.
        out.u16(static_cast<uint16_t>(group.size()));
        out.u32(0);
        for (const NeWriteResource* r : group) {
            dataFixups.push_back(out.size());
            out.u16(0);
            out.u16(0);
            out.u16(r->flags);
            nameFixups.push_back(out.size());
            out.u16(r->name.isNumber() ? static_cast<uint16_t>(kIntegerIdFlag | r->name.id) : 0);
            out.u32(0);
        }
    }
    // A zero type word ends the records; parse stops there.
    out.u16(0);
    // The names, each stored once.
    std::vector<std::pair<std::string, size_t>> names;
    // Types and resources share one list, so a string used for both is stored once. Fails when the
    // offset would reach the number flag and be read back as an id.
    const auto placeName = [&](size_t fixup, const NeResourceId& id) {
        if (id.isNumber()) return true;
        auto it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == id.name; });
        size_t at;
        if (it != names.end()) {
            at = it->second;
        } else {
            at = out.size() - resourceTable;
            names.emplace_back(id.name, at);
            out.pascal(id.name);
        }
        if (at >= kIntegerIdFlag) return false;
        out.patchU16(fixup, static_cast<uint16_t>(at));
        return true;
    };
    size_t next = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!placeName(typeNameFixups[g], groups[g][0]->type))
            return refuse(error, "resource table too large");
        for (const NeWriteResource* r : groups[g]) {
            if (!placeName(nameFixups[next++], r->name)) return refuse(error, "resource table too large");
        }
    }
    out.u8(0);

    // Resident names: the module name with ordinal 0. No module references, no imports, no entries.
    out.patchU16(ne + 0x26, relative(out.size()));
    out.pascal(contents.moduleName);
    out.u16(0);
    out.u8(0);
    // Both tables are empty and share the single zero byte that follows.
    out.patchU16(ne + 0x28, relative(out.size()));
    out.patchU16(ne + 0x2A, relative(out.size()));
    out.u8(0);
    out.patchU16(ne + 0x04, relative(out.size()));
    out.patchU16(ne + 0x06, 2);
    out.u16(0);
    // Non-resident names: the description.
    const size_t nonResident = out.size();
    // Unlike the other table offsets, this one counts from the start of the file, hence 32 bits
    // and no `relative`.
    out.patchU32(ne + 0x2C, static_cast<uint32_t>(nonResident));
    out.pascal(contents.description);
    out.u16(0);
    out.u8(0);
    out.patchU16(ne + 0x20, static_cast<uint16_t>(out.size() - nonResident));
    if (out.size() - ne >= 0x10000) return refuse(error, "module tables too large");

    // The resources, each on an alignment boundary, in table order.
    next = 0;
    for (const auto& group : groups) {
        for (const NeWriteResource* r : group) {
            // Padding comes before the offset is taken, since the shift would drop its low bits.
            out.padTo(size_t{1} << kAlignShift);
            // Rounds up to whole units: 20 bytes become (20 + 15) >> 4 = 2 units, so a reader sees
            // a length of 32. The exact size is not kept.
            const size_t units = (r->data.size() + (1u << kAlignShift) - 1) >> kAlignShift;
            const size_t offset = out.size() >> kAlignShift;
            if (offset > 0xFFFF || units > 0xFFFF) return refuse(error, "module file too large");
            out.patchU16(dataFixups[next], static_cast<uint16_t>(offset));
            out.patchU16(dataFixups[next] + 2, static_cast<uint16_t>(units));
            ++next;
            out.raw(r->data);
        }
    }
    // Fills out the last resource, so that its rounded length also lies inside the file.
    out.padTo(size_t{1} << kAlignShift);
    return out.take();
}

}  // namespace orva::formats
