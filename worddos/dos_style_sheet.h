// Word for DOS style sheets (".sty"): the built-in style names by usage
// code, the sheet's entries with the properties of the runs that hold them,
// and the safe lookup of the sheet a document names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "worddos/dos_props.h"
#include "worddos/dos_reader.h"

namespace lore {

// The built-in name of a usage code below 104.
void DosBuiltInStyleName(uint8_t usage, char (&out)[kStyleNameSize]);

// Entry i of a sheet sits at 128 + 32i: usage code, a two-letter key, the
// 28-byte blank-padded name and a line feed.
namespace sheet_entry {
constexpr size_t kFirst = 128;
constexpr size_t kSize = 32;
constexpr size_t kUsage = 0;
constexpr size_t kName = 3;
constexpr size_t kNameSize = 28;
}  // namespace sheet_entry

// A sheet is read whole; longer files are not sheets.
constexpr size_t kStyleSheetMaxSize = 64 * 1024;

struct DosSheetEntry {
  uint8_t usage = 0;
  char name[sheet_entry::kNameSize + 1] = {};  // trailing blanks removed
  // The stored properties of the runs that contain the entry (none: the
  // entry keeps its initial values).
  bool hasChar = false;
  uint8_t charLength = 0;
  uint8_t charBytes[kChpSize] = {};
  bool hasPara = false;
  uint8_t paraLength = 0;
  uint8_t paraBytes[kPapSize] = {};
};

// The entries of a sheet's bytes; empty when the bytes are not a style sheet
// (the three words 0xBE31, 2, 0xAB00) or hold no entries.
std::vector<DosSheetEntry> DosStyleSheetParse(const uint8_t* data, size_t size);

// The file name a document's header names, without its DOS or Linux folder:
// what follows the last '\', '/' or ':' of the field; "" when none.
std::string DosStyleSheetLeafName(const char* field);

// The path of the regular file in `folder` whose name equals `leaf` ignoring
// case; "" when there is none.
std::string DosStyleSheetLocate(const std::string& folder, const std::string& leaf);

// Reads the sheet at `path` (at most 64 KB, read-only) and parses it; empty
// when it cannot be opened or is not a sheet.
std::vector<DosSheetEntry> DosStyleSheetLoad(const std::string& path);

}  // namespace lore
