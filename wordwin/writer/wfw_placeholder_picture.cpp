/*
 * Builds a small Windows metafile at compile time and hands out the finished bytes. A builder
 * appends little-endian words to a fixed array, and one function issues the header and the drawing
 * records in playback order. That order matters, because objects are referred to by the slot they
 * get on creation and drawing uses whatever is selected at that moment.
 */
#include "wordwin/writer/wfw_placeholder_picture.h"

namespace lore::wfw {

namespace {

// Metafile record functions.
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSaveDc = 0x001E;
constexpr uint16_t kCreatePenIndirect = 0x02FA;
constexpr uint16_t kSelectObject = 0x012D;
constexpr uint16_t kCreateBrushIndirect = 0x02FC;
constexpr uint16_t kCreateFontIndirect = 0x02FB;
constexpr uint16_t kEllipse = 0x0418;
constexpr uint16_t kSetBkColor = 0x0201;
constexpr uint16_t kSetBkMode = 0x0102;
constexpr uint16_t kTextOut = 0x0521;
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr uint16_t kEndOfFile = 0x0000;

constexpr uint16_t kMappingAnisotropic = 8;
constexpr uint16_t kTransparent = 1;

class MetafileBuilder {
 public:
  constexpr explicit MetafileBuilder(std::array<uint8_t, kPlaceholderDataSize>& out) : out_(out) {}

  // Low byte first on any host, as metafiles require. Writing past the array would stop the
  // compile-time evaluation.
  constexpr void Word(uint16_t w) {
    out_[at_++] = static_cast<uint8_t>(w & 0xFF);
    out_[at_++] = static_cast<uint8_t>(w >> 8);
  }
  // Red, green, blue and a zero byte, in that order in the file.
  constexpr void Color(uint8_t r, uint8_t g, uint8_t b) {
    Word(static_cast<uint16_t>(r | (g << 8)));
    Word(b);
  }
  // A record's size in words (a long) and its function.
  constexpr void Record(uint16_t words, uint16_t function) {
    // The count includes the three words written here: a record with two parameter words passes 5.
    // Nothing compares it with the words that follow, so both must be changed together.
    Word(words);
    Word(0);
    Word(function);
  }
  constexpr void Font(int16_t height, uint16_t weight, uint8_t pitchAndFamily, uint8_t face0,
                      uint8_t face1) {
    // Three words of record head and ten of font data make 13, the largest record, which the
    // header repeats.
    Record(13, kCreateFontIndirect);
    Word(static_cast<uint16_t>(height));
    Word(0);  // width
    Word(0);  // escapement
    Word(0);  // orientation
    Word(weight);
    Word(0);  // italic, underline
    Word(0);  // strikeout, character set
    Word(0);  // output and clip precision
    Word(static_cast<uint16_t>(pitchAndFamily << 8));  // quality, pitch and family
    Word(static_cast<uint16_t>(face0 | (face1 << 8)));
  }
  constexpr size_t size() const { return at_; }

 private:
  std::array<uint8_t, kPlaceholderDataSize>& out_;
  size_t at_ = 0;
};

// The array starts zeroed, so the 11 bytes after the 330 of the metafile stay zero.
constexpr std::array<uint8_t, kPlaceholderDataSize> Build() {
  std::array<uint8_t, kPlaceholderDataSize> bytes{};
  MetafileBuilder m(bytes);
  // Header: in memory, 9 words, version 3, 165 words, 7 objects, largest
  // record 13 words, no parameters.
  m.Word(1);
  m.Word(9);
  m.Word(0x0300);
  m.Word(kPlaceholderMetafileSize / 2);
  m.Word(0);
  // Slots 0 to 6 are used: two pens, three brushes and two fonts. Creating another object means
  // raising this number.
  m.Word(7);
  m.Word(13);
  m.Word(0);
  m.Word(0);

  m.Record(5, kSetWindowOrg);
  m.Word(0);
  m.Word(0);
  m.Record(5, kSetWindowExt);
  m.Word(1440);
  m.Word(1440);
  m.Record(4, kSetMapMode);
  m.Word(kMappingAnisotropic);
  // Repeated after the map mode, because the window extent takes effect only in a scalable mode;
  // drawing coordinates from here on run from 0 to 100.
  m.Record(5, kSetWindowOrg);
  m.Word(0);
  m.Word(0);
  m.Record(5, kSetWindowExt);
  m.Word(100);
  m.Word(100);
  m.Record(3, kSaveDc);
  // Each new object takes the lowest free slot, so this pen is 0, the yellow brush 1 and the bold
  // font 2. Inserting a creation earlier shifts the numbers in the selections and deletions below.
  m.Record(8, kCreatePenIndirect);  // solid, width 3, grey
  m.Word(0);
  m.Word(3);
  m.Word(0);
  m.Color(100, 100, 100);
  m.Record(4, kSelectObject);
  m.Word(0);
  m.Record(7, kCreateBrushIndirect);  // solid yellow
  m.Word(0);
  m.Color(255, 255, 0);
  m.Word(0);
  m.Record(4, kSelectObject);
  m.Word(1);
  m.Font(-80, 700, 0x10, 0x00, 0x00);
  m.Record(4, kSelectObject);
  m.Word(2);
  // Parameters are stored in reverse of the call's order. The disc fills the whole 100 by 100
  // window and must precede the text, which it would otherwise cover.
  m.Record(7, kEllipse);  // bottom, right, top, left
  m.Word(100);
  m.Word(100);
  m.Word(0);
  m.Word(0);
  m.Record(7, kCreateBrushIndirect);  // solid black
  m.Word(0);
  m.Color(0, 0, 0);
  m.Word(0);
  m.Record(4, kSelectObject);
  m.Word(3);
  m.Record(5, kSetBkColor);
  m.Color(255, 255, 0);
  m.Record(4, kSetBkMode);
  // Only the strokes of the question mark are painted, without a box behind them.
  m.Word(kTransparent);
  m.Record(7, kTextOut);  // count, the text padded to a word, y, x
  m.Word(1);
  m.Word('?');
  m.Word(6);
  m.Word(28);
  m.Record(8, kCreatePenIndirect);  // solid, width 0, black
  m.Word(0);
  m.Word(0);
  m.Word(0);
  m.Color(0, 0, 0);
  m.Record(4, kSelectObject);
  m.Word(4);
  m.Record(7, kCreateBrushIndirect);  // solid white
  m.Word(0);
  m.Color(255, 255, 255);
  m.Word(0);
  m.Record(4, kSelectObject);
  m.Word(5);
  m.Font(0, 0, 0x01, 0x00, 0x44);
  m.Record(4, kSelectObject);
  m.Word(6);
  // Objects 4, 5 and 6 are selected by now, so pen 0, brush 3 and font 2 are no longer in use when
  // they are deleted.
  m.Record(4, kDeleteObject);
  m.Word(0);
  m.Record(4, kDeleteObject);
  m.Word(3);
  m.Record(4, kDeleteObject);
  m.Word(2);
  m.Record(3, kEndOfFile);
  // This checks only the total, 165 words or 330 bytes; a wrong record count, object count or
  // largest record still compiles.
  if (m.size() != kPlaceholderMetafileSize) bytes[kPlaceholderDataSize] = 0;  // fails to compile
  return bytes;
}

constexpr std::array<uint8_t, kPlaceholderDataSize> kPlaceholder = Build();

}  // namespace

// The reference stays valid for the whole run and covers all 341 bytes, trailing zeros included.
const std::array<uint8_t, kPlaceholderDataSize>& PlaceholderMetafile() { return kPlaceholder; }

}  // namespace lore::wfw
