#include "wordperfect/wp_group_notes.h"

#include <cstdio>

#include "framework/builders_common.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"

namespace lore {

namespace {

// 0xD5: subfunctions 0 and 1 are headers, 2 and 3 footers; the text begins
// 18 bytes into the data.
constexpr uint8_t kSubFooterFirst = 2;
constexpr uint8_t kSubHeaderFooterLast = 3;
constexpr uint64_t kHeaderTextOffset = 18;

// 0xD6: flags byte, note number word, then for a footnote a count byte c,
// 2c bytes and 11 more before the text; for an endnote 4 bytes.
constexpr uint8_t kSubFootnote = 0;
constexpr uint8_t kSubEndnote = 1;
constexpr size_t kNoteFlags = 0;
constexpr size_t kNoteNumber = 1;
constexpr size_t kNoteCount = 3;
constexpr uint64_t kFootnoteTextBase = 4 + 11;
constexpr uint64_t kEndnoteTextOffset = 3 + 4;
constexpr uint8_t kNoteAnchorIsChar = 0x80;  // the anchor is one character

constexpr char kFootnoteStyle[] = "Footnote";
constexpr char kContinued[] = " -- Continued --";

// Restores the reader state a header or footer changed, on every path.
struct SavedReader {
  WpState state;
  uint8_t textOn;
  uint8_t inHeaderFooter;
  uint16_t objectMode;
  uint32_t objectHandle;
};

void ReaderRestore(WpGroupEnv& env, const SavedReader& saved) {
  FilterContext& ctx = env.Context();
  env.State() = saved.state;
  ctx.textOn = saved.textOn;
  ctx.objectMode = saved.objectMode;
  ctx.objectHandle = saved.objectHandle;
  env.InHeaderFooter() = saved.inHeaderFooter;
}

void LinkClose(WpGroupEnv& env) {
  StreamWriter& w = env.Stream();
  w.StreamByteWrite(kTokenLink);
  w.StreamByteWrite(kLinkEnd);
  w.StreamByteWrite(0);
  env.Context().linkKind = kLinkKindNone;
}

struct NoteRun {
  LinkRecord* link;
  uint32_t span;
  bool spanFound;
  char letter;
};

void NoteSpanBegin(WpGroupEnv& env, const NoteRun& run) {
  if (run.spanFound) SpanBeginWrite(env.Stream(), run.span);
}
void NoteSpanEnd(WpGroupEnv& env, const NoteRun& run) {
  if (run.spanFound) SpanEndWrite(env.Stream(), run.span);
}

// After each code of a note: a note that fills the buffer goes on in a new
// popup, the two joined by " -- Continued --" and a lettered anchor.
void NoteSplitCheck(WpGroupEnv& env, void* data) {
  auto& run = *static_cast<NoteRun*>(data);
  if (env.OutputUsed() <= kNoteSplitAt) return;
  StreamWriter& w = env.Stream();
  FilterContext& ctx = env.Context();
  if (ctx.paraPending) {
    ctx.paraPending = 0;
    w.StreamByteWrite(kCodeHeading);
  }
  w.StreamByteWrite(kCodeParagraphEnd);
  WpTextWrite(env, kContinued);
  w.StreamByteWrite(kCodeBodyEnd);
  NoteSpanEnd(env, run);
  const char anchor[4] = {'(', run.letter, ')', 0};
  WpTextWrite(env, anchor);
  run.letter = run.letter == 'z' ? 'a' : static_cast<char>(run.letter + 1);
  LinkClose(env);
  env.OutputFlush();
  LinkWrite(w, *run.link, 0, 0, 0);
  NoteSpanBegin(env, run);
}

void HeaderFooter(WpGroupEnv& env, WpGroupCall& call) {
  FilterContext& ctx = env.Context();
  const bool footer = call.sub >= kSubFooterFirst;
  const SavedReader saved{env.State(), ctx.textOn, env.InHeaderFooter(), ctx.objectMode,
                          ctx.objectHandle};

  env.InHeaderFooter() = 1;
  env.OutputFlush();
  ctx.textOn = 1;
  uint32_t id = 0;
  uint32_t handle = 0;
  if (env.Bank().ResourceCreate(footer ? "Footer" : "Header", kClassHeaderFooter, 0, id,
                                handle) != 0) {
    // The lorebank has one already (a second header, a second import): the
    // group is passed over and the reader goes on as before it.
    ReaderRestore(env, saved);
    return;
  }
  ctx.objectHandle = handle;
  ctx.objectMode = 1;
  WpEmbeddedRun(env, call.DataPos() + kHeaderTextOffset, call.DataEnd());
  env.OutputFlush();
  ctx.objectMode = 0;
  env.Bank().ResourceClose(handle);

  env.OutputDiscard();
  ReaderRestore(env, saved);
}

void Note(WpGroupEnv& env, WpGroupCall& call) {
  uint8_t head[kNoteCount + 1] = {};
  const size_t headSize = call.sub == kSubFootnote ? kNoteCount + 1 : kNoteCount;
  if (!RangeFits(0, headSize, call.length) ||
      !env.Input().ReadAt(call.DataPos(), head, headSize))
    return;
  WpGroupBank& bank = env.Bank();
  if (!bank.WorkBufferLock()) return;

  FilterContext& ctx = env.Context();
  StreamWriter& w = env.Stream();
  const int16_t savedLeft = env.IndentLeft();
  const int16_t savedRight = env.IndentRight();
  const ParaFormat savedPara = env.ScratchPara();
  env.IndentLeft() = 0;
  env.IndentRight() = 0;
  env.ScratchPara() = ParaFormat{};

  LinkRecord link{};
  link.kind = kLinkPopup;
  link.popupWidth = kNotePopupWidth;
  link.popupHeight = kNotePopupHeight;
  bank.ResourceFind(kFootnoteStyle, kClassLinkStyle, link.styleId);
  const uint16_t number = LoadU16le(head + kNoteNumber);
  env.NoteNumber() = number;

  NoteRun run{&link, 0, false, 'a'};
  env.OutputFlush();
  LinkWrite(w, link, 0, 0, 0);
  run.spanFound = bank.FieldFind("", kKindPopup, run.span) == 0;
  NoteSpanBegin(env, run);
  const int16_t savedDepth = ctx.nestDepth;
  ctx.nestDepth = static_cast<int16_t>(savedDepth + 1);

  const uint64_t textOffset = call.sub == kSubFootnote
                                  ? kFootnoteTextBase + 2u * head[kNoteCount]
                                  : kEndnoteTextOffset;
  WpEmbeddedRun(env, call.DataPos() + textOffset, call.DataEnd(), NoteSplitCheck, &run);

  ctx.nestDepth = savedDepth;
  w.StreamByteWrite(kCodeBodyEnd);
  NoteSpanEnd(env, run);
  if (head[kNoteFlags] & kNoteAnchorIsChar) {
    const char anchor[2] = {static_cast<char>(number & 0xFF), 0};
    WpTextWrite(env, anchor);  // an anchor below 32 is dropped
  } else {
    char anchor[16];
    std::snprintf(anchor, sizeof anchor, "(%u)", static_cast<unsigned>(number));
    WpTextWrite(env, anchor);
  }
  LinkClose(env);
  bank.WorkBufferUnlock();

  env.IndentLeft() = savedLeft;
  env.IndentRight() = savedRight;
  env.ScratchPara() = savedPara;
}

}  // namespace

void WpHeaderFooterGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (!env.Context().fullPass || call.sub > kSubHeaderFooterLast) return;
  HeaderFooter(env, call);
}

void WpNoteGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub == kSubFootnote || call.sub == kSubEndnote) Note(env, call);
}

}  // namespace lore
