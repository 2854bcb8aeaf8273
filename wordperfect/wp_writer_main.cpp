#include <cstring>

#include "engine/requests.h"
#include "export/export_shell.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "wordperfect/wp_writer.h"
#include "wordperfect/wp_header.h"
#include "wordperfect/wp_writer_prefix.h"

namespace lore {

namespace {

constexpr uint16_t kRecordOpenPlain = 0;
constexpr uint16_t kRecordClosePlain = 0;
constexpr uint16_t kResourceOpenRead = 0;
constexpr uint16_t kHeaderFooterClass = 5;
constexpr char kTextTempTemplate[] = "KavroTxt.???";
constexpr uint16_t kTempMode = kFileModeReadWrite | kFileModeCreate;
constexpr uint16_t kAssemblePiece = 1000;
// Span ids are 1 to 4 bytes.
constexpr uint32_t kSpanIdMaxBytes = 4;

// Header (subfunction 0) and footer (2) groups: code, subfunction, the
// length word, then 18 bytes before the text.
constexpr size_t kHeaderOpeningSize = 22;
constexpr uint8_t kHeaderOpening[kHeaderOpeningSize] = {0xD5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        1,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kFooterSub = 2;

WpWriter* WriterOf(TokenWriter& w) { return static_cast<WpWriter*>(&w); }

// The directory part of a path, with its '/', or "" for a bare name.
void DirectoryOf(const char* path, char* out, size_t size) {
  const char* slash = std::strrchr(path, '/');
  const size_t n = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  if (n >= size) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out, path, n);
  out[n] = '\0';
}

}  // namespace

WpWriter::WpWriter() {
  FileNew(&textTemp_);
  reader_.Attach(this);
  tokens_.Install(kCodeTab, [](TokenWriter& w) { return WriterOf(w)->TabWrite(); });
  tokens_.Install(kCodeParagraphEnd, [](TokenWriter& w) { return WriterOf(w)->ParagraphEnd(); });
  tokens_.Install(kCodeLineBreak, [](TokenWriter& w) { return WriterOf(w)->LineBreak(); });
  tokens_.Install(kCodeBodyEnd, [](TokenWriter& w) { return WriterOf(w)->NoteOrPageEnd(); });
  tokens_.Install(kTokenSpan, [](TokenWriter& w) -> int16_t {
    uint8_t subCode = 0;
    if (w.HostByteGet(subCode) != 0) return 0;
    return WriterOf(w)->SpanTokenRun(subCode);
  });
  tokens_.Install(kTokenCharFormat, [](TokenWriter& w) { return WriterOf(w)->CharTokenHandle(); });
  tokens_.Install(kTokenParaFormat, [](TokenWriter& w) { return WriterOf(w)->ParaTokenNote(); });
  tokens_.Install(kTokenLink, [](TokenWriter& w) { return WriterOf(w)->LinkTokenHandle(); });
  tokens_.Install(kTokenObject, [](TokenWriter& w) { return WriterOf(w)->ObjectTokenHandle(); });
}

WpWriter::~WpWriter() {
  // The temporary file goes on every path.
  if (textTempOpen_) FileClose(&textTemp_, 0);
}

int16_t WpWriter::HostByteGet(uint8_t& out) {
  const bool text = headerFooterMode_ || textPhase_;
  ReadWindow& w = text ? textRead_ : scanRead_;
  if (w.ended) return 1;
  if (w.index >= w.count) {
    uint16_t count = kWpReadSize;
    w.index = 0;
    int16_t status = 1;
    if (headerFooterMode_)
      status = ResourceRead(headerHandle_, w.bytes, &count);
    else
      status = RecordRead(textPhase_ ? CurrentContext->recordHandle : scanHandle_, w.bytes, &count);
    // A failed read ends the source: its count still holds the size asked for.
    w.count = status == 0 ? (count < kWpReadSize ? count : kWpReadSize) : 0;
    if (w.count == 0) {
      w.ended = true;
      return 1;
    }
  }
  out = w.bytes[w.index++];
  return 0;
}

// ---- Set-up ----------------------------------------------------------------

bool WpWriter::SetUp() {
  document_.Attach(DocumentFile);
  DirectoryOf(DocumentFile->path, outputDirectory_, sizeof outputDirectory_);
  // The document area is gathered beside the output, where the export can
  // certainly write; the file is private and goes when it is closed.
  if (FileCreateTemp(&textTemp_, kTempMode, outputDirectory_, kTextTempTemplate, 1) != 0 ||
      FileBufferSet(&textTemp_, textTempBuffer_, kWpTextTempBufferSize) != 0) {
    if (textTemp_.handle >= 0) textTempOpen_ = true;
    return false;
  }
  textTempOpen_ = true;
  text_.Attach(&textTemp_);

  pictureTablePos_ = WpPrefixWrite(document_, WpSummaryTextsGet());
  FormatStateInit();

  headerFooterMode_ = true;
  HeaderFooterWrite("Header");
  HeaderFooterWrite("Footer");
  headerFooterMode_ = false;
  return true;
}

// The first paragraph of the lorebank's header or footer as a D5 group.
void WpWriter::HeaderFooterWrite(const char* name) {
  FilterContext& context = *CurrentContext;
  uint32_t id = 0;
  headerHandle_ = 0;
  if (ResourceFind(context.lorebankHandle, name, kHeaderFooterClass, &id) != 0) return;
  if (ResourceOpen(context.lorebankHandle, id, kResourceOpenRead, nullptr, &headerHandle_) != 0)
    return;
  textRead_.Reset();
  LevelStyleLoad(0);
  uint8_t opening[kHeaderOpeningSize];
  std::memcpy(opening, kHeaderOpening, sizeof opening);
  if (std::strcmp(name, "Footer") == 0) opening[1] = kFooterSub;
  headerGroup_.Open(text_, opening, sizeof opening);

  uint8_t byte = 0;
  while (!text_.failed() && HostByteGet(byte) == 0) {
    if (byte == kTokenParaFormat) {
      uint8_t subCode = 0;
      if (HostByteGet(subCode) != 0) break;
      ParaTokenApply(subCode);
    } else if (TextPassByte(byte)) {
      break;
    }
  }
  NoteClose();
  headerGroup_.Close(text_);
  ResourceClose(headerHandle_);
  headerHandle_ = 0;
  textRead_.Reset();
}

// ---- Passes ----------------------------------------------------------------

bool WpWriter::TextPassByte(uint8_t byte) {
  if (byte < kFirstTextByte) {
    tokens_.Dispatch(byte, *this);
    return byte == kCodeParagraphEnd && noteDepth_ == 0;
  }
  if (byte >= 0x80)
    ExtendedCharWrite(byte);
  else
    TextByteWrite(byte);
  return false;
}

// Drops the length and data of a token whose code and sub-code were read.
void WpWriter::TokenRestSkip() {
  uint8_t first = 0;
  if (HostByteGet(first) != 0) return;
  uint32_t length = first;
  if (first & kLongLengthFlag) {
    uint8_t second = 0;
    if (HostByteGet(second) != 0) return;
    length = (static_cast<uint32_t>(first & 0x7F) << 8) | second;
  }
  uint8_t dropped = 0;
  for (uint32_t i = 0; i < length; ++i)
    if (HostByteGet(dropped) != 0) return;
}

// The scan's view of a span: a jump destination or bookmark drops what
// follows up to the next span token, as the text pass does, so that both
// passes see the same paragraph ends.
void WpWriter::SpanScan(uint8_t subCode) {
  for (;;) {
    uint8_t first = 0;
    if (HostByteGet(first) != 0) return;
    uint32_t length = first;
    if (first & kLongLengthFlag) {
      uint8_t second = 0;
      if (HostByteGet(second) != 0) return;
      length = (static_cast<uint32_t>(first & 0x7F) << 8) | second;
    }
    uint32_t id = 0;
    for (uint32_t i = 0; i < length; ++i) {
      uint8_t byte = 0;
      if (HostByteGet(byte) != 0) return;
      if (i < kSpanIdMaxBytes) id |= static_cast<uint32_t>(byte) << (8 * i);
    }
    if (subCode != kSpanBegin) return;
    int16_t kind = 0;
    if (FieldInfoGet(CurrentContext->lorebankHandle, id, nullptr, &kind) != 0) return;
    if (kind != kKindJumpDestination && kind != kKindBookmark) return;
    uint8_t byte = 0;
    do {
      if (HostByteGet(byte) != 0) return;
    } while (byte != kTokenSpan);
    if (HostByteGet(subCode) != 0) return;
  }
}

// Applies the paragraph tokens of the coming paragraph, up to its end. Bodies
// of notes and popups are counted as the text pass counts them; tokens inside
// them do not format the paragraph that holds them.
void WpWriter::ParagraphScan() {
  textPhase_ = false;
  uint8_t byte = 0;
  while (HostByteGet(byte) == 0) {
    if (byte == kCodeParagraphEnd && scanDepth_ == 0) return;
    if (byte == kCodeBodyEnd && scanDepth_ > 0) {
      --scanDepth_;
      continue;
    }
    if (!IsTokenCode(byte)) continue;
    uint8_t subCode = 0;
    if (HostByteGet(subCode) != 0) return;
    if (byte == kTokenParaFormat && scanDepth_ == 0) {
      ParaTokenApply(subCode);
      if (subCode == kParaNote && scanDepth_ < kWpNoteDepthMax) ++scanDepth_;
    } else if (byte == kTokenSpan) {
      SpanScan(subCode);
    } else {
      TokenRestSkip();
      const bool opens = (byte == kTokenParaFormat && subCode == kParaNote) ||
                         (byte == kTokenLink && subCode == kLinkPopup);
      if (opens && scanDepth_ < kWpNoteDepthMax) ++scanDepth_;
    }
  }
}

void WpWriter::ParagraphText() {
  textPhase_ = true;
  uint8_t byte = 0;
  while (!text_.failed() && HostByteGet(byte) == 0) {
    if (byte < kFirstTextByte || byte >= 0x80) {
      if (TextPassByte(byte)) return;
      continue;
    }
    // A run of plain characters in the read window goes out in one write.
    FlushIfPending();
    const uint16_t start = static_cast<uint16_t>(textRead_.index - 1);
    uint16_t end = textRead_.index;
    while (end < textRead_.count && textRead_.bytes[end] >= kFirstTextByte &&
           textRead_.bytes[end] < 0x80)
      ++end;
    if (Room(end - start)) {
      text_.Bytes(textRead_.bytes + start, end - start);
      textRead_.index = end;
    } else {
      Emit(&byte, 1);
    }
  }
}

// ---- Records ---------------------------------------------------------------

void WpWriter::RecordExport(uint32_t index, bool last) {
  FilterContext& context = *CurrentContext;
  charStyleFormat_.presence = 0;
  highlightFormat_.presence = 0;
  currentCharFormat_.presence = 0;

  // A failed name lookup skips the index rather than writing the previous
  // record again under its name.
  if (RecordListNameGet(context.listHandle, index, context.recordName) != 0) return;
  uint32_t levelId = 0;
  context.recordHandle = 0;
  if (RecordOpen(context.lorebankHandle, context.recordName, kRecordOpenPlain, &levelId, nullptr,
                 &context.recordHandle) != 0) {
    if (context.recordHandle != 0) RecordClose(context.recordHandle, kRecordClosePlain);
    context.recordHandle = 0;
    return;
  }
  scanHandle_ = 0;
  if (RecordOpen(context.lorebankHandle, context.recordName, kRecordOpenPlain, nullptr, nullptr,
                 &scanHandle_) != 0) {
    if (scanHandle_ != 0) RecordClose(scanHandle_, kRecordClosePlain);
    scanHandle_ = 0;
    RecordClose(context.recordHandle, kRecordClosePlain);
    context.recordHandle = 0;
    return;
  }
  textRead_.Reset();
  scanRead_.Reset();
  noteDepth_ = 0;
  scanDepth_ = 0;

  while (!text_.failed() && !textRead_.ended) {
    LevelStyleLoad(levelId);
    ParagraphScan();
    // The first-line indent of every paragraph that has one is written again
    // at its start.
    lastFormat_.para.firstIndent = 0;
    ParagraphText();
  }
  // A note still open at the record's end closes with it.
  NoteClose();
  textPhase_ = false;
  if (!last) ParagraphEnd();

  const int16_t closeText = RecordClose(context.recordHandle, kRecordClosePlain);
  const int16_t closeScan = RecordClose(scanHandle_, kRecordClosePlain);
  context.recordHandle = 0;
  scanHandle_ = 0;
  if (closeText != 0 || closeScan != 0) stopped_ = true;
}

// The document area behind the prefix, and its position in the header.
void WpWriter::FileAssemble() {
  document_.WordAt(pictureTablePos_, 0);
  if (!document_.failed() && FileSeek(DocumentFile, 0, kSeekEnd) != 0) document_.Fail();
  const uint32_t area = document_.Position();
  if (!text_.failed() && FileSeek(&textTemp_, 0, kSeekStart) != 0) text_.Fail();
  uint8_t piece[kAssemblePiece];
  while (!text_.failed() && !document_.failed()) {
    const int32_t n = FileRead(&textTemp_, piece, kAssemblePiece);
    if (n < 0) {
      text_.Fail();
      break;
    }
    if (n == 0) break;
    document_.Bytes(piece, static_cast<size_t>(n));
  }
  document_.LongAt(kWpHeaderBodyStart, area);
}

int16_t WpWriter::DocumentExport() {
  FilterContext* context = CurrentContext;
  if (!context || !DocumentFile) return 0;
  ExportReaderAttach(this);
  if (!SetUp()) {
    ExportReaderAttach(nullptr);
    return kShortWriteStatus;
  }

  const uint64_t first = context->firstRecord;
  const uint64_t count = context->recordCount;
  for (uint64_t done = 0; done < count && !stopped_ && !text_.failed(); ++done) {
    const uint64_t index = first + done;
    if (index > UINT32_MAX) break;
    if (context->progressProc) {
      const auto percent = static_cast<int16_t>(done * 100 / count);
      // A cancel ends the export with 0; the document holds what was written.
      if (context->progressProc(context->callbackData, percent, static_cast<uint32_t>(done)) != 0)
        break;
    }
    RecordExport(static_cast<uint32_t>(index), done + 1 == count);
  }

  FileAssemble();
  const bool failed = text_.failed() || document_.failed();
  FileClose(&textTemp_, 0);
  textTempOpen_ = false;
  ExportReaderAttach(nullptr);
  return failed || stopped_ ? kShortWriteStatus : 0;
}

int16_t WpDocumentExport() {
  WpWriter writer;
  return writer.DocumentExport();
}

}  // namespace lore
