// Token encodings of the stream writers: one table of writers and the bytes
// they must produce.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "stream_test_util.h"

namespace lore {
namespace {

using test::Build;
using test::Bytes;
using test::CollectWriter;

// Fills in all the fields whatever the attributes are, so that a case selects what is written
// through the mask alone. The two colours differ in their fourth byte, which comes out as 255 for
// given and 0 for default.
CharFormat Chr(uint8_t attributes) {
  CharFormat f;
  f.attributes = attributes;
  f.fontId = 300;
  f.family = 2;
  f.charSet = 0;
  f.size = 480;
  f.color = {1, 2, 3, kColorGiven};
  f.backColor = {250, 251, 252, kColorDefault};
  f.offset = -20;
  return f;
}

// Fills the whole tab array even for a small count, so stops written beyond the count would be
// seen. Stop 0 is 720 with type 0x10, stop 1 is 1440 with type 0x11, and the fortieth is 28800,
// still within int16_t.
ParaFormat ParaWithTabs(uint8_t count) {
  ParaFormat p;
  p.tabCount = count;
  for (size_t i = 0; i < kMaxTabs; ++i) {
    p.tabs[i].position = static_cast<int16_t>(720 * (i + 1));
    p.tabs[i].type = static_cast<uint8_t>(0x10 | (i % 4));
  }
  return p;
}

// The style id has four different bytes, so the expected 4, 3, 2, 1 proves the low byte comes
// first. In jumps and object links, other selects the form: 0 writes numeric ids, any other value
// writes names.
LinkRecord Link(uint8_t kind, uint32_t other) {
  LinkRecord l;
  l.kind = kind;
  l.styleId = 0x01020304;
  l.otherLorebank = other;
  return l;
}

std::string Name(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

struct TokenCase {
  const char* name;
  std::function<void(StreamWriter&)> write;
  Bytes expected;  // the whole token, or its start when size is given
  // Zero doubles as the mark for a full comparison, which works because even the shortest expected
  // token has bytes.
  size_t size = 0; // total bytes when only the start is spelled out
};

class TokenEncoding : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenEncoding, WritesTheFormatBytes) {
  const TokenCase& c = GetParam();
  CollectWriter w;
  c.write(w);
  if (c.size == 0) {
    EXPECT_EQ(w.bytes, c.expected);
  } else {
    // Stops on a wrong size before the range below is formed, which would run past the end if the
    // writer produced fewer bytes than the expected start.
    ASSERT_EQ(w.bytes.size(), c.size);
    EXPECT_EQ(Bytes(w.bytes.begin(), w.bytes.begin() + static_cast<long>(c.expected.size())),
              c.expected);
  }
}

const CharFormat kBoldItalic = Chr(kAttrBold | kAttrItalic);
// The shortest name that pushes a jump into the two-byte length: 8 bytes of ids, 119 letters and a
// terminator are 128.
const std::string k119 = Name(119);

// Most cases spell out code, sub-code, length and data. An identifier takes as few bytes as hold
// it, so 255 has length 1 and 256 has length 2. Style 0 differs by kind: a character style has no
// data, a paragraph style one zero byte. For attributes the mask decides whether data is written
// and the format gives its value, so bold outside the mask is withdrawn even though the format has
// it set.
const TokenCase kTokenCases[] = {
    // Identifiers in the fewest bytes.
    {"span_id_0", [](StreamWriter& w) { SpanBeginWrite(w, 0); }, Build()({16, 0, 1, 0})},
    {"span_id_255", [](StreamWriter& w) { SpanBeginWrite(w, 255); }, Build()({16, 0, 1, 255})},
    {"span_id_256", [](StreamWriter& w) { SpanBeginWrite(w, 256); }, Build()({16, 0, 2, 0, 1})},
    {"span_end_65535", [](StreamWriter& w) { SpanEndWrite(w, 65535); },
     Build()({16, 1, 2, 0xFF, 0xFF})},
    {"span_end_65536", [](StreamWriter& w) { SpanEndWrite(w, 65536); },
     Build()({16, 1, 3, 0, 0, 1})},
    {"span_id_16777215", [](StreamWriter& w) { SpanBeginWrite(w, 16777215); },
     Build()({16, 0, 3, 0xFF, 0xFF, 0xFF})},
    {"span_id_16777216", [](StreamWriter& w) { SpanBeginWrite(w, 16777216); },
     Build()({16, 0, 4, 0, 0, 0, 1})},
    {"span_id_max", [](StreamWriter& w) { SpanEndWrite(w, 0xFFFFFFFF); },
     Build()({16, 1, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"char_style_0_has_no_data", [](StreamWriter& w) { CharStyleIdWrite(w, 0); },
     Build()({20, 0, 0})},
    {"char_style_300", [](StreamWriter& w) { CharStyleIdWrite(w, 300); },
     Build()({20, 0, 2, 0x2C, 0x01})},
    {"para_style_0_is_one_zero_byte", [](StreamWriter& w) { ParaStyleIdWrite(w, 0); },
     Build()({21, 0, 1, 0})},
    {"para_style_70000", [](StreamWriter& w) { ParaStyleIdWrite(w, 70000); },
     Build()({21, 0, 3, 0x70, 0x11, 0x01})},

    // Character attributes: given, given off, withdrawn.
    {"bold_on", [](StreamWriter& w) { CharBoldWrite(w, kAttrBold, kBoldItalic); },
     Build()({20, 1, 1, 1})},
    {"bold_given_off", [](StreamWriter& w) { CharBoldWrite(w, kAttrBold, Chr(0)); },
     Build()({20, 1, 1, 0})},
    {"bold_withdrawn", [](StreamWriter& w) { CharBoldWrite(w, kAttrItalic, kBoldItalic); },
     Build()({20, 1, 0})},
    {"italic_on", [](StreamWriter& w) { CharItalicWrite(w, 0xFFFF, kBoldItalic); },
     Build()({20, 2, 1, 1})},
    {"underline_off", [](StreamWriter& w) { CharUnderlineWrite(w, 0xFFFF, kBoldItalic); },
     Build()({20, 3, 1, 0})},
    {"strikeout_withdrawn", [](StreamWriter& w) { CharStrikeoutWrite(w, 0, kBoldItalic); },
     Build()({20, 4, 0})},
    {"hidden_on", [](StreamWriter& w) { CharHiddenWrite(w, kAttrHidden, Chr(kAttrHidden)); },
     Build()({20, 5, 1, 1})},
    {"cd_on", [](StreamWriter& w) { CharCdWrite(w, kAttrCd, Chr(kAttrCd)); },
     Build()({20, 6, 1, 1})},
    {"outline_on", [](StreamWriter& w) { CharOutlineWrite(w, kAttrOutline, Chr(kAttrOutline)); },
     Build()({20, 7, 1, 1})},
    {"shadow_on", [](StreamWriter& w) { CharShadowWrite(w, kAttrShadow, Chr(kAttrShadow)); },
     Build()({20, 8, 1, 1})},
    {"font_300_family_2", [](StreamWriter& w) { CharFontWrite(w, kHasFont, Chr(0)); },
     Build()({20, 9, 4, 0x2C, 0x01, 2, 0})},
    {"font_withdrawn", [](StreamWriter& w) { CharFontWrite(w, kHasSize, Chr(0)); },
     Build()({20, 9, 0})},
    {"size_480", [](StreamWriter& w) { CharSizeWrite(w, kHasSize, Chr(0)); },
     Build()({20, 10, 2, 0xE0, 0x01})},
    {"size_withdrawn", [](StreamWriter& w) { CharSizeWrite(w, kHasFont, Chr(0)); },
     Build()({20, 10, 0})},
    {"color", [](StreamWriter& w) { CharColorWrite(w, kHasColor, Chr(0)); },
     Build()({20, 11, 4, 1, 2, 3, 255})},
    {"back_color", [](StreamWriter& w) { CharBackColorWrite(w, kHasBackColor, Chr(0)); },
     Build()({20, 12, 4, 250, 251, 252, 0})},
    {"back_color_withdrawn", [](StreamWriter& w) { CharBackColorWrite(w, kHasColor, Chr(0)); },
     Build()({20, 12, 0})},
    {"offset_negative", [](StreamWriter& w) { CharOffsetWrite(w, kHasOffset, Chr(0)); },
     Build()({20, 13, 2, 0xEC, 0xFF})},

    // Lengths: the one-byte form up to 127, the two-byte form from 128.
    {"comment_127", [](StreamWriter& w) {
       // The last length that fits one byte, so the head is 3 bytes.
       const Bytes t(127, 'x');
       CommentTextWrite(w, t.data(), 127);
     }, Build()({20, 14, 0x7F, 'x'}), 3 + 127},
    {"comment_128", [](StreamWriter& w) {
       // The first length in two bytes. The high bit of the first marks the form and the other 15
       // bits hold the value, high byte first: 128 is 0x80, 0x80. The head grows to 4 bytes.
       const Bytes t(128, 'x');
       CommentTextWrite(w, t.data(), 128);
     }, Build()({20, 14, 0x80, 0x80, 'x'}), 4 + 128},
    {"comment_300", [](StreamWriter& w) {
       // 300 is 0x012C, so the first byte is 0x80 | 0x01 = 0x81 and the second 0x2C. Lengths are
       // high byte first, unlike the numbers in the data.
       const Bytes t(300, 'x');
       CommentTextWrite(w, t.data(), 300);
     }, Build()({20, 14, 0x81, 0x2C, 'x'}), 4 + 300},
    {"comment_32767", [](StreamWriter& w) {
       // The largest length 15 bits can hold.
       const Bytes t(32767, 'x');
       CommentTextWrite(w, t.data(), 32767);
     }, Build()({20, 14, 0xFF, 0xFF, 'x'}), 4 + 32767},
    {"comment_40000_cut_to_32767", [](StreamWriter& w) {
       // The text is cut along with the length. Were only the length limited, a reader would take
       // the surplus bytes for further tokens or text.
       const Bytes t(40000, 'x');
       CommentTextWrite(w, t.data(), 40000);
     }, Build()({20, 14, 0xFF, 0xFF, 'x'}), 4 + 32767},
    {"comment_empty", [](StreamWriter& w) { CommentTextWrite(w, nullptr, 5); },
     Build()({20, 14, 0})},
    {"length_255", [](StreamWriter& w) { StreamLengthWrite(w, 255); }, Build()({0x80, 0xFF})},
    {"length_256", [](StreamWriter& w) { StreamLengthWrite(w, 256); }, Build()({0x81, 0x00})},
    {"length_above_limit", [](StreamWriter& w) { StreamLengthWrite(w, 40000); },
     Build()({0xFF, 0xFF})},

    // Paragraph format.
    {"justify_full", [](StreamWriter& w) {
       ParaFormat p;
       p.justify = 3;
       ParaJustifyWrite(w, p);
     }, Build()({21, 1, 1, 3})},
    {"line_spacing", [](StreamWriter& w) {
       ParaFormat p;
       // Asymmetric bytes show the order 0x01, 0x80. The listing reads such a pair as whole lines
       // and 256ths, here 1 + 128/256.
       p.lineSpacing = 0x8001;
       ParaLineSpacingWrite(w, p);
     }, Build()({21, 3, 2, 0x01, 0x80})},
    {"space_after", [](StreamWriter& w) {
       ParaFormat p;
       p.spaceAfter = 240;
       ParaSpaceAfterWrite(w, p);
     }, Build()({21, 6, 2, 240, 0})},
    {"indents_signed", [](StreamWriter& w) {
       ParaFormat p;
       // Written as a two's complement word: -720 is 0xFD30, stored 0x30, 0xFD. The order is left,
       // right, first line.
       p.leftIndent = -720;
       p.rightIndent = 0;
       p.firstIndent = 360;
       ParaIndentsWrite(w, p);
     }, Build()({21, 7, 6, 0x30, 0xFD, 0, 0, 0x68, 0x01})},
    {"no_tabs", [](StreamWriter& w) { ParaTabsWrite(w, ParaWithTabs(0)); }, Build()({21, 8, 0})},
    {"two_tabs", [](StreamWriter& w) { ParaTabsWrite(w, ParaWithTabs(2)); },
     Build()({21, 8, 6, 0xD0, 0x02, 0x10, 0xA0, 0x05, 0x11})},
    {"forty_tabs", [](StreamWriter& w) { ParaTabsWrite(w, ParaWithTabs(40)); },
     Build()({21, 8, 120}), 3 + 120},
    {"tab_count_above_40_clamped", [](StreamWriter& w) { ParaTabsWrite(w, ParaWithTabs(200)); },
     Build()({21, 8, 120}), 3 + 120},
    {"para_border", [](StreamWriter& w) {
       ParaFormat p;
       // One value in each group pins the field order: the left width comes first and the bottom
       // width fourth, and the top spacing second. The data is 4 widths, a colour, 4 spacings and
       // the shading, 8 + 4 + 8 + 4 = 24 bytes.
       p.border.widths[kBorderLeft] = 1;
       p.border.widths[kBorderBottom] = 0x0102;
       p.border.lineColor = {9, 8, 7, 255};
       p.border.spacings[kBorderTop] = 3;
       p.border.shading = {4, 5, 6, 0};
       ParaBorderWrite(w, p);
     }, Build()({21, 9, 24, 1, 0, 0, 0, 0, 0, 2, 1, 9, 8, 7, 255, 0, 0, 3, 0, 0, 0, 0, 0,
                 4, 5, 6, 0})},
    {"note", [](StreamWriter& w) {
       // The record has no body, so just the head with width and height is expected.
       NoteRecord n;
       n.width = 1440;
       n.height = 720;
       NoteWrite(w, n, 0, 0, 0);
     }, Build()({21, 10, 4, 0xA0, 0x05, 0xD0, 0x02})},

    // Links.
    {"link_end", [](StreamWriter& w) { LinkWrite(w, Link(0, 0), 0, 0, 0); },
     Build()({22, 0, 0})},
    {"jump_here", [](StreamWriter& w) {
       // Style, lorebank 0 and destination id, four bytes each, make the length of 12.
       LinkRecord l = Link(1, 0);
       l.destinationId = 77;
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 1, 12, 4, 3, 2, 1, 0, 0, 0, 0, 77, 0, 0, 0})},
    {"jump_other_119_name_two_byte_length", [](StreamWriter& w) {
       LinkRecord l = Link(1, 5);
       // The extra byte copies the terminator, which the writer needs to find the end of the name.
       std::memcpy(l.destinationName, k119.c_str(), k119.size() + 1);
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 1, 0x80, 0x80, 4, 3, 2, 1, 5, 0, 0, 0, 'a', 'b'}), 4 + 128},
    {"query", [](StreamWriter& w) {
       LinkRecord l = Link(2, 0);
       l.flag = 1;
       // Copied without a terminator: a query's text is measured by textLength, and no zero
       // follows it in the token. The length is 4 + 4 + 1 for the flag + 3 = 12.
       std::memcpy(l.text, "abc", 3);
       l.textLength = 3;
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 2, 12, 4, 3, 2, 1, 0, 0, 0, 0, 1, 'a', 'b', 'c'})},
    {"object_here", [](StreamWriter& w) {
       LinkRecord l = Link(3, 0);
       // The numeric form has a fixed length of 17: style, lorebank, class and id at four bytes
       // each, and the flag.
       l.classId = 9;
       l.objectId = 0x0A0B;
       l.flag = 2;
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 3, 17, 4, 3, 2, 1, 0, 0, 0, 0, 9, 0, 0, 0, 0x0B, 0x0A, 0, 0, 2})},
    {"object_other_names", [](StreamWriter& w) {
       LinkRecord l = Link(3, 6);
       // Both names are written with their terminators, so a reader can tell where the class ends
       // and the object begins: 8 + 3 + 2 + 1 = 14.
       std::memcpy(l.className, "Bm", 3);
       std::memcpy(l.objectName, "p", 2);
       l.flag = 1;
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 3, 14, 4, 3, 2, 1, 6, 0, 0, 0, 'B', 'm', 0, 'p', 0, 1})},
    {"popup", [](StreamWriter& w) {
       // A popup has no lorebank field, so its size follows the style id directly: 4 + 2 + 2 = 8.
       LinkRecord l = Link(4, 0);
       l.popupWidth = 100;
       l.popupHeight = 0x0102;
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 4, 8, 4, 3, 2, 1, 100, 0, 2, 1})},
    {"program", [](StreamWriter& w) {
       LinkRecord l = Link(5, 0);
       // The command is found by its terminator, since textLength is left alone here, and the zero
       // is written too: 4 + 4 = 8.
       std::memcpy(l.text, "run", 4);
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 5, 8, 4, 3, 2, 1, 'r', 'u', 'n', 0})},
    {"unknown_kind_keeps_length", [](StreamWriter& w) { LinkWrite(w, Link(9, 0), 0, 0, 0); },
     Build()({22, 9, 0})},
    {"unterminated_name_is_cut_and_terminated", [](StreamWriter& w) {
       LinkRecord l = Link(1, 5);
       // Leaves no zero anywhere in the array. The writer must stop at the array's end and still
       // finish the name with a terminator: 8 + 128 = 136 data bytes, or 0x88 in the second length
       // byte.
       std::memset(l.destinationName, 'z', sizeof l.destinationName);
       LinkWrite(w, l, 0, 0, 0);
     }, Build()({22, 1, 0x80, 0x88, 4, 3, 2, 1, 5, 0, 0, 0, 'z'}), 4 + 8 + 128},

    // Objects.
    {"object_ref", [](StreamWriter& w) {
       // Class, id, width and height take 12 bytes and the 24-byte border block follows, giving
       // 36. The 7 lands in the second width, the same place for the top as in the paragraph
       // border.
       ObjectRef r;
       r.classId = 0x8001;
       r.objectId = 42;
       r.width = 1440;
       r.height = 2880;
       r.border.widths[kBorderTop] = 7;
       ObjectRefWrite(w, r);
     }, Build()({23, 0, 36, 0x01, 0x80, 0, 0, 42, 0, 0, 0, 0xA0, 0x05, 0x40, 0x0B, 0, 0, 7, 0}),
     3 + 36},
    {"object_kind", [](StreamWriter& w) { ObjectKindWrite(w, 3); }, Build()({23, 1, 1, 3})},
};

INSTANTIATE_TEST_SUITE_P(Tokens, TokenEncoding, ::testing::ValuesIn(kTokenCases),
                         [](const ::testing::TestParamInfo<TokenCase>& param) {
                           return std::string(param.param.name);
                         });

// The values sit on both sides of each width's limit. 0x00FF0000 needs 3 bytes although its low
// bytes are zero, because the highest non-zero byte decides; 0 itself still takes one.
TEST(NumberWidth, FewestBytes) {
  const struct {
    uint32_t value;
    uint8_t width;
  } cases[] = {{0, 1},     {255, 1},      {256, 2},      {65535, 2},         {65536, 3},
               {16777215, 3}, {16777216, 4}, {0xFFFFFFFF, 4}, {0x00FF0000, 3}, {0x01000000, 4}};
  for (const auto& c : cases) EXPECT_EQ(NumberWidthGet(c.value), c.width) << c.value;
}

// Decodes what StreamLengthWrite produces: 0x81, 0x2C gives (0x01 << 8) + 0x2C = 300. A first byte
// with the high bit set but no second byte is refused, as is empty input.
TEST(TokenLength, ReadsBothFormsAndRefusesTruncation) {
  const struct {
    Bytes in;
    bool ok;
    uint16_t length;
  } cases[] = {{{0x7F}, true, 127},       {{0x80, 0x80}, true, 128}, {{0x81, 0x2C}, true, 300},
               {{0xFF, 0xFF}, true, 32767}, {{0x80}, false, 0},       {{}, false, 0}};
  for (const auto& c : cases) {
    ByteCursor cur(c.in.data(), c.in.size());
    uint16_t length = 0;
    EXPECT_EQ(TokenLengthRead(cur, length), c.ok);
    // After a refusal the output value is not checked, so callers should not rely on it.
    if (c.ok) {
      EXPECT_EQ(length, c.length);
    }
  }
}

TEST(BodyTokens, BodiesGoThroughTheBlockWriteOnly) {
  const uint8_t body[] = {'h', 'i'};
  CollectWriter w;
  NoteRecord n;
  n.body = body;
  n.bodyLength = 2;
  NoteWrite(w, n, 1, 2, 3);
  LinkRecord l;
  l.kind = kLinkPopup;
  l.body = body;
  // One byte less than the array holds, to show that bodyLength decides how much is passed on.
  l.bodyLength = 1;
  LinkWrite(w, l, 4, 5, 6);
  // The note head is 3 + 4 bytes and the popup head 3 + 8. Neither the bodies nor a closing byte
  // 11 appear among them.
  EXPECT_EQ(w.bytes.size(), 7u + 11u);  // token heads and data only
  ASSERT_EQ(w.blocks.size(), 2u);
  EXPECT_EQ(w.blocks[0], Bytes({'h', 'i'}));
  EXPECT_EQ(w.blocks[1], Bytes({'h'}));
  // The three trailing arguments must reach the block write unchanged and in order.
  EXPECT_EQ(w.words[0], (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(w.words[1], (std::vector<uint16_t>{4, 5, 6}));
}

TEST(ReservedCodes, OnlyTheUnusedTokenCodes) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // Trying all the values also covers the neighbours of both ranges, such as 16, 20 and 23, which
  // are tokens in use.
  for (int code = 0; code < 256; ++code) {
    const auto b = static_cast<uint8_t>(code);
    const bool reserved = (code >= 17 && code <= 19) || (code >= 24 && code <= 31);
    EXPECT_EQ(IsReservedToken(b), reserved) << code;
  }
}

}  // namespace
}  // namespace lore
