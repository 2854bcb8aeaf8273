// Character runs: the changes against the properties in force become
// character-format tokens, a styled run its style's token; hidden picture
// references are skipped.
#include <cctype>

#include "framework/builders_styles.h"
#include "worddos/dos_char_tokens.h"
#include "worddos/dos_runs.h"
#include "worddos/dos_text.h"

namespace lore {
namespace {

constexpr uint8_t kPictureFieldEnd = ';';
constexpr uint8_t kPictureLineEnd = 13;
constexpr int kPictureFields = 3;
constexpr uint32_t kPictureScanMax = 255;

// Three bytes at the run's start, compared ignoring case.
bool StartsWith(DosReader& r, uint32_t at, const char* text, uint16_t n) {
  uint8_t bytes[3] = {};
  if (!DosTextPeek(r, at, bytes, n)) return false;
  for (uint16_t i = 0; i < n; ++i)
    if (std::toupper(bytes[i]) != static_cast<unsigned char>(text[i])) return false;
  return true;
}

// Takes over and writes every property whose change bit is set, in the
// order of the tokens; underline also for a change of double underline.
void TakeChanged(DosReader& r, uint16_t mask, const DosCharProps& from, bool hidden) {
  using namespace chp_change;
  if (mask & kDoubleUnderline) mask |= kUnderline;
  if (!hidden) mask &= static_cast<uint16_t>(~kHidden);
  for (uint16_t bit : {kBold, kItalic, kFont, kSize, kUnderline, kStrikeout, kHidden, kPosition, kColor})
    if (mask & bit) DosCharTake(r, bit, from);
}

}  // namespace

uint32_t PictureReferenceSkip(DosReader& r, uint32_t start) {
  uint32_t end = r.convertEnd;
  if (r.header.fileSize < end) end = r.header.fileSize;
  uint32_t pos = start + 3;
  int fields = 0;
  for (uint32_t scanned = 0; pos < end && scanned < kPictureScanMax; ++pos, ++scanned) {
    uint8_t b = 0;
    if (!DosTextPeek(r, pos, &b, 1)) return 0;
    if (fields < kPictureFields) {
      if (b == kPictureLineEnd) return 0;
      if (b == kPictureFieldEnd) ++fields;
    } else if (b == kPictureLineEnd) {
      return pos + 1 - start + 1;
    }
  }
  return 0;
}

uint32_t CharRunApply(DosReader& r, const PageRunIterator& run, bool pictures) {
  using namespace chp_change;
  DosStyles& s = r.styles;
  DosCharProps& cur = r.currentChar;
  const uint32_t start = run.RunStart();

  if (!run.RunHasProperty()) {
    // Back to the standard character style.
    DosCharProps base = s.charTable[0];
    uint16_t mask = ChpCompare(base, cur, kChpSize);
    cur.capitals = base.capitals;
    if (mask & kStyle) {
      CharStyleIdWrite(DosStream(), 0);
      r.currentCharStyle = 0;
      cur = s.charTable[0];
      ChpComplete(cur, 1);
      DosCharProps entry = s.charTable[0];
      mask = ChpCompare(entry, cur, kChpSize) & static_cast<uint16_t>(~kStyle);
    }
    TakeChanged(r, mask, s.charTable[0], true);
    return 0;
  }

  const size_t n = run.RunLength();
  DosCharProps next = ChpDecode(run.RunProperty(), n);
  uint16_t mask = ChpCompare(next, cur, n);
  uint32_t consumed = 0;
  if (n > chp::kLines) cur.capitals = next.capitals;

  if (mask & kSpecial) {
    if (pictures && (mask & kHidden) && StartsWith(r, start, ".G.", 3)) consumed = PictureReferenceSkip(r, start);
    return consumed;
  }
  if (mask & kHidden) {
    if (StartsWith(r, start, ".G.", 3)) {
      if (pictures) consumed = PictureReferenceSkip(r, start);
    } else if (StartsWith(r, start, "LA", 2)) {
      return 0;
    } else {
      DosCharTake(r, kHidden, next);
    }
  }
  const uint8_t u = next.usage;
  if ((mask & kStyle) && u < kUsageCharStyles && s.used[u]) {
    r.currentCharStyle = u;
    uint32_t id = 0;
    if (u != 0) CharStyleIdGet(&id, s.names[u]);
    cur = s.charTable[u];
    CharStyleApply(id);
    if (u != 0) return consumed;
    mask = ChpCompare(next, cur, kChpSize);
  }
  // Hidden was settled above.
  TakeChanged(r, mask, next, false);
  return consumed;
}

}  // namespace lore
