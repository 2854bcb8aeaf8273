/*
 * Reads small files through an InputWindow whose buffer holds only 8 bytes, so inputs of 17 to 20
 * bytes force reloads in the middle of reads. Window opens the file, ties buffer and file together
 * and does the first load that the reads depend on. Byte, string and seek calls share one read
 * position, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/buffered_file.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::ScratchDir;

// The inner window points at the sibling members data and file, so a copied Window would still
// refer to the original object.
struct Window {
  BufferedFile file;
  uint8_t data[8] = {};
  InputWindow window;
  explicit Window(const std::string& path) {
    EXPECT_EQ(FileOpen(&file, kFileModeShared, path.c_str()), 0);
    window.data = data;
    window.size = sizeof data;
    window.file = &file;
    InputWindowLoad(&window, 0);
  }
  ~Window() { FileClose(&file, 0); }
};

TEST(InputWindow, ReadsOnAcrossWindowsAndZerosPastTheEnd) {
  ScratchDir dir;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 19; ++i) bytes.push_back(static_cast<uint8_t>('a' + i));
  bytes[10] = 0xC8;
  Window w(dir.Put("src", bytes));
  for (size_t i = 0; i < bytes.size(); ++i) {
    int16_t got = InputWindowByteGet(&w.window);
    EXPECT_EQ(got, static_cast<int8_t>(bytes[i])) << "byte " << i << " sign-extended";
  }
  // 19 bytes split into loads at 0, 8 and 16, so the last window starts at 16.
  EXPECT_EQ(w.window.position, 16u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(InputWindowByteGet(&w.window), 0);
}

TEST(InputWindow, StringsStopAtTheNulAndStayTerminated) {
  ScratchDir dir;
  Window w(dir.Put("src", std::string("abc\0defghijklmnop", 17)));
  char out[32];
  EXPECT_EQ(InputWindowStringGet(&w.window, out, sizeof out), 3);
  EXPECT_STREQ(out, "abc");
  char small[5];
  std::memset(small, 'Z', sizeof small);
  EXPECT_EQ(InputWindowStringGet(&w.window, small, sizeof small), 4);
  EXPECT_STREQ(small, "defg") << "at most n - 1 bytes and the terminator";
  // Offset 9 is 'i'. The string crosses into the window at 16 and, with no NUL behind 'p', ends at
  // the end of the file.
  EXPECT_EQ(InputWindowStringGetAt(&w.window, 9, out, sizeof out), 8);
  EXPECT_STREQ(out, "ijklmnop");
}

TEST(InputWindow, SeekReloadsAtTheFilesPosition) {
  ScratchDir dir;
  Window w(dir.Put("src", "0123456789abcdefghij"));
  EXPECT_EQ(InputWindowSeek(&w.window, 12, kSeekStart), 0);
  EXPECT_EQ(w.window.position, 12u);
  EXPECT_EQ(InputWindowByteGet(&w.window), 'c');
  EXPECT_EQ(InputWindowSeek(&w.window, -2, kSeekEnd), 0);
  EXPECT_EQ(InputWindowByteGet(&w.window), 'i');
}

TEST(InputWindow, WithoutAFileHoldsAnEmptyString) {
  // Non-zero start values prove that the load makes the string empty, not the buffer's earlier
  // contents.
  uint8_t data[4] = {'x', 'y', 'z', 'w'};
  InputWindow w;
  w.data = data;
  w.size = sizeof data;
  w.mode = kInputWindowNoFile;
  InputWindowLoad(&w, 0);
  char out[4];
  EXPECT_EQ(InputWindowStringGet(&w, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace lore
