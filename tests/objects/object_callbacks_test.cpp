// The QV callbacks against the stand-in engine: statuses, names, lengths and
// the 32 KB pieces of object reads and writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/builders_common.h"
#include "framework/object_callbacks.h"
#include "tests/builders/bank_fixture.h"

namespace lore::test {
namespace {

constexpr uint16_t kRead = 0x809;
constexpr uint16_t kWrite = 0x80D;

// A buffer whose address is 64 KB aligned, so offsets into it are the
// offsets the piece rule sees.
struct AlignedBuffer {
  // aligned_alloc wants a size that is a multiple of the alignment; the tests pass 1 << 17 and 1
  // << 18, which are 2 and 4 times 65536.
  explicit AlignedBuffer(size_t size)
      : data(static_cast<uint8_t*>(std::aligned_alloc(65536, size))) {}
  ~AlignedBuffer() { std::free(data); }
  uint8_t* data;
};

// The term i * 7 alone repeats every 256 bytes, so swapped 32 KB pieces would look alike. Adding i
// / 251 tells them apart: byte 0 is 0, byte 32768 is 130.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// The first piece is 32768 less the offset's remainder by 32768: 0x7FF0 is 32752, which leaves 16,
// while an offset already on a boundary gets a full 32768 and not 0.
TEST(ObjectPieces, FirstPieceRunsToTheNext32KBoundary) {
  const struct {
    uintptr_t offset;
    uint32_t first;
  } cases[] = {{0, 32768}, {0x8000, 32768}, {0x7FF0, 16}, {1, 32767}, {0xFFFF, 1}};
  AlignedBuffer buffer(1 << 17);
  for (const auto& c : cases)
    EXPECT_EQ(ObjectFirstPieceLength(buffer.data + c.offset), c.first) << c.offset;
}

class Callbacks : public BankTest {
 protected:
  // The check is an EXPECT because gtest's ASSERT macros need a function that returns void; after
  // a failed open the caller goes on with whatever the handle holds.
  uint32_t Open(uint32_t id, uint16_t mode) {
    uint32_t handle = 0;
    EXPECT_EQ(QVOBJECTOPEN(&session_.lorebank, id, mode, &handle), 0);
    return handle;
  }
};

TEST_F(Callbacks, ReadInPiecesAcrossBoundaries) {
  const std::string data = Pattern(70000);
  const uint32_t id = ResourceMake(0x8000, "Big", data);
  AlignedBuffer buffer(1 << 18);
  const struct {
    size_t offset;
    uint32_t requests;  // 16, 32768, 32768, 4448 / 32768, 32768, 4464
  } cases[] = {{0x7FF0, 4}, {0, 3}, {0x8000, 3}};
  for (const auto& c : cases) {
    const uint32_t handle = Open(id, kObjectOpenRead);
    // The engine's counter keeps running through the test, so only the difference belongs to this
    // read.
    const uint32_t before = Requests(kRead);
    uint32_t count = 70000;
    EXPECT_EQ(QVOBJECTREAD(handle, buffer.data + c.offset, &count), 0);
    EXPECT_EQ(count, 70000u);
    EXPECT_EQ(Requests(kRead) - before, c.requests) << c.offset;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data + c.offset), 70000), data);
    EXPECT_EQ(QVOBJECTCLOSE(handle), 0);
  }
}

// A short read is a success with a smaller count. With 40000 bytes stored and 70000 wanted, the
// first piece brings 32768 and the second 7232 of the 32768 asked for, so no third request
// follows. With exactly 32768 stored, the first piece is full and it takes a second, empty one to
// find the end.
TEST_F(Callbacks, ShortPieceEndsTheReadWithTheBytesDelivered) {
  const struct {
    size_t stored;
    uint32_t wanted;
    uint32_t requests;
  } cases[] = {{60, 100, 1}, {40000, 70000, 2}, {0, 10, 1}, {32768, 70000, 2}};
  AlignedBuffer buffer(1 << 17);
  for (const auto& c : cases) {
    const std::string data = Pattern(c.stored);
    const uint32_t id = ResourceMake(0x8000, "Short" + std::to_string(c.stored), data);
    const uint32_t handle = Open(id, kObjectOpenRead);
    const uint32_t before = Requests(kRead);
    uint32_t count = c.wanted;
    EXPECT_EQ(QVOBJECTREAD(handle, buffer.data, &count), 0);
    EXPECT_EQ(count, c.stored);
    EXPECT_EQ(Requests(kRead) - before, c.requests) << c.stored;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), count), data);
    QVOBJECTCLOSE(handle);
  }
}

TEST_F(Callbacks, WriteInPieces) {
  const std::string data = Pattern(70000);
  AlignedBuffer buffer(1 << 18);
  std::memcpy(buffer.data + 0x7FF0, data.data(), data.size());
  const uint32_t id = ResourceMake(0x8000, "Target", "");
  const uint32_t handle = Open(id, kObjectOpenWrite);
  const uint32_t before = Requests(kWrite);
  // Starting 16 bytes before a boundary splits the write as it does the read: 16, 32768, 32768 and
  // 4448 bytes.
  EXPECT_EQ(QVOBJECTWRITE(handle, buffer.data + 0x7FF0, 70000), 0);
  EXPECT_EQ(Requests(kWrite) - before, 4u);
  EXPECT_EQ(QVOBJECTCLOSE(handle), 0);
  EXPECT_EQ(Resource(0x8000, "Target")->data, data);
}

TEST_F(Callbacks, NamesAndLength) {
  // The length is given because the data begins with a zero byte, which would otherwise end the
  // string at once.
  const uint32_t cls = ResourceMake(kClassObjectClass, "Bitmap", std::string("\x00\x80", 2));
  const uint32_t id = ResourceMake(0x8000, "Logo", "12345");
  char name[128] = {};
  EXPECT_EQ(QVCLASSNAMEGET(&session_.lorebank, cls, name), 0);
  EXPECT_STREQ(name, "Bitmap");
  EXPECT_EQ(QVOBJECTNAMEGET(&session_.lorebank, id, name), 0);
  // The buffer still holds the longer "Bitmap", so this also proves that the name is written with
  // its terminating zero.
  EXPECT_STREQ(name, "Logo");
  uint32_t length = 0;
  EXPECT_EQ(QVOBJECTLENGET(&session_.lorebank, id, &length), 0);
  EXPECT_EQ(length, 5u);
}

TEST_F(Callbacks, EngineStatusesMapToOneTwoThree) {
  const uint32_t id = ResourceMake(0x8000, "Logo", "12345");
  uint32_t handle = 0;
  EXPECT_EQ(QVOBJECTOPEN(&session_.lorebank, 999999, 0, &handle), 2) << "no such id";
  EXPECT_EQ(QVOBJECTCLOSE(424242), 2) << "no such handle";
  // The status -256 has a zero low byte, so a result made from that byte alone would look like
  // success.
  const struct {
    int16_t status;
    int16_t result;
  } cases[] = {{-12, 2}, {-126, 3}, {-40, 1}, {-256, 1}};
  for (const auto& c : cases) {
    engine_.FailureInject(0x808, 1, c.status);
    EXPECT_EQ(QVOBJECTOPEN(&session_.lorebank, id, 0, &handle), c.result) << c.status;
  }
  // The injected open failures have to go first, or the Open below could fail as well.
  engine_.FailuresClear();
  handle = Open(id, kObjectOpenRead);
  engine_.FailureInject(kRead, 1, -126);
  char buffer[10];
  uint32_t count = 5;
  EXPECT_EQ(QVOBJECTREAD(handle, buffer, &count), 3);
  EXPECT_EQ(count, 0u) << "nothing was delivered";
  EXPECT_EQ(QVOBJECTCLOSE(handle), 0);
}

TEST(CallbackTable, NineEntriesInTheirOrder) {
  const uint32_t bank = 7;
  const ObjectCallbackTable t = ObjectCallbackTableBuild(&bank, "profile.ini");
  EXPECT_EQ(t.classNameGet, &QVCLASSNAMEGET);
  EXPECT_EQ(t.objectNameGet, &QVOBJECTNAMEGET);
  EXPECT_EQ(t.objectLenGet, &QVOBJECTLENGET);
  EXPECT_EQ(t.objectOpen, &QVOBJECTOPEN);
  EXPECT_EQ(t.objectRead, &QVOBJECTREAD);
  EXPECT_EQ(t.objectWrite, &QVOBJECTWRITE);
  EXPECT_EQ(t.objectClose, &QVOBJECTCLOSE);
  // The table keeps the address of the caller's handle and not a copy of its value, so that
  // variable has to outlive the table.
  EXPECT_EQ(t.lorebank, &bank);
  EXPECT_STREQ(t.callerValue, "profile.ini");
}

}  // namespace
}  // namespace lore::test
