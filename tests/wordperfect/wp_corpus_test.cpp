// The corpus of real WordPerfect documents: every 5.x file imports, leaves
// nothing open and gives the words the independent reader finds; the 4.2 and
// 6.x files are refused; truncated files import without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/bytes.h"
#include "tests/wordperfect/wp_peer_words.h"
#include "tests/wordperfect/wp_import_support.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ImportRun;
using test::PerfectinHarness;

const fs::path kCorpus = LORE_CORPUS_DIR;

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using peerwords::CommonWords;
using peerwords::Words;

// The records' text without the comments, which the peer does not print (they
// stay in their record as hidden "Comment" fields).
std::string AllText(const ImportRun& run) {
  uint32_t comment = 0;
  for (const host::DefinitionView& d : run.definitions)
    if (d.kind == 2 && d.name == "Comment") comment = d.id;
  std::string all;
  for (const host::RecordView& r : run.records) all += test::StreamText(r.text, comment) + "\n";
  return all;
}

// Where our words differ from the peer's, on purpose: headers and footers go
// to resources, notes to popups, and records break at hard returns.
struct CorpusFile {
  const char* name;
  double minRecall;     // share of the peer's words found, in order
  double minPrecision;  // share of our words the peer has, in order
};

const CorpusFile kCorpusFiles[] = {
    {"abt_HEISE.wp", 0.99, 0.99},
    {"abt_ca97-343.wpd", 0.99, 0.99},
    {"opf_testWordPerfect_50.doc", 0.99, 0.99},
    {"opf_testWordPerfect_51_52.doc", 0.99, 0.99},
    {"tika_testWordPerfect_5_0.wp", 0.99, 0.99},
    {"tika_testWordPerfect_5_1.wp", 0.99, 0.99},
    {"wotsup_B_WP1.833", 0.99, 0.99},
    {"wotsup_B_WP2.833", 0.99, 0.99},
    {"wotsup_B_WP4.833", 0.99, 0.99},
    {"wotsup_B_WP5.833", 0.99, 0.99},
    {"wotsup_B_WP7.833", 0.99, 0.99},
};

#define REQUIRE_CORPUS_AND_HARNESS()                                                 \
  do {                                                                               \
    if (!fs::exists(kCorpus / "wp5")) GTEST_SKIP() << "corpus not found at " << kCorpus; \
    if (!PerfectinHarness::Get().ready())                                            \
      GTEST_FAIL() << "cannot load the filter: " << PerfectinHarness::Get().error(); \
  } while (0)

TEST(WpCorpus, EveryDocumentImportsWithThePeersWords) {
  REQUIRE_CORPUS_AND_HARNESS();
  for (const CorpusFile& f : kCorpusFiles) {
    const fs::path path = kCorpus / "wp5" / f.name;
    ImportRun run = PerfectinHarness::Get().ImportFile(path.string());
    EXPECT_EQ(run.result, 0) << f.name;
    EXPECT_TRUE(run.openHandles.empty()) << f.name;
    EXPECT_FALSE(run.records.empty()) << f.name;
    EXPECT_EQ(run.problems, 0u) << f.name;
    for (const std::string& m : run.messages) EXPECT_NE(m, "Help Other token encountered") << f.name;
    std::ifstream peerFile(path.string() + ".peer-wpd2text.txt", std::ios::binary);
    const std::string peerText((std::istreambuf_iterator<char>(peerFile)), std::istreambuf_iterator<char>());
    const std::vector<std::string> peer = Words(peerText), ours = Words(AllText(run));
    const size_t common = CommonWords(peer, ours);
    const double recall = peer.empty() ? 1.0 : static_cast<double>(common) / static_cast<double>(peer.size());
    const double precision = ours.empty() ? 1.0 : static_cast<double>(common) / static_cast<double>(ours.size());
    std::printf("%-32s records %4zu  peer words %5zu  ours %5zu  common %5zu  recall %.3f  precision %.3f\n",
                f.name, run.records.size(), peer.size(), ours.size(), common, recall, precision);
    EXPECT_GE(recall, f.minRecall) << f.name;
    EXPECT_GE(precision, f.minPrecision) << f.name;
  }
}

TEST(WpCorpus, OtherVersionsAreRefused) {
  REQUIRE_CORPUS_AND_HARNESS();
  for (const char* name : {"opf_testWordPerfect_42.doc", "opf_testWordPerfect_6_61.wpd", "sp_wptohtml.wpm",
                           "sp_wptohtml_htmlout.prs"}) {
    ImportRun run = PerfectinHarness::Get().ImportFile((kCorpus / "other" / name).string());
    EXPECT_EQ(run.result, 3) << name;
    EXPECT_TRUE(run.records.empty()) << name;
  }
}

TEST(WpCorpus, EncryptedDocumentIsRefusedWith4) {
  REQUIRE_CORPUS_AND_HARNESS();
  Bytes b = ReadFile(kCorpus / "wp5" / "abt_HEISE.wp");
  ASSERT_GT(b.size(), 16u);
  b[12] = 0x5A;
  b[13] = 0xA5;
  ImportRun run = PerfectinHarness::Get().Import(b);
  EXPECT_EQ(run.result, 4);
  EXPECT_TRUE(run.records.empty());
}

// Every corpus document cut in its header, in its prefix, around the start of
// its document area and at several points of the text.
TEST(WpCorpus, TruncatedDocumentsImportWithoutHarm) {
  REQUIRE_CORPUS_AND_HARNESS();
  for (const CorpusFile& f : kCorpusFiles) {
    const Bytes whole = ReadFile(kCorpus / "wp5" / f.name);
    ASSERT_GT(whole.size(), 16u);
    const size_t body = LoadU32le(whole.data() + 4);
    std::vector<size_t> cuts = {0, 15, 16, 17, 40, 66, 67, body / 2, body - 1, body, body + 1, body + 2};
    for (size_t k = 1; k < 8; ++k) cuts.push_back(body + (whole.size() - body) * k / 8);
    cuts.push_back(whole.size() - 1);
    for (size_t cut : cuts) {
      if (cut >= whole.size()) continue;
      ImportRun run = PerfectinHarness::Get().Import(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
      EXPECT_TRUE(run.result == 0 || run.result == 2) << f.name << " cut at " << cut << ": " << run.result;
      EXPECT_TRUE(run.openHandles.empty()) << f.name << " cut at " << cut;
      EXPECT_EQ(run.problems, 0u) << f.name << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace lore
