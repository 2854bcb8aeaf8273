/*
 * Checks how names become absolute paths and how a file name's extension is replaced, including
 * results that do not fit the buffer. Paths are resolved as text, so directories in a name need
 * not exist, but relative names start from the current directory, which the parameterised test
 * moves into its scratch tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "framework/buffered_file.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::CurrentDirScope;
using testing::ScratchDir;

struct PathCase {
  const char* name;
  const char* expected;  // "@" stands for the scratch directory; null: refused
};

class FullPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(FullPath, IsAbsoluteAndLexicallyResolved) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("A").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.File("A/B").c_str(), 0700), 0);
  // Declared after dir, so it is destroyed first, before the scratch directory.
  CurrentDirScope cwd(dir.File("A/B"));
  ASSERT_TRUE(cwd.ok());
  char out[kFilePathSize];
  // The fill lets a refused name prove that the buffer was left alone.
  std::memset(out, 'Z', sizeof out);
  const PathCase& c = GetParam();
  int16_t ok = FullPathBuild(c.name, out);
  if (!c.expected) {
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(out[0], 'Z') << "nothing written";
    return;
  }
  ASSERT_EQ(ok, 1);
  std::string want = c.expected;
  if (want[0] == '@') want = dir.path() + want.substr(1);
  EXPECT_EQ(std::string(out), want);
}

// Four steps up from @/A/B reach the root and a fifth is refused, so these two cases rely on the
// scratch directory lying exactly two levels below the root. The directory sub is not created, and
// a trailing slash is kept.
INSTANTIATE_TEST_SUITE_P(
    Names, FullPath,
    ::testing::Values(PathCase{"../X.DOC", "@/A/X.DOC"}, PathCase{"x.txt", "@/A/B/x.txt"},
                      PathCase{"./sub/../y", "@/A/B/y"}, PathCase{"../../../../..", nullptr},
                      PathCase{"../../../..", "/"},
                      PathCase{"/VeryLongDirName/File.Text.Name", "/VeryLongDirName/File.Text.Name"},
                      PathCase{"/a//b/./c/..//d", "/a/b/d"}, PathCase{"/..", nullptr},
                      PathCase{"/", "/"}, PathCase{"/a/..", "/"}, PathCase{"dir/", "@/A/B/dir/"},
                      PathCase{"", nullptr}));

TEST(FullPath, AResultThatDoesNotFitIsRefused) {
  std::string longName = "/" + std::string(kFilePathSize, 'n');
  char out[kFilePathSize];
  EXPECT_EQ(FullPathBuild(longName.c_str(), out), 0);
  // "/abcdef" takes seven characters and a terminator and just fits; one more letter is refused.
  char small[8];
  EXPECT_EQ(FullPathBuild("/abcdefg", small), 0);
  EXPECT_EQ(FullPathBuild("/abcdef", small), 1);
  EXPECT_STREQ(small, "/abcdef");
}

TEST(FullPath, ATooLongPathDoesNotOpen) {
  std::string longName = "/tmp/" + std::string(kFilePathSize, 'n');
  BufferedFile f;
  EXPECT_EQ(FileOpen(&f, 0, longName.c_str()), 1);
}

struct ExtensionCase {
  const char* path;
  const char* expected;
};

TEST(PathExtension, ReplacesTheFileNamesExtension) {
  // Only a dot in the last component counts, and not one that begins it: /d.ir/name and .hidden
  // gain an extension instead of losing a part. Of several dots the last decides.
  const ExtensionCase cases[] = {
      {"/docs/report.WP5", "/docs/report.LBK"}, {"/docs/report", "/docs/report.LBK"},
      {"/d.ir/name", "/d.ir/name.LBK"},         {"a.b.c", "a.b.LBK"},
      {"/docs/.hidden", "/docs/.hidden.LBK"},   {"notes.", "notes.LBK"},
  };
  for (const ExtensionCase& c : cases) {
    char out[64];
    ASSERT_TRUE(PathExtensionReplace(c.path, "LBK", out, sizeof out)) << c.path;
    EXPECT_STREQ(out, c.expected);
  }
  // "abcd.LBK" needs nine bytes with its terminator, "abc.LBK" exactly eight.
  char tiny[8];
  EXPECT_FALSE(PathExtensionReplace("abcd.x", "LBK", tiny, sizeof tiny));
  EXPECT_TRUE(PathExtensionReplace("abc.x", "LBK", tiny, sizeof tiny));
  EXPECT_STREQ(tiny, "abc.LBK");
}

}  // namespace
}  // namespace lore
