// A lorebank's style sheet read back into an empty lorebank gives the same
// style sheet again and the same styles: for a sheet with every kind of
// definition and for the lorebanks made from the corpus's WordPerfect
// documents.
#include <dirent.h>

#include <algorithm>

#include "tests/sheets/sheet_test_support.h"

namespace lore::test {
namespace {

std::vector<std::string> CorpusDocuments() {
  std::vector<std::string> out;
  const std::string dir = LORE_CORPUS_DIR "/wp5";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name[0] == '.' || (name.size() > 4 && name.substr(name.size() - 4) == ".txt")) continue;
      out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

using SheetRoundTrip = SheetTest;

// The names of the lorebank's fields and highlighters, sorted.
std::vector<std::string> FieldNames(host::HostEngine& engine, const host::Session& bank) {
  std::vector<std::string> out;
  for (const host::DefinitionView& d : engine.Definitions(bank))
    if (d.kind == 2 || d.kind == 3) out.push_back(d.name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(SheetRoundTrip, ASheetWithEveryDefinitionReachesItsFixedPoint) {
  ASSERT_EQ(Import(kRichSheet), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>());
  std::string s1;
  ASSERT_EQ(Export(&s1), 0);
  const auto levels = LevelNames();
  NewBank();
  ASSERT_EQ(Import(s1), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>());
  std::string s2;
  ASSERT_EQ(Export(&s2), 0);
  EXPECT_EQ(s2, s1);
  EXPECT_EQ(LevelNames(), levels);
  // The first lorebank held what a sheet cannot carry (a colour marked as
  // the default one, for instance); from the second on, every style record
  // is the same byte for byte.
  const auto styles = Styles();
  NewBank();
  ASSERT_EQ(Import(s2), 0);
  EXPECT_EQ(Styles(), styles);
}

TEST_F(SheetRoundTrip, TheCorpusLorebanksKeepTheirStylesThroughBothFilters) {
  const std::vector<std::string> documents = CorpusDocuments();
  if (documents.empty()) GTEST_SKIP() << "the corpus folder " LORE_CORPUS_DIR "/wp5 is absent";
  host::FilterLibrary perfectin;
  std::string problem;
  ASSERT_TRUE(perfectin.Load("perfectin", &problem)) << problem;
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    NewBank();
    host::ConversionLog log;
    ASSERT_EQ(host::RunImport(engine_, bank_, perfectin, document, host::ImportOptions(), log), 0);
    std::string s1;
    ASSERT_EQ(Export(&s1), 0);
    const auto levels = LevelNames();
    const auto styles = Styles();
    const auto fields = FieldNames(engine_, bank_);

    NewBank();
    ASSERT_EQ(Import(s1), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>());
    std::string s2;
    ASSERT_EQ(Export(&s2), 0);
    EXPECT_EQ(s2, s1);
    EXPECT_EQ(LevelNames(), levels);
    EXPECT_EQ(FieldNames(engine_, bank_), fields);
    // The same styles by owner; their records may differ only by what the
    // sheet cannot carry, which S2 == S1 shows is nothing else.
    const auto styles2 = Styles();
    ASSERT_EQ(styles2.size(), styles.size());
    for (auto a = styles.begin(), b = styles2.begin(); a != styles.end(); ++a, ++b)
      EXPECT_EQ(b->first, a->first);
  }
}

}  // namespace
}  // namespace lore::test
