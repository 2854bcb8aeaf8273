/*
 * Encodes formatting, links and objects as tokens and pushes them byte by byte through a
 * StreamWriter. A token starts with a code, a sub-code and a length, and its data follows; the
 * writers work out the length first, because nothing already written can be changed. Numbers and
 * names pass through shared helpers, so byte order and cutting are settled in one place. Bodies of
 * notes and popups leave through StreamBlockWrite instead of being written as token data here.
 */
#include "framework/stream_writer.h"

#include <cstring>

#include "framework/filter_context.h"
#include "framework/qrx_stream.h"

namespace lore {

// Sends the data through the virtual StreamByteWrite, so a writer that overrides only the
// single-byte call still sees every byte in order. A null pointer writes nothing, whatever n is.
void StreamWriter::StreamBytesWrite(const uint8_t* data, uint16_t n) {
  if (data == nullptr) return;
  for (uint16_t i = 0; i < n; ++i) StreamByteWrite(data[i]);
}

namespace {

// Where token writers go when no call is running.
class DiscardWriter final : public StreamWriter {
 public:
  void StreamByteWrite(uint8_t) override {}
  void StreamBlockWrite(const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t) override {}
};

// The length promises how many data bytes follow. Callers must write exactly that many, or a
// reader would take data for the next token's code.
void TokenHead(StreamWriter& w, uint8_t code, uint8_t sub, uint16_t length) {
  w.StreamByteWrite(code);
  w.StreamByteWrite(sub);
  StreamLengthWrite(w, length);
}

// An identifier token: code, sub-code, width, the id in that many bytes.
void IdTokenWrite(StreamWriter& w, uint8_t code, uint8_t sub, uint32_t id) {
  // The width is used twice, as the token length and as the byte count of the id, so the two
  // cannot disagree.
  const uint8_t width = NumberWidthGet(id);
  TokenHead(w, code, sub, width);
  StreamNumberWrite(w, id, width);
}

// A character attribute: one byte 1 or 0 when given, length 0 when withdrawn.
void CharAttributeWrite(StreamWriter& w, uint8_t sub, uint8_t bit, uint16_t mask,
                        const CharFormat& f) {
  // The caller's mask decides, not f.presence. With the bit in mask but clear in f.attributes the
  // token has length 1 and the byte 0, an explicit "off"; without it in mask the length is 0 and
  // the value in f is not looked at.
  if (mask & bit) {
    TokenHead(w, kTokenCharFormat, sub, 1);
    w.StreamByteWrite((f.attributes & bit) ? 1 : 0);
  } else {
    TokenHead(w, kTokenCharFormat, sub, 0);
  }
}

// Four bytes in this fixed order; token lengths that include a colour rely on that count.
void ColorWrite(StreamWriter& w, const ColorValue& c) {
  w.StreamByteWrite(c.red);
  w.StreamByteWrite(c.green);
  w.StreamByteWrite(c.blue);
  w.StreamByteWrite(c.flag);
}

void ParaWordWrite(StreamWriter& w, uint8_t sub, uint16_t v) {
  TokenHead(w, kTokenParaFormat, sub, kWordSize);
  StreamWordWrite(w, v);
}

// A name with its NUL, cut so that it never runs past its field.
uint16_t NameLength(const char* name, size_t fieldSize) {
  // Stops one short of the field, leaving room for the NUL that NameWrite adds: a 10-byte field
  // with no terminator gives 9, hence 10 bytes written. It also bounds the read when the field is
  // unterminated. fieldSize must not be 0, as the subtraction would wrap.
  return static_cast<uint16_t>(strnlen(name, fieldSize - 1));
}
// Takes the length already measured by NameLength, so the token length and the bytes written come
// from the same count.
void NameWrite(StreamWriter& w, const char* name, uint16_t length) {
  w.StreamBytesWrite(reinterpret_cast<const uint8_t*>(name), length);
  w.StreamByteWrite(0);
}

}  // namespace

// The fallback is one shared object without data of its own, so callers always get a usable
// reference and need no null check. The context is looked up on every call, so the result follows
// the running call.
StreamWriter& CurrentStream() {
  static DiscardWriter discard;
  if (CurrentContext != nullptr && CurrentContext->stream != nullptr) return *CurrentContext->stream;
  return discard;
}

void StreamWordWrite(StreamWriter& w, uint16_t v) { StreamNumberWrite(w, v, 2); }
void StreamLongWrite(StreamWriter& w, uint32_t v) { StreamNumberWrite(w, v, 4); }

void StreamNumberWrite(StreamWriter& w, uint32_t v, uint8_t n) {
  uint8_t bytes[4] = {};
  // The buffer holds four bytes, so a larger n is cut to 4. As an example, v = 0x1234 with n = 2
  // goes out as 34 12.
  const size_t count = n > 4 ? 4 : n;
  NumberEncode(v, count, bytes);
  for (size_t i = 0; i < count; ++i) w.StreamByteWrite(bytes[i]);
}

void StreamLengthWrite(StreamWriter& w, uint16_t length) {
  uint8_t bytes[kMaxLengthBytes] = {};
  // The two-byte form spends one bit on its marker, leaving 15 bits for the length. A length of
  // 300 (0x012C) therefore becomes 81 2C, while 100 stays the single byte 64 (hex).
  const uint16_t fit = length > kMaxTokenLength ? kMaxTokenLength : length;
  const size_t count = LengthEncode(fit, bytes);
  for (size_t i = 0; i < count; ++i) w.StreamByteWrite(bytes[i]);
}

void SpanBeginWrite(StreamWriter& w, uint32_t id) { IdTokenWrite(w, kTokenSpan, kSpanBegin, id); }
void SpanEndWrite(StreamWriter& w, uint32_t id) { IdTokenWrite(w, kTokenSpan, kSpanEnd, id); }

void CharStyleIdWrite(StreamWriter& w, uint32_t id) {
  // Id 0 stands for no style: it is written as an empty token that withdraws the style, not as an
  // id of value 0.
  if (id == 0) {
    TokenHead(w, kTokenCharFormat, kCharStyleId, 0);
    return;
  }
  IdTokenWrite(w, kTokenCharFormat, kCharStyleId, id);
}

void CharBoldWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharBold, kAttrBold, mask, f);
}
void CharItalicWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharItalic, kAttrItalic, mask, f);
}
void CharUnderlineWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharUnderline, kAttrUnderline, mask, f);
}
void CharStrikeoutWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharStrikeout, kAttrStrikeout, mask, f);
}
void CharHiddenWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharHidden, kAttrHidden, mask, f);
}
void CharCdWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharCd, kAttrCd, mask, f);
}
void CharOutlineWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharOutline, kAttrOutline, mask, f);
}
void CharShadowWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  CharAttributeWrite(w, kCharShadow, kAttrShadow, mask, f);
}

void CharFontWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  if (!(mask & kHasFont)) {
    TokenHead(w, kTokenCharFormat, kCharFont, 0);
    return;
  }
  const uint8_t width = NumberWidthGet(f.fontId);
  // The two extra bytes are family and charSet, so a font id one byte wide gives a length of 3.
  TokenHead(w, kTokenCharFormat, kCharFont, static_cast<uint16_t>(width + 2));
  StreamNumberWrite(w, f.fontId, width);
  w.StreamByteWrite(f.family);
  w.StreamByteWrite(f.charSet);
}

void CharSizeWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  if (!(mask & kHasSize)) {
    TokenHead(w, kTokenCharFormat, kCharSize, 0);
    return;
  }
  TokenHead(w, kTokenCharFormat, kCharSize, kWordSize);
  StreamWordWrite(w, f.size);
}

void CharColorWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  if (!(mask & kHasColor)) {
    TokenHead(w, kTokenCharFormat, kCharColor, 0);
    return;
  }
  TokenHead(w, kTokenCharFormat, kCharColor, kColorSize);
  ColorWrite(w, f.color);
}

void CharBackColorWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  if (!(mask & kHasBackColor)) {
    TokenHead(w, kTokenCharFormat, kCharBackColor, 0);
    return;
  }
  TokenHead(w, kTokenCharFormat, kCharBackColor, kColorSize);
  ColorWrite(w, f.backColor);
}

void CharOffsetWrite(StreamWriter& w, uint16_t mask, const CharFormat& f) {
  if (!(mask & kHasOffset)) {
    TokenHead(w, kTokenCharFormat, kCharOffset, 0);
    return;
  }
  TokenHead(w, kTokenCharFormat, kCharOffset, kWordSize);
  // The cast keeps the bit pattern of a negative offset: -20 becomes 0xFFEC and is written as EC
  // FF.
  StreamWordWrite(w, static_cast<uint16_t>(f.offset));
}

void CommentTextWrite(StreamWriter& w, const uint8_t* text, uint16_t n) {
  // The cut is made before the head is written, so the length and the text agree. Null text counts
  // as length 0, whatever n says, and yields an empty comment token.
  const uint16_t length = text == nullptr ? 0 : (n > kMaxTokenLength ? kMaxTokenLength : n);
  TokenHead(w, kTokenCharFormat, kCharComment, length);
  if (length) w.StreamBytesWrite(text, length);
}

// Unlike CharStyleIdWrite, this has no special case for id 0; it is written like other ids.
void ParaStyleIdWrite(StreamWriter& w, uint32_t id) {
  IdTokenWrite(w, kTokenParaFormat, kParaStyleId, id);
}

void ParaJustifyWrite(StreamWriter& w, const ParaFormat& p) {
  TokenHead(w, kTokenParaFormat, kParaJustify, 1);
  w.StreamByteWrite(p.justify);
}
void ParaLineHeightWrite(StreamWriter& w, const ParaFormat& p) {
  ParaWordWrite(w, kParaLineHeight, p.lineHeight);
}
void ParaLineSpacingWrite(StreamWriter& w, const ParaFormat& p) {
  ParaWordWrite(w, kParaLineSpacing, p.lineSpacing);
}
void ParaWidthWrite(StreamWriter& w, const ParaFormat& p) { ParaWordWrite(w, kParaWidth, p.width); }
void ParaSpaceBeforeWrite(StreamWriter& w, const ParaFormat& p) {
  ParaWordWrite(w, kParaSpaceBefore, p.spaceBefore);
}
void ParaSpaceAfterWrite(StreamWriter& w, const ParaFormat& p) {
  ParaWordWrite(w, kParaSpaceAfter, p.spaceAfter);
}

// The data is three words in the order left, right, first. Negative indents keep their two's
// complement bits through the casts.
void ParaIndentsWrite(StreamWriter& w, const ParaFormat& p) {
  TokenHead(w, kTokenParaFormat, kParaIndents, kIndentsSize);
  StreamWordWrite(w, static_cast<uint16_t>(p.leftIndent));
  StreamWordWrite(w, static_cast<uint16_t>(p.rightIndent));
  StreamWordWrite(w, static_cast<uint16_t>(p.firstIndent));
}

void ParaTabsWrite(StreamWriter& w, const ParaFormat& p) {
  // The clamped count drives both the length and the loop, so an excessive tabCount can neither
  // read past the stops nor upset the length. A stop takes three bytes, a position word and a type
  // byte, so two stops make six bytes.
  const uint8_t count = TabCountClamp(p.tabCount);
  TokenHead(w, kTokenParaFormat, kParaTabs, static_cast<uint16_t>(kTabStopSize * count));
  for (size_t i = 0; i < count; ++i) {
    StreamWordWrite(w, static_cast<uint16_t>(p.tabs[i].position));
    w.StreamByteWrite(p.tabs[i].type);
  }
}

// The line colour sits between the two groups of words and the shading comes last. The bytes
// written here must add up to kBorderSize, which ParaBorderWrite announces beforehand;
// ObjectRefWrite embeds the same layout at its end.
void BorderWrite(StreamWriter& w, const BorderFormat& b) {
  for (uint16_t v : b.widths) StreamWordWrite(w, v);
  ColorWrite(w, b.lineColor);
  for (uint16_t v : b.spacings) StreamWordWrite(w, v);
  ColorWrite(w, b.shading);
}

void ParaBorderWrite(StreamWriter& w, const ParaFormat& p) {
  TokenHead(w, kTokenParaFormat, kParaBorder, kBorderSize);
  BorderWrite(w, p.border);
}

void NoteWrite(StreamWriter& w, const NoteRecord& note, uint16_t a, uint16_t b, uint16_t c) {
  // The announced length is the fixed kNoteSize and does not grow with the body, which is handed
  // over separately after width and height.
  TokenHead(w, kTokenParaFormat, kParaNote, kNoteSize);
  StreamWordWrite(w, note.width);
  StreamWordWrite(w, note.height);
  // A null body is passed with length 0, even if bodyLength holds something else. The words a, b
  // and c are forwarded untouched.
  w.StreamBlockWrite(note.body, note.body ? note.bodyLength : 0, a, b, c);
}

// The kind byte takes the place of the sub-code, and each case then writes its own length because
// the data differs by kind. When changing a case, keep its length sum and its writes in step.
void LinkWrite(StreamWriter& w, const LinkRecord& link, uint16_t a, uint16_t b, uint16_t c) {
  w.StreamByteWrite(kTokenLink);
  w.StreamByteWrite(link.kind);
  switch (link.kind) {
    case kLinkEnd:
      StreamLengthWrite(w, 0);
      break;
    case kLinkJump: {
      // A zero otherLorebank means the target is identified by number; otherwise it is identified
      // by name. The field is written in both forms, so a reader can tell which one follows.
      const bool here = link.otherLorebank == 0;
      const uint16_t name = here ? 0 : NameLength(link.destinationName, kLinkNameSize);
      // The id form takes one long, and the name form takes the text plus its NUL: the name
      // "Intro" gives 6.
      const uint16_t n = here ? kLongSize : static_cast<uint16_t>(name + 1);
      StreamLengthWrite(w, static_cast<uint16_t>(kLinkHeadSize + n));
      StreamLongWrite(w, link.styleId);
      StreamLongWrite(w, link.otherLorebank);
      if (here) {
        StreamLongWrite(w, link.destinationId);
      } else {
        NameWrite(w, link.destinationName, name);
      }
      break;
    }
    case kLinkQuery: {
      // A query text is below 3000 bytes and never runs past its field.
      const uint16_t t = link.textLength < kLinkTextSize - 1
                             ? link.textLength
                             : static_cast<uint16_t>(kLinkTextSize - 1);
      // The added 1 is the flag byte, which precedes the text. The text has no NUL, so its end
      // follows only from the token length.
      StreamLengthWrite(w, static_cast<uint16_t>(kLinkHeadSize + 1 + t));
      StreamLongWrite(w, link.styleId);
      StreamLongWrite(w, link.otherLorebank);
      w.StreamByteWrite(static_cast<uint8_t>(link.flag));
      w.StreamBytesWrite(reinterpret_cast<const uint8_t*>(link.text), t);
      break;
    }
    case kLinkObject: {
      const bool here = link.otherLorebank == 0;
      const uint16_t cls = here ? 0 : NameLength(link.className, kLinkNameSize);
      const uint16_t obj = here ? 0 : NameLength(link.objectName, kLinkNameSize);
      // Two ids take two longs; two names each carry their own NUL. Names of 3 and 5 characters
      // give 4 + 6 = 10.
      const uint16_t n = here ? static_cast<uint16_t>(2 * kLongSize)
                              : static_cast<uint16_t>(cls + 1 + obj + 1);
      StreamLengthWrite(w, static_cast<uint16_t>(kLinkHeadSize + 1 + n));
      StreamLongWrite(w, link.styleId);
      StreamLongWrite(w, link.otherLorebank);
      if (here) {
        StreamLongWrite(w, link.classId);
        StreamLongWrite(w, link.objectId);
      } else {
        NameWrite(w, link.className, cls);
        NameWrite(w, link.objectName, obj);
      }
      // The flag comes after the ids or names here, whereas a query link puts it before its text.
      // The 1 in the length above pays for it.
      w.StreamByteWrite(static_cast<uint8_t>(link.flag));
      break;
    }
    case kLinkPopup:
      // Covers the style id and the two size words only. The body follows through
      // StreamBlockWrite, with length 0 when it is null.
      StreamLengthWrite(w, kPopupLinkSize);
      StreamLongWrite(w, link.styleId);
      StreamWordWrite(w, link.popupWidth);
      StreamWordWrite(w, link.popupHeight);
      w.StreamBlockWrite(link.body, link.body ? link.bodyLength : 0, a, b, c);
      break;
    case kLinkProgram: {
      const uint16_t command = NameLength(link.text, kLinkTextSize);
      // A program link has no otherLorebank field, hence its own head size. The 1 is for the NUL
      // that NameWrite puts after the command.
      StreamLengthWrite(w, static_cast<uint16_t>(kProgramLinkHead + command + 1));
      StreamLongWrite(w, link.styleId);
      NameWrite(w, link.text, command);
      break;
    }
    default:
      // No data, but the length byte keeps the stream in step.
      StreamLengthWrite(w, 0);
      break;
  }
}

void ObjectRefWrite(StreamWriter& w, const ObjectRef& ref) {
  // The fixed length spans two longs, two words and the border's 24 bytes, 8 + 4 + 24 = 36 in all.
  // A change to BorderWrite changes this token too.
  TokenHead(w, kTokenObject, kObjectReference, kObjectRefSize);
  StreamLongWrite(w, ref.classId);
  StreamLongWrite(w, ref.objectId);
  StreamWordWrite(w, ref.width);
  StreamWordWrite(w, ref.height);
  BorderWrite(w, ref.border);
}

void ObjectKindWrite(StreamWriter& w, uint16_t kind) {
  TokenHead(w, kTokenObject, kObjectKind, 1);
  // Only the low byte of kind is kept, so 0x0102 would be written as 2.
  w.StreamByteWrite(static_cast<uint8_t>(kind));
}

}  // namespace lore
