// The prefix of an exported WordPerfect 5.1 document: the 16-byte header,
// one index block of four entries, packet 6, the document summary and an
// empty picture table. The document area follows; its position is patched
// into the header once the area is copied behind the prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wordperfect/wp_writer_sink.h"

namespace lore {

// Where the prefix's pieces lie.
constexpr uint32_t kWpOutIndexBlock = 16;
constexpr uint32_t kWpOutPacket6 = 66;
constexpr uint32_t kWpOutSummary = 74;
constexpr uint32_t kWpOutSummaryLengthField = 38;  // length long of the summary entry
constexpr uint32_t kWpOutPicturesPosField = 52;    // position long of the picture-table entry
constexpr uint16_t kWpPacketSix = 6;
constexpr size_t kWpPacketSixSize = 8;
constexpr uint16_t kWpPictureTableSize = 2;

// The summary's texts as they are written; each is cut to its field.
struct WpSummaryTexts {
  std::string title;
  std::string subject;
  std::string author;
  std::string abstract;
};

// Longest texts of the summary fields.
constexpr size_t kWpOutTitleSize = 68;
constexpr size_t kWpOutSubjectMax = 161;
constexpr size_t kWpOutAuthorMax = 61;
constexpr size_t kWpOutAbstractMax = 781;

// Writes the prefix from position 0 and returns the position of the picture
// table (its count word 0 is written too); the document area begins 2 bytes
// further on.
uint32_t WpPrefixWrite(WpSink& document, const WpSummaryTexts& texts);

// The summary texts of the running export's lorebank: the title, and the
// class-2 resources "Subject", "Author" and "Abstract" (empty when missing).
WpSummaryTexts WpSummaryTextsGet();

}  // namespace lore
