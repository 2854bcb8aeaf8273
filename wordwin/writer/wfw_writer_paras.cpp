// Paragraph runs: the PAPX collected from the paragraph tokens before a
// paragraph's first byte, and the text-control codes.
#include <cstring>

#include "engine/requests.h"
#include "export/token_decoders.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "wordwin/writer/wfw_writer.h"
#include "wordwin/writer/wfw_writer_sprms.h"

namespace lore {

using namespace wfw;

namespace {

constexpr int16_t kUnknownSubCode = 1;
constexpr uint8_t kTabBytes[] = {9};
constexpr uint8_t kParagraphEndBytes[] = {13, 10};
constexpr uint8_t kLineBreakBytes[] = {11};
constexpr uint8_t kPageBreakBytes[] = {12};

// Shading is in the set because SprmBordersPut emits it together with the four sides, so a new
// border token has to displace all five.
bool IsBorderSprm(uint8_t s) {
  return s == sprm::kBorderTop || s == sprm::kBorderLeft || s == sprm::kBorderBottom ||
         s == sprm::kBorderRight || s == sprm::kShading;
}

}  // namespace

// Adds the PAPX in force to the paragraph page when the paragraph's first byte is about to go out.
// With none collected it builds a bare head around currentStc_, so a paragraph without tokens of
// its own keeps the style of the one before but none of its sprms. Both pending bits are cleared
// last, which makes the next paragraph token start a new PAPX.
void WfwWriter::ParaRunClose() {
  // Every paragraph run carries its style code at least.
  if (!(pendingRuns & kPendingPapx)) {
    std::memset(papx_.data(), 0, kPapxHead);
    papx_[0] = currentStc_;
    papxLength_ = kPapxHead;
  }
  FkpRunAdd(paraPage_, papx_.data(), papxLength_, true);
  pendingRuns = static_cast<uint8_t>(pendingRuns & ~(kPendingParaRun | kPendingPapx));
}

// Starts a PAPX if none is pending. If one is, only its style byte changes, and the sprms
// collected so far stay. The character state falls back to the style's own, so character
// formatting set earlier does not carry past this call. The code must be a registered style or 0,
// since it indexes styleChps_.
void WfwWriter::ParaStyleSet(uint8_t stc) {
  if (!(pendingRuns & kPendingPapx)) {
    pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingPapx);
    std::memset(papx_.data(), 0, kPapxHead);
    papxLength_ = kPapxHead;
  }
  papx_[0] = stc;
  currentStc_ = stc;
  currentChp_ = styleChps_[stc];
  styleChp_ = styleChps_[stc];
  inCharStyle_ = false;
}

// A sprm replaces the one of the same number collected before it, so the
// PAPX holds each sprm once however often the stream repeats it.
void WfwWriter::PapxSprmSet(const uint8_t* sprmBytes, size_t length) {
  // The first byte is the sprm's number and is read below, so an empty sprm cannot be handled.
  if (length == 0) return;
  size_t at = kPapxHead;
  while (at < papxLength_) {
    const size_t n = SprmLength(&papx_[at], papxLength_ - at);
    // A sprm of unknown length, or one that runs past the end, stops the walk, because no later
    // boundary could be found from it.
    if (n == 0 || n > papxLength_ - at) break;
    if (papx_[at] == sprmBytes[0]) {
      // Closes the gap: with at 10, n 3 and a length of 16, bytes 13 to 15 move to 10 to 12 and
      // the length becomes 13. The index stays put, since the next sprm now begins there.
      std::memmove(&papx_[at], &papx_[at + n], papxLength_ - at - n);
      papxLength_ = static_cast<uint8_t>(papxLength_ - n);
      continue;
    }
    at += n;
  }
  // Room is measured after the old copy is gone, so a replacement of the same length fits even in
  // a full PAPX. A sprm that does not fit is left out whole, never cut.
  if (length > papx_.size() - papxLength_) return;
  // The line spacing stays the last sprm: a reader that takes its operand
  // for the four bytes of later Word versions then loses no sprm after it.
  size_t insertAt = papxLength_;
  // A line spacing sprm needs no search: its old copy was removed above, so appending makes it
  // last again.
  if (sprmBytes[0] != sprm::kLineSpacing) {
    for (size_t i = kPapxHead; i < papxLength_;) {
      const size_t n = SprmLength(&papx_[i], papxLength_ - i);
      if (n == 0 || n > papxLength_ - i) break;
      if (papx_[i] == sprm::kLineSpacing) {
        insertAt = i;
        break;
      }
      i += n;
    }
  }
  // With insertAt 10, length 3 and papxLength_ 13, the line spacing moves to 13 to 15 and the new
  // sprm takes 10 to 12. When appending, the move covers zero bytes.
  std::memmove(&papx_[insertAt + length], &papx_[insertAt], papxLength_ - insertAt);
  std::memcpy(&papx_[insertAt], sprmBytes, length);
  papxLength_ = static_cast<uint8_t>(papxLength_ + length);
}

// Reads the sub-code, lets the matching decoder consume the token's data, and collects the result
// as sprms in papx_. Nothing reaches the file here; ParaRunClose writes the collected bytes later.
// A sub-code that cannot be read ends the token quietly with 0.
int16_t WfwWriter::ParaFormatHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  StreamReader& reader = Reader();
  // A sprm needs a PAPX head in front of it. Without a pending one, PapxSprmSet would extend the
  // bytes of a run already added, so a format token that comes before any style starts a PAPX on
  // the first style.
  if (subCode >= kParaJustify && subCode <= kParaBorder && !(pendingRuns & kPendingPapx))
    ParaStyleSet(0);

  ParaFormat format;
  uint8_t sprmBytes[kSprmsMax];
  switch (subCode) {
    case kParaStyleId: {
      const uint32_t id = ParaStyleIdRead(reader);
      // Looking up before defining keeps one entry for each style id. Id 0, an unreadable name and
      // a refused definition all end as 0, the first style.
      uint8_t stc = id == 0 ? 0 : StyleLookup(id);
      if (id != 0 && stc == 0) {
        char name[kLinkNameSize] = {};
        if (ResourceNameGet(CurrentContext->lorebankHandle, id, name, nullptr) == 0) {
          name[kNameCharsMax] = '\0';
          stc = WriterStyleDefine(id, name);
        }
      }
      ParaStyleSet(stc);
      return 0;
    }
    case kParaJustify:
      ParaJustifyRead(reader, format);
      sprmBytes[0] = sprm::kJustify;
      sprmBytes[1] = format.justify;
      PapxSprmSet(sprmBytes, 2);
      return 0;
    case kParaLineHeight:
      ParaLineHeightRead(reader, format);
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kLineSpacing, format.lineHeight));
      return 0;
    // Line height and line spacing share one sprm number, so the later token of the two replaces
    // the earlier.
    case kParaLineSpacing:
      ParaLineSpacingRead(reader, format);
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kLineSpacing,
                                         LineSpacingWord(format.lineSpacing)));
      return 0;
    case kParaWidth:
      ParaWidthRead(reader, format);
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kWidth, format.width));
      return 0;
    case kParaSpaceBefore:
      ParaSpaceBeforeRead(reader, format);
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kSpaceBefore, format.spaceBefore));
      return 0;
    case kParaSpaceAfter:
      ParaSpaceAfterRead(reader, format);
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kSpaceAfter, format.spaceAfter));
      return 0;
    case kParaIndents: {
      ParaIndentsRead(reader, format);
      // The indents are signed and keep their bits in the word: -360 is stored as 0xFE98. Zeros
      // are written too, so a paragraph can cancel an indent of its style.
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kLeftIndent,
                                         static_cast<uint16_t>(format.leftIndent)));
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kRightIndent,
                                         static_cast<uint16_t>(format.rightIndent)));
      PapxSprmSet(sprmBytes, SprmWordPut(sprmBytes, sprm::kFirstIndent,
                                         static_cast<uint16_t>(format.firstIndent)));
      return 0;
    }
    case kParaTabs: {
      ParaTabsRead(reader, format);
      const size_t n = SprmTabsPut(sprmBytes, format);
      if (n == 0) {
        // An empty tab list still has to replace an earlier one: the operand is two bytes, no
        // stops deleted and none added, which SprmLength measures as 2 + 2 = 4.
        const uint8_t none[] = {sprm::kTabs, 2, 0, 0};
        PapxSprmSet(none, sizeof none);
      } else {
        PapxSprmSet(sprmBytes, n);
      }
      return 0;
    }
    case kParaBorder: {
      ParaBorderRead(reader, format);
      // A border token stands for all four sides and the shading.
      size_t at = kPapxHead;
      // Removal comes first because SprmBordersPut emits nothing for a side without width;
      // replacing by number alone would leave that side's old border standing.
      while (at < papxLength_) {
        const size_t n = SprmLength(&papx_[at], papxLength_ - at);
        if (n == 0 || n > papxLength_ - at) break;
        if (IsBorderSprm(papx_[at])) {
          std::memmove(&papx_[at], &papx_[at + n], papxLength_ - at - n);
          papxLength_ = static_cast<uint8_t>(papxLength_ - n);
        } else {
          at += n;
        }
      }
      const size_t n = SprmBordersPut(sprmBytes, format.border);
      // PapxSprmSet looks at one sprm number per call, so the 3-byte border sprms are passed one
      // by one.
      for (size_t i = 0; i < n; i += 3) PapxSprmSet(sprmBytes + i, 3);
      return 0;
    }
    case kParaNote: return ParaNoteHandle();
    default: {
      // Skipped by its length, so its data never reaches the text.
      TokenData skipped(reader, StreamLengthRead(reader));
      return kUnknownSubCode;
    }
  }
}

// Pending runs are closed while textPosition still points at where these bytes begin. Afterwards
// the position moves by n, keeping it in step with the text written.
void WfwWriter::ControlBytesWrite(const uint8_t* bytes, uint16_t n) {
  PendingRunsClose();
  FileWrite(textTemp, bytes, n);
  textPosition += n;
}

// A tab is never underlined or struck out: its run goes without them and
// the text after it starts a run of its own.
int16_t WfwWriter::TabHandle() {
  const uint8_t underline = currentChp_[chp::kColorUnderline] & kChpUnderlineMask;
  const uint8_t strikeout = currentChp_[chp::kSpecial] & kChpStrikeout;
  if (underline || strikeout) {
    currentChp_[chp::kColorUnderline] = static_cast<uint8_t>(currentChp_[chp::kColorUnderline] & ~kChpUnderlineMask);
    currentChp_[chp::kSpecial] = static_cast<uint8_t>(currentChp_[chp::kSpecial] & ~kChpStrikeout);
    // Without this bit the tab would join the run before it and show that run's underline or
    // strikeout.
    pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  }
  ControlBytesWrite(kTabBytes, sizeof kTabBytes);
  if (underline || strikeout) {
    // The bits were cleared above, so or-ing the saved ones back restores the exact state. The
    // second pending bit then separates the following text from the tab.
    currentChp_[chp::kColorUnderline] = static_cast<uint8_t>(currentChp_[chp::kColorUnderline] | underline);
    currentChp_[chp::kSpecial] = static_cast<uint8_t>(currentChp_[chp::kSpecial] | strikeout);
    pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  }
  return 0;
}

int16_t WfwWriter::ParaEndHandle() {
  ControlBytesWrite(kParagraphEndBytes, sizeof kParagraphEndBytes);
  // Marked after the end bytes are out, so they still belong to the paragraph they finish. The
  // next paragraph's tokens can then collect a PAPX before its first byte closes the run.
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingParaRun);
  return 0;
}

// No paragraph run is marked, so the text after the break stays in the same paragraph with the
// same properties.
int16_t WfwWriter::LineBreakHandle() {
  ControlBytesWrite(kLineBreakBytes, sizeof kLineBreakBytes);
  return 0;
}

int16_t WfwWriter::PageBreakHandle() {
  ControlBytesWrite(kPageBreakBytes, sizeof kPageBreakBytes);
  // The text after a page break gets a paragraph run of its own, on currentStc_ if no paragraph
  // token comes first.
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingParaRun);
  return 0;
}

}  // namespace lore
