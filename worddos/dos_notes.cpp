// Footnotes (popups at their references, their text behind the main text)
// and bookmarks (named bookmark spans).
#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/link_builders.h"
#include "framework/messages.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"
#include "worddos/dos_runs.h"
#include "worddos/dos_text.h"

namespace lore {
namespace {

// Footnote table: a count word, a spare word, then entries of a reference
// position and a text position, both counted from the start of the text.
constexpr uint32_t kNoteEntries = 4;
constexpr uint32_t kNoteEntrySize = 8;
constexpr uint16_t kPopupSize = 2880;
constexpr char kFootnoteStyle[] = "Footnote";

// Bookmark table: flags byte, count word at 2, positions from 6.
constexpr uint32_t kMarkCount = 2;
constexpr uint32_t kMarkPositions = 6;
constexpr uint32_t kMarkNamesBase = 8;
constexpr uint8_t kMarkFlagsNeeded = 0x09;
constexpr uint8_t kMarkFlagRefused = 0x02;
constexpr uint8_t kMarkFlagOther = 0x04;
constexpr size_t kMarkNameMax = 127;

// The byte offset at which `page` starts, capped at the file size: page 10 gives 1280, or 1200 in
// a file of 1200 bytes.
uint32_t PagesEnd(uint16_t page, uint32_t fileSize) {
  const uint64_t end = static_cast<uint64_t>(page) * kDosPageSize;
  return static_cast<uint32_t>(end < fileSize ? end : fileSize);
}

// Reads through the reader's second file, `pages`. A short read counts as a failure, so callers
// never use a partly filled buffer.
bool ReadAt(DosReader& r, uint32_t at, uint8_t* out, uint16_t n) { return FileReadAt(r.pages, at, out, n) == n; }

void TextWrite(const char* text) {
  StreamWriter& w = DosStream();
  for (const char* p = text; *p; ++p) w.StreamByteWrite(static_cast<uint8_t>(*p));
}

}  // namespace

// ---- Footnote references ------------------------------------------------------

FootnoteRefIterator::FootnoteRefIterator(DosReader& r) : r_(r) {
  const DosHeader& h = r.header;
  if (h.bookmarkPage <= h.footnotePage) return;
  const uint32_t base = h.footnotePage * kDosPageSize;
  uint8_t count[2] = {};
  if (!ReadAt(r, base, count, sizeof count)) return;
  const uint16_t n = LoadU16le(count);
  // The last entry only supplies the end of the note before it, so a count of 3 means two
  // footnotes.
  limit_ = n > 0 ? n - 1u : 0;
  table_ = base + kNoteEntries;
  if (Load(0)) boundary_ = current_.reference;
}

// Loads entry k as the current note. For k > 0 its reference is compared with the note still held
// in current_, so entries have to be loaded in rising order. A failed load leaves no current note,
// and Next then reports no boundary, which ends the footnotes.
bool FootnoteRefIterator::Load(size_t k) {
  valid_ = false;
  if (k >= limit_) return false;
  // Entry k and the one after it, which ends its text, inside the table's pages.
  const uint64_t at = table_ + static_cast<uint64_t>(k) * kNoteEntrySize;
  const uint32_t end = PagesEnd(r_.header.bookmarkPage, r_.header.fileSize);
  if (!RangeFits(at, 2 * kNoteEntrySize, end)) return false;
  uint8_t e[2 * kNoteEntrySize];
  if (!ReadAt(r_, static_cast<uint32_t>(at), e, sizeof e)) return false;
  // Stored positions count from the start of the text, which follows the 128-byte header: a stored
  // 100 is file position 228. The sums are made in 64 bits so that a huge stored value fails the
  // checks below instead of wrapping.
  const uint64_t reference = static_cast<uint64_t>(LoadU32le(e)) + kDosPageSize;
  const uint64_t start = static_cast<uint64_t>(LoadU32le(e + 4)) + kDosPageSize;
  const uint64_t stop = static_cast<uint64_t>(LoadU32le(e + 12)) + kDosPageSize;
  // References lie in the main text and strictly rise; note texts lie between mainTextEnd and the
  // end of the text, and may be empty. mainTextEnd must therefore be settled before the iterator
  // is built.
  if (reference >= r_.mainTextEnd || (k > 0 && reference <= current_.reference)) return false;
  if (start < r_.mainTextEnd || start > stop || stop > r_.header.textEnd) return false;
  current_ = DosFootnote{static_cast<uint32_t>(reference), static_cast<uint32_t>(start), static_cast<uint32_t>(stop)};
  index_ = k;
  valid_ = true;
  return true;
}

const DosFootnote* FootnoteRefIterator::Current() const { return valid_ ? &current_ : nullptr; }

void FootnoteRefIterator::Next() {
  boundary_ = Load(index_ + 1) ? current_.reference : kNoBoundary;
}

// Writes the note as a popup link at its reference: the number and the note's text inside the
// popup, then "(n)" as the last text before the link ends. Each path calls Next, also those that
// write nothing, so that the caller does not meet the same reference again.
void FootnoteEmit(DosReader& r, FootnoteRefIterator& note, CharRunIterator& chars) {
  FilterContext* ctx = CurrentContext;
  const DosFootnote* found = note.Current();
  if (!ctx || !found) {
    note.Next();
    return;
  }
  const DosFootnote f = *found;
  const uint16_t number = note.Number();
  void* buffer = nullptr;
  // Without the work buffer the reference is passed over and no popup made.
  if (WorkBufferLock(ctx->workBuffer, &buffer) != 0) {
    note.Next();
    return;
  }
  r.inFootnote = true;
  // Flushed ahead of the link, so that main text still pending is not written inside the popup.
  DosFlush(r);
  StreamWriter& w = DosStream();

  LinkRecord link{};
  link.kind = kLinkPopup;
  link.popupWidth = kPopupSize;
  link.popupHeight = kPopupSize;
  link.styleId = ResourceIdLookup(kFootnoteStyle, kClassLinkStyle);
  LinkWrite(w, link, 0, 0, 0);
  uint32_t span = 0;
  const bool spanFound = FieldFind(ctx->lorebankHandle, "", kKindPopup, &span) == 0;
  if (spanFound) SpanBeginWrite(w, span);

  char text[16];
  std::snprintf(text, sizeof text, "%u. ", static_cast<unsigned>(number));
  TextWrite(text);
  // The end of conversion is moved to the end of this note while its text is emitted, and put back
  // after the loop.
  const uint32_t savedEnd = r.convertEnd;
  r.convertEnd = f.textEnd;
  chars.Seek(f.textStart);
  uint32_t pos = f.textStart;
  while (pos < f.textEnd) {
    // Text is emitted while the next run boundary lies ahead; at a boundary the run iterator
    // advances first, so its formatting comes before the text it covers.
    if (chars.BoundaryGet() > pos)
      pos += DosTextEmit(r, pos);
    else
      pos += chars.Advance();
  }
  r.convertEnd = savedEnd;
  if (ctx->textOn) w.StreamByteWrite(kCodeBodyEnd);
  if (spanFound) SpanEndWrite(w, span);
  std::snprintf(text, sizeof text, "(%u)", static_cast<unsigned>(number));
  TextWrite(text);
  LinkEnd();
  WorkBufferUnlock(ctx->workBuffer);

  // The main text goes on in the formatting of the run that holds the
  // reference, not in the footnote's.
  chars.Seek(f.reference);
  chars.Reapply();
  r.inFootnote = false;
  note.Next();
}

// ---- Bookmarks ------------------------------------------------------------------

BookmarkIterator::BookmarkIterator(DosReader& r) : r_(r) {
  const DosHeader& h = r.header;
  if (h.bookmarkEnd <= h.bookmarkPage) return;
  const uint32_t base = h.bookmarkPage * kDosPageSize;
  tableEnd_ = PagesEnd(h.bookmarkEnd, h.fileSize);
  uint8_t head[kMarkPositions] = {};
  if (!RangeFits(base, sizeof head, tableEnd_) || !ReadAt(r, base, head, sizeof head)) return;
  const uint8_t flags = head[0];
  // Both needed bits must be set; one of them alone leaves the document without bookmarks.
  if ((flags & kMarkFlagsNeeded) != kMarkFlagsNeeded) return;
  if (flags & kMarkFlagRefused) {
    MessageReport("Help 1715");
    return;
  }
  if (flags & kMarkFlagOther) {
    MessageReport("Help 1721");
    return;
  }
  const uint16_t c = LoadU16le(head + kMarkCount);
  // With 3 bookmarks the positions start at base + 6, the name numbers at base + 22 and the names
  // at base + 56. The sum is made in 64 bits, and count_ stays unset when the names would start
  // past the table.
  const uint64_t names = base + kMarkNamesBase + 12ull * (c + 1u);
  if (c == 0 || names > tableEnd_) return;
  count_ = c;
  positions_ = base + kMarkPositions;
  numbers_ = static_cast<uint32_t>(base + kMarkPositions + 4ull * (c + 1u));
  names_ = static_cast<uint32_t>(names);
  uint32_t pos = 0;
  if (PositionAt(0, pos)) boundary_ = pos;
}

bool BookmarkIterator::PositionAt(size_t i, uint32_t& pos) const {
  if (i >= count_) return false;
  uint8_t b[4];
  if (!ReadAt(r_, static_cast<uint32_t>(positions_ + 4 * i), b, sizeof b)) return false;
  const uint64_t p = static_cast<uint64_t>(LoadU32le(b)) + kDosPageSize;
  // kNoBoundary marks the end of the bookmarks, so a position that would reach it is refused.
  if (p >= kNoBoundary) return false;
  pos = static_cast<uint32_t>(p);
  return true;
}

// Inserts the bookmark at the current boundary and steps to the next one. It returns 0 because a
// bookmark takes up no text. An unusable name number or name drops that bookmark only; the step
// forward still happens.
uint32_t BookmarkIterator::Advance() {
  if (boundary_ == kNoBoundary) return 0;
  uint8_t b[2] = {};
  const uint16_t k = ReadAt(r_, static_cast<uint32_t>(numbers_ + 4 * index_), b, sizeof b) ? LoadU16le(b) : 0;
  // Name numbers count from 1. For number 3, with names of 4 and 6 characters before it, the walk
  // moves 5 and then 7 bytes on from names_.
  if (k >= 1 && k <= count_) {
    // Skip k - 1 names, each a length byte and its characters.
    uint32_t at = names_;
    bool ok = true;
    for (uint16_t i = 1; i < k && ok; ++i) {
      uint8_t length = 0;
      ok = at < tableEnd_ && ReadAt(r_, at, &length, 1);
      at += 1u + length;
    }
    uint8_t length = 0;
    if (ok && at < tableEnd_ && ReadAt(r_, at, &length, 1) && RangeFits(at + 1u, length, tableEnd_)) {
      char name[kMarkNameMax + 1] = {};
      const uint16_t n = static_cast<uint16_t>(length < kMarkNameMax ? length : kMarkNameMax);
      if (ReadAt(r_, at + 1, reinterpret_cast<uint8_t*>(name), n)) {
        name[n] = '\0';
        uint32_t id = 0;
        if (BookmarkDefine(&id, name) == 0) BookmarkInsert(&id);
      }
    }
  }
  // Positions go forward; one that goes back ends the bookmarks.
  const uint32_t here = boundary_;
  uint32_t next = 0;
  ++index_;
  // An equal position is accepted, so several bookmarks can stand at one place.
  boundary_ = PositionAt(index_, next) && next >= here ? next : kNoBoundary;
  return 0;
}

void BookmarkIterator::Seek(uint32_t position) {
  if (count_ == 0) return;
  // Set before the scan, so that an unreadable or falling position, or none at or after
  // `position`, leaves the bookmarks ended. With positions 200, 300, 300, seeking 300 stops at the
  // first 300 and both bookmarks there are still inserted.
  boundary_ = kNoBoundary;
  uint32_t previous = 0;
  for (size_t i = 0; i < count_; ++i) {
    uint32_t pos = 0;
    if (!PositionAt(i, pos) || pos < previous) return;
    previous = pos;
    if (pos >= position) {
      index_ = i;
      boundary_ = pos;
      return;
    }
  }
}

}  // namespace lore
