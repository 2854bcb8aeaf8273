// The WordPerfect 5.1 writer: the records the host selected as one
// document. The prefix goes straight to the output; the document area (the
// lorebank's header and footer, then the records' text) goes to a temporary
// file that is copied behind the prefix at the end.
//
// Each record is read twice at once: a format scan that runs one paragraph
// ahead and gathers the paragraph's formats, and the text pass that writes
// its text, codes, footnotes and figure boxes. Both count note and popup
// bodies the same way, so that they stop at the same paragraph end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export/token_table.h"
#include "framework/buffered_file.h"
#include "framework/format_records.h"
#include "wordperfect/wp_writer_sink.h"

namespace lore {

// Bytes of a record or resource asked for per read.
constexpr uint16_t kWpReadSize = 80;
// Buffer of the temporary text file.
constexpr uint16_t kWpTextTempBufferSize = 4000;
// Deepest nesting of note and popup bodies that is counted.
constexpr uint16_t kWpNoteDepthMax = 4096;

class WpWriter final : public TokenWriter {
 public:
  WpWriter();
  WpWriter(const WpWriter&) = delete;
  WpWriter& operator=(const WpWriter&) = delete;
  ~WpWriter();

  // The writer main: 0 when done or cancelled, 2 after a short write or
  // when a failing record close ended the export early.
  int16_t DocumentExport();

  int16_t HostByteGet(uint8_t& out) override;
  int16_t SpanBeginHandle() override;
  int16_t SpanEndHandle() override;

 private:
  // A read window over one source of stream bytes.
  struct ReadWindow {
    uint8_t bytes[kWpReadSize] = {};
    uint16_t index = 0;
    uint16_t count = 0;
    bool ended = false;
    void Reset() {
      index = 0;
      count = 0;
      ended = false;
    }
  };

  // ---- main (wp_writer_main.cpp) ----
  bool SetUp();
  void HeaderFooterWrite(const char* name);
  void RecordExport(uint32_t index, bool last);
  void ParagraphScan();
  void ParagraphText();
  bool TextPassByte(uint8_t byte);
  void FileAssemble();
  void TokenRestSkip();
  void SpanScan(uint8_t subCode);
  int16_t SpanTokenRun(uint8_t subCode);
  int16_t HighlightBegin(uint32_t id);

  // ---- codes (wp_writer_codes.cpp; styles and spans: wp_writer_styles.cpp) ----
  void FormatStateInit();
  void TextByteWrite(uint8_t byte);
  void ExtendedCharWrite(uint8_t byte);
  void FlushIfPending();
  void FormatFlush();
  void AttributesWrite(const StyleFormat& now);
  void FontAndSizeWrite(const StyleFormat& now);
  void ParagraphCodesWrite(const StyleFormat& now);
  void TabSetWrite(const ParaFormat& para);
  int16_t TabWrite();
  int16_t ParagraphEnd();
  int16_t LineBreak();
  int16_t CharTokenHandle();
  void ParaTokenApply(uint8_t subCode);
  bool StyleRead(uint32_t id, uint8_t* data, size_t size);
  void LevelStyleLoad(uint32_t levelId);
  void ParaStyleLoad();
  void CharStyleLoad();
  // Writes n bytes of the document area, unless they would overflow an open
  // header, footer or note group (then they are dropped).
  void Emit(const void* data, size_t n);
  bool Room(size_t n) const;

  // ---- notes, links and objects (wp_writer_notes.cpp) ----
  int16_t NoteOrPageEnd();
  int16_t ParaTokenNote();
  int16_t LinkTokenHandle();
  int16_t ObjectTokenHandle();
  void NoteBegin();
  void NoteOpen();
  void NoteClose();
  void ObjectPictureWrite();
  void ObjectLinkWrite(uint32_t classId, uint32_t objectId);
  bool PictureStore(uint32_t classId, uint32_t objectId, uint16_t* width, uint16_t* height,
                    char* boxName);
  void FigureBoxWrite(const BorderFormat& border, uint16_t width, uint16_t height,
                      const char* fileName);

  TokenTable tokens_;
  HostStreamReader reader_;

  BufferedFile textTemp_;
  uint8_t textTempBuffer_[kWpTextTempBufferSize] = {};
  bool textTempOpen_ = false;
  WpSink document_;
  WpSink text_;
  char outputDirectory_[kFilePathSize] = {};

  // Sources of HostByteGet.
  bool headerFooterMode_ = false;
  bool textPhase_ = false;
  uint32_t headerHandle_ = 0;
  uint32_t scanHandle_ = 0;
  ReadWindow textRead_;
  ReadWindow scanRead_;

  uint32_t pictureTablePos_ = 0;
  bool stopped_ = false;  // a failing record close ended the export

  // Formats.
  StyleFormat pendingPara_;
  StyleFormat levelPara_;
  StyleFormat lastFormat_;
  CharFormat charStyleFormat_;
  CharFormat highlightFormat_;
  CharFormat currentCharFormat_;
  bool formatPending_ = false;
  uint8_t lastSizeAttribute_ = 0;
  // The last level style read: its id and format, or that it is missing.
  bool levelCached_ = false;
  uint32_t cachedLevelId_ = 0;
  bool cachedLevelFound_ = false;
  StyleFormat cachedLevel_;

  // Notes and groups.
  uint16_t noteDepth_ = 0;  // open note and popup bodies of the text pass
  uint16_t scanDepth_ = 0;  // the same, counted by the format scan
  WpOpenGroup noteGroup_;
  WpOpenGroup headerGroup_;
};

// The perfectout deliverable's writer main.
int16_t WpDocumentExport();

}  // namespace lore
