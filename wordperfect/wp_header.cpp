/*
 * Sorts a file by its opening bytes, stopping at the first test that fails, and hands on the body
 * position only when all have passed.
 */
#include "wordperfect/wp_header.h"

#include <cstring>

#include "platform/bytes.h"

namespace lore {

int16_t WpHeaderParse(const uint8_t* bytes, size_t count, uint64_t fileSize, WpHeader& header) {
  // Clearing first means that a failed check leaves default values, never those of an earlier
  // file.
  header = WpHeader{};
  ByteCursor c(bytes, count < kWpHeaderSize ? count : kWpHeaderSize);
  uint8_t signature[4];
  uint32_t bodyStart = 0;
  uint8_t product = 0, fileType = 0, major = 0, minor = 0;
  uint16_t encryption = 0;
  c.Bytes(signature, sizeof signature);
  c.U32le(bodyStart);
  c.U8(product);
  c.U8(fileType);
  c.U8(major);
  c.U8(minor);
  c.U16le(encryption);
  if (!c.ok()) return kWpHeaderUnreadable;
  if (std::memcmp(signature, kWpSignature, sizeof signature) != 0 || product != kWpProductWordPerfect ||
      fileType != kWpFileTypeDocument || major != kWpMajorVersion5 || minor > kWpMinorVersion51) {
    return kWpHeaderForeign;
  }
  // Tested after the signature and version, since the encryption word has this meaning only in a
  // file of the right kind.
  if (encryption != 0) return kWpHeaderProtected;
  // The document area lies behind the header and inside the file; anything
  // else cannot be read.
  if (bodyStart < kWpHeaderSize || bodyStart > fileSize) return kWpHeaderUnreadable;
  header.bodyStart = bodyStart;
  header.minorVersion = minor;
  header.fileSize = fileSize;
  return kWpHeaderOk;
}

}  // namespace lore
