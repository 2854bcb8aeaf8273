// Record texts longer than the engine's chunk of storage: written in pieces
// of any size, they read back whole and in order through a record handle
// (in pieces of any size), through the host's listing, while still being
// written, and across a commit in the middle of the writing.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/engine/engine_state.h"
#include "tests/host/engine_test_support.h"

namespace lore::host::testing {
namespace {

constexpr size_t kChunk = kRecordChunkSize;

// A text whose every stretch differs from every other, so that a chunk lost,
// doubled or read out of order shows.
std::string Text(size_t length) {
  std::string text(length, '\0');
  for (size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>(' ' + (i * 7 + i / 251) % 90);
  }
  return text;
}

void WriteInPieces(uint32_t handle, const std::string& text, size_t piece) {
  for (size_t at = 0; at < text.size(); at += piece) {
    const size_t n = std::min(piece, text.size() - at);
    ASSERT_EQ(RecordWrite(handle, text.data() + at, static_cast<uint16_t>(n)), 0) << at;
  }
}

std::string ReadInPieces(uint32_t handle, uint16_t piece) {
  std::string out;
  std::string buf(piece, '\0');
  for (size_t guard = 0; guard < 1000000; ++guard) {
    uint16_t count = piece;
    if (RecordRead(handle, buf.data(), &count) != 0 || count == 0) break;
    out.append(buf.data(), count);
  }
  return out;
}

class LongText : public EngineTest {
 protected:
  std::string New(uint32_t& handle) {
    char name[260] = {};
    EXPECT_EQ(RecordNew(bank_.lorebank, nullptr, 0, name, &handle), 0);
    return name;
  }
  std::string ReadBack(const std::string& name, uint16_t piece) {
    uint32_t reader = 0;
    EXPECT_EQ(RecordOpen(bank_.lorebank, name.c_str(), 0, nullptr, nullptr, &reader), 0);
    std::string text = ReadInPieces(reader, piece);
    EXPECT_EQ(RecordClose(reader, 0), 0);
    return text;
  }
};

TEST_F(LongText, ReadsBackWholeAndInOrder) {
  struct Case {
    size_t length;
    size_t writePiece;
    uint16_t readPiece;
  };
  const Case cases[] = {
      {0, 100, 512},
      {kChunk - 1, 65535, 4096},
      {kChunk, 1000, 4096},
      {kChunk + 1, kChunk, 7},
      {3 * kChunk + 17, 65535, 65535},
      {5 * kChunk - 3, 1, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << " bytes written " << c.writePiece
                                      << " and read " << c.readPiece << " at a time");
    const std::string text = Text(c.length);
    uint32_t writer = 0;
    const std::string name = New(writer);
    WriteInPieces(writer, text, c.writePiece);
    ASSERT_EQ(RecordClose(writer, 0), 0);
    EXPECT_EQ(ReadBack(name, c.readPiece), text);
    bool listed = false;
    for (const RecordView& record : engine_.Records(bank_)) {
      if (record.name != name) continue;
      listed = true;
      EXPECT_EQ(record.text, text);
    }
    EXPECT_TRUE(listed);
  }
}

TEST_F(LongText, AReaderOfARecordBeingWrittenReadsAsFarAsWrittenThen) {
  const std::string text = Text(2 * kChunk + 500);
  uint32_t writer = 0;
  const std::string name = New(writer);
  WriteInPieces(writer, text.substr(0, kChunk + 300), 4000);
  uint32_t early = 0;
  ASSERT_EQ(RecordOpen(bank_.lorebank, name.c_str(), 0, nullptr, nullptr, &early), 0);
  WriteInPieces(writer, text.substr(kChunk + 300), 4000);
  // The early reader keeps what was written when it opened, however far the
  // writer goes on meanwhile.
  EXPECT_EQ(ReadInPieces(early, 1000), text.substr(0, kChunk + 300));
  EXPECT_EQ(RecordClose(early, 0), 0);
  EXPECT_EQ(ReadBack(name, 1000), text);
  ASSERT_EQ(RecordClose(writer, 0), 0);
  EXPECT_EQ(ReadBack(name, 1000), text);
}

TEST_F(LongText, ACommitWhileWritingKeepsTheTextWholeAndARollbackDropsTheRest) {
  const std::string text = Text(3 * kChunk);
  ASSERT_EQ(engine_.api().Begin(bank_.host), kStatusOk);
  uint32_t writer = 0;
  const std::string name = New(writer);
  WriteInPieces(writer, text.substr(0, kChunk + 10), 3000);
  ASSERT_EQ(engine_.api().Commit(bank_.host), kStatusOk);
  WriteInPieces(writer, text.substr(kChunk + 10), 3000);
  ASSERT_EQ(RecordClose(writer, 0), 0);
  EXPECT_EQ(ReadBack(name, 4096), text);

  // A second record begun and rolled back leaves the first as it was and
  // none of its own chunks behind.
  ASSERT_EQ(engine_.api().Begin(bank_.host), kStatusOk);
  uint32_t dropped = 0;
  const std::string droppedName = New(dropped);
  WriteInPieces(dropped, Text(2 * kChunk + 1), 5000);
  ASSERT_EQ(engine_.api().Rollback(bank_.host), kStatusOk);
  const std::vector<RecordView> records = engine_.Records(bank_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, name);
  EXPECT_EQ(records[0].text, text);
  uint32_t fresh = 0;
  const std::string freshName = New(fresh);
  WriteInPieces(fresh, "short", 5);
  ASSERT_EQ(RecordClose(fresh, 0), 0);
  EXPECT_EQ(ReadBack(freshName, 100), "short");
}

// A lorebank file made before texts were kept in chunks (no chunk table, an
// older schema version) gains the table when opened, and keeps a long
// record across a reopen.
TEST_F(LongText, AnOlderLorebankFileGainsTheChunksOfLongRecords) {
  const std::string path =
      ::testing::TempDir() + "host_long_" + std::to_string(getpid()) + ".lbk";
  std::remove(path.c_str());
  Session file;
  ASSERT_EQ(engine_.OpenBank(path, file), kStatusOk);
  ASSERT_EQ(engine_.CloseBank(file), kStatusOk);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE record_chunks; PRAGMA user_version = 0", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string text = Text(2 * kChunk + 99);
  OpenOptions existing;
  existing.create = false;
  ASSERT_EQ(engine_.OpenBank(path, file, existing), kStatusOk);
  EngineUnload();
  ASSERT_EQ(INITFILTER(engine_.path().c_str(), file.host), 0);
  char name[260] = {};
  uint32_t writer = 0;
  ASSERT_EQ(RecordNew(file.lorebank, nullptr, 0, name, &writer), 0);
  WriteInPieces(writer, text, 20000);
  ASSERT_EQ(RecordClose(writer, 0), 0);
  ASSERT_EQ(engine_.CloseBank(file), kStatusOk);

  Session again;
  ASSERT_EQ(engine_.OpenBank(path, again, existing), kStatusOk);
  const std::vector<RecordView> records = engine_.Records(again);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, text);
  EXPECT_EQ(engine_.CloseBank(again), kStatusOk);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace lore::host::testing
