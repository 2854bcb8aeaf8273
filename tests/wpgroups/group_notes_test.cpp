// Headers, footers, footnotes and endnotes.
#include <gtest/gtest.h>

#include "tests/wpgroups/group_test_env.h"
#include "wordperfect/wp_group_notes.h"

namespace lore::test {
namespace {

// Feeds header, footer, footnote and endnote groups through TestEnv and compares the listings that
// come out. The small helpers build each group with zeros in the fields the tests don't vary, so a
// body has to find the text at the right offset behind them. Text of a header or footer ends up in
// a named resource, while a note becomes a popup inside the record that holds its anchor. After a
// run some tests also look at the shared reader state, because a body must put back what it
// changed.
Bytes Header(uint8_t sub, const Bytes& text) { return Group(0xD5, sub, Cat({Zeros(18), text})); }

// A footnote: flags, number, a count byte c, 2c bytes, 11 bytes, the text.
Bytes Footnote(uint16_t number, const Bytes& text, uint8_t flags = 0, uint8_t count = 1) {
  Bytes d = {flags};
  Put16(d, number);
  d.push_back(count);
  // With a count of 1 the text starts at data offset 17: 4 bytes for flags, number and count, 2
  // for the counted part, 11 fixed.
  return Group(0xD6, 0, Cat({d, Zeros(2u * count + 11), text}));
}

Bytes Endnote(uint16_t number, const Bytes& text) {
  Bytes d = {0};
  Put16(d, number);
  return Group(0xD6, 1, Cat({d, Zeros(4), text}));
}

TEST(HeaderFooter, TextGoesToItsResourceAndTheStateComesBack) {
  TestEnv env(Cat({Text("a"), Header(1, Cat({Text("Top"), Bytes{0x0A}, Text("line"),
                                             Group(0xD1, 0, Bytes{0, 0, 0, 9, 9, 9})})),
                   Text("b"), Header(3, Text("Foot"))}));
  env.Run();
  EXPECT_EQ(env.ResourceListing("Header"), "\"Top\"\npara\n\"line\"\n20/11 color 9 9 9 255\n");
  EXPECT_EQ(env.ResourceListing("Footer"), "\"Foot\"\n");
  // The text on both sides of the header joins up, so neither group may start a record or leave a
  // byte here.
  EXPECT_EQ(env.All(), "[0]\n\"ab\"\n");
  EXPECT_EQ(env.State().colour[0], 0);  // the header's colour stays in the header
  EXPECT_EQ(env.InHeaderFooter(), 0);
  EXPECT_EQ(env.Context().objectMode, 0);
  EXPECT_EQ(env.bank.OpenCount(), 0u);
}

// Subfunctions 0 and 1 both lead to the resource "Header", so B finds the name taken and must
// leave no trace.
TEST(HeaderFooter, ASecondHeaderIsPassedOverAndTheReaderGoesOn) {
  TestEnv env(Cat({Header(0, Text("A")), Header(1, Text("B")), Text("x"), Bytes{0x0A},
                   Text("y")}));
  env.Run();
  EXPECT_EQ(env.ResourceListing("Header"), "\"A\"\n");
  // Hard returns after the refused header still start records.
  EXPECT_EQ(env.All(), "[0]\n\"x\"\n[1]\n\"y\"\n");
  EXPECT_EQ(env.InHeaderFooter(), 0);
  EXPECT_EQ(env.Context().textOn, 1);
}

TEST(HeaderFooter, NothingOutsideTheFullPass) {
  TestEnv env(Cat({Header(0, Text("A")), Text("x")}));
  env.Context().fullPass = 0;
  env.Context().textPass = 1;
  env.Run();
  EXPECT_EQ(env.ResourceListing("Header"), "<none>");
  EXPECT_EQ(env.All(), "[0]\n\"x\"\n");
}

// The hard return in the note comes out as a para code, not a new record, because RecordStart sees
// nestDepth set. The span id 900 is the bank's answer for field "5:".
TEST(Notes, FootnoteBecomesAPopupAnchoredByItsNumber) {
  TestEnv env(Cat({Text("see"), Footnote(3, Cat({Text("One"), Bytes{0x0A}, Text("Two")})),
                   Text(".")}));
  env.bank.Add(19, "Footnote");
  env.IndentLeft() = 100;
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "\"see\"\n"
            "22/4 popup style 1 size 5760x2880 {\n"
            "  16/0 span-begin 900\n"
            "  \"One\"\n"
            "  para\n"
            "  \"Two\"\n"
            "end-body\n"
            "16/1 span-end 900\n"
            "\"(3)\"\n"
            "22/0 link-end\n"
            "\".\"\n");
  EXPECT_EQ(env.NoteNumber(), 3);
  EXPECT_EQ(env.IndentLeft(), 100);  // indents come back after the note
  EXPECT_EQ(env.Context().nestDepth, 0);
  EXPECT_EQ(env.records.size(), 1u);
  EXPECT_EQ(env.bank.locks, 0);
}

TEST(Notes, EndnoteTextStartsBehindItsNumber) {
  TestEnv env(Endnote(12, Text("End")));
  env.Run();
  EXPECT_NE(env.Listing(0).find("\"End\"\nend-body"), std::string::npos) << env.Listing(0);
  EXPECT_NE(env.Listing(0).find("\"(12)\""), std::string::npos);
}

// With flag 0x80 the number field holds a character: 0x2A gives "*", while 0x09 leaves no anchor
// text between span-end and link-end.
TEST(Notes, AnchorMayBeOneCharacterButNeverAControlByte) {
  TestEnv star(Footnote(0x2A, Text("n"), 0x80));
  star.Run();
  EXPECT_NE(star.Listing(0).find("\"*\"\n22/0 link-end"), std::string::npos) << star.Listing(0);
  TestEnv control(Footnote(0x09, Text("n"), 0x80));
  control.Run();
  EXPECT_NE(control.Listing(0).find("span-end 900\n22/0 link-end"), std::string::npos)
      << control.Listing(0);
}

// 9000 characters take two lettered anchors, and the note's own number comes last, just before the
// link ends.
TEST(Notes, ALongNoteGoesOnInLetteredPopups) {
  TestEnv env(Footnote(7, Bytes(9000, 'x')));
  env.Run();
  const std::string all = env.Listing(0);
  EXPECT_NE(all.find("\" -- Continued --\"\nend-body\n16/1 span-end 900\n\"(a)\""),
            std::string::npos);
  EXPECT_NE(all.find("\"(b)\""), std::string::npos);
  EXPECT_EQ(all.find("\"(c)\""), std::string::npos);
  EXPECT_NE(all.find("\"(7)\"\n22/0 link-end"), std::string::npos);
  const QrxListingResult check = QrxListingCheck(env.records[0].data(), env.records[0].size());
  EXPECT_TRUE(check.ok()) << check.text;
}

TEST(Notes, NothingWhenTheWorkBufferCannotBeLocked) {
  TestEnv env(Cat({Footnote(1, Text("lost")), Text("kept")}));
  env.bank.lockFails = true;
  env.Run();
  EXPECT_EQ(env.All(), "[0]\n\"kept\"\n");
}

// Without field "5:" the lookup fails, and both span codes must go together or the listing check
// would find them unpaired.
TEST(Notes, NoSpanWithoutThePopupDefinition) {
  TestEnv env(Footnote(1, Text("n")));
  env.bank.fields.erase("5:");
  env.Run();
  EXPECT_EQ(env.Listing(0).find("span"), std::string::npos) << env.Listing(0);
  const QrxListingResult check = QrxListingCheck(env.records[0].data(), env.records[0].size());
  EXPECT_TRUE(check.ok()) << check.text;
}

}  // namespace
}  // namespace lore::test
