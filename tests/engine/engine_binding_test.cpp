// INITFILTER, loading and unloading the engine library. This program does
// not link the recording engine, so whether the library is still loaded
// shows through dlopen(RTLD_NOLOAD).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/requests.h"

namespace {

using namespace lore;

const char kEngine[] = LORE_LIB_DIR "/recording_engine.so";
// A library that loads everywhere and has no "zqMethod".
const char kNoEntry[] = "libm.so.6";
const char kMissing[] = LORE_LIB_DIR "/no_such_engine.so";

bool Loaded(const char* path) {
  void* h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineUnload();
    ASSERT_FALSE(Loaded(kEngine));
  }
  void TearDown() override { EngineUnload(); }
};

TEST_F(Binding, UnboundRequestsClearHandlesAndKeepOtherOutputs) {
  uint16_t work_buffer = 7;
  EXPECT_EQ(WorkBufferAlloc(&work_buffer), EngineStatusNoHost);
  EXPECT_EQ(work_buffer, 0);
  uint32_t id = 5;
  EXPECT_EQ(FieldFind(1, "x", 2, &id), EngineStatusNoHost);
  EXPECT_EQ(id, 5u);
}

TEST_F(Binding, BindThenUnloadReleasesTheLibrary) {
  ASSERT_EQ(INITFILTER(kEngine, 0x1234), 0);
  EXPECT_EQ(EngineHostHandle(), 0x1234u);
  EXPECT_EQ(EngineLibraryName(), kEngine) << "the path's address is kept, not a copy";
  EXPECT_NE(EngineModule(), nullptr);
  EXPECT_NE(EngineEntry(), nullptr);
  EXPECT_TRUE(Loaded(kEngine));

  EXPECT_EQ(EngineUnload(), 0);
  EXPECT_EQ(EngineHostHandle(), 0u);
  EXPECT_EQ(EngineModule(), nullptr);
  EXPECT_EQ(EngineEntry(), nullptr);
  EXPECT_FALSE(Loaded(kEngine));
}

// Each unload releases at most the one load this filter made: a second
// unload, or an unload after a failed load, leaves others' loads alone.
TEST_F(Binding, UnloadReleasesOnlyWhatThisFilterLoaded) {
  void* own = dlopen(kEngine, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(own, nullptr);

  ASSERT_EQ(INITFILTER(kEngine, 1), 0);
  EXPECT_EQ(EngineUnload(), 0);
  EXPECT_EQ(EngineUnload(), 0);
  EXPECT_TRUE(Loaded(kEngine)) << "a second unload released someone else's load";

  EXPECT_EQ(INITFILTER(kMissing, 2), EngineStatusNotLoaded);
  EXPECT_EQ(EngineUnload(), 0);
  EXPECT_TRUE(Loaded(kEngine)) << "an unload after a failed load released something";

  dlclose(own);
  EXPECT_FALSE(Loaded(kEngine));
}

// A refused conversion never unloads; the next INITFILTER must not pile a
// second load onto the first.
TEST_F(Binding, RepeatedInitFilterReleasesTheHeldLibrary) {
  ASSERT_EQ(INITFILTER(kEngine, 1), 0);
  ASSERT_EQ(INITFILTER(kEngine, 2), 0);
  ASSERT_EQ(INITFILTER(kEngine, 3), 0);
  EXPECT_EQ(EngineHostHandle(), 3u);
  EngineUnload();
  EXPECT_FALSE(Loaded(kEngine));

  ASSERT_EQ(INITFILTER(kEngine, 1), 0);
  EXPECT_EQ(INITFILTER(kMissing, 4), EngineStatusNotLoaded);
  EXPECT_FALSE(Loaded(kEngine)) << "the old library is released before the new load";
}

TEST_F(Binding, LibraryMissingOrWithoutEntry) {
  const struct {
    const char* path;
    bool loads;
  } cases[] = {{kMissing, false}, {kNoEntry, true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(INITFILTER(c.path, 0x77), EngineStatusNotLoaded);
    EXPECT_EQ(EngineHostHandle(), 0x77u) << "the handle is stored before the load";
    EXPECT_EQ(EngineModule() != nullptr, c.loads);
    EXPECT_EQ(EngineEntry(), nullptr);

    // The host went on regardless: nothing is called, handles still clear.
    uint16_t work_buffer = 9;
    EXPECT_EQ(WorkBufferAlloc(&work_buffer), EngineStatusNotLoaded);
    EXPECT_EQ(work_buffer, 0);
    uint32_t record = 9;
    EXPECT_EQ(RecordNew(1, nullptr, 0, nullptr, &record), EngineStatusNotLoaded);
    EXPECT_EQ(record, 0u);

    EngineUnload();
    EXPECT_EQ(EngineModule(), nullptr);
    EXPECT_EQ(WorkBufferFree(1), EngineStatusNoHost);
  }
}

}  // namespace
