// Builds small Word for Windows documents for the tests: an information
// block, the text, a style sheet, a font table, the summary strings, the
// document properties and one character and one paragraph page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/wordperfect/wp_file_builder.h"

namespace lore::test {

inline void Set16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void SetLong(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PadTo(Bytes& b, size_t n) {
  if (b.size() < n) b.resize(n, 0);
}

struct WfwStyleSpec {
  int nameLength = 0;  // -1: no style (255); 0: built-in name; else the name's
  std::string name;
  bool hasChpx = false;
  Bytes chpx;
  bool hasPapx = false;
  Bytes papxSprms;  // after the style code and the six bytes
  uint8_t base = 222;
};

inline WfwStyleSpec StyleBuiltin() { return WfwStyleSpec(); }
inline WfwStyleSpec StyleNone() {
  WfwStyleSpec s;
  s.nameLength = -1;
  return s;
}
inline WfwStyleSpec StyleNamed(const std::string& name) {
  WfwStyleSpec s;
  s.nameLength = static_cast<int>(name.size());
  s.name = name;
  return s;
}

struct WfwRunSpec {
  uint32_t cp = 0;  // where the run begins, from the first text character
  Bytes chpx;       // empty: no exceptions
  int picture = -1; // a picture character's run: the index of its record
};

struct WfwParaSpec {
  uint32_t cp = 0;     // where the paragraph begins, from the first text character
  bool hasPapx = false;
  uint8_t stc = 0;
  Bytes sprms;
};

struct WfwNoteSpec {
  uint32_t refCp = 0;  // the reference mark in the main text
  std::string text;    // the note's text: its mark, its words and 13 10
};

struct WfwFieldSpec {
  uint32_t cp = 0;     // a field character (19, 20 or 21) in the main text
  uint8_t character = 19;
  uint8_t type = 0;
};

struct WfwBookmarkSpec {
  uint32_t start = 0;
  uint32_t end = 0;
  std::string name;
};

struct WfwDocSpec {
  bool oldLayout = false;
  uint8_t flags = 0;        // byte 0x0A
  uint8_t flags2 = 0;       // byte 0x0B
  uint16_t glossary = 0;    // word 0x92
  std::string text;
  std::vector<WfwRunSpec> runs;
  std::vector<WfwParaSpec> paragraphs;  // empty: one run without a PAPX
  uint16_t standardCount = 0;
  std::vector<WfwStyleSpec> styles;
  std::vector<std::string> fonts = {"Tms Rmn", "Symbol", "Helv"};
  std::vector<std::string> strings;  // associated strings 0.. (2 title, 3 subject)
  uint32_t revisionDate = 0;
  bool footnotes = false;   // a footnote reference table length of 8
  std::vector<WfwNoteSpec> footnoteTexts;
  std::vector<WfwNoteSpec> annotationTexts;
  std::vector<WfwFieldSpec> fields;
  std::vector<WfwBookmarkSpec> bookmarks;
  std::vector<Bytes> pictures;  // picture records, laid out after the text
};

// A picture record: total length, header length, kind, the bitmap or
// metafile fields, then the data.
inline Bytes WfwPictureRecord(uint16_t kind, uint16_t headerLength, const Bytes& data, uint16_t rows = 0,
                              uint16_t rowBytes = 0, uint16_t width = 0, uint16_t height = 0) {
  Bytes b(headerLength, 0);
  SetLong(b, 0, static_cast<uint32_t>(headerLength + data.size()));
  Set16(b, 4, headerLength);
  Set16(b, 6, kind);
  Set16(b, 8, width);
  Set16(b, 10, height);
  Set16(b, 18, rows);
  Set16(b, 20, rowBytes);
  b[22] = 1;
  b[23] = 1;
  Set16(b, 28, width);
  Set16(b, 30, height);
  Append(b, data);
  return b;
}

// A note text (its notes, then a closing 13 10 of its own), with the
// reference and text tables of the notes.
inline void WfwNotesLay(Bytes& b, const std::vector<WfwNoteSpec>& notes, uint32_t& textLength) {
  if (notes.empty()) return;
  std::string text;
  for (const WfwNoteSpec& n : notes) text += n.text;
  text += "\r\n";
  textLength = static_cast<uint32_t>(text.size());
  b.insert(b.end(), text.begin(), text.end());
}

inline uint32_t WfwPlcWrite(Bytes& b, const std::vector<uint32_t>& cps, size_t entries, size_t dataSize) {
  const uint32_t at = static_cast<uint32_t>(b.size());
  for (uint32_t cp : cps) Put32(b, cp);
  b.insert(b.end(), entries * dataSize, 0);
  return at;
}

constexpr uint32_t kWfwTextStart = 0x180;

inline Bytes WfwBuild(const WfwDocSpec& d) {
  Bytes b(kWfwTextStart, 0);
  // Offsets 0x10C to 0x145 of the newer layout lie 12 lower in the older.
  auto at = [&d](size_t off) { return d.oldLayout && off >= 0x10C && off < 0x146 ? off - 12 : off; };
  Set16(b, 0, d.oldLayout ? 0xA59B : 0xA5DB);
  Set16(b, 2, d.oldLayout ? 33 : 45);
  b[0x0A] = d.flags;
  b[0x0B] = d.flags2;
  Set16(b, 0x92, d.glossary);
  b.insert(b.end(), d.text.begin(), d.text.end());
  uint32_t footnoteLength = 0, annotationLength = 0;
  WfwNotesLay(b, d.footnoteTexts, footnoteLength);
  WfwNotesLay(b, d.annotationTexts, annotationLength);
  const uint32_t textEnd = static_cast<uint32_t>(b.size());
  SetLong(b, 0x18, kWfwTextStart);
  SetLong(b, 0x1C, textEnd);
  SetLong(b, 0x34, static_cast<uint32_t>(d.text.size()));
  if (d.footnotes) Set16(b, 0x68, 8);
  SetLong(b, 0x38, footnoteLength);
  SetLong(b, 0x44, annotationLength);
  // Note tables: the references (n + 1 positions and their data), the texts
  // (n + 2 positions).
  struct NoteTables {
    const std::vector<WfwNoteSpec>* notes;
    size_t refs, texts, data;
  } const noteTables[] = {{&d.footnoteTexts, 0x64, 0x6A, 2}, {&d.annotationTexts, 0x70, 0x76, 0}};
  for (const NoteTables& t : noteTables) {
    if (t.notes->empty()) continue;
    std::vector<uint32_t> refs, texts;
    uint32_t textAt = 0;
    for (const WfwNoteSpec& n : *t.notes) {
      refs.push_back(n.refCp);
      texts.push_back(textAt);
      textAt += static_cast<uint32_t>(n.text.size());
    }
    refs.push_back(static_cast<uint32_t>(d.text.size() + 1));
    texts.push_back(textAt);
    texts.push_back(textAt + 2);
    const uint32_t refsPos = WfwPlcWrite(b, refs, t.notes->size(), t.data);
    SetLong(b, t.refs, refsPos);
    Set16(b, t.refs + 4, static_cast<uint16_t>(b.size() - refsPos));
    const uint32_t textsPos = WfwPlcWrite(b, texts, 0, 0);
    SetLong(b, t.texts, textsPos);
    Set16(b, t.texts + 4, static_cast<uint16_t>(b.size() - textsPos));
  }
  if (!d.fields.empty()) {
    std::vector<uint32_t> cps;
    for (const WfwFieldSpec& f : d.fields) cps.push_back(f.cp);
    cps.push_back(static_cast<uint32_t>(d.text.size()));
    const uint32_t pos = WfwPlcWrite(b, cps, 0, 0);
    for (const WfwFieldSpec& f : d.fields) {
      b.push_back(f.character);
      b.push_back(f.type);
    }
    SetLong(b, 0xB8, pos);
    Set16(b, 0xBC, static_cast<uint16_t>(b.size() - pos));
  }
  if (!d.bookmarks.empty()) {
    const uint32_t names = static_cast<uint32_t>(b.size());
    Put16(b, 0);
    for (const WfwBookmarkSpec& m : d.bookmarks) {
      b.push_back(static_cast<uint8_t>(m.name.size()));
      b.insert(b.end(), m.name.begin(), m.name.end());
    }
    Set16(b, names, static_cast<uint16_t>(b.size() - names));
    SetLong(b, 0xD6, names);
    Set16(b, 0xDA, static_cast<uint16_t>(b.size() - names));
    std::vector<uint32_t> starts, ends;
    for (const WfwBookmarkSpec& m : d.bookmarks) {
      starts.push_back(m.start);
      ends.push_back(m.end);
    }
    starts.push_back(static_cast<uint32_t>(d.text.size()));
    ends.push_back(static_cast<uint32_t>(d.text.size()));
    const uint32_t startsPos = WfwPlcWrite(b, starts, d.bookmarks.size(), 4);
    SetLong(b, 0xDC, startsPos);
    Set16(b, 0xE0, static_cast<uint16_t>(b.size() - startsPos));
    const uint32_t endsPos = WfwPlcWrite(b, ends, 0, 0);
    SetLong(b, 0xE2, endsPos);
    Set16(b, 0xE6, static_cast<uint16_t>(b.size() - endsPos));
  }

  std::vector<uint32_t> picturePos;
  for (const Bytes& pic : d.pictures) {
    picturePos.push_back(static_cast<uint32_t>(b.size()) | 0x03000000u);  // a high byte that is not 0
    Append(b, pic);
  }

  // Style sheet.
  Bytes names, chpx, papx, table;
  for (const WfwStyleSpec& s : d.styles) {
    if (s.nameLength < 0) {
      names.push_back(255);
    } else {
      names.push_back(static_cast<uint8_t>(s.nameLength));
      names.insert(names.end(), s.name.begin(), s.name.begin() + s.nameLength);
    }
    if (s.hasChpx) {
      chpx.push_back(static_cast<uint8_t>(s.chpx.size()));
      Append(chpx, s.chpx);
    } else {
      chpx.push_back(255);
    }
    if (s.hasPapx) {
      papx.push_back(static_cast<uint8_t>(7 + s.papxSprms.size()));
      const size_t index = static_cast<size_t>(&s - d.styles.data());
      papx.push_back(static_cast<uint8_t>(index - d.standardCount));
      papx.insert(papx.end(), 6, 0);
      Append(papx, s.papxSprms);
    } else {
      papx.push_back(255);
    }
    table.push_back(0);
    table.push_back(s.base);
  }
  const uint32_t sheetPos = static_cast<uint32_t>(b.size());
  Put16(b, d.standardCount);
  for (const Bytes* t : {&names, &chpx, &papx}) {
    Put16(b, static_cast<uint16_t>(t->size() + 2));
    Append(b, *t);
  }
  Put16(b, static_cast<uint16_t>(d.styles.size()));
  Append(b, table);
  SetLong(b, 0x5E, sheetPos);
  Set16(b, 0x62, static_cast<uint16_t>(b.size() - sheetPos));

  // Font table: [L][family byte(s)][name NUL].
  const uint32_t fontPos = static_cast<uint32_t>(b.size());
  Put16(b, 0);
  for (const std::string& f : d.fonts) {
    const size_t head = d.oldLayout ? 1 : 2;
    b.push_back(static_cast<uint8_t>(head + f.size() + 1));
    b.insert(b.end(), head, 0);
    b.insert(b.end(), f.begin(), f.end());
    b.push_back(0);
  }
  Set16(b, fontPos, static_cast<uint16_t>(b.size() - fontPos));
  SetLong(b, 0xB2, fontPos);
  Set16(b, 0xB6, static_cast<uint16_t>(b.size() - fontPos));

  // Associated strings and document properties.
  const uint32_t stringsPos = static_cast<uint32_t>(b.size());
  Put16(b, 0);
  for (const std::string& s : d.strings) {
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
  Set16(b, stringsPos, static_cast<uint16_t>(b.size() - stringsPos));
  SetLong(b, at(0x118), stringsPos);
  Set16(b, at(0x11C), static_cast<uint16_t>(b.size() - stringsPos));
  const uint32_t dopPos = static_cast<uint32_t>(b.size());
  b.insert(b.end(), 0x20, 0);
  SetLong(b, dopPos + 0x18, d.revisionDate);
  SetLong(b, at(0x112), dopPos);

  // One character page and one paragraph page (a single run without a
  // paragraph property).
  PadTo(b, (b.size() + 511) / 512 * 512);
  const uint16_t charPage = static_cast<uint16_t>(b.size() / 512);
  Bytes page(512, 0);
  std::vector<WfwRunSpec> runs = d.runs;
  for (WfwRunSpec& run : runs) {
    if (run.picture < 0) continue;
    run.chpx.assign(d.oldLayout ? 12 : 18, 0);
    run.chpx[1] = 0x02;
    SetLong(run.chpx, d.oldLayout ? 8 : 14, picturePos[static_cast<size_t>(run.picture)]);
  }
  if (runs.empty() || runs.front().cp != 0) runs.insert(runs.begin(), WfwRunSpec{});
  const size_t n = runs.size();
  for (size_t i = 0; i < n; ++i) SetLong(page, 4 * i, kWfwTextStart + runs[i].cp);
  SetLong(page, 4 * n, textEnd);
  size_t propertyAt = 510;
  for (size_t i = 0; i < n; ++i) {
    if (runs[i].chpx.empty()) continue;
    propertyAt = (propertyAt - runs[i].chpx.size() - 1) & ~size_t{1};
    page[propertyAt] = static_cast<uint8_t>(runs[i].chpx.size());
    for (size_t k = 0; k < runs[i].chpx.size(); ++k) page[propertyAt + 1 + k] = runs[i].chpx[k];
    page[4 * (n + 1) + i] = static_cast<uint8_t>(propertyAt / 2);
  }
  page[511] = static_cast<uint8_t>(n);
  Append(b, page);
  Bytes paraPage(512, 0);
  std::vector<WfwParaSpec> paras = d.paragraphs;
  if (paras.empty() || paras.front().cp != 0) paras.insert(paras.begin(), WfwParaSpec{});
  const size_t m = paras.size();
  for (size_t i = 0; i < m; ++i) SetLong(paraPage, 4 * i, kWfwTextStart + paras[i].cp);
  SetLong(paraPage, 4 * m, textEnd);
  propertyAt = 510;
  for (size_t i = 0; i < m; ++i) {
    if (!paras[i].hasPapx) continue;
    const size_t words = (7 + paras[i].sprms.size() + 1) / 2;
    propertyAt = (propertyAt - 2 * words - 1) & ~size_t{1};
    paraPage[propertyAt] = static_cast<uint8_t>(words);
    paraPage[propertyAt + 1] = paras[i].stc;
    for (size_t k = 0; k < paras[i].sprms.size(); ++k) paraPage[propertyAt + 8 + k] = paras[i].sprms[k];
    paraPage[4 * (m + 1) + i] = static_cast<uint8_t>(propertyAt / 2);
  }
  paraPage[511] = static_cast<uint8_t>(m);
  Append(b, paraPage);
  Set16(b, at(0x13E), charPage);
  Set16(b, at(0x140), static_cast<uint16_t>(charPage + 1));
  Set16(b, at(0x142), 1);
  Set16(b, at(0x144), 1);
  return b;
}

}  // namespace lore::test
