/*
 * Turns the tokens of a record's QRX stream into character, paragraph, border, note, link and
 * object records. Most decoders read the declared length into a TokenData, take their fields from
 * it in stream order and let its destructor drop the rest, so the reader ends on the next token
 * even when a length is short or too long. CharTokenRead and ParaTokenRead choose the decoder by
 * sub-code. Character decoders also keep a presence mask, paragraph decoders have none, and notes
 * and popups fetch a body through StreamBlockRead once their token is used up.
 */
#include "export/token_decoders.h"

#include <cstring>

#include "framework/qrx_stream.h"

namespace lore {

namespace {

// Bytes of a link record before its kind-specific part (size word, kind
// byte, style id), and the fixed sizes the decoder records.
constexpr uint16_t kLinkRecordHead = 7;
constexpr uint16_t kJumpNamedHead = 11;
constexpr uint16_t kJumpById = 15;
constexpr uint16_t kQueryHead = 15;
constexpr uint16_t kObjectHead = 13;
constexpr uint16_t kPopupHead = 13;
constexpr uint16_t kProgramHead = 7;
// Data lengths below which a link of each kind is malformed.
constexpr uint16_t kJumpMinimum = kLinkHeadSize;        // style, other lorebank
constexpr uint16_t kJumpByIdMinimum = kLinkHeadSize + kLongSize;
constexpr uint16_t kQueryMinimum = kLinkHeadSize + 1;   // and the flag
constexpr uint16_t kObjectMinimum = kLinkHeadSize + 1;  // and the flag
constexpr uint16_t kObjectByIdMinimum = kLinkHeadSize + 2 * kLongSize + 1;
constexpr uint16_t kProgramMinimum = kProgramLinkHead + 1;  // at least the NUL
// The two names of an object in another lorebank, each with its NUL.
constexpr uint32_t kObjectNamesCapacity = 2 * kLinkNameSize;

// Separate statements fix the order in which the four bytes are taken.
ColorValue ColorRead(TokenData& data) {
  ColorValue color;
  color.red = data.Byte();
  color.green = data.Byte();
  color.blue = data.Byte();
  color.flag = data.Byte();
  return color;
}

// The stream alternates the groups: all widths, the line color, all spacings, then the shading.
// Reordering these lines would shift every later field.
void BorderDecode(TokenData& data, BorderFormat& border) {
  for (uint16_t& width : border.widths) width = data.Word();
  border.lineColor = ColorRead(data);
  for (uint16_t& spacing : border.spacings) spacing = data.Word();
  border.shading = ColorRead(data);
}

// The declared length is the width of the id: 2 bytes give a 16-bit id, 0 bytes give 0, and of
// more than 4 only the low four count.
uint32_t IdRead(StreamReader& reader) {
  TokenData data(reader, StreamLengthRead(reader));
  return data.Number(data.left());
}

// A word-valued character attribute: with data, mask bit set and the value
// stored; with length 0, the mask bit cleared.
template <typename Store>
void CharValueRead(StreamReader& reader, uint16_t bit, uint16_t& mask, Store store) {
  TokenData data(reader, StreamLengthRead(reader));
  if (data.left() == 0) {
    // Only the mask bit goes; the format keeps its old value, so a reader of the format must look
    // at the mask first.
    mask = static_cast<uint16_t>(mask & ~bit);
    return;
  }
  mask = static_cast<uint16_t>(mask | bit);
  store(data);
}

// With no mask to clear, a token of length 0 still runs the store, which then writes zeros into
// the field.
template <typename Store>
void ParaFieldRead(StreamReader& reader, Store store) {
  TokenData data(reader, StreamLengthRead(reader));
  store(data);
}

// Copies a string of at most n bytes from the token into out (capacity
// bytes), always terminated within out. Returns the bytes stored with the
// terminator.
uint16_t NameRead(TokenData& data, uint32_t n, char* out, uint32_t capacity) {
  // One byte of the capacity is held back for the terminator, so the capacity must be at least 1;
  // a longer name is cut and its rest dropped.
  uint16_t stored = data.Bytes(reinterpret_cast<uint8_t*>(out), n, capacity - 1);
  out[stored] = '\0';
  // Measured again because the token may hold a NUL of its own: for the bytes "ab", NUL, "cd" the
  // result is 3, not 6.
  return static_cast<uint16_t>(std::strlen(out) + 1);
}

}  // namespace

uint32_t SpanBeginRead(StreamReader& reader) { return IdRead(reader); }
uint32_t SpanEndRead(StreamReader& reader) { return IdRead(reader); }
uint32_t CharStyleIdRead(StreamReader& reader) { return IdRead(reader); }
uint32_t ParaStyleIdRead(StreamReader& reader) { return IdRead(reader); }

void CharAttributeRead(StreamReader& reader, uint8_t bit, uint16_t& mask, CharFormat& format) {
  // There are three outcomes: a nonzero byte turns the attribute on, a zero byte turns it off
  // explicitly with the mask bit set, and no data clears the mask bit and leaves the attribute
  // alone. The same bit value serves both the mask and the attribute byte.
  CharValueRead(reader, bit, mask, [&](TokenData& data) {
    if (data.Byte() != 0)
      format.attributes = static_cast<uint8_t>(format.attributes | bit);
    else
      format.attributes = static_cast<uint8_t>(format.attributes & ~bit);
  });
}

void CharBoldRead(StreamReader& r, uint16_t& m, CharFormat& f) { CharAttributeRead(r, kAttrBold, m, f); }
void CharItalicRead(StreamReader& r, uint16_t& m, CharFormat& f) { CharAttributeRead(r, kAttrItalic, m, f); }
void CharUnderlineRead(StreamReader& r, uint16_t& m, CharFormat& f) {
  CharAttributeRead(r, kAttrUnderline, m, f);
}
void CharStrikeoutRead(StreamReader& r, uint16_t& m, CharFormat& f) {
  CharAttributeRead(r, kAttrStrikeout, m, f);
}
void CharHiddenRead(StreamReader& r, uint16_t& m, CharFormat& f) { CharAttributeRead(r, kAttrHidden, m, f); }
void CharCdRead(StreamReader& r, uint16_t& m, CharFormat& f) { CharAttributeRead(r, kAttrCd, m, f); }
void CharOutlineRead(StreamReader& r, uint16_t& m, CharFormat& f) { CharAttributeRead(r, kAttrOutline, m, f); }
void CharShadowRead(StreamReader& r, uint16_t& m, CharFormat& f) { CharAttributeRead(r, kAttrShadow, m, f); }

void CharFontRead(StreamReader& reader, uint16_t& mask, CharFormat& format) {
  // The font id, the family and the character set need at least 3 bytes.
  constexpr uint32_t kFontMinimum = 3;
  // CharValueRead does not fit here, because a length of 1 or 2 must count as no font too, not
  // just 0.
  TokenData data(reader, StreamLengthRead(reader));
  if (data.left() < kFontMinimum) {
    mask = static_cast<uint16_t>(mask & ~kHasFont);
    return;
  }
  mask = static_cast<uint16_t>(mask | kHasFont);
  // The id takes all but the last two bytes: a length of 3 leaves a one-byte id, a length of 6 a
  // four-byte one. It must be read first, while left() still spans the whole token.
  format.fontId = data.Number(data.left() - 2);
  format.family = data.Byte();
  format.charSet = data.Byte();
}

void CharSizeRead(StreamReader& reader, uint16_t& mask, CharFormat& format) {
  CharValueRead(reader, kHasSize, mask, [&](TokenData& data) { format.size = data.Word(); });
}

void CharColorRead(StreamReader& reader, uint16_t& mask, CharFormat& format) {
  CharValueRead(reader, kHasColor, mask, [&](TokenData& data) { format.color = ColorRead(data); });
}

void CharBackColorRead(StreamReader& reader, uint16_t& mask, CharFormat& format) {
  CharValueRead(reader, kHasBackColor, mask,
                [&](TokenData& data) { format.backColor = ColorRead(data); });
}

void CharOffsetRead(StreamReader& reader, uint16_t& mask, CharFormat& format) {
  CharValueRead(reader, kHasOffset, mask,
                [&](TokenData& data) { format.offset = static_cast<int16_t>(data.Word()); });
}

uint16_t CommentTextRead(StreamReader& reader, uint8_t* text, uint16_t capacity) {
  TokenData data(reader, StreamLengthRead(reader));
  // A null text gives a capacity of 0: the comment is consumed, nothing is stored and the result
  // is 0. No terminator is added, so the caller needs the returned count.
  return data.Bytes(text, data.left(), text ? capacity : 0);
}

bool CharTokenRead(StreamReader& reader, uint8_t subCode, uint16_t& mask, CharFormat& format) {
  switch (subCode) {
    case kCharBold:
    case kCharItalic:
    case kCharUnderline:
    case kCharStrikeout:
    case kCharHidden:
    case kCharCd:
    case kCharOutline:
    case kCharShadow:
      // Relies on the eight sub-codes running upward from kCharBold in the order of their
      // attribute bits: kCharBold itself gives 1, and the code three above it gives 8.
      CharAttributeRead(reader, static_cast<uint8_t>(1u << (subCode - kCharBold)), mask, format);
      return true;
    case kCharFont: CharFontRead(reader, mask, format); return true;
    case kCharSize: CharSizeRead(reader, mask, format); return true;
    case kCharColor: CharColorRead(reader, mask, format); return true;
    case kCharBackColor: CharBackColorRead(reader, mask, format); return true;
    case kCharOffset: CharOffsetRead(reader, mask, format); return true;
    default: {
      // Declared only for its destructor, which drops the data of the unknown token; mask and
      // format stay as they were.
      TokenData skipped(reader, StreamLengthRead(reader));
      return false;
    }
  }
}

void ParaJustifyRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { format.justify = data.Byte(); });
}
void ParaLineHeightRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { format.lineHeight = data.Word(); });
}
void ParaLineSpacingRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { format.lineSpacing = data.Word(); });
}
void ParaWidthRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { format.width = data.Word(); });
}
void ParaSpaceBeforeRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { format.spaceBefore = data.Word(); });
}
void ParaSpaceAfterRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { format.spaceAfter = data.Word(); });
}

void ParaIndentsRead(StreamReader& reader, ParaFormat& format) {
  // A short token fills from the front: 4 bytes give the left and right indents and set the
  // first-line indent to 0.
  ParaFieldRead(reader, [&](TokenData& data) {
    format.leftIndent = static_cast<int16_t>(data.Word());
    format.rightIndent = static_cast<int16_t>(data.Word());
    format.firstIndent = static_cast<int16_t>(data.Word());
  });
}

void ParaTabsRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) {
    // Only whole stops count. At 3 bytes a stop, 8 bytes give 2 stops and the last 2 bytes are
    // dropped, as are stops beyond kMaxTabs. Slots from tabCount on keep old values.
    uint32_t count = data.left() / kTabStopSize;
    if (count > kMaxTabs) count = kMaxTabs;
    for (uint32_t i = 0; i < count; ++i) {
      format.tabs[i].position = static_cast<int16_t>(data.Word());
      format.tabs[i].type = data.Byte();
    }
    format.tabCount = static_cast<uint8_t>(count);
  });
}

void BorderRead(StreamReader& reader, BorderFormat& border) {
  // This form has no length in the stream, so the fixed size is the budget; ParaBorderRead is the
  // one that reads a length first.
  TokenData data(reader, kBorderSize);
  BorderDecode(data, border);
}

void ParaBorderRead(StreamReader& reader, ParaFormat& format) {
  ParaFieldRead(reader, [&](TokenData& data) { BorderDecode(data, format.border); });
}

void NoteRead(StreamReader& reader, NoteRecord& note, uint8_t* bodyBuffer, uint16_t bodyCapacity) {
  {
    // The inner scope matters: its end drops any surplus token bytes, so that the body read below
    // starts right after the token.
    TokenData data(reader, StreamLengthRead(reader));
    note.width = data.Word();
    note.height = data.Word();
  }
  uint16_t length = 0;
  reader.StreamBlockRead(bodyBuffer, bodyBuffer ? bodyCapacity : 0, length);
  note.bodyLength = length;
  // The body is not copied: it points into the caller's buffer and lives only as long as that
  // does. An inline reader reports length 0, so the pointer is null and the body's content is
  // still to come in the stream.
  note.body = length ? bodyBuffer : nullptr;
}

bool ParaTokenRead(StreamReader& reader, uint8_t subCode, ParaFormat& format) {
  switch (subCode) {
    case kParaJustify: ParaJustifyRead(reader, format); return true;
    case kParaLineHeight: ParaLineHeightRead(reader, format); return true;
    case kParaLineSpacing: ParaLineSpacingRead(reader, format); return true;
    case kParaWidth: ParaWidthRead(reader, format); return true;
    case kParaSpaceBefore: ParaSpaceBeforeRead(reader, format); return true;
    case kParaSpaceAfter: ParaSpaceAfterRead(reader, format); return true;
    case kParaIndents: ParaIndentsRead(reader, format); return true;
    case kParaTabs: ParaTabsRead(reader, format); return true;
    case kParaBorder: ParaBorderRead(reader, format); return true;
    default: {
      TokenData skipped(reader, StreamLengthRead(reader));
      return false;
    }
  }
}

// The kind byte stands before the length and outside it. Each case checks its minimum length
// before it takes fields, and a failed check goes through the malformed lambda.
int16_t LinkRead(StreamReader& reader, LinkRecord& link, uint8_t* bodyBuffer,
                 uint16_t bodyCapacity) {
  link = LinkRecord{};
  link.kind = reader.StreamByteRead();
  TokenData data(reader, StreamLengthRead(reader));
  // Kept apart because left() shrinks with each field, while the minimums below apply to the whole
  // token.
  const uint32_t length = data.left();
  // Drops the rest of the token and wipes fields already filled, so that no half-read link gets
  // out. Only the kind survives, to tell the caller what was refused.
  auto malformed = [&]() {
    data.Finish();
    uint8_t kind = link.kind;
    link = LinkRecord{};
    link.kind = kind;
    return kLinkMalformed;
  };

  switch (link.kind) {
    case kLinkEnd:
      link.size = kLinkRecordHead;
      return kLinkDecoded;

    case kLinkJump:
      if (length < kJumpMinimum) return malformed();
      link.styleId = data.Long();
      link.otherLorebank = data.Long();
      // The other-lorebank value chooses the form: nonzero means a destination name follows, zero
      // a destination id. The first minimum covers only the two longs, so each branch checks for
      // its own part.
      if (link.otherLorebank != 0) {
        if (data.left() == 0) return malformed();
        // The size counts the name as stored with its terminator: "Map" adds 4 to the head of 11
        // and gives 15.
        link.size = static_cast<uint16_t>(
            kJumpNamedHead + NameRead(data, data.left(), link.destinationName, kLinkNameSize));
      } else {
        if (length < kJumpByIdMinimum) return malformed();
        link.destinationId = data.Long();
        link.size = kJumpById;
      }
      return kLinkDecoded;

    case kLinkQuery:
      if (length < kQueryMinimum) return malformed();
      link.styleId = data.Long();
      link.otherLorebank = data.Long();
      link.flag = data.Byte();
      // The text may fill all of kLinkTextSize and gets no terminator, so textLength is its only
      // bound.
      link.textLength = data.Bytes(reinterpret_cast<uint8_t*>(link.text), data.left(),
                                   kLinkTextSize);
      link.size = static_cast<uint16_t>(kQueryHead + link.textLength);
      return kLinkDecoded;

    case kLinkObject: {
      if (length < kObjectMinimum) return malformed();
      link.styleId = data.Long();
      link.otherLorebank = data.Long();
      uint16_t idBytes = 0;
      if (link.otherLorebank != 0) {
        // The class name and the object name, each ended by its NUL, then
        // the flag byte last.
        uint8_t names[kObjectNamesCapacity] = {};
        // Holds back the flag byte at the end of the token. The minimum checked above leaves at
        // least that byte, so the subtraction cannot wrap.
        const uint32_t namesLength = data.left() - 1;
        // Names too long for the array are cut but consumed in full, which leaves the flag as the
        // next byte.
        uint16_t stored = data.Bytes(names, namesLength, sizeof names);
        // For "Pic", NUL, "Map", NUL, 8 bytes are stored: the class has length 3, the object
        // starts at 4 and also has length 3. Without a first NUL everything belongs to the class
        // and the object name is empty.
        const uint8_t* classEnd = static_cast<const uint8_t*>(std::memchr(names, 0, stored));
        size_t classLength = classEnd ? static_cast<size_t>(classEnd - names) : stored;
        size_t objectStart = classEnd ? classLength + 1 : stored;
        const uint8_t* objectEnd =
            static_cast<const uint8_t*>(std::memchr(names + objectStart, 0, stored - objectStart));
        size_t objectLength =
            objectEnd ? static_cast<size_t>(objectEnd - names) - objectStart : stored - objectStart;
        // Each name is clipped to leave room for its terminator, which the reset at the top of the
        // function has already put there.
        if (classLength >= kLinkNameSize) classLength = kLinkNameSize - 1;
        if (objectLength >= kLinkNameSize) objectLength = kLinkNameSize - 1;
        std::memcpy(link.className, names, classLength);
        std::memcpy(link.objectName, names + objectStart, objectLength);
        idBytes = static_cast<uint16_t>(namesLength);
      } else {
        if (length < kObjectByIdMinimum) return malformed();
        link.classId = data.Long();
        link.objectId = data.Long();
        idBytes = 2 * kLongSize;
      }
      link.flag = data.Byte();
      link.size = static_cast<uint16_t>(kObjectHead + idBytes);
      return kLinkDecoded;
    }

    case kLinkPopup: {
      if (length < kPopupLinkSize) return malformed();
      link.styleId = data.Long();
      link.popupWidth = data.Word();
      link.popupHeight = data.Word();
      // The body lies behind the token, so surplus token bytes must go before StreamBlockRead; the
      // destructor then finds nothing left to drop.
      data.Finish();
      uint16_t bodyLength = 0;
      reader.StreamBlockRead(bodyBuffer, bodyBuffer ? bodyCapacity : 0, bodyLength);
      link.bodyLength = bodyLength;
      // As with notes, this points into the caller's buffer, and it is null when the reader
      // delivers no body.
      link.body = bodyLength ? bodyBuffer : nullptr;
      link.size = static_cast<uint16_t>(kPopupHead + bodyLength);
      return kLinkDecoded;
    }

    case kLinkProgram:
      if (length < kProgramMinimum) return malformed();
      link.styleId = data.Long();
      link.size = static_cast<uint16_t>(
          kProgramHead + NameRead(data, data.left(), link.text, kLinkTextSize));
      return kLinkDecoded;

    default:
      // An unknown kind is refused too, but its data is consumed, so the caller can go on with the
      // next token.
      return malformed();
  }
}

// No length check is made: in a token that ends early the remaining ids, sizes and border fields
// become 0.
void ObjectRefRead(StreamReader& reader, ObjectRef& object) {
  TokenData data(reader, StreamLengthRead(reader));
  object.classId = data.Long();
  object.objectId = data.Long();
  object.width = data.Word();
  object.height = data.Word();
  BorderDecode(data, object.border);
}

uint8_t ObjectKindRead(StreamReader& reader) {
  TokenData data(reader, StreamLengthRead(reader));
  // An empty token gives kind 0, and bytes after the first are dropped.
  return data.Byte();
}

}  // namespace lore
