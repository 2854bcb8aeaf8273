// A tiny builder of WordPerfect 5.x files for the tests: header, index
// blocks, packets and document area, laid out byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lore::test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
inline void Set32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void AppendText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// A 16-byte header with the given document-area position.
inline Bytes WpHeaderBytes(uint32_t bodyStart, uint8_t minor = 1, uint16_t encryption = 0) {
  Bytes b = {0xFF, 'W', 'P', 'C'};
  Put32(b, bodyStart);
  b.push_back(1);     // product
  b.push_back(0x0A);  // document
  b.push_back(0);     // major
  b.push_back(minor);
  Put16(b, encryption);
  Put16(b, 0);
  return b;
}

struct WpPacket {
  uint16_t type;
  Bytes data;
};

// A whole file: header, one chain of index blocks holding the packets (four
// entries a block, the last ended with a type-0 entry or padded with empty
// ones), the packets' data, then the document area.
inline Bytes WpFile(const std::vector<WpPacket>& packets, const Bytes& body, uint8_t minor = 1) {
  size_t blocks = packets.empty() ? 0 : (packets.size() + 3) / 4;
  size_t dataStart = 16 + 50 * blocks;
  size_t dataSize = 0;
  for (const WpPacket& p : packets) dataSize += p.data.size();
  uint32_t bodyStart = static_cast<uint32_t>(dataStart + dataSize);
  Bytes file = WpHeaderBytes(bodyStart, minor);
  uint32_t at = static_cast<uint32_t>(dataStart);
  for (size_t blk = 0; blk < blocks; ++blk) {
    Bytes block = {0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00};
    Put32(block, blk + 1 < blocks ? static_cast<uint32_t>(16 + 50 * (blk + 1)) : 0);
    for (size_t i = 0; i < 4; ++i) {
      size_t k = blk * 4 + i;
      if (k < packets.size()) {
        Put16(block, packets[k].type);
        Put32(block, static_cast<uint32_t>(packets[k].data.size()));
        Put32(block, at);
        at += static_cast<uint32_t>(packets[k].data.size());
      } else {
        Put16(block, 0xFFFF);
        Put32(block, 0);
        Put32(block, 0);
      }
    }
    Append(file, block);
  }
  for (const WpPacket& p : packets) Append(file, p.data);
  Append(file, body);
  return file;
}

// A variable-length group: code, subfunction, length, data, length,
// subfunction, code.
inline Bytes WpGroup(uint8_t code, uint8_t sub, const Bytes& data) {
  Bytes b = {code, sub};
  uint16_t length = static_cast<uint16_t>(data.size() + 4);
  Put16(b, length);
  Append(b, data);
  Put16(b, length);
  b.push_back(sub);
  b.push_back(code);
  return b;
}

}  // namespace lore::test
