// sheetin: styles that replace those of the same name, level names that
// exist, the seven codes a style sheet may hold, progress and cancel, and
// sheets that are hostile in their size or shape.
#include <cstdio>

#include "tests/sheets/sheet_test_support.h"

namespace lore::test {
namespace {

using SheetImport = SheetTest;

constexpr char kFirstSheet[] =
    "<LN:Chapter>\r\n"
    "<LE:Chapter,Normal Level,PT:14>\r\n"
    "<FE:Author,TX,BD+>\r\n"
    "<PD:Marker,BC:1,2,3>\r\n"
    "<PA:Body,JU:CN>\r\n"
    "<ST:Emph,CS,BD+>\r\n"
    "<ST:Jump,LK,UN+>\r\n";

constexpr char kSecondSheet[] =
    "<le:normal level,Normal Level,PT:20>\r\n"
    "<LE:Chapter,Normal Level,IT+>\r\n"
    "<FE:Author,TX,IT+>\r\n"
    "<PD:Marker,FC:9,9,9>\r\n"
    "<PA:Body,JU:RT,IN:1,0,0>\r\n"
    "<ST:Emph,CS,IT+>\r\n"
    "<ST:Jump,LK,FC:0,0,255>\r\n";

TEST_F(SheetImport, StylesThatExistAreReplacedInPlaceByTheLastDefinition) {
  ASSERT_EQ(Import(kFirstSheet), 0);
  const auto first = Styles();
  ASSERT_EQ(Import(kSecondSheet), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>());
  const auto replaced = Styles();
  // One resource per name and class ...
  for (const auto& [cls, name] : std::vector<std::pair<uint16_t, std::string>>{
           {16, "0"}, {17, "Body"}, {18, "Emph"}, {19, "Jump"}})
    EXPECT_EQ(ResourceCount(cls, name), 1u) << cls << " " << name;
  EXPECT_EQ(engine_.Resources(bank_, 20).size(), 1u);
  EXPECT_EQ(engine_.Resources(bank_, 21).size(), 1u);
  // ... holding what the second sheet alone makes (its levels and fields
  // made first, as the first sheet did).
  NewBank();
  ASSERT_EQ(Import("<LN:Chapter><FE:Author,TX><PD:Marker>"), 0);
  ASSERT_EQ(Import(kSecondSheet), 0);
  EXPECT_EQ(replaced, Styles());
  EXPECT_NE(replaced, first);
}

TEST_F(SheetImport, AStyleDefinedTwiceInOneSheetKeepsTheSecond) {
  ASSERT_EQ(Import("<ST:X,CS,BD+><ST:X,CS,IT+><PA:P,JU:CN><PA:P,JU:RT>"), 0);
  const auto twice = Styles();
  EXPECT_EQ(ResourceCount(18, "X"), 1u);
  EXPECT_EQ(ResourceCount(17, "P"), 1u);
  NewBank();
  ASSERT_EQ(Import("<ST:X,CS,IT+><PA:P,JU:RT>"), 0);
  EXPECT_EQ(twice, Styles());
}

TEST_F(SheetImport, AFieldStyleOfAFieldTheLorebankLacksWritesNothing) {
  // Without the levels pass the field is not made, so its style has no
  // owner; the import goes on.
  ASSERT_EQ(Import("<FE:Ghost,TX,BD+><PD:Pen,IT+><ST:After,CS>", {kFull}), 0);
  EXPECT_TRUE(engine_.Resources(bank_, 20).empty());
  EXPECT_TRUE(engine_.Resources(bank_, 21).empty());
  EXPECT_EQ(ResourceCount(18, "After"), 1u);
}

TEST_F(SheetImport, LevelNamesThatExistDrawError65AndTheOthersFollowTheLastLevelMade) {
  ASSERT_EQ(Import("<LN:One,Two>", {kLevelsAndFull}), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>());
  ASSERT_EQ(Import("<LN:One,Three,Two,Four>", {kLevelsAndFull}), 0);
  const std::string exists = "LN:  Name of that type has already been defined.";
  EXPECT_EQ(Errors(), (std::vector<std::string>{exists, exists}));
  EXPECT_EQ(LevelNames(), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  // In a levels pass of its own the fault is found but not shown: messages
  // reach the host in a full pass only, and the full pass makes no level.
  ASSERT_EQ(Import("<LN:One,Five>", {kLevels, kFull}), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>());
  EXPECT_EQ(LevelNames().back(), "Five");
}

TEST_F(SheetImport, ThreeHundredLevelNamesMakeTwoHundredFiftySixLevelsAndError38) {
  std::string sheet = "<LN:";
  for (int i = 0; i < 300; ++i) sheet += (i ? ",L" : "L") + std::to_string(i);
  ASSERT_EQ(Import(sheet + ">", {kLevelsAndFull}), 0);
  EXPECT_EQ(LevelNames().size(), 256u);
  EXPECT_EQ(LevelNames().back(), "L255");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].substr(0, 4), "LN: ");
}

// Only the seven style-sheet codes are read: object files, access codes,
// records and every other code are error 11 and define nothing.
TEST_F(SheetImport, EveryOtherCodeIsUnrecognisedAndASheetOfThemAnswersThree) {
  dir_.Put("pic.bmp", std::string("BM") + std::string(60, '\0'));
  const struct {
    const char* sheet;
    const char* letters;
  } kCases[] = {
      {"<OD:Pic,Bitmap,pic.bmp>", "OD"}, {"<CL:Bitmap>", "CL"},
      {"<UG:Staff,7>", "UG"},            {"<UR:Ann,\"pw\",7>", "UR"},
      {"<MS:Ann,Staff>", "MS"},          {"<RD>", "RD"},
      {"<TT:Title>", "TT"},              {"<DI:other.def>", "DI"},
      {"<AU:Ann>", "AU"},                {"<TP:Pic,Bitmap>", "TP"},
      {"</PA>", "PA"},                   {"<HE>", "HE"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sheet);
    NewBank();
    EXPECT_EQ(Import(c.sheet, {kLevelsAndFull}), 3);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors()[0], std::string(c.letters) + ":  Function code id unrecognized.");
    EXPECT_TRUE(engine_.Records(bank_).empty());
    for (const host::ResourceView& r : engine_.Resources(bank_))
      EXPECT_EQ(r.resourceClass, 16) << r.name;
  }
}

TEST_F(SheetImport, ResultsByWhatTheSheetHolds) {
  const struct {
    std::string sheet;
    std::vector<uint16_t> passes;
    int16_t result;
  } kCases[] = {
      {"", {kLevels, kFull}, 3},
      {"plain text, no code at all", {kLevels, kFull}, 3},
      // A comment is an accepted code; it is dropped, not stored.
      {"<CM>a comment</CM>", {kLevels, kFull}, 0},
      // The text pass does not read the sheet.
      {"<RD>", {host::kImportText}, 0},
      // The first code after more than one window of text.
      {std::string(5000, 'x') + "<ST:Late,CS>", {kLevels, kFull}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sheet.substr(0, 40));
    NewBank();
    EXPECT_EQ(Import(c.sheet, c.passes), c.result);
    EXPECT_TRUE(engine_.Records(bank_).empty());
  }
  EXPECT_EQ(ResourceCount(18, "Late"), 1u);
}

TEST_F(SheetImport, ANulInsideTheSheetEndsIt) {
  ASSERT_EQ(Import(std::string("<ST:A,CS>\0<ST:B,CS>", 19)), 0);
  EXPECT_EQ(ResourceCount(18, "A"), 1u);
  EXPECT_EQ(ResourceCount(18, "B"), 0u);
}

TEST_F(SheetImport, EachCodeIsReportedOnceWithThePartReadAndACountOfZero) {
  const std::string sheet = "<ST:A,CS>" + std::string(91, ' ') + "<ST:B,CS>";  // 109 bytes
  ASSERT_EQ(Import(sheet, {kFull}), 0);
  ASSERT_EQ(log_.progress.size(), 2u);
  EXPECT_EQ(log_.progress[0].percent, 1 * 100 / 109);
  EXPECT_EQ(log_.progress[1].percent, 101 * 100 / 109);
  for (const auto& p : log_.progress) EXPECT_EQ(p.count, 0u);
}

// The code whose report is answered with a cancel is still read; reading
// stops after it.
TEST_F(SheetImport, ACancelKeepsWhatWasReadAndStillGivesEveryLevelItsStyle) {
  host::CallbackOptions cancelSecond;
  cancelSecond.cancelAtProgress = 2;
  EXPECT_EQ(Import("<ST:A,CS><ST:B,CS><ST:C,CS>", {kFull}, cancelSecond), 0);
  EXPECT_EQ(ResourceCount(18, "A"), 1u);
  EXPECT_EQ(ResourceCount(18, "B"), 1u);
  EXPECT_EQ(ResourceCount(18, "C"), 0u);
  EXPECT_EQ(ResourceCount(16, "0"), 1u);
  // Cancelled at an unaccepted code before any accepted one: 3.
  host::CallbackOptions cancelFirst;
  cancelFirst.cancelAtProgress = 1;
  NewBank();
  EXPECT_EQ(Import("<RD><ST:A,CS>", {kFull}, cancelFirst), 3);
  EXPECT_EQ(ResourceCount(18, "A"), 0u);
  EXPECT_EQ(ResourceCount(16, "0"), 1u);
}

// Positions times 100 no longer fit 32 bits above 42 MB.
TEST_F(SheetImport, TheProgressOfASheetAbove42MegabytesStaysInRange) {
  const std::string path = dir_.File("large.sty");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string blanks(1 << 20, ' ');
  for (int i = 0; i < 45; ++i) std::fwrite(blanks.data(), 1, blanks.size(), f);
  std::fputs("<ST:Late,CS>", f);
  std::fclose(f);
  host::ImportOptions options;
  options.passes = {kFull};
  log_ = host::ConversionLog();
  ASSERT_EQ(host::RunImport(engine_, bank_, sheetin_, path, options, log_), 0);
  ASSERT_EQ(log_.progress.size(), 1u);
  EXPECT_EQ(log_.progress[0].percent, 99);
  EXPECT_EQ(ResourceCount(18, "Late"), 1u);
}

}  // namespace
}  // namespace lore::test
