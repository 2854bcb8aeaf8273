// The comment code, in the main file and in the definition file: the text
// up to the end code "</CM" is kept unchanged in one comment token.
//
// The end is looked for by reading ahead in the file, never through the
// window's look-ahead, and the comment is then read again into the reader's
// own buffer; a comment without its end, or longer than a token holds, is
// left to be read as ordinary text. How far the file is known to hold no
// end code is remembered, so a file of many unended comments is still read
// in linear time.
#include <cstdint>

#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "tagged/content_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

enum class CommentEnd : uint8_t { kFound, kNoEnd, kTooLong };

bool EndCodeAhead(TaggedScanner& s) {
  return s.Peek(0) == '/' && LetterFold(s.Peek(1)) == 'C' && LetterFold(s.Peek(2)) == 'M';
}

// Looks for the '<' of the end code from `start` on, within the limit. On
// kFound, *end is its offset. The scanner's cursor is left anywhere.
CommentEnd CommentEndFind(uint32_t start, uint32_t* end) {
  TaggedScanner& s = Reader.scanner;
  const uint64_t limit = static_cast<uint64_t>(start) + kCommentLimit;
  uint32_t at = start;
  // Offsets before the mark were looked at by an earlier search without an
  // end code or a NUL beginning there.
  if (Reader.commentScanValid && Reader.commentScanMark > at &&
      Reader.commentScanFrom <= at) {
    at = Reader.commentScanMark;
  }
  s.Seek(at);
  CommentEnd result = CommentEnd::kTooLong;
  while (static_cast<uint64_t>(at) <= limit) {
    if (s.AtEnd()) {
      result = CommentEnd::kNoEnd;
      break;
    }
    const uint8_t b = s.Read();
    if (b == 0) {
      result = CommentEnd::kNoEnd;
      break;
    }
    if (b == '<' && EndCodeAhead(s)) {
      *end = at;
      result = CommentEnd::kFound;
      break;
    }
    ++at;
  }
  if (result != CommentEnd::kFound) {
    Reader.commentScanValid = true;
    Reader.commentScanFrom = start;
    Reader.commentScanMark = at;
  }
  return result;
}

// Reads the comment's bytes again from the cursor up to `end`, counting its
// lines, into the reader's buffer.
uint16_t CommentCopy(uint32_t end) {
  TaggedScanner& s = Reader.scanner;
  uint16_t n = 0;
  while (s.Position() < end && n < kCommentLimit) {
    const uint8_t b = s.Read();
    Reader.commentText[n++] = b;
    if (b == kCarriageReturn) {
      if (s.Position() < end && s.Peek() == kLineFeed) {
        Reader.commentText[n++] = s.Read();
      }
      ReaderLineEnd();
    } else if (b == kLineFeed) {
      ReaderLineEnd();
    }
  }
  return n;
}

}  // namespace

void CommentCode(TagCode code) {
  // An end code without its comment ends nothing.
  if (code.endForm) return;
  FilterContext& ctx = *CurrentContext;
  void* workBuffer = nullptr;
  if (WorkBufferLock(ctx.workBuffer, &workBuffer) != 0) return;
  TaggedScanner& s = Reader.scanner;
  if (s.Peek() != '>') {
    ParseErrorReport(parse_error::kNotTerminated, code);
    TextAppend("<CO");
  } else {
    s.Read();
    const uint32_t start = s.Position();
    uint32_t end = 0;
    const CommentEnd found = CommentEndFind(start, &end);
    s.Seek(start);
    if (found == CommentEnd::kNoEnd) {
      ParseErrorReport(parse_error::kCommentNoEnd, code);
      TextAppend("<CO>");
    } else if (found == CommentEnd::kTooLong) {
      ParseErrorReport(parse_error::kCommentTooLong, code);
    } else {
      const uint16_t n = CommentCopy(end);
      CommentTextWrite(CurrentStream(), Reader.commentText, n);
      // The end code's "</CM"; the reader then expects its '>'.
      s.Skip(4);
    }
  }
  (void)WorkBufferUnlock(ctx.workBuffer);
}

}  // namespace lore
