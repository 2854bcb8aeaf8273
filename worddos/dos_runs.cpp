/*
 * Walks the character, paragraph and note events of the text by file position. PageRunIterator
 * steps through the runs of a list of property pages, its two subclasses apply them through
 * CharRunApply and ParaRunApply, and PropertyRunIterator offers the nearest boundary of all and
 * passes Advance to its owner. Boundaries are cached, so Select has to run again once a child
 * iterator has moved. All work on one DosReader, whose budget of page reads the page iterators
 * share.
 */
#include "worddos/dos_runs.h"

#include "framework/buffered_file.h"

namespace lore {

// ---- Property pages ---------------------------------------------------------

PageRunIterator::PageRunIterator(DosReader& r, uint16_t firstPage, uint16_t pageCount, size_t maxLength)
    : r_(r), first_(firstPage), count_(pageCount), maxLength_(maxLength) {
  Restart();
}

bool PageRunIterator::PageLoad(uint32_t page) {
  // A spent budget ends the walk just as a rejected page does, so repeated restarts can't go on
  // reading without end.
  if (r_.pageReadsLeft == 0) {
    End();
    return false;
  }
  --r_.pageReadsLeft;
  pageNumber_ = page;
  uint8_t bytes[kDosPageSize];
  // A page past the end of the file reads as zeros: no runs.
  FileReadAt(r_.pages, page * kDosPageSize, bytes, kDosPageSize);
  if (!DosPropertyPageParse(bytes, r_.header.textEnd, maxLength_, page_)) {
    End();
    return false;
  }
  return true;
}

bool PageRunIterator::PageWithRuns() {
  while (page_.count == 0) {
    if (pageNumber_ + 1 >= static_cast<uint32_t>(first_) + count_) {
      End();
      return false;
    }
    if (!PageLoad(pageNumber_ + 1)) return false;
  }
  return true;
}

void PageRunIterator::Restart() {
  ended_ = false;
  boundary_ = kNoBoundary;
  index_ = 0;
  page_ = DosPropertyPage{};
  if (count_ == 0) {
    End();
    return;
  }
  if (PageLoad(first_) && PageWithRuns()) boundary_ = page_.firstStart;
}

void PageRunIterator::MoveOn() {
  if (ended_) return;
  // After the last run of a page this limit is replaced by the firstStart of the next page with
  // runs, or by kNoBoundary when there is none.
  boundary_ = Run().limit;
  if (++index_ < page_.count) return;
  if (pageNumber_ + 1 >= static_cast<uint32_t>(first_) + count_) {
    End();
    return;
  }
  index_ = 0;
  if (PageLoad(pageNumber_ + 1) && PageWithRuns()) boundary_ = page_.firstStart;
}

void PageRunIterator::Seek(uint32_t position) {
  if (boundary_ == position && !ended_) return;
  // The walk only goes forward, so an earlier position means starting over from the first page.
  if (ended_ || boundary_ > position) Restart();
  if (ended_) return;
  for (;;) {
    if (index_ >= page_.count) {
      if (pageNumber_ + 1 >= static_cast<uint32_t>(first_) + count_) {
        End();
        return;
      }
      index_ = 0;
      if (!PageLoad(pageNumber_ + 1) || !PageWithRuns()) return;
      continue;
    }
    // With limits 100, 200 and 300, Seek(200) stops at the second run. Advance applies it, MoveOn
    // leaves the boundary at 200, and the next Advance applies the third run, which starts there.
    if (page_.runs[index_].limit >= position) {
      boundary_ = page_.runs[index_].limit;
      return;
    }
    ++index_;
  }
}

CharRunIterator::CharRunIterator(DosReader& r)
    : PageRunIterator(r, r.header.charPageFirst, r.header.charPageCount, kChpSize) {
  r.currentCharStyle = 0;
  r.currentChar = r.styles.charTable[0];
}

uint32_t CharRunIterator::Advance() {
  if (boundary_ == kNoBoundary) return 0;
  const uint32_t consumed = CharRunApply(r_, *this, true);
  MoveOn();
  return consumed;
}

void CharRunIterator::Reapply() {
  if (boundary_ == kNoBoundary) return;
  CharRunApply(r_, *this, false);
  MoveOn();
}

ParaRunIterator::ParaRunIterator(DosReader& r)
    : PageRunIterator(r, r.header.paraPage, r.header.paraPageCount, kPapSize) {
  r.currentParaStyle = kUsageStandard;
}

uint32_t ParaRunIterator::Advance() {
  if (boundary_ == kNoBoundary) return 0;
  ParaRunApply(r_, *this);
  MoveOn();
  return 0;
}

// ---- Notes ------------------------------------------------------------------

uint32_t NoteRunIterator::BoundaryGet() const { return r_.inFootnote ? kNoBoundary : boundary_; }

void NoteRunIterator::Select() {
  const uint32_t f = footnotes_.BoundaryGet();
  const uint32_t b = bookmarks_.BoundaryGet();
  footnoteOwns_ = f <= b;
  boundary_ = footnoteOwns_ ? f : b;
}

void NoteRunIterator::Seek(uint32_t position) {
  footnotes_.Seek(position);
  bookmarks_.Seek(position);
  Select();
}

uint32_t NoteRunIterator::Advance(CharRunIterator& chars) {
  uint32_t consumed = 0;
  if (boundary_ == kNoBoundary) return 0;
  if (footnoteOwns_) {
    FootnoteEmit(r_, footnotes_, chars);
    // The footnote's reference takes one character of the text.
    consumed = 1;
  } else {
    consumed = bookmarks_.Advance();
  }
  Select();
  return consumed;
}

// ---- All three --------------------------------------------------------------

void PropertyRunIterator::Select() {
  owner_ = 4;
  // Asked through BoundaryGet, which hides the notes while a footnote's text is being written. The
  // `<=` lets each later test win a tie, so at 200 a paragraph run goes before a character run.
  uint32_t b = notes_.BoundaryGet();
  if (chars_.BoundaryGet() <= b) {
    owner_ = 1;
    b = chars_.BoundaryGet();
  }
  if (paras_.BoundaryGet() <= b) {
    owner_ = 2;
    b = paras_.BoundaryGet();
  }
  boundary_ = b;
}

void PropertyRunIterator::Seek(uint32_t position) {
  chars_.Seek(position);
  paras_.Seek(position);
  notes_.Seek(position);
  Select();
}

uint32_t PropertyRunIterator::Advance() {
  uint32_t consumed = 0;
  if (owner_ == 1)
    consumed = chars_.Advance();
  else if (owner_ == 2)
    consumed = paras_.Advance();
  else
    consumed = notes_.Advance(chars_);
  // A footnote is handed chars_ and may move it, so all three boundaries are read again, not just
  // the owner's.
  Select();
  return consumed;
}

}  // namespace lore
