// Record lists of any length: the names past those the engine keeps in
// memory read back in order, one by one and all at once, for each of two
// lists filled side by side, and a destroyed list takes its names with it.
#include <string>
#include <vector>

#include "host/engine/record_lists.h"
#include "tests/host/engine_test_support.h"

namespace lore::host::testing {
namespace {

constexpr size_t kInMemory = RecordLists::kNamesInMemory;

std::string NameOf(uint32_t list, size_t i) {
  return "List " + std::to_string(list) + " record " + std::to_string(i);
}

std::string NameAt(uint32_t list, uint32_t index) {
  char buffer[260] = {};
  if (RecordListNameGet(list, index, buffer) != 0) return "(refused)";
  return buffer;
}

class LongLists : public EngineTest {};

TEST_F(LongLists, EveryNameReadsBackInOrder) {
  const size_t lengths[] = {0,          kInMemory - 1,        kInMemory, kInMemory + 1,
                           2 * kInMemory, 3 * kInMemory + 5};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    uint32_t a = 0, b = 0;
    ASSERT_EQ(engine_.ListCreate(bank_, a), kStatusOk);
    ASSERT_EQ(engine_.ListCreate(bank_, b), kStatusOk);
    // Filled side by side, the second list a name longer than the first.
    for (size_t i = 0; i <= length; ++i) {
      if (i < length) {
        ASSERT_EQ(RecordListAdd(a, NameOf(a, i).c_str()), 0);
      }
      ASSERT_EQ(RecordListAdd(b, NameOf(b, i).c_str()), 0);
    }
    std::vector<std::string> expectA, expectB;
    for (size_t i = 0; i <= length; ++i) {
      if (i < length) expectA.push_back(NameOf(a, i));
      expectB.push_back(NameOf(b, i));
    }
    std::vector<std::string> names;
    ASSERT_EQ(engine_.ListNames(bank_, a, names), kStatusOk);
    EXPECT_EQ(names, expectA);
    ASSERT_EQ(engine_.ListNames(bank_, b, names), kStatusOk);
    EXPECT_EQ(names, expectB);
    for (size_t i : {size_t{0}, kInMemory - 1, kInMemory, kInMemory + 1, length - 1, length}) {
      if (i > length) continue;
      const uint32_t index = static_cast<uint32_t>(i);
      EXPECT_EQ(NameAt(a, index), i < length ? NameOf(a, i) : "(refused)") << i;
      EXPECT_EQ(NameAt(b, index), NameOf(b, i)) << i;
    }
    EXPECT_EQ(NameAt(b, static_cast<uint32_t>(length + 1)), "(refused)");
    ASSERT_EQ(engine_.api().ListDestroy(bank_.host, a), kStatusOk);
    EXPECT_EQ(NameAt(a, 0), "(refused)");
    EXPECT_EQ(NameAt(b, static_cast<uint32_t>(length)), NameOf(b, length));
    ASSERT_EQ(engine_.api().ListDestroy(bank_.host, b), kStatusOk);
  }
}

}  // namespace
}  // namespace lore::host::testing
