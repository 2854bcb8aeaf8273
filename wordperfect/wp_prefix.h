// The document prefix: the chain of index blocks between the header and the
// document area, and the packets its entries point to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_header.h"
#include "wordperfect/wp_input.h"
#include "wordperfect/wp_summary.h"

namespace lore {

// Index block layout.
constexpr uint32_t kWpIndexFirstBlock = 16;
constexpr size_t kWpIndexBlockSize = 50;
constexpr size_t kWpIndexNext = 6;      // 32-bit position of the next block, 0 = last
constexpr size_t kWpIndexEntries = 10;  // four packet entries
constexpr size_t kWpIndexEntryCount = 4;
constexpr size_t kWpPacketEntrySize = 10;  // type word, length and position longs
static_assert(kWpIndexEntries + kWpIndexEntryCount * kWpPacketEntrySize == kWpIndexBlockSize,
              "four entries fill the block");
// A chain longer than this is taken as broken and ends.
constexpr size_t kWpIndexBlockCap = 16384;

// Packet types.
constexpr uint16_t kWpPacketEnd = 0;
constexpr uint16_t kWpPacketEmpty = 0xFFFF;
constexpr uint16_t kWpPacketSummary = 1;
constexpr uint16_t kWpPacketInitialCodes = 3;
constexpr uint16_t kWpPacketFontPool = 7;
constexpr uint16_t kWpPacketPictureTable = 8;
constexpr uint16_t kWpPacketFontList = 15;
constexpr uint16_t kWpPacketStyleFirst = 256;
constexpr uint16_t kWpPacketStyleLast = 511;

// Style packet: a 22-byte record, the name NUL-terminated from byte 0.
constexpr size_t kWpStyleRecordSize = 22;
constexpr size_t kWpStyleUnusedFlag = 21;  // 0 = the entry is not used
constexpr uint8_t kWpStyleDeleted = 0x7F;  // first byte of an entry not used
constexpr size_t kWpStyleCap = 256;

struct WpPacketEntry {
  uint16_t type = 0;
  uint32_t length = 0;
  uint32_t pos = 0;
};

// What the reader takes from the prefix. Positions are 0 when the packet is
// absent; every packet kept lies inside the file.
struct WpPrefix {
  uint32_t initialCodesPos = 0;
  uint32_t initialCodesLength = 0;  // 0 = no initial codes
  uint32_t fontPoolPos = 0;         // 0 = no font-name pool
  uint32_t fontPoolLength = 0;
  uint32_t pictureTablePos = 0;
  uint16_t pictureCount = 0;
  WpFontTable fonts;
  WpSummary summary;
  std::vector<std::string> styles;  // names of the character styles to define
  size_t packetsSeen = 0;  // packet entries met in the chain
};

// Walks the index chain from position 16 and reads the packets. Returns 0, or
// 2 when the document area begins inside an index block (a body start that
// cannot be right). A broken chain or packet ends the walk or is passed over.
int16_t WpPrefixRead(WpInput& input, const WpHeader& header, WpPrefix& prefix);

// The walk alone: calls `visit` for every packet entry that is neither empty
// nor the end mark, in chain order, until the end mark, a zero next position,
// a block seen before, a block outside the prefix or the block cap. Returns 0,
// or 2 as above.
template <typename Visit>
int16_t WpIndexWalk(WpInput& input, const WpHeader& header, Visit&& visit);

int16_t WpIndexWalkImpl(WpInput& input, const WpHeader& header,
                        void (*visit)(void*, const WpPacketEntry&), void* context);

template <typename Visit>
int16_t WpIndexWalk(WpInput& input, const WpHeader& header, Visit&& visit) {
  return WpIndexWalkImpl(
      input, header,
      [](void* context, const WpPacketEntry& entry) { (*static_cast<Visit*>(context))(entry); },
      &visit);
}

}  // namespace lore
