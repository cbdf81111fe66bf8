// Windows module files in the new-executable (NE) format: a reader of their module name and resource table,
// and a writer of resource-only module files. The reader accepts any bytes: every offset it follows is
// checked against the file, and a file whose tables point outside it is refused.
#ifndef ORVA_FORMATS_NE_H
#define ORVA_FORMATS_NE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orva::formats {

// A resource type or name as a module file keeps it: a number (name empty) or an upper-case string.
struct NeResourceId {
    uint16_t id = 0;
    std::string name;

    bool isNumber() const { return name.empty(); }
    friend bool operator==(const NeResourceId&, const NeResourceId&) = default;
};

inline constexpr uint16_t kNeResourceMoveable = 0x0010;
inline constexpr uint16_t kNeResourcePure = 0x0020;
inline constexpr uint16_t kNeResourcePreload = 0x0040;
inline constexpr uint16_t kNeResourceDiscardable = 0x1000;

// Resource types the readers of module files look for.
inline constexpr uint16_t kNeTypeIcon = 3;
inline constexpr uint16_t kNeTypeGroupIcon = 14;

struct NeResource {
    NeResourceId type;
    NeResourceId name;
    uint16_t flags = 0;
    uint32_t offset = 0;  // in the file
    uint32_t length = 0;  // bytes; module files round lengths up to their alignment unit
};

// True when the bytes start with a DOS header whose new-header offset points at an "NE" signature.
bool hasNeSignature(std::span<const uint8_t> file);

class NeFile {
  public:
    // Reads a module file. Returns nothing, with a message in `error` when given, when the bytes are not an
    // NE module or any table or resource lies outside them.
    static std::optional<NeFile> parse(std::vector<uint8_t> bytes, std::string* error = nullptr);

    const std::string& moduleName() const { return moduleName_; }
    bool isLibrary() const { return (moduleFlags_ & 0x8000) != 0; }
    // Resources in the order of the file's resource table.
    const std::vector<NeResource>& resources() const { return resources_; }
    // The first resource of a type and name (string names compare without regard to case), or null.
    const NeResource* find(const NeResourceId& type, const NeResourceId& name) const;
    // The bytes of a resource: `length` bytes, inside the file by construction.
    std::span<const uint8_t> bytesOf(const NeResource& resource) const;
    // The number of resources of a type (icon groups: the icons a module file offers).
    size_t countOf(const NeResourceId& type) const;

  private:
    std::vector<uint8_t> bytes_;
    std::string moduleName_;
    uint16_t moduleFlags_ = 0;
    std::vector<NeResource> resources_;
};

struct NeWriteResource {
    NeResourceId type;
    NeResourceId name;
    uint16_t flags = kNeResourceMoveable | kNeResourcePure | kNeResourceDiscardable;
    std::vector<uint8_t> data;
};

struct NeModuleContents {
    std::string moduleName;   // upper case, as the resident name table keeps it
    std::string description;  // first entry of the non-resident name table
    bool isLibrary = true;
    std::vector<NeWriteResource> resources;
};

// Lays out a resource-only module file: a DOS stub, the NE header with no segments and no entries, the
// resource table and each resource aligned to 16 bytes. Returns nothing, with a message in `error`, when
// the contents do not fit the format (a table over 64 KB, a file too large for 16-bit offsets).
std::optional<std::vector<uint8_t>> writeNeFile(const NeModuleContents& contents,
                                                std::string* error = nullptr);

}  // namespace orva::formats

#endif
