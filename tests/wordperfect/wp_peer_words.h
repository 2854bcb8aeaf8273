// Word lists for comparing an import's text with a peer reader's output.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lore::peerwords {

// Words: runs of ASCII letters and digits and of two-byte UTF-8 letters
// (Latin-1, and with `cyrillic` also U+0400 to U+04FF); punctuation,
// symbols and typographic quotes separate words.
inline std::vector<std::string> Words(const std::string& text, bool cyrillic = false) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    const uint8_t next = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    // Latin-1 letters: U+00C0 to U+00FF without the multiplication and
    // division signs.
    const bool latinLetter = (b == 0xC3 && (next & 0xC0) == 0x80 && next != 0x97 && next != 0xB7) ||
                             (cyrillic && (b == 0xD0 || b == 0xD1 || b == 0xD2 || b == 0xD3) && (next & 0xC0) == 0x80);
    if (b < 0x80 && std::isalnum(b)) {
      word += static_cast<char>(b);
    } else if (latinLetter) {
      word += text.substr(i, 2);
      ++i;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Length of the longest common subsequence of two word lists.
inline size_t CommonWords(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<uint32_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j)
      next[j + 1] = a[i] == b[j] ? row[j] + 1 : std::max(next[j], row[j + 1]);
    std::swap(row, next);
  }
  return row[b.size()];
}

// The text of a record's stream: text bytes (Latin-1, as UTF-8), control codes
// as blanks, tokens skipped by their lengths. Text inside spans of the
// definition `hiddenSpan` (when not 0) is left out.
inline std::string StreamText(const std::string& s, uint32_t hiddenSpan = 0) {
  std::string out;
  int hidden = 0;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (b >= 32 && hidden > 0) {
      ++i;
    } else if (b >= 32) {
      if (b < 0x80) {
        out += static_cast<char>(b);
      } else {
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
      }
      ++i;
    } else if (b >= 16) {
      if (i + 2 >= s.size()) break;
      size_t length = static_cast<uint8_t>(s[i + 2]);
      size_t head = 3;
      if (length & 0x80) {
        if (i + 3 >= s.size()) break;
        length = ((length & 0x7F) << 8) | static_cast<uint8_t>(s[i + 3]);
        head = 4;
      }
      // A span token: sub-code 0 begins, 1 ends; the data is the id.
      if (b == 16 && hiddenSpan != 0 && i + head + length <= s.size()) {
        uint32_t id = 0;
        for (size_t k = 0; k < length && k < 4; ++k)
          id |= static_cast<uint32_t>(static_cast<uint8_t>(s[i + head + k])) << (8 * k);
        if (id == hiddenSpan) hidden += s[i + 1] == 0 ? 1 : -1;
      }
      i += head + length;
    } else {
      out += ' ';
      ++i;
    }
  }
  return out;
}

}  // namespace lore::peerwords
