/*
 * Walks the property pages and position tables of a Word for Windows file as sorted streams of
 * file positions and merges them into one sequence of changes. WfwPropertyMerger picks the nearest
 * of the character pages, the paragraph pages and WfwNoteMerger, which in turn picks among
 * footnotes, annotations, fields and bookmarks. A caller opens the merger, compares its next
 * position with the place reached in the text, and calls Process there, which hands the change to
 * a converter and selects again. The reader state is shared by the streams, and the character page
 * stream is shared with note conversion.
 */
#include "wordwin/ww_read_streams.h"

#include <algorithm>

#include "framework/filter_context.h"
#include "platform/bytes.h"
#include "wordwin/ww_read_notes.h"
#include "wordwin/ww_read_region.h"
#include "wordwin/ww_read_runs.h"
#include "wordwin/ww_read_text.h"

namespace lore {
namespace {

// The run count sits in the last byte of a page, so property bytes have to end before this offset.
constexpr size_t kPageCountByte = kWfwPageSize - 1;
constexpr uint32_t kBinEntryData = 2;  // a page number per bin-table entry
// Page numbers are kept in 16 bits, so a range running past this value is cut off instead of
// wrapping to low pages.
constexpr uint32_t kPagesMax = 0xFFFF;

}  // namespace

// A table of n entries holds n + 1 positions of 4 bytes and n data items, so n = (bytes - 4) / (4
// + dataSize). With 16 bytes and 2-byte data that is 12 / 6 = 2. Lengths under 4 give 0, which
// keeps the subtraction from wrapping.
uint32_t WfwPlcCount(uint32_t bytes, uint32_t dataSize) {
  return bytes < 4 ? 0 : (bytes - 4) / (4 + dataSize);
}

// ---- Property pages --------------------------------------------------------

void WfwPageStream::Open(WfwReader& r, Kind kind) {
  r_ = &r;
  kind_ = kind;
  pages_.clear();
  pageEnds_.clear();
  checkedPages_ = 0;
  pageIndex_ = 0;
  runCount_ = 0;
  run_ = 0;
  next_ = kNoPosition;
  const bool isChar = kind == Kind::kChar;
  const uint16_t first = r.fib.Word(isChar ? fib::kCharFirstPage : fib::kParaFirstPage);
  const uint32_t fileSize = r.fib.fileSize;
  // A nonzero first page means the pages lie one after another in the file, so their numbers are
  // counted up instead of read.
  if (first != 0) {
    const uint16_t count = r.fib.Word(isChar ? fib::kCharPageCount : fib::kParaPageCount);
    for (uint32_t p = first; p < static_cast<uint32_t>(first) + count && p <= kPagesMax; ++p) {
      // The list ends at the first page that does not lie wholly in the file.
      if (!RangeFits(static_cast<uint64_t>(p) * kWfwPageSize, kWfwPageSize, fileSize)) break;
      pages_.push_back(static_cast<uint16_t>(p));
    }
  } else {
    // The bin table: n + 1 positions, then n page numbers.
    const uint32_t pos = r.fib.Long(isChar ? fib::kCharBinTable : fib::kParaBinTable);
    const uint32_t n = WfwPlcCount(r.fib.Word(isChar ? fib::kCharBinTableLength : fib::kParaBinTableLength),
                                   kBinEntryData);
    // The page numbers follow the n + 1 positions: with n = 2 they start 12 bytes after the table.
    // The sum is 64 bits wide so that a large table position cannot wrap past the range check.
    const uint64_t wordsAt = static_cast<uint64_t>(pos) + 4u * (n + 1);
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t w[2] = {};
      const uint64_t at = wordsAt + 2u * i;
      if (!RangeFits(at, 2, fileSize) || FileReadAt(&r.pageFile, static_cast<uint32_t>(at), w, 2) != 2) break;
      pages_.push_back(LoadU16le(w));
    }
  }
  // Without a good first page runCount_ stays 0 and next_ stays kNoPosition, the state in which
  // Seek and Advance do nothing.
  if (pages_.empty() || !Load(0)) {
    pages_.clear();
    return;
  }
  Settle();
}

// Reads and checks page pageIndex: a run count that the page holds, run
// boundaries that do not decrease and continue the page before, every
// property inside the page. A page that fails ends the stream.
bool WfwPageStream::Load(size_t pageIndex) {
  if (pageIndex >= pages_.size()) return false;
  std::array<uint8_t, kWfwPageSize> page{};
  const uint64_t at = static_cast<uint64_t>(pages_[pageIndex]) * kWfwPageSize;
  bool ok = RangeFits(at, kWfwPageSize, r_->fib.fileSize) &&
            FileReadAt(&r_->pageFile, static_cast<uint32_t>(at), page.data(), kWfwPageSize) ==
                static_cast<int32_t>(kWfwPageSize);
  const uint8_t count = page[kPageCountByte];
  ok = ok && count >= 1 && count <= kPageRunsMax;
  uint32_t previous = 0;
  // A page of count runs has count + 1 boundaries, hence the inclusive limit. The first must equal
  // the text start on page 0 and the previous page's end on later pages, so that checked pages
  // cover the text without gaps.
  for (size_t i = 0; ok && i <= count; ++i) {
    const uint32_t fc = LoadU32le(page.data() + 4 * i);
    if (i == 0) {
      const uint32_t expected = pageIndex == 0 ? r_->fib.TextStart()
                                : pageIndex <= pageEnds_.size() ? pageEnds_[pageIndex - 1] : fc;
      ok = fc == expected;
    } else {
      ok = fc >= previous;
    }
    previous = fc;
  }
  // The offset bytes follow the boundaries: with 3 runs they start at byte 16.
  const size_t offsets = 4u * (count + 1u);
  for (size_t i = 0; ok && i < count; ++i) {
    const size_t b = page[offsets + i];
    if (b == 0) continue;
    // Offsets are stored in units of two bytes, so 100 means byte 200. The property may not begin
    // inside the offset table nor reach the count byte.
    const size_t off = 2 * b;
    if (off < offsets + count || off >= kPageCountByte) {
      ok = false;
      break;
    }
    const size_t length = kind_ == Kind::kChar ? page[off] : 2u * page[off];
    ok = RangeFits(off + 1, length, kPageCountByte);
  }
  if (!ok) {
    // The stream ends before a page that fails.
    if (pageIndex >= checkedPages_) pages_.resize(pageIndex);
    return false;
  }
  // An end is added just when the next page in order passes, so pageEnds_[k] belongs to page k.
  // Reloading an earlier page adds nothing.
  if (pageIndex == checkedPages_) {
    pageEnds_.push_back(previous);
    ++checkedPages_;
  }
  // The current page is replaced after the checks have passed, so a failed load leaves the
  // previous page and its run count usable.
  page_ = page;
  runCount_ = count;
  return true;
}

uint32_t WfwPageStream::Boundary(size_t i) const { return LoadU32le(page_.data() + 4 * i); }

// The last boundary of a page is the first of the next, so on reaching it the stream moves to run
// 0 of the following page and reports the position once. The end of the last page is not reported
// as a change; next_ becomes kNoPosition there.
void WfwPageStream::Settle() {
  while (run_ >= runCount_) {
    if (pageIndex_ + 1 < pages_.size() && Load(pageIndex_ + 1)) {
      ++pageIndex_;
      run_ = 0;
    } else {
      next_ = kNoPosition;
      return;
    }
  }
  next_ = Boundary(run_);
}

void WfwPageStream::Advance() {
  if (runCount_ == 0) return;
  if (run_ < runCount_) ++run_;
  Settle();
}

// Works in both directions: a jump between checked pages, then forward by Advance, then back
// within the page. The forward loop ends even past the last run, because kNoPosition is not below
// t.
void WfwPageStream::Seek(uint32_t t) {
  if (runCount_ == 0) return;
  // A target outside the current page among the pages already checked: the
  // page whose runs reach it is found from their ends and read once (pages
  // not checked yet are read in order by the advance below).
  if (t <= pageEnds_.back() && (t < Boundary(0) || t > pageEnds_[pageIndex_])) {
    // Picks the first page whose end is at or after t. With ends 1000, 2000 and 3000, t = 1500
    // gives page 1; t = 2000 gives page 1 too, and the advance then carries over to page 2.
    const size_t k =
        static_cast<size_t>(std::lower_bound(pageEnds_.begin(), pageEnds_.end(), t) - pageEnds_.begin());
    if (k != pageIndex_ && Load(k)) {
      pageIndex_ = k;
      run_ = 0;
      next_ = Boundary(0);
    }
  }
  while (next_ < t) Advance();
  // Back to the first boundary at or after t within the page.
  while (run_ > 0 && Boundary(run_ - 1u) >= t) --run_;
  // The walk back changes run_ alone, so next_ has to be taken again from the boundary reached.
  next_ = run_ < runCount_ ? Boundary(run_) : kNoPosition;
  if (run_ >= runCount_) Settle();
}

// Offsets and lengths are used without a check because Load accepted them. The cursor is built
// over page_, whose contents change when another page is loaded, so read the property before
// moving the stream.
ByteCursor WfwPageStream::RunProperty() const {
  if (run_ >= runCount_) return ByteCursor();
  const size_t b = page_[4u * (runCount_ + 1u) + run_];
  if (b == 0) return ByteCursor();
  const size_t off = 2 * b;
  const size_t length = kind_ == Kind::kChar ? page_[off] : 2u * page_[off];
  return ByteCursor(page_.data() + off + 1, length);
}

// ---- Character-position tables ------------------------------------------

void WfwCpStream::Open(WfwReader& r, uint32_t tablePos, uint32_t count) {
  r_ = &r;
  index_ = 0;
  next_ = kNoPosition;
  positions_.clear();
  // The table's positions, read once: those inside the main text, up to the
  // first that goes back.
  std::vector<uint8_t> table;
  if (count != 0 && WfwRegionRead(&r.pageFile, r.fib.fileSize, tablePos, 4u * count, table) &&
      table.size() == 4u * count) {
    const uint64_t start = r.fib.TextStart();
    for (uint32_t i = 0; i < count; ++i) {
      // Added in 64 bits, so a huge stored position fails the text end check instead of wrapping
      // to a small one.
      const uint64_t p = start + LoadU32le(table.data() + 4u * i);
      if (p >= r.fib.MainEnd() || (!positions_.empty() && p < positions_.back())) break;
      positions_.push_back(static_cast<uint32_t>(p));
    }
  }
  // The count is that of the accepted positions, which can be lower than the count asked for.
  count_ = static_cast<uint32_t>(positions_.size());
  Settle();
}

void WfwCpStream::Settle() { next_ = index_ < count_ ? positions_[index_] : kNoPosition; }

void WfwCpStream::Advance() {
  if (index_ < count_) ++index_;
  Settle();
}

// The search relies on Open having kept the positions in order. Among equal positions it lands on
// the first, so no duplicate is skipped.
void WfwCpStream::Seek(uint32_t t) {
  index_ = static_cast<uint32_t>(std::lower_bound(positions_.begin(), positions_.end(), t) - positions_.begin());
  Settle();
}

// ---- Mergers ---------------------------------------------------------------

void WfwNoteMerger::Open(WfwReader& r, WfwPageStream* chpx) {
  r_ = &r;
  chpx_ = chpx;
  const WfwFib& f = r.fib;
  // The text table has two positions more than there are notes, the reference table one more, and
  // the smaller count wins. Text lengths of 20 bytes give 5 - 2 = 3 notes; 12 bytes of references
  // give 3 - 1 = 2, so 2 are used.
  auto noteCount = [&f](size_t textLength, size_t refsLength, size_t textsLength) -> uint32_t {
    if (f.Long(textLength) == 0) return 0;
    const uint32_t texts = f.Word(textsLength) / 4u;
    const uint32_t n = texts >= 2 ? texts - 2 : 0;
    const uint32_t refs = f.Word(refsLength) / 4u;
    return refs >= 1 && n > refs - 1 ? refs - 1 : n;
  };
  footnotes_.Open(r, f.Long(fib::kFootnoteRefs),
                  noteCount(fib::kFootnoteLength, fib::kFootnoteRefsLength, fib::kFootnoteTextsLength));
  annotations_.Open(r, f.Long(fib::kAnnotationRefs),
                    noteCount(fib::kAnnotationLength, fib::kAnnotationRefsLength, fib::kAnnotationTextsLength));
  fields_.Open(r, f.Long(fib::kFields), WfwPlcCount(f.Word(fib::kFieldsLength), 2));
  // Bookmark ends are bare positions, one more than the bookmarks, while starts carry 4 data bytes
  // apiece. The lower count is taken so that a start is not used without an end.
  const uint32_t ends = f.Word(fib::kBookmarkEndsLength) / 4u;
  uint32_t marks = ends >= 1 ? ends - 1 : 0;
  const uint32_t starts = WfwPlcCount(f.Word(fib::kBookmarkStartsLength), 4);
  if (marks > starts) marks = starts;
  bookmarks_.Open(r, f.Long(fib::kBookmarkStarts), marks);
  Select();
}

uint32_t WfwNoteMerger::NextPosition() const { return r_ && r_->InMainText() ? next_ : kNoPosition; }

void WfwNoteMerger::Select() {
  // On equal positions: footnote, field, annotation, bookmark.
  const std::pair<Member, const WfwCpStream*> order[] = {
      {kFootnote, &footnotes_}, {kField, &fields_}, {kAnnotation, &annotations_}, {kBookmark, &bookmarks_}};
  selected_ = kNone;
  next_ = kNoPosition;
  // The strict comparison lets the earlier member in the order win a tie, and an exhausted stream
  // at kNoPosition is not selected.
  for (const auto& m : order) {
    if (m.second->NextPosition() < next_) {
      next_ = m.second->NextPosition();
      selected_ = m.first;
    }
  }
}

void WfwNoteMerger::Seek(uint32_t t) {
  footnotes_.Seek(t);
  annotations_.Seek(t);
  fields_.Seek(t);
  bookmarks_.Seek(t);
  Select();
}

uint32_t WfwNoteMerger::Process() {
  uint32_t skip = 0;
  // Saved before the member advances, since the converters need the position of the entry being
  // processed.
  const uint32_t at = next_;
  // What a note, field or bookmark writes belongs to the record its
  // character opens: the record is opened first, so that nothing is written
  // while text is off (a link begun there would end in the next record).
  FilterContext* ctx = CurrentContext;
  const bool open = ctx && (ctx->textOn || WfwRecordOpen(*r_));
  switch (selected_) {
    case kFootnote:
    case kAnnotation: {
      WfwCpStream& s = selected_ == kFootnote ? footnotes_ : annotations_;
      const uint32_t index = s.Index();
      // The index is taken first and the stream moved past the entry before conversion. The entry
      // is thus consumed even when no record could be opened, and the text loop cannot stop at it
      // again.
      s.Advance();
      if (chpx_ && open) skip = WfwNoteConvert(*r_, *chpx_, selected_ == kAnnotation, index, at);
      break;
    }
    case kField: {
      const uint32_t index = fields_.Index();
      fields_.Advance();
      if (open) skip = WfwFieldProcess(*r_, index, at);
      break;
    }
    case kBookmark: {
      const uint32_t index = bookmarks_.Index();
      bookmarks_.Advance();
      if (open) WfwBookmarkProcess(*r_, index);
      break;
    }
    case kNone:
      break;
  }
  Select();
  return skip;
}

void WfwPropertyMerger::Open(WfwReader& r) {
  r_ = &r;
  chpx_.Open(r, WfwPageStream::Kind::kChar);
  papx_.Open(r, WfwPageStream::Kind::kPara);
  // The note merger keeps a pointer to this object's chpx_, so a copy or move of the merger after
  // Open would leave that pointer aimed at the old object.
  notes_.Open(r, &chpx_);
  Select();
}

void WfwPropertyMerger::Select() {
  // On equal positions: paragraph, character, notes.
  selected_ = kNone;
  next_ = kNoPosition;
  // Inside a table row the paragraph runs are the row's, already read.
  if (papx_.NextPosition() != kNoPosition && !r_->inTable) {
    next_ = papx_.NextPosition();
    selected_ = kPapx;
  }
  if (chpx_.NextPosition() < next_) {
    next_ = chpx_.NextPosition();
    selected_ = kChpx;
  }
  if (notes_.NextPosition() < next_) {
    next_ = notes_.NextPosition();
    selected_ = kNotes;
  }
}

void WfwPropertyMerger::Seek(uint32_t t) {
  chpx_.Seek(t);
  papx_.Seek(t);
  notes_.Seek(t);
  Select();
}

uint32_t WfwPropertyMerger::Process() {
  uint32_t skip = kNoPosition;
  switch (selected_) {
    case kChpx:
      skip = WfwChpxRunProcess(*r_, chpx_);
      break;
    case kPapx:
      skip = WfwPapxRunProcess(*r_, papx_);
      break;
    case kNotes:
      skip = notes_.Process();
      break;
    case kNone:
      break;
  }
  // Processing can move the streams and change the table state, and inTable is looked at just in
  // Select, so the choice has to be made anew.
  Select();
  return skip;
}

}  // namespace lore
