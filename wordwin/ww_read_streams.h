// The property streams of the text pass: each knows the file position of
// its next change; the mergers always hand on the one whose change comes
// first, so that the text loop stops at every change.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "wordwin/ww_read_state.h"

namespace lore {

// Nothing left: compares above every file position.
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

// Runs a 512-byte page can hold: crun + 1 boundaries of 4 bytes and crun
// offset bytes before the count byte.
constexpr uint8_t kPageRunsMax = (kWfwPageSize - 1 - 4) / 5;
static_assert(4u * (kPageRunsMax + 1) + kPageRunsMax <= kWfwPageSize - 1, "the runs fit the page");

// A stream of formatted disk pages (character or paragraph properties).
class WfwPageStream {
 public:
  enum class Kind { kChar, kPara };

  // The pages of the kind from the information block (or from the bin
  // table when the block names none); reads the first page.
  void Open(WfwReader& r, Kind kind);
  uint32_t NextPosition() const { return next_; }
  // To the first run boundary at or after t.
  void Seek(uint32_t t);
  // Past the current boundary to the next one.
  void Advance();
  // The property of the run that begins at the current boundary: its bytes
  // in the page after the length byte (CHPX: a length byte; PAPX: a word
  // count byte, 2 × count bytes). Empty when the run has none.
  ByteCursor RunProperty() const;
  uint16_t RunIndex() const { return run_; }

 private:
  bool Load(size_t pageIndex);
  uint32_t Boundary(size_t i) const;
  void Settle();

  WfwReader* r_ = nullptr;
  Kind kind_ = Kind::kChar;
  std::vector<uint16_t> pages_;  // page numbers in order
  size_t pageIndex_ = 0;
  size_t checkedPages_ = 0;      // pages checked in order so far
  std::vector<uint32_t> pageEnds_;  // last boundary of each checked page
  std::array<uint8_t, kWfwPageSize> page_{};
  uint8_t runCount_ = 0;
  uint16_t run_ = 0;
  uint32_t next_ = kNoPosition;
};

// A table of character positions of the main text (note references, field
// characters, bookmark starts): entry i is at the file position of the
// first text character plus CP i.
class WfwCpStream {
 public:
  // The first `count` positions of the table at tablePos.
  void Open(WfwReader& r, uint32_t tablePos, uint32_t count);
  uint32_t NextPosition() const { return next_; }
  void Seek(uint32_t t);
  void Advance();
  uint32_t Index() const { return index_; }
  uint32_t Count() const { return count_; }

 private:
  void Settle();

  WfwReader* r_ = nullptr;
  std::vector<uint32_t> positions_;  // file positions, not decreasing
  uint32_t count_ = 0;
  uint32_t index_ = 0;
  uint32_t next_ = kNoPosition;
};

// Footnote and annotation references, fields and bookmarks over the main
// text; nothing while note text is converted.
class WfwNoteMerger {
 public:
  enum Member : uint8_t { kFootnote = 0x01, kAnnotation = 0x02, kField = 0x20, kBookmark = 0x40, kNone = 0 };

  // The character stream is the one the note texts are formatted by.
  void Open(WfwReader& r, WfwPageStream* chpx);
  uint32_t NextPosition() const;
  void Seek(uint32_t t);
  // Processes the selected member; the text bytes the loop skips.
  uint32_t Process();
  Member Selected() const { return selected_; }

 private:
  void Select();
  WfwReader* r_ = nullptr;
  WfwPageStream* chpx_ = nullptr;
  WfwCpStream footnotes_, annotations_, fields_, bookmarks_;
  Member selected_ = kNone;
  uint32_t next_ = kNoPosition;
};

class WfwPropertyMerger {
 public:
  enum Member : uint8_t { kChpx = 0x01, kPapx = 0x02, kNotes = 0x04, kNone = 0 };

  void Open(WfwReader& r);
  uint32_t NextPosition() const { return next_; }
  void Seek(uint32_t t);
  // Processes the selected member; the text bytes the loop skips, or
  // kNoPosition when nothing is selected.
  uint32_t Process();

  WfwPageStream& Chpx() { return chpx_; }

 private:
  void Select();
  WfwReader* r_ = nullptr;
  WfwPageStream chpx_, papx_;
  WfwNoteMerger notes_;
  Member selected_ = kNone;
  uint32_t next_ = kNoPosition;
};

// Table counts from the information block's lengths, never wrapping.
uint32_t WfwPlcCount(uint32_t bytes, uint32_t dataSize);

}  // namespace lore
