/*
 * Turns a style sheet file into a list of entries, each with its usage code, its name and the raw
 * property bytes that apply to it. A document's header field is cut to a leaf name, the name is
 * looked up in a folder, and the path found is loaded and parsed. An empty string or empty list
 * passes a failure on from step to step, so the calls can be chained without checks between them.
 * The parser collects the character and paragraph runs first, then gives an entry the run that
 * covers its position. The functions share no state.
 */
#include "worddos/dos_style_sheet.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "framework/buffered_file.h"
#include "platform/bytes.h"
#include "worddos/dos_header.h"

namespace lore {
namespace {

struct NamedRange {
  uint8_t first, last;
  const char* name;  // null: numbered from `number`
  int number;
};

// Built-in names; the numbered ranges count on from the first number.
constexpr NamedRange kBuiltIn[] = {
    {0, 0, "Standard", 0},
    {1, 12, nullptr, 1},
    {13, 13, "Footnote Reference", 0},
    {14, 18, nullptr, 13},
    {19, 19, "Page Number", 0},
    {20, 27, nullptr, 18},
    {28, 28, "Summary Information", 0},
    {29, 29, "Line Numbers", 0},
    {30, 30, "Standard", 0},
    {31, 38, nullptr, 1},
    {39, 39, "Footnote Text", 0},
    {40, 87, nullptr, 9},
    {88, 94, "Heading %d", 1},
    {95, 98, "Index %d", 1},
    {99, 102, "Table %d", 1},
    {103, 103, "Running Head", 0},
};

// A run of a sheet's property pages.
struct SheetRun {
  // Byte positions in the sheet: start belongs to the run, limit is already the next run's.
  uint32_t start, limit;
  // Points into the sheet's data, so a run must not outlive it; null when the run stores no
  // property.
  const uint8_t* bytes;
  uint8_t length;
};

// The runs of pages [first, end) that lie in the sheet.
std::vector<SheetRun> SheetRuns(const uint8_t* data, size_t size, uint32_t first, uint32_t end,
                                uint32_t textEnd, size_t maxLength) {
  std::vector<SheetRun> runs;
  for (uint32_t page = first; page < end; ++page) {
    const uint64_t at = static_cast<uint64_t>(page) * kDosPageSize;
    // The 64-bit offset cannot wrap for a large page number, and a page that reaches past the data
    // ends the walk.
    if (!RangeFits(at, kDosPageSize, size)) break;
    uint8_t bytes[128];
    std::memcpy(bytes, data + at, sizeof bytes);
    DosPropertyPage parsed;
    // A page that does not parse ends the walk too, but the runs gathered before it are kept.
    if (!DosPropertyPageParse(bytes, textEnd, maxLength, parsed)) break;
    // Runs record only where they end, so each one starts at the limit of the run before it.
    uint32_t start = parsed.firstStart;
    for (size_t i = 0; i < parsed.count; ++i) {
      const DosRun& r = parsed.runs[i];
      SheetRun run{start, r.limit, nullptr, 0};
      if (r.property != prop_page::kNoProperty) {
        // Taken from the sheet's data and not from the local copy, which is gone after this pass
        // of the loop.
        run.bytes = data + at + r.property + 1;
        run.length = r.length;
      }
      runs.push_back(run);
      start = r.limit;
    }
  }
  return runs;
}

const SheetRun* RunHolding(const std::vector<SheetRun>& runs, uint32_t pos) {
  for (const SheetRun& r : runs)
    if (r.start <= pos && pos < r.limit) return &r;
  return nullptr;
}

}  // namespace

void DosBuiltInStyleName(uint8_t usage, char (&out)[kStyleNameSize]) {
  out[0] = '\0';
  for (const NamedRange& r : kBuiltIn) {
    if (usage < r.first || usage > r.last) continue;
    // Code 15 lies in 14 to 18, which counts from 13, so it is named "14"; code 90 gives 1 + 2,
    // "Heading 3".
    const int n = r.number + (usage - r.first);
    if (!r.name)
      std::snprintf(out, sizeof out, "%d", n);
    else
      std::snprintf(out, sizeof out, r.name, n);
    return;
  }
}

std::vector<DosSheetEntry> DosStyleSheetParse(const uint8_t* data, size_t size) {
  std::vector<DosSheetEntry> entries;
  if (!data || size < kDosHeaderSize || !DosMagicMatches(data, size, kDosTypeStyleSheet)) return entries;
  uint32_t textEnd = LoadU32le(data + dos_header::kTextEnd);
  const uint16_t paraPage = LoadU16le(data + dos_header::kParaPage);
  const uint16_t paraEnd = LoadU16le(data + dos_header::kFootnotePage);
  // Entries are read straight from the data below, so a text end past the file is cut to its size.
  if (textEnd > size) textEnd = static_cast<uint32_t>(size);
  // Without this test the unsigned subtraction below would wrap to a huge count.
  if (textEnd < sheet_entry::kFirst) return entries;
  // A partial entry at the end is ignored: a text end of 200 gives 72 / 32 = 2 entries.
  const size_t count = (textEnd - sheet_entry::kFirst) / sheet_entry::kSize;
  if (count == 0) return entries;

  const uint32_t sheetPages = DosPageCeil(static_cast<uint32_t>(size));
  const uint32_t charFirst = DosPageCeil(textEnd);
  // A page word that does not lie behind the section's start cannot end it, so the sheet's last
  // page does.
  const uint32_t charEnd = paraPage > charFirst ? paraPage : sheetPages;
  const uint32_t paraLast = paraEnd > paraPage ? paraEnd : sheetPages;
  const std::vector<SheetRun> charRuns = SheetRuns(data, size, charFirst, charEnd, textEnd, kChpSize);
  const std::vector<SheetRun> paraRuns = SheetRuns(data, size, paraPage, paraLast, textEnd, kPapSize);

  entries.resize(count);
  for (size_t i = 0; i < count; ++i) {
    DosSheetEntry& e = entries[i];
    const size_t at = sheet_entry::kFirst + i * sheet_entry::kSize;
    e.usage = data[at + sheet_entry::kUsage];
    std::memcpy(e.name, data + at + sheet_entry::kName, sheet_entry::kNameSize);
    // The array has one byte more than the stored name, so strlen stops even when all 28 bytes are
    // used.
    e.name[sheet_entry::kNameSize] = '\0';
    size_t n = std::strlen(e.name);
    while (n > 0 && e.name[n - 1] == ' ') e.name[--n] = '\0';
    // The run that holds the entry's first byte supplies its properties.
    const uint32_t pos = static_cast<uint32_t>(at);
    if (const SheetRun* r = RunHolding(charRuns, pos); r && r->bytes) {
      e.hasChar = true;
      e.charLength = r->length;
      std::memcpy(e.charBytes, r->bytes, r->length);
    }
    if (const SheetRun* r = RunHolding(paraRuns, pos); r && r->bytes) {
      e.hasPara = true;
      e.paraLength = r->length;
      std::memcpy(e.paraBytes, r->bytes, r->length);
    }
  }
  return entries;
}

std::string DosStyleSheetLeafName(const char* field) {
  if (!field) return std::string();
  // The field may fill its whole size without a NUL, so the length is bounded.
  const size_t n = strnlen(field, dos_header::kStyleSheetSize);
  // For C:\DOC\NORMAL.STY start moves to 2, 3 and then 7, which leaves NORMAL.STY.
  size_t start = 0;
  for (size_t i = 0; i < n; ++i)
    if (field[i] == '\\' || field[i] == '/' || field[i] == ':') start = i + 1;
  return std::string(field + start, n - start);
}

std::string DosStyleSheetLocate(const std::string& folder, const std::string& leaf) {
  if (leaf.empty() || leaf == "." || leaf == "..") return std::string();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    // The folder is scanned because a plain open would respect case; of several matches, the first
    // regular file readdir returns wins.
    if (strcasecmp(entry->d_name, leaf.c_str()) != 0) continue;
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + entry->d_name;
    struct stat st;
    // A directory of the same name is passed over and the search goes on; stat follows links, so a
    // link to a regular file counts.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      found = path;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::vector<DosSheetEntry> DosStyleSheetLoad(const std::string& path) {
  std::vector<DosSheetEntry> entries;
  if (path.empty()) return entries;
  BufferedFile file;
  FileNew(&file);
  if (FileOpen(&file, kFileModeShared, path.c_str()) != 0) return entries;
  const uint32_t size = FileSizeGet(&file);
  if (size >= kDosHeaderSize && size <= kStyleSheetMaxSize) {
    std::vector<uint8_t> data(size);
    // The read length is passed as 16 bits, in which a full 65536 would become 0; such a sheet
    // takes two reads.
    constexpr uint32_t kChunk = 32768;
    bool ok = true;
    for (uint32_t at = 0; at < size && ok; at += kChunk) {
      const uint32_t n = size - at < kChunk ? size - at : kChunk;
      ok = FileReadAt(&file, at, data.data() + at, static_cast<uint16_t>(n)) == static_cast<int32_t>(n);
    }
    // One short read discards the whole sheet, so no entry is built from bytes that were not read.
    if (ok) entries = DosStyleSheetParse(data.data(), data.size());
  }
  FileClose(&file, 0);
  return entries;
}

}  // namespace lore
