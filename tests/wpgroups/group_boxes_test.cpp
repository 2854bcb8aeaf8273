// Text boxes and pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/wpgroups/group_test_env.h"
#include "wordperfect/wp_group_boxes.h"

namespace lore::test {
namespace {

// Describes one box group for Box() to serialise. Sizes are in 1200ths of an inch, so the default
// width of 1200 reads back as 1440 twips.
struct BoxSpec {
  uint8_t kind = 0;
  uint8_t anchor = 0;
  uint16_t width = 1200;
  uint16_t height = 600;
  uint8_t content = kBoxContentText;
  std::string fileName;
  uint16_t picture = 0;
  Bytes caption;
  Bytes text;
};

// Fills a zeroed fixed record and appends the caption, then the text, so the caption length in the
// record is what separates the two. Picture number and caption length get their low byte alone,
// which limits both to 255. The file name is copied without a bound and must fit its field.
Bytes Box(const BoxSpec& s) {
  Bytes rec = Zeros(kBoxRecordEnd);
  rec[kBoxAnchor] = s.anchor;
  rec[kBoxWidth] = static_cast<uint8_t>(s.width);
  rec[kBoxWidth + 1] = static_cast<uint8_t>(s.width >> 8);
  rec[kBoxHeight] = static_cast<uint8_t>(s.height);
  rec[kBoxHeight + 1] = static_cast<uint8_t>(s.height >> 8);
  rec[kBoxContent] = s.content;
  std::copy(s.fileName.begin(), s.fileName.end(), rec.begin() + kBoxFileName);
  rec[kBoxPictureNumber] = static_cast<uint8_t>(s.picture);
  rec[kBoxCaptionLength] = static_cast<uint8_t>(s.caption.size());
  return Group(0xDA, s.kind, Cat({rec, s.caption, s.text}));
}

// A picture table: count, sizes, then the pictures' bytes.
Bytes PictureTable(const std::vector<Bytes>& pictures) {
  // Offsets are not stored: a picture starts at the end of the size list plus the sizes before it.
  // For pictures of 3 and 5 bytes the head takes 2 + 8 bytes, and the second picture starts 13
  // bytes into the table.
  Bytes t;
  Put16(t, static_cast<uint16_t>(pictures.size()));
  for (const Bytes& p : pictures) Put32(t, static_cast<uint32_t>(p.size()));
  for (const Bytes& p : pictures) t.insert(t.end(), p.begin(), p.end());
  return t;
}

// Border tokens expected from a kind 0 box when no box options group came before it.
constexpr const char* kKind0Border =
    "21/9 border widths 21 21 21 21 color 0 0 0 255 spacings 0 0 0 0 shading 255 255 255 255\n";

// The caption comes before the text in the group's bytes, yet its record follows the box's record.
// Text after the box gets a fresh record, which makes four.
TEST(TextBox, OpensARecordWithBorderAndWidthThenOneForItsCaption) {
  BoxSpec s;
  s.caption = Text("Cap");
  s.text = Text("Box");
  TestEnv env(Cat({Text("before"), Box(s), Text("after")}));
  env.Run();
  ASSERT_EQ(env.records.size(), 4u) << env.All();
  EXPECT_EQ(env.Listing(0), "\"before\"\n");
  EXPECT_EQ(env.Listing(1), std::string(kKind0Border) + "21/4 width 1440\n\"Box\"\n");
  EXPECT_EQ(env.Listing(2), "\"Cap\"\n");
  EXPECT_EQ(env.Listing(3), "\"after\"\n");
}

// The box text joins the record that is already open, giving "ain", while the text behind the box
// still starts a new record.
TEST(TextBox, AnchoredToACharacterStaysInTheTextWithoutItsCaption) {
  BoxSpec s;
  s.anchor = kBoxAnchorChar;
  s.caption = Text("Cap");
  s.text = Text("in");
  TestEnv env(Cat({Text("a"), Box(s), Text("b")}));
  env.Run();
  EXPECT_EQ(env.All(), "[0]\n\"ain\"\n[1]\n\"b\"\n");
}

// The last three bytes of the colour group are the new colour 1, 2, 3. A leak would leave 3 in the
// third component; 0 shows that the earlier colour came back after the box.
TEST(TextBox, StateInsideTheBoxDoesNotLeak) {
  BoxSpec s;
  s.text = Group(0xD1, 0, Bytes{0, 0, 0, 1, 2, 3});
  TestEnv env(Box(s));
  env.Run();
  EXPECT_EQ(env.State().colour[2], 0);
}

class Pictures : public ::testing::Test {
 protected:
  // A figure box for picture 1 followed by the document's picture table.
  TestEnv& Make(uint8_t content, uint16_t picture = 1) {
    // Picture numbers count from 0, so the default 1 selects "second picture" and 2 is the first
    // number out of range. The box of 2400 by 1200 units becomes 2880 by 1440 twips.
    BoxSpec s;
    s.content = content;
    s.picture = picture;
    s.width = 2400;
    s.height = 1200;
    const Bytes box = Box(s);
    Bytes body = Cat({box, PictureTable({Text("first"), Text("second picture")})});
    env_ = std::make_unique<TestEnv>(body);
    // The table follows the box directly, so its position is the size of the box, counted from the
    // start of the body.
    env_->pictureTablePos = static_cast<uint32_t>(box.size());
    env_->pictureCount = 2;
    // The table's bytes are no codes for the test reader: stop before them.
    env_->stopAt = box.size();
    return *env_;
  }
  // Owns the environment Make() returns; a second Make() in one test would invalidate the earlier
  // reference.
  std::unique_ptr<TestEnv> env_;
};

// The handler's file is expected to hold this header in front of the stored bytes, since the
// picture in the document's table has none.
Bytes Wpg(const std::string& picture) {
  Bytes b(kWpgHeader, kWpgHeader + sizeof kWpgHeader);
  b.insert(b.end(), picture.begin(), picture.end());
  return b;
}

// The picture's bytes reach the handler through a temporary file, so both its contents at load
// time and its removal afterwards are checked. The resource name carries the number counted from
// 0.
TEST_F(Pictures, APictureInsideTheDocumentGoesThroughItsHandler) {
  TestEnv& env = Make(kBoxContentGraphic);
  env.bank.handlers["Bitmap"] = {"loreobj", "WPG"};
  env.Run();
  ASSERT_EQ(env.bank.loadedFiles.size(), 1u);
  EXPECT_EQ(env.bank.loadedFiles[0].second, Wpg("second picture"));
  EXPECT_FALSE(std::filesystem::exists(env.bank.lastFile));  // the copy is gone
  EXPECT_EQ(env.Listing(0),
            "23/0 object-ref class 1 id 2 size 2880x1440 border widths 21 21 21 21 color 0 0 0 255 "
            "spacings 0 0 0 0 shading 255 255 255 255\n");
  ASSERT_NE(env.bank.Find(0x8001, "Picture 1"), nullptr);
}

// Both handlers are registered and the Bitmap load is made to fail, so the second load can come
// only from the fallback. The temporary file must be gone after the retry too.
TEST_F(Pictures, ABitmapThatFailsIsTriedAsAMetafile) {
  TestEnv& env = Make(kBoxContentBitmap);
  env.bank.handlers["Bitmap"] = {"loreobj", "PCX"};
  env.bank.handlers["Metafile"] = {"loreobj", "PCX"};
  env.bank.loadResult["Bitmap"] = 1;
  env.Run();
  ASSERT_EQ(env.bank.loadedFiles.size(), 2u);
  EXPECT_EQ(env.bank.loadedFiles[1].first, "Metafile");
  EXPECT_NE(std::find(env.bank.log.begin(), env.bank.log.end(), "handler Bitmap bitmap-file"),
            env.bank.log.end());
  EXPECT_NE(env.Listing(0).find("23/0 object"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(env.bank.lastFile));
}

// Even the border tokens are left out, and no resource with a picture name may remain from the
// attempt.
TEST_F(Pictures, WithoutAHandlerInTheProfileNoObjectIsLeft) {
  TestEnv& env = Make(kBoxContentGraphic2);
  env.Run();
  EXPECT_TRUE(env.bank.loadedFiles.empty());
  EXPECT_EQ(env.Listing(0), "");
  for (const TestBank::Resource& r : env.bank.resources)
    EXPECT_EQ(r.name.find("Picture"), std::string::npos) << r.name;
}

// The handler is registered so that an empty load list can be put down to the number and not to a
// missing handler.
TEST_F(Pictures, ANumberPastTheTableIsReported) {
  TestEnv& env = Make(kBoxContentGraphic, 2);
  env.bank.handlers["Bitmap"] = {"loreobj", "WPG"};
  env.Run();
  ASSERT_EQ(env.messages.size(), 1u);
  EXPECT_EQ(env.messages[0], kPictureIndexMessage);
  EXPECT_TRUE(env.bank.loadedFiles.empty());
}

TEST_F(Pictures, OnlyInTheFullPass) {
  TestEnv& env = Make(kBoxContentGraphic);
  env.bank.handlers["Bitmap"] = {"loreobj", "WPG"};
  env.Context().fullPass = 0;
  env.Context().textPass = 1;
  env.Run();
  EXPECT_TRUE(env.bank.loadedFiles.empty());
}

// The type goes in first because class 0x8001 refers to it. "Picture 1" is then taken, and the
// import must add a suffix instead of replacing the earlier resource or dropping the picture.
TEST_F(Pictures, ASecondPictureOfTheSameNumberGetsAFreeName) {
  TestEnv& env = Make(kBoxContentGraphic);
  env.bank.handlers["Bitmap"] = {"loreobj", "WPG"};
  env.bank.Add(4, "Bitmap");          // class 0x8001
  env.bank.Add(0x8001, "Picture 1");  // from an earlier import
  env.Run();
  EXPECT_NE(env.bank.Find(0x8001, "Picture 1-2"), nullptr);
  EXPECT_EQ(env.bank.loadedFiles.size(), 1u);
}

// Of the stored DOS path just the last component counts, looked up in the folder of the context's
// path; doc.wp itself need not exist. The bytes arrive as they are on disk, without an added
// header.
TEST(OutsidePicture, IsLoadedFromBesideTheDocument) {
  const auto dir = std::filesystem::temp_directory_path() / "wpgroups-outside";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "LOGO.WPG", std::ios::binary) << "picture"; }
  BoxSpec s;
  s.content = kBoxContentOutsideFile;
  s.fileName = "C:\\WP51\\GRAPHICS\\LOGO.WPG";
  TestEnv env(Box(s));
  std::snprintf(env.Context().path, sizeof env.Context().path, "%s",
                (dir / "doc.wp").c_str());
  env.bank.handlers["Bitmap"] = {"loreobj", "WPG"};
  // CurrentContext is global and env is local, so the old pointer is put back before the
  // assertions, where a failing ASSERT would return early.
  FilterContext* before = CurrentContext;
  CurrentContext = &env.Context();
  env.Run();
  CurrentContext = before;
  ASSERT_EQ(env.bank.loadedFiles.size(), 1u);
  EXPECT_EQ(env.bank.loadedFiles[0].second, Text("picture"));
  EXPECT_TRUE(std::filesystem::exists(dir / "LOGO.WPG"));  // never touched
  std::filesystem::remove_all(dir);
}

// PIC.WPG exists but is a directory, which fopen can open for reading on Linux, so finding the
// name is not enough to load it.
TEST(OutsidePicture, ADirectoryOrAMissingFileIsNotRead) {
  const auto dir = std::filesystem::temp_directory_path() / "wpgroups-outside-dir";
  std::filesystem::create_directories(dir / "PIC.WPG");
  for (const char* name : {"PIC.WPG", "MISSING.WPG"}) {
    BoxSpec s;
    s.content = kBoxContentOutsideFile;
    s.fileName = name;
    TestEnv env(Box(s));
    std::snprintf(env.Context().path, sizeof env.Context().path, "%s", (dir / "d.wp").c_str());
    env.bank.handlers["Bitmap"] = {"loreobj", "WPG"};
    FilterContext* before = CurrentContext;
    CurrentContext = &env.Context();
    env.Run();
    CurrentContext = before;
    EXPECT_TRUE(env.bank.loadedFiles.empty()) << name;
  }
  std::filesystem::remove_all(dir);
}

// The complete file has 28 bytes and is cut to 26. The second picture starts at 23, so 3 of its 5
// bytes remain and the length is reduced to that instead of the call failing.
TEST(PictureTable, PicturesAreFoundAndCutAtTheFileEnd) {
  Bytes file = Cat({Zeros(10), PictureTable({Text("abc"), Text("defgh")})});
  file.resize(file.size() - 2);  // the second picture is cut short
  WpMemorySource src(file.data(), file.size());
  WpInput in(src);
  uint64_t start = 0, length = 0;
  ASSERT_TRUE(WpPictureLocate(in, 10, 2, 0, start, length));
  EXPECT_EQ(start, 10u + 2 + 8);
  EXPECT_EQ(length, 3u);
  ASSERT_TRUE(WpPictureLocate(in, 10, 2, 1, start, length));
  EXPECT_EQ(start, 10u + 2 + 8 + 3);
  EXPECT_EQ(length, 3u);
  EXPECT_FALSE(WpPictureLocate(in, 10, 2, 2, start, length));
  // Sizes that point past the file.
  Bytes bad = Cat({Zeros(10), Bytes{2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}});
  // The first size is 0xFFFFFFFF, which puts picture 1 at 20 + 4294967295. In 32 bits that sum
  // would wrap to 19, inside this 20-byte file, so the position has to be computed in 64 bits.
  WpMemorySource badSrc(bad.data(), bad.size());
  WpInput badIn(badSrc);
  EXPECT_FALSE(WpPictureLocate(badIn, 10, 2, 1, start, length));
  // A count of 40000 needs 160000 bytes of sizes alone, so even picture 0 is refused.
  EXPECT_FALSE(WpPictureLocate(badIn, 10, 40000, 0, start, length));
}

}  // namespace
}  // namespace lore::test
