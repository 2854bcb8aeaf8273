// The corpus of real Word for Windows 2.0 and 1.x documents: every one
// imports (the fast-saved ones are refused), leaves nothing open and gives
// the main-text words the independent readers find; truncated copies import
// without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/bytes.h"
#include "wordwin/ww_read_sprm.h"
#include "wordwin/ww_read_stylesheet.h"
#include "tests/wfwin/wfw_import_support.h"
#include "tests/wordperfect/wp_peer_words.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ImportRun;
using test::WfwinHarness;
using peerwords::CommonWords;
using peerwords::Words;

const fs::path kCorpus = LORE_CORPUS_DIR;

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Fast-saved documents: refused with 4.
const std::set<std::string> kFastSaved = {
    "wfw2/sp_prt2side.doc", "wfw2/pcjs_pcmag_vol12n14_DEMOAPP.DOC", "wfw2/pcjs_winword20c_PRICELIS.DOC",
    "wfw1/sp_keynomac.doc", "wfw1/sp_gjgdot_descript.mrg",          "wfw1/sp_gjgdot_keys.mrg",
};
// antiword refuses these (nFib 30): catdoc is the peer.
const std::set<std::string> kCatdocPeer = {"wfw1/msw_cranonce.dot", "wfw1/msw_standard.dot",
                                           "wfw1/sp_gjgdot_menu.mrg"};

// Where our words and the peer's part on purpose; every other document
// holds 0.95 of the peer's words and 0.93 of ours (0.80 and 0.95 against
// catdoc).
struct Expectation {
  const char* doc;
  double minRecall;
  double minPrecision;
  const char* why;
};
const Expectation kExpectations[] = {
    {"wfw1/msw_standard.dot", 0.0, 0.95, "a macro template: catdoc prints the macro text, the main text is empty"},
    {"wfw1/msw_cranonce.dot", 0.15, 0.95, "catdoc prints the field codes raw and the text a second time"},
    {"wfw1/sp_gjgdot_menu.mrg", 0.03, 0.60,
     "one macro line of nested fields: catdoc prints every field code raw"},
    {"wfw1/msw_opusfund.dot", 0.80, 0.93,
     "nested fields: antiword prints the results of the fields inside another field's code as well"},
    {"wfw2/pcjs_pcmag_vol11n18_HELPPLAN.DOC", 0.84, 0.84,
     "a table: antiword lays the cells out side by side, line by line"},
    {"wfw2/wotsup_tg4.doc", 0.93, 0.94, "tables: antiword splits the cells' words at other points"},
};

const Expectation* ExpectationOf(const std::string& doc) {
  for (const Expectation& e : kExpectations)
    if (doc == e.doc) return &e;
  return nullptr;
}

// Words compared without case: small capitals come in upper-case, as Word
// shows them, where the peers print the stored letters.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> CorpusDocuments() {
  std::vector<std::string> docs;
  for (const char* folder : {"wfw2", "wfw1"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kCorpus / folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.find(".peer-") != std::string::npos) continue;
      docs.push_back(std::string(folder) + "/" + name);
    }
  }
  std::sort(docs.begin(), docs.end());
  return docs;
}

// A record's stream split into its own bytes and the bytes of its popup
// bodies (from the popup token to the code 11 that ends the body).
// Text inside the spans of `hidden` (bookmark and jump-destination ids) is
// left out.
void BodiesSplit(const std::string& s, const std::set<uint32_t>& hidden, std::string& main, std::string& bodies) {
  int depth = 0;
  int hiding = 0;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    size_t next = i + 1;
    if (b >= 16 && b < 32) {
      if (i + 2 >= s.size()) break;
      size_t length = static_cast<uint8_t>(s[i + 2]), head = 3;
      if (length & 0x80) {
        if (i + 3 >= s.size()) break;
        length = ((length & 0x7F) << 8) | static_cast<uint8_t>(s[i + 3]);
        head = 4;
      }
      next = i + head + length;
      if (next > s.size()) break;
      (depth > 0 ? bodies : main).append(s, i, next - i);
      if (b == 22 && s[i + 1] == 4) ++depth;
      if (b == 16 && length >= 1) {
        uint32_t id = 0;
        for (size_t k = 0; k < length && k < 4; ++k)
          id |= static_cast<uint32_t>(static_cast<uint8_t>(s[i + head + k])) << (8 * k);
        if (hidden.count(id)) hiding += s[i + 1] == 0 ? 1 : -1;
      }
    } else if (b == 11 && depth > 0) {
      --depth;
      bodies += ' ';
    } else if (hiding <= 0 || b < 32) {
      (depth > 0 ? bodies : main) += static_cast<char>(b);
    }
    i = next;
  }
}

// The records' text, then the popup bodies in order, as antiword prints the
// note texts after the main text.
std::string AllText(const ImportRun& run) {
  std::set<uint32_t> hidden;
  for (const host::DefinitionView& d : run.definitions)
    if (d.kind == 6 || d.kind == 7) hidden.insert(d.id);
  std::string main, bodies;
  for (const host::RecordView& r : run.records) {
    std::string m, b;
    BodiesSplit(r.text, hidden, m, b);
    main += test::StreamText(m) + "\n";
    bodies += test::StreamText(b) + "\n";
  }
  return main + bodies;
}

#define REQUIRE_CORPUS_AND_HARNESS()                                                    \
  do {                                                                                  \
    if (!fs::exists(kCorpus / "wfw2")) GTEST_SKIP() << "corpus not found at " << kCorpus; \
    if (!WfwinHarness::Get().ready())                                                   \
      GTEST_FAIL() << "cannot load the filter: " << WfwinHarness::Get().error();        \
  } while (0)

TEST(WfwCorpus, EveryDocumentImportsWithThePeersWords) {
  REQUIRE_CORPUS_AND_HARNESS();
  const std::vector<std::string> docs = CorpusDocuments();
  ASSERT_FALSE(docs.empty());
  double recallSum = 0;
  size_t antiwordFiles = 0;
  for (const std::string& doc : docs) {
    const fs::path path = kCorpus / doc;
    ImportRun run = WfwinHarness::Get().ImportFile(path.string());
    EXPECT_TRUE(run.openHandles.empty()) << doc;
    EXPECT_EQ(run.problems, 0u) << doc;
    if (kFastSaved.count(doc)) {
      EXPECT_EQ(run.result, 4) << doc;
      EXPECT_TRUE(run.records.empty()) << doc;
      continue;
    }
    EXPECT_EQ(run.result, 0) << doc;
    const bool catdoc = kCatdocPeer.count(doc) != 0;
    const std::string peerText = ReadText(path.string() + (catdoc ? ".peer-catdoc.txt" : ".peer-antiword.txt"));
    const std::vector<std::string> peer = Words(Lower(peerText)), ours = Words(Lower(AllText(run)));
    const size_t common = CommonWords(peer, ours);
    const double recall = peer.empty() ? 1.0 : static_cast<double>(common) / static_cast<double>(peer.size());
    const double precision = ours.empty() ? 1.0 : static_cast<double>(common) / static_cast<double>(ours.size());
    std::printf("%-44s %s records %4zu  peer %6zu  ours %6zu  recall %.3f  precision %.3f\n", doc.c_str(),
                catdoc ? "catdoc  " : "antiword", run.records.size(), peer.size(), ours.size(), recall, precision);
    const Expectation* e = ExpectationOf(doc);
    const double minPrecision = e ? e->minPrecision : catdoc ? 0.95 : 0.93;
    const double minRecall = e ? e->minRecall : catdoc ? 0.80 : 0.95;
    EXPECT_GE(precision, minPrecision) << doc << (e ? e->why : "");
    EXPECT_GE(recall, minRecall) << doc << (e ? e->why : "");
    if (!catdoc) {
      recallSum += recall;
      ++antiwordFiles;
    }
  }
  ASSERT_GT(antiwordFiles, 0u);
  std::printf("mean recall against antiword over %zu documents: %.3f\n", antiwordFiles,
              recallSum / static_cast<double>(antiwordFiles));
  EXPECT_GE(recallSum / static_cast<double>(antiwordFiles), 0.98);
}

// The sprm operand table walks every property list of the corpus exactly
// to its end: the styles' PAPXs and the paragraph runs' PAPXs.
size_t SprmWalkFailures(ByteCursor c, std::string& where) {
  uint8_t sprm = 0;
  while (c.U8(sprm)) {
    // A paragraph run's list fills whole words: one zero byte may end it.
    if (sprm == 0 && c.AtEnd()) return 0;
    ByteCursor operand;
    if (!SprmOperandTake(sprm, c, operand, true)) {
      where += " sprm " + std::to_string(sprm);
      return 1;
    }
  }
  return 0;
}

TEST(WfwCorpus, EveryPropertyListDecodesToItsEnd) {
  REQUIRE_CORPUS_AND_HARNESS();
  size_t lists = 0, failures = 0;
  for (const std::string& doc : CorpusDocuments()) {
    const Bytes b = ReadFile(kCorpus / doc);
    if (kFastSaved.count(doc) || b.size() < 0x146) continue;
    const bool old = LoadU16le(b.data()) == 0xA59B;
    const uint32_t pos = LoadU32le(b.data() + 0x5E);
    const uint16_t length = LoadU16le(b.data() + 0x62);
    ASSERT_TRUE(RangeFits(pos, length, b.size())) << doc;
    WfwStyleSheet sheet;
    ASSERT_TRUE(WfwStyleSheetParse(Bytes(b.begin() + pos, b.begin() + pos + length), sheet)) << doc;
    for (size_t i = 0; i < sheet.papx.size(); ++i) {
      ByteCursor c = sheet.Bytes(sheet.papx[i]);
      if (!c.Skip(7)) continue;
      std::string where = doc + " style index " + std::to_string(i);
      ++lists;
      const size_t before = failures;
      failures += SprmWalkFailures(c, where);
      EXPECT_EQ(failures, before) << where;
    }
    // Paragraph pages: the FIB's range (Word 2 and nFib 33 after the older
    // layout's move).
    const size_t firstAt = old ? 0x140 - 12 : 0x140, countAt = old ? 0x144 - 12 : 0x144;
    const uint16_t first = LoadU16le(b.data() + firstAt), count = LoadU16le(b.data() + countAt);
    uint32_t expectedStart = LoadU32le(b.data() + 0x18);
    for (uint32_t pn = first; first != 0 && pn < first + count && (pn + 1) * 512u <= b.size(); ++pn) {
      const uint8_t* page = b.data() + pn * 512u;
      const uint8_t runs = page[511];
      if (runs == 0 || runs > 101) break;
      // Pages that do not continue the text before are not paragraph pages.
      if (LoadU32le(page) != expectedStart) break;
      expectedStart = LoadU32le(page + 4u * runs);
      for (uint8_t k = 0; k < runs; ++k) {
        const size_t off = 2u * page[4u * (runs + 1u) + k];
        if (off == 0 || off >= 511) continue;
        const size_t size = 2u * page[off];
        if (off + 1 + size > 511 || size < 7) continue;
        ByteCursor c(page + off + 1 + 7, size - 7);
        std::string where = doc + " page " + std::to_string(pn) + " run " + std::to_string(k);
        ++lists;
        const size_t before = failures;
        failures += SprmWalkFailures(c, where);
        EXPECT_EQ(failures, before) << where;
      }
    }
  }
  std::printf("property lists walked: %zu, failures %zu\n", lists, failures);
}

// Every document cut inside its information block, at its first text
// character, inside its text, among its property pages and just before its
// end.
TEST(WfwCorpus, TruncatedDocumentsImportWithoutHarm) {
  REQUIRE_CORPUS_AND_HARNESS();
  for (const std::string& doc : CorpusDocuments()) {
    const Bytes whole = ReadFile(kCorpus / doc);
    ASSERT_GT(whole.size(), 0x200u);
    const size_t text = LoadU32le(whole.data() + 0x18);
    std::vector<size_t> cuts = {0, 100, 325, 326, text, text + 1};
    for (size_t k = 1; k < 6; ++k) cuts.push_back(whole.size() * k / 6);
    cuts.push_back(whole.size() - 512);
    cuts.push_back(whole.size() - 1);
    for (size_t cut : cuts) {
      if (cut >= whole.size()) continue;
      ImportRun run = WfwinHarness::Get().Import(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
      EXPECT_TRUE(run.result == 0 || run.result == 2 || run.result == 4) << doc << " cut at " << cut << ": "
                                                                          << run.result;
      EXPECT_TRUE(run.openHandles.empty()) << doc << " cut at " << cut;
      EXPECT_EQ(run.problems, 0u) << doc << " cut at " << cut;
    }
  }
}

// Every document with stretches of its bytes inverted: in the information
// block, the text, the tables after it and the property pages.
TEST(WfwCorpus, DamagedDocumentsImportWithoutHarm) {
  REQUIRE_CORPUS_AND_HARNESS();
  for (const std::string& doc : CorpusDocuments()) {
    const Bytes whole = ReadFile(kCorpus / doc);
    for (size_t k = 0; k < 12; ++k) {
      Bytes damaged = whole;
      const size_t at = k == 0 ? 0x18 : whole.size() * k / 12;
      for (size_t i = at; i < at + 48 && i < damaged.size(); ++i) damaged[i] ^= static_cast<uint8_t>(0xFF - i);
      ImportRun run = WfwinHarness::Get().Import(damaged);
      EXPECT_TRUE(run.result == 0 || run.result == 2 || run.result == 3 || run.result == 4)
          << doc << " damaged at " << at << ": " << run.result;
      EXPECT_TRUE(run.openHandles.empty()) << doc << " damaged at " << at;
      EXPECT_EQ(run.problems, 0u) << doc << " damaged at " << at;
    }
  }
}

TEST(WfwCorpus, ForeignDocumentsAreRefused) {
  REQUIRE_CORPUS_AND_HARNESS();
  std::vector<fs::path> foreign;
  std::error_code ec;
  for (const char* folder : {"wfdos", "other"})
    for (const auto& e : fs::directory_iterator(kCorpus / folder, ec))
      if (e.path().filename().string().find(".peer-") == std::string::npos) foreign.push_back(e.path());
  ASSERT_FALSE(foreign.empty());
  for (const fs::path& p : foreign) {
    ImportRun run = WfwinHarness::Get().ImportFile(p.string());
    const int16_t expected = p.filename() == "msw_mathdemo.doc" ? 2 : 3;
    EXPECT_EQ(run.result, expected) << p;
    EXPECT_TRUE(run.records.empty()) << p;
    EXPECT_TRUE(run.openHandles.empty()) << p;
  }
}

}  // namespace
}  // namespace lore
