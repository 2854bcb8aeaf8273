// The stream writer and the token writers of the QRX stream.
//
// A StreamWriter takes the bytes of a record's stream; the token writers put
// each token through it exactly as the stream format encodes it. The import
// shell's writer is the OutputSink (output_buffer.h); tests may use writers
// of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"

namespace lore {

class StreamWriter {
 public:
  // Slot 1: one byte.
  virtual void StreamByteWrite(uint8_t b) = 0;
  // Slot 2: n bytes, as n calls of StreamByteWrite in order.
  virtual void StreamBytesWrite(const uint8_t* data, uint16_t n);
  // Slot 3: the attached body of a note or popup, with three words passed
  // through.
  virtual void StreamBlockWrite(const uint8_t* data, uint16_t length, uint16_t a, uint16_t b,
                                uint16_t c) = 0;

 protected:
  StreamWriter() = default;
  StreamWriter(const StreamWriter&) = default;
  StreamWriter& operator=(const StreamWriter&) = default;
  ~StreamWriter() = default;
};

// The stream of the running call (CurrentContext->stream), or a writer that
// drops everything when no call is running.
StreamWriter& CurrentStream();

// Number helpers: little-endian words and longs; the n low bytes of a value.
void StreamWordWrite(StreamWriter& w, uint16_t v);
void StreamLongWrite(StreamWriter& w, uint32_t v);
void StreamNumberWrite(StreamWriter& w, uint32_t v, uint8_t n);
// A token length: one byte below 128, else two bytes high first with bit 7
// set. A length above 32767 cannot be encoded and is written as 32767; the
// token writers never ask for one.
void StreamLengthWrite(StreamWriter& w, uint16_t length);

// Spans (group 16).
void SpanBeginWrite(StreamWriter& w, uint32_t id);
void SpanEndWrite(StreamWriter& w, uint32_t id);

// Character format (group 20). Each attribute writer gives the value when
// its presence bit is set in mask, else withdraws it (length 0).
void CharStyleIdWrite(StreamWriter& w, uint32_t id);
void CharBoldWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharItalicWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharUnderlineWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharStrikeoutWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharHiddenWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharCdWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharOutlineWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharShadowWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharFontWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharSizeWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharColorWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharBackColorWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
void CharOffsetWrite(StreamWriter& w, uint16_t mask, const CharFormat& f);
// A comment text of n bytes; a text longer than a token holds (32767 bytes)
// is cut to 32767.
void CommentTextWrite(StreamWriter& w, const uint8_t* text, uint16_t n);

// Paragraph format (group 21).
void ParaStyleIdWrite(StreamWriter& w, uint32_t id);
void ParaJustifyWrite(StreamWriter& w, const ParaFormat& p);
void ParaLineHeightWrite(StreamWriter& w, const ParaFormat& p);
void ParaLineSpacingWrite(StreamWriter& w, const ParaFormat& p);
void ParaWidthWrite(StreamWriter& w, const ParaFormat& p);
void ParaSpaceBeforeWrite(StreamWriter& w, const ParaFormat& p);
void ParaSpaceAfterWrite(StreamWriter& w, const ParaFormat& p);
void ParaIndentsWrite(StreamWriter& w, const ParaFormat& p);
// The first tabCount stops, never more than 40.
void ParaTabsWrite(StreamWriter& w, const ParaFormat& p);
// The 24 bytes of a border, no token head.
void BorderWrite(StreamWriter& w, const BorderFormat& b);
void ParaBorderWrite(StreamWriter& w, const ParaFormat& p);
// The note token, then the body through StreamBlockWrite.
void NoteWrite(StreamWriter& w, const NoteRecord& note, uint16_t a, uint16_t b, uint16_t c);

// Links (group 22): the token of the record's kind; a popup's body goes
// through StreamBlockWrite. An unknown kind is written as 22, kind, 0.
void LinkWrite(StreamWriter& w, const LinkRecord& link, uint16_t a, uint16_t b, uint16_t c);

// Objects (group 23).
void ObjectRefWrite(StreamWriter& w, const ObjectRef& ref);
void ObjectKindWrite(StreamWriter& w, uint16_t kind);

}  // namespace lore
