/*
 * Converts character and paragraph formats to and from the host's fixed little-endian style
 * records. FormatRecordStore picks the writer by resource class and copies the finished record
 * out; the three Read functions go the other way. Level and paragraph styles share their first 181
 * bytes, so one pair of writers and one reader serve both, and only the level style adds a base
 * level behind them. Writers place fields by named offset into a zeroed record, while readers walk
 * a cursor, so the order of the reads must match the offsets in the header.
 */
#include "framework/format_records.h"

#include <cstring>

#include "platform/bytes.h"

namespace lore {

namespace {

constexpr uint16_t kInitialSize = 240;  // 12 points

// The attribute byte is rebuilt bit by bit, so only the eight defined bits
// reach the record.
uint8_t AttributeBits(uint8_t attributes) {
  static constexpr uint8_t kBits[] = {kAttrBold, kAttrItalic, kAttrUnderline, kAttrStrikeout,
                                      kAttrHidden, kAttrCd, kAttrOutline, kAttrShadow};
  // The elements are one byte each, so sizeof counts them and a bit dropped from the list stops
  // the build.
  static_assert(sizeof(kBits) == 8, "eight attribute bits");
  uint8_t out = 0;
  for (uint8_t bit : kBits) {
    if (attributes & bit) out = static_cast<uint8_t>(out | bit);
  }
  return out;
}

void PutU16(uint8_t* rec, size_t off, uint16_t v) { StoreU16le(rec + off, v); }
void PutI16(uint8_t* rec, size_t off, int16_t v) { StoreU16le(rec + off, static_cast<uint16_t>(v)); }
void PutU32(uint8_t* rec, size_t off, uint32_t v) { StoreU32le(rec + off, v); }
void PutColor(uint8_t* rec, size_t off, const ColorValue& c) {
  rec[off] = c.red;
  rec[off + 1] = c.green;
  rec[off + 2] = c.blue;
  rec[off + 3] = c.flag;
}

bool ReadColor(ByteCursor& c, ColorValue& v) {
  return c.U8(v.red) && c.U8(v.green) && c.U8(v.blue) && c.U8(v.flag);
}
bool ReadI16(ByteCursor& c, int16_t& v) {
  uint16_t u = 0;
  if (!c.U16le(u)) return false;
  // The cast restores the sign that PutI16 stored as two's complement: bytes FF FF give 65535 and
  // then -1.
  v = static_cast<int16_t>(u);
  return true;
}

// The character fields of a level or paragraph style, offsets 0 to 18.
void PutStyleCharFields(const CharFormat& f, uint8_t* rec) {
  namespace o = style_offset;
  // The presence mask has no place in this layout, so a style read back has presence 0.
  rec[o::kAttributes] = AttributeBits(f.attributes);
  PutU32(rec, o::kFontId, f.fontId);
  rec[o::kFamily] = f.family;
  rec[o::kCharSet] = f.charSet;
  PutU16(rec, o::kSize, f.size);
  PutColor(rec, o::kColor, f.color);
  PutColor(rec, o::kBackColor, f.backColor);
  PutI16(rec, o::kOffset, f.offset);
}

// The paragraph fields, offsets 19 to 180.
void PutStyleParaFields(const ParaFormat& p, uint8_t* rec) {
  namespace o = style_offset;
  rec[o::kJustify] = p.justify;
  PutU16(rec, o::kLineHeight, p.lineHeight);
  PutU16(rec, o::kLineSpacing, p.lineSpacing);
  PutU16(rec, o::kWidth, p.width);
  PutU16(rec, o::kSpaceBefore, p.spaceBefore);
  PutU16(rec, o::kSpaceAfter, p.spaceAfter);
  PutI16(rec, o::kLeftIndent, p.leftIndent);
  PutI16(rec, o::kRightIndent, p.rightIndent);
  PutI16(rec, o::kFirstIndent, p.firstIndent);
  // The clamp bounds the loop below for both the source array and the record: a count of 50 is
  // stored as 40, and the last stop then ends at 37 + 3 * 40 = 157, where the border widths begin.
  const uint8_t count = TabCountClamp(p.tabCount);
  rec[o::kTabCount] = count;
  for (size_t i = 0; i < count; ++i) {
    // A stop takes three bytes, position first and type last: stop 2 has its position at 37 + 6 =
    // 43 and its type at 45. Stops past the count are not written and keep the zeros the caller
    // filled in.
    PutI16(rec, o::kTabs + 3 * i, p.tabs[i].position);
    rec[o::kTabs + 3 * i + 2] = p.tabs[i].type;
  }
  for (size_t side = 0; side < 4; ++side) {
    // Widths and spacings are not neighbours in the record; the line colour at 165 to 168 lies
    // between them. Writing by offset lets one loop fill both, which the sequential reader cannot
    // do.
    PutU16(rec, o::kBorderWidths + 2 * side, p.border.widths[side]);
    PutU16(rec, o::kBorderSpacings + 2 * side, p.border.spacings[side]);
  }
  PutColor(rec, o::kBorderColor, p.border.lineColor);
  PutColor(rec, o::kShading, p.border.shading);
}

// Reads the 181 bytes common to both style records, strictly in stored order. The results of the
// single reads are not looked at; success is decided once by the cursor's state at the end, so
// callers must discard the fields on false.
bool ReadStyleFields(ByteCursor& c, StyleFormat& s) {
  CharFormat& f = s.chr;
  ParaFormat& p = s.para;
  c.U8(f.attributes);
  c.U32le(f.fontId);
  c.U8(f.family);
  c.U8(f.charSet);
  c.U16le(f.size);
  ReadColor(c, f.color);
  ReadColor(c, f.backColor);
  ReadI16(c, f.offset);
  c.U8(p.justify);
  c.U16le(p.lineHeight);
  c.U16le(p.lineSpacing);
  c.U16le(p.width);
  c.U16le(p.spaceBefore);
  c.U16le(p.spaceAfter);
  ReadI16(c, p.leftIndent);
  ReadI16(c, p.rightIndent);
  ReadI16(c, p.firstIndent);
  c.U8(p.tabCount);
  // Clamped before the loop, since the count decides which stops are kept. A stored 200 becomes
  // 40.
  p.tabCount = TabCountClamp(p.tabCount);
  // Every stop is read, so the cursor lands on the border; only the first
  // tabCount are kept.
  for (size_t i = 0; i < kMaxTabs; ++i) {
    TabStop t;
    ReadI16(c, t.position);
    c.U8(t.type);
    if (i < p.tabCount) p.tabs[i] = t;
  }
  // Widths, line colour, spacings, shading is the stored order; joining the two loops would read
  // the colour bytes as spacings.
  for (size_t side = 0; side < 4; ++side) c.U16le(p.border.widths[side]);
  ReadColor(c, p.border.lineColor);
  for (size_t side = 0; side < 4; ++side) c.U16le(p.border.spacings[side]);
  ReadColor(c, p.border.shading);
  return c.ok();
}

}  // namespace

void CharFormatInit(CharFormat& f) {
  // The assignment below resets every field, so the caller's presence mask is saved across it.
  const uint16_t presence = f.presence;
  f = CharFormat{};
  f.size = kInitialSize;
  f.color = ColorValue{0, 0, 0, kColorGiven};
  // The white is marked as default rather than given, unlike the black text colour above.
  f.backColor = ColorValue{255, 255, 255, kColorDefault};
  f.presence = presence;
}

void ParaFormatInit(ParaFormat& f) {
  f = ParaFormat{};
  // The low byte counts whole lines and the high byte 256ths, so 1 is single spacing and 0x0101
  // would be one line and 1/256.
  f.lineSpacing = 1;  // one whole line
}

uint16_t FormatRecordSizeGet(uint16_t cls) {
  switch (cls) {
    case kClassLevelStyle:
      return static_cast<uint16_t>(kLevelStyleRecordSize);
    case kClassParaStyle:
      return static_cast<uint16_t>(kParaStyleRecordSize);
    case kClassCharStyle:
    case kClassLinkStyle:
    case kClassFieldStyle:
    case kClassHighlighterStyle:
      return static_cast<uint16_t>(kCharStyleRecordSize);
    default:
      // Zero doubles as the mark of an unknown class, which FormatRecordStore relies on to refuse
      // it.
      return 0;
  }
}

void LevelStyleRecordWrite(const StyleFormat& src, LevelStyleRecord& out) {
  // The zero fill is needed because unused tab stops are not written; without it they would carry
  // leftover bytes into the stored record.
  out.fill(0);
  PutStyleCharFields(src.chr, out.data());
  PutStyleParaFields(src.para, out.data());
  PutU32(out.data(), style_offset::kBaseLevel, src.baseLevel);
}

void ParaStyleRecordWrite(const StyleFormat& src, ParaStyleRecord& out) {
  out.fill(0);
  PutStyleCharFields(src.chr, out.data());
  PutStyleParaFields(src.para, out.data());
}

void CharStyleRecordWrite(const CharFormat& f, CharStyleRecord& out) {
  namespace o = char_style_offset;
  out.fill(0);
  uint8_t* rec = out.data();
  // The mask comes first here, which moves the character fields two bytes further than in the
  // other styles; the two offset namespaces must not be mixed.
  PutU16(rec, o::kPresence, f.presence);
  rec[o::kAttributes] = AttributeBits(f.attributes);
  PutU32(rec, o::kFontId, f.fontId);
  rec[o::kFamily] = f.family;
  rec[o::kCharSet] = f.charSet;
  PutU16(rec, o::kSize, f.size);
  PutColor(rec, o::kColor, f.color);
  PutColor(rec, o::kBackColor, f.backColor);
  PutI16(rec, o::kOffset, f.offset);
}

uint16_t FormatRecordStore(uint16_t cls, const StyleFormat& src, uint8_t* out, size_t outSize) {
  const uint16_t size = FormatRecordSizeGet(cls);
  // All refusals happen before out is touched. A class that passes is one of 16 to 21, so the last
  // branch below can only meet the character style classes.
  if (size == 0 || out == nullptr || outSize < size) return 0;
  if (cls == kClassLevelStyle) {
    LevelStyleRecord rec;
    LevelStyleRecordWrite(src, rec);
    std::memcpy(out, rec.data(), rec.size());
  } else if (cls == kClassParaStyle) {
    ParaStyleRecord rec;
    ParaStyleRecordWrite(src, rec);
    std::memcpy(out, rec.data(), rec.size());
  } else {
    CharStyleRecord rec;
    CharStyleRecordWrite(src.chr, rec);
    std::memcpy(out, rec.data(), rec.size());
  }
  return size;
}

bool LevelStyleRecordRead(const uint8_t* data, size_t size, StyleFormat& out) {
  // Cleared before any check, so a refused record cannot leave an earlier format in out.
  out = StyleFormat{};
  if (data == nullptr || size < kLevelStyleRecordSize) return false;
  ByteCursor c(data, kLevelStyleRecordSize);
  StyleFormat s;
  // The shared fields end at byte 181, which is where the base level starts, so it must be read
  // second. Reading into a local keeps a half-read style away from the caller.
  if (!ReadStyleFields(c, s) || !c.U32le(s.baseLevel)) return false;
  out = s;
  return true;
}

bool ParaStyleRecordRead(const uint8_t* data, size_t size, StyleFormat& out) {
  out = StyleFormat{};
  if (data == nullptr || size < kParaStyleRecordSize) return false;
  // The cursor covers 181 bytes even when more are passed, so a level style record given here
  // yields its shared fields and its base level is left at 0.
  ByteCursor c(data, kParaStyleRecordSize);
  StyleFormat s;
  if (!ReadStyleFields(c, s)) return false;
  out = s;
  return true;
}

bool CharStyleRecordRead(const uint8_t* data, size_t size, CharFormat& out) {
  out = CharFormat{};
  if (data == nullptr || size < kCharStyleRecordSize) return false;
  ByteCursor c(data, kCharStyleRecordSize);
  CharFormat f;
  // Same scheme as the style reader, but starting with the presence mask; the reads must follow
  // char_style_offset in order.
  c.U16le(f.presence);
  c.U8(f.attributes);
  c.U32le(f.fontId);
  c.U8(f.family);
  c.U8(f.charSet);
  c.U16le(f.size);
  ReadColor(c, f.color);
  ReadColor(c, f.backColor);
  ReadI16(c, f.offset);
  if (!c.ok()) return false;
  out = f;
  return true;
}

}  // namespace lore
