// Notes and popup windows: bodies of text inside the record's stream, each
// ended by code 11. A body's text stays in the output buffer until it ends;
// a body that does not fit is dropped whole.
#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/link_builders.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "tagged/content_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint16_t kDefaultNoteSize = 2880;  // two inches
constexpr uint16_t kBodyTextLimit = 3900;
constexpr uint16_t kRecordInPopup = 47;
constexpr uint8_t kLinkKindPopup = 4;

FilterContext& Ctx() { return *CurrentContext; }

// Before the outermost body begins: the text so far goes to the record
// (never header or footer text, which stays whole in the buffer), and what
// the record has open is remembered.
void OutermostBodyPrepare() {
  if (Ctx().nestDepth != 0) return;
  if (!Reader.state.hfOpen) OutputFlush();
  Reader.bodySnapshot = BodySnapshot{Reader.linkOpen, Reader.openFieldCount, Reader.state.penId};
}

void BodyOpened(bool popup) {
  const int16_t depth = Ctx().nestDepth;
  if (depth >= 1 && depth <= kBodyDepthLimit) Reader.bodies[depth - 1] = BodyLevel{popup, false};
}

bool BodyTooLong() {
  const OutputBuffer* out = CurrentOutputBuffer;
  if (out == nullptr || out->used < kBodyTextLimit) return false;
  ParseErrorReport(parse_error::kNoteTooLong, kFileCode);
  BodiesDrop();
  return true;
}

// Ends the innermost body: a link begun in it ends first.
void BodyEnd() {
  OpenLinkEnd();
  (void)PopupBodyEnd();
}

void NoteCode(TagCode code) {
  FilterContext& ctx = Ctx();
  if (code.endForm) {
    if (Reader.refusedBodies > 0) {
      --Reader.refusedBodies;
      return;
    }
    if (ctx.nestDepth <= 0) {
      ParseErrorReport(parse_error::kEndBeforeBegin, code);
      return;
    }
    if (!BodyTooLong()) BodyEnd();
    return;
  }
  void* buffer = nullptr;
  if (WorkBufferLock(ctx.workBuffer, &buffer) != 0) return;
  NoteRecord note;
  note.width = kDefaultNoteSize;
  note.height = kDefaultNoteSize;
  if (ColonExpect(code)) {
    int16_t width = 0;
    int16_t height = 0;
    if (MeasureItemRead(&width, code)) {
      note.width = static_cast<uint16_t>(width);
      if (CommaExpect(code) && MeasureItemRead(&height, code)) note.height = static_cast<uint16_t>(height);
    }
    if (ctx.nestDepth != 0) {
      ParseErrorReport(parse_error::kNotesNested, code);
      ++Reader.refusedBodies;
    } else if (ctx.textOn) {
      OutermostBodyPrepare();
      NoteWrite(CurrentStream(), note, 0, 0, 0);
      ctx.popupSpanId = 0;
      uint32_t span = 0;
      if (FieldFind(ctx.lorebankHandle, "", kKindNote, &span) == 0 && span != 0) {
        ctx.popupSpanId = span;
        SpanBeginWrite(CurrentStream(), span);
      }
      ++ctx.nestDepth;
      BodyOpened(false);
    }
  }
  (void)WorkBufferUnlock(ctx.workBuffer);
}

void PopupTextEndCode(TagCode) {
  FilterContext& ctx = Ctx();
  if (Reader.refusedBodies > 0) {
    --Reader.refusedBodies;
    return;
  }
  if (ctx.nestDepth <= 0) return;
  if (BodyTooLong()) return;
  BodyEnd();
  ctx.linkKind = kLinkKindPopup;
}

void PopupCode(TagCode code) {
  FilterContext& ctx = Ctx();
  if (code.endForm) {
    OpenLinkEnd();
    return;
  }
  void* buffer = nullptr;
  if (WorkBufferLock(ctx.workBuffer, &buffer) != 0) return;
  Reader.link = LinkRecord();
  LinkDef def;
  def.record = &Reader.link;
  char style[kNameBufferSize];
  if (ColonExpect(code) && NameRead(style, code)) {
    if (LinkStyleSet(def, style) != kBuildOk) {
      ParseErrorReport(parse_error::kUndefinedName, code);
    } else {
      int16_t width = 0;
      int16_t height = 0;
      if (CommaExpect(code) && MeasureItemRead(&width, code)) {
        if (PopupWidthSet(def, width) != kBuildOk) ParseErrorReport(parse_error::kNegative, code);
        if (CommaExpect(code) && MeasureItemRead(&height, code) &&
            PopupHeightSet(def, height) != kBuildOk) {
          ParseErrorReport(parse_error::kNegative, code);
        }
      }
      if (LinkOpenHere() || ctx.nestDepth >= kBodyDepthLimit || !ctx.textOn) {
        // No room for another body, or a link is open here already: the
        // popup is not made and its text end does nothing.
        ++Reader.refusedBodies;
      } else {
        OutermostBodyPrepare();
        const int16_t depth = ctx.nestDepth;
        (void)PopupLinkBegin(def);
        if (ctx.nestDepth > depth) {
          LinkOpenHere() = false;
          // The popup's link belongs to the level that holds the popup.
          Reader.bodies[ctx.nestDepth - 1] = BodyLevel{true, false};
          if (depth == 0) {
            Reader.linkOpen = true;
          } else {
            Reader.bodies[depth - 1].linkOpen = true;
          }
        } else {
          ++Reader.refusedBodies;
        }
      }
    }
  }
  (void)WorkBufferUnlock(ctx.workBuffer);
}

}  // namespace

void BodiesClose(TagCode code, bool report) {
  FilterContext& ctx = Ctx();
  Reader.refusedBodies = 0;
  while (ctx.nestDepth > 0) {
    if (report) ParseErrorReport(kRecordInPopup, code);
    if (BodyTooLong()) return;
    const bool popup =
        ctx.nestDepth <= kBodyDepthLimit && Reader.bodies[ctx.nestDepth - 1].popup;
    BodyEnd();
    // A popup's own link ends with its text.
    if (popup) OpenLinkEnd();
  }
}

void BodiesDrop() {
  FilterContext& ctx = Ctx();
  OutputBuffer* out = CurrentOutputBuffer;
  if (out != nullptr) out->used = 0;
  // Header or footer text went with it.
  if (Reader.state.hfOpen) Reader.state.hfTooLong = 1;
  ctx.nestDepth = 0;
  ctx.popupSpanId = 0;
  ctx.linkKind = kLinkKindNone;
  Reader.linkOpen = Reader.bodySnapshot.linkOpen;
  Reader.openFieldCount = Reader.bodySnapshot.openFieldCount;
  Reader.state.penId = Reader.bodySnapshot.penId;
  for (BodyLevel& b : Reader.bodies) b = BodyLevel();
}

void BodyCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'N', 'T', NoteCode);
  CodeTableSet(table, 'L', 'T', PopupTextEndCode);
  CodeTableSet(table, 'P', 'W', PopupCode);
}

}  // namespace lore
