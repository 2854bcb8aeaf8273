// A strict check of an exported WordPerfect 5.1 document, written from the
// file layout alone: the header, the one index block and its packets, the
// picture table, and every code of the document area. It shares no code
// with the writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lore::wpcheck {

inline uint16_t W(const std::string& f, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(f[at]) | (static_cast<uint8_t>(f[at + 1]) << 8));
}
inline uint32_t L(const std::string& f, size_t at) {
  return static_cast<uint32_t>(W(f, at)) | (static_cast<uint32_t>(W(f, at + 2)) << 16);
}
inline uint8_t B(const std::string& f, size_t at) { return static_cast<uint8_t>(f[at]); }

struct Report {
  std::vector<std::string> problems;
  uint32_t area = 0;           // position of the document area
  uint32_t summaryLength = 0;
  size_t groups = 0;           // variable-length groups met, nested ones too
  size_t figureBoxes = 0;
  size_t footnotes = 0;
  bool ok() const { return problems.empty(); }
};

namespace detail {

inline void Fail(Report& r, const std::string& what, size_t at) {
  if (r.problems.size() < 20) r.problems.push_back(what + " at " + std::to_string(at));
}

// The codes of [from, to); groups are checked whole and the bodies of
// headers, footers and footnotes walked in turn.
inline void Walk(const std::string& f, size_t from, size_t to, Report& r, int depth) {
  size_t i = from;
  while (i < to && r.problems.size() < 20) {
    const uint8_t b = B(f, i);
    if ((b >= 0x20 && b <= 0x7F) || b == 0x0A || b == 0x0C || b == 0x0D) {
      ++i;
      continue;
    }
    size_t fixed = 0;
    if (b == 0xC0) fixed = 4;
    if (b == 0xC1) fixed = 9;
    if (b == 0xC3 || b == 0xC4) fixed = 3;
    if (fixed) {
      if (to - i < fixed || B(f, i + fixed - 1) != b) {
        Fail(r, "broken fixed code " + std::to_string(b), i);
        return;
      }
      i += fixed;
      continue;
    }
    if (b >= 0xD0) {
      if (to - i < 8) {
        Fail(r, "group cut short", i);
        return;
      }
      const uint8_t sub = B(f, i + 1);
      const uint16_t length = W(f, i + 2);
      if (length < 4 || to - i < static_cast<size_t>(length) + 4) {
        Fail(r, "group length out of range", i);
        return;
      }
      const size_t end = i + length;  // the closing length word
      if (W(f, end) != length || B(f, end + 2) != sub || B(f, end + 3) != b) {
        Fail(r, "group not mirrored", i);
        return;
      }
      ++r.groups;
      if (b == 0xDA && sub == 0) ++r.figureBoxes;
      if (b == 0xD6 && sub == 0) ++r.footnotes;
      // Header and footer text from 18 data bytes on; a footnote's from 16,
      // after its note-number code.
      if (b == 0xD5 && depth == 0 && length >= 4 + 18) Walk(f, i + 4 + 18, end, r, depth + 1);
      if (b == 0xD6 && depth < 2 && length >= 4 + 16) {
        if (B(f, i + 4 + 15) != 0x8D) Fail(r, "footnote without its number code", i);
        Walk(f, i + 4 + 16, end, r, depth + 1);
      }
      i += static_cast<size_t>(length) + 4;
      continue;
    }
    Fail(r, "stray byte " + std::to_string(b), i);
    return;
  }
}

}  // namespace detail

inline Report Check(const std::string& f) {
  Report r;
  if (f.size() < 82) {
    detail::Fail(r, "file shorter than its prefix", 0);
    return r;
  }
  if (f.compare(0, 4, "\xFFWPC") != 0) detail::Fail(r, "signature", 0);
  if (B(f, 8) != 1 || B(f, 9) != 0x0A || B(f, 10) != 0 || B(f, 11) != 1)
    detail::Fail(r, "product, type or version", 8);
  if (W(f, 12) != 0 || W(f, 14) != 0) detail::Fail(r, "encryption or reserved word", 12);
  if (W(f, 16) != 0xFFFB || W(f, 18) != 5 || W(f, 20) != 50 || L(f, 22) != 0)
    detail::Fail(r, "index block head", 16);
  if (W(f, 26) != 6 || L(f, 28) != 8 || L(f, 32) != 66) detail::Fail(r, "packet 6 entry", 26);
  r.summaryLength = L(f, 38);
  if (W(f, 36) != 1 || L(f, 42) != 74) detail::Fail(r, "summary entry", 36);
  const uint64_t pictures = 74ull + r.summaryLength;
  if (W(f, 46) != 8 || L(f, 48) != 2 || L(f, 52) != pictures) detail::Fail(r, "picture entry", 46);
  if (W(f, 56) != 0 || L(f, 58) != 0 || L(f, 62) != 0) detail::Fail(r, "end entry", 56);
  if (f.compare(66, 8, std::string("\x08\x00\x7C\x00\x78\x00\x00\x00", 8)) != 0)
    detail::Fail(r, "packet 6", 66);
  r.area = L(f, 4);
  if (pictures + 2 > f.size() || r.area != pictures + 2) {
    detail::Fail(r, "document area not behind the picture table", 4);
    return r;
  }
  if (W(f, static_cast<size_t>(pictures)) != 0) detail::Fail(r, "picture count", pictures);
  detail::Walk(f, r.area, f.size(), r, 0);
  return r;
}

inline std::string Problems(const Report& r) {
  std::string all;
  for (const std::string& p : r.problems) all += p + "\n";
  return all;
}

}  // namespace lore::wpcheck
