/*
 * Converts the parts of the text that need more than plain characters: notes become popups, fields
 * become links, numbers or symbols, and bookmarks become destinations. The note and field
 * functions return how many main-text bytes the caller must skip, 0 meaning none. They share one
 * link state in the reader: a link opened by a note or a field stays open while following text is
 * converted, and WfwLinkClose ends it. Lookups in tables and field codes mostly go through
 * r.pageFile.
 */
#include "wordwin/ww_read_notes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/requests.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/link_builders.h"
#include "framework/output_buffer.h"
#include "framework/stream_writer.h"
#include "wordwin/ww_read_region.h"
#include "wordwin/ww_read_runs.h"
#include "wordwin/ww_read_text.h"

namespace lore {
namespace {

constexpr int16_t kNotePopupSize = 2880;
constexpr uint8_t kAutomaticMarkMax = 6;
constexpr uint16_t kNoteLinkRuns = 2;

// Field characters and types.
constexpr uint8_t kFieldBegin = 19;
constexpr uint8_t kFieldEnd = 21;
constexpr uint8_t kFieldRef = 3;
constexpr uint8_t kFieldFtnRef = 5;
constexpr uint8_t kFieldPageRef = 37;
constexpr uint8_t kFieldGotoButton = 50;
constexpr uint8_t kFieldAutoNumFirst = 52;
constexpr uint8_t kFieldAutoNumLast = 54;
constexpr uint8_t kFieldSymbol = 57;
constexpr uint8_t kFieldOleFirst = 55;
constexpr uint8_t kFieldOleLast = 56;
constexpr uint8_t kFieldEmbed = 58;

// A field's code is read at most this far.
constexpr uint32_t kFieldCodeMax = 512;
constexpr size_t kDestinationMax = 79;
constexpr size_t kSymbolFieldSize = 80;
constexpr uint8_t kFamilySymbol = 5;
constexpr uint8_t kCharSetSymbol = 3;

// Reads one 32-bit table entry. The position is 64-bit so that a table address plus an index
// cannot wrap before the range check; v is untouched on failure.
bool LongAt(WfwReader& r, uint64_t pos, uint32_t& v) {
  uint8_t b[4] = {};
  if (!RangeFits(pos, 4, r.fib.fileSize) || FileReadAt(&r.pageFile, static_cast<uint32_t>(pos), b, 4) != 4)
    return false;
  v = LoadU32le(b);
  return true;
}

void TextWrite(const char* text) { OutputWrite(text, static_cast<uint16_t>(std::strlen(text))); }

// The bytes of the field code from pos up to (not including) `end`, at most
// kFieldCodeMax, read through the page file.
std::string FieldCode(WfwReader& r, uint32_t pos, uint32_t end) {
  std::vector<uint8_t> bytes;
  // An end at or before pos gives length 0 instead of a wrapped difference.
  const uint32_t length = end > pos ? (end - pos < kFieldCodeMax ? end - pos : kFieldCodeMax) : 0;
  WfwRegionRead(&r.pageFile, r.fib.fileSize, pos, length, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The code's words: keyword, then the destination, which ends at white
// space, a switch or a control character.
size_t WordEnd(const std::string& code, size_t at) {
  while (at < code.size() && static_cast<uint8_t>(code[at]) > ' ' && code[at] != '\\') ++at;
  return at;
}
size_t SpaceEnd(const std::string& code, size_t at) {
  while (at < code.size() && code[at] == ' ') ++at;
  return at;
}

// A jump link to the destination, in the style "Jump". Only a link whose
// token was written awaits its end: a text pass writes none (the builder
// puts an empty link there, which reads as an end of its own).
void JumpBegin(WfwReader& r, const std::string& destination) {
  // The reader tracks a single open link, so a jump met while another is open is dropped rather
  // than nested.
  if (destination.empty() || !FullPassOn() || TextPassOn() || r.linkOpen) return;
  LinkRecord& rec = *r.scratchLink;
  rec = LinkRecord();
  LinkDef def;
  def.record = &rec;
  LinkStyleSet(def, "Jump");
  if (LinkDestinationSet(def, destination.substr(0, kDestinationMax).c_str()) != 0) return;
  JumpLinkBegin(def);
  r.linkOpen = rec.styleId != 0 && rec.destinationId != 0;
}

// A symbol field: the character in its font and size; the bytes to skip,
// its end character included.
uint32_t SymbolWrite(WfwReader& r, uint32_t pos) {
  std::vector<uint8_t> bytes;
  WfwRegionRead(&r.pageFile, r.fib.fileSize, pos, kSymbolFieldSize, bytes);
  // Zero padding gives the search below a fixed length whatever the read delivered; the zeros can
  // never match the end character.
  bytes.resize(kSymbolFieldSize, 0);
  // Starts at 1 because byte 0 is the field's begin character.
  size_t end = 1;
  while (end < bytes.size() && bytes[end] != kFieldEnd) ++end;
  if (end >= bytes.size()) return 0;  // no end within reach: the code stays hidden
  const std::string code(bytes.begin() + 1, bytes.begin() + static_cast<long>(end));
  // "SYMBOL 183 \f "Symbol" \s 10 \h"
  size_t at = SpaceEnd(code, WordEnd(code, SpaceEnd(code, 0)));
  // In "SYMBOL 183 \f ..." the keyword ends at 6 and the argument starts at 7, giving 183. A
  // missing or non-numeric argument gives 0, which the range test below rejects, so no character
  // is written.
  const unsigned long character = std::strtoul(code.c_str() + at, nullptr, 10);
  // Works on a copy: the change from r.current to this state is written before the character and
  // reversed after it, so the surrounding text keeps its formatting.
  WfwCharState symbol = r.current;
  // Stops one short of the end so that the letter after a backslash can be read.
  for (size_t i = at; i + 1 < code.size(); ++i) {
    if (code[i] != '\\') continue;
    if (code[i + 1] == 'f') {
      const size_t open = code.find('"', i + 2);
      const size_t close = open == std::string::npos ? open : code.find('"', open + 1);
      // A font name without both quotes is ignored and the current font stays.
      if (close == std::string::npos) continue;
      CharFontIdSet(symbol.chr, code.substr(open + 1, close - open - 1).c_str());
      symbol.chr.family = kFamilySymbol;
      symbol.chr.charSet = kCharSetSymbol;
      symbol.fontIndex = 0xFF;
    } else if (code[i + 1] == 's') {
      const unsigned long n = std::strtoul(code.c_str() + i + 2, nullptr, 10);
      // Points become twentieths: 10 gives 200. The limit of 999 keeps the product, 19980, within
      // 16 bits.
      if (n != 0 && n < 1000) symbol.chr.size = static_cast<uint16_t>(n * 20);
    }
  }
  if (character >= 32 && character <= 255) {
    WfwCharStateWrite(r, r.current, symbol);
    OutputByteWrite(static_cast<uint8_t>(character));
    WfwCharStateWrite(r, symbol, r.current);
  }
  // The index of the end character plus one covers the begin character, the code and the end
  // character.
  return static_cast<uint32_t>(end + 1);
}

}  // namespace

// Does nothing when no link is open, so callers need not test first.
void WfwLinkClose(WfwReader& r) {
  if (!r.linkOpen) return;
  LinkEnd();
  r.linkOpen = false;
  r.linkCountdown = 0;
}

// Finds the note by its place in the file, where the main text is followed by footnotes, headers,
// macros and annotations. With a text start of 384, a main length of 1000, 200 bytes of footnotes,
// 50 of headers and no macros, footnotes begin at 1384 and annotations at 1634.
uint32_t WfwNoteConvert(WfwReader& r, WfwPageStream& chpx, bool annotation, uint32_t index, uint32_t refPos) {
  FilterContext* ctx = CurrentContext;
  if (!ctx || !ctx->textOn) return 0;
  const WfwFib& f = r.fib;
  uint64_t base = static_cast<uint64_t>(f.TextStart()) + f.MainLength();
  uint32_t length = f.Long(fib::kFootnoteLength);
  if (annotation) {
    base += static_cast<uint64_t>(f.Long(fib::kFootnoteLength)) + f.Long(fib::kHeaderLength) +
            f.Long(fib::kMacroLength);
    length = f.Long(fib::kAnnotationLength);
  }
  const uint32_t table = f.Long(annotation ? fib::kAnnotationTexts : fib::kFootnoteTexts);
  uint32_t start = 0, end = 0;
  // Adjacent table entries bound the note: entry index is its start and entry index + 1 its end,
  // both relative to base.
  if (!LongAt(r, static_cast<uint64_t>(table) + 4u * index, start) ||
      !LongAt(r, static_cast<uint64_t>(table) + 4u * (index + 1u), end))
    return 0;
  // A note lies inside its text, which lies inside the file.
  if (start > end || end > length || base + end > f.fileSize) return 0;
  uint8_t mark = 0;
  FileReadAt(r.input, refPos, &mark, 1);
  const bool automatic = mark <= kAutomaticMarkMax;

  // Ends an earlier reference's link first, so that the popup link does not begin inside it.
  WfwLinkClose(r);
  void* buffer = nullptr;
  // The outcome is remembered so that the buffer is unlocked only if this call locked it.
  const bool locked = WorkBufferLock(ctx->workBuffer, &buffer) == 0;
  LinkRecord& rec = *r.scratchLink;
  rec = LinkRecord();
  LinkDef def;
  def.record = &rec;
  PopupWidthSet(def, kNotePopupSize);
  PopupHeightSet(def, kNotePopupSize);
  LinkStyleSet(def, annotation ? "Annotation" : "Footnote");
  // A greater depth after PopupLinkBegin is the sign that a popup was really opened. Without it
  // the body is skipped, and the formatting and stream position remain as they were.
  const int16_t depth = ctx->nestDepth;
  PopupLinkBegin(def);
  if (ctx->nestDepth > depth) {
    // Converting the note changes the current formatting and moves chpx away from the main text.
    // Both are put back below, the stream to refPos, so that the main text continues where it
    // stopped.
    const WfwCharState saved = r.current;
    r.inMainText = 0;
    char number[16];
    if (automatic) {
      std::snprintf(number, sizeof number, "%u. ", index + 1);
      TextWrite(number);
    }
    const uint32_t from = static_cast<uint32_t>(base + start), to = static_cast<uint32_t>(base + end);
    chpx.Seek(from);
    for (uint32_t p = from; p < to && r.errorCode == 0;) {
      while (chpx.NextPosition() <= p) WfwChpxRunProcess(r, chpx);
      const uint32_t used = WfwCharConvert(r, p);
      // Clamped to the note's end: if 5 bytes were used with 3 left, p becomes to, and the
      // unsigned position cannot run past the loop's limit.
      p = used < to - p ? p + used : to;
    }
    PopupBodyEnd();
    if (automatic) {
      std::snprintf(number, sizeof number, "(%u)", index + 1);
      TextWrite(number);
      LinkEnd();
    } else {
      // The mark's own characters are the link's text.
      r.linkOpen = true;
      r.linkCountdown = kNoteLinkRuns;
    }
    r.current = saved;
    chpx.Seek(refPos);
    r.inMainText = 1;
  }
  if (locked) WorkBufferUnlock(ctx->workBuffer);
  return automatic && mark < 32 ? 1 : 0;
}

uint32_t WfwFieldProcess(WfwReader& r, uint32_t index, uint32_t pos) {
  const WfwFib& f = r.fib;
  const uint32_t count = WfwPlcCount(f.Word(fib::kFieldsLength), 2);
  uint8_t descriptor[2] = {};
  // The field table holds count + 1 four-byte positions, then a two-byte descriptor per field
  // character. With count 3, the descriptor of index 1 is 16 + 2 = 18 bytes into the table.
  const uint64_t at = static_cast<uint64_t>(f.Long(fib::kFields)) + 4u * (count + 1u) + 2u * index;
  if (!RangeFits(at, 2, f.fileSize) || FileReadAt(&r.pageFile, static_cast<uint32_t>(at), descriptor, 2) != 2)
    return 0;
  const uint8_t kind = descriptor[0] & 0x7F, type = descriptor[1];
  if (kind == kFieldEnd) {
    r.oleObjectPending = false;
    WfwLinkClose(r);
    return 0;
  }
  if (kind != kFieldBegin) return 0;
  // The code runs up to the field's next character (separator or end).
  uint32_t next = f.MainEnd();
  uint32_t cp = 0;
  // If the next entry is absent, unreadable or beyond the main text, the code is taken to run to
  // the end of the main text.
  if (index + 1 < count && LongAt(r, static_cast<uint64_t>(f.Long(fib::kFields)) + 4u * (index + 1u), cp) &&
      static_cast<uint64_t>(f.TextStart()) + cp < next)
    next = f.TextStart() + cp;
  switch (type) {
    case kFieldRef:
    case kFieldFtnRef:
    case kFieldPageRef: {
      const std::string code = FieldCode(r, pos + 1, next);
      const size_t name = SpaceEnd(code, WordEnd(code, SpaceEnd(code, 0)));
      JumpBegin(r, code.substr(name, WordEnd(code, name) - name));
      return 0;
    }
    case kFieldGotoButton: {
      // "gotobutton name display text": the display text is the link's text.
      const std::string code = FieldCode(r, pos + 1, next);
      const size_t name = SpaceEnd(code, WordEnd(code, SpaceEnd(code, 0)));
      const size_t nameEnd = WordEnd(code, name);
      // Without a name, or with nothing after it, there is no display text to link, so no link is
      // begun.
      if (nameEnd == name || nameEnd >= code.size()) return 0;
      JumpBegin(r, code.substr(name, nameEnd - name));
      WfwFieldResultBegin(r);
      // Skips the begin character, keyword, name and following spaces. For "gotobutton Top Go" the
      // name ends at 14 and the text starts at 15, so 16 bytes are skipped and conversion resumes
      // at "Go".
      return static_cast<uint32_t>(1 + SpaceEnd(code, nameEnd));
    }
    case kFieldSymbol:
      return SymbolWrite(r, pos);
    case kFieldEmbed:
      r.oleObjectPending = true;
      return 0;
    case kFieldOleFirst:
    case kFieldOleLast:
      if (!f.oldLayout) r.oleObjectPending = true;
      return 0;
    default:
      if (type >= kFieldAutoNumFirst && type <= kFieldAutoNumLast) {
        char number[16];
        // The three automatic number types share this one counter, which advances after its value
        // is written.
        std::snprintf(number, sizeof number, "%u.", r.sequenceNumber++);
        TextWrite(number);
      }
      return 0;
  }
}

// Loads the name table on first use, then writes the bookmark and a jump destination of the same
// name. An index without a name, or a name too long for the builder, produces nothing.
void WfwBookmarkProcess(WfwReader& r, uint32_t index) {
  const WfwFib& f = r.fib;
  if (r.bookmarkNames.empty()) {
    std::vector<uint8_t> table;
    WfwRegionRead(r.input, f.fileSize, f.Long(fib::kBookmarkNames), f.Word(fib::kBookmarkNamesLength), table);
    ByteCursor c(table.data(), table.size());
    c.Skip(2);
    uint8_t length = 0;
    while (c.U8(length)) {
      std::string name(length, '\0');
      if (!c.Bytes(&name[0], length)) break;
      r.bookmarkNames.push_back(name);
    }
    // The empty placeholder marks the table as read, so a document without usable names does not
    // read it again for each bookmark.
    if (r.bookmarkNames.empty()) r.bookmarkNames.push_back(std::string());
  }
  if (index >= r.bookmarkNames.size()) return;
  const std::string& name = r.bookmarkNames[index];
  if (name.empty() || name.size() >= kBuilderNameSize) return;
  uint32_t id = 0;
  if (BookmarkDefine(&id, name.c_str()) == 0) BookmarkInsert(&id);
  FilterContext* ctx = CurrentContext;
  if (!ctx) return;
  uint32_t destination = 0;
  // Reuses a destination that already exists when the full pass was asked for; otherwise one is
  // created. Only its number is needed, so the new handle is closed at once.
  if (!(ctx->fullPass && ResourceFind(ctx->lorebankHandle, name.c_str(), kClassJumpDestination, &destination) == 0)) {
    uint32_t handle = 0;
    if (ResourceCreate(ctx->lorebankHandle, name.c_str(), kClassJumpDestination, 0, &destination, &handle) != 0)
      return;
    ResourceClose(handle);
  }
  uint32_t span = 0;
  if (FieldFind(ctx->lorebankHandle, "", kKindJumpDestination, &span) != 0 || span == 0) return;
  char digits[16];
  // The destination's number is stored as decimal text inside the span.
  std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(destination));
  StreamWriter& w = CurrentStream();
  SpanBeginWrite(w, span);
  TextWrite(digits);
  SpanEndWrite(w, span);
}

}  // namespace lore
