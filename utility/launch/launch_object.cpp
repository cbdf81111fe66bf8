// The stored launch object: the texts packed into one reference string that copies share (counted, freed
// with the last copy; the shared empty string is never counted), the numbers beside it, the object's
// stored form in files and its launch.
#include <orvaomem.h>
#include <array>

#include <vector>

#include "launch_internal.h"

using namespace orva::utility;

namespace {

const char* textOf(HORVASTRREF string) {
    return string ? reinterpret_cast<const char*>(string) + ORVA_STRREF_TEXT : "";
}

// A reference string for packed texts; the empty string for an empty text, null when it cannot be made.
HORVASTRREF allocString(const std::string& packed) {
    if (packed.empty()) return launchEmptyString();
    return ORVASTRREFCREATE(packed.c_str(), TRUE);
}

}  // namespace

CORVALAUNCH::CORVALAUNCH()
    : packed_(launchEmptyString()), iconIndex_(0), showCommand_(0), hotKey_(0), password_(0), flags_(0) {}

CORVALAUNCH::CORVALAUNCH(const CORVALAUNCH& other) : packed_(nullptr) {
    COPY(other);
}

CORVALAUNCH& CORVALAUNCH::operator=(const CORVALAUNCH& other) {
    if (&other == this || !OMEMISUSABLEPOINTER(&other)) return *this;
    RELEASE();
    COPY(other);
    return *this;
}

CORVALAUNCH::~CORVALAUNCH() {
    RELEASE();
}

void CORVALAUNCH::COPY(const CORVALAUNCH& other) {
    packed_ = other.packed_;
    if (packed_ != launchEmptyString()) ORVASTRREFINCCOUNT(packed_);
    iconIndex_ = other.iconIndex_;
    showCommand_ = other.showCommand_;
    hotKey_ = other.hotKey_;
    password_ = other.password_;
    flags_ = other.flags_;
}

void CORVALAUNCH::RELEASE() {
    if (packed_ && packed_ != launchEmptyString()) ORVASTRREFDECCOUNT(packed_);
    packed_ = launchEmptyString();
}

int CORVALAUNCH::GET(TAGORVALAUNCH FAR& record) const {
    if (!isValidRecord(&record)) return 0;
    unpackTexts(textOf(packed_), record);
    record.iconIndex = iconIndex_;
    record.showCommand = showCommand_;
    record.hotKey = hotKey_;
    record.password = password_;
    record.flags = flags_;
    return 1;
}

int CORVALAUNCH::SET(HWND window) {
    if (!IsWindow(window)) return 0;
    TAGORVALAUNCH record;
    clearRecord(record);
    return ORVALAUNCHWINDOWINIT(&record, window) ? SET(record) : 0;
}

int CORVALAUNCH::SET(const TAGORVALAUNCH FAR& record) {
    if (!isValidRecord(&record)) return 0;
    const HORVASTRREF packed = allocString(packTexts(record));
    if (!packed) return 0;
    RELEASE();
    packed_ = packed;
    iconIndex_ = record.iconIndex;
    showCommand_ = record.showCommand;
    hotKey_ = record.hotKey;
    password_ = record.password;
    flags_ = record.flags;
    return 1;
}

int CORVALAUNCH::READFROM(HORVAFILE file) {
    std::array<std::uint8_t, kStoredHeadBytes> head{};
    if (ORVAFILEREAD(file, head.data(), WORD(head.size())) != head.size()) return 0;
    const std::optional<size_t> length = storedPackedLength(head);
    if (!length) return 0;
    const size_t rest = *length + kStoredTailBytes;
    std::vector<std::uint8_t> bytes(kStoredHeadBytes + rest);
    std::copy(head.begin(), head.end(), bytes.begin());
    if (ORVAFILEREAD(file, bytes.data() + kStoredHeadBytes, WORD(rest)) != rest) return 0;
    const std::optional<StoredItem> item = parseStoredItem(bytes);
    if (!item) return 0;
    CORVALAUNCH read;
    read.packed_ = allocString(item->packed.substr(0, item->packed.size() - 1));
    if (!read.packed_) return 0;
    read.iconIndex_ = item->iconIndex;
    read.showCommand_ = item->showCommand;
    read.hotKey_ = item->hotKey;
    read.password_ = item->password;
    read.flags_ = item->flags;
    *this = read;
    return 1;
}

int CORVALAUNCH::WRITETO(HORVAFILE file) const {
    StoredItem item;
    item.packed = std::string(textOf(packed_)) + '\0';
    item.iconIndex = iconIndex_;
    item.showCommand = showCommand_;
    item.hotKey = hotKey_;
    item.password = password_;
    item.flags = flags_;
    const std::string bytes = storedItemBytes(item);
    return ORVAFILEWRITE(file, bytes.data(), WORD(bytes.size())) == bytes.size() ? 1 : 0;
}

UINT CORVALAUNCH::EXECUTE(HWND owner, LPCSTR verb, UINT) {
    const LPORVALAUNCH record = ORVALAUNCHALLOC(*this);
    if (!record) return 0;
    const UINT result = launchRecord(record, owner, verb, {});
    SET(*record);
    ORVALAUNCHFREE(record);
    return result;
}

void* CORVALAUNCH::operator new(std::size_t) noexcept {
    const WORD pool = launchPool();
    return pool ? OMEMPOOLALLOC(pool) : nullptr;
}

void CORVALAUNCH::operator delete(void* object) noexcept {
    if (object) OMEMPOOLFREE(object);
}

ORVA_CLASS_EXPORT LPORVALAUNCH WINAPI ORVALAUNCHALLOC(const CORVALAUNCH FAR& item) {
    if (!OMEMISUSABLEPOINTER(&item)) return nullptr;
    const LPORVALAUNCH record = ORVALAUNCHALLOC(static_cast<const TAGORVALAUNCH*>(nullptr));
    if (record) item.GET(*record);
    return record;
}
