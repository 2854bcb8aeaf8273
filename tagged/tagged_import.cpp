// The walk over the main file: the preamble up to the first record, header
// or footer code, then the records' text with the codes dispatched as they
// come, line ends and control bytes turned into the stream's codes.
#include "tagged/tagged_import.h"

#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/import_shell.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "tagged/content_codes.h"
#include "tagged/definition_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr TagCode kTextLetters = MakeCode('R', 'D');

struct CodeTables {
  CodeTable content;
  CodeTable definitions;
  CodeTables() {
    CodeTableClear(content);
    FormatCodesRegister(content);
    RecordCodesRegister(content);
    SpanCodesRegister(content);
    LinkCodesRegister(content);
    BodyCodesRegister(content);
    ObjectReferenceCodesRegister(content);
    CodeTableClear(definitions);
    StyleDefinitionCodesRegister(definitions);
    FieldDefinitionCodesRegister(definitions);
    DocumentDefinitionCodesRegister(definitions);
    ObjectDefinitionCodesRegister(definitions);
    AccessDefinitionCodesRegister(definitions);
  }
};

const CodeTables& Tables() {
  static const CodeTables tables;
  return tables;
}

FilterContext& Ctx() { return *CurrentContext; }

// The code after the '<' at the cursor, when there is one.
TagCode CodeAfterAngle() { return Reader.scanner.CodePeek(1); }

bool StartsRecordText(TagCode code) {
  return !code.endForm && (code.Is('R', 'D') || code.Is('H', 'E') || code.Is('F', 'O'));
}

// Reads the preamble up to the '<' of the first record, header or footer
// code (consumed); false at the end of the file.
bool RecordTextFind() {
  TaggedScanner& s = Reader.scanner;
  while (!s.AtEnd()) {
    const uint8_t b = s.Read();
    if (b == '<') {
      if (StartsRecordText(s.CodePeek(0))) return true;
    } else if (b == kCarriageReturn) {
      if (s.Peek() == kLineFeed) s.Read();
      ReaderLineEnd();
    } else if (b == kLineFeed || b == kFormFeed) {
      ReaderLineEnd();
    }
  }
  return false;
}

void CodeHandle() {
  TaggedScanner& s = Reader.scanner;
  const TagCode code = s.CodeRead();
  CodeDispatch(Tables().content, code);
  if (s.Peek() == '>') {
    s.Read();
  } else if (!Reader.errorFlag) {
    ParseErrorReport(parse_error::kNotTerminated, code);
  }
  Reader.errorFlag = false;
}

// A line end: a line break, unless the next line starts with a record or
// paragraph code.
void LineEndHandle() {
  ReaderLineEnd();
  TaggedScanner& s = Reader.scanner;
  if (s.Peek() == '<') {
    const TagCode next = CodeAfterAngle();
    if (!next.endForm && (next.Is('R', 'D') || next.Is('H', 'R'))) return;
  }
  TextByteAppend(kCodeLineBreak);
}

void ByteHandle(uint8_t b) {
  TaggedScanner& s = Reader.scanner;
  if (b == '<') {
    if (s.Peek() == '<') {
      // "<<" is one '<' of text.
      if (Ctx().textOn) {
        s.Read();
        TextByteAppend('<');
      }
      return;
    }
    CodeHandle();
  } else if (b >= kFirstTextByte) {
    TextByteAppend(b);
  } else if (b == kTab) {
    TextByteAppend(kCodeTab);
  } else if (b == kFormFeed) {
    ReaderLineEnd();
    // Inside a note or popup body code 11 would end the body: a form feed
    // there ends a paragraph, as a page code does.
    if (Ctx().nestDepth != 0) {
      if (Ctx().paraPending) {
        Ctx().paraPending = 0;
        TextByteAppend(kCodeHeading);
      }
      TextByteAppend(kCodeParagraphEnd);
    } else {
      TextByteAppend(kCodeBodyEnd);
    }
  } else if (b == kCarriageReturn) {
    if (s.Peek() == kLineFeed) s.Read();
    LineEndHandle();
  } else if (b == kLineFeed) {
    LineEndHandle();
  } else {
    ParseErrorReport(parse_error::kInvalidCharacter, kTextLetters);
  }
}

void MainTextRead() {
  TaggedScanner& s = Reader.scanner;
  while (!ReaderStopped()) {
    if (!Ctx().textOn) {
      if (!RecordTextFind()) break;
      Reader.documentResult = 0;
      ByteHandle('<');
      continue;
    }
    if (s.AtEnd()) break;
    ByteHandle(s.Read());
    if (Reader.textResume) {
      // The byte that filled the buffer was stored after the drop: it is a
      // piece of the dropped token, as is all the buffer holds now.
      Reader.textResume = false;
      if (CurrentOutputBuffer != nullptr) CurrentOutputBuffer->used = 0;
      if (Reader.recordOpen || Reader.state.hfOpen) Ctx().textOn = 1;
    }
  }
  // The end of the file, or of the pass, ends what is open.
  HeaderFooterForceEnd();
  RecordEnd(kFileCode);
}

}  // namespace

int16_t TaggedSourceOpen() {
  FilterContext* ctx = CurrentContext;
  if (ctx == nullptr || DocumentFile == nullptr) return kImportReadFailure;
  if (FileOpen(DocumentFile, kFileModeShared, ctx->path) != 0) return kImportReadFailure;
  ReaderFileAttach(DocumentFile, FileSizeGet(DocumentFile));
  OutputFlushHookSet(TaggedOutputFlush);
  return 0;
}

void TaggedOutputFlush() {
  OutputBuffer* out = CurrentOutputBuffer;
  if (out == nullptr || out->used == 0) return;
  FilterContext& ctx = Ctx();
  if (Reader.state.hfOpen) {
    Reader.state.hfTooLong = 1;
    out->used = 0;
    return;
  }
  if (ctx.nestDepth != 0) {
    ParseErrorReport(parse_error::kNoteTooLong, kFileCode);
    BodiesDrop();
    // No piece of the token being written may follow the dropped bytes.
    ctx.textOn = 0;
    Reader.textResume = true;
    return;
  }
  OutputFlushPlain();
  if (OutputFailureGet() != 0 && !Reader.engineFailed) ReaderEngineFailed(OutputFailureGet());
}

int16_t TaggedDocumentImport(LevelEnumProc levelStyles) {
  FilterContext& ctx = Ctx();
  TaggedReaderReset();
  Reader.state.definitionPhase = 1;
  DefinitionIncludeProcess(Tables().definitions, levelStyles);
  Reader.state.definitionPhase = 0;
  if (!ctx.fullPass && !ctx.textPass) return Reader.engineFailed ? kImportReadFailure : 0;
  Reader.state.lineNumber = 1;
  Reader.state.lineStart = 0;
  Reader.documentResult = kImportForeignFile;
  MainTextRead();
  if (Reader.engineFailed) return kImportReadFailure;
  if (Reader.cancelled) return 0;
  return Reader.documentResult;
}

}  // namespace lore
