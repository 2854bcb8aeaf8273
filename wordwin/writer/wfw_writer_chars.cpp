// Character runs: the formatted property pages both run kinds are kept in,
// the CHPX of each character run, the character-format and span tokens,
// the font slots and the 16 Word colours.
#include <cstring>

#include "engine/requests.h"
#include "export/format_record_load.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "wordwin/writer/wfw_writer.h"

namespace lore {

using namespace wfw;

namespace {

// Offset, in the page, of the picture position inside a CHPX placed at o:
// after the length byte and the CHPX's first 14 bytes.
constexpr uint32_t kPictureInChpx = 1 + chp::kPicture;

// The footnote reference: a special character of 8 points raised 3 points.
constexpr uint8_t kFootnoteReferenceChpx[] = {0x00, 0x02, 0x14, 0x00, 0x00, 0x00,
                                              0x10, 0x00, 0x00, 0x00, 0x06};
constexpr uint8_t kFootnoteReferenceChar = 0x02;

struct WordColor {
  uint8_t red, green, blue;
};
// The 16 colours of Word, index 1 first.
constexpr WordColor kWordColors[] = {
    {0, 0, 0},     {0, 0, 255},   {0, 255, 255}, {0, 255, 0},     {255, 0, 255},   {255, 0, 0},
    {255, 255, 0}, {255, 255, 255}, {0, 0, 128}, {0, 128, 128},   {0, 128, 0},     {128, 0, 128},
    {128, 0, 0},   {128, 128, 0}, {130, 130, 130}, {192, 192, 192}};
// ColorNearest returns the row plus 1, so 16 rows give 1 to 16, which fit the five colour bits.
static_assert(sizeof kWordColors / sizeof kWordColors[0] == 16, "16 Word colours");

constexpr int16_t kUnknownSubCode = 1;

// One byte holds two fields, the underline kind in the top three bits and the colour in the low
// five: 0x26 is kind 1 with colour 6.
uint8_t UnderlineKind(const Chp& c) {
  return static_cast<uint8_t>(c[chp::kColorUnderline] >> kChpUnderlineShift);
}
void UnderlineKindSet(Chp& c, uint8_t kind) {
  c[chp::kColorUnderline] = static_cast<uint8_t>((c[chp::kColorUnderline] & ~kChpUnderlineMask) |
                                                 (kind << kChpUnderlineShift));
}
uint8_t ColorIndex(const Chp& c) { return c[chp::kColorUnderline] & kChpColorMask; }
void ColorIndexSet(Chp& c, uint8_t index) {
  c[chp::kColorUnderline] =
      static_cast<uint8_t>((c[chp::kColorUnderline] & ~kChpColorMask) | (index & kChpColorMask));
}

}  // namespace

// ---- Formatted property pages ------------------------------------------------

void WfwWriter::FkpPageReset(FkpPage& page) {
  // The zeros also clear the run count in the last byte. The 506 free bytes are the page less that
  // count, the 4-byte closing position and the byte below the count, which even alignment leaves
  // empty.
  page.bytes.fill(0);
  page.freeSpace = kFkpFreeSpace;
  page.floor = kFkpFirstFloor;
}

// Starts a run at textPosition that lasts until the next one added. The page fills from both ends:
// positions and then offset bytes from the bottom, properties from the top down. When the run does
// not fit, the page goes to its temporary and the run opens a fresh one. The property may be null
// if length is 0.
void WfwWriter::FkpRunAdd(FkpPage& page, const uint8_t* property, uint16_t length,
                          bool paragraph) {
  const uint16_t stored = paragraph ? static_cast<uint16_t>((length + 1u) & ~1u) : length;
  // The length byte plus the property, rounded up to even: a CHPX of 11 bytes needs 12, a PAPX of
  // 7 is stored as 8 and needs 10.
  const uint16_t needed = stored == 0 ? 0 : static_cast<uint16_t>((stored + 2u) & ~1u);
  uint8_t* bytes = page.bytes.data();
  uint8_t crun = bytes[kFkpRunCount];

  if (needed + 6u > page.freeSpace) {
    // The full page closes where the new run starts, and the next page opens at that same
    // position, so no text falls between them.
    StoreU32le(bytes + 4u * crun, textPosition);
    FileWrite(paragraph ? &paraTemp_ : &charTemp_, bytes, kFkpSize);
    if (paragraph)
      ++paraPageCount_;
    else
      ++charPageCount_;
    FkpPageReset(page);
    crun = 0;
  }

  // A run that would start where the page's last run starts replaces it:
  // no run of length 0 is written.
  const bool replaces = crun > 0 && LoadU32le(bytes + 4u * (crun - 1u)) == textPosition;
  if (!replaces) {
    // The offset bytes follow the positions, so one more position moves them up by 4. With 5 runs
    // they go from byte 24 to 28 and overlap, hence memmove. The new start takes the slot held for
    // the closing position.
    std::memmove(bytes + 4u * (crun + 2u), bytes + 4u * (crun + 1u), crun);
    StoreU32le(bytes + 4u * crun, textPosition);
    ++crun;
    bytes[kFkpRunCount] = crun;
    page.freeSpace = static_cast<uint16_t>(page.freeSpace - 5u);
  }
  uint8_t& offsetByte = bytes[4u * (crun + 1u) + (crun - 1u)];
  if (needed == 0) {
    offsetByte = 0;
    return;
  }
  // The offset byte holds half the address, so a property must start on an even byte. On an empty
  // page, 12 bytes go to 498, stored as 249.
  const uint16_t at = static_cast<uint16_t>((page.floor - needed) & ~1u);
  bytes[at] = paragraph ? static_cast<uint8_t>((length + 1u) / 2u) : static_cast<uint8_t>(length);
  std::memcpy(bytes + at + 1, property, length);
  if (paragraph && stored > length) bytes[at + 1 + length] = 0;
  offsetByte = static_cast<uint8_t>(at / 2u);
  page.floor = at;
  page.freeSpace = static_cast<uint16_t>(page.freeSpace - needed);
  // Where this CHPX's picture position lies in charTemp_: with 2 pages written and the property at
  // 490, it is 1024 + 490 + 15 = 1529. FileBuild adds the start of the copied pages to patch it,
  // so PagesCopy must keep their order.
  if (!paragraph) pictureFixup_ = charPageCount_ * kFkpSize + at + kPictureInChpx;
}

// The last run ends at the current textPosition, so the text has to be complete before this call.
// The page counters are not raised here; PagesCopy counts what it reads back.
void WfwWriter::FkpPageFinish(FkpPage& page, BufferedFile& file) {
  StoreU32le(page.bytes.data() + 4u * page.bytes[kFkpRunCount], textPosition);
  FileWrite(&file, page.bytes.data(), kFkpSize);
}

// The last page joins the others; all are copied to the output. The number
// of pages.
uint32_t WfwWriter::PagesCopy(FkpPage& page, BufferedFile& file) {
  FkpPageFinish(page, file);
  FileRewind(&file);
  uint8_t piece[kFkpSize];
  uint32_t pages = 0;
  while (FileRead(&file, piece, kFkpSize) == static_cast<int32_t>(kFkpSize)) {
    OutputPut(piece, kFkpSize);
    ++pages;
  }
  return pages;
}

// ---- Character runs ------------------------------------------------------------

void WfwWriter::CharRunClose() {
  // Builds the CHPX as the difference between currentChp_ and styleChp_. Attributes are XORed, so
  // bold italic text in a bold style stores just the italic bit. Other fields are stored as values
  // with a presence bit, which lets a change to 0 show.
  Chp chpx{};
  chpx[chp::kAttributes] =
      static_cast<uint8_t>(currentChp_[chp::kAttributes] ^ styleChp_[chp::kAttributes]);
  chpx[chp::kSpecial] = static_cast<uint8_t>(currentChp_[chp::kSpecial] ^ styleChp_[chp::kSpecial]);
  if (ColorIndex(currentChp_) != ColorIndex(styleChp_)) {
    chpx[chp::kPresence] |= kChpHasColor;
    ColorIndexSet(chpx, ColorIndex(currentChp_));
  }
  if (LoadU16le(&currentChp_[chp::kFont]) != LoadU16le(&styleChp_[chp::kFont])) {
    chpx[chp::kPresence] |= kChpHasFont;
    std::memcpy(&chpx[chp::kFont], &currentChp_[chp::kFont], 2);
  }
  if (LoadU16le(&currentChp_[chp::kSize]) != LoadU16le(&styleChp_[chp::kSize])) {
    chpx[chp::kPresence] |= kChpHasSize;
    std::memcpy(&chpx[chp::kSize], &currentChp_[chp::kSize], 2);
  }
  if (UnderlineKind(currentChp_) != UnderlineKind(styleChp_)) {
    chpx[chp::kPresence] |= kChpHasUnderline;
    UnderlineKindSet(chpx, UnderlineKind(currentChp_));
  }
  if (currentChp_[chp::kPosition] != styleChp_[chp::kPosition]) {
    chpx[chp::kPresence] |= kChpHasPosition;
    chpx[chp::kPosition] = currentChp_[chp::kPosition];
  }
  // Set outright, as the XOR above cancels a bit the style has too. The non-zero placeholder fills
  // the last four bytes, so the trim below cannot cut off the place FileBuild patches.
  if (currentChp_[chp::kSpecial] & kChpSpecialChar) {
    chpx[chp::kSpecial] |= kChpSpecialChar;
    StoreU32le(&chpx[chp::kPicture], kPicturePlaceholder);
  }
  // Trailing zeros are dropped: bold alone leaves 1 byte, and a run equal to its style leaves 0,
  // for which FkpRunAdd stores no property.
  uint16_t length = kChpSize;
  while (length > 0 && chpx[length - 1u] == 0) --length;
  FkpRunAdd(charPage_, chpx.data(), length, false);
  pendingRuns = static_cast<uint8_t>(pendingRuns & ~kPendingCharRun);
}

// This run holds until another is added, and pendingRuns is not touched: text after the reference
// needs CharRunClose to get its own format back.
void WfwWriter::FootnoteReferenceRunAdd() {
  FkpRunAdd(charPage_, kFootnoteReferenceChpx, sizeof kFootnoteReferenceChpx, false);
}

uint8_t WfwWriter::FootnoteReferenceChar() const { return kFootnoteReferenceChar; }

// The slot is the font number stored in the CHP, and FontTableWrite writes the names in slot
// order, so a slot must keep its font once given out.
uint16_t WfwWriter::FontSlotGet(uint32_t fontId, uint16_t current) {
  // A font token whose resource is unknown keeps the font in use.
  if (fontId == 0) return current;
  for (uint16_t slot = 0; slot < fontCount_; ++slot)
    if (!fontReserved_[slot] && fontSlots_[slot] == fontId) return slot;
  // Past the last slot, fonts fall back to the first.
  if (fontCount_ >= kFontSlotsMax) return 0;
  fontSlots_[fontCount_] = fontId;
  fontReserved_[fontCount_] = false;
  return fontCount_++;
}

// The distance is the sum of the three channel differences. On a tie the earlier row wins: (0, 0,
// 64) is 64 away from both black and (0, 0, 128), and gives 1.
uint8_t WfwWriter::ColorNearest(uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t best = 1;
  int bestDistance = INT32_MAX;
  for (size_t i = 0; i < sizeof kWordColors / sizeof kWordColors[0]; ++i) {
    const WordColor& c = kWordColors[i];
    const int distance = AbsoluteValue(static_cast<int16_t>(red - c.red)) +
                         AbsoluteValue(static_cast<int16_t>(green - c.green)) +
                         AbsoluteValue(static_cast<int16_t>(blue - c.blue));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint8_t>(i + 1);
    }
  }
  return best;
}

// Host offsets are twips, negative raising; Word positions are half points,
// positive raising, in a signed byte.
int16_t WfwWriter::PositionFromOffset(int16_t offset) const {
  // Ten twips make a half point, so -60 becomes 6, a raise of 3 points; -15 truncates to 1.
  // Callers keep one byte of the result, where an unlimited 130 would turn into a lowering.
  int32_t position = -(offset / 10);
  if (position > INT8_MAX) position = INT8_MAX;
  if (position < INT8_MIN) position = INT8_MIN;
  return static_cast<int16_t>(position);
}

void WfwWriter::CharStyleApply(uint32_t styleId) {
  // Flagged ahead of the early returns, since ending a style or failing to open the next one can
  // change the format as well.
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  // The text before the first character style is what every style change
  // and the style's end return to.
  if (!inCharStyle_) savedChp_ = currentChp_;
  // Starting from the saved text keeps styles from adding up: in plain text, an italic style after
  // a bold one gives italic alone. inCharStyle_ stays false until the new record has loaded.
  currentChp_ = savedChp_;
  inCharStyle_ = false;
  if (styleId == 0) return;

  uint8_t record[kCharStyleRecordSize] = {};
  uint32_t handle = 0;
  if (ResourceOpen(CurrentContext->lorebankHandle, styleId, 0, nullptr, &handle) != 0) {
    if (handle != 0) ResourceClose(handle);
    return;
  }
  uint16_t count = kCharStyleRecordSize;
  const bool read = ResourceRead(handle, record, &count) == 0;
  ResourceClose(handle);
  CharFormat format;
  if (!read || !FormatRecordLoad(kClassCharStyle, record, count, format)) return;

  inCharStyle_ = true;
  // Fields the style does not give keep the values of the surrounding text.
  const uint16_t has = format.presence;
  const uint8_t on = format.attributes;
  if (has & kAttrBold) BitSet(currentChp_[chp::kAttributes], kChpBold, on & kAttrBold);
  if (has & kAttrItalic) BitSet(currentChp_[chp::kAttributes], kChpItalic, on & kAttrItalic);
  if (has & kAttrUnderline) UnderlineKindSet(currentChp_, (on & kAttrUnderline) ? 1 : 0);
  if (has & kAttrStrikeout) BitSet(currentChp_[chp::kSpecial], kChpStrikeout, on & kAttrStrikeout);
  if (has & kAttrHidden) BitSet(currentChp_[chp::kAttributes], kChpHidden, on & kAttrHidden);
  if (has & kHasFont)
    StoreU16le(&currentChp_[chp::kFont],
               FontSlotGet(format.fontId, LoadU16le(&currentChp_[chp::kFont])));
  if (has & kHasSize) StoreU16le(&currentChp_[chp::kSize], static_cast<uint16_t>(format.size / 10));
  if (has & kHasColor)
    ColorIndexSet(currentChp_, ColorNearest(format.color.red, format.color.green, format.color.blue));
  if (has & kHasOffset)
    currentChp_[chp::kPosition] = static_cast<uint8_t>(PositionFromOffset(format.offset));
}

// The decoder for the sub code fills given and sets a mask bit if the token carries a value. With
// the bit clear, the field goes back to styleChp_: such a bold token in a bold style turns bold on
// again. The result goes to currentChp_, and no run is written here.
int16_t WfwWriter::CharFormatHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  StreamReader& reader = Reader();
  CharFormat given;
  uint16_t mask = 0;

  auto attribute = [&](uint8_t hostBit, size_t byte, uint8_t chpBit) {
    CharAttributeRead(reader, hostBit, mask, given);
    const bool on = (mask & hostBit) ? (given.attributes & hostBit) != 0
                                     : (styleChp_[byte] & chpBit) != 0;
    BitSet(currentChp_[byte], chpBit, on);
  };

  switch (subCode) {
    case kCharStyleId: CharStyleApply(CharStyleIdRead(reader)); return 0;
    case kCharBold: attribute(kAttrBold, chp::kAttributes, kChpBold); break;
    case kCharItalic: attribute(kAttrItalic, chp::kAttributes, kChpItalic); break;
    case kCharUnderline:
      CharUnderlineRead(reader, mask, given);
      UnderlineKindSet(currentChp_, (mask & kAttrUnderline)
                                        ? ((given.attributes & kAttrUnderline) ? 1 : 0)
                                        : UnderlineKind(styleChp_));
      break;
    case kCharStrikeout: attribute(kAttrStrikeout, chp::kSpecial, kChpStrikeout); break;
    case kCharHidden: attribute(kAttrHidden, chp::kAttributes, kChpHidden); break;
    case kCharOutline: attribute(kAttrOutline, chp::kAttributes, kChpOutline); break;
    case kCharCd:
    case kCharShadow:
    case kCharBackColor:
      // Read; Word for Windows 2 has no place for them.
      CharTokenRead(reader, subCode, mask, given);
      return 0;
    case kCharFont: {
      CharFontRead(reader, mask, given);
      const uint16_t font = (mask & kHasFont)
                                ? FontSlotGet(given.fontId, LoadU16le(&currentChp_[chp::kFont]))
                                : LoadU16le(&styleChp_[chp::kFont]);
      StoreU16le(&currentChp_[chp::kFont], font);
      break;
    }
    case kCharSize:
      CharSizeRead(reader, mask, given);
      StoreU16le(&currentChp_[chp::kSize], (mask & kHasSize)
                                               ? static_cast<uint16_t>(given.size / 10)
                                               : LoadU16le(&styleChp_[chp::kSize]));
      break;
    case kCharColor:
      CharColorRead(reader, mask, given);
      ColorIndexSet(currentChp_, (mask & kHasColor) ? ColorNearest(given.color.red,
                                                                   given.color.green,
                                                                   given.color.blue)
                                                    : ColorIndex(styleChp_));
      break;
    case kCharOffset:
      CharOffsetRead(reader, mask, given);
      currentChp_[chp::kPosition] =
          (mask & kHasOffset) ? static_cast<uint8_t>(PositionFromOffset(given.offset))
                              : styleChp_[chp::kPosition];
      break;
    case kCharComment: CommentTextRead(reader, nullptr, 0); return 0;
    default:
      // Skipped by its length, so its data never reaches the text.
      CharTokenRead(reader, subCode, mask, given);
      return kUnknownSubCode;
  }
  // Reached by the cases that set a field of currentChp_. CharRunClose clears the bit once the run
  // is in the page.
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  return 0;
}

// ---- Spans --------------------------------------------------------------------

// Jump destinations and bookmarks leave nothing in the document: what they
// enclose is dropped, whole tokens by their lengths, up to the next span
// token, which is handled as usual. The walk ends with the record.
int16_t WfwWriter::SpanBeginHandle() { return DroppedSpansSkip(SpanBeginRead(Reader())); }

int16_t WfwWriter::SpanEndHandle() {
  SpanEndRead(Reader());
  return 0;
}

}  // namespace lore
