// The 16-byte header that opens every WordPerfect 5.x file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

// Byte offsets inside the header.
constexpr size_t kWpHeaderSize = 16;
constexpr size_t kWpHeaderSignature = 0;   // 0xFF 'W' 'P' 'C'
constexpr size_t kWpHeaderBodyStart = 4;   // 32-bit position of the document area
constexpr size_t kWpHeaderProduct = 8;     // 1 = WordPerfect
constexpr size_t kWpHeaderFileType = 9;    // 0x0A = document
constexpr size_t kWpHeaderMajor = 10;      // 0 for 5.x
constexpr size_t kWpHeaderMinor = 11;      // 0 = 5.0, 1 = 5.1
constexpr size_t kWpHeaderEncryption = 12; // non-zero: a protected document

constexpr uint8_t kWpSignature[4] = {0xFF, 'W', 'P', 'C'};
constexpr uint8_t kWpProductWordPerfect = 1;
constexpr uint8_t kWpFileTypeDocument = 0x0A;
constexpr uint8_t kWpMajorVersion5 = 0;
constexpr uint8_t kWpMinorVersion51 = 1;

// Results of the header check, the import's own results.
constexpr int16_t kWpHeaderOk = 0;
constexpr int16_t kWpHeaderUnreadable = 2;
constexpr int16_t kWpHeaderForeign = 3;
constexpr int16_t kWpHeaderProtected = 4;

struct WpHeader {
  uint32_t bodyStart = 0;   // position of the document area
  uint8_t minorVersion = 0; // 0 = 5.0, 1 = 5.1
  uint64_t fileSize = 0;
};

// Classifies the first bytes of a file of `fileSize` bytes: 0 a WordPerfect
// 5.0/5.1 document (header filled), 2 a header that cannot be read or a body
// start outside the file, 3 not such a document, 4 a protected one.
int16_t WpHeaderParse(const uint8_t* bytes, size_t count, uint64_t fileSize, WpHeader& header);

}  // namespace lore
