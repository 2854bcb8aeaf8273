// Styles: every paragraph style and level style the text uses becomes a
// Word style, registered on first use; the style sheet lists them after
// the built-in first style.
#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "export/format_record_load.h"
#include "framework/filter_context.h"
#include "wordwin/writer/wfw_writer.h"
#include "wordwin/writer/wfw_writer_sprms.h"

namespace lore {

using namespace wfw;

namespace {

// The built-in first style: no name, 10 points.
constexpr uint8_t kFirstStyleEntry[] = {0x0B, 0x00, 0x00, 0x08, 0x00, 0x00, 0x04,
                                        0x00, 0x00, 0x00, 0x14, 0x00, 0x00};
// Must agree with the size inside kFirstStyleEntry, where 0x14 is the same 20 half points.
constexpr uint16_t kFirstStyleSize = 20;  // half points
// The size of a style that needs no size of its own: the first style's.
constexpr uint16_t kDefaultStyleSize = 200;  // twentieths of a point
constexpr uint8_t kStyleBase = 222;
// Largest style entry: size word, name, CHPX and sprms with their lengths.
constexpr size_t kStyleEntryMax = 2 + 1 + kNameCharsMax + 1 + kChpSize + 1 + kSprmsMax;
// The style sheet's length is a word.
constexpr uint32_t kStyleSheetMax = 0xFFFF;
// The sheet's fixed bytes: its first word, three table lengths, the count.
constexpr uint32_t kStyleSheetFixed = 5 * 2;

}  // namespace

// Has to run before any style is looked up or defined. It fills slot 0 of the style arrays and
// writes the matching first entry, and from then on a style's code is both its array index and its
// place in styleTemp_.
void WfwWriter::StylesInit() {
  pictureCount_ = 0;
  styleChps_[0].fill(0);
  StoreU16le(&styleChps_[0][chp::kSize], kFirstStyleSize);
  styleIds_[0] = 0;
  FileWrite(&styleTemp_, kFirstStyleEntry, sizeof kFirstStyleEntry);
  styleCount_ = 1;
  // The first style's share of the finished sheet: an empty name's length byte, 1 + 8 bytes of
  // CHPX, 1 + kPapxHead bytes of PAPX and the 2-byte pair at the end.
  styleSheetBytes_ = kStyleSheetFixed + 1 + 1 + 8 + 1 + kPapxHead + 2;
}

// The search skips slot 0, so 0 can mean "not registered". Callers that use the result as it is
// then get the first style.
uint8_t WfwWriter::StyleLookup(uint32_t resourceId) const {
  for (uint16_t i = 1; i < styleCount_; ++i)
    if (styleIds_[i] == resourceId) return static_cast<uint8_t>(i);
  return 0;
}

// Finds the level's style resource under the level number written in decimal, and registers it on
// first use. Whatever fails on the way, the paragraph still gets a style, the first one.
void WfwWriter::RecordStyleApply(uint32_t levelId) {
  uint8_t stc = 0;
  if (levelId != 0) {
    char key[16];
    std::snprintf(key, sizeof key, "%lu", static_cast<unsigned long>(levelId));
    uint32_t resourceId = 0;
    if (ResourceFind(CurrentContext->lorebankHandle, key, kClassLevelStyle, &resourceId) == 0 &&
        resourceId != 0) {
      stc = StyleLookup(resourceId);
      char name[kLinkNameSize] = {};
      // The name is fetched only for a style not yet registered; a known one needs no further
      // request.
      if (stc == 0 && LevelNameGet(CurrentContext->lorebankHandle, levelId, name) == 0) {
        name[kNameCharsMax] = '\0';
        stc = WriterStyleDefine(resourceId, name);
      }
    }
  }
  ParaStyleSet(stc);
}

// Loads a style record, turns it into a CHPX and sprms, and returns the new style code, or 0 if it
// cannot be registered. The style arrays, styleTemp_ and styleCount_ change only after the last
// test, so a refused style leaves no half-made entry behind.
uint8_t WfwWriter::WriterStyleDefine(uint32_t resourceId, const char* name) {
  if (styleCount_ >= kStylesMax) return 0;
  uint8_t record[kParaStyleRecordSize] = {};
  uint32_t handle = 0;
  if (ResourceOpen(CurrentContext->lorebankHandle, resourceId, 0, nullptr, &handle) != 0) {
    if (handle != 0) ResourceClose(handle);
    return 0;
  }
  uint16_t count = kParaStyleRecordSize;
  const bool read = ResourceRead(handle, record, &count) == 0;
  // Closed before the result is looked at, so success and failure release the handle alike.
  ResourceClose(handle);
  StyleFormat style;
  if (!read || !FormatRecordLoad(kClassParaStyle, record, count, style)) return 0;

  const CharFormat& c = style.chr;
  Chp styleChp{};
  BitSet(styleChp[chp::kAttributes], kChpBold, c.attributes & kAttrBold);
  BitSet(styleChp[chp::kAttributes], kChpItalic, c.attributes & kAttrItalic);
  BitSet(styleChp[chp::kAttributes], kChpOutline, c.attributes & kAttrOutline);
  BitSet(styleChp[chp::kAttributes], kChpHidden, c.attributes & kAttrHidden);
  BitSet(styleChp[chp::kSpecial], kChpStrikeout, c.attributes & kAttrStrikeout);
  const uint16_t font = FontSlotGet(c.fontId, 0);
  StoreU16le(&styleChp[chp::kFont], font);
  // A style of the first style's size, or of none, takes the first style's.
  const bool ownSize = c.size != 0 && c.size != kDefaultStyleSize;
  const bool underlined = (c.attributes & kAttrUnderline) != 0;
  // The presence bits say which fields the style sets itself. A size equal to the first style's is
  // stored as absent, with a zero in its field.
  BitSet(styleChp[chp::kPresence], kChpHasColor, c.color.flag != 0);
  BitSet(styleChp[chp::kPresence], kChpHasFont, font != 0);
  BitSet(styleChp[chp::kPresence], kChpHasSize, ownSize);
  BitSet(styleChp[chp::kPresence], kChpHasUnderline, underlined);
  BitSet(styleChp[chp::kPresence], kChpHasPosition, c.offset != 0);
  // Twentieths of a point become half points: 240, which is 12 points, is stored as 24.
  StoreU16le(&styleChp[chp::kSize], ownSize ? static_cast<uint16_t>(c.size / 10) : 0);
  // Colour and underline share this byte, with the colour in the low bits and a single underline
  // as 1 in the field above.
  styleChp[chp::kColorUnderline] = static_cast<uint8_t>(
      ColorNearest(c.color.red, c.color.green, c.color.blue) | (underlined ? 1 << kChpUnderlineShift : 0));
  styleChp[chp::kPosition] = static_cast<uint8_t>(PositionFromOffset(c.offset));
  // Trailing zero bytes are cut, since a reader takes the missing end of a CHPX as zero. An
  // all-zero CHPX shrinks to length 0, while styleChps_ keeps the full form for the text runs.
  uint8_t chpxLength = kChpSize;
  while (chpxLength > 0 && styleChp[chpxLength - 1u] == 0) --chpxLength;

  const ParaFormat& p = style.para;
  uint8_t sprms[kSprmsMax];
  size_t n = 0;
  if (p.justify != 0) {
    sprms[n++] = sprm::kJustify;
    sprms[n++] = p.justify;
  }
  // Zero is a style's starting value and needs no sprm. Paragraph tokens do write zeros, because
  // they may have to override a style.
  auto word = [&](uint8_t s, uint16_t v) {
    if (v != 0) n += SprmWordPut(sprms + n, s, v);
  };
  word(sprm::kWidth, p.width);
  word(sprm::kSpaceBefore, p.spaceBefore);
  word(sprm::kSpaceAfter, p.spaceAfter);
  word(sprm::kRightIndent, static_cast<uint16_t>(p.rightIndent));
  word(sprm::kLeftIndent, static_cast<uint16_t>(p.leftIndent));
  word(sprm::kFirstIndent, static_cast<uint16_t>(p.firstIndent));
  n += SprmTabsPut(sprms + n, p);
  n += SprmBordersPut(sprms + n, p.border);
  // Last, as in the paragraphs' own properties.
  word(sprm::kLineSpacing, p.lineHeight);

  const size_t nameLength = std::strlen(name) > kNameCharsMax ? kNameCharsMax : std::strlen(name);
  // The sheet's tables and its length are words: a style that would not
  // fit them goes to the first style.
  const uint32_t entryBytes =
      static_cast<uint32_t>(1 + nameLength + 1 + chpxLength + kPapxHead + 1 + n + 2);
  if (styleSheetBytes_ + entryBytes > kStyleSheetMax) return 0;
  styleSheetBytes_ += entryBytes;

  // Taken before StyleEntryAdd raises styleCount_, so the id, the CHP and the file entry all share
  // one number.
  const auto stc = static_cast<uint8_t>(styleCount_);
  styleIds_[stc] = resourceId;
  styleChps_[stc] = styleChp;
  StyleEntryAdd(name, static_cast<uint8_t>(nameLength), styleChp.data(), chpxLength, sprms,
                static_cast<uint8_t>(n));
  return stc;
}

// Writes one entry in the layout StyleSheetWrite reads back: size word, then name, CHPX and sprms,
// each behind a length byte. The lengths must already be within their limits, because the entry
// buffer is sized for exactly those.
void WfwWriter::StyleEntryAdd(const char* name, uint8_t nameLength, const uint8_t* chpx,
                              uint8_t chpxLength, const uint8_t* sprms, uint8_t sprmsLength) {
  uint8_t entry[kStyleEntryMax];
  size_t at = 2;
  entry[at++] = nameLength;
  std::memcpy(entry + at, name, nameLength);
  at += nameLength;
  entry[at++] = chpxLength;
  std::memcpy(entry + at, chpx, chpxLength);
  at += chpxLength;
  entry[at++] = sprmsLength;
  std::memcpy(entry + at, sprms, sprmsLength);
  at += sprmsLength;
  // The size word does not count itself: an entry of 13 bytes in all holds 11.
  StoreU16le(entry, static_cast<uint16_t>(at - 2));
  FileWrite(&styleTemp_, entry, static_cast<uint16_t>(at));
  ++styleCount_;
}

void WfwWriter::StyleSheetWrite() {
  const uint8_t zero[2] = {0, 0};
  OutputPut(zero, 2);

  // The three tables, each a length word and one item per style, read back
  // from the style entries in order.
  enum Table { kNames, kChpxs, kPapxs };
  // Each pass walks the entries again from offset 0 and copies out one of their three parts, so
  // only one entry is in memory at a time.
  for (int table = kNames; table <= kPapxs; ++table) {
    const uint32_t start = OutputPosition();
    // Holds the place of the table's length, known only once its items are out.
    OutputPut(zero, 2);
    uint32_t at = 0;
    for (uint16_t i = 0; i < styleCount_; ++i) {
      uint8_t entry[kStyleEntryMax] = {};
      uint8_t sizeWord[2] = {};
      if (FileReadAt(&styleTemp_, at, sizeWord, 2) != 2) break;
      const uint16_t size = LoadU16le(sizeWord);
      // The size is tested before the read, so an entry can never overrun the buffer.
      if (size > kStyleEntryMax - 2 || FileReadAt(&styleTemp_, at + 2, entry, size) != size) break;
      at += 2u + size;
      ByteCursor c(entry, size);
      uint8_t nameLength = 0, chpxLength = 0, sprmsLength = 0;
      const uint8_t* namePart = entry + 1;
      c.U8(nameLength);
      c.Skip(nameLength);
      const uint8_t* chpxPart = entry + 1 + nameLength + 1;
      c.U8(chpxLength);
      c.Skip(chpxLength);
      const uint8_t* sprmPart = chpxPart + chpxLength + 1;
      c.U8(sprmsLength);
      if (!c.Skip(sprmsLength)) break;
      if (table == kNames) {
        OutputPut(&nameLength, 1);
        OutputPut(namePart, nameLength);
      } else if (table == kChpxs) {
        OutputPut(&chpxLength, 1);
        OutputPut(chpxPart, chpxLength);
      } else {
        // The length byte counts the style code, the six zero bytes after it and the sprms, but
        // not itself.
        uint8_t head[2 + 6] = {static_cast<uint8_t>(sprmsLength + kPapxHead),
                               static_cast<uint8_t>(i)};
        OutputPut(head, sizeof head);
        OutputPut(sprmPart, sprmsLength);
      }
    }
    // The length includes its own word: three empty names of one byte each give 5.
    const uint32_t length = OutputPosition() - start;
    uint8_t lengthWord[2];
    StoreU16le(lengthWord, static_cast<uint16_t>(length));
    FileWriteAt(output_, start, lengthWord, 2);
    // Filling in the length moved the file position, and the next table has to continue at the
    // end.
    FileSeek(output_, 0, kSeekEnd);
  }

  uint8_t countWord[2];
  StoreU16le(countWord, styleCount_);
  OutputPut(countWord, 2);
  // One pair per style, in the order of the tables, with the style's own code as the first byte.
  for (uint16_t i = 0; i < styleCount_; ++i) {
    const uint8_t pair[2] = {static_cast<uint8_t>(i), kStyleBase};
    OutputPut(pair, 2);
  }
  // Relies on the final picture count, so the sheet must be written after all the text has been
  // handled.
  if (pictureCount_ != 0) fib_[fib::kFlags] |= fib::kHasPictures;
}

}  // namespace lore
