// Format records: character and paragraph formatting, tab stops, borders,
// object references, links and notes, as readers and writers exchange them,
// and the host's persisted style records (the data of style resources).
//
// The style records are fixed little-endian byte layouts; they are read and
// written field by field, never laid over a struct.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore {

// Attribute bits of CharFormat::attributes; the same values are the
// presence bits of those attributes.
constexpr uint8_t kAttrBold = 0x01;
constexpr uint8_t kAttrItalic = 0x02;
constexpr uint8_t kAttrUnderline = 0x04;
constexpr uint8_t kAttrStrikeout = 0x08;
constexpr uint8_t kAttrHidden = 0x10;
constexpr uint8_t kAttrCd = 0x20;  // the attribute tagged text names CD
constexpr uint8_t kAttrOutline = 0x40;
constexpr uint8_t kAttrShadow = 0x80;

// Presence bits of the non-attribute values.
constexpr uint16_t kHasFont = 0x100;  // font id, family and character set
constexpr uint16_t kHasSize = 0x200;
constexpr uint16_t kHasColor = 0x400;
constexpr uint16_t kHasBackColor = 0x800;
constexpr uint16_t kHasOffset = 0x1000;

// Flag byte of a colour.
constexpr uint8_t kColorGiven = 255;
constexpr uint8_t kColorDefault = 0;

struct ColorValue {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flag = 0;  // kColorGiven or kColorDefault
};

struct CharFormat {
  uint8_t attributes = 0;
  uint32_t fontId = 0;   // class-3 resource id
  uint8_t family = 0;    // 0 none, 1..5
  uint8_t charSet = 0;   // 0 default
  uint16_t size = 0;     // twentieths of a point
  ColorValue color;
  ColorValue backColor;
  int16_t offset = 0;    // twips; negative raises
  uint16_t presence = 0; // which values this record gives
};

// Tab stop positions that stand for the centre and the right margin.
constexpr int16_t kTabPositionCentre = 32766;
constexpr int16_t kTabPositionRight = 32767;
// Tab type: low nibble alignment, high nibble leader.
constexpr uint8_t kTabAlignLeft = 0;
constexpr uint8_t kTabAlignCentre = 1;
constexpr uint8_t kTabAlignRight = 2;
constexpr uint8_t kTabAlignCa = 3;  // the alignment tagged text names CA

struct TabStop {
  int16_t position = 0;  // twips
  uint8_t type = 0;
};

// Sides of a border, in the order they are stored.
enum BorderSide : size_t { kBorderLeft = 0, kBorderTop = 1, kBorderRight = 2, kBorderBottom = 3 };

struct BorderFormat {
  uint16_t widths[4] = {};    // line widths left, top, right, bottom
  ColorValue lineColor;
  uint16_t spacings[4] = {};  // spacings left, top, right, bottom
  ColorValue shading;
};

constexpr size_t kMaxTabs = 40;

struct ParaFormat {
  uint8_t justify = 0;        // 0 left, 1 centre, 2 right, 3 full
  uint16_t lineHeight = 0;    // twips
  uint16_t lineSpacing = 0;   // low byte whole lines, high byte 256ths
  uint16_t width = 0;
  uint16_t spaceBefore = 0;
  uint16_t spaceAfter = 0;
  int16_t leftIndent = 0;
  int16_t rightIndent = 0;
  int16_t firstIndent = 0;
  uint8_t tabCount = 0;       // 0..40; only the first tabCount stops count
  TabStop tabs[kMaxTabs] = {};
  BorderFormat border;
};

// The tab stops that may be used: never more than the 40 a format holds.
constexpr uint8_t TabCountClamp(uint8_t count) {
  return count > kMaxTabs ? static_cast<uint8_t>(kMaxTabs) : count;
}

struct ObjectRef {
  uint32_t classId = 0;   // class-4 resource id
  uint32_t objectId = 0;  // resource of the object's class
  uint16_t width = 0;     // twips
  uint16_t height = 0;
  BorderFormat border;
};

// A note: its size, and the body that travels with it (bodies never enter
// the stream through the token; they follow it as ordinary content).
struct NoteRecord {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t bodyLength = 0;
  const uint8_t* body = nullptr;
  // 8 + body length.
  uint16_t RecordSize() const { return static_cast<uint16_t>(8u + bodyLength); }
};

// Sizes of the name and text fields of a link.
constexpr size_t kLinkNameSize = 128;   // a name with its NUL
constexpr size_t kLinkTextSize = 3000;  // query text (below 3000) or command

struct LinkRecord {
  uint16_t size = 0;  // record size, set by the export decoder
  uint8_t kind = 0;   // 0 end, 1 jump, 2 query, 3 object, 4 popup, 5 program
  uint32_t styleId = 0;        // class-19 resource id
  uint32_t otherLorebank = 0;  // class-32 resource id; 0 = this lorebank
  // Jump: the destination id in this lorebank, or the destination's name in
  // another one (also holds the name while the link is being built).
  uint32_t destinationId = 0;
  char destinationName[kLinkNameSize] = {};
  // Query flag or object flag.
  uint16_t flag = 0;
  // Object: class and object ids in this lorebank, or the class name and
  // the object name (each with its NUL) in another one.
  uint32_t classId = 0;
  uint32_t objectId = 0;
  char className[kLinkNameSize] = {};
  char objectName[kLinkNameSize] = {};
  // Query text (textLength bytes, no NUL needed) or program command (NUL
  // terminated; textLength unused).
  uint16_t textLength = 0;
  char text[kLinkTextSize] = {};
  // Popup.
  uint16_t popupWidth = 0;
  uint16_t popupHeight = 0;
  uint16_t bodyLength = 0;
  const uint8_t* body = nullptr;
};

// Initial formats.
void CharFormatInit(CharFormat& f);  // leaves the presence mask as it was
void ParaFormatInit(ParaFormat& f);

// The source of a level or paragraph style record: the character fields of
// a CharFormat (its presence mask is not stored), a ParaFormat and, for a
// level style, the base level.
struct StyleFormat {
  CharFormat chr;
  ParaFormat para;
  uint32_t baseLevel = 0;  // 0 = the default level, "Normal Level"
};

// Resource classes of the host's style records.
constexpr uint16_t kClassLevelStyle = 16;
constexpr uint16_t kClassParaStyle = 17;
constexpr uint16_t kClassCharStyle = 18;
constexpr uint16_t kClassLinkStyle = 19;
constexpr uint16_t kClassFieldStyle = 20;
constexpr uint16_t kClassHighlighterStyle = 21;

constexpr size_t kLevelStyleRecordSize = 185;
constexpr size_t kParaStyleRecordSize = 181;
constexpr size_t kCharStyleRecordSize = 21;

// The persisted style records as bytes.
using LevelStyleRecord = std::array<uint8_t, kLevelStyleRecordSize>;
using ParaStyleRecord = std::array<uint8_t, kParaStyleRecordSize>;
using CharStyleRecord = std::array<uint8_t, kCharStyleRecordSize>;

// Offsets of the level and paragraph style records.
namespace style_offset {
constexpr size_t kAttributes = 0;
constexpr size_t kFontId = 1;
constexpr size_t kFamily = 5;
constexpr size_t kCharSet = 6;
constexpr size_t kSize = 7;
constexpr size_t kColor = 9;
constexpr size_t kBackColor = 13;
constexpr size_t kOffset = 17;
constexpr size_t kJustify = 19;
constexpr size_t kLineHeight = 20;
constexpr size_t kLineSpacing = 22;
constexpr size_t kWidth = 24;
constexpr size_t kSpaceBefore = 26;
constexpr size_t kSpaceAfter = 28;
constexpr size_t kLeftIndent = 30;
constexpr size_t kRightIndent = 32;
constexpr size_t kFirstIndent = 34;
constexpr size_t kTabCount = 36;
constexpr size_t kTabs = 37;  // 40 stops of 3 bytes
constexpr size_t kBorderWidths = 157;
constexpr size_t kBorderColor = 165;
constexpr size_t kBorderSpacings = 169;
constexpr size_t kShading = 177;
constexpr size_t kBaseLevel = 181;  // level style only
}  // namespace style_offset

// Offsets of the character style record (classes 18 to 21).
namespace char_style_offset {
constexpr size_t kPresence = 0;
constexpr size_t kAttributes = 2;
constexpr size_t kFontId = 3;
constexpr size_t kFamily = 7;
constexpr size_t kCharSet = 8;
constexpr size_t kSize = 9;
constexpr size_t kColor = 11;
constexpr size_t kBackColor = 15;
constexpr size_t kOffset = 19;
}  // namespace char_style_offset

static_assert(style_offset::kTabs + kMaxTabs * 3 == style_offset::kBorderWidths,
              "tab area runs up to the border");
static_assert(style_offset::kShading + 4 == kParaStyleRecordSize, "paragraph style size");
static_assert(style_offset::kBaseLevel + 4 == kLevelStyleRecordSize, "level style size");
static_assert(char_style_offset::kOffset + 2 == kCharStyleRecordSize, "character style size");

// Bytes of the host record of a class: 185, 181, 21 for 18 to 21, else 0.
uint16_t FormatRecordSizeGet(uint16_t cls);

// Stores a format as the host record of a class into out (outSize bytes),
// zeroing what it does not copy. Classes 16 and 17 take the whole source,
// 18 to 21 its CharFormat with the presence mask. Returns the bytes written:
// 0 for any other class or when out is too small (nothing written then).
uint16_t FormatRecordStore(uint16_t cls, const StyleFormat& src, uint8_t* out, size_t outSize);

void LevelStyleRecordWrite(const StyleFormat& src, LevelStyleRecord& out);
void ParaStyleRecordWrite(const StyleFormat& src, ParaStyleRecord& out);
void CharStyleRecordWrite(const CharFormat& src, CharStyleRecord& out);

// Reads a stored record back. A record shorter than its class's size is
// refused (false, out left at its defaults); a stored tab count above 40 is
// read as 40. Longer data is read up to the record's size.
bool LevelStyleRecordRead(const uint8_t* data, size_t size, StyleFormat& out);
bool ParaStyleRecordRead(const uint8_t* data, size_t size, StyleFormat& out);
bool CharStyleRecordRead(const uint8_t* data, size_t size, CharFormat& out);

}  // namespace lore
