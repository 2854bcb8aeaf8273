// A tiny builder of Word for DOS files for the tests: header, text, character
// and paragraph property pages, footnote and bookmark tables, summary, and
// style sheets, laid out byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lore::test {

using Bytes = std::vector<uint8_t>;

// Stores a little-endian word or long at `at`, growing the bytes to it.
inline void Poke16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Poke32(Bytes& b, size_t at, uint32_t v) {
  Poke16(b, at, static_cast<uint16_t>(v));
  Poke16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
inline void PadToPage(Bytes& b) { b.resize((b.size() + 127) / 128 * 128, 0); }

// A run: its limit as a text offset (from 0 = byte 128) and its stored
// property bytes; `none` for a run without a stored property.
struct RunSpec {
  uint32_t end;
  Bytes property;
  bool none = false;
};

struct FootnoteSpec {
  uint32_t reference;  // text offsets
  uint32_t textStart;
};

struct DosDoc {
  std::string text;              // main text and footnote texts
  std::vector<RunSpec> chars;
  std::vector<RunSpec> paras;
  std::vector<FootnoteSpec> footnotes;  // plus the closing entry, made here
  Bytes bookmarkTable;                  // the bookmark page's bytes, as given
  Bytes summary;                        // the summary page's bytes, as given
  std::string styleSheet;               // header offset 30
  uint16_t docType = 0;
  uint8_t flags117 = 0;
  uint16_t word96 = 0;
  bool bookmarkEndZero = false;  // word 120 left 0, as version 0 writes it

  // One paragraph (ending CR LF in `text`) a standard paragraph run.
  static Bytes StandardPap() { return Bytes{0x3C}; }

  Bytes Build() const {
    Bytes b(128, 0);
    Poke16(b, 0, 0xBE31);
    Poke16(b, 2, docType);
    Poke16(b, 4, 0xAB00);
    b.resize(128 + text.size());
    if (!text.empty()) std::memcpy(b.data() + 128, text.data(), text.size());
    const uint32_t textEnd = static_cast<uint32_t>(128 + text.size());
    Poke32(b, 14, textEnd);
    std::memcpy(b.data() + 30, styleSheet.data(), styleSheet.size() < 66 ? styleSheet.size() : 66);
    b[117] = flags117;
    Poke16(b, 96, word96);
    PadToPage(b);
    Pages(b, chars);
    Poke16(b, 18, static_cast<uint16_t>(b.size() / 128));
    Pages(b, paras);
    Poke16(b, 20, static_cast<uint16_t>(b.size() / 128));
    if (!footnotes.empty()) {
      const size_t at = b.size();
      Poke16(b, at, static_cast<uint16_t>(footnotes.size() + 1));
      size_t e = at + 4;
      for (const FootnoteSpec& f : footnotes) {
        Poke32(b, e, f.reference);
        Poke32(b, e + 4, f.textStart);
        e += 8;
      }
      Poke32(b, e, static_cast<uint32_t>(text.size() + 1));
      Poke32(b, e + 4, static_cast<uint32_t>(text.size()));
      PadToPage(b);
    }
    Poke16(b, 22, static_cast<uint16_t>(b.size() / 128));
    if (!bookmarkTable.empty()) {
      b.insert(b.end(), bookmarkTable.begin(), bookmarkTable.end());
      PadToPage(b);
    }
    if (!bookmarkEndZero) Poke16(b, 120, static_cast<uint16_t>(b.size() / 128));
    if (!summary.empty()) {
      Poke16(b, 28, static_cast<uint16_t>(b.size() / 128));
      b.insert(b.end(), summary.begin(), summary.end());
      PadToPage(b);
    } else {
      Poke16(b, 28, static_cast<uint16_t>(b.size() / 128));
    }
    b.resize(b.size() + 128, 0);  // a closing page, as Word leaves
    return b;
  }

  // Pages of at most `perPage` runs, the properties stored from the page's
  // end backwards.
  static void Pages(Bytes& b, const std::vector<RunSpec>& runs, size_t perPage = 20) {
    uint32_t start = 128;
    for (size_t first = 0; first < runs.size(); first += perPage) {
      Bytes page(128, 0);
      Poke32(page, 0, start);
      size_t free = 127;
      const size_t n = runs.size() - first < perPage ? runs.size() - first : perPage;
      for (size_t i = 0; i < n; ++i) {
        const RunSpec& r = runs[first + i];
        Poke32(page, 4 + 6 * i, 128 + r.end);
        uint16_t offset = 0xFFFF;
        if (!r.none) {
          free -= 1 + r.property.size();
          page[free] = static_cast<uint8_t>(r.property.size());
          std::memcpy(page.data() + free + 1, r.property.data(), r.property.size());
          offset = static_cast<uint16_t>(free - 4);
        }
        Poke16(page, 8 + 6 * i, offset);
        start = 128 + r.end;
      }
      page[127] = static_cast<uint8_t>(n);
      b.insert(b.end(), page.begin(), page.end());
    }
  }
};

// A style sheet: entries of usage code, key and name, with one character and
// one paragraph run per entry (or the runs given).
struct SheetEntrySpec {
  uint8_t usage;
  std::string name;
  Bytes chp;  // empty: a run without a stored property
  Bytes pap;
};

inline Bytes DosSheet(const std::vector<SheetEntrySpec>& entries) {
  Bytes b(128, 0);
  Poke16(b, 0, 0xBE31);
  Poke16(b, 2, 2);
  Poke16(b, 4, 0xAB00);
  std::vector<RunSpec> chars, paras;
  for (size_t i = 0; i < entries.size(); ++i) {
    Bytes e(32, ' ');
    e[0] = entries[i].usage;
    e[1] = 'X';
    e[2] = 'X';
    std::memcpy(e.data() + 3, entries[i].name.data(), entries[i].name.size() < 28 ? entries[i].name.size() : 28);
    e[31] = '\n';
    b.insert(b.end(), e.begin(), e.end());
    const uint32_t end = static_cast<uint32_t>(32 * (i + 1));
    chars.push_back(RunSpec{end, entries[i].chp, entries[i].chp.empty()});
    paras.push_back(RunSpec{end, entries[i].pap, entries[i].pap.empty()});
  }
  Poke32(b, 14, static_cast<uint32_t>(b.size()));
  PadToPage(b);
  DosDoc::Pages(b, chars);
  Poke16(b, 18, static_cast<uint16_t>(b.size() / 128));
  DosDoc::Pages(b, paras);
  Poke16(b, 20, static_cast<uint16_t>(b.size() / 128));
  Poke16(b, 22, static_cast<uint16_t>(b.size() / 128));
  b.resize(b.size() + 128, 0);
  return b;
}

}  // namespace lore::test
