// Link, object-reference and bookmark builders: the stream bytes they write
// and the resources they make, against the stand-in engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/link_builders.h"
#include "tests/builders/bank_fixture.h"

namespace lore::test {
namespace {

// Compares the exact bytes that link, object-reference and bookmark builders put on the stream,
// and the link kind and nesting depth they leave in the context. Setters first fill a LinkDef,
// looking names up in the lorebank. A Begin function then writes this code, a kind byte, the
// length and the body, and LinkEnd closes the link with the code and two zeros. A LinkDef just
// points to its LinkRecord, so what a test puts in the record stays there for the next link built
// from it.
constexpr int kLink = 22;

class LinkBuilders : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    // The style has to exist, as LinkStyleSet looks it up by name. Its 21 zero bytes have the
    // length of a character-style record.
    style_ = ResourceMake(kClassLinkStyle, "Jump", std::string(21, '\0'));
    def_.record = &record_;
  }
  LinkRecord record_;
  LinkDef def_;
  uint32_t style_ = 0;
};

TEST_F(LinkBuilders, JumpInsideThisLorebankCreatesTheDestination) {
  ASSERT_EQ(LinkStyleSet(def_, "Jump"), 0);
  ASSERT_EQ(LinkDestinationSet(def_, "Chapter 2"), 0);
  ASSERT_EQ(JumpLinkBegin(def_), 0);
  const host::ResourceView* dest = Resource(kClassJumpDestination, "Chapter 2");
  ASSERT_NE(dest, nullptr);
  // The 12 bytes are three ids: the style, 0 for this lorebank, and the destination that
  // JumpLinkBegin has just made.
  EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({kLink, 1, 12}).Long(style_).Long(0).Long(dest->id));
  EXPECT_EQ(ctx_.linkKind, kLinkKindJump);
  ASSERT_EQ(LinkEnd(), 0);
  EXPECT_EQ(ctx_.linkKind, kLinkKindNone);

  // A second link to the same destination finds it.
  stream_.bytes.clear();
  LinkRecord again;
  LinkDef def{&again, 0};
  LinkStyleSet(def, "Jump");
  LinkDestinationSet(def, "Chapter 2");
  JumpLinkBegin(def);
  EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({kLink, 1, 12}).Long(style_).Long(0).Long(dest->id));
  // The fresh record above held no id from the first link, so the destination was found by its
  // name and not made again.
  EXPECT_EQ(ResourceCount(kClassJumpDestination), 1u);
}

TEST_F(LinkBuilders, JumpWithoutDestinationIdWritesNoLink) {
  LinkStyleSet(def_, "Jump");
  LinkDestinationSet(def_, "Gone");
  // Makes the creation of the destination fail. The jump would have no id to carry, so its token
  // is left out, yet the call answers 0.
  engine_.FailureInject(0x807, 1, -40);
  ASSERT_EQ(JumpLinkBegin(def_), 0);
  EXPECT_TRUE(stream_.bytes.empty());
  // The jump still counts as open, unlike an object link without its object, which leaves the kind
  // alone.
  EXPECT_EQ(ctx_.linkKind, kLinkKindJump);
}

TEST_F(LinkBuilders, JumpToAnotherLorebankCarriesTheName) {
  // With its zero the name fills 120 bytes and brings the body to 128, a length that no longer
  // takes the single byte used in the tests before.
  const std::string name(119, 'd');
  LinkStyleSet(def_, "Jump");
  ASSERT_EQ(LinkLorebankSet(def_, "Other.lbk"), 0);
  const host::ResourceView* other = Resource(kClassOtherLorebank, "Other.lbk");
  ASSERT_NE(other, nullptr);
  LinkDestinationSet(def_, name.c_str());
  JumpLinkBegin(def_);
  // 8 + 120 bytes: the two-byte length form.
  EXPECT_EQ(stream_.bytes,
            (Bytes)ByteBuild()({kLink, 1, 0x80, 0x80}).Long(style_).Long(other->id).Text(name)({0}));
  // A destination in another lorebank travels as text, so nothing is looked up or made for it
  // here.
  EXPECT_EQ(ResourceCount(kClassJumpDestination), 0u);
}

TEST_F(LinkBuilders, TextPassWritesTheEmptyLinkToken) {
  PassSet(Pass::kText);
  const struct {
    int16_t (*begin)(LinkDef&);
    uint8_t kind;
  } cases[] = {{JumpLinkBegin, kLinkKindJump},
               {QueryLinkBegin, kLinkKindNone},  // no query link opens
               {ObjectLinkBegin, kLinkKindObject},
               {ProgramLinkBegin, kLinkKindProgram}};
  for (const auto& c : cases) {
    stream_.bytes.clear();
    // Reset before each case, so that a kind left by the previous link can't pass for this one's.
    ctx_.linkKind = 0;
    LinkStyleSet(def_, "Jump");
    ASSERT_EQ(c.begin(def_), 0);
    // Kind 0 and length 0 are the same bytes that LinkEnd writes, so here an opening link has no
    // style or target in it.
    EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({kLink, 0, 0}));
    EXPECT_EQ(ctx_.linkKind, c.kind);
  }
  EXPECT_EQ(ResourceCount(kClassJumpDestination), 0u);
}

TEST_F(LinkBuilders, LinkWithoutStyleWritesNothing) {
  EXPECT_EQ(LinkStyleSet(def_, "NoSuchStyle"), 1);
  LinkDestinationSet(def_, "Somewhere");
  std::strcpy(record_.text, "run");
  // A missing style drops the link but is not reported as an error: each Begin answers 0 and the
  // caller can go on with the text.
  for (int16_t (*begin)(LinkDef&) : {JumpLinkBegin, QueryLinkBegin, ObjectLinkBegin,
                                     ProgramLinkBegin, PopupLinkBegin})
    EXPECT_EQ(begin(def_), 0);
  EXPECT_TRUE(stream_.bytes.empty());
  // The popup did not raise the depth either, so a later popup still counts as the outermost one.
  EXPECT_EQ(ctx_.nestDepth, 0);
}

TEST_F(LinkBuilders, MissingStyleClearsTheStyleOfAReusedRecord) {
  ASSERT_EQ(LinkStyleSet(def_, "Jump"), 0);
  ASSERT_EQ(record_.styleId, style_);
  EXPECT_EQ(LinkStyleSet(def_, "NoSuchStyle"), 1);
  // Without this reset the record would keep the id of "Jump", and the next link would be written
  // in a style it did not ask for.
  EXPECT_EQ(record_.styleId, 0u);
  LinkDestinationSet(def_, "Somewhere");
  JumpLinkBegin(def_);
  EXPECT_TRUE(stream_.bytes.empty());
}

TEST_F(LinkBuilders, QueryAndProgramLinksCarryTheirText) {
  LinkStyleSet(def_, "Jump");
  std::strcpy(record_.text, "cats & dogs");
  record_.flag = 1;
  ASSERT_EQ(QueryLinkBegin(def_), 0);
  EXPECT_EQ(ctx_.linkKind, kLinkKindQuery);
  // The body is 4 + 4 + 1 bytes for the style, the lorebank and the flag, then 11 characters with
  // no zero after them.
  EXPECT_EQ(stream_.bytes,
            (Bytes)ByteBuild()({kLink, 2, 9 + 11}).Long(style_).Long(0)({1}).Text("cats & dogs"));
  stream_.bytes.clear();
  std::strcpy(record_.text, "calc.exe");
  ASSERT_EQ(ProgramLinkBegin(def_), 0);
  EXPECT_EQ(ctx_.linkKind, kLinkKindProgram);
  // A program link has no lorebank field and its text does end in a zero: 4 + 8 + 1 makes 13.
  EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({kLink, 5, 4 + 9}).Long(style_).Text("calc.exe")({0}));
}

TEST_F(LinkBuilders, ObjectLinkNeedsClassAndObject) {
  ResourceMake(kClassObjectClass, "Bitmap", std::string("\x00\x80", 2));
  const uint32_t classId = Resource(kClassObjectClass, "Bitmap")->id;
  const uint32_t object = ResourceMake(0x8000, "Logo", "BM");
  LinkStyleSet(def_, "Jump");
  ASSERT_EQ(ObjectLinkClassSet(def_, "Bitmap"), 0);
  EXPECT_EQ(def_.classNumber, 0x8000);
  EXPECT_EQ(ObjectLinkObjectSet(def_, "Missing"), 2);
  // An arbitrary value, there to show that the refused link leaves the kind as it was.
  ctx_.linkKind = 7;
  ASSERT_EQ(ObjectLinkBegin(def_), 0);
  EXPECT_TRUE(stream_.bytes.empty());
  EXPECT_EQ(ctx_.linkKind, 7) << "no link opened";
  ASSERT_EQ(ObjectLinkObjectSet(def_, "Logo"), 0);
  ASSERT_EQ(ObjectLinkBegin(def_), 0);
  // Four ids of 4 bytes and a closing zero byte make 17.
  EXPECT_EQ(stream_.bytes,
            (Bytes)ByteBuild()({kLink, 3, 17}).Long(style_).Long(0).Long(classId).Long(object)({0}));
  EXPECT_EQ(ctx_.linkKind, kLinkKindObject);
}

TEST_F(LinkBuilders, ObjectLinkInAnotherLorebankByName) {
  LinkStyleSet(def_, "Jump");
  // Set before the class and the object, neither of which exists in this lorebank; their names are
  // then accepted as they stand.
  LinkLorebankSet(def_, "Other");
  const uint32_t other = Resource(kClassOtherLorebank, "Other")->id;
  ASSERT_EQ(ObjectLinkClassSet(def_, "Bitmap"), 0);
  ASSERT_EQ(ObjectLinkObjectSet(def_, "Logo"), 0);
  ASSERT_EQ(ObjectLinkBegin(def_), 0);
  // The names replace the two ids: 7 bytes for "Bitmap" and 5 for "Logo", each with its zero, make
  // the 12. The 9 are the style, the lorebank and the last zero byte.
  EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({kLink, 3, 9 + 12})
                               .Long(style_)
                               .Long(other)
                               .Text("Bitmap")({0})
                               .Text("Logo")({0, 0}));
}

TEST_F(LinkBuilders, NestedPopupsOpenOneSpan) {
  // The popup span is written with the id of this definition, so it has to be there before the
  // first popup opens.
  const uint32_t popup = DefinitionMake(kKindPopup, "");
  LinkStyleSet(def_, "Jump");
  PopupWidthSet(def_, 2880);
  PopupHeightSet(def_, 1440);
  // A negative width is refused and the 2880 from above stays, as the token below shows.
  EXPECT_EQ(PopupWidthSet(def_, -1), 1);
  EXPECT_EQ(ctx_.nestDepth, 0);
  ASSERT_EQ(PopupLinkBegin(def_), 0);
  EXPECT_EQ(ctx_.nestDepth, 1);
  ASSERT_EQ(PopupLinkBegin(def_), 0);
  EXPECT_EQ(ctx_.nestDepth, 2);
  ASSERT_EQ(PopupBodyEnd(), 0);
  EXPECT_EQ(ctx_.nestDepth, 1);
  LinkEnd();
  ASSERT_EQ(PopupBodyEnd(), 0);
  EXPECT_EQ(ctx_.nestDepth, 0);
  LinkEnd();
  const Bytes token = ByteBuild()({kLink, 4, 8}).Long(style_).Word(2880).Word(1440);
  ByteBuild expected;
  // The outer popup writes its token and opens the span; the inner one adds just its token,
  // because the depth is already 1. The id takes one byte in these expectations, which holds for
  // ids up to 255.
  expected.Text(std::string(token.begin(), token.end()))({16, 0, 1, static_cast<int>(popup)});
  expected.Text(std::string(token.begin(), token.end()));
  // The inner body ends with code 11 alone, since the depth goes from 2 to 1. The outer one brings
  // it to 0, so code 11 is followed by the end of the span. Each LinkEnd adds its three bytes
  // after that.
  expected({11, kLink, 0, 0, 11, 16, 1, 1, static_cast<int>(popup), kLink, 0, 0});
  EXPECT_EQ(stream_.bytes, expected.bytes());
}

// The text pass keeps a popup's shape (its body is text) even without a
// style, so its code 11 and span end stay balanced.
TEST_F(LinkBuilders, TextPassPopupNeedsNoStyle) {
  const uint32_t popup = DefinitionMake(kKindPopup, "");
  PassSet(Pass::kText);
  ASSERT_EQ(record_.styleId, 0u);
  ASSERT_EQ(PopupLinkBegin(def_), 0);
  EXPECT_EQ(ctx_.nestDepth, 1);
  ASSERT_EQ(PopupBodyEnd(), 0);
  LinkEnd();
  // The token keeps its full 8 bytes, with zeros for the style, width and height that were never
  // set.
  const Bytes expected = ByteBuild()({kLink, 4, 8})
                             .Long(0)
                             .Word(0)
                             .Word(0)({16, 0, 1, static_cast<int>(popup), 11, 16, 1, 1,
                                       static_cast<int>(popup), kLink, 0, 0});
  EXPECT_EQ(stream_.bytes, expected);
}

TEST_F(LinkBuilders, PopupWithoutItsDefinitionWritesNoSpanEnd) {
  ctx_.popupSpanId = 99;  // left over from elsewhere
  LinkStyleSet(def_, "Jump");
  ASSERT_EQ(PopupLinkBegin(def_), 0);
  ASSERT_EQ(PopupBodyEnd(), 0);
  // No definition means no span start, so there must be no span end: just the token and code 11
  // are written. The old id 99 has to be cleared when the popup opens, or the end would be written
  // with it.
  const Bytes expected = ByteBuild()({kLink, 4, 8}).Long(style_).Word(0).Word(0)({11});
  EXPECT_EQ(stream_.bytes, expected);
  EXPECT_EQ(ctx_.popupSpanId, 0u);
}

TEST_F(LinkBuilders, BookmarkSpanAroundItsIdInDecimal) {
  const uint32_t mark = DefinitionMake(kKindBookmark, "");
  uint32_t id = 0;
  ASSERT_EQ(BookmarkDefine(&id, "Intro"), 0);
  ASSERT_NE(id, 0u);
  uint32_t again = 0;
  // Defining a name a second time gives back the first id and makes no second resource.
  ASSERT_EQ(BookmarkDefine(&again, "Intro"), 0);
  EXPECT_EQ(again, id);
  EXPECT_EQ(ResourceCount(kClassBookmark), 1u);
  EXPECT_EQ(BookmarkDefine(&id, std::string(128, 'b').c_str()), 1);

  const uint32_t seventySeven = 77;
  ASSERT_EQ(BookmarkInsert(&seventySeven), 0);
  // The id stands as the digits '7' '7' between the start and the end of the span, and both ends
  // carry the id of the definition.
  EXPECT_EQ(stream_.bytes, (Bytes)ByteBuild()({16, 0, 1, static_cast<int>(mark), '7', '7', 16, 1,
                                               1, static_cast<int>(mark)}));
  // 0 stands for no bookmark and is refused.
  const uint32_t zero = 0;
  EXPECT_EQ(BookmarkInsert(&zero), 1);
}

TEST_F(LinkBuilders, BookmarkWithoutItsDefinitionIsRefused) {
  const uint32_t id = 5;
  // Unlike a popup, which goes on without its span, the bookmark is given up whole: its digits
  // outside a span would be plain text.
  EXPECT_EQ(BookmarkInsert(&id), 1);
  EXPECT_TRUE(stream_.bytes.empty());
}

TEST_F(LinkBuilders, ObjectReference) {
  ResourceMake(kClassObjectClass, "Bitmap", std::string("\x00\x80", 2));
  ResourceMake(kClassObjectClass, "Broken", std::string("\x00", 1));
  const uint32_t classId = Resource(kClassObjectClass, "Bitmap")->id;
  const uint32_t object = ResourceMake(0x8000, "Logo", "BM");
  ObjectRefDef def;
  // A class whose data is shorter than the two-byte number gives 3, an unknown name 2. Neither
  // sets a class, so the insert that follows writes nothing.
  EXPECT_EQ(ObjectRefClassSet(def, "Broken"), 3);
  EXPECT_EQ(ObjectRefClassSet(def, "Nothing"), 2);
  ObjectRefInsert(def);
  EXPECT_TRUE(stream_.bytes.empty()) << "no class, no reference";
  ASSERT_EQ(ObjectRefClassSet(def, "Bitmap"), 0);
  ASSERT_EQ(ObjectRefObjectSet(def, "Logo"), 0);
  EXPECT_EQ(ObjectRefWidthSet(def, -2), 1);
  ASSERT_EQ(ObjectRefWidthSet(def, 1440), 0);
  ASSERT_EQ(ObjectRefHeightSet(def, 720), 0);
  ASSERT_EQ(ObjectRefInsert(def), 0);
  // Two ids of 4 bytes, two sizes of 2 and 24 zeros make 36.
  EXPECT_EQ(stream_.bytes,
            (Bytes)ByteBuild()({23, 0, 36}).Long(classId).Long(object).Word(1440).Word(720).Zeros(24));
}

}  // namespace
}  // namespace lore::test
