// The corpus of real Word for DOS documents: every document imports with
// its style sheet found beside it, leaves nothing open and gives the words
// the independent reader finds; style sheets, glossaries and Windows Write
// files are refused; truncated and damaged copies import without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/bytes.h"
#include "tests/worddos/dos_code_pages.h"
#include "tests/worddos/dos_import_support.h"
#include "tests/wordperfect/wp_peer_words.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::DosRun;
using test::WfdinHarness;

const fs::path kCorpus = LORE_CORPUS_DIR;
const fs::path kDocs = kCorpus / "wfdos";

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The Russian texts, written in code page 866 (their headers do not say so).
const std::set<std::string> kCp866 = {
    "sp_sp46a_AND_WIND.A46", "sp_sp46a_BCPP20.A46",   "sp_sp46a_BORWIND.A46", "sp_sp46a_KURILOV.A46",
    "sp_sp46a_OOP_CPP.A46",  "sp_sp46a_TURBOVIS.A46", "sp_sp46b_BGI.DOC",     "sp_sp47a_DONSKOY1.A47",
    "sp_sp47c_DONSKOY.C47",  "sp_sp48b_PDX4.B48"};

struct CorpusDoc {
  const char* name;
  double minRecall = 0.97;
  double minPrecision = 0.97;
};

// Lower on purpose: the peer prints the two picture references of BGI.DOC
// (17 words), which are skipped, and a running head of the Tika file in the
// main text.
const CorpusDoc kDocuments[] = {
    {"msw_86fun.doc"},           {"msw_act.doc"},
    {"msw_controlf.doc"},        {"msw_debug.doc"},
    {"msw_dlgaccf.doc"},         {"msw_fieldusr.doc"},
    {"msw_fldtypes.doc"},        {"msw_maintfe.doc"},
    {"msw_splitter.doc"},        {"pcjs_word115_EXAMPLE.DOC"},
    {"pcjs_word300_README.DOC"}, {"pcjs_word310_PRINTERS.DOC"},
    {"pcjs_word310_RF-WORD.DOC"}, {"pcjs_word500_GRAPHICS.DOC"},
    {"pcjs_word500_MACROCNV.DOC"}, {"pcjs_word500_MAKEVID.DOC"},
    {"pcjs_word500_SPELCONV.DOC"}, {"pcjs_word500_TYPOS.DOC"},
    {"sp_sp45a_CPP_QandA.DOC"},  {"sp_sp46a_AND_WIND.A46"},
    {"sp_sp46a_BCPP20.A46"},     {"sp_sp46a_BORWIND.A46"},
    {"sp_sp46a_KURILOV.A46"},    {"sp_sp46a_OOP_CPP.A46"},
    {"sp_sp46a_TURBOVIS.A46"},   {"sp_sp46b_BGI.DOC", 0.91, 0.99},
    {"sp_sp47a_DONSKOY1.A47"},   {"sp_sp47c_DONSKOY.C47"},
    {"sp_sp47d_NETWORK2.DOC"},   {"sp_sp47d_SEMINAR.DOC"},
    {"sp_sp47d_SQL.D47"},        {"sp_sp48b_PDX4.B48"},
    {"tika_testMSWriteFile.wri", 0.96, 0.97},
};

#define REQUIRE_CORPUS()                                                                   \
  do {                                                                                     \
    if (!fs::exists(kDocs)) GTEST_SKIP() << "corpus not found at " << kCorpus;             \
    REQUIRE_WFDIN();                                                                       \
  } while (0)

// The style sheet a document names, as the corpus keeps it: under the
// document's source prefix ("msw_", "sp_sp45a_") and the sheet's name.
std::map<std::string, Bytes> SheetBeside(const std::string& doc, const Bytes& bytes) {
  std::map<std::string, Bytes> beside;
  if (bytes.size() < 96) return beside;
  std::string field(reinterpret_cast<const char*>(bytes.data() + 30), 66);
  field = field.substr(0, field.find('\0'));
  const size_t cut = field.find_last_of("\\/:");
  const std::string leaf = cut == std::string::npos ? field : field.substr(cut + 1);
  if (leaf.empty()) return beside;
  std::string prefix = doc.substr(0, doc.find('_') + 1);
  if (prefix != "msw_") prefix = doc.substr(0, doc.find('_', prefix.size()) + 1);
  for (const auto& entry : fs::directory_iterator(kDocs)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + leaf.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (strcasecmp(name.c_str() + prefix.size(), leaf.c_str()) == 0) beside[leaf] = ReadFile(entry.path());
  }
  return beside;
}

// The records' text in the document's own bytes, popup bodies left out (the
// peer does not print them in the main text either).
std::string RecordBytes(const DosRun& run) {
  const uint32_t popup = test::AnonymousDefinition(run, 5);
  std::string bytes;
  for (const host::RecordView& r : run.records) {
    const std::string utf8 = peerwords::StreamText(r.text, popup);
    // StreamText gives bytes above 127 as Latin-1 in UTF-8: back to bytes.
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<uint8_t>(utf8[i]);
      if (b >= 0xC0 && i + 1 < utf8.size()) {
        bytes += static_cast<char>(((b & 0x03) << 6) | (utf8[++i] & 0x3F));
      } else {
        bytes += static_cast<char>(b);
      }
    }
    bytes += '\n';
  }
  return bytes;
}

TEST(DosCorpus, EveryDocumentImportsWithThePeersWords) {
  REQUIRE_CORPUS();
  for (const CorpusDoc& d : kDocuments) {
    const Bytes bytes = ReadFile(kDocs / d.name);
    const auto beside = SheetBeside(d.name, bytes);
    DosRun run = WfdinHarness::Get().Import(bytes, beside);
    EXPECT_EQ(run.result, 0) << d.name;
    EXPECT_TRUE(run.openHandles.empty()) << d.name;
    EXPECT_FALSE(run.records.empty()) << d.name;
    EXPECT_EQ(run.problems, 0u) << d.name;
    const auto& high = kCp866.count(d.name) ? test::kCp866High : test::kCp437High;
    const std::string peerBytes = test::Utf8ToCp437(ReadText(kDocs / (std::string(d.name) + ".peer-wps2text.txt")));
    const auto peer = peerwords::Words(test::DosBytesToUtf8(peerBytes, high), true);
    const auto ours = peerwords::Words(test::DosBytesToUtf8(RecordBytes(run), high), true);
    const size_t common = peerwords::CommonWords(peer, ours);
    const double recall = peer.empty() ? 1.0 : static_cast<double>(common) / static_cast<double>(peer.size());
    const double precision = ours.empty() ? 1.0 : static_cast<double>(common) / static_cast<double>(ours.size());
    std::printf("%-28s sheet %-3s records %5zu  peer words %5zu  ours %5zu  recall %.3f  precision %.3f\n", d.name,
                beside.empty() ? "no" : "yes", run.records.size(), peer.size(), ours.size(), recall, precision);
    EXPECT_GE(recall, d.minRecall) << d.name;
    EXPECT_GE(precision, d.minPrecision) << d.name;
  }
}

TEST(DosCorpus, StyleSheetsGlossariesAndWriteFilesAreRefused) {
  REQUIRE_CORPUS();
  std::vector<fs::path> refused;
  for (const auto& entry : fs::directory_iterator(kDocs)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".sty") refused.push_back(entry.path());
  }
  for (const char* name : {"pcjs_word500_CONTRACT.GLY", "pcjs_word500_MACRO.GLY", "pcjs_word500_SAFEKEYB.GLY",
                           "msw_formulas.wri", "sp_seeker13_register.wri", "libwps_works30_various_write30.wri",
                           "pcjs_win101_PRACTICE.DOC"})
    refused.push_back(kCorpus / "other" / name);
  ASSERT_GT(refused.size(), 20u);
  for (const fs::path& p : refused) {
    DosRun run = WfdinHarness::Get().ImportFile(p.string());
    EXPECT_EQ(run.result, 3) << p.filename();
    EXPECT_TRUE(run.records.empty()) << p.filename();
    EXPECT_TRUE(run.openHandles.empty()) << p.filename();
  }
  // Written by another program's Write export with a Word for DOS header.
  DosRun run = WfdinHarness::Get().ImportFile((kCorpus / "other" / "opf_testWindowsWrite.wri").string());
  EXPECT_EQ(run.result, 0);
  EXPECT_FALSE(run.records.empty());
}

TEST(DosCorpus, StyleSheetBesideTheDocumentGivesItsStyles) {
  REQUIRE_CORPUS();
  const Bytes doc = ReadFile(kDocs / "msw_debug.doc");
  // The header names "RP.STY"; a Linux copy is often lower case.
  DosRun with = WfdinHarness::Get().Import(doc, {{"rp.sty", ReadFile(kDocs / "msw_rp.sty")}});
  DosRun without = WfdinHarness::Get().Import(doc);
  ASSERT_EQ(with.result, 0);
  ASSERT_EQ(without.result, 0);
  size_t styles = 0;
  for (const host::ResourceView& r : with.resources) styles += r.resourceClass == 17 || r.resourceClass == 18;
  size_t bare = 0;
  for (const host::ResourceView& r : without.resources) bare += r.resourceClass == 17 || r.resourceClass == 18;
  EXPECT_GT(styles, bare + 3);
  // The sheet's "Normal paragraph" has the Times 10 pt of the run that holds
  // its entry, a run that holds the entry before it as well.
  const host::ResourceView* normal = test::ResourceOf(with, 17, "Normal paragraph");
  ASSERT_NE(normal, nullptr);
  ASSERT_GE(normal->data.size(), 9u);
  EXPECT_EQ(LoadU16le(reinterpret_cast<const uint8_t*>(normal->data.data()) + 7), 200);
  EXPECT_EQ(with.records.size(), without.records.size());
}

TEST(DosCorpus, FootnotesBecomePopupsAtTheirReferences) {
  REQUIRE_CORPUS();
  const struct {
    const char* name;
    size_t popups;
    const char* lastBody;  // the text of the last footnote, inside its popup
  } kCases[] = {{"msw_maintfe.doc", 1, "To see how this is done exactly, see fltexp.c."},
                {"msw_fieldusr.doc", 4, "The morning and evening strings specified in win.ini are used."}};
  for (const auto& c : kCases) {
    const Bytes bytes = ReadFile(kDocs / c.name);
    DosRun run = WfdinHarness::Get().Import(bytes, SheetBeside(c.name, bytes));
    ASSERT_EQ(run.result, 0) << c.name;
    const std::string all = test::AllListings(run);
    size_t popups = 0;
    for (size_t at = all.find("22/4 popup"); at != std::string::npos; at = all.find("22/4 popup", at + 1)) ++popups;
    EXPECT_EQ(popups, c.popups) << c.name;
    for (size_t n = 1; n <= c.popups; ++n) {
      EXPECT_NE(all.find("\"" + std::to_string(n) + ". "), std::string::npos) << c.name << " footnote " << n;
      EXPECT_NE(all.find("\"(" + std::to_string(n) + ")\""), std::string::npos) << c.name << " anchor " << n;
    }
    const size_t body = all.rfind("22/4 popup");
    const size_t bodyEnd = all.find("end-body", body);
    ASSERT_NE(bodyEnd, std::string::npos) << c.name;
    EXPECT_NE(all.substr(body, bodyEnd - body).find(c.lastBody), std::string::npos) << c.name;
  }
}

TEST(DosCorpus, RunningHeadsBecomeHeaderAndFooterResources) {
  REQUIRE_CORPUS();
  size_t heads = 0;
  for (const CorpusDoc& d : kDocuments) {
    const Bytes bytes = ReadFile(kDocs / d.name);
    DosRun run = WfdinHarness::Get().Import(bytes, SheetBeside(d.name, bytes));
    for (const host::ResourceView& r : run.resources) {
      if (r.resourceClass != 5) continue;
      EXPECT_TRUE(r.name == "Header" || r.name == "Footer") << d.name;
      const QrxListingResult l =
          QrxListingCheck(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size());
      EXPECT_TRUE(l.problems.empty()) << d.name << " " << r.name;
      ++heads;
    }
  }
  EXPECT_GT(heads, 5u);
  // Two of them, as their documents hold them.
  const struct {
    const char* doc;
    const char* name;
    const char* text;
  } kHeads[] = {{"msw_debug.doc", "Header", "Debug Menu Items - "}, {"msw_splitter.doc", "Footer", "Window Splitting in Opus"}};
  for (const auto& h : kHeads) {
    const Bytes bytes = ReadFile(kDocs / h.doc);
    DosRun run = WfdinHarness::Get().Import(bytes, SheetBeside(h.doc, bytes));
    const host::ResourceView* head = test::ResourceOf(run, 5, h.name);
    ASSERT_NE(head, nullptr) << h.doc;
    EXPECT_NE(head->data.find(h.text), std::string::npos) << h.doc;
  }
}

// Every document and sheet cut inside the header, at the text end, inside
// the pages; copies with bytes of the header and the pages changed.
TEST(DosCorpus, TruncatedAndDamagedCopiesImportWithoutHarm) {
  REQUIRE_CORPUS();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kDocs))
    if (entry.path().extension() != ".txt") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const Bytes whole = ReadFile(kDocs / name);
    ASSERT_GT(whole.size(), 128u) << name;
    const size_t textEnd = std::min<size_t>(LoadU32le(whole.data() + 14), whole.size());
    std::vector<size_t> cuts = {0, 64, 127, 128, 129, textEnd / 2, textEnd, textEnd + 1};
    for (size_t k = 1; k < 6; ++k) cuts.push_back(textEnd + (whole.size() - textEnd) * k / 6);
    std::vector<Bytes> copies;
    for (size_t cut : cuts)
      if (cut < whole.size()) copies.emplace_back(whole.begin(), whole.begin() + static_cast<long>(cut));
    // Page numbers, the text end and bytes inside the pages changed.
    for (size_t at : {14, 15, 17, 18, 19, 20, 22, 28, 120}) {
      Bytes b = whole;
      b[at] = static_cast<uint8_t>(b[at] ^ 0xA5);
      copies.push_back(b);
    }
    for (size_t k = 1; k < 8; ++k) {
      Bytes b = whole;
      const size_t at = textEnd + (whole.size() - textEnd) * k / 8;
      if (at + 4 < b.size()) {
        for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(b[at + i] * 7 + 13);
        copies.push_back(b);
      }
    }
    for (const Bytes& copy : copies) {
      DosRun run = WfdinHarness::Get().Import(copy);
      EXPECT_TRUE(run.result == 0 || run.result == 2 || run.result == 3 || run.result == 4)
          << name << " size " << copy.size() << ": " << run.result;
      EXPECT_TRUE(run.openHandles.empty()) << name << " size " << copy.size();
      EXPECT_EQ(run.problems, 0u) << name << " size " << copy.size();
    }
  }
}

}  // namespace
}  // namespace lore
