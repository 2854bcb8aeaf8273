// Writes a minimal Word for Windows 2.0 document of a chosen size for the
// benchmarks: one long paragraph with a character run every few kilobytes,
// or many short paragraphs with a bold word on every line.
//
//   wfw2_generate paragraph BYTES OUTPUT    one paragraph of about BYTES bytes
//   wfw2_generate paragraphs COUNT OUTPUT   COUNT short paragraphs
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTextStart = 0x180;
constexpr size_t kPage = 512;
constexpr size_t kRunsPerPage = 100;
constexpr size_t kLongRunBytes = 4096;

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Set(std::string& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit",     "amet",   "consectetur",
                              "adipiscing", "elit", "sed", "do",   "eiusmod", "tempor"};

struct Run {
  uint32_t start;
  bool bold;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: wfw2_generate paragraph BYTES OUTPUT | paragraphs COUNT OUTPUT\n");
    return 2;
  }
  const bool many = std::strcmp(argv[1], "paragraphs") == 0;
  const uint64_t amount = std::strtoull(argv[2], nullptr, 10);
  std::string doc(kTextStart, '\0');
  std::vector<Run> runs;
  if (many) {
    for (uint64_t n = 0; n < amount; ++n) {
      doc += kWords[n % 12];
      doc += ' ';
      runs.push_back({static_cast<uint32_t>(doc.size()), true});
      doc += kWords[(n + 5) % 12];
      runs.push_back({static_cast<uint32_t>(doc.size()), false});
      doc += " ";
      doc += kWords[(n + 7) % 12];
      doc += "\r\n";
    }
  } else {
    uint64_t n = 0;
    while (doc.size() < kTextStart + amount) {
      if ((doc.size() - kTextStart) / kLongRunBytes >= runs.size())
        runs.push_back({static_cast<uint32_t>(doc.size()), runs.size() % 2 == 1});
      doc += kWords[n++ % 12];
      doc += ' ';
    }
    doc += "\r\n";
  }
  if (runs.empty() || runs.front().start != kTextStart) runs.insert(runs.begin(), Run{kTextStart, false});
  const uint32_t textEnd = static_cast<uint32_t>(doc.size());

  std::string fib(kTextStart, '\0');
  Set(fib, 0, 0xA5DB, 2);
  Set(fib, 2, 45, 2);
  Set(fib, 0x18, kTextStart, 4);
  Set(fib, 0x1C, textEnd, 4);
  Set(fib, 0x34, textEnd - kTextStart, 4);

  // Style sheet: Normal alone, with its built-in name and no properties.
  const uint32_t sheet = static_cast<uint32_t>(doc.size());
  Put(doc, 0, 2);
  Put(doc, 3, 2);
  doc.push_back(0);
  Put(doc, 3, 2);
  doc.push_back(static_cast<char>(255));
  Put(doc, 3, 2);
  doc.push_back(static_cast<char>(255));
  Put(doc, 1, 2);
  doc.push_back(0);
  doc.push_back(static_cast<char>(222));
  Set(fib, 0x5E, sheet, 4);
  Set(fib, 0x62, static_cast<uint32_t>(doc.size() - sheet), 2);
  // Fonts.
  const uint32_t fonts = static_cast<uint32_t>(doc.size());
  Put(doc, 0, 2);
  for (const char* name : {"Tms Rmn", "Symbol", "Helv"}) {
    doc.push_back(static_cast<char>(2 + std::strlen(name) + 1));
    Put(doc, 0, 2);
    doc += name;
    doc.push_back(0);
  }
  Set(doc, fonts, static_cast<uint32_t>(doc.size() - fonts), 2);
  Set(fib, 0xB2, fonts, 4);
  Set(fib, 0xB6, static_cast<uint32_t>(doc.size() - fonts), 2);

  // Character pages of up to 100 runs, then one paragraph page.
  doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
  const uint32_t firstPage = static_cast<uint32_t>(doc.size() / kPage);
  uint32_t pages = 0;
  for (size_t at = 0; at < runs.size(); at += kRunsPerPage, ++pages) {
    const size_t n = std::min(kRunsPerPage, runs.size() - at);
    std::string page(kPage, '\0');
    for (size_t i = 0; i < n; ++i) Set(page, 4 * i, runs[at + i].start, 4);
    Set(page, 4 * n, at + n < runs.size() ? runs[at + n].start : textEnd, 4);
    page[508] = 1;  // the bold CHPX at offset 508
    page[509] = 1;
    for (size_t i = 0; i < n; ++i) page[4 * (n + 1) + i] = runs[at + i].bold ? static_cast<char>(254) : 0;
    page[511] = static_cast<char>(n);
    doc += page;
  }
  std::string para(kPage, '\0');
  Set(para, 0, kTextStart, 4);
  Set(para, 4, textEnd, 4);
  para[511] = 1;
  doc += para;
  Set(fib, 0x13E, firstPage, 2);
  Set(fib, 0x140, firstPage + pages, 2);
  Set(fib, 0x142, pages, 2);
  Set(fib, 0x144, 1, 2);
  if (firstPage + pages >= 0xFFFF) {
    std::fprintf(stderr, "wfw2_generate: too large for 16-bit page numbers\n");
    return 1;
  }
  doc.replace(0, kTextStart, fib);
  FILE* out = std::fopen(argv[3], "wb");
  if (!out || std::fwrite(doc.data(), 1, doc.size(), out) != doc.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "wfw2_generate: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
