// The Word for DOS export end to end: lorebanks filled by the test or by an
// import, exported through lib/wfdout.so, checked against the file layout
// by a reader of its own, read with wps2text and imported again with
// lib/wfdin.so.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The import harness first: it means gtest's testing namespace, which the
// scratch folder's own would hide.
#include "tests/worddos/dos_import_support.h"
#include "tests/worddos/dos_code_pages.h"
#include "tests/wfwout/wfw_export_support.h"
#include "tests/wfdout/dos_layout_check.h"

namespace lore::wfdtest {

using namespace lore::wfwtest;
using Bytes = std::vector<uint8_t>;

// wps2text's text of a document, turned back into the CP437 bytes it
// decoded; empty when it failed.
inline std::string Wps2textBytes(const std::string& path) {
  FILE* p = popen(("wps2text '" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return "";
  std::string utf8;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) utf8.append(buffer, n);
  if (pclose(p) != 0) return "";
  std::string bytes;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = static_cast<uint8_t>(utf8[i]);
    size_t len = cp < 0x80 ? 1 : cp < 0xE0 ? 2 : cp < 0xF0 ? 3 : 4;
    if (len > 1) {
      cp &= (0x3F >> (len - 1));
      for (size_t k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    }
    i += len;
    if (cp < 0x80) {
      bytes += static_cast<char>(cp);
      continue;
    }
    char found = ' ';
    for (int k = 0; k < 128; ++k)
      if (test::kCp437High[k] == cp) found = static_cast<char>(0x80 + k);
    bytes += found;
  }
  return bytes;
}

inline bool Wps2textInstalled() { return std::system("command -v wps2text > /dev/null 2>&1") == 0; }

// The text bytes of the records' main text (note and popup bodies left
// out), each record ending its paragraph.
inline std::string MainTextBytes(const std::vector<host::RecordView>& records) {
  std::string out;
  for (const host::RecordView& r : records) {
    const std::string& s = r.text;
    int depth = 0;
    for (size_t i = 0; i < s.size();) {
      const auto b = static_cast<uint8_t>(s[i]);
      if (b >= 32) {
        if (depth == 0) out += static_cast<char>(b);
        ++i;
      } else if (b >= 16) {
        if (i + 2 >= s.size()) break;
        size_t length = static_cast<uint8_t>(s[i + 2]), head = 3;
        if (length & 0x80) {
          if (i + 3 >= s.size()) break;
          length = ((length & 0x7F) << 8) | static_cast<uint8_t>(s[i + 3]);
          head = 4;
        }
        const auto sub = static_cast<uint8_t>(s[i + 1]);
        if ((b == 21 && sub == 10) || (b == 22 && sub == 4)) ++depth;
        i += head + length;
      } else {
        if (b == 11 && depth > 0) --depth;
        else if (depth == 0) out += ' ';
        ++i;
      }
    }
    out += '\n';
  }
  return out;
}

// Words of two byte texts, as Latin-1 (both sides hold the same bytes).
inline std::vector<std::string> ByteWords(const std::string& bytes) {
  std::string utf8;
  for (unsigned char c : bytes) test::Utf8Append(utf8, c);
  return peerwords::Words(utf8);
}

inline double WordShare(const std::string& reference, const std::string& candidate) {
  const auto a = ByteWords(reference);
  const auto b = ByteWords(candidate);
  return a.empty() ? 1.0 : double(peerwords::CommonWords(a, b)) / double(a.size());
}

// The output of the last export and the style sheet beside it, imported
// again through wfdin.
inline test::ImportRun Reimport(const std::string& output) {
  std::map<std::string, Bytes> beside;
  const Bytes doc = testing::Slurp(output);
  const DosLayout layout = DosLayoutCheck(doc);
  const std::filesystem::path sheet = std::filesystem::path(output).parent_path() / layout.sheetName;
  if (!layout.sheetName.empty() && std::filesystem::exists(sheet))
    beside[layout.sheetName] = testing::Slurp(sheet.string());
  return test::WfdinHarness::Get().Import(doc, beside);
}

}  // namespace lore::wfdtest
