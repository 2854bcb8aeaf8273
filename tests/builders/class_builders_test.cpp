// Object classes, path objects, the title and summary texts against the
// stand-in engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "framework/buffered_file.h"
#include "framework/builders_classes.h"
#include "framework/builders_docinfo.h"
#include "tests/builders/bank_fixture.h"

namespace lore::test {
namespace {

// Follows an object class from its number to the objects stored under it, then checks the title
// and summary texts. ClassNumberAllocate takes a number from the lorebank's counter and
// ClassDefine stores it as two bytes, low byte first; ObjectDefClassSet reads those bytes back,
// and the number becomes the resource class of the object. Refusals and engine failures are
// checked for what they leave behind as well as for their result. SummaryFile adds an open
// temporary file for the summary texts that are read from one.
class ClassBuilders : public BankTest {
 protected:
  // Reads counter 1 until its next value is `value` (the engine advances it
  // on every read).
  void CounterAdvanceTo(uint32_t value) {
    uint32_t v = 0;
    // A fatal failure in this loop ends just this helper, not the calling test.
    for (uint32_t i = 0; i < value; ++i) ASSERT_EQ(DatabaseCounterGet(session_.lorebank, 1, &v), 0);
  }
};

TEST_F(ClassBuilders, NewClassNumberIsCounterPlus0x8000) {
  ClassDef def;
  ASSERT_EQ(ClassNumberAllocate(def, "Bitmap"), 0);
  // The first read of the counter in a fresh lorebank gives 0, so the first class gets 0x8000 + 0.
  EXPECT_EQ(def.number, 0x8000);
  ASSERT_EQ(ClassDefine(def), 0);
  const host::ResourceView* r = Resource(kClassObjectClass, "Bitmap");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(AsBytes(r->data), (Bytes)ByteBuild().Word(0x8000));
  ClassDef again;
  // Result 2 is a name already in use, 1 a name over 127 characters. The two calls after this one
  // stand on either side of that limit.
  EXPECT_EQ(ClassNumberAllocate(again, "Bitmap"), 2) << "the class exists";
  EXPECT_EQ(ClassNumberAllocate(again, std::string(128, 'c').c_str()), 1);
  EXPECT_EQ(ClassNumberAllocate(again, std::string(127, 'c').c_str()), 0);
  ClassDef none;
  EXPECT_EQ(ClassDefine(none), 1) << "class number 0";
}

TEST_F(ClassBuilders, CounterAt0x7FFFGivesFFFFAnd0x8000IsRefused) {
  // 0x8000 + 0x7FFF is 0xFFFF, the highest number that fits in 16 bits. The next counter value,
  // 0x8000, would give 0x10000, so it is refused with 3 and does not wrap to 0.
  CounterAdvanceTo(0x7FFF);
  ClassDef last;
  ASSERT_EQ(ClassNumberAllocate(last, "Last"), 0);
  EXPECT_EQ(last.number, 0xFFFF);
  ClassDef over;
  EXPECT_EQ(ClassNumberAllocate(over, "Over"), 3);
  EXPECT_EQ(over.number, 0);
  uint32_t id = 5;
  uint16_t number = 5;
  EXPECT_EQ(ObjectClassEnsure("Over", &id, &number), 3);
  // Allocating a number for "Last" made no resource, and the refused ObjectClassEnsure left none
  // either.
  EXPECT_EQ(ResourceCount(kClassObjectClass), 0u);
}

TEST_F(ClassBuilders, ClassResourceDeletedWhenItsNumberCannotBeWritten) {
  engine_.FailureInject(0x80D, 1, -40);
  uint32_t id = 0;
  uint16_t number = 0;
  // The engine's status comes back unchanged. No class is left without its number, since a later
  // lookup would find such a resource by name and fail to read a number from it.
  EXPECT_EQ(ObjectClassEnsure("Metafile", &id, &number), -40);
  EXPECT_EQ(ResourceCount(kClassObjectClass), 0u);
  EXPECT_EQ(id, 0u);
  // Found afterwards once it exists.
  ASSERT_EQ(ObjectClassEnsure("Metafile", &id, &number), 0);
  uint32_t id2 = 0;
  uint16_t number2 = 0;
  ASSERT_EQ(ObjectClassEnsure("Metafile", &id2, &number2), 0);
  EXPECT_EQ(id2, id);
  EXPECT_EQ(number2, number);
  EXPECT_EQ(ResourceCount(kClassObjectClass), 1u);
}

TEST_F(ClassBuilders, ObjectDefClassSetNeedsTwoBytes) {
  // The bytes 01 80 read as 0x8001. The one-byte resource exists but is too short to hold a
  // number, which gives 3 where a missing class gives 2.
  ResourceMake(kClassObjectClass, "Good", std::string("\x01\x80", 2));
  ResourceMake(kClassObjectClass, "Short", std::string("\x01", 1));
  const struct {
    const char* name;
    int16_t result;
    uint16_t number;
  } cases[] = {{"Good", 0, 0x8001}, {"Short", 3, 0}, {"Missing", 2, 0}};
  for (const auto& c : cases) {
    ObjectDef def;
    EXPECT_EQ(ObjectDefClassSet(def, c.name), c.result) << c.name;
    EXPECT_EQ(def.classNumber, c.number) << c.name;
  }
}

TEST_F(ClassBuilders, ObjectStoredAsPath) {
  // The explicit length keeps the leading zero byte; taken as a C string this literal would be
  // empty.
  ResourceMake(kClassObjectClass, "Bitmap", std::string("\x00\x80", 2));
  ObjectDef def;
  ASSERT_EQ(ObjectDefNameSet(def, "Logo"), 0);
  ASSERT_EQ(ObjectDefClassSet(def, "Bitmap"), 0);
  ASSERT_EQ(ObjectDefineAsPath(def, "C:\\PICS\\LOGO.BMP"), 0);
  // The object is filed under the class number read from the two bytes above, 0x8000.
  const host::ResourceView* r = Resource(0x8000, "Logo");
  ASSERT_NE(r, nullptr);
  // A zero word stands before the path, and a zero byte ends it.
  EXPECT_EQ(AsBytes(r->data), (Bytes)ByteBuild().Word(0).Text("C:\\PICS\\LOGO.BMP")({0}));
  ObjectDef noClass;
  EXPECT_EQ(ObjectDefineAsPath(noClass, "x"), 1);
  EXPECT_EQ(ObjectDefineAsPath(def, "C:\\PICS\\LOGO.BMP"), 2) << "exists already";
}

TEST_F(ClassBuilders, TitleSetOnlyWhenEmpty) {
  char title[kTitleSize] = {};
  EXPECT_EQ(TitleTextSet(title, std::string(128, 't').c_str()), 1);
  ASSERT_EQ(TitleTextSet(title, "Annual Report"), 0);
  EXPECT_EQ(TitleApply(""), 1);
  ASSERT_EQ(TitleApply(title), 0);
  EXPECT_EQ(engine_.Title(session_), "Annual Report");
  // A title already in place is not an error: the call answers 0 and keeps the first one.
  EXPECT_EQ(TitleApply("Another"), 0);
  EXPECT_EQ(engine_.Title(session_), "Annual Report");
}

class SummaryFile : public ClassBuilders {
 protected:
  void SetUp() override {
    ClassBuilders::SetUp();
    char name[] = "/tmp/lore-summary-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    path_ = name;
    // The literal is split after \x01 because D is a hex digit and would be taken into the escape.
    // The text has 12 bytes, three of them control characters.
    const std::string text = std::string("Jane\x01" "Doe\tX\n!", 12);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    FileNew(&file_);
    ASSERT_EQ(FileOpen(&file_, kFileModeShared, path_.c_str()), 0);
    // Starts past "Ja", which shows that the text is taken from the current position and not from
    // the start of the file; 10 bytes remain.
    FileSeek(&file_, 2, kSeekStart);
  }
  // The file is closed and removed before the base class takes the engine down.
  void TearDown() override {
    FileClose(&file_, 0);
    std::remove(path_.c_str());
    ClassBuilders::TearDown();
  }
  std::string path_;
  BufferedFile file_;
};

TEST_F(SummaryFile, EarlyEndStoresWhatThereIsWithControlsAsSpaces) {
  SummaryItem item;
  ASSERT_EQ(SummaryNameSet(item, "Author"), 0);
  // The length has to fit in 16 bits, so 65536 is one too many.
  EXPECT_EQ(SummaryLengthSet(item, 65536), 1);
  ASSERT_EQ(SummaryLengthSet(item, 300), 0);
  ASSERT_EQ(SummaryTextFromFile(item, &file_), 0);
  const host::ResourceView* r = Resource(kClassDocumentInfo, "Author");
  ASSERT_NE(r, nullptr);
  // 300 bytes were asked for and 10 were left. The bytes 0x01, tab and newline each became a
  // space, and a zero was added, which makes 11.
  EXPECT_EQ(r->data, std::string("ne Doe X !\0", 11));
}

TEST_F(SummaryFile, TextPassSkipsTheBytes) {
  PassSet(Pass::kText);
  SummaryItem item;
  SummaryNameSet(item, "Subject");
  SummaryLengthSet(item, 4);
  ASSERT_EQ(SummaryTextFromFile(item, &file_), 0);
  // Position 2 plus the 4 skipped bytes is 6. The reader has to move on even when nothing is
  // stored, or what follows the text would be read from the wrong place.
  EXPECT_EQ(FilePositionGet(&file_), 6u);
  EXPECT_EQ(ResourceCount(kClassDocumentInfo), 0u);
  SummaryLengthSet(item, 0);
  EXPECT_EQ(SummaryTextFromFile(item, &file_), 1);
}

TEST_F(ClassBuilders, SummaryTextStore) {
  SummaryItem item;
  SummaryNameSet(item, "Comment");
  ASSERT_EQ(SummaryTextStore(item, "Draft"), 0);
  const host::ResourceView* r = Resource(kClassDocumentInfo, "Comment");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->data, std::string("Draft\0", 6));
  EXPECT_EQ(SummaryTextStore(item, "Again"), 0) << "an existing item is left alone";
  // Looked up afresh, so that the check sees the data as it is after the second store.
  EXPECT_EQ(Resource(kClassDocumentInfo, "Comment")->data, std::string("Draft\0", 6));
}

}  // namespace
}  // namespace lore::test
