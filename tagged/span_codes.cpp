// The content codes that mark stretches and points of the text: fields,
// highlighters, bookmarks and jump destinations.
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/link_builders.h"
#include "framework/stream_writer.h"
#include "tagged/content_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

FilterContext& Ctx() { return *CurrentContext; }

void FieldCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  uint32_t id = 0;
  if (FieldFind(Ctx().lorebankHandle, name, kKindField, &id) != 0 || id == 0) return;
  if (!code.endForm) {
    // Without room to remember it the span is not begun.
    if (Reader.openFieldCount >= kOpenFieldLimit) return;
    Reader.openFields[Reader.openFieldCount++] = id;
    SpanBeginWrite(CurrentStream(), id);
    return;
  }
  // Only a field begun in this record is ended.
  for (int i = Reader.openFieldCount - 1; i >= 0; --i) {
    if (Reader.openFields[i] != id) continue;
    std::memmove(&Reader.openFields[i], &Reader.openFields[i + 1],
                 (Reader.openFieldCount - 1 - i) * sizeof Reader.openFields[0]);
    --Reader.openFieldCount;
    SpanEndWrite(CurrentStream(), id);
    return;
  }
}

void PenCode(TagCode code) {
  uint32_t& pen = Reader.state.penId;
  if (code.endForm) {
    if (pen == 0) {
      ParseErrorReport(parse_error::kPenEnd, code);
      return;
    }
    SpanEndWrite(CurrentStream(), pen);
    pen = 0;
    return;
  }
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  uint32_t id = 0;
  if (FieldFind(Ctx().lorebankHandle, name, kKindHighlighter, &id) != 0 || id == 0) return;
  // One highlighter at a time: a new one ends the open one.
  if (pen != 0) SpanEndWrite(CurrentStream(), pen);
  pen = id;
  SpanBeginWrite(CurrentStream(), pen);
}

void BookmarkCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  uint32_t id = 0;
  if (BookmarkDefine(&id, name) == kBuildOk) (void)BookmarkInsert(&id);
}

void JumpDestinationCode(TagCode code) {
  FilterContext& ctx = Ctx();
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  uint32_t span = 0;
  if (FieldFind(ctx.lorebankHandle, "", kKindJumpDestination, &span) != 0 || span == 0) return;
  // The destination's resource is found, or made and closed, in every pass.
  uint32_t id = 0;
  if (ResourceFind(ctx.lorebankHandle, name, kClassJumpDestination, &id) != 0) {
    id = 0;
    uint32_t handle = 0;
    if (ResourceCreate(ctx.lorebankHandle, name, kClassJumpDestination, 0, &id, &handle) != 0)
      return;
    (void)ResourceClose(handle);
  }
  char digits[16];
  DecimalFormat(id, digits, sizeof digits);
  SpanBeginWrite(CurrentStream(), span);
  TextAppend(digits);
  SpanEndWrite(CurrentStream(), span);
}

}  // namespace

void SpanCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'F', 'D', FieldCode);
  CodeTableSet(table, 'P', 'N', PenCode);
  CodeTableSet(table, 'B', 'K', BookmarkCode);
  CodeTableSet(table, 'J', 'D', JumpDestinationCode);
}

}  // namespace lore
