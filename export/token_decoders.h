// Decoders of token arguments: the mirror of the token writers. Each is
// called with the reader on the token's length (its code and sub-code have
// been consumed), except BorderRead, which starts at border data, and
// LinkRead, which starts at the link kind.
//
// Every decoder consumes exactly the data its length declares, whatever its
// sub-code expects: fields beyond a short length read as 0, bytes beyond the
// fields of an overlong one are dropped, and no copy exceeds the field that
// receives it. A record stream is read like any other hostile input.
#pragma once

#include <cstdint>

#include "export/stream_reader.h"
#include "framework/format_records.h"

namespace lore {

// Group 16: the span's definition id.
uint32_t SpanBeginRead(StreamReader& reader);
uint32_t SpanEndRead(StreamReader& reader);

// Group 20. The presence bits go into `mask`, not into the record.
// 20/0: the character style id; 0 when the length is 0.
uint32_t CharStyleIdRead(StreamReader& reader);
// 20/1 to 20/8: with data, mask bit `bit` set and the attribute bit set
// from the byte (non-zero = on); with length 0, the mask bit cleared and
// the attribute left as it was.
void CharAttributeRead(StreamReader& reader, uint8_t bit, uint16_t& mask, CharFormat& format);
void CharBoldRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharItalicRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharUnderlineRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharStrikeoutRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharHiddenRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharCdRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharOutlineRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharShadowRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
// 20/9: font id in length - 2 bytes, family, character set. A length below
// 3 holds no font: it is consumed and the font withdrawn.
void CharFontRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
// 20/10 to 20/13: a value, or length 0 to withdraw it.
void CharSizeRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharColorRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharBackColorRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
void CharOffsetRead(StreamReader& reader, uint16_t& mask, CharFormat& format);
// 20/14: the comment text; at most `capacity` bytes are stored, the rest
// dropped. Returns the bytes stored.
uint16_t CommentTextRead(StreamReader& reader, uint8_t* text, uint16_t capacity);
// Any group-20 sub-code: the decoder of that sub-code (style id and comment
// text are consumed and dropped; an unknown sub-code is skipped by its
// length). Returns false for the sub-codes it only skipped.
bool CharTokenRead(StreamReader& reader, uint8_t subCode, uint16_t& mask, CharFormat& format);

// Group 21.
uint32_t ParaStyleIdRead(StreamReader& reader);
void ParaJustifyRead(StreamReader& reader, ParaFormat& format);
void ParaLineHeightRead(StreamReader& reader, ParaFormat& format);
void ParaLineSpacingRead(StreamReader& reader, ParaFormat& format);
void ParaWidthRead(StreamReader& reader, ParaFormat& format);
void ParaSpaceBeforeRead(StreamReader& reader, ParaFormat& format);
void ParaSpaceAfterRead(StreamReader& reader, ParaFormat& format);
void ParaIndentsRead(StreamReader& reader, ParaFormat& format);
// length / 3 tab stops; the first 40 are stored, the others dropped.
void ParaTabsRead(StreamReader& reader, ParaFormat& format);
// 24 bytes of border data (no length before them).
void BorderRead(StreamReader& reader, BorderFormat& border);
void ParaBorderRead(StreamReader& reader, ParaFormat& format);
// 21/10: width and height, then the body through StreamBlockRead into
// bodyBuffer (at most bodyCapacity bytes; the inline reader stores none).
void NoteRead(StreamReader& reader, NoteRecord& note, uint8_t* bodyBuffer = nullptr,
              uint16_t bodyCapacity = 0);
// Any group-21 sub-code but the note: the decoder of that sub-code (the
// style id is consumed and dropped, an unknown sub-code skipped by its
// length). Returns false for the sub-codes it only skipped.
bool ParaTokenRead(StreamReader& reader, uint8_t subCode, ParaFormat& format);

// Group 22, read from the kind on. Results of LinkRead.
constexpr int16_t kLinkDecoded = 0;
// The token was skipped by its length: too short for its kind, or of a kind
// that no writer produces. The record holds only the kind (size 0).
constexpr int16_t kLinkMalformed = 1;
int16_t LinkRead(StreamReader& reader, LinkRecord& link, uint8_t* bodyBuffer = nullptr,
                 uint16_t bodyCapacity = 0);

// Group 23.
void ObjectRefRead(StreamReader& reader, ObjectRef& object);
uint8_t ObjectKindRead(StreamReader& reader);

}  // namespace lore
