// DDE packing: the status word of WM_DDE_ACK and the flag word that opens DDEDATA, DDEADVISE and DDEPOKE
// blocks, with the clipboard format word after it and the data after that.
#ifndef ORVA_FORMATS_DDE_H
#define ORVA_FORMATS_DDE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/bytes.h"

namespace orva::formats {

inline constexpr std::uint16_t kDdeAck = 0x8000;           // fAck: the request was done
inline constexpr std::uint16_t kDdeBusy = 0x4000;          // fBusy: refused for now
inline constexpr std::uint16_t kDdeAckRequested = 0x8000;  // fAckReq of DDEDATA and DDEADVISE
inline constexpr std::uint16_t kDdeDeferUpdate = 0x4000;   // fDeferUpd of DDEADVISE
inline constexpr std::uint16_t kDdeRelease = 0x2000;       // fRelease of DDEDATA and DDEPOKE
inline constexpr std::uint16_t kDdeResponse = 0x1000;      // fResponse of DDEDATA: the answer to a request
inline constexpr std::size_t kDdeHeaderSize = 4;           // the flag word and the format word

struct DdeAckStatus {
    bool ack = false;
    bool busy = false;
    std::uint8_t appReturnCode = 0;

    friend bool operator==(const DdeAckStatus&, const DdeAckStatus&) = default;
};

constexpr std::uint16_t packDdeAck(const DdeAckStatus& s) {
    return static_cast<std::uint16_t>((s.ack ? kDdeAck : 0) | (s.busy ? kDdeBusy : 0) | s.appReturnCode);
}
constexpr DdeAckStatus unpackDdeAck(std::uint16_t status) {
    return {(status & kDdeAck) != 0, (status & kDdeBusy) != 0, static_cast<std::uint8_t>(status & 0xFF)};
}

// The head of a DDEDATA, DDEADVISE or DDEPOKE block.
struct DdeBlockHeader {
    std::uint16_t flags = 0;   // kDde... bits of the block's kind
    std::uint16_t format = 0;  // CF_TEXT, ...
};

// A block of the header and `data`, ready to copy into a shared memory block.
std::vector<std::uint8_t> packDdeBlock(const DdeBlockHeader& header, Bytes data);
// The header of a block of `size` bytes; nothing when it is shorter than the header.
std::optional<DdeBlockHeader> unpackDdeHeader(Bytes block);
// The text of a CF_TEXT block: the bytes after the header up to the first NUL or the end of the block.
std::string ddeBlockText(Bytes block);

}  // namespace orva::formats

#endif
