// Token decoders on hand-built streams: every group, short and overlong
// lengths, hostile lengths. Each stream is followed by a sentinel byte that
// the decoder must leave unread, so a decoder that stops early or reads on
// fails the row.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "export/stream_reader.h"
#include "export/token_decoders.h"

namespace lore {
namespace {

using Bytes = std::vector<uint8_t>;
// Nonzero on purpose: a reader past its end returns 0, so the sentinel cannot be mistaken for
// that.
constexpr uint8_t kSentinel = 'Z';

// Upper case, without prefix or leading zeros: the bytes 1, 2, 3, 4 read as 0x04030201 appear as
// 4030201 in the expected texts.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

std::string Color(const ColorValue& c) {
  return std::to_string(c.red) + "." + std::to_string(c.green) + "." + std::to_string(c.blue) +
         "." + std::to_string(c.flag);
}

// The letters w, c, s and h introduce widths, line colour, spacings and shading. Changing this
// text means changing each expected border below.
std::string Border(const BorderFormat& b) {
  std::string s = "w";
  for (uint16_t w : b.widths) s += " " + std::to_string(w);
  s += " c" + Color(b.lineColor) + " s";
  for (uint16_t sp : b.spacings) s += " " + std::to_string(sp);
  return s + " h" + Color(b.shading);
}

// Prints every field a character decoder can set, so a decoder that writes to the wrong one fails
// its row. The mask comes separately because the decoders keep it in a variable of its own.
std::string Char(uint16_t mask, const CharFormat& f) {
  return "mask=" + Hex(mask) + " attr=" + Hex(f.attributes) + " font=" + Hex(f.fontId) + "/" +
         std::to_string(f.family) + "/" + std::to_string(f.charSet) +
         " size=" + std::to_string(f.size) + " color=" + Color(f.color) +
         " back=" + Color(f.backColor) + " offset=" + std::to_string(f.offset);
}

// The first five values always appear; the rest only when they are not zero or empty. A row that
// leaves a part out thereby demands that the decoder left it empty.
std::string Link(int16_t result, const LinkRecord& l) {
  std::string s = "r=" + std::to_string(result) + " kind=" + std::to_string(l.kind) +
                  " size=" + std::to_string(l.size) + " style=" + Hex(l.styleId) +
                  " other=" + Hex(l.otherLorebank);
  if (l.destinationId) s += " dest=" + Hex(l.destinationId);
  if (l.destinationName[0]) s += " name=" + std::string(l.destinationName);
  if (l.flag) s += " flag=" + std::to_string(l.flag);
  if (l.classId || l.objectId) s += " obj=" + Hex(l.classId) + "/" + Hex(l.objectId);
  if (l.className[0] || l.objectName[0])
    s += " names=" + std::string(l.className) + "/" + std::string(l.objectName);
  // Query text has an explicit length, while a program command is printed up to its NUL with the
  // length at 0. Asking for a nonzero size keeps a refused program link from showing a command.
  if (l.textLength) s += " text=" + std::string(l.text, l.textLength);
  else if (l.kind == 5 && l.size) s += " command=" + std::string(l.text);
  if (l.popupWidth || l.popupHeight)
    s += " popup=" + std::to_string(l.popupWidth) + "x" + std::to_string(l.popupHeight);
  return s;
}

using Decode = std::function<std::string(StreamReader&)>;

// Wraps a decoder so that the table can hold it. The starting mask and attributes matter for
// withdrawal: starting from 1 and 1, a bold token of length 0 must clear the mask bit yet leave
// the attribute, giving mask=0 attr=1.
Decode CharDecoder(void (*decoder)(StreamReader&, uint16_t&, CharFormat&), uint16_t mask0 = 0,
                   uint8_t attr0 = 0) {
  return [=](StreamReader& r) {
    CharFormat f;
    f.attributes = attr0;
    uint16_t mask = mask0;
    decoder(r, mask, f);
    return Char(mask, f);
  };
}

// The show function picks what a row compares, so changes to other paragraph fields go unnoticed
// here.
Decode ParaDecoder(std::function<std::string(const ParaFormat&)> show,
                   void (*decoder)(StreamReader&, ParaFormat&)) {
  return [=](StreamReader& r) {
    ParaFormat f;
    decoder(r, f);
    return show(f);
  };
}

// Prints the full count but at most three stops, which keeps the rows with 40 tabs short.
std::string Tabs(const ParaFormat& f) {
  std::string s = "tabs=" + std::to_string(f.tabCount);
  for (size_t i = 0; i < f.tabCount && i < 3; ++i)
    s += " " + std::to_string(f.tabs[i].position) + ":" + Hex(f.tabs[i].type);
  return s;
}

// Shows the result together with the record: 0 for a decoded link, 1 for one that was refused.
// Refused links are still checked for having read exactly their declared bytes.
Decode LinkDecoder() {
  return [](StreamReader& r) {
    LinkRecord l;
    int16_t result = LinkRead(r, l);
    return Link(result, l);
  };
}

// Joins the pieces of a token. Nothing computes the length byte, so whoever changes a piece must
// correct the length in front of it by hand.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Lowest byte first, as the decoders read it: 0x8001 becomes 01 80 00 00.
Bytes L32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
Bytes W16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Four widths, a colour, four spacings and a colour: 8 + 4 + 8 + 4 = 24 bytes, the length used in
// the paragraph border row. Every number is different, so a shifted read is visible.
Bytes BorderBytes() {
  return Cat({W16(1), W16(2), W16(3), W16(4), {10, 20, 30, 255}, W16(5), W16(6), W16(7), W16(8),
              {40, 50, 60, 0}});
}
// Each stop takes three bytes, a 16-bit position and a type: the first is 100 with type 0, the
// second 200 with type 1. 85 stops therefore make 255 bytes.
Bytes TabBytes(size_t n) {
  Bytes out;
  for (size_t i = 0; i < n; ++i) {
    Bytes tab = Cat({W16(static_cast<uint16_t>(100 * (i + 1))), {static_cast<uint8_t>(i)}});
    out.insert(out.end(), tab.begin(), tab.end());
  }
  return out;
}

// One row of the table: the bytes of a single token without the sentinel, the decoder to run, and
// the text it must produce.
struct DecoderCase {
  const char* name;
  Bytes stream;  // from the length byte (from the kind byte for links)
  Decode decode;
  std::string expected;
};

// The tail of the Char text when only mask and attributes were touched.
const std::string kPlainChar = " font=0/0/0 size=0 color=0.0.0.0 back=0.0.0.0 offset=0";

// Rows cover each token in its normal, empty, short and overlong form. A first length byte below
// 0x80 is the length itself; otherwise its low seven bits and the next byte form it, high part
// first: 0x81 0x2C is 256 + 44 = 300. Surplus bytes have to be consumed and missing ones count as
// 0, except where too short a token is withdrawn or refused.
std::vector<DecoderCase> Cases() {
  // Adapts decoders that return a bare number. The function pointer is captured by value, since
  // the rows run after this function has returned.
  auto id = [](uint32_t (*read)(StreamReader&)) {
    return [read](StreamReader& r) { return Hex(read(r)); };
  };
  return {
      {"span begin, one byte", {1, 7}, id(SpanBeginRead), "7"},
      {"span end, four bytes", {4, 1, 2, 3, 4}, id(SpanEndRead), "4030201"},
      {"span id of six bytes keeps four", {6, 1, 2, 3, 4, 5, 6}, id(SpanBeginRead), "4030201"},
      {"char style id withdrawn", {0}, id(CharStyleIdRead), "0"},
      {"char style id, three bytes", {3, 0x56, 0x34, 0x12}, id(CharStyleIdRead), "123456"},
      {"bold on", {1, 1}, CharDecoder(CharBoldRead), "mask=1 attr=1" + kPlainChar},
      {"bold withdrawn keeps the attribute", {0}, CharDecoder(CharBoldRead, 0x01, 0x01),
       "mask=0 attr=1" + kPlainChar},
      {"italic off", {1, 0}, CharDecoder(CharItalicRead, 0, 0x02), "mask=2 attr=0" + kPlainChar},
      {"shadow on, overlong", {3, 5, 6, 7}, CharDecoder(CharShadowRead),
       "mask=80 attr=80" + kPlainChar},
      {"font id 7", {3, 7, 1, 2}, CharDecoder(CharFontRead),
       "mask=100 attr=0 font=7/1/2 size=0 color=0.0.0.0 back=0.0.0.0 offset=0"},
      {"font id in two bytes", {4, 0x34, 0x12, 3, 0}, CharDecoder(CharFontRead),
       "mask=100 attr=0 font=1234/3/0 size=0 color=0.0.0.0 back=0.0.0.0 offset=0"},
      {"font too short is withdrawn", {2, 9, 9}, CharDecoder(CharFontRead, 0x101),
       "mask=1 attr=0" + kPlainChar},
      {"font withdrawn", {0}, CharDecoder(CharFontRead, 0x100), "mask=0 attr=0" + kPlainChar},
      {"size 480", {2, 0xE0, 0x01}, CharDecoder(CharSizeRead),
       "mask=200 attr=0 font=0/0/0 size=480 color=0.0.0.0 back=0.0.0.0 offset=0"},
      {"size overlong", {4, 0xE0, 0x01, 9, 9}, CharDecoder(CharSizeRead),
       "mask=200 attr=0 font=0/0/0 size=480 color=0.0.0.0 back=0.0.0.0 offset=0"},
      {"size short", {1, 0x10}, CharDecoder(CharSizeRead),
       "mask=200 attr=0 font=0/0/0 size=16 color=0.0.0.0 back=0.0.0.0 offset=0"},
      {"colour", {4, 1, 2, 3, 255}, CharDecoder(CharColorRead),
       "mask=400 attr=0 font=0/0/0 size=0 color=1.2.3.255 back=0.0.0.0 offset=0"},
      {"background withdrawn", {0}, CharDecoder(CharBackColorRead, 0xC00),
       "mask=400 attr=0" + kPlainChar},
      {"background", {4, 9, 8, 7, 255}, CharDecoder(CharBackColorRead),
       "mask=800 attr=0 font=0/0/0 size=0 color=0.0.0.0 back=9.8.7.255 offset=0"},
      {"offset raises", {2, 0xF6, 0xFF}, CharDecoder(CharOffsetRead),
       "mask=1000 attr=0 font=0/0/0 size=0 color=0.0.0.0 back=0.0.0.0 offset=-10"},
      {"comment", {3, 'a', 'b', 'c'},
       [](StreamReader& r) {
         uint8_t text[8] = {};
         // The result is the number of bytes stored, and the string is built from it without
         // relying on a NUL.
         uint16_t n = CommentTextRead(r, text, sizeof text);
         return std::string(reinterpret_cast<char*>(text), n);
       },
       "abc"},
      {"comment of 300 bytes into 16", Cat({{0x81, 0x2C}, Repeat(300, 'c')}),
       [](StreamReader& r) {
         uint8_t text[16] = {};
         // The count is what fitted, 16, not the 300 declared. The other 284 bytes must still be
         // consumed, or the sentinel check fails.
         return std::to_string(CommentTextRead(r, text, sizeof text));
       },
       "16"},
      {"para style id 0", {1, 0}, id(ParaStyleIdRead), "0"},
      {"justify right", {1, 2}, ParaDecoder([](auto& f) { return std::to_string(f.justify); }, ParaJustifyRead), "2"},
      {"justify with no data", {0}, ParaDecoder([](auto& f) { return std::to_string(f.justify); }, ParaJustifyRead), "0"},
      {"line height", {2, 0x40, 0x01}, ParaDecoder([](auto& f) { return std::to_string(f.lineHeight); }, ParaLineHeightRead), "320"},
      {"line spacing", {2, 0x01, 0x80}, ParaDecoder([](auto& f) { return Hex(f.lineSpacing); }, ParaLineSpacingRead), "8001"},
      {"width", {2, 0xA0, 0x05}, ParaDecoder([](auto& f) { return std::to_string(f.width); }, ParaWidthRead), "1440"},
      {"space before", {2, 0x78, 0}, ParaDecoder([](auto& f) { return std::to_string(f.spaceBefore); }, ParaSpaceBeforeRead), "120"},
      {"space after, overlong", {3, 0x3C, 0, 9}, ParaDecoder([](auto& f) { return std::to_string(f.spaceAfter); }, ParaSpaceAfterRead), "60"},
      {"indents", {6, 0x10, 0, 0x20, 0, 0xF0, 0xFF},
       ParaDecoder([](auto& f) {
         return std::to_string(f.leftIndent) + "," + std::to_string(f.rightIndent) + "," +
                std::to_string(f.firstIndent);
       }, ParaIndentsRead),
       "16,32,-16"},
      {"indents short", {2, 0x10, 0},
       ParaDecoder([](auto& f) {
         // Two of the six bytes are present: the left indent is read as 16 and the other two
         // become 0 without touching the sentinel.
         return std::to_string(f.leftIndent) + "," + std::to_string(f.rightIndent) + "," +
                std::to_string(f.firstIndent);
       }, ParaIndentsRead),
       "16,0,0"},
      {"no tabs", {0}, ParaDecoder(Tabs, ParaTabsRead), "tabs=0"},
      {"two tabs", Cat({{6}, TabBytes(2)}), ParaDecoder(Tabs, ParaTabsRead), "tabs=2 100:0 200:1"},
      {"two tabs and a stray byte", Cat({{7}, TabBytes(2), {9}}), ParaDecoder(Tabs, ParaTabsRead),
       "tabs=2 100:0 200:1"},
      {"41 tabs keep 40", Cat({{123}, TabBytes(41)}), ParaDecoder(Tabs, ParaTabsRead),
       "tabs=40 100:0 200:1 300:2"},
      {"85 tabs in the long length form", Cat({{0x80, 255}, TabBytes(85)}),
       ParaDecoder(Tabs, ParaTabsRead), "tabs=40 100:0 200:1 300:2"},
      {"paragraph border", Cat({{24}, BorderBytes()}),
       ParaDecoder([](auto& f) { return Border(f.border); }, ParaBorderRead),
       "w 1 2 3 4 c10.20.30.255 s 5 6 7 8 h40.50.60.0"},
      {"border data", BorderBytes(),
       [](StreamReader& r) {
         // This decoder starts directly at the border data, unlike the paragraph border above,
         // which has a length in front.
         BorderFormat b;
         BorderRead(r, b);
         return Border(b);
       },
       "w 1 2 3 4 c10.20.30.255 s 5 6 7 8 h40.50.60.0"},
      {"note", {4, 0xA0, 0x05, 0xD0, 0x02},
       [](StreamReader& r) {
         // The token supplies only width and height, 0x05A0 = 1440 and 0x02D0 = 720; the body
         // length stays 0.
         NoteRecord n;
         NoteRead(r, n);
         return std::to_string(n.width) + "x" + std::to_string(n.height) +
                " body=" + std::to_string(n.bodyLength) + " size=" + std::to_string(n.RecordSize());
       },
       "1440x720 body=0 size=8"},
      {"object reference", Cat({{36}, L32(4), L32(0x8001), W16(2880), W16(1440), BorderBytes()}),
       [](StreamReader& r) {
         // The length 36 is two ids of 4 bytes, two measures of 2, and the 24 bytes of the border.
         ObjectRef o;
         ObjectRefRead(r, o);
         return Hex(o.classId) + "/" + Hex(o.objectId) + " " + std::to_string(o.width) + "x" +
                std::to_string(o.height) + " " + Border(o.border);
       },
       "4/8001 2880x1440 w 1 2 3 4 c10.20.30.255 s 5 6 7 8 h40.50.60.0"},
      {"object kind", {1, 3}, [](StreamReader& r) { return std::to_string(ObjectKindRead(r)); }, "3"},
      {"link end", {0, 0}, LinkDecoder(), "r=0 kind=0 size=7 style=0 other=0"},
      {"jump by id", Cat({{1, 12}, L32(9), L32(0), L32(0x33)}), LinkDecoder(),
       "r=0 kind=1 size=15 style=9 other=0 dest=33"},
      {"jump to another lorebank", Cat({{1, 11}, L32(9), L32(5), Text("ab"), {0}}), LinkDecoder(),
       "r=0 kind=1 size=14 style=9 other=5 name=ab"},
      {"jump name of 119 characters", Cat({{1, 0x80, 0x80}, L32(9), L32(5), Repeat(119, 'n'), {0}}),
       [](StreamReader& r) {
         // 0x80 0x80 declares 128 bytes: two ids of 4, 119 characters and the NUL. The record size
         // is 3 more, 131, just as the jump by id turns 12 into 15.
         LinkRecord l;
         int16_t result = LinkRead(r, l);
         return std::to_string(result) + " " + std::to_string(std::string(l.destinationName).size()) +
                " " + std::to_string(l.size);
       },
       "0 119 131"},
      {"jump name longer than the field", Cat({{1, 0x81, 0x08}, L32(9), L32(5), Repeat(256, 'n')}),
       [](StreamReader& r) {
         // 0x81 0x08 declares 264 bytes, 8 for the ids and 256 of name with no NUL. 127 characters
         // are kept, which leaves room for a terminator, and the rest is skipped.
         LinkRecord l;
         int16_t result = LinkRead(r, l);
         return std::to_string(result) + " " + std::to_string(std::string(l.destinationName).size());
       },
       "0 127"},
      {"query of length 12", Cat({{2, 12}, L32(9), L32(0), {1}, Text("xyz")}), LinkDecoder(),
       "r=0 kind=2 size=18 style=9 other=0 flag=1 text=xyz"},
      {"object by id", Cat({{3, 17}, L32(9), L32(0), L32(4), L32(0x8002), {1}}), LinkDecoder(),
       "r=0 kind=3 size=21 style=9 other=0 flag=1 obj=4/8002"},
      {"object in another lorebank", Cat({{3, 14}, L32(9), L32(2), Text("c"), {0}, Text("ob"), {0}, {1}}),
       LinkDecoder(), "r=0 kind=3 size=18 style=9 other=2 flag=1 names=c/ob"},
      {"popup", Cat({{4, 8}, L32(9), W16(2880), W16(1440)}), LinkDecoder(),
       "r=0 kind=4 size=13 style=9 other=0 popup=2880x1440"},
      {"program", Cat({{5, 7}, L32(9), Text("ru"), {0}}), LinkDecoder(),
       "r=0 kind=5 size=10 style=9 other=0 command=ru"},
      {"program command without its NUL", Cat({{5, 6}, L32(9), Text("ru")}), LinkDecoder(),
       "r=0 kind=5 size=10 style=9 other=0 command=ru"},
      {"jump too short", Cat({{1, 5}, {1, 2, 3, 4, 5}}), LinkDecoder(),
       "r=1 kind=1 size=0 style=0 other=0"},
      {"jump by id too short", Cat({{1, 10}, L32(9), L32(0), {1, 2}}), LinkDecoder(),
       "r=1 kind=1 size=0 style=0 other=0"},
      {"query too short", Cat({{2, 8}, L32(9), L32(0)}), LinkDecoder(),
       "r=1 kind=2 size=0 style=0 other=0"},
      {"object by id too short", Cat({{3, 12}, L32(9), L32(0), L32(4)}), LinkDecoder(),
       "r=1 kind=3 size=0 style=0 other=0"},
      {"popup too short", Cat({{4, 4}, L32(9)}), LinkDecoder(), "r=1 kind=4 size=0 style=0 other=0"},
      {"program without a command", Cat({{5, 4}, L32(9)}), LinkDecoder(),
       "r=1 kind=5 size=0 style=0 other=0"},
      {"unknown kind is skipped by its length", {9, 2, 1, 2}, LinkDecoder(),
       "r=1 kind=9 size=0 style=0 other=0"},
      {"end with data", {0, 2, 1, 2}, LinkDecoder(), "r=0 kind=0 size=7 style=0 other=0"},
  };
}

// A row passes only if the text matches, the consumed count equals the token, and the next byte is
// the sentinel. The last two together catch a decoder that returns the right values but leaves the
// stream in the wrong place, which would garble whatever token follows.
TEST(TokenDecoders, DecodeEveryGroupAndStopOnTheTokenBoundary) {
  for (const DecoderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes stream = c.stream;
    stream.push_back(kSentinel);
    BufferStreamReader reader(stream.data(), stream.size());
    EXPECT_EQ(c.decode(reader), c.expected);
    // Taken before the sentinel is read, which would raise the count by one.
    EXPECT_EQ(reader.consumed(), c.stream.size());
    EXPECT_EQ(reader.StreamByteRead(), kSentinel);
  }
}

// A length that promises more than the record holds: the decoders read
// zeros past the end and return; no copy leaves its field.
TEST(TokenDecoders, HostileLengthsAtTheEndOfTheRecord) {
  // There is no sentinel in this test, because the record itself ends inside the token.
  const Bytes comment = {0xFF, 0xFF, 'a'};  // 32767 declared, one byte there
  BufferStreamReader commentReader(comment.data(), comment.size());
  uint8_t text[4] = {};
  // The buffer still counts as full: one real byte, then three zeros from past the end.
  EXPECT_EQ(CommentTextRead(commentReader, text, sizeof text), 4);
  EXPECT_TRUE(commentReader.AtEnd());

  const std::vector<Bytes> links = {
      Cat({{2, 0xFF, 0xFF}, L32(1), L32(0)}),  // query text of 32758 bytes
      Cat({{3, 0xFF, 0xFF}, L32(1), L32(7)}),  // object names of 32758 bytes
      Cat({{5, 0xFF, 0xFF}, L32(1)}),          // program command
      Cat({{1, 0xFF, 0xFF}, L32(1), L32(7)}),  // jump name
  };
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(i);
    BufferStreamReader reader(links[i].data(), links[i].size());
    LinkRecord link;
    // The result is ignored on purpose; what matters is that the call returns, uses up the record
    // and stays within its fields.
    LinkRead(reader, link);
    EXPECT_TRUE(reader.AtEnd());
    // Text may fill its field completely because its length is stored beside it. The names are C
    // strings and must stay one short of their field, for the NUL.
    EXPECT_LE(link.textLength, kLinkTextSize);
    EXPECT_LT(std::string(link.destinationName).size(), kLinkNameSize);
    EXPECT_LT(std::string(link.className).size(), kLinkNameSize);
    EXPECT_LT(std::string(link.objectName).size(), kLinkNameSize);
  }
}

TEST(TokenDecoders, NumberHelpers) {
  const Bytes bytes = {1, 2, 3, 4, 5, 6, 7};
  BufferStreamReader reader(bytes.data(), bytes.size());
  // A width of 0 gives 0 and must not move the reader.
  EXPECT_EQ(StreamNumberRead(reader, 0), 0u);
  EXPECT_EQ(reader.consumed(), 0u);
  EXPECT_EQ(StreamNumberRead(reader, 2), 0x0201u);
  // Only the first four of the five bytes count: 3, 4, 5, 6 give 0x06050403. The 7 is consumed and
  // dropped, which brings the total to 2 + 5 = 7.
  EXPECT_EQ(StreamNumberRead(reader, 5), 0x06050403u);
  EXPECT_EQ(reader.consumed(), 7u);
  EXPECT_EQ(StreamWordRead(reader), 0u) << "past the end every byte reads 0";

  // Three lengths in a row: 0x7F is the largest in one byte, 0x80 0x80 is 128, the first that
  // needs two, and 0x81 0x2C is 300.
  const Bytes lengths = {0x7F, 0x80, 0x80, 0x81, 0x2C};
  BufferStreamReader lengthReader(lengths.data(), lengths.size());
  EXPECT_EQ(StreamLengthRead(lengthReader), 127);
  EXPECT_EQ(StreamLengthRead(lengthReader), 128);
  EXPECT_EQ(StreamLengthRead(lengthReader), 300);
}

// The group dispatchers route every sub-code to its decoder and skip the
// ones without a value by their length.
TEST(TokenDecoders, GroupDispatchers) {
  // All tokens share one stream, and the calls below must follow its order. A wrong skip would
  // shift every later read and end up off the sentinel.
  Bytes stream = Cat({{1, 1},                  // 20/1 bold
                      {3, 7, 1, 2},            // 20/9 font
                      {2, 'h', 'i'},           // 20/14 comment: skipped
                      {1, 5},                  // 20/0 style id: skipped
                      {2, 1, 2},               // 20/15 unknown: skipped
                      {kSentinel}});
  BufferStreamReader reader(stream.data(), stream.size());
  CharFormat f;
  uint16_t mask = 0;
  // True means a value was decoded, false that the token was only skipped. Mask and format carry
  // over from call to call, so bold (1) and font (0x100) add up to the 101 expected below.
  EXPECT_TRUE(CharTokenRead(reader, 1, mask, f));
  EXPECT_TRUE(CharTokenRead(reader, 9, mask, f));
  // The dispatcher does not deliver comment text; it passes over the length byte and both
  // characters.
  EXPECT_FALSE(CharTokenRead(reader, 14, mask, f));
  EXPECT_FALSE(CharTokenRead(reader, 0, mask, f));
  EXPECT_FALSE(CharTokenRead(reader, 15, mask, f));
  EXPECT_EQ(Char(mask, f), "mask=101 attr=1 font=7/1/2 size=0 color=0.0.0.0 back=0.0.0.0 offset=0");
  EXPECT_EQ(reader.StreamByteRead(), kSentinel);

  // The same check for paragraphs: justify 3, two tabs in 6 bytes, a style id, and an unknown
  // sub-code with 3 bytes of data.
  Bytes para = Cat({{1, 3}, {6}, TabBytes(2), {1, 4}, {3, 1, 2, 3}, {kSentinel}});
  BufferStreamReader paraReader(para.data(), para.size());
  ParaFormat p;
  EXPECT_TRUE(ParaTokenRead(paraReader, 1, p));
  EXPECT_TRUE(ParaTokenRead(paraReader, 8, p));
  // A style id is reported as not decoded here, although ParaStyleIdRead can read one when called
  // directly.
  EXPECT_FALSE(ParaTokenRead(paraReader, 0, p));
  EXPECT_FALSE(ParaTokenRead(paraReader, 11, p));
  EXPECT_EQ(p.justify, 3);
  EXPECT_EQ(Tabs(p), "tabs=2 100:0 200:1");
  EXPECT_EQ(paraReader.StreamByteRead(), kSentinel);
}

}  // namespace
}  // namespace lore
