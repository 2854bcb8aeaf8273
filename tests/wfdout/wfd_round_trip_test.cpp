// Round trips: lorebanks of the Word for DOS and WordPerfect corpora and
// generated ones, exported, checked page by page, read with wps2text and
// imported again with wfdin.
#include <gtest/gtest.h>

#include <strings.h>

#include "tests/wfdout/wfd_export_support.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using namespace wfdtest;

const fs::path kCorpus = LORE_CORPUS_DIR;

// Words of the records' main text, in order, found again in a text.
void ExpectShare(const std::string& reference, const std::string& candidate, const std::string& what,
                 double least = 0.99) {
  // Only the reference's word count divides, so extra words in the candidate cost nothing: 198 of
  // 200 found gives 0.99 and passes. A reference without words gives 1.0.
  const double share = WordShare(reference, candidate);
  EXPECT_GE(share, least) << what;
}

// The source's lorebank exported; the document is sound, wps2text and wfdin
// both find the records' words.
void RoundTrip(WfwHarness& h, const std::string& name) {
  const std::vector<host::RecordView> records = h.engine.Records(h.bank);
  Bytes doc;
  // A failed ASSERT leaves this helper only; the corpus loop goes on with the next document.
  ASSERT_EQ(h.Export(&doc), 0) << name;
  EXPECT_TRUE(h.openHandles.empty()) << name;
  EXPECT_TRUE(TempFilesIn(h.dir.path()).empty()) << name;
  const DosLayout layout = DosLayoutCheck(doc);
  EXPECT_TRUE(layout.problems.empty()) << name << "\n" << Problems(layout);
  const std::string reference = MainTextBytes(records);
  // Skipped without the tool. If the tool fails its text is empty, and the share drops to 0 for
  // any reference with words.
  if (Wps2textInstalled()) ExpectShare(reference, Wps2textBytes(h.output), name + " in wps2text");
  const test::ImportRun again = Reimport(h.output);
  ASSERT_EQ(again.result, 0) << name;
  ExpectShare(reference, MainTextBytes(again.records), name + " through wfdin");
}

// The style sheet a corpus document names, found under the document's
// source prefix and copied beside it.
void SheetCopy(const fs::path& doc, const fs::path& folder) {
  const Bytes bytes = testing::Slurp(doc.string());
  // The sheet name is the 66-byte field at offset 30, so 96 bytes must be there.
  if (bytes.size() < 96) return;
  std::string field(reinterpret_cast<const char*>(&bytes[30]), 66);
  field = field.substr(0, field.find('\0'));
  // Drops a DOS path: C:\WORD\MY.STY leaves MY.STY.
  const size_t cut = field.find_last_of("\\/:");
  const std::string leaf = cut == std::string::npos ? field : field.substr(cut + 1);
  if (leaf.empty()) return;
  const std::string name = doc.filename().string();
  // The prefix runs to the first underscore for msw_ names, otherwise to the second: ab_cd_x.doc
  // gives ab_cd_. If that underscore is missing, npos + 1 wraps to 0 and the prefix is empty.
  std::string prefix = name.substr(0, name.find('_') + 1);
  if (prefix != "msw_") prefix = name.substr(0, name.find('_', prefix.size()) + 1);
  // The folder is scanned because the sheet's name may differ in case from the one in the
  // document; the copy takes the document's spelling.
  for (const auto& entry : fs::directory_iterator(doc.parent_path())) {
    const std::string other = entry.path().filename().string();
    if (other.size() == prefix.size() + leaf.size() && other.compare(0, prefix.size(), prefix) == 0 &&
        strcasecmp(other.c_str() + prefix.size(), leaf.c_str()) == 0)
      fs::copy_file(entry.path(), folder / leaf, fs::copy_options::overwrite_existing);
  }
}

void ImportInto(WfwHarness& h, const char* filter, const std::string& source) {
  host::FilterLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(filter, &error)) << error;
  host::ConversionLog log;
  ASSERT_EQ(host::RunImport(h.engine, h.bank, library, source, host::ImportOptions(), log), 0) << source;
}

TEST(WfdRoundTrip, WordForDosCorpus) {
  const fs::path docs = kCorpus / "wfdos";
  if (!fs::exists(docs)) GTEST_SKIP() << "corpus not found at " << kCorpus;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(docs)) {
    const std::string name = entry.path().filename().string();
    std::string lower = name;
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (lower.find(".txt") != std::string::npos || (lower.size() > 4 && lower.substr(lower.size() - 4) == ".sty"))
      continue;
    WfwHarness h("wfdout");
    REQUIRE_HARNESS(h);
    // A folder of its own lets the sheet lie beside the document under its plain name, away from
    // the output. SheetCopy must run before the import, which is when the sheet is needed.
    const fs::path source = fs::path(h.dir.path()) / "source" / name;
    fs::create_directories(source.parent_path());
    fs::copy_file(entry.path(), source);
    SheetCopy(entry.path(), source.parent_path());
    ImportInto(h, "wfdin", source.string());
    RoundTrip(h, name);
    ++files;
  }
  // Keeps a nearly empty corpus folder from passing with little or nothing tested.
  EXPECT_GE(files, 30u);
}

TEST(WfdRoundTrip, WordPerfectCorpus) {
  const fs::path docs = kCorpus / "wp5";
  if (!fs::exists(docs)) GTEST_SKIP() << "corpus not found at " << kCorpus;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(docs)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".txt") != std::string::npos) continue;
    WfwHarness h("wfdout");
    REQUIRE_HARNESS(h);
    // Imported straight from the corpus, as no style sheet has to be placed beside it.
    ImportInto(h, "perfectin", entry.path().string());
    RoundTrip(h, name);
    ++files;
  }
  EXPECT_GE(files, 10u);
}

}  // namespace
}  // namespace lore
