// Container streams, written once over a family description (array_operations.h) and a stream format:
//
//   struct Format {
//       static constexpr HeaderLayout kLayout;        // the header block: its size and each field's place
//       static constexpr uint64_t kMaxElementSize;    // larger element sizes are refused
//       static constexpr const char* kArraySignature; // the signature of an array stream (and of the
//                                                     // size array inside a list stream)
//       // The element data: one transfer of `bytes` bytes; false on a short one.
//       static bool writeData(HORVAFILE file, const void* data, uint64_t bytes);
//       static bool readData(HORVAFILE file, void* data, uint64_t bytes);
//   };
//
// A stream is a 22-byte signature block (the text padded with zeros, a signed 16-bit version written as
// 0), the header block (numbers little-endian, the two addresses as their low 32 bits, ignored when read),
// then the data. A list's elements are native pointers in memory but 4-byte far pointers in the format, so
// its element size is written as 4 and its growth step as the one of 4-byte elements; both are mapped back
// when read. A list stream carries an array stream of the 2-byte buffer sizes and then every buffer, each
// exactly its recorded size.
#ifndef ORVA_CORE_CONTAINERS_STREAM_OPERATIONS_H
#define ORVA_CORE_CONTAINERS_STREAM_OPERATIONS_H

#include <orvacore.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "list_operations.h"

namespace orva::containers {

// Where a header field stands in the header block: its offset and its size (1, 2 or 4 bytes).
struct FieldPlace {
    BYTE offset;
    BYTE size;
};

struct HeaderLayout {
    WORD blockSize;
    FieldPlace flags, growthStep, minBufferSize, elementSize, count, capacity, userData, data, compare;
};

template <class Family, class Format>
struct StreamOperations {
    using Arrays = ArrayOperations<Family>;
    using Lists = ListOperations<Family>;
    using Header = typename Family::Header;
    using Index = typename Family::Index;
    using Compare = typename Family::Compare;

    static bool writeArray(const Header* a, HORVAFILE file) {
        return writeSignature(file, Format::kArraySignature) && writeHeader(file, a, false) &&
               Format::writeData(file, a->data, Arrays::bytesOf(a, a->count));
    }

    static bool writeList(const Header* list, HORVAFILE file, const char* signature) {
        if (!writeSignature(file, signature) || !writeHeader(file, list, true)) return false;
        Header* sizes = Arrays::create(kSizeElement, Arrays::isShared(list));
        if (!sizes) return false;
        bool ok = Arrays::setCount(sizes, list->count);
        for (Index i = 0; ok && i < list->count; ++i) {
            const WORD size = OMEMSIZE(Lists::bufferAt(list, i));
            std::memcpy(Arrays::elementAt(sizes, i), &size, sizeof size);
        }
        ok = ok && writeArray(sizes, file);
        for (Index i = 0; ok && i < list->count; ++i) {
            WORD size = 0;
            std::memcpy(&size, Arrays::elementAt(sizes, i), sizeof size);
            ok = writeAll(file, Lists::bufferAt(list, i), size);
        }
        Arrays::destroy(sizes);
        return ok;
    }

    static Header* readArray(HORVAFILE file, Compare compare) {
        StreamHeader h;
        if (!readSignature(file, Format::kArraySignature) || !readHeader(file, false, h)) return nullptr;
        Header* a = build(h, compare ? compare : Family::defaultCompare());
        if (!a) return nullptr;
        if (!Format::readData(file, a->data, Arrays::bytesOf(a, a->count))) {
            Arrays::destroy(a);
            return nullptr;
        }
        return a;
    }

    static Header* readList(HORVAFILE file, const char* signature, Compare compare) {
        StreamHeader h;
        if (!readSignature(file, signature) || !readHeader(file, true, h)) return nullptr;
        Header* list = build(h, compare);
        if (!list) return nullptr;
        // Buffers join the list as they are completed, so destroying it frees exactly those.
        const Index count = list->count;
        list->count = 0;
        Header* sizes = readArray(file, nullptr);
        bool ok = sizes && sizes->elementSize == kSizeElement && sizes->count >= count;
        for (Index i = 0; ok && i < count; ++i) {
            WORD size = 0;
            std::memcpy(&size, Arrays::elementAt(sizes, i), sizeof size);
            void* buffer = OMEMALLOC(size, Arrays::isShared(list), FALSE);
            ok = buffer && readAll(file, buffer, size);
            if (!ok) {
                OMEMFREE(buffer);
                break;
            }
            *Lists::slotAt(list, i) = buffer;
            list->count = static_cast<Index>(i + 1);
        }
        if (sizes) Arrays::destroy(sizes);
        if (!ok) {
            Lists::destroy(list);
            return nullptr;
        }
        return list;
    }

    // The file variants: a file of their own, opened with an 8192-byte buffer. Write closes normally
    // after a whole stream and fills the caller's path buffer; otherwise it closes with force and deletes
    // the file, so that a failed write leaves none.
    template <class WriteStream>
    static BOOL writeFile(LPCSTR path, LPSTR fullPath, WORD size, WriteStream stream) {
        HORVAFILE file = openStreamFile(path, kWriteStyle);
        if (!file) return FALSE;
        char opened[kPathBuffer] = {};
        ORVAFILEGETPATHNAME(file, opened, sizeof opened);
        if (stream(file) && ORVAFILECLOSE(file, FALSE) == nullptr) {
            if (fullPath && size > 0 && OMEMISUSABLEPOINTER(fullPath)) lstrcpyn(fullPath, opened, size);
            return TRUE;
        }
        // The close only fails when the normal close already did.
        ORVAFILECLOSE(file, TRUE);
        ORVAFILEDELETE(opened);
        return FALSE;
    }

    template <class ReadStream>
    static Header* readFile(LPCSTR path, LPSTR fullPath, WORD size, ReadStream stream) {
        HORVAFILE file = openStreamFile(path, kReadStyle);
        if (!file) return nullptr;
        Header* container = stream(file);
        if (container && fullPath && size > 0 && OMEMISUSABLEPOINTER(fullPath))
            ORVAFILEGETPATHNAME(file, fullPath, size);
        ORVAFILECLOSE(file, TRUE);
        return container;
    }

  private:
    static constexpr WORD kSignatureBlock = 22;
    static constexpr size_t kSignatureText = 20;
    static constexpr size_t kSignatureLimit = 19;  // characters of the text that are written
    static constexpr WORD kStreamSlotSize = 4;     // a far pointer in the format
    static constexpr decltype(Header::elementSize) kSizeElement = sizeof(WORD);
    static constexpr WORD kStreamFileBuffer = 8192;
    static constexpr DWORD kReadStyle = OF_SHARE_DENY_NONE;
    static constexpr DWORD kWriteStyle = OF_CREATE | OF_SHARE_DENY_NONE | OF_WRITE;
    static constexpr size_t kPathBuffer = sizeof(OFSTRUCT{}.szPathName);
    static constexpr WORD kMaxBlock = 64;  // room for any header block

    // A header read from a stream, checked so that nothing built from it reaches outside its blocks.
    struct StreamHeader {
        DWORD flags = 0;
        DWORD growthStep = 0;
        DWORD minBufferSize = 0;
        DWORD elementSize = 0;
        DWORD count = 0;
        DWORD capacity = 0;
        DWORD userData = 0;
    };

    static void put(BYTE* block, FieldPlace place, DWORD value) {
        for (BYTE i = 0; i < place.size; ++i)
            block[place.offset + i] = static_cast<BYTE>(value >> (8 * i));
    }
    static DWORD get(const BYTE* block, FieldPlace place) {
        DWORD value = 0;
        for (BYTE i = 0; i < place.size; ++i)
            value |= static_cast<DWORD>(block[place.offset + i]) << (8 * i);
        return value;
    }
    static DWORD largestIn(FieldPlace place) {
        return place.size >= 4 ? 0xFFFFFFFFu : (DWORD{1} << (8 * place.size)) - 1;
    }
    static DWORD low32(const void* address) {
        return static_cast<DWORD>(reinterpret_cast<uintptr_t>(address));
    }

    static bool writeAll(HORVAFILE file, const void* bytes, WORD count) {
        return ORVAFILEWRITE(file, bytes, count) == count;
    }
    static bool readAll(HORVAFILE file, void* bytes, WORD count) {
        return count == 0 || ORVAFILEREAD(file, bytes, count) == count;
    }

    static bool writeSignature(HORVAFILE file, const char* text) {
        BYTE block[kSignatureBlock] = {};
        std::memcpy(block, text, std::min(std::strlen(text), kSignatureLimit));
        return writeAll(file, block, kSignatureBlock);
    }

    // The signature must be `expected`, and the version 0 or an earlier one (negative).
    static bool readSignature(HORVAFILE file, const char* expected) {
        BYTE block[kSignatureBlock];
        if (!readAll(file, block, kSignatureBlock)) return false;
        char text[kSignatureText + 1] = {};
        std::memcpy(text, block, kSignatureText);
        const auto version = static_cast<SHORT>(block[kSignatureText] | (block[kSignatureText + 1] << 8));
        return lstrcmp(text, expected) == 0 && version <= 0;
    }

    static bool writeHeader(HORVAFILE file, const Header* a, bool list) {
        constexpr HeaderLayout layout = Format::kLayout;
        static_assert(layout.blockSize <= kMaxBlock);
        BYTE block[kMaxBlock] = {};
        put(block, layout.flags, a->flags);
        const DWORD step = list ? std::min<DWORD>(largestIn(layout.growthStep),
                                                  DWORD{a->growthStep} * Lists::kSlotSize / kStreamSlotSize)
                                : DWORD{a->growthStep};
        put(block, layout.growthStep, step);
        put(block, layout.minBufferSize, a->minBufferSize);
        put(block, layout.elementSize, list ? DWORD{kStreamSlotSize} : DWORD{a->elementSize});
        put(block, layout.count, a->count);
        put(block, layout.capacity, a->capacity);
        put(block, layout.userData, a->userData);
        put(block, layout.data, low32(a->data));
        put(block, layout.compare, low32(reinterpret_cast<const void*>(a->compare)));
        return writeAll(file, block, layout.blockSize);
    }

    // Reads a header. A list's element size must be that of the format, and becomes a native pointer's;
    // its capacity is held to what the capacity rule allows a block of native pointers (never below its
    // count). The data block must stay below the family's block limit. The capacity is then held to what
    // the bytes left in the file could fill (an element of a list takes at least its recorded size
    // there), never below the count, so a short stream cannot make the reader reserve far more than it
    // holds.
    static bool readHeader(HORVAFILE file, bool list, StreamHeader& h) {
        constexpr HeaderLayout layout = Format::kLayout;
        BYTE block[kMaxBlock];
        if (!readAll(file, block, layout.blockSize)) return false;
        h.flags = get(block, layout.flags);
        h.growthStep = get(block, layout.growthStep);
        h.minBufferSize = get(block, layout.minBufferSize);
        h.elementSize = get(block, layout.elementSize);
        h.count = get(block, layout.count);
        h.capacity = get(block, layout.capacity);
        h.userData = get(block, layout.userData);
        if (h.elementSize == 0 || h.elementSize > Format::kMaxElementSize || h.count > h.capacity)
            return false;
        const DWORD streamElement = list ? DWORD{kSizeElement} : h.elementSize;
        if (list) {
            if (h.elementSize != kStreamSlotSize) return false;
            h.elementSize = Lists::kSlotSize;
            h.growthStep = std::max<DWORD>(1, h.growthStep * kStreamSlotSize / Lists::kSlotSize);
            const uint64_t limit = Family::Policy::kBlockLimit / Lists::kSlotSize - 1;
            if (h.count > limit) return false;
            h.capacity = static_cast<DWORD>(std::min<uint64_t>(h.capacity, limit));
        }
        if (uint64_t{h.capacity} * h.elementSize >= Family::Policy::kBlockLimit) return false;
        const LONG length = ORVAFILEGETLENGTH(file), position = ORVAFILEGETPOSITION(file);
        if (length < 0 || position < 0) return false;
        const uint64_t fillable = uint64_t(std::max<LONG>(0, length - position)) / streamElement;
        h.capacity =
            static_cast<DWORD>(std::min<uint64_t>(h.capacity, std::max<uint64_t>(h.count, fillable)));
        return true;
    }

    // A container with the header's fields, a data block of its capacity (contents not yet read) and the
    // given compare procedure.
    static Header* build(const StreamHeader& h, Compare compare) {
        const bool shared = (h.flags & kSharedFlag) != 0;
        auto* a = static_cast<Header*>(OMEMALLOC(sizeof(Header), shared, FALSE));
        if (!a) return nullptr;
        BYTE* data = Family::allocateBlock(uint64_t{h.capacity} * h.elementSize, shared);
        if (!data) {
            OMEMFREE(a);
            return nullptr;
        }
        a->flags = static_cast<decltype(a->flags)>(h.flags);
        a->growthStep = static_cast<decltype(a->growthStep)>(h.growthStep);
        a->minBufferSize = static_cast<WORD>(h.minBufferSize);
        a->elementSize = static_cast<decltype(a->elementSize)>(h.elementSize);
        a->count = static_cast<Index>(h.count);
        a->capacity = static_cast<Index>(h.capacity);
        a->userData = h.userData;
        a->data = data;
        a->compare = compare;
        return a;
    }

    static HORVAFILE openStreamFile(LPCSTR path, DWORD style) {
        HORVAFILE file = ORVAFILEOPEN(path, style);
        if (file) ORVAFILESETBUFFERSIZE(file, kStreamFileBuffer);  // a smaller buffer only costs speed
        return file;
    }
};

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_STREAM_OPERATIONS_H
