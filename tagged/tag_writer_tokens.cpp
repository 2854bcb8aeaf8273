/*
 * Turns one stored text into tagged text in the main file. TextConvert gathers plain bytes into a
 * run and passes each byte below the text range to the handler installed for it in the
 * constructor; handlers take their data from the context's reader and write the matching code at
 * once. A style first met here also gets its definition in the definition file. Notes raise
 * nestDepth and body ends lower it, and that count decides what a later body end or note end
 * writes. CurrentContext and CurrentTagWriter have to be set while a text is converted.
 */
#include "tagged/tag_writer_tokens.h"

#include <cstring>

#include "engine/requests.h"
#include "export/export_shell.h"
#include "export/token_decoders.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "tagged/tag_writer_objects.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_seen.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_styles.h"

namespace lore {

namespace {

constexpr uint32_t kIgnoredDefinition = 1;
constexpr uint8_t kCodeSpan = kTokenSpan;
constexpr char kTextLess = '<';

constexpr const char* kAttributeCodes[8] = {"BD", "IT", "UN", "SO", "HD", "CD", "OU", "SH"};
// Value 0 has a code here, since text can switch back to it, whereas a style leaves it out.
constexpr const char* kJustifyCodes[4] = {"<JU:LF>", "<JU:CN>", "<JU:RT>", "<JU:FL>"};
constexpr const char* kObjectKindCodes[9] = {nullptr, "<GP>", "<GD>", "<GT>", "<GI>",
                                             "<GF>",  "<GA>", "<GM>", "<GQ>"};

BufferedFile* MainOut() { return CurrentTagWriter ? CurrentTagWriter->mainFile : nullptr; }
// These use the context without a test: a handler runs only after HostByteGet has delivered a
// byte, which it does only when a context is there.
StreamReader& Reader() { return *CurrentContext->reader; }
uint32_t Bank() { return CurrentContext->lorebankHandle; }

TagTokenWriter& Writer(TokenWriter& w) { return static_cast<TagTokenWriter&>(w); }

// Makes one plain function per fixed code for the token table. A string literal cannot be a
// template argument, so each code below is a named array.
template <const char* Code>
int16_t CodeWrite(TokenWriter&) {
  TagText(MainOut(), Code);
  return 0;
}

constexpr char kIndexPlain[] = "<IX>";
constexpr char kIndexMinus[] = "<IX->";
constexpr char kIndexPlus[] = "<IX+>";
constexpr char kTab[] = "<TB>";
constexpr char kParagraphEnd[] = "\r\n<HR>";
constexpr char kLineBreak[] = "\r\n";

void MeasureCode(const char* code, double twips) {
  char value[kTagNumberSize];
  MeasureFormat(twips, value);
  TagFormat(MainOut(), "<%s:%s>", code, value);
}

void ColorCode(const char* code, bool given, const ColorValue& color) {
  if (!given) {
    TagFormat(MainOut(), "<%s>", code);
    return;
  }
  TagFormat(MainOut(), "<%s:%i,%i,%i%s>", code, color.red, color.green, color.blue,
            color.flag == kColorDefault ? ",DC" : "");
}

// Drops a token's data by its length (the sub-code is read).
void TokenRestDrop() { Reader().StreamBytesDrop(StreamLengthRead(Reader())); }

// Holds the engine's work buffer for one token, as every use of it is
// bracketed by the lock and unlock requests.
class WorkBufferHold {
 public:
  WorkBufferHold() {
    void* buffer = nullptr;
    // The outcome is kept because the destructor may unlock only what was locked; handlers can
    // then return from any point.
    locked_ = WorkBufferLock(CurrentContext->workBuffer, &buffer) == 0;
  }
  ~WorkBufferHold() {
    if (locked_) WorkBufferUnlock(CurrentContext->workBuffer);
  }
  bool locked() const { return locked_; }

 private:
  bool locked_ = false;
};

}  // namespace

TagTokenWriter::TagTokenWriter() {
  tokens_.Install(kCodeIndexMark, CodeWrite<kIndexPlain>);
  tokens_.Install(kCodeIndexMarkMinus, CodeWrite<kIndexMinus>);
  tokens_.Install(kCodeIndexMarkPlus, CodeWrite<kIndexPlus>);
  tokens_.Install(kCodeTab, CodeWrite<kTab>);
  tokens_.Install(kCodeParagraphEnd, CodeWrite<kParagraphEnd>);
  tokens_.Install(kCodeLineBreak, CodeWrite<kLineBreak>);
  tokens_.Install(kCodeBodyEnd, [](TokenWriter& w) { return Writer(w).BodyEndHandle(); });
  tokens_.Install(kCodeSpan, SpanTokenHandle);
  tokens_.Install(kTokenCharFormat,
                  [](TokenWriter& w) { return Writer(w).CharFormatTokenHandle(); });
  tokens_.Install(kTokenParaFormat,
                  [](TokenWriter& w) { return Writer(w).ParaFormatTokenHandle(); });
  tokens_.Install(kTokenLink, [](TokenWriter& w) { return Writer(w).LinkTokenHandle(); });
  tokens_.Install(kTokenObject, [](TokenWriter& w) { return Writer(w).ObjectTokenHandle(); });
}

// A handle of 0 means the context's current record is read. Position, run and presence are reset,
// so one writer can convert several texts in turn.
void TagTokenWriter::TextConvert(uint32_t resourceHandle) {
  resourceHandle_ = resourceHandle;
  readCursor_ = readCount_ = 0;
  ended_ = false;
  runLength_ = 0;
  // charFormat_ keeps its old values, but each is written only when its presence bit, cleared
  // here, has been set again.
  presence_ = 0;
  // A body left open by an earlier text does not reach into this one.
  if (CurrentContext) CurrentContext->nestDepth = 0;
  uint8_t byte = 0;
  while (ConversionStatus == 0 && HostByteGet(byte) == 0) {
    if (byte >= kFirstTextByte) {
      TextCharWrite(byte);
    } else {
      TextRunFlush();
      Dispatch(byte);
    }
  }
  // The last run is written first: a "<LT>" held from before it goes out with it, and only one
  // that ends the text is left for the flush.
  TextRunFlush();
  BodyEndFlush();
}

int16_t TagTokenWriter::HostByteGet(uint8_t& out) {
  if (ended_ || !CurrentContext) return 1;
  if (readCursor_ >= readCount_) {
    uint16_t count = kTagReadSize;
    const int16_t status = resourceHandle_ != 0
                               ? ResourceRead(resourceHandle_, readBuffer_, &count)
                               : RecordRead(CurrentContext->recordHandle, readBuffer_, &count);
    // A failed read, an empty one and a count above the buffer all end the text; ended_ then keeps
    // the source from being asked again.
    readCount_ = status == 0 && count <= kTagReadSize ? count : 0;
    readCursor_ = 0;
    if (readCount_ == 0) {
      ended_ = true;
      return 1;
    }
  }
  out = readBuffer_[readCursor_++];
  return 0;
}

void TagTokenWriter::TextCharWrite(uint8_t byte) {
  // Room for two bytes is asked each time because "<" is doubled: "a<b" goes out as "a<<b".
  // Flushing early keeps the pair in one run.
  if (runLength_ + 2 > sizeof run_) TextRunFlush();
  run_[runLength_++] = byte;
  if (byte == kTextLess) run_[runLength_++] = byte;
}

void TagTokenWriter::TextRunFlush() {
  if (runLength_ == 0) return;
  TagWrite(MainOut(), run_, runLength_);
  runLength_ = 0;
}

// ---- Spans -------------------------------------------------------------------

int16_t TagTokenWriter::SpanBeginHandle() {
  const uint32_t id = SpanBeginRead(Reader());
  if (id == kIgnoredDefinition) return 0;
  char name[kTagNameSize] = {};
  int16_t kind = 0;
  if (FieldInfoGet(Bank(), id, name, &kind) != 0) return 1;
  name[sizeof name - 1] = '\0';
  switch (kind) {
    // A note's opening code comes from the paragraph-format token, which carries its size.
    case kKindNote:
    case kKindPopup:
      return 0;
    case kKindJumpDestination:
    case kKindBookmark:
      // This takes the span's text and end token out of the stream, so the id digits do not appear
      // in the main file.
      JumpOrBookmarkWrite(kind);
      return 0;
    case kKindHighlighter:
      TagText(MainOut(), "<PN:");
      break;
    default:
      TagText(MainOut(), "<FD:");
      break;
  }
  QuotedNameWrite(name, MainOut());
  TagText(MainOut(), ">");
  return 0;
}

// The span's text is the decimal id of the destination or bookmark
// resource; the span ends here, with its end token consumed.
void TagTokenWriter::JumpOrBookmarkWrite(int16_t kind) {
  char digits[kSpanDigitsMax + 1] = {};
  size_t count = 0;
  bool overlong = false;
  uint8_t byte = 0;
  while (HostByteGet(byte) == 0) {
    if (byte == kCodeSpan) {
      uint8_t subCode = 0;
      if (HostByteGet(subCode) == 0) SpanEndRead(Reader());
      break;
    }
    // Bytes past the limit are dropped, but reading goes on to the span's end; such a span then
    // writes nothing.
    if (count < kSpanDigitsMax)
      digits[count++] = static_cast<char>(byte);
    else
      overlong = true;
  }
  if (overlong) return;
  uint64_t value = 0;
  // Stops at the first byte that is no digit: "12x4" gives 12. The limit is tested after each
  // digit, so the 64-bit value cannot overflow, and 4294967296 writes nothing.
  for (size_t i = 0; i < count && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(digits[i] - '0');
    if (value > UINT32_MAX) return;
  }
  char name[256];
  if (!ResourceNameRead(static_cast<uint32_t>(value), name)) return;
  TagText(MainOut(), kind == kKindJumpDestination ? "<JD:" : "<BK:");
  QuotedNameWrite(name, MainOut());
  TagText(MainOut(), ">");
}

int16_t TagTokenWriter::SpanEndHandle() {
  const uint32_t id = SpanEndRead(Reader());
  if (id == kIgnoredDefinition) return 0;
  char name[kTagNameSize] = {};
  int16_t kind = 0;
  if (FieldInfoGet(Bank(), id, name, &kind) != 0) return 1;
  name[sizeof name - 1] = '\0';
  switch (kind) {
    case kKindPopup:
    case kKindJumpDestination:
    case kKindBookmark:
      return 0;
    case kKindNote:
      // Outside every body the note's "<LT>", when it was the last thing
      // written, becomes the note's end.
      if (CurrentContext->nestDepth == 0) {
        // Cleared before the write, since TagWrite would otherwise put the held-back "<LT>" out
        // first.
        if (CurrentTagWriter) CurrentTagWriter->bodyEndPending = false;
        TagText(MainOut(), "</NT>");
      }
      return 0;
    case kKindHighlighter:
      TagText(MainOut(), "</PN>");
      return 0;
    default:
      TagText(MainOut(), "</FD:");
      QuotedNameWrite(name, MainOut());
      TagText(MainOut(), ">");
      return 0;
  }
}

int16_t TagTokenWriter::BodyEndHandle() {
  FilterContext& context = *CurrentContext;
  if (context.nestDepth > 0) {
    // Only one end can be held back. When two bodies close in a row the first "<LT>" goes out here
    // and the second waits.
    BodyEndFlush();
    if (CurrentTagWriter) CurrentTagWriter->bodyEndPending = true;
    // Lowered here so that a note end following the outermost body finds 0: note (1), body end (0,
    // "<LT>" held), note end writes "</NT>" in its place.
    --context.nestDepth;
  } else {
    TagText(MainOut(), "<PB>");
  }
  return 0;
}

// ---- Character format ------------------------------------------------------

int16_t TagTokenWriter::CharFormatTokenHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  StreamReader& reader = Reader();
  BufferedFile* out = MainOut();
  switch (subCode) {
    case kCharStyleId: {
      const uint32_t id = CharStyleIdRead(reader);
      if (id == 0) {
        TagText(out, "</CS>");
        return 0;
      }
      char name[256];
      if (!ResourceNameRead(id, name)) return 1;
      TagText(out, "<CS:");
      QuotedNameWrite(name, out);
      TagText(out, ">");
      // Asked only after the name was read, so a style whose name fails is not marked as defined.
      if (SeenIdCheck(id) == 0) CharStyleDefinitionWrite(id, "CS", name);
      return 0;
    }
    case kCharBold: case kCharItalic: case kCharUnderline: case kCharStrikeout:
    case kCharHidden: case kCharCd: case kCharOutline: case kCharShadow: {
      // The eight sub-codes run in bit order: kCharBold + 2 gives bit 0x04 and "UN". After the
      // read, a set presence bit gives "<UN+>" or "<UN->", a clear one "<UN>".
      const uint8_t bit = static_cast<uint8_t>(1u << (subCode - kCharBold));
      CharAttributeRead(reader, bit, presence_, charFormat_);
      const char* letters = kAttributeCodes[subCode - kCharBold];
      if (presence_ & bit)
        TagFormat(out, "<%s%c>", letters, (charFormat_.attributes & bit) ? '+' : '-');
      else
        TagFormat(out, "<%s>", letters);
      return 0;
    }
    case kCharFont: {
      CharFontRead(reader, presence_, charFormat_);
      if (!(presence_ & kHasFont)) {
        TagText(out, "<FT>");
        return 0;
      }
      char name[256];
      if (!ResourceNameRead(charFormat_.fontId, name)) return 1;
      TagText(out, "<FT:");
      QuotedNameWrite(name, out);
      FontSuffixWrite(charFormat_, out);
      TagText(out, ">");
      return 0;
    }
    case kCharSize:
      CharSizeRead(reader, presence_, charFormat_);
      if (presence_ & kHasSize)
        TagFormat(out, "<PT:%i>", charFormat_.size / 20);
      else
        TagText(out, "<PT>");
      return 0;
    case kCharColor:
      CharColorRead(reader, presence_, charFormat_);
      ColorCode("FC", presence_ & kHasColor, charFormat_.color);
      return 0;
    case kCharBackColor:
      CharBackColorRead(reader, presence_, charFormat_);
      ColorCode("BC", presence_ & kHasBackColor, charFormat_.backColor);
      return 0;
    case kCharOffset:
      CharOffsetRead(reader, presence_, charFormat_);
      // The sign picks the code and the measure is positive: 720 gives "<SB:0.5>", -720
      // "<SP:0.5>"; an offset of 0 that is present goes out as "<SP:0>".
      if (!(presence_ & kHasOffset))
        TagText(out, "</SS>");
      else if (charFormat_.offset > 0)
        MeasureCode("SB", charFormat_.offset);
      else
        MeasureCode("SP", -static_cast<int32_t>(charFormat_.offset));
      return 0;
    case kCharComment:
      CommentCopy();
      return 0;
    default:
      TokenRestDrop();
      return 0;
  }
}

// "<CM>", the comment's bytes unchanged, "</CM>".
void TagTokenWriter::CommentCopy() {
  uint16_t length = StreamLengthRead(Reader());
  BufferedFile* out = MainOut();
  TagText(out, "<CM>");
  // The bytes bypass the run, so a "<" is not doubled here and a long comment needs no buffer of
  // its full length.
  uint8_t piece[kCommentPiece];
  while (length > 0) {
    const uint16_t n = length < kCommentPiece ? length : kCommentPiece;
    const bool ended = HostBytesGet(*this, piece, n) != 0;
    if (ended) break;
    TagWrite(out, piece, n);
    length = static_cast<uint16_t>(length - n);
  }
  TagText(out, "</CM>");
}

// ---- Paragraph format ------------------------------------------------------

void TagTokenWriter::ParaStyleWrite(uint32_t id) {
  if (id == 0) return;
  char name[256];
  if (!ResourceNameRead(id, name)) return;
  TagText(MainOut(), "<PS:");
  QuotedNameWrite(name, MainOut());
  TagText(MainOut(), ">");
  // A first use also writes the definition. Without a seen set the answer is 0 each time, so every
  // use writes one.
  if (SeenIdCheck(id) != 0 || !CurrentTagWriter) return;
  BufferedFile* definitions = CurrentTagWriter->definitionFile;
  TagText(definitions, "<PA:");
  QuotedNameWrite(name, definitions);
  // Finishes the line begun above: it writes to the same definition file and ends it with ">" CR
  // LF even when the style cannot be read.
  ParaStyleAttributesWrite(id);
}

int16_t TagTokenWriter::ParaFormatTokenHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  StreamReader& reader = Reader();
  BufferedFile* out = MainOut();
  ParaFormat& para = paraFormat_;
  switch (subCode) {
    case kParaStyleId:
      ParaStyleWrite(ParaStyleIdRead(reader));
      return 0;
    case kParaJustify:
      ParaJustifyRead(reader, para);
      if (para.justify < 4) TagText(out, kJustifyCodes[para.justify]);
      return 0;
    case kParaLineHeight:
      ParaLineHeightRead(reader, para);
      MeasureCode("LH", para.lineHeight);
      return 0;
    case kParaLineSpacing: {
      ParaLineSpacingRead(reader, para);
      // Low byte whole lines, high byte 256ths: 0x4002 gives "<LS:2.25>". Less than one line
      // writes nothing.
      const double lines = (para.lineSpacing & 0xFF) + (para.lineSpacing >> 8) / 256.0;
      if (lines >= 1.0) TagFormat(out, "<LS:%g>", lines);
      return 0;
    }
    case kParaWidth:
      ParaWidthRead(reader, para);
      if (para.width == 0)
        TagText(out, "<LW>");
      else
        MeasureCode("LW", para.width);
      return 0;
    case kParaSpaceBefore:
      ParaSpaceBeforeRead(reader, para);
      MeasureCode("BP", para.spaceBefore);
      return 0;
    case kParaSpaceAfter:
      ParaSpaceAfterRead(reader, para);
      MeasureCode("AP", para.spaceAfter);
      return 0;
    case kParaIndents: {
      ParaIndentsRead(reader, para);
      char left[kTagNumberSize], right[kTagNumberSize], first[kTagNumberSize];
      MeasureFormat(para.leftIndent, left);
      MeasureFormat(para.rightIndent, right);
      MeasureFormat(para.firstIndent, first);
      TagFormat(out, "<IN:%s,%s,%s>", left, right, first);
      return 0;
    }
    case kParaTabs:
      ParaTabsRead(reader, para);
      TagText(out, "<TS:");
      TabStopsWrite(para, out);
      TagText(out, ">");
      return 0;
    case kParaBorder: {
      ParaBorderRead(reader, para);
      char border[kBorderTextSize];
      BorderArgumentFormat(para.border, border);
      TagText(out, "<");
      TagText(out, border);
      TagText(out, ">");
      return 0;
    }
    case kParaNote: {
      WorkBufferHold hold;
      if (!hold.locked()) {
        // The token's data is dropped even on failure, or its bytes would be taken for text and
        // codes.
        TokenRestDrop();
        return 1;
      }
      NoteRead(reader, note_);
      char width[kTagNumberSize], height[kTagNumberSize];
      MeasureFormat(note_.width, width);
      MeasureFormat(note_.height, height);
      TagFormat(out, "<NT:%s,%s>", width, height);
      // Opens the note's body: the next body end is then held back as "<LT>" instead of written as
      // "<PB>".
      ++CurrentContext->nestDepth;
      return 0;
    }
    default:
      TokenRestDrop();
      return 0;
  }
}

// ---- Objects -----------------------------------------------------------------

int16_t TagTokenWriter::ObjectTokenHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  if (subCode == kObjectKind) {
    const uint8_t kind = ObjectKindRead(Reader());
    // Kind 0 has a null entry and 9 lies past the table, so both ends of the range matter.
    if (kind >= 1 && kind <= 8) TagText(MainOut(), kObjectKindCodes[kind]);
    return 0;
  }
  if (subCode != kObjectReference) {
    TokenRestDrop();
    return 0;
  }
  WorkBufferHold hold;
  if (!hold.locked()) {
    TokenRestDrop();
    return 1;
  }
  ObjectRefRead(Reader(), object_);
  ObjectReferenceWrite();
  return 0;
}

void TagTokenWriter::ObjectReferenceWrite() {
  // Definitions are asked for before the names are read, so a missing name drops only the
  // reference.
  ObjectDefinitionsEnsure(object_.objectId, object_.classId);
  char objectName[256], className[256];
  if (!ResourceNameRead(object_.objectId, objectName) ||
      !ResourceNameRead(object_.classId, className))
    return;
  BufferedFile* out = MainOut();
  TagText(out, "<OB:");
  QuotedNameWrite(objectName, out);
  TagText(out, ",");
  QuotedNameWrite(className, out);
  if (object_.width != 0 || object_.height != 0) {
    char width[kTagNumberSize], height[kTagNumberSize];
    MeasureFormat(object_.width, width);
    MeasureFormat(object_.height, height);
    TagFormat(out, ",%s,%s", width, height);
  }
  if (BorderGiven(object_.border)) {
    char values[kBorderTextSize];
    BorderValuesFormat(object_.border, values);
    // Here the border follows "BR," as plain arguments, so the values are taken without the "BR:"
    // that BorderArgumentFormat puts in front.
    TagText(out, ",BR,");
    TagText(out, values);
  }
  TagText(out, ">");
}

}  // namespace lore
