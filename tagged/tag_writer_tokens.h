// The token writer of the tagged-text export: reads the text of the open
// record, or of the header or footer resource, 256 bytes at a time, and turns
// every byte into main-file text: text bytes as themselves ('<' doubled),
// control codes and tokens as the tagged codes that stand for them, with
// the definitions they use added to the definition file on the way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export/token_table.h"
#include "framework/format_records.h"

namespace lore {

// Bytes of text asked for per read.
constexpr uint16_t kTagReadSize = 256;
// Bytes of a jump-destination or bookmark span's text read as its id.
constexpr size_t kSpanDigitsMax = 20;
// Comment bytes copied per piece.
constexpr uint16_t kCommentPiece = 80;

class TagTokenWriter final : public TokenWriter {
 public:
  TagTokenWriter();
  TagTokenWriter(const TagTokenWriter&) = delete;
  TagTokenWriter& operator=(const TagTokenWriter&) = delete;

  // Converts the open record's text (resource 0) or that of an open
  // resource to the end, every byte through the token table.
  void TextConvert(uint32_t resourceHandle);

  int16_t HostByteGet(uint8_t& out) override;
  int16_t SpanBeginHandle() override;
  int16_t SpanEndHandle() override;

  // The handlers of the table.
  int16_t CharFormatTokenHandle();
  int16_t ParaFormatTokenHandle();
  int16_t LinkTokenHandle();
  int16_t ObjectTokenHandle();
  int16_t BodyEndHandle();

  void Dispatch(uint8_t code) { tokens_.Dispatch(code, *this); }

 private:
  void TextRunFlush();
  void TextCharWrite(uint8_t byte);
  void JumpOrBookmarkWrite(int16_t kind);
  void CommentCopy();
  void ParaStyleWrite(uint32_t id);
  void ObjectReferenceWrite();
  void LinkWrite();

  TokenTable tokens_;
  uint8_t readBuffer_[kTagReadSize] = {};
  uint16_t readCursor_ = 0;
  uint16_t readCount_ = 0;
  uint32_t resourceHandle_ = 0;  // 0: the open record
  bool ended_ = false;
  // Text bytes gathered between codes, written in one piece.
  uint8_t run_[2 * kTagReadSize] = {};
  size_t runLength_ = 0;
  // The decoders' targets.
  CharFormat charFormat_;
  uint16_t presence_ = 0;
  ParaFormat paraFormat_;
  NoteRecord note_;
  LinkRecord link_;
  ObjectRef object_;
};

}  // namespace lore
