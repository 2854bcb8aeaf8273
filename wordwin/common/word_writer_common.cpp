#include "wordwin/common/word_writer_common.h"

#include <cstring>

#include "engine/requests.h"
#include "export/token_decoders.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"

namespace lore {

namespace {

constexpr uint8_t kTabByte = 9;
constexpr uint8_t kCrLf[] = {13, 10};
// Bodies nested deeper than this still end at their own codes: the count
// only stops growing, it never wraps round to end the footnote early.
constexpr uint32_t kBodyDepthMax = 0xFFFFu;
constexpr uint16_t kTempMode = kFileModeReadWrite | kFileModeCreate;
constexpr uint16_t kDeleteOnClose = 1;
constexpr uint16_t kRecordOpenPlain = 0;
constexpr uint16_t kRecordClosePlain = 0;

}  // namespace

int16_t LongPut(uint8_t* dest, uint32_t value) {
  StoreU32le(dest, value);
  return 0;
}

int16_t FileRewind(BufferedFile* file) { return FileSeek(file, 0, kSeekStart); }

int16_t AbsoluteValue(int16_t v) {
  if (v >= 0 || v == INT16_MIN) return v;
  return static_cast<int16_t>(-v);
}

WordWriterCore::WordWriterCore() { reader_.Attach(this); }

void WordWriterCore::PendingRunsClose() {
  if (pendingRuns & kPendingParaRun) {
    ParaRunClose();
    CharRunClose();
  } else if (pendingRuns & kPendingCharRun) {
    CharRunClose();
  }
}

int16_t WordWriterCore::TextTempByteWrite(uint16_t byte) {
  PendingRunsClose();
  const uint8_t b = static_cast<uint8_t>(byte);
  FileWrite(textTemp, &b, 1);
  ++textPosition;
  return 0;
}

int16_t WordWriterCore::HostByteDispatch(uint16_t byte) {
  if (byte < kFirstTextByte) {
    tokens.Dispatch(static_cast<uint8_t>(byte), *this);
    return 0;
  }
  return TextTempByteWrite(byte);
}

int16_t WordWriterCore::ParaNoteHandle() {
  // The engine work buffer is locked around the note as the host expects,
  // but the note's links go to a record of this writer's own, which holds
  // any link the stream can carry; a failed lock loses nothing.
  const uint16_t workBuffer = CurrentContext ? CurrentContext->workBuffer : 0;
  void* locked = nullptr;
  const bool isLocked = CurrentContext && WorkBufferLock(workBuffer, &locked) == 0;
  NoteRecord note;
  NoteRead(reader_, note);
  FootnoteWrite(noteScratch_);
  if (isLocked) WorkBufferUnlock(workBuffer);
  return 0;
}

void WordWriterCore::FootnoteBytePut(uint8_t byte) { FileWrite(footnoteTemp, &byte, 1); }

int16_t WordWriterCore::FootnoteWrite(LinkRecord& scratch) {
  if (!footnotes || footnotes->count >= kFootnotesMax) return kFootnoteTableFull;

  PendingRunsClose();
  FootnoteReferenceRunAdd();
  const uint8_t reference = FootnoteReferenceChar();
  FileWrite(textTemp, &reference, 1);
  ++textPosition;
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);

  FootnoteEntry& entry = footnotes->entries[footnotes->count];
  const uint32_t textAt = FilePositionGet(textTemp);
  entry.referencePosition = textAt > 0 ? textAt - 1 : 0;
  entry.textPosition = FilePositionGet(footnoteTemp);
  ++footnotes->count;

  // The body runs to the code 11 that closes it; a note or popup inside it
  // opens a body of its own, closed by its own 11.
  // The text ends with a paragraph end, its own last one or one added: a
  // note read back from a document (whose last paragraph end comes back as
  // a break) gains no empty paragraph each time it goes out again.
  uint32_t depth = 1;
  uint8_t byte = 0;
  bool endsWithBreak = false;
  while (depth > 0 && HostByteGet(byte) == 0) {
    if (byte >= kFirstTextByte) {
      FootnoteBytePut(byte);
      endsWithBreak = false;
    } else if (byte == kCodeTab) {
      FootnoteBytePut(kTabByte);
      endsWithBreak = false;
    } else if (byte == kCodeParagraphEnd || byte == kCodeLineBreak) {
      FileWrite(footnoteTemp, kCrLf, sizeof kCrLf);
      endsWithBreak = true;
    } else if (byte == kCodeBodyEnd) {
      --depth;
    } else if (byte == kTokenLink) {
      // A popup's body follows its token whether or not the token's data
      // were complete.
      LinkRead(reader_, scratch);
      if (scratch.kind == kLinkPopup && depth < kBodyDepthMax) ++depth;
    } else if (byte == kTokenParaFormat) {
      uint8_t subCode = 0;
      if (HostByteGet(subCode) != 0) break;
      if (subCode == kParaNote) {
        NoteRecord note;
        NoteRead(reader_, note);
        if (depth < kBodyDepthMax) ++depth;
      } else {
        TokenData skipped(reader_, StreamLengthRead(reader_));
      }
    } else if (byte >= kFirstTokenCode) {
      TokenSkip(*this);
    }
  }
  if (!endsWithBreak) FileWrite(footnoteTemp, kCrLf, sizeof kCrLf);
  return 0;
}

int16_t WordWriterCore::PopupLinkHandle() {
  // The work buffer is locked around the link as the host expects; the link
  // itself is read into a record of the writer's own, which holds any link.
  const uint16_t workBuffer = CurrentContext ? CurrentContext->workBuffer : 0;
  void* locked = nullptr;
  const bool isLocked = CurrentContext && WorkBufferLock(workBuffer, &locked) == 0;
  LinkRead(reader_, noteScratch_);
  if (noteScratch_.kind == kLinkPopup) FootnoteWrite(noteScratch_);
  if (isLocked) WorkBufferUnlock(workBuffer);
  return 0;
}

int16_t WordWriterCore::DroppedSpansSkip(uint32_t id) {
  if (!CurrentContext) return 0;
  for (;;) {
    int16_t kind = 0;
    if (FieldInfoGet(CurrentContext->lorebankHandle, id, nullptr, &kind) != 0) return 0;
    if (kind != kKindJumpDestination && kind != kKindBookmark) return 0;
    uint8_t byte = 0;
    for (;;) {
      if (HostByteGet(byte) != 0) return 0;
      if (byte == kTokenSpan) break;
      if (IsTokenCode(byte)) TokenSkip(*this);
    }
    uint8_t subCode = 0;
    if (HostByteGet(subCode) != 0) return 0;
    if (subCode == kSpanEnd) {
      SpanEndRead(reader_);
      return 0;
    }
    if (subCode != kSpanBegin) {
      TokenData skipped(reader_, StreamLengthRead(reader_));
      return 0;
    }
    id = SpanBeginRead(reader_);
  }
}

int16_t WordWriterCore::RecordsWalk(bool finalProgress, bool& cancelled) {
  constexpr uint64_t kPercentAll = 100;
  cancelled = false;
  FilterContext* context = CurrentContext;
  if (!context) return 0;
  int16_t result = 0;
  const uint64_t count = context->recordCount;
  for (uint64_t done = 0; result == 0 && done < count; ++done) {
    const uint64_t index = static_cast<uint64_t>(context->firstRecord) + done;
    if (index > UINT32_MAX) break;
    if (context->progressProc) {
      const auto percent = static_cast<int16_t>(done * kPercentAll / count);
      if (context->progressProc(context->callbackData, percent, static_cast<uint32_t>(done)) != 0) {
        cancelled = true;
        break;
      }
    }
    RecordExport(static_cast<uint32_t>(index));
    if (ConversionStatus != 0) result = ConversionStatus;
  }
  if (finalProgress && result == 0 && !cancelled && context->progressProc)
    context->progressProc(context->callbackData, static_cast<int16_t>(kPercentAll),
                          static_cast<uint32_t>(count));
  return result;
}

int16_t WordWriterCore::HostByteGet(uint8_t& out) {
  if (hostReadIndex_ >= hostReadCount_) {
    const uint32_t record = CurrentContext ? CurrentContext->recordHandle : 0;
    uint16_t count = kHostReadSize;
    hostReadIndex_ = 0;
    if (record == 0 || RecordRead(record, hostReadBuffer_, &count) != 0) count = 0;
    hostReadCount_ = count < kHostReadSize ? count : kHostReadSize;
    if (hostReadCount_ == 0) return 1;
  }
  out = hostReadBuffer_[hostReadIndex_++];
  return 0;
}

void WordWriterCore::TempDirectorySet(const char* outputPath) {
  tempDirectory_[0] = '\0';
  const char* slash = outputPath ? std::strrchr(outputPath, '/') : nullptr;
  if (!slash) return;
  const size_t n = static_cast<size_t>(slash - outputPath) + 1;
  if (n < sizeof tempDirectory_) {
    std::memcpy(tempDirectory_, outputPath, n);
    tempDirectory_[n] = '\0';
  }
}

bool WordWriterCore::TempCreate(BufferedFile& file, const char* nameTemplate, uint8_t* buffer,
                                uint16_t size) {
  if (FileCreateTemp(&file, kTempMode, tempDirectory_, nameTemplate, kDeleteOnClose) != 0)
    return false;
  return FileBufferSet(&file, buffer, size) == 0;
}

bool WordWriterCore::RecordOpenAt(uint32_t index) {
  FilterContext& context = *CurrentContext;
  std::memset(context.recordName, 0, sizeof context.recordName);
  if (RecordListNameGet(context.listHandle, index, context.recordName) != 0) return false;
  context.recordHandle = 0;
  if (RecordOpen(context.lorebankHandle, context.recordName, kRecordOpenPlain, nullptr, nullptr,
                 &context.recordHandle) != 0) {
    if (context.recordHandle != 0) RecordClose(context.recordHandle, kRecordClosePlain);
    context.recordHandle = 0;
    return false;
  }
  HostReadReset();
  return true;
}

void WordWriterCore::RecordDone() {
  FilterContext& context = *CurrentContext;
  RecordClose(context.recordHandle, kRecordClosePlain);
  context.recordHandle = 0;
  HostReadReset();
}

}  // namespace lore
