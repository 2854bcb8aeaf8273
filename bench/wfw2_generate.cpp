// Writes a minimal Word for Windows 2.0 document of a chosen size for the
// benchmarks: one long paragraph with a character run every few kilobytes,
// or many short paragraphs with a bold word on every line, and with a
// numbering field every 20 paragraphs and a footnote every 50 as well.
//
//   wfw2_generate paragraph BYTES OUTPUT    one paragraph of about BYTES bytes
//   wfw2_generate paragraphs COUNT OUTPUT   COUNT short paragraphs
//   wfw2_generate notes COUNT OUTPUT        the same with fields and footnotes
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the whole file in one string and writes it at the end. The text goes in first, behind a
// blank header, while the places of runs, fields and footnotes are noted; style sheet, fonts,
// position tables and 512-byte pages follow. Their offsets are gathered in a separate header,
// which replaces the blank one last. Runs hold file offsets, but field and footnote positions are
// relative to their text.
constexpr uint32_t kTextStart = 0x180;
constexpr size_t kPage = 512;
// A full page takes 101 four-byte positions and 100 offset bytes, 504 in all, which stays clear of
// the bold entry at 508 and the count at 511.
constexpr size_t kRunsPerPage = 100;
constexpr size_t kLongRunBytes = 4096;
// The tables' lengths are words: at most this many entries fit.
constexpr uint64_t kFieldEvery = 20;
// Each mark takes 6 bytes and the closing position 4, so 10,000 marks, or 5,000 fields, make
// 60,004 bytes, under the 65,535 a word can hold.
constexpr size_t kFieldsMax = 10000;
constexpr uint64_t kNoteEvery = 50;
constexpr size_t kNotesMax = 8000;

// Low byte first: 3 in two bytes becomes 03 00. Bits above the given width are dropped silently,
// hence the limits on table entries and page numbers.
void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Set(std::string& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit",     "amet",   "consectetur",
                              "adipiscing", "elit", "sed", "do",   "eiusmod", "tempor"};

// start is a file offset, header included. A run lasts until the next one starts, and the last one
// to the end of all text, footnotes too.
struct Run {
  uint32_t start;
  bool bold;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: wfw2_generate paragraph BYTES OUTPUT | paragraphs COUNT OUTPUT | notes COUNT OUTPUT\n");
    return 2;
  }
  const bool notes = std::strcmp(argv[1], "notes") == 0;
  const bool many = notes || std::strcmp(argv[1], "paragraphs") == 0;
  std::vector<uint32_t> fieldCps, noteRefs;
  std::string noteText;
  std::vector<uint32_t> noteStarts;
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
      if (notes && n % kFieldEvery == 0 && fieldCps.size() + 2 <= kFieldsMax) {
        fieldCps.push_back(static_cast<uint32_t>(doc.size() - kTextStart));
        doc += "\x13 AUTONUM ";
        fieldCps.push_back(static_cast<uint32_t>(doc.size() - kTextStart));
        doc += "\x15";
      }
      if (notes && n % kNoteEvery == 0 && noteRefs.size() < kNotesMax) {
        noteRefs.push_back(static_cast<uint32_t>(doc.size() - kTextStart));
        doc += "\x02";
        noteStarts.push_back(static_cast<uint32_t>(noteText.size()));
        noteText += "\x02 A note on ";
        noteText += kWords[n % 12];
        noteText += ".\r\n";
      }
      doc += "\r\n";
    }
  } else {
    uint64_t n = 0;
    while (doc.size() < kTextStart + amount) {
      // A run opens at the first word boundary on or after each multiple of 4,096 bytes, plain and
      // bold by turns: the first at 0 is plain, the second near 4,096 bold.
      if ((doc.size() - kTextStart) / kLongRunBytes >= runs.size())
        runs.push_back({static_cast<uint32_t>(doc.size()), runs.size() % 2 == 1});
      doc += kWords[n++ % 12];
      doc += ' ';
    }
    doc += "\r\n";
  }
  // The runs must cover the text from its first byte. With short paragraphs "lorem " puts the
  // first bold run at 0x186, so a plain one is added at 0x180.
  if (runs.empty() || runs.front().start != kTextStart) runs.insert(runs.begin(), Run{kTextStart, false});
  const uint32_t mainLength = static_cast<uint32_t>(doc.size() - kTextStart);
  if (!noteText.empty()) {
    // Two more positions close the list, the start and the end of a last empty paragraph, so n
    // notes give n + 2 positions.
    noteStarts.push_back(static_cast<uint32_t>(noteText.size()));
    noteText += "\r\n";
    noteStarts.push_back(static_cast<uint32_t>(noteText.size()));
    doc += noteText;
  }
  const uint32_t textEnd = static_cast<uint32_t>(doc.size());

  std::string fib(kTextStart, '\0');
  Set(fib, 0, 0xA5DB, 2);
  Set(fib, 2, 45, 2);
  Set(fib, 0x18, kTextStart, 4);
  Set(fib, 0x1C, textEnd, 4);
  Set(fib, 0x34, mainLength, 4);
  Set(fib, 0x38, static_cast<uint32_t>(noteText.size()), 4);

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
    // Counts what follows this byte: two bytes, the name and its closing zero, so 7 for Helv.
    doc.push_back(static_cast<char>(2 + std::strlen(name) + 1));
    Put(doc, 0, 2);
    doc += name;
    doc.push_back(0);
  }
  Set(doc, fonts, static_cast<uint32_t>(doc.size() - fonts), 2);
  Set(fib, 0xB2, fonts, 4);
  Set(fib, 0xB6, static_cast<uint32_t>(doc.size() - fonts), 2);

  // Field and footnote tables: positions, then each entry's data.
  if (!fieldCps.empty()) {
    const uint32_t at = static_cast<uint32_t>(doc.size());
    for (uint32_t cp : fieldCps) Put(doc, cp, 4);
    Put(doc, mainLength, 4);
    for (size_t i = 0; i < fieldCps.size(); ++i) {
      // Positions were pushed in pairs, so even entries are field starts and odd ones are ends.
      doc.push_back(i % 2 == 0 ? '\x13' : '\x15');
      doc.push_back(54);  // AUTONUM
    }
    Set(fib, 0xB8, at, 4);
    Set(fib, 0xBC, static_cast<uint32_t>(doc.size() - at), 2);
  }
  if (!noteRefs.empty()) {
    const uint32_t refs = static_cast<uint32_t>(doc.size());
    for (uint32_t cp : noteRefs) Put(doc, cp, 4);
    Put(doc, mainLength + 1, 4);
    for (size_t i = 0; i < noteRefs.size(); ++i) Put(doc, 1, 2);
    Set(fib, 0x64, refs, 4);
    Set(fib, 0x68, static_cast<uint32_t>(doc.size() - refs), 2);
    const uint32_t texts = static_cast<uint32_t>(doc.size());
    for (uint32_t cp : noteStarts) Put(doc, cp, 4);
    Set(fib, 0x6A, texts, 4);
    Set(fib, 0x6E, static_cast<uint32_t>(doc.size() - texts), 2);
  }

  // Character pages of up to 100 runs, then one paragraph page.
  doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
  // Page numbers count 512-byte units from the start of the file, so the padding above has to come
  // first.
  const uint32_t firstPage = static_cast<uint32_t>(doc.size() / kPage);
  uint32_t pages = 0;
  for (size_t at = 0; at < runs.size(); at += kRunsPerPage, ++pages) {
    const size_t n = std::min(kRunsPerPage, runs.size() - at);
    std::string page(kPage, '\0');
    for (size_t i = 0; i < n; ++i) Set(page, 4 * i, runs[at + i].start, 4);
    Set(page, 4 * n, at + n < runs.size() ? runs[at + n].start : textEnd, 4);
    page[508] = 1;  // the bold CHPX at offset 508
    page[509] = 1;
    // The offset is in two-byte units, so 254 points at byte 508; 0 means the run has no
    // properties of its own.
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
  // Set has already cut the numbers to 16 bits, so a larger document must stop here, before the
  // output is opened. The limit is close to 32 MB.
  if (firstPage + pages >= 0xFFFF) {
    std::fprintf(stderr, "wfw2_generate: too large for 16-bit page numbers\n");
    return 1;
  }
  doc.replace(0, kTextStart, fib);
  FILE* out = std::fopen(argv[3], "wb");
  // The result of fclose counts too, since buffered data may fail to reach the disk only then.
  if (!out || std::fwrite(doc.data(), 1, doc.size(), out) != doc.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "wfw2_generate: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
