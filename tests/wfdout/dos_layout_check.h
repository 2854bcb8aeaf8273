// A reader of the Word for DOS file layout of its own, sharing nothing with
// the writer: the header's words, the character and paragraph pages with
// runs consecutive from 128 to the text end and every property inside its
// page, and the footnote table. The tests and the fuzz target use it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"

namespace lore::wfdtest {

using Bytes = std::vector<uint8_t>;

// Little-endian reads that give 0 beyond the end of the data. A caller for whom 0 is a valid value
// must check the range itself.
inline uint16_t W(const Bytes& d, size_t at) { return at + 2 <= d.size() ? LoadU16le(&d[at]) : 0; }
inline uint32_t L(const Bytes& d, size_t at) { return at + 4 <= d.size() ? LoadU32le(&d[at]) : 0; }

// One run of a property page: its span and its stored property.
struct DosPageRun {
  // The limit is the first position after the run and the start of the next. The property stays
  // empty both when the run has none and when its offset or length was refused.
  uint32_t start = 0, limit = 0;
  Bytes property;
};

// Everything the structural check found; `problems` empty when the file is
// sound.
struct DosLayout {
  std::vector<std::string> problems;
  uint32_t textEnd = 0;
  // Page numbers, counted in units of 128 bytes from the start of the file.
  uint16_t charPage = 0, paraPage = 0, footnotePage = 0, afterFootnotes = 0;
  std::string sheetName;
  std::vector<DosPageRun> charRuns, paraRuns;
  std::vector<std::pair<uint32_t, uint32_t>> footnotes;  // reference, text position
};

// The runs of the pages first..last-1; every run consecutive from 128 to
// the text end, every property inside its page.
inline void PagesCheck(const Bytes& d, uint32_t first, uint32_t last, uint32_t textEnd,
                       const char* kind, DosLayout& out, std::vector<DosPageRun>& runs) {
  uint32_t expected = 128;
  auto fail = [&](const std::string& what) { out.problems.push_back(std::string(kind) + ": " + what); };
  if (first >= last) fail("no pages");
  for (uint32_t page = first; page < last; ++page) {
    // A page starts with the 4-byte position of its first run, followed by entries of 6 bytes: the
    // run's limit and the offset of its property. The last byte, 127, holds the number of runs; 20
    // of them end at byte 124.
    const size_t base = size_t{page} * 128;
    if (base + 128 > d.size()) return fail("page beyond the file");
    const uint8_t count = d[base + 127];
    if (count == 0 || count > 20) fail("page " + std::to_string(page) + " holds " + std::to_string(count) + " runs");
    uint32_t start = L(d, base);
    if (start != expected) fail("page " + std::to_string(page) + " starts at " + std::to_string(start));
    for (uint8_t i = 0; i < count && i < 20; ++i) {
      DosPageRun run;
      run.start = start;
      run.limit = L(d, base + 4 + 6u * i);
      const uint16_t offset = W(d, base + 8 + 6u * i);
      if (run.limit < run.start) fail("a run goes back");
      // 0xFFFF stands for a run without a property. Other offsets count from byte 4 of the page,
      // where the entries begin.
      if (offset != 0xFFFF) {
        // The property has to lie behind all the entries, and its length byte before the count in
        // byte 127. With 3 runs the smallest offset is 18.
        if (offset < 6u * count || size_t{offset} + 4 >= 127) {
          fail("property offset " + std::to_string(offset));
        } else {
          const uint8_t n = d[base + 4 + offset];
          // The bytes may run up to the count but not over it. At offset 120 the length byte is at
          // 124, so at most 2 bytes can follow.
          if (n == 0 || 4u + offset + 1u + n > 127u) fail("property of " + std::to_string(n) + " bytes");
          else run.property.assign(d.begin() + static_cast<long>(base + 5 + offset),
                                   d.begin() + static_cast<long>(base + 5 + offset + n));
        }
      }
      start = run.limit;
      runs.push_back(run);
    }
    // Carried to the next page, which has to begin where this one ended; after the last page it
    // has to be the text end.
    expected = start;
  }
  if (expected != textEnd) fail("runs end at " + std::to_string(expected) + ", text at " + std::to_string(textEnd));
}

// Checks the header first, then the pages, then the footnotes. Most problems are collected and the
// check goes on; it gives up where the size or the page order makes the later parts unreadable.
inline DosLayout DosLayoutCheck(const Bytes& d) {
  DosLayout out;
  auto fail = [&](const std::string& what) { out.problems.push_back(what); };
  if (d.size() < 128 || d.size() % 128 != 0) {
    fail("size " + std::to_string(d.size()));
    return out;
  }
  if (W(d, 0) != 0xBE31 || W(d, 2) != 0 || W(d, 4) != 0xAB00) fail("magic");
  if (d[116] != 3) fail("version byte");
  for (size_t at : {6, 8, 10, 12, 96, 98, 100, 117})
    if (d[at] != 0) fail("non-zero header byte " + std::to_string(at));
  out.textEnd = L(d, 14);
  // The header has no word for this page: it is the text end rounded up to a whole page. A text
  // end of 300 gives (300 + 127) / 128 = 3, so the page starts at byte 384.
  out.charPage = static_cast<uint16_t>((out.textEnd + 127) / 128);
  out.paraPage = W(d, 18);
  out.footnotePage = W(d, 20);
  out.afterFootnotes = W(d, 22);
  for (size_t at : {24, 26, 28, 118, 120, 122, 124})
    if (W(d, at) != out.afterFootnotes) fail("page word " + std::to_string(at));
  if (size_t{out.afterFootnotes} * 128 != d.size()) fail("the file does not end after the footnote table");
  const auto name = reinterpret_cast<const char*>(&d[30]);
  // The field is 66 bytes, from 30 to 95, and needs a NUL within them.
  const size_t nameLength = strnlen(name, 66);
  if (nameLength == 66) fail("sheet name without its NUL");
  out.sheetName.assign(name, nameLength);
  if (out.sheetName.find('/') != std::string::npos) fail("sheet name with a folder");
  for (size_t at = 30 + nameLength; at < 96; ++at)
    if (d[at] != 0) fail("bytes after the sheet name");
  if (out.textEnd < 128 || out.paraPage <= out.charPage || out.footnotePage <= out.paraPage ||
      out.afterFootnotes < out.footnotePage) {
    fail("pages out of order");
    return out;
  }
  PagesCheck(d, out.charPage, out.paraPage, out.textEnd, "character pages", out, out.charRuns);
  PagesCheck(d, out.paraPage, out.footnotePage, out.textEnd, "paragraph pages", out, out.paraRuns);
  // Equal page numbers mean a file without footnotes, and no table is read.
  if (out.afterFootnotes > out.footnotePage) {
    const size_t base = size_t{out.footnotePage} * 128;
    const uint16_t n = W(d, base);
    // The count is stored twice and includes the closing entry, so one footnote already gives 2.
    if (n < 2 || W(d, base + 2) != n) fail("footnote counts");
    uint32_t reference = 0;
    for (uint16_t i = 0; i + 1 < n; ++i) {
      const uint32_t ref = L(d, base + 4 + 8u * i), text = L(d, base + 8 + 8u * i);
      if (i > 0 && ref <= reference) fail("footnote references out of order");
      reference = ref;
      out.footnotes.emplace_back(ref, text);
    }
    const uint32_t close = L(d, base + 4 + 8u * (n - 1u));
    // The table counts from the start of the text, which lies 128 bytes into the file; both words
    // of the closing entry hold the text's length.
    if (close != out.textEnd - 128 || L(d, base + 8 + 8u * (n - 1u)) != close) fail("closing footnote entry");
    // References ascend, so comparing the last one with the first footnote's text is enough for
    // all of them.
    if (!out.footnotes.empty() && out.footnotes.back().first >= out.footnotes.front().second)
      fail("a footnote reference inside the footnote text");
    for (const auto& [ref, text] : out.footnotes)
      if (text + 128 > out.textEnd || d[128 + ref] != 5) fail("footnote entry");
  }
  return out;
}

// One problem to a line, and an empty string for a layout without problems.
inline std::string Problems(const DosLayout& layout) {
  std::string all;
  for (const std::string& p : layout.problems) all += p + "\n";
  return all;
}

}  // namespace lore::wfdtest
