// Every WordPerfect document of the corpus imported with perfectin and
// exported with tabularout: the export succeeds, closes what it opened,
// and writes main and definition files whose codes are all well formed.
// The round trip through the tagged-text import is checked where that
// filter is built.
#include <dirent.h>
#include <dlfcn.h>

#include "tests/tagged_export/tag_export_fixture.h"
#include "tests/tagged_export/tagged_syntax_check.h"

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
  return out;
}

TEST_F(TaggedExportTest, EveryCorpusDocumentExportsToWellFormedFiles) {
  const std::vector<std::string> documents = CorpusDocuments();
  if (documents.empty()) GTEST_SKIP() << "the corpus folder " LORE_CORPUS_DIR " is absent";
  host::FilterLibrary perfectin;
  std::string error;
  ASSERT_TRUE(perfectin.Load("perfectin", &error)) << error;
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    TearDown();
    SetUp();
    host::ConversionLog log;
    ASSERT_EQ(host::RunImport(engine_, bank_, perfectin, document, host::ImportOptions(), log), 0);
    ASSERT_EQ(Export(), 0);
    EXPECT_GT(main_.size(), sizeof kMainHead);
    EXPECT_EQ(TaggedSyntaxProblems(main_), "");
    EXPECT_EQ(TaggedSyntaxProblems(definitions_), "");
    // Every definition line is closed.
    size_t lineStart = 0;
    for (size_t end = definitions_.find("\r\n"); end != std::string::npos;
         lineStart = end + 2, end = definitions_.find("\r\n", lineStart)) {
      EXPECT_EQ(definitions_[end - 1], '>') << definitions_.substr(lineStart, end - lineStart);
      EXPECT_EQ(definitions_[lineStart], '<') << definitions_.substr(lineStart, end - lineStart);
    }
    EXPECT_EQ(lineStart, definitions_.size());
  }
}

TEST(TabularoutEntryPoints, TheDeliverableExportsItsEntriesAndNothingElse) {
  void* library = dlopen(LORE_LIB_DIR "/tabularout.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name :
       {"INITFILTER", "FILTEREXPORT", "WEP", "QVCLASSNAMEGET", "QVOBJECTNAMEGET", "QVOBJECTLENGET",
        "QVOBJECTOPEN", "QVOBJECTREAD", "QVOBJECTWRITE", "QVOBJECTCLOSE", "NAMELEVELS",
        "LEVELSTYLES", "GROUPS", "FIELDWRITE"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  EXPECT_EQ(dlsym(library, "FILTERIMPORT"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN4lore20TaggedDocumentExportEv"), nullptr);
  dlclose(library);
}

}  // namespace
}  // namespace lore::test
