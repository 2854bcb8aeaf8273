// The Word for Windows export end to end: a fresh in-memory lorebank filled
// by the test (records, levels, styles, fonts, objects) or by an import,
// exported through lib/wfwout.so, and read back with antiword.
#pragma once

#include <dirent.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/format_records.h"
#include "host/api/host_api.h"
#include "platform/bytes.h"
#include "tests/framework_files/scratch_dir.h"
#include "tests/wordperfect/wp_peer_words.h"

namespace lore::wfwtest {

// ---- QRX stream pieces ------------------------------------------------------

inline std::string Tok(uint8_t code, uint8_t sub, const std::string& data) {
  std::string t;
  t += static_cast<char>(code);
  t += static_cast<char>(sub);
  // A length below 128 takes one byte. A longer one takes two, high part first with the top bit
  // set: 300 bytes give 0x81 0x2C. That leaves 15 bits, so the data must stay under 32768 bytes.
  if (data.size() < 128) {
    t += static_cast<char>(data.size());
  } else {
    t += static_cast<char>(0x80 | (data.size() >> 8));
    t += static_cast<char>(data.size() & 0xFF);
  }
  return t + data;
}
// Low byte first: 1440 (0x05A0) gives A0 05. The braces build the string from two characters, so a
// zero byte is kept.
inline std::string Word(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string Long(uint32_t v) { return Word(static_cast<uint16_t>(v)) + Word(static_cast<uint16_t>(v >> 16)); }
inline std::string Id(uint32_t v) {
  std::string s;
  // The body runs at least once, so id 0 still gives one zero byte; 300 gives 2C 01.
  do {
    s += static_cast<char>(v & 0xFF);
    v >>= 8;
  } while (v != 0);
  return s;
}
inline std::string Bold(bool on) { return Tok(20, 1, std::string(1, on ? '\x01' : '\x00')); }
// No value byte at all, which is not the same token as Bold(false) with its zero byte.
inline std::string BoldReset() { return Tok(20, 1, ""); }
inline std::string Italic(bool on) { return Tok(20, 2, std::string(1, on ? '\x01' : '\x00')); }
// Id 0 sends empty data, which ends the style in force; Id(0) would send a zero byte instead.
inline std::string CharStyle(uint32_t id) { return Tok(20, 0, id ? Id(id) : ""); }
inline std::string Justify(uint8_t j) { return Tok(21, 1, std::string(1, static_cast<char>(j))); }
inline std::string ParaStyle(uint32_t id) { return Tok(21, 0, Id(id)); }
// Opens the body only. The caller appends the body's text and the byte 11 that closes it.
inline std::string NoteOpen() { return Tok(21, 10, Word(0) + Word(0)); }
inline std::string PopupOpen() { return Tok(22, 4, Long(0) + Word(0) + Word(0)); }
inline std::string ObjectToken(uint32_t classId, uint32_t objectId) {
  // The data is 4 + 4 + 2 + 2 + 24 = 36 bytes, so the length fits in one byte, 0x24.
  return Tok(23, 0, Long(classId) + Long(objectId) + Word(1440) + Word(1440) + std::string(24, '\0'));
}
inline std::string SpanBegin(uint32_t id) { return Tok(16, 0, Id(id)); }
inline std::string SpanEnd(uint32_t id) { return Tok(16, 1, Id(id)); }

// ---- Expected words ----------------------------------------------------------

// The words a reader of the document finds: the records' main text, then
// the bodies of their notes and popups in order (antiword prints footnotes
// after the text). Spans of the hidden ids leave their text out.
inline std::string ExpectedText(const std::vector<host::RecordView>& records,
                                const std::set<uint32_t>& hiddenSpans = {}) {
  std::string main, bodies;
  for (const host::RecordView& r : records) {
    const std::string& s = r.text;
    // Both counts start afresh for each record, so a note or hidden span left open does not reach
    // into the next one.
    int depth = 0, hidden = 0;
    for (size_t i = 0; i < s.size();) {
      const auto b = static_cast<uint8_t>(s[i]);
      // Chosen before a token can raise the depth, so the space for a note's opening lands in the
      // text around the note, not in its body.
      std::string& out = depth > 0 ? bodies : main;
      if (b >= 32) {
        if (hidden == 0) {
          // A byte from 0x80 up is taken as the code point of the same number and written as two
          // UTF-8 bytes, to match antiword's output: 0xE9 becomes 0xC3 0xA9.
          if (b < 0x80) {
            out += static_cast<char>(b);
          } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
          }
        }
        ++i;
      } else if (b >= 16) {
        // A token cut off before its length ends the scan of this record; what was gathered so far
        // stays.
        if (i + 2 >= s.size()) break;
        size_t length = static_cast<uint8_t>(s[i + 2]);
        size_t head = 3;
        if (length & 0x80) {
          if (i + 3 >= s.size()) break;
          length = ((length & 0x7F) << 8) | static_cast<uint8_t>(s[i + 3]);
          head = 4;
        }
        const auto sub = static_cast<uint8_t>(s[i + 1]);
        if ((b == 21 && sub == 10) || (b == 22 && sub == 4)) {
          ++depth;
          out += ' ';
        }
        // The id is read only when the token's data is all there, which keeps the index below
        // inside the string.
        if (b == 16 && i + head + length <= s.size()) {
          uint32_t id = 0;
          for (size_t k = 0; k < length && k < 4; ++k)
            id |= static_cast<uint32_t>(static_cast<uint8_t>(s[i + head + k])) << (8 * k);
          // Counts open hidden spans, so nested ones hide text until the last has ended. An end
          // without a beginning leaves the count at 0.
          if (hiddenSpans.count(id)) hidden += sub == 0 ? 1 : (hidden > 0 ? -1 : 0);
        }
        // A length that runs past the end carries i beyond the size and so ends the loop.
        i += head + length;
      } else {
        // A body's end also parts it from the next body.
        if (b == 11 && depth > 0) {
          bodies += ' ';
          // Lowered before the space below is added, so that space goes to the text around the
          // body.
          --depth;
        }
        (depth > 0 ? bodies : main) += ' ';
        ++i;
      }
    }
    main += '\n';
  }
  return main + "\n" + bodies;
}

struct WordMatch {
  size_t expected = 0, found = 0, common = 0;
  // With 10 words expected, 16 found and 8 in common, recall is 0.8 and precision 0.5. An empty
  // side counts as a perfect 1.0, which avoids dividing by zero.
  double recall() const { return expected ? double(common) / double(expected) : 1.0; }
  double precision() const { return found ? double(common) / double(found) : 1.0; }
};

inline WordMatch MatchWords(const std::string& expected, const std::string& found) {
  const auto a = peerwords::Words(expected);
  const auto b = peerwords::Words(found);
  return {a.size(), b.size(), peerwords::CommonWords(a, b)};
}

// antiword's text of a document (UTF-8, unwrapped); "" when it fails.
// A width of 0 leaves lines unwrapped (and paragraphs uncentred).
inline std::string Antiword(const std::string& path, const char* mode = "-t", int width = 0) {
  const std::string command = std::string("antiword ") + mode + " -m UTF-8.txt -w " +
                              std::to_string(width) + " '" + path + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  // Text already read is dropped when the exit status is not zero, so part of a document is not
  // taken for the whole.
  return pclose(p) == 0 ? out : "";
}

// The second command only asks the shell for the name, so a help run that ends with a non-zero
// status still counts as installed.
inline bool AntiwordInstalled() { return std::system("antiword -h > /dev/null 2>&1") == 0 ||
                                         std::system("command -v antiword > /dev/null") == 0; }

// Names in a folder that a writer's temporaries would have.
inline std::vector<std::string> TempFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      // rfind from position 0 can match only at the start, so this is a prefix test.
      if (n.rfind("KAVRO", 0) == 0 || n.rfind("Kavro", 0) == 0) names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

// ---- The harness -----------------------------------------------------------------

class WfwHarness {
 public:
  // Another export filter may be loaded in wfwout's place.
  explicit WfwHarness(const char* filter = "wfwout") {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    // Each step that fails returns with ready_ still false and the reason in problem_, which
    // REQUIRE_HARNESS reports.
    if (!engine.Load("loreengine", &problem_)) return;
    if (engine.OpenBank(":memory:", bank) != 0) {
      problem_ = "no in-memory lorebank";
      return;
    }
    if (!wfwout.Load(filter, &problem_)) return;
    ready_ = true;
  }
  ~WfwHarness() {
    // The constructor may have stopped before the engine was loaded or the bank opened. The close
    // runs here, while the engine member still exists.
    if (engine.loaded() && bank.host) engine.CloseBank(bank);
  }
  bool ready() const { return ready_; }
  const std::string& problem() const { return problem_; }

  uint32_t Level(const std::string& name) {
    uint32_t id = 0;
    engine.api().LevelCreate(bank.host, name, 0, id);
    return id;
  }
  uint32_t Definition(int16_t kind, const std::string& name) {
    host::DefinitionView d;
    d.kind = kind;
    d.name = name;
    uint32_t id = 0;
    engine.api().DefinitionCreate(bank.host, d, id);
    return id;
  }
  uint32_t Resource(uint16_t cls, const std::string& name, const std::string& data) {
    host::ResourceView r;
    r.resourceClass = cls;
    r.name = name;
    r.data = data;
    uint32_t id = 0;
    engine.api().ResourceCreate(bank.host, r, id);
    return id;
  }
  // Stores the style and returns its id; the free function of the same name makes the token that
  // carries this id.
  uint32_t ParaStyle(const std::string& name, const StyleFormat& format) {
    ParaStyleRecord record{};
    ParaStyleRecordWrite(format, record);
    return Resource(kClassParaStyle, name, std::string(record.begin(), record.end()));
  }
  uint32_t LevelWithStyle(const std::string& name, const StyleFormat& format) {
    const uint32_t level = Level(name);
    LevelStyleRecord record{};
    LevelStyleRecordWrite(format, record);
    // The resource's name is the level's id in decimal, such as "7", and that ties the style to
    // its level. The level must therefore be created first, and its id is the one returned.
    Resource(kClassLevelStyle, std::to_string(level), std::string(record.begin(), record.end()));
    return level;
  }
  uint32_t CharStyle(const std::string& name, const CharFormat& format) {
    CharStyleRecord record{};
    CharStyleRecordWrite(format, record);
    return Resource(kClassCharStyle, name, std::string(record.begin(), record.end()));
  }
  void Record(const std::string& text, uint32_t level = 0) {
    std::string name;
    engine.api().RecordCreate(bank.host, "", level, text, name);
  }

  // Exports every record; the result, and the document's bytes in `out`.
  int16_t Export(std::vector<uint8_t>* out = nullptr, const host::ExportOptions& options = {}) {
    // Each export gets a new name, out1.doc, then out2.doc, because an output that already exists
    // is refused.
    output = dir.File("out" + std::to_string(++exports_) + ".doc");
    host::ConversionLog log;
    const int16_t result = host::RunExport(engine, bank, wfwout, output, options, log);
    // Taken straight after the export, so a test can check that the filter left nothing open.
    openHandles = engine.OpenHandles(bank);
    if (out) *out = testing::Slurp(output);
    return result;
  }
  std::string ExportedText(const char* mode = "-t") {
    std::vector<uint8_t> bytes;
    // An empty result can mean a failed export as well as a failed antiword run.
    if (Export(&bytes) != 0) return "";
    return Antiword(output, mode);
  }

  // Members are destroyed in reverse order: the filter goes before the engine, and the folder goes
  // last.
  testing::ScratchDir dir;
  host::HostEngine engine;
  host::Session bank;
  host::FilterLibrary wfwout;
  std::string output;
  std::vector<std::string> openHandles;

 private:
  bool ready_ = false;
  std::string problem_;
  int exports_ = 0;
};

// GTEST_FAIL returns from the function it stands in, so this belongs directly in a test body or
// another void function.
#define REQUIRE_HARNESS(h)                                              \
  do {                                                                  \
    if (!(h).ready()) GTEST_FAIL() << "harness: " << (h).problem();     \
  } while (0)

// ---- Reading the document back ------------------------------------------------------

inline uint16_t U16(const std::vector<uint8_t>& d, size_t at) {
  // A read past the end gives 0, so a short document fails a comparison instead of reading outside
  // the buffer.
  return at + 2 <= d.size() ? LoadU16le(&d[at]) : 0;
}
inline uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return at + 4 <= d.size() ? LoadU32le(&d[at]) : 0;
}
inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& d, size_t at, size_t n) {
  // The start is checked first, so the subtraction cannot wrap. Of 10 bytes, 4 from position 8
  // give an empty result, not the 2 that exist.
  if (at > d.size() || n > d.size() - at) return {};
  return std::vector<uint8_t>(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + n));
}

// One run of a property page: where it starts and its property bytes
// (without the length byte; paragraph properties as stored, in words).
struct PageRun {
  uint32_t fc = 0;
  std::vector<uint8_t> property;
  bool operator==(const PageRun& o) const { return fc == o.fc && property == o.property; }
};

inline std::vector<PageRun> PageRuns(const std::vector<uint8_t>& d, uint32_t page, bool paragraph) {
  std::vector<PageRun> runs;
  const size_t base = static_cast<size_t>(page) * 512;
  if (base + 512 > d.size()) return runs;
  // The page's last byte is its run count. The page opens with one more four-byte position than
  // there are runs, then has one offset byte per run: with 2 runs the offsets start at byte 12.
  const uint8_t crun = d[base + 511];
  for (uint8_t i = 0; i < crun; ++i) {
    PageRun r;
    r.fc = U32(d, base + 4u * i);
    const uint8_t offset = d[base + 4u * (crun + 1u) + i];
    // Offset 0 means the run has no stored properties, and they stay empty.
    if (offset != 0) {
      // Offsets count two-byte units, which lets one byte reach the whole 512-byte page.
      const size_t at = base + 2u * offset;
      // Paragraph lengths count words, character lengths bytes: a paragraph length of 4 gives 8
      // bytes.
      const size_t n = paragraph ? 2u * d[at] : d[at];
      r.property = Slice(d, at + 1, n);
    }
    runs.push_back(r);
  }
  return runs;
}

// Every run of the document's character or paragraph pages.
inline std::vector<PageRun> AllRuns(const std::vector<uint8_t>& d, bool paragraph) {
  // The information block gives the first page and the page count for each kind; the pages of a
  // kind are read as consecutive numbers.
  const uint16_t first = U16(d, paragraph ? 0x140 : 0x13E);
  const uint16_t count = paragraph ? U16(d, 0x144) : U16(d, 0x142);
  std::vector<PageRun> all;
  for (uint16_t p = 0; p < count; ++p)
    for (const PageRun& r : PageRuns(d, static_cast<uint32_t>(first + p), paragraph)) all.push_back(r);
  return all;
}

}  // namespace lore::wfwtest
