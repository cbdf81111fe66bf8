// Reference strings: a 16-bit count followed by the text in one memory-manager block.
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>

namespace {

// The smallest block a reference string can be: the count and an empty text.
constexpr WORD kMinimumBlock = ORVA_STRREF_TEXT + 1;

// The block's count, or null when the handle is no live block large enough to hold one.
SHORT* countOf(HORVASTRREF string) {
    if (string == nullptr || !OMEMISBLOCK(string) || OMEMSIZE(string) < kMinimumBlock) return nullptr;
    return reinterpret_cast<SHORT*>(string);
}

}  // namespace

WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFCREATE(LPCSTR text, BOOL shared) {
    if (static_cast<UINT>(shared) > 1 || !OMEMISUSABLEPOINTER(text)) return nullptr;
    const size_t length = strnlen(text, 0xFFFF);
    if (length + kMinimumBlock > 0xFFFF) return nullptr;
    auto* block = static_cast<BYTE*>(OMEMALLOC(static_cast<WORD>(length + kMinimumBlock), shared, FALSE));
    if (block == nullptr) return nullptr;
    const SHORT one = 1;
    std::memcpy(block, &one, sizeof one);
    std::memcpy(block + ORVA_STRREF_TEXT, text, length + 1);
    return reinterpret_cast<HORVASTRREF>(block);
}

WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFINCCOUNT(HORVASTRREF string) {
    SHORT* count = countOf(string);
    if (count == nullptr) return nullptr;
    if (*count > 0 && *count < 0x7FFF) ++*count;
    return string;
}

WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFDECCOUNT(HORVASTRREF string) {
    SHORT* count = countOf(string);
    if (count == nullptr) return nullptr;
    if (*count == 1) return ORVASTRREFDESTROY(string);
    if (*count > 1) --*count;
    return string;
}

WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFSETCOUNT(HORVASTRREF string, SHORT newCount) {
    SHORT* count = countOf(string);
    if (count == nullptr) return nullptr;
    if (newCount == 0) return ORVASTRREFDESTROY(string);
    *count = newCount;
    return string;
}

WINAPI_EXPORT SHORT WINAPI ORVASTRREFGETCOUNT(HORVASTRREF string) {
    SHORT* count = countOf(string);
    return count == nullptr ? 0 : *count;
}

WINAPI_EXPORT HORVASTRREF WINAPI ORVASTRREFDESTROY(HORVASTRREF string) {
    if (countOf(string) != nullptr) OMEMFREE(string);
    return nullptr;
}
