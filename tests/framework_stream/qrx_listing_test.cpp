// The QRX listing: the rendering of every kind of item, the nesting checks
// and robustness on arbitrary bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "framework/qrx_listing.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "stream_test_util.h"

namespace lore {
namespace {

using test::Build;
using test::Bytes;
using test::CollectWriter;

std::string List(const Bytes& b) { return QrxListing(b.data(), b.size()); }

// The name becomes part of the test's name, so it has to be unique in its table and use only
// letters, digits and underscores.
struct ListingCase {
  const char* name;
  Bytes stream;
  const char* listing;
};

class Listing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listing, RendersTheStream) {
  const ListingCase& c = GetParam();
  EXPECT_EQ(List(c.stream), c.listing);
}

// Tokens are a code, a sub-code, a length and that many data bytes, with numbers low byte first:
// 20, 0, 2, 0x2C, 1 is char-style 0x012C = 300. A zero length on a character attribute means
// withdrawn. Byte 11 is a page break at the top level but closes the innermost open body, and
// lines inside a body are indented two spaces per level. A link with lorebank 0 carries numeric
// ids; any other value is followed by zero-terminated names.
const ListingCase kListingCases[] = {
    {"empty", {}, ""},
    {"text_and_controls", Build().Text("Hi \"x\" \\")({9, 8, 10, 11, 0, 1, 2, 3, 5, 15}),
     "\"Hi \\\"x\\\" \\\\\"\npara\ntab\nline\npage\nheading\nindex\nindex-\nindex+\nctrl 5\n"
     "ctrl 15\n"},
    {"high_bytes_escaped", Build()({'a', 0x7F, 0x80, 0xE9, 0xFF}), "\"a\\x7F\\x80\\xE9\\xFF\"\n"},
    {"char_tokens",
     Build()({20, 0, 0, 20, 0, 2, 0x2C, 1, 20, 1, 1, 1, 20, 2, 1, 0, 20, 3, 0, 20, 9, 4, 0x2C, 1,
              2, 0, 20, 9, 0, 20, 10, 2, 0xE0, 1, 20, 11, 4, 1, 2, 3, 255, 20, 12, 0, 20, 13, 2,
              0xEC, 0xFF, 20, 14, 3, 'a', 0x01, 'b'}),
     "20/0 char-style none\n20/0 char-style 300\n20/1 bold on\n20/2 italic off\n"
     "20/3 underline withdrawn\n20/9 font 300 family 2 charset 0\n20/9 font withdrawn\n"
     "20/10 size 480\n20/11 color 1 2 3 255\n20/12 back-color withdrawn\n20/13 offset -20\n"
     "20/14 comment \"a\\x01b\"\n"},
    {"para_tokens",
     Build()({21, 0, 1, 0, 21, 1, 1, 1, 21, 2, 2, 0xF0, 0, 21, 3, 2, 1, 128, 21, 4, 2, 0xA0, 5,
              21, 5, 2, 1, 0, 21, 6, 2, 2, 0, 21, 7, 6, 0x30, 0xFD, 0, 0, 0x68, 1, 21, 8, 6, 0xD0,
              2, 0x10, 0xFE, 0x7F, 0x01, 21, 8, 0}),
     "21/0 para-style 0\n21/1 justify centre\n21/2 line-height 240\n"
     "21/3 line-spacing 1+128/256\n21/4 width 1440\n21/5 space-before 1\n21/6 space-after 2\n"
     "21/7 indents left -720 right 0 first 360\n21/8 tabs 2 720:10 32766:01\n21/8 tabs 0\n"},
    {"border_and_object",
     Build()({21, 9, 24, 1, 0, 2, 0, 3, 0, 4, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 9, 0, 1, 1, 1, 0})(
         {23, 0, 36, 1, 0x80, 0, 0, 42, 0, 0, 0, 100, 0, 200, 0})
         .Repeat(0, 24)({23, 1, 1, 3}),
     "21/9 border widths 1 2 3 4 color 5 6 7 8 spacings 0 0 0 9 shading 1 1 1 0\n"
     "23/0 object-ref class 32769 id 42 size 100x200 border widths 0 0 0 0 color 0 0 0 0 "
     "spacings 0 0 0 0 shading 0 0 0 0\n23/1 object-kind 3\n"},
    {"links",
     Build()({22, 1, 12})
         .Long(5)
         .Long(0)
         .Long(77)
         .Text("to")({22, 0, 0, 22, 1, 11})
         .Long(5)
         .Long(3)
         .Text("ab")({0, 22, 0, 0, 22, 2, 11})
         .Long(5)
         .Long(0)({1})
         .Text("q?")({22, 0, 0, 22, 3, 17})
         .Long(5)
         .Long(0)
         .Long(4)
         .Long(9)({1, 22, 0, 0, 22, 3, 14})
         .Long(5)
         .Long(2)
         .Text("Bm")({0})
         .Text("p")({0, 0, 22, 0, 0, 22, 5, 8})
         .Long(5)
         .Text("run")({0, 22, 0, 0}),
     "22/1 jump style 5 lorebank 0 destination 77\n\"to\"\n22/0 link-end\n"
     "22/1 jump style 5 lorebank 3 destination \"ab\"\n22/0 link-end\n"
     "22/2 query style 5 lorebank 0 flag 1 \"q?\"\n22/0 link-end\n"
     "22/3 object style 5 lorebank 0 class 4 id 9 flag 1\n22/0 link-end\n"
     "22/3 object style 5 lorebank 2 class \"Bm\" name \"p\" flag 0\n22/0 link-end\n"
     "22/5 program style 5 command \"run\"\n22/0 link-end\n"},
    {"popup_shape_indents_its_body",
     Build()({22, 4, 8})
         .Long(5)
         .Word(100)
         .Word(200)({16, 0, 1, 9})
         .Text("body")({9, 21, 10, 4, 1, 0, 2, 0})
         .Text("n")({11, 11, 16, 1, 1, 9})
         .Text("anchor")({22, 0, 0}),
     "22/4 popup style 5 size 100x200 {\n  16/0 span-begin 9\n  \"body\"\n  para\n"
     "  21/10 note 1x2 {\n    \"n\"\n  end-body\nend-body\n16/1 span-end 9\n\"anchor\"\n"
     "22/0 link-end\n"},
    {"reserved_codes_skipped_with_their_data",
     Build()({17, 2, 2, 0x41, 0x42, 31, 0, 0, 24, 9, 0x80, 0x01, 7})
         .Text("x"),
     "17/2 reserved [41 42]\n31/0 reserved []\n24/9 reserved [07]\n\"x\"\n"},
    {"long_length_form",
     Build()({20, 14, 0x80, 0x80}).Repeat('z', 128).Text("!"),
     "20/14 comment \"" "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"
     "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz" "\"\n\"!\"\n"},
    {"unknown_link_kind_opens_nothing", Build()({22, 9, 0}).Text("t"),
     "22/9 link-kind 9 []\n\"t\"\n"},
};

INSTANTIATE_TEST_SUITE_P(Items, Listing, ::testing::ValuesIn(kListingCases),
                         [](const ::testing::TestParamInfo<ListingCase>& param) {
                           return std::string(param.param.name);
                         });

// The four counts are compared exactly, so a case also proves that its fault is not counted under
// another heading.
struct ProblemCase {
  const char* name;
  Bytes stream;
  uint32_t bodies, spans, links, malformed;
  // Only the first message is compared; further ones show up through the counts.
  const char* firstProblem;
};

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreFoundAndCounted) {
  const ProblemCase& c = GetParam();
  const QrxListingResult r = QrxListingCheck(c.stream.data(), c.stream.size());
  EXPECT_EQ(r.unclosedBodies, c.bodies);
  EXPECT_EQ(r.unbalancedSpans, c.spans);
  EXPECT_EQ(r.unbalancedLinks, c.links);
  EXPECT_EQ(r.malformedTokens, c.malformed);
  // Must stop the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(r.problems.empty());
  EXPECT_EQ(r.problems.front(), c.firstProblem);
  // A problem is reported twice, in the list and as a line of its own in the text, marked with "!
  // ".
  EXPECT_NE(r.text.find(std::string("! ") + c.firstProblem + "\n"), std::string::npos) << r.text;
}

// Offsets are those of the token's first byte. In popup_not_closed the head takes 3 + 8 bytes, so
// the link end stands at 11. It lies inside the popup's body, where no link is open, which counts
// one; the popup's own link is still open at the end, which counts the second. Faults met while
// reading come before those found at the end of the stream. In link_left_open_in_a_body the note
// takes 7 bytes, the link starts at 7, and the closing 11 finds it still open.
const ProblemCase kProblemCases[] = {
    {"note_not_closed", Build()({21, 10, 4, 0, 0, 0, 0}).Text("x"), 1, 0, 0, 0,
     "note begun at offset 0 not closed"},
    {"popup_not_closed", Build()({22, 4, 8}).Repeat(0, 8)({22, 0, 0}), 1, 0, 2, 0,
     "link end at offset 11 without an open link"},
    {"span_not_ended", Build().Text("a")({16, 0, 1, 7}), 0, 1, 0, 0,
     "span 7 begun at offset 1 not ended"},
    {"span_end_without_begin", Build()({16, 1, 2, 0, 1}), 0, 1, 0, 0,
     "span end 256 at offset 0 without a begin"},
    {"link_not_ended", Build()({22, 1, 12}).Repeat(0, 12).Text("anchor"), 0, 0, 1, 0,
     "link begun at offset 0 not ended"},
    {"link_end_without_link", Build()({22, 0, 0}), 0, 0, 1, 0,
     "link end at offset 0 without an open link"},
    {"link_left_open_in_a_body",
     Build()({21, 10, 4, 0, 0, 0, 0, 22, 5, 6, 1, 0, 0, 0, 'c', 0, 11}), 0, 0, 1, 0,
     "link begun at offset 7 not ended in its body"},
    {"fixed_length_mismatch", Build()({21, 1, 2, 1, 1}), 0, 0, 0, 1,
     "token 21/1 at offset 0 has a length of 2 that does not fit"},
    {"truncated_data", Build()({20, 14, 10, 'a'}), 0, 0, 0, 1,
     "truncated token 20 at offset 0"},
    {"truncated_long_length", Build()({20, 14, 0x80}), 0, 0, 0, 1,
     "truncated token 20 at offset 0"},
    {"truncated_sub_code", Build().Text("ok")({23}), 0, 0, 0, 1,
     "truncated token 23 at offset 2"},
};

INSTANTIATE_TEST_SUITE_P(Nesting, Problems, ::testing::ValuesIn(kProblemCases),
                         [](const ::testing::TestParamInfo<ProblemCase>& param) {
                           return std::string(param.param.name);
                         });

// The span begins inside the popup's body and ends after it. That is accepted, so spans may cross
// a body's end while links must close in the body they began in.
TEST(ListingProblems, WellFormedStreamHasNone) {
  const Bytes popup = Build()({22, 4, 8, 5, 0, 0, 0, 100, 0, 200, 0, 16, 0, 1, 9})
                          .Text("b")({11, 16, 1, 1, 9})
                          .Text("a")({22, 0, 0, 9});
  const QrxListingResult r = QrxListingCheck(popup.data(), popup.size());
  EXPECT_TRUE(r.ok()) << r.text;
}

// The counter stays exact while the message list stops at 100 entries plus one summary: 500 - 100
// = 400 more.
TEST(ListingProblems, ManyProblemsAreCappedInTheText) {
  Bytes stream;
  for (int i = 0; i < 500; ++i) stream.insert(stream.end(), {22, 0, 0});
  const QrxListingResult r = QrxListingCheck(stream.data(), stream.size());
  EXPECT_EQ(r.unbalancedLinks, 500u);
  EXPECT_EQ(r.problems.size(), 101u);
  EXPECT_EQ(r.problems.back(), "and 400 more problems");
}

// With two spaces per level and no limit, the indentation of 5000 nested notes alone would come to
// about 25 million characters. The bound of 500000 holds only if the indentation is capped.
TEST(ListingProblems, DeepNestingKeepsLinesBounded) {
  Bytes stream;
  for (int i = 0; i < 5000; ++i) stream.insert(stream.end(), {21, 10, 4, 0, 0, 0, 0});
  const QrxListingResult r = QrxListingCheck(stream.data(), stream.size());
  EXPECT_EQ(r.unclosedBodies, 5000u);
  EXPECT_LT(r.text.size(), 5000u * 100u);
}

// What the token writers produce lists without a problem and names every
// token.
TEST(ListingOfWriters, EveryWriterListsCleanly) {
  CollectWriter w;
  CharFormat f;
  // Above 65535, so the id needs a third byte and the listing has to work out the id's width from
  // the token's length.
  f.fontId = 70000;
  SpanBeginWrite(w, 1);
  CharStyleIdWrite(w, 0);
  // The second argument is the mask of given attributes: 0xFFFF produces tokens with data, and 0
  // further down the withdrawn form without any, so both go through the listing.
  CharBoldWrite(w, 0xFFFF, f);
  CharItalicWrite(w, 0xFFFF, f);
  CharUnderlineWrite(w, 0, f);
  CharStrikeoutWrite(w, 0, f);
  CharHiddenWrite(w, 0, f);
  CharCdWrite(w, 0, f);
  CharOutlineWrite(w, 0, f);
  CharShadowWrite(w, 0, f);
  CharFontWrite(w, 0xFFFF, f);
  CharSizeWrite(w, 0xFFFF, f);
  CharColorWrite(w, 0xFFFF, f);
  CharBackColorWrite(w, 0xFFFF, f);
  CharOffsetWrite(w, 0xFFFF, f);
  // 300 bytes force the two-byte length form.
  const Bytes text(300, 'c');
  CommentTextWrite(w, text.data(), 300);
  ParaFormat p;
  p.tabCount = 40;
  ParaStyleIdWrite(w, 0);
  ParaJustifyWrite(w, p);
  ParaLineHeightWrite(w, p);
  ParaLineSpacingWrite(w, p);
  ParaWidthWrite(w, p);
  ParaSpaceBeforeWrite(w, p);
  ParaSpaceAfterWrite(w, p);
  ParaIndentsWrite(w, p);
  ParaTabsWrite(w, p);
  ParaBorderWrite(w, p);
  NoteWrite(w, NoteRecord{}, 0, 0, 0);
  // NoteWrite opened a body and this byte closes it. Without it the tokens below would belong to
  // the note, which would be counted as unclosed.
  w.StreamByteWrite(11);
  LinkRecord l;
  l.kind = kLinkJump;
  l.otherLorebank = 1;
  // 119 characters and their terminator, after 8 bytes of style and lorebank, make 128 data bytes,
  // the smallest length in the two-byte form. The zero after the name comes from the record's
  // initial state.
  std::memset(l.destinationName, 'n', 119);
  LinkWrite(w, l, 0, 0, 0);
  // Ends the jump just written. The record is reused, since a link end carries no data and its
  // other fields do not matter.
  l.kind = kLinkEnd;
  LinkWrite(w, l, 0, 0, 0);
  ObjectRefWrite(w, ObjectRef{});
  ObjectKindWrite(w, 8);
  SpanEndWrite(w, 1);
  const QrxListingResult r = QrxListingCheck(w.bytes.data(), w.bytes.size());
  EXPECT_TRUE(r.ok()) << r.text;
  // None of the text written above contains a question mark, so one found here would come from the
  // listing itself.
  EXPECT_EQ(r.text.find('?'), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("20/9 font 70000 family 0 charset 0\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("21/8 tabs 40 "), std::string::npos);
}

// Arbitrary bytes never crash or read out of bounds (run under the
// sanitizers); truncated copies of valid streams neither.
TEST(ListingRobustness, RandomBytes) {
  // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
  std::mt19937 rng(20261221);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> small(0, 40);
  for (int round = 0; round < 3000; ++round) {
    // Cycles through the lengths 0 to 256, so the empty stream is covered too.
    const size_t n = static_cast<size_t>(round % 257);
    // Biased towards token codes and short lengths so tokens are hit often.
    std::vector<uint8_t> data(n);
    for (auto& b : data) {
      const int r = byte(rng);
      // Of 256 draws, 96 give a token code from 16 to 31, six for each code; 64 give a value up to
      // 40 that can pass for a length or sub-code; the other 96 are uniform.
      b = static_cast<uint8_t>(r < 96 ? 16 + r % 16 : r < 160 ? small(rng) : byte(rng));
    }
    // The copy holds just the stream's bytes, so the sanitizer can catch a read past the end.
    const std::vector<uint8_t> copy(data.begin(), data.end());
    const QrxListingResult r = QrxListingCheck(copy.data(), copy.size());
    // Whatever the bytes are, a non-empty stream must leave some trace in the listing; nothing is
    // swallowed silently.
    EXPECT_EQ(r.text.empty(), copy.empty());
  }
}

// The popup's link opens with the first token and closes with the last, so any cut in between
// leaves at least that link open or a token truncated. Only the empty prefix and the whole stream
// are free of problems.
TEST(ListingRobustness, EveryPrefixOfAValidStream) {
  const Bytes stream = Build()({22, 4, 8, 5, 0, 0, 0, 100, 0, 200, 0, 16, 0, 1, 9})
                           .Text("body")({20, 14, 0x80, 0x81})
                           .Repeat('c', 129)({11, 16, 1, 1, 9, 22, 0, 0});
  for (size_t n = 0; n <= stream.size(); ++n) {
    const std::vector<uint8_t> prefix(stream.begin(), stream.begin() + static_cast<long>(n));
    const QrxListingResult r = QrxListingCheck(prefix.data(), prefix.size());
    EXPECT_EQ(r.ok(), n == 0 || n == stream.size()) << n << "\n" << r.text;
  }
}

}  // namespace
}  // namespace lore
