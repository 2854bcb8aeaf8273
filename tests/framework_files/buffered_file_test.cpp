/*
 * Runs the file functions against real files and devices and compares content, position and status
 * with values held in memory. The usual course is to open a BufferedFile, lend it a buffer, read,
 * write or seek, and close it. The buffer belongs to the caller and must outlive the open file,
 * because the close may still write from it. ConversionStatus is global and keeps a failure until
 * someone clears it, so the tests that provoke a failed write set it to 0 before and after.
 */
#include "framework/buffered_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::ScratchDir;
using testing::Slurp;

// The i / 251 term breaks the 256-byte period that i * 7 alone would have. Byte 0 is 0 while byte
// 256 is 1 and byte 4096 is 16, so a block delivered twice or from the wrong buffer load does not
// compare equal.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return v;
}

// An open file over a scratch file, optionally buffered.
struct OpenFile {
  BufferedFile file;
  std::vector<uint8_t> buffer;
  // A bufferSize of 0 leaves the file unbuffered. The checks are EXPECT and not ASSERT because a
  // fatal assertion returns from its function, which a constructor does not allow.
  OpenFile(const std::string& path, uint16_t mode, uint16_t bufferSize) {
    FileNew(&file);
    EXPECT_EQ(FileOpen(&file, mode, path.c_str()), 0) << path;
    if (bufferSize) {
      buffer.resize(bufferSize);
      EXPECT_EQ(FileBufferSet(&file, buffer.data(), bufferSize), 0);
    }
  }
  // The body runs before the members are destroyed, so the vector behind the buffer still exists
  // during the close.
  ~OpenFile() { FileClose(&file, 0); }
};

// Reads the whole file in chunks of one size and compares with the pattern.
struct ReadCase {
  uint16_t bufferSize;
  uint16_t chunk;
};

class ChunkedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ChunkedRead, DeliversEveryByteOnceAcrossBufferEdges) {
  ScratchDir dir;
  std::vector<uint8_t> bytes = Pattern(10007);
  OpenFile f(dir.Put("src", bytes), 0, GetParam().bufferSize);
  std::vector<uint8_t> got;
  std::vector<uint8_t> chunk(GetParam().chunk);
  // The guard only stops a read that never comes up short. The longest honest run is the one-byte
  // chunk, with 10007 full reads and one that returns 0.
  for (int guard = 0; guard < 20000; ++guard) {
    int32_t n = FileRead(&f.file, chunk.data(), GetParam().chunk);
    ASSERT_GE(n, 0);
    got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    EXPECT_EQ(FilePositionGet(&f.file), got.size());
    // A short count marks the end of the file. With chunks of 7, for instance, 1429 full reads
    // cover 10003 bytes and the last one returns 4.
    if (n < GetParam().chunk) break;
  }
  EXPECT_EQ(got, bytes);
  uint8_t b = 0;
  EXPECT_EQ(FileByteGet(&f.file, &b), 0) << "end of file";
}

// The pairs cover no buffer at all and chunks smaller than, equal to and larger than the buffer.
// The chunk of 60000 does not fit in a signed 16-bit number, so neither the request nor its
// handling may treat it as one.
INSTANTIATE_TEST_SUITE_P(Sizes, ChunkedRead,
                         ::testing::Values(ReadCase{0, 1}, ReadCase{0, 4096}, ReadCase{1, 3},
                                           ReadCase{7, 7}, ReadCase{7, 13}, ReadCase{4096, 1},
                                           ReadCase{4096, 4095}, ReadCase{4096, 4097},
                                           ReadCase{4096, 60000}));

TEST(BufferedFile, ByteGetMatchesThePatternThroughRefills) {
  ScratchDir dir;
  std::vector<uint8_t> bytes = Pattern(9000);
  // 9000 bytes are two full buffers of 4096 and a remainder of 808, so the last load is a partial
  // one.
  OpenFile f(dir.Put("src", bytes), 0, 4096);
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = 0;
    ASSERT_EQ(FileByteGet(&f.file, &b), 1) << i;
    ASSERT_EQ(b, bytes[i]) << i;
  }
  uint8_t b = 0;
  EXPECT_EQ(FileByteGet(&f.file, &b), 0);
}

TEST(BufferedFile, PeekThenReadGivesTheSameBytes) {
  for (uint16_t bufferSize : {uint16_t{0}, uint16_t{4}, uint16_t{4096}}) {
    SCOPED_TRACE(bufferSize);
    ScratchDir dir;
    std::vector<uint8_t> bytes = Pattern(64);
    OpenFile f(dir.Put("src", bytes), 0, bufferSize);
    // Three bytes are read first so that one byte is left in a four-byte buffer, and the two-byte
    // peek that follows has to cross its edge.
    uint8_t skip[3];
    ASSERT_EQ(FileRead(&f.file, skip, 3), 3);
    // Peeks that cross the edge of a four-byte buffer, read on, and are
    // undone by the next read.
    uint8_t peek[2], more[3], read[5];
    // The second peek goes on where the first stopped: bytes 3 and 4, then 5 to 7, with the
    // position at 8. The read that follows starts at byte 3 again, so its five bytes must be both
    // peeks joined.
    ASSERT_EQ(FilePeek(&f.file, peek, 2), 2);
    ASSERT_EQ(FilePeek(&f.file, more, 3), 3);
    EXPECT_EQ(FilePositionGet(&f.file), 8u);
    ASSERT_EQ(FileRead(&f.file, read, 5), 5);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 2), std::vector<uint8_t>(peek, peek + 2));
    EXPECT_EQ(std::vector<uint8_t>(read + 2, read + 5), std::vector<uint8_t>(more, more + 3));
    EXPECT_EQ(std::vector<uint8_t>(read, read + 5),
              std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 8));
    // An undone peek leaves the position where it started.
    ASSERT_EQ(FilePeek(&f.file, more, 3), 3);
    EXPECT_EQ(FilePeekUndo(&f.file), 0);
    EXPECT_EQ(FilePositionGet(&f.file), 8u);
    uint8_t b = 0;
    ASSERT_EQ(FileByteGet(&f.file, &b), 1);
    EXPECT_EQ(b, bytes[8]);
  }
}

TEST(BufferedFile, ReadAtPastTheEndZeroFillsAndFails) {
  ScratchDir dir;
  std::vector<uint8_t> bytes = Pattern(100);
  OpenFile f(dir.Put("src", bytes), 0, 16);
  uint8_t out[10];
  // The 0xAA fill proves that the zeros found later were written by the call.
  std::memset(out, 0xAA, sizeof out);
  // Of the ten bytes asked for at 95, five exist. They are delivered, the other five become zero,
  // and the result is still -1 and not a short count.
  EXPECT_EQ(FileReadAt(&f.file, 95, out, 10), -1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), std::vector<uint8_t>(bytes.begin() + 95, bytes.end()));
  EXPECT_EQ(std::vector<uint8_t>(out + 5, out + 10), std::vector<uint8_t>(5, 0));
  // A failed read must not spoil the next one, which lies well inside the file.
  EXPECT_EQ(FileReadAt(&f.file, 10, out, 10), 10);
  EXPECT_EQ(out[0], bytes[10]);
  EXPECT_EQ(FileReadAt(&f.file, 1000, out, 4), -1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(4, 0));
}

struct SeekCase {
  int32_t offset;
  uint16_t whence;
  int16_t status;
  uint32_t position;  // afterwards; starts at 40 of 100
};

class Seek : public ::testing::TestWithParam<SeekCase> {};

// The byte read after the seek has to match the position reported, since a seek that changed the
// number but kept stale buffer contents would pass the position check alone.
TEST_P(Seek, MovesOrKeepsThePosition) {
  ScratchDir dir;
  std::vector<uint8_t> bytes = Pattern(100);
  for (uint16_t bufferSize : {uint16_t{0}, uint16_t{16}}) {
    OpenFile f(dir.Put("src", bytes), 0, bufferSize);
    uint8_t skip[40];
    ASSERT_EQ(FileRead(&f.file, skip, 40), 40);
    const SeekCase& c = GetParam();
    EXPECT_EQ(FileSeek(&f.file, c.offset, c.whence), c.status);
    EXPECT_EQ(FilePositionGet(&f.file), c.position);
    uint8_t b = 0;
    if (c.position < bytes.size()) {
      ASSERT_EQ(FileByteGet(&f.file, &b), 1);
      EXPECT_EQ(b, bytes[c.position]);
    }
  }
}

// From position 40, -10 gives 30 and 7 gives 47; from the end at 100, -1 gives 99. Targets below
// zero return 1 and leave the position at 40.
INSTANTIATE_TEST_SUITE_P(
    Origins, Seek,
    ::testing::Values(SeekCase{5, kSeekStart, 0, 5}, SeekCase{-10, kSeekCurrent, 0, 30},
                      SeekCase{7, kSeekCurrent, 0, 47}, SeekCase{-1, kSeekEnd, 0, 99},
                      SeekCase{20, 9, 0, 0},  // an unknown origin seeks to 0
                      SeekCase{-41, kSeekCurrent, 1, 40},  // before the start: refused
                      SeekCase{-1, kSeekStart, 1, 40}));

TEST(BufferedFile, BufferedWritesReachTheFileInOrder) {
  ScratchDir dir;
  std::string path = dir.File("out");
  std::vector<uint8_t> bytes = Pattern(5000);
  {
    BufferedFile f;
    ASSERT_EQ(FileOpen(&f, kFileModeCreate | kFileModeReadWrite, path.c_str()), 0);
    uint8_t buffer[64];
    ASSERT_EQ(FileBufferSet(&f, buffer, sizeof buffer), 0);
    size_t done = 0;
    // The sizes add up to 5000 and work on the edges of the 64-byte buffer: 1 and 63 fill it
    // exactly, 64 and 65 meet and pass its size, and the last two are many times larger.
    for (uint16_t n : {uint16_t{1}, uint16_t{63}, uint16_t{64}, uint16_t{65}, uint16_t{1000}, uint16_t{3807}}) {
      ASSERT_EQ(FileWrite(&f, bytes.data() + done, n), n);
      done += n;
    }
    ASSERT_EQ(done, bytes.size());
    // Bytes still in the buffer are not on disk yet.
    EXPECT_LT(FileSizeGet(&f), 5000u);
    // The position counts the bytes still waiting in the buffer, unlike the size on disk.
    EXPECT_EQ(FilePositionGet(&f), 5000u);
    // Patch bytes in the middle, then read them back.
    const uint8_t patch[3] = {1, 2, 3};
    ASSERT_EQ(FileWriteAt(&f, 100, patch, 3), 3);
    uint8_t back[5];
    // Reads one byte more on each side of the patch to show that its neighbours kept their values.
    ASSERT_EQ(FileReadAt(&f, 99, back, 5), 5);
    EXPECT_EQ(back[0], bytes[99]);
    EXPECT_EQ(back[1], 1);
    EXPECT_EQ(back[3], 3);
    EXPECT_EQ(back[4], bytes[103]);
    EXPECT_EQ(FileClose(&f, 0), 0);
  }
  bytes[100] = 1;
  bytes[101] = 2;
  bytes[102] = 3;
  EXPECT_EQ(Slurp(path), bytes);
}

// A seek first writes the bytes still buffered, so the end and the current
// position count them and nothing written is lost or overwritten.
TEST(BufferedFile, SeeksOverBufferedWritesCountTheBufferedBytes) {
  ScratchDir dir;
  std::string path = dir.File("out");
  BufferedFile f;
  ASSERT_EQ(FileOpen(&f, kFileModeCreate | kFileModeReadWrite, path.c_str()), 0);
  uint8_t buffer[64];
  ASSERT_EQ(FileBufferSet(&f, buffer, sizeof buffer), 0);
  ASSERT_EQ(FileWrite(&f, "0123456789", 10), 10);
  // The end is 10 only if the ten buffered bytes have gone out first; on the still empty file it
  // would be 0. After "ab" the position is 12, so -3 leads to 9 and the X replaces the digit 9.
  ASSERT_EQ(FileSeek(&f, 0, kSeekEnd), 0);
  EXPECT_EQ(FilePositionGet(&f), 10u);
  ASSERT_EQ(FileWrite(&f, "ab", 2), 2);
  ASSERT_EQ(FileSeek(&f, -3, kSeekCurrent), 0);
  EXPECT_EQ(FilePositionGet(&f), 9u);
  ASSERT_EQ(FileWrite(&f, "X", 1), 1);
  EXPECT_EQ(FileClose(&f, 0), 0);
  const std::string expected = "012345678Xab";
  EXPECT_EQ(Slurp(path), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST(BufferedFile, ShortWriteFailsAndSetsTheStatus) {
  ConversionStatus = 0;
  BufferedFile f;
  // On Linux each write to /dev/full fails for lack of space. Without a buffer the failure shows
  // in the write itself.
  ASSERT_EQ(FileOpen(&f, kFileModeReadWrite, "/dev/full"), 0);
  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(FileWrite(&f, data, 4), -1);
  EXPECT_EQ(ConversionStatus, kShortWriteStatus);
  FileClose(&f, 0);

  // A buffered write that only fails when the buffer goes out at close.
  ConversionStatus = 0;
  ASSERT_EQ(FileOpen(&f, kFileModeReadWrite, "/dev/full"), 0);
  uint8_t buffer[16];
  ASSERT_EQ(FileBufferSet(&f, buffer, sizeof buffer), 0);
  // The four bytes only go into the buffer, so the write succeeds and the status stays 0 until the
  // close.
  EXPECT_EQ(FileWrite(&f, data, 4), 4);
  EXPECT_EQ(ConversionStatus, 0);
  EXPECT_EQ(FileClose(&f, 0), kShortWriteStatus);
  EXPECT_EQ(ConversionStatus, kShortWriteStatus);
  EXPECT_EQ(f.handle, -1) << "the handle is closed all the same";
  ConversionStatus = 0;
}

TEST(BufferedFile, DeleteOnCloseHoldsEvenWhenTheFinalWriteFallsShort) {
  ScratchDir dir;
  ConversionStatus = 0;
  BufferedFile f;
  ASSERT_EQ(FileCreateTemp(&f, kFileModeReadWrite, (dir.path() + "/").c_str(), "T???.TMP", 1), 0);
  std::string path = f.path;
  uint8_t buffer[256];
  // The buffer holds all 200 bytes, so the first real write happens in the close, under the limit
  // set below.
  ASSERT_EQ(FileBufferSet(&f, buffer, sizeof buffer), 0);
  const std::vector<uint8_t> data = Pattern(200);
  ASSERT_EQ(FileWrite(&f, data.data(), 200), 200);
  // The file may not grow beyond 10 bytes: the buffer's write falls short.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 10;
  // Passing the size limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
  // the write fall short instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int16_t status = FileClose(&f, 0);
  // The limit holds for the whole process, so it is lifted before the checks, which may print, and
  // before the signal gets its old handler back. A fatal assertion between the two setrlimit calls
  // would leave it in place.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(status, kShortWriteStatus);
  EXPECT_EQ(f.handle, -1);
  EXPECT_FALSE(FileExists(path.c_str())) << "the temporary file is gone";
  ConversionStatus = 0;
}

TEST(BufferedFile, CreateModeIsExclusiveAndRefusesAPlantedLink) {
  ScratchDir dir;
  std::string existing = dir.Put("old", "keep");
  BufferedFile f;
  EXPECT_EQ(FileOpen(&f, kFileModeCreate | kFileModeReadWrite, existing.c_str()), 1);
  EXPECT_EQ(f.handle, -1);
  EXPECT_EQ(Slurp(existing), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  // The same path opens without the create flag, so the refusal above came from that flag.
  EXPECT_EQ(FileOpen(&f, kFileModeReadWrite, existing.c_str()), 0);
  FileClose(&f, 0);

  std::string target = dir.File("target");
  std::string link = dir.File("link");
  // The link's target does not exist, so a create that followed the link would bring it into
  // being.
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(FileOpen(&f, kFileModeCreate | kFileModeReadWrite, link.c_str()), 1);
  EXPECT_FALSE(FileExists(target.c_str()));
}

TEST(BufferedFile, SharingModes) {
  ScratchDir dir;
  std::string path = dir.Put("src", "abc");
  struct Case {
    uint16_t first, second;
    int16_t secondResult;
  } cases[] = {
      {kFileModeShared, kFileModeShared, 0},
      {kFileModeShared, 0, 1},               // deny all while another has it
      {0, kFileModeShared, 1},               // anything while one denies all
      {kFileModeReadWrite, kFileModeReadWrite, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
    BufferedFile a, b;
    ASSERT_EQ(FileOpen(&a, c.first, path.c_str()), 0);
    // Both opens belong to one process, so the refusal must go with the open file. Ordinary POSIX
    // record locks belong to the process and would not conflict here.
    EXPECT_EQ(FileOpen(&b, c.second, path.c_str()), c.secondResult);
    FileClose(&b, 0);
    FileClose(&a, 0);
    // Once closed, the file opens again in any mode.
    EXPECT_EQ(FileOpen(&b, c.second, path.c_str()), 0);
    FileClose(&b, 0);
  }
}

TEST(BufferedFile, RegionLocksOnlyForSharedFiles) {
  ScratchDir dir;
  std::string path = dir.Put("src", "abcdef");
  BufferedFile a, b;
  ASSERT_EQ(FileOpen(&a, kFileModeShared | kFileModeReadWrite, path.c_str()), 0);
  ASSERT_EQ(FileOpen(&b, kFileModeShared | kFileModeReadWrite, path.c_str()), 0);
  EXPECT_EQ(FileLock(&a, 0, 4), 0);
  // The region asked for lies within the one the first open holds.
  EXPECT_EQ(FileLock(&b, 2, 2), 1) << "the region is held by the other open";
  EXPECT_EQ(FileUnlock(&a, 0, 4), 0);
  EXPECT_EQ(FileLock(&b, 2, 2), 0);
  FileClose(&a, 0);
  FileClose(&b, 0);
}

TEST(BufferedFile, OnlyRegularFilesOpenForReading) {
  ScratchDir dir;
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  BufferedFile f;
  // A FIFO without a writer must neither hang the open nor be read.
  EXPECT_EQ(FileOpen(&f, kFileModeShared, fifo.c_str()), 1);
  EXPECT_EQ(FileOpen(&f, kFileModeReadWrite, fifo.c_str()), 1);
  EXPECT_EQ(FileOpen(&f, 0, dir.path().c_str()), 1);
  EXPECT_EQ(FileOpen(&f, 0, "/dev/zero"), 1);
  EXPECT_EQ(FileOpen(&f, 0, dir.File("missing").c_str()), 1);
  EXPECT_EQ(f.handle, -1);
}

TEST(BufferedFile, CloseTwiceAndNullAreHarmless) {
  ScratchDir dir;
  BufferedFile* f = FileNew(nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->handle, -1);
  ASSERT_EQ(FileOpen(f, 0, dir.Put("src", "x").c_str()), 0);
  EXPECT_EQ(FileClose(f, 0), 0);
  EXPECT_EQ(FileClose(f, 0), 0);
  EXPECT_EQ(f->handle, -1);
  EXPECT_EQ(FileClose(nullptr, kFileCloseFree), 0);
  // FileNew allocated this object because it was given null, and kFileCloseFree releases it even
  // though the file is already closed. The pointer must not be used afterwards.
  EXPECT_EQ(FileClose(f, kFileCloseFree), 0);
}

TEST(BufferedFile, NameGetIsBoundedAndTerminated) {
  ScratchDir dir;
  std::string path = dir.Put("name.txt", "x");
  BufferedFile f;
  ASSERT_EQ(FileOpen(&f, 0, path.c_str()), 0);
  EXPECT_STREQ(f.path, path.c_str()) << "the path is kept in full";
  char out[8];
  std::memset(out, 'Z', sizeof out);
  // Eight bytes hold seven characters of the path and the terminator.
  FileNameGet(&f, out, sizeof out);
  EXPECT_EQ(std::string(out), path.substr(0, 7));
  char wide[4096];
  std::memset(wide, 'Z', sizeof wide);
  FileNameGet(&f, wide, sizeof wide);
  EXPECT_EQ(std::string(wide), path);
  EXPECT_EQ(wide[sizeof wide - 1], 0) << "the rest is zero-filled";
  FileClose(&f, 0);
}

// A directory counts as existing; an empty or null name does not.
TEST(BufferedFile, ExistenceTest) {
  ScratchDir dir;
  EXPECT_TRUE(FileExists(dir.Put("a", "").c_str()));
  EXPECT_TRUE(FileExists(dir.path().c_str()));
  EXPECT_FALSE(FileExists(dir.File("b").c_str()));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(nullptr));
}

}  // namespace
}  // namespace lore
