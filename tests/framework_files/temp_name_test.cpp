/*
 * Creates temporary files from name patterns in which each '?' stands for a digit, and checks
 * which name is chosen and whether the file outlives its close. The tests occupy names beforehand
 * with files or a link, call FileCreateTemp and read the chosen name from the path in the
 * BufferedFile. The last argument decides the file's fate: 1 deletes it on FileClose, 0 keeps it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "framework/buffered_file.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::ScratchDir;

std::string Base(const char* path) {
  std::string p = path;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
  return p.substr(p.rfind('/') + 1);
}

TEST(TempName, TakesTheFirstFreeNumber) {
  ScratchDir dir;
  dir.Put("KAVRO000.TMP", "");
  dir.Put("KAVRO001.TMP", "");
  BufferedFile f;
  ASSERT_EQ(FileCreateTemp(&f, kFileModeCreate | kFileModeReadWrite, (dir.path() + "/").c_str(),
                           "KAVRO???.TMP", 1),
            0);
  EXPECT_EQ(Base(f.path), "KAVRO002.TMP");
  // Copied while the file is open, since the name is still needed after FileClose.
  std::string path = f.path;
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "temporary files are private";
  // A second one while the first is open counts on.
  BufferedFile g;
  ASSERT_EQ(FileCreateTemp(&g, kFileModeReadWrite, (dir.path() + "/").c_str(), "KAVRO???.TMP", 1), 0);
  EXPECT_EQ(Base(g.path), "KAVRO003.TMP");
  FileClose(&g, 0);
  FileClose(&f, 0);
  EXPECT_FALSE(FileExists(path.c_str())) << "deleted when closed";
}

TEST(TempName, KeptFilesStay) {
  ScratchDir dir;
  BufferedFile f;
  ASSERT_EQ(FileCreateTemp(&f, kFileModeReadWrite, (dir.path() + "/").c_str(), "WPGRP???.???", 0), 0);
  EXPECT_EQ(Base(f.path), "WPGRP000.000") << "six digits count, leftmost first";
  std::string path = f.path;
  FileClose(&f, 0);
  EXPECT_TRUE(FileExists(path.c_str()));
}

TEST(TempName, OdometerCarries) {
  ScratchDir dir;
  for (const char* taken : {"N00", "N01", "N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09"})
    dir.Put(taken, "");
  std::string name = dir.File("N??");
  TempNameCounter counter;
  // The digits are written into the string's own buffer, so name must stay alive and unresized
  // while it is used here. With N00 to N09 taken, the last digit goes from 9 back to 0 and carries
  // into the one before it, giving N10. The result 2 matches the number of '?' places.
  EXPECT_EQ(TempNameStart(&counter, name.data()), 2);
  EXPECT_EQ(Base(name.c_str()), "N10");
  EXPECT_EQ(TempNameNext(&counter), 0);
}

TEST(TempName, OnlyTheFileNamePartCounts) {
  ScratchDir dir;
  // The directory really has a '?' in its name; replacing that one as well would lead to a
  // directory that does not exist.
  ASSERT_EQ(mkdir(dir.File("d?r").c_str(), 0700), 0);
  BufferedFile f;
  ASSERT_EQ(FileCreateTemp(&f, kFileModeReadWrite, (dir.path() + "/d?r/").c_str(), "t?", 1), 0);
  EXPECT_EQ(std::string(f.path), dir.File("d?r/t0"));
  FileClose(&f, 0);
}

TEST(TempName, WithoutDigitsExactlyOneNameIsTried) {
  ScratchDir dir;
  std::string d = dir.path() + "/";
  BufferedFile f;
  ASSERT_EQ(FileCreateTemp(&f, kFileModeReadWrite, d.c_str(), "FIXED.TMP", 0), 0);
  FileClose(&f, 0);
  // The first file was kept on close, so its name is taken, and a pattern without '?' has no other
  // name to offer.
  EXPECT_EQ(FileCreateTemp(&f, kFileModeReadWrite, d.c_str(), "FIXED.TMP", 0), 1);
  EXPECT_EQ(f.handle, -1);
}

TEST(TempName, EveryNumberTakenFails) {
  ScratchDir dir;
  // One '?' allows ten names, X0 to X9, and all of them are occupied here.
  for (char c = '0'; c <= '9'; ++c) dir.Put(std::string("X") + c, "");
  BufferedFile f;
  EXPECT_EQ(FileCreateTemp(&f, kFileModeReadWrite, (dir.path() + "/").c_str(), "X?", 1), 1);
  EXPECT_EQ(f.handle, -1);
}

TEST(TempName, ADanglingLinkTakesItsName) {
  ScratchDir dir;
  // The link's target does not exist, so a test that follows links would call L0 free. Creating
  // through it would make the file "nowhere", which the check further down rules out.
  ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dir.File("L0").c_str()), 0);
  BufferedFile f;
  ASSERT_EQ(FileCreateTemp(&f, kFileModeReadWrite, (dir.path() + "/").c_str(), "L?", 1), 0);
  EXPECT_EQ(Base(f.path), "L1");
  EXPECT_FALSE(FileExists(dir.File("nowhere").c_str()));
  FileClose(&f, 0);
}

TEST(TempName, ADirectoryThatCannotHoldFilesFails) {
  BufferedFile f;
  EXPECT_EQ(FileCreateTemp(&f, kFileModeReadWrite, "/nonexistent-dir/", "T???", 1), 1);
}

}  // namespace
}  // namespace lore
