// The property-run iterators of the text pass: each finds the file position
// of its next event; the text pass writes the characters up to the nearest
// one and lets its owner apply it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "worddos/dos_props.h"
#include "worddos/dos_reader.h"

namespace lore {

class RunIterator {
 public:
  virtual ~RunIterator() = default;
  // The position of the next event; kNoBoundary when there is none.
  virtual uint32_t BoundaryGet() const { return boundary_; }
  // Positions the iterator for a text position.
  virtual void Seek(uint32_t position) { boundary_ = position; }
  // Applies the event at the boundary and moves on: the characters the
  // event consumed.
  virtual uint32_t Advance() { return 0; }

 protected:
  uint32_t boundary_ = kNoBoundary;
};

// The runs of a list of property pages. After construction and after each
// Advance the boundary is the start of the run at the index; after a Seek
// it is the limit of the run that holds the position, so that the next
// Advance applies that run and the one after it the run that starts there.
class PageRunIterator : public RunIterator {
 public:
  PageRunIterator(DosReader& r, uint16_t firstPage, uint16_t pageCount, size_t maxLength);
  void Seek(uint32_t position) override;

  // The run at the index.
  const DosRun& Run() const { return page_.runs[index_]; }
  uint32_t RunStart() const { return index_ == 0 ? page_.firstStart : page_.runs[index_ - 1].limit; }
  bool RunHasProperty() const { return Run().property != prop_page::kNoProperty; }
  const uint8_t* RunProperty() const { return page_.Property(index_); }
  size_t RunLength() const { return Run().length; }

 protected:
  // Back to the first run of the first page.
  void Restart();
  // Past the run at the index: its limit, then the next run.
  void MoveOn();
  DosReader& r_;

 private:
  // Reads a page and, when it cannot be trusted, ends the walk.
  bool PageLoad(uint32_t page);
  // From the current page on, the first page that holds runs; false at the end.
  bool PageWithRuns();
  void End() {
    boundary_ = kNoBoundary;
    ended_ = true;
  }

  uint16_t first_, count_;
  uint32_t pageNumber_ = 0;
  size_t index_ = 0;
  size_t maxLength_;
  bool ended_ = false;
  DosPropertyPage page_;
};

class CharRunIterator final : public PageRunIterator {
 public:
  explicit CharRunIterator(DosReader& r);
  uint32_t Advance() override;
  // Applies the run at the index without skipping a picture reference: the
  // main text's formatting again after a footnote.
  void Reapply();
};

class ParaRunIterator final : public PageRunIterator {
 public:
  explicit ParaRunIterator(DosReader& r);
  uint32_t Advance() override;
};

// Footnote references: the reference positions of the footnote table.
struct DosFootnote {
  uint32_t reference;  // file positions
  uint32_t textStart;
  uint32_t textEnd;
};

class FootnoteRefIterator final : public RunIterator {
 public:
  explicit FootnoteRefIterator(DosReader& r);
  void Seek(uint32_t) override {}
  // The footnote at the boundary; null when there is none.
  const DosFootnote* Current() const;
  uint16_t Number() const { return static_cast<uint16_t>(index_ + 1); }
  void Next();

 private:
  // Reads footnote k and checks it against the one before; false ends the
  // footnotes.
  bool Load(size_t k);
  DosReader& r_;
  size_t index_ = 0;   // the footnote at the boundary, from 0
  size_t limit_ = 0;   // footnotes the table can hold
  uint32_t table_ = 0; // file position of the first entry
  DosFootnote current_{};
  bool valid_ = false;
};

class BookmarkIterator final : public RunIterator {
 public:
  explicit BookmarkIterator(DosReader& r);
  uint32_t Advance() override;
  void Seek(uint32_t position) override;

 private:
  bool PositionAt(size_t i, uint32_t& pos) const;
  DosReader& r_;
  uint16_t count_ = 0;
  size_t index_ = 0;
  uint32_t positions_ = 0;  // file position of the position array
  uint32_t numbers_ = 0;    // of the name-number array
  uint32_t names_ = 0;      // of the name list
  uint32_t tableEnd_ = 0;
};

class NoteRunIterator final : public RunIterator {
 public:
  explicit NoteRunIterator(DosReader& r) : r_(r), footnotes_(r), bookmarks_(r) { Select(); }
  uint32_t BoundaryGet() const override;
  void Seek(uint32_t position) override;
  uint32_t Advance(CharRunIterator& chars);

 private:
  void Select();
  DosReader& r_;
  FootnoteRefIterator footnotes_;
  BookmarkIterator bookmarks_;
  bool footnoteOwns_ = true;
};

// The three together; ties go to the paragraph runs, then the character
// runs, then the notes.
class PropertyRunIterator final : public RunIterator {
 public:
  explicit PropertyRunIterator(DosReader& r) : chars_(r), paras_(r), notes_(r) { Select(); }
  void Seek(uint32_t position) override;
  uint32_t Advance() override;

 private:
  void Select();
  CharRunIterator chars_;
  ParaRunIterator paras_;
  NoteRunIterator notes_;
  uint8_t owner_ = 0;
};

// Applies the character run at the iterator's index: the characters a
// skipped picture reference takes, else 0.
uint32_t CharRunApply(DosReader& r, const PageRunIterator& run, bool pictures);
// Applies the paragraph run at the iterator's index.
void ParaRunApply(DosReader& r, const PageRunIterator& run);
// Writes the footnote whose reference is at the boundary, with its text.
void FootnoteEmit(DosReader& r, FootnoteRefIterator& note, CharRunIterator& chars);

}  // namespace lore
