// Storing lorebank objects into files: through a handler with the picture's
// size, the bounded retry, and the raw copy.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "export/object_export.h"
#include "framework/object_import.h"
#include "tests/objects/object_test_support.h"

namespace lore::test {
namespace {

// Each test puts an object into the bank, prepares a target file in the scratch folder and calls
// ObjectStoreToFile, then compares the file, the reported size and the handler's call counters.
// The outcomes fall into three groups: the handler stores the object, the bytes are copied raw
// because no usable store entry was found, or the call fails. Scripted handlers write "stored"
// where a raw copy would leave the object's own bytes, so the content tells which way was taken.
constexpr uint16_t kRead = 0x809;

class ObjectExport : public ObjectBankTest {
 protected:
  // The base has to run first: it makes the folder's context and sets the path to the source
  // document, which is then replaced here. Bare file names in the tests are completed with this
  // path's folder, so out.wp5 itself need not exist.
  void SetUp() override {
    ObjectBankTest::SetUp();
    // On export the context's path is the output document.
    std::snprintf(ctx_.path, sizeof ctx_.path, "%s", folder_.Path("out.wp5").c_str());
  }
  // ObjectMake also creates the class on its first call, so classId_ is valid only after this has
  // run. The single write takes a 16-bit length, which limits the data to 65535 bytes.
  uint32_t ObjectWith(const std::string& name, const std::string& data) {
    const uint32_t id = ObjectMake(name);
    uint32_t handle = 0;
    EXPECT_EQ(ResourceOpen(session_.lorebank, id, 1, nullptr, &handle), 0);
    EXPECT_EQ(ResourceWrite(handle, data.data(), static_cast<uint16_t>(data.size())), 0);
    EXPECT_EQ(ResourceClose(handle), 0);
    return id;
  }
};

TEST_F(ObjectExport, BmpLoadedAndStoredBackIsTheSameWithItsSize) {
  const std::string bmp = BmpMake(200, 60);
  folder_.Write("PIC.BMP", bmp);
  const uint32_t id = ObjectMake("Picture");
  ASSERT_EQ(ObjectLoadFromFile(LibPath("loreobj").c_str(), "", classId_, id, ProfilePath, "PIC.BMP"),
            0);
  folder_.Write("WPGRP000.BMP", "");
  uint16_t width = 0, height = 0;
  ASSERT_EQ(ObjectStoreToFile(LibPath("loreobj").c_str(), 0, classId_, id, ProfilePath,
                              "WPGRP000.BMP", &width, &height),
            0);
  EXPECT_EQ(folder_.Read("WPGRP000.BMP"), bmp);
  // BmpMake leaves the resolution at 0, and the size then comes out at 96 pixels to the inch in
  // units of 1/1440 inch: 200 pixels give 3000 and 60 give 900.
  EXPECT_EQ(width, 200 * 1440 / 96);
  EXPECT_EQ(height, 60 * 1440 / 96);
}

TEST_F(ObjectExport, RawCopyIntoTheExistingFile) {
  std::string data(250, '\0');
  // The bytes run from 255 down to 6 and so include 26, 13 and 10, which a copy in text mode could
  // alter.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(255 - i);
  const uint32_t id = ObjectWith("Blob", data);
  folder_.Write("blob.bin", "");
  const uint32_t before = Requests(kRead);
  uint16_t width = 77;
  ASSERT_EQ(ObjectStoreToFile("", 0, classId_, id, ProfilePath, "blob.bin", &width, nullptr), 0);
  EXPECT_EQ(folder_.Read("blob.bin"), data);
  EXPECT_EQ(Requests(kRead) - before, 4u) << "80, 80, 80, 10";
  EXPECT_EQ(width, 77) << "no handler, no size";
}

// The four cases are a missing target, a FIFO, an unknown object id and a failing read. The last
// two use a blob.bin that exists, so the target cannot be what makes them fail.
TEST_F(ObjectExport, FailedRawCopyIsNotSuccess) {
  const uint32_t id = ObjectWith("Blob", "data");
  mkfifo(folder_.Path("pipe").c_str(), 0600);
  folder_.Write("blob.bin", "");
  EXPECT_NE(ObjectStoreToFile("", 0, classId_, id, ProfilePath, "missing.bin", nullptr, nullptr), 0);
  EXPECT_NE(ObjectStoreToFile("", 0, classId_, id, ProfilePath, "pipe", nullptr, nullptr), 0);
  EXPECT_NE(ObjectStoreToFile("", 0, classId_, 999999, ProfilePath, "blob.bin", nullptr, nullptr), 0);
  engine_.FailureInject(kRead, 1, -40);
  EXPECT_NE(ObjectStoreToFile("", 0, classId_, id, ProfilePath, "blob.bin", nullptr, nullptr), 0);
}

TEST_F(ObjectExport, StoreCalledAgainWhileItAnswersThree) {
  ScriptedHandler again("testobj_again");
  ASSERT_TRUE(again.loaded());
  const uint32_t id = ObjectWith("Blob", "data");
  folder_.Write("blob.bin", "");
  uint16_t width = 0, height = 0;
  ASSERT_EQ(ObjectStoreToFile(again.path().c_str(), 0, classId_, id, ProfilePath, "blob.bin",
                              &width, &height),
            0);
  // Two answers of three are followed by a third call that ends the loop, and the export reports
  // 0.
  EXPECT_EQ(again.calls().store, 3);
  EXPECT_EQ(folder_.Read("blob.bin"), "stored");
  EXPECT_EQ(width, kObjectDefaultSize) << "a handler without ObjGetSize";
  EXPECT_EQ(height, kObjectDefaultSize);
}

// The loop gives up after kObjectStoreCallsMax calls and hands back the handler's last answer. It
// does not fall back to a raw copy, which would have returned 0.
TEST_F(ObjectExport, AlwaysThreeDoesNotHang) {
  ScriptedHandler always("testobj_always_again");
  ASSERT_TRUE(always.loaded());
  const uint32_t id = ObjectWith("Blob", "data");
  folder_.Write("blob.bin", "");
  EXPECT_EQ(ObjectStoreToFile(always.path().c_str(), 0, classId_, id, ProfilePath, "blob.bin",
                              nullptr, nullptr),
            kObjectStoreAgain);
  EXPECT_EQ(always.calls().store, kObjectStoreCallsMax);
}

// A size request and a destroy follow only a create that succeeded. When ObjCreate fails, the
// caller still gets the default size, and the store is a separate step whose result is left
// unchecked here.
TEST_F(ObjectExport, SizeAskedOnlyOfACreatedObject) {
  const struct {
    const char* handler;
    int creates, sizes, destroys;
    uint16_t width;
  } cases[] = {
      {"testobj_plain", 1, 1, 1, 2000},
      {"testobj_failing", 1, 0, 0, kObjectDefaultSize},  // ObjCreate answers 1
  };
  const uint32_t id = ObjectWith("Blob", "data");
  for (const auto& c : cases) {
    // A new ScriptedHandler resets the library's counters, so each case counts from zero.
    ScriptedHandler h(c.handler);
    ASSERT_TRUE(h.loaded());
    folder_.Write("blob.bin", "");
    uint16_t width = 0, height = 0;
    ObjectStoreToFile(h.path().c_str(), 0, classId_, id, ProfilePath, "blob.bin", &width, &height);
    EXPECT_EQ(h.calls().create, c.creates) << c.handler;
    EXPECT_EQ(h.calls().size, c.sizes) << c.handler;
    EXPECT_EQ(h.calls().destroy, c.destroys) << c.handler;
    EXPECT_EQ(width, c.width) << c.handler;
  }
  // Without width and height pointers nothing is measured.
  ScriptedHandler plain("testobj_plain");
  ObjectStoreToFile(plain.path().c_str(), 0, classId_, id, ProfilePath, "blob.bin", nullptr, nullptr);
  // The fresh handler above cleared the counts left by the first case, so this 0 belongs to the
  // last call alone.
  EXPECT_EQ(plain.calls().create, 0);
  EXPECT_EQ(plain.calls().store, 1);
}

// ObjCreate and ObjStoreToFile get a 0, the table, the class and object
// ids; the store also the value passed on, the path completed against the
// output document and two zero longs.
TEST_F(ObjectExport, HandlerGetsItsArgumentsInOrder) {
  ScriptedHandler plain("testobj_plain");
  ASSERT_TRUE(plain.loaded());
  const uint32_t id = ObjectWith("Blob", "data");
  folder_.Write("blob.bin", "");
  // The text is compared whole, so a swapped or missing argument shows as a difference.
  const std::string table = " 0 table(bank " + std::to_string(session_.lorebank) +
                            ", value the value) class " + std::to_string(classId_) + " object " +
                            std::to_string(id);
  uint16_t width = 0;
  ASSERT_EQ(ObjectStoreToFile(plain.path().c_str(), 0, classId_, id, "the value", "blob.bin",
                              &width, nullptr),
            0);
  // The width pointer alone is enough to have the object created and measured; height is null
  // here.
  EXPECT_EQ(plain.calls().create, 1);
  // Only the last recorded call is kept, and the store comes after the create, so the text starts
  // with "store".
  EXPECT_EQ(plain.args(),
            "store" + table + " passed 0 path " + folder_.Path("blob.bin") + " longs 0 0");
  EXPECT_EQ(width, 2000);
}

// A library without ObjStoreToFile (the engine's own) still gives the
// default size, then the raw copy.
TEST_F(ObjectExport, LibraryWithoutTheStoreEntryGivesARawCopy) {
  const uint32_t id = ObjectWith("Blob", "the bytes");
  folder_.Write("blob.bin", "");
  uint16_t width = 5, height = 5;
  ASSERT_EQ(ObjectStoreToFile(LibPath("loreengine").c_str(), 0, classId_, id, ProfilePath,
                              "blob.bin", &width, &height),
            0);
  EXPECT_EQ(folder_.Read("blob.bin"), "the bytes");
  // The 5 is overwritten: a library that loads but lacks the entries still yields a size, unlike
  // an empty handler name.
  EXPECT_EQ(width, kObjectDefaultSize);
  EXPECT_EQ(height, kObjectDefaultSize);
}

// A handler that refuses is treated as if there were none: its store is not called and the
// caller's width keeps its 5, where a library merely lacking the entries would have set the
// default.
TEST_F(ObjectExport, RefusingHandlerGivesARawCopy) {
  ScriptedHandler refuses("testobj_refuses");
  const uint32_t id = ObjectWith("Blob", "the bytes");
  folder_.Write("blob.bin", "");
  uint16_t width = 5;
  ASSERT_EQ(ObjectStoreToFile(refuses.path().c_str(), 0, classId_, id, ProfilePath, "blob.bin",
                              &width, nullptr),
            0);
  EXPECT_EQ(folder_.Read("blob.bin"), "the bytes");
  EXPECT_EQ(refuses.calls().store, 0);
  EXPECT_EQ(width, 5);
}

}  // namespace
}  // namespace lore::test
