// Loading object files into the lorebank: through a handler, as a raw copy,
// and every way the copy can fail.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "framework/object_import.h"
#include "tests/objects/object_test_support.h"

namespace lore::test {
namespace {

constexpr uint16_t kWrite = 0x80D;

class ObjectImport : public ObjectBankTest {};

TEST_F(ObjectImport, HandlerNamesComeFromTheProfile) {
  ProfileSet("[object handlers]\nBitmap=loreobj.so,4\nMetafile=\n[Bitmap Import Filters]\n"
             "WordPerfect =wpg,1\n");
  char out[kHandlerNameSize];
  EXPECT_EQ(ObjectHandlerNameGet("Bitmap", out, sizeof out), 0);
  EXPECT_STREQ(out, "loreobj.so");
  EXPECT_EQ(ObjectHandlerNameGet("Metafile", out, sizeof out), 1);
  EXPECT_EQ(ObjectHandlerNameGet("Chart", out, sizeof out), 1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ObjectConversionNameGet("Bitmap", "Import Filters", "WordPerfect ", out, sizeof out), 0);
  EXPECT_STREQ(out, "wpg");
}

TEST_F(ObjectImport, BareHandlerNameLivesBesideTheProfile) {
  char out[kFilePathSize];
  ASSERT_TRUE(HandlerLibraryPath("mine.so", out, sizeof out));
  EXPECT_EQ(std::string(out), folder_.Path("mine.so"));
  ASSERT_TRUE(HandlerLibraryPath("/opt/handlers/x.so", out, sizeof out));
  EXPECT_STREQ(out, "/opt/handlers/x.so");
  EXPECT_FALSE(HandlerLibraryPath("", out, sizeof out));

  // A copy of a handler beside the profile is used by its bare name; a name
  // that only the system's search path knows is not loaded.
  ASSERT_EQ(std::system(("cp '" + LibPath("testobj_plain") + "' '" + folder_.Path("mine.so") + "'")
                            .c_str()),
            0);
  folder_.Write("pic.bmp", "raw bytes");
  const uint32_t a = ObjectMake("A");
  ASSERT_EQ(ObjectLoadFromFile("mine.so", "", classId_, a, ProfilePath, "pic.bmp"), 0);
  EXPECT_EQ(ObjectData("A"), "handled");
  const uint32_t b = ObjectMake("B");
  ASSERT_EQ(ObjectLoadFromFile("libm.so.6", "", classId_, b, ProfilePath, "pic.bmp"), 0);
  EXPECT_EQ(ObjectData("B"), "raw bytes");
}

TEST_F(ObjectImport, BmpThroughTheStandInHandlerIsStoredUnchanged) {
  const std::string bmp = BmpMake(200, 60);  // 36054 bytes: more than one piece
  ASSERT_GT(bmp.size(), 32768u);
  folder_.Write("PIC.BMP", bmp);
  char handler[kHandlerNameSize];
  ASSERT_EQ(ObjectHandlerNameGet("Bitmap", handler, sizeof handler), 0);
  const uint32_t id = ObjectMake("Picture");
  ASSERT_EQ(ObjectLoadFromFile(handler, "", classId_, id, ProfilePath, "C:PIC.BMP"), 0);
  EXPECT_EQ(ObjectData("Picture"), bmp);
}

TEST_F(ObjectImport, RawCopyInPiecesOf80) {
  const struct {
    size_t size;
    uint32_t writes;
  } cases[] = {{200, 3}, {80, 1}, {0, 0}, {1000, 13}};
  for (const auto& c : cases) {
    std::string bytes(c.size, 'x');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i);
    folder_.Write("obj.bin", bytes);
    const std::string name = "Raw" + std::to_string(c.size);
    const uint32_t id = ObjectMake(name);
    const uint32_t before = Requests(kWrite);
    ASSERT_EQ(ObjectLoadFromFile("", nullptr, classId_, id, ProfilePath, "obj.bin"), 0);
    EXPECT_EQ(Requests(kWrite) - before, c.writes) << c.size;
    EXPECT_EQ(ObjectData(name), bytes);
  }
}

TEST_F(ObjectImport, FailedCopyDeletesTheObject) {
  folder_.Write("obj.bin", std::string(300, 'o'));
  mkfifo(folder_.Path("pipe").c_str(), 0600);
  mkdir(folder_.Path("folder").c_str(), 0700);
  const struct {
    const char* file;
    uint16_t failOpcode;  // 0: none
    uint32_t nth;
  } cases[] = {
      {"missing.bin", 0, 0},
      {"pipe", 0, 0},         // a FIFO would hang the copy
      {"folder", 0, 0},
      {"/dev/zero", 0, 0},    // a device would never end
      {"obj.bin", 0x808, 1},  // the object cannot be opened
      {"obj.bin", kWrite, 2}, // a write fails mid-file
      {"obj.bin", 0x800, 1},  // the close fails
  };
  for (const auto& c : cases) {
    const uint32_t id = ObjectMake("Victim");
    if (c.failOpcode) engine_.FailureInject(c.failOpcode, c.nth, -40);
    EXPECT_NE(ObjectLoadFromFile("", "", classId_, id, ProfilePath, c.file), 0) << c.file;
    engine_.FailuresClear();
    EXPECT_FALSE(ObjectExists("Victim")) << c.file;
    EXPECT_TRUE(engine_.OpenHandles(session_).empty()) << c.file << "\n" << OpenHandlesText();
  }
}

TEST_F(ObjectImport, HandlerThatRefusesGivesARawCopy) {
  ScriptedHandler refuses("testobj_refuses");
  ASSERT_TRUE(refuses.loaded());
  folder_.Write("pic.bmp", "raw bytes");
  const uint32_t id = ObjectMake("Pic");
  ASSERT_EQ(ObjectLoadFromFile(refuses.path().c_str(), "", classId_, id, ProfilePath, "pic.bmp"), 0);
  EXPECT_EQ(ObjectData("Pic"), "raw bytes");
  EXPECT_EQ(refuses.calls().info, 1);
  EXPECT_EQ(refuses.calls().load, 0);
}

// The handler gets a 0, the table (the lorebank handle behind entry 8, the
// caller's value in entry 9), the class and object ids, the conversion, the
// completed path, the word 1 and four zero words.
TEST_F(ObjectImport, HandlerGetsItsArgumentsInOrder) {
  ScriptedHandler plain("testobj_plain");
  ASSERT_TRUE(plain.loaded());
  folder_.Write("pic.bmp", "raw bytes");
  const uint32_t id = ObjectMake("Pic");
  ASSERT_EQ(ObjectLoadFromFile(plain.path().c_str(), "WPG", classId_, id, "the value", "pic.bmp"),
            0);
  EXPECT_EQ(plain.args(), "load 0 table(bank " + std::to_string(session_.lorebank) +
                              ", value the value) class " + std::to_string(classId_) + " object " +
                              std::to_string(id) + " conversion WPG path " +
                              folder_.Path("pic.bmp") + " words 1 0 0 0 0");
}

// A library that loads but has no ObjLoadFromFile (here the engine's own,
// which has no handler entries at all) is freed and the bytes are copied.
TEST_F(ObjectImport, LibraryWithoutTheLoadEntryGivesARawCopy) {
  folder_.Write("pic.bmp", "raw bytes");
  const uint32_t id = ObjectMake("Pic");
  ASSERT_EQ(ObjectLoadFromFile(LibPath("loreengine").c_str(), "", classId_, id, ProfilePath,
                               "pic.bmp"),
            0);
  EXPECT_EQ(ObjectData("Pic"), "raw bytes");
}

TEST_F(ObjectImport, HandlerFailureDeletesTheObject) {
  ScriptedHandler failing("testobj_failing");
  ASSERT_TRUE(failing.loaded());
  folder_.Write("pic.bmp", "raw bytes");
  const uint32_t id = ObjectMake("Pic");
  EXPECT_EQ(ObjectLoadFromFile(failing.path().c_str(), "", classId_, id, ProfilePath, "pic.bmp"), 5);
  EXPECT_EQ(failing.calls().load, 1);
  EXPECT_FALSE(ObjectExists("Pic"));
}

TEST_F(ObjectImport, RelativeNamesResolveAgainstTheDocument) {
  std::snprintf(ctx_.path, sizeof ctx_.path, "/data/docs/report.wp5");
  const struct {
    const char* name;
    const char* resolved;
  } cases[] = {
      {"PIC.BMP", "/data/docs/PIC.BMP"},
      {"C:PIC.BMP", "/data/docs/PIC.BMP"},
      {"PICS\\A.BMP", "/data/docs/PICS/A.BMP"},
      {"c:\\pics\\a.bmp", "/pics/a.bmp"},
      {"/srv/pics/a.bmp", "/srv/pics/a.bmp"},
      {"..\\a.bmp", "/data/docs/../a.bmp"},
  };
  for (const auto& c : cases) {
    char out[kFilePathSize];
    ASSERT_TRUE(RelativePathResolve(out, sizeof out, c.name)) << c.name;
    EXPECT_STREQ(out, c.resolved);
  }
  char small[8];
  EXPECT_FALSE(RelativePathResolve(small, sizeof small, "PIC.BMP"));
  char out[kFilePathSize];
  EXPECT_FALSE(RelativePathResolve(out, sizeof out, ""));
  std::snprintf(ctx_.path, sizeof ctx_.path, "report.wp5");
  ASSERT_TRUE(RelativePathResolve(out, sizeof out, "PIC.BMP"));
  EXPECT_STREQ(out, "PIC.BMP");
}

}  // namespace
}  // namespace lore::test
