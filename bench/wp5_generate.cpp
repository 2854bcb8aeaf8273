// Writes a WordPerfect 5.1 document of a chosen size for the benchmarks and
// the peak-memory checks: one long record of text lines, or many short
// paragraphs.
//
//   wp5_generate record BYTES OUTPUT       one record of about BYTES bytes
//   wp5_generate paragraphs COUNT OUTPUT   COUNT short paragraphs
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kHardReturn = 0x0A;
constexpr uint8_t kSoftReturn = 0x0D;
constexpr uint32_t kHeaderSize = 16;  // the body follows the header at once
constexpr size_t kLineLength = 72;

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Header() {
  std::string h = "\xFFWPC";
  Put(h, kHeaderSize, 4);
  h.push_back(1);     // product
  h.push_back(0x0A);  // a document
  h.push_back(0);     // major version
  h.push_back(1);     // minor version: 5.1
  Put(h, 0, 2);       // not encrypted
  Put(h, 0, 2);
  return h;
}

const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit",     "amet",   "consectetur",
                              "adipiscing", "elit", "sed", "do",   "eiusmod", "tempor"};

// One line of words, different from line to line.
std::string Line(uint64_t n) {
  std::string line;
  for (uint64_t w = n; line.size() < kLineLength; w = w * 7 + 3) {
    if (!line.empty()) line.push_back(' ');
    line += kWords[w % (sizeof kWords / sizeof kWords[0])];
  }
  return line;
}

bool Flush(std::FILE* f, std::string& chunk) {
  const bool ok = std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
  chunk.clear();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "record") != 0 && std::strcmp(argv[1], "paragraphs") != 0)) {
    std::fprintf(stderr, "usage: wp5_generate record BYTES OUTPUT | paragraphs COUNT OUTPUT\n");
    return 2;
  }
  const bool oneRecord = std::strcmp(argv[1], "record") == 0;
  const uint64_t amount = std::strtoull(argv[2], nullptr, 10);
  std::FILE* f = std::fopen(argv[3], "wb");
  if (f == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  std::string chunk = Header();
  bool ok = true;
  if (oneRecord) {
    // Lines joined by soft returns: one paragraph, one record.
    uint64_t written = 0;
    for (uint64_t n = 0; written < amount && ok; ++n) {
      chunk += Line(n);
      chunk.push_back(static_cast<char>(kSoftReturn));
      written += kLineLength + 1;
      if (chunk.size() > 65536) ok = Flush(f, chunk);
    }
    chunk.push_back(static_cast<char>(kHardReturn));
  } else {
    for (uint64_t n = 0; n < amount && ok; ++n) {
      chunk += "Paragraph " + std::to_string(n + 1) + ": " + Line(n).substr(0, 30);
      chunk.push_back(static_cast<char>(kHardReturn));
      if (chunk.size() > 65536) ok = Flush(f, chunk);
    }
  }
  ok = ok && Flush(f, chunk);
  ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : 1;
}
