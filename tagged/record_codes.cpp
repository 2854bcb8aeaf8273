// The content codes that structure the text: records with their levels and
// groups, paragraph and line ends, tabs and page breaks, the header and the
// footer, and the misplaced include code.
#include <cstdint>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "tagged/content_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint16_t kClassHeaderFooter = 5;
// Errors raised while ending the text, or for an end code with nothing open, carry these letters
// even when the text was a footer.
constexpr TagCode kHeaderLetters = MakeCode('H', 'E');
constexpr uint32_t kPercentFull = 100;

FilterContext& Ctx() { return *CurrentContext; }

// The host's progress callback at each record; its non-zero answer ends
// the pass.
void ProgressReportAtRecord() {
  FilterContext& ctx = Ctx();
  const uint32_t size = Reader.scanner.Size();
  // One step is a hundredth of the file but at least 1, so the division below cannot be by zero. A
  // file of 25000 bytes gives step 250, and position 5000 reports 20. A file of 150 bytes gives
  // step 1, and its last positions would exceed 100 without the cap.
  if (Reader.recordCounter == 0) Reader.progressStep = size / 100 > 1 ? size / 100 : 1;
  if (ctx.progressProc == nullptr) return;
  uint64_t percent = static_cast<uint64_t>(Reader.scanner.Position()) / Reader.progressStep;
  if (percent > kPercentFull) percent = kPercentFull;
  const int16_t answer =
      ctx.progressProc(ctx.callbackData, static_cast<int16_t>(percent), Reader.recordCounter);
  ++Reader.recordCounter;
  if (answer != 0) {
    Reader.cancelled = true;
    ConversionStatus = answer;
  }
}

// A record with a level begins with one heading code and paraPending set. The first paragraph end
// writes the second heading code before its own code; clearing the flag keeps later paragraphs
// from repeating it.
void ParagraphEnd() {
  FilterContext& ctx = Ctx();
  if (ctx.paraPending) {
    ctx.paraPending = 0;
    TextByteAppend(kCodeHeading);
  }
  TextByteAppend(kCodeParagraphEnd);
}

// Ends the header or footer text: it goes to its resource unless it was
// dropped; the resource is closed and the output buffer emptied.
void HeaderFooterEnd() {
  FilterContext& ctx = Ctx();
  OpenSpansClose(kHeaderLetters);
  ctx.textOn = 0;
  Reader.state.hfOpen = 0;
  OutputBuffer* out = CurrentOutputBuffer;
  // The flag is also set when the resource could not be created, so that text is reported here too
  // and not written.
  if (Reader.state.hfTooLong) {
    ParseErrorReport(parse_error::kHeaderTooLong, kHeaderLetters);
  } else if (ctx.fullPass && Reader.hfResourceOpen && out != nullptr && out->used > 0) {
    const int16_t status = ResourceWrite(ctx.objectHandle, out->data, out->used);
    if (status != 0) ReaderEngineFailed(status);
  }
  // The resource is closed whether or not anything was written, and the flag is cleared first so
  // that it is closed once.
  if (Reader.hfResourceOpen) {
    Reader.hfResourceOpen = false;
    const int16_t status = ResourceClose(ctx.objectHandle);
    if (status != 0) ReaderEngineFailed(status);
  }
  // Without this, header text left in the buffer would run into the text of the next record.
  if (out != nullptr) out->used = 0;
}

// What is still open is closed from the inside out: note and popup bodies, then a header or
// footer, then the previous record. Only then is the new record made. Both stop checks come before
// RecordNew, so an engine failure or a cancel by the host creates no further record.
void RecordCode(TagCode code) {
  FilterContext& ctx = Ctx();
  BodiesClose(code, true);
  HeaderFooterForceEnd();
  RecordEnd(code);
  if (ReaderStopped()) return;
  ProgressReportAtRecord();
  if (ReaderStopped()) return;
  uint32_t levelId = 0;
  if (ColonOptional()) {
    char name[kNameBufferSize];
    // A name that cannot be read skips the lookup. An unknown level is reported, and the record is
    // still made, with level 0 and no heading.
    if (NameRead(name, code) && LevelFind(ctx.lorebankHandle, name, &levelId) != 0) {
      levelId = 0;
      ParseErrorReport(parse_error::kLevelName, code);
    }
  }
  // recordName is both input and output: it holds the previous record's name going in and the new
  // one's coming out, which chains the records in file order. The first record passes null.
  const char* follow = ctx.recordName[0] != '\0' ? ctx.recordName : nullptr;
  const int16_t status =
      RecordNew(ctx.lorebankHandle, follow, levelId, ctx.recordName, &ctx.recordHandle);
  ctx.recordName[kRecordNameSize - 1] = '\0';
  if (status != 0) {
    MessageReportFormat("Error %i in Record New.", status);
    ReaderEngineFailed(status);
    return;
  }
  // Set only after RecordNew succeeded, so RecordEnd does not close a handle that was never
  // opened.
  Reader.recordOpen = true;
  ctx.textOn = 1;
  const int16_t listed = RecordListAdd(ctx.listHandle, ctx.recordName);
  if (listed != 0) {
    ReaderEngineFailed(listed);
    return;
  }
  if (levelId != 0) {
    ctx.paraPending = 1;
    TextByteAppend(kCodeHeading);
  }
}

void GroupCode(TagCode code) {
  FilterContext& ctx = Ctx();
  char name[kNameBufferSize];
  // The name is read before the check for an open record, so the argument is consumed in either
  // case.
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  // Only the record being read joins a group.
  if (!Reader.recordOpen) return;
  uint32_t groupId = 0;
  // Creation is tried first and fails for a group that exists, in which case the lookup supplies
  // its id. If both fail the code is dropped without an error.
  if (GroupCreate(ctx.lorebankHandle, name, &groupId) != 0 &&
      GroupFind(ctx.lorebankHandle, name, &groupId) != 0) {
    return;
  }
  (void)RecordGroupAdd(ctx.lorebankHandle, groupId, ctx.recordName);
}

void ParagraphCode(TagCode) { ParagraphEnd(); }
void LineBreakCode(TagCode) { TextByteAppend(kCodeLineBreak); }
void TabCode(TagCode) { TextByteAppend(kCodeTab); }

void PageBreakCode(TagCode) {
  // Inside a note or popup body code 11 would end the body.
  if (Ctx().nestDepth != 0) {
    ParagraphEnd();
  } else {
    TextByteAppend(kCodeBodyEnd);
  }
}

// Handles both letters pairs in both forms; an end code of either kind ends whichever text is
// open.
void HeaderFooterCode(TagCode code) {
  FilterContext& ctx = Ctx();
  if (code.endForm) {
    if (!Reader.state.hfOpen) {
      ParseErrorReport(parse_error::kHeaderNotStarted, kHeaderLetters);
      return;
    }
    HeaderFooterEnd();
    return;
  }
  // textOn is set by an open record and by an open header or footer, so this refuses a header
  // inside either.
  if (ctx.textOn) {
    ParseErrorReport(parse_error::kHeaderInRecord, code);
    return;
  }
  Reader.state.hfTooLong = 0;
  if (ctx.fullPass) {
    const char* name = code.Is('H', 'E') ? "Header" : "Footer";
    if (ResourceCreate(ctx.lorebankHandle, name, kClassHeaderFooter, 0, nullptr,
                       &ctx.objectHandle) == 0) {
      Reader.hfResourceOpen = true;
    } else {
      ParseErrorReport(parse_error::kHeaderExists, code);
      Reader.state.hfTooLong = 1;
    }
  }
  // Earlier text must leave the buffer first, because HeaderFooterEnd writes the whole buffer to
  // the resource.
  OutputFlush();
  Reader.state.hfOpen = 1;
  ctx.textOn = 1;
}

void IncludeCode(TagCode code) { ParseErrorReport(parse_error::kMisplacedInclude, code); }

}  // namespace

// For a header or footer whose end code never came: the fault is reported, and the text read so
// far is still ended in the usual way.
void HeaderFooterForceEnd() {
  if (!Reader.state.hfOpen) return;
  ParseErrorReport(parse_error::kHeaderInRecord, kHeaderLetters);
  HeaderFooterEnd();
}

// Does nothing without an open record, so it can be called at any record boundary. Spans, the
// pending heading code and the buffered text must go out before the record's handle is closed.
void RecordEnd(TagCode code) {
  FilterContext& ctx = Ctx();
  if (!Reader.recordOpen) return;
  OpenSpansClose(code);
  // A record with no paragraph end still needs the second heading code of its pair.
  if (ctx.paraPending) {
    ctx.paraPending = 0;
    TextByteAppend(kCodeHeading);
  }
  OutputFlush();
  ctx.textOn = 0;
  Reader.recordOpen = false;
  const int16_t status = RecordClose(ctx.recordHandle, 0);
  if (status != 0) ReaderEngineFailed(status);
}

void RecordCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'R', 'D', RecordCode);
  CodeTableSet(table, 'G', 'R', GroupCode);
  CodeTableSet(table, 'H', 'R', ParagraphCode);
  CodeTableSet(table, 'C', 'R', LineBreakCode);
  CodeTableSet(table, 'T', 'B', TabCode);
  CodeTableSet(table, 'P', 'B', PageBreakCode);
  CodeTableSet(table, 'H', 'E', HeaderFooterCode);
  CodeTableSet(table, 'F', 'O', HeaderFooterCode);
  CodeTableSet(table, 'D', 'I', IncludeCode);
  CodeTableSet(table, 'C', 'M', CommentCode);
}

}  // namespace lore
