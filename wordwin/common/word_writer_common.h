// The pieces the two Word writers share: the main text and footnote text
// temporaries, the runs that wait for the next text byte, the dispatch of
// every byte of a record's stream, and notes and popups turned into
// footnotes.
//
// A writer derives from WordWriterCore and supplies what differs between the
// formats: how a pending paragraph or character run is closed on its own
// property pages, the footnote reference run and character, and the bytes of
// the record walk's RecordExport. Nothing here knows a page layout.
#pragma once

#include <array>
#include <cstdint>

#include "export/token_table.h"
#include "framework/buffered_file.h"
#include "framework/format_records.h"

namespace lore {

// Bits of WordWriterCore::pendingRuns.
constexpr uint8_t kPendingParaRun = 0x01;  // a paragraph run starts at the next text byte
constexpr uint8_t kPendingPapx = 0x02;     // the pending paragraph's properties are started
constexpr uint8_t kPendingCharRun = 0x04;  // a character run starts at the next text byte

// The footnotes of one export: where each reference character lies in the
// main text and where its text starts in the footnote text.
struct FootnoteEntry {
  uint32_t referencePosition = 0;
  uint32_t textPosition = 0;
};
constexpr size_t kFootnoteTableSize = 256;
constexpr uint8_t kFootnotesMax = 255;

struct FootnoteTable {
  std::array<FootnoteEntry, kFootnoteTableSize> entries{};
  uint8_t count = 0;
};

// FootnoteWrite's answer when the table holds 255 notes already.
constexpr int16_t kFootnoteTableFull = 1;

// Stores the four bytes of value at dest, low byte first.
int16_t LongPut(uint8_t* dest, uint32_t value);
// Seeks the file to its start: FileSeek's status.
int16_t FileRewind(BufferedFile* file);
// |v|; -32768 stays -32768.
int16_t AbsoluteValue(int16_t v);

class WordWriterCore : public TokenWriter {
 public:
  WordWriterCore(const WordWriterCore&) = delete;
  WordWriterCore& operator=(const WordWriterCore&) = delete;

  // One byte of main text: the pending runs are closed first, so that a
  // run starts at this byte.
  int16_t TextTempByteWrite(uint16_t byte);
  // A byte below 32 goes to the token table, any other byte is text.
  int16_t HostByteDispatch(uint16_t byte);
  // Closes the pending paragraph run (and then the character run), or the
  // pending character run alone.
  void PendingRunsClose();
  // The note token (paragraph format, note): its size is read and its body,
  // which follows in the stream, becomes a footnote.
  int16_t ParaNoteHandle();
  // Writes the reference character and copies the body that follows in the
  // stream, up to the code that closes it, into the footnote text. `scratch`
  // receives the links met on the way. 0, or kFootnoteTableFull: then
  // nothing is read and the body stays in the stream as ordinary text.
  int16_t FootnoteWrite(LinkRecord& scratch);
  // The link token: read whole into a record of the writer's own; a popup
  // becomes a footnote, any other link leaves its text in place.
  int16_t PopupLinkHandle();
  // After a span start with its id: the text of a jump destination or a
  // bookmark is dropped, token by token, up to its span's end (or the
  // record's); another span begun inside it is looked at the same way.
  int16_t DroppedSpansSkip(uint32_t id);

  // Walks the records the host selected: the progress callback before each
  // (a non-zero answer cancels), then RecordExport of its index, until the
  // first failure, kept in ConversionStatus. `finalProgress` also reports
  // 100 at the end of a walk that was not cancelled (its answer changes
  // nothing). Returns the first failure or 0; `cancelled` tells a cancel.
  int16_t RecordsWalk(bool finalProgress, bool& cancelled);

  // The next byte of the open record's stream, read from the engine 80 bytes
  // at a time; 1 at the record's end (or with no record open).
  int16_t HostByteGet(uint8_t& out) override;

  // The reader the token decoders take the arguments of this writer's
  // tokens from: each byte is one HostByteGet.
  StreamReader& Reader() { return reader_; }

  // Writer state the shared pieces work on.
  uint8_t pendingRuns = 0;
  BufferedFile* textTemp = nullptr;
  BufferedFile* footnoteTemp = nullptr;
  // The character position of the next main-text byte, as the writer counts
  // it (the file position in the document).
  uint32_t textPosition = 0;
  FootnoteTable* footnotes = nullptr;
  TokenTable tokens;

 protected:
  WordWriterCore();
  ~WordWriterCore() = default;

  // The writer's own pieces.
  virtual void ParaRunClose() = 0;
  virtual void CharRunClose() = 0;
  // Starts a character run at textPosition with the footnote reference
  // property, on the writer's own character page.
  virtual void FootnoteReferenceRunAdd() = 0;
  virtual uint8_t FootnoteReferenceChar() const = 0;
  // Writes one record, named by its index in the host's record list.
  virtual void RecordExport(uint32_t index) = 0;

  // Forgets what is left of the last record's read.
  void HostReadReset() {
    hostReadIndex_ = 0;
    hostReadCount_ = 0;
  }
  // The temporaries go beside the output, where the export can certainly
  // write: the folder part of `outputPath` with its '/', or the current
  // folder for a bare name.
  void TempDirectorySet(const char* outputPath);
  // A delete-on-close temporary from the template in that folder, with its
  // buffer; false when either fails.
  bool TempCreate(BufferedFile& file, const char* nameTemplate, uint8_t* buffer, uint16_t size);
  // Opens the record at `index` of the host's record list as the context's
  // open record, its read starting afresh; false (nothing open) when the
  // name cannot be had or the record cannot be opened. A failed lookup
  // leaves no earlier record's name to export again.
  bool RecordOpenAt(uint32_t index);
  // Closes the open record.
  void RecordDone();

  // The link record the note handler lends FootnoteWrite.
  LinkRecord noteScratch_;

 private:
  void FootnoteBytePut(uint8_t byte);

  HostStreamReader reader_;
  static constexpr uint16_t kHostReadSize = 80;
  uint8_t hostReadBuffer_[kHostReadSize] = {};
  uint16_t hostReadIndex_ = 0;
  uint16_t hostReadCount_ = 0;
  char tempDirectory_[kFilePathSize] = {};
};

}  // namespace lore
