// The records of a Lexis/Nexis import: the import main with its passes,
// record start and end with progress and groups, and the title record.
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "plaintext/lexis_import.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

constexpr uint16_t kMaskFont = 0x100;
constexpr uint16_t kMaskSize = 0x200;
constexpr uint16_t kBodySize = 180;
constexpr uint8_t kJustifyCentre = 1;
constexpr int16_t kResultFailed = 2;
constexpr int16_t kResultForeign = 3;

// Each call overwrites the id, so the last level enumerated remains. userData is the address of
// levelLast.
int16_t LevelLastKeep(char*, uint32_t levelId, int16_t, intptr_t userData) {
  *reinterpret_cast<uint32_t*>(userData) = levelId;
  return 0;
}

// The record of the running call follows the one the context names; the
// new record's name replaces it.
int16_t RecordMake(uint32_t level) {
  FilterContext& ctx = *CurrentContext;
  int16_t status = RecordNew(ctx.lorebankHandle, ctx.recordName, level, ctx.recordName,
                             &ctx.recordHandle);
  // Terminated before the status is looked at, because the name is used again for the list and for
  // the next record.
  ctx.recordName[kRecordNameSize - 1] = '\0';
  if (status != 0) return status;
  return RecordListAdd(ctx.listHandle, ctx.recordName);
}

int16_t Percent(const Conversion& c) {
  if (c.in.size == 0) return 0;
  // Worked in 64 bits: from a position of 42,949,673 on, the product no longer fits 32.
  const uint64_t percent = static_cast<uint64_t>(c.in.pos) * 100u / c.in.size;
  return static_cast<int16_t>(percent > 100 ? 100 : percent);
}

// The group of the current library and file ("LIBRARY.FILE").
int16_t GroupDefine(Conversion& c, bool joining) {
  char name[kGroupNameSize] = {};
  FieldSet(name, c.groupLibrary);
  if (c.groupFile[0]) {
    FieldAppend(name, ".");
    FieldAppend(name, c.groupFile);
  }
  c.groupId = 0;
  if (!name[0]) return 0;
  const uint32_t bank = CurrentContext->lorebankHandle;
  // A failed create may mean that the group exists, so it is looked up by name. If that fails too
  // the id is 0, and the failure is reported only when records are to join the group.
  if (GroupCreate(bank, name, &c.groupId) == 0) return 0;
  const int16_t status = GroupFind(bank, name, &c.groupId);
  if (status != 0) c.groupId = 0;
  return joining ? status : 0;
}

bool GroupChanged(const Conversion& c) {
  return !Equal(c.groupLibrary, c.current.library) || !Equal(c.groupFile, c.current.file);
}

}  // namespace

bool Stopped(const Conversion& c) { return c.status != 0 || c.parseError != 0 || c.in.endOfSource; }

// Inside a footnote no record is made and 0 is returned, so callers carry on and their text stays
// in the popup.
int16_t RecordStart(Conversion& c, uint32_t level) {
  if (c.noteMode == NoteMode::kInNote) return 0;
  // A reader stopped by the engine or the host makes no further record.
  if (c.status != 0) return c.status;
  FilterContext& ctx = *CurrentContext;
  // The host is asked before the record is made. A nonzero answer becomes the status, which stops
  // further records, and the cancel mark lets the import main tell it from an error.
  if (ctx.progressProc) {
    const int16_t answer = ctx.progressProc(ctx.callbackData, Percent(c), c.progressCount);
    ++c.progressCount;
    if (answer != 0) {
      c.status = answer;
      c.cancelled = true;
      return answer;
    }
  }
  c.status = RecordMake(level);
  if (c.status != 0) return c.status;
  ++c.recordsMade;
  const bool joining = c.levelPass && c.fullPass;
  // The group is looked up only when the library or file changes; records in between reuse its id.
  // The names are copied first because GroupDefine builds from them.
  if (GroupChanged(c)) {
    FieldSet(c.groupLibrary, c.current.library);
    FieldSet(c.groupFile, c.current.file);
    const int16_t status = GroupDefine(c, joining);
    if (joining && status != 0) return c.status = status;
  }
  if (joining && c.groupId != 0) {
    c.status = RecordGroupAdd(ctx.lorebankHandle, c.groupId, ctx.recordName);
    if (c.status != 0) return c.status;
  }
  ctx.textOn = 1;
  c.currentLevel = level;
  c.lastLineBreak = false;
  // Opens the heading; RecordEnd writes the same code again to close it. Body records of level 0
  // have neither.
  if (level != 0) OutputByteWrite(kCodeHeading);
  if (level == 0 && (c.keepLayout || c.kind == Kind::kAutoCite)) {
    // Body text in Courier New 9 pt.
    c.noteFont.size = kBodySize;
    StreamWriter& w = TokenStream(c);
    CharFontWrite(w, kMaskFont, c.noteFont);
    CharSizeWrite(w, kMaskSize, c.noteFont);
  }
  return 0;
}

// Does nothing without an open record, so it may be called before every start. The order matters:
// popup link, staged text, closing heading code, then the flush, all before the record is closed.
int16_t RecordEnd(Conversion& c) {
  if (c.noteMode == NoteMode::kInNote) return 0;
  FilterContext& ctx = *CurrentContext;
  if (!ctx.textOn) return 0;
  // A popup still open ends with its link before the record does.
  if (c.popupOpen) FootnoteEnd(c);
  StagingFlush(c);
  if (c.currentLevel != 0) OutputByteWrite(kCodeHeading);
  OutputFlush();
  c.bytesSinceFlush = 0;
  const int16_t status = RecordClose(ctx.recordHandle, 0);
  ctx.textOn = 0;
  // Only a failure is stored, so a good close does not wipe out an earlier status.
  if (status != 0) c.status = status;
  return status;
}

// Run again for each pass: a level that cannot be created is looked up by name, and one that
// cannot be found either keeps the id 0. The result is always 0, so failures show only in the ids.
int16_t LevelsDefine(Conversion& c) {
  const uint32_t bank = CurrentContext->lorebankHandle;
  c.levelLast = 0;
  (void)LevelEnum(bank, "", "*", nullptr, 0, LevelLastKeep, reinterpret_cast<intptr_t>(&c.levelLast));
  struct Named {
    const char* name;
    uint32_t* id;
  };
  const Named levels[] = {{"Search", &c.levelSearch},
                          {"Document", &c.levelDocument},
                          {"Segment", &c.levelSegment},
                          {"SubSegment", &c.levelSubSegment},
                          {"Table", &c.levelTable}};
  // Each new level is placed after the one before it, starting from the last level the lorebank
  // already has.
  uint32_t previous = c.levelLast;
  for (const Named& level : levels) {
    *level.id = 0;
    if (LevelCreate(bank, level.name, previous, level.id) != 0 &&
        LevelFind(bank, level.name, level.id) != 0)
      *level.id = 0;
    previous = *level.id;
  }
  constexpr uint16_t kAttributeOn = 1;
  constexpr uint16_t kAttributeOff = 0;
  for (auto [kind, id] : {std::pair<int16_t, uint32_t*>{kKindNote, &c.noteDefinition},
                          std::pair<int16_t, uint32_t*>{kKindPopup, &c.popupDefinition}}) {
    *id = 0;
    if (FieldCreate(bank, "", kind, kAttributeOn, kAttributeOff, nullptr, id) != 0 &&
        FieldFind(bank, "", kind, id) != 0)
      *id = 0;
  }
  return 0;
}

int16_t TitleRecordWrite(Conversion& c) {
  if (RecordStart(c, 0) != 0) return c.status;
  StreamWriter& w = TokenStream(c);
  // Without a bitmap the record names no object.
  if (c.bitmapClass != 0 && c.titleBitmap != 0) {
    ObjectRef ref{};
    ref.classId = c.bitmapClass;
    ref.objectId = c.titleBitmap;
    ObjectRefWrite(w, ref);
  }
  ParaFormat para{};
  para.justify = kJustifyCentre;
  ParaJustifyWrite(w, para);
  return RecordEnd(c);
}

}  // namespace lore::lexis

namespace lore {

// Runs the passes the context asks for, then closes what is still open and turns status and parse
// error into the result.
int16_t LexisDocumentImport(bool keepLayout) {
  using namespace lexis;
  FilterContext* ctx = CurrentContext;
  if (!ctx) return kResultFailed;
  auto c = std::make_unique<Conversion>();
  c->keepLayout = keepLayout;
  c->levelPass = ctx->levelPass != 0;
  c->textPass = ctx->textPass != 0;
  c->fullPass = ctx->fullPass != 0;
  ctx->nestDepth = 0;
  if (c->levelPass) LevelsDefine(*c);
  if (c->textPass) {
    LevelsDefine(*c);
    TextPass(*c);
  }
  // Skipped once an earlier pass has failed or been cancelled.
  if (c->fullPass && c->status == 0) {
    LevelsDefine(*c);
    StylesDefine(*c);
    TextPass(*c);
  }
  int16_t last = 0;
  if (ctx->textOn) {
    // RecordEnd does nothing while a footnote is being read, so the footnote has to be ended
    // first.
    FootnoteCloseOpen(*c);
    last = RecordEnd(*c);
  }
  InputClose(*c);
  // Tested first, since the host's nonzero answer is also in the status and would otherwise count
  // as a failure.
  if (c->cancelled) return 0;
  // A status of exactly 2 is held back until after the next test, so a source that gave a parse
  // error and no record is reported as foreign (3). A parse error after five records, with status
  // 0, ends as 0.
  if (last != 0 || (c->status != 0 && c->status != kResultFailed)) return kResultFailed;
  if (c->parseError != 0 && c->recordsMade == 0) return kResultForeign;
  if (c->status == kResultFailed) return kResultFailed;
  return 0;
}

}  // namespace lore
