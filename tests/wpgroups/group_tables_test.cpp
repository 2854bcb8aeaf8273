// Tables: rows become tab-separated lines, cells are taken line by line.
#include <gtest/gtest.h>

#include "tests/wpgroups/group_table_builder.h"
#include "wordperfect/wp_group_tables.h"

namespace lore::test {
namespace {

// Checks how table groups turn into lines of tab-separated cells, and when a table is refused and
// read as plain text. Each test builds a document with the table builder, runs it through TestEnv
// and compares whole listings. A row with a longer cell needs the reader to return to that cell's
// next line after the other cells, which is why order matters so much in the expected text.
// Refused tables must leave the table mode at 0 and still keep their text.
const Bytes kHardReturn = {0x0A};
// Each default width of 1200 becomes 1440 (times 6/5), so three columns give 4320, with tabs where
// the second and third begin.
constexpr const char* kThreeColumns = "21/4 width 4320\n21/8 tabs 2 1440:00 2880:00\n";

TEST(Tables, RowsOfOneLineCellsAreTabbedLines) {
  TestEnv env(Cat({TableDefine({{}, {}, {}}), Row(), Cell(), Text("a"), Cell(), Text("b"),
                   Cell(), Text("c"), Row(), Cell(), Text("d"), Cell(), Text("e"), Cell(),
                   Text("f"), TableEnd(), Text("after")}));
  env.Run();
  ASSERT_EQ(env.records.size(), 2u) << env.All();
  EXPECT_EQ(env.Listing(0), std::string(kThreeColumns) +
                                "\"a\"\ntab\n\"b\"\ntab\n\"c\"\nline\n\"d\"\ntab\n\"e\"\ntab\n"
                                "\"f\"\n");
  // The end code starts a new record, so text behind the table doesn't join its last row.
  EXPECT_EQ(env.Listing(1), "\"after\"\n");
  EXPECT_EQ(env.TableMode(), 0);
}

// The second line of the first cell has to wait until c2 is written, and then stands alone on its
// own line.
TEST(Tables, ACellOfTwoLinesGoesOnBelowTheRow) {
  TestEnv env(Cat({TableDefine({{}, {}}), Row(), Cell(), Text("l1"), kHardReturn, Text("l2"),
                   Cell(), Text("c2"), Row(), TableEnd()}));
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "21/4 width 2880\n21/8 tabs 1 1440:00\n"
            "\"l1\"\ntab\n\"c2\"\nline\n\"l2\"\nline\n");
}

// A pass that has gone back over more than its share of the file for cell
// lines gives up the next table's layout: no jump back, the rest of the
// table reads on as plain lines.
TEST(Tables, ThePassesRereadBudgetEndsTheLayout) {
  const Bytes body = Cat({TableDefine({{}, {}}), Row(), Cell(), Text("l1"), kHardReturn, Text("l2"),
                          Cell(), Text("c2"), Row(), TableEnd()});
  TestEnv env(body);
  // Starts the count at its full allowance, so the limit is met without a large file of real
  // rereading.
  env.Groups().tableReread = kWpTableRereadPerByte * body.size() + kWpTableRereadAllowance;
  env.Run();
  const std::string all = env.All();
  EXPECT_EQ(all.find("\"l2\""), std::string::npos) << all;  // skipped over, never read again
  EXPECT_NE(all.find("\"c2\""), std::string::npos) << all;
  EXPECT_EQ(env.TableMode(), 0) << all;
}

// Once the second cell has run out, a3 is written with no tab behind it.
TEST(Tables, ThreeLinesAgainstTwo) {
  TestEnv env(Cat({TableDefine({{}, {}}), Row(), Cell(), Text("a1"), kHardReturn, Text("a2"),
                   kHardReturn, Text("a3"), Cell(), Text("b1"), kHardReturn, Text("b2"), Row(),
                   TableEnd()}));
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "21/4 width 2880\n21/8 tabs 1 1440:00\n"
            "\"a1\"\ntab\n\"b1\"\nline\n\"a2\"\ntab\n\"b2\"\nline\n\"a3\"\nline\n");
}

// Row code 0xDD ends the record with a page code, so the next one must repeat width and tabs to
// stand alone. The third record is the one opened after the table.
TEST(Tables, ARowEndedByTheOtherRowCodeOpensARecordWithTheLayout) {
  TestEnv env(Cat({TableDefine({{}, {}}), Row(), Cell(), Text("a"), Cell(), Text("b"),
                   Row(0xDD), Cell(), Text("c"), Cell(), Text("d"), TableEnd(0xDD)}));
  env.Run();
  ASSERT_EQ(env.records.size(), 3u) << env.All();
  EXPECT_EQ(env.Listing(0), "21/4 width 2880\n21/8 tabs 1 1440:00\n\"a\"\ntab\n\"b\"\npage\n");
  EXPECT_EQ(env.Listing(1),
            "21/4 width 2880\n21/8 tabs 1 1440:00\n21/9 border widths 0 0 0 0 color 0 0 0 0 "
            "spacings 0 0 0 0 shading 0 0 0 0\n\"c\"\ntab\n\"d\"\npage\n");
}

// The centre of the first 1440 wide column is 720, and the right-aligned second one ends at 2880.
// A tab has to come before x as well, since its text doesn't start at the left edge.
TEST(Tables, ACentredFirstColumnIsTabbedToItsCentre) {
  ColumnSpec centred;
  centred.alignment = 2;
  ColumnSpec right;
  right.alignment = 3;
  TestEnv env(Cat({TableDefine({centred, right}), Row(), Cell(), Text("x"), Cell(), Text("y"),
                   TableEnd()}));
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "21/4 width 2880\n21/8 tabs 2 720:01 2880:02\ntab\n\"x\"\ntab\n\"y\"\n");
}

// Bold off comes after the tab, when the second cell takes up its column's format, which has no
// bold.
TEST(Tables, ACellsOwnBoldGivesWayToTheColumnFormat) {
  TestEnv env(Cat({TableDefine({{}, {}}), Row(), Cell(0x1000), Text("B"), Cell(), Text("n"),
                   TableEnd()}));
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "21/4 width 2880\n21/8 tabs 1 1440:00\n20/1 bold on\n\"B\"\ntab\n20/1 bold off\n"
            "\"n\"\n");
}

TEST(Tables, ColumnSizeAttributesUse12PointWithoutAFontList) {
  ColumnSpec big;
  big.attributes = 0x01;  // extra large: size x 40
  TestEnv env(Cat({TableDefine({big}), Row(), Cell(), Text("L"), TableEnd()}));
  env.Run();
  EXPECT_NE(env.Listing(0).find("20/10 size 480\n\"L\"\n20/10 size withdrawn"),
            std::string::npos)
      << env.Listing(0);
}

// Height 240 becomes 288 (times 6/5). The second row's 300 would give 360, but must not appear, as
// both rows share one paragraph format.
TEST(Tables, TheFirstRowBorderAndHeightAreWrittenOnce) {
  TestEnv env(Cat({TableDefine({{}}, 0, 10), Row(0xDC, 240, 0x0009), Cell(), Text("a"),
                   Row(0xDC, 300, 0x0009), Cell(), Text("b"), TableEnd()}));
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "21/4 width 1440\n21/8 tabs 0\n21/2 line-height 288\n"
            "21/9 border widths 22 22 22 22 color 0 0 0 255 spacings 43 43 43 43 shading 229 229 "
            "229 255\n\"a\"\nline\n\"b\"\n");
}

// The limit is 32, so 33 columns are the smallest refused case; cells still get tabs and rows a
// para code.
TEST(Tables, MoreThan32ColumnsComeInAsPlainLines) {
  std::vector<ColumnSpec> cols(33);
  TestEnv env(Cat({TableDefine(cols), Row(), Cell(), Text("a"), Cell(), Text("b"), Row(), Cell(),
                   Text("c"), TableEnd(), Text("z")}));
  env.Run();
  EXPECT_EQ(env.TableMode(), 0);
  EXPECT_EQ(env.Listing(0), "\"a\"\ntab\n\"b\"\npara\n\"c\"\npara\n\"z\"\n");
}

// The definition gives its count twice, here 2 and 5, and is dropped when they differ.
TEST(Tables, AColumnCountThatDisagreesIsRefused) {
  TestEnv env(Cat({TableDefine({{}, {}}, 0, 0, 5), Row(), Cell(), Text("a"), TableEnd()}));
  env.Run();
  EXPECT_EQ(env.TableMode(), 0);
  EXPECT_EQ(env.Listing(0), "\"a\"\npara\n");
}

TEST(Tables, ADefinitionCutShortIsRefused) {
  // Starting at 4 drops the group's own head, and 26 of the 78 data bytes remain: the first column
  // count is there, but its repeat at offset 41 is not.
  Bytes def = TableDefine({{}, {}, {}});
  // Claim 3 columns in a group holding far less.
  Bytes cut = Group(0xD2, 11, Bytes(def.begin() + 4, def.begin() + 30));
  TestEnv env(Cat({cut, Row(), Cell(), Text("a"), TableEnd()}));
  env.Run();
  EXPECT_EQ(env.TableMode(), 0);
  EXPECT_EQ(env.Listing(0), "\"a\"\npara\n");
}

// Outside a note these 0xDD codes would end the record, which would cut the popup open; inside one
// they may only give para codes.
TEST(Tables, InsideANoteNoRowOrEndClosesTheNote) {
  Bytes table = Cat({TableDefine({{}}), Row(), Cell(), Text("a"), Row(0xDD), Cell(), Text("b"),
                     TableEnd(0xDD)});
  Bytes note = {0};
  Put16(note, 1);
  note.push_back(0);
  TestEnv env(Group(0xD6, 0, Cat({note, Zeros(11), table})));
  env.Run();
  const QrxListingResult check = QrxListingCheck(env.records[0].data(), env.records[0].size());
  EXPECT_TRUE(check.ok()) << check.text;
  EXPECT_EQ(env.records.size(), 1u);
  EXPECT_NE(check.text.find("\"a\"\n  para\n"), std::string::npos) << check.text;
}

}  // namespace
}  // namespace lore::test
