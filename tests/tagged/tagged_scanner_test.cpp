// The scanner's window: reads run on across windows, a look-ahead reaches
// at most one window from the cursor, and the end of the file reads as NUL.
#include <gtest/gtest.h>

#include <string>

#include "framework/buffered_file.h"
#include "tagged/tagged_scanner.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

TEST(TaggedScanner, ReadsAcrossWindowsAndPeeksWithinOne) {
  testing::ScratchDir dir;
  std::string text;
  for (int i = 0; i < 10000; ++i) text += static_cast<char>('a' + i % 26);
  const std::string path = dir.Put("text", text);
  BufferedFile file;
  FileNew(&file);
  ASSERT_EQ(FileOpen(&file, kFileModeShared, path.c_str()), 0);
  TaggedScanner s;
  s.Attach(&file, FileSizeGet(&file));
  EXPECT_EQ(s.Peek(kScannerWindowSize - 1), static_cast<uint8_t>(text[kScannerWindowSize - 1]));
  EXPECT_EQ(s.Peek(kScannerWindowSize), 0);  // beyond one window's reach
  s.Skip(4090);
  // The window moves to the cursor for a look-ahead past its end.
  EXPECT_EQ(s.Peek(100), static_cast<uint8_t>(text[4190]));
  std::string read;
  while (!s.AtEnd()) read += static_cast<char>(s.Read());
  EXPECT_EQ(read, text.substr(4090));
  EXPECT_EQ(s.Read(), 0);
  EXPECT_EQ(s.Peek(), 0);
  s.Seek(3);
  EXPECT_EQ(s.Read(), 'd');
  s.Seek(20000);
  EXPECT_TRUE(s.AtEnd());
  FileClose(&file, 0);
}

TEST(TaggedScanner, CodeLettersFoldOnlyAToZ) {
  testing::ScratchDir dir;
  const std::string path = dir.Put("codes", std::string("rd/hr[a\xE1\xE2//", 11));
  BufferedFile file;
  FileNew(&file);
  ASSERT_EQ(FileOpen(&file, kFileModeShared, path.c_str()), 0);
  TaggedScanner s;
  s.Attach(&file, FileSizeGet(&file));
  TagCode c = s.CodePeek();
  EXPECT_TRUE(c.Is('R', 'D') && !c.endForm);
  c = s.CodeRead();
  EXPECT_TRUE(c.IsLetters());
  c = s.CodeRead();
  EXPECT_TRUE(c.Is('H', 'R') && c.endForm);
  c = s.CodeRead();
  EXPECT_EQ(c.first, '[');
  EXPECT_FALSE(c.IsLetters());
  c = s.CodeRead();
  EXPECT_EQ(c.first, 0xE1);  // not folded, not a letter
  EXPECT_FALSE(c.IsLetters());
  c = s.CodeRead();  // "//": the second '/' is the first letter
  EXPECT_TRUE(c.endForm);
  EXPECT_EQ(c.first, '/');
  FileClose(&file, 0);
}

}  // namespace
}  // namespace lore
