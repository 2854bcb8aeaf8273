#include "wordperfect/wp_prefix.h"

#include <unordered_set>

#include "platform/bytes.h"

namespace lore {

int16_t WpIndexWalkImpl(WpInput& input, const WpHeader& header,
                        void (*visit)(void*, const WpPacketEntry&), void* context) {
  // A document area right behind the header leaves no room for a prefix.
  if (header.bodyStart == kWpIndexFirstBlock) return 0;
  std::unordered_set<uint32_t> visited;
  uint8_t block[kWpIndexBlockSize];
  uint32_t pos = kWpIndexFirstBlock;
  while (pos != 0 && visited.size() < kWpIndexBlockCap) {
    // Index blocks lie between the header and the document area: a block that
    // the document area starts inside means the body start is wrong; a block
    // at or past it is not part of the prefix.
    if (pos < header.bodyStart && header.bodyStart - pos < kWpIndexBlockSize) return kWpHeaderUnreadable;
    if (pos < kWpIndexFirstBlock || pos >= header.bodyStart) break;
    if (!visited.insert(pos).second) break;
    ByteCursor c = input.CursorAt(pos, kWpIndexBlockSize, block);
    if (!c.ok()) break;
    uint32_t next = 0;
    c.Skip(kWpIndexNext);
    c.U32le(next);
    for (size_t i = 0; i < kWpIndexEntryCount; ++i) {
      WpPacketEntry entry;
      c.U16le(entry.type);
      c.U32le(entry.length);
      c.U32le(entry.pos);
      if (entry.type == kWpPacketEnd) return 0;
      if (entry.type != kWpPacketEmpty) visit(context, entry);
    }
    pos = next;
  }
  return 0;
}

namespace {

bool PacketInFile(const WpPacketEntry& entry, const WpHeader& header) {
  return RangeFits(entry.pos, entry.length, header.fileSize);
}

struct FontListRef {
  WpPacketEntry list;
  uint32_t poolPos = 0;
  uint32_t poolLength = 0;
};

void StyleRead(WpInput& input, const WpPacketEntry& entry, std::vector<std::string>& styles) {
  if (styles.size() >= kWpStyleCap || entry.length < kWpStyleRecordSize) return;
  uint8_t record[kWpStyleRecordSize];
  if (!input.ReadAt(entry.pos, record, sizeof record)) return;
  if (record[0] == kWpStyleDeleted || record[kWpStyleUnusedFlag] == 0) return;
  std::string name;
  for (size_t i = 0; i < kWpStyleUnusedFlag && record[i] != 0; ++i)
    name.push_back(static_cast<char>(record[i] < 0x20 ? ' ' : record[i]));
  if (!name.empty()) styles.push_back(name);
}

}  // namespace

int16_t WpPrefixRead(WpInput& input, const WpHeader& header, WpPrefix& prefix) {
  prefix = WpPrefix{};
  bool haveList = false;
  FontListRef fontList;
  WpPacketEntry summary;
  bool haveSummary = false;
  int16_t status = WpIndexWalk(input, header, [&](const WpPacketEntry& entry) {
    ++prefix.packetsSeen;
    if (!PacketInFile(entry, header)) return;  // a packet that is not there
    switch (entry.type) {
      case kWpPacketSummary:
        summary = entry;
        haveSummary = true;
        break;
      case kWpPacketInitialCodes:
        prefix.initialCodesPos = entry.pos;
        prefix.initialCodesLength = entry.length;
        break;
      case kWpPacketFontPool:
        prefix.fontPoolPos = entry.pos;
        prefix.fontPoolLength = entry.length;
        break;
      case kWpPacketPictureTable: {
        uint8_t count[2];
        prefix.pictureTablePos = entry.pos;
        prefix.pictureCount = entry.length >= sizeof count && input.ReadAt(entry.pos, count, sizeof count)
                                  ? LoadU16le(count)
                                  : 0;
        break;
      }
      case kWpPacketFontList:
        // A list read before any pool takes its names from the pool that
        // comes later in the chain.
        fontList = FontListRef{entry, prefix.fontPoolPos, prefix.fontPoolLength};
        haveList = true;
        break;
      default:
        if (entry.type >= kWpPacketStyleFirst && entry.type <= kWpPacketStyleLast)
          StyleRead(input, entry, prefix.styles);
        break;
    }
  });
  if (status != 0) return status;
  if (haveList) {
    if (fontList.poolPos == 0) {
      fontList.poolPos = prefix.fontPoolPos;
      fontList.poolLength = prefix.fontPoolLength;
    }
    if (fontList.poolPos != 0)
      WpFontListRead(input, fontList.list.pos, fontList.list.length, fontList.poolPos, fontList.poolLength,
                     prefix.fonts);
  }
  if (haveSummary) WpSummaryRead(input, summary.pos, summary.length, prefix.summary);
  return 0;
}

}  // namespace lore
