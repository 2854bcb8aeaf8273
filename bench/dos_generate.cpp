// Writes a Word for DOS document of n paragraphs of about 190 characters,
// each paragraph a bold word and plain text, for the peak-memory checks.
// Near the format's limit (16-bit page numbers) at about 35,000 paragraphs.
//
//   dos_generate PARAGRAPHS OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace {

// The file is laid out in units of this size and the header refers to them by number; page 0 is
// the header itself, so the text starts at byte 128.
constexpr uint32_t kPage = 128;
// Runs of a page with room left for their (shared) properties.
constexpr size_t kRunsPerPage = 19;

// Stores the low 16 bits, low byte first; higher bits are dropped, and both bytes must already
// exist in the buffer.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// Rounds up to a whole page: 300 bytes become 384, and 384 stay 384.
void Pad(std::vector<uint8_t>& b) { b.resize((b.size() + kPage - 1) / kPage * kPage, 0); }

struct Run {
  uint32_t limit;
  std::vector<uint8_t> property;
};

// Pages of 19 runs, each distinct property stored once at the page's end.
void Pages(std::vector<uint8_t>& b, const std::vector<Run>& runs) {
  // Limits are byte offsets in the file, so the first run begins right after the header page; each
  // later page begins where the last run before it ended.
  uint32_t start = kPage;
  for (size_t first = 0; first < runs.size(); first += kRunsPerPage) {
    const size_t at = b.size();
    b.resize(at + kPage, 0);
    Put32(b, at, start);
    // Properties fill the page downwards from the count byte at 127 while the run entries grow up
    // from byte 4: 19 entries of 6 bytes end before byte 118, which leaves 9 bytes for properties.
    size_t free = 127;
    std::vector<std::pair<std::vector<uint8_t>, size_t>> stored;
    const size_t n = std::min(kRunsPerPage, runs.size() - first);
    for (size_t i = 0; i < n; ++i) {
      const Run& r = runs[first + i];
      // 0 can stand for "not stored yet" because bytes 0 to 3 hold the page's start offset.
      size_t offset = 0;
      for (const auto& [property, where] : stored)
        if (property == r.property) offset = where;
      if (offset == 0) {
        free -= 1 + r.property.size();
        b[at + free] = static_cast<uint8_t>(r.property.size());
        std::memcpy(b.data() + at + free + 1, r.property.data(), r.property.size());
        offset = free;
        stored.emplace_back(r.property, free);
      }
      Put32(b, at + 4 + 6 * i, r.limit);
      // Offsets count from byte 4: {0x00, 0x41} stored first in a page takes 3 bytes at 124 and is
      // recorded as 120.
      Put16(b, at + 8 + 6 * i, static_cast<uint32_t>(offset - 4));
      start = r.limit;
    }
    b[at + 127] = static_cast<uint8_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dos_generate PARAGRAPHS OUTPUT\n");
    return 2;
  }
  const long paragraphs = std::atol(argv[1]);
  const std::string filler =
      " paragraph of plain text that a generator wrote to fill the document, with enough words in it to look "
      "like a real one, ending in the usual way";
  std::vector<uint8_t> b(kPage, 0);
  std::vector<Run> chars, paras;
  for (long i = 0; i < paragraphs; ++i) {
    const std::string word = "Para" + std::to_string(i);
    b.insert(b.end(), word.begin(), word.end());
    chars.push_back(Run{static_cast<uint32_t>(b.size()), {0x00, 0x41}});
    b.insert(b.end(), filler.begin(), filler.end());
    b.push_back('\r');
    b.push_back('\n');
    chars.push_back(Run{static_cast<uint32_t>(b.size()), {0x00}});
    paras.push_back(Run{static_cast<uint32_t>(b.size()), {0x3C}});
  }
  // Taken before the padding, so that the zero fill does not count as text.
  const uint32_t textEnd = static_cast<uint32_t>(b.size());
  Pad(b);
  Pages(b, chars);
  const uint32_t paraPage = static_cast<uint32_t>(b.size() / kPage);
  Pages(b, paras);
  const uint32_t end = static_cast<uint32_t>(b.size() / kPage);
  // The header fields below hold 16 bits, and Put16 would cut a larger page number short.
  if (end > 0xFFFF) {
    std::fprintf(stderr, "dos_generate: %ld paragraphs need more than 65535 pages\n", paragraphs);
    return 1;
  }
  Put16(b, 0, 0xBE31);
  Put16(b, 4, 0xAB00);
  Put32(b, 14, textEnd);
  Put16(b, 18, paraPage);
  // These fields all get the number of the zero page that the next line appends.
  for (size_t at : {20, 22, 28, 120}) Put16(b, at, end);
  b.resize(b.size() + kPage, 0);
  FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size()) return 1;
  return std::fclose(f) == 0 ? 0 : 1;
}
